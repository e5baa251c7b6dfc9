/*
 * Drives CSearchEngine through finding, stepping on and replacing, and checks both the text it
 * holds and the match record it hands back. The engine keeps the pattern, the replacement and the
 * subject, while the caller keeps a CTextMatch with a position and a length and passes it to every
 * search or replacement. Find takes a new subject along with a start; FindNext, ReplaceMatch and
 * ReplaceAll work on the subject already held and go by the record. A record therefore has to come
 * from an earlier search or from SetMatch before those calls can use it.
 */
#include "model/find/search_engine.h"

#include <string>

#include <gtest/gtest.h>

namespace velmo {
namespace {

// With raw false, line ends come back as the caller gave them; with raw true they come back as the
// engine stores them, which differs in CrLf mode.
std::string Text(const CSearchEngine& engine, bool raw = false) {
  CText out;
  engine.GetText(out, raw);
  return out.GetString();
}

struct ReplaceAllCase {
  const char* pattern;
  bool caseInsensitive;
  bool regex;
  const char* replacement;
  const char* subject;
  const char* expected;
};

class ReplaceAllTest : public testing::TestWithParam<ReplaceAllCase> {};

// ReplaceAll starts from the match that Find has just left in the record. Afterwards the record is
// empty and stands one past the end of the new text: for "aabaa", 5 characters long, at 6. At 5 a
// pattern such as "x*" could still match the empty end, so the last FindNext relies on that extra
// step.
TEST_P(ReplaceAllTest, ReplacesEveryMatchOnce) {
  const ReplaceAllCase& c = GetParam();
  CSearchEngine engine(c.pattern, c.caseInsensitive, c.regex);
  engine.SetReplaceText(c.replacement);
  CTextMatch match;
  ASSERT_TRUE(engine.Find(match, c.subject, 0));
  ASSERT_TRUE(engine.ReplaceAll(match));
  EXPECT_EQ(Text(engine), c.expected);
  EXPECT_EQ(match.GetPosition(), static_cast<int32_t>(std::string(c.expected).size()) + 1);
  EXPECT_EQ(match.GetLength(), 0);
  EXPECT_FALSE(engine.FindNext(match));
}

// Inserted text is not searched again: "a" to "aa" in "aba" gives "aabaa" and stops. Matches do
// not overlap: "aa" in "aaaaa" is found at 0 and 2, and the last "a" stays, giving "aaa". "x*"
// matches emptily at 0, 1 and 2 of "ab". In "abaa" the second group takes part only in the first
// match, so the later ones give "<a>". A line end inside the replacement does not make a new line
// start for "^" either.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTest,
    testing::Values(ReplaceAllCase{"a", false, false, "aa", "aba", "aabaa"},
                    ReplaceAllCase{"a", true, false, "b", "AaA", "bbb"},
                    ReplaceAllCase{"aa", false, false, "a", "aaaaa", "aaa"},
                    ReplaceAllCase{"x*", false, true, "-", "ab", "-a-b-"},
                    // "^" holds only where a line begins, not at every place a search goes on.
                    ReplaceAllCase{"^a", false, true, "", "aaa", "aa"},
                    ReplaceAllCase{"^a", false, true, "b", "a\na a", "b\nb a"},
                    ReplaceAllCase{"^a", false, true, "x\n", "aaa", "x\naa"},
                    ReplaceAllCase{"a$", false, true, "", "a\naa", "\na"},
                    ReplaceAllCase{"(a)(b)?", false, true, "<\\2\\1>", "abaa", "<ba><a><a>"},
                    ReplaceAllCase{"O", true, true, "0", "foo", "f00"}));

TEST(SearchEngineTest, PlainSearchWithoutRegardToCase) {
  CSearchEngine engine("abc", true, false);
  engine.SetReplaceText("y");
  CTextMatch match;
  ASSERT_TRUE(engine.Find(match, "xABCx", 0));
  EXPECT_EQ(match.GetPosition(), 1);
  EXPECT_EQ(match.GetLength(), 3);
  ASSERT_TRUE(engine.ReplaceMatch(match));
  EXPECT_EQ(Text(engine), "xyx");
  // The subject is passed anew because the replacement had turned the held one into "xyx".
  // Starting at 2 lies inside the only occurrence, at 1 to 3, so nothing is found. Failure shows
  // in the position of -1, not in the length, which is 3 here.
  EXPECT_FALSE(engine.Find(match, "xABCx", 2));
  EXPECT_EQ(match.GetPosition(), -1);
  EXPECT_EQ(match.GetLength(), 3);
}

TEST(SearchEngineTest, RegularExpressionReplacementFillsInGroups) {
  CSearchEngine engine("a(b*)c", false, true);
  engine.SetReplaceText("[\\1]");
  CTextMatch match;
  ASSERT_TRUE(engine.Find(match, "xabbcx", 0));
  EXPECT_EQ(match.GetPosition(), 1);
  EXPECT_EQ(match.GetLength(), 4);
  ASSERT_TRUE(engine.ReplaceMatch(match));
  EXPECT_EQ(Text(engine), "x[bb]x");
  CText inserted;
  // The filled-in text is still available after the replacement. The template "[\1]" is also 4
  // characters long, so it is the string comparison that tells the two apart.
  EXPECT_EQ(engine.GetReplaceText(inserted), 4);
  EXPECT_STREQ(inserted.GetString(), "[bb]");
}

TEST(SearchEngineTest, GroupsThatTookNoPartGiveNothing) {
  CSearchEngine engine("(a)|(b)", false, true);
  // Against "b", group 1 took no part and group 9 does not exist in the pattern; both give empty
  // text, which leaves "[b]".
  engine.SetReplaceText("[\\1\\2\\9]");
  CTextMatch match;
  ASSERT_TRUE(engine.Find(match, "b", 0));
  ASSERT_TRUE(engine.ReplaceMatch(match));
  EXPECT_EQ(Text(engine), "[b]");
}

TEST(SearchEngineTest, ReplacementHasNoSegmentLimit) {
  CReplacement replacement;
  // The parser gets three characters, two backslashes and a 1. The first backslash stays a literal
  // and the second starts the group reference, so a doubled backslash does not escape the digit.
  replacement.Parse("\\\\1");
  ASSERT_EQ(replacement.GetCount(), 2);
  CReplacement::Segment segment;
  ASSERT_TRUE(replacement.GetSegment(0, segment));
  EXPECT_EQ(segment.kind, CReplacement::Kind::Literal);
  EXPECT_STREQ(segment.text.GetString(), "\\");
  ASSERT_TRUE(replacement.GetSegment(1, segment));
  EXPECT_EQ(segment.kind, CReplacement::Kind::Group);
  EXPECT_EQ(segment.group, 1);
  EXPECT_FALSE(replacement.GetSegment(2, segment));

  std::string many;
  // Each round adds a group and a literal comma, so the replacement has 30 segments.
  for (int i = 0; i < 15; ++i) many += "\\1,";
  CSearchEngine engine("(x)", false, true);
  engine.SetReplaceText(many.c_str());
  CTextMatch match;
  ASSERT_TRUE(engine.Find(match, "x", 0));
  ASSERT_TRUE(engine.ReplaceMatch(match));
  EXPECT_EQ(Text(engine), "x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,");
}

// The editor's Replace All in one window replaces and searches on, one match at a time.
TEST(SearchEngineTest, FindNextGoesOnAfterTheInsertedText) {
  struct Case {
    const char* pattern;
    bool regex;
    const char* replacement;
    const char* subject;
    const char* expected;
    int replacements;
  };
  // In "aaaa" the first replacement leaves "aaa" and the search goes on at 1, finding one more
  // pair, so there are 2 replacements and "aa". Starting again at 0 would make a third one and end
  // with "a".
  for (const Case& c :
       {Case{"a", false, "aa", "aXa", "aaXaa", 2}, Case{"aa", false, "a", "aaaa", "aa", 2},
        Case{"x*", true, "-", "ab", "-a-b-", 3}, Case{"^a", true, "", "aaa", "aa", 1}}) {
    CSearchEngine engine(c.pattern, false, c.regex);
    engine.SetReplaceText(c.replacement);
    CTextMatch match;
    int replacements = 0;
    bool found = engine.Find(match, c.subject, 0);
    // The limit ends the loop if the search keeps finding its own insertions, so the count check
    // fails instead of the test hanging.
    while (found && replacements < 100) {
      ASSERT_TRUE(engine.ReplaceMatch(match));
      ++replacements;
      found = engine.FindNext(match);
    }
    EXPECT_EQ(Text(engine), c.expected) << c.pattern;
    EXPECT_EQ(replacements, c.replacements) << c.pattern;
  }
}

TEST(SearchEngineTest, EmptyMatchesAreFoundOnceEach) {
  CSearchEngine engine("x*", false, true);
  CTextMatch match;
  ASSERT_TRUE(engine.Find(match, "ab", 0));
  EXPECT_EQ(match.GetPosition(), 0);
  ASSERT_TRUE(engine.FindNext(match));
  EXPECT_EQ(match.GetPosition(), 1);
  ASSERT_TRUE(engine.FindNext(match));
  EXPECT_EQ(match.GetPosition(), 2);
  EXPECT_FALSE(engine.FindNext(match));

  // A match that the caller sets up searches from where it ends.
  match.SetMatch(0, 0);
  // The record says position 0 and length 0, as it did after Find, yet this time the empty match
  // at 0 is reported. Position and length alone thus do not decide whether a match counts as
  // already found.
  ASSERT_TRUE(engine.FindNext(match));
  EXPECT_EQ(match.GetPosition(), 0);
}

TEST(SearchEngineTest, LineEndModeWorksOnCrLf) {
  CSearchEngine engine("b", false, false);
  engine.SetLineEndMode(LineEndMode::CrLf);
  CTextMatch match;
  ASSERT_TRUE(engine.Find(match, "a\rb", 0));
  // The held subject is "a\r\nb", so positions count both characters of the line end and "b" is at
  // 3, not at 2.
  EXPECT_EQ(match.GetPosition(), 3);
  EXPECT_EQ(Text(engine), "a\rb");
  EXPECT_EQ(Text(engine, true), "a\r\nb");

  // Switching on converts the subject already held.
  CSearchEngine later("b", false, false);
  later.SetText("a\rb");
  later.SetLineEndMode(LineEndMode::CrLf);
  match.SetMatch(0, 0);
  ASSERT_TRUE(later.FindNext(match));
  EXPECT_EQ(match.GetPosition(), 3);
}

TEST(SearchEngineTest, NothingIsFoundWhereNothingCanBe) {
  CTextMatch match;
  CSearchEngine broken("(", false, true);
  EXPECT_FALSE(broken.Find(match, "(((", 0));
  EXPECT_EQ(match.GetPosition(), -1);

  CSearchEngine empty("", false, false);
  // An empty plain pattern finds nothing, unlike a regular expression that can match emptily.
  EXPECT_FALSE(empty.Find(match, "abc", 0));

  CSearchEngine plain("c", false, false);
  EXPECT_FALSE(plain.Find(match, "", 0));
  // The subject has 3 characters, so a start of 4 is past its end. The search fails, but the
  // subject is taken over all the same, as the text check at the end of the test shows.
  EXPECT_FALSE(plain.Find(match, "abc", 4));
  EXPECT_FALSE(plain.Find(match, "abc", -1));
  EXPECT_FALSE(plain.FindNext(match));
  // A record that does not lie in the subject replaces nothing.
  match.SetMatch(2, 5);
  EXPECT_FALSE(plain.ReplaceMatch(match));
  EXPECT_FALSE(plain.ReplaceAll(match));
  EXPECT_EQ(Text(plain), "abc");
}

TEST(SearchEngineTest, NewPatternRebuildsTheUpperCaseSubject) {
  CSearchEngine engine("zzz", false, false);
  engine.SetText("xABC");
  // The case setting changes after the subject is stored, and FindNext brings no new subject, so
  // the search has to apply the new setting to the text already held.
  engine.SetPattern("abc", true, false);
  CTextMatch match;
  match.SetMatch(0, 0);
  ASSERT_TRUE(engine.FindNext(match));
  EXPECT_EQ(match.GetPosition(), 1);
}

TEST(SearchEngineTest, FoundActionMatchForgetsItsField) {
  CSearchEngine engine("b", false, false);
  CActionMatch match;
  match.SetTextField(3, 2);
  EXPECT_TRUE(match.IsFieldChanged());
  ASSERT_TRUE(engine.Find(match, "abc", 0));
  EXPECT_EQ(match.GetTextFieldId(), 0);
  EXPECT_EQ(match.GetTextFieldIndex(), 0);
  EXPECT_FALSE(match.IsFieldChanged());
  // Only the index moves here while the id stays 0, and that does not mark the field as changed.
  match.SetTextField(0, 1);
  EXPECT_FALSE(match.IsFieldChanged());
}

}  // namespace
}  // namespace velmo
