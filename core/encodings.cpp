#include "core/encodings.h"

#include <algorithm>

#include <fmt/format.h>

namespace velmo::encoding {
namespace {

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

std::string UrlEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (IsAsciiAlnum(byte)) {
      out += c;
    } else {
      out += fmt::format("%{:02X}", byte);
    }
  }
  return out;
}

std::string UrlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || text.size() - i < 3) {
      out += text[i];
      continue;
    }
    int byte = HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]);
    if (byte == 0) {
      out.append(text.substr(i, 3));
    } else {
      out += static_cast<char>(byte);
    }
    i += 2;
  }
  return out;
}

std::string EncodeHighBitChars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      out += fmt::format("&#{:03};", byte);
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// The entity that stands for an HTML character, or an empty text for any other.
std::string_view HtmlEntity(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '>':
      return "&gt;";
    case '<':
      return "&lt;";
    case '"':
      return "&quot;";
    default:
      return {};
  }
}

}  // namespace

std::string EncodeHtmlEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  size_t run = 0;  // the plain characters from here on are not in out yet
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string_view entity = HtmlEntity(text[i]);
    if (entity.empty()) continue;
    out.append(text.substr(run, i - run));
    out.append(entity);
    run = i + 1;
  }
  out.append(text.substr(run));
  return out;
}

void AppendHtmlEntities(std::string_view text, CText& out, bool lineBreaks) {
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::string_view entity = HtmlEntity(c);
    if (entity.empty()) {
      if (!lineBreaks || (c != '\r' && c != '\n')) continue;
      entity = "<br>";
    }
    if (i > run) out.AppendBytes(text.data() + run, static_cast<uint32_t>(i - run));
    out.AppendBytes(entity.data(), static_cast<uint32_t>(entity.size()));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    run = i + 1;
  }
  if (text.size() > run)
    out.AppendBytes(text.data() + run, static_cast<uint32_t>(text.size() - run));
}

bool HasHtmlCharacters(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return !HtmlEntity(c).empty(); });
}

std::string EncodeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    out.append(text.substr(run, i - run));
    out += "<br>";
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    run = i + 1;
  }
  out.append(text.substr(run));
  return out;
}

std::string EncodeJavaScript(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '\\':
        out += "\\\\";
        break;
      case '\r':
        out += "\\n";
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\'':
        out += "\\'";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        out += text[i];
    }
  }
  return out;
}

std::string ReplaceChar(std::string_view text, char c, std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  for (char each : text) {
    if (each == c) {
      out += replacement;
    } else {
      out += each;
    }
  }
  return out;
}

std::string ReplaceEvery(std::string_view text, std::string_view find, std::string_view with) {
  if (find.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  for (size_t hit = text.find(find); hit != std::string_view::npos; hit = text.find(find, at)) {
    out.append(text.substr(at, hit - at));
    out.append(with);
    at = hit + find.size();
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace velmo::encoding
