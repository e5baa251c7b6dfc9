#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <fmt/printf.h>

namespace velmo {

// A byte stream as the streamable objects see it. What stands behind it is the caller's.
class TStream {
 public:
  virtual ~TStream() = default;
  virtual bool IsUsable() const = 0;
  // Reads exactly count bytes; false when they cannot all be had.
  [[nodiscard]] virtual bool ReadBytes(void* dst, std::size_t count) = 0;
  [[nodiscard]] virtual bool WriteBytes(const void* src, std::size_t count) = 0;
};

class TStreamable {
 public:
  virtual ~TStreamable() = default;
  virtual void Write(TStream& stream) const = 0;
  virtual void Read(TStream& stream) = 0;
  virtual const char* GetClassName() const = 0;
};

// A string with a printf-style formatter and a length-prefixed stream form: the length as a
// 32-bit little-endian integer, then the characters without terminator.
//
// A string may be bounded: made with copy not set, it holds at most its capacity - 1 characters,
// and an append that would pass that turns every character already held into '#' instead, so an
// overflowing field shows as a row of '#'. An unbounded string grows as needed.
class TIString : public TStreamable {
 public:
  TIString() = default;
  TIString(const char* text, uint32_t minCapacity, bool copy) { Set(text, minCapacity, copy); }

  // An empty unbounded string with room for n bytes.
  void Allocate(uint32_t n);
  // Empty and unbounded again.
  void Free();
  void Reset() { Free(); }
  // Empty, keeping its bound; the buffer, or null when there is none.
  const char* Clear();
  // The text; with copy not set the string becomes bounded to max(minCapacity, length + 1)
  // bytes.
  TIString& Set(const char* text, uint32_t minCapacity, bool copy);
  TIString& Assign(const char* text);
  // Appends n characters of text (n = 0, or more than it has: all of them).
  TIString& Append(const char* text, uint32_t n = 0);
  // True when both are null, or neither is and strcmp finds them equal. An empty string counts
  // as null only when it has never held a buffer.
  bool IsEqual(const char* s) const;

  // Replaces the contents by the formatted text, or empties them when it is longer than
  // kMaxFormatted characters.
  template <typename... Args>
  TIString& Format(fmt::string_view format, const Args&... args) {
    return FormatV(format, fmt::make_printf_args(args...));
  }
  TIString& FormatV(fmt::string_view format, fmt::printf_args args);
  static constexpr std::size_t kMaxFormatted = 16384;

  // Never null.
  const char* GetString() const { return text_.c_str(); }
  // Null when the string holds no buffer.
  const char* GetData() const { return has_buffer_ ? text_.c_str() : nullptr; }
  uint32_t GetLength() const { return static_cast<uint32_t>(text_.size()); }
  uint32_t GetCapacity() const { return capacity_; }

  void Write(TStream& stream) const override;
  // Reads the stream form; a length that the stream cannot back leaves the string empty.
  void Read(TStream& stream) override;
  const char* GetClassName() const override { return "TIString"; }

 private:
  std::string text_;
  uint32_t capacity_ = 0;  // bytes reserved, the terminator included; the bound when bounded_
  bool bounded_ = false;
  bool has_buffer_ = false;
};

}  // namespace velmo
