#pragma once

#include <cstdint>

#include "core/byte_storage.h"

namespace velmo {

// A growable byte buffer: the storage under every text of the program.
//
// A buffer has a capacity (bytes of storage) and a length (bytes in use, never more than the
// capacity). It starts without storage; GetData() is null until something needs room. Copies are
// deep. Offsets and counts are byte positions; ranges that run past the stored bytes are cut to
// them, so no operation reads or writes outside the storage.
//
// Texts derive from it and keep their terminator through the virtual operations, so a text handed
// about as a CData still behaves as a text. A fixed buffer (the fixed texts) never reallocates
// after construction: whatever would not fit is refused and the buffer is left as it was.
class CData {
 public:
  CData() = default;
  // Reserves size bytes exactly; the length stays 0.
  explicit CData(uint32_t size);
  CData(const CData& other);
  CData(CData&& other) noexcept;
  CData& operator=(const CData& other);
  CData& operator=(CData&& other) noexcept;
  virtual ~CData();

  // The first stored byte; null while there is no storage.
  char* GetData() { return bytes_.empty() ? nullptr : bytes_.data(); }
  const char* GetData() const { return bytes_.empty() ? nullptr : bytes_.data(); }
  uint32_t GetLength() const { return length_; }
  uint32_t GetCapacity() const { return bytes_.size(); }
  // The byte at offset, or an empty string when no stored byte lies there. Never null.
  const char* GetDataAt(uint32_t offset) const {
    return offset < length_ ? bytes_.data() + offset : "";
  }

  // Makes room for size bytes exactly (appends grow the storage geometrically on their own), or
  // shrinks the storage when at least 32 bytes would be freed (a length above size is cut to it).
  // False when memory cannot be had; nothing has changed then. A fixed buffer never reallocates: a
  // size of its capacity or more is refused; a smaller size sets the length of its text to size
  // characters (for callers that have written a C string straight into the storage).
  virtual bool SetCapacity(uint32_t size);
  // Grows the storage to hold at least size bytes, never shrinking it; the bytes past the length
  // are undefined. False when fixed and too small, or no memory.
  bool Reserve(uint32_t size) { return size <= bytes_.size() || Grow(size); }
  // Frees the storage (a fixed buffer only empties).
  void FreeStorage();
  // Length 0, first byte 0; the storage stays.
  void Empty() {
    length_ = 0;
    if (!bytes_.empty()) bytes_[0] = 0;
  }

  // Byte-exact comparisons (texts compare ignoring case).
  virtual bool EqualsBytes(const void* bytes, uint32_t count) const;
  virtual bool Equals(const CData& other) const;

  // Replaces the contents by count bytes; bytes may lie inside the own storage. A null source
  // only sizes the contents, leaving them for the caller to fill.
  virtual void AssignBytes(const void* bytes, uint32_t count);
  // Replaces the contents by a copy of other's bytes.
  virtual void AssignData(const CData& other);

  // Copy up to dstSize bytes out; the number copied. Null dst copies nothing.
  virtual uint32_t CopyRangeOut(void* dst, uint32_t dstSize, uint32_t offset, uint32_t count) const;
  virtual uint32_t CopyOut(void* dst, uint32_t dstSize) const;
  // Assign part or all of the bytes to another buffer, through its own assignment.
  virtual void CopyRangeTo(CData& dst, uint32_t offset, uint32_t count) const;
  void CopyTo(CData& dst) const;

  // The splice under every insert, delete and replace: deleteCount bytes at offset give way to
  // count bytes from bytes (a null source leaves a gap to fill). Offset and deleteCount are cut to
  // the stored bytes; the source may lie inside the own storage, even inside the deleted range.
  virtual void Replace(uint32_t offset, uint32_t deleteCount, const void* bytes, uint32_t count);
  void ReplaceWithData(uint32_t offset, uint32_t deleteCount, const CData& other);
  void ReplaceWithChar(uint32_t offset, uint32_t deleteCount, char ch);
  // Splices in the decimal text of value.
  void ReplaceWithLong(uint32_t offset, uint32_t deleteCount, int32_t value);

 protected:
  struct Fixed {};
  // A fixed buffer of exactly capacity bytes, zero-filled.
  CData(Fixed, uint32_t capacity);

  bool IsFixed() const { return fixed_; }
  // Reserve's reallocation.
  bool Grow(uint32_t size);
  // The raw splice without the text rules: false when the room cannot be had.
  bool Splice(uint32_t offset, uint32_t deleteCount, const void* bytes, uint32_t count);

  // Replaces the contents by count bytes copied from bytes (which may alias the storage).
  bool Store(const void* bytes, uint32_t count);

  // The storage: its size is the capacity, so every byte up to the capacity may be written.
  ByteStorage bytes_;
  uint32_t length_ = 0;

 private:
  bool fixed_ = false;
};

}  // namespace velmo
