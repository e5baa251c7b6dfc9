#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/regex.h"
#include "core/text.h"
#include "model/find/replacement.h"
#include "model/find/text_match.h"

namespace velmo {

// How the engine takes texts in and gives them back.
enum class LineEndMode : int32_t {
  // As they are.
  AsGiven = 0,
  // The caller's texts end their lines with CR, as the application file stores them; the engine
  // works on the same text with CR LF, as the editor's windows show it, so that match positions
  // can be selected in a window.
  CrLf = 1,
};

// Finds a pattern in one subject text and replaces what it finds. The pattern is plain text,
// matched with or without regard to case, or a POSIX extended regular expression whose
// replacement may refer to the groups of the match (see CReplacement).
//
// A caller makes a text the subject (Find or SetText), asks for the first match from a start
// offset, then for further matches, replaces the current match or every later one, and reads the
// edited subject back. A search runs forward to the end of the subject and never wraps around;
// moving on to another text is the caller's business.
//
// Going on after a match: FindNext searches from the end of the match, or one character further
// when the engine found it empty, so that an empty match is never found twice. After ReplaceMatch
// it goes on right after the inserted text (one further when the replaced match was empty), so
// that the replacement is never searched again. In a regular expression "^" matches only where a
// line begins, whatever the start offset.
class CSearchEngine {
 public:
  CSearchEngine() = default;
  CSearchEngine(const CText& pattern, bool caseInsensitive, bool regularExpression);
  CSearchEngine(const CSearchEngine&) = delete;
  CSearchEngine& operator=(const CSearchEngine&) = delete;

  // A regular expression is compiled as extended, with newline handling and, when asked, without
  // regard to case. One that does not compile leaves the engine finding nothing until a pattern
  // compiles. The subject stays.
  void SetPattern(const CText& pattern, bool caseInsensitive, bool regularExpression);
  // The replacement: split into segments for a regular expression, taken as it is otherwise.
  void SetReplaceText(const CText& text);
  // Copies out the replacement; after a regular-expression ReplaceMatch, the text that was
  // inserted. Answers its number of characters.
  int32_t GetReplaceText(CText& out) const;
  // Switching to CrLf converts the current subject; switching back converts nothing.
  void SetLineEndMode(LineEndMode mode);
  LineEndMode GetLineEndMode() const { return lineEndMode_; }

  // Makes text the subject and searches it from start. True when found; the match is then reset
  // (a CActionMatch forgets its field) and holds position and length. Not found: position -1.
  [[nodiscard]] bool Find(CTextMatch& match, const CText& text, int32_t start);
  // Searches the current subject on from match (see above). A match without a position finds
  // nothing further.
  [[nodiscard]] bool FindNext(CTextMatch& match);
  // Replaces the characters that match covers, which the last search of this subject found. False,
  // changing nothing, when match does not lie inside the subject. The match record stays.
  [[nodiscard]] bool ReplaceMatch(const CTextMatch& match);
  // Replaces match and every later match. False, changing nothing, when match holds no occurrence
  // inside the subject. Afterwards match lies past the end, so FindNext finds nothing.
  [[nodiscard]] bool ReplaceAll(CTextMatch& match);

  // Copies the subject out, its line ends converted back unless raw.
  void GetText(CText& out, bool raw) const;
  void SetText(const CText& text);

 private:
  struct Found {
    int32_t position = -1;
    int32_t length = 0;
  };
  // Where the next search goes on after the match at position with length, and whether a line
  // begins there. After a replacement that is decided by the text the match took away, so that
  // "^" matches once per line, as it would in the text before the replacements.
  struct Resume {
    int32_t position = 0;
    int32_t length = 0;
    int64_t next = 0;
    bool nextStartsLine = true;
  };

  Found Search(int64_t start, bool startsLine);
  Found Search(int64_t start) { return Search(start, StartsLine(start)); }
  bool StartsLine(int64_t offset) const;
  void RebuildUpperSubject();
  int32_t PatternLength() const { return static_cast<int32_t>(pattern_.size()); }

  std::string pattern_;  // upper-cased for a plain search without regard to case
  bool caseInsensitive_ = false;
  bool regularExpression_ = false;
  std::string subject_;
  std::string upperSubject_;  // kept only for a plain search without regard to case
  LineEndMode lineEndMode_ = LineEndMode::AsGiven;
  std::optional<CRegex> regex_;    // in regular-expression mode
  std::vector<RegexSpan> groups_;  // of the last successful regular-expression search
  CReplacement replacement_;
  std::string replaceText_;
  std::optional<Resume> resume_;  // after the last match found or replaced in this subject
};

}  // namespace velmo
