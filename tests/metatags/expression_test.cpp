/*
 * Runs whole expressions through EvaluateExpression against a test host that supplies variables
 * and records what is reported to it. Tests fill host_ and settings_, call Evaluate, then compare
 * the result text, the error code and the host's records. The central rule is that a substituted
 * value takes part as one literal and is never parsed. The exception is an expression that
 * consists of one lone value, whose text is itself evaluated.
 */
#include "metatags/expression.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/metatags/calc_test_host.h"

namespace velmo {
namespace {

class ExpressionTest : public ::testing::Test {
 protected:
  ExpressionTest() {
    // The x is there on purpose: it counts as 0 in a sum, so sum(@@arr) is 1 + 2 + 3 = 6, and it
    // lets contains be tried with a text.
    host_.arrays["arr"] =
        std::make_shared<TTestArray>(std::vector<std::vector<std::string>>{{"1", "2"}, {"3", "x"}});
  }

  struct Outcome {
    std::string result;
    CalcError error;
  };

  Outcome Evaluate(const std::string& expression) {
    CText text;
    // Passes the length along, so control bytes in an expression arrive as they are.
    text.AssignBytes(expression.data(), static_cast<uint32_t>(expression.size()));
    // Starts with a marker text, so a call that leaves the result alone cannot pass for one that
    // wrote an empty or zero result.
    CText result("unchanged");
    const CalcError error = EvaluateExpression(host_, text, settings_, result);
    return {std::string(result.GetString(), result.GetCharCount()), error};
  }

  TTestCalcHost host_;
  TCalcSettings settings_;
};

TEST_F(ExpressionTest, SubstitutesEachPieceAsOneLiteral) {
  host_.scalars = {{"n", "41"}, {"five", "5"}, {"word", "abc"}, {"spaced", "4 1"}, {"star", "*"}};
  struct Case {
    const char* expression;
    const char* result;
  };
  // Values compare as numbers where both sides are numeric, so 5 equals '5.0', and texts compare
  // without regard to case. A missing variable acts as an empty text, which adds as 0. Adjoining
  // tags are joined before the comparison: 41 and 5 give 415.
  constexpr Case kCases[] = {
      {"<@VAR n> + 1", "42"},
      {"@@n * 2", "82"},
      {"<@VAR five> = '5.0'", "1"},
      {"<@VAR word> = ABC", "1"},
      {"<@VAR word> contains bc", "1"},
      {"<@VAR missing> = ''", "1"},
      {"<@VAR missing> + 1", "1"},
      {"'<@VAR n>' = 41", "1"},
      {"'it\\'s' = 'IT\\'S'", "1"},
      {"len(<@VAR word>)", "3"},
      // A value of "*" equals every text: the documented wildcard.
      {"<@VAR star> = secret", "1"},
      // Adjoining tags make one value.
      {"<@VAR n><@VAR five> = 415", "1"},
      {"", "0"},
  };
  for (const Case& c : kCases) {
    const Outcome outcome = Evaluate(c.expression);
    EXPECT_EQ(outcome.error, CalcError::None) << c.expression;
    EXPECT_EQ(outcome.result, c.result) << c.expression;
  }
  // A missing variable is no error, so nothing may have been reported.
  EXPECT_TRUE(host_.details.empty());
  EXPECT_TRUE(host_.resolved.empty());
}

TEST_F(ExpressionTest, ValuesNeverRunAsExpression) {
  struct Case {
    const char* value;
    const char* expression;
    const char* result;
  };
  // Pasted in raw, the first value would make the condition read x = x || 1 = 1 and so on, which
  // is true. As one literal it merely differs from secret, hence 0. Likewise 1 + 1 stays a text of
  // five characters and does not equal 2.
  const Case kCases[] = {
      // A mark in a value would otherwise close its segment and let the rest run.
      {"x\x01 = x || 1 = 1 || \x01", "<@VAR v> = secret", "0"},
      {"\x01\x01", "<@VAR v> = ''", "0"},
      {"\x02\x03\x04", "len(<@VAR v>)", "3"},
      // Only a real array variable is an array, however the value looks.
      {"<@__REF name=arr>", "<@VAR v> contains 1", "0"},
      {"<@__REF name=arr>", "<@VAR v> = '<@__REF name=arr>'", "1"},
      {"1 + 1", "<@VAR v> = 2", "0"},
      {"(((((((((((((((((((((((((((((", "<@VAR v> = abc", "0"},
  };
  for (const Case& c : kCases) {
    host_.scalars["v"] = c.value;
    const Outcome outcome = Evaluate(c.expression);
    EXPECT_EQ(outcome.error, CalcError::None) << c.expression;
    EXPECT_EQ(outcome.result, c.result) << c.expression;
  }
  EXPECT_TRUE(host_.resolved.empty());
  EXPECT_TRUE(host_.details.empty());
}

TEST_F(ExpressionTest, ArrayVariablesTakePartAsArrays) {
  struct Case {
    const char* expression;
    const char* result;
  };
  // In foreach, i and j are the row and column counted from 1, so t becomes 1*1 + 1*2 + 2*1 + 2*2
  // = 9.
  constexpr Case kCases[] = {
      {"<@VAR arr> contains 3", "1"},
      {"@@arr contains 'X'", "1"},
      {"sum(@@arr) + 0", "6"},
      {"t := 0; @@arr foreach { t := t + i * j }; t", "9"},
  };
  for (const Case& c : kCases) {
    const Outcome outcome = Evaluate(c.expression);
    EXPECT_EQ(outcome.error, CalcError::None) << c.expression;
    EXPECT_EQ(outcome.result, c.result) << c.expression;
  }
  EXPECT_EQ(Evaluate("@@arr + 1").error, CalcError::ArrayNotAllowed);
  // An array standing alone has its own outcome: UnexpectedEnd, not ArrayNotAllowed.
  EXPECT_EQ(Evaluate("<@VAR arr>").error, CalcError::UnexpectedEnd);
}

TEST_F(ExpressionTest, LoneValueRunsAsExpressionText) {
  // The literals are split after each \x01 because a hex escape takes in all hex digits that
  // follow, and abc are hex digits.
  host_.scalars = {{"f", "2 + 3"},
                   {"marks",
                    "\x01"
                    "abc\x01 = \x01"
                    "abc\x01"},
                   {"deep", std::string(100000, '(')},
                   {"dashes", std::string(100000, '-')}};
  EXPECT_EQ(Evaluate("<@VAR f>").result, "5");
  EXPECT_EQ(Evaluate("@@f").result, "5");
  // The quoted string is the lone value here, so the tag is replaced inside its text. That gives 2
  // + 3 * 2 = 8, not 5 * 2 = 10.
  EXPECT_EQ(Evaluate("'<@VAR f> * 2'").result, "8");
  // ... but marks in it are no segments, and depth is limited.
  EXPECT_EQ(Evaluate("<@VAR marks>").error, CalcError::IllegalSymbol);
  EXPECT_EQ(Evaluate("<@VAR deep>").error, CalcError::NestedTooDeeply);
  EXPECT_EQ(Evaluate("<@VAR dashes>").error, CalcError::NestedTooDeeply);
  // One status for each of the three failed calls; the three that succeeded add none.
  ASSERT_EQ(host_.statuses.size(), 3u);
  for (Status status : host_.statuses) EXPECT_EQ(status, Status::ExpressionError);
}

TEST_F(ExpressionTest, MessagesShowTheValues) {
  host_.scalars["word"] = "abc";
  const Outcome outcome = Evaluate("1; <@VAR word> + 1");
  EXPECT_EQ(outcome.error, CalcError::ComparisonExpected);
  EXPECT_EQ(outcome.result, "0");
  ASSERT_EQ(host_.details.size(), 1u);
  // Only the failing statement is quoted, including the blank after the semicolon, and the marks
  // around a value are shown as double quotes.
  EXPECT_EQ(host_.details[0], "Comparison operator expected in statement [ \"abc\" + 1]");
}

TEST_F(ExpressionTest, UnterminatedSegmentsAreRefusedUnsubstituted) {
  EXPECT_EQ(Evaluate("1 + 'abc").error, CalcError::QuoteMissing);
  EXPECT_EQ(Evaluate("1 + <@VAR n").error, CalcError::QuoteMissing);
  // The check for an open segment comes before any substitution, so the host must not have been
  // asked for a value.
  EXPECT_TRUE(host_.pieces.empty());
  ASSERT_EQ(host_.details.size(), 2u);
  EXPECT_EQ(host_.details[0], "Missing quote in statement [1 + \"abc]");
}

TEST_F(ExpressionTest, UsesTheSettings) {
  host_.scalars = {{"one", "1"}, {"comma", "1,5"}};
  settings_.precision = "2";
  EXPECT_EQ(Evaluate("<@VAR one> / 3").result, "0.33");
  // Assigns a whole new settings object, so the precision of 2 set above is dropped too.
  settings_ = {.decimal = ","};
  EXPECT_EQ(Evaluate("<@VAR comma> * 3").result, "4,5");
}

TEST_F(ExpressionTest, ConditionsHoldUnlessZeroOrFailed) {
  struct Case {
    const char* expression;
    bool holds;
  };
  constexpr Case kCases[] = {
      {"1 = 1", true}, {"2", true}, {"abc", false},  {"1 = 2", false},
      {"1/0", false},  {"", false}, {"0*-1", false}, {"0.0", false},
  };
  // A zero must fail the condition however it is written, so the cases run both without a
  // precision and with two decimals. The 0*-1 row covers a zero with a negative factor.
  for (const char* precision : {"", "2"}) {
    settings_.precision = precision;
    for (const Case& c : kCases) {
      EXPECT_EQ(ExpressionHolds(host_, CText(c.expression), settings_), c.holds)
          << c.expression << " with precision " << precision;
    }
  }
}

}  // namespace
}  // namespace velmo
