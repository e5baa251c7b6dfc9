#include <gtest/gtest.h>

#include <chrono>

#include "core/clock.h"
#include "tests/engine/tags/tag_test.h"

namespace velmo::test {
namespace {

class DateTagsTest : public TagTest {};

TEST_F(DateTagsTest, ComputeWithDates) {
  const PageCase cases[] = {
      {"<@DATEDIFF 2024-03-01 2024-02-28>|<@DATEDIFF DATE1=2024-02-28 DATE2=2024-03-01>", "2|-2"},
      // Any form that a recogniser knows, as long as it is a date alone.
      {"<@DATEDIFF 20240301 'March 1, 2024'>|<@DATEDIFF '2024-03-01 10:00:00' 2024-02-28>",
       "0|Invalid first date!"},
      {"<@DATEDIFF 2024-03-01 2024-02-30>|<@DATEDIFF x 2024-02-30>|<@DATEDIFF 2024-03-01 x>",
       "Invalid second date!|Invalid first date!|Invalid second date!"},
      {"[<@DATEDIFF 2024-03-01>|<@DATEDIFF '' 2024-03-01>|<@DATEDIFF>]", "[||]"},
      {"<@DAYS 2024-02-28 2>|<@DAYS DATE=2024-03-01 DAYS=-1>|<@DAYS 2024-02-28 '2 days'>",
       "2024-03-01|2024-02-29|2024-03-01"},
      {"<@DAYS x 1>|<@DAYS 2024-01-01 2147483647>|<@DAYS 2024-01-01 -3000000>|[<@DAYS x>]",
       "Invalid date!|Error!|Error!|[]"},
      {"<@DAYS 2024-02-28 2 FORMAT='%d.%m.%Y'>|<@DAYS 2024-02-28 2 FORMAT='datetime:%A'>",
       "01.03.2024|Friday"},
      // Seconds are 64 bits: 2100 is no negative number.
      {"<@DATETOSECS 1970-01-02>|<@DATETOSECS DATE=1970-01-01>|<@DATETOSECS 1969-12-31>|"
       "<@DATETOSECS 2100-01-01>|<@DATETOSECS x>",
       "86400|0|-86400|4102444800|Invalid date!"},
      {"<@TIMETOSECS 01:00:30>|<@TIMETOSECS '1:00:30 PM'>|<@TIMETOSECS '2024-01-01 01:00:00'>|"
       "<@TIMETOSECS 24:00:00>|[<@TIMETOSECS ''>]",
       "3630|46830|Invalid time!|Invalid time!|[]"},
      {"<@TSTOSECS '1970-01-01 00:01:00'>|<@TSTOSECS TS=1970-01-01T00:01:00>|"
       "<@TSTOSECS '1969-12-31 23:59:59'>|<@TSTOSECS '2038-01-19 03:14:08'>",
       "60|60|-1|2147483648"},
      // Read whole by the configured format but refused by the calendar: nothing.
      {"[<@TSTOSECS '2024-02-30 10:00:00'>]|<@TSTOSECS 2024-03-01>|<@TSTOSECS x>",
       "[]|Invalid timestamp!|Invalid timestamp!"},
      {"<@ISDATE 2024-01-01>|<@ISDATE 'Jan 3, 2005'>|<@ISDATE '2024-01-01 10:00:00'>|"
       "<@ISDATE 2024-02-30>|<@ISDATE ''>|<@ISDATE>|<@ISDATE 10:00:00>",
       "1|1|0|0|0|0|0"},
      {"<@ISTIME 10:00:00>|<@ISTIME '12:30:00 PM'>|<@ISTIME 25:00:00>|<@ISTIME 2024-01-01>|"
       "<@ISTIME '2024-01-01 10:00:00'>",
       "1|1|0|0|0"},
      {"<@ISTIMESTAMP '2024-01-01 10:00:00'>|<@ISTIMESTAMP 2024-01-01T10:00:00>|"
       "<@ISTIMESTAMP 2024-01-01>|<@ISTIMESTAMP 10:00:00>",
       "1|1|0|0"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page), c.expected) << c.page;
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
}

TEST_F(DateTagsTest, ReadAndWriteTheConfiguredFormats) {
  SetSystem("dateFormat", "%d/%m/%Y");
  SetSystem("timeFormat", "%H:%M");
  const PageCase cases[] = {
      {"<@DATEDIFF 05/03/2024 01/03/2024>|<@DATEDIFF 2024-03-05 01/03/2024>", "4|4"},
      {"<@DAYS 28/02/2024 2>|<@DATETOSECS 02/01/1970>", "01/03/2024|86400"},
      // The time format reads no date, so its times are times alone.
      {"<@ISTIME 10:30>|<@TIMETOSECS 10:30>|<@ISDATE 10:30>|<@ISDATE 05/03/2024>", "1|37800|0|1"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page), c.expected) << c.page;
}

TEST_F(DateTagsTest, AFormatThatReadsTheWholeValueDecides) {
  SetSystem("dateFormat", "%Y-%m-%d %H:%M");
  SetSystem("timeFormat", "%Y-%m-%d %H:%M:%S");
  SetSystem("timestampFormat", "%H:%M:%S");
  const PageCase cases[] = {
      // A date format with a time reads timestamps as dates; ISDATE does not ask for the time.
      {"<@DATEDIFF '2024-03-01 10:00' 2024-02-28>|<@ISDATE '2024-03-01 10:00'>|"
       "<@DATETOSECS '1970-01-02 10:00'>",
       "2|1|86400"},
      // TIMETOSECS takes what the time format reads, ISTIME only a time alone.
      {"<@TIMETOSECS '2024-01-01 01:00:30'>|<@ISTIME '2024-01-01 01:00:30'>", "3630|0"},
      // A timestamp format without a date reads no timestamp that has seconds since 1970.
      {"<@TSTOSECS 01:00:30>|<@ISTIMESTAMP 01:00:30>", "Invalid timestamp!|0"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page), c.expected) << c.page;
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
}

TEST_F(DateTagsTest, GiveTheLocalTimeNow) {
  ScopedTimeZone zone("TST-2");
  // 2024-06-01 10:00:00 in Greenwich, a Saturday.
  CFakeClock clock(std::chrono::system_clock::time_point(std::chrono::seconds(1717236000)));
  const PageCase cases[] = {
      {"<@CURRENTDATE>|<@CURRENTTIME>|<@CURRENTTIMESTAMP>",
       "2024-06-01|12:00:00|2024-06-01 12:00:00"},
      {"<@CURRENTTIMESTAMP ENCODING=URL>", "2024%2D06%2D01%2012%3A00%3A00"},
      {"<@CURRENTDATE FORMAT='%d.%m.%Y'>|<@CURRENTTIME FORMAT='datetime:%H'>|"
       "<@CURRENTTIMESTAMP FORMAT='case:upper'>",
       "01.06.2024|12|2024-06-01 12:00:00"},
      {"<@CURRENTDATE FORMAT='%A'>", "Saturday"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page), c.expected) << c.page;
  SetSystem("timestampFormat", "%Y%m%d%H%M%S");
  EXPECT_EQ(Substitute("<@CURRENTTIMESTAMP>"), "20240601120000");
  // The zone's name is left out of the time, and FORMAT reads the time back without it.
  SetSystem("timestampFormat", "%Y-%m-%d %H:%M:%S %Z");
  EXPECT_EQ(Substitute("[<@CURRENTTIMESTAMP>]|<@CURRENTTIMESTAMP FORMAT='%d.%m. %H'>"),
            "[2024-06-01 12:00:00 ]|01.06. 12");
}

TEST_F(DateTagsTest, ArgumentsAreData) {
  const char* pages[] = {
      "<@DATEDIFF <@CGIPARAM x> 2024-01-01>",
      "<@DATEDIFF 2024-01-01 <@CGIPARAM x>>",
      "<@DAYS <@CGIPARAM x> 1>",
      "<@DAYS 2024-01-01 <@CGIPARAM x>>",
      "<@DATETOSECS <@CGIPARAM x>>",
      "<@TIMETOSECS <@CGIPARAM x>>",
      "<@TSTOSECS <@CGIPARAM x>>",
      "<@ISDATE <@CGIPARAM x>>",
      "<@ISTIME <@CGIPARAM x>>",
      "<@ISTIMESTAMP <@CGIPARAM x>>",
      "<@CURRENTDATE FORMAT=<@CGIPARAM x>>",
  };
  const char* expected[] = {
      "Invalid first date!",
      "Invalid second date!",
      "Invalid date!",
      "2024-01-01",
      "Invalid date!",
      "Invalid time!",
      "Invalid timestamp!",
      "0",
      "0",
      "0",
  };
  CFakeClock clock(std::chrono::system_clock::time_point(std::chrono::seconds(1717236000)));
  for (const std::string& value : HostileValues()) {
    SetArgument(value);
    for (size_t i = 0; i < std::size(expected); ++i) {
      EXPECT_EQ(Substitute(pages[i]), expected[i]) << pages[i] << " with " << value;
    }
    // A FORMAT from the client is a pattern without directives, printed as it stands.
    EXPECT_EQ(Substitute(pages[10]), value);
  }
  // A date followed by a line break or a mark is no date.
  for (const char* value : {"2024-01-01\r\n", "2024-01-01\x01", "2024-01-01\r\nX-A: 1"}) {
    SetArgument(value);
    EXPECT_EQ(Substitute("<@ISDATE <@CGIPARAM x>>|<@DATETOSECS <@CGIPARAM x>>"), "0|Invalid date!")
        << value;
  }
  SetArgument(std::string("2024-01-01") + '\0' + "junk");
  EXPECT_EQ(Substitute("<@ISDATE <@CGIPARAM x>>"), "0");
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
}

TEST_F(DateTagsTest, DeclineInAPrePass) {
  const char* pages[] = {
      "<@CURRENTDATE>", "<@CURRENTTIME>",  "<@CURRENTTIMESTAMP>", "<@DATEDIFF a b>",
      "<@DAYS a 1>",    "<@DATETOSECS a>", "<@TIMETOSECS a>",     "<@TSTOSECS a>",
      "<@ISDATE a>",    "<@ISTIME a>",     "<@ISTIMESTAMP a>",
  };
  for (const char* page : pages) {
    EXPECT_EQ(Substitute(page, false, 0, false, /*prePass=*/true), page);
  }
}

}  // namespace
}  // namespace velmo::test
