#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace velmo {

// An array of objects that it owns, indexed from 0; a slot may be null. Deleting the array
// deletes its objects. Indexes out of range answer -1 or null and change nothing.
template <typename T>
class CObjectArray {
 public:
  CObjectArray() = default;
  CObjectArray(CObjectArray&&) noexcept = default;
  CObjectArray& operator=(CObjectArray&&) noexcept = default;
  virtual ~CObjectArray() = default;

  uint32_t GetCount() const { return static_cast<uint32_t>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }

  T* GetObjectAt(uint32_t index) const {
    return index < GetCount() ? items_[index].get() : nullptr;
  }
  // The array owns the object from then on; the new index.
  int32_t AppendObject(std::unique_ptr<T> object) {
    items_.push_back(std::move(object));
    return static_cast<int32_t>(items_.size() - 1);
  }
  // Inserts before index; an index past the end appends. The index used.
  int32_t InsertObjectAt(uint32_t index, std::unique_ptr<T> object) {
    if (index > GetCount()) index = GetCount();
    items_.insert(items_.begin() + index, std::move(object));
    return static_cast<int32_t>(index);
  }
  // Takes the object out of the array and hands it to the caller; null out of range.
  std::unique_ptr<T> RemoveAt(uint32_t index) {
    if (index >= GetCount()) return nullptr;
    std::unique_ptr<T> object = std::move(items_[index]);
    items_.erase(items_.begin() + index);
    return object;
  }
  // Deletes the object at index and closes the gap; -1 out of range.
  int32_t DeleteAt(uint32_t index) {
    if (index >= GetCount()) return -1;
    items_.erase(items_.begin() + index);
    return static_cast<int32_t>(index);
  }
  // Empties the array and hands every object (null slots included) to the caller.
  [[nodiscard]] std::vector<std::unique_ptr<T>> RemoveAll() { return std::exchange(items_, {}); }
  // Deletes every object and empties the array; the old count.
  uint32_t DeleteAll() {
    const uint32_t count = GetCount();
    items_.clear();
    items_.shrink_to_fit();
    return count;
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 protected:
  std::vector<std::unique_ptr<T>> items_;
};

}  // namespace velmo
