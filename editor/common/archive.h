#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

// The stored form of the editor's own documents and of the objects they hold (data-source
// definitions, catalog tables and columns): numbers little-endian, texts as a 32-bit byte count
// followed by the bytes, lists as a 32-bit count followed by the items.
//
// An archive either stores into its bytes or loads from them. A load that runs past the end, or
// meets a count that the bytes left cannot back, fails: the archive is then marked failed, the
// value read stays at its default, and every later read fails too, so a reader reads a whole
// record and checks Ok() once.
//
// Documents publish their schema on the archive (SetSchema) after reading their head, before their
// nested objects are read; those objects choose their form by it.
class CArchive {
 public:
  // The schema that documents write.
  static constexpr uint16_t kCurrentSchema = 16;

  // An archive that stores.
  CArchive() = default;
  // An archive that loads the bytes.
  explicit CArchive(std::string bytes) : bytes_(std::move(bytes)), loading_(true) {}

  bool IsStoring() const { return !loading_; }
  bool IsLoading() const { return loading_; }
  bool Ok() const { return ok_; }
  // Marks a load failed, for a reader that meets what it cannot read.
  void Fail() { ok_ = false; }
  const std::string& Bytes() const { return bytes_; }
  // Bytes not read yet.
  size_t Remaining() const { return bytes_.size() - position_; }

  uint16_t Schema() const { return schema_; }
  void SetSchema(uint16_t schema) { schema_ = schema; }

  void WriteInt16(uint16_t value);
  void WriteInt32(uint32_t value);
  void WriteString(std::string_view text);

  uint16_t ReadInt16();
  uint32_t ReadInt32();
  std::string ReadString();
  // A count of items that each take at least itemSize bytes; 0 and failed when the bytes left
  // cannot hold that many.
  uint32_t ReadCount(uint32_t itemSize);

 private:
  bool Take(void* out, size_t count);

  std::string bytes_;
  size_t position_ = 0;
  bool loading_ = false;
  bool ok_ = true;
  uint16_t schema_ = kCurrentSchema;
};

}  // namespace velmo
