/*
 * Checks the four-character code type and the reader and writer that move fixed-width fields
 * through byte buffers in either byte order. Fields are written in sequence and read back in the
 * same sequence, so both sides must agree on order and widths. The failure tests pin down that a
 * refused operation changes neither data nor position, while Ok() remembers that it happened.
 */
#include "core/field_codec.h"

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/four_cc.h"

namespace velmo {
namespace {

// Checked at compile time. The first character sits in the highest byte: 's' is 0x73, so the value
// begins with 0x73.
static_assert("srch"_cc.Value() == 0x73726368);
static_assert("oci "_cc == FourCC('o', 'c', 'i', ' '));
static_assert("ISEQ"_cc.ToLower() == "iseq"_cc);
static_assert("and "_cc < "or  "_cc);

TEST(FourCCTest, ByteOrders) {
  const FourCC code = "srch"_cc;
  EXPECT_EQ(code.ToBytes(Endian::Big), (std::array<uint8_t, 4>{'s', 'r', 'c', 'h'}));
  EXPECT_EQ(code.ToBytes(Endian::Little), (std::array<uint8_t, 4>{'h', 'c', 'r', 's'}));
  for (const Endian endian : {Endian::Big, Endian::Little}) {
    EXPECT_EQ(FourCC::FromBytes(code.ToBytes(endian).data(), endian), code);
  }
  EXPECT_EQ(code.ToString(), "srch");
  // Only the letters A to Z are folded; 0x80 and the digit stay.
  EXPECT_EQ(FourCC('A', 0x80, 'Z', '1').ToLower(), FourCC('a', 0x80, 'z', '1'));
}

TEST(FieldCodecTest, WritesAndReadsEachWidthInBothOrders) {
  for (const Endian endian : {Endian::Big, Endian::Little}) {
    std::vector<uint8_t> bytes;
    FieldWriter writer(bytes, endian);
    EXPECT_TRUE(writer.WriteUInt8(0xAB));
    EXPECT_TRUE(writer.WriteUInt16(0x1234));
    EXPECT_TRUE(writer.WriteInt32(-2));
    EXPECT_TRUE(writer.WriteFourCC("docu"_cc));
    EXPECT_TRUE(writer.WriteBytes("xy", 2));
    EXPECT_TRUE(writer.WriteZeros(3));
    // The fields take 1 + 2 + 4 + 4 + 2 + 3 = 16 bytes, with no padding between them.
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(writer.Position(), 16u);
    // Offset 1 holds the first byte of the 16-bit field, which is where the two orders differ.
    EXPECT_EQ(bytes[1], endian == Endian::Big ? 0x12 : 0x34);

    FieldReader reader(bytes, endian);
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    FourCC code;
    char xy[2];
    EXPECT_TRUE(reader.ReadUInt8(u8));
    EXPECT_TRUE(reader.ReadUInt16(u16));
    EXPECT_TRUE(reader.ReadInt32(i32));
    EXPECT_TRUE(reader.ReadFourCC(code));
    EXPECT_TRUE(reader.ReadBytes(xy, 2));
    EXPECT_TRUE(reader.Skip(3));
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(code, "docu"_cc);
    EXPECT_EQ(xy[1], 'y');
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_TRUE(reader.Ok());
  }
  const uint8_t big[] = {0x01, 0x00, 0x00, 0x02};
  EXPECT_EQ(LoadUInt32(big, Endian::Big), 0x01000002u);
  EXPECT_EQ(LoadUInt32(big, Endian::Little), 0x02000001u);
}

TEST(FieldCodecTest, ReadingPastTheEndFailsWithoutTouchingAnything) {
  const uint8_t bytes[] = {0, 0, 0, 7, 1, 2};
  FieldReader reader(bytes, sizeof bytes, Endian::Big);
  uint32_t value = 0;
  EXPECT_TRUE(reader.ReadUInt32(value));
  EXPECT_EQ(value, 7u);
  value = 99;
  // Four bytes are wanted and two are left, so the read is refused whole instead of using the two.
  EXPECT_FALSE(reader.ReadUInt32(value));
  EXPECT_EQ(value, 99u);
  EXPECT_EQ(reader.Position(), 4u);
  EXPECT_FALSE(reader.Ok()) << "a failure is remembered";

  uint8_t run[3] = {9, 9, 9};
  EXPECT_FALSE(reader.ReadBytes(run, 3));
  EXPECT_EQ(run[0], 9);
  // Position 4 plus SIZE_MAX wraps round to 3, so a check that adds before comparing would let
  // this through.
  EXPECT_FALSE(reader.Skip(SIZE_MAX));
  EXPECT_FALSE(reader.Seek(7));
  // Position 6 is the end and may be sought; 7 lies beyond it. Seeking and reading go on working
  // after the earlier failures.
  EXPECT_TRUE(reader.Seek(6));
  EXPECT_EQ(reader.Remaining(), 0u);
  std::span<const uint8_t> span;
  EXPECT_TRUE(reader.Seek(4));
  EXPECT_TRUE(reader.ReadSpan(2, span));
  EXPECT_EQ(span[1], 2);

  // A null buffer is acceptable with length 0, and reads from it simply fail.
  FieldReader empty(nullptr, 0, Endian::Little);
  uint8_t byte = 0;
  EXPECT_FALSE(empty.ReadUInt8(byte));
}

TEST(FieldCodecTest, WritingPastAFixedBufferFailsAndWritesNothing) {
  std::array<uint8_t, 6> buffer{};
  FieldWriter writer(buffer, Endian::Big);
  EXPECT_TRUE(writer.WriteUInt32(0xDEADBEEF));
  // Two of the six bytes are left, so none of the four is written.
  EXPECT_FALSE(writer.WriteUInt32(0x11111111));
  EXPECT_EQ(buffer[4], 0);
  EXPECT_FALSE(writer.Ok());
  // An earlier failure does not block a write that fits: these two bytes fill the buffer, and then
  // even one zero is refused.
  EXPECT_TRUE(writer.WriteInt16(-1));
  EXPECT_EQ(buffer[5], 0xFF);
  EXPECT_FALSE(writer.WriteZeros(1));
}

}  // namespace
}  // namespace velmo
