#pragma once

#include <cstdint>
#include <string>

#include "core/dynamic_array.h"
#include "core/text_fixed.h"
#include "data/drivers/dal/dal_client.h"
#include "data/drivers/data_source.h"

namespace velmo {

// Host names, DBMS brands and database names, each up to 254 characters.
using CHostListArray = CDynamicArray<CText255>;
using CDBMSListArray = CDynamicArray<CText255>;
using CDBListArray = CDynamicArray<CText255>;

// The driver for DAL servers ("hosts"), through the DAL client library (dal_client.h). Everything
// asked of a host is a script: the login is followed by a set-up script and the scripts that open
// the DBMS and the database; statements are sent as scripts, polled until they have run, and their
// results fetched value by value in the DAL's encodings, which become text.
//
// The hosts a data source may name are those of the file "Hosts.Dal", found beside the program, in
// the working folder or along PATH. The login stays when the data source is disconnected
// (CloseSession ends it, as does destruction). Names and logins that a script puts between double
// quotes may not hold one, and a DBMS brand, which stands bare, only letters, digits and "_": such
// a script fails instead.
class TDALDataSource : public TDataSource {
 public:
  // Loads the client library (libraryName: the name the dynamic loader is given); a failure is
  // reported to the request as NoConnection with the loader's reason.
  TDALDataSource(TDataContext* context, const char* host, const char* database,
                 const char* libraryName = kDALLibraryName);
  // Logs out and unloads the library.
  ~TDALDataSource() override;

  Status OpenConnection(bool inTransaction) override;
  // Keeps the login; see CloseSession.
  Status CloseConnection(bool force) override;
  Status ExecuteStatement(const CText& script) override;
  // Sends the count script; it runs with the next statement, whose first value is the count.
  Status ExecuteCountStatement(const CText& script) override;
  Status CommitWork() override;
  Status RollbackWork() override;
  Status PollExecution() override;
  Status GetNextColumn(char* buffer, uint32_t size, uint32_t* length) override;
  bool AtEndOfRow() override;
  // Whether the host list names the host, ignoring case.
  bool IsKnownDataSource(const CText& name) override;
  Status ReadRowCount() override;
  Status FetchRow() override;
  void ClearParameters(Status status) override;
  bool IsDorvikSQL() override;
  bool IsAccess() override;
  bool IsMicrosoftSQLServer() override;
  bool IsSQLServer() override;
  bool IsOracle() override;
  bool IsConnectionFree() override;
  bool IsAlive() override;
  Status UseDatabase(const CText& database) override;
  // "$maxrows=" and the last row to deliver, as a number.
  void SetRowLimits(const CText& startRow, const CText& maxRows) override;
  void AppendNullLiteral(CText& script) override;
  bool BeginTransaction(bool rollbackOnError, int32_t isolationLevel) override;
  bool RestoreTransactionMode() override;
  void ApplyTransactionMode() override;
  bool BindParameter(CText& value, FourCC typeCode) override;
  void FormatDateLiteral(CText& value, const CText& format) override;
  void FormatTimeLiteral(CText& value, const CText& format) override;
  void FormatTimestampLiteral(CText& value, const CText& format) override;
  void ApplyDecimalChar(CText& value, const CText& dbDecimalChar) override;
  void GetTypeName(CText& out) override;
  FourCC GetTypeCode() override;
  void GetDBMSDescription(CText& out) override;
  // The statement's error, once; the next call ends the list.
  Status GetNextError(TErrorRecord& out) override;
  int32_t ListTables(CTableCatalogArray& out, const char* typeFilter) override;
  int32_t ListColumns(CTableCatalogEntry& table, CColumnCatalogArray& out) override;
  int32_t DescribeResultColumns(CColumnCatalogArray& out) override;

  // Logs out of the host.
  virtual Status CloseSession();

  // The login and set-up script alone, for choosing a DBMS and a database interactively.
  Status OpenSession();
  Status OpenDBMS(const CText& brand, const CText& user, const CText& password);
  Status CloseDBMS(const CText& brand);
  Status OpenDatabase(const CText& database, const CText& user, const CText& password);
  // The host's DBMSs and databases; 0 and an empty list without a session or on failure.
  int32_t ListDBMSs(CDBMSListArray& out);
  int32_t ListDatabases(CDBListArray& out);

  void SetDBMSLogin(const CText& brand, const CText& user, const CText& password);
  void GetDBMSLogin(CText& brand, CText& user, CText& password) const;
  void GetDBMSBrand(CText& out) const { out = brand_; }
  // A non-empty database also becomes the data source's database.
  void SetDatabaseLogin(const CText& user, const CText& password, const CText& database);
  void GetDatabaseLogin(CText& user, CText& password) const;
  const CHostListArray& GetHostList() const { return hosts_; }

  // The type code of a DAL value type number; kNoColumnType outside 1 to 15.
  static FourCC DALTypeCode(const CText& typeNumber);

 private:
  void ReadHostList();
  Status Login();
  // Runs a built-in script with its placeholders replaced.
  Status RunScript(int index, const CText& database, const CText& brand, const CText& user,
                   const CText& password);
  int32_t ListFirstValues(int script, CDynamicArray<CText255>& out);
  uint32_t ConvertValue(int16_t type, int16_t scale, char* buffer, uint32_t size, uint32_t bytes);

  bool loaded_ = false;
  int32_t session_ = 0;
  uint16_t flags_ = 0;
  CText brand_;
  CText dbmsUser_;
  CText dbmsPassword_;
  CText databaseUser_;
  CText databasePassword_;
  bool errorDelivered_ = false;
  CHostListArray hosts_;
};

// Packed decimal digits (two a byte, the sign in the low half of the last) as text, the point
// (when given) before the last scale digits; the text's length.
uint32_t UnpackDecimal(char* buffer, uint32_t length, int16_t scale, char point);

}  // namespace velmo
