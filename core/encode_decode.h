#pragma once

#include "core/text.h"

namespace velmo {

// Encodes or decodes a text in place (the encodings are those of encodings.h). It does not own
// the text; without one every operation does nothing.
class TEncodeDecode {
 public:
  // The kinds that Encode and Decode take.
  enum Kind : int {
    kUrl = 0,
    kUrlToo = 1,  // behaves as kUrl
    kHighBitChars = 2,
    kHtmlEntities = 3,
    kLineBreaks = 4,
    kJavaScript = 5,
    kSqlQuotes = 6,
  };

  explicit TEncodeDecode(CText* target) : target_(target) {}
  virtual ~TEncodeDecode() = default;

  // Any other kind does nothing.
  void Encode(int kind);
  // Only the URL kinds decode; any other kind does nothing.
  void Decode(int kind);

  void UrlEncode();
  void UrlDecode();
  void EncodeHighBitChars();
  void EncodeHtmlEntities();
  void EncodeLineBreaks();
  void EncodeJavaScript();
  void DoubleSingleQuotes();
  void ReplaceChar(char c, const char* replacement);

 private:
  template <typename Encoding>
  void Apply(Encoding encoding);

  CText* target_;
};

}  // namespace velmo
