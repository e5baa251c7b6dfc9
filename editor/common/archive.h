#pragma once

// The archive in which the builders' documents are saved and read back: a byte stream of
// little-endian numbers, counts, length-prefixed texts and class-named objects, with the schema
// of the document being read. Reading trusts nothing it reads: a count or length that the bytes
// cannot back, or a read past the end, fails the archive, and every later read fails too.

#include <cstdint>
#include <string>
#include <vector>

#include "core/field_codec.h"
#include "core/four_cc.h"

namespace velmo {

class CColumnBaseInfo;
class CDSPref;
class CJoinInfo;

class CArchive {
 public:
  // An archive that stores into an empty buffer.
  CArchive();
  // An archive that loads the bytes.
  explicit CArchive(std::vector<uint8_t> bytes);
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsStoring() const { return storing_; }
  bool IsLoading() const { return !storing_; }
  // False once any read or write failed.
  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }
  // The stored bytes.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // Everything was read.
  bool AtEnd() const { return position_ == bytes_.size(); }
  // The bytes left to read.
  size_t Remaining() const { return storing_ ? 0 : bytes_.size() - position_; }

  // The schema of the document being read or written; nested forms test it.
  uint16_t GetSchema() const { return schema_; }
  void SetSchema(uint16_t schema) { schema_ = schema; }

  void WriteUInt16(uint16_t value);
  void WriteInt16(int16_t value) { WriteUInt16(static_cast<uint16_t>(value)); }
  void WriteInt32(int32_t value);
  void WriteFourCC(FourCC value) { WriteInt32(static_cast<int32_t>(value.Value())); }
  // Counts: 16 bits, or 0xFFFF and 32 bits.
  void WriteCount(uint32_t count);
  // Texts: their length (one byte below 0xFF, else 0xFF and 16 bits below 0xFFFF, else 0xFFFF
  // and 32 bits), then their bytes.
  void WriteString(const std::string& text);

  bool ReadUInt16(uint16_t& value);
  bool ReadInt16(int16_t& value);
  bool ReadInt32(int32_t& value);
  bool ReadFourCC(FourCC& value);
  // A count of elements each at least `least_size` bytes long; refused when the rest of the
  // archive cannot hold them.
  bool ReadCount(uint32_t& count, uint32_t least_size = 1);
  bool ReadString(std::string& text);

  // One call for both directions.
  void Serialize(int32_t& value);
  void Serialize(int16_t& value);
  void Serialize(FourCC& value);
  void Serialize(std::string& text);

  // A class-named object: storing writes the name, loading checks that the name is the one
  // expected (an archive naming another class fails).
  void SerializeClassName(const char* name);

 private:
  bool Take(size_t count, const uint8_t*& out);

  bool storing_;
  bool ok_ = true;
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
  uint16_t schema_ = 0;
};

// The archive forms of the editor's shared value types.
//
// A data-source definition: type, name, host, database, password, user, then the database user
// and password and the DBMS name, user and password (read only from schema 14 on). Passwords are
// stored enciphered, and read as they stand below schema 16.
void Serialize(CArchive& archive, CDSPref& definition);
// A join: both tables and columns, the operator and the outer-join flag.
void Serialize(CArchive& archive, CJoinInfo& join);
// A grid row's column: name, data type, table, owner.
void Serialize(CArchive& archive, CColumnBaseInfo& column);

}  // namespace velmo
