// Substitutes arbitrary pages with the engine's tag handlers, in both modes of the driver, for a
// request whose arguments come from the input too. The tags that reach files, the network or
// scripts are left out. A page must never crash, hang or leave the driver nested.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/tags/tag_handler.h"
#include "metatags/engine_tables.h"
#include "tests/support/testhost/test_host.h"

namespace {

using velmo::TagId;

const velmo::TagHandlerTable& Handlers() {
  static const velmo::TagHandlerTable table = [] {
    velmo::TagHandlerTable copy = velmo::g_tagHandlers;
    for (TagId outside : {TagId::Include, TagId::Url, TagId::Script, TagId::Docs,
                          TagId::TmpFileName, TagId::Java, TagId::Debug, TagId::DumpDebug}) {
      copy[static_cast<int>(outside)] = nullptr;
    }
    return copy;
  }();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (velmo::InitEngineTables(), true);
  (void)ready;
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The first line is the query string, the rest the page.
  const size_t end = input.find('\n');
  const std::string query = end == std::string::npos ? "" : input.substr(0, end);
  const std::string page = end == std::string::npos ? input : input.substr(end + 1);

  velmo::test::TestServer server;
  server.SetTagHandlers(Handlers());
  velmo::test::TestRequest request(server);
  request.SetQuery(query);
  for (bool prePass : {true, false}) {
    velmo::CText text;
    text.AssignBytes(page.data(), static_cast<uint32_t>(page.size()));
    request.SubstituteMetaTags(text, -1, prePass, !prePass, 0, prePass);
    request.SubstituteMetaTags(text, -1, false, false, 1, false);
  }
  return 0;
}
