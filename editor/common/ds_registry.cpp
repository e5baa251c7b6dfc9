#include "editor/common/ds_registry.h"

#include <array>
#include <optional>

#include "editor/common/ds_pref.h"
#include "editor/framework/registry.h"

namespace velmo {
namespace {

constexpr std::string_view kDataSourcesKey = "SOFTWARE\\Nordwick\\Velmo3\\3.0\\Editor\\DataSources";
constexpr std::string_view kNamesKey = "Data Sources";

// How a text value is read when it is missing.
enum class Missing { kEmpty, kKeep };

struct TextValue {
  const char* name;
  DSText field;
  bool password;
  Missing missing;
};

// The text values after HostType and HostName, in the order they are read and written. The flags
// go between the DBMS password and the deployment credentials.
constexpr std::array kFirstTexts{
    TextValue{"UID", DSText::kUser, false, Missing::kEmpty},
    TextValue{"PWD", DSText::kPassword, true, Missing::kEmpty},
    TextValue{"DataBase", DSText::kDatabase, false, Missing::kKeep},
    TextValue{"DBUID", DSText::kDatabaseUser, false, Missing::kEmpty},
    TextValue{"DBPWD", DSText::kDatabasePassword, true, Missing::kEmpty},
    TextValue{"DBMSName", DSText::kDBMSName, false, Missing::kEmpty},
    TextValue{"DBMSUID", DSText::kDBMSUser, false, Missing::kEmpty},
    TextValue{"DBMSPWD", DSText::kDBMSPassword, true, Missing::kEmpty},
};
constexpr std::array kDeployTexts{
    TextValue{"SRVUID", DSText::kDeployUser, false, Missing::kEmpty},
    TextValue{"SRVPWD", DSText::kDeployPassword, true, Missing::kEmpty},
    TextValue{"SRVDBMSUID", DSText::kDeployDBMSUser, false, Missing::kEmpty},
    TextValue{"SRVDBMSPWD", DSText::kDeployDBMSPassword, true, Missing::kEmpty},
    TextValue{"SRVDBUID", DSText::kDeployDatabaseUser, false, Missing::kEmpty},
    TextValue{"SRVDBPWD", DSText::kDeployDatabasePassword, true, Missing::kEmpty},
};
constexpr const char* kHostType = "HostType";
constexpr const char* kHostName = "HostName";
// Each holds the inverse of its flag: 1 when the login is remembered, 1 when the deployed
// application has credentials of its own.
constexpr const char* kRemember = "REMEMBER";
constexpr const char* kDeployment = "DEPLOYMENT";

}  // namespace

TDSrcRegistry::TDSrcRegistry(std::string typeName, CRegistry* store)
    : typeName_(std::move(typeName)), store_(store) {}

CRegistry& TDSrcRegistry::Store() const { return store_ != nullptr ? *store_ : CRegistry::User(); }

std::string TDSrcRegistry::KeyName(std::string_view name) {
  std::string key;
  for (char c : name) {
    if (c == '%') {
      key += "%25";
    } else if (c == '\\') {
      key += "%5C";
    } else if (c == '/') {
      key += "%2F";
    } else {
      key.push_back(c);
    }
  }
  if (key.size() == kNamesKey.size()) {
    bool same = true;
    for (size_t i = 0; i < key.size() && same; ++i) {
      auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
      same = lower(key[i]) == lower(kNamesKey[i]);
    }
    // Names are keys without regard to case, so every spelling takes the same key.
    if (same) key = "%44" + key.substr(1);
  }
  return key;
}

std::string TDSrcRegistry::TypeKey() const {
  return std::string(kDataSourcesKey) + "\\" + typeName_;
}
std::string TDSrcRegistry::ListKey() const { return TypeKey() + "\\" + std::string(kNamesKey); }
std::string TDSrcRegistry::DefinitionKey(std::string_view name) const {
  return TypeKey() + "\\" + KeyName(name);
}

RegStatus TDSrcRegistry::Read(std::string_view name, CDSPref* out) const {
  if (name.empty()) return RegStatus::kInvalidName;
  if (out == nullptr) return RegStatus::kNotFound;
  CRegistry& store = Store();
  const std::string key = DefinitionKey(name);
  if (std::optional<uint32_t> type = store.GetDword(key, kHostType)) {
    out->SetTypeCode(FourCC(*type));
    if (std::optional<std::string> host = store.GetString(key, kHostName)) {
      out->SetText(DSText::kHost, std::move(*host));
    }
  }
  auto read = [&](const TextValue& value) {
    std::optional<std::string> text = store.GetString(key, value.name);
    if (!text) {
      if (value.missing == Missing::kEmpty) out->SetText(value.field, {});
      return;
    }
    out->SetText(value.field, value.password ? DecipherCredential(*text) : std::move(*text));
  };
  for (const TextValue& value : kFirstTexts) read(value);
  if (std::optional<uint32_t> remember = store.GetDword(key, kRemember)) {
    out->SetLoginPrompt(*remember == 0);
  }
  std::optional<uint32_t> deployment = store.GetDword(key, kDeployment);
  if (deployment) out->SetSameDeployCredentials(*deployment == 0);
  for (const TextValue& value : kDeployTexts) read(value);
  return deployment ? RegStatus::kOk : RegStatus::kNotFound;
}

RegStatus TDSrcRegistry::Write(std::string_view name, const CDSPref& definition) const {
  if (RegStatus status = Register(name, {}); status != RegStatus::kOk) return status;
  CRegistry& store = Store();
  const std::string key = DefinitionKey(name);
  auto text = [&](const TextValue& value) {
    const std::string& stored = definition.Text(value.field);
    return store.SetString(key, value.name, value.password ? EncipherCredential(stored) : stored);
  };
  bool ok = store.SetDword(key, kHostType, definition.TypeCode().Value()) &&
            store.SetString(key, kHostName, definition.Text(DSText::kHost));
  for (const TextValue& value : kFirstTexts) ok = ok && text(value);
  ok = ok && store.SetDword(key, kRemember, definition.LoginPrompt() ? 0 : 1) &&
       store.SetDword(key, kDeployment, definition.SameDeployCredentials() ? 0 : 1);
  for (const TextValue& value : kDeployTexts) ok = ok && text(value);
  return ok ? RegStatus::kOk : RegStatus::kWriteFault;
}

RegStatus TDSrcRegistry::Register(std::string_view name, std::string_view value) const {
  if (name.empty()) return RegStatus::kInvalidName;
  return Store().SetString(ListKey(), name, value) ? RegStatus::kOk : RegStatus::kWriteFault;
}

RegStatus TDSrcRegistry::Delete(std::string_view name) const {
  if (name.empty()) return RegStatus::kInvalidName;
  CRegistry& store = Store();
  (void)store.DeleteKey(DefinitionKey(name));
  if (!store.GetValue(ListKey(), name)) return RegStatus::kNotFound;
  return store.DeleteValue(ListKey(), name) ? RegStatus::kOk : RegStatus::kWriteFault;
}

void TDSrcRegistry::List(CDSBasicInfoArray& out) const {
  CRegistry& store = Store();
  const std::string key = ListKey();
  for (const std::string& name : store.ValueNames(key)) {
    out.AppendObject(
        std::make_unique<CDSBasicInfo>(name, store.GetString(key, name).value_or(std::string())));
  }
}

}  // namespace velmo
