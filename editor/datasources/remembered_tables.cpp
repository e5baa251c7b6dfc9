#include "editor/datasources/remembered_tables.h"

#include "core/four_cc.h"
#include "editor/common/preferences_file.h"

namespace velmo {
namespace {

constexpr FourCC kTablesKey = "mTbl"_cc;
constexpr size_t kHeadSize = 129;
constexpr size_t kNameMax = kHeadSize - 1;

}  // namespace

std::string RememberedTablesName(std::string_view source, std::string_view user) {
  std::string name(source);
  name += '(';
  name += user;
  name += ')';
  return name;
}

std::optional<std::vector<std::string>> ReadRememberedTables(std::string_view source,
                                                             std::string_view user) {
  const std::string name = RememberedTablesName(source, user);
  if (name.size() > kNameMax) return std::nullopt;
  CPreferencesFile file;
  if (!file.Open()) return std::nullopt;
  std::optional<std::string> payload = file.FindNamedBlob(kTablesKey, name);
  file.CloseFile();
  if (!payload) return std::nullopt;
  std::vector<std::string> tables;
  if (payload->size() <= kHeadSize) return tables;
  std::string_view rest = std::string_view(*payload).substr(kHeadSize);
  rest = rest.substr(0, rest.find('\0'));
  for (size_t tab = rest.find('\t'); tab != std::string_view::npos; tab = rest.find('\t')) {
    if (tab > 0) tables.emplace_back(rest.substr(0, tab));
    rest.remove_prefix(tab + 1);
  }
  return tables;
}

bool SaveRememberedTables(std::string_view source, std::string_view user,
                          const std::vector<std::string>& tables) {
  const std::string name = RememberedTablesName(source, user);
  if (name.size() > kNameMax) return false;
  std::string payload = name;
  payload.resize(kHeadSize, '\0');
  for (const std::string& table : tables) {
    if (table.empty()) continue;
    payload += table;
    payload += '\t';
  }
  // The names end in a NUL, and the block that carries them in one zero byte more.
  payload += '\0';
  payload += '\0';
  CPreferencesFile file;
  // Only this choice's records go; those of other sources stay. A file that cannot be rewritten
  // keeps the old record, which the new one, appended later, outranks.
  (void)file.DeleteNamedBlob(kTablesKey, name);
  if (!file.Open()) return false;
  bool stored = file.AppendBlob(kTablesKey, payload, 1);
  file.CloseFile();
  return stored;
}

}  // namespace velmo
