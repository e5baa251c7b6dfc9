/*
 * Builds typed sections on the Seek, Read and Write that a derived class supplies. A read checks
 * the section against the file size, seeks, reads the raw bytes and only then decodes them into
 * the caller's output. A write encodes the whole section into one buffer, reports its size and
 * passes it to WriteBytes. Scrambling does not show in the typed methods, because it belongs to
 * the derived class's Read and Write.
 */
#include "model/disk_file.h"

#include <cstring>

#include "core/field_codec.h"

namespace velmo {

namespace {

// Both writer and reader of run-only bodies rotate by this count.
constexpr int kRotation = 3;

}  // namespace

// Rotates each byte left by 3 bits; the cast drops what was shifted above bit 7. For example 0x81
// becomes 0x08 | 0x04, which is 0x0C.
void TDiskFile::Scramble(int32_t count, uint8_t* buffer) {
  for (int32_t i = 0; i < count; ++i) {
    buffer[i] = static_cast<uint8_t>((buffer[i] << kRotation) | (buffer[i] >> (8 - kRotation)));
  }
}

// The inverse rotation, to the right: 0x0C gives 0x01 | 0x80, which is 0x81 again.
void TDiskFile::Unscramble(int32_t count, uint8_t* buffer) {
  for (int32_t i = 0; i < count; ++i) {
    buffer[i] = static_cast<uint8_t>((buffer[i] >> kRotation) | (buffer[i] << (8 - kRotation)));
  }
}

bool TDiskFile::Holds(int32_t offset, int32_t size) {
  if (offset < 0 || size < 0) return false;
  int64_t length = GetSize();
  // The sum is taken in 64 bits, so a large offset and size cannot overflow. In a file of 10
  // bytes, offset 6 holds size 4 but not 5, and offset 10 still holds an empty section.
  return length < 0 || static_cast<int64_t>(offset) + size <= length;
}

Status TDiskFile::ReadBytes(FourCC tag, int32_t offset, int32_t size, void* buffer) {
  if (!Holds(offset, size)) return kSectionFileFailed;
  // An empty section may lie at the very end of the file, where Seek on a read-only image fails,
  // so it succeeds before any seek.
  if (size == 0) return Status::Ok;
  // The seek must follow Holds, since GetSize may move the position of a stream.
  if (Status status = Seek(tag, offset); status != Status::Ok) return status;
  return Read(size, buffer);
}

Status TDiskFile::ReadData(FourCC tag, int32_t offset, int32_t size, CData& out) {
  out.Empty();
  // ReadBytes makes the same check, but here it has to come before the vector is allocated, or a
  // damaged size could demand up to 2 GB.
  if (!Holds(offset, size)) return kSectionFileFailed;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (Status status = ReadBytes(tag, offset, size, bytes.data()); status != Status::Ok) {
    return status;
  }
  out.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return Status::Ok;
}

Status TDiskFile::ReadLong(FourCC tag, int32_t offset, int32_t, int32_t& out) {
  uint8_t bytes[4];
  if (Status status = ReadBytes(tag, offset, 4, bytes); status != Status::Ok) return status;
  out = static_cast<int32_t>(LoadUInt32(bytes, Endian::Big));
  return Status::Ok;
}

Status TDiskFile::ReadText(FourCC tag, int32_t offset, int32_t size, CText& out) {
  out.Empty();
  if (!Holds(offset, size)) return kSectionFileFailed;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (Status status = ReadBytes(tag, offset, size, bytes.data()); status != Status::Ok) {
    return status;
  }
  size_t length = bytes.size();
  // Just one NUL is dropped: the bytes 'a', NUL, NUL give a text of two characters.
  if (length > 0 && bytes[length - 1] == 0) --length;
  out.AssignBytes(bytes.data(), static_cast<uint32_t>(length));
  return Status::Ok;
}

// The section starts with a 4-byte count, hence the smallest size of 4. A count of 2 followed by
// "a", NUL, NUL takes 7 bytes and yields "a" and an empty text. Bytes after the last counted text
// are ignored.
Status TDiskFile::ReadTextList(FourCC tag, int32_t offset, int32_t size, std::vector<CText>& out) {
  if (size < 4 || !Holds(offset, size)) return kSectionFileFailed;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (Status status = ReadBytes(tag, offset, size, bytes.data()); status != Status::Ok) {
    return status;
  }
  int32_t count = static_cast<int32_t>(LoadUInt32(bytes.data(), Endian::Big));
  // Every text takes at least its NUL, so the count cannot exceed the bytes that follow it.
  if (count < 0 || count > size - 4) return kSectionFileFailed;
  std::vector<CText> texts;
  texts.reserve(static_cast<size_t>(count));
  size_t cursor = 4;
  for (int32_t i = 0; i < count; ++i) {
    const void* nul = std::memchr(bytes.data() + cursor, 0, bytes.size() - cursor);
    // Reached as well when the bytes run out before the count does, because the search range is
    // then empty.
    if (nul == nullptr) return kSectionFileFailed;
    size_t length = static_cast<const uint8_t*>(nul) - (bytes.data() + cursor);
    texts.emplace_back().AssignBytes(bytes.data() + cursor, static_cast<uint32_t>(length));
    cursor += length + 1;
  }
  // The texts are moved over only after all of them were parsed, so a failure halfway leaves out
  // as it was.
  for (CText& text : texts) out.push_back(std::move(text));
  return Status::Ok;
}

Status TDiskFile::WriteBytes(FourCC tag, int32_t offset, int32_t size, const void* buffer) {
  if (size < 0 || (buffer == nullptr && size > 0)) return kSectionFileFailed;
  // The seek comes before the test for size 0, so even an empty section fails at an offset that
  // Seek rejects.
  if (Status status = Seek(tag, offset); status != Status::Ok) return status;
  if (size == 0) return Status::Ok;
  return Write(size, buffer);
}

Status TDiskFile::WriteData(FourCC tag, int32_t offset, int32_t& size, const CData& data) {
  size = static_cast<int32_t>(data.GetLength());
  return WriteBytes(tag, offset, size, data.GetData());
}

Status TDiskFile::WriteLong(FourCC tag, int32_t offset, int32_t& size, int32_t value) {
  uint8_t bytes[4];
  StoreUInt32(bytes, static_cast<uint32_t>(value), Endian::Big);
  size = 4;
  return WriteBytes(tag, offset, size, bytes);
}

Status TDiskFile::WriteText(FourCC tag, int32_t offset, int32_t& size, const CText& text,
                            bool withNul) {
  size_t length = text.GetCharCount();
  // The limit leaves room for the NUL, so length + 1 still fits in an int32_t.
  if (length > INT32_MAX - 1) return kSectionFileFailed;
  if (!withNul) {
    size = static_cast<int32_t>(length);
    return WriteBytes(tag, offset, size, text.GetString());
  }
  // The vector is filled with zeros, so its last byte is already the NUL after the copy.
  std::vector<uint8_t> bytes(length + 1, 0);
  std::memcpy(bytes.data(), text.GetString(), length);
  size = static_cast<int32_t>(bytes.size());
  return WriteBytes(tag, offset, size, bytes.data());
}

// Writes the layout that ReadTextList parses. A text must not contain a NUL of its own, since the
// reader ends each text at the first one.
Status TDiskFile::WriteTextList(FourCC tag, int32_t offset, int32_t& size,
                                const std::vector<CText>& texts) {
  std::vector<uint8_t> bytes(4);
  StoreUInt32(bytes.data(), static_cast<uint32_t>(texts.size()), Endian::Big);
  for (const CText& text : texts) {
    const char* chars = text.GetString();
    bytes.insert(bytes.end(), chars, chars + text.GetCharCount());
    bytes.push_back(0);
  }
  if (bytes.size() > INT32_MAX) return kSectionFileFailed;
  size = static_cast<int32_t>(bytes.size());
  return WriteBytes(tag, offset, size, bytes.data());
}

void NormalizeFilePath(CText& path) {
  std::string text(path.GetString(), path.GetCharCount());
  size_t lead = text.find_first_not_of("/\\");
  // "//a/b" becomes "a\b". For a path made up of separators alone lead is npos, so nothing is
  // removed and "/" becomes "\".
  if (lead != std::string::npos && lead > 0) text.erase(0, lead);
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  path.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace velmo
