/*
 * Tests ParseWithFormat, which reads a text by a strftime-like format into a std::tm and returns
 * the position where it stopped, or null when the text does not fit. A table of cases runs under
 * each test locale and compares the position and the fields. The other tests cover the preset
 * fields, the flag telling whether a format holds a date, and the length limit on words.
 */
#include "metatags/format_reader.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "process_locale.h"

namespace velmo {
namespace {

constexpr int kNull = -1;  // the reader answers null

struct Case {
  const char* text;
  const char* format;
  int consumed;  // characters read, or kNull
  // The defaults equal what the reader presets, so a row lists just the fields its format reads.
  // For example, 07:30:00 PM leaves the date at year 0, month 0, day 1 and gives hour 19.
  int year = 0, month = 0, day = 1, hour = 0, minute = 0, second = 0;
};

// Fields are those of struct tm: years since 1900, months from 0.
const Case kCases[] = {
    {"03-Jan-2005", "%d-%b-%Y", 11, 105, 0, 3},
    {"1999-12-31", "%Y-%m-%d", 10, 99, 11, 31},
    {"31 December 1999", "%d %B %Y", 16, 99, 11, 31},
    {"Friday, 31-Dec-1999 23:59:58 GMT", "%A, %d-%b-%Y %H:%M:%S GMT", 32, 99, 11, 31, 23, 59, 58},
    {"Fri 05", "%a %y", 6, 5},  // %y is 19yy
    {"jan", "%b", kNull},
    {"Janu", "%b", kNull},
    {"January", "%b", kNull},
    {"Jan", "%B", kNull},
    {"monday", "%A", kNull},
    {"Moonday", "%A", kNull},
    {"07:30:00 PM", "%I:%M:%S %p", 11, 0, 0, 1, 19, 30},
    {"12:30:00 PM", "%I:%M:%S %p", 11, 0, 0, 1, 12, 30},
    {"12:30:00 AM", "%I:%M:%S %p", 11, 0, 0, 1, 0, 30},
    {"12:05:00", "%I:%M:%S", 8, 0, 0, 1, 0, 5},
    {"12:05:00 PM", "%H:%M:%S %p", 11, 0, 0, 1, 12, 5},  // %p means nothing to %H
    {"07:30:00 pm", "%I:%M:%S %p", kNull},
    {"  2005", "%Y", 6, 105},
    {"2005 \t 01", "%Y %m", 9, 105, 0},
    {"200501", "%Y%m", 6, 105, 0},
    {"20051", "%Y", 4, 105},
    {"00", "%m", 2},
    {"+7", "%d", 2, 0, 0, 7},
    {"100%", "%Y%%", 4, -1800},
    {"Day 2005", "%Q %Y", 8, 105},
    // Every field was read, but not the rest of the format: the answer is the text itself.
    {"2005-01", "%Y-%m-", 0, 105},
    {"2005-01x", "%Y-%m-%%", 0, 105},
    {"abc", "abc", 3},
    {"xyz", "abc", 0},
    {"", "abc", kNull},
    {"", "", 0},
    {"2005", "%Y-%m", kNull, 105},
    {"x2005", "%Y", kNull, -1900},
    // Malformed and hostile formats are refused, never read past.
    {"2005%", "%Y%", kNull},
    {"%", "%", kNull},
    {"2005-01-02 03:04:05 2006-02-03 04:05:06", "%Y-%m-%d %H:%M:%S %Y-%m-%d %H:%M:%S", 39, 106, 1,
     3, 4, 5, 6},
};

TEST(FormatReaderTest, ReadsByTheFormat) {
  // The rows use English month names and PM, and must give the same answers whichever locale the
  // process has.
  for (const char* locale : test::TestLocales()) {
    test::ProcessLocale scope(locale);
    ASSERT_TRUE(scope.IsValid()) << locale;
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << locale << " '" << c.text << "' '" << c.format << "'");
      std::tm time{};
      const char* end = ParseWithFormat(c.text, c.format, time);
      // A row that expects null is done here; its date fields are not compared.
      if (c.consumed == kNull) {
        EXPECT_EQ(end, nullptr);
        continue;
      }
      ASSERT_NE(end, nullptr);
      // The position is an offset from the start of the text: 20051 read by %Y stops after four
      // digits, so 4 is expected.
      EXPECT_EQ(end - c.text, c.consumed);
      EXPECT_EQ(time.tm_year, c.year);
      EXPECT_EQ(time.tm_mon, c.month);
      EXPECT_EQ(time.tm_mday, c.day);
      EXPECT_EQ(time.tm_hour, c.hour);
      EXPECT_EQ(time.tm_min, c.minute);
      EXPECT_EQ(time.tm_sec, c.second);
      // A value of -1 leaves it to mktime to work out whether daylight saving applies.
      EXPECT_EQ(time.tm_isdst, -1);
    }
  }
}

TEST(FormatReaderTest, PresetsTheFieldsItDoesNotReach) {
  std::tm time{};
  // Stale values that the call must overwrite even though the text is null, since presetting comes
  // before reading.
  time.tm_year = 77;
  time.tm_mday = 9;
  EXPECT_EQ(ParseWithFormat(nullptr, "%Y", time), nullptr);
  EXPECT_EQ(time.tm_year, 0);
  EXPECT_EQ(time.tm_mday, 1);
  EXPECT_EQ(time.tm_wday, 1);
  EXPECT_EQ(time.tm_isdst, -1);
  EXPECT_EQ(ParseWithFormat("2005", nullptr, time), nullptr);
}

TEST(FormatReaderTest, SaysWhetherTheFormatHoldsADate) {
  struct Expectation {
    const char* format;
    bool hasDate;
  };
  for (const Expectation& e :
       {Expectation{"%H:%M:%S", false}, Expectation{"%I %p %%", false}, Expectation{"%d", true},
        Expectation{"%y", true}, Expectation{"%A %H:%M", true}, Expectation{"%b", true}}) {
    std::tm time{};
    // Starts as the opposite of the expected answer, so the check fails if the call never writes
    // the flag. The text passed is empty, so the answer has to come from the format alone.
    bool hasDate = !e.hasDate;
    (void)ParseWithFormat("", e.format, time, &hasDate);
    EXPECT_EQ(hasDate, e.hasDate) << e.format;
  }
}

TEST(FormatReaderTest, OverlongWordsDoNotMatch) {
  std::tm time{};
  // Marks the limit from both sides: a word of 31 characters is still matched, one of 32 is
  // refused.
  const std::string longest(31, 'A');
  EXPECT_EQ(ParseWithFormat(longest.c_str(), "%p", time), longest.c_str() + 31);
  const std::string tooLong(32, 'A');
  EXPECT_EQ(ParseWithFormat(tooLong.c_str(), "%p", time), nullptr);
  const std::string month = std::string(5000, 'J') + " 2005";
  EXPECT_EQ(ParseWithFormat(month.c_str(), "%B %Y", time), nullptr);
  const std::string skipped = std::string(5000, 'x') + " 2005";
  // %j skips its word without comparing it, so the length limit does not apply and reading goes on
  // to the year.
  EXPECT_EQ(ParseWithFormat(skipped.c_str(), "%j %Y", time), skipped.c_str() + skipped.size());
}

}  // namespace
}  // namespace velmo
