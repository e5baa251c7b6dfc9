/*
 * Keeps text as bytes closed by a NUL that length_ counts: "abc" has length 4, and a text without
 * characters may have length 0 or 1. Assignments end in AssignBytes or AssignData, and general
 * edits in Replace, which reserves room, splices and restores the terminator. Comparisons,
 * searches and number parsing mostly read through Characters, a view without the final NUL. Any
 * step that may move the storage first has to take care of a source lying inside it.
 */
#include "core/text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace velmo {
namespace {

// ASCII letters differ from their other case by 32 ('a' is 97, 'A' is 65). Other bytes, including
// those of UTF-8 sequences, come back unchanged, whatever the locale.
constexpr char ToUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
constexpr char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The characters of a buffer: its bytes without a final NUL.
std::string_view Characters(const CData& data) {
  const char* bytes = data.GetData();
  uint32_t count = data.GetLength();
  if (bytes == nullptr || count == 0) return {};
  // Just one NUL is dropped; earlier ones count as characters, so the four bytes 'a', 'b', NUL,
  // NUL give three.
  if (bytes[count - 1] == 0) --count;
  return {bytes, count};
}

bool EqualUpper(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (ToUpperAscii(a[i]) != ToUpperAscii(b[i])) return false;
  }
  return true;
}

bool EqualLower(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  }
  return true;
}

// The position of needle in haystack from start, or npos.
std::size_t Search(std::string_view haystack, std::string_view needle, std::size_t start,
                   bool caseSensitive) {
  if (needle.size() > haystack.size()) return std::string_view::npos;
  // A start too near the end gives npos without a comparison. An empty needle would match at
  // start, so both callers turn away an empty pattern first.
  for (std::size_t i = start; i + needle.size() <= haystack.size(); ++i) {
    const bool match = caseSensitive
                           ? std::memcmp(haystack.data() + i, needle.data(), needle.size()) == 0
                           : EqualUpper(haystack.data() + i, needle.data(), needle.size());
    if (match) return i;
  }
  return std::string_view::npos;
}

uint32_t ParseUnsigned(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Without a digit right after the optional sign the result is 0, the same as for a real "0".
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return 0;
  // Like "%u": the value modulo 2^32, negated for a minus sign; beyond the widest integer, all
  // bits set.
  uint64_t value = 0;
  bool overflow = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    // Tested before the multiplication, because unsigned arithmetic would wrap silently.
    if (value > (UINT64_MAX - digit) / 10) overflow = true;
    value = value * 10 + digit;
  }
  if (overflow) return UINT32_MAX;
  // "4294967297" gives 1, and "-1" gives 4294967295.
  return static_cast<uint32_t>(negative ? 0 - value : value);
}

}  // namespace

CText::CText(uint32_t n) : CData(n + 1) {}

CText::CText(const char* s) { AssignString(s); }

CText::CText(char c) { AssignChar(c); }

CText::CText(const CData& d) { AssignData(d); }

CText& CText::operator=(const CText& other) {
  AssignData(other);
  return *this;
}

CText::~CText() = default;

// Looks at the last byte only. False means that Reserve refused the extra byte, and the length is
// then unchanged.
bool CText::Terminate() {
  if (length_ == 0 || bytes_[length_ - 1] == 0) return true;
  if (!Reserve(length_ + 1)) return false;
  bytes_[length_++] = 0;
  return true;
}

bool CText::SetCapacity(uint32_t size) {
  const uint32_t before = length_;
  if (!CData::SetCapacity(size)) return false;
  // A cut may have taken the terminator away, so the last byte kept becomes the new one: "abcdef"
  // (length 7) cut to length 4 ends as "abc".
  if (!IsFixed() && length_ < before && length_ > 0) bytes_[length_ - 1] = 0;
  return true;
}

void CText::AssignBytes(const void* bytes, uint32_t n) {
  if (n == 0) {
    Empty();
    return;
  }
  // The first test keeps n + 1 from wrapping. A fixed text needs n + 1 below its capacity: at
  // capacity 8, six characters fit, while seven are refused and the old text stays.
  if (n >= UINT32_MAX || (IsFixed() && n + 1 >= GetCapacity())) return;
  const char* source = static_cast<const char*>(bytes);
  if (source != nullptr && !bytes_.empty() && source >= bytes_.data() &&
      source < bytes_.data() + bytes_.size()) {
    // Limits the count to the bytes from source to the end of the storage.
    n = std::min<uint32_t>(n, static_cast<uint32_t>(bytes_.data() + bytes_.size() - source));
    // The storage stays where it is when it has the room; it may move otherwise.
    if (n + 1 <= bytes_.size()) {
      std::memmove(bytes_.data(), source, n);
    } else {
      // Reserve may move the storage and leave source dangling, so the bytes are saved first.
      const std::string copy(source, n);
      if (!Reserve(n + 1)) return;
      std::memcpy(bytes_.data(), copy.data(), n);
    }
    bytes_[n] = 0;
    length_ = n + 1;
    return;
  }
  if (!Reserve(n + 1)) return;
  // A null source sets the length and the terminator but writes no characters.
  if (source != nullptr) std::memcpy(bytes_.data(), source, n);
  bytes_[n] = 0;
  length_ = n + 1;
}

void CText::AssignData(const CData& other) {
  if (&other == this) return;
  // Staying below the capacity leaves room for a terminator if other has none.
  if (IsFixed() && other.GetLength() >= GetCapacity()) return;
  if (!Store(other.GetData(), other.GetLength())) return;
  // A source without terminator gets one; only exhausted memory can refuse it.
  if (!Terminate()) Empty();
}

CText& CText::operator=(const CData& d) {
  AssignData(d);
  return *this;
}

CText& CText::AssignString(const char* s) {
  if (s == nullptr || *s == 0) {
    Empty();
  } else {
    AssignBytes(s, static_cast<uint32_t>(std::strlen(s)));
  }
  return *this;
}

CText& CText::AssignChar(char c) {
  // A NUL means no character here, not a text of one NUL.
  if (c == 0) {
    Empty();
  } else {
    AssignBytes(&c, 1);
  }
  return *this;
}

CText& CText::AssignLong(int32_t v) {
  const auto digits = fmt::format_int(v);
  AssignBytes(digits.data(), static_cast<uint32_t>(digits.size()));
  return *this;
}

CText& CText::AssignULong(uint32_t v) {
  const auto digits = fmt::format_int(v);
  AssignBytes(digits.data(), static_cast<uint32_t>(digits.size()));
  return *this;
}

CText& CText::Append(const CData& other) {
  // Leaves out the other's terminator, which would otherwise end up in the middle of the text.
  const std::string_view chars = Characters(other);
  return AppendBytes(chars.data(), static_cast<uint32_t>(chars.size()));
}

CText& CText::AppendString(const char* s) {
  if (s == nullptr) return *this;
  return AppendBytes(s, static_cast<uint32_t>(std::strlen(s)));
}

CText& CText::AppendOtherwise(const char* bytes, uint32_t n) {
  if (bytes == nullptr || n == 0) return *this;
  if (IsEmpty()) {
    AssignBytes(bytes, n);
    return *this;
  }
  const uint32_t count = length_ - 1;
  const bool inside = bytes >= bytes_.data() && bytes < bytes_.data() + bytes_.size();
  // Replace takes the cases that the quick path cannot: a fixed text, a source that Reserve might
  // move, a last byte that is not a terminator, and a length beyond 32 bits.
  if (IsFixed() || inside || bytes_[count] != 0 || uint64_t{length_} + n > UINT32_MAX) {
    Replace(count, 0, bytes, n);
    return *this;
  }
  // The common case: room after the terminator, which moves to the new end.
  if (!Reserve(length_ + n)) return *this;
  // The first new byte overwrites the terminator: "abc" (length 4) plus "de" writes at 3 and 4,
  // puts the NUL at 5 and ends with length 6.
  std::memcpy(bytes_.data() + count, bytes, n);
  bytes_[count + n] = 0;
  length_ += n;
  return *this;
}

CText& CText::AppendChar(char c) {
  if (c == 0) return *this;
  if (IsEmpty()) {
    AssignBytes(&c, 1);
  } else if (Reserve(length_ + 1)) {
    bytes_[length_ - 1] = c;
    bytes_[length_++] = 0;
  }
  return *this;
}

CText& CText::AppendLong(int32_t v) { return AppendString(fmt::format_int(v).c_str()); }

CText& CText::AppendULong(uint32_t v) { return AppendString(fmt::format_int(v).c_str()); }

// Deletes and inserts at one place, with out-of-range values clamped. On "hello" (length 6),
// offset 3, deleteCount 10 and the one byte "p" delete three bytes, terminator included; newLength
// is 6 - 3 + 1 + 1 = 5, and the text becomes "help".
void CText::Replace(uint32_t offset, uint32_t deleteCount, const void* bytes, uint32_t count) {
  if (length_ == 0) {
    AssignBytes(bytes, count);
    return;
  }
  // Nothing lies after the terminator: an offset past it splices at the terminator.
  offset = std::min(offset, length_ - 1);
  deleteCount = std::min(deleteCount, length_ - offset);
  // Take the source out of the way first when it lies in the own storage: it may move.
  std::string copy;
  const char* source = static_cast<const char*>(bytes);
  if (source != nullptr && source >= bytes_.data() && source < bytes_.data() + bytes_.size()) {
    count =
        std::min<uint32_t>(count, static_cast<uint32_t>(bytes_.data() + bytes_.size() - source));
    copy.assign(source, count);
    source = copy.data();
  }
  // The terminator survives unless the splice reaches the end; then the new last byte decides.
  bool needsTerminator = false;
  if (offset + deleteCount >= length_) {
    if (count > 0) {
      // With a null source the inserted bytes are unknown, so a terminator is added in any case.
      needsTerminator = source == nullptr || source[count - 1] != 0;
    } else {
      // With nothing inserted, the byte before the cut becomes the last one. A cut from offset 0
      // leaves length 0 and needs no terminator.
      needsTerminator = offset > 0 && bytes_[offset - 1] != 0;
    }
  }
  const uint64_t newLength = uint64_t{length_} - deleteCount + count + (needsTerminator ? 1 : 0);
  // Room for the terminator is reserved together with the splice, so the write after it cannot
  // fail halfway.
  if (newLength >= UINT32_MAX || !Reserve(static_cast<uint32_t>(newLength))) return;
  Splice(offset, deleteCount, source, count);
  if (needsTerminator) bytes_[length_++] = 0;
}

void CText::ReplaceWithText(uint32_t offset, uint32_t deleteCount, const CData& text) {
  // An empty text takes the whole of the other one, whatever offset and deleteCount say.
  if (IsEmpty()) {
    AssignData(text);
    return;
  }
  const std::string_view chars = Characters(text);
  Replace(offset, deleteCount, chars.data(), static_cast<uint32_t>(chars.size()));
}

// Builds the result in one pass: n of 0 replaces every occurrence, any other n just that one.
// Matches do not overlap, and skipped ones count: "aa" is found in "aaaa" at 0 and 2. Replacing
// the second "a" of "banana" by "o" copies "ban", adds "o", sets copied to 4 and appends "na",
// giving "banona".
void CText::ReplaceOccurrences(const CText& find, const CText& with, uint32_t n,
                               bool caseSensitive) {
  if (find.IsEmpty() || IsEmpty()) return;
  // Copies, since find or with may be this text itself.
  const std::string pattern(Characters(find));
  const std::string replacement(Characters(with));
  const std::string_view text = Characters(*this);
  std::string result;
  std::size_t copied = 0;  // text before this is in result
  std::size_t from = 0;    // where the next search starts
  uint32_t seen = 0;
  for (std::size_t at; (at = Search(text, pattern, from, caseSensitive)) != std::string_view::npos;
       from = at + pattern.size()) {
    ++seen;
    if (n != 0 && seen != n) continue;
    result.append(text.substr(copied, at - copied));
    result.append(replacement);
    copied = at + pattern.size();
    if (n != 0) break;
  }
  // The pattern is not empty, so a replacement even at position 0 makes copied greater than 0.
  if (copied == 0) return;  // nothing was replaced
  result.append(text.substr(copied));
  // A splice of the characters, as each replacement is: the terminator stays (so a text that lost
  // every character has length 1), and a fixed text may fill its storage as an append may.
  Replace(0, GetCharCount(), result.data(), static_cast<uint32_t>(result.size()));
}

void CText::ReplaceAll(const CText& find, const CText& with, bool caseSensitive) {
  ReplaceOccurrences(find, with, 0, caseSensitive);
}

void CText::ReplaceAllExact(const CText& find, const CText& with) {
  ReplaceOccurrences(find, with, 0, true);
}

void CText::ReplaceNth(const CText& find, const CText& with, uint32_t n, bool caseSensitive) {
  // ReplaceOccurrences would take 0 as "all".
  if (n == 0) return;
  ReplaceOccurrences(find, with, n, caseSensitive);
}

bool CText::Equals(const CData& other) const {
  const std::string_view mine = Characters(*this);
  const std::string_view theirs = Characters(other);
  if (mine.empty() && theirs.empty()) return true;
  // The stored lengths must agree too: "abc" with its terminator (length 4) differs from a buffer
  // of the same three bytes without one.
  return length_ == other.GetLength() && mine.size() == theirs.size() &&
         EqualUpper(mine.data(), theirs.data(), mine.size());
}

bool CText::operator==(const char* s) const {
  return EqualsBytes(s, s == nullptr ? 0 : static_cast<uint32_t>(std::strlen(s)));
}

bool CText::EqualsEx(const CData& other, bool caseSensitive) const {
  return caseSensitive ? CData::Equals(other) : Equals(other);
}

bool CText::EqualsBytes(const void* str, uint32_t n) const {
  if (IsEmpty() && n == 0) return true;
  if (GetCharCount() != n || str == nullptr) return false;
  return EqualUpper(bytes_.data(), static_cast<const char*>(str), n);
}

bool CText::EqualsBytesEx(const char* str, uint32_t n, bool caseSensitive) const {
  if (!caseSensitive) return EqualsBytes(str, n);
  if (n == 0) return length_ == 0;
  return str != nullptr && length_ == n + 1 && bytes_[n] == 0 &&
         std::memcmp(bytes_.data(), str, n) == 0;
}

bool CText::StartsWithNoCase(const char* str, uint32_t n) const {
  if (IsEmpty()) return true;
  // Compares no more characters than the text has, so the text "ab" answers true for "abc". The
  // strnlen test below keeps a str that ends early from being read past its NUL.
  n = std::min(n, GetCharCount());
  if (n == 0) return true;
  return str != nullptr && strnlen(str, n) == n && EqualUpper(bytes_.data(), str, n);
}

int CText::CompareNoCase(const CText& other) const {
  const bool mineEmpty = IsEmpty(), theirsEmpty = other.IsEmpty();
  if (mineEmpty || theirsEmpty) return mineEmpty == theirsEmpty ? 0 : (mineEmpty ? -1 : 1);
  // As C strings: up to the first NUL of each.
  const char* a = bytes_.data();
  const char* b = other.bytes_.data();
  for (;; ++a, ++b) {
    // Folding to lower case fixes the order of the characters between the two alphabets: '_' (95)
    // sorts before every letter (97 and up), where folding to upper case would put it after them.
    const auto ca = static_cast<unsigned char>(ToLowerAscii(*a));
    const auto cb = static_cast<unsigned char>(ToLowerAscii(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

// Case-sensitive, and the two directions report different ends of a match. In "abcabc", "bc"
// forward from 0 gives 1, its first character; backward from 4 it gives 2, its last.
int32_t CText::Find(const char* pattern, int32_t start, bool forward) const {
  if (pattern == nullptr || *pattern == 0 || length_ == 0 || start < 0) return -1;
  const std::string_view text = Characters(*this);
  const std::string_view needle(pattern);
  const auto count = static_cast<int64_t>(text.size());
  const auto m = static_cast<int64_t>(needle.size());
  if (forward) {
    if (start >= count) return -1;
    const std::size_t at = Search(text, needle, static_cast<std::size_t>(start), true);
    return at == std::string_view::npos ? -1 : static_cast<int32_t>(at);
  }
  // Backward: the first i from start down whose last m characters up to i match; i is the
  // position of the match's last character. Position count holds the terminator, which matches
  // nothing, so the search in effect starts at the last character.
  for (int64_t i = std::min<int64_t>(start, count - 1); i >= m - 1; --i) {
    bool match = true;
    for (int64_t k = 0; k < m && match; ++k) match = text[i - k] == needle[m - 1 - k];
    if (match) return static_cast<int32_t>(i);
  }
  return -1;
}

// The result points into haystack and lives no longer than it does. An empty needle matches at the
// very beginning.
const char* FindNoCase(const char* haystack, const char* needle) {
  if (haystack == nullptr || needle == nullptr) return nullptr;
  const std::size_t h = std::strlen(haystack), n = std::strlen(needle);
  if (n > h) return nullptr;
  for (std::size_t i = 0; i + n <= h; ++i) {
    if (EqualLower(haystack + i, needle, n)) return haystack + i;
  }
  return nullptr;
}

void CText::Mid(uint32_t start, uint32_t count) {
  if (length_ == 0) return;
  const uint32_t chars = GetCharCount();
  // Too large a value leaves the text unchanged, but a range that merely runs over the end is
  // shortened: on "abcdef", start 4 with count 5 gives "ef", while count 9 does nothing.
  if (count > chars || start > chars) return;
  count = std::min(count, chars - start);
  if (count == 0) {
    Empty();
    return;
  }
  std::memmove(bytes_.data(), bytes_.data() + start, count);
  bytes_[count] = 0;
  length_ = count + 1;
}

namespace {

// Keeps the first n characters of a non-empty text's storage.
void Keep(ByteStorage& bytes, uint32_t& length, uint32_t n) {
  // Needs no new storage, provided that n is at most the present character count.
  bytes[n] = 0;
  length = n + 1;
}

}  // namespace

void CText::TrimTrailingWhitespace() {
  if (IsEmpty()) return;
  uint32_t n = GetCharCount();
  while (n > 0 && (bytes_[n - 1] == ' ' || bytes_[n - 1] == '\t' || bytes_[n - 1] == '\n')) --n;
  if (n == 0) {
    Empty();
  } else {
    Keep(bytes_, length_, n);
  }
}

void CText::TrimSpaces(bool rightEnd) {
  if (IsEmpty()) return;
  uint32_t n = GetCharCount();
  if (rightEnd) {
    while (n > 0 && bytes_[n - 1] == ' ') --n;
    if (n == 0) {
      Empty();
    } else {
      Keep(bytes_, length_, n);
    }
    return;
  }
  // Leading spaces are counted first, so that the remainder moves once.
  uint32_t skip = 0;
  while (skip < n && bytes_[skip] == ' ') ++skip;
  if (skip == 0) return;
  if (skip == n) {
    Empty();
    return;
  }
  std::memmove(bytes_.data(), bytes_.data() + skip, n - skip);
  Keep(bytes_, length_, n - skip);
}

void CText::FilterChars(const CText& set, bool removeListed) {
  if (length_ == 0 || set.IsEmpty()) return;
  const std::string listed(Characters(set));
  std::string kept;
  for (const char c : Characters(*this)) {
    const bool inSet = listed.find(c) != std::string::npos;
    // With the set "12", the text "a1b2" becomes "ab" when removeListed is true and "12" when it
    // is false.
    if (inSet != removeListed) kept.push_back(c);
  }
  AssignBytes(kept.data(), static_cast<uint32_t>(kept.size()));
}

void CText::MakeUpper() {
  for (uint32_t i = 0; i < GetCharCount(); ++i) bytes_[i] = ToUpperAscii(bytes_[i]);
}

void CText::MakeLower() {
  for (uint32_t i = 0; i < GetCharCount(); ++i) bytes_[i] = ToLowerAscii(bytes_[i]);
}

bool CText::IsQuoted() const {
  const uint32_t n = GetCharCount();
  // Keeps a lone quote from serving as both the opening and the closing one.
  if (n < 2) return false;
  const char first = bytes_[0];
  return (first == '\'' || first == '"') && bytes_[n - 1] == first;
}

bool CText::Unquote() {
  if (!IsQuoted()) return false;
  const uint32_t n = GetCharCount();
  std::memmove(bytes_.data(), bytes_.data() + 1, n - 2);
  // Takes off one pair only; a text of just two quotes keeps its terminator and has length 1.
  Keep(bytes_, length_, n - 2);
  return true;
}

uint32_t CText::ToUnsigned() const { return ParseUnsigned(Characters(*this)); }

uint32_t CText::ToUnsignedLong() const { return ParseUnsigned(Characters(*this)); }

FourCC CText::GetFourCC() const {
  char c[4] = {0, 0, 0, 0};
  // A shorter text is filled up with NULs: "ab" gives 'a', 'b', 0, 0.
  const uint32_t n = std::min<uint32_t>(GetCharCount(), 4);
  for (uint32_t i = 0; i < n; ++i) c[i] = bytes_[i];
  return FourCC(c[0], c[1], c[2], c[3]);
}

// Terminates dst whenever it has any room, and answers the characters written without the NUL.
// "hello" into 4 bytes copies "hell", turns the last byte into the NUL and answers 3 for "hel".
uint32_t CText::CopyOut(void* dst, uint32_t dstSize) const {
  if (dst == nullptr || dstSize == 0) return 0;
  auto* out = static_cast<char*>(dst);
  const uint32_t n = std::min(length_, dstSize);
  if (n > 0) std::memcpy(out, bytes_.data(), n);
  if (n == dstSize) out[n - 1] = 0;
  if (n == 0) out[0] = 0;
  return n > 0 && !IsEmpty() ? n - 1 : 0;
}

uint32_t CText::CopyRangeOut(void* dst, uint32_t dstSize, uint32_t offset, uint32_t count) const {
  if (dst == nullptr || dstSize == 0) return 0;
  auto* out = static_cast<char*>(dst);
  const uint32_t n = CData::CopyRangeOut(out, dstSize, offset, count);
  if (n == dstSize) out[n - 1] = 0;
  if (n == 0) out[0] = 0;
  return n > 0 && !IsEmpty() ? n - 1 : 0;
}

void CText::CopyRangeTo(CData& dst, uint32_t offset, uint32_t count) const {
  const uint32_t chars = GetCharCount();
  // Clamping to the characters keeps the terminator out of the range handed to dst.
  offset = std::min(offset, chars);
  count = std::min(count, chars - offset);
  dst.AssignBytes(count == 0 ? nullptr : bytes_.data() + offset, count);
}

// dstSize does not include the leading length byte, so dst must have room for dstSize + 1 bytes.
// The result counts the terminator when it was copied.
uint32_t CText::CopyOutPascal(void* dst, uint32_t dstSize) const {
  if (dst == nullptr) return 0;
  auto* out = static_cast<unsigned char*>(dst);
  const uint32_t n = std::min(length_, dstSize);
  if (n > 0) std::memcpy(out + 1, bytes_.data(), n);
  out[0] = static_cast<unsigned char>(n > 0 ? n - 1 : 0);
  return n;
}

uint32_t CText::CopyRangeOutPascal(void* dst, uint32_t dstSize, uint32_t offset,
                                   uint32_t count) const {
  if (dst == nullptr) return 0;
  auto* out = static_cast<unsigned char*>(dst);
  const uint32_t n = CData::CopyRangeOut(out + 1, dstSize, offset, count);
  // Holds the full number of bytes copied, not one less as in CopyOutPascal.
  out[0] = static_cast<unsigned char>(n);
  return n;
}

}  // namespace velmo
