#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "metatags/engine_tables.h"

namespace velmo {

// The tokens of one tag, as the tokenizer cuts it: token 0 is the tag's name as written ("@NAME",
// "/@NAME", or "@VAR" for the shorthand "@@name"), then up to nine attributes. Tokens keep their
// quotation marks and brackets. Offsets count from the tag's first character.
struct TagTokens {
  static constexpr int kCapacity = 10;

  int count = 0;
  // An "@@name" shorthand: token 0 is "@VAR", which does not stand in the text.
  bool shorthand = false;
  std::array<uint32_t, kCapacity> offsets{};
  std::array<int32_t, kCapacity> lengths{};
  // A name=value token: where its first '=' outside quotes, brackets and nested tags stands
  // (from the token's start); -1 for a plain token.
  std::array<int32_t, kCapacity> equalsAt{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // The characters of the tag in the text, from its '<' or first '@' to its '>' or the end of
  // the shorthand's name.
  int32_t tagLength = 0;
};

// What CTagIterator::Next found from each place of one text, kept for a text that is walked again
// as it stands: the body of a loop, once for every pass. It holds only while the text is the same
// bytes as when the scans were kept, so a walker stops using it (StopScanMemo) before anything
// may edit the text.
class CTagScanMemo {
 public:
  struct Scan {
    // Where the scan started.
    size_t from = 0;
    bool found = false;
    uint32_t offset = 0;
    TagTokens tokens;
    // The index of the tag's name in the tag table, when it names one.
    std::optional<TagId> index;
    // By AttributeId, once searched for: the token that a search by that name finds, or
    // kNoToken.
    mutable std::array<int8_t, kAttributeNameCount> attributeTokens = Unsearched();
  };
  static constexpr int8_t kNoToken = -1;
  static constexpr int8_t kUnsearched = -2;

  // The scan kept from from, or null. A scan found holds until the next Keep.
  const Scan* Find(size_t from);
  const Scan& Keep(const Scan& scan);
  bool IsEmpty() const { return scans_.empty(); }

 private:
  // By from. Every pass asks for the scans in the order of the first, so a lookup tries the scan
  // after the last one answered before it searches.
  std::vector<Scan> scans_;
  size_t next_ = 0;

  static constexpr std::array<int8_t, kAttributeNameCount> Unsearched() {
    std::array<int8_t, kAttributeNameCount> tokens{};
    tokens.fill(kUnsearched);
    return tokens;
  }
};

// Walks the meta tags of a text: "<@NAME ...>", the closing tags "</@NAME>" and the variable
// shorthand "@@name". It cuts the current tag into tokens, answers attributes by position and by
// name, finds the body of a block tag and the dividing and closing tags of an "@IF" block.
//
// The iterator reads and edits the text that it is given but does not own it; the text must
// outlive it. The current tag is held as offsets, so a caller may change the text (typically
// replacing the current tag by its value) and then RestartAt the offset where scanning goes on.
// Scanning allocates nothing per tag.
class CTagIterator {
 public:
  static constexpr int kMaxTokens = TagTokens::kCapacity;
  // The name that token 0 of a shorthand carries.
  static constexpr std::string_view kShorthandTagName = "@VAR";

  explicit CTagIterator(CText& source, CTagScanMemo* memo = nullptr);
  CTagIterator(const CTagIterator&) = delete;
  CTagIterator& operator=(const CTagIterator&) = delete;

  // The next Next examines offset itself instead of moving past it.
  void RestartAt(uint32_t offset) {
    offset_ = offset;
    restart_ = true;
  }
  void Rewind() { RestartAt(0); }

  // Moves to the next tag that begins after the current one (or at it after RestartAt) and
  // tokenizes it. False at the end of the text and on a malformed tag (unterminated, or more than
  // ten tokens); the scan then stays where the last good tag was, so a loop of Next calls stops.
  bool Next();
  // Empties both texts, then Next; first and second receive positions 1 and 2 (GetAttribute with
  // an empty name) as far as the tag has them.
  bool NextArgs(CText& first, CText& second);
  // Next until the tag name equals name, ignoring case.
  bool FindTag(std::string_view name);
  template <std::derived_from<CText> Name>
  bool FindTag(const Name& name) {
    return FindTag(ViewOf(name));
  }
  // Next until the tag name begins with name, ignoring case; name then receives the whole name.
  bool FindTagPrefix(CText& name);
  // Empties the three texts, FindTagPrefix(name), then positions 1 to 3 into first, second and
  // third as far as the tag has them.
  bool FindTagArgs(CText& name, CText& first, CText& second, CText& third);

  // An attribute of the current tag, with one pair of surrounding quotation marks removed.
  // Position 0 looks only among the name=value tokens, for name (ignoring case). A position of 1
  // or more, or a negative one counting from the end, first tries that token: taken whole when it
  // has no '=', or its value when its name matches (any name when name is empty); failing that
  // the name=value tokens are searched. value is written only when the answer is true.
  bool GetAttribute(std::string_view name, int position, CText& value) const;
  template <std::derived_from<CText> Name>
  bool GetAttribute(const Name& name, int position, CText& value) const {
    return GetAttribute(ViewOf(name), position, value);
  }
  // What GetAttribute would answer, as a view of the text, which holds until the text changes;
  // none where GetAttribute answers false.
  std::optional<std::string_view> FindAttribute(std::string_view name, int position) const;
  // The same by the attribute's name in the table. A tag walked again through a memo finds each
  // name among its tokens once.
  std::optional<std::string_view> FindAttribute(AttributeId name, int position) const {
    // Only while the memo is in use is the text as the kept scan found it.
    if (position == 0 && kept_ != nullptr && memo_ != nullptr) {
      const int8_t token = kept_->attributeTokens[static_cast<size_t>(name)];
      if (token == CTagScanMemo::kNoToken) return std::nullopt;
      if (token != CTagScanMemo::kUnsearched) return KeptValue(token);
    }
    return FindAttributeOtherwise(name, position);
  }

  // For an opening block tag (such as "@SCRIPT", "@COMMENT", "@ROWS"): the text up to its
  // matching closing tag, counting same-name openings nested inside, without one leading CR and
  // then one leading LF. The tag length is extended over the body and the closing tag, and one
  // CR and one LF after the closing tag are deleted from the text. False, with nothing changed,
  // when no well-formed closing tag follows.
  bool GetTagBody(CText& body);

  // Called with the scan just before an opening tag of the "@IF" family (RestartAt its offset):
  // finds the first "@ELSE", "@ELSEIF", "@ELSEIFEMPTY" or "@ELSEIFEQUAL" of the outer block
  // (offset and length 0 when there is none) and its matching "/@IF", "@ENDIF" or "/@IFEQUAL".
  // An "@IF" of three or more tokens is the inline form and opens no block. first and second are
  // scratch texts. False when the block does not close.
  bool FindIfBlock(CText& first, CText& second, uint32_t& elseOffset, int32_t& elseLength,
                   uint32_t& endOffset, int32_t& endLength);
  // NextArgs until a tag of the "@IF" family; its index in the tag-name table (TagId), or 0 at
  // the end of the text.
  int NextIfFamilyTag(CText& first, CText& second);

  // Deletes the text before the current tag, so that the tag stands at offset 0; the next Next
  // moves past it.
  void DiscardBeforeTag();
  // Deletes one CR, then one LF, directly after the current tag.
  void RemoveLineBreakAfterTag();

  uint32_t GetTagOffset() const { return offset_; }
  // The text being walked, as it is now.
  const CText& GetSource() const { return source_; }
  // The current tag's first character in the text as it is now; null when the offset lies past
  // the end of the text.
  const char* GetTagPointer() const;

  // Token 0 of the current tag as Next found it; empty after a Next that answered false.
  const CText& TagName() const;
  // The index of TagName in the tag table, ignoring case; none for a name that is not there.
  std::optional<TagId> TagIndex() const {
    return kept_ != nullptr ? kept_->index : TagIndexOfName();
  }
  // From now on every Next scans the text itself: the text may change.
  void StopScanMemo();
  int32_t TagLength() const { return current_->tagLength; }
  // A handler that replaces more than the tag itself says how much.
  void SetTagLength(int32_t length) { OwnTokens().tagLength = length; }
  int TokenCount() const { return current_->count; }
  // A token of the current tag as the text holds it now; empty past the token count.
  std::string_view Token(int index) const;
  int32_t TokenLength(int index) const;
  bool IsNameValue(int index) const;

  // Cuts the tag at the start of text (which runs on to the end of the source) into at most
  // capacity tokens. False, with out partly filled, when the tag is unterminated or has more
  // tokens than capacity, or text does not start a tag.
  static bool TokenizeTag(std::string_view text, int capacity, TagTokens& out);

 private:
  static std::string_view ViewOf(const CText& text) {
    return {text.GetString(), text.GetCharCount()};
  }
  std::string_view Text() const;
  // The parts of a name=value token before and after its '='; empty for a plain token.
  std::string_view NameOf(int index) const;
  std::string_view ValueOf(int index) const;
  // The first name=value token after token 0, other than skip, whose name is name; kNoToken when
  // there is none.
  int FindNamed(std::string_view name, int skip) const;
  std::optional<TagId> TagIndexOfName() const;
  // FindAttribute by AttributeId where the memo has no answer yet, or cannot give one.
  std::optional<std::string_view> FindAttributeOtherwise(AttributeId name, int position) const;
  // The current tag's tokens, to be edited: the iterator's own copy.
  TagTokens& OwnTokens();
  // The value of a name=value token, with one pair of quotation marks removed.
  std::string_view KeptValue(int index) const;

  // Looks for the next tag from from: where it stands and its tokens, false when there is none.
  bool Scan(size_t from, TagTokens& tokens, uint32_t& offset) const;

  CText& source_;
  CTagScanMemo* memo_;
  // The memo's scan of the current tag; null when the text itself was scanned.
  const CTagScanMemo::Scan* kept_ = nullptr;
  uint32_t offset_ = 0;
  bool restart_ = false;
  // The current tag's tokens: tokens_, or a kept scan's while nothing edits them.
  const TagTokens* current_ = &tokens_;
  TagTokens tokens_;
  // Copied from the text when first asked for, or before the text may change.
  mutable CText tagName_;
  mutable bool tagNamed_ = false;
};

}  // namespace velmo
