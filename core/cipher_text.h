#pragma once

#include "core/ciphers.h"
#include "core/text.h"

namespace velmo {

// A text whose contents are stored enciphered: credentials in application files and in the
// registry go through Encipher(kBitRoll, nullptr) before they are written and Decipher after they
// are read. The enciphered form of a non-empty text is non-empty and holds no NUL byte.
class CCipherText : public CText {
 public:
  CCipherText() = default;
  using CText::CText;
  using CText::operator=;
  ~CCipherText() override;

  // kCipherUnsupported for an index outside the registry, kCipherKeyError (text unchanged) for a
  // key the cipher does not take, else kCipherDone.
  int Encipher(int cipher, const char* key);
  int Decipher(int cipher, const char* key);
  int ApplyCipher(const CipherOperation& operation, const char* key);
};

}  // namespace velmo
