/*
 * Checks the ciphers in the kCiphers table, run through ApplyCipher, which changes a string in
 * place and returns a result code. The tests cover lookup by name, known results, the keys that a
 * cipher accepts, and the way back to the original text. A refused key must leave the text as it
 * was.
 */
#include "core/ciphers.h"

#include <string>

#include <gtest/gtest.h>

namespace velmo {
namespace {

// The cipher number indexes the table unchecked, so the -1 that FindCipher gives for an unknown
// name must not be passed here.
int Encipher(int cipher, const char* key, std::string& text) {
  return ApplyCipher(kCiphers[cipher].encipher, key, text);
}
int Decipher(int cipher, const char* key, std::string& text) {
  return ApplyCipher(kCiphers[cipher].decipher, key, text);
}

TEST(CipherTest, FindsCiphersByNameIgnoringCase) {
  EXPECT_EQ(FindCipher("rot13"), kRot13);
  EXPECT_EQ(FindCipher("BITROLL"), kBitRoll);
  EXPECT_EQ(FindCipher("md5"), kMd5);
  // The beginning of a name is not enough: "ROT" does not find rot13.
  EXPECT_EQ(FindCipher("ROT"), -1);
  EXPECT_EQ(FindCipher("Base64"), -1);
  EXPECT_EQ(FindCipher("Zebra"), -1);
  EXPECT_EQ(FindCipher(nullptr), -1);
}

// RFC 1321, appendix A.5.
TEST(CipherTest, Md5MatchesTheReferenceVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (auto [input, digest] : vectors) {
    std::string text = input;
    EXPECT_EQ(Encipher(kMd5, nullptr, text), kCipherDone);
    EXPECT_EQ(text, digest) << '"' << input << '"';
    // The text now holds the digest, so the input is put back first. A digest cannot be undone,
    // and Decipher computes the same one, whatever the key given here.
    text = input;
    EXPECT_EQ(Decipher(kMd5, "ignored", text), kCipherDone);
    EXPECT_EQ(text, digest);
  }
}

TEST(CipherTest, Rot13TakesNoKey) {
  std::string text = "Hello, World";
  EXPECT_EQ(Encipher(kRot13, "5", text), kCipherKeyError);
  EXPECT_EQ(text, "Hello, World");
  EXPECT_EQ(Encipher(kRot13, nullptr, text), kCipherDone);
  EXPECT_EQ(text, "Uryyb, Jbeyq");
  // An empty key counts as no key, just as null does; only the "5" above is refused.
  EXPECT_EQ(Decipher(kRot13, "", text), kCipherDone);
  EXPECT_EQ(text, "Hello, World");
}

TEST(CipherTest, CaesarKeys) {
  struct Case {
    const char* key;
    const char* input;
    int result;
    const char* expected;
  };
  // Shifts wrap modulo 26: -1 takes a to z, 27 moves by 1, and 26 changes nothing. Blanks around
  // the number and a plus sign are accepted. The twenty-digit key does not fit in 64 bits, so it
  // must not be read into a plain integer.
  const Case cases[] = {
      {nullptr, "abc", kCipherDone, "def"},  // the default shift is 3
      {"", "xyz XYZ", kCipherDone, "abc ABC"},
      {"-1", "abc", kCipherDone, "zab"},
      {" +27 ", "abc", kCipherDone, "bcd"},
      {"26", "abc", kCipherDone, "abc"},
      {"99999999999999999999", "a", kCipherDone, "v"},  // 10^20 - 1 = 21 modulo 26
      {"3x", "abc", kCipherKeyError, "abc"},
      {"x", "abc", kCipherKeyError, "abc"},
      {"-", "abc", kCipherKeyError, "abc"},
  };
  for (const Case& c : cases) {
    std::string text = c.input;
    EXPECT_EQ(Encipher(kCaesar, c.key, text), c.result) << c.key;
    EXPECT_EQ(text, c.expected) << c.key;
    // Only accepted keys are tried in reverse; the same key must bring the input back.
    if (c.result == kCipherDone) {
      EXPECT_EQ(Decipher(kCaesar, c.key, text), kCipherDone);
      EXPECT_EQ(text, c.input);
    }
  }
}

TEST(CipherTest, OneTimePadKeys) {
  std::string text = "ab z";
  // A short key repeats: b moves by 2, so a, b and z become c, d and b, and the blank stays.
  EXPECT_EQ(Encipher(kOneTimePad, "b", text), kCipherDone);
  EXPECT_EQ(text, "cd b");
  text = "abcd";
  EXPECT_EQ(Encipher(kOneTimePad, "aZ", text), kCipherDone);
  EXPECT_EQ(text, "bbdd");  // a moves by 1, z leaves the letter
  // A blank consumes a key letter without moving.
  text = "a a";
  // The letters move by 1 and 3 because the blank uses up the b; if it did not, the result would
  // be "b c".
  EXPECT_EQ(Encipher(kOneTimePad, "abc", text), kCipherDone);
  EXPECT_EQ(text, "b d");
  EXPECT_EQ(Decipher(kOneTimePad, "abc", text), kCipherDone);
  EXPECT_EQ(text, "a a");

  // "a1" starts with a valid letter, so the unchanged text shows that the whole key counts before
  // any letter moves.
  for (const char* bad : {"a1", "", static_cast<const char*>(nullptr)}) {
    text = "keep";
    EXPECT_EQ(Encipher(kOneTimePad, bad, text), kCipherKeyError);
    EXPECT_EQ(text, "keep");
  }
}

TEST(CipherTest, BitRollIsExactlyInvertedForEveryByte) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  std::string text = all;
  EXPECT_EQ(Encipher(kBitRoll, nullptr, text), kCipherDone);
  EXPECT_NE(text, all);
  // A text without NUL bytes thus has none after enciphering either, and can still be handled as a
  // C string.
  EXPECT_EQ(text.find('\0'), 0u) << "only the byte 0 becomes 0";
  EXPECT_EQ(text.find('\0', 1), std::string::npos);
  // Position i held the byte i, so text['A'] is what 0x41 became: 01000001 turns into 00001010.
  EXPECT_EQ(static_cast<unsigned char>(text['A']), 0x0A);  // 0x41 rotated left by 3
  EXPECT_EQ(Decipher(kBitRoll, nullptr, text), kCipherDone);
  EXPECT_EQ(text, all);
  EXPECT_EQ(Encipher(kBitRoll, "key", text), kCipherKeyError);
}

}  // namespace
}  // namespace velmo
