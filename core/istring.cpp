#include "core/istring.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/field_codec.h"

namespace velmo {

void TIString::Allocate(uint32_t n) {
  Free();
  if (n == 0) return;
  text_.reserve(n);
  capacity_ = n;
  has_buffer_ = true;
}

void TIString::Free() {
  std::string().swap(text_);
  capacity_ = 0;
  bounded_ = false;
  has_buffer_ = false;
}

const char* TIString::Clear() {
  text_.clear();
  return GetData();
}

TIString& TIString::Set(const char* text, uint32_t minCapacity, bool copy) {
  Free();
  const std::size_t k = text == nullptr ? 0 : std::strlen(text);
  if (k == 0) {
    if (copy && minCapacity > 0) Allocate(minCapacity);
    return *this;
  }
  text_.assign(text, k);
  capacity_ = std::max<uint32_t>(minCapacity, static_cast<uint32_t>(k + 1));
  bounded_ = !copy;
  has_buffer_ = true;
  return *this;
}

TIString& TIString::Assign(const char* text) {
  Clear();
  return Append(text, 0);
}

TIString& TIString::Append(const char* text, uint32_t n) {
  if (text == nullptr || *text == 0) return *this;
  const std::size_t count = n == 0 ? std::strlen(text) : strnlen(text, n);
  if (!has_buffer_ && !bounded_) {
    text_.assign(text, count);
    capacity_ = static_cast<uint32_t>(count + 1);
    has_buffer_ = true;
    return *this;
  }
  const std::size_t need = text_.size() + count + 1;
  if (need < capacity_) {
    text_.append(text, count);
  } else if (!bounded_) {
    text_.append(text, count);
    capacity_ = static_cast<uint32_t>(need);
  } else {
    // A bounded field that overflows shows as a row of '#'.
    std::fill(text_.begin(), text_.end(), '#');
  }
  return *this;
}

bool TIString::IsEqual(const char* s) const {
  const char* held = GetData();
  if (held == nullptr || s == nullptr) return held == s;
  return std::strcmp(held, s) == 0;
}

TIString& TIString::FormatV(fmt::string_view format, fmt::printf_args args) {
  Free();
  std::string result;
  try {
    result = fmt::vsprintf(format, args);
  } catch (const fmt::format_error&) {
    return *this;
  }
  if (result.size() > kMaxFormatted) return *this;
  text_ = std::move(result);
  capacity_ = static_cast<uint32_t>(text_.size() + 1);
  has_buffer_ = true;
  return *this;
}

void TIString::Write(TStream& stream) const {
  if (!stream.IsUsable()) return;
  std::array<uint8_t, 4> length{};
  StoreUInt32(length.data(), GetLength(), Endian::Little);
  if (!stream.WriteBytes(length.data(), length.size())) return;
  if (!text_.empty()) (void)stream.WriteBytes(text_.data(), text_.size());
}

void TIString::Read(TStream& stream) {
  Free();
  if (!stream.IsUsable()) return;
  std::array<uint8_t, 4> length{};
  if (!stream.ReadBytes(length.data(), length.size())) return;
  const uint32_t n = LoadUInt32(length.data(), Endian::Little);
  if (n == 0) return;
  // The length comes from outside: read in pieces, so that a length the stream cannot back
  // costs no more memory than the stream holds.
  constexpr std::size_t kPiece = 64 * 1024;
  std::string text;
  while (text.size() < n) {
    const std::size_t piece = std::min<std::size_t>(kPiece, n - text.size());
    const std::size_t at = text.size();
    text.resize(at + piece);
    if (!stream.ReadBytes(text.data() + at, piece)) return;
  }
  text_ = std::move(text);
  capacity_ = n + 1;
  has_buffer_ = true;
}

}  // namespace velmo
