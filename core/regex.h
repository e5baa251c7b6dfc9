#pragma once

#include <regex.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The start and end offset of a match or of one group; both -1 for a group that took no part.
struct RegexSpan {
  int32_t start = -1;
  int32_t end = -1;
};

// A POSIX regular expression that compiles and matches as in the "C" locale whatever the process
// locale is: a character is a byte, classes and case folding cover ASCII only.
class CRegex {
 public:
  enum Flags : int {
    kExtended = REG_EXTENDED,
    kIgnoreCase = REG_ICASE,
    kNewline = REG_NEWLINE,
    kNoSubexpressions = REG_NOSUB,
  };

  CRegex() = default;
  CRegex(std::string_view pattern, int flags) { (void)Compile(pattern, flags); }
  ~CRegex();
  CRegex(const CRegex&) = delete;
  CRegex& operator=(const CRegex&) = delete;

  // False when the pattern does not compile; the expression then matches nothing. A pattern ends
  // at its first NUL byte.
  [[nodiscard]] bool Compile(std::string_view pattern, int flags);
  bool IsValid() const { return compiled_; }

  // The number of parenthesised groups plus one for the whole match; 0 when not compiled.
  size_t GroupCount() const;

  // Searches subject from start on, handing that part over as if it were the whole text (so "^"
  // matches at start). On a match, answers true and fills groups (the whole match first, then
  // every group) with offsets into the whole subject. The subject ends at its first NUL byte.
  bool Search(std::string_view subject, size_t start, std::vector<RegexSpan>* groups) const;
  bool Search(std::string_view subject, std::vector<RegexSpan>* groups = nullptr) const {
    return Search(subject, 0, groups);
  }
  // As Search, for a search that goes on inside a text: "^" matches at start only when the caller
  // says that a line begins there.
  bool SearchOn(std::string_view subject, size_t start, bool startsLine,
                std::vector<RegexSpan>* groups) const;

 private:
  bool Execute(std::string_view subject, size_t start, int flags,
               std::vector<RegexSpan>* groups) const;

  regex_t regex_{};
  bool compiled_ = false;
};

}  // namespace velmo
