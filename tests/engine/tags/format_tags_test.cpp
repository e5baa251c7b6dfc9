/*
 * Runs small pages through Substitute and compares the text that comes back, for the tags that
 * write seconds since 1970 as dates and times, reshape text and move a local timestamp to
 * Greenwich. The formats, the time zone and the client's argument are state that a test sets
 * before its page runs. Bad input is answered in the output itself; where a test looks at the
 * request's error list, it expects none.
 */
#include <gtest/gtest.h>

#include "tests/engine/tags/tag_test.h"

namespace velmo::test {
namespace {

class FormatTagsTest : public TagTest {};

TEST_F(FormatTagsTest, WriteSecondsAsDatesAndTimes) {
  // SECSTODATE reads the number at the start of its text: abc counts as 0, and ' 86400x' loses its
  // inner quotes and gives 86400. SECSTOTIME takes one day only, 0 to 86399, so 3661 is 01:01:01
  // and 86400 is refused. The largest 64-bit value gives "Error!" from SECSTODATE but "Invalid
  // parameter !" from SECSTOTS.
  const PageCase cases[] = {
      {"<@SECSTODATE 0>|<@SECSTODATE 86399>|<@SECSTODATE SECS=86400>",
       "1970-01-01|1970-01-01|1970-01-02"},
      // Before 1970 the day is the one the second lies in.
      {"<@SECSTODATE -1>|<@SECSTODATE -86400>|<@SECSTODATE -86401>",
       "1969-12-31|1969-12-31|1969-12-30"},
      // 64 bits: past 2038 and before 1901.
      {"<@SECSTODATE 2147483648>|<@SECSTODATE 4102444800>|<@SECSTODATE -2147483649>",
       "2038-01-19|2100-01-01|1901-12-13"},
      {"<@SECSTODATE 9223372036854775807>|<@SECSTODATE -9223372036854775808>|"
       "<@SECSTODATE 99999999999999999999>",
       "Error!|Error!|Error!"},
      {"<@SECSTODATE>|<@SECSTODATE abc>|<@SECSTODATE \"' 86400x'\">",
       "No parameter !|1970-01-01|1970-01-02"},
      {"<@SECSTOTIME 3661>|<@SECSTOTIME 0>|<@SECSTOTIME 86399>", "01:01:01|00:00:00|23:59:59"},
      {"<@SECSTOTIME 86400>|<@SECSTOTIME -1>|<@SECSTOTIME -3600>|[<@SECSTOTIME>]",
       "Invalid parameter !|Invalid parameter !|Invalid parameter !|[]"},
      {"<@SECSTOTS 0>|<@SECSTOTS -1>|<@SECSTOTS -86400>|<@SECSTOTS 2147483648>",
       "1970-01-01 00:00:00|1969-12-31 23:59:59|1969-12-31 00:00:00|2038-01-19 03:14:08"},
      {"<@SECSTOTS 9223372036854775807>|[<@SECSTOTS>]", "Invalid parameter !|[]"},
      // FORMAT: a pattern of its own, "datetime:", or another category.
      {"<@SECSTODATE 0 FORMAT='%d.%m.%Y'>|<@SECSTOTIME 3661 FORMAT='datetime:%H'>|"
       "<@SECSTOTS 0 FORMAT='%A %H:%M'>|<@SECSTODATE 0 FORMAT='case:upper'>",
       "01.01.1970|01|Thursday 00:00|1970-01-01"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page), c.expected) << c.page;
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
}

TEST_F(FormatTagsTest, SecondsAndDatesMeetAgain) {
  // What one tag writes the other reads back, on either side of 1970 and of 2038.
  for (const char* seconds : {"-86401", "-1", "0", "59", "951782400", "2147483647", "4102444801"}) {
    const std::string stamp = Substitute(std::string("<@SECSTOTS ") + seconds + ">");
    // The quotes keep the space in the stamp from splitting it into two arguments. The result must
    // equal the original digits, so a lost sign or a cut to 32 bits would show.
    EXPECT_EQ(Substitute("<@TSTOSECS '" + stamp + "'>"), seconds) << stamp;
  }
}

TEST_F(FormatTagsTest, WriteInTheConfiguredFormats) {
  SetSystem("dateFormat", "%d/%m/%Y");
  SetSystem("timeFormat", "%I:%M %p");
  SetSystem("timestampFormat", "%d/%m/%Y %H.%M");
  // 46800 seconds are 13 hours, hence 01:00 PM; 90000 are one day and one hour.
  EXPECT_EQ(Substitute("<@SECSTODATE 86400>|<@SECSTOTIME 46800>|<@SECSTOTS 90000>"),
            "02/01/1970|01:00 PM|02/01/1970 01.00");
  // FORMAT reads the output back in the configured format.
  EXPECT_EQ(Substitute("<@SECSTOTS 90000 FORMAT='datetime:%Y-%m-%d %H:%M'>"), "1970-01-02 01:00");
}

TEST_F(FormatTagsTest, FormatAnyText) {
  // An unknown FORMAT leaves the text alone. INFORMAT settles how an ambiguous input is read: with
  // the day first, 05/03/2024 is 5 March.
  const PageCase cases[] = {
      {"<@FORMAT 'hello world'>|[<@FORMAT>]|<@FORMAT abc FORMAT=bogus>", "hello world|[]|abc"},
      {"<@FORMAT 'hello world' FORMAT='case:upper'>", "HELLO WORLD"},
      {"<@FORMAT 2024-03-05 FORMAT='datetime:%d/%m/%Y'>", "05/03/2024"},
      {"<@FORMAT STR=05/03/2024 FORMAT='datetime:%Y-%m-%d' INFORMAT='datetime:%d/%m/%Y'>",
       "2024-03-05"},
      // STR is not unquoted again.
      {"<@FORMAT \"'x'\">", "'x'"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page), c.expected) << c.page;
}

TEST_F(FormatTagsTest, ToGmtWritesTheSameMomentInGreenwich) {
  // The sign in a POSIX zone string counts westwards, so TST-2 is two hours ahead of Greenwich:
  // 01:30 on 1 June becomes 23:30 on 31 May.
  ScopedTimeZone zone("TST-2");
  const PageCase cases[] = {
      {"<@TOGMT '2024-06-01 12:00:00'>|<@TOGMT TS=2024-06-01T01:30:00>",
       "2024-06-01 10:00:00|2024-05-31 23:30:00"},
      {"<@TOGMT '1970-01-01 01:59:59'>|<@TOGMT '2024-06-01 12:00:00' FORMAT='datetime:%H:%M'>",
       "1969-12-31 23:59:59|10:00"},
      {"<@TOGMT 2024-06-01>|<@TOGMT x>|[<@TOGMT '2024-02-30 10:00:00'>]|[<@TOGMT>]",
       "Invalid timestamp!|Invalid timestamp!|[]|[]"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page), c.expected) << c.page;
}

TEST_F(FormatTagsTest, ToGmtPlacesTheSecondBefore1970) {
  ScopedTimeZone restore("UTC0");
  // A zone that is not installed counts as Greenwich. The first conversion after TZ changed
  // reads the zone and leaves errno set, which says nothing about mktime's answer.
  setenv("TZ", "Velmo/NoSuchZone", 1);
  // This moment is second -1, the very value mktime returns on failure, so the return value alone
  // cannot tell a good answer from an error.
  EXPECT_EQ(Substitute("<@TOGMT '1969-12-31 23:59:59'>"), "1969-12-31 23:59:59");
}

TEST_F(FormatTagsTest, ArgumentsAreData) {
  ScopedTimeZone zone("TST-2");
  for (const std::string& value : HostileValues()) {
    SetArgument(value);
    std::string upper = value;
    // Only ASCII letters are raised, so the expected text keeps other bytes and does not depend on
    // the locale.
    for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    EXPECT_EQ(Substitute("<@FORMAT <@CGIPARAM x>>"), value);
    EXPECT_EQ(Substitute("<@FORMAT <@CGIPARAM x> FORMAT='case:upper'>"), upper);
    // One answer serves each hostile value because none starts with a number other than 0: the
    // seconds tags read 0. A new value such as "5x" would break this expectation.
    EXPECT_EQ(Substitute("<@TOGMT <@CGIPARAM x>>|<@SECSTODATE <@CGIPARAM x>>|"
                         "<@SECSTOTIME <@CGIPARAM x>>|<@SECSTOTS <@CGIPARAM x>>"),
              "Invalid timestamp!|1970-01-01|00:00:00|1970-01-01 00:00:00")
        << value;
  }
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
}

TEST_F(FormatTagsTest, DeclineInAPrePass) {
  for (const char* page :
       {"<@FORMAT a>", "<@TOGMT a>", "<@SECSTODATE 0>", "<@SECSTOTIME 0>", "<@SECSTOTS 0>"}) {
    // If it ran, SECSTODATE 0 would print a date and TOGMT a an error text, so the unchanged page
    // shows that the tag was not evaluated.
    EXPECT_EQ(Substitute(page, false, 0, false, /*prePass=*/true), page);
  }
}

}  // namespace
}  // namespace velmo::test
