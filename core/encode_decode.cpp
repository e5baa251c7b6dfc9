#include "core/encode_decode.h"

#include <string>
#include <string_view>

#include "core/encodings.h"

namespace velmo {

template <typename Encoding>
void TEncodeDecode::Apply(Encoding encoding) {
  if (target_ == nullptr || target_->IsEmpty()) return;
  std::string result = encoding(std::string_view(target_->GetData(), target_->GetCharCount()));
  // Spliced over the characters, so that a fixed target takes as many as an append would give it.
  target_->Replace(0, target_->GetCharCount(), result.data(), static_cast<uint32_t>(result.size()));
}

void TEncodeDecode::Encode(int kind) {
  switch (kind) {
    case kUrl:
    case kUrlToo:
      return UrlEncode();
    case kHighBitChars:
      return EncodeHighBitChars();
    case kHtmlEntities:
      return EncodeHtmlEntities();
    case kLineBreaks:
      return EncodeLineBreaks();
    case kJavaScript:
      return EncodeJavaScript();
    case kSqlQuotes:
      return DoubleSingleQuotes();
    default:
      return;
  }
}

void TEncodeDecode::Decode(int kind) {
  if (kind == kUrl || kind == kUrlToo) UrlDecode();
}

void TEncodeDecode::UrlEncode() { Apply(encoding::UrlEncode); }
void TEncodeDecode::UrlDecode() { Apply(encoding::UrlDecode); }
void TEncodeDecode::EncodeHighBitChars() { Apply(encoding::EncodeHighBitChars); }
void TEncodeDecode::EncodeHtmlEntities() { Apply(encoding::EncodeHtmlEntities); }
void TEncodeDecode::EncodeLineBreaks() { Apply(encoding::EncodeLineBreaks); }
void TEncodeDecode::EncodeJavaScript() { Apply(encoding::EncodeJavaScript); }
void TEncodeDecode::DoubleSingleQuotes() { Apply(encoding::DoubleSingleQuotes); }

void TEncodeDecode::ReplaceChar(char c, const char* replacement) {
  std::string_view with(replacement == nullptr ? "" : replacement);
  Apply([c, with](std::string_view text) { return encoding::ReplaceChar(text, c, with); });
}

}  // namespace velmo
