/*
 * Runs short byte strings through the encoders and decoders and compares the whole result.
 * Functions that take one text share a table, so a new edge case is one more row. Separate tests
 * cover the escapes the decoder refuses and the replacement of single characters.
 */
#include "core/encodings.h"

#include <string>

#include <gtest/gtest.h>

namespace velmo::encoding {
namespace {

struct Case {
  std::string (*encode)(std::string_view);
  std::string input;
  std::string expected;
};

TEST(EncodingsTest, EachEncodingOnItsEdgeCases) {
  // The decoder needs two characters after the percent sign, so the lone "%4" is copied as it
  // stands. "\r\n" gives one break, but "\n\r" gives two.
  const Case cases[] = {
      {UrlEncode, "a b/\xFC", "a%20b%2F%FC"},
      {UrlEncode, "Az09-_.~", "Az09%2D%5F%2E%7E"},
      {UrlDecode, "%4a%4A%4", "JJ%4"},
      {UrlDecode, "a+b", "a+b"},
      {UrlDecode, "%e9t%C3%A9", "\xE9t\xC3\xA9"},
      {UrlDecode, "%zA", "\x0A"},  // a character that is no hex digit counts as 0
      {UrlDecode, "%", "%"},
      {EncodeHighBitChars, "caf\xE9 \x80\xFF", "caf&#233; &#128;&#255;"},
      {EncodeHtmlEntities, "<a href=&>", "&lt;a href=&amp;&gt;"},
      {EncodeHtmlEntities, "\"it's\"", "&quot;it's&quot;"},
      {EncodeLineBreaks, "a\r\nb\rc\nd\n\re", "a<br>b<br>c<br>d<br><br>e"},
      {EncodeJavaScript, "\\\r\n", "\\\\\\n"},
      {EncodeJavaScript, "a\tb'c\"d\re\nf", "a\\tb\\'c\\\"d\\ne\\nf"},
      {DoubleSingleQuotes, "it's ''", "it''s ''''"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.encode(c.input), c.expected) << "input: " << c.input;
  }
}

// A decoded path or cookie must never hold a NUL that would cut it short.
TEST(EncodingsTest, UrlDecodeLeavesEscapesThatWouldGiveByteZero) {
  EXPECT_EQ(UrlDecode("a%00b"), "a%00b");
  // The space and the "u" are no hex digits and count as 0, so "% u" would decode to byte zero and
  // is kept.
  EXPECT_EQ(UrlDecode("100% up"), "100% up");
  EXPECT_EQ(UrlDecode("%zz%41"), "%zzA");
  EXPECT_EQ(UrlDecode("100% up").find('\0'), std::string::npos);
}

TEST(EncodingsTest, ReplaceCharNeverRescansItsReplacement) {
  // Rescanning would find the new dots and never finish.
  EXPECT_EQ(ReplaceChar("a.b.", '.', ".."), "a..b..");
  EXPECT_EQ(ReplaceChar("", '.', "x"), "");
}

}  // namespace
}  // namespace velmo::encoding
