#pragma once

// The "num:" category of the FORMAT engine: its format and the formatting of decimal numbers.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "metatags/formatter.h"

namespace velmo {

struct NumberFormatSpec {
  // Group sizes from the right: 1-126 digits, kRepeatGroup repeats the size before it for ever,
  // kLastGroup takes all the digits that are left.
  static constexpr uint8_t kRepeatGroup = 0;
  static constexpr uint8_t kLastGroup = 127;
  static constexpr size_t kMaxGroups = 15;
  static constexpr size_t kMaxText = 15;  // characters of each text field

  std::array<uint8_t, kMaxGroups + 1> groups{};
  std::string separator;
  int32_t precision = -1;  // fraction digits; -1 keeps the input's as they are
  std::string decimalMark;
  std::string positivePrefix;
  std::string positiveSuffix;
  std::string negativePrefix;
  std::string negativeSuffix;
};

// Splits source at each separator outside quotes. A single or double quotation mark opens a quoted
// part that only the same mark closes; the marks are dropped. A backslash takes the next character
// as it is. False when a quote is left open or the text ends in a backslash.
[[nodiscard]] bool SplitFields(std::string_view source, char separator,
                               std::vector<std::string>& fields);

// Reads the text after "num:"; false when it is not a valid number format.
[[nodiscard]] bool ParseNumberFormat(std::string_view text, NumberFormatSpec& spec);

// Formats a decimal number ('-', digits, '.', digits; either run may be empty). A number with an
// exponent is first written out in full. Digits beyond the precision are cut, never rounded.
[[nodiscard]] FormatStatus ApplyNumberFormat(const NumberFormatSpec& spec, char* output, int size,
                                             const char* input);

}  // namespace velmo
