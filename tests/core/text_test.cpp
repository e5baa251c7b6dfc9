/*
 * Checks the growing text class and the byte buffer under it. A text is a buffer whose stored
 * length includes a terminator, and much of what is tested follows from that: edits have to keep
 * the terminator in place, even through a reference to the base, and an empty text may have length
 * 0 or 1. Other tests pass a text's own storage as the source of an edit, or ranges beyond its
 * end. Searching, comparing, trimming and number conversion are mostly driven by tables.
 */
#include "core/text.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace velmo {
namespace {

std::string Str(const CText& text) { return text.GetString(); }

TEST(TextTest, StoredLengthCountsTheTerminator) {
  CText abc("abc");
  EXPECT_EQ(abc.GetLength(), 4u);
  EXPECT_EQ(abc.GetCharCount(), 3u);
  EXPECT_EQ(abc.GetData()[3], '\0');

  // Four ways to build an empty text, the single NUL character included, all end without storage
  // and with length 0.
  for (const CText& empty :
       {CText(), CText(static_cast<const char*>(nullptr)), CText(""), CText('\0')}) {
    EXPECT_EQ(empty.GetLength(), 0u);
    EXPECT_EQ(empty.GetData(), nullptr);
    // GetData may be null, but GetString must give a usable empty string.
    ASSERT_NE(empty.GetString(), nullptr);
    EXPECT_STREQ(empty.GetString(), "");
    EXPECT_STREQ(empty.GetDataAt(0), "");
  }
  EXPECT_STREQ(abc.GetDataAt(99), "");

  CText shrunk("abcdefgh");
  shrunk.Mid(0, 2);
  EXPECT_STREQ(shrunk.GetDataAt(1), "b");
  // "ab" and its terminator occupy offsets 0 to 2. Offset 3 may still hold bytes of the longer
  // text, so it has to read as empty.
  EXPECT_STREQ(shrunk.GetDataAt(3), "") << "nothing past the terminator is handed out";
}

TEST(TextTest, TextEmptiedByAnEditKeepsItsTerminatorAndStillEqualsEmpty) {
  CText text("aaa");
  text.ReplaceAll(CText("a"), CText(), true);
  // Only the terminator is left, so the length is 1, while a text that never held anything has 0.
  // Emptiness cannot be judged by length 0 alone.
  EXPECT_EQ(text.GetLength(), 1u);
  EXPECT_TRUE(text.IsEmpty());
  const CText never;
  EXPECT_TRUE(text.Equals(never));
  EXPECT_TRUE(never.Equals(text));
  // The case-sensitive comparison tells the two kinds of empty apart; the other one does not.
  EXPECT_FALSE(text.EqualsEx(never, true));
  EXPECT_TRUE(text.EqualsEx(never, false));
}

TEST(TextTest, EmptyAndShrinkingWithoutStorageAreSafe) {
  CText text;
  text.Empty();
  EXPECT_TRUE(text.SetCapacity(0));
  text.FreeStorage();
  EXPECT_EQ(text.GetLength(), 0u);

  CText long_text(std::string(100, 'x').c_str());
  // The argument counts bytes here, terminator included, so nine characters remain.
  EXPECT_TRUE(long_text.SetCapacity(10));
  EXPECT_EQ(long_text.GetLength(), 10u);
  EXPECT_EQ(std::strlen(long_text.GetString()), 9u);
  CText other(std::string(100, 'x').c_str());
  // Zero bytes have no room even for a terminator, so the storage goes and the length is 0.
  EXPECT_TRUE(other.SetCapacity(0));
  EXPECT_EQ(other.GetData(), nullptr);
  EXPECT_EQ(other.GetLength(), 0u);
}

TEST(TextTest, AppendingManyCharactersKeepsTheText) {
  CText text;
  std::string expected;
  // Adding one character at a time passes through many sizes, and each growth must carry over the
  // text and its terminator.
  for (int i = 0; i < 10000; ++i) {
    const char c = static_cast<char>('a' + i % 26);
    text += c;
    expected += c;
  }
  EXPECT_EQ(Str(text), expected);
  EXPECT_EQ(text.GetLength(), expected.size() + 1);
}

TEST(TextTest, AppendAndAssignForms) {
  CText text("x");
  // A NUL, an empty string, a null pointer and an empty text each add nothing; the length stays at
  // "x" and its terminator.
  text.AppendChar('\0').AppendString("").AppendString(nullptr).Append(CText());
  EXPECT_EQ(text.GetLength(), 2u);
  // Each append returns the text itself, which lets the calls chain. 4000000000 does not fit a
  // signed 32-bit number, so it shows that the unsigned form is kept.
  text.AppendLong(-12).AppendULong(4000000000u) += "!";
  EXPECT_EQ(Str(text), "x-124000000000!");
  EXPECT_EQ(Str(CText().AssignLong(-5)), "-5");
  // The smallest 32-bit number has no positive counterpart in 32 bits, so a conversion that first
  // negates the value would fail here.
  EXPECT_EQ(Str(CText().AssignLong(INT32_MIN)), "-2147483648");
  EXPECT_EQ(Str(CText().AssignULong(UINT32_MAX)), "4294967295");
  CText empty;
  empty.Append(CText("abc"));
  EXPECT_EQ(empty.GetLength(), 4u);
}

TEST(TextTest, AppendingOrSplicingATextIntoItself) {
  CText text("abc");
  // The source is the storage being extended; if growing moves it, the old address must not be
  // read.
  text.Append(text);
  EXPECT_EQ(Str(text), "abcabc");
  text.AppendString(text.GetString());
  EXPECT_EQ(Str(text), "abcabcabcabc");
  text.AssignString("abc");
  // The source begins inside the text: "bc" is added to "abc".
  text.AppendString(text.GetString() + 1);
  EXPECT_EQ(Str(text), "abcbc");

  text.AssignString("abcdef");
  // "def" replaces "ab". The result is one longer, so "cdef" moves up while it also holds the
  // source; copying after the move would pick up shifted bytes.
  text.Replace(0, 2, text.GetData() + 3, 3);  // source overlaps what moves
  EXPECT_EQ(Str(text), "defcdef");
  // The second character gives way to the whole text as it was before the splice: "d" + "defcdef"
  // + "fcdef".
  text.ReplaceWithText(1, 1, text);
  EXPECT_EQ(Str(text), "ddefcdeffcdef");
  text.AssignString("abcdef");
  text.AssignBytes(text.GetData() + 2, 3);
  EXPECT_EQ(Str(text), "cde");
  // The text is its own search pattern, which must survive while the text is being rewritten.
  text.ReplaceAll(text, CText("x"), true);
  EXPECT_EQ(Str(text), "x");
  const CText& same = text;
  text = same;
  EXPECT_EQ(Str(text), "x");
}

TEST(TextTest, RangesPastTheEndAreClamped) {
  CText text("abc");
  // Start 100 is pulled back to the end at 3, so the replacement acts as an append.
  text.Replace(100, 5, "x", 1);
  EXPECT_EQ(Str(text), "abcx");
  EXPECT_EQ(text.GetLength(), 5u);
  // The count is limited to the characters left. The terminator is not among them, so "a" keeps
  // length 2.
  text.Replace(1, 100, "", 0);
  EXPECT_EQ(Str(text), "a");
  EXPECT_EQ(text.GetLength(), 2u);
  text.ReplaceWithChar(0, 1, 'z');
  EXPECT_EQ(Str(text), "z");

  CText source("hello");
  CText out;
  source.CopyRangeTo(out, 3, 100);
  EXPECT_EQ(Str(out), "lo");
  EXPECT_EQ(out.GetLength(), 3u);
  EXPECT_TRUE(out == "lo");
  // A start past the end gives an empty result, and the earlier "lo" in the destination is
  // cleared.
  source.CopyRangeTo(out, 100, 2);
  EXPECT_TRUE(out.IsEmpty());

  char buffer[8];
  // Nothing is copied, yet the buffer is terminated, so the caller may read it.
  EXPECT_EQ(source.CopyRangeOut(buffer, sizeof buffer, 100, 5), 0u);
  EXPECT_STREQ(buffer, "");
}

TEST(TextTest, SplicesThroughTheBufferKeepTheTerminator) {
  CText text("abc");
  // Calls through the base type must still follow the rules of a text: three bytes assigned give
  // length 4.
  CData& data = text;
  data.AssignBytes("xyz", 3);
  EXPECT_EQ(text.GetLength(), 4u);
  EXPECT_STREQ(text.GetString(), "xyz");
  // Offset 3 is the terminator itself. It is replaced by two bytes that bring none, so a new one
  // has to be added behind them.
  data.Replace(3, 1, "12", 2);  // the terminator given way to bytes without one
  EXPECT_STREQ(text.GetString(), "xyz12");

  CData raw;
  // The raw buffer holds three bytes without a terminator, so the text made from it is one longer.
  raw.AssignBytes("raw", 3);
  CText from_raw(raw);
  EXPECT_EQ(from_raw.GetLength(), 4u);
  EXPECT_STREQ(from_raw.GetString(), "raw");
  CData& base = from_raw;
  base = CData(raw);
  EXPECT_EQ(from_raw.GetLength(), 4u);
  // Taking over a raw buffer by move must also add the terminator, just as copying does.
  base = std::move(raw);
  EXPECT_STREQ(from_raw.GetString(), "raw");
  EXPECT_EQ(from_raw.GetLength(), 4u);
}

TEST(TextTest, Find) {
  struct Case {
    const char* text;
    const char* pattern;
    int32_t start;
    bool forward;
    int32_t expected;
  };
  // Backward, both start and result mean the last character of the match: "ab" in "xab" covers 1
  // and 2, so it is found from 2 as 2 and not found from 1. A backward start beyond the end is
  // pulled back to it, while a negative forward start finds nothing.
  const Case cases[] = {
      {"abc", "b", 0, true, 1},   {"abc", "b", 3, true, -1},   {"abc", "b", -1, true, -1},
      {"xab", "ab", 2, false, 2}, {"xab", "ab", 1, false, -1}, {"abc", "b", 3, false, 1},
      {"abc", "b", 99, false, 1}, {"abc", "", 0, true, -1},    {"aBc", "b", 0, true, -1},
      {"", "a", 0, true, -1},     {"abab", "ab", 1, true, 2},  {"abab", "ab", 3, false, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CText(c.text).Find(c.pattern, c.start, c.forward), c.expected)
        << c.text << " " << c.pattern << " " << c.start << " " << c.forward;
  }
  EXPECT_EQ(CText("abc").Find(nullptr, 0, true), -1);
}

TEST(TextTest, FindNoCase) {
  const char* haystack = "Hello World";
  // The result points into the haystack, so the offset follows by subtraction.
  EXPECT_EQ(FindNoCase(haystack, "WORLD"), haystack + 6);
  EXPECT_EQ(FindNoCase(haystack, ""), haystack);
  EXPECT_EQ(FindNoCase(haystack, "worlds"), nullptr);
  EXPECT_EQ(FindNoCase(nullptr, "a"), nullptr);
  // Bytes above 0x7F have no case here and must match exactly.
  EXPECT_EQ(FindNoCase("\xe4", "\xc4"), nullptr);
}

TEST(TextTest, Replace) {
  struct Case {
    const char* text;
    const char* find;
    const char* with;
    uint32_t nth;  // 0: all
    bool caseSensitive;
    const char* expected;
  };
  // Matches do not overlap: in "aaaa" the second "aa" starts at 2, which gives "aab". Inserted
  // text is not searched again, so "aAa" with "AA" ends at six characters. An empty pattern or an
  // occurrence that does not exist changes nothing.
  const Case cases[] = {
      {"aAa", "a", "AA", 0, false, "AAAAAA"},
      {"aAa", "a", "AA", 0, true, "AAAAA"},
      {"aaa", "a", "b", 2, false, "aba"},
      {"aaa", "a", "b", 4, false, "aaa"},
      {"aaaa", "aa", "b", 2, true, "aab"},
      {"xAx", "a", "b", 1, false, "xbx"},
      {"abcabc", "bc", "", 0, true, "aa"},
      {"abc", "", "x", 0, true, "abc"},
      {"", "a", "x", 0, true, ""},
  };
  for (const Case& c : cases) {
    CText text(c.text);
    if (c.nth == 0) {
      text.ReplaceAll(CText(c.find), CText(c.with), c.caseSensitive);
    } else {
      text.ReplaceNth(CText(c.find), CText(c.with), c.nth, c.caseSensitive);
    }
    EXPECT_EQ(Str(text), c.expected) << c.text << " " << c.find << " " << c.nth;
  }
  CText text("a.a");
  text.ReplaceAllExact(CText("."), CText(".."));
  EXPECT_EQ(Str(text), "a..a");
}

TEST(TextTest, CaseRulesFoldAsciiOnly) {
  EXPECT_TRUE(CText("Hello") == CText("hELLO"));
  EXPECT_TRUE(CText("Hello") == "HELLO");
  EXPECT_FALSE(CText("\xe4") == CText("\xc4"));
  EXPECT_FALSE(CText("Hello").EqualsEx(CText("hello"), true));
  EXPECT_TRUE(CText("Hello").EqualsEx(CText("Hello"), true));
  // '_' lies between the upper-case and lower-case letters in ASCII. Being below "a" and also
  // below "Z" shows that the order is that of lower-case letters.
  EXPECT_LT(CText("_").CompareNoCase(CText("a")), 0);
  EXPECT_GT(CText("Z").CompareNoCase(CText("_")), 0);
  EXPECT_EQ(CText("ABC").CompareNoCase(CText("abc")), 0);
  EXPECT_LT(CText("ab").CompareNoCase(CText("ABC")), 0);
  EXPECT_LT(CText().CompareNoCase(CText("a")), 0);
  EXPECT_GT(CText("a").CompareNoCase(CText()), 0);
  // Bytes compare as unsigned: 0xE4 is 228 and comes after 'a', while as a signed char it would be
  // negative and come first.
  EXPECT_TRUE(CText("\xe4").CompareNoCase(CText("a")) > 0);

  EXPECT_TRUE(CText("Select").StartsWithNoCase("SEL", 3));
  // Only as many characters as the text has are compared, so "Se" passes and an empty text passes
  // for any prefix. Callers that need the whole prefix must check the length too.
  EXPECT_TRUE(CText("Se").StartsWithNoCase("SEL", 3));
  EXPECT_TRUE(CText().StartsWithNoCase("anything", 8));
  EXPECT_FALSE(CText("Select").StartsWithNoCase("SEX", 3));

  EXPECT_TRUE(CText("abc").EqualsBytes("ABC", 3));
  EXPECT_FALSE(CText("abc").EqualsBytesEx("ABC", 3, true));
  EXPECT_TRUE(CText("abc").EqualsBytesEx("abc", 3, true));
  EXPECT_TRUE(CText().EqualsBytesEx("", 0, true));

  CText mixed("aZ\xe4_1");
  mixed.MakeUpper();
  EXPECT_EQ(Str(mixed), "AZ\xe4_1");
  mixed.MakeLower();
  EXPECT_EQ(Str(mixed), "az\xe4_1");
}

TEST(TextTest, Trimming) {
  struct Case {
    const char* text;
    const char* trailing;  // TrimTrailingWhitespace
    const char* right;     // TrimSpaces(true)
    const char* left;      // TrimSpaces(false)
  };
  // The whitespace form removes spaces, tabs and line feeds but stops at a carriage return, so "x
  // \r" stays whole. The other two remove nothing but spaces, each at one end.
  const Case cases[] = {
      {"x \t\n ", "x", "x \t\n", "x \t\n "},  {"x \r", "x \r", "x \r", "x \r"},
      {"  a b  ", "  a b", "  a b", "a b  "}, {"   ", "", "", ""},
      {"\ta", "\ta", "\ta", "\ta"},
  };
  for (const Case& c : cases) {
    CText a(c.text), b(c.text), d(c.text);
    a.TrimTrailingWhitespace();
    b.TrimSpaces(true);
    d.TrimSpaces(false);
    EXPECT_EQ(Str(a), c.trailing) << c.text;
    EXPECT_EQ(Str(b), c.right) << c.text;
    EXPECT_EQ(Str(d), c.left) << c.text;
  }
}

TEST(TextTest, MidKeepsTheWholeTextWhenTheCountIsTooLarge) {
  struct Case {
    uint32_t start, count;
    const char* expected;
  };
  // For five characters, a start or a count above 5 leaves the text unchanged: {2, 6} keeps
  // "abcde". A count of 5 is still accepted and limited to what remains, so {2, 5} gives "cde".
  // Start 5 is the end and gives an empty text.
  const Case cases[] = {{1, 2, "bc"}, {2, 6, "abcde"}, {2, 5, "cde"}, {6, 0, "abcde"},
                        {3, 5, "de"}, {0, 0, ""},      {5, 0, ""},    {4, 1, "e"}};
  for (const Case& c : cases) {
    CText text("abcde");
    text.Mid(c.start, c.count);
    EXPECT_EQ(Str(text), c.expected) << c.start << " " << c.count;
  }
}

TEST(TextTest, QuotesAndFilters) {
  struct Case {
    const char* text;
    bool quoted;
    const char* unquoted;
  };
  // Quoted means the same quote at both ends and at least two characters, so a lone quote is
  // neither quoted nor stripped.
  const Case cases[] = {{"'", false, "'"},      {"'a\"", false, "'a\""}, {"''", true, ""},
                        {"\"ab\"", true, "ab"}, {"'a'", true, "a"},      {"a", false, "a"}};
  for (const Case& c : cases) {
    CText text(c.text);
    EXPECT_EQ(text.IsQuoted(), c.quoted) << c.text;
    EXPECT_EQ(text.Unquote(), c.quoted) << c.text;
    EXPECT_EQ(Str(text), c.unquoted) << c.text;
  }
  CText two_quotes("''");
  ASSERT_TRUE(two_quotes.Unquote());
  // Removing both quotes is an edit, so the terminator stays and the length is 1, not 0.
  EXPECT_EQ(two_quotes.GetLength(), 1u);

  CText digits("a1b2c3");
  // The flag says what happens to the listed characters: false keeps only them, true removes them.
  digits.FilterChars(CText("0123456789"), false);
  EXPECT_EQ(Str(digits), "123");
  CText letters("a1b2c3");
  letters.FilterChars(CText("0123456789"), true);
  EXPECT_EQ(Str(letters), "abc");
  CText unchanged("abc");
  unchanged.FilterChars(CText(), true);
  EXPECT_EQ(Str(unchanged), "abc");
  // The text serves as its own filter set, which must not change while characters are being
  // removed.
  unchanged.FilterChars(unchanged, true);
  EXPECT_TRUE(unchanged.IsEmpty());
}

TEST(TextTest, NumbersAndCodes) {
  struct Case {
    const char* text;
    uint32_t expected;
  };
  // Leading spaces are skipped and reading stops at the first other character. Results keep their
  // low 32 bits: 4294967296 is 2 to the power 32 and gives 0, and -1 wraps to 4294967295. The last
  // number is too large for 64 bits as well; it stops at the largest value, whose low bits are all
  // ones.
  const Case cases[] = {{"42", 42},          {" 42abc", 42},
                        {"x12", 0},          {"", 0},
                        {"-1", 4294967295u}, {"+7", 7},
                        {"4294967296", 0},   {"99999999999999999999999", 4294967295u}};
  for (const Case& c : cases) {
    EXPECT_EQ(CText(c.text).ToUnsigned(), c.expected) << c.text;
    EXPECT_EQ(CText(c.text).ToUnsignedLong(), c.expected) << c.text;
  }
  EXPECT_EQ(CText("srch and more").GetFourCC(), "srch"_cc);
  // A shorter text is filled up with zero bytes, not with the spaces used in codes such as "or  ".
  EXPECT_EQ(CText("or").GetFourCC(), FourCC('o', 'r', 0, 0));
  EXPECT_EQ(CText().GetFourCC(), FourCC());
}

TEST(TextTest, CopyingOutStaysWithinTheDestination) {
  CText text("hello");
  char small[4];
  // One of the four bytes is kept for the terminator, so three characters are copied and counted.
  EXPECT_EQ(text.CopyOut(small, sizeof small), 3u);
  EXPECT_STREQ(small, "hel");
  char big[16];
  EXPECT_EQ(text.CopyOut(big, sizeof big), 5u);
  EXPECT_STREQ(big, "hello");
  EXPECT_EQ(text.CopyOut(nullptr, 10), 0u);
  // An empty text still writes a terminator, which wipes the "hello" left from the call before.
  EXPECT_EQ(CText().CopyOut(big, sizeof big), 0u);
  EXPECT_STREQ(big, "");

  unsigned char pascal[17];
  // The first byte holds the character count. This call returns that byte too, 5 + 1 = 6, while
  // the range form below returns only the 3 characters.
  EXPECT_EQ(text.CopyOutPascal(pascal, 16), 6u);
  EXPECT_EQ(pascal[0], 5);
  EXPECT_EQ(std::memcmp(pascal + 1, "hello", 5), 0);
  EXPECT_EQ(text.CopyRangeOutPascal(pascal, 16, 1, 3), 3u);
  EXPECT_EQ(pascal[0], 3);
  EXPECT_EQ(std::memcmp(pascal + 1, "ell", 3), 0);
}

TEST(DataTest, ByteBufferCopiesAndSplices) {
  CData data;
  EXPECT_EQ(data.GetData(), nullptr);
  // The length is given, so the zero byte is ordinary data and does not end the buffer.
  data.AssignBytes("a\0b", 3);
  EXPECT_EQ(data.GetLength(), 3u);
  EXPECT_TRUE(data.EqualsBytes("a\0b", 3));
  CData copy(data);
  EXPECT_TRUE(copy.Equals(data));
  // The number is written as decimal text: "-42" takes the place of the zero byte, making five
  // bytes.
  copy.ReplaceWithLong(1, 1, -42);
  EXPECT_TRUE(copy.EqualsBytes("a-42b", 5));
  // A null source is allowed with length 0, and the count is limited to what the buffer holds.
  copy.Replace(0, 100, nullptr, 0);
  EXPECT_EQ(copy.GetLength(), 0u);
  // The three bytes "a\0b" go in place of the middle one: "a" + "a\0b" + "b".
  data.Replace(1, 1, data.GetData(), 3);  // itself, into itself
  EXPECT_TRUE(data.EqualsBytes("aa\0bb", 5));
  char out[2];
  // Unlike a text, a byte buffer adds no terminator, so both bytes of the destination carry data.
  EXPECT_EQ(data.CopyOut(out, sizeof out), 2u);
  // Of nine bytes asked for from offset 4, one exists.
  EXPECT_EQ(data.CopyRangeOut(out, sizeof out, 4, 9), 1u);
  EXPECT_EQ(out[0], 'b');
}

}  // namespace
}  // namespace velmo
