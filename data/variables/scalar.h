#pragma once

#include <cstdint>

#include "data/variables/variable.h"

namespace velmo {

class Array;
class DumpReader;

// A variable holding one byte string.
class Scalar : public Variable {
 public:
  using Variable::Variable;

  int GetType() const override { return kScalar; }

  // The value's bytes, null when it is empty; they may hold NUL and are not terminated.
  virtual const char* GetData() const = 0;
  virtual int32_t GetLength() const = 0;

  // This scalar takes a copy of (data, length); null data or a length not above 0 empty it.
  virtual int SetData(const void* data, int32_t length) = 0;
  // This scalar takes source's value.
  virtual int Assign(const Scalar& source) = 0;
  // This scalar takes the value of source's cell (row, column), empty when there is no such cell.
  virtual int AssignFromElement(int32_t row, int32_t column, const Array& source) = 0;

 protected:
  Scalar(const Scalar& other) = default;
};

// The scalar that stores keep and hand out. Copies and element views share values; every write
// gives this scalar a value of its own.
class ScalarHeap : public Scalar {
 public:
  // An empty scalar.
  ScalarHeap(const char* name, const char* scopeKey, VariableStore* store);
  // A scalar holding a copy of (data, length).
  ScalarHeap(const char* name, const char* scopeKey, VariableStore* store, const void* data,
             int32_t length);
  // Shares other's value; name, scope key, store and change stamp copied, attributes cloned.
  ScalarHeap(const ScalarHeap& other);
  // A view of source's cell (row, column): source's name, scope key and store, change stamp 0 and
  // no attributes; shares the cell's value, or is empty when there is no such cell.
  ScalarHeap(const Array& source, int32_t row, int32_t column);

  const char* GetData() const override { return ValueData(value_); }
  int32_t GetLength() const override { return ValueLength(value_); }
  int SetData(const void* data, int32_t length) override;
  int Assign(const Scalar& source) override;
  int AssignFromElement(int32_t row, int32_t column, const Array& source) override;

  // The value itself, to share it with another holder.
  const SharedValue& GetValue() const { return value_; }
  void ShareValue(SharedValue value) { value_ = std::move(value); }

  // Kind, name, length, bytes and a line feed.
  bool Write(std::FILE* file) const override;
  // Reads the length line and the bytes that Write wrote after the name; false at a malformed
  // length or when the file ends first.
  bool Read(DumpReader& reader);
  void Dump(std::FILE* out) const override;

 private:
  SharedValue value_;
};

}  // namespace velmo
