/*
 * Checks how date and time texts are recognised: which recogniser accepts a text, and which fields
 * end up in the record. One large table is run in several process locales, and further tests cover
 * two-digit years, the order of numeric fields and malformed input. A fake clock is never handed
 * to the parser; it stands in for the current time while the object lives, so it must exist before
 * a two-digit year is read.
 */
#include "metatags/date_parser.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "process_locale.h"

namespace velmo {
namespace {

using std::chrono::June;
using std::chrono::sys_days;
using std::chrono::year;

// Year 0 can mark a missing date because it is not a valid year. Hour 0 is midnight, so a missing
// time needs -1.
constexpr int kNoDate = 0;
constexpr int kNoTime = -1;

// The defaults let a row stop after the last field it cares about. A row with only a text and
// kNone expects refusal.
struct Case {
  const char* text;
  DateRecogniser answer;
  int32_t year = kNoDate, month = 0, day = 0;
  int32_t hour = kNoTime, minute = 0, second = 0, fraction = 0;
};

constexpr auto kIso = DateRecogniser::Iso8601;
constexpr auto kExtended = DateRecogniser::IsoExtended;
constexpr auto kNumeric = DateRecogniser::Numeric;
constexpr auto kFreeText = DateRecogniser::FreeText;
constexpr auto kNone = DateRecogniser::None;

// Read with the clock in 2026, so that a two-digit year lies in 2000-2099.
const Case kCases[] = {
    // ISO 8601, basic and extended
    {"20050101", kIso, 2005, 1, 1},
    {"2005-01-01", kIso, 2005, 1, 1},
    {"2005-001", kIso, 2005, 1, 1},
    {"2005365", kIso, 2005, 12, 31},
    {"2004-W53-7", kIso, 2005, 1, 2},
    {"2008W011", kIso, 2007, 12, 31},
    {"2005-W53-1", kIso, 2006, 1, 2},
    {"103000", kIso, kNoDate, 0, 0, 10, 30, 0},
    {"10:30:00,5", kIso, kNoDate, 0, 0, 10, 30, 0, 500'000'000},
    {"10:30:00.123456789", kIso, kNoDate, 0, 0, 10, 30, 0, 123'456'789},
    {"T10:30:00", kIso, kNoDate, 0, 0, 10, 30, 0},
    {"2005-01-01T10:30:00", kIso, 2005, 1, 1, 10, 30, 0},
    {"20050101T103000", kIso, 2005, 1, 1, 10, 30, 0},
    {"2005-W54-1", kNone},
    {"2005-W01-8", kNone},
    {"2005-0101", kNone},
    {"2005-366", kNone},
    {"10:3000", kNone},
    {"2005-01-01T", kNone},
    {"2005-01-01T10:30:00T", kNone},
    {"24:00:00", kNone},
    // ISO extended with a blank
    {"2005-01-01 10:30:00", kExtended, 2005, 1, 1, 10, 30, 0},
    {"2005-01-01 10:30:00.25", kExtended, 2005, 1, 1, 10, 30, 0, 250'000'000},
    {"2005-01-01  10:30:00", kNone},
    {"2005-02-30 10:30:00", kNone},
    // Numeric
    {"13/04/2005", kNumeric, 2005, 4, 13},
    {"04/13/2005", kNumeric, 2005, 4, 13},
    {"13//4//2005", kNumeric, 2005, 4, 13},
    {"2005/04/13", kNumeric, 2005, 4, 13},
    {"2005.4.3", kNumeric, 2005, 4, 3},
    {"05/06/05", kNumeric, 2005, 6, 5},
    {"05/13/05", kNumeric, 2005, 5, 13},
    {"25.12.45", kNumeric, 2045, 12, 25},
    {"45-12-25", kNumeric, 2045, 12, 25},
    {"3/3/45", kNumeric, 2045, 3, 3},
    {"12:00:00 AM", kNumeric, kNoDate, 0, 0, 0, 0, 0},
    {"12:00:00 PM", kNumeric, kNoDate, 0, 0, 12, 0, 0},
    {"7:05:09pm", kNumeric, kNoDate, 0, 0, 19, 5, 9},
    {"7:05:09", kNumeric, kNoDate, 0, 0, 7, 5, 9},
    {"7.05.09", kNone},
    {"13/04/2005 7:05:09 am", kNumeric, 2005, 4, 13, 7, 5, 9},
    {"03/04/2005", kNone},  // day and month cannot be told apart
    {"5/5/2005", kNone},
    {"2005/13/04", kNone},
    {"25/12/05", kNone},  // no field marks the year
    {"1/2-2005", kNone},
    {"1//2/2005", kNone},
    {"10:30.00", kNone},
    {"10.30.00", kNone},  // tried as a date only
    {"13:00:00 PM", kNone},
    {"12345/1/2", kNone},
    // Free text
    {"Monday, January 3, 2005", kFreeText, 2005, 1, 3},
    {"Tuesday, January 3, 2005", kNone},
    {"Montag, 3. Januar 2005", kFreeText, 2005, 1, 3},
    {"3. M\xE4rz 2005", kFreeText, 2005, 3, 3},
    {"3. M\xC3\xA4rz 2005", kNone},  // the names are Latin-1
    {"2005-Jan-03", kFreeText, 2005, 1, 3},
    {"2005 Jan 03", kFreeText, 2005, 1, 3},
    {"JANUARY 3 2005", kFreeText, 2005, 1, 3},
    {" 3 Jan 2005 ", kFreeText, 2005, 1, 3},
    {"3 Jan 2005 3:15:00 PM", kFreeText, 2005, 1, 3, 15, 15, 0},
    {"3 Jan 2005 12:15:00 AM", kFreeText, 2005, 1, 3, 0, 15, 0},
    {"3:15:00 PM 3 Jan 2005", kFreeText, 2005, 1, 3, 15, 15, 0},
    {"3 Jan 2005 15:15:00", kFreeText, 2005, 1, 3, 15, 15, 0},
    {"m\xE5n 3 jan 2005", kFreeText, 2005, 1, 3},
    {"3 maj 2005 10:00:00 EM", kFreeText, 2005, 5, 3, 22, 0, 0},
    {"3 Jan 2005 3:15:00 EM", kFreeText, 2005, 1, 3, 15, 15, 0},  // Swedish "jan"
    {"luned\xEC 3 gennaio 2005", kFreeText, 2005, 1, 3},
    {"segunda-feira, 3 janeiro 2005", kFreeText, 2005, 1, 3},
    {"3 \xDE"
     "ri",
     kNone},
    {"3:15:00 EM", kFreeText, kNoDate, 0, 0, 15, 15, 0},
    {"10:00:00 Monday January 3, 2005", kNone},  // the word after a time is its AM/PM word
    // A comma ends the word, so this time has none and the text reads as date and time.
    {"10:00:00 Monday, January 3, 2005", kFreeText, 2005, 1, 3, 10, 0, 0},
    {"3 Jan 2005 13:15:00 PM", kNone},
    {"3 January 2005 3:15:00 EM", kNone},  // the AM/PM word must be of the month's language
    {"Mon 3 2005", kNone},
    {"3 Jan 2005 extra", kNone},
    {"extra 3 Jan 2005", kNone},
    {"10:00:00", kIso, kNoDate, 0, 0, 10, 0, 0},
    {"", kNone},
    {"   ", kNone},
};

// Some rows worked through: 2004-W53-7 is the Sunday of a week that runs into January, so it gives
// 2 January 2005. In 25.12.45 the 45 is above 31 and must be the year, and 25 is above 12 and must
// be the day. In 05/06/05 the outer fields are equal, so it does not matter which is the year, and
// the date is 5 June 2005. A weekday has to agree with the date, so "Tuesday, January 3, 2005" is
// refused.
TEST(DateParserTest, RecognisesDatesAndTimes) {
  const CFakeClock clock(sys_days{year{2026} / June / 15});
  for (const char* locale : test::TestLocales()) {
    test::ProcessLocale scope(locale);
    // If the locale could not be set, the rows would only repeat the checks of another one.
    ASSERT_TRUE(scope.IsValid()) << locale;
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << locale << " '" << c.text << "'");
      DateTimeRecord record;
      // The recogniser matters as well as the fields: "10:30:00" is ISO, but "7:05:09" with its
      // single hour digit is numeric.
      ASSERT_EQ(ParseDateTime(c.text, record), c.answer);
      // After a refusal the fields of the record are not looked at.
      if (c.answer == kNone) continue;
      // The date and the time carry separate flags, so a text with only one of them must leave the
      // other flag at 0.
      EXPECT_EQ(record.dateValid, c.year != kNoDate ? 1 : 0);
      if (c.year != kNoDate) {
        EXPECT_EQ(record.year, c.year);
        EXPECT_EQ(record.month, c.month);
        EXPECT_EQ(record.day, c.day);
      }
      EXPECT_EQ(record.timeValid, c.hour != kNoTime ? 1 : 0);
      if (c.hour != kNoTime) {
        EXPECT_EQ(record.hour, c.hour);
        EXPECT_EQ(record.minute, c.minute);
        EXPECT_EQ(record.second, c.second);
        EXPECT_EQ(record.fraction, c.fraction);
      }
    }
  }
}

// The century comes from the clock: in 2150 the year 05 becomes 2105 and 45 becomes 2145.
TEST(DateParserTest, TwoDigitYearsFollowTheClock) {
  const CFakeClock clock(sys_days{year{2150} / June / 15});
  DateTimeRecord record;
  ASSERT_EQ(ParseDateTime("05/06/05", record), kNumeric);
  EXPECT_EQ(record.year, 2105);
  // This call skips the text scan but still depends on the clock. 45 can only be the year and 25
  // only the day, which leaves 12 as the month.
  ASSERT_TRUE(ResolveDateFieldOrder(record, {45, 2}, {12, 2}, {25, 2}));
  EXPECT_EQ(record.year, 2145);
}

// Each field carries its value and its number of digits, because both decide the order. Four
// digits, or three as in 999, mark the year. With 13, 4 and 2005 the 13 cannot be a month, so it
// is the day, while 13 and 14 leave no month at all. In 45/2/3 the leading year fixes month before
// day, giving 3 February 2045.
TEST(DateParserTest, FieldOrder) {
  const CFakeClock clock(sys_days{year{2026} / June / 15});
  struct Order {
    DateField a, b, c;
    int32_t year, month, day;  // year 0: refused
  };
  const Order orders[] = {
      {{2005, 4}, {4, 2}, {13, 2}, 2005, 4, 13},
      {{999, 3}, {4, 2}, {13, 2}, 999, 4, 13},
      {{2005, 4}, {4, 3}, {13, 2}, 0},  // the other fields have at most 2 digits
      {{13, 2}, {4, 2}, {2005, 4}, 2005, 4, 13},
      {{4, 1}, {13, 2}, {2005, 4}, 2005, 4, 13},
      {{13, 2}, {14, 2}, {2005, 4}, 0},
      {{7, 2}, {13, 2}, {7, 2}, 2007, 7, 13},
      {{7, 2}, {7, 1}, {45, 2}, 2045, 7, 7},
      {{45, 2}, {2, 1}, {3, 1}, 2045, 2, 3},
      {{45, 2}, {2, 1}, {45, 2}, 0},  // equal, but above 31
      {{7, 1}, {3, 1}, {7, 2}, 0},    // equal values with different digit counts
  };
  for (const Order& o : orders) {
    SCOPED_TRACE(testing::Message() << o.a.value << "/" << o.b.value << "/" << o.c.value);
    DateTimeRecord record;
    const bool accepted = ResolveDateFieldOrder(record, o.a, o.b, o.c);
    // No accepted row has the year 0, so it can stand for refusal.
    ASSERT_EQ(accepted, o.year != 0);
    if (!accepted) continue;
    EXPECT_EQ(record.year, o.year);
    EXPECT_EQ(record.month, o.month);
    EXPECT_EQ(record.day, o.day);
  }
}

// Null, an overlong word and stray bytes all have to end as an ordinary refusal. Bytes above 0x7F
// are negative where char is signed, so they must not be used directly as a table index or passed
// to the <cctype> functions.
TEST(DateParserTest, HostileTextsAreRefused) {
  DateTimeRecord record;
  EXPECT_EQ(ParseDateTime(nullptr, record), kNone);
  const std::string longMonth = "3 " + std::string(5000, 'J') + " 2005";
  EXPECT_EQ(ParseDateTime(longMonth.c_str(), record), kNone);
  std::string hundred = "3 January 2005";
  // Blanks bring the text to exactly 100 characters, which is refused. One character fewer is
  // accepted, so the limit lies at 99 and the trailing blanks themselves do no harm.
  hundred.append(100 - hundred.size(), ' ');
  EXPECT_EQ(ParseDateTime(hundred.c_str(), record), kNone);
  hundred.pop_back();
  EXPECT_EQ(ParseDateTime(hundred.c_str(), record), kFreeText);
  EXPECT_EQ(ParseDateTime("9999-12-31", record), kIso);
  EXPECT_EQ(ParseDateTime("\x01\xFF\x80", record), kNone);
}

}  // namespace
}  // namespace velmo
