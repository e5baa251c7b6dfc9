#pragma once

#include <string>
#include <string_view>

#include "core/text.h"

namespace velmo::encoding {

// The encodings of texts as bytes; TEncodeDecode applies them to a CText in place.

// Every byte but an ASCII letter or digit becomes "%" and two upper-case hex digits.
std::string UrlEncode(std::string_view text);
// "%" and the next two characters become the byte of those hex digits (a character that is not
// one counts as 0); a "%" with fewer than two characters after it stays, and so does an escape
// that would give byte 0, so that a decoded text is never cut short. "+" stays.
std::string UrlDecode(std::string_view text);
// Every byte from 0x80 becomes a character reference of three decimal digits, "&#233;".
std::string EncodeHighBitChars(std::string_view text);
// "&", ">", "<" and the double quotation mark become entities; the apostrophe stays.
std::string EncodeHtmlEntities(std::string_view text);
// EncodeHtmlEntities of text, appended to out (which must not hold text); with lineBreaks, of
// EncodeLineBreaks(EncodeHtmlEntities(text)), which is the same as long as no entity holds a line
// break.
void AppendHtmlEntities(std::string_view text, CText& out, bool lineBreaks = false);
// Whether text holds a character that EncodeHtmlEntities replaces.
bool HasHtmlCharacters(std::string_view text);
// CR LF, then a lone CR or LF, become "<br>".
std::string EncodeLineBreaks(std::string_view text);
// Escapes for a JavaScript string literal: backslash, line ends (as "\n"), tab and both quotes.
std::string EncodeJavaScript(std::string_view text);
// Every occurrence of c becomes replacement; replacements are never scanned again.
std::string ReplaceChar(std::string_view text, char c, std::string_view replacement);
// Every occurrence of find (case-sensitive, not empty) becomes with; what was inserted is not
// searched again.
std::string ReplaceEvery(std::string_view text, std::string_view find, std::string_view with);
inline std::string DoubleSingleQuotes(std::string_view text) {
  return ReplaceChar(text, '\'', "''");
}

}  // namespace velmo::encoding
