#include "editor/common/editor_helpers.h"

#include <QString>
#include <cstdio>

#include "core/encodings.h"
#include "core/text.h"
#include "editor/common/editor_services.h"
#include "editor/common/preferences_file.h"

namespace velmo {
namespace {

constexpr FourCC kFieldTitleKey = "FldT"_cc;
constexpr size_t kFieldNameField = 129;  // the name, its NUL and zeros up to the title
constexpr size_t kFieldNameMax = 128;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (text.empty()) return;
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

void ReplaceInText(CText& text, std::string_view from, std::string_view to) {
  std::string bytes(text.GetString(), text.GetCharCount());
  ReplaceAll(bytes, from, to);
  text.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool IsIdentifierByte(unsigned char c) {
  return c >= 128 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '_' || c == '.';
}

}  // namespace

void ConvertCRToCRLF(std::string& text) { ReplaceAll(text, "\r", "\r\n"); }
void ConvertCRLFToCR(std::string& text) { ReplaceAll(text, "\r\n", "\r"); }
void ConvertCRToCRLF(CText& text) { ReplaceInText(text, "\r", "\r\n"); }
void ConvertCRLFToCR(CText& text) { ReplaceInText(text, "\r\n", "\r"); }

void ConvertLFToCRLF(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  text = std::move(out);
}

void SpacesToUnderscores(std::string& text) {
  for (char& c : text) {
    if (c == ' ') c = '_';
  }
}

std::string FormatLong(int32_t value) { return std::to_string(value); }

int ParseInt(std::string_view text, int* value) {
  std::string copy(text);
  return std::sscanf(copy.c_str(), "%d", value) == 1 ? 1 : 0;
}

void StripQuotes(std::string& text) {
  if (text.size() < 2) return;
  char quote = text.front();
  if ((quote != '\'' && quote != '"') || text.back() != quote) return;
  text = text.substr(1, text.size() - 2);
  if (quote == '"') ReplaceAll(text, "\"\"", "\"");
}

void HtmlEncodeString(std::string& text) { text = encoding::EncodeHtmlEntities(text); }

void MakeMetaTag(std::string& text) { text = "<@" + text + ">"; }

bool UnwrapMetaTag(std::string& text) {
  if (text.empty() || text.front() != '<' || text.back() != '>') return false;
  text = text.size() < 3 ? std::string() : text.substr(2, text.size() - 3);
  return true;
}

void QuoteSQLIdentifier(std::string& name) {
  if (name.empty()) return;
  bool needs_quotes = false;
  for (char c : name)
    needs_quotes = needs_quotes || !IsIdentifierByte(static_cast<unsigned char>(c));
  if (!needs_quotes) return;
  if (g_pApp != nullptr) {
    QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    QString table = g_pApp->FindTableName(text);
    if (!table.isEmpty() && table.compare(text, Qt::CaseInsensitive) != 0) return;
  }
  std::string quoted = "\"";
  for (char c : name) {
    quoted.push_back(c);
    if (c == '"') quoted.push_back('"');
  }
  quoted.push_back('"');
  name = std::move(quoted);
}

bool StringListContainsNoCase(const QStringList& list, const QString& text) {
  return list.contains(text) || list.contains(text, Qt::CaseInsensitive);
}

void GetFieldTitle(const std::string& table, const std::string& column, std::string& title) {
  std::string name = table + "." + column;
  std::string found;
  if (name.size() <= kFieldNameMax) {
    CPreferencesFile file;
    if (file.Open()) {
      auto payload = file.FindNamedBlob(kFieldTitleKey, name);
      if (payload && payload->size() > kFieldNameField) {
        std::string_view rest = std::string_view(*payload).substr(kFieldNameField);
        found = std::string(rest.substr(0, rest.find('\0')));
      }
      file.CloseFile();
    }
  }
  if (!found.empty()) {
    title = std::move(found);
    return;
  }
  if (!title.empty()) return;
  title = column;
  for (char& c : title) {
    if (c == '_') c = ' ';
  }
  if (!title.empty() && static_cast<unsigned char>(title[0]) < 128 && title[0] >= 'a' &&
      title[0] <= 'z') {
    title[0] = static_cast<char>(title[0] - 'a' + 'A');
  }
}

void SetFieldTitle(const std::string& table, const std::string& column, const std::string& title) {
  std::string name = table + "." + column;
  if (name.size() > kFieldNameMax) return;
  CPreferencesFile file;
  if (!file.Open()) return;
  if (!file.DeleteNamedBlob(kFieldTitleKey, name)) return;
  std::string payload = name;
  payload.resize(kFieldNameField, '\0');
  payload += title;
  payload.push_back('\0');
  payload.push_back('\0');
  (void)file.AppendBlob(kFieldTitleKey, payload);
  file.CloseFile();
}

}  // namespace velmo
