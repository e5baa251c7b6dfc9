#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>

namespace velmo {

enum class Endian { Big, Little };

// A four-character code: four bytes read as one 32-bit value, the first character in the top byte,
// so that 'srch' compares and sorts as the number the file formats store. How a code is laid out
// in bytes is a question of each format: application files hold it big-endian, the preferences
// file and the registry in the machine's order, hence the explicit conversions.
class FourCC {
 public:
  constexpr FourCC() = default;
  constexpr explicit FourCC(uint32_t value) : value_(value) {}
  constexpr FourCC(char a, char b, char c, char d)
      : value_(uint32_t{static_cast<uint8_t>(a)} << 24 | uint32_t{static_cast<uint8_t>(b)} << 16 |
               uint32_t{static_cast<uint8_t>(c)} << 8 | uint32_t{static_cast<uint8_t>(d)}) {}

  constexpr uint32_t Value() const { return value_; }

  // The code from four stored bytes, and the four bytes that store it.
  static constexpr FourCC FromBytes(const uint8_t* bytes, Endian endian) {
    return endian == Endian::Big ? FourCC(static_cast<char>(bytes[0]), static_cast<char>(bytes[1]),
                                          static_cast<char>(bytes[2]), static_cast<char>(bytes[3]))
                                 : FourCC(static_cast<char>(bytes[3]), static_cast<char>(bytes[2]),
                                          static_cast<char>(bytes[1]), static_cast<char>(bytes[0]));
  }
  constexpr std::array<uint8_t, 4> ToBytes(Endian endian) const {
    std::array<uint8_t, 4> big{static_cast<uint8_t>(value_ >> 24),
                               static_cast<uint8_t>(value_ >> 16),
                               static_cast<uint8_t>(value_ >> 8), static_cast<uint8_t>(value_)};
    if (endian == Endian::Big) return big;
    return {big[3], big[2], big[1], big[0]};
  }

  // The four characters, first character first ('srch' gives "srch").
  std::string ToString() const {
    const auto bytes = ToBytes(Endian::Big);
    return std::string(bytes.begin(), bytes.end());
  }

  // Each of the four bytes with the ASCII letters lower-cased; codes read from texts compare so.
  constexpr FourCC ToLower() const {
    uint32_t result = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
      uint32_t byte = (value_ >> shift) & 0xFF;
      if (byte >= 'A' && byte <= 'Z') byte += 'a' - 'A';
      result |= byte << shift;
    }
    return FourCC(result);
  }

  constexpr bool operator==(const FourCC&) const = default;
  constexpr std::strong_ordering operator<=>(const FourCC& other) const {
    return value_ <=> other.value_;
  }

 private:
  uint32_t value_ = 0;
};

// "srch"_cc: the code of a four-character literal; any other length does not compile.
consteval FourCC operator""_cc(const char* text, std::size_t length) {
  if (length != 4) throw "a four-character code has four characters";
  return FourCC(text[0], text[1], text[2], text[3]);
}

}  // namespace velmo
