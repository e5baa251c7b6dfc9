#pragma once

#include <cstdint>
#include <vector>

#include "core/four_cc.h"
#include "core/status.h"
#include "core/text.h"

namespace velmo {

// The section file's own failure: a read or seek outside the data, a file that cannot be opened,
// read or written. Its number is -1, which the error table words as a lack of memory, so the loader
// reports a damaged file as Status::BadAppFile instead.
inline constexpr Status kSectionFileFailed = static_cast<Status>(-1);

// A positioned byte stream with typed sections on top. Every typed operation names the section's
// four-character tag and its absolute offset, so that a file is written in one pass with a running
// position and read back in any order through section maps. Integers and counts are big-endian;
// text bytes are stored as they are.
//
// While the scrambled flag is on, Read unscrambles what it reads and Write scrambles what it writes
// (the bodies of run-only application files). Scrambling rotates every byte by the same count, so
// it does not depend on the byte's position.
class TDiskFile {
 public:
  virtual ~TDiskFile() = default;

  virtual Status Seek(FourCC tag, int32_t offset) = 0;
  virtual Status Read(int32_t count, void* buffer) = 0;
  virtual Status Write(int32_t count, const void* buffer) = 0;
  virtual Status Flush() { return Status::Ok; }
  virtual Status Close() { return Status::Ok; }
  // What was written must not take the place of the file: a save has failed.
  virtual void Abandon() {}
  // The number of bytes in the file, or -1 when that cannot be known. Readers check every section
  // against it before they allocate.
  virtual int64_t GetSize() = 0;

  void SetScrambled(bool on) { scrambled_ = on; }
  bool IsScrambled() const { return scrambled_; }

  static void Scramble(int32_t count, uint8_t* buffer);
  static void Unscramble(int32_t count, uint8_t* buffer);

  // Typed reads. A section that does not lie inside the file fails before anything is allocated.
  // A failing read leaves the output empty (texts, data) or unchanged (numbers).
  Status ReadBytes(FourCC tag, int32_t offset, int32_t size, void* buffer);
  Status ReadData(FourCC tag, int32_t offset, int32_t size, CData& out);
  // A 32-bit big-endian number: the 4 bytes at offset, whatever size says (they must lie inside
  // the file).
  Status ReadLong(FourCC tag, int32_t offset, int32_t size, int32_t& out);
  // The section's bytes, less one final NUL when there is one. An empty section is an empty text.
  Status ReadText(FourCC tag, int32_t offset, int32_t size, CText& out);
  // A count and that many NUL-terminated texts, appended to out. A count that the section cannot
  // hold fails and appends nothing.
  Status ReadTextList(FourCC tag, int32_t offset, int32_t size, std::vector<CText>& out);

  // Typed writes. Each reports through size the bytes the section occupies, which the caller
  // records in its section map and adds to its running position.
  Status WriteBytes(FourCC tag, int32_t offset, int32_t size, const void* buffer);
  Status WriteData(FourCC tag, int32_t offset, int32_t& size, const CData& data);
  Status WriteLong(FourCC tag, int32_t offset, int32_t& size, int32_t value);
  // withNul: the text and one NUL (a single NUL for an empty text); else the characters alone.
  Status WriteText(FourCC tag, int32_t offset, int32_t& size, const CText& text, bool withNul);
  Status WriteTextList(FourCC tag, int32_t offset, int32_t& size, const std::vector<CText>& texts);

 protected:
  // Whether size bytes at offset lie inside the file (always true when the size is unknown).
  bool Holds(int32_t offset, int32_t size);

 private:
  bool scrambled_ = false;
};

// The path of an include file as a file provider expects it: leading '/' and '\' characters
// removed (unless nothing else follows them) and every '/' turned into '\'. Paths on disk keep '/'.
void NormalizeFilePath(CText& path);

}  // namespace velmo
