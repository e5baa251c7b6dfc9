#include "metatags/expression_marker.h"

#include <string>

#include <gtest/gtest.h>

#include "metatags/calculator.h"

namespace velmo {
namespace {

// Expected texts write the segment mark as '`' and the escaped quote as '~'.
std::string Marked(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c == '`') c = kMark;
    if (c == '~') c = kEscapedQuote;
  }
  return out;
}

std::string Mark(const char* expression) {
  CText text(expression);
  MarkExpressionTokens(text);
  return std::string(text.GetString(), text.GetCharCount());
}

TEST(ExpressionMarkerTest, MarksTagsVariablesAndQuotedStrings) {
  struct Case {
    const char* expression;
    const char* marked;
  };
  constexpr Case kCases[] = {
      {"", ""},
      {"1 + 2", "1 + 2"},
      {"<@VAR a> + 'x y'", "`<@VAR a>` + `x y`"},
      // Adjoining tags and variables share one segment.
      {"<@VAR a><@VAR b>", "`<@VAR a><@VAR b>`"},
      {"@@a<@VAR b> = 1", "`@@a<@VAR b>` = 1"},
      {"<@VAR a> <@VAR b>", "`<@VAR a>` `<@VAR b>`"},
      {"@@a'x'", "`@@a``x`"},
      {"@@a + 1", "`@@a` + 1"},
      {"@@a[<@VAR i>] = 2", "`@@a[<@VAR i>]` = 2"},
      {"</@X> = 1", "`</@X>` = 1"},
      // Quotes inside a tag keep its '>' from ending it, and stay as written.
      {"<@VAR name='a>b'> = 1", "`<@VAR name='a>b'>` = 1"},
      {"<@VAR a<@X>> = 1", "`<@VAR a<@X>>` = 1"},
      {"'it\\'s' = 'IT\\'S'", "`it~s` = `IT~S`"},
      {"'a \"b\" c' = 1", "`a \"b\" c` = 1"},
      // Quotes nest alternately, so this one never closes.
      {"\"it's\" = 1", "`it's\" = 1"},
      {"'abc", "`abc"},
      {"<@VAR a", "`<@VAR a"},
      // A lone tag, variable or quoted string stays unmarked.
      {"<@VAR a>", "<@VAR a>"},
      {"@@a[1]", "@@a[1]"},
      {"'1 + 2'", "1 + 2"},
      {" <@VAR a>", " `<@VAR a>`"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Mark(c.expression), Marked(c.marked)) << c.expression;
  }
}

TEST(ExpressionMarkerTest, EscapedQuotesCompareAsQuotes) {
  CText text("'it\\'s' = 'IT\\'S'");
  MarkExpressionTokens(text);
  CCalculator calculator(nullptr, "", "", "");
  EXPECT_EQ(calculator.Evaluate(text), CalcError::None);
  EXPECT_TRUE(text == "1");
}

TEST(ExpressionMarkerTest, SplitsIntoPieces) {
  const TMarkedExpression marked = SplitExpression("@@a[1] = 'x\\\\y' + <@VAR 'b'");
  using Kind = TExpressionPiece::Kind;
  ASSERT_EQ(marked.pieces.size(), 5u);
  EXPECT_FALSE(marked.lone);
  EXPECT_EQ(marked.pieces[0].kind, Kind::Reference);
  EXPECT_EQ(marked.pieces[0].text, "@@a[1]");
  EXPECT_EQ(marked.pieces[1].kind, Kind::Plain);
  EXPECT_EQ(marked.pieces[1].text, " = ");
  EXPECT_EQ(marked.pieces[2].kind, Kind::Quoted);
  EXPECT_EQ(marked.pieces[2].text, std::string("x") + kEscapedBackslash + "y");
  EXPECT_TRUE(marked.pieces[2].closed);
  EXPECT_EQ(marked.pieces[4].text, "<@VAR 'b'");
  EXPECT_FALSE(marked.pieces[4].closed);
}

}  // namespace
}  // namespace velmo
