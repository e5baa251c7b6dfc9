/*
 * Times three operations at growing sizes and fits each to linear time: appending characters to a
 * CText, replacing text in it, and appending records to a CDynamicArray. Each pass starts from a
 * fresh object, so growth from empty is part of the time.
 */
#include <benchmark/benchmark.h>

#include "core/dynamic_array.h"
#include "core/text.h"

namespace velmo {
namespace {

// Appending one character at a time must cost amortised constant time, whatever the length.
void BM_AppendChar(benchmark::State& state) {
  for (auto _ : state) {
    CText text;
    for (int64_t i = 0; i < state.range(0); ++i) text += 'x';
    benchmark::DoNotOptimize(text.GetData());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AppendChar)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN);

void BM_ReplaceAllNoCase(benchmark::State& state) {
  std::string page;
  for (int64_t i = 0; i < state.range(0); ++i) page += "<@VAR name> and text ";
  const CText find("<@var"), with("<@VARIABLE");
  for (auto _ : state) {
    // ReplaceAll changes the text in place, and "<@VARIABLE" still begins with "<@VAR": a reused
    // text would match again and grow by 5 characters a tag.
    CText text(page.c_str());
    text.ReplaceAll(find, with, false);
    benchmark::DoNotOptimize(text.GetData());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReplaceAllNoCase)->Range(1 << 6, 1 << 14)->Complexity(benchmark::oN);

// 132 bytes, so that moving records weighs in the time.
struct Row {
  int32_t id;
  char name[128];
};

void BM_AppendRecords(benchmark::State& state) {
  for (auto _ : state) {
    CDynamicArray<Row> rows;
    for (int64_t i = 0; i < state.range(0); ++i) rows.Append(Row{static_cast<int32_t>(i), {}});
    benchmark::DoNotOptimize(rows.GetElementPtr(0));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AppendRecords)->Range(1 << 8, 1 << 16)->Complexity(benchmark::oN);

}  // namespace
}  // namespace velmo
