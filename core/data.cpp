/*
 * Manages a byte buffer's contents over ByteStorage: copying assignments end in Store and edits in
 * Splice. Both get their room from Reserve before they change a byte, so a refusal leaves the old
 * contents, and both first copy a source that lies in the buffer's own storage. AssignBytes,
 * AssignData and Replace are virtual, and the shared entry points go through them so that a
 * derived class can apply its own rules.
 */
#include "core/data.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <typeinfo>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace velmo {
namespace {

// A shrink that frees fewer bytes than this is not worth a reallocation.
constexpr uint32_t kShrinkSlack = 32;

bool Inside(const ByteStorage& storage, const void* bytes) {
  const char* p = static_cast<const char*>(bytes);
  // The whole capacity counts, not just the length, since a pointer past the length is just as
  // exposed to a move or an overwrite.
  return !storage.empty() && p >= storage.data() && p < storage.data() + storage.size();
}

}  // namespace

CData::CData(uint32_t size) { Reserve(size); }

CData::CData(Fixed, uint32_t capacity) : bytes_(capacity, 0), fixed_(true) {}

CData::CData(const CData& other) : CData() { Store(other.GetData(), other.length_); }

CData::CData(CData&& other) noexcept {
  // A fixed source keeps its storage and contents; the new buffer gets a copy and is itself
  // growable.
  if (other.fixed_) {
    Store(other.GetData(), other.length_);
  } else {
    bytes_ = std::move(other.bytes_);
    length_ = std::exchange(other.length_, 0);
    other.bytes_.clear();
  }
}

CData& CData::operator=(const CData& other) {
  if (this != &other) AssignData(other);
  return *this;
}

CData& CData::operator=(CData&& other) noexcept {
  if (this == &other) return *this;
  // Storage changes hands only between plain buffers of one kind; a text keeps its terminator
  // and a fixed buffer its storage.
  if (fixed_ || other.fixed_ || typeid(*this) != typeid(other)) {
    AssignData(other);
  } else {
    bytes_ = std::move(other.bytes_);
    length_ = std::exchange(other.length_, 0);
    other.bytes_.clear();
  }
  return *this;
}

CData::~CData() = default;

bool CData::Grow(uint32_t size) {
  if (fixed_) return false;
  try {
    // The first allocation is exact; later ones grow geometrically, so appending costs amortised
    // constant time.
    const size_t grown = bytes_.empty() ? size : std::max<size_t>(size, bytes_.size() * 2);
    // A capacity of 100 grows to 200 for a need of 101, and to 500 for a need of 500.
    bytes_.resize(static_cast<uint32_t>(std::min<size_t>(grown, UINT32_MAX)));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CData::SetCapacity(uint32_t size) {
  if (fixed_) {
    if (size >= bytes_.size()) return false;
    // The length counts the terminator: with a capacity of 10, size 9 puts it in the last byte and
    // makes the length 10.
    bytes_[size] = 0;
    length_ = size + 1;
    return true;
  }
  if (size >= bytes_.size()) {
    if (size == bytes_.size()) return true;
    try {
      // A caller may hand the room to a function that writes less than it was given.
      bytes_.resize(size, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  // Below the slack nothing changes, not even a length above size: from a capacity of 100, size 69
  // would free 31 bytes and is left, while 68 shrinks.
  if (bytes_.size() - size < kShrinkSlack) return true;
  if (size == 0) {
    FreeStorage();
    return true;
  }
  try {
    bytes_.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  length_ = std::min(length_, size);
  return true;
}

void CData::FreeStorage() {
  Empty();
  if (!fixed_) bytes_.clear();
}

bool CData::EqualsBytes(const void* bytes, uint32_t count) const {
  if (length_ != count) return false;
  if (count == 0) return true;
  return bytes != nullptr && std::memcmp(bytes_.data(), bytes, count) == 0;
}

bool CData::Equals(const CData& other) const {
  // The qualified call skips any override of EqualsBytes, so the comparison stays byte-exact.
  return CData::EqualsBytes(other.GetData(), other.length_);
}

bool CData::Store(const void* bytes, uint32_t count) {
  if (bytes != nullptr && Inside(bytes_, bytes)) {
    // The source is part of the own storage: take a copy first, since the storage may move.
    const char* p = static_cast<const char*>(bytes);
    // The range is cut at the end of the capacity, so it fits without a call to Reserve.
    count = std::min<uint32_t>(count, static_cast<uint32_t>(bytes_.data() + bytes_.size() - p));
    std::vector<char> copy(p, p + count);
    std::memcpy(bytes_.data(), copy.data(), count);
    length_ = count;
    return true;
  }
  if (!Reserve(count)) return false;
  if (bytes != nullptr && count > 0) std::memcpy(bytes_.data(), bytes, count);
  length_ = count;
  return true;
}

void CData::AssignBytes(const void* bytes, uint32_t count) { Store(bytes, count); }

void CData::AssignData(const CData& other) {
  if (&other == this) return;
  Store(other.GetData(), other.length_);
}

uint32_t CData::CopyRangeOut(void* dst, uint32_t dstSize, uint32_t offset, uint32_t count) const {
  // An offset past the end leaves here, before length_ - offset could wrap. Length 10, offset 7
  // and count 5 copy at most 3 bytes.
  if (dst == nullptr || offset >= length_) return 0;
  const uint32_t n = std::min({dstSize, count, length_ - offset});
  std::memcpy(dst, bytes_.data() + offset, n);
  return n;
}

uint32_t CData::CopyOut(void* dst, uint32_t dstSize) const {
  return CData::CopyRangeOut(dst, dstSize, 0, length_);
}

void CData::CopyRangeTo(CData& dst, uint32_t offset, uint32_t count) const {
  if (offset > length_) offset = length_;
  count = std::min(count, length_ - offset);
  dst.AssignBytes(bytes_.empty() ? nullptr : bytes_.data() + offset, count);
}

void CData::CopyTo(CData& dst) const { dst.AssignData(*this); }

bool CData::Splice(uint32_t offset, uint32_t deleteCount, const void* bytes, uint32_t count) {
  offset = std::min(offset, length_);
  deleteCount = std::min(deleteCount, length_ - offset);
  std::vector<char> copy;
  if (bytes != nullptr && Inside(bytes_, bytes)) {
    const char* p = static_cast<const char*>(bytes);
    count = std::min<uint32_t>(count, static_cast<uint32_t>(bytes_.data() + bytes_.size() - p));
    // The copy must be made before Reserve, which may move the storage that bytes points into.
    copy.assign(p, p + count);
    bytes = copy.data();
  }
  // Summed in 64 bits so that a length beyond UINT32_MAX is refused rather than wrapped.
  const uint64_t newLength = uint64_t{length_} - deleteCount + count;
  if (newLength > UINT32_MAX || !Reserve(static_cast<uint32_t>(newLength))) return false;
  char* base = bytes_.data();
  if (count != deleteCount && base != nullptr) {
    // The tail moves before the new bytes go in, or they would overwrite it: replacing 2 bytes at
    // offset 1 of abcdef by XYZ moves def from 3 to 4 and gives aXYZdef.
    std::memmove(base + offset + count, base + offset + deleteCount,
                 length_ - offset - deleteCount);
  }
  if (bytes != nullptr && count > 0) std::memcpy(base + offset, bytes, count);
  length_ = static_cast<uint32_t>(newLength);
  return true;
}

void CData::Replace(uint32_t offset, uint32_t deleteCount, const void* bytes, uint32_t count) {
  // An empty buffer has nothing to splice into, so offset and deleteCount are ignored and the
  // virtual AssignBytes sets the contents.
  if (length_ == 0) {
    AssignBytes(bytes, count);
    return;
  }
  Splice(offset, deleteCount, bytes, count);
}

void CData::ReplaceWithData(uint32_t offset, uint32_t deleteCount, const CData& other) {
  Replace(offset, deleteCount, other.GetData(), other.length_);
}

void CData::ReplaceWithChar(uint32_t offset, uint32_t deleteCount, char ch) {
  Replace(offset, deleteCount, &ch, 1);
}

void CData::ReplaceWithLong(uint32_t offset, uint32_t deleteCount, int32_t value) {
  const auto digits = fmt::format_int(value);
  Replace(offset, deleteCount, digits.data(), static_cast<uint32_t>(digits.size()));
}

}  // namespace velmo
