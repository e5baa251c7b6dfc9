/*
 * Exercises the string class in its two modes: owned storage that grows, and a bounded field that
 * shows hashes when it is full. It also covers formatting and the stream form. An in-memory stream
 * stands in for real input and output, so a test can inspect the written bytes or supply a damaged
 * length.
 */
#include "core/istring.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velmo {
namespace {

// A stream over a vector of bytes.
class MemoryStream : public TStream {
 public:
  bool IsUsable() const override { return true; }
  bool ReadBytes(void* dst, std::size_t count) override {
    // Subtracting keeps a huge count from wrapping, since position never passes the size. A
    // refused read copies nothing and leaves position alone.
    if (count > bytes.size() - position) return false;
    std::memcpy(dst, bytes.data() + position, count);
    position += count;
    return true;
  }
  bool WriteBytes(const void* src, std::size_t count) override {
    const auto* p = static_cast<const uint8_t*>(src);
    // Writes append at the end whatever the read position, so a text written first can be read
    // back without a rewind.
    bytes.insert(bytes.end(), p, p + count);
    return true;
  }
  std::vector<uint8_t> bytes;
  std::size_t position = 0;
};

TEST(IStringTest, FormatsUpToItsLimit) {
  TIString text;
  text.Format("%s-%d", "code", -7);
  EXPECT_STREQ(text.GetString(), "code--7");
  text.Format("%s", std::string(16384, 'x').c_str());
  EXPECT_EQ(text.GetLength(), 16384u);
  text.Format("%s", std::string(20000, 'x').c_str());
  EXPECT_EQ(text.GetLength(), 0u) << "too long a result leaves it empty";
  text.Format("%d", "not a number");
  EXPECT_EQ(text.GetLength(), 0u) << "a bad format cannot misread an argument";
}

TEST(IStringTest, GrowsWhenOwnedAndShowsHashesWhenBoundedAndFull) {
  TIString owned;
  owned.Allocate(8);
  owned.Append("abcdef");
  // Seven characters and the terminator fill the 8 bytes exactly, so the capacity stays; the next
  // append has to grow it.
  owned.Append("g");
  EXPECT_STREQ(owned.GetString(), "abcdefg");
  EXPECT_EQ(owned.GetCapacity(), 8u);
  // The count limits the source to "hi".
  owned.Append("hij", 2);
  EXPECT_STREQ(owned.GetString(), "abcdefghi");

  TIString field("abc", 6, false);
  field.Append("d");
  EXPECT_STREQ(field.GetString(), "abcd");
  field.Append("e");  // would need all 6 bytes
  EXPECT_STREQ(field.GetString(), "####");
  field.Assign("xy");
  EXPECT_STREQ(field.GetString(), "xy");

  TIString fresh;
  fresh.Append("first");
  EXPECT_STREQ(fresh.GetString(), "first");
  EXPECT_TRUE(fresh.IsEqual("first"));
  // A string that was never given a text equals null, not the empty string.
  EXPECT_FALSE(TIString().IsEqual(""));
  EXPECT_TRUE(TIString().IsEqual(nullptr));
}

TEST(IStringTest, StreamFormIsLittleEndianLengthAndCharacters) {
  MemoryStream stream;
  TIString("hello", 0, true).Write(stream);
  // The length is 5: the terminator is neither counted nor written.
  EXPECT_EQ(stream.bytes, (std::vector<uint8_t>{5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'}));
  TIString back;
  back.Read(stream);
  EXPECT_STREQ(back.GetString(), "hello");
}

TEST(IStringTest, ALengthTheStreamCannotBackLeavesItEmpty) {
  MemoryStream stream;
  // The little-endian length is 0x7FFFFFFF, but two bytes follow. The old text is dropped as well,
  // not kept.
  stream.bytes = {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'};
  TIString text("old", 0, true);
  text.Read(stream);
  EXPECT_EQ(text.GetLength(), 0u);
  EXPECT_EQ(text.GetData(), nullptr);
}

}  // namespace
}  // namespace velmo
