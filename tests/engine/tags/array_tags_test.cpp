#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/variables/array.h"
#include "tests/engine/tags/variable_tag_test.h"

namespace velmo::test {
namespace {

using ::testing::IsEmpty;

class ArrayTagsTest : public VariableTagTest {
 protected:
  ArrayTagsTest() {
    // a: 2 x 3; one: a single column; s: a scalar.
    EXPECT_EQ(Page("<@ASSIGN a <@ARRAY VALUE='1,2,3;4,5,6'>><@ASSIGN one <@ARRAY VALUE='x;y'>>"
                   "<@ASSIGN s text>"),
              "");
  }
};

TEST_F(ArrayTagsTest, NumColsCountsTheNamedArrayTheResultSetOrTheLoopsArray) {
  EXPECT_EQ(Page("<@NUMCOLS ARRAY=a>|<@NUMCOLS ARRAY=one>|[<@NUMCOLS ARRAY=s>]|[<@NUMCOLS "
                 "ARRAY=none>]|<@NUMCOLS>"),
            "3|1|[]|[]|0");
  // Taken as written, not substituted.
  EXPECT_EQ(Page("[<@NUMCOLS ARRAY=<@LITERAL a>>]"), "[]");

  request.PushLoopFrame(request.GetVariable("one", ""));
  EXPECT_EQ(Page("<@NUMCOLS>"), "1");
  // Only the innermost loop counts: a FOR inside ROWS walks no array.
  request.PushLoopFrame(nullptr);
  EXPECT_EQ(Page("<@NUMCOLS>"), "0");
  request.PopLoopFrame();
  EXPECT_EQ(Page("<@ASSIGN resultSet <@VAR a> SCOPE=local><@NUMCOLS>"), "3");
  request.PopLoopFrame();
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(ArrayTagsTest, TransposeSwapsRowsAndColumns) {
  EXPECT_EQ(Substitute("<@TRANSPOSE a>|<@TRANSPOSE NAME=one SCOPE=user>", false, 1),
            "[(1)(4)][(2)(5)][(3)(6)]|[(x)(y)]");
  EXPECT_EQ(Show("a"), "[(1)(2)(3)][(4)(5)(6)]");
  // A reference or a subscript names an array too.
  EXPECT_EQ(Substitute("<@TRANSPOSE <@TOKENIZE 'x y' ' '>>|<@TRANSPOSE a[2,*]>", false, 1),
            "[(x)][(y)]|[(4)][(5)][(6)]");
  for (const char* page :
       {"<@TRANSPOSE s>", "<@TRANSPOSE none>", "<@TRANSPOSE a SCOPE=local>", "<@TRANSPOSE>"}) {
    EXPECT_EQ(PageWithError(page, Status::ArrayExpected, "In @TRANSPOSE, NAME parameter."), page);
  }
}

TEST_F(ArrayTagsTest, PushAndPopMakeAQueueByDefault) {
  struct Step {
    const char* page;
    const char* output;
    const char* queue;  // q afterwards
  };
  const Step steps[] = {
      {"<@PUSH q VALUE=1>", "", "[(1)]"},
      {"<@PUSH NAME=q VALUE=2>", "", "[(2)][(1)]"},
      {"<@PUSH q VALUE=3 POSITION=tail>", "", "[(2)][(1)][(3)]"},
      {"<@PUSH q POSITION=HEAD>", "", "[()][(2)][(1)][(3)]"},
      {"<@POP q>", "3", "[()][(2)][(1)]"},
      {"<@POP q POSITION=head>", "", "[(2)][(1)]"},
      {"<@POP q TYPE=ARRAY>", "[(1)]", "[(2)]"},
      // The last row leaves an empty text, and the next PUSH starts again.
      {"<@POP q>", "2", ""},
      {"[<@POP q>]", "[]", ""},
      {"<@PUSH q VALUE=again>", "", "[(again)]"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Substitute(step.page, false, 1), step.output) << step.page;
    EXPECT_EQ(Show("q"), step.queue) << step.page;
  }
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(ArrayTagsTest, PushAndPopMoveWholeRowsOfWideArrays) {
  EXPECT_EQ(Page("<@PUSH a VALUE=<@ARRAY VALUE='7,8,9'> POSITION=TAIL>"), "");
  EXPECT_EQ(Show("a"), "[(1)(2)(3)][(4)(5)(6)][(7)(8)(9)]");
  EXPECT_EQ(Page("<@PUSH a VALUE=<@ARRAY VALUE='0,0,0'>>"), "");
  EXPECT_EQ(Show("a"), "[(0)(0)(0)][(1)(2)(3)][(4)(5)(6)][(7)(8)(9)]");
  EXPECT_EQ(Substitute("<@POP a POSITION=HEAD>|<@POP a>", false, 1), "[(0)(0)(0)]|[(7)(8)(9)]");
  EXPECT_EQ(Show("a"), "[(1)(2)(3)][(4)(5)(6)]");
  // A new variable takes the first row of an array value, in the scope named.
  EXPECT_EQ(Page("<@PUSH n VALUE=<@VAR a> SCOPE=local>"), "");
  EXPECT_EQ(Show("n", "local"), "[(1)(2)(3)]");
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(ArrayTagsTest, PushRefusesWhatDoesNotFitAndChangesNothing) {
  // A reference to an array that is gone.
  const std::string gone = Page("<@ARRAY 1 1>");
  ASSERT_EQ(Page("<@PURGE " + gone.substr(13, gone.find(' ', 13) - 13) + " local>"), "");
  struct Case {
    std::string page;
    Status error;
    const char* detail;
  };
  const Case cases[] = {
      {"<@PUSH a VALUE=x>", Status::ArrayColumnsDiffer, "In @PUSH, VALUE parameter."},
      {"<@PUSH one VALUE=<@VAR a>>", Status::ArrayColumnsDiffer, "In @PUSH, VALUE parameter"},
      {"<@PUSH a VALUE=<@VAR one>>", Status::ArrayColumnsDiffer, "In @PUSH, VALUE parameter"},
      {"<@PUSH one VALUE=<@ARRAY VALUE='p,q'>>", Status::ArrayColumnsDiffer,
       "In @PUSH, NAME and VALUE parameters."},
      {"<@PUSH s VALUE=x>", Status::ArrayExpected, "In @PUSH, NAME parameter."},
      {"<@PUSH one VALUE=\"" + gone + "\">", Status::ArrayExpected, "In @PUSH, VALUE parameter."},
  };
  for (const Case& c : cases) {
    // The tag stays, with the tags of its attributes replaced.
    EXPECT_THAT(PageWithError(c.page, c.error, c.detail), ::testing::StartsWith("<@PUSH "));
  }
  EXPECT_EQ(Show("a"), "[(1)(2)(3)][(4)(5)(6)]");
  EXPECT_EQ(Show("one"), "[(x)][(y)]");
  EXPECT_EQ(Show("s"), "text");
}

TEST_F(ArrayTagsTest, PopOfNoArrayOrNoRowsGivesNothing) {
  EXPECT_EQ(Page("[<@POP s>][<@POP none>]"), "[][]");
  EXPECT_EQ(Show("s"), "text");
  EXPECT_EQ(Page("<@ASSIGN e <@SEARCHARG none TYPE=ARRAY>>[<@POP e>][<@POP e TYPE=ARRAY>]"),
            "[][]");
  EXPECT_EQ(Show("e"), "");
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(ArrayTagsTest, TokenizeSplitsAtAnyOfTheCharacters) {
  SetLocal("v", "<@VAR s> @@s");
  const PageCase cases[] = {
      {"<@TOKENIZE VALUE=a,,b, CHARS=,>", "[(a)(b)]"},
      {"<@TOKENIZE ',,,' ,>", "[()]"},
      {"<@TOKENIZE 'a b;c' '; '>|<@TOKENIZE abc>", "[(a)(b)(c)]|[(abc)]"},
      {"<@TOKENIZE @@v ' '>", "[(<@VAR)(s>)(@@s)]"},
      {"[<@TOKENIZE>][<@TOKENIZE '' ,>]", "[][]"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page, false, 1), c.expected) << c.page;
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

}  // namespace
}  // namespace velmo::test
