#include "core/field_codec.h"

#include <cstring>

namespace velmo {

const uint8_t* FieldReader::Take(std::size_t count) {
  if (count > Remaining()) {
    ok_ = false;
    return nullptr;
  }
  const uint8_t* at = bytes_.data() + position_;
  position_ += count;
  return at;
}

bool FieldReader::ReadUInt8(uint8_t& value) {
  const uint8_t* at = Take(1);
  if (at == nullptr) return false;
  value = *at;
  return true;
}

bool FieldReader::ReadUInt16(uint16_t& value) {
  const uint8_t* at = Take(2);
  if (at == nullptr) return false;
  value = LoadUInt16(at, endian_);
  return true;
}

bool FieldReader::ReadUInt32(uint32_t& value) {
  const uint8_t* at = Take(4);
  if (at == nullptr) return false;
  value = LoadUInt32(at, endian_);
  return true;
}

bool FieldReader::ReadInt16(int16_t& value) {
  uint16_t raw = 0;
  if (!ReadUInt16(raw)) return false;
  value = static_cast<int16_t>(raw);
  return true;
}

bool FieldReader::ReadInt32(int32_t& value) {
  uint32_t raw = 0;
  if (!ReadUInt32(raw)) return false;
  value = static_cast<int32_t>(raw);
  return true;
}

bool FieldReader::ReadFourCC(FourCC& value) {
  const uint8_t* at = Take(4);
  if (at == nullptr) return false;
  value = FourCC::FromBytes(at, endian_);
  return true;
}

bool FieldReader::ReadBytes(void* dst, std::size_t count) {
  const uint8_t* at = Take(count);
  if (at == nullptr) return false;
  if (count > 0) std::memcpy(dst, at, count);
  return true;
}

bool FieldReader::ReadSpan(std::size_t count, std::span<const uint8_t>& out) {
  const uint8_t* at = Take(count);
  if (at == nullptr) return false;
  out = std::span(at, count);
  return true;
}

bool FieldReader::Skip(std::size_t count) { return Take(count) != nullptr; }

bool FieldReader::Seek(std::size_t position) {
  if (position > bytes_.size()) {
    ok_ = false;
    return false;
  }
  position_ = position;
  return true;
}

uint8_t* FieldWriter::Take(std::size_t count) {
  if (growing_ != nullptr) {
    const std::size_t at = growing_->size();
    growing_->resize(at + count);
    position_ = growing_->size();
    return growing_->data() + at;
  }
  if (count > fixed_.size() - position_) {
    ok_ = false;
    return nullptr;
  }
  uint8_t* at = fixed_.data() + position_;
  position_ += count;
  return at;
}

bool FieldWriter::WriteUInt8(uint8_t value) {
  uint8_t* at = Take(1);
  if (at == nullptr) return false;
  *at = value;
  return true;
}

bool FieldWriter::WriteUInt16(uint16_t value) {
  uint8_t* at = Take(2);
  if (at == nullptr) return false;
  StoreUInt16(at, value, endian_);
  return true;
}

bool FieldWriter::WriteUInt32(uint32_t value) {
  uint8_t* at = Take(4);
  if (at == nullptr) return false;
  StoreUInt32(at, value, endian_);
  return true;
}

bool FieldWriter::WriteInt16(int16_t value) { return WriteUInt16(static_cast<uint16_t>(value)); }

bool FieldWriter::WriteInt32(int32_t value) { return WriteUInt32(static_cast<uint32_t>(value)); }

bool FieldWriter::WriteFourCC(FourCC value) {
  uint8_t* at = Take(4);
  if (at == nullptr) return false;
  const auto bytes = value.ToBytes(endian_);
  std::memcpy(at, bytes.data(), bytes.size());
  return true;
}

bool FieldWriter::WriteBytes(const void* src, std::size_t count) {
  uint8_t* at = Take(count);
  if (at == nullptr) return false;
  if (count > 0) std::memcpy(at, src, count);
  return true;
}

bool FieldWriter::WriteZeros(std::size_t count) {
  uint8_t* at = Take(count);
  if (at == nullptr) return false;
  if (count > 0) std::memset(at, 0, count);
  return true;
}

}  // namespace velmo
