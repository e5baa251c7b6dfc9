/*
 * Splits a replacement text into an ordered list of literal and group segments, which a caller
 * walks to build the replacement for one match.
 */
#include "model/find/replacement.h"

#include <string>

namespace velmo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void CReplacement::Parse(std::string_view text) {
  segments_.clear();
  size_t cut = 0;
  // "a\1\2b" gives "a", group 1, an empty literal, group 2 and "b". A backslash at the very end
  // has no digit after it and stays literal.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '\\' || !IsDigit(text[i + 1])) continue;
    AddLiteral(text.substr(cut, i - cut));
    AddGroup(text[i + 1]);
    cut = i + 2;
    ++i;
  }
  if (cut < text.size()) AddLiteral(text.substr(cut));
}

int32_t CReplacement::AddLiteral(std::string_view text) {
  Segment segment;
  segment.kind = Kind::Literal;
  segment.text.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
  segments_.push_back(std::move(segment));
  return GetCount();
}

int32_t CReplacement::AddGroup(char digit) {
  Segment segment;
  segment.kind = Kind::Group;
  // A character that is not a digit falls back to group 0, the whole match.
  segment.group = IsDigit(digit) ? digit - '0' : 0;
  segments_.push_back(std::move(segment));
  return GetCount();
}

bool CReplacement::GetSegment(int32_t index, Segment& out) const {
  if (index < 0 || index >= GetCount()) return false;
  out = segments_[static_cast<size_t>(index)];
  return true;
}

}  // namespace velmo
