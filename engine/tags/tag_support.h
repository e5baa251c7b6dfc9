#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/text.h"
#include "metatags/engine_tables.h"
#include "metatags/tag_iterator.h"

namespace velmo {

class TRequestContext;
class Variable;

// What the tag handlers share beyond the request: reading attributes and numbers, the FORMAT
// attribute, and the convention by which a tag answers a new array.

// An attribute as most handlers prepare it: read by name and position (GetAttribute, which removes
// one pair of quotes), unquoted once more when unquote is set, then its meta tags substituted with
// every flag off. False, with value empty, when the tag has no such attribute.
bool ReadTagAttribute(TRequestContext* ctx, const CTagIterator& tag, AttributeId name, int position,
                      CText& value, bool unquote = true);
// The same without the further unquote, and without a copy when the value holds no tag: a view
// of the tag's text, or of scratch, which then holds the substituted value. The view holds until
// that text changes.
std::optional<std::string_view> ReadTagAttributeView(TRequestContext* ctx, const CTagIterator& tag,
                                                     AttributeId name, int position,
                                                     CText& scratch);

// The whole number at the start of text as atoi reads it (white space, a sign, digits), 0 when
// there is none; a number beyond the type's range gives its limit instead of wrapping.
int64_t ReadLeadingInteger(std::string_view text);
int32_t ReadLeadingInt32(std::string_view text);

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

// The tag's own FORMAT attribute (by name, substituted) applied to value: by FormatTagValue
// without an input format, or, with configuredFormat, by FormatTagDate. False when the tag has no
// FORMAT or value stays as it was.
bool ApplyTagFormat(TRequestContext* ctx, const CTagIterator& tag, CText& value,
                    const char* tagName, const char* configuredFormat = nullptr);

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
