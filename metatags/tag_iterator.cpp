/*
 * Walks the tags of a text from front to back, gives access to the tokens of the current one, and
 * can cut text around it. Next does all the moving, and the Find methods are loops over it; token
 * offsets count from offset_, the start of the current tag. Tokens and values are views into
 * source_, so they must be used or copied before the text is edited. With a CTagScanMemo, repeated
 * passes reuse earlier scans: current_ then points at tokens owned by the memo, and OwnTokens
 * copies them before a change.
 */
#include "metatags/tag_iterator.h"

#include <algorithm>

#include "metatags/engine_tables.h"
#include "metatags/tag_trie.h"

namespace velmo {

namespace {

// Whether one of the three markers that start a tag, "<@", "@@" or "</@", begins at.
bool StartsTag(std::string_view text, size_t at) {
  // at must lie inside text; only the characters after it are checked against the end.
  const char c = text[at];
  if (c != '<' && c != '@') return false;
  const char next = at + 1 < text.size() ? text[at + 1] : '\0';
  if (next == '@') return true;
  return c == '<' && next == '/' && at + 2 < text.size() && text[at + 2] == '@';
}

constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return EqualsAsciiNoCase(a, b); }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// One pair of matching surrounding quotation marks removed.
std::string_view Unquoted(std::string_view text) {
  // A lone quotation mark is shorter than a pair and stays, and of two nested pairs only the outer
  // one goes.
  if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') &&
      text.back() == text.front())
    return text.substr(1, text.size() - 2);
  return text;
}

void Assign(CText& text, std::string_view bytes) {
  text.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The tags that FindIfBlock weighs, as NextIfFamilyTag answers them.
constexpr std::array kIfFamily{
    TagId::If,    TagId::IfEqual,      TagId::IfEmpty, TagId::Else,        TagId::CloseIf,
    TagId::EndIf, TagId::CloseIfEqual, TagId::ElseIf,  TagId::ElseIfEmpty, TagId::ElseIfEqual};

// The index of the "@IF" family tag named name, or 0.
int IfFamilyIndex(std::string_view name) {
  // Built once, in the order of kIfFamily, so that one index serves both arrays.
  static const auto names = [] {
    std::array<std::string_view, kIfFamily.size()> texts;
    std::transform(kIfFamily.begin(), kIfFamily.end(), texts.begin(), TagNameText);
    return texts;
  }();
  for (size_t k = 0; k < kIfFamily.size(); ++k) {
    if (EqualsIgnoringCase(name, names[k])) return static_cast<int>(kIfFamily[k]);
  }
  return 0;
}

}  // namespace

// scans_ is sorted by from, and next_ guesses the entry that will be asked for next. A pass that
// repeats the last one hits the guess each time; any other order falls back to a binary search.
const CTagScanMemo::Scan* CTagScanMemo::Find(size_t from) {
  // After the end of a pass comes the start of the next.
  if (next_ >= scans_.size()) next_ = 0;
  // The size is tested again because the memo may be empty even after next_ went back to 0.
  if (next_ >= scans_.size() || scans_[next_].from != from) {
    const auto at = std::lower_bound(scans_.begin(), scans_.end(), from,
                                     [](const Scan& scan, size_t f) { return scan.from < f; });
    if (at == scans_.end() || at->from != from) return nullptr;
    next_ = static_cast<size_t>(at - scans_.begin());
  }
  return &scans_[next_++];
}

// Inserts where the order by from is kept, which the binary search in Find needs, and moves next_
// to the entry after the new one. Next calls it only after Find had no entry for this from, so no
// duplicates arise.
const CTagScanMemo::Scan& CTagScanMemo::Keep(const Scan& scan) {
  const auto at = std::lower_bound(scans_.begin(), scans_.end(), scan.from,
                                   [](const Scan& kept, size_t f) { return kept.from < f; });
  next_ = static_cast<size_t>(at - scans_.begin()) + 1;
  return *scans_.insert(at, scan);
}

// Call this before changing a token field: the kept tokens are shared with later passes, which
// must see them as they were scanned. When current_ is already tokens_, nothing is copied.
TagTokens& CTagIterator::OwnTokens() {
  if (current_ != &tokens_) {
    tokens_ = *current_;
    current_ = &tokens_;
  }
  return tokens_;
}

CTagIterator::CTagIterator(CText& source, CTagScanMemo* memo) : source_(source), memo_(memo) {
  RestartAt(0);
}

std::string_view CTagIterator::Text() const { return ViewOf(source_); }

const char* CTagIterator::GetTagPointer() const {
  const std::string_view text = Text();
  // Null when no tag can start at offset_, because the text is empty or has been cut shorter.
  return offset_ < text.size() ? text.data() + offset_ : nullptr;
}

std::string_view CTagIterator::Token(int index) const {
  if (index < 0 || index >= current_->count) return {};
  // For a shorthand tag the name is this fixed text, whatever the source holds at token 0.
  if (index == 0 && current_->shorthand) return kShorthandTagName;
  const std::string_view text = Text();
  const size_t start = size_t{offset_} + current_->offsets[index];
  // The text may have been shortened since the scan. A token wholly beyond its end is empty, and
  // substr clips one that is partly beyond it.
  if (start >= text.size()) return {};
  // A negative length counts as 0; cast as it is, it would become a huge size.
  return text.substr(start, static_cast<size_t>(std::max(current_->lengths[index], 0)));
}

// The length as scanned, which can be more than Token still finds after an edit.
int32_t CTagIterator::TokenLength(int index) const {
  return index >= 0 && index < current_->count ? current_->lengths[index] : 0;
}

bool CTagIterator::IsNameValue(int index) const {
  // A negative equalsAt marks a plain token, one without a name.
  return index >= 0 && index < current_->count && current_->equalsAt[index] >= 0;
}

// A token cut short by an edit of the text has lost its '=' or what follows it.
std::string_view CTagIterator::NameOf(int index) const {
  if (!IsNameValue(index)) return {};
  const std::string_view token = Token(index);
  return token.substr(0, std::min(token.size(), static_cast<size_t>(current_->equalsAt[index])));
}

// The value still has its quotation marks; callers pass it through Unquoted.
std::string_view CTagIterator::ValueOf(int index) const {
  if (!IsNameValue(index)) return {};
  const std::string_view token = Token(index);
  const size_t equals = static_cast<size_t>(current_->equalsAt[index]);
  return equals < token.size() ? token.substr(equals + 1) : std::string_view();
}

// Changes no member, so Next can look ahead and keep its place on failure. offset is set even when
// there is no tag, then to the length of the text.
bool CTagIterator::Scan(size_t from, TagTokens& tokens, uint32_t& offset) const {
  const std::string_view text = Text();
  size_t at = from;
  while (at < text.size() && !StartsTag(text, at)) ++at;
  offset = static_cast<uint32_t>(at);
  // A marker that TokenizeTag refuses also answers false; no later marker is tried.
  return at < text.size() && TokenizeTag(text.substr(at), kMaxTokens, tokens);
}

const CText& CTagIterator::TagName() const {
  // The copy is put off until somebody asks, because a memo pass visits many tags whose name may
  // not be needed.
  if (!tagNamed_) {
    Assign(tagName_, Token(0));
    tagNamed_ = true;
  }
  return tagName_;
}

// The name is copied while the text is still as scanned. kept_ keeps its value, which is why
// FindAttributeOtherwise tests memo_ as well.
void CTagIterator::StopScanMemo() {
  // Only the memo's scans guarantee that the text is as Next found it.
  if (memo_ != nullptr) (void)TagName();
  memo_ = nullptr;
}

bool CTagIterator::Next() {
  tagName_.Empty();
  // Cleared first, so that after a failed call no attribute lookup is recorded under the previous
  // tag.
  kept_ = nullptr;
  // One character past the start of the current tag, not past its end, so tags nested in its
  // arguments are visited too. With the tag at 10 the search starts at 11; after a restart it
  // starts at offset_ itself.
  const size_t from = size_t{offset_} + (restart_ ? 0 : 1);
  if (memo_ == nullptr) {
    // Without a memo the name is copied at once, since the text may change before it is asked for.
    // If no tag is found, the flag keeps the name empty.
    tagNamed_ = true;
    TagTokens tokens;
    uint32_t offset = 0;
    if (!Scan(from, tokens, offset)) {
      // offset_ and restart_ stay as they were; only the tokens go, so the accessors answer empty.
      OwnTokens().count = 0;
      return false;
    }
    tokens_ = tokens;
    current_ = &tokens_;
    offset_ = offset;
    restart_ = false;
    Assign(tagName_, Token(0));
    return true;
  }

  tagNamed_ = false;
  const CTagScanMemo::Scan* scan = memo_->Find(from);
  if (scan == nullptr) {
    CTagScanMemo::Scan fresh;
    fresh.from = from;
    fresh.found = Scan(from, fresh.tokens, fresh.offset);
    if (fresh.found) {
      // Token 0 as the text holds it, for the lookup.
      const TagTokens* before = current_;
      const uint32_t offset = offset_;
      current_ = &fresh.tokens;
      offset_ = fresh.offset;
      fresh.index = FindTagIndex(Token(0));
      current_ = before;
      offset_ = offset;
    }
    // The end of the text is kept too: every pass reaches it.
    scan = &memo_->Keep(fresh);
  }
  if (!scan->found) {
    static const TagTokens kNoTag;
    current_ = &kNoTag;
    return false;
  }
  // The kept tokens are read where they are; an edit of them makes a copy (OwnTokens).
  current_ = &scan->tokens;
  offset_ = scan->offset;
  restart_ = false;
  // Lets FindAttributeOtherwise store its results with this scan, for the passes to come.
  kept_ = scan;
  return true;
}

std::optional<TagId> CTagIterator::TagIndexOfName() const {
  return FindTagIndex(ViewOf(TagName()));
}

bool CTagIterator::NextArgs(CText& first, CText& second) {
  first.Empty();
  second.Empty();
  if (!Next()) return false;
  // Token 0 is the name, so arguments start at 1. With an empty name, a name=value token at the
  // position gives its value whatever its name; arguments that are missing leave the outputs
  // empty.
  if (current_->count > 1) (void)GetAttribute({}, 1, first);
  if (current_->count > 2) (void)GetAttribute({}, 2, second);
  return true;
}

bool CTagIterator::FindTag(std::string_view name) {
  while (Next()) {
    if (EqualsIgnoringCase(Token(0), name)) return true;
  }
  return false;
}

// name is both input and output: it holds the prefix going in and the full tag name after a hit. A
// caller that searches again for the same prefix has to set it again.
bool CTagIterator::FindTagPrefix(CText& name) {
  while (Next()) {
    if (StartsWithIgnoringCase(Token(0), ViewOf(name))) {
      name = TagName();
      return true;
    }
  }
  return false;
}

bool CTagIterator::FindTagArgs(CText& name, CText& first, CText& second, CText& third) {
  first.Empty();
  second.Empty();
  third.Empty();
  if (!FindTagPrefix(name)) return false;
  CText* outputs[] = {&first, &second, &third};
  // Tokens 1 to 3 go to first, second and third; the test against count leaves the rest empty.
  for (int position = 1; position <= 3 && position < current_->count; ++position)
    (void)GetAttribute({}, position, *outputs[position - 1]);
  return true;
}

bool CTagIterator::GetAttribute(std::string_view name, int position, CText& value) const {
  const std::optional<std::string_view> found = FindAttribute(name, position);
  // value is left as it was when nothing is found.
  if (!found) return false;
  Assign(value, *found);
  return true;
}

std::optional<std::string_view> CTagIterator::FindAttribute(std::string_view name,
                                                            int position) const {
  // Negative positions count from the end: with 4 tokens, -1 means token 3. Position 0, or one out
  // of range, leaves only the search by name.
  if (position < 0) position += current_->count;
  int tried = 0;
  if (position > 0 && position < current_->count) {
    // Remembered so that FindNamed does not compare this token again; 0 skips nothing, as that
    // search starts at 1.
    tried = position;
    if (!IsNameValue(position)) return Unquoted(Token(position));
    if (EqualsIgnoringCase(NameOf(position), name)) return Unquoted(ValueOf(position));
    if (name.empty()) {
      // Any name will do here, and the value starts after the token's very first '='.
      const std::string_view token = Token(position);
      const size_t equals = token.find('=');
      return Unquoted(equals == std::string_view::npos ? std::string_view()
                                                       : token.substr(equals + 1));
    }
  }
  if (name.empty()) return std::nullopt;
  const int index = FindNamed(name, tried);
  if (index == CTagScanMemo::kNoToken) return std::nullopt;
  return Unquoted(ValueOf(index));
}

std::optional<std::string_view> CTagIterator::FindAttributeOtherwise(AttributeId id,
                                                                     int position) const {
  // A plain token at the position is the answer whatever the name.
  if (position > 0 && position < current_->count && !IsNameValue(position)) {
    return Unquoted(Token(position));
  }
  // Only a search by name alone depends on nothing but the tag and the id, so only position 0 can
  // be kept, and only while the memo is in use.
  if (position != 0 || kept_ == nullptr || memo_ == nullptr) {
    return FindAttribute(ViewOf(AttributeName(id)), position);
  }
  const std::string_view name = ViewOf(AttributeName(id));
  const int token = name.empty() ? CTagScanMemo::kNoToken : FindNamed(name, 0);
  // A miss is stored too, as kNoToken, so that a later pass need not search for an attribute that
  // is not there.
  kept_->attributeTokens[static_cast<size_t>(id)] = static_cast<int8_t>(token);
  if (token == CTagScanMemo::kNoToken) return std::nullopt;
  return KeptValue(token);
}

std::string_view CTagIterator::KeptValue(int index) const { return Unquoted(ValueOf(index)); }

// When a name occurs twice the first one wins. Plain tokens are passed over, and so is the token
// at skip.
int CTagIterator::FindNamed(std::string_view name, int skip) const {
  for (int index = 1; index < current_->count; ++index) {
    if (index != skip && IsNameValue(index) && EqualsIgnoringCase(NameOf(index), name)) {
      return index;
    }
  }
  return CTagScanMemo::kNoToken;
}

bool CTagIterator::GetTagBody(CText& body) {
  const std::string_view text = Text();
  std::string_view name = Token(0);
  // The loop below finds each '@' itself and compares what comes after it.
  if (name.starts_with('@')) name.remove_prefix(1);
  if (name.empty() || current_->count == 0) return false;

  const size_t bodyStart = size_t{offset_} + static_cast<size_t>(std::max(current_->tagLength, 0));
  // The current tag is the first open level. In <@ROW>a<@ROW>b</@ROW>c</@ROW> the depth goes 1, 2,
  // 1, 0, and the body is a<@ROW>b</@ROW>c.
  size_t depth = 1;
  size_t closing = std::string_view::npos;
  // Every '@' of the body that follows "<" or "</" and starts the name, not followed by a
  // letter, opens or closes one level.
  for (size_t at = text.find('@', bodyStart); at != std::string_view::npos;
       at = text.find('@', at + 1)) {
    // Starts at the body, so a '<' that belongs to the opening tag is not taken for the start of
    // another.
    const std::string_view before = text.substr(bodyStart, at - bodyStart);
    const bool closes = before.ends_with("</");
    if (!closes && !before.ends_with('<')) continue;
    const std::string_view rest = text.substr(at + 1);
    if (!StartsWithIgnoringCase(rest, name)) continue;
    // Keeps a longer name apart: @IFEQUAL does not count as @IF.
    if (rest.size() > name.size() && IsLetter(rest[name.size()])) continue;
    if (!closes) {
      ++depth;
    } else if (--depth == 0) {
      // Two back from the '@' is the '<' of the closing tag.
      closing = at - 2;
      break;
    }
  }
  // Without a closing tag, body, text and tokens are all unchanged.
  if (closing == std::string_view::npos) return false;

  TagTokens closingTag;
  // Tokenized only for its length, which is needed to find where the block ends.
  if (!TokenizeTag(text.substr(closing), kMaxTokens, closingTag)) return false;

  std::string_view inside = text.substr(bodyStart, closing - bodyStart);
  // One line break right after the opening tag is dropped, "\r\n" or either half of it; a break
  // before the closing tag stays in the body.
  if (inside.starts_with('\r')) inside.remove_prefix(1);
  if (inside.starts_with('\n')) inside.remove_prefix(1);
  // Must come before RemoveLineBreakAfterTag, which edits the text that inside points into.
  Assign(body, inside);
  // The tag now spans the whole block: opened at 10 and closed by a 7 character tag at 40, it is
  // 37 long. The line break removed next is therefore the one after the closing tag.
  OwnTokens().tagLength =
      static_cast<int32_t>(closing + static_cast<size_t>(closingTag.tagLength) - offset_);
  RemoveLineBreakAfterTag();
  return true;
}

// first and second hold the arguments of the tag answered. Tags outside the family are passed
// over, and 0 means that there are no more.
int CTagIterator::NextIfFamilyTag(CText& first, CText& second) {
  while (NextArgs(first, second)) {
    const int index = IfFamilyIndex(Token(0));
    if (index != 0) return index;
  }
  return 0;
}

bool CTagIterator::FindIfBlock(CText& first, CText& second, uint32_t& elseOffset,
                               int32_t& elseLength, uint32_t& endOffset, int32_t& endLength) {
  elseOffset = 0;
  elseLength = 0;
  // The level is opened less closed. The opening tag of the block is counted as well, so the walk
  // has to begin at it and not after it.
  int opened = 0;
  int closed = 0;
  bool elseFound = false;
  for (int tag; (tag = NextIfFamilyTag(first, second)) != 0;) {
    switch (static_cast<TagId>(tag)) {
      case TagId::If:
        // count includes the name, so an If with two or more arguments opens no block and needs no
        // closing tag.
        if (current_->count <= 2) ++opened;
        break;
      case TagId::IfEqual:
      case TagId::IfEmpty:
        ++opened;
        break;
      case TagId::Else:
      case TagId::ElseIf:
      case TagId::ElseIfEmpty:
      case TagId::ElseIfEqual:
        // Only the first else at the outermost level counts. After If, IfEqual, Else, CloseIfEqual
        // the counts are 2 and 1, so the Else inside was passed over at level 2 and the next one
        // is taken.
        if (opened - closed == 1 && !elseFound) {
          elseFound = true;
          elseOffset = offset_;
          elseLength = current_->tagLength;
        }
        break;
      case TagId::CloseIf:
      case TagId::EndIf:
      case TagId::CloseIfEqual:
        // Any closing tag closes one level; its kind is not compared with that of the opening tag.
        if (++closed == opened) {
          endOffset = offset_;
          endLength = current_->tagLength;
          return true;
        }
        break;
      default:
        break;
    }
  }
  // endOffset and endLength were not set, though elseOffset and elseLength may have been.
  return false;
}

// The name is copied before the edit and outlives it, but the tokens are dropped, so arguments
// have to be read beforehand.
void CTagIterator::DiscardBeforeTag() {
  (void)TagName();
  source_.Replace(0, offset_, nullptr, 0);
  // The tag now starts the text. Once Next has found it, the following Next goes on from 1.
  offset_ = 0;
  OwnTokens().count = 0;
}

void CTagIterator::RemoveLineBreakAfterTag() {
  (void)TagName();
  const size_t after = size_t{offset_} + static_cast<size_t>(std::max(current_->tagLength, 0));
  // Both marks are tried at the same place, '\r' first, so "\r\n" goes as a whole, while of "\n\n"
  // only one is removed.
  for (const char mark : {'\r', '\n'}) {
    // Fetched anew each round, because Replace may have changed the text the earlier view pointed
    // into.
    const std::string_view text = Text();
    if (after < text.size() && text[after] == mark)
      source_.Replace(static_cast<uint32_t>(after), 1, nullptr, 0);
  }
}

}  // namespace velmo
