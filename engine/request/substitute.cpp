// The substitution driver: every meta tag of a text is replaced by what its handler answers.
//
// The walk goes once from left to right over the text and never over what it inserted. The result
// is built beside the text, so a tag costs its own bytes and its output, never a move of the rest
// of the page; the text takes the result when the walk ends. Handlers may extend their tag over a
// body and edit the text after it, which the walk has not reached yet.
//
// Substitutions nest (attributes, METAHTML outputs, included files) up to a fixed depth. Past it
// the request reports TagNestingTooDeep and every nested substitution returns at once until the
// walk is back in the outermost text, which then goes on with its next tag.
//
// The pre-pass of a loop (handlerFlag) evaluates the tags that are the same in every pass. Their
// outputs are data: each stands in the body as a placeholder "<@__LIT n>" that the passes replace
// by the output without scanning it, so no header, cookie or argument spliced in by the pre-pass
// ever runs as tags, not even inside another tag's attribute. An output that asks for METAHTML is
// meant to be scanned and stays in the body as it is.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/encodings.h"
#include "engine/request/request_context.h"
#include "engine/tags/tag_handler.h"
#include "metatags/engine_tables.h"
#include "metatags/tag_iterator.h"

namespace velmo {
namespace {

using encoding::ReplaceEvery;

constexpr std::string_view kPlaceholderName = "@__LIT";

void Assign(CText& text, const std::string& bytes) {
  text.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void AppendBytes(CText& text, std::string_view bytes) {
  text.AppendBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The ENCODING word that encoding names, ignoring case; none for any other text.
std::optional<TagId> EncodingWord(std::string_view encoding) {
  if (encoding.empty()) return std::nullopt;
  static constexpr std::array kWords{
      TagId::WordUrl,  TagId::WordMetaHtml,  TagId::WordMultilineHtml,
      TagId::WordNone, TagId::WordMultiline, TagId::WordJavaScript,
      TagId::WordSql};
  static const auto kNames = [] {
    std::array<std::string_view, kWords.size()> names;
    std::transform(kWords.begin(), kWords.end(), names.begin(), TagNameText);
    return names;
  }();
  for (size_t k = 0; k < kWords.size(); ++k) {
    const std::string_view name = kNames[k];
    // Most pages write the words as the table does.
    if (name.size() == encoding.size() &&
        (std::memcmp(name.data(), encoding.data(), name.size()) == 0 ||
         EqualsAsciiNoCase(name, encoding))) {
      return kWords[k];
    }
  }
  return std::nullopt;
}

// How a handler's output goes onto the result: as it stands, or HTML-encoded on the way.
enum class Appended { AsIs, Html, MultilineHtml };

}  // namespace

void TRequestContext::SubstituteMetaTags(CText& text, int32_t endOffset, bool handlerFlag,
                                         bool htmlEncode, int arrayAsText, bool sqlEncode) {
  Nest(text, endOffset, handlerFlag, htmlEncode, arrayAsText, sqlEncode, nullptr, nullptr);
}

void TRequestContext::AppendSubstituted(CText& text, CText& out, bool handlerFlag, bool htmlEncode,
                                        int arrayAsText, bool sqlEncode, CTagScanMemo* memo) {
  Nest(text, -1, handlerFlag, htmlEncode, arrayAsText, sqlEncode, &out, memo);
}

void TRequestContext::Nest(CText& text, int32_t endOffset, bool handlerFlag, bool htmlEncode,
                           int arrayAsText, bool sqlEncode, CText* appendTo, CTagScanMemo* memo) {
  // Every tag, "<@", "</@" or "@@", holds an '@': a text without one has nothing to substitute.
  // A memo with scans has seen this text before; its walk finds what is there at once.
  if (text.IsEmpty() || nestingExceeded_ ||
      ((memo == nullptr || memo->IsEmpty()) &&
       std::memchr(text.GetString(), '@', text.GetCharCount()) == nullptr)) {
    if (appendTo != nullptr) AppendBytes(*appendTo, TextView(text));
    return;
  }
  if (substitutionDepth_ >= kMaxSubstitutionDepth) {
    nestingExceeded_ = true;
    ReportError(Status::TagNestingTooDeep, nullptr);
    if (appendTo != nullptr) AppendBytes(*appendTo, TextView(text));
    return;
  }
  ++substitutionDepth_;
  Substitute(text, static_cast<uint32_t>(endOffset), handlerFlag, htmlEncode, arrayAsText,
             sqlEncode, appendTo, memo);
  --substitutionDepth_;
  // Back in the outermost walk: its next tags may nest again.
  if (substitutionDepth_ <= 1) nestingExceeded_ = false;
}

void TRequestContext::Substitute(CText& text, uint32_t endOffset, bool handlerFlag, bool htmlEncode,
                                 int& arrayAsText, bool sqlEncode, CText* appendTo,
                                 CTagScanMemo* memo) {
  CTagIterator tag(text, memo);
  if (!tag.Next()) {
    if (appendTo != nullptr) AppendBytes(*appendTo, TextView(text));
    return;
  }
  const TagHandlerTable& handlers = server_ != nullptr ? server_->GetTagHandlers() : g_tagHandlers;

  // A loop's pass goes straight onto the loop's output; any other text is built beside it.
  std::optional<CText> built;
  CText& result = appendTo != nullptr ? *appendTo : built.emplace();
  bool replaced = false;
  uint32_t copied = 0;  // the text before this offset is in result
  WalkState walk{&result, &copied, &endOffset, outerWalk_};
  outerWalk_ = &walk;
  struct Restore {
    WalkState*& slot;
    WalkState* previous;
    ~Restore() { slot = previous; }
  } restore{outerWalk_, walk.previous};
  CText out;
  do {
    uint32_t offset = tag.GetTagOffset();
    if (offset >= endOffset) break;
    bool tagHtml = htmlEncode;
    bool tagSql = sqlEncode;
    out.Empty();
    bool handled = false;
    bool data = false;  // a pre-pass output, inserted as it stands
    if (!prePassOutputs_.empty() && TakePrePassOutput(tag, out)) {
      handled = !handlerFlag;
      data = true;
    } else if (const std::optional<TagId> index = tag.TagIndex()) {
      if (TagHandler handler = handlers[static_cast<size_t>(*index)]) {
        if (!LeavesTextAlone(handlers, *index)) tag.StopScanMemo();
        handled = handler(handlerFlag, out, tag, &tagHtml, &arrayAsText, &tagSql, this);
      }
    }
    if (!handled) continue;  // the tag stays; the scan goes on one character after its start

    bool scanned = false;
    // A pass's output is encoded as it goes onto the result; a pre-pass keeps it encoded.
    Appended appended = Appended::AsIs;
    if (!data) {
      const std::optional<TagId> word =
          EncodingWord(tag.FindAttribute(AttributeId::Encoding, 0).value_or(""));
      scanned = word == TagId::WordMetaHtml;
      if (!out.IsEmpty()) {
        const std::string_view value = TextView(out);
        if (word == TagId::WordUrl) {
          Assign(out, encoding::UrlEncode(value));
        } else if (scanned) {
          SubstituteMetaTags(out, -1, handlerFlag, false, arrayAsText, tagSql);
        } else if (word == TagId::WordMultilineHtml) {
          Assign(out, encoding::EncodeLineBreaks(value));
        } else if (word == TagId::WordNone) {
          Assign(out, ReplaceEvery(ReplaceEvery(value, "<@", "~|"), "@@", "~~"));
          tagsEscaped_ = true;
        } else if (word == TagId::WordMultiline) {
          if (handlerFlag) {
            Assign(out, encoding::EncodeLineBreaks(encoding::EncodeHtmlEntities(value)));
          } else {
            appended = Appended::MultilineHtml;
          }
        } else if (word == TagId::WordJavaScript) {
          Assign(out, encoding::EncodeJavaScript(value));
        } else if (word == TagId::WordSql || tagSql) {
          Assign(out, encoding::DoubleSingleQuotes(value));
        } else if (tagHtml && encoding::HasHtmlCharacters(value)) {
          if (handlerFlag) {
            Assign(out, encoding::EncodeHtmlEntities(value));
          } else {
            appended = Appended::Html;
          }
        }
      }
      if (handlerFlag && !scanned && !out.IsEmpty()) KeepPrePassOutput(out);
    }

    // The handler may have changed the text after the tag, or streamed what stood before it
    // (StreamBeforeTag); the tag's own offset is current.
    offset = tag.GetTagOffset();
    const std::string_view source = TextView(text);
    if (!replaced) {
      (void)result.Reserve(result.GetLength() + static_cast<uint32_t>(source.size()) +
                           out.GetCharCount() + 1);
      replaced = true;
    }
    if (offset != copied) AppendBytes(result, source.substr(copied, offset - copied));
    if (appended == Appended::AsIs && result.IsEmpty() &&
        out.GetCharCount() > ByteStorage::kInline) {
      // A large output that starts the result, such as a loop's, changes hands uncopied.
      result = std::move(out);
    } else if (appended == Appended::AsIs) {
      AppendBytes(result, TextView(out));
    } else {
      encoding::AppendHtmlEntities(TextView(out), result, appended == Appended::MultilineHtml);
    }
    copied = offset + static_cast<uint32_t>(tag.TagLength());
    if (copied > source.size()) copied = static_cast<uint32_t>(source.size());
    tag.RestartAt(copied);
  } while (tag.Next());

  const std::string_view source = TextView(text);
  if (!replaced) {
    if (appendTo != nullptr) AppendBytes(*appendTo, source);
    return;
  }
  if (copied < source.size()) AppendBytes(result, source.substr(copied));
  if (appendTo == nullptr) text = std::move(*built);
}

bool TRequestContext::StreamBeforeTag(CTagIterator& tag, CText& output) {
  // Only the page itself streams: a nested text (an attribute, an included file, a loop's pass)
  // is not yet in place, so what stands before it in the page would reach the client after it.
  WalkState* walk = outerWalk_;
  if (walk == nullptr || walk->previous != nullptr || substitutionDepth_ != 1) return false;
  SendHttpHeader();
  const std::string_view source = TextView(tag.GetSource());
  const uint32_t offset = tag.GetTagOffset();
  std::string bytes(TextView(resultsText_));
  bytes += TextView(*walk->result);
  if (*walk->copied < offset && offset <= source.size()) {
    bytes.append(source.substr(*walk->copied, offset - *walk->copied));
  }
  bytes.append(TextView(output));
  WriteOutput(bytes.data(), bytes.size());
  output.Empty();
  resultsText_.Empty();
  walk->result->Empty();
  tag.DiscardBeforeTag();
  *walk->copied = 0;
  if (*walk->endOffset != UINT32_MAX) *walk->endOffset -= std::min(*walk->endOffset, offset);
  return true;
}

void TRequestContext::KeepPrePassOutput(CText& out) {
  const size_t number = prePassOutputs_.size();
  prePassOutputs_.emplace_back(TextView(out));
  std::string placeholder = "<";
  placeholder += kPlaceholderName;
  placeholder += ' ';
  placeholder += std::to_string(number);
  placeholder += '>';
  Assign(out, placeholder);
}

bool TRequestContext::TakePrePassOutput(CTagIterator& tag, CText& out) const {
  if (prePassOutputs_.empty() || tag.Token(0) != kPlaceholderName || tag.TokenCount() != 2) {
    return false;
  }
  const std::string_view digits = tag.Token(1);
  size_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size() ||
      number >= prePassOutputs_.size()) {
    return false;
  }
  Assign(out, prePassOutputs_[number]);
  return true;
}

}  // namespace velmo
