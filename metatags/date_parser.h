#pragma once

// The four recognisers of dates and times written in many forms. Each clears the record before it
// starts; one that fails leaves the record partly filled, so callers look only at the answer.
// Matching works on bytes, whatever the process locale is.

#include <cstdint>

#include "metatags/date_time.h"

namespace velmo {

// The recogniser that accepted a text, in the order they are tried.
enum class DateRecogniser : int32_t {
  Iso8601 = 0,      // "20050103", "2005-W01-1", "2005-003", "10:30:00,5", date 'T' time
  IsoExtended = 1,  // "2005-01-03", "10:30:00" or both with one blank between
  Numeric = 2,      // "13/04/2005", "2005.04.13", "12:30:00 PM", a date, a blank and a time
  FreeText = 3,     // "Monday, January 3, 2005", "3. März 2005", "2005-Jan-03 3:15:00 PM"
  None = 4,
};

// Tries the four recognisers in order; after None the record is not to be used.
[[nodiscard]] DateRecogniser ParseDateTime(const char* text, DateTimeRecord& record);

// ISO 8601, basic or extended: a date, a time, or both joined by one 'T'. Texts of 30 characters
// or more are refused.
[[nodiscard]] bool ParseIsoDateTime(const char* text, DateTimeRecord& record);
// A calendar, week or ordinal date.
[[nodiscard]] bool ParseIsoDate(const char* text, DateTimeRecord& record);
// A time of day with up to nine fraction digits after '.' or ','.
[[nodiscard]] bool ParseIsoTime(const char* text, DateTimeRecord& record);

// "YYYY-MM-DD", "hh:mm:ss[.fraction]" or both separated by one blank.
[[nodiscard]] bool ParseIsoExtendedDateTime(const char* text, DateTimeRecord& record);
[[nodiscard]] bool ParseIsoExtendedDate(const char* text, DateTimeRecord& record);
[[nodiscard]] bool ParseIsoExtendedTime(const char* text, DateTimeRecord& record);

// Three runs of digits with two equal separators ("//", "/", "-" or "."), a time of day with an
// optional AM/PM word, or a date, one white-space character and a time.
[[nodiscard]] bool ParseNumericDateTime(const char* text, DateTimeRecord& record);

// One field of a numeric date: its value and its number of digits.
struct DateField {
  int32_t value = 0;
  int32_t digits = 0;
};

// Decides which of three numeric fields, in text order, are year, month and day, and validates
// the date. A two-digit year is placed in the current century; a date whose order cannot be told
// ("03/04/2005") is refused.
[[nodiscard]] bool ResolveDateFieldOrder(DateTimeRecord& record, DateField a, DateField b,
                                         DateField c);

// A date with month and weekday names of 13 languages (Latin-1 bytes), a time with an AM/PM word
// of the same language, or both. Texts of 100 characters or more are refused.
[[nodiscard]] bool ParseFreeTextDateTime(const char* text, DateTimeRecord& record);

}  // namespace velmo
