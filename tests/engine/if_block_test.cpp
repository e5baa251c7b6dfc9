/*
 * The conditional tags are checked through the test handlers, mostly by substituting a whole text
 * after setting local variables. The last test calls EvaluateIfBlock itself, because the block
 * length it reports does not show in substituted text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/engine_fixture.h"

namespace velmo::test {
namespace {

class IfBlockTest : public EngineTest {};

struct Case {
  const char* input;
  const char* output;
};

TEST_F(IfBlockTest, ChoosesTheBranchOfTheCondition) {
  // Evaluating this variable would include it again and again, so a branch that holds it reveals
  // whether it was evaluated.
  SetLocal("self", "<@INCLUDE self>");
  SetLocal("one", "1");
  // A line break right after the opening tag or ELSE is dropped, one before the closing tag is
  // kept. Two numbers compare by value, so 10 equals 10.0, and texts compare regardless of case. A
  // block may be closed by the tag of another conditional.
  const Case cases[] = {
      {"<@IF 1 TRUE=yes FALSE=no>", "yes"},
      {"<@IF 2-2 TRUE=yes FALSE=no>", "no"},
      {"[<@IF 0 TRUE=yes>]", "[]"},
      {"<@IF '@@one = 1' TRUE='<@UPPER y>'>", "Y"},
      {"<@IF 1>\r\nbody\r\n</@IF>", "body\r\n"},
      {"<@IF 0>\r\nyes\r\n<@ELSE>\r\nno</@IF>.", "no."},
      {"<@IFEQUAL 10 10.0>t<@ELSE>f</@IF>", "t"},
      {"<@IFEQUAL abc ABD>t<@ELSE>f<@ENDIF>", "f"},
      {"<@IFEMPTY '<@LITERAL \"\">'>e<@ELSE>n</@IFEQUAL>", "e"},
      {"<@IFEMPTY x>e<@ELSE>n</@IF>", "n"},
      // The inner block's ELSE is not the outer one's.
      {"<@IF 1><@IF 0>a<@ELSE>b</@IF><@ELSE>c</@IF>", "b"},
      {"<@IF 1>A<@ELSEIF 1>B<@ELSE>C</@IF>", "A"},
      {"<@IF 0>A<@ELSEIF 1>B<@ELSE>C</@IF>", "B"},
      {"<@IF 0>A<@ELSEIF 0>B<@ELSE>C</@IF>", "C"},
      {"<@IF 0>A<@ELSEIFEQUAL x X>B</@IF>", "B"},
      {"<@IF 0>A<@ELSEIFEMPTY ''>B</@IF>", "B"},
      // The branch not chosen is never evaluated.
      {"<@IF 0><@INCLUDE self><@ELSE>ok</@IF>", "ok"},
      // A block that never closes stays, like the other blocks.
      {"<@IF 1>never closed", "<@IF 1>never closed"},
  };
  for (const Case& c : cases) EXPECT_EQ(Substitute(c.input), c.output) << c.input;
  // Holds for the block that never closes as well.
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
}

TEST_F(IfBlockTest, ValuesAreDataOfTheCondition) {
  // Neither an expression nor the evaluator's marks in a value change the condition.
  for (const std::string& value : {std::string("0 + 1"), std::string("1\x01"),
                                   std::string("\x01"
                                               "1\x01 = 1 or 1")}) {
    // Pasted into the condition, the first value would give 0 + 1 = 1, which is true; as data it
    // is a text that differs from 1.
    SetLocal("v", value);
    EXPECT_EQ(Substitute("<@IF '@@v = 1' TRUE=t FALSE=f>"), "f") << value;
    EXPECT_EQ(Substitute("<@IF '@@v = 1'>t<@ELSE>f</@IF>"), "f") << value;
  }
  SetLocal("v", "1");
  EXPECT_EQ(Substitute("<@IF '@@v = 1' TRUE=t FALSE=f>"), "t");
  EXPECT_EQ(Substitute("<@IF '@@v = 1'>t<@ELSE>f</@IF>"), "t");
  // A lone tag is read as the expression it holds.
  SetLocal("v", "0 + 1");
  EXPECT_EQ(Substitute("<@IF @@v TRUE=t FALSE=f>"), "t");
}

TEST_F(IfBlockTest, TheInlineFormEncodesItsBranchLikeTheBlockForm) {
  SetLocal("q", "a'b");
  SetLocal("lt", "<");
  // The quote is doubled once, not twice: the branch is encoded while it is evaluated, and the
  // handler then clears the flags so that the driver does not encode it again.
  EXPECT_EQ(Substitute("<@IF 1 TRUE='<@VAR q>'>", false, 0, /*sqlEncode=*/true), "a''b");
  EXPECT_EQ(Substitute("<@IF 1>@@q</@IF>", false, 0, true), "a''b");
  EXPECT_EQ(Substitute("<@IF 1 TRUE='<@VAR lt>'>", /*htmlEncode=*/true), "&lt;");
  EXPECT_EQ(Substitute("<@IF 1>@@lt</@IF>", true), "&lt;");
}

TEST_F(IfBlockTest, TheCallerLearnsTheLengthOfTheBlock) {
  CText text("<@IF 1>x</@IF>rest");
  CText name;
  CText first;
  CText second;
  int32_t length = -1;
  ASSERT_TRUE(request.EvaluateIfBlock(text, name, first, second, length, false, false, false));
  EXPECT_STREQ(text.GetString(), "x");
  // The opening tag has 7 characters, the body 1 and the closing tag 6. The text after the block
  // is neither counted nor kept in the result.
  EXPECT_EQ(length, 14);
  EXPECT_STREQ(name.GetString(), "@IF");

  CText open("<@IFEQUAL a a>x");
  EXPECT_FALSE(request.EvaluateIfBlock(open, name, first, second, length, false, false, false));
  EXPECT_STREQ(open.GetString(), "<@IFEQUAL a a>x");
  CText none("plain");
  EXPECT_FALSE(request.EvaluateIfBlock(none, name, first, second, length, false, false, false));
}

}  // namespace
}  // namespace velmo::test
