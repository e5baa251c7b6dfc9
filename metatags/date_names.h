#pragma once

// Month, weekday and AM/PM names of the free-text date recogniser, in 13 languages. The names are
// ISO 8859-1 (Latin-1) bytes and compare as such.

#include <optional>
#include <string_view>

namespace velmo {

// The number of language rows; row 3 repeats row 0, so no lookup answers 3.
constexpr int kDateLanguages = 13;

// Finds the language row in which the given names are found, walking rows 0 to 12 and, within a
// row, the months in order. With a month, the first month whose short or long name equals it and
// for which the weekday and the AM/PM word, each when given, are found in the same row wins.
// Without a month, the first row whose AM or PM word equals the AM/PM word wins (a weekday alone is
// ignored). Fills the month (0-11), weekday (0-6, Monday first) and AM/PM (0 AM, 1 PM) indexes,
// -1 for a name not given, and answers the row; kDateLanguages when nothing matches.
[[nodiscard]] int LookupDateNames(std::optional<std::string_view> month,
                                  std::optional<std::string_view> weekday,
                                  std::optional<std::string_view> amPm, int& monthIndex,
                                  int& weekdayIndex, int& amPmIndex);

// Compares ignoring the case of the ASCII letters and the Latin-1 letters 0xC0-0xDE (but 0xD7);
// 0 when equal, else the difference of the first differing folded bytes, where the end of a text
// counts as a 0 byte.
[[nodiscard]] int CompareNoCaseLatin1(std::string_view a, std::string_view b);

}  // namespace velmo
