#pragma once

// Calendar arithmetic and the conversions between calendar dates, Julian day numbers, ISO 8601
// week and ordinal dates, DateTimeRecord and the C library's broken-down time.
//
// The calendar is proleptic Gregorian throughout: there is no switch to the Julian calendar in
// 1582. Years before Christ are negative (-1 is 1 BC) and there is no year 0. A day number is a
// Julian day number: day 1 is 25 November 4714 BC, 1 January 2000 is 2451545, and 0 or less names
// no date. All arithmetic is done in 64 bits, so no input overflows; a result that does not fit a
// 32-bit day number is refused.

#include <cstdint>
#include <ctime>

namespace velmo {

// A date and a time of day as the recognisers and conversions fill them. Each validity flag is 1
// only when its fields hold a checked value.
struct DateTimeRecord {
  int32_t timeValid = 0;
  int32_t dateValid = 0;
  int32_t hour = 0;       // 0-23
  int32_t minute = 0;     // 0-59
  int32_t second = 0;     // 0-59
  int32_t fraction = 0;   // nanoseconds, below 1,000,000,000
  int32_t year = 0;       // 1 and up AD, negative BC, never 0
  int32_t month = 0;      // 1-12
  int32_t day = 0;        // 1-31
  int32_t weekday = 0;    // 1 Monday ... 7 Sunday
  int32_t dayOfYear = 0;  // 1-366

  friend bool operator==(const DateTimeRecord&, const DateTimeRecord&) = default;
};

[[nodiscard]] bool IsLeapYear(int32_t year);

// The day number of a date, 0 when the year is 0, the date lies before 25 November 4714 BC, the
// month is outside 1-12 or the day outside 1-31. The day is not compared with the month's length:
// 31 April is the number of 1 May.
[[nodiscard]] int32_t YmdToDayNumber(int32_t year, int32_t month, int32_t day);

// Year, month and day of a day number; all three are 0 when the number is 0 or less.
void DayNumberToYmd(int32_t dayNumber, int32_t& year, int32_t& month, int32_t& day);

// 0 Sunday ... 6 Saturday.
[[nodiscard]] int32_t DayNumberToWeekday(int32_t dayNumber);

// Checks year, month and day; on success fills dayOfYear and weekday. Sets dateValid to the
// result; on failure the other fields stay as they were.
[[nodiscard]] bool ValidateDate(DateTimeRecord& record);

// Checks hour, minute, second and fraction and sets timeValid to the result.
[[nodiscard]] bool ValidateTime(DateTimeRecord& record);

// The day number of the record's date, or -1 when year, month and day do not survive the
// conversion to a day number and back (31 April, year 0, a date out of range). dateValid is not
// consulted.
[[nodiscard]] int32_t DateToDayNumber(const DateTimeRecord& record);

// Fills year, month and day from a day number and validates them; false for numbers of 0 or less.
[[nodiscard]] bool DayNumberToDate(int32_t dayNumber, DateTimeRecord& record);

// ISO 8601 week date (year above 0, week 1-53, weekday 1 Monday ... 7 Sunday) to calendar date.
// Week 53 is not compared with the year's number of weeks: it runs on into the next year.
[[nodiscard]] bool WeekDateToDate(DateTimeRecord& record, int32_t year, int32_t week,
                                  int32_t weekday);

// Ordinal date to calendar date: the record's year and dayOfYear are the input.
[[nodiscard]] bool OrdinalDateToDate(DateTimeRecord& record);

// Record to broken-down time, daylight-saving flag -1. The date fields are written from a valid
// date (else they are 0), the time fields from a valid time (else 0). False, with nothing written,
// when dateValid is set but the date does not validate; false, with the date already written, when
// timeValid is set but the time is out of range.
[[nodiscard]] bool DateTimeToTm(std::tm& time, const DateTimeRecord& record);

// Broken-down time to record. Requires tm_sec 0-61, tm_min 0-59, tm_hour 0-23, tm_mday 0-31 and
// tm_mon 0-11, else false with nothing written. The time is always taken (a leap second is stored
// as 59); the date only when tm_mday is not 0, and then the answer is whether it validates.
[[nodiscard]] bool TmToDateTime(DateTimeRecord& record, const std::tm& time);

}  // namespace velmo
