#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/field_codec.h"
#include "core/four_cc.h"
#include "model/query_document.h"
#include "model/query_specification.h"
#include "tests/model/model_fixture.h"

namespace velmo::test {

// Bytes written by hand from a layout table: zeros, then each field at its offset.
class Bytes {
 public:
  explicit Bytes(size_t size = 0) : bytes_(size, 0) {}

  Bytes& Text(size_t at, std::string_view text) {
    std::memcpy(bytes_.data() + at, text.data(), text.size());
    return *this;
  }
  Bytes& Big(size_t at, uint32_t value) {
    StoreUInt32(bytes_.data() + at, value, Endian::Big);
    return *this;
  }
  Bytes& Little(size_t at, uint32_t value) {
    StoreUInt32(bytes_.data() + at, value, Endian::Little);
    return *this;
  }
  Bytes& Code(size_t at, FourCC code) { return Big(at, code.Value()); }
  Bytes& Put(size_t at, const Bytes& bytes) {
    std::copy(bytes.bytes_.begin(), bytes.bytes_.end(), bytes_.begin() + at);
    return *this;
  }
  Bytes& Byte(size_t at, uint8_t value) {
    bytes_[at] = value;
    return *this;
  }
  // A record array: the count, then the records.
  static Bytes Array(std::initializer_list<Bytes> records) {
    Bytes out(4);
    out.Big(0, static_cast<uint32_t>(records.size()));
    for (const Bytes& record : records) {
      out.bytes_.insert(out.bytes_.end(), record.bytes_.begin(), record.bytes_.end());
    }
    return out;
  }

  const std::vector<uint8_t>& Get() const { return bytes_; }
  operator const std::vector<uint8_t>&() const { return bytes_; }  // NOLINT

 private:
  std::vector<uint8_t> bytes_;
};

using SectionList = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The sections of the action named name in a saved image, in the order of its section map.
inline SectionList ActionSections(const std::vector<uint8_t>& image, std::string_view name) {
  auto u32 = [&](size_t at) { return LoadUInt32(image.data() + at, Endian::Big); };
  SectionList out;
  uint32_t map = u32(8);
  for (uint32_t i = 0; i < u32(map); ++i) {
    size_t entry = map + 4 + 12 * i;
    if (FourCC(u32(entry)) != "head"_cc) continue;
    size_t head = u32(entry + 4);
    if (std::string_view(reinterpret_cast<const char*>(image.data() + head + 16)) != name) continue;
    uint32_t actionMap = u32(head + 8);
    for (uint32_t k = 0; k < u32(actionMap); ++k) {
      size_t section = actionMap + 4 + 12 * k;
      auto begin = image.begin() + u32(section + 4);
      out.emplace_back(FourCC(u32(section)).ToString(),
                       std::vector<uint8_t>(begin, begin + u32(section + 8)));
    }
  }
  return out;
}

inline std::vector<std::string> Tags(const SectionList& sections) {
  std::vector<std::string> tags;
  for (const auto& [tag, bytes] : sections) tags.push_back(tag);
  return tags;
}

inline std::vector<uint8_t> Section(const SectionList& sections, std::string_view tag) {
  for (const auto& [name, bytes] : sections) {
    if (name == tag) return bytes;
  }
  return {};
}

// A document whose root "_top" holds the given action, named "A", alone.
inline std::unique_ptr<TQueryDocument> DocumentWith(std::unique_ptr<TQuerySpecification> action) {
  auto document = std::make_unique<TQueryDocument>();
  auto root = MakeAction("cntr"_cc, "_top", "_top");
  action->SetName("A");
  action->SetParentName("_top");
  std::vector<TQuerySpecification*> actions{root.release(), action.release()};
  document->SetRootNode(BuildActionTree(actions));
  return document;
}

// The action "A" of a document made by DocumentWith, or of one loaded from its image.
inline TQuerySpecification* ActionA(const TQueryDocument& document) {
  return document.GetRootNode()->firstChild->spec;
}

// Saves the action alone in a document and answers its sections.
inline SectionList SavedSections(std::unique_ptr<TQuerySpecification> action) {
  return ActionSections(SaveImage(*DocumentWith(std::move(action))), "A");
}

// Replaces the bytes of one section of action "A" in an image made by DocumentWith: the new bytes
// go to the image's end and the map entry points there.
inline std::vector<uint8_t> WithSection(std::vector<uint8_t> image, std::string_view tag,
                                        const std::vector<uint8_t>& bytes) {
  auto u32 = [&](size_t at) { return LoadUInt32(image.data() + at, Endian::Big); };
  uint32_t map = u32(8);
  for (uint32_t i = 0; i < u32(map); ++i) {
    size_t entry = map + 4 + 12 * i;
    if (FourCC(u32(entry)) != "head"_cc) continue;
    size_t head = u32(entry + 4);
    if (std::string_view(reinterpret_cast<const char*>(image.data() + head + 16)) != "A") continue;
    uint32_t actionMap = u32(head + 8);
    for (uint32_t k = 0; k < u32(actionMap); ++k) {
      size_t section = actionMap + 4 + 12 * k;
      if (FourCC(u32(section)).ToString() != tag) continue;
      StoreUInt32(image.data() + section + 4, static_cast<uint32_t>(image.size()), Endian::Big);
      StoreUInt32(image.data() + section + 8, static_cast<uint32_t>(bytes.size()), Endian::Big);
      image.insert(image.end(), bytes.begin(), bytes.end());
      return image;
    }
  }
  ADD_FAILURE() << "no section " << tag;
  return image;
}

}  // namespace velmo::test
