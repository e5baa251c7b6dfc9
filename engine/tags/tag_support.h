#pragma once

#include <cstdint>
#include <memory>

#include "core/text.h"
#include "metatags/engine_tables.h"
#include "metatags/tag_iterator.h"

namespace velmo {

class TRequestContext;
class Variable;

// What the tag handlers share beyond the request: the FORMAT attribute and the convention by which
// a tag answers a new array.

// Formats value by format (a FORMAT attribute); inputFormat may be null, and a "datetime:" format
// then reads the value in the request's date, time or timestamp format, or in any form the date
// reader knows. True when value was replaced by its formatted form; on any problem value stays and
// a warning is logged when logging is on.
bool FormatTagValue(TRequestContext* ctx, CText& value, const char* format, const char* inputFormat,
                    const char* tagName);

// FORMAT for the date tags, whose value is written in configuredFormat: a format that is neither
// "datetime:" nor another known format is taken as a datetime pattern.
bool FormatTagDate(TRequestContext* ctx, CText& value, const char* format,
                   const char* configuredFormat, const char* tagName);

// Reads an attribute of the tag (GetAttribute's position rule), removes a second pair of enclosing
// quotes when unquoteAgain is set, and substitutes its meta tags (whole text, no encodings, arrays
// as references). False, with value empty, when the tag has no such attribute.
bool ReadTagAttribute(TRequestContext* ctx, const CTagIterator& tag, AttributeId attribute,
                      int position, CText& value, bool unquoteAgain = false);

// A new temporary array of the request's local scope, "__t" and a number, for a tag's result.
// Cells are set through SetCell; Finish gives the tag's output.
class TTagArray {
 public:
  // Declares the array; Ok() is false when it could not be.
  TTagArray(TRequestContext& request, uint32_t rows, uint32_t columns);
  ~TTagArray();
  TTagArray(const TTagArray&) = delete;
  TTagArray& operator=(const TTagArray&) = delete;

  bool Ok() const { return variable_ != nullptr; }
  // Row and column count from 1 (0 for the labels). False, after reporting SubscriptOutOfRange
  // with the cell as detail, when the cell lies outside the array.
  bool SetCell(uint32_t row, uint32_t column, const char* data, int32_t length);
  bool SetCell(uint32_t row, uint32_t column, const CText& value) {
    return SetCell(row, column, value.GetString(), static_cast<int32_t>(value.GetCharCount()));
  }
  // out becomes the array's reference, or, while arrays are text, its text by the tag's prefixes
  // and suffixes (and htmlEncode is cleared).
  void Finish(CTagIterator& tag, CText& out, bool* htmlEncode, const int* arrayAsText);
  const CText& GetName() const { return name_; }

 private:
  TRequestContext& request_;
  CText name_;
  std::unique_ptr<Variable> variable_;
};

}  // namespace velmo
