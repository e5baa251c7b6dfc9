#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/four_cc.h"

namespace velmo {

// Loads and stores of 16- and 32-bit fields at a known place; the caller has checked the bounds.
constexpr uint16_t LoadUInt16(const uint8_t* bytes, Endian endian) {
  return endian == Endian::Big ? static_cast<uint16_t>(bytes[0] << 8 | bytes[1])
                               : static_cast<uint16_t>(bytes[1] << 8 | bytes[0]);
}
constexpr uint32_t LoadUInt32(const uint8_t* bytes, Endian endian) {
  return endian == Endian::Big ? uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 |
                                     uint32_t{bytes[2]} << 8 | bytes[3]
                               : uint32_t{bytes[3]} << 24 | uint32_t{bytes[2]} << 16 |
                                     uint32_t{bytes[1]} << 8 | bytes[0];
}
constexpr void StoreUInt16(uint8_t* bytes, uint16_t value, Endian endian) {
  const uint8_t high = static_cast<uint8_t>(value >> 8), low = static_cast<uint8_t>(value);
  bytes[0] = endian == Endian::Big ? high : low;
  bytes[1] = endian == Endian::Big ? low : high;
}
constexpr void StoreUInt32(uint8_t* bytes, uint32_t value, Endian endian) {
  for (int i = 0; i < 4; ++i) {
    const int shift = endian == Endian::Big ? 24 - 8 * i : 8 * i;
    bytes[i] = static_cast<uint8_t>(value >> shift);
  }
}

// Reads fields one after another from a buffer that it does not own. A read that would pass the
// end fails, leaves its output and the position as they were, and marks the reader failed, so
// that a record can be read field by field and checked once with Ok().
class FieldReader {
 public:
  FieldReader(std::span<const uint8_t> bytes, Endian endian) : bytes_(bytes), endian_(endian) {}
  FieldReader(const void* bytes, std::size_t size, Endian endian)
      : FieldReader(std::span(static_cast<const uint8_t*>(bytes), size), endian) {}

  [[nodiscard]] bool ReadUInt8(uint8_t& value);
  [[nodiscard]] bool ReadUInt16(uint16_t& value);
  [[nodiscard]] bool ReadUInt32(uint32_t& value);
  [[nodiscard]] bool ReadInt16(int16_t& value);
  [[nodiscard]] bool ReadInt32(int32_t& value);
  [[nodiscard]] bool ReadFourCC(FourCC& value);
  // Copies count bytes to dst.
  [[nodiscard]] bool ReadBytes(void* dst, std::size_t count);
  // The next count bytes in place, without copying.
  [[nodiscard]] bool ReadSpan(std::size_t count, std::span<const uint8_t>& out);
  [[nodiscard]] bool Skip(std::size_t count);
  // Moves to an absolute position, at most the end.
  [[nodiscard]] bool Seek(std::size_t position);

  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return bytes_.size() - position_; }
  std::size_t Size() const { return bytes_.size(); }
  // False once any read has failed.
  bool Ok() const { return ok_; }

 private:
  const uint8_t* Take(std::size_t count);

  std::span<const uint8_t> bytes_;
  Endian endian_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

// Writes fields one after another into a buffer of fixed size that it does not own, or appends
// them to a vector. A write that would pass the end of a fixed buffer fails, writes nothing and
// marks the writer failed.
class FieldWriter {
 public:
  FieldWriter(std::span<uint8_t> bytes, Endian endian) : fixed_(bytes), endian_(endian) {}
  FieldWriter(void* bytes, std::size_t size, Endian endian)
      : FieldWriter(std::span(static_cast<uint8_t*>(bytes), size), endian) {}
  // Appends to out, which grows as needed.
  FieldWriter(std::vector<uint8_t>& out, Endian endian) : growing_(&out), endian_(endian) {
    position_ = out.size();
  }

  [[nodiscard]] bool WriteUInt8(uint8_t value);
  [[nodiscard]] bool WriteUInt16(uint16_t value);
  [[nodiscard]] bool WriteUInt32(uint32_t value);
  [[nodiscard]] bool WriteInt16(int16_t value);
  [[nodiscard]] bool WriteInt32(int32_t value);
  [[nodiscard]] bool WriteFourCC(FourCC value);
  [[nodiscard]] bool WriteBytes(const void* src, std::size_t count);
  [[nodiscard]] bool WriteZeros(std::size_t count);

  // Bytes written so far (in append mode, the size of the vector).
  std::size_t Position() const { return position_; }
  bool Ok() const { return ok_; }

 private:
  uint8_t* Take(std::size_t count);

  std::span<uint8_t> fixed_;
  std::vector<uint8_t>* growing_ = nullptr;
  Endian endian_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

}  // namespace velmo
