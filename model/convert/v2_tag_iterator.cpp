/*
 * Finds tags of the older syntax in a text and cuts them into a name and up to two arguments. The
 * iterator looks for the next '<' that starts a tag, passes the rest of the text to the tokenizer
 * and copies the trimmed parts out. The tokenizer goes through the characters once, keeping track
 * of the open quote and the depth of nested tags.
 */
#include "model/convert/v2_tag_iterator.h"

namespace velmo {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void AssignTrimmed(CText& out, const std::string& part) {
  out.AssignBytes(part.data(), static_cast<uint32_t>(part.size()));
  out.TrimTrailingWhitespace();
}

}  // namespace

bool StartsOldTag(std::string_view text, size_t offset) {
  if (offset >= text.size() || text[offset] != '<') return false;
  std::string_view rest = text.substr(offset + 1);
  return rest.starts_with('@') || rest.starts_with("/@");
}

OldTagParts TokenizeOldTag(std::string_view text) {
  OldTagParts result;
  if (text.empty() || text[0] != '<') return result;
  size_t i = 1;
  int part = 0;
  result.count = 1;
  bool partStart = true;
  bool quoted = false;
  char quote = 0;
  int depth = 0;
  while (i < text.size()) {
    char c = text[i];
    std::string& stored = result.parts[static_cast<size_t>(part)];
    if (quoted) {
      if (c == quote) {
        // A doubled quote is stored once and the part stays quoted: 'it''s' is kept as 'it's'.
        if (i + 1 < text.size() && text[i + 1] == quote) {
          stored += c;
          i += 2;
          continue;
        }
        quoted = false;
      }
      stored += c;
      ++i;
      continue;
    }
    // The limit lets the third part keep its blanks, and blanks at the end of the text begin no
    // part. <@A 'x y' b c> gives @A, 'x y' and b c, with count 3 and consumed 14.
    if (IsBlank(c) && depth == 0 && part < 2) {
      while (i < text.size() && IsBlank(text[i])) ++i;
      if (i < text.size()) {
        ++part;
        ++result.count;
        partStart = true;
      }
      continue;
    }
    if (partStart && (c == '\'' || c == '"')) {
      quoted = true;
      quote = c;
    } else if (c == '<' && i + 1 < text.size() && text[i + 1] == '@') {
      // Nested tags are counted, not cut. In <@A <@B c> d> the first '>' brings the depth back to
      // 0 and the second ends the tag.
      ++depth;
    } else if (c == '>') {
      if (depth == 0) {
        result.closed = true;
        ++i;
        break;
      }
      --depth;
    }
    partStart = false;
    stored += c;
    ++i;
  }
  result.consumed = static_cast<uint32_t>(i);
  return result;
}

bool CV2TagIterator::Next(OldTag& tag) {
  // Emptied before any return: after false the three parts are empty, while offset and length
  // still hold what they held before.
  tag.name.Empty();
  tag.first.Empty();
  tag.second.Empty();
  std::string_view text(text_.GetString(), text_.GetCharCount());
  if (text.empty()) return false;
  if (!restart_) ++offset_;
  restart_ = false;
  if (offset_ >= text.size()) return false;
  size_t at = offset_;
  while (at < text.size() && !StartsOldTag(text, at)) {
    at = text.find('<', at + 1);
    if (at == std::string_view::npos) return false;
  }
  if (at >= text.size()) return false;
  offset_ = static_cast<uint32_t>(at);
  OldTagParts parts = TokenizeOldTag(text.substr(at));
  AssignTrimmed(tag.name, parts.parts[0]);
  AssignTrimmed(tag.first, parts.parts[1]);
  AssignTrimmed(tag.second, parts.parts[2]);
  tag.offset = offset_;
  tag.length = parts.consumed;
  return true;
}

}  // namespace velmo
