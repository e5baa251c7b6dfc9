/*
 * Converts the editor settings between EditorPreferences and six records of type 1 in the
 * preferences file. Reading opens the file once and looks up each key from the start; writing
 * packs the values into byte strings and hands them to a single ReplaceKeys call. Numbers are
 * little-endian at fixed offsets and texts are NUL-terminated in zero-filled fields, so the size
 * and offset constants bind the reading and the writing side alike. ReadEditorFont works on a file
 * that its caller has already opened.
 */
#include "editor/common/editor_preferences.h"

#include <array>
#include <cstring>
#include <utility>

#include "editor/common/preferences_file.h"
#include "editor/framework/text_codec.h"

namespace velmo {
namespace {

constexpr FourCC kServerAddress = "SrvA"_cc;
constexpr FourCC kCall = "Call"_cc;
constexpr FourCC kFont = "FntP"_cc;
constexpr FourCC kTabSize = "TabS"_cc;
constexpr FourCC kAutoIndent = "Inde"_cc;
constexpr FourCC kIncludeSystemTables = "IncS"_cc;
// The keys a full write replaces; a record added to WriteEditorPreferences needs its key here too.
constexpr std::array kKeys{kServerAddress, kCall,       kFont,
                           kTabSize,       kAutoIndent, kIncludeSystemTables};

// The record sizes as they are written: a flag and a 256-byte text; a 62-byte face field and a
// 16-bit size.
constexpr size_t kCallSize = 260;
// Two bytes short of the 256-byte text that follows the flag, so even a cut path is followed by a
// NUL.
constexpr size_t kCallPathLimit = 254;
constexpr size_t kFontSize = 64;
constexpr size_t kFontFaceLimit = 60;
constexpr size_t kFontSizeOffset = 62;

constexpr int16_t kType = 1;

int32_t Little32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // Goes from the highest byte down. The unsigned cast keeps a byte of 0x80 or more from
  // sign-extending over the others. Bytes 2c 01 00 00 give 300.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return static_cast<int32_t>(value);
}

// Overwrites bytes that must already be there; the string does not grow. The value 300 with width
// 2 is written as 2c 01.
void PutLittle(std::string& bytes, size_t at, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
}

// The NUL-terminated text at the start of a field of at most `size` bytes.
std::string FieldText(const std::string& bytes, size_t at, size_t size) {
  size_t end = std::min(bytes.size(), at + size);
  // The search can run past the field or find nothing (npos); taking the smaller of it and the
  // field's end covers both.
  size_t nul = bytes.find('\0', at);
  return bytes.substr(at, std::min(nul, end) - at);
}

// At most `limit` bytes, never cutting inside a character.
std::string CutText(const std::string& text, size_t limit) {
  return std::string(FitText(text, limit));
}

std::optional<std::string> FindType1(CPreferencesFile& file, FourCC key) {
  // Starting over makes the lookups independent of the order in which the keys are asked for.
  file.Rewind();
  int16_t type = 0;
  std::optional<std::string> payload = file.FindBlob(key, &type);
  // Only the blob found first counts: if its type differs, the key is taken as missing and no
  // later record is tried.
  if (!payload || type != kType) return std::nullopt;
  return payload;
}

std::optional<int32_t> FindType1Dword(CPreferencesFile& file, FourCC key) {
  file.Rewind();
  int16_t type = 0;
  std::optional<int32_t> value = file.FindDword(key, &type);
  if (!value || type != kType) return std::nullopt;
  return value;
}

PreferenceRecord Dword(FourCC key, int32_t value) {
  std::string payload(4, '\0');
  PutLittle(payload, 0, static_cast<uint32_t>(value), 4);
  return {key, kType, std::move(payload)};
}

}  // namespace

std::optional<EditorFont> ReadEditorFont(CPreferencesFile& file) {
  // Short records would be read past their end; they count as missing.
  std::optional<std::string> font = FindType1(file, kFont);
  if (!font || font->size() < kFontSize) return std::nullopt;
  auto byte = [&](size_t at) { return static_cast<unsigned char>((*font)[at]); };
  return EditorFont{FieldText(*font, 0, kFontSizeOffset),
                    static_cast<int16_t>(byte(kFontSizeOffset) | byte(kFontSizeOffset + 1) << 8)};
}

bool ReadEditorPreferences(EditorPreferences& preferences) {
  CPreferencesFile file;
  if (!file.Open()) return false;
  if (auto address = FindType1(file, kServerAddress)) {
    preferences.server_address = FieldText(*address, 0, address->size());
  }
  // Short records would be read past their end; they count as missing.
  if (auto call = FindType1(file, kCall); call && call->size() >= kCallSize) {
    preferences.call_found = true;
    preferences.display_url = Little32(*call, 0) != 0;
    preferences.cgi_path = FieldText(*call, 4, kCallSize - 4);
  }
  if (std::optional<EditorFont> font = ReadEditorFont(file)) {
    preferences.font_face = std::move(font->face);
    preferences.font_size = font->size;
  }
  // These three are assigned even when their record is missing, while a missing address, call or
  // font leaves the caller's field as it was.
  preferences.tab_size = FindType1Dword(file, kTabSize).value_or(4);
  preferences.auto_indent = FindType1Dword(file, kAutoIndent).value_or(0) != 0;
  preferences.include_system_tables = FindType1Dword(file, kIncludeSystemTables).value_or(0) != 0;
  file.CloseFile();
  return true;
}

namespace {

std::string CallRecord(bool display_url, const std::string& cgi_path) {
  std::string call(kCallSize, '\0');
  PutLittle(call, 0, display_url ? 1 : 0, 4);
  std::string path = CutText(cgi_path, kCallPathLimit);
  // Copies the path without a terminator; the zero fill above supplies it.
  std::memcpy(call.data() + 4, path.data(), path.size());
  return call;
}

}  // namespace

bool WriteEditorPreferences(const EditorPreferences& preferences) {
  std::string address = preferences.server_address;
  // The address is stored at its own length plus the terminator; it has no fixed field and is not
  // cut.
  address.push_back('\0');
  std::string call = CallRecord(preferences.display_url, preferences.cgi_path);

  std::string font(kFontSize, '\0');
  std::string face = CutText(preferences.font_face, kFontFaceLimit);
  std::memcpy(font.data(), face.data(), face.size());
  // Only the low 16 bits are kept; a size of 12 becomes 0c 00 at offsets 62 and 63.
  PutLittle(font, kFontSizeOffset, static_cast<uint16_t>(preferences.font_size), 2);

  const PreferenceRecord records[] = {
      {kServerAddress, kType, std::move(address)},
      {kCall, kType, std::move(call)},
      {kFont, kType, std::move(font)},
      Dword(kTabSize, preferences.tab_size),
      Dword(kAutoIndent, preferences.auto_indent ? 1 : 0),
      Dword(kIncludeSystemTables, preferences.include_system_tables ? 1 : 0),
  };
  CPreferencesFile file;
  return file.ReplaceKeys(kKeys, records);
}

// The flag and the path share one record, so the caller must pass both, even when only one of them
// changes.
bool WriteBuilderURLChoice(bool display_url, const std::string& cgi_path) {
  const FourCC keys[] = {kCall};
  const PreferenceRecord records[] = {{kCall, kType, CallRecord(display_url, cgi_path)}};
  CPreferencesFile file;
  return file.ReplaceKeys(keys, records);
}

}  // namespace velmo
