/*
 * Keeps one byte string that writes append to and reads walk through with a position. Take does
 * the bounds check and copy for the read primitives, so a failure there blocks the reads after it.
 * The Serialize members choose between those primitives and the writes by the archive's direction.
 */
#include "editor/common/archive.h"

#include <cstring>
#include <utility>

namespace velmo {

bool CArchive::SerializeSchema() {
  if (IsStoring()) {
    // Set before anything nested is written, so objects that choose their form by the schema agree
    // with the head.
    SetSchema(kCurrentSchema);
    WriteInt16(kCurrentSchema);
    return true;
  }
  const uint16_t schema = ReadInt16();
  if (!Ok()) return false;
  SetSchema(schema);
  return true;
}

void CArchive::WriteInt16(uint16_t value) {
  bytes_.push_back(static_cast<char>(value & 0xff));
  bytes_.push_back(static_cast<char>(value >> 8));
}

void CArchive::WriteInt32(uint32_t value) {
  // Low byte first: 0x12345678 is stored as 78 56 34 12.
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<char>(value >> shift));
}

void CArchive::WriteString(std::string_view text) {
  WriteInt32(static_cast<uint32_t>(text.size()));
  bytes_.append(text);
}

bool CArchive::Take(void* out, size_t count) {
  // Compares with the bytes left instead of adding to the position, so a huge count cannot wrap. A
  // failed read leaves the position where it was.
  if (!ok_ || Remaining() < count) {
    ok_ = false;
    return false;
  }
  std::memcpy(out, bytes_.data() + position_, count);
  position_ += count;
  return true;
}

uint16_t CArchive::ReadInt16() {
  unsigned char bytes[2] = {};
  if (!Take(bytes, sizeof bytes)) return 0;
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t CArchive::ReadInt32() {
  unsigned char bytes[4] = {};
  if (!Take(bytes, sizeof bytes)) return 0;
  // Each byte is widened before its shift; a top byte of 0x80 or more would not fit a signed int.
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

std::string CArchive::ReadString() {
  // The length is checked against the bytes left before the string is allocated.
  uint32_t length = ReadCount(1);
  std::string text(length, '\0');
  if (!Take(text.data(), length)) return {};
  return text;
}

uint32_t CArchive::ReadCount(uint32_t itemSize) {
  uint32_t count = ReadInt32();
  if (!ok_) return 0;
  // Dividing avoids an overflowing product. With 50 bytes left and 20-byte items, 50 / 20 = 2, so
  // a count of 3 fails.
  if (itemSize > 0 && count > Remaining() / itemSize) {
    ok_ = false;
    return 0;
  }
  return count;
}

void CArchive::Serialize(int32_t& value) {
  if (IsStoring()) {
    WriteInt32(static_cast<uint32_t>(value));
    return;
  }
  const uint32_t read = ReadInt32();
  if (ok_) value = static_cast<int32_t>(read);
}

void CArchive::Serialize(int16_t& value) {
  if (IsStoring()) {
    WriteInt16(static_cast<uint16_t>(value));
    return;
  }
  const uint16_t read = ReadInt16();
  if (ok_) value = static_cast<int16_t>(read);
}

void CArchive::Serialize(FourCC& value) {
  if (IsStoring()) {
    WriteInt32(value.Value());
    return;
  }
  const uint32_t read = ReadInt32();
  if (ok_) value = FourCC(read);
}

void CArchive::Serialize(std::string& text) {
  if (IsStoring()) {
    WriteString(text);
    return;
  }
  std::string read = ReadString();
  if (ok_) text = std::move(read);
}

void CArchive::SerializeClassName(std::string_view name) {
  if (IsStoring()) {
    WriteString(name);
    return;
  }
  if (ReadString() != name) ok_ = false;
}

uint32_t CArchive::SerializeCount(uint32_t count, uint32_t itemSize) {
  if (!IsStoring()) return ReadCount(itemSize);
  WriteInt32(count);
  return count;
}

}  // namespace velmo
