#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

#include "model/disk_file.h"

namespace velmo {

// The section file over a whole file held in memory, or over a stdio stream.
//
// Application files are read whole (mode 1) and parsed from the image. They are written into an
// image too (modes 2, 5 and any other mode that creates the file), and Close replaces the file on
// disk with it in one step: written beside the file, flushed, renamed. A save that cannot be
// completed therefore fails at Close and leaves the old file whole. Modes 3, 4 and 6 (append and
// update) work on the stream itself.
//
// Every user closes the file before deleting it; the destructor discards what is not closed.
class TDataFile final : public TDiskFile {
 public:
  enum Mode : int32_t {
    kReadWhole = 1,   // "rb", read into memory at once
    kWrite = 2,       // "wb"
    kAppend = 3,      // "ab"
    kUpdate = 4,      // "r+b"
    kWriteRead = 5,   // "w+b"
    kAppendRead = 6,  // "a+b"
  };

  TDataFile() = default;
  // Memory mode over an image of a file that is already at hand, position 0.
  explicit TDataFile(std::vector<uint8_t> image);
  ~TDataFile() override;
  TDataFile(const TDataFile&) = delete;
  TDataFile& operator=(const TDataFile&) = delete;

  // Fails when something is open already, for an empty path, or when the file cannot be opened;
  // mode 1 also fails for a file that cannot be read whole or is empty.
  Status Open(const std::filesystem::path& path, int32_t mode);
  // An empty image to write into; Bytes() gives the result and Close discards it.
  void OpenImage();

  Status Seek(FourCC tag, int32_t offset) override;
  Status Read(int32_t count, void* buffer) override;
  Status Write(int32_t count, const void* buffer) override;
  Status Flush() override;
  // Frees the image or closes the stream. A file opened for writing is replaced now, and a
  // failure to do so is the result.
  Status Close() override;
  void Abandon() override { failed_ = true; }
  int64_t GetSize() override;

  // The image: what was read, or what was written so far.
  std::span<const uint8_t> Bytes() const { return image_; }

  static Status Remove(const std::filesystem::path& path);
  // The file's last change in nanoseconds since the epoch, 0 when it cannot be read.
  static int64_t GetModificationTime(const std::filesystem::path& path);

 private:
  std::FILE* stream_ = nullptr;
  bool memory_ = false;           // image_ is the file
  bool writable_ = false;         // image_ grows by Write
  std::filesystem::path target_;  // replaced by the image on Close; empty for OpenImage
  std::vector<uint8_t> image_;
  size_t position_ = 0;
  bool failed_ = false;  // a write failed or the save was abandoned: Close must not replace
  std::vector<uint8_t> scratch_;
};

}  // namespace velmo
