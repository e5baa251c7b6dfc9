/*
 * Finds and replaces text in a subject string that the engine holds, by plain substring or by
 * regular expression. Find, FindNext and ReplaceAll all go through Search, which records in
 * resume_ where the next search starts and whether a line starts there; ReplaceMatch updates that
 * record after it has changed the subject. For plain searches that ignore case, upperSubject_
 * mirrors subject_ in upper case, and both must change together because match positions apply to
 * both.
 */
#include "model/find/search_engine.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace velmo {
namespace {

std::string_view View(const CText& text) { return {text.GetString(), text.GetCharCount()}; }

void Assign(CText& out, std::string_view text) {
  out.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
}

// Changes ASCII letters only and keeps the length, so an offset found in upper-cased text is valid
// in the original.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
  return upper;
}

// Every CR becomes CR LF; a CR that already has its LF gains a second one, which converting back
// takes away again.
std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + static_cast<size_t>(std::count(text.begin(), text.end(), '\r')));
  for (char c : text) {
    out += c;
    if (c == '\r') out += '\n';
  }
  return out;
}

// Drops one LF after each CR, so CR LF LF, which ToCrLf makes from CR LF, becomes CR LF again.
std::string FromCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

int32_t ClampedLength(size_t size) {
  return static_cast<int32_t>(std::min<size_t>(size, std::numeric_limits<int32_t>::max()));
}

}  // namespace

CSearchEngine::CSearchEngine(const CText& pattern, bool caseInsensitive, bool regularExpression) {
  SetPattern(pattern, caseInsensitive, regularExpression);
}

void CSearchEngine::SetPattern(const CText& pattern, bool caseInsensitive, bool regularExpression) {
  pattern_ = View(pattern);
  caseInsensitive_ = caseInsensitive;
  regularExpression_ = regularExpression;
  // The groups belong to a match of the old pattern and must not feed a replacement made under the
  // new one.
  groups_.clear();
  regex_.reset();
  if (regularExpression) {
    int flags = CRegex::kExtended | CRegex::kNewline;
    if (caseInsensitive) flags |= CRegex::kIgnoreCase;
    regex_.emplace(pattern_, flags);
  } else if (caseInsensitive) {
    // The pattern is upper-cased once here and later compared with upperSubject_, which is
    // prepared the same way.
    pattern_ = UpperCased(pattern_);
  }
  RebuildUpperSubject();
}

void CSearchEngine::SetReplaceText(const CText& text) {
  // Both forms are kept, so that the replacement holds whichever mode the next pattern has.
  replacement_.Parse(View(text));
  replaceText_ = View(text);
}

// After ReplaceMatch in regular-expression mode this gives the expansion for that match, not the
// text that was set.
int32_t CSearchEngine::GetReplaceText(CText& out) const {
  Assign(out, replaceText_);
  return ClampedLength(replaceText_.size());
}

void CSearchEngine::SetLineEndMode(LineEndMode mode) {
  // Without this return, a second switch to CrLf would add another LF after every CR.
  if (mode == lineEndMode_) return;
  if (mode == LineEndMode::CrLf) {
    subject_ = ToCrLf(subject_);
    upperSubject_ = ToCrLf(upperSubject_);
    // The added LFs shift the offsets, so the recorded place to resume no longer fits.
    resume_.reset();
  }
  lineEndMode_ = mode;
}

void CSearchEngine::SetText(const CText& text) {
  subject_ = lineEndMode_ == LineEndMode::CrLf ? ToCrLf(View(text)) : std::string(View(text));
  RebuildUpperSubject();
  resume_.reset();
}

// Match positions count in the held subject, so in CrLf mode they fit the raw text and not the
// converted one.
void CSearchEngine::GetText(CText& out, bool raw) const {
  if (!raw && lineEndMode_ == LineEndMode::CrLf) {
    Assign(out, FromCrLf(subject_));
  } else {
    Assign(out, subject_);
  }
}

void CSearchEngine::RebuildUpperSubject() {
  if (!regularExpression_ && caseInsensitive_) {
    upperSubject_ = UpperCased(subject_);
  } else {
    upperSubject_.clear();
  }
}

// Offset 0 and offsets beyond the end count as line starts; otherwise the byte before the offset
// decides.
bool CSearchEngine::StartsLine(int64_t offset) const {
  return offset <= 0 || offset > static_cast<int64_t>(subject_.size()) ||
         subject_[static_cast<size_t>(offset - 1)] == '\n';
}

// Finds the first match at or after start. A failure gives position -1 with the pattern's length
// and leaves groups_ and resume_ as they were. A start equal to the subject's size is allowed, but
// an empty subject never matches.
CSearchEngine::Found CSearchEngine::Search(int64_t start, bool startsLine) {
  Found found{-1, PatternLength()};
  if (subject_.empty() || start < 0 || start > static_cast<int64_t>(subject_.size())) return found;
  auto from = static_cast<size_t>(start);
  if (regularExpression_) {
    std::vector<RegexSpan> groups;
    if (!regex_ || !regex_->SearchOn(subject_, from, startsLine, &groups) || groups.empty())
      return found;
    groups_ = std::move(groups);
    found.position = static_cast<int32_t>(groups_[0].start);
    found.length = static_cast<int32_t>(groups_[0].end - groups_[0].start);
  } else if (!pattern_.empty()) {
    const std::string& haystack = caseInsensitive_ ? upperSubject_ : subject_;
    size_t at = haystack.find(pattern_, from);
    if (at != std::string::npos) found.position = static_cast<int32_t>(at);
  }
  if (found.position >= 0) {
    // An empty match moves on by one, or the same one would be found forever: length 0 at position
    // 5 resumes at 6, length 3 at 8.
    int64_t next = int64_t{found.position} + found.length + (found.length == 0 ? 1 : 0);
    resume_ = Resume{found.position, found.length, next, StartsLine(next)};
  }
  return found;
}

bool CSearchEngine::Find(CTextMatch& match, const CText& text, int32_t start) {
  SetText(text);
  Found found = Search(start);
  if (found.position < 0) {
    match.SetMatch(-1, found.length);
    return false;
  }
  match.Reset();
  match.SetMatch(found.position, found.length);
  return true;
}

// Continues from resume_ only if match is the one recorded there; any other match continues from
// its own end. This matters after ReplaceMatch: if 3 characters at 4 were replaced by 5, the
// search resumes at 9, behind the new text, and not at 7.
bool CSearchEngine::FindNext(CTextMatch& match) {
  Found found{-1, PatternLength()};
  if (match.GetPosition() >= 0) {
    if (resume_ && resume_->position == match.GetPosition() &&
        resume_->length == match.GetLength()) {
      found = Search(resume_->next, resume_->nextStartsLine);
    } else {
      found = Search(int64_t{match.GetPosition()} + match.GetLength());
    }
  }
  match.SetMatch(found.position, found.length);
  return found.position >= 0;
}

// Replaces the match in the subject and leaves match itself unchanged. In regular-expression mode
// the groups come from the latest successful Search, so match should be the one it found.
bool CSearchEngine::ReplaceMatch(const CTextMatch& match) {
  int64_t position = match.GetPosition();
  int64_t length = match.GetLength();
  if (position < 0 || length < 0 || position + length > static_cast<int64_t>(subject_.size())) {
    return false;
  }
  auto at = static_cast<size_t>(position);
  auto count = static_cast<size_t>(length);
  if (regularExpression_) {
    std::string expansion;
    for (const CReplacement::Segment& segment : replacement_.Segments()) {
      if (segment.kind == CReplacement::Kind::Literal) {
        expansion += View(segment.text);
        continue;
      }
      auto group = static_cast<size_t>(segment.group);
      // A reference to a group that the pattern lacks, or whose span is not valid, adds nothing to
      // the expansion.
      if (group >= groups_.size()) continue;
      const RegexSpan& span = groups_[group];
      if (span.start < 0 || span.end < span.start ||
          span.end > static_cast<long>(subject_.size())) {
        continue;
      }
      expansion.append(subject_, static_cast<size_t>(span.start),
                       static_cast<size_t>(span.end - span.start));
    }
    replaceText_ = std::move(expansion);
  }
  // Must be read before the replacement overwrites it. If "x" and its LF are replaced by "y", the
  // text behind still counts as the start of a line, although no LF precedes it any more.
  bool removedLineEnd = count > 0 && subject_[at + count - 1] == '\n';
  subject_.replace(at, count, replaceText_);
  if (!regularExpression_ && caseInsensitive_) {
    upperSubject_.replace(at, count, UpperCased(replaceText_));
  }
  // An empty match at 4 replaced by "ab" gives 4 + 2 + 1 = 7, which skips the character that stood
  // at 4 and now stands at 6.
  int64_t next = position + static_cast<int64_t>(replaceText_.size()) + (count == 0 ? 1 : 0);
  // After an empty match the search goes on behind a character that was there before.
  resume_ = Resume{match.GetPosition(), match.GetLength(), next,
                   count == 0 ? StartsLine(next) : removedLineEnd};
  return true;
}

// Begins with the given match, so one must have been found first; anything before it stays as it
// is. If that first replacement fails, nothing is changed.
bool CSearchEngine::ReplaceAll(CTextMatch& match) {
  if (!ReplaceMatch(match)) return false;
  while (true) {
    // Each search starts behind the text just inserted, so replacing "a" with "aa" comes to an
    // end.
    Found found = Search(resume_->next, resume_->nextStartsLine);
    if (found.position < 0) break;
    match.SetMatch(found.position, found.length);
    (void)ReplaceMatch(match);
  }
  // The match ends up one past the end, at 11 for a subject of 10 bytes. Search rejects that
  // start, so a following FindNext finds nothing, not even an empty match at the end.
  match.SetMatch(ClampedLength(subject_.size()) + 1, 0);
  resume_.reset();
  return true;
}

}  // namespace velmo
