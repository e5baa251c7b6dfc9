/*
 * Turns the model's bytes into the string a widget edits and back again. Validation decides the
 * reading: bytes that pass as UTF-8 are read so, the rest one byte per character as Windows-1252.
 * The encoding that decoding reports has to be handed back when encoding, since the string itself
 * no longer tells. The functions that cut a text or map a position repeat the same check, so their
 * results agree with what is shown.
 */
#include "editor/framework/text_codec.h"

#include <algorithm>
#include <array>

#include "core/text.h"

namespace velmo {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 marks the five bytes without a character, which decode as
// the C1 control of the same number.
constexpr std::array<char16_t, 32> kHighControls{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    auto c = static_cast<unsigned char>(bytes[i]);
    size_t length = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 0;
    // Length 0 covers a stray continuation byte and 0xF8 upward; the sum keeps a character cut off
    // at the end from being read past the buffer.
    if (length == 0 || i + length > bytes.size()) return false;
    // The mask keeps the lead byte's payload. E2 82 AC has length 3, so 2 remains, and the next
    // two bytes make it 0x82, then 0x20AC.
    uint32_t code = length == 1 ? c : c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not UTF-8.
    static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

char16_t From1252(unsigned char c) {
  if (c >= 0x80 && c < 0xA0 && kHighControls[c - 0x80] != 0) return kHighControls[c - 0x80];
  return c;
}

bool To1252(char16_t u, char& out) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
    out = static_cast<char>(u);
    return true;
  }
  // 0x20AC sits at index 0 and gives byte 0x80; 0x81 matches the empty slot 1 and gives 0x81, so
  // such a control survives a round trip.
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if ((kHighControls[i] == u && u != 0) || (kHighControls[i] == 0 && u == 0x80 + i)) {
      out = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

}  // namespace

QString DecodeText(std::string_view bytes, TextEncoding* found) {
  if (IsValidUtf8(bytes)) {
    if (found != nullptr) *found = TextEncoding::kUtf8;
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  if (found != nullptr) *found = TextEncoding::kWindows1252;
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char c : bytes) text.append(QChar(From1252(static_cast<unsigned char>(c))));
  return text;
}

std::string EncodeText(const QString& text, TextEncoding loaded) {
  if (loaded == TextEncoding::kWindows1252) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    bool fits = true;
    for (QChar c : text) {
      char b = 0;
      if (!To1252(c.unicode(), b)) {
        fits = false;
        break;
      }
      bytes.push_back(b);
    }
    // One character without a byte switches the whole text to UTF-8; the bytes gathered so far are
    // dropped, as a text cannot mix both encodings.
    if (fits) return bytes;
  }
  QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

void TextToString(const CText& source, QString& destination, TextEncoding* found) {
  destination = DecodeText(std::string_view(source.GetString(), source.GetCharCount()), found);
}

void StringToText(const QString& source, CText& destination, TextEncoding loaded) {
  std::string bytes = EncodeText(source, loaded);
  destination.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::string_view FitText(std::string_view bytes, size_t limit) {
  if (bytes.size() <= limit) return bytes;
  // The text is longer than the limit here, so the byte at `end` exists. For 61 C3 A9 and limit 2
  // it is the continuation A9, and the cut moves back to 1.
  size_t end = limit;
  // Every byte is a character of Windows-1252; in UTF-8 a cut goes back to a character's start.
  if (IsValidUtf8(bytes)) {
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
  }
  return bytes.substr(0, end);
}

int ShownPosition(std::string_view bytes, size_t byte_position) {
  TextEncoding found = TextEncoding::kUtf8;
  (void)DecodeText(bytes, &found);
  // A position past the end counts as the end. The encoding was taken from the whole text, because
  // a prefix of Windows-1252 bytes can pass as UTF-8 by itself.
  std::string_view prefix = bytes.substr(0, std::min(byte_position, bytes.size()));
  if (found == TextEncoding::kWindows1252) return static_cast<int>(prefix.size());
  // A cut character decodes as one replacement character: it counts as passed.
  return static_cast<int>(
      QString::fromUtf8(prefix.data(), static_cast<qsizetype>(prefix.size())).size());
}

}  // namespace velmo
