#pragma once

#include <cstdint>

#include "core/text.h"

namespace velmo {

// A text whose storage is sized once, n + 1 bytes for n characters, and never moves, so that a
// database or system call may fill it through GetData() (then SetCapacity(strlen) sets the
// character count).
//
// An assignment or construction takes at most n - 1 characters and refuses a longer text whole
// (the old text stays; a refused construction leaves the text empty); an append or insert may
// fill it up to n characters and is refused whole beyond that. Nothing is ever cut.
class CTextFixed : public CText {
 public:
  explicit CTextFixed(uint32_t n) : CText(Fixed{}, n + 1) {}
  CTextFixed(const CTextFixed& other);
  CTextFixed& operator=(const CTextFixed& other);
  ~CTextFixed() override;

  using CText::operator=;

 protected:
  // A copy of a fixed text of the same capacity holds whatever the original holds, even a text that
  // appending filled to the last byte, so that copies (and the arrays that copy their elements)
  // never lose a text. Any other source is assigned under the assignment limit.
  void CopyFixed(const CTextFixed& other);
};

// The fixed texts of the usual sizes: CText255 takes 254 characters by assignment and 255 by
// appending; CText63 62 and 63; CText31 30 and 31. GetString() of an empty one is "".
template <uint32_t Characters>
class CTextSized : public CTextFixed {
 public:
  CTextSized() : CTextFixed(Characters) {}
  CTextSized(const char* s) : CTextFixed(Characters) {  // NOLINT(google-explicit-constructor)
    AssignString(s);
  }
  explicit CTextSized(char c) : CTextFixed(Characters) { AssignChar(c); }
  explicit CTextSized(const CData& d) : CTextFixed(Characters) { AssignData(d); }
  CTextSized(const CTextSized& other) : CTextFixed(Characters) { CopyFixed(other); }
  CTextSized& operator=(const CTextSized& other) {
    CopyFixed(other);
    return *this;
  }
  using CText::operator=;

  // The most characters that an assignment takes.
  static constexpr uint32_t kMaxAssigned = Characters - 1;

  // Assigns s cut to the most characters that an assignment takes, for messages that must not be
  // lost whole because they are long.
  CTextSized& AssignTruncated(const char* s) {
    uint32_t n = 0;
    if (s != nullptr) {
      while (n < kMaxAssigned && s[n] != 0) ++n;
    }
    AssignBytes(s, n);
    return *this;
  }
};

using CText255 = CTextSized<255>;
using CText63 = CTextSized<63>;
using CText31 = CTextSized<31>;

}  // namespace velmo
