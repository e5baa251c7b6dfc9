#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/four_cc.h"
#include "core/status.h"
#include "core/text.h"
#include "model/disk_file.h"

namespace velmo {

// Format versions of application files. 0x01000001 is the previous major version's format, read
// and then converted; every head is written with kFileVersion.
inline constexpr uint32_t kOldFileVersion = 0x01000001;
inline constexpr uint32_t kFileVersion = 0x01000002;
inline constexpr uint32_t kLongAssignFileVersion = 0x01000003;

// Whether a head of this version can be read.
constexpr bool IsReadableVersion(uint32_t version) {
  return version == kOldFileVersion || version == kFileVersion || version == kLongAssignFileVersion;
}

// An action's name is stored in the 32-byte name field of its head, NUL-terminated.
inline constexpr uint32_t kMaxActionName = 31;

// The 48-byte head of the file and of every action, big-endian in the file: version, type, the
// offset of the section map, the number of its entries, and the action's name.
struct TQueryHead {
  static constexpr int32_t kSize = 48;

  uint32_t version = 0;
  FourCC type;
  int32_t mapOffset = 0;
  int32_t sectionCount = 0;
  CText name;  // at most kMaxActionName characters; nothing in the document's head
};

// One entry of a section map: tag, absolute offset of the section's first byte, size in bytes.
struct TQuerySection {
  FourCC tag;
  int32_t offset = 0;
  int32_t size = 0;
};
using TQuerySectionList = std::vector<TQuerySection>;

// Adds to a memory estimate, stopping at the largest figure it can hold.
inline void AddMemorySize(int32_t& total, int64_t amount) {
  total = static_cast<int32_t>(std::clamp<int64_t>(total + amount, 0, INT32_MAX));
}

Status ReadQueryHead(TDiskFile& file, int32_t offset, TQueryHead& head);
Status WriteQueryHead(TDiskFile& file, int32_t offset, const TQueryHead& head);

// Reads the section map at offset: a count, then that many 12-byte entries. A map that does not
// lie inside the file, or whose count exceeds the head's, fails.
Status ReadSectionMap(TDiskFile& file, int32_t offset, int32_t headCount,
                      TQuerySectionList& sections);
// Writes the list as a section map at position (tag 'smap') and advances position past it.
Status WriteSectionMap(TDiskFile& file, const TQuerySectionList& sections, int32_t& position);

}  // namespace velmo
