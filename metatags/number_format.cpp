/*
 * Parses the eight fields of a number format into a NumberFormatSpec and lays out decimal text by
 * it. SplitFields does the splitting for both levels, first at commas and then at the hyphens of
 * the groups field. ApplyNumberFormat works on the digits as text, so long numbers lose no
 * precision; only input with an exponent goes through a double, in ExpandExponent. The length of
 * the result is worked out before it is built, and output is written only on success.
 */
#include "metatags/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>

namespace velmo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A whole non-negative decimal number that fits in `limit`.
bool ReadCount(std::string_view text, int64_t limit, int64_t& value) {
  // An empty text is not a count of zero; callers give it their own meaning.
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
    // Tested after each digit, so value never grows past ten times limit plus nine and cannot
    // overflow with the limits used here.
    if (value > limit) return false;
  }
  return true;
}

// "3-*" gives a 3 and the repeat mark, "3" gives a 3 and then kLastGroup, and an empty text gives
// kLastGroup alone.
bool ReadGroups(std::string_view text, NumberFormatSpec& spec) {
  std::vector<std::string> parts;
  // At most kMaxGroups parts leave the extra element of groups free for the mark written after the
  // loop.
  if (!SplitFields(text, '-', parts) || parts.size() > NumberFormatSpec::kMaxGroups) return false;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == "*") {
      // The star repeats the size before it, so it can be neither the first part nor followed by
      // another.
      if (i == 0 || i + 1 != parts.size()) return false;
      spec.groups[i] = NumberFormatSpec::kRepeatGroup;
      return true;
    }
    int64_t size = NumberFormatSpec::kLastGroup;
    // An empty part keeps the preset kLastGroup. The bounds 1 and 126 keep typed sizes apart from
    // the two marks, 0 and 127.
    if (!parts[i].empty() && (!ReadCount(parts[i], 126, size) || size < 1)) return false;
    spec.groups[i] = static_cast<uint8_t>(size);
  }
  // Ends the list for GroupLengths: with "3" alone, 1234567 is split into 1234 and 567.
  spec.groups[parts.size()] = NumberFormatSpec::kLastGroup;
  return true;
}

// A number with an exponent, read as the C library reads a decimal floating-point number: blanks
// before it, an optional sign, digits with an optional point, an exponent, and blanks after it.
bool ReadExponentNumber(std::string_view text, double& value) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  size_t start = i;  // from_chars takes a '-' but no '+'
  if (i < text.size() && text[i] == '+') {
    start = ++i;
  } else if (i < text.size() && text[i] == '-') {
    ++i;
  }
  size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  }
  // Needs a digit before the exponent, on either side of the point, and refuses plain decimals,
  // which have no exponent.
  if (digits == 0 || i == text.size() || (text[i] != 'e' && text[i] != 'E')) return false;
  ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t exponentDigits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) ++exponentDigits;
  if (exponentDigits == 0) return false;
  const size_t end = i;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i != text.size()) return false;
  const auto [last, error] = std::from_chars(text.data() + start, text.data() + end, value);
  // A value out of the range of a double, such as 1e999, sets error, and the caller then keeps its
  // text.
  return error == std::errc() && last == text.data() + end;
}

// Writes a number given with an exponent out in full: 6 decimals, or enough to show 15 digits of
// a number below 1. Numbers beyond 1e80, or needing more than 80 decimals, stay as they are.
void ExpandExponent(std::string& text) {
  // Plain decimals leave here and keep their digits exactly as given.
  if (text.find_first_of("eE") == std::string::npos) return;
  double value = 0;
  // A text that is left with its 'e' is refused later, when ApplyNumberFormat finds a character
  // that is not a digit.
  if (!ReadExponentNumber(text, value)) return;
  const double magnitude = std::fabs(value);
  if (!(magnitude <= 1e80)) return;
  double decimals = 6;
  // For 1.5e-3, -log10 is about 2.82, so 2 + 15 = 17 decimals: two zeros and 15 significant
  // digits. 1.5e3 keeps the 6 and becomes 1500.000000.
  if (magnitude > 0 && magnitude < 1) decimals = std::floor(-std::log10(magnitude)) + 15;
  if (decimals > 80) return;
  text = fmt::format("{:.{}f}", value, static_cast<int>(decimals));
}

// Lengths of the integer digits' groups, from the right.
std::vector<size_t> GroupLengths(const NumberFormatSpec& spec, size_t digits) {
  // With groups 3 and repeat, 7 digits give 3, 3, 1. No digits give an empty list.
  std::vector<size_t> lengths;
  size_t next = 0;
  size_t previous = NumberFormatSpec::kLastGroup;
  while (digits > 0) {
    size_t size = spec.groups[next];
    if (size == NumberFormatSpec::kRepeatGroup) {
      size = previous;
    } else {
      previous = size;
      // next stays on a repeat mark and the loop ends at kLastGroup, so it never runs past the
      // array.
      ++next;
    }
    // The group that reaches the last digits takes just what is left, so exactly 3 digits in
    // groups of 3 make one group and no leading separator.
    if (size == NumberFormatSpec::kLastGroup || size >= digits) {
      lengths.push_back(digits);
      break;
    }
    lengths.push_back(size);
    digits -= size;
  }
  return lengths;
}

}  // namespace

bool SplitFields(std::string_view source, char separator, std::vector<std::string>& fields) {
  // There is one field from the start, so an empty source gives one empty field, and n separators
  // give n + 1 fields.
  fields.assign(1, std::string());
  char quote = '\0';
  for (size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    // Tested before the quotes, so a backslash also works inside a quoted part.
    if (c == '\\') {
      if (++i == source.size()) return false;
      fields.back() += source[i];
    } else if (quote != '\0') {
      if (c == quote) {
        quote = '\0';
      } else {
        fields.back() += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == separator) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return quote == '\0';
}

bool ParseNumberFormat(std::string_view text, NumberFormatSpec& spec) {
  std::vector<std::string> fields;
  // Eight fields mean seven bare commas, even when the last fields are empty. On false, spec may
  // already be partly filled, and the caller has to drop it.
  if (!SplitFields(text, ',', fields) || fields.size() != 8) return false;
  if (!ReadGroups(fields[0], spec)) return false;
  // Fields 0 and 2 are left out because they hold the groups and the precision, not text.
  for (size_t i : {1, 3, 4, 5, 6, 7}) {
    if (fields[i].size() > NumberFormatSpec::kMaxText) return false;
  }
  spec.separator = fields[1];
  spec.decimalMark = fields[3];
  spec.positivePrefix = fields[4];
  spec.positiveSuffix = fields[5];
  spec.negativePrefix = fields[6];
  spec.negativeSuffix = fields[7];
  spec.precision = -1;
  if (!fields[2].empty()) {
    int64_t precision = 0;
    if (!ReadCount(fields[2], std::numeric_limits<int32_t>::max(), precision)) return false;
    spec.precision = static_cast<int32_t>(precision);
  }
  return true;
}

FormatStatus ApplyNumberFormat(const NumberFormatSpec& spec, char* output, int size,
                               const char* input) {
  std::string text(input);
  ExpandExponent(text);

  const std::string_view number(text);
  size_t i = 0;
  // The sign alone decides, so "-0.00" takes the negative prefix and suffix. A leading '+' is
  // accepted only with an exponent, since the expansion drops it.
  const bool negative = !number.empty() && number[0] == '-';
  if (negative) ++i;
  const size_t integerStart = i;
  while (i < number.size() && IsDigit(number[i])) ++i;
  const std::string_view integer = number.substr(integerStart, i - integerStart);
  std::string_view fraction;
  if (i < number.size() && number[i] == '.') {
    const size_t fractionStart = ++i;
    while (i < number.size() && IsDigit(number[i])) ++i;
    fraction = number.substr(fractionStart, i - fractionStart);
  }
  if (i != number.size()) return FormatStatus::InvalidInput;

  const std::string& prefix = negative ? spec.negativePrefix : spec.positivePrefix;
  const std::string& suffix = negative ? spec.negativeSuffix : spec.positiveSuffix;
  const std::vector<size_t> groups = GroupLengths(spec, integer.size());
  const uint64_t fractionDigits =
      spec.precision < 0 ? fraction.size() : static_cast<uint64_t>(spec.precision);
  // Summed in 64 bits before anything is built, because the precision may be as large as
  // 2147483647. With the "num:US-accounting" format, -1234567.891 gives ($ 1,234,567.89), which
  // needs 3 + 7 + 2 + 1 + 2 + 1 and the NUL, 17 bytes.
  const uint64_t needed = prefix.size() + integer.size() +
                          (groups.empty() ? 0 : (groups.size() - 1) * spec.separator.size()) +
                          spec.decimalMark.size() + fractionDigits + suffix.size() + 1;
  if (size <= 0 || needed > static_cast<uint64_t>(size)) return FormatStatus::OutputTooLong;

  std::string result = prefix;
  size_t start = 0;
  // The lengths run from the right but the digits are copied from the left, so the list is walked
  // backwards: 3, 3, 1 writes 1, then 234, then 567.
  for (size_t g = groups.size(); g-- > 0;) {
    result.append(integer.substr(start, groups[g]));
    start += groups[g];
    if (g > 0) result += spec.separator;
  }
  // Written even when no fraction digits follow; a format for whole numbers leaves this field
  // empty.
  result += spec.decimalMark;
  result.append(fraction.substr(0, fractionDigits));
  // With precision 4, 5.1 is padded to 5.1000.
  if (fractionDigits > fraction.size()) result.append(fractionDigits - fraction.size(), '0');
  result += suffix;
  std::memcpy(output, result.c_str(), result.size() + 1);
  return FormatStatus::Done;
}

}  // namespace velmo
