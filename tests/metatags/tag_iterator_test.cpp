#include "metatags/tag_iterator.h"

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/text_fixed.h"
#include "metatags/engine_tables.h"

// Counts the program's allocations, so that a test can see that scanning makes none per tag.
namespace {
std::atomic<int64_t> g_allocations{0};
}  // namespace

void* operator new(size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size > 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace velmo {
namespace {

using ::testing::ElementsAreArray;

CText MakeText(std::string_view bytes) {
  CText text;
  text.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return text;
}

std::string Str(const CText& text) { return {text.GetString(), text.GetCharCount()}; }

std::vector<std::string> Tokens(const CTagIterator& it) {
  std::vector<std::string> tokens;
  for (int k = 0; k < it.TokenCount(); ++k) tokens.emplace_back(it.Token(k));
  return tokens;
}

// Every test runs in the "C" locale and in a UTF-8 one: the scanner must not notice.
class TagIteratorTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    saved_ = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam();
  }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
};

INSTANTIATE_TEST_SUITE_P(Locales, TagIteratorTest, ::testing::Values("C", "C.UTF-8"));

struct TokenCase {
  std::string_view text;
  bool ok;
  std::vector<std::string> tokens;
  int32_t tagLength;
};

TEST_P(TagIteratorTest, TokenizesTags) {
  const TokenCase cases[] = {
      {"<@VAR name=x encoding=none> b", true, {"@VAR", "name=x", "encoding=none"}, 27},
      {"<@VAR>", true, {"@VAR"}, 6},
      {"<@VAR  x  >", true, {"@VAR", "x"}, 11},
      {"</@ROWS>", true, {"/@ROWS"}, 8},
      {"<@VAR name='a b>c' x>", true, {"@VAR", "name='a b>c'", "x"}, 21},
      {"<@VAR name=\"a b>c\" x>", true, {"@VAR", "name=\"a b>c\"", "x"}, 21},
      {"<@CALC <@VAR x> + 1>", true, {"@CALC", "<@VAR x>", "+", "1"}, 20},
      {"<@VAR a[1, 2]>", true, {"@VAR", "a[1, 2]"}, 14},
      {"<@X 'a\\'b' y>", true, {"@X", "'a\\'b'", "y"}, 13},
      {"<@X a\\> y>", true, {"@X", "a\\>", "y"}, 10},
      {"<@IF 1 = 1>", true, {"@IF", "1", "=", "1"}, 11},
      {"<@X 1 2 3 4 5 6 7 8 9>", true, {"@X", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, 22},
      {"@@total, 3", true, {"@VAR", "total"}, 7},
      {"@@total", true, {"@VAR", "total"}, 7},
      {"@@a_$1=b", true, {"@VAR", "a_$1"}, 6},
      {"@@a[1, 2] x", true, {"@VAR", "a[1, 2]"}, 9},
      {"@@ x", true, {"@VAR", ""}, 2},
      // Unterminated tags, and an eleventh token.
      {"<@X 1 2 3 4 5 6 7 8 9 10>", false, {}, 0},
      {"<@VAR x", false, {}, 0},
      {"<@VAR x ", false, {}, 0},
      {"<@VAR 'x>", false, {}, 0},
      {"<@VAR \"it's\">", false, {}, 0},
      {"<@VAR a[1>", false, {}, 0},
      {"<@CALC <@VAR x>", false, {}, 0},
      {"@@", false, {}, 0},
      {"x", false, {}, 0},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.text);
    TagTokens tokens;
    ASSERT_EQ(CTagIterator::TokenizeTag(c.text, CTagIterator::kMaxTokens, tokens), c.ok);
    if (!c.ok) continue;
    CText source = MakeText(c.text);
    CTagIterator it(source);
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.GetTagOffset(), 0u);
    EXPECT_THAT(Tokens(it), ElementsAreArray(c.tokens));
    EXPECT_EQ(it.TagLength(), c.tagLength);
    EXPECT_EQ(Str(it.TagName()), c.tokens[0]);
    for (int k = 0; k < it.TokenCount(); ++k)
      EXPECT_EQ(it.TokenLength(k), static_cast<int32_t>(c.tokens[k].size()));
  }
}

TEST_P(TagIteratorTest, MarksNameValueTokensByTheirTopLevelEquals) {
  CText source = MakeText("<@X a=1 'b=2' [c=3] <@Y d=4> e=<@Y f=5> = @@g=h>");
  CTagIterator it(source);
  ASSERT_TRUE(it.Next());
  ASSERT_EQ(it.TokenCount(), 8);
  const bool expected[] = {false, true, false, false, false, true, true, true};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(it.IsNameValue(k), expected[k]) << it.Token(k);
}

TEST_P(TagIteratorTest, WalksEveryTagIncludingNestedOnes) {
  CText source = MakeText("a <@CALC <@VAR x> + @@y> </@IF> b@@ c<d @x");
  CTagIterator it(source);
  std::vector<std::pair<uint32_t, std::string>> found;
  while (it.Next()) found.emplace_back(it.GetTagOffset(), Str(it.TagName()));
  const std::vector<std::pair<uint32_t, std::string>> expected = {
      {2, "@CALC"}, {9, "@VAR"}, {20, "@VAR"}, {25, "/@IF"}, {33, "@VAR"}};
  EXPECT_EQ(found, expected);
  EXPECT_TRUE(it.TagName().IsEmpty());
  EXPECT_EQ(it.TokenCount(), 0);
}

TEST_P(TagIteratorTest, MalformedTagStopsTheScanWhereTheLastGoodTagWas) {
  for (const std::string_view text : {"<@A> <@B 'x> <@C>", "<@A> <@B 1 2 3 4 5 6 7 8 9 10> <@C>"}) {
    SCOPED_TRACE(text);
    CText source = MakeText(text);
    CTagIterator it(source);
    ASSERT_TRUE(it.Next());
    EXPECT_FALSE(it.Next());
    EXPECT_FALSE(it.Next());
    EXPECT_EQ(it.GetTagOffset(), 0u);
  }
}

TEST_P(TagIteratorTest, RestartAtExaminesTheOffsetItself) {
  CText source = MakeText("<@A><@B>");
  CTagIterator it(source);
  ASSERT_TRUE(it.Next());
  it.RestartAt(0);
  ASSERT_TRUE(it.Next());
  EXPECT_EQ(Str(it.TagName()), "@A");
  ASSERT_TRUE(it.Next());
  EXPECT_EQ(Str(it.TagName()), "@B");
  it.RestartAt(100);
  EXPECT_FALSE(it.Next());
  EXPECT_EQ(it.GetTagPointer(), nullptr);
  it.Rewind();
  ASSERT_TRUE(it.Next());
  EXPECT_EQ(it.GetTagPointer(), source.GetString());

  CText empty;
  CTagIterator none(empty);
  EXPECT_FALSE(none.Next());
}

TEST_P(TagIteratorTest, ReplacingTheCurrentTagAndRestartingGoesOn) {
  CText source = MakeText("x<@A>y<@B>z");
  CTagIterator it(source);
  std::string names;
  while (it.Next()) {
    names += Str(it.TagName());
    source.Replace(it.GetTagOffset(), static_cast<uint32_t>(it.TagLength()), "-", 1);
    it.RestartAt(it.GetTagOffset() + 1);
  }
  EXPECT_EQ(names, "@A@B");
  EXPECT_EQ(Str(source), "x-y-z");
}

TEST_P(TagIteratorTest, TokensNeverReachPastAnEditedText) {
  CText source = MakeText("abc <@VAR name=long>");
  CTagIterator it(source);
  ASSERT_TRUE(it.Next());
  source.Replace(4, 100, "<@V", 3);
  EXPECT_EQ(it.Token(0), "@V");
  EXPECT_EQ(it.Token(1), "");
  CText value("kept");
  EXPECT_TRUE(it.GetAttribute("", 1, value));
  EXPECT_EQ(Str(value), "");
}

struct AttributeCase {
  std::string_view name;
  int position;
  bool found;
  std::string_view value;
};

TEST_P(TagIteratorTest, AnswersAttributesByPositionAndByName) {
  CText source =
      MakeText("<@VAR name=x encoding=none 'quoted' NAME2=\"two words\" plain <@V a=1>=y>");
  CTagIterator it(source);
  ASSERT_TRUE(it.Next());
  ASSERT_EQ(it.TokenCount(), 7);
  const AttributeCase cases[] = {
      {"encoding", 0, true, "none"},
      {"ENCODING", 0, true, "none"},
      {"", 1, true, "x"},
      {"encoding", -5, true, "none"},  // position 2
      {"encoding", 1, true, "none"},   // token 1 is another name: the search by name
      {"", 3, true, "quoted"},
      {"name", 3, true, "quoted"},  // a plain token is taken whole
      {"name2", 0, true, "two words"},
      {"", -2, true, "plain"},
      {"", -1, true, "1>=y"},  // with no name, after the token's very first '='
      {"<@v A=1>", -1, true, "y"},
      {"name", 7, true, "x"},  // past the end: by name
      {"name", -7, true, "x"},
      {"", 0, false, ""},
      {"", 7, false, ""},
      {"missing", 0, false, ""},
      {"@VAR", 0, false, ""},
  };
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " at " << c.position);
    CText value("untouched");
    EXPECT_EQ(it.GetAttribute(c.name, c.position, value), c.found);
    EXPECT_EQ(Str(value), c.found ? c.value : "untouched");
  }
  CText value;
  EXPECT_TRUE(it.GetAttribute(CText63("Name2"), 0, value));
  EXPECT_EQ(Str(value), "two words");
}

TEST_P(TagIteratorTest, ArgumentHelpersEmptyTheirOutputs) {
  CText source = MakeText("<@COL 2> <@COLUMN 'a.b' x y z> <@IF a b>");
  CTagIterator it(source);
  CText name("@col"), first("old"), second("old"), third("old");
  ASSERT_TRUE(it.FindTagArgs(name, first, second, third));
  EXPECT_EQ(Str(name), "@COL");
  EXPECT_EQ(Str(first), "2");
  EXPECT_TRUE(second.IsEmpty());
  EXPECT_TRUE(third.IsEmpty());

  name = "@COL";
  ASSERT_TRUE(it.FindTagArgs(name, first, second, third));
  EXPECT_EQ(Str(name), "@COLUMN");
  EXPECT_EQ(Str(first) + Str(second) + Str(third), "a.bxy");

  name = "@COL";
  EXPECT_FALSE(it.FindTagArgs(name, first, second, third));
  EXPECT_EQ(Str(name), "@COL");
  EXPECT_TRUE(first.IsEmpty());

  it.Rewind();
  ASSERT_TRUE(it.FindTag(CText("@if")));
  it.Rewind();
  ASSERT_TRUE(it.NextArgs(first, second));
  EXPECT_EQ(Str(first), "2");
  EXPECT_TRUE(second.IsEmpty());
  EXPECT_FALSE(it.FindTag("@COLUMNS"));
}

TEST_P(TagIteratorTest, GetTagBodyFindsTheMatchingClosingTag) {
  CText source = MakeText("<@COMMENT>\r\nx<@COMMENT>y</@COMMENT>z</@comment>\r\nrest");
  CTagIterator it(source);
  ASSERT_TRUE(it.Next());
  CText body;
  ASSERT_TRUE(it.GetTagBody(body));
  EXPECT_EQ(Str(body), "x<@COMMENT>y</@COMMENT>z");
  EXPECT_EQ(it.TagLength(), 47);
  EXPECT_EQ(Str(source), "<@COMMENT>\r\nx<@COMMENT>y</@COMMENT>z</@comment>rest");
  EXPECT_THAT(Tokens(it), ElementsAreArray({"@COMMENT"}));
}

TEST_P(TagIteratorTest, GetTagBodyCountsOnlyTheSameName) {
  CText source = MakeText("<@ROWS a><@ROWSX></@ROWSX><@ROWS2>\n</@ROWS> </@ROWS>\nafter");
  CTagIterator it(source);
  ASSERT_TRUE(it.Next());
  CText body;
  ASSERT_TRUE(it.GetTagBody(body));
  // '2' is no letter, so "<@ROWS2>" opens a nested ROWS block.
  EXPECT_EQ(Str(body), "<@ROWSX></@ROWSX><@ROWS2>\n</@ROWS> ");
  EXPECT_EQ(Str(source), "<@ROWS a><@ROWSX></@ROWSX><@ROWS2>\n</@ROWS> </@ROWS>after");
  EXPECT_THAT(Tokens(it), ElementsAreArray({"@ROWS", "a"}));
}

TEST_P(TagIteratorTest, GetTagBodyWithoutAGoodClosingTagChangesNothing) {
  for (const std::string_view text : {"<@SCRIPT>x", "<@SCRIPT>x</@SCRIPT", "<@SCRIPT>x</@SCRIPTS>",
                                      "<@SCRIPT><@SCRIPT></@SCRIPT>"}) {
    SCOPED_TRACE(text);
    CText source = MakeText(text);
    CTagIterator it(source);
    ASSERT_TRUE(it.Next());
    const int32_t length = it.TagLength();
    CText body("untouched");
    EXPECT_FALSE(it.GetTagBody(body));
    EXPECT_EQ(Str(body), "untouched");
    EXPECT_EQ(it.TagLength(), length);
    EXPECT_EQ(Str(source), text);
  }
}

struct IfBlockCase {
  std::string_view text;
  bool found;
  uint32_t elseOffset;
  int32_t elseLength;
  uint32_t endOffset;
  int32_t endLength;
};

TEST_P(TagIteratorTest, FindIfBlockFindsTheOuterElseAndEnd) {
  const IfBlockCase cases[] = {
      {"<@IF a><@IF b x y>1<@ELSE>2</@IF>", true, 19, 7, 27, 6},
      {"<@IF a>1</@IF>", true, 0, 0, 8, 6},
      {"<@IFEQUAL a b><@IF c>1<@ELSE>2<@ENDIF><@ELSEIF d>3<@ELSE>4</@IFEQUAL>", true, 38, 11, 58,
       11},
      {"<@IFEMPTY a>1<@ELSEIFEMPTY b>2</@IFEMPTY></@IF>", true, 13, 16, 41, 6},
      {"<@IF a>1<@ELSE>2", false, 0, 0, 0, 0},
      {"<@IF a><@IF b>1</@IF>", false, 0, 0, 0, 0},
  };
  for (const IfBlockCase& c : cases) {
    SCOPED_TRACE(c.text);
    CText source = MakeText(c.text);
    CTagIterator it(source);
    CText first, second;
    uint32_t elseOffset = 99, endOffset = 0;
    int32_t elseLength = 99, endLength = 0;
    EXPECT_EQ(it.FindIfBlock(first, second, elseOffset, elseLength, endOffset, endLength), c.found);
    if (!c.found) continue;
    EXPECT_EQ(elseOffset, c.elseOffset);
    EXPECT_EQ(elseLength, c.elseLength);
    EXPECT_EQ(endOffset, c.endOffset);
    EXPECT_EQ(endLength, c.endLength);
  }
}

TEST_P(TagIteratorTest, NextIfFamilyTagAnswersTableIndexes) {
  CText source =
      MakeText("<@IF><@VAR x><@ifequal a b><@ELSEIFEQUAL><@ENDIF></@IFEQUAL></@IFEMPTY>");
  CTagIterator it(source);
  CText first, second;
  std::vector<int> found;
  for (int tag; (tag = it.NextIfFamilyTag(first, second)) != 0;) found.push_back(tag);
  EXPECT_EQ(found, (std::vector<int>{23, 24, 121, 28, 29}));
  EXPECT_EQ(it.NextIfFamilyTag(first, second), 0);
}

TEST_P(TagIteratorTest, EditsAroundTheCurrentTag) {
  CText source = MakeText("before <@A>\r\n<@B>");
  CTagIterator it(source);
  ASSERT_TRUE(it.Next());
  it.DiscardBeforeTag();
  EXPECT_EQ(Str(source), "<@A>\r\n<@B>");
  EXPECT_EQ(it.GetTagOffset(), 0u);
  EXPECT_EQ(it.TokenCount(), 0);

  it.RestartAt(0);
  ASSERT_TRUE(it.Next());
  it.RemoveLineBreakAfterTag();
  EXPECT_EQ(Str(source), "<@A><@B>");
  it.RemoveLineBreakAfterTag();
  EXPECT_EQ(Str(source), "<@A><@B>");

  CText lone = MakeText("<@A>\nx");
  CTagIterator loneIt(lone);
  ASSERT_TRUE(loneIt.Next());
  loneIt.RemoveLineBreakAfterTag();
  EXPECT_EQ(Str(lone), "<@A>x");
  EXPECT_FALSE(loneIt.Next());
}

TEST_P(TagIteratorTest, HostileTextEndsInAnOrdinaryRefusal) {
  std::string brackets(200000, '<');
  for (size_t k = 1; k < brackets.size(); k += 2) brackets[k] = '@';
  std::string squares = "<@VAR " + std::string(100000, '[');
  std::string quotes = "<@VAR " + std::string(100000, '\'');
  for (const std::string& text : {brackets, squares, quotes}) {
    CText source = MakeText(text);
    CTagIterator it(source);
    EXPECT_FALSE(it.Next());
    CText body;
    EXPECT_FALSE(it.GetTagBody(body));
  }

  // Control bytes and NUL are ordinary characters of a token.
  const std::string value("<@VAR x\x01y\0z '\x01'>@@a\x01", 20);
  CText source = MakeText(value);
  CTagIterator it(source);
  ASSERT_TRUE(it.Next());
  EXPECT_EQ(Tokens(it), (std::vector<std::string>{"@VAR", std::string("x\x01y\0z", 5), "'\x01'"}));
  ASSERT_TRUE(it.Next());
  EXPECT_THAT(Tokens(it), ElementsAreArray({"@VAR", "a"}));
  EXPECT_EQ(it.TagLength(), 3);
}

TEST_P(TagIteratorTest, ScanningAllocatesNothingPerTag) {
  std::string html;
  for (int row = 0; row < 200; ++row)
    html +=
        "<tr><td><@VAR name=total encoding=none></td><td>@@price <@CALC <@VAR x> * 2>"
        "<@IF @@flag>yes<@ELSE>no</@IF> <@CURRENTTIMESTAMP></td></tr>\n";
  CText source = MakeText(html);
  CText value, first, second;
  auto scan = [&] {
    CTagIterator it(source);
    int tags = 0;
    while (it.Next()) {
      tags += it.GetAttribute("name", 1, value) ? 1 : 0;
      (void)it.GetAttribute({}, -1, value);
    }
    it.Rewind();
    uint32_t elseOffset = 0, endOffset = 0;
    int32_t elseLength = 0, endLength = 0;
    while (it.FindIfBlock(first, second, elseOffset, elseLength, endOffset, endLength))
      it.RestartAt(endOffset + 1);
    return tags;
  };
  const int warmUp = scan();
  const int64_t before = g_allocations;
  ASSERT_GT(before, 0) << "the counter sees no allocation at all";
  EXPECT_EQ(scan(), warmUp);
  // One for the iterator's copy of the tag name, made once.
  EXPECT_LE(g_allocations - before, 1);
}

}  // namespace
}  // namespace velmo
