/*
 * Checks ciphers applied in place to a text object, and an encoder that rewrites the text it was
 * given by pointer. Results carry over from one step to the next, so a refused call shows as a
 * text still equal to the last good result.
 */
#include "core/cipher_text.h"

#include <gtest/gtest.h>

#include "core/encode_decode.h"

namespace velmo {
namespace {

TEST(CipherTextTest, EnciphersInPlaceAndRefusesUnknownCiphers) {
  CCipherText text("Hello, World");
  EXPECT_EQ(text.Encipher(kRot13, nullptr), kCipherDone);
  EXPECT_STREQ(text.GetString(), "Uryyb, Jbeyq");
  EXPECT_EQ(text.Encipher(5, nullptr), kCipherUnsupported);
  EXPECT_EQ(text.Decipher(-1, nullptr), kCipherUnsupported);
  EXPECT_EQ(text.Encipher(kOneTimePad, "1"), kCipherKeyError);
  EXPECT_STREQ(text.GetString(), "Uryyb, Jbeyq");
}

TEST(CipherTextTest, StoredCredentialRoundTripsWithoutNul) {
  // Seven ASCII characters and two bytes above 0x7F make nine, and enciphering must keep that
  // length.
  CCipherText password("s3cret \x80\xFF");
  ASSERT_EQ(password.Encipher(kBitRoll, nullptr), kCipherDone);
  EXPECT_EQ(password.GetCharCount(), 9u);
  EXPECT_EQ(std::string(password.GetString()).size(), 9u) << "no NUL inside the enciphered form";
  ASSERT_EQ(password.Decipher(kBitRoll, nullptr), kCipherDone);
  EXPECT_STREQ(password.GetString(), "s3cret \x80\xFF");

  CCipherText empty;
  EXPECT_EQ(empty.Encipher(kBitRoll, nullptr), kCipherDone);
  EXPECT_TRUE(empty.IsEmpty());
  // The empty text stays empty under the bit roll, but MD5 turns it into 32 hexadecimal digits.
  EXPECT_EQ(empty.Encipher(kMd5, nullptr), kCipherDone);
  EXPECT_STREQ(empty.GetString(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(EncodeDecodeTest, AppliesKindsToItsTarget) {
  CText text("a b<");
  TEncodeDecode codec(&text);
  codec.Encode(TEncodeDecode::kHtmlEntities);
  EXPECT_STREQ(text.GetString(), "a b&lt;");
  codec.Encode(TEncodeDecode::kUrlToo);
  // The second encoding works on the entity, so & becomes %26 and ; becomes %3B. One URL decoding
  // therefore returns to the entity, not to the bare <.
  EXPECT_STREQ(text.GetString(), "a%20b%26lt%3B");
  codec.Decode(TEncodeDecode::kUrl);
  EXPECT_STREQ(text.GetString(), "a b&lt;");

  codec.Encode(7);
  codec.Decode(TEncodeDecode::kHighBitChars);
  EXPECT_STREQ(text.GetString(), "a b&lt;");

  text = "it's";
  codec.Encode(TEncodeDecode::kSqlQuotes);
  EXPECT_STREQ(text.GetString(), "it''s");
  // A null replacement removes the character, here both quotes.
  codec.ReplaceChar('\'', nullptr);
  EXPECT_STREQ(text.GetString(), "its");

  TEncodeDecode nothing(nullptr);
  nothing.Encode(TEncodeDecode::kUrl);  // no target: nothing to do, and no crash
  nothing.UrlDecode();
}

}  // namespace
}  // namespace velmo
