/*
 * Holds the table of ciphers and the functions behind it. A caller finds a row by name or index
 * and hands one of its two operations to ApplyCipher, which settles the key by the operation's
 * rule and then calls the cipher function on the text in place. The functions report a bad key
 * before they touch the text. The letter ciphers end in ShiftLetter, where deciphering is a
 * further shift forward that completes 26.
 */
#include "core/ciphers.h"

#include <md5.h>

#include <fmt/format.h>

namespace velmo {
namespace {

// Both writers and readers of stored credentials rotate by this many bits.
constexpr int kBitRollCount = 3;

unsigned char RotateLeft(unsigned char byte, int count) {
  // The shift works on int, and the cast drops the bits above the eighth: 0x41 rotated by 3 gives
  // 0x208 | 0x02, cut to 0x0A.
  return static_cast<unsigned char>((byte << count) | (byte >> (8 - count)));
}

int EncipherBitRoll(std::string& text, const char*) {
  for (char& c : text)
    c = static_cast<char>(RotateLeft(static_cast<unsigned char>(c), kBitRollCount));
  return kCipherDone;
}

int DecipherBitRoll(std::string& text, const char*) {
  for (char& c : text) {
    // Turning 5 more bits to the left completes the 8 and restores the byte: 0x0A becomes 0x41.
    c = static_cast<char>(RotateLeft(static_cast<unsigned char>(c), 8 - kBitRollCount));
  }
  return kCipherDone;
}

// Moves every ASCII letter forward by shift (0 to 25) within its case.
void ShiftLetter(char& c, int shift) {
  if (c >= 'a' && c <= 'z')
    c = static_cast<char>('a' + (c - 'a' + shift) % 26);
  else if (c >= 'A' && c <= 'Z')
    c = static_cast<char>('A' + (c - 'A' + shift) % 26);
}

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A decimal integer with blanks around it and an optional sign, taken modulo 26 and made
// non-negative; false for anything else.
bool ParseCaesarShift(const char* key, int& shift) {
  std::string_view text(key == nullptr ? "" : key);
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t digits = i;
  int value = 0;
  // Reducing at each digit keeps a long key from overflowing: "29" gives 2, then 29 % 26 = 3.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    value = (value * 10 + text[i++] - '0') % 26;
  if (i == digits) return false;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  if (i != text.size()) return false;
  // The remainder of a negative value is negative, so 26 is added: "-3" gives -3, then 23.
  shift = ((negative ? -value : value) % 26 + 26) % 26;
  return true;
}

int Caesar(std::string& text, const char* key, bool decipher) {
  int shift = 0;
  if (!ParseCaesarShift(key, shift)) return kCipherKeyError;
  if (shift == 0) return kCipherDone;
  if (decipher) shift = 26 - shift;
  for (char& c : text) ShiftLetter(c, shift);
  return kCipherDone;
}

int EncipherCaesar(std::string& text, const char* key) { return Caesar(text, key, false); }
int DecipherCaesar(std::string& text, const char* key) { return Caesar(text, key, true); }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int OneTimePad(std::string& text, const char* key, bool decipher) {
  std::string_view pad(key == nullptr ? "" : key);
  if (pad.empty()) return kCipherKeyError;
  for (char c : pad) {
    if (!IsAsciiLetter(c)) return kCipherKeyError;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    // The pad repeats over a longer text, and its position follows each byte, so blanks and digits
    // use up a pad letter although they stay unchanged.
    char letter = pad[i % pad.size()];
    int place = (letter | 0x20) - 'a' + 1;  // a = 1 to z = 26
    // Z has place 26, which comes to 0 in both directions and leaves the letter; with B, place 2,
    // a becomes c and deciphering shifts by 24.
    ShiftLetter(text[i], (decipher ? 26 - place : place) % 26);
  }
  return kCipherDone;
}

int EncipherOneTimePad(std::string& text, const char* key) { return OneTimePad(text, key, false); }
int DecipherOneTimePad(std::string& text, const char* key) { return OneTimePad(text, key, true); }

int DigestMD5(std::string& text, const char*) {
  text = Md5Hex(text);
  return kCipherDone;
}

}  // namespace

// The rows must stand in the order of CipherIndex and of the folded names, as callers index them
// and FindCipher stops early. Rot13 uses one function for both directions because 13 + 13
// completes the alphabet.
const std::array<CipherEntry, 5> kCiphers{{
    {"BitRoll",
     {KeyRule::None, nullptr, EncipherBitRoll},
     {KeyRule::None, nullptr, DecipherBitRoll}},
    {"Caesar", {KeyRule::Optional, "3", EncipherCaesar}, {KeyRule::Optional, "3", DecipherCaesar}},
    {"MD5", {KeyRule::Optional, nullptr, DigestMD5}, {KeyRule::Optional, nullptr, DigestMD5}},
    {"OneTimePad",
     {KeyRule::Required, nullptr, EncipherOneTimePad},
     {KeyRule::Required, nullptr, DecipherOneTimePad}},
    {"Rot13", {KeyRule::None, "13", EncipherCaesar}, {KeyRule::None, "13", EncipherCaesar}},
}};

namespace {

// The order of two names with ASCII letters folded, whatever the process locale.
int CompareNoCase(const char* a, const char* b) {
  auto fold = [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
  };
  for (;; ++a, ++b) {
    int difference = fold(*a) - fold(*b);
    if (difference != 0 || *a == '\0') return difference;
  }
}

}  // namespace

int FindCipher(const char* name) {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < kCiphers.size(); ++i) {
    int order = CompareNoCase(kCiphers[i].name, name);
    if (order == 0) return static_cast<int>(i);
    if (order > 0) break;  // the rows are sorted
  }
  return -1;
}

int ApplyCipher(const CipherOperation& operation, const char* key, std::string& text) {
  bool noKey = key == nullptr || *key == '\0';
  switch (operation.keyRule) {
    case KeyRule::Unsupported:
      return kCipherUnsupported;
    case KeyRule::Optional:
      if (noKey) key = operation.defaultKey;
      break;
    case KeyRule::None:
      if (!noKey) return kCipherKeyError;
      key = operation.defaultKey;
      break;
    case KeyRule::Required:
      if (noKey) return kCipherKeyError;
      break;
  }
  // An operation without a function succeeds and leaves the text alone, but only after its key
  // rule has passed.
  return operation.apply == nullptr ? kCipherDone : operation.apply(text, key);
}

std::string Md5Hex(std::string_view bytes) {
  MD5_CTX context;
  MD5Init(&context);
  MD5Update(&context, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  uint8_t digest[MD5_DIGEST_LENGTH];
  MD5Final(digest, &context);
  std::string hex;
  // Two digits for each byte keep leading zeros, so 0x0a adds "0a" and the 16 bytes give 32
  // characters.
  for (uint8_t byte : digest) hex += fmt::format("{:02x}", byte);
  return hex;
}

}  // namespace velmo
