/*
 * Converts between calendar dates, day numbers, week and ordinal dates and broken-down time.
 * DayNumber64 and DayNumberToYmd64 are inverse formulas on a year that starts in March, which puts
 * the leap day at its end; the public functions add range checks around them. Conversions to and
 * from day numbers handle BC dates, while ValidateDate and StoreDate take years above 0 only.
 * DateTimeToTm goes by the validity flags to decide which half of a record to convert.
 */
#include "metatags/date_time.h"

#include <array>
#include <limits>

namespace velmo {
namespace {

// Every formula below holds for years from 4714 BC on, in 64 bits; only the public answers are
// narrowed to the 32-bit day numbers that callers store.

constexpr int32_t kFirstYear = -4714;
constexpr std::array<int32_t, 12> kMonthLengths{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool FitsDayNumber(int64_t number) {
  return number > 0 && number <= std::numeric_limits<int32_t>::max();
}

int64_t DayNumber64(int64_t year, int64_t month, int64_t day) {
  // The March-based year is offset so that it stays positive from kFirstYear on. For 1 January
  // 2000 a is 6799 and b / 5 is 306, the days from 1 March to 1 January; 306 + 1 + 36159 + 2447124
  // - 32045 gives 2451545.
  int64_t a = year + 4799;
  if (month > 2) ++a;
  if (year < 0) ++a;  // years BC have no year 0
  int64_t b = 153 * month - 457;
  if (month < 3) b += 1836;
  return b / 5 + day + (a % 100) * 1461 / 4 + (a / 100) * 146097 / 4 - 32045;
}

struct Ymd {
  int64_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
};

Ymd DayNumberToYmd64(int64_t number) {
  if (number <= 0) return {};
  // Undoes DayNumber64: b splits off the centuries, c the years and e the days since 1 March. For
  // 2451545 these are 67, 99 and e = 1532, so day 1 and q = 10, January; the year 1999 is then
  // raised to 2000.
  const int64_t b = 4 * number + 128179;
  const int64_t c = ((b % 146097) / 4) * 4 + 3;
  const int64_t e = ((c % 1461) / 4) * 5 + 2;
  Ymd date;
  date.day = static_cast<int32_t>((e % 153) / 5 + 1);
  const int64_t q = e / 153;
  date.month = static_cast<int32_t>(q < 10 ? q + 3 : q - 9);
  date.year = c / 1461 + (b / 146097) * 100 - 4800;
  if (date.month <= 2) ++date.year;
  if (date.year <= 0) --date.year;  // BC numbering
  return date;
}

// 1 Monday ... 7 Sunday.
int32_t IsoWeekday(int64_t number) {
  const int32_t weekday = static_cast<int32_t>(((number + 1) % 7 + 7) % 7);
  return weekday == 0 ? 7 : weekday;
}

// The date fields of a record, checked and written as one whole.
bool StoreDate(DateTimeRecord& record, int64_t number, int32_t weekday) {
  const Ymd date = DayNumberToYmd64(number);
  // Refuses before the first write, so a failed call leaves the record as it was; dateValid is
  // left to the caller.
  if (date.year <= 0 || date.year > std::numeric_limits<int32_t>::max()) return false;
  record.year = static_cast<int32_t>(date.year);
  record.month = date.month;
  record.day = date.day;
  record.weekday = weekday;
  record.dayOfYear = static_cast<int32_t>(number - DayNumber64(date.year, 1, 1) + 1);
  return true;
}

}  // namespace

bool IsLeapYear(int32_t year) {
  if (year <= 0) return false;
  if (year % 400 == 0) return true;
  if (year % 100 == 0) return false;
  return year % 4 == 0;
}

int32_t YmdToDayNumber(int32_t year, int32_t month, int32_t day) {
  if (year == 0 || year < kFirstYear || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  if (year == kFirstYear && (month <= 10 || (month == 11 && day < 25))) return 0;
  const int64_t number = DayNumber64(year, month, day);
  return FitsDayNumber(number) ? static_cast<int32_t>(number) : 0;
}

void DayNumberToYmd(int32_t dayNumber, int32_t& year, int32_t& month, int32_t& day) {
  const Ymd date = DayNumberToYmd64(dayNumber);
  year = static_cast<int32_t>(date.year);  // below 5.9 million for any 32-bit day number
  month = date.month;
  day = date.day;
}

int32_t DayNumberToWeekday(int32_t dayNumber) {
  // Widened first, as adding 1 to the largest 32-bit number would overflow.
  return static_cast<int32_t>(((int64_t{dayNumber} + 1) % 7 + 7) % 7);
}

bool ValidateDate(DateTimeRecord& record) {
  // The month's range is tested before it indexes kMonthLengths. The table has 29 for February, so
  // the 29th gets a test of its own.
  const bool valid = record.year > 0 && record.month >= 1 && record.month <= 12 &&
                     record.day >= 1 && record.day <= kMonthLengths[record.month - 1] &&
                     (record.month != 2 || record.day != 29 || IsLeapYear(record.year));
  if (valid) {
    const int64_t number = DayNumber64(record.year, record.month, record.day);
    record.dayOfYear = static_cast<int32_t>(number - DayNumber64(record.year, 1, 1) + 1);
    record.weekday = IsoWeekday(number);
  }
  record.dateValid = valid ? 1 : 0;
  return valid;
}

bool ValidateTime(DateTimeRecord& record) {
  const bool valid = record.hour >= 0 && record.hour <= 23 && record.minute >= 0 &&
                     record.minute <= 59 && record.second >= 0 && record.second <= 59 &&
                     record.fraction >= 0 && record.fraction < 1'000'000'000;
  record.timeValid = valid ? 1 : 0;
  return valid;
}

int32_t DateToDayNumber(const DateTimeRecord& record) {
  const int32_t number = YmdToDayNumber(record.year, record.month, record.day);
  if (number <= 0) return -1;  // 0 names no date, so it is no answer either
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  DayNumberToYmd(number, year, month, day);
  if (year != record.year || month != record.month || day != record.day) return -1;
  return number;
}

bool DayNumberToDate(int32_t dayNumber, DateTimeRecord& record) {
  record.dateValid = 0;
  // A day number before year 1 leaves its BC date in the fields, but ValidateDate answers false
  // for it.
  DayNumberToYmd(dayNumber, record.year, record.month, record.day);
  return ValidateDate(record);
}

bool WeekDateToDate(DateTimeRecord& record, int32_t year, int32_t week, int32_t weekday) {
  record.dateValid = 0;
  if (year <= 0 || week < 1 || week > 53 || weekday < 1 || weekday > 7) return false;
  const int64_t january1 = DayNumber64(year, 1, 1);
  const int32_t january1Weekday = IsoWeekday(january1);
  // Week 1 is the week that holds the year's first Thursday.
  int64_t number = january1 + weekday + 7 * week - january1Weekday;
  // A year starting on Monday to Thursday has January 1 in week 1 itself, so one week is taken
  // off. 2005 starts on a Saturday: 1 + 7 - 6 = 2, so 2005-W01-1 is 3 January. 2009 starts on a
  // Thursday: 1 + 7 - 4 - 7 = -3, so its week 1 begins on 29 December 2008.
  if (january1Weekday < 5) number -= 7;
  if (!FitsDayNumber(number) || !StoreDate(record, number, weekday)) return false;
  record.dateValid = 1;
  return true;
}

bool OrdinalDateToDate(DateTimeRecord& record) {
  record.dateValid = 0;
  const int32_t daysInYear = IsLeapYear(record.year) ? 366 : 365;
  if (record.year <= 0 || record.dayOfYear < 1 || record.dayOfYear > daysInYear) return false;
  // Day 60 is 29 February in 2004 and 1 March in 2005. The number is not stored, so it may exceed
  // 32 bits.
  const int64_t number = DayNumber64(record.year, 1, 1) + record.dayOfYear - 1;
  const Ymd date = DayNumberToYmd64(number);
  record.month = date.month;
  record.day = date.day;
  record.weekday = IsoWeekday(number);
  record.dateValid = 1;
  return true;
}

bool DateTimeToTm(std::tm& time, const DateTimeRecord& record) {
  // A copy is needed because ValidateDate writes to its record; it also recomputes weekday and
  // dayOfYear, so stale values are not passed on.
  DateTimeRecord copy = record;
  std::tm result{};
  result.tm_isdst = -1;
  if (copy.dateValid) {
    if (!ValidateDate(copy)) return false;
    result.tm_year = copy.year - 1900;
    result.tm_mon = copy.month - 1;
    result.tm_mday = copy.day;
    result.tm_wday = copy.weekday == 7 ? 0 : copy.weekday;
    result.tm_yday = copy.dayOfYear - 1;
  }
  if (copy.timeValid) {
    if (copy.hour < 0 || copy.hour > 23 || copy.minute < 0 || copy.minute > 59 || copy.second < 0 ||
        copy.second > 59 || copy.fraction < 0 || copy.fraction > 999'999'999) {
      time = result;
      return false;
    }
    result.tm_hour = copy.hour;
    result.tm_min = copy.minute;
    result.tm_sec = copy.second;
  }
  time = result;
  return true;
}

bool TmToDateTime(DateTimeRecord& record, const std::tm& time) {
  if (time.tm_sec < 0 || time.tm_sec > 61 || time.tm_min < 0 || time.tm_min > 59 ||
      time.tm_hour < 0 || time.tm_hour > 23 || time.tm_mday < 0 || time.tm_mday > 31 ||
      time.tm_mon < 0 || time.tm_mon > 11) {
    return false;
  }
  record.fraction = 0;
  record.second = time.tm_sec > 59 ? 59 : time.tm_sec;
  record.minute = time.tm_min;
  record.hour = time.tm_hour;
  record.timeValid = 1;
  // Day 0 stands for no date, which is what DateTimeToTm writes for a record without one.
  if (time.tm_mday == 0) {
    record.dateValid = 0;
    record.year = 0;
    record.month = 0;
    record.day = 0;
    return true;
  }
  const int64_t year = int64_t{time.tm_year} + 1900;
  record.day = time.tm_mday;
  record.month = time.tm_mon + 1;
  // The sum can pass the 32-bit range; year 0 is stored then because ValidateDate refuses it.
  record.year = year > std::numeric_limits<int32_t>::max() ? 0 : static_cast<int32_t>(year);
  return ValidateDate(record);
}

}  // namespace velmo
