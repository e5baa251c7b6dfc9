/*
 * Implements the section file over two back ends: an image held in memory, or a stdio stream that
 * works on the file directly. The operations test memory_ first and fall back to stream_, so at
 * most one of them serves a call. Open or OpenImage picks the back end, Seek sets the position,
 * and Read and Write advance it, applying the base class's scrambling around the raw transfer. In
 * the creating modes nothing reaches the disk before Close, which also resets the state so that
 * the object can be opened again.
 */
#include "model/data_file.h"

#include <sys/stat.h>

#include <cstring>
#include <system_error>

#include "core/replace_file.h"

namespace velmo {

namespace {

// A null result tells Open to use an image, so a mode number outside the enum ends up as a
// creating mode too.
const char* StdioMode(int32_t mode) {
  switch (mode) {
    case TDataFile::kAppend:
      return "ab";
    case TDataFile::kUpdate:
      return "r+b";
    case TDataFile::kAppendRead:
      return "a+b";
    default:
      return nullptr;  // written through an image
  }
}

}  // namespace

// writable_ stays false here, so Write and Flush fail and Close leaves the disk alone.
TDataFile::TDataFile(std::vector<uint8_t> image) : memory_(true), image_(std::move(image)) {}

TDataFile::~TDataFile() {
  if (stream_ != nullptr) std::fclose(stream_);
}

Status TDataFile::Open(const std::filesystem::path& path, int32_t mode) {
  if (memory_ || stream_ != nullptr || path.empty()) return kSectionFileFailed;
  if (mode == kReadWhole) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return kSectionFileFailed;
    std::vector<uint8_t> image;
    uint8_t chunk[65536];
    size_t got;
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart, and it must be asked before fclose ends the stream.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
      image.insert(image.end(), chunk, chunk + got);
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    // Offsets are int32_t, so a larger image could not be addressed in full.
    if (failed || image.empty() || image.size() > INT32_MAX) return kSectionFileFailed;
    image_ = std::move(image);
    memory_ = true;
    position_ = 0;
    return Status::Ok;
  }
  if (const char* stdio = StdioMode(mode)) {
    stream_ = std::fopen(path.c_str(), stdio);
    return stream_ != nullptr ? Status::Ok : kSectionFileFailed;
  }
  // Creating modes: make sure the folder can take the file now, so that Open fails as the user
  // would expect; the file itself is replaced on Close.
  std::error_code error;
  std::filesystem::path folder = path.parent_path();
  // A bare file name has an empty parent path and means the current folder, so there is nothing to
  // check.
  if (!folder.empty() && !std::filesystem::is_directory(folder, error)) return kSectionFileFailed;
  // OpenImage clears target_, so the path must be stored after this call or Close would discard
  // the image.
  OpenImage();
  target_ = path;
  return Status::Ok;
}

void TDataFile::OpenImage() {
  image_.clear();
  memory_ = true;
  writable_ = true;
  failed_ = false;
  position_ = 0;
  target_.clear();
}

Status TDataFile::Seek(FourCC, int32_t offset) {
  if (offset < 0) return kSectionFileFailed;
  if (memory_) {
    // Reading, a seek to the end fails; writing, the end is where the next section goes.
    size_t limit = writable_ ? image_.size() + 1 : image_.size();
    // With an image of 10 bytes, a reader may seek to 0 through 9 and a writer to 0 through 10.
    if (static_cast<size_t>(offset) >= limit) return kSectionFileFailed;
    position_ = static_cast<size_t>(offset);
    return Status::Ok;
  }
  if (stream_ == nullptr) return kSectionFileFailed;
  return std::fseek(stream_, offset, SEEK_SET) == 0 ? Status::Ok : kSectionFileFailed;
}

Status TDataFile::Read(int32_t count, void* buffer) {
  if (buffer == nullptr || count < 0) return kSectionFileFailed;
  auto* bytes = static_cast<uint8_t*>(buffer);
  if (memory_) {
    // position_ never exceeds the image size, so the subtraction cannot wrap. With 10 bytes and
    // position 8, a count of 3 exceeds the 2 left and fails without moving the position.
    if (static_cast<size_t>(count) > image_.size() - position_) return kSectionFileFailed;
    std::memcpy(bytes, image_.data() + position_, static_cast<size_t>(count));
    position_ += static_cast<size_t>(count);
  } else {
    if (stream_ == nullptr) return kSectionFileFailed;
    if (std::fread(bytes, 1, static_cast<size_t>(count), stream_) != static_cast<size_t>(count)) {
      return kSectionFileFailed;
    }
  }
  if (IsScrambled()) Unscramble(count, bytes);
  return Status::Ok;
}

Status TDataFile::Write(int32_t count, const void* buffer) {
  if (buffer == nullptr || count < 0) return kSectionFileFailed;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // The caller's buffer is const, so a copy is scrambled; scratch_ keeps its capacity from one
  // call to the next.
  if (IsScrambled()) {
    scratch_.assign(bytes, bytes + count);
    Scramble(count, scratch_.data());
    bytes = scratch_.data();
  }
  if (memory_) {
    if (!writable_) return kSectionFileFailed;
    size_t end = position_ + static_cast<size_t>(count);
    if (end > INT32_MAX) {
      // The flag outlives this call, so Close refuses to replace the file even if the caller
      // ignores the failed write.
      failed_ = true;
      return kSectionFileFailed;
    }
    // The image grows but never shrinks: writing 4 bytes at position 4 of a 10-byte image
    // overwrites them and leaves the size at 10.
    if (end > image_.size()) image_.resize(end);
    std::memcpy(image_.data() + position_, bytes, static_cast<size_t>(count));
    position_ = end;
    return Status::Ok;
  }
  if (stream_ == nullptr) return kSectionFileFailed;
  if (std::fwrite(bytes, 1, static_cast<size_t>(count), stream_) != static_cast<size_t>(count)) {
    return kSectionFileFailed;
  }
  return Status::Ok;
}

Status TDataFile::Flush() {
  if (memory_) return writable_ ? Status::Ok : kSectionFileFailed;
  if (stream_ == nullptr) return kSectionFileFailed;
  return std::fflush(stream_) == 0 ? Status::Ok : kSectionFileFailed;
}

// The state is reset even when the save fails, so the written image is gone afterwards and cannot
// be saved by a second call. The scrambled flag keeps its value.
Status TDataFile::Close() {
  Status status = Status::Ok;
  if (memory_) {
    if (writable_ && !target_.empty()) {
      status = failed_ ? kSectionFileFailed
                       : ReplaceFile(target_,
                                     std::string_view(reinterpret_cast<const char*>(image_.data()),
                                                      image_.size()));
    }
  } else if (stream_ != nullptr) {
    // An earlier stream error is read before fclose, and fclose can itself fail while writing out
    // buffered bytes; either one makes the result a failure.
    bool failed = std::ferror(stream_) != 0;
    if (std::fclose(stream_) != 0 || failed) status = kSectionFileFailed;
    stream_ = nullptr;
  }
  image_.clear();
  image_.shrink_to_fit();
  memory_ = false;
  writable_ = false;
  failed_ = false;
  target_.clear();
  position_ = 0;
  return status;
}

// On a stream this leaves the position at the end, so a Seek must come before the next Read.
int64_t TDataFile::GetSize() {
  if (memory_) return static_cast<int64_t>(image_.size());
  if (stream_ == nullptr) return 0;
  if (std::fseek(stream_, 0, SEEK_END) != 0) return 0;
  long size = std::ftell(stream_);
  return size < 0 ? 0 : size;
}

Status TDataFile::Remove(const std::filesystem::path& path) {
  if (path.empty()) return kSectionFileFailed;
  return std::remove(path.c_str()) == 0 ? Status::Ok : kSectionFileFailed;
}

int64_t TDataFile::GetModificationTime(const std::filesystem::path& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return 0;
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

}  // namespace velmo
