/*
 * Converts action heads and section maps between their big-endian file form and memory. A reader
 * calls ReadQueryHead first, because the head's mapOffset and sectionCount are what ReadSectionMap
 * needs to find and bound the map. Writing runs the other way: the sections must already be
 * placed, since WriteSectionMap records their offsets, and the head comes last because it names
 * the map's position.
 */
#include "model/query_head.h"

#include <cstring>

#include "core/field_codec.h"

namespace velmo {

namespace {

constexpr int32_t kEntrySize = 12;

}  // namespace

// The head is assigned only after the whole block was read, so a failed read leaves it unchanged.
// The version is stored as read, without testing it.
Status ReadQueryHead(TDiskFile& file, int32_t offset, TQueryHead& head) {
  uint8_t bytes[TQueryHead::kSize];
  if (Status status = file.ReadBytes("head"_cc, offset, TQueryHead::kSize, bytes);
      status != Status::Ok) {
    return status;
  }
  head.version = LoadUInt32(bytes, Endian::Big);
  head.type = FourCC::FromBytes(bytes + 4, Endian::Big);
  head.mapOffset = static_cast<int32_t>(LoadUInt32(bytes + 8, Endian::Big));
  head.sectionCount = static_cast<int32_t>(LoadUInt32(bytes + 12, Endian::Big));
  const uint8_t* name = bytes + 16;
  // Only 31 of the 32 name bytes are searched, so a field without a NUL gives a 31-character name.
  const void* nul = std::memchr(name, 0, kMaxActionName);
  uint32_t length = nul != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - name)
                                   : kMaxActionName;
  head.name.AssignBytes(name, length);
  return Status::Ok;
}

Status WriteQueryHead(TDiskFile& file, int32_t offset, const TQueryHead& head) {
  // Zero filling pads the name and ends it: at most bytes 16 to 46 are copied, so byte 47 stays
  // NUL.
  uint8_t bytes[TQueryHead::kSize] = {};
  StoreUInt32(bytes, head.version, Endian::Big);
  StoreUInt32(bytes + 4, head.type.Value(), Endian::Big);
  StoreUInt32(bytes + 8, static_cast<uint32_t>(head.mapOffset), Endian::Big);
  StoreUInt32(bytes + 12, static_cast<uint32_t>(head.sectionCount), Endian::Big);
  std::memcpy(bytes + 16, head.name.GetString(),
              std::min(head.name.GetCharCount(), kMaxActionName));
  return file.WriteBytes("head"_cc, offset, TQueryHead::kSize, bytes);
}

Status ReadSectionMap(TDiskFile& file, int32_t offset, int32_t headCount,
                      TQuerySectionList& sections) {
  sections.clear();
  int32_t count = 0;
  if (Status status = file.ReadLong("smap"_cc, offset, 4, count); status != Status::Ok) {
    return status;
  }
  // The head's count is only an upper limit; a map with fewer entries is accepted.
  if (count < 0 || count > headCount) return Status::BadAppFile;
  // Computed in 64 bits: 200,000,000 entries need 2,400,000,000 bytes, more than an int32_t holds.
  int64_t bytesNeeded = int64_t{count} * kEntrySize;
  // A negative size skips the test below. Otherwise it runs before the buffer is allocated, so a
  // damaged count cannot demand memory for entries the file does not have.
  int64_t fileSize = file.GetSize();
  if (fileSize >= 0 && offset + 4 + bytesNeeded > fileSize) return Status::BadAppFile;
  std::vector<uint8_t> bytes(static_cast<size_t>(bytesNeeded));
  if (Status status =
          file.ReadBytes("smap"_cc, offset + 4, static_cast<int32_t>(bytesNeeded), bytes.data());
      status != Status::Ok) {
    return status;
  }
  sections.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = bytes.data() + i * kEntrySize;
    sections.push_back({FourCC::FromBytes(entry, Endian::Big),
                        static_cast<int32_t>(LoadUInt32(entry + 4, Endian::Big)),
                        static_cast<int32_t>(LoadUInt32(entry + 8, Endian::Big))});
  }
  return Status::Ok;
}

Status WriteSectionMap(TDiskFile& file, const TQuerySectionList& sections, int32_t& position) {
  std::vector<uint8_t> bytes(4 + sections.size() * kEntrySize);
  StoreUInt32(bytes.data(), static_cast<uint32_t>(sections.size()), Endian::Big);
  uint8_t* entry = bytes.data() + 4;
  for (const TQuerySection& section : sections) {
    StoreUInt32(entry, section.tag.Value(), Endian::Big);
    StoreUInt32(entry + 4, static_cast<uint32_t>(section.offset), Endian::Big);
    StoreUInt32(entry + 8, static_cast<uint32_t>(section.size), Endian::Big);
    entry += kEntrySize;
  }
  // Guarantees that position + size still fits an int32_t when position is advanced.
  if (bytes.size() > static_cast<size_t>(INT32_MAX - position)) return kSectionFileFailed;
  auto size = static_cast<int32_t>(bytes.size());
  if (Status status = file.WriteBytes("smap"_cc, position, size, bytes.data());
      status != Status::Ok) {
    return status;
  }
  position += size;
  return Status::Ok;
}

}  // namespace velmo
