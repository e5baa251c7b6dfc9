#pragma once

#include <cstdint>
#include <new>
#include <vector>

namespace velmo {

// An array of records copied in and out by value, indexed from 0. Record arrays of the other
// folders are instances of it (CDynamicArray<TCriteriaRecord>). Indexes are unsigned, so a
// negative index is out of range too; operations that answer an index answer -1 on failure and
// then change nothing. Appending costs amortised constant time.
template <typename T>
class CDynamicArray {
 public:
  using value_type = T;

  CDynamicArray() = default;

  uint32_t GetCount() const { return static_cast<uint32_t>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  static constexpr uint32_t GetElementSize() { return sizeof(T); }
  uint32_t GetElementOffset(uint32_t index) const { return index * GetElementSize(); }

  // Room for n elements; false when memory cannot be had.
  bool Reserve(uint32_t n) {
    try {
      items_.reserve(n);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  // Inserts a copy before element index; an index past the end appends. The index used.
  int32_t InsertAt(uint32_t index, const T& element) {
    if (index > GetCount()) index = GetCount();
    try {
      items_.insert(items_.begin() + index, element);
    } catch (const std::bad_alloc&) {
      return -1;
    }
    return static_cast<int32_t>(index);
  }
  int32_t Prepend(const T& element) { return InsertAt(0, element); }
  int32_t Append(const T& element) { return InsertAt(GetCount(), element); }

  int32_t RemoveAt(uint32_t index) {
    if (index >= GetCount()) return -1;
    items_.erase(items_.begin() + index);
    return static_cast<int32_t>(index);
  }
  // Copies element index into dst.
  int32_t GetAt(uint32_t index, T& dst) const {
    if (index >= GetCount()) return -1;
    dst = items_[index];
    return static_cast<int32_t>(index);
  }
  int32_t SetAt(uint32_t index, const T& src) {
    if (index >= GetCount()) return -1;
    items_[index] = src;
    return static_cast<int32_t>(index);
  }
  // The element in place, or null out of range; valid until the array next grows or shrinks.
  T* GetElementPtr(uint32_t index) { return index < GetCount() ? &items_[index] : nullptr; }
  const T* GetElementPtr(uint32_t index) const {
    return index < GetCount() ? &items_[index] : nullptr;
  }
  // Frees the storage; the old count.
  uint32_t RemoveAll() {
    const uint32_t count = GetCount();
    std::vector<T>().swap(items_);
    return count;
  }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  bool operator==(const CDynamicArray&) const = default;

 private:
  std::vector<T> items_;
};

}  // namespace velmo
