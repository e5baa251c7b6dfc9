/*
 * Checks the two steps that turn text such as list[2,3] into an array position: SplitName cuts it
 * into name and subscript, and ParseSubscript turns the subscript into a row and a column. Both
 * run over tables of cases and print the text that failed.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/variables/subscript.h"

namespace velmo {
namespace {

TEST(SubscriptTest, SplitNameCutsNameAndSubscript) {
  struct Case {
    const char* text;
    const char* name;
    const char* subscript;
  };
  const Case cases[] = {
      {"list", "list", ""},
      {"list[2,3]", "list", "2,3"},
      {"list[2,3]tail", "list", "2,3"},
      {"list[2,3", "list[2,3", ""},  // no "]": all name
      {"a]b[1,2", "a]b", "1,2"},     // the "]" stands before the "["
      {"list[[1,2]]", "list", "[1,2"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SplitVariableName split = SplitName(c.text);
    EXPECT_EQ(split.name, c.name) << c.text;
    EXPECT_EQ(split.subscript, c.subscript) << c.text;
  }
  EXPECT_EQ(SplitName(nullptr).name, "");
  // Each part is cut to 39 characters: the 45 n's lose six, and the 47 characters between the
  // brackets lose their comma and column too.
  std::string longText = std::string(45, 'n') + "[" + std::string(45, '1') + ",2]";
  SplitVariableName split = SplitName(longText.c_str());
  EXPECT_EQ(split.name, std::string(39, 'n'));
  EXPECT_EQ(split.subscript, std::string(39, '1'));
}

TEST(SubscriptTest, ParseSubscriptReadsNumbersStarsAndBlanks) {
  struct Case {
    const char* text;
    bool parsed;
    int32_t row, column;
  };
  // A star also gives -1, so only the returned bool tells it from text without a comma, which
  // leaves both at -1.
  const Case cases[] = {
      {"2,3", true, 2, 3},
      {" 2 ,\t3 ", true, 2, 3},
      {"*,3", true, -1, 3},
      {"2,*", true, 2, -1},
      {",", true, 0, 0},
      {"-2,1", true, -2, 1},
      {"99999999999,1", true, INT32_MAX, 1},
      {"name,1", true, 0, 1},  // labels are not looked up without an array
      {"7x,1", true, 7, 1},
      {"2", false, -1, -1},
      {"", false, -1, -1},
  };
  for (const Case& c : cases) {
    Subscript at;
    EXPECT_EQ(ParseSubscript(c.text, nullptr, at), c.parsed) << c.text;
    EXPECT_EQ(at.row, c.row) << c.text;
    EXPECT_EQ(at.column, c.column) << c.text;
  }
}

}  // namespace
}  // namespace velmo
