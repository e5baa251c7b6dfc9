#pragma once

#include "core/four_cc.h"
#include "core/text.h"
#include "model/query_specification.h"

namespace velmo {

// Host types of a data-source description. kNoHostType: the action names no data source.
inline constexpr FourCC kDefaultHost = "dflt"_cc;  // the file's default data source
inline constexpr FourCC kNoHostType{};

// Which data source a data-source action runs on and how it logs in: the server's credentials and,
// apart, the editor's (the development credentials), which the editor uses while it builds the
// file. Host type 'dflt' stands for the file's default data source.
struct TDataSourceDescription {
  FourCC hostType = kDefaultHost;  // 'odbc', 'oci ', 'dal ' or 'dflt'; kNoHostType for none
  CText dataSourceName;            // the editor's name for the data-source definition
  CText host;                      // ODBC data-source name, Oracle connect string or DAL host
  CText database;
  CText user;
  CText password;
  CText dbms;  // DBMS brand (DAL)
  CText dbmsUser;
  CText dbmsPassword;
  CText databaseUser;
  CText databasePassword;
  CText developmentUser;
  CText developmentPassword;
  CText developmentDBMSUser;
  CText developmentDBMSPassword;
  CText developmentDatabaseUser;
  CText developmentDatabasePassword;
};

// The base of every action that works on a data source: Search, Delete, Insert, Update, Direct
// DBMS, the two transaction actions and the builder groups. It adds a data-source description,
// stored before the base action's sections; the credentials are enciphered in the file.
//
// While the host type is 'dflt' the resolving getters answer the owner document's default data
// source. An action without a document (a copy on the editor's clipboard) answers its own fields.
class TSourceSpecification : public TQuerySpecification {
 public:
  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }

  void Describe(CText& label, CText& detail) const override;
  // Resolves a 'dflt' description for good (ResolveDefaultDataSource), then answers the action's
  // own description.
  TDataSourceDescription* GetDataSourceDescription() override;

  // With resolveDefault, 'dflt' becomes the document's host type.
  FourCC GetHostType(bool resolveDefault) const;
  void SetHostType(FourCC type) { description_.hostType = type; }

  // The server's values, the document's while the host type is 'dflt'.
  void GetDataSourceName(CText& out) const;
  void GetHost(CText& out) const;
  void GetDatabase(CText& out) const;
  void GetUser(CText& out) const;
  void GetPassword(CText& out) const;
  void GetDBMS(CText& out) const;
  void GetDBMSUser(CText& out) const;
  void GetDBMSPassword(CText& out) const;
  void GetDatabaseUser(CText& out) const;
  void GetDatabasePassword(CText& out) const;
  // The editor's credentials, never resolved.
  void GetDevelopmentUser(CText& out) const { out = description_.developmentUser; }
  void GetDevelopmentPassword(CText& out) const { out = description_.developmentPassword; }
  void GetDevelopmentDBMSUser(CText& out) const { out = description_.developmentDBMSUser; }
  void GetDevelopmentDBMSPassword(CText& out) const { out = description_.developmentDBMSPassword; }
  void GetDevelopmentDatabaseUser(CText& out) const { out = description_.developmentDatabaseUser; }
  void GetDevelopmentDatabasePassword(CText& out) const {
    out = description_.developmentDatabasePassword;
  }

  // The action's own values. Credentials keep the characters before a NUL.
  void SetDataSourceName(const CText& text) { description_.dataSourceName = text; }
  void SetHost(const CText& text) { description_.host = text; }
  void SetDatabase(const CText& text) { description_.database = text; }
  void SetDBMS(const CText& text) { description_.dbms = text; }
  void SetUser(const CText& text) { SetCredential(description_.user, text); }
  void SetPassword(const CText& text) { SetCredential(description_.password, text); }
  void SetDBMSUser(const CText& text) { SetCredential(description_.dbmsUser, text); }
  void SetDBMSPassword(const CText& text) { SetCredential(description_.dbmsPassword, text); }
  void SetDatabaseUser(const CText& text) { SetCredential(description_.databaseUser, text); }
  void SetDatabasePassword(const CText& text) {
    SetCredential(description_.databasePassword, text);
  }
  void SetDevelopmentUser(const CText& text) { SetCredential(description_.developmentUser, text); }
  void SetDevelopmentPassword(const CText& text) {
    SetCredential(description_.developmentPassword, text);
  }
  void SetDevelopmentDBMSUser(const CText& text) {
    SetCredential(description_.developmentDBMSUser, text);
  }
  void SetDevelopmentDBMSPassword(const CText& text) {
    SetCredential(description_.developmentDBMSPassword, text);
  }
  void SetDevelopmentDatabaseUser(const CText& text) {
    SetCredential(description_.developmentDatabaseUser, text);
  }
  void SetDevelopmentDatabasePassword(const CText& text) {
    SetCredential(description_.developmentDatabasePassword, text);
  }
  void SetDataSourceDescription(const TDataSourceDescription& description) {
    description_ = description;
  }

  // Turns a 'dflt' description into the document's: the server's texts that the document has are
  // copied in and the host type becomes the document's, so that later changes of the file's
  // defaults no longer reach the action. The data-source name and the development credentials
  // stay the action's. Without a document nothing changes.
  void ResolveDefaultDataSource();

 protected:
  explicit TSourceSpecification(FourCC type);

  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  static void SetCredential(CText& field, const CText& text);
  // The document's value while the host type is 'dflt' and there is a document, else own.
  void Resolve(CText& out, const CText& own,
               void (TQueryDocument::*fromDocument)(CText&) const) const;
  template <CText TDataSourceDescription::*Field, bool Enciphered>
  static constexpr ActionSection DescriptionSection(FourCC tag);

  TDataSourceDescription description_;
};

}  // namespace velmo
