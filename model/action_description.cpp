#include "model/action_description.h"

#include "core/cipher_text.h"

namespace velmo::detail {

Status ReadCipherText(TDiskFile& file, const TQuerySection& section, CText& out) {
  CCipherText stored;
  if (Status status = file.ReadText(section.tag, section.offset, section.size, stored);
      status != Status::Ok) {
    out.Empty();
    return status;
  }
  (void)stored.Decipher(kBitRoll, nullptr);
  // A credential ends at its first NUL.
  out.AssignString(stored.GetString());
  return Status::Ok;
}

Status WriteCipherText(TDiskFile& file, FourCC tag, int32_t offset, int32_t& size,
                       const CText& text) {
  CCipherText stored;
  stored.AssignString(text.GetString());
  (void)stored.Encipher(kBitRoll, nullptr);
  return file.WriteText(tag, offset, size, stored, true);
}

}  // namespace velmo::detail
