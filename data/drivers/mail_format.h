#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "core/lists.h"
#include "core/text.h"

namespace velmo::mail {

// The longest header line before it is folded, and the longest body line before it is wrapped.
inline constexpr size_t kHeaderWidth = 78;
inline constexpr size_t kBodyWidth = 72;

// Appends the addresses of a To, CC or BCC text: it is cut at every comma outside double quotes
// and angle brackets, and every piece that is not empty is one address exactly as cut (blanks
// kept).
void SplitAddresses(const CText& text, Lists<CText>& out);

// The Date header's value for a local time: "Sun, 06 Nov 1994 08:49:37 +0100", with English names
// and the time's true offset from UTC.
std::string FormatDate(const std::tm& local);

// A header value on one line: every CR and LF becomes a blank.
std::string HeaderValue(std::string_view value);

// One header line "Name: value" folded before blanks so that no line is longer than kHeaderWidth
// where the value allows it; a run without blanks is cut only at 998 characters. Lines are joined
// by CR LF and every continuation starts with a blank.
std::string FoldHeader(std::string_view line);

// The body with CR line ends: CR LF and LF become CR, lines longer than kBodyWidth break after
// their last blank within the width (the blank stays) or at the width.
std::string WrapBody(std::string_view body);

// CR line ends as CR LF, with a second "." before every line that begins with ".".
std::string ToWireLines(std::string_view text);

}  // namespace velmo::mail
