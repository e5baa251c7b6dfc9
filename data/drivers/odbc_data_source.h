#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "data/drivers/data_source.h"

namespace velmo {

// The driver for ODBC data sources, through the driver manager's ODBC 2 interface (so an UPDATE of
// no rows is a success and the date types keep their ODBC 2 codes).
//
// Connections are opened with SQLConnect, which keeps the login apart from the name. A name longer
// than the driver manager takes there goes through a connection string naming the data source's
// driver, every value braced where it holds a ';', a brace or an edge blank, so that no name,
// user or password can add connection attributes. While pooling is on (a connection life other than
// 0) objects with the same data-source name and login share a connection; a connection in a
// transaction is never shared, so a transaction always runs on a connection of its own.
//
// Every failing call queues its diagnostics at once, before a handle can go or be used again;
// GetNextError hands them out first, their messages cut to 254 characters. Each new piece of work
// (a connection, a statement, a count, a commit, a catalog call) forgets what no one read, so the
// errors handed out are those of the last failure, as the driver itself would give them. A
// rollback keeps them: it may follow the commit whose failure is to be read. Statements run in
// asynchronous mode where the driver allows it, so an attached request yields while they run.
//
// The environment and the pool are process-wide and unlocked: all ODBC data sources of the
// process are driven from one thread at a time.
class TODBCDataSource : public TDataSource {
 public:
  TODBCDataSource(TDataContext* context, const char* name, const char* database);
  // Rolls back an open transaction and closes the connection.
  ~TODBCDataSource() override;

  Status OpenConnection(bool inTransaction) override;
  Status CloseConnection(bool force) override;
  Status ExecuteStatement(const CText& sql) override;
  Status ExecuteCountStatement(const CText& sql) override;
  Status CommitWork() override;
  Status RollbackWork() override;
  Status PollExecution() override;
  Status GetNextColumn(char* buffer, uint32_t size, uint32_t* length) override;
  bool AtEndOfRow() override;
  bool IsKnownDataSource(const CText& name) override;
  Status ReadRowCount() override;
  Status FetchRow() override;
  void ClearParameters(Status status) override;
  void SetInUse(bool inUse, TDataContext* request) override;
  bool IsDorvikSQL() override;
  bool IsAccess() override;
  bool IsMicrosoftSQLServer() override;
  bool IsSQLServer() override;
  bool IsOracle() override;
  bool IsDBMSKnown() override;
  // True when no other data source holds the connection (or none is open yet).
  bool IsConnectionFree() override;
  bool IsAlive() override;
  // Rows start .. start + max - 1 of the next result; "0" for no limit.
  void SetRowLimits(const CText& startRow, const CText& maxRows) override;
  void AppendNullLiteral(CText& sql) override;
  void ResetResults() override;
  bool BeginTransaction(bool rollbackOnError, int32_t isolationLevel) override;
  bool RestoreTransactionMode() override;
  // Autocommit off and the transaction's isolation level; a shared connection is first given up
  // for one of this object's own.
  void ApplyTransactionMode() override;
  // "?" in place of a non-empty value while g_bindParameters is set.
  bool BindParameter(CText& value, FourCC typeCode) override;
  // The ODBC escapes { d '...' }, { t '...' } and { ts '...' }. A value that the format does not
  // read whole, or that comes without a format, becomes a quoted literal for the database to judge.
  void FormatDateLiteral(CText& value, const CText& format) override;
  void FormatTimeLiteral(CText& value, const CText& format) override;
  void FormatTimestampLiteral(CText& value, const CText& format) override;
  void ApplyDecimalChar(CText& value, const CText& dbDecimalChar) override;
  void GetTypeName(CText& out) override;
  FourCC GetTypeCode() override;
  // DBMS name "/" version.
  void GetDBMSDescription(CText& out) override;
  Status GetNextError(TErrorRecord& out) override;
  // "USERTABLES" asks for tables, synonyms and views; anything else for every type.
  int32_t ListTables(CTableCatalogArray& out, const char* typeFilter) override;
  int32_t ListColumns(CTableCatalogEntry& table, CColumnCatalogArray& out) override;
  int32_t DescribeResultColumns(CColumnCatalogArray& out) override;

  // The type code of an ODBC SQL type ('text', 'deci', 'long' ...); kNoColumnType for others.
  static FourCC ColumnTypeCode(int sqlType);
  FourCC ColumnTypeCode(const char* sqlTypeNumber);
  bool IsInformix();
  // Whether the driver offers nested outer joins (SQL_OUTER_JOINS "P" or "F").
  bool HasNestedOuterJoins() const { return nestedOuterJoins_; }

 private:
  enum class CountMode { OwnFree, OwnInUse, Shared };

  bool Pooling() const { return GetConnectionLife() != 0; }
  // Answers a call that the driver may still be running: again at once, or after a turn of the
  // attached request.
  template <typename Call>
  SQLRETURN Repeat(Call call, bool yield = true);
  // Queues the diagnostics that the handle holds (the innermost given).
  void QueueDiagnostics(SQLHDBC connection, SQLHSTMT statement);
  SQLRETURN Login(SQLHDBC connection, const CText& name, const CText& user, const CText& password);
  // Whether the driver manager lists the data source; its driver's name into driver.
  bool FindDataSource(const CText& name, std::string* driver);
  SQLHSTMT AllocStatement();
  void ProbeDriverInfo();
  // Gives up the connection and its statements, leaving the transaction as it is.
  void ReleaseConnection();
  void DropStatements();
  void CountAsUser(bool user);
  Status BindParameters(SQLHSTMT statement);
  int CountResultColumns();
  void DescribeFetchColumns();
  SQLRETURN SkipRows(uint32_t start);
  void CloseCursor();
  // True when the connection state that the record shows means the connection is gone.
  bool CheckConnectionState(TErrorRecord& record);

  CText statementText_;
  CText dbmsName_;
  CText dbmsVersion_;
  CText countText_;
  int columnCount_ = -1;
  int columnIndex_ = 0;
  std::vector<SQLSMALLINT> columnTypes_;
  SQLUINTEGER defaultIsolation_ = 0;
  bool stillExecuting_ = false;
  bool countStillExecuting_ = false;
  int32_t maxUsers_ = 0;
  bool statementOpen_ = false;
  CountMode countMode_ = CountMode::OwnFree;
  bool nestedOuterJoins_ = false;
  bool countedAsUser_ = false;
  std::vector<SQLLEN> parameterLengths_;
  SQLHDBC connection_ = SQL_NULL_HDBC;
  SQLHSTMT statement_ = SQL_NULL_HSTMT;
  SQLHSTMT countStatement_ = SQL_NULL_HSTMT;
  uint32_t startRow_ = 0;
  std::deque<TErrorRecord> diagnostics_;
};

// Forgets the pooled connections without disconnecting them, for the end of the process.
void ClearODBCConnectionPool();

}  // namespace velmo
