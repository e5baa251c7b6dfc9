/*
 * Prepares the text parts of a mail message for SMTP: address lists, the date, header lines and
 * the body. The functions share no state, but the body has an order: WrapBody brings all its line
 * ends to CR, and ToWireLines then expands each CR to CR LF.
 */
#include "data/drivers/mail_format.h"

#include <array>
#include <cstdio>

namespace velmo::mail {
namespace {

// The most characters of a line that SMTP carries, without its CR LF.
constexpr size_t kLineLimit = 998;

}  // namespace

void SplitAddresses(const CText& text, Lists<CText>& out) {
  const std::string_view all(text.GetString(), text.GetCharCount());
  bool quoted = false;
  int depth = 0;
  size_t start = 0;
  auto take = [&](size_t end) {
    // An empty piece adds nothing, so "a,,b" gives two addresses. In "\"x, y\" <c>,d" the first
    // comma is inside quotes, and the cut falls only before d.
    if (end > start) out.Append(CText(std::string(all.substr(start, end - start)).c_str()));
    start = end + 1;
  };
  for (size_t at = 0; at < all.size(); ++at) {
    const char c = all[at];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '<') {
      ++depth;
    } else if (!quoted && c == '>') {
      --depth;
    } else if (!quoted && depth == 0 && c == ',') {
      take(at);
    }
  }
  take(all.size());
}

std::string FormatDate(const std::tm& local) {
  static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed",
                                                    "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  long offset = local.tm_gmtoff / 60;
  const char sign = offset < 0 ? '-' : '+';
  // The sign is taken off before dividing, as the remainder would be negative too. An offset of
  // -12600 seconds is -210 minutes and prints as -0330.
  if (offset < 0) offset = -offset;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                kDays[static_cast<size_t>(local.tm_wday) % 7], local.tm_mday,
                kMonths[static_cast<size_t>(local.tm_mon) % 12], local.tm_year + 1900,
                local.tm_hour, local.tm_min, local.tm_sec, sign, offset / 60, offset % 60);
  return text;
}

std::string HeaderValue(std::string_view value) {
  std::string out(value);
  // A line end left in a value would start a header line of its own.
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

std::string FoldHeader(std::string_view header) {
  std::string out;
  std::string line(header);
  // The blank after the field's name is no place for a fold; on continuation lines, their first
  // blank is not either.
  size_t lowest = line.find(' ') == std::string::npos ? 1 : line.find(' ') + 1;
  while (line.size() > kHeaderWidth) {
    size_t cut = std::string::npos;
    // For "Subject: text" the name's blank is at 8 and lowest is 9. As lowest is at least 1, the
    // unsigned counter cannot run below zero.
    for (size_t at = kHeaderWidth; at >= lowest; --at) {
      if (line[at] == ' ' || line[at] == '\t') {
        cut = at;
        break;
      }
    }
    if (cut == std::string::npos) {
      // No blank within the width: the line runs on to the first one after it.
      cut = line.find_first_of(" \t", kHeaderWidth + 1);
      if (cut == std::string::npos && line.size() <= kLineLimit) break;
      if (cut > kLineLimit) {  // npos too: no blank at all
        // Too long for SMTP without a blank: the fold adds one.
        out.append(line, 0, kLineLimit).append("\r\n");
        line = " " + line.substr(kLineLimit);
        lowest = 1;
        continue;
      }
    }
    out.append(line, 0, cut).append("\r\n");
    // The blank at the cut stays at the front of the rest and becomes the blank that marks a
    // continuation line.
    line.erase(0, cut);
    lowest = 1;
  }
  out.append(line);
  return out;
}

std::string WrapBody(std::string_view body) {
  std::string text;
  text.reserve(body.size());
  for (size_t at = 0; at < body.size(); ++at) {
    if (body[at] == '\r' && at + 1 < body.size() && body[at + 1] == '\n') {
      text += '\r';
      ++at;
    } else {
      text += body[at] == '\n' ? '\r' : body[at];
    }
  }
  std::string out;
  out.reserve(text.size() + text.size() / kBodyWidth + 1);
  size_t p = 0;
  while (p + kBodyWidth < text.size()) {
    const std::string_view window(text.data() + p, kBodyWidth);
    // Copies up to the last CR in the window, which may take several short lines at once. Each
    // branch moves p ahead by at least one, so the loop ends.
    if (const size_t cr = window.rfind('\r'); cr != std::string_view::npos) {
      out.append(window.substr(0, cr + 1));
      p += cr + 1;
    } else if (const size_t blank = window.rfind(' '); blank != std::string_view::npos) {
      out.append(window.substr(0, blank + 1)).append("\r");
      p += blank + 1;
    } else {
      out.append(window).append("\r");
      p += kBodyWidth;
    }
  }
  out.append(text, p, std::string::npos);
  return out;
}

std::string ToWireLines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  bool lineStart = true;
  for (const char c : text) {
    // In SMTP a line holding a single "." ends the message, and the receiver takes the doubled dot
    // off again. The text's first line counts as a line start too.
    if (lineStart && c == '.') out += '.';
    if (c == '\r') {
      out.append("\r\n");
      lineStart = true;
    } else {
      out += c;
      lineStart = false;
    }
  }
  return out;
}

}  // namespace velmo::mail
