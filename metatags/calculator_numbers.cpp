/*
 * Turns text into numbers and numbers into text under the calculator's settings: currency_,
 * thousands_ and decimal_ steer ParseNumber, precision_ and decimal_ steer FormatResult.
 * ParseNumber and ParseRadix read from the front of their input and report through consumed how
 * far they got, which the scanner uses to step on or to try another reading. CompareText and
 * FindText fold ASCII letters only, so the process locale does not change their results.
 */
#include "metatags/calculator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "metatags/calculator_internal.h"

// The calculator's numbers and texts: reading a number, comparing and finding texts, reading
// bin/oct/hex digits and writing the result.

namespace velmo {

namespace {

using calculator_detail::IsDigit;
using calculator_detail::IsSpace;
using calculator_detail::ToUpper;

}  // namespace

// Consumes spaces on both sides, one sign and one currency mark, in front or behind but not both.
// Without a digit consumed is 0, however much was skipped. With ',' for thousands and '.' for
// decimals, "1,234.5e2" gives 1234.5 * 100 = 123450.
double CCalculator::ParseNumber(std::string_view s, size_t* consumed) const {
  auto at = [&](size_t i) { return i < s.size() ? s[i] : '\0'; };
  auto startsWith = [&](size_t i, std::string_view what) {
    return !what.empty() && s.substr(std::min(i, s.size())).starts_with(what);
  };
  size_t i = 0;
  while (IsSpace(at(i))) ++i;
  bool prefix = false;
  if (startsWith(i, currency_)) {
    i += currency_.size();
    prefix = true;
  }
  while (IsSpace(at(i))) ++i;
  bool negative = false;
  if (at(i) == '-' || at(i) == '+') negative = s[i++] == '-';

  double value = 0;
  bool digits = false;
  bool endsInThousands = false;
  // at() yields NUL past the end, so an unset (0) thousands_ must not be compared: it would match
  // there and the loop would never end.
  for (;; ++i) {
    const char c = at(i);
    if (IsDigit(c)) {
      value = value * 10 + (c - '0');
      digits = true;
      endsInThousands = false;
    } else if (thousands_ != 0 && c == thousands_) {
      endsInThousands = true;
    } else {
      break;
    }
  }
  if (at(i) == decimal_ && decimal_ != 0) {
    ++i;
    endsInThousands = false;
    for (int place = 1; IsDigit(at(i)); ++i, ++place) {
      value += (at(i) - '0') / std::pow(10.0, place);
      digits = true;
    }
  }
  if (negative) value = -value;
  if (digits && (at(i) == 'e' || at(i) == 'E')) {
    ++i;
    endsInThousands = false;
    bool negativeExponent = false;
    if (at(i) == '-' || at(i) == '+') negativeExponent = s[i++] == '-';
    int64_t exponent = 0;
    // The cap keeps a long row of digits from overflowing the integer; 10^100000 is already
    // infinite as a double.
    for (; IsDigit(at(i)); ++i) exponent = std::min<int64_t>(exponent * 10 + (at(i) - '0'), 100000);
    // Zero stays zero whatever its exponent: 0 times an overflowing power would be not-a-number.
    if (value != 0 && std::isfinite(value)) {
      value *= std::pow(10.0, static_cast<double>(negativeExponent ? -exponent : exponent));
    }
  }
  // A comma behind the last digit may separate arguments, so it is given back: "1, 2" stops before
  // the comma, while "1,2" reads as 12.
  if (thousands_ == ',' && endsInThousands) --i;
  while (IsSpace(at(i))) ++i;
  if (!prefix && digits && startsWith(i, currency_)) i += currency_.size();
  if (consumed != nullptr) *consumed = digits ? i : 0;
  return value;
}

// Ignores ASCII case, and a '*' at the end of either text matches any rest, even none: "foo*"
// equals both "FOOBAR" and "foo".
int CCalculator::CompareText(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t k = 0; k < common; ++k) {
    // Signed on purpose of the order: bytes from 0x80 up are negative and sort before ASCII.
    const auto x = static_cast<signed char>(ToUpper(a[k]));
    const auto y = static_cast<signed char>(ToUpper(b[k]));
    if (x == y) continue;
    if ((k == a.size() - 1 && a[k] == '*') || (k == b.size() - 1 && b[k] == '*')) return 0;
    return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  const std::string_view& longer = a.size() > b.size() ? a : b;
  if (longer[common] == '*') return 0;
  return a.size() > b.size() ? 1 : -1;
}

// Returns the offset of the first match, -1 for an empty pattern and text.size() when nothing
// matches. Test against the size, not against 0: an empty text gives 0 for a miss.
int64_t CCalculator::FindText(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return -1;
  if (pattern.size() <= text.size()) {
    for (size_t at = 0; at + pattern.size() <= text.size(); ++at) {
      size_t k = 0;
      while (k < pattern.size() && ToUpper(text[at + k]) == ToUpper(pattern[k])) ++k;
      if (k == pattern.size()) return static_cast<int64_t>(at);
    }
  }
  return static_cast<int64_t>(text.size());
}

// The prefix picks the base: "0x1F" is 31, "017" is 15, "101" is 5. Reading stops at the first
// digit foreign to the base, and the value wraps at 32 bits, so "0xFFFFFFFF" is -1.
int32_t CCalculator::ParseRadix(std::string_view s, size_t* consumed) {
  auto at = [&](size_t i) { return i < s.size() ? s[i] : '\0'; };
  uint32_t value = 0;
  size_t i = 0;
  if (at(0) == '0' && (at(1) == 'x' || at(1) == 'X')) {
    for (i = 2;; ++i) {
      const char c = at(i);
      uint32_t digit = 0;
      if (IsDigit(c)) {
        digit = c - '0';
      } else if (ToUpper(c) >= 'A' && ToUpper(c) <= 'F') {
        digit = ToUpper(c) - 'A' + 10;
      } else {
        break;
      }
      value = value * 16 + digit;
    }
  } else if (at(0) == '0') {
    for (i = 1; at(i) >= '0' && at(i) <= '7'; ++i) value = value * 8 + (at(i) - '0');
  } else {
    for (; at(i) == '0' || at(i) == '1'; ++i) value = value * 2 + (at(i) - '0');
  }
  if (consumed != nullptr) *consumed = i;
  return static_cast<int32_t>(value);
}

std::string CCalculator::FormatResult(double value) const {
  std::string s;
  if (precision_ < 0) {
    // Zero has no sign: conditions test for the text "0".
    s = value == 0 ? "0" : fmt::sprintf("%.*g", 15, value);
  } else {
    const double scale = std::pow(10.0, precision_);
    double scaled = value * scale;
    // Half away from zero; beyond 2^52 every double is whole already.
    if (value == 0) {
      scaled = 0;
    } else if (std::fabs(scaled) < 4503599627370496.0) {
      scaled = scaled > 0 ? std::trunc(scaled + 0.5) : std::trunc(scaled - 0.5);
    }
    if (!std::isfinite(scaled)) {
      // Scaling can overflow although the value itself is finite; such a value is formatted
      // directly.
      s = std::isfinite(value) ? fmt::format("{:.{}f}", value, precision_)
                               : fmt::format("{}", value);
    } else {
      std::string digits = fmt::format("{:.0f}", std::fabs(scaled));
      // At least one digit must stand before the point: 0.05 at precision 2 scales to "5", is
      // padded to "005" and becomes "0.05".
      if (digits.size() < static_cast<size_t>(precision_) + 1) {
        digits.insert(0, precision_ + 1 - digits.size(), '0');
      }
      if (precision_ > 0) digits.insert(digits.size() - precision_, 1, '.');
      // The sign comes from the rounded number, so -0.001 at precision 2 gives "0.00" without a
      // minus.
      s = scaled < 0 ? "-" + digits : digits;
    }
  }
  if (decimal_ != '.') std::replace(s.begin(), s.end(), '.', decimal_);
  return s;
}

}  // namespace velmo
