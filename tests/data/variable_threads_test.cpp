#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/mutex.h"
#include "data/variables/array.h"
#include "data/variables/scalar.h"
#include "data/variables/variable_heap_store.h"

namespace velmo {
namespace {

// A value of one generation: 40 copies of one letter, so that a torn or freed value shows.
std::string Generation(int n) { return std::string(40, static_cast<char>('a' + n % 26)); }

bool IsWhole(const char* data, int32_t length) {
  if (data == nullptr) return length == 0;
  if (length != 40) return false;
  for (int32_t i = 1; i < length; ++i) {
    if (data[i] != data[0]) return false;
  }
  return true;
}

// One thread rewrites, reshapes and deletes variables under the store's lock while another takes
// handles under the lock and then reads, copies and drops them without it.
TEST(VariableThreadsTest, HandlesStayWholeWhileTheStoreChangesOnAnotherThread) {
  VariableHeapStore store(-1);
  constexpr int kRounds = 3000;
  std::atomic<bool> done{false};

  std::thread writer([&] {
    for (int n = 0; n < kRounds; ++n) {
      std::string value = Generation(n);
      auto length = static_cast<int32_t>(value.size());
      TWin32MutexLock lock(&store.GetMutex());
      (void)store.SetScalar(nullptr, "s", "shared", value.data(), length);
      std::unique_ptr<Variable> array;
      (void)store.DeclareArray(&array, "a", "shared", 1 + n % 3, 2);
      // Cells one by one, or a row at a time, whose cells then share one block of values.
      const std::string_view row[] = {value, value};
      for (uint32_t i = 1; i <= array->AsArray()->GetRows(); ++i) {
        if (n % 2 == 0) {
          (void)store.SetRowElements(array.get(), i, row, 2);
          continue;
        }
        for (uint32_t j = 1; j <= 2; ++j) {
          (void)store.SetElement(array.get(), i, j, value.data(), length);
        }
      }
      if (n % 7 == 0) (void)store.DeleteVariable("a", "shared");
      if (n % 11 == 0) (void)store.DeleteScope("shared");
    }
    done = true;
  });

  int reads = 0;
  std::vector<std::unique_ptr<Variable>> kept;
  while (!done || reads == 0) {
    std::unique_ptr<Variable> scalar;
    std::unique_ptr<Variable> column;
    {
      TWin32MutexLock lock(&store.GetMutex());
      (void)store.FindSubscripted("s", "shared", &scalar);
      (void)store.FindSubscripted("a[*,2]", "shared", &column);
    }
    if (scalar) {
      auto copy = std::make_unique<ScalarHeap>(static_cast<const ScalarHeap&>(*scalar));
      ASSERT_TRUE(IsWhole(copy->GetData(), copy->GetLength()));
      kept.push_back(std::move(copy));
    }
    if (column) {
      const Array& cells = *column->AsArray();
      for (uint32_t i = 1; i <= cells.GetRows(); ++i) {
        ASSERT_TRUE(IsWhole(cells.GetElementData(i, 1), cells.GetElementLength(i, 1)));
      }
      kept.push_back(std::make_unique<ArrayHeap>(static_cast<const ArrayHeap&>(*column)));
    }
    if (kept.size() > 50) kept.erase(kept.begin(), kept.begin() + 25);
    ++reads;
  }
  writer.join();
  for (const auto& handle : kept) {
    if (const Scalar* scalar = handle->AsScalar()) {
      EXPECT_TRUE(IsWhole(scalar->GetData(), scalar->GetLength()));
    }
  }
  EXPECT_GT(reads, 0);
}

}  // namespace
}  // namespace velmo
