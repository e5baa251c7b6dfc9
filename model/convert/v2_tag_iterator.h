#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text.h"

namespace velmo {

// The parts of one tag in the meta-tag syntax of the previous major version: "<@NAME first rest>"
// (closing tags begin "</@"). The arguments are separated by blanks or tabs; the second argument
// is everything after the first, blanks included.
struct OldTagParts {
  // The name keeps its "@" or "/@". Parts that the tag lacks are empty.
  std::array<std::string, 3> parts;
  // The parts begun, 1 to 3.
  int count = 0;
  // The characters from the '<' through the closing '>', or through the end of the text.
  uint32_t consumed = 0;
  // Whether a '>' ended the tag (rather than the end of the text).
  bool closed = false;
};

// Cuts the old tag at the start of text (its '<') into at most three parts. Within a part a quote
// opens only as its first character and is closed by the same character, a doubled quote
// character inside it standing for one; outside quotes "<@" opens a nested tag, whose '>' closes
// it. Blanks and tabs end a part only outside quotes and nested tags. The quotes belong to the
// part. No part has a length limit.
OldTagParts TokenizeOldTag(std::string_view text);

// One old tag found in a text, its parts without trailing blanks, tabs and line feeds.
struct OldTag {
  CText name;
  CText first;
  CText second;
  uint32_t offset = 0;  // of its '<'
  uint32_t length = 0;  // characters from the '<' through the '>' (or the end of the text)
};

// Walks the old tags of a text from its start. Each step moves on by one character, so tags nested
// inside the arguments of a tag are visited too. The text must outlive the iterator; a caller that
// changes it restarts the walk where it goes on.
class CV2TagIterator {
 public:
  explicit CV2TagIterator(const CText& text) : text_(text) {}

  // The next step examines offset itself instead of moving past it.
  void RestartAt(uint32_t offset) {
    offset_ = offset;
    restart_ = true;
  }
  // The next tag that begins with "<@" or "</@"; false at the end of the text.
  bool Next(OldTag& tag);

 private:
  const CText& text_;
  uint32_t offset_ = 0;
  bool restart_ = true;
};

// Whether an old tag (or an old closing tag) begins at offset of text.
bool StartsOldTag(std::string_view text, size_t offset);

}  // namespace velmo
