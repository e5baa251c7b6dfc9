#pragma once

#include <QString>
#include <string>
#include <vector>

#include "editor/datasources/sql_query_connection.h"
#include "editor/framework/document.h"

namespace velmo {

class TQuerySpecification;

// The last 50 entries of the SQL Query log; entry 0 is the oldest kept.
class CSQLQueryLogs {
 public:
  static constexpr size_t kCapacity = 50;

  void Add(std::string text);
  // False (out emptied) outside 0 to count - 1.
  bool GetAt(size_t index, std::string& out) const;
  size_t GetCount() const { return entries_.size(); }
  void RemoveAll();

 private:
  std::vector<std::string> entries_;
  int newest_ = -1;
  int oldest_ = -1;
};

// What the SQL Query document needs of its window.
class ISQLQueryWindow {
 public:
  virtual ~ISQLQueryWindow() = default;
  // The statement to run: the text pane's selection when it selects something, else its text.
  virtual std::string QueryText() const = 0;
  // Whether the text pane holds any text.
  virtual bool HasQueryText() const = 0;
  // The Max Matches box as typed.
  virtual QString MaxMatchesText() const = 0;
  virtual void ShowLogPage() = 0;
  virtual void ShowResultsPage() = 0;
  // Pane 0 of the window's status bar; a blank clears it.
  virtual void SetStatusText(const QString& text) = 0;
  // The toolbar's data-source name.
  virtual void ShowDataSourceName(const QString& name) = 0;
  // The error sound.
  virtual void Beep() = 0;
};

// The SQL Query window's document: the data source and its connection (always inside a
// transaction), the last result, and the log. Its commands are Connect, Disconnect, Execute,
// Commit and Rollback, and Find in a focused edit (Replace and Save are greyed here); the window
// chooses the data source and hands it to SetDataSource. Every failure reaches the log at once,
// with its error lines, so a failed Connect never keeps the next statement from running.
class CSQLQueryDocument : public CDocument {
  Q_OBJECT

 public:
  CSQLQueryDocument();
  ~CSQLQueryDocument() override;

  // The window that shows the document; null while there is none.
  void SetWindow(ISQLQueryWindow* window) { window_ = window; }

  const CDSPref& Definition() const { return connection_.Definition(); }
  CSQLQueryConnection& Connection() { return connection_; }
  bool IsConnected() const { return connection_.IsConnected(); }
  const CSQLQueryLogs& Log() const { return log_; }
  const CSQLResultSet& ResultSet() const { return results_; }
  const std::vector<std::string>& ColumnNames() const { return columns_; }
  const std::string& ActionName() const { return actionName_; }

  // Disconnects and takes the definition's data source (dropped data-source items).
  void SetDataSource(const CDSPref& definition);
  // The SQL of an action dropped or chosen; its data source becomes the window's when it names
  // another one. Empty when the action runs no SQL here.
  std::string GenerateSQL(TQuerySpecification* action);

  void OnConnect();
  void OnDisconnect();
  void OnExecute();
  void OnCommit();
  void OnRollback();

 private:
  void SetStatus(const QString& text);
  void ClearStatus();
  // Writes the pending error lines into the log, sounds the error and shows the log.
  void FlushErrors();
  void EndTransaction(bool commit);
  uint32_t MaxMatches() const;
  void ApplyDefinition(const CDSPref& definition);

  CSQLQueryConnection connection_;
  CSQLQueryLogs log_;
  CSQLResultSet results_;
  std::vector<std::string> columns_;
  std::vector<std::string> pending_;
  std::string actionName_;
  std::string sql_;
  ISQLQueryWindow* window_ = nullptr;
};

}  // namespace velmo
