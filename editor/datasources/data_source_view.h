#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "core/four_cc.h"
#include "core/status.h"
#include "editor/common/ds_pref.h"
#include "editor/controls/drag_tree_ctrl.h"
#include "editor/datasources/pages/data_source_pages.h"
#include "editor/framework/command_target.h"
#include "editor/framework/messages.h"

class QMenu;

namespace velmo {

class CColumnInfo;
class CDataSourceInfo;
class CTableDragList;
class CTableInfo;
class TDSrcTypeManager;

// The data-source tab of the workspace bar: one root per browsable type (ODBC, Oracle), the data
// sources of each type under it, and under a data source, once loaded, its tables and their
// columns. Loading connects briefly through a CDataSourceInfo and disconnects again; the tree
// keeps the catalog only. One loaded data source is the editor's current one, drawn in bold, in
// whose catalog the editors look tables and columns up.
//
// Tree items carry their objects: a data-source node its CDSInfo (owned by the view), a table
// node its CTableInfo and a column node its CColumnInfo (owned by the node's table list). Items
// and the Properties pages are unbound before any of these objects is freed.
class CDataSourceView : public CDragTreeCtrl,
                        public CCommandTarget,
                        public CMessageTarget,
                        public IDataSourcePagesOwner {
  Q_OBJECT

 public:
  enum class Level { kNone, kRoot, kDataSource, kTable, kColumn };

  explicit CDataSourceView(QWidget* parent = nullptr);
  ~CDataSourceView() override;

  // Lists every data source of the browsable types again, each unloaded.
  void LoadDataSources();

  // Loads the definition's data source (its node found by type and host) with the definition's
  // login and makes it current; false when there is no such node or loading failed.
  bool OpenDataSource(const CDSPref* definition);
  // Makes the loaded node of the definition's type, host and user current; never connects. A
  // definition that matches no node leaves no current data source.
  void SetCurrentDataSource(const CDSPref* definition);
  CDSInfo* CurrentDataSource() const { return current_; }
  // A table of the current data source by "owner.name" or "name", names compared without regard
  // to case; null without a current data source or a match.
  CTableInfo* FindTable(const std::string& name) const;
  CColumnInfo* FindColumn(const std::string& table, const std::string& column) const;
  CObList* GetCurrentTables() const;
  bool IsDataSourceConnected(const CDSPref* definition) const;
  // The labels of the selected tables and columns, in tree order.
  QStringList GetSelectedTableNames() const;

  // The DataSource commands (33041 to 33050) on the selection.
  bool IsCommandEnabled(Command id) const;
  bool IsCommandChecked(Command id) const;
  void OnDataSourceCommand(Command id);
  void NewDataSource(Command id);
  void ModifySelectedDataSource();
  void DeleteDataSource();
  void SelectTables();
  void ReloadDataSource();
  void TogglePrimaryKey();
  // Puts the commands at the top of the workspace bar's context menu.
  void BuildContextMenu(QMenu* popup);
  // Fills the Properties bar with the pages of the one selected item.
  void ShowProperties();
  void OnPropertiesCommand();

  // IDataSourcePagesOwner
  void ModifyDataSource(CDSInfo* node) override;
  void UpdateColumnImage(CColumnInfo* column) override;

  bool UpdateCommand(Command id, CommandState& state) override;
  bool RunCommand(Command id) override;
  long HandleMessage(const WindowMessage& message) override;

  // The tree's parts, for the pages and for tests.
  Level LevelOf(const QTreeWidgetItem* item) const;
  QTreeWidgetItem* RootOf(FourCC type) const;
  QTreeWidgetItem* FindNode(const std::string& name, FourCC type) const;
  CDSInfo* NodeInfo(const QTreeWidgetItem* item) const;
  CTableInfo* TableOf(const QTreeWidgetItem* item) const;
  CColumnInfo* ColumnOf(const QTreeWidgetItem* item) const;
  QTreeWidgetItem* SelectedItem() const;

  // Loads a node's tables (asking for the login when its definition says so); false when that
  // failed or the data source has no tables.
  bool ExpandDataSource(QTreeWidgetItem* item);
  // The payload of a drag of the selection (null when refused); the point is where it ended.
  const CTableDragList* BuildDragPayload(QPoint screen);

  // The Properties pages the view shows; null until the bar first shows one of them.
  CPropertyDataSourcePage2* DataSourcePage2() const { return page2_.get(); }
  CPropertyColumnPage* ColumnPage() const { return column_page_.get(); }

 protected:
  void DropAt(QPoint screen) override;
  void DropWithin(QPoint client) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void CreateRoots();
  void AddNode(QTreeWidgetItem* root, std::unique_ptr<CDSInfo> info);
  void RefreshTypeRoot(QTreeWidgetItem* root);
  std::unique_ptr<CObList> ConnectAndLoadTables(CDSInfo& node);
  // The status of the login: Ok when connected, anything else a failure already shown.
  Status Connect(CDSInfo& node, CDataSourceInfo& info, const std::string& shown);
  void RebuildDataSourceNode(CDSInfo& node);
  // Frees the node's table items and unbinds the pages from its tables, before they go.
  void ReleaseTables(CDSInfo& node);
  // Unbinds the pages from the node and removes it from the tree and the node list.
  void RemoveNode(QTreeWidgetItem* item);
  // The pages are made when the Properties bar first shows one of them.
  void MakePages();
  void UnbindPages();
  // Binds the pages of an item (none for a root or no item), which the bar shows under `title`.
  std::vector<QWidget*> BindPages(QTreeWidgetItem* item, QString& title);
  CDSInfo* FindDataSourceNode(const CDSPref& definition) const;
  void SetLabel(QTreeWidgetItem* item, const QString& label);
  void ShowCurrentInBold(bool bold);
  void UpdateDragAllowed();
  QTreeWidgetItem* SourceItemOf(QTreeWidgetItem* item) const;
  int SelectedCount() const;
  void ItemExpanding(QTreeWidgetItem* item);
  void SetStatus(const QString& text);

  CObjectArray<CDSInfo> nodes_;
  QTreeWidgetItem* odbc_root_ = nullptr;
  QTreeWidgetItem* oracle_root_ = nullptr;
  CDSInfo* current_ = nullptr;
  QFont bold_font_;
  bool loading_ = false;
  std::unique_ptr<CPropertyColumnPage> column_page_;
  std::unique_ptr<CPropertyTablePage> table_page_;
  std::unique_ptr<CPropertyDataSourcePage1> page1_;
  std::unique_ptr<CPropertyDataSourcePage2> page2_;
  std::unique_ptr<CPropertyDataSourcePage3> page3_;
};

}  // namespace velmo
