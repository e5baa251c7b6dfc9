/*
 * Tests the conversion between stored bytes and shown text. Decoding also reports which encoding
 * it found, and that has to be handed back when encoding, so that unedited text returns to the
 * same bytes. Further tests cover edited text that no longer fits its encoding and the cutting of
 * text to a byte limit.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "editor/framework/text_codec.h"

namespace velmo {
namespace {

TEST(TextCodecTest, ValidUtf8ShowsAsSuchAndAnythingElseAsWindows1252) {
  struct Case {
    std::string bytes;
    QString shown;
    TextEncoding encoding;
  };
  // In the third case E9 would open a three-byte UTF-8 sequence but a space follows, so the whole
  // text is read as Windows-1252, where 80 is the euro sign and A5 the yen sign. ED A0 80 would be
  // the surrogate D800, which UTF-8 does not allow.
  for (const Case& c : {
           Case{"plain", QStringLiteral("plain"), TextEncoding::kUtf8},
           Case{"caf\xc3\xa9", QStringLiteral("caf\u00e9"), TextEncoding::kUtf8},
           Case{"caf\xe9 \x80\xa5", QStringLiteral("caf\u00e9 \u20ac\u00a5"),
                TextEncoding::kWindows1252},
           Case{"\xc0\xaf", QStringLiteral("\u00c0\u00af"),
                TextEncoding::kWindows1252},  // overlong
           Case{"\xed\xa0\x80", QStringLiteral("\u00ed\u00a0\u20ac"), TextEncoding::kWindows1252},
       }) {
    TextEncoding found{};
    EXPECT_EQ(DecodeText(c.bytes, &found), c.shown) << c.bytes;
    EXPECT_EQ(found, c.encoding) << c.bytes;
    // Stored back unedited in its own encoding, the bytes are the same.
    EXPECT_EQ(EncodeText(c.shown, found), c.bytes);
  }
}

TEST(TextCodecTest, EditedTextStaysWindows1252OnlyWhileItFits) {
  EXPECT_EQ(EncodeText(QStringLiteral("\u00e9\u2122"), TextEncoding::kWindows1252), "\xe9\x99");
  // U+4E2D has no place in Windows-1252, so the whole text changes to UTF-8, and the e acute takes
  // two bytes as well.
  EXPECT_EQ(EncodeText(QStringLiteral("\u00e9\u4e2d"), TextEncoding::kWindows1252),
            "\xc3\xa9\xe4\xb8\xad");
  EXPECT_EQ(EncodeText(QStringLiteral("\u00e9"), TextEncoding::kUtf8), "\xc3\xa9");
}

TEST(TextCodecTest, AFittedTextEndsBetweenTwoCharacters) {
  struct Case {
    std::string bytes;
    size_t limit;
    std::string fitted;
  };
  // With a limit of 2, "a" and C3 A9 would be cut inside the second character, so only "a" stays.
  // 80 A9 E9 is not valid UTF-8, so its bytes count singly and two of them are kept.
  for (const Case& c : {
           Case{"abc", 3, "abc"},
           Case{"abc", 2, "ab"},
           Case{"a\xc3\xa9", 2, "a"},      // UTF-8 e acute: two bytes
           Case{"a\xe2\x82\xac", 3, "a"},  // UTF-8 euro sign: three bytes
           Case{"a\xe2\x82\xac", 4, "a\xe2\x82\xac"},
           Case{"caf\xe9\xe9", 4, "caf\xe9"},  // Windows-1252: every byte is a character
           Case{"\x80\xa9\xe9", 2, "\x80\xa9"},
       }) {
    EXPECT_EQ(FitText(c.bytes, c.limit), c.fitted) << c.bytes << " in " << c.limit;
  }
}

TEST(TextCodecTest, LineEndsAndThePlaceholderPassThrough) {
  CText text("a\r\nb\xa5");
  QString shown;
  TextEncoding found{};
  TextToString(text, shown, &found);
  EXPECT_EQ(shown, QStringLiteral("a\r\nb\u00a5"));
  CText back;
  // Passing on the encoding found brings the yen sign back as the single byte A5; in UTF-8 it
  // would be C2 A5.
  StringToText(shown, back, found);
  EXPECT_STREQ(back.GetString(), "a\r\nb\xa5");
}

}  // namespace
}  // namespace velmo
