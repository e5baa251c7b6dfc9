/*
 * Checks compiling and searching with the regular expression wrapper: group offsets, the start
 * offset, the flags, failed patterns and independence from the process locale. A search fills one
 * span for the whole match and one for each group, with offsets counted from the start of the
 * subject.
 */
#include "core/regex.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(RegexTest, FindsGroupsWithOffsetsIntoTheWholeSubject) {
  CRegex regex("([a-z]+)=([0-9]*)(x)?", CRegex::kExtended);
  ASSERT_TRUE(regex.IsValid());
  // The whole match counts as group 0, so three brackets give 4.
  EXPECT_EQ(regex.GroupCount(), 4u);
  std::vector<RegexSpan> groups;
  ASSERT_TRUE(regex.Search("12 ab=34;", 1, &groups));
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].start, 3);
  EXPECT_EQ(groups[0].end, 8);
  EXPECT_EQ(groups[1].start, 3);
  EXPECT_EQ(groups[2].start, 6);
  // The optional "x" took no part in the match, which -1 tells apart from an empty match.
  EXPECT_EQ(groups[3].start, -1);
  EXPECT_EQ(groups[3].end, -1);
}

TEST(RegexTest, StartOffsetCountsAsTheStartOfTheText) {
  CRegex regex("^b", CRegex::kExtended);
  std::vector<RegexSpan> groups;
  ASSERT_TRUE(regex.Search("ab", 1, &groups));
  EXPECT_EQ(groups[0].start, 1);
  EXPECT_FALSE(regex.Search("ab", 0, &groups));
  // Offset 3 lies past the end of the two characters and finds nothing.
  EXPECT_FALSE(regex.Search("ab", 3, &groups));
}

TEST(RegexTest, FlagsAndBadPatterns) {
  EXPECT_TRUE(CRegex("HELLO", CRegex::kExtended | CRegex::kIgnoreCase).Search("say hello"));
  EXPECT_FALSE(CRegex("HELLO", CRegex::kExtended).Search("say hello"));
  EXPECT_TRUE(CRegex("^b", CRegex::kExtended | CRegex::kNewline).Search("a\nb"));
  EXPECT_FALSE(CRegex("^b", CRegex::kExtended).Search("a\nb"));

  CRegex bad;
  EXPECT_FALSE(bad.Compile("(", CRegex::kExtended));
  EXPECT_FALSE(bad.IsValid());
  // A failed compile leaves an object that can still be asked: no groups, no matches.
  EXPECT_EQ(bad.GroupCount(), 0u);
  EXPECT_FALSE(bad.Search("("));
}

// Texts are bytes: a byte above 0x7F is one character even when the process runs in UTF-8.
TEST(RegexTest, BehavesAsInTheCLocaleWhateverTheProcessLocale) {
  // Copied at once, since a later setlocale call may overwrite the returned text.
  std::string saved = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_FAIL() << "C.UTF-8 is missing";
  CRegex regex("^.$", CRegex::kExtended);
  bool oneByteOneCharacter = regex.Search("\xE9");
  bool upperOnlyAscii = CRegex("^[[:upper:]]$", CRegex::kExtended).Search("\xC9");
  // Restored before the checks, so a failing one cannot leave the locale changed for later tests.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_TRUE(oneByteOneCharacter);
  EXPECT_FALSE(upperOnlyAscii);
}

}  // namespace
}  // namespace velmo
