#pragma once

#include <cstdint>
#include <iterator>
#include <list>
#include <stdexcept>
#include <utility>

namespace velmo {

// Thrown by an iterator advanced past the end of its list.
class EndOfListError : public std::out_of_range {
 public:
  EndOfListError() : std::out_of_range("past the end of a list") {}
};

// Thrown when an empty list is asked for its first element.
class EmptyError : public std::out_of_range {
 public:
  EmptyError() : std::out_of_range("empty list") {}
};

// The singly linked list of values in insertion order, appended at the end. It owns its values;
// a list of pointers does not own what they point to.
template <typename T>
class Lists {
 public:
  using value_type = T;

  void Append(const T& value) { items_.push_back(value); }
  void Append(T&& value) { items_.push_back(std::move(value)); }
  uint32_t GetCount() const { return static_cast<uint32_t>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  // Throws EmptyError on an empty list.
  T& First() {
    if (items_.empty()) throw EmptyError();
    return items_.front();
  }
  const T& First() const {
    if (items_.empty()) throw EmptyError();
    return items_.front();
  }
  void RemoveAll() { items_.clear(); }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::list<T> items_;
};

// Walks a list from its first entry. The list must outlive the iterator; entries appended while
// it walks are reached too.
template <typename T>
class ListIterators {
 public:
  explicit ListIterators(Lists<T>& list) : list_(&list), current_(list.begin()) {}

  bool AtEnd() const { return current_ == list_->end(); }
  // The entry at the cursor; throws EndOfListError at the end.
  T& Current() const {
    if (AtEnd()) throw EndOfListError();
    return *current_;
  }
  // Moves to the next entry; throws EndOfListError when already at the end.
  void Next() {
    if (AtEnd()) throw EndOfListError();
    ++current_;
  }
  // Back to the first entry.
  void Reset() { current_ = list_->begin(); }

 private:
  Lists<T>* list_;
  typename std::list<T>::iterator current_;
};

}  // namespace velmo
