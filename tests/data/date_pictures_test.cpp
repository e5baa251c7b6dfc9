/*
 * Converts strftime formats into date and time pictures, then prints dates through those pictures
 * and compares the text. Characters that are no codes travel through the picture as quoted
 * literals, and the printing step takes the quotes off again.
 */
#include "data/drivers/date_pictures.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo {
namespace {

TEST(DatePicturesTest, FormatsBecomePictures) {
  struct Case {
    const char* format;
    const char* date;
    const char* time;  // the time picture of the date picture's text
  };
  // A date picture turns only date codes into fields; time codes such as %H stay behind as quoted
  // text.
  for (const Case& c : {
           Case{"%d.%m.%Y", "dd'.'MM'.'yyyy", "dd'.'MM'.'yyyy"},
           Case{"%A %H:%M", "dddd '%H'':''%M'", "dddd ''HH'':''mm''"},
           Case{"%b %d, %Y at %I %p", "MMM dd',' yyyy 'at' '%I' '%p'",
                "MMM dd',' yyyy ''at'' ''h'' ''tt''"},
           Case{"", "", ""},
       }) {
    CText date;
    StrftimeToDatePicture(c.format, date);
    EXPECT_EQ(std::string(date.GetString()), c.date) << c.format;
  }
  CText time;
  StrftimeToTimePicture("%H:%M:%S %p", time);
  EXPECT_EQ(std::string(time.GetString()), "HH':'mm':'ss tt");
}

TEST(DatePicturesTest, PrintsDatesBeyondTheTimeFunctions) {
  std::tm when{};
  // The year is not counted from 1900 here, while the month still counts from 0, so 1 is February.
  // %y prints the last two digits, 24.
  when.tm_year = 12024;  // the whole year
  when.tm_mon = 1;
  when.tm_mday = 9;
  when.tm_wday = 2;
  when.tm_hour = 13;
  when.tm_min = 5;
  when.tm_sec = 7;
  struct Case {
    const char* format;
    const char* printed;
  };
  // The time codes that the date picture left quoted are filled in while printing: hour 13 gives
  // "1 PM" for %I %p, without a leading zero.
  for (const Case& c : {
           Case{"%d.%m.%Y", "09.02.12024"},
           Case{"%A, %B %d %Y %H:%M:%S", "Tuesday, February 09 12024 13:05:07"},
           Case{"%a %b %y %I %p", "Tue Feb 24 1 PM"},
           Case{"%x %X", "02/09/24 13:05:07"},
       }) {
    CText picture;
    StrftimeToDatePicture(c.format, picture);
    char out[128];
    EXPECT_TRUE(FormatLocaleDateTime(when, picture, out, sizeof out)) << c.format;
    EXPECT_STREQ(out, c.printed) << c.format;
  }
  CText picture;
  StrftimeToDatePicture("%d.%m.%Y", picture);
  char small[4];
  // Four bytes hold "09." and the terminating zero; false tells that the text was cut.
  EXPECT_FALSE(FormatLocaleDateTime(when, picture, small, sizeof small));
  EXPECT_STREQ(small, "09.");
}

TEST(DatePicturesTest, NamesOfFieldsOutOfRangeStayInTheirTables) {
  std::tm when{};
  // Out-of-range values wrap around: month -1 becomes 11, December, and weekday -6 becomes 1,
  // Monday.
  when.tm_mon = -1;  // a record that no time function normalised
  when.tm_wday = -6;
  CText picture;
  StrftimeToDatePicture("%A %B", picture);
  char out[64];
  EXPECT_TRUE(FormatLocaleDateTime(when, picture, out, sizeof out));
  EXPECT_STREQ(out, "Monday December");
}

}  // namespace
}  // namespace velmo
