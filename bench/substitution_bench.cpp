// Substituting a page must take time in proportion to the page and its output, however many tags
// it holds: compare the time per byte of the three sizes, each ten times the last.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/request/request_context.h"
#include "metatags/engine_tables.h"
#include "tests/support/testhost/test_host.h"

namespace velmo {
namespace {

// Answers its attribute, substituted: every tag is replaced and every attribute walked again.
bool Echo(bool, CText& out, CTagIterator& tag, bool*, int*, bool*, TRequestContext* ctx) {
  (void)tag.GetAttribute(std::string_view(), 1, out);
  ctx->SubstituteMetaTags(out, -1, false, false, 0, false);
  return true;
}

const TagHandlerTable& EchoHandlers() {
  static const TagHandlerTable table = [] {
    TagHandlerTable handlers{};
    handlers[static_cast<int>(TagId::Var)] = Echo;
    handlers[static_cast<int>(TagId::Upper)] = Echo;
    return handlers;
  }();
  return table;
}

std::string Page(size_t bytes) {
  static const std::string kRow =
      "<tr><td class=\"name\"><@VAR first></td><td><@UPPER '<@VAR x> and more' encoding=url>"
      "</td><td><@NOSUCH <@VAR y>></td></tr>\n";
  std::string page;
  page.reserve(bytes + kRow.size());
  while (page.size() < bytes) page += kRow;
  return page;
}

void BM_SubstitutePage(benchmark::State& state) {
  InitEngineTables();
  test::TestServer server;
  server.SetTagHandlers(EchoHandlers());
  const std::string page = Page(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    test::TestRequest request(server);
    CText text;
    text.AssignBytes(page.data(), static_cast<uint32_t>(page.size()));
    request.SubstituteMetaTags(text, -1, false, false, 0, false);
    benchmark::DoNotOptimize(text.GetString());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SubstitutePage)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Complexity();

}  // namespace
}  // namespace velmo
