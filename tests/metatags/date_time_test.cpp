/*
 * Checks the calendar arithmetic beneath the date record: conversion between dates and day
 * numbers, validation, ISO week and ordinal dates, and exchange with std::tm. Known dates are
 * mostly converted in both directions, and the extremes of the 32-bit range are tried for
 * overflow. Many tests preset a flag or a field before the call, to show whether a failing
 * function clears it or leaves it alone. The signs for failure differ: YmdToDayNumber answers 0,
 * DateToDayNumber -1, and the others false.
 */
#include "metatags/date_time.h"

#include <climits>
#include <ctime>

#include <gtest/gtest.h>

namespace velmo {
namespace {

// Sets only the three date fields. The valid flag, the weekday and the day of the year stay as the
// record's defaults, so tests that need them set them.
DateTimeRecord Date(int32_t year, int32_t month, int32_t day) {
  DateTimeRecord record;
  record.year = year;
  record.month = month;
  record.day = day;
  return record;
}

// There is no year 0: the last day of year -1 has the number just before 1 January of year 1. The
// Gregorian rules also apply to early dates, so 4 and 15 October 1582 lie 11 days apart with no
// gap. Day 1 is 25 November -4714. The weekday is the number plus one, modulo 7: 2451546 leaves 6,
// a Saturday.
TEST(DateTimeTest, DayNumbersOfKnownDates) {
  struct Case {
    int32_t year, month, day, number, weekday;  // weekday 0 Sunday
  };
  const Case cases[] = {
      {2000, 1, 1, 2451545, 6},   {1970, 1, 1, 2440588, 4}, {-4714, 11, 25, 1, 2},
      {-1, 12, 31, 1721425, 0},   {1, 1, 1, 1721426, 1},    {1582, 10, 4, 2299150, 1},
      {1582, 10, 15, 2299161, 5}, {2005, 1, 2, 2453373, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(YmdToDayNumber(c.year, c.month, c.day), c.number);
    EXPECT_EQ(DayNumberToWeekday(c.number), c.weekday);
    int32_t year = 0, month = 0, day = 0;
    DayNumberToYmd(c.number, year, month, day);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
  }
}

// Valid day numbers start at 1, which frees 0 to mean that there is none.
TEST(DateTimeTest, DatesWithoutADayNumber) {
  EXPECT_EQ(YmdToDayNumber(-4714, 11, 24), 0);
  EXPECT_EQ(YmdToDayNumber(-4715, 12, 31), 0);
  EXPECT_EQ(YmdToDayNumber(0, 6, 1), 0);
  EXPECT_EQ(YmdToDayNumber(2005, 13, 1), 0);
  EXPECT_EQ(YmdToDayNumber(2005, 1, 32), 0);
  EXPECT_EQ(YmdToDayNumber(INT32_MAX, 12, 31), 0);  // beyond a 32-bit day number
  // The fields start at 1 so that the zero sum shows they were written.
  int32_t year = 1, month = 1, day = 1;
  DayNumberToYmd(0, year, month, day);
  EXPECT_EQ(year + month + day, 0);
  DayNumberToYmd(-5, year, month, day);
  EXPECT_EQ(year + month + day, 0);
}

// INT32_MAX must survive the way to a date and back. Adding even 1 to it in 32 bits would
// overflow, and the weekday could come out negative.
TEST(DateTimeTest, LargeDayNumbersDoNotOverflow) {
  DateTimeRecord record;
  ASSERT_TRUE(DayNumberToDate(INT32_MAX, record));
  EXPECT_GT(record.year, 5'000'000);
  EXPECT_EQ(DateToDayNumber(record), INT32_MAX);
  EXPECT_GE(DayNumberToWeekday(INT32_MAX), 0);
  EXPECT_FALSE(DayNumberToDate(INT32_MIN, record));
  EXPECT_FALSE(record.dateValid);
}

TEST(DateTimeTest, LeapYears) {
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2004));
  EXPECT_FALSE(IsLeapYear(2005));
  EXPECT_FALSE(IsLeapYear(0));
  EXPECT_FALSE(IsLeapYear(-4));
}

// The record counts weekdays from Monday 1 to Sunday 7, while DayNumberToWeekday calls Sunday 0. 2
// January 2005 is therefore 7 here and 0 there.
TEST(DateTimeTest, ValidateDateFillsWeekdayAndDayOfYear) {
  DateTimeRecord record = Date(2000, 1, 1);
  ASSERT_TRUE(ValidateDate(record));
  EXPECT_EQ(record.weekday, 6);
  EXPECT_EQ(record.dayOfYear, 1);
  record = Date(2005, 1, 2);
  ASSERT_TRUE(ValidateDate(record));
  EXPECT_EQ(record.weekday, 7);  // Sunday
  record = Date(2004, 12, 31);
  ASSERT_TRUE(ValidateDate(record));
  EXPECT_EQ(record.dayOfYear, 366);

  for (const DateTimeRecord& bad : {Date(1900, 2, 29), Date(2005, 4, 31), Date(0, 1, 1),
                                    Date(2005, 0, 1), Date(2005, 13, 1), Date(2005, 1, 0)}) {
    // The entries of the list are const and ValidateDate writes to its argument, so each one is
    // copied.
    DateTimeRecord copy = bad;
    copy.dateValid = 1;
    copy.weekday = 3;
    EXPECT_FALSE(ValidateDate(copy));
    EXPECT_EQ(copy.dateValid, 0);
    EXPECT_EQ(copy.weekday, 3);  // left as it was
  }
}

// The fraction counts billionths of a second, so 999'999'999 is the largest. Second 60 is refused
// here, although the conversion from std::tm accepts it.
TEST(DateTimeTest, ValidateTime) {
  struct Case {
    int32_t hour, minute, second, fraction;
    bool valid;
  };
  const Case cases[] = {
      {23, 59, 59, 999'999'999, true},
      {0, 0, 0, 0, true},
      {24, 0, 0, 0, false},
      {0, 60, 0, 0, false},
      {0, 0, 60, 0, false},
      {0, 0, 0, 1'000'000'000, false},
      {-1, 0, 0, 0, false},
      {0, 0, 0, -1, false},
  };
  for (const Case& c : cases) {
    DateTimeRecord record;
    record.hour = c.hour;
    record.minute = c.minute;
    record.second = c.second;
    record.fraction = c.fraction;
    // The flag starts out as the opposite of what is expected, so the function must write it in
    // both cases.
    record.timeValid = !c.valid;
    EXPECT_EQ(ValidateTime(record), c.valid) << c.hour << ":" << c.minute << ":" << c.second;
    EXPECT_EQ(record.timeValid, c.valid ? 1 : 0);
  }
}

// 31 April would count on to 1 May, which is not the date that was given. The answer is then -1,
// also for dates where YmdToDayNumber gives 0.
TEST(DateTimeTest, DateToDayNumberRefusesDatesThatDoNotComeBack) {
  EXPECT_EQ(DateToDayNumber(Date(2000, 1, 1)), 2451545);
  EXPECT_EQ(DateToDayNumber(Date(2005, 4, 31)), -1);
  EXPECT_EQ(DateToDayNumber(Date(2005, 2, 29)), -1);
  EXPECT_EQ(DateToDayNumber(Date(0, 0, 0)), -1);  // an empty record is no date
  EXPECT_EQ(DateToDayNumber(Date(-4714, 11, 24)), -1);
}

// The first week is the one that holds 4 January, so it can begin in the old year: week 1 of 2008
// starts on 31 December 2007. For 2005 it starts on 3 January, and 52 weeks, or 364 days, later
// comes 2 January 2006.
TEST(DateTimeTest, WeekDates) {
  struct Case {
    int32_t year, week, weekday;
    int32_t toYear, toMonth, toDay;
  };
  const Case cases[] = {
      {2004, 53, 7, 2005, 1, 2},
      {2008, 1, 1, 2007, 12, 31},
      {2005, 53, 1, 2006, 1, 2},  // 2005 has 52 weeks: week 53 runs on
      {2005, 1, 1, 2005, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-W" << c.week << "-" << c.weekday);
    DateTimeRecord record;
    ASSERT_TRUE(WeekDateToDate(record, c.year, c.week, c.weekday));
    EXPECT_EQ(record.dateValid, 1);
    EXPECT_EQ(record.year, c.toYear);
    EXPECT_EQ(record.month, c.toMonth);
    EXPECT_EQ(record.day, c.toDay);
    EXPECT_EQ(record.weekday, c.weekday);
    DateTimeRecord check = Date(c.toYear, c.toMonth, c.toDay);
    ASSERT_TRUE(ValidateDate(check));
    // The day of the year belongs to the resulting date and not to the year of the week:
    // 2004-W53-7 is day 2 of 2005.
    EXPECT_EQ(record.dayOfYear, check.dayOfYear);
  }
  DateTimeRecord record;
  EXPECT_FALSE(WeekDateToDate(record, 2005, 54, 1));
  EXPECT_FALSE(WeekDateToDate(record, 2005, 0, 1));
  EXPECT_FALSE(WeekDateToDate(record, 2005, 1, 8));
  EXPECT_FALSE(WeekDateToDate(record, 0, 1, 1));
  // The last week of the largest year would run past the range of a 32-bit year.
  EXPECT_FALSE(WeekDateToDate(record, INT32_MAX, 53, 7));
  EXPECT_EQ(record.dateValid, 0);
}

// The year and the day of the year are the input; the month, the day and the weekday are worked
// out from them. Day 366 exists in 2004 but not in 2005, so changing only the year turns success
// into refusal.
TEST(DateTimeTest, OrdinalDates) {
  DateTimeRecord record;
  record.year = 2004;
  record.dayOfYear = 366;
  ASSERT_TRUE(OrdinalDateToDate(record));
  EXPECT_EQ(record.month, 12);
  EXPECT_EQ(record.day, 31);
  EXPECT_EQ(record.weekday, 5);
  EXPECT_EQ(record.dateValid, 1);
  record.year = 2005;
  EXPECT_FALSE(OrdinalDateToDate(record));
  record.dayOfYear = 0;
  EXPECT_FALSE(OrdinalDateToDate(record));
  record.year = 0;
  record.dayOfYear = 1;
  EXPECT_FALSE(OrdinalDateToDate(record));
}

// std::tm counts years from 1900 and months from 0, so 99 and 11 mean December 1999.
TEST(DateTimeTest, BrokenDownTimeRoundTrip) {
  std::tm time{};
  time.tm_year = 99;
  time.tm_mon = 11;
  time.tm_mday = 31;
  time.tm_hour = 23;
  time.tm_min = 59;
  time.tm_sec = 61;  // a leap second is stored as 59
  DateTimeRecord record;
  ASSERT_TRUE(TmToDateTime(record, time));
  EXPECT_EQ(record.year, 1999);
  EXPECT_EQ(record.second, 59);
  EXPECT_EQ(record.timeValid, 1);
  EXPECT_EQ(record.dateValid, 1);

  std::tm back{};
  ASSERT_TRUE(DateTimeToTm(back, record));
  EXPECT_EQ(back.tm_year, 99);
  EXPECT_EQ(back.tm_mon, 11);
  EXPECT_EQ(back.tm_mday, 31);
  EXPECT_EQ(back.tm_wday, 5);  // Friday
  // tm_yday counts from 0, so the 365th day is 364.
  EXPECT_EQ(back.tm_yday, 364);
  EXPECT_EQ(back.tm_sec, 59);
  // A negative value leaves it to mktime to find out whether daylight saving time applies.
  EXPECT_EQ(back.tm_isdst, -1);
}

// A day of 0 in std::tm means a time without a date. The conversion must then clear the date that
// the record still holds, and the way back must likewise replace the old day 9 with 0.
TEST(DateTimeTest, BrokenDownTimeWithoutADate) {
  std::tm time{};
  time.tm_hour = 7;
  DateTimeRecord record = Date(2005, 1, 1);
  record.dateValid = 1;
  ASSERT_TRUE(TmToDateTime(record, time));
  EXPECT_EQ(record.dateValid, 0);
  EXPECT_EQ(record.year, 0);
  EXPECT_EQ(record.hour, 7);

  std::tm back{};
  back.tm_mday = 9;
  ASSERT_TRUE(DateTimeToTm(back, record));
  EXPECT_EQ(back.tm_mday, 0);
  EXPECT_EQ(back.tm_hour, 7);
}

TEST(DateTimeTest, BrokenDownTimeOutOfRange) {
  // The day must be at least 1 here. Left at 0, the value would count as having no date, and the
  // month would not be tested as part of one.
  const std::tm good = [] {
    std::tm t{};
    t.tm_mday = 1;
    return t;
  }();
  int std::tm::*const fields[] = {&std::tm::tm_sec, &std::tm::tm_min, &std::tm::tm_hour,
                                  &std::tm::tm_mday, &std::tm::tm_mon};
  // The first value beyond each range, in the order of the fields above. For seconds that is 62,
  // since 60 and 61 are accepted as leap seconds.
  const int tooLarge[] = {62, 60, 24, 32, 12};
  for (size_t i = 0; i < std::size(fields); ++i) {
    for (int value : {-1, tooLarge[i]}) {
      std::tm time = good;
      time.*fields[i] = value;
      DateTimeRecord record;
      record.hour = 5;
      EXPECT_FALSE(TmToDateTime(record, time)) << i << " " << value;
      EXPECT_EQ(record.hour, 5);  // nothing written
    }
  }
  std::tm time = good;
  // Adding 1900 to this would overflow an int, so the range has to be checked first.
  time.tm_year = INT_MAX;
  DateTimeRecord record;
  EXPECT_FALSE(TmToDateTime(record, time));
  time.tm_year = -1900;  // year 0
  EXPECT_FALSE(TmToDateTime(record, time));
}

// A set flag is not enough: the fields are checked again, and 30 February is refused even though
// dateValid is 1.
TEST(DateTimeTest, DateTimeToTmRefusesBadFields) {
  DateTimeRecord record = Date(2005, 2, 30);
  record.dateValid = 1;
  std::tm time{};
  time.tm_mday = 17;
  EXPECT_FALSE(DateTimeToTm(time, record));
  EXPECT_EQ(time.tm_mday, 17);  // nothing written

  record = Date(2005, 2, 3);
  record.dateValid = 1;
  record.timeValid = 1;
  record.hour = 24;
  // A caller must not use the result after a false answer, because it may be half written.
  EXPECT_FALSE(DateTimeToTm(time, record));
  EXPECT_EQ(time.tm_mday, 3);  // the date is written before the time is refused
}

}  // namespace
}  // namespace velmo
