#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/four_cc.h"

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
//
// Objects that read and write the same fields in the same order use the Serialize members, one
// call for both directions; a load leaves the value as it was when the read fails.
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
  // Everything was read.
  bool AtEnd() const { return Remaining() == 0; }

  uint16_t Schema() const { return schema_; }
  void SetSchema(uint16_t schema) { schema_ = schema; }
  // A document's head: the current schema written, or the stored one read and published; false
  // when the head could not be read.
  bool SerializeSchema();

  void WriteInt16(uint16_t value);
  void WriteInt32(uint32_t value);
  void WriteString(std::string_view text);

  uint16_t ReadInt16();
  uint32_t ReadInt32();
  std::string ReadString();
  // A count of items that each take at least itemSize bytes; 0 and failed when the bytes left
  // cannot hold that many.
  uint32_t ReadCount(uint32_t itemSize);

  void Serialize(int32_t& value);
  void Serialize(int16_t& value);
  void Serialize(FourCC& value);
  void Serialize(std::string& text);
  // An object of a list is preceded by its class's name: storing writes it, loading fails unless
  // the name read is this one.
  void SerializeClassName(std::string_view name);
  // A list's count: storing writes `count` and answers it; loading answers the count read, as
  // ReadCount does.
  uint32_t SerializeCount(uint32_t count, uint32_t itemSize);

 private:
  bool Take(void* out, size_t count);

  std::string bytes_;
  size_t position_ = 0;
  bool loading_ = false;
  bool ok_ = true;
  uint16_t schema_ = kCurrentSchema;
};

}  // namespace velmo
