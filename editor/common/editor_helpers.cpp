#include "editor/common/editor_helpers.h"

#include <algorithm>

#include <QString>
#include <cstdio>

#include "core/encodings.h"
#include "core/text.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_services.h"
#include "editor/common/join_info.h"
#include "editor/common/not_joined_tables_dialog.h"
#include "editor/common/preferences_file.h"
#include "editor/common/snippet.h"
#include "editor/framework/user_interface.h"
#include "model/actions/search_records.h"
#include "model/actions/search_specification.h"
#include "model/actions/source_specification.h"
#include "model/convert/tag_values.h"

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

std::string Stripped(std::string_view text) {
  std::string stripped(text);
  StripQuotes(stripped);
  return stripped;
}

void HtmlEncodeString(std::string& text) { text = encoding::EncodeHtmlEntities(text); }

void MakeMetaTag(std::string& text) { text = "<@" + text + ">"; }

bool UnwrapMetaTag(std::string& text) {
  if (text.empty() || text.front() != '<' || text.back() != '>') return false;
  text = text.size() < 3 ? std::string() : text.substr(2, text.size() - 3);
  return true;
}

void QuoteTagValueString(std::string& text) {
  CText value;
  value.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
  QuoteTagValue(value);
  text.assign(value.GetString(), value.GetCharCount());
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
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

namespace {

bool SameNameNoCase(std::string a, std::string b) {
  StripQuotes(a);
  StripQuotes(b);
  return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) == 0;
}

// A record field's name: without its surrounding quotes, then quoted where SQL needs it.
std::string ColumnInfoName(std::string name) {
  StripQuotes(name);
  QuoteSQLIdentifier(name);
  return name;
}

}  // namespace

std::unique_ptr<CDSPref> MakeDSPrefFromSpecification(const TSourceSpecification& spec) {
  auto pref = std::make_unique<CDSPref>();
  FourCC type = spec.GetHostType(false);
  if (type == kDefaultHost) return pref;
  pref->SetTypeCode(type);
  struct Field {
    DSText field;
    void (TSourceSpecification::*get)(CText&) const;
  };
  static constexpr Field kFields[] = {
      {DSText::kName, &TSourceSpecification::GetDataSourceName},
      {DSText::kHost, &TSourceSpecification::GetHost},
      {DSText::kDatabase, &TSourceSpecification::GetDatabase},
      {DSText::kDBMSName, &TSourceSpecification::GetDBMS},
      {DSText::kUser, &TSourceSpecification::GetDevelopmentUser},
      {DSText::kPassword, &TSourceSpecification::GetDevelopmentPassword},
      {DSText::kDBMSUser, &TSourceSpecification::GetDevelopmentDBMSUser},
      {DSText::kDBMSPassword, &TSourceSpecification::GetDevelopmentDBMSPassword},
      {DSText::kDatabaseUser, &TSourceSpecification::GetDevelopmentDatabaseUser},
      {DSText::kDatabasePassword, &TSourceSpecification::GetDevelopmentDatabasePassword},
      {DSText::kDeployUser, &TSourceSpecification::GetUser},
      {DSText::kDeployPassword, &TSourceSpecification::GetPassword},
      {DSText::kDeployDBMSUser, &TSourceSpecification::GetDBMSUser},
      {DSText::kDeployDBMSPassword, &TSourceSpecification::GetDBMSPassword},
      {DSText::kDeployDatabaseUser, &TSourceSpecification::GetDatabaseUser},
      {DSText::kDeployDatabasePassword, &TSourceSpecification::GetDatabasePassword},
  };
  for (const Field& f : kFields) {
    CText text;
    (spec.*f.get)(text);
    pref->SetText(f.field, TextBytes(text));
  }
  const std::pair<DSText, DSText> kPairs[] = {
      {DSText::kUser, DSText::kDeployUser},
      {DSText::kPassword, DSText::kDeployPassword},
      {DSText::kDBMSUser, DSText::kDeployDBMSUser},
      {DSText::kDBMSPassword, DSText::kDeployDBMSPassword},
      {DSText::kDatabaseUser, DSText::kDeployDatabaseUser},
      {DSText::kDatabasePassword, DSText::kDeployDatabasePassword},
  };
  bool same = true;
  for (const auto& [editor, server] : kPairs)
    same = same && pref->Text(editor) == pref->Text(server);
  pref->SetSameDeployCredentials(same);
  if ((type == kOdbcSource || type == kOracleSource || type == kDalSource) &&
      pref->GetName().empty()) {
    pref->SetText(DSText::kName, pref->GetHost());
    if (type == kOracleSource && !pref->GetDatabase().empty())
      pref->SetText(DSText::kName, pref->GetDatabase());
  }
  return pref;
}

void ApplyDSPrefToSpecification(const CDSPref& pref, TSourceSpecification& spec) {
  if (pref.TypeCode() == kDefaultSource) {
    spec.SetHostType(kDefaultHost);
    CText empty;
    spec.SetDataSourceName(empty);
    spec.SetHost(empty);
    spec.SetDatabase(empty);
    spec.SetUser(empty);
    spec.SetPassword(empty);
    spec.SetDBMS(empty);
    spec.SetDBMSUser(empty);
    spec.SetDBMSPassword(empty);
    spec.SetDatabaseUser(empty);
    spec.SetDatabasePassword(empty);
    return;
  }
  spec.SetHostType(pref.TypeCode());
  spec.SetDataSourceName(BytesText(pref.GetName()));
  spec.SetHost(BytesText(pref.GetHost()));
  spec.SetDBMS(BytesText(pref.GetDBMSName()));
  spec.SetDatabase(BytesText(pref.GetDatabase()));
  spec.SetDevelopmentUser(BytesText(pref.GetUser()));
  spec.SetDevelopmentPassword(BytesText(pref.GetPassword()));
  spec.SetDevelopmentDBMSUser(BytesText(pref.GetDBMSUser()));
  spec.SetDevelopmentDBMSPassword(BytesText(pref.GetDBMSPassword()));
  spec.SetDevelopmentDatabaseUser(BytesText(pref.GetDatabaseUser()));
  spec.SetDevelopmentDatabasePassword(BytesText(pref.GetDatabasePassword()));
  bool same = pref.SameDeployCredentials();
  spec.SetUser(BytesText(same ? pref.GetUser() : pref.GetDeployUser()));
  spec.SetPassword(BytesText(same ? pref.GetPassword() : pref.GetDeployPassword()));
  spec.SetDBMSUser(BytesText(same ? pref.GetDBMSUser() : pref.GetDeployDBMSUser()));
  spec.SetDBMSPassword(BytesText(same ? pref.GetDBMSPassword() : pref.GetDeployDBMSPassword()));
  spec.SetDatabaseUser(BytesText(same ? pref.GetDatabaseUser() : pref.GetDeployDatabaseUser()));
  spec.SetDatabasePassword(
      BytesText(same ? pref.GetDatabasePassword() : pref.GetDeployDatabasePassword()));
}

TColumnInfoRecord MakeColumnInfoRecord(const std::string& table, const std::string& column,
                                       FourCC type) {
  TColumnInfoRecord record;
  record.column.Assign(ColumnInfoName(column));
  record.table.Assign(ColumnInfoName(table));
  record.dataType = type;
  record.flag1 = 1;
  record.rowIdMark = type == "rowi"_cc ? 3 : 0;
  return record;
}

void AddColumnInfoRecord(CColumnInfoArray& columns, const std::string& table,
                         const std::string& column, FourCC type) {
  if (type == kNoColumnType && !column.empty()) type = "!CST"_cc;
  TColumnInfoRecord record = MakeColumnInfoRecord(table, column, type);
  for (TColumnInfoRecord& entry : columns) {
    if (SameNameNoCase(std::string(entry.table.View()), std::string(record.table.View())) &&
        SameNameNoCase(std::string(entry.column.View()), std::string(record.column.View()))) {
      entry = record;
      return;
    }
  }
  columns.push_back(record);
}

bool CheckTablesJoined(const QStringList& tables, const CObList* joins, QWidget* parent) {
  if (tables.size() < 2) return true;
  QStringList left = tables;
  auto remove_first = [&left](const std::string& table) {
    QString name = ToQString(table);
    for (qsizetype i = 0; i < left.size(); ++i) {
      if (left[i].compare(name, Qt::CaseInsensitive) == 0) {
        left.removeAt(i);
        return;
      }
    }
  };
  for (uint32_t i = 0; joins != nullptr && i < joins->GetCount(); ++i) {
    const auto* join = dynamic_cast<const CJoinInfo*>(joins->GetObjectAt(i));
    if (join == nullptr) continue;
    remove_first(join->table1);
    remove_first(join->table2);
  }
  if (left.isEmpty()) return true;
  CNotJoinedTablesDlg dialog(parent);
  dialog.SetTables(left);
  RunModal(dialog);
  return false;
}

void BuildColumnSnippets(const TSearchSpecification& search, CObList& out) {
  CSearchColumnArray columns;
  search.GetSelectColumns(columns);
  int n = 0;
  for (const TSearchColumnRecord& entry : columns) {
    ++n;
    std::string column(entry.column.View());
    std::string table(entry.table.View());
    StripQuotes(column);
    StripQuotes(table);
    std::string name = column;
    if (!UnwrapMetaTag(name) && !table.empty()) name = table.append(".").append(column);
    std::string block = name;
    SpacesToUnderscores(block);
    auto snippet = std::make_unique<CSnippet>(name, "<@COL " + FormatLong(n) + ">");
    snippet->SetTextBlock("<@COLUMN \"" + block + "\">");
    out.AppendObject(std::move(snippet));
  }
}

std::string TextBytes(const CText& text) { return {text.GetString(), text.GetCharCount()}; }

CText BytesText(const std::string& bytes) {
  CText text;
  text.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return text;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) == 0;
}

QString ToQString(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace velmo
