#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/encodings.h"
#include "tests/engine/tags/variable_tag_test.h"

namespace velmo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ArgumentTagsTest : public VariableTagTest {};

TEST_F(ArgumentTagsTest, ArgumentsGiveTheirFirstValueOrAllOfThem) {
  request.SetQuery("a=1&a=2&B=x&n=1234567");
  request.SetPost("p=%3Cb%3E&a=post");
  const PageCase cases[] = {
      {"<@SEARCHARG a>|<@SEARCHARG NAME=b>|[<@SEARCHARG c>]|[<@SEARCHARG>]", "1|x|[]|[]"},
      {"<@POSTARG p>|<@POSTARG a>|[<@POSTARG b>]", "<b>|post|[]"},
      {"<@SEARCHARG n FORMAT=num:comma-integer>", "1,234,567"},
      {"<@SEARCHARG a TYPE=ARRAY>|<@POSTARG p TYPE=array>", "[(1)][(2)]|[(<b>)]"},
      // FORMAT is for single values.
      {"<@SEARCHARG n TYPE=ARRAY FORMAT=num:comma-integer>", "[(1234567)]"},
      {"<@VARINFO <@SEARCHARG none TYPE=ARRAY> rows>|<@VARINFO <@SEARCHARG none TYPE=ARRAY> cols>",
       "0|1"},
      {"<@ARGNAMES>", "[(a)(search)][(B)(search)][(n)(search)][(a)(post)][(p)(post)]"},
  };
  // Arrays as text, from the first tag of each page on.
  for (const PageCase& c : cases) {
    EXPECT_EQ(Substitute("<@VAR none TYPE=TEXT>" + c.page), c.expected) << c.page;
  }
  EXPECT_THAT(TakeErrors(), IsEmpty());
  EXPECT_THAT(Page("<@SEARCHARG a TYPE=ARRAY>"),
              ::testing::MatchesRegex("<@__REF name=__t[0-9]+ userref=local-[0-9]+>"));
}

TEST_F(ArgumentTagsTest, ArgNamesListsSearchThenPostArguments) {
  request.SetQuery("b=1&a=2");
  request.SetPost("c=3");
  EXPECT_EQ(Substitute("<@ARGNAMES>", false, 1), "[(a)(search)][(b)(search)][(c)(post)]");
  request.SetQuery("");
  request.SetPost("");
  EXPECT_EQ(Substitute("[<@ARGNAMES>]", false, 1), "[]");
}

TEST_F(ArgumentTagsTest, CgiParamGivesRequestVariables) {
  request.SetRequestVariable(RequestVariableId::HttpCookie, "a=1; sid=x%20y; b=2");
  request.SetRequestVariable(RequestVariableId::UserAgent, "<@VAR x>");
  SetLocal("x", "no");
  const PageCase cases[] = {
      {"<@CGIPARAM client_ip>|<@CGIPARAM NAME=METHOD>|[<@CGIPARAM nothing>]|[<@CGIPARAM>]",
       "127.0.0.1|GET|[]|[]"},
      {"<@CGIPARAM HTTP_COOKIE COOKIE=sid>|[<@CGIPARAM HTTP_COOKIE COOKIE=none>]", "x y|[]"},
      {"<@CGIPARAM HTTP_COOKIE>", "a=1; sid=x%20y; b=2"},
      // The client's header is data.
      {"<@CGIPARAM user_agent>", "<@VAR x>"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Page(c.page), c.expected) << c.page;
}

TEST_F(ArgumentTagsTest, HeadersAndCookiesAreData) {
  SetLocal("secret", "hidden");
  for (const std::string& hostile : HostileValues()) {
    request.SetRequestVariable(RequestVariableId::UserAgent, MakeText(hostile));
    request.SetRequestVariable(RequestVariableId::HttpCookie,
                               MakeText("c=" + encoding::UrlEncode(hostile)));
    const std::string page =
        "<@CGIPARAM user_agent>|<@CGIPARAM HTTP_COOKIE COOKIE=c>|"
        "<@ASSIGN v <@CGIPARAM HTTP_COOKIE COOKIE=c>><@VAR v>";
    EXPECT_EQ(Page(page), hostile + "|" + hostile + "|" + hostile);
    // Evaluated in a loop's pre-pass, a header stays data in the passes after it, also inside
    // another tag's attribute.
    CText body = MakeText("<@CGIPARAM user_agent>|<@ASSIGN w <@CGIPARAM user_agent>>@@w");
    request.SubstituteMetaTags(body, -1, true, false, 0, false);
    const CText prePassed(body);
    for (int pass = 0; pass < 2; ++pass) {
      CText copy(prePassed);
      request.SubstituteMetaTags(copy, -1, false, false, 0, false);
      EXPECT_EQ(std::string(TextView(copy)), hostile + "|" + hostile) << hostile;
    }
  }
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(ArgumentTagsTest, ActionResultGivesAColumnOfTheFirstRow) {
  ASSERT_EQ(Page("<@ASSIGN __find <@ARRAY VALUE='x,1234.5;y,2'> SCOPE=local>"), "");
  const PageCase cases[] = {
      {"<@ACTIONRESULT find 1>|<@ACTIONRESULT NAME=find NUM=2 FORMAT=num:comma-float>",
       "x|1,234.5"},
      {"[<@ACTIONRESULT find 3>][<@ACTIONRESULT find 0>][<@ACTIONRESULT find -1>]", "[][][]"},
      {"[<@ACTIONRESULT find>][<@ACTIONRESULT other 1>]", "[][]"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Page(c.page), c.expected) << c.page;
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(ArgumentTagsTest, ArrayCutsItsValueIntoRowsAndCells) {
  SetSystem("CDelim", "|");
  const PageCase cases[] = {
      {"<@ARRAY VALUE='1,2;3,4' CDELIM=,>", "[(1)(2)][(3)(4)]"},
      {"<@ARRAY VALUE='1|2;3|4'>", "[(1)(2)][(3)(4)]"},
      {"<@ARRAY VALUE='a;b;c;' CDELIM=,>|<@ARRAY VALUE='a;b;c' CDELIM=,>",
       "[(a)][(b)][(c)]|[(a)][(b)][(c)]"},
      {"<@ARRAY 2 2 VALUE='1,2;3,4' CDELIM=,>|<@ARRAY 0 2 VALUE='1,2;3,4' CDELIM=,>",
       "[(1)(2)][(3)(4)]|[(1)(2)][(3)(4)]"},
      {"<@ARRAY VALUE=a--b~~c--d RDELIM=~~ CDELIM=-->", "[(a)(b)][(c)(d)]"},
      {"<@ARRAY VALUE=',;,x' CDELIM=,>", "[()()][()(x)]"},
      {"<@ARRAY ROWS=2 COLS=3>", "[()()()][()()()]"},
      {"<@ARRAY 1 1 VALUE=x>", "[(x)]"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page, false, 1), c.expected) << c.page;
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(ArgumentTagsTest, ArrayRefusesAValueThatDoesNotFitItsShape) {
  struct Case {
    const char* page;
    Status error;
    const char* detail;
  };
  const Case cases[] = {
      {"<@ARRAY ROWS=3 VALUE='1,2;3,4' CDELIM=,>", Status::ArrayInitMismatch, "1,2;3,4"},
      {"<@ARRAY VALUE='1,2;3' CDELIM=,>", Status::ArrayInitMismatch, "1,2;3"},
      {"<@ARRAY VALUE='1,2;3,4,5' CDELIM=,>", Status::ArrayInitMismatch, "1,2;3,4,5"},
      {"<@ARRAY 1 2 VALUE='1,2,'>", Status::ArrayInitMismatch, "1,2,"},
      {"<@ARRAY VALUE=a RDELIM=;; CDELIM=;>", Status::ArrayDelimitersNotUnique,
       "Row: ;; Column: ;"},
      {"<@ARRAY>", Status::ArrayDimensionsNeeded, "0"},
      {"<@ARRAY 2>", Status::ArrayDimensionsNeeded, "0"},
      {"<@ARRAY -1 2>", Status::ArrayDimensionsNeeded, "4294967295"},
      // Dimensions that no memory holds, or that no VALUE can fill, are refused before any is
      // taken.
      {"<@ARRAY 100000 100000>", Status::NoMemory, "100000 x 100000"},
      {"<@ARRAY 2000000000 2000000000 VALUE=x>", Status::ArrayInitMismatch, "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageWithError(c.page, c.error, c.detail), c.page);
  }
}

TEST_F(ArgumentTagsTest, ArrayCellsHoldWhateverTheValueHeld) {
  for (const std::string& hostile : HostileValues()) {
    if (hostile.find_first_of(",;") != std::string::npos) continue;
    SetArgument(hostile + "," + hostile);
    EXPECT_EQ(Page("<@ASSIGN a <@ARRAY VALUE=<@SEARCHARG x>>>"), "");
    EXPECT_EQ(Show("a[1,2]"), hostile);
  }
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

}  // namespace
}  // namespace velmo::test
