#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "core/status.h"
#include "editor/common/ds_pref.h"
#include "editor/common/row_object.h"

class QWidget;

namespace velmo {

class CTableInfo;
class TDataSource;
class VariableHeapStore;

// The process-wide store through which the catalog calls deliver their rows; no scope timeout.
// Callers hold its mutex around each single call into it.
VariableHeapStore& CatalogVariableStore();

// The editor's short-lived connection to one data source while its catalog is read: made from a
// definition for one command of the data-source view, optionally given a login, connected, asked
// for its tables (with their columns) and disconnected. The tables it makes belong to the caller.
class CDataSourceInfo {
 public:
  // At or above this many tables the user chooses in the Select Tables dialog; below it, the
  // remembered choice filters them.
  static constexpr uint32_t kSelectTablesThreshold = 26;

  explicit CDataSourceInfo(const CDSPref& definition);
  virtual ~CDataSourceInfo();
  CDataSourceInfo(const CDataSourceInfo&) = delete;
  CDataSourceInfo& operator=(const CDataSourceInfo&) = delete;

  // The login that Connect uses; nothing without an engine data source.
  void SetLogin(const std::string& user, const std::string& password);

  // kNothingToDo without an engine data source or for a DAL definition (which the editor does not
  // browse); otherwise the engine's answer.
  virtual Status Connect();
  virtual Status Disconnect();
  // Lists every table and lets the user choose (always with force, else only when there are
  // tables): out is the choice, or null when the user cancelled.
  virtual Status ChooseTables(std::unique_ptr<CObList>& out, bool force, QWidget* parent = nullptr);
  // Lists the tables, narrowed by the choice remembered under name (below the threshold) or by
  // the user in the dialog (at or above it; out is null when cancelled), and with loadColumns
  // their columns, owners propagated where table names repeat.
  virtual Status GetTables(const std::string& name, std::unique_ptr<CObList>& out, bool loadColumns,
                           QWidget* parent = nullptr);
  // The columns of every table; the last table's answer.
  virtual Status LoadAllColumns(CObList* tables);
  // Replaces the table's columns with the catalog's and marks a primary key.
  virtual Status LoadColumns(CTableInfo* table);

  // When two tables share a name (owners aside), every table gives its owner to its columns.
  static void ResolveDuplicateTableNames(CObList* tables);
  // The first column from the first (or the second) whose type is a key type becomes the key.
  static void MarkPrimaryKey(CTableInfo& table, bool fromFirst);
  static bool IsKeyType(int32_t typeCode);

  TDataSource* EngineDataSource() const { return source_.get(); }
  const CDSPref& Definition() const { return definition_; }
  // The user of the login that Connect uses, under which table choices are remembered.
  std::string LoginUser() const;

 private:
  Status ListTables(std::unique_ptr<CObList>& out);
  void ApplyRememberedTables(const std::string& name, CObList& tables);
  std::unique_ptr<CObList> SelectTables(CObList& tables, QWidget* parent);

  std::unique_ptr<TDataSource> source_;
  CDSPref definition_;
};

}  // namespace velmo
