#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/encodings.h"
#include "tests/engine/engine_fixture.h"

namespace velmo::test {
namespace {

// Arrays are shown as text: rows between / and ;, cells followed by '|'.
constexpr const char* kRows = " RPREFIX=/ RSUFFIX=; CSUFFIX=|>";

class NavigationTagsTest : public TagsTest {
 protected:
  std::string AsText(const std::string& tag) { return Substitute(tag + kRows, false, 1); }
};

TEST_F(NavigationTagsTest, ArgGivesTheFirstValueOrAllOfThem) {
  request.SetQuery("x=1&X=2&empty=");
  EXPECT_EQ(Substitute("<@ARG x>|<@ARG NAME=x>|<@ARG NAME=\"X\">|<@ARG y>|<@ARG>|<@ARG empty>."),
            "1|1|1|||.");
  EXPECT_EQ(AsText("<@ARG x TYPE=array"), "/1|;/2|;");
  EXPECT_EQ(AsText("<@ARG NAME=y TYPE=ARRAY"), "");
  // The name may itself come from an argument.
  EXPECT_EQ(Substitute("<@ARG NAME=<@ARG which>>"), "");
  request.SetQuery("which=x&x=7");
  EXPECT_EQ(Substitute("<@ARG NAME=<@ARG which>>"), "7");
  // Without arrays as text the tag answers a reference that this request made.
  const std::string reference = Substitute("<@ARG x TYPE=ARRAY>");
  EXPECT_THAT(reference, ::testing::StartsWith("<@__REF name=__t"));
  EXPECT_TRUE(request.IsVariableReference(MakeText(reference)));
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
}

TEST_F(NavigationTagsTest, ArgAppliesItsFormat) {
  request.SetQuery("n=1234.25&d=2024-03-05");
  EXPECT_EQ(Substitute("<@ARG n FORMAT=\"num:simple-integer\">"), "1234");
  EXPECT_EQ(Substitute("<@ARG n>"), "1234.25");
  EXPECT_EQ(Substitute("<@ARG d FORMAT=\"datetime:%d/%m/%Y\">"), "05/03/2024");
  // A format that is none leaves the value as it came.
  EXPECT_EQ(Substitute("<@ARG n FORMAT=bogus>"), "1234.25");
}

TEST_F(NavigationTagsTest, ArgumentValuesStayData) {
  // Tags, the shorthand, a forged reference, the marks of conditions and line breaks arrive as
  // they were sent and are never evaluated.
  const std::string hostile =
      "<@ARG y>@@y<@__REF name=configPasswd userref=system>\x01\r\nSet-Cookie: a=b";
  request.SetQuery("x=" + encoding::UrlEncode(hostile) + "&y=evaluated");
  EXPECT_EQ(Substitute("[<@ARG x>]"), "[" + hostile + "]");
  EXPECT_EQ(AsText("<@ARG x TYPE=ARRAY"), "/" + hostile + "|;");
  EXPECT_FALSE(request.IsVariableReference(MakeText(hostile)));
}

TEST_F(NavigationTagsTest, ArgumentNamesComeAsArrays) {
  EXPECT_EQ(AsText("<@POSTARGNAMES"), "");
  EXPECT_EQ(AsText("<@SEARCHARGNAMES"), "");
  request.SetQuery("b=1&a=2&b=3");
  request.SetPost("p=1&q%3C=2");
  // Each list in its sorted order, one row a name.
  EXPECT_EQ(AsText("<@SEARCHARGNAMES"), "/a|;/b|;");
  EXPECT_EQ(AsText("<@POSTARGNAMES"), "/p|;/q<|;");
}

TEST_F(NavigationTagsTest, NextAndPrevBuildTheNavigationForm) {
  request.AppFileStack().Push({nullptr, CText("list.vaf"), CText(), nullptr});
  EXPECT_EQ(Substitute("<@NEXT>"),
            "<FORM METHOD=POST ACTION=\"/cgi-bin/velmo/list.vaf?start=2\">"
            "<INPUT TYPE=SUBMIT VALUE=\"Next 0 Matches\"></FORM>");
  EXPECT_EQ(Substitute("<@PREV>"),
            "<FORM METHOD=POST ACTION=\"/cgi-bin/velmo/list.vaf?start=2\">"
            "<INPUT TYPE=SUBMIT VALUE=\"Previous 0 Matches\"></FORM>");
  EXPECT_EQ(Substitute("<@PREV row \"q=a&r=b\" \"<input type=hidden name=h>\" next.gif "
                       "FORMAT=\"Back %d\">"),
            "<FORM METHOD=POST ACTION=\"/cgi-bin/velmo/list.vaf?row=2&q=a&r=b\">"
            "<INPUT TYPE=IMAGE SRC=\"next.gif\" VALUE=\"Back 0\">"
            "<input type=hidden name=h></FORM>");
  // Empty attributes take the defaults.
  EXPECT_EQ(Substitute("<@NEXT NAME=\"\" FORMAT=\"\">"), Substitute("<@NEXT>"));
}

TEST_F(NavigationTagsTest, TheTagsWaitForTheLoopsPasses) {
  request.SetQuery("x=1");
  for (const char* tag :
       {"<@ARG x>", "<@POSTARGNAMES>", "<@SEARCHARGNAMES>", "<@NEXT>", "<@PREV>"}) {
    EXPECT_EQ(Substitute(tag, false, 0, false, true), tag);
  }
}

}  // namespace
}  // namespace velmo::test
