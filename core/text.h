#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/data.h"
#include "core/four_cc.h"

namespace velmo {

// The program's text: bytes followed by one NUL, whose stored length counts that NUL.
//
// A text of n characters has length n + 1. An empty text has length 0 (nothing stored) or 1 (only
// the NUL, left by an edit that removed every character); both are empty for every operation but
// the case-sensitive EqualsEx and EqualsBytesEx, which compare stored bytes and lengths as they
// are. The character count is length - 1, or 0 for length 0.
//
// Letter case: case-insensitive operations fold the ASCII letters only; bytes 0x80 to 0xFF are
// never folded. Equality upper-cases both sides; ordering and FindNoCase lower-case them, so the
// six characters between 'Z' and 'a' ('_' among them) sort before every letter.
//
// Offsets are byte positions and are cut to the text; no operation reads outside it. A text may
// be appended to or spliced into itself.
class CText : public CData {
 public:
  CText() = default;
  // Empty, with room for n characters.
  explicit CText(uint32_t n);
  // A copy of s; null and "" give an empty text with no storage.
  CText(const char* s);  // NOLINT(google-explicit-constructor): texts are made from literals.
  // The one-character text; character 0 gives an empty text.
  explicit CText(char c);
  // A copy of d's bytes and length as they are (a terminator is added when d has none).
  explicit CText(const CData& d);
  CText(const CText& other) = default;
  CText(CText&& other) noexcept = default;
  CText& operator=(const CText& other);
  CText& operator=(CText&& other) noexcept = default;
  ~CText() override;

  // Never null: an empty text gives "".
  const char* GetString() const { return GetDataAt(0); }
  uint32_t GetCharCount() const { return length_ > 0 ? length_ - 1 : 0; }
  bool IsEmpty() const { return length_ <= 1; }

  // Assignment. Each replaces the contents and returns the text; a text that does not fit a fixed
  // text is refused whole and the old text stays.
  //
  // AssignBytes stores n characters and a NUL; n = 0 empties; a null source sizes the text to n
  // characters without writing them.
  void AssignBytes(const void* bytes, uint32_t n) override;
  void AssignData(const CData& other) override;
  CText& operator=(const CData& d);
  CText& AssignString(const char* s);
  CText& operator=(const char* s) { return AssignString(s); }
  CText& AssignChar(char c);
  CText& operator=(char c) { return AssignChar(c); }
  CText& AssignLong(int32_t v);
  CText& AssignULong(uint32_t v);

  // Append. Nothing for an empty other, a null or empty string, or character 0.
  CText& Append(const CData& other);
  CText& AppendString(const char* s);
  // n bytes, which may lie in the text itself.
  CText& AppendBytes(const char* bytes, uint32_t n) {
    // Inline, the common case of a page being built: room after the terminator, bytes from
    // elsewhere.
    if (n != 0 && length_ != 0 && bytes != nullptr && !IsFixed() && n <= bytes_.size() - length_ &&
        bytes_[length_ - 1] == 0 &&
        (bytes < bytes_.data() || bytes >= bytes_.data() + bytes_.size())) {
      char* end = bytes_.data() + length_ - 1;
      std::memcpy(end, bytes, n);
      end[n] = 0;
      length_ += n;
      return *this;
    }
    return AppendOtherwise(bytes, n);
  }
  CText& operator+=(const char* s) { return AppendString(s); }
  CText& AppendChar(char c);
  CText& operator+=(char c) { return AppendChar(c); }
  CText& operator+=(const CText& other) { return Append(other); }
  CText& AppendLong(int32_t v);
  CText& AppendULong(uint32_t v);

  // As for any buffer; a text cut short by a shrink stays terminated.
  bool SetCapacity(uint32_t size) override;

  // The splice on a text keeps it terminated.
  void Replace(uint32_t offset, uint32_t deleteCount, const void* bytes, uint32_t count) override;
  // deleteCount characters at offset give way to text's characters (its NUL is not copied); an
  // empty receiving text becomes a copy of text.
  void ReplaceWithText(uint32_t offset, uint32_t deleteCount, const CData& text);
  // Every occurrence of find, left to right; inserted texts are never searched again. Nothing for
  // an empty find or an empty text; an empty with deletes the occurrences.
  void ReplaceAll(const CText& find, const CText& with, bool caseSensitive);
  void ReplaceAllExact(const CText& find, const CText& with);
  // Only the n-th occurrence, counted from 1; occurrences do not overlap.
  void ReplaceNth(const CText& find, const CText& with, uint32_t n, bool caseSensitive);

  // Comparison; == (and so !=) ignores case.
  bool Equals(const CData& other) const override;
  bool operator==(const CText& other) const { return Equals(other); }
  bool operator==(const CData& other) const { return Equals(other); }
  bool operator==(const char* s) const;
  bool EqualsEx(const CData& other, bool caseSensitive) const;
  // n is a character count without terminator, compared ignoring case.
  bool EqualsBytes(const void* str, uint32_t n) const override;
  bool EqualsBytesEx(const char* str, uint32_t n, bool caseSensitive) const;
  // The first n characters ignoring case; n is cut to the character count, so an empty text
  // starts with anything.
  bool StartsWithNoCase(const char* str, uint32_t n) const;
  // Sign of the case-insensitive order; an empty text sorts before any other.
  int CompareNoCase(const CText& other) const;
  bool operator>=(const CText& other) const { return CompareNoCase(other) >= 0; }

  // The case-sensitive position of pattern, or -1. Forward from start; backward from start down
  // to 0, answering the position of the match's last character (start may be the character
  // count).
  int32_t Find(const char* pattern, int32_t start, bool forward) const;

  // Editing in place.
  // Keeps count characters from start. Nothing when start or count is above the character count;
  // count is cut to what follows start.
  void Mid(uint32_t start, uint32_t count);
  // Removes trailing blanks, tabs and line feeds; a carriage return stops it.
  void TrimTrailingWhitespace();
  // Removes blanks (' ' only) at the right end or the left end.
  void TrimSpaces(bool rightEnd);
  // Keeps the characters found in set (removeListed false) or drops them (true); case-sensitive.
  void FilterChars(const CText& set, bool removeListed);
  void MakeUpper();
  void MakeLower();
  // At least two characters, the first ' or ", and the last the same.
  bool IsQuoted() const;
  // Removes the quotes of a quoted text; false (and no change) when it is not quoted.
  bool Unquote();

  // Conversion. The number that "%u" reads (leading blanks, a sign, digits; '-1' reads as
  // 4294967295); 0 when none can be read.
  uint32_t ToUnsigned() const;
  uint32_t ToUnsignedLong() const;
  // The first four characters as a code, character 0 in the top byte; missing characters count
  // as 0.
  FourCC GetFourCC() const;

  // Copying out into a C buffer of dstSize bytes, always terminated within it; the characters
  // copied. A range that stops before the end of the text is not terminated.
  uint32_t CopyOut(void* dst, uint32_t dstSize) const override;
  uint32_t CopyRangeOut(void* dst, uint32_t dstSize, uint32_t offset,
                        uint32_t count) const override;
  // Assigns up to count characters from offset to dst; the terminator is not one of them.
  void CopyRangeTo(CData& dst, uint32_t offset, uint32_t count) const override;
  // Pascal form: dst needs dstSize + 1 bytes; dst[0] holds the count.
  uint32_t CopyOutPascal(void* dst, uint32_t dstSize) const;
  uint32_t CopyRangeOutPascal(void* dst, uint32_t dstSize, uint32_t offset, uint32_t count) const;

 protected:
  // A fixed text of at most capacity bytes (see CTextFixed).
  CText(Fixed fixed, uint32_t capacity) : CData(fixed, capacity) {}

 private:
  // Makes the text end in a NUL when it holds anything; false when a fixed text has no room.
  bool Terminate();
  // AppendBytes where it needs room, the text is fixed or empty, or bytes lie inside it.
  CText& AppendOtherwise(const char* bytes, uint32_t n);
  // The shared loop of ReplaceAll, ReplaceAllExact and ReplaceNth (n = 0: every occurrence).
  void ReplaceOccurrences(const CText& find, const CText& with, uint32_t n, bool caseSensitive);
};

// The first place in haystack where needle occurs ignoring case, or null. An empty needle matches
// at the start.
const char* FindNoCase(const char* haystack, const char* needle);

// Whether a and b hold the same bytes, ASCII letters compared ignoring case.
inline bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Names are mostly written as the tables spell them: an equal byte needs no folding.
    if (a[i] == b[i]) continue;
    const char upper = static_cast<char>(a[i] & ~0x20);
    if (upper < 'A' || upper > 'Z' || upper != static_cast<char>(b[i] & ~0x20)) return false;
  }
  return true;
}

}  // namespace velmo
