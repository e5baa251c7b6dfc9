// Runs a sequence of edits, read from the input, on a growable and a fixed text, with sources taken
// from the texts themselves and offsets anywhere, and checks after each edit that the text is still
// whole: terminated, of a consistent length, and within its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/text.h"
#include "core/text_fixed.h"

namespace {

using velmo::CText;

void CheckWhole(const CText& text, uint32_t limit) {
  const uint32_t length = text.GetLength();
  if (length > text.GetCapacity()) std::abort();
  if (length > 0 && text.GetData()[length - 1] != 0) std::abort();
  if (text.GetCharCount() > limit) std::abort();
  if (std::strlen(text.GetString()) > text.GetCharCount()) std::abort();
}

void Edit(CText& text, uint8_t op, uint8_t a, uint8_t b, const CText& other) {
  const char* self = text.GetString();
  switch (op % 12) {
    case 0:
      text.Append(text);
      break;
    case 1:
      text.AppendString(self + std::min<uint32_t>(a, text.GetCharCount()));
      break;
    case 2:
      text.Replace(a, b, text.GetData(), text.GetLength());
      break;
    case 3:
      text.ReplaceWithText(a, b, other);
      break;
    case 4:
      text.AppendChar(static_cast<char>(a));
      break;
    case 5:
      text.Mid(a, b);
      break;
    case 6:
      text.ReplaceAll(CText(static_cast<char>(a)), other, (b & 1) != 0);
      break;
    case 7:
      text.ReplaceNth(other, text, b, (a & 1) != 0);
      break;
    case 8:
      // Any part of the text itself; a count past its end is cut to its storage.
      if (text.GetLength() > 0) text.AssignBytes(self + a % text.GetLength(), b);
      break;
    case 9:
      text.TrimSpaces((a & 1) != 0);
      text.TrimTrailingWhitespace();
      break;
    case 10:
      (void)text.SetCapacity(a);
      break;
    case 11:
      text.Unquote();
      text.FilterChars(other, (a & 1) != 0);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  CText text("seed text");
  velmo::CText31 fixed("fixed");
  CText other("x");
  for (std::size_t i = 0; i + 3 <= size; i += 3) {
    Edit(text, data[i], data[i + 1], data[i + 2], other);
    Edit(fixed, data[i], data[i + 1], data[i + 2], other);
    CheckWhole(text, UINT32_MAX);
    CheckWhole(fixed, 31);
    if (text.GetCharCount() > 4096) text.Mid(0, 64);
    other = fixed;
  }
  return 0;
}
