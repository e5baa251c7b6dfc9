// Walks the tags of arbitrary text with every scanner operation, checking that what the scanner
// reports stays inside the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "metatags/tag_iterator.h"

namespace {

using velmo::CTagIterator;
using velmo::CText;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Needs a current tag. The size is taken from the source on each call, so after an edit the tag is
// measured against the new text.
void CheckCurrentTag(const CTagIterator& it, const CText& source) {
  const uint32_t size = source.GetCharCount();
  Check(it.GetTagOffset() < size);
  Check(it.TagLength() > 0 && it.GetTagOffset() + uint32_t(it.TagLength()) <= size);
  Check(it.TokenCount() >= 1 && it.TokenCount() <= CTagIterator::kMaxTokens);
  for (int k = 0; k < it.TokenCount(); ++k) {
    const std::string_view token = it.Token(k);
    Check(token.size() == size_t(it.TokenLength(k)));
    // The shorthand name is exempt from the pointer check below, as its characters need not lie in
    // the source.
    if (k == 0 && token == CTagIterator::kShorthandTagName) continue;
    Check(token.empty() || (token.data() >= source.GetString() &&
                            token.data() + token.size() <= source.GetString() + size));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CText source;
  source.AssignBytes(data, static_cast<uint32_t>(size));

  CText value, first, second, third;
  {
    CTagIterator it(source);
    // The cap bounds the work on inputs with very many tags.
    for (int steps = 0; steps < 200 && it.Next(); ++steps) {
      CheckCurrentTag(it, source);
      // Negative positions and ones beyond the tag's attributes are asked for on purpose; the name
      // alternates between given and empty.
      for (const int position : {-2, -1, 0, 1, 2, 9, 10})
        (void)it.GetAttribute(steps % 2 ? "name" : "", position, value);
    }
  }
  {
    // Take bodies and discard, which edit the text, as the engine does.
    CTagIterator it(source);
    for (int steps = 0; steps < 50 && it.Next(); ++steps) {
      // The different periods mix the edits: step 0 takes a body, step 4 discards, step 6 takes a
      // body and removes a line break.
      if (steps % 3 == 0) (void)it.GetTagBody(value);
      if (steps % 5 == 4) it.DiscardBeforeTag();
      if (steps % 7 == 6) it.RemoveLineBreakAfterTag();
      // An edit may leave no tokens, and then there is no tag to check.
      if (it.TokenCount() > 0) CheckCurrentTag(it, source);
    }
  }
  {
    CTagIterator it(source);
    uint32_t elseOffset = 0, endOffset = 0;
    int32_t elseLength = 0, endLength = 0;
    if (it.FindIfBlock(first, second, elseOffset, elseLength, endOffset, endLength)) {
      Check(endOffset + uint32_t(endLength) <= source.GetCharCount());
      // A length of zero is let through, whatever the offset holds.
      Check(elseOffset + uint32_t(elseLength) <= endOffset || elseLength == 0);
    }
    // The block search has moved the iterator, so the argument search starts again from the
    // beginning.
    it.Rewind();
    CText prefix("@");
    while (it.FindTagArgs(prefix, first, second, third)) prefix = "@";
  }
  return 0;
}
