#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

// The result of a cipher operation.
enum CipherResult : int { kCipherDone = 0, kCipherUnsupported = 1, kCipherKeyError = 2 };

// How a cipher direction takes its key.
enum class KeyRule : int32_t {
  Unsupported = 0,  // the direction does not exist
  Optional = 1,     // an absent or empty key becomes the default key
  None = 2,         // no key may be given; the default key is used
  Required = 3,     // a non-empty key must be given
};

// One direction of a cipher over the bytes of a text, in place. A key error leaves the text.
using CipherFunction = int (*)(std::string& text, const char* key);

struct CipherOperation {
  KeyRule keyRule;
  const char* defaultKey;
  CipherFunction apply;
};

struct CipherEntry {
  const char* name;
  CipherOperation encipher;
  CipherOperation decipher;
};

// The cipher registry, in case-insensitive order of the names. Index 0, BitRoll, scrambles the
// stored credentials; it is obfuscation and no protection, but it is the stored format.
enum CipherIndex : int { kBitRoll = 0, kCaesar = 1, kMd5 = 2, kOneTimePad = 3, kRot13 = 4 };
extern const std::array<CipherEntry, 5> kCiphers;

// The index of the cipher of that name, ignoring case; -1 for null or an unknown name.
int FindCipher(const char* name);

// Applies a cipher direction by its key rule.
int ApplyCipher(const CipherOperation& operation, const char* key, std::string& text);

// The lower-case hex MD5 digest of the bytes.
std::string Md5Hex(std::string_view bytes);

}  // namespace velmo
