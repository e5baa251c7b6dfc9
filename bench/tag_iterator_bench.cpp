// Scanning result HTML for its tags must take time in proportion to the text: compare the time per
// byte of the three sizes, each ten times the last.
#include <string>

#include <benchmark/benchmark.h>

#include "metatags/tag_iterator.h"

namespace velmo {
namespace {

// Result HTML of the usual kind: markup, plain tags, a shorthand, a nested tag, a block.
CText ResultHtml(size_t bytes) {
  static const std::string kRow =
      "<tr><td class=\"name\"><@COL 1></td><td><@VAR name=total encoding=none></td>\n"
      "<td>@@price, <@CALC <@VAR x> * 1.5> <@IF @@flag><b>yes</b><@ELSE>no</@IF></td></tr>\n";
  std::string html;
  html.reserve(bytes + kRow.size());
  while (html.size() < bytes) html += kRow;
  CText text;
  text.AssignBytes(html.data(), static_cast<uint32_t>(html.size()));
  return text;
}

void BM_ScanTags(benchmark::State& state) {
  CText html = ResultHtml(static_cast<size_t>(state.range(0)));
  CText value;
  int64_t tags = 0;
  for (auto _ : state) {
    CTagIterator it(html);
    while (it.Next()) {
      benchmark::DoNotOptimize(it.GetAttribute("name", 1, value));
      ++tags;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.counters["tags"] =
      benchmark::Counter(static_cast<double>(tags), benchmark::Counter::kAvgIterations);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScanTags)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Complexity(benchmark::oN);

void BM_FindIfBlocks(benchmark::State& state) {
  CText html = ResultHtml(static_cast<size_t>(state.range(0)));
  CText first, second;
  for (auto _ : state) {
    CTagIterator it(html);
    uint32_t elseOffset = 0, endOffset = 0;
    int32_t elseLength = 0, endLength = 0;
    while (it.FindIfBlock(first, second, elseOffset, elseLength, endOffset, endLength))
      it.RestartAt(endOffset + 1);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindIfBlocks)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace velmo
