/*
 * Implements the scalar whose value is a shared, immutable byte string. Writing never alters bytes
 * in place: each setter points value_ at another value, so copies and handles that hold the former
 * one keep seeing it. Values that come from another ScalarHeap or an ArrayHeap are shared, and
 * those from other kinds of source are copied. Write and Read are counterparts, except that Read
 * starts behind the kind and name lines.
 */
#include "data/variables/scalar.h"

#include "data/variables/array.h"
#include "data/variables/dump_reader.h"

namespace velmo {

ScalarHeap::ScalarHeap(const char* name, const char* scopeKey, VariableStore* store)
    : Scalar(name, scopeKey, store) {}

ScalarHeap::ScalarHeap(const char* name, const char* scopeKey, VariableStore* store,
                       const void* data, int32_t length)
    : Scalar(name, scopeKey, store), value_(MakeSharedValue(data, length)) {}

ScalarHeap::ScalarHeap(const ScalarHeap& other) = default;

ScalarHeap::ScalarHeap(const Array& source, int32_t row, int32_t column)
    : Scalar(source.GetName().c_str(), source.GetScopeKey().c_str(), source.GetStore()) {
  // A negative row or column lies outside every array.
  auto r = static_cast<uint32_t>(row);
  auto c = static_cast<uint32_t>(column);
  if (const auto* cells = dynamic_cast<const ArrayHeap*>(&source)) {
    value_ = cells->GetElementValue(r, c);
  } else {
    // Other arrays offer only bytes and a length, so the cell is copied; a null or empty cell
    // gives the empty value.
    value_ = MakeSharedValue(source.GetElementData(r, c), source.GetElementLength(r, c));
  }
}

int ScalarHeap::SetData(const void* data, int32_t length) {
  value_ = MakeSharedValue(data, length);
  return 1;
}

int ScalarHeap::Assign(const Scalar& source) {
  if (&source == this) return 1;
  if (const auto* heap = dynamic_cast<const ScalarHeap*>(&source)) {
    value_ = heap->value_;
    return 1;
  }
  return SetData(source.GetData(), source.GetLength());
}

int ScalarHeap::AssignFromElement(int32_t row, int32_t column, const Array& source) {
  auto r = static_cast<uint32_t>(row);
  auto c = static_cast<uint32_t>(column);
  if (const auto* cells = dynamic_cast<const ArrayHeap*>(&source)) {
    value_ = cells->GetElementValue(r, c);
    return 1;
  }
  return SetData(source.GetElementData(r, c), source.GetElementLength(r, c));
}

bool ScalarHeap::Write(std::FILE* file) const {
  return Variable::Write(file) && WriteDumpValue(file, GetData(), GetLength());
}

bool ScalarHeap::Read(DumpReader& reader) {
  std::optional<int64_t> length = reader.ReadNumber();
  // A number of ten digits may be as large as 9999999999, so the range is checked before the cast
  // to 32 bits.
  if (!length || *length < 0 || *length > INT32_MAX) return false;
  // The bytes go to a local string first, so a file that ends early leaves the present value as it
  // was.
  std::string bytes;
  if (!reader.ReadValue(static_cast<int32_t>(*length), bytes)) return false;
  value_ = MakeSharedValue(bytes.data(), static_cast<int32_t>(bytes.size()));
  return true;
}

void ScalarHeap::Dump(std::FILE* out) const {
  static constexpr char kRule[] = "----------------------------------------";
  // The precision bounds the print because the bytes carry no terminator. A NUL inside the value
  // still ends the printed text early, while DataLen shows the full length.
  std::fprintf(out, "%s\nName: %s\nUserRef: %s\nData: %.*s\nDataLen: %lu\n%s\n", kRule,
               GetName().c_str(), GetScopeKey().c_str(), static_cast<int>(GetLength()),
               GetData() ? GetData() : "", static_cast<unsigned long>(GetLength()), kRule);
}

}  // namespace velmo
