#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/field_codec.h"
#include "model/data_file.h"
#include "model/query_head.h"
#include "model/query_specification.h"
#include "model/query_specification_server.h"

namespace velmo::test {

using Bytes = std::vector<uint8_t>;
using StoredSections = std::vector<std::pair<std::string, Bytes>>;

inline std::string Text(const CText& text) {
  return std::string(text.GetString(), text.GetCharCount());
}

// The sections that an action writes, in order, each with its bytes.
inline StoredSections WrittenSections(const TQuerySpecification& action) {
  TDataFile file;
  file.OpenImage();
  int32_t position = 0;
  TQueryHead head;
  EXPECT_EQ(action.Write(file, position, head), Status::Ok);
  TQuerySectionList map;
  EXPECT_EQ(ReadSectionMap(file, head.mapOffset, head.sectionCount, map), Status::Ok);
  StoredSections sections;
  std::span<const uint8_t> bytes = file.Bytes();
  for (const TQuerySection& s : map) {
    sections.emplace_back(s.tag.ToString(),
                          Bytes(bytes.begin() + s.offset, bytes.begin() + s.offset + s.size));
  }
  return sections;
}

// The bytes of the one section of that tag.
inline Bytes Section(const StoredSections& sections, const std::string& tag) {
  for (const auto& [t, bytes] : sections) {
    if (t == tag) return bytes;
  }
  ADD_FAILURE() << "no section " << tag;
  return {};
}

// Reads an action of type from the given sections, as a file of version would hold them.
inline Status ReadAction(FourCC type, const StoredSections& sections,
                         std::unique_ptr<TQuerySpecification>& action,
                         uint32_t version = kFileVersion) {
  TDataFile image;
  image.OpenImage();
  TQuerySectionList map;
  int32_t position = 0;
  for (const auto& [tag, bytes] : sections) {
    auto size = static_cast<int32_t>(bytes.size());
    EXPECT_EQ(
        image.WriteBytes(FourCC(tag[0], tag[1], tag[2], tag[3]), position, size, bytes.data()),
        Status::Ok);
    map.push_back({FourCC(tag[0], tag[1], tag[2], tag[3]), position, size});
    position += size;
  }
  TQueryHead head;
  head.version = version;
  head.type = type;
  head.mapOffset = position;
  head.sectionCount = static_cast<int32_t>(map.size());
  EXPECT_EQ(WriteSectionMap(image, map, position), Status::Ok);
  TDataFile file(Bytes(image.Bytes().begin(), image.Bytes().end()));
  action = TQuerySpecificationServer().CreateSpecification(type);
  return action->Read(file, head);
}

// Hand-written bytes: big-endian numbers, texts and zero-filled fixed fields.
class ByteWriter {
 public:
  ByteWriter& U32(uint32_t value) {
    size_t at = bytes_.size();
    bytes_.resize(at + 4);
    StoreUInt32(bytes_.data() + at, value, Endian::Big);
    return *this;
  }
  ByteWriter& Chars(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  // text in a field of size bytes, the rest zeros.
  ByteWriter& Field(const std::string& text, size_t size) {
    Bytes field(size, 0);
    std::copy(text.begin(), text.begin() + static_cast<ptrdiff_t>(std::min(text.size(), size)),
              field.begin());
    bytes_.insert(bytes_.end(), field.begin(), field.end());
    return *this;
  }
  ByteWriter& CString(const std::string& text) { return Chars(text).Field("", 1); }
  const Bytes& bytes() const { return bytes_; }
  operator Bytes() const { return bytes_; }  // NOLINT(google-explicit-constructor)

 private:
  Bytes bytes_;
};

}  // namespace velmo::test
