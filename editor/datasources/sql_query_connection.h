#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/status.h"
#include "editor/common/ds_pref.h"

namespace velmo {

class TDataSource;
class TQuerySpecification;
class VariableHeapStore;

// The SQL Query window's process-wide variable store (no scope timeout); it holds only the rows
// of the statement being fetched.
VariableHeapStore& SqlQueryVariableStore();

// The rows of the last result, each its cells in column order.
using CSQLResultRow = std::vector<std::string>;
class CSQLResultSet {
 public:
  const std::vector<CSQLResultRow>& Rows() const { return rows_; }
  size_t GetCount() const { return rows_.size(); }
  // The cells of the first row; 0 for an empty set.
  size_t GetColumnCount() const { return rows_.empty() ? 0 : rows_.front().size(); }
  void Append(CSQLResultRow row) { rows_.push_back(std::move(row)); }
  void RemoveAll() { rows_.clear(); }

 private:
  std::vector<CSQLResultRow> rows_;
};

// The SQL Query window's connection to one data source, without any window: while connected it
// always holds a transaction open, so statements take effect only at Commit and Rollback undoes
// them; both begin the next transaction at once. Every failure hands back its error lines
// ("[Error] code state message").
class CSQLQueryConnection {
 public:
  CSQLQueryConnection();
  // Rolls back and disconnects.
  ~CSQLQueryConnection();
  CSQLQueryConnection(const CSQLQueryConnection&) = delete;
  CSQLQueryConnection& operator=(const CSQLQueryConnection&) = delete;

  const CDSPref& Definition() const { return definition_; }
  // Disconnects (rolling back what was not committed), then makes the engine data source of the
  // definition, with its user and password; none for an empty definition or a type without a
  // driver.
  void SetDefinition(const CDSPref& definition, std::vector<std::string>& errors);

  bool HasDataSource() const { return source_ != nullptr; }
  bool IsConnected() const { return connected_; }
  TDataSource* DataSource() const { return source_.get(); }

  // Each answers Ok, or the failure with its error lines appended. Connect begins the transaction
  // (read committed, rolled back on error) before it connects.
  Status Connect(std::vector<std::string>& errors);
  Status Disconnect(std::vector<std::string>& errors);
  Status Commit(std::vector<std::string>& errors);
  Status Rollback(std::vector<std::string>& errors);

  // Runs one statement; a SELECT's rows, at most maxRows of them (0: all), come into rows and
  // its column names into columns. Rows are counted here too, since a driver may ignore the
  // limit it is given.
  Status Execute(const std::string& sql, uint32_t maxRows, CSQLResultSet& rows,
                 std::vector<std::string>& columns, std::vector<std::string>& errors);

  // The statement that the action runs on this connection's data source; empty when it has no
  // generator.
  std::string GenerateSQL(TQuerySpecification& action);

  // Whether the statement is a SELECT: its first word after any white space, line breaks
  // included, is SELECT in any case.
  static bool IsSelectStatement(const std::string& sql);
  // "[Error] " and the record's code, second code, message and state, each when present.
  static std::string FormatError(int32_t code, int32_t subCode, const std::string& message,
                                 const std::string& state);
  // The line of one of the editor's own codes; the state when given replaces the table's.
  static std::string FormatErrorCode(Status code, const std::string& state = {});

 private:
  // The data source's pending errors, or for a failure that left none the status's own line.
  void CollectErrors(Status status, std::vector<std::string>& errors);
  Status EndTransaction(bool commit, std::vector<std::string>& errors);

  CDSPref definition_;
  std::unique_ptr<TDataSource> source_;
  bool connected_ = false;
};

}  // namespace velmo
