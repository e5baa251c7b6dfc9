/*
 * Checks the comparison of Latin-1 names without regard to case and the search for the language
 * row that fits a set of month, weekday and AM/PM names. The search returns the row and writes the
 * three indexes, or returns kDateLanguages when no row fits.
 */
#include "metatags/date_names.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// Upper and lower case letters lie 0x20 apart, and so do the signs 0xD7 and 0xF7, which must
// nevertheless stay distinct.
TEST(DateNamesTest, CompareFoldsAsciiAndLatin1Letters) {
  EXPECT_EQ(CompareNoCaseLatin1("JANUAR", "januar"), 0);
  EXPECT_EQ(CompareNoCaseLatin1("M\xC4RZ", "m\xE4rz"), 0);
  EXPECT_EQ(CompareNoCaseLatin1("\xDEri", "\xFEri"), 0);
  EXPECT_NE(CompareNoCaseLatin1("\xD7", "\xF7"), 0);  // multiplication and division signs
  EXPECT_LT(CompareNoCaseLatin1("Jan", "Januar"), 0);
  EXPECT_GT(CompareNoCaseLatin1("Feb", "Fe"), 0);
  EXPECT_EQ(CompareNoCaseLatin1("", ""), 0);
}

// A further name can move the answer: "Januar" alone stops at row 1, but with "Montag" it goes on
// to row 2. A name that was not given gets the index -1.
TEST(DateNamesTest, LookupFindsTheFirstRowWhereAllNamesBelong) {
  struct Case {
    std::optional<std::string_view> month, weekday, amPm;
    int row, monthIndex, weekdayIndex, amPmIndex;
  };
  const Case cases[] = {
      {"jan", {}, {}, 0, 0, -1, -1},
      {"Januar", {}, {}, 1, 0, -1, -1},
      {"Januar", "Montag", {}, 2, 0, 0, -1},
      {"M\xE4rz", "So", "PM", 2, 2, 6, 1},
      {"maj", {}, "FM", 12, 4, -1, 0},
      {"mar", "mer", {}, 8, 2, 2, -1},  // "mar" is March in several rows; Italian has "mer"
      {{}, {}, "EM", 12, -1, -1, 1},
      {{}, {}, "am", 0, -1, -1, 0},
      {{}, "Monday", {}, kDateLanguages, 0, 0, 0},  // a weekday alone is ignored
      {"January", "Montag", {}, kDateLanguages, 0, 0, 0},
      {"Smarch", {}, {}, kDateLanguages, 0, 0, 0},
      {{}, {}, {}, kDateLanguages, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month.value_or("-") << " " << c.weekday.value_or("-")
                                    << " " << c.amPm.value_or("-"));
    int month = 0, weekday = 0, amPm = 0;
    ASSERT_EQ(LookupDateNames(c.month, c.weekday, c.amPm, month, weekday, amPm), c.row);
    // The indexes carry no promise when nothing was found.
    if (c.row == kDateLanguages) continue;
    EXPECT_EQ(month, c.monthIndex);
    EXPECT_EQ(weekday, c.weekdayIndex);
    EXPECT_EQ(amPm, c.amPmIndex);
  }
}

}  // namespace
}  // namespace velmo
