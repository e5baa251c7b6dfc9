/*
 * Runs a registry cipher over a text's own bytes: Encipher and Decipher pick the direction's
 * operation by index, and ApplyCipher carries it out on a copy.
 */
#include "core/cipher_text.h"

#include <string>

namespace velmo {

CCipherText::~CCipherText() = default;

int CCipherText::Encipher(int cipher, const char* key) {
  if (cipher < 0 || cipher >= static_cast<int>(kCiphers.size())) return kCipherUnsupported;
  return ApplyCipher(kCiphers[cipher].encipher, key);
}

int CCipherText::Decipher(int cipher, const char* key) {
  if (cipher < 0 || cipher >= static_cast<int>(kCiphers.size())) return kCipherUnsupported;
  return ApplyCipher(kCiphers[cipher].decipher, key);
}

int CCipherText::ApplyCipher(const CipherOperation& operation, const char* key) {
  std::string bytes(IsEmpty() ? "" : GetData(), GetCharCount());
  int result = velmo::ApplyCipher(operation, key, bytes);
  // Only a finished operation is written back, so a key error leaves the text as it was.
  if (result == kCipherDone) AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return result;
}

}  // namespace velmo
