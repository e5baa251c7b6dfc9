#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace velmo {

// The replacement of a regular-expression search, split into literal texts and references to the
// groups of the match: a backslash followed by a digit 0 to 9 stands for that group, 0 for the
// whole match. Any other backslash is ordinary text. There is no limit to the number of segments.
class CReplacement {
 public:
  enum class Kind : int32_t { Literal = 1, Group = 2 };

  struct Segment {
    Kind kind = Kind::Literal;
    CText text;         // the literal text; empty for a group reference
    int32_t group = 0;  // 0 to 9
  };

  // Replaces the segments by those of text. A literal (possibly empty) precedes every group
  // reference; text after the last reference ends the list.
  void Parse(std::string_view text);
  // Appends a literal segment; the new number of segments.
  int32_t AddLiteral(std::string_view text);
  // Appends a reference to the group of the digit '0' to '9'; the new number of segments.
  int32_t AddGroup(char digit);

  int32_t GetCount() const { return static_cast<int32_t>(segments_.size()); }
  // Copies segment index into out; false, leaving out alone, for an index outside the list.
  bool GetSegment(int32_t index, Segment& out) const;
  const std::vector<Segment>& Segments() const { return segments_; }

 private:
  std::vector<Segment> segments_;
};

}  // namespace velmo
