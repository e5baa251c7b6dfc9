#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

#include "core/field_codec.h"
#include "core/four_cc.h"
#include "core/text.h"

namespace velmo {

// A text field of a fixed record: N bytes in the file, so at most N - 1 characters and a NUL.
// Longer texts are cut to fit when assigned; the bytes after the NUL are always zero.
template <uint32_t N>
class FixedText {
 public:
  static constexpr uint32_t kBytes = N;
  static constexpr uint32_t kMaxChars = N - 1;

  FixedText() = default;
  FixedText(const char* text) { *this = text; }  // NOLINT(google-explicit-constructor)

  // Takes the text up to its first NUL, cut to kMaxChars characters.
  void Assign(std::string_view text) {
    bytes_.fill(0);
    text = text.substr(0, std::min(text.find('\0'), size_t{kMaxChars}));
    // An empty view may hold no pointer at all, which memcpy must not be given.
    if (!text.empty()) std::memcpy(bytes_.data(), text.data(), text.size());
  }
  void Assign(const CText& text) {
    Assign(std::string_view(text.GetString(), text.GetCharCount()));
  }
  FixedText& operator=(const char* text) {
    Assign(std::string_view(text != nullptr ? text : ""));
    return *this;
  }
  FixedText& operator=(const CText& text) {
    Assign(text);
    return *this;
  }

  std::string_view View() const { return std::string_view(bytes_.data(), Length()); }
  const char* GetString() const { return bytes_.data(); }
  CText ToText() const {
    CText text;
    text.AssignBytes(bytes_.data(), Length());
    return text;
  }
  uint32_t Length() const {
    return static_cast<uint32_t>(std::find(bytes_.begin(), bytes_.end() - 1, '\0') -
                                 bytes_.begin());
  }
  bool IsEmpty() const { return bytes_[0] == 0; }

  // The stored bytes: the text up to the first NUL of at most size bytes, cut to fit.
  void Decode(const uint8_t* stored, size_t size) {
    const auto* chars = reinterpret_cast<const char*>(stored);
    size_t length = std::min<size_t>(size, N);
    Assign(std::string_view(chars, std::find(chars, chars + length, '\0') - chars));
  }
  void Encode(uint8_t* stored) const { std::memcpy(stored, bytes_.data(), N); }

  friend bool operator==(const FixedText& a, const FixedText& b) { return a.bytes_ == b.bytes_; }

 private:
  std::array<char, N> bytes_{};  // NUL-padded
};

// How one field of a record is laid out: its offset and, through its type, its size and encoding.
// FixedText<N> takes N bytes; int32_t, uint32_t and FourCC four bytes in the given byte order;
// uint8_t and bool one byte.
template <class Record>
struct RecordField {
  int32_t offset;
  int32_t size;
  void (*decode)(Record& record, const uint8_t* stored, size_t available);
  void (*encode)(const Record& record, uint8_t* stored);
};

namespace detail {

template <class T>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
  using Class = C;
  using Type = T;
};

template <class T>
struct IsFixedText : std::false_type {};
template <uint32_t N>
struct IsFixedText<FixedText<N>> : std::true_type {};

template <class T>
constexpr int32_t FieldSize() {
  if constexpr (IsFixedText<T>::value) {
    return static_cast<int32_t>(T::kBytes);
  } else if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, bool>) {
    return 1;
  } else {
    static_assert(
        std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, FourCC>,
        "a record field is a FixedText, a 32-bit number, a code or a byte");
    return 4;
  }
}

}  // namespace detail

// The member stored in Bytes bytes, where that differs from its own size: a text of an older,
// narrower layout (read up to the narrower field's end, written cut to fit), or a number kept in
// one byte or in four.
template <auto Member, int32_t Bytes, Endian Order = Endian::Big>
constexpr auto SizedField(int32_t offset) {
  using Record = typename detail::MemberOf<decltype(Member)>::Class;
  using T = typename detail::MemberOf<decltype(Member)>::Type;
  static_assert(detail::IsFixedText<T>::value ? Bytes >= 1 : (Bytes == 1 || Bytes == 4),
                "a number is stored in one byte or four");
  return RecordField<Record>{offset, Bytes,
                             [](Record& record, const uint8_t* stored, size_t available) {
                               T& value = record.*Member;
                               if constexpr (detail::IsFixedText<T>::value) {
                                 value.Decode(stored, std::min<size_t>(available, Bytes));
                               } else if (available >= static_cast<size_t>(Bytes)) {
                                 if constexpr (Bytes == 1) {
                                   value = static_cast<T>(stored[0]);
                                 } else if constexpr (std::is_same_v<T, FourCC>) {
                                   value = FourCC::FromBytes(stored, Order);
                                 } else {
                                   value = static_cast<T>(LoadUInt32(stored, Order));
                                 }
                               }
                             },
                             [](const Record& record, uint8_t* stored) {
                               const T& value = record.*Member;
                               if constexpr (detail::IsFixedText<T>::value) {
                                 std::string_view text = value.View().substr(0, Bytes - 1);
                                 std::memset(stored, 0, Bytes);
                                 std::memcpy(stored, text.data(), text.size());
                               } else if constexpr (Bytes == 1) {
                                 stored[0] = static_cast<uint8_t>(value);
                               } else if constexpr (std::is_same_v<T, FourCC>) {
                                 StoreUInt32(stored, value.Value(), Order);
                               } else {
                                 StoreUInt32(stored, static_cast<uint32_t>(value), Order);
                               }
                             }};
}

// Field<&TRecord::column>(0), or Field<&TRecord::valueSource, Endian::Little>(656) for the few
// numbers that a record keeps in the machine's order.
template <auto Member, Endian Order = Endian::Big>
constexpr auto Field(int32_t offset) {
  using T = typename detail::MemberOf<decltype(Member)>::Type;
  return SizedField<Member, detail::FieldSize<T>(), Order>(offset);
}

// The stored form of a record: its size in the file and its fields. Bytes that no field covers
// are written as zeros.
//
// A record stored with another size is an older layout. Without a converter it is read field by
// field as far as it reaches (fields that it does not hold keep their defaults); a converter
// decides itself. Stored records shorter than kMinStoredSize bytes are refused, so that a damaged
// count cannot make the reader allocate far more than the file holds.
template <class Record>
struct RecordLayout {
  int32_t size;
  std::span<const RecordField<Record>> fields;
  // Turns a record of an older stored size into the current one; false refuses the record.
  bool (*convert)(std::span<const uint8_t> stored, Record& record) = nullptr;

  static constexpr int32_t kMinStoredSize = 32;

  void Decode(std::span<const uint8_t> stored, Record& record) const {
    for (const RecordField<Record>& field : fields) {
      if (static_cast<size_t>(field.offset) >= stored.size()) continue;
      field.decode(record, stored.data() + field.offset, stored.size() - field.offset);
    }
  }
  void Encode(const Record& record, uint8_t* stored) const {
    std::memset(stored, 0, static_cast<size_t>(size));
    for (const RecordField<Record>& field : fields) {
      if (field.offset + field.size <= size) field.encode(record, stored + field.offset);
    }
  }
};

}  // namespace velmo
