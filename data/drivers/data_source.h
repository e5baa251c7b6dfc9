#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "core/four_cc.h"
#include "core/status.h"
#include "core/text.h"
#include "data/drivers/catalog.h"
#include "data/drivers/data_context.h"

namespace velmo {

class Array;

// PollExecution's answer while the statement still runs.
inline constexpr Status kStillExecuting = static_cast<Status>(1);

// While set, drivers that can move literal values of generated SQL into bound parameters do so
// (BindParameter); the editor clears it at start-up, so SQL that it runs keeps its values inline.
extern bool g_bindParameters;

// The one transaction that a data source may hold open. Its isolation level is 1 (read committed)
// or 2 (serializable, or the next best).
class TTransaction {
 public:
  virtual ~TTransaction() = default;
  // False, changing nothing, while a transaction is open.
  virtual bool Begin(bool rollbackOnError, int32_t isolationLevel);
  virtual bool IsOpen() const { return open_; }
  virtual bool GetRollbackOnError() const { return rollbackOnError_; }
  virtual int32_t GetIsolationLevel() const { return isolationLevel_; }
  // False when none is open.
  virtual bool End();

 private:
  bool open_ = false;
  bool rollbackOnError_ = true;
  int32_t isolationLevel_ = 1;
};

// The base of every data-source driver. Drivers implement the connection-level operations
// (OpenConnection to IsConnectionFree); callers use the public operations from Connect on: connect
// with retries, execute while yielding to the request, fetch every row of a result into an array
// variable (column names in row 0, rows from 1), one transaction, and the driver's errors.
//
// A data source is attached to a request (SetInUse(true, request)) or detached (the editor's use).
// While attached it substitutes the meta tags of its name and database, reports errors into the
// request, yields while the database works and asks whether the server is short of memory; while
// detached it does none of these, and callers read statuses and GetNextError.
//
// One data source serves one thread at a time and takes no lock of its own; the result variable's
// store is locked around each call into it.
class TDataSource {
 public:
  TDataSource(TDataContext* context, const char* name, const char* database);
  virtual ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  // Connection level, for drivers.
  virtual Status OpenConnection(bool inTransaction);
  virtual Status CloseConnection(bool force);
  virtual Status ExecuteStatement(const CText& sql);
  virtual Status ExecuteCountStatement(const CText& sql);
  virtual Status CommitWork();
  virtual Status RollbackWork();
  // Ok when finished, kStillExecuting while running, else the failure.
  virtual Status PollExecution();
  // The next column of the current row into buffer; length counts a terminating NUL (0 for NULL).
  // NoData past the last column.
  virtual Status GetNextColumn(char* buffer, uint32_t size, uint32_t* length);
  virtual bool AtEndOfRow();
  virtual bool IsKnownDataSource(const CText& name);
  virtual Status ReadRowCount();
  // Stores the current row into the result variable; drivers move to the next row first.
  virtual Status FetchRow();
  // Drops the bound parameters; Execute calls it with the statement's status.
  virtual void ClearParameters(Status status);
  virtual void SetInUse(bool inUse, TDataContext* request);
  // Whether the DBMS name starts with the test's text; every test answers true while the name is
  // unknown.
  virtual bool IsDorvikSQL();
  virtual bool IsAccess();
  virtual bool IsMicrosoftSQLServer();
  virtual bool IsSQLServer();
  virtual bool IsOracle();
  // Whether the DBMS name is known, so that the tests above answer for the DBMS and not for the
  // unknown name; true for data sources without a DBMS name.
  virtual bool IsDBMSKnown();
  // Whether the connection may start a transaction.
  virtual bool IsConnectionFree();

  // Opens the connection: one attempt and up to retries more, with the request's Wait and an
  // emptied error list before each. DataSourceNotFound when the driver does not know the name.
  Status Connect(int32_t retries, int32_t wait);
  Status Disconnect(bool force);
  virtual bool IsAlive();
  // Runs one statement. A failure's messages go to the request, then DataSourceError; a statement
  // without rows is a success.
  Status Execute(const CText& sql);
  Status CountRows(const CText& countSql);
  // Fetches every row of the result into the result variable, which must be set and have no rows.
  // The rows already stored stay when a later row fails; that status is answered.
  Status FetchAllRows();
  // The current row's cell: Ok and empty before any row; InvalidColumnNumber for column 0 or
  // beyond the columns.
  Status GetColumnValue(uint32_t column, CText& out);
  virtual Status UseDatabase(const CText& database);
  virtual void SetRowLimits(const CText& startRow, const CText& maxRows);
  // Commits unless a transaction is open and evenInTransaction is false. The driver's messages go
  // to the request when attached, and stay for GetNextError otherwise.
  Status Commit(bool evenInTransaction);
  Status Rollback();
  virtual void AppendNullLiteral(CText& sql);
  virtual void ResetResults();
  bool InTransaction() const { return transaction_.IsOpen(); }
  virtual bool BeginTransaction(bool rollbackOnError, int32_t isolationLevel);
  // Commits or rolls back the open transaction and returns the connection to its mode outside
  // transactions. NoOpenTransaction when none is open; the commit's or rollback's failure when it
  // failed (the transaction is closed all the same).
  Status EndTransaction(bool commit);
  virtual bool RestoreTransactionMode();
  virtual void ApplyTransactionMode();
  // NoData without a result variable or beyond its rows; row 0 (the names) is allowed.
  Status SetCurrentRow(uint32_t row);
  uint32_t GetColumnCount() const;
  // Moves a value into the parameter lists and replaces it by the dialect's placeholder; false
  // when the value stays inline. The next Execute binds and then drops them; a generator that
  // builds a statement starts with ClearParameters, so that values of a statement built but never
  // run do not pile up in front of the next one's.
  virtual bool BindParameter(CText& value, FourCC typeCode);
  // Rewrite a value typed in format as the dialect's literal.
  virtual void FormatDateLiteral(CText& value, const CText& format);
  virtual void FormatTimeLiteral(CText& value, const CText& format);
  virtual void FormatTimestampLiteral(CText& value, const CText& format);
  // Puts the database's decimal character into a number; an empty character changes nothing.
  virtual void ApplyDecimalChar(CText& value, const CText& dbDecimalChar);
  virtual void GetTypeName(CText& out);
  virtual FourCC GetTypeCode();
  virtual void GetDBMSDescription(CText& out);
  // The next pending driver error: Ok with out filled, DataSourceError when none is left.
  virtual Status GetNextError(TErrorRecord& out);
  // Rows of the result variable; -1 without one.
  int32_t GetResultRowCount() const;
  int32_t GetTotalRowCount() const { return totalRowCount_; }
  uint32_t GetCurrentRow() const { return currentRow_; }
  // The catalog, through the result variable that the caller has set; the entries appended.
  // ListColumns may rewrite the table's owner: a synonym's columns are those of a table that is
  // named without one.
  virtual int32_t ListTables(CTableCatalogArray& out, const char* typeFilter);
  virtual int32_t ListColumns(CTableCatalogEntry& table, CColumnCatalogArray& out);
  virtual int32_t DescribeResultColumns(CColumnCatalogArray& out);

  void SetLogin(const CText& user, const CText& password);
  void GetLogin(CText& user, CText& password) const;
  void SetDatabaseName(const CText& database) { database_ = database; }
  // With meta tags substituted while attached.
  void GetDataSourceName(CText& out);
  void GetDatabaseName(CText& out);
  TDataContext* GetRequestContext() const { return context_; }
  uint32_t GetBufferSize() const { return static_cast<uint32_t>(fetchBuffer_.size()); }
  // NoMemory when the buffer cannot grow; the size stays then.
  Status SetBufferSize(uint32_t size);
  void SetCountRequested(bool requested) { countRequested_ = requested; }
  // The array that rows are fetched into; not owned. Callers set it around a fetch.
  void SetResultVariable(Array* result) { result_ = result; }
  Array* GetResultVariable() const { return result_; }
  const CText& GetLastStatement() const { return lastStatement_; }
  bool IsInUse() const { return inUse_; }
  // Seconds a pooled connection lives: dataSourceLife x 3600 with a server, else -1; 0 turns
  // pooling off.
  int32_t GetConnectionLife() const { return connectionLife_; }
  // Engine ticks of the construction or the last detach.
  uint32_t GetLastUse() const { return lastUse_; }

  // Moves the driver's pending errors into the request (only while attached).
  void ReportErrors();
  // The 1-based place of owner.table.column in the select list of the last statement; 0 when
  // absent or when the driver keeps no result column list.
  uint32_t FindResultColumn(const char* owner, const char* table, const char* column) const;

 protected:
  bool IsAttached() const { return inUse_ && context_ != nullptr; }
  // The data-source name as it was given, its meta tags not substituted.
  const CText& GetStoredDataSourceName() const { return name_; }
  // Yields to the request when attached.
  void YieldToRequest();
  // Announces a blocking call to the request when attached.
  void BeginBlocking();
  void EndBlocking();
  void SetLastStatement(const CText& sql) { lastStatement_ = sql; }
  // Whether name starts with prefix ignoring case; true while name is empty.
  static bool DbmsNameStarts(const CText& name, const char* prefix);
  // Stores bytes into cell (row, column) of the result variable, growing it; the store's answer
  // (OutsideArray reported as SubscriptOutOfRange). False when the cell was refused.
  bool StoreCell(uint32_t row, uint32_t column, const char* bytes, uint32_t length);
  // Stores the row gathered by FetchRow, as StoreCell would cell by cell.
  bool StoreRow(uint32_t row);
  void SetHasResultColumnList() { hasResultColumnList_ = true; }
  void ClearAlive() { alive_ = false; }
  bool GetAliveFlag() const { return alive_; }
  TTransaction& Transaction() { return transaction_; }

  // What reading one row of a catalog answer gave.
  enum class CatalogRow { Entry, Skipped, Failed };
  // Turns the rows of a fetched catalog answer into entries of out: read(entry) reads the current
  // row into a new entry. A listing whose last row could not be read is emptied and answers 0;
  // otherwise the answer is the number of rows.
  template <class Entry, class Read>
  int32_t AppendCatalogRows(CDynamicArray<Entry>& out, Read read) {
    const int32_t rows = GetResultRowCount();
    bool lastFailed = false;
    for (int32_t r = 1; r <= rows; ++r) {
      (void)SetCurrentRow(static_cast<uint32_t>(r));
      Entry entry;
      const CatalogRow row = read(entry);
      lastFailed = row == CatalogRow::Failed;
      if (row == CatalogRow::Entry) (void)out.Append(entry);
    }
    return lastFailed ? EmptyCatalogArray(out) : rows;
  }

  std::vector<FourCC> parameterTypes_;
  std::vector<CText> parameterValues_;
  int32_t totalRowCount_ = -1;
  bool countRequested_ = false;

 private:
  // Polls until the driver has finished, yielding in between.
  Status Poll();

  bool inUse_ = false;
  bool resultsReset_ = true;
  std::vector<char> fetchBuffer_;
  // The row that FetchRow gathers: its cells' bytes one after another, and where each ends.
  std::string rowBytes_;
  std::vector<size_t> rowEnds_;
  std::vector<std::string_view> rowCells_;
  uint32_t currentRow_ = 0;
  bool alive_ = true;
  TDataContext* context_;
  CText name_;
  CText database_;
  CText user_;
  CText password_;
  Array* result_ = nullptr;
  bool hasResultColumnList_ = false;
  CText lastStatement_;
  TTransaction transaction_;
  bool blockingNotice_ = true;
  int32_t connectionLife_ = -1;
  uint32_t lastUse_ = 0;
  // Which result columns lose trailing blanks, worked out once per result while attached.
  std::vector<bool> trimColumns_;
  bool trimKnown_ = false;
};

// Engine ticks: milliseconds since the system started, in steps of 16.
uint32_t EngineTicksNow();

}  // namespace velmo
