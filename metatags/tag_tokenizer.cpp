#include "metatags/tag_iterator.h"

#include <algorithm>
#include <array>

namespace velmo {

namespace {

// The scanner classifies bytes by ASCII alone, so that no process locale changes what a tag is.
constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool IsVariableNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}

// The characters that may change the reading state of a tag; every other one simply belongs to
// its token (outside the shorthand, and unless it follows a backslash).
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  for (const unsigned char c : std::string_view(" \t\n\v\f\r='\"\\[]<>")) special[c] = true;
  return special;
}();

// The reading state of one tag. Quotes nest alternately, so the kind of an inner level follows
// from the kind of the innermost one.
struct TokenState {
  bool escaped = false;
  uint32_t quoteDepth = 0;
  char innerQuote = 0;
  uint32_t nestedTags = 0;
  uint32_t brackets = 0;

  bool QuoteOpen() const { return quoteDepth > 0; }

  void Quote(char mark) {
    if (quoteDepth > 0 && innerQuote == mark) {
      --quoteDepth;
      innerQuote = mark == '\'' ? '"' : '\'';
    } else {
      ++quoteDepth;
      innerQuote = mark;
    }
  }
};

}  // namespace

bool CTagIterator::TokenizeTag(std::string_view text, int capacity, TagTokens& out) {
  out = TagTokens{};
  if (text.empty() || (text[0] != '<' && text[0] != '@')) return false;
  const bool shorthand = text[0] == '@';
  if (shorthand && (text.size() < 2 || text[1] != '@')) return false;
  capacity = std::min(capacity, TagTokens::kCapacity);

  size_t at = 1;
  int index = 0;
  if (shorthand) {
    out.shorthand = true;
    out.lengths[0] = static_cast<int32_t>(kShorthandTagName.size());
    at = 2;
    index = 1;
  }
  out.tagLength = 1;

  // Starts the token `index` at `at`; false when the tag cannot hold it or the text has ended.
  auto startToken = [&]() {
    if (index >= capacity) return false;
    out.count = index + 1;
    if (at >= text.size()) return false;
    out.offsets[index] = static_cast<uint32_t>(at);
    return true;
  };
  auto finish = [&](uint32_t counted) {
    out.tagLength += static_cast<int32_t>(counted);
    out.count = index + 1;
    return true;
  };

  if (!startToken()) return false;
  TokenState state;
  while (at < text.size()) {
    if (!shorthand && !state.escaped) {
      const size_t run = at;
      while (at < text.size() && !kSpecial[static_cast<unsigned char>(text[at])]) ++at;
      if (at != run) {
        out.lengths[index] += static_cast<int32_t>(at - run);
        out.tagLength += static_cast<int32_t>(at - run);
        continue;
      }
    }
    const char c = text[at];
    const bool open = state.QuoteOpen() || state.nestedTags > 0 || state.brackets > 0;
    if (!shorthand && !open && IsBlank(c)) {
      state.escaped = false;
      while (at < text.size() && IsBlank(text[at])) {
        ++out.tagLength;
        ++at;
      }
      if (at < text.size() && text[at] == '>') return finish(1);
      ++index;
      if (!startToken()) return false;
      continue;
    }
    if (!shorthand && !open && c == '=') {
      if (out.equalsAt[index] < 0) out.equalsAt[index] = out.lengths[index];
    } else if (!shorthand && (c == '\'' || c == '"')) {
      if (state.escaped)
        state.escaped = false;
      else
        state.Quote(c);
    } else if (!shorthand && c == '\\') {
      state.escaped = !state.escaped;
    } else if (!shorthand && state.escaped) {
      state.escaped = false;
    } else if (c == '[' && !state.QuoteOpen() && state.nestedTags == 0) {
      ++state.brackets;
    } else if (c == ']' && state.brackets > 0 && !state.QuoteOpen() && state.nestedTags == 0) {
      --state.brackets;
    } else if (!shorthand && c == '<' && at + 1 < text.size() && text[at + 1] == '@' &&
               !state.QuoteOpen() && state.brackets == 0) {
      ++state.nestedTags;
    } else if (!shorthand && c == '>' && !open) {
      return finish(1);
    } else if (shorthand && !open && !IsVariableNameChar(c)) {
      // The character that ends the name counts in place of the second '@'.
      return finish(1);
    } else if (!shorthand && c == '>' && state.nestedTags > 0 && !state.QuoteOpen() &&
               state.brackets == 0) {
      --state.nestedTags;
    }
    ++out.lengths[index];
    ++out.tagLength;
    ++at;
  }
  out.count = index + 1;
  if (shorthand) return finish(1);
  return false;
}

}  // namespace velmo
