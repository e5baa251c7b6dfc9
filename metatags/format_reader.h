#pragma once

// Reading a date or a time with a strftime-style format, as the FORMAT engine and the database
// drivers do before they print the value again.

#include <ctime>

namespace velmo {

// Reads text with format into time and answers the position just after what was read, or null.
//
// time is first set to 1 January 1900 (tm_year 0), 00:00:00, tm_wday 1, tm_isdst -1; fields that
// the format does not reach keep those values, so the day of the month is always 1 or more. The
// directives, each reading at most the given number of characters:
//
//   %d %H %I %M %S %m %y  two digits (a sign counts as one); %m counts from 1, %y is 19yy
//   %Y                    four digits; the year
//   %B %b %A %a           a word of ASCII letters: an English month or weekday name, full for
//                         %B and %A, its first three letters for %b and %a; case counts
//   %p                    a word of the letters 'A', 'P' and 'M'; "PM" with %I adds 12 hours
//   %%                    a percent sign
//   % and any other       skips a word of non-blank characters
//
// Blanks in the format match any run of white space, other characters match themselves, and every
// directive but the words of %B, %b, %A, %a and %p skips white space before it. A word longer than
// 31 characters does not match, and neither does a format that ends in a lone '%'.
//
// The answer is null when a directive that sets a field was not read, or a name is not one of the
// English names. When every field was read but a later part of the format was not, the answer is
// text itself. With %I, 12 becomes 0 unless %p read "PM".
//
// formatHasDate, when given, says whether the format holds a directive of the date (%d, %m, %Y,
// %y, %B, %b, %A, %a): without one the date in time is only the preset 1 January 1900.
[[nodiscard]] const char* ParseWithFormat(const char* text, const char* format, std::tm& time,
                                          bool* formatHasDate = nullptr);

}  // namespace velmo
