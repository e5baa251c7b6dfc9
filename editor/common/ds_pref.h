#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/four_cc.h"
#include "editor/common/row_object.h"

namespace velmo {

class CArchive;
class CTableInfo;

// The texts of a data-source definition, in the order of its fields.
enum class DSText {
  kName,
  kHost,  // ODBC data-source name, Oracle connect string or DAL host
  kUser,
  kPassword,
  kDatabase,
  kDatabaseUser,
  kDatabasePassword,
  kDBMSName,
  kDBMSUser,
  kDBMSPassword,
  kDeployUser,
  kDeployPassword,
  kDeployDatabaseUser,
  kDeployDatabasePassword,
  kDeployDBMSUser,
  kDeployDBMSPassword,
};
inline constexpr int kDSTextCount = 16;

inline constexpr FourCC kOdbcSource = "odbc"_cc;
inline constexpr FourCC kOracleSource = "oci "_cc;
inline constexpr FourCC kDalSource = "dal "_cc;
inline constexpr FourCC kDefaultSource = "dflt"_cc;  // an action's "the file's default"

// One data source that the editor can browse and actions can use: where it is, the credentials
// the editor connects with, and those the deployed application uses. A plain value.
class CDSPref : public CObject {
 public:
  CDSPref() = default;

  FourCC TypeCode() const { return type_code_; }
  void SetTypeCode(FourCC code) { type_code_ = code; }
  const std::string& Text(DSText field) const { return texts_[static_cast<int>(field)]; }
  void SetText(DSText field, std::string text) {
    texts_[static_cast<int>(field)] = std::move(text);
  }

  std::string GetName() const { return Text(DSText::kName); }
  std::string GetHost() const { return Text(DSText::kHost); }
  // The name the windows show and match: the definition's name, or its host when it has none.
  std::string GetShownName() const { return GetName().empty() ? GetHost() : GetName(); }
  std::string GetUser() const { return Text(DSText::kUser); }
  std::string GetPassword() const { return Text(DSText::kPassword); }
  std::string GetDatabase() const { return Text(DSText::kDatabase); }
  std::string GetDatabaseUser() const { return Text(DSText::kDatabaseUser); }
  std::string GetDatabasePassword() const { return Text(DSText::kDatabasePassword); }
  std::string GetDBMSName() const { return Text(DSText::kDBMSName); }
  std::string GetDBMSUser() const { return Text(DSText::kDBMSUser); }
  std::string GetDBMSPassword() const { return Text(DSText::kDBMSPassword); }
  std::string GetDeployUser() const { return Text(DSText::kDeployUser); }
  std::string GetDeployPassword() const { return Text(DSText::kDeployPassword); }
  std::string GetDeployDatabaseUser() const { return Text(DSText::kDeployDatabaseUser); }
  std::string GetDeployDatabasePassword() const { return Text(DSText::kDeployDatabasePassword); }
  std::string GetDeployDBMSUser() const { return Text(DSText::kDeployDBMSUser); }
  std::string GetDeployDBMSPassword() const { return Text(DSText::kDeployDBMSPassword); }

  // "Ask each time" for the user name and password.
  bool LoginPrompt() const { return login_prompt_; }
  void SetLoginPrompt(bool prompt) { login_prompt_ = prompt; }
  // The deployed application uses the development credentials.
  bool SameDeployCredentials() const { return same_deploy_credentials_; }
  void SetSameDeployCredentials(bool same) { same_deploy_credentials_ = same; }

  // Copy every field; CopyFrom(nullptr) changes nothing.
  CDSPref& Assign(const CDSPref& other);
  CDSPref& CopyFrom(const CDSPref* other);

  // Nothing chosen yet: no type or no host.
  bool IsEmpty() const;
  // A known type with a host: a definition that can be opened.
  bool IsValid() const;
  // Type, name, host, database, user and password all equal (texts compared exactly).
  bool IsSameSource(const CDSPref* other) const;

  // The stored form: type code, name, host, database, password, user; from schema 14 on also the
  // database login and the DBMS name and login. Passwords are stored enciphered, and read so from
  // schema 16 on (older documents hold them as typed). The deployment credentials and the two
  // flags are not stored. A load that fails leaves the fields read so far.
  void Serialize(CArchive& archive);

 private:
  FourCC type_code_;
  std::array<std::string, kDSTextCount> texts_;
  bool login_prompt_ = true;
  bool same_deploy_credentials_ = true;
};

// A credential as the registry and stored documents keep it: enciphered with the credentials
// cipher, an empty text staying empty.
std::string EncipherCredential(const std::string& text);
std::string DecipherCredential(const std::string& text);

// A definition as a node of the data-source view, with the tables loaded for it.
class CDSInfo : public CDSPref {
 public:
  CDSInfo() = default;
  ~CDSInfo() override;

  // Replaces the table list (deleting the old one with its tables); the new list may be null.
  CObList* SetTables(std::unique_ptr<CObList> tables);
  CObList* Tables() const { return tables_.get(); }
  // 0 when there was no list.
  int DeleteTables();

  bool IsConnected() const { return connected_; }
  void SetConnected(bool connected) { connected_ = connected; }
  void* TreeItem() const { return tree_item_; }
  void SetTreeItem(void* item) { tree_item_ = item; }

 private:
  std::unique_ptr<CObList> tables_;
  void* tree_item_ = nullptr;  // the view's item, not owned
  bool connected_ = false;
};

}  // namespace velmo
