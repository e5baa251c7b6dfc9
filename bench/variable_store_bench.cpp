// A driver fetches a result into an array variable one row at a time, locking the store around
// each call: the cost per cell must not grow with the number of rows.
#include <string>

#include <benchmark/benchmark.h>

#include "core/mutex.h"
#include "data/variables/array.h"
#include "data/variables/variable_heap_store.h"

namespace velmo {
namespace {

void BM_FetchIntoArray(benchmark::State& state) {
  constexpr uint32_t kColumns = 5;
  const auto rows = static_cast<uint32_t>(state.range(0));
  const std::string cell = "a value of some length";
  for (auto _ : state) {
    VariableHeapStore store(-1);
    std::unique_ptr<Variable> result;
    {
      TWin32MutexLock lock(&store.GetMutex());
      (void)store.DeclareArray(&result, "__search1", "local-key", 0, kColumns);
    }
    for (uint32_t row = 1; row <= rows; ++row) {
      {
        TWin32MutexLock lock(&store.GetMutex());
        (void)store.AddRow(result.get());
      }
      for (uint32_t column = 1; column <= kColumns; ++column) {
        TWin32MutexLock lock(&store.GetMutex());
        (void)store.SetElement(result.get(), row, column, cell.data(),
                               static_cast<int32_t>(cell.size()));
      }
    }
    benchmark::DoNotOptimize(result->AsArray()->GetElementData(rows, kColumns));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rows * kColumns);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FetchIntoArray)->Range(1000, 100000)->RangeMultiplier(10)->Complexity();

}  // namespace
}  // namespace velmo
