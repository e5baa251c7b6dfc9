#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/drivers/data_source.h"
#include "data/drivers/oracle/oci_library.h"

namespace velmo {

// One logon to an Oracle server: the logon data area and the connect string it was made with. The
// logon is switched to non-blocking mode as soon as it succeeds.
class TOCIConnection {
 public:
  // Logs on with connect ("user/password@service"). A failed logon leaves the object not logged
  // on, its error code in the logon area.
  TOCIConnection(const TOCIEntryPoints& entries, const std::string& connect);
  // Logs off when logged on.
  virtual ~TOCIConnection();
  TOCIConnection(const TOCIConnection&) = delete;
  TOCIConnection& operator=(const TOCIConnection&) = delete;

  bool IsLoggedOn() const { return loggedOn_; }
  oci::LogonArea* Area() { return &logon_; }

 private:
  const TOCIEntryPoints& entries_;
  oci::LogonArea logon_{};
  oci::HostArea host_{};
  std::string connect_;
  bool loggedOn_ = false;
};

// The driver for Oracle databases through the Oracle Call Interface of version 7, loaded by name
// (TOCILibrary). One logon and one cursor serve every statement. Each call that answers that it
// would block is made again, the attached request yielding in between. An entry point that the
// library lacks makes the operation answer kMissingEntryPoint without reporting anything.
//
// Statements are parsed, bound (":v1", ":v2" ... for the values that BindParameter took out of the
// SQL and for literals of 2000 characters or more), described, defined and executed; rows are
// fetched column by column. Every failure that the library reports keeps its error code and message
// text for GetNextError; the codes that mean the connection is gone disconnect the data source.
class TOCIDataSource : public TDataSource {
 public:
  // The answer of an operation whose entry point the library lacks.
  static constexpr Status kMissingEntryPoint = static_cast<Status>(-100);

  TOCIDataSource(TDataContext* context, const char* name, const char* database,
                 TOCILibrary& library = TOCILibrary::Process());
  // Rolls back an open transaction and logs off.
  ~TOCIDataSource() override;

  bool IsOCILibraryLoaded() const { return library_.IsLoaded(); }
  const std::string& GetLibraryLoadError() const { return library_.LoadError(); }

  // Logs on as user/password@name, the name as stored. A user holding "/" or "@", or a password
  // holding "@", would change what the connect string says and is refused (ConnectFailed). A
  // connect string over 100 characters is refused likewise.
  Status OpenConnection(bool inTransaction) override;
  Status CloseConnection(bool force) override;
  Status ExecuteStatement(const CText& sql) override;
  // Runs the count and reads its number at once; the row limits of the statement stay as they
  // were. A failed count leaves no count requested.
  Status ExecuteCountStatement(const CText& sql) override;
  Status CommitWork() override;
  Status RollbackWork() override;
  Status PollExecution() override;
  Status GetNextColumn(char* buffer, uint32_t size, uint32_t* length) override;
  bool AtEndOfRow() override;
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
  void SetRowLimits(const CText& startRow, const CText& maxRows) override;
  void AppendNullLiteral(CText& sql) override;
  void ResetResults() override;
  bool BeginTransaction(bool rollbackOnError, int32_t isolationLevel) override;
  bool RestoreTransactionMode() override;
  void ApplyTransactionMode() override;
  // ":v" and the value's number in place of a non-empty value while g_bindParameters is set.
  bool BindParameter(CText& value, FourCC typeCode) override;
  // TO_DATE(...) calls; a value that the format does not read whole becomes a quoted literal.
  void FormatDateLiteral(CText& value, const CText& format) override;
  void FormatTimeLiteral(CText& value, const CText& format) override;
  void FormatTimestampLiteral(CText& value, const CText& format) override;
  void ApplyDecimalChar(CText& value, const CText& dbDecimalChar) override;
  void GetTypeName(CText& out) override;
  FourCC GetTypeCode() override;
  // DBMS name "/" version: "Oracle/07" until the server's banner has been read.
  void GetDBMSDescription(CText& out) override;
  Status GetNextError(TErrorRecord& out) override;
  // "USERTABLES" leaves out the tables of PUBLIC, SYS, SYSTEM and SYSMAN.
  int32_t ListTables(CTableCatalogArray& out, const char* typeFilter) override;
  // The columns of a table or view, or of the table that a synonym names.
  int32_t ListColumns(const CTableCatalogEntry& table, CColumnCatalogArray& out) override;
  int32_t DescribeResultColumns(CColumnCatalogArray& out) override;

  // Rolls back an open transaction, closes the cursor and logs off.
  virtual Status CloseLogon();
  // Parses, binds, describes (describeOnly) or defines, and executes sql.
  virtual Status ExecuteSQL(const CText& sql, bool describeOnly);
  // The type code of an Oracle type name ('vcha', 'deci' ...); kNoColumnType for others.
  virtual FourCC ColumnTypeCode(const CText& typeName);

 private:
  struct ColumnDescription {
    int32_t size = 0;
    int16_t type = 0;
    char name[201] = {};
    int32_t nameLength = 200;
    int32_t displaySize = 0;
    int16_t precision = 0;
    int16_t scale = 0;
    int16_t nullable = 0;
  };
  // The output side of one column, filled by the library at every fetch.
  struct OCIDefine {
    std::vector<char> characters;
    std::vector<char> raw;
    unsigned char date[10] = {};
    int16_t indicator = 0;
    uint16_t returnedLength = 0;
    uint16_t returnCode = 0;
  };

  // Calls again while the library answers that the call would block.
  template <typename Call>
  int Repeat(Call call);
  // Keeps the library's message for the code as the pending error.
  void FetchErrorText(uint16_t returnCode);
  void SetPendingError(int32_t number, const std::string& message);
  void RunSetupStatement(const char* sql);
  Status ReadServerVersion();
  void BindLongLiterals(CText& statement);
  int BindParameters();
  Status DescribePositions(bool define);
  int32_t CountSelectColumns();
  int32_t GetSelectColumnCount();
  Status FetchNextRow();
  Status SkipRows(uint32_t n);
  Status ReadColumn(int column, char* buffer, uint32_t size, int32_t* length);
  uint32_t FormatDateValue(char* buffer, uint32_t size);
  void StoreColumnNames();

  TOCILibrary& library_;
  CText statement_;
  CText dbmsName_{"Oracle"};
  CText dbmsVersion_{"07"};
  int16_t columnCount_ = -1;
  int16_t currentColumn_ = 0;
  std::unique_ptr<TOCIConnection> logon_;
  oci::CursorArea cursor_{};
  std::vector<ColumnDescription> columns_;
  std::vector<OCIDefine> defines_;
  bool namesStored_ = false;
  bool loggedOn_ = false;
  bool cursorOpen_ = false;
  uint32_t startRow_ = 0;
  uint32_t endRow_ = 0;
  // The last error the library reported, kept until GetNextError takes it.
  bool errorPending_ = false;
  int32_t pendingNumber_ = 0;
  std::string pendingMessage_;
};

}  // namespace velmo
