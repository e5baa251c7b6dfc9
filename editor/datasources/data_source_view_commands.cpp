// The DataSource commands of the data-source view, its context menu and its Properties pages.

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>

#include "editor/common/catalog.h"
#include "editor/common/editor_services.h"
#include "editor/common/main_frame_services.h"
#include "editor/controls/context_menu.h"
#include "editor/datasources/data_source_info.h"
#include "editor/datasources/data_source_view.h"
#include "editor/datasources/datasource_strings.h"
#include "editor/datasources/engine_data_source.h"
#include "editor/datasources/type_managers.h"
#include "editor/framework/command_table.h"
#include "editor/framework/pictures.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"

namespace velmo {
namespace {

// Null when there is no application object yet, so both callers below test the result before they
// use it.
IMainFrameServices* Frame() { return g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr; }

void ShowFailure(const TDSrcTypeManager& manager, Status status, QWidget* parent) {
  // A cancelled dialog is no failure; anything else is said, and the tree stays as it was.
  if (status == Status::Ok || status == kNothingToDo) return;
  // The manager's own error text comes first; the general message appears only when that text is
  // empty, so the box never opens blank.
  QString text = DecodeText(manager.LastError());
  if (text.isEmpty()) text = LoadString(kStrOperationFailed);
  ShowMessage(text, MessageButtons::kOk, MessageIcon::kError, parent);
}

}  // namespace

// Decides from the selection alone: how many items are selected, the level of the selected item
// and, for the table choice, whether its data source is connected. BuildContextMenu asks here too,
// so menu entries follow the same rules.
bool CDataSourceView::IsCommandEnabled(Command id) const {
  QTreeWidgetItem* item = SelectedItem();
  const bool one = SelectedCount() == 1;
  const Level level = LevelOf(item);
  switch (id) {
    case Command::kDataSourceNewDal:
    case Command::kDataSourceNewOdbc:
    case Command::kDataSourceNewOracle:
      return true;
    case Command::kDataSourceSet:
      return false;
    case Command::kDataSourceSelectTables: {
      CDSInfo* node = NodeInfo(item);
      return one && node != nullptr && node->IsConnected();
    }
    case Command::kDataSourcePrimaryKey:
      return one && level == Level::kColumn;
    case Command::kViewProperties:
      // An empty selection and a single root are refused. Several selected items pass, and
      // OnPropertiesCommand then toggles the bar without binding a page.
      return !(one && level == Level::kRoot) && SelectedCount() > 0;
    default:
      // Reached by ids without a case above. Those numbered below kDataSourceModify do not depend
      // on the selection; the others need exactly one data-source node.
      if (static_cast<int>(id) < static_cast<int>(Command::kDataSourceModify)) return true;
      return one && level == Level::kDataSource;
  }
}

bool CDataSourceView::IsCommandChecked(Command id) const {
  if (id != Command::kDataSourcePrimaryKey || SelectedCount() != 1) return false;
  CColumnInfo* column = ColumnOf(SelectedItem());
  return column != nullptr && column->IsPrimaryKey() != 0;
}

void CDataSourceView::OnDataSourceCommand(Command id) {
  switch (id) {
    case Command::kDataSourceModify:
      ModifySelectedDataSource();
      break;
    case Command::kDataSourceDelete:
      DeleteDataSource();
      break;
    case Command::kDataSourceSelectTables:
      SelectTables();
      break;
    case Command::kDataSourceReload:
      ReloadDataSource();
      break;
    case Command::kDataSourcePrimaryKey:
      TogglePrimaryKey();
      break;
    // Every id without a case lands here. NewDataSource acts on the ODBC and Oracle commands and
    // returns at once for the rest, so kDataSourceSet, for example, has no effect.
    default:
      NewDataSource(id);
      break;
  }
}

void CDataSourceView::NewDataSource(Command id) {
  QTreeWidgetItem* root = id == Command::kDataSourceNewOdbc     ? RootOf(kOdbcSource)
                          : id == Command::kDataSourceNewOracle ? RootOf(kOracleSource)
                                                                : nullptr;
  // Past this test the id is one of the two New commands, so "not ODBC" in the lookup below can
  // only mean Oracle.
  if (root == nullptr) return;
  TDSrcTypeManagerList managers;
  TDSrcTypeManager* manager =
      managers.FindByType(id == Command::kDataSourceNewOdbc ? kOdbcSource : kOracleSource);
  if (manager == nullptr) return;
  Status status = manager->NewDataSource(this);
  if (status == Status::Ok) {
    // The manager returns a status and no name, so the new entry is picked up by listing the
    // type's data sources again.
    RefreshTypeRoot(root);
  } else {
    ShowFailure(*manager, status, this);
  }
}

void CDataSourceView::ModifySelectedDataSource() {
  if (SelectedCount() != 1) return;
  if (CDSInfo* node = NodeInfo(SelectedItem())) ModifyDataSource(node);
}

// Runs the manager's dialog, then reads the definition back under the old name to learn what
// happened. If "Sales" is still readable, its node is kept and put back to the unloaded state; if
// it became "Sales2", reading "Sales" fails and the node is replaced through a refresh of the
// root.
void CDataSourceView::ModifyDataSource(CDSInfo* node) {
  if (node == nullptr) return;
  auto* item = static_cast<QTreeWidgetItem*>(node->TreeItem());
  TDSrcTypeManagerList managers;
  TDSrcTypeManager* manager = managers.FindByType(node->TypeCode());
  if (manager == nullptr || item == nullptr) return;
  // The node's own name: a label cut at '(' would name another data source.
  const std::string name = node->GetName();
  // Kept because Assign below overwrites the node's definition; SetTypeCode then puts this type
  // back.
  const FourCC type = node->TypeCode();
  // What the credential pages hold is stored before the definition is changed under them.
  UnbindPages();
  Status status = manager->ConfigureDataSource(this, name);
  if (status != Status::Ok) {
    ShowFailure(*manager, status, this);
    // The pages were unbound before the dialog, so they are bound again here. A cancelled dialog
    // comes this way as well, since its status is not Ok.
    ShowProperties();
    return;
  }
  CDSPref definition;
  if (manager->ReadDefinition(name, &definition) == Status::Ok) {
    node->Assign(definition);
    node->SetTypeCode(type);
    if (current_ == node) {
      // ShowCurrentInBold is told no node, so it must run while current_ still points at this one.
      ShowCurrentInBold(false);
      current_ = nullptr;
    }
    item->setExpanded(false);
    node->SetConnected(false);
    SetLabel(item, DecodeText(name));
    // ShowIndicator draws the expander even on a node without children, so the user can still open
    // it.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    ShowProperties();
    return;
  }
  // Renamed (or gone): the old name's node goes and the root lists the new name.
  (void)manager->RemoveDataSource(name);
  // The parent must be read before RemoveNode, which deletes the item; neither item nor node may
  // be used after that call.
  QTreeWidgetItem* root = item->parent();
  RemoveNode(item);
  if (root != nullptr) RefreshTypeRoot(root);
}

// Takes a node out in a fixed order: pages, current_, tree item, then the entry in nodes_.
// Whatever refers to the CDSInfo has to let go before the array drops it.
void CDataSourceView::RemoveNode(QTreeWidgetItem* item) {
  CDSInfo* node = NodeInfo(item);
  if (node == nullptr) return;
  UnbindPages();
  if (current_ == node) current_ = nullptr;
  // Deleting a selected item changes the selection. With signals blocked, no handler runs while
  // the node is half removed; the earlier state is restored instead of a plain false, in case a
  // caller had already blocked them.
  const bool blocked = blockSignals(true);
  // Deleting the item also deletes its table and column items, while the objects they point to
  // still exist.
  delete item;
  blockSignals(blocked);
  for (uint32_t i = 0; i < nodes_.GetCount(); ++i) {
    if (nodes_.GetObjectAt(i) == node) {
      (void)nodes_.DeleteAt(i);
      break;
    }
  }
  // The blocked signals announced no new selection, so the drag state and the pages are brought up
  // to date by hand.
  UpdateDragAllowed();
  ShowProperties();
}

void CDataSourceView::DeleteDataSource() {
  if (SelectedCount() != 1) return;
  QTreeWidgetItem* item = SelectedItem();
  CDSInfo* node = NodeInfo(item);
  if (node == nullptr) return;
  TDSrcTypeManagerList managers;
  TDSrcTypeManager* manager = managers.FindByType(node->TypeCode());
  if (manager == nullptr) return;
  // Holding Ctrl skips the question. Otherwise only Yes goes on, and any other answer leaves
  // everything untouched.
  if (!(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) &&
      ShowMessage(LoadString(kStrRemoveDataSource).arg(item->text(0)), MessageButtons::kYesNo,
                  MessageIcon::kQuestion, this, Answer::kNo) != Answer::kYes) {
    return;
  }
  // The pages let go of the node (storing what was typed) before its definition goes.
  UnbindPages();
  Status status = manager->RemoveDataSource(node->GetName());
  if (status != Status::Ok) {
    ShowFailure(*manager, status, this);
    ShowProperties();
    return;
  }
  RemoveNode(item);
}

// Connects with a copy of the node's definition, lets the user choose, loads the columns and
// disconnects. The node's tables are replaced only after all of that succeeded, so a cancel or a
// failure leaves the tree as it was.
void CDataSourceView::SelectTables() {
  QTreeWidgetItem* item = SelectedItem();
  CDSInfo* node = NodeInfo(item);
  if (node == nullptr || !node->IsConnected() || SelectedCount() != 1) return;
  CDSPref definition;
  definition.Assign(*node);
  const std::string shown = definition.GetShownName();
  SetStatus(LoadString(kStrLoadingTables) + QLatin1Char('"') + DecodeText(shown) +
            QLatin1Char('"'));
  CDataSourceInfo info(definition);
  std::unique_ptr<CObList> tables;
  Status status = kNothingToDo;
  {
    // The wait cursor covers the connection attempt only; it is gone before a message box or the
    // table dialog opens.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    status = info.Connect();
    QGuiApplication::restoreOverrideCursor();
  }
  if (status != Status::Ok) {
    // A server stopped since the node was loaded, or a login changed: the user is told.
    SetStatus(LoadString(Str::kReady));
    ShowMessage(ConnectFailedMessage(shown, info.EngineDataSource()), MessageButtons::kOk,
                MessageIcon::kError, this);
    return;
  }
  // The dialog runs when the data source lists a table at all.
  status = info.ChooseTables(tables, false, this);
  if (status == Status::Ok) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    status = info.LoadAllColumns(tables.get());
    CDataSourceInfo::ResolveDuplicateTableNames(tables.get());
    QGuiApplication::restoreOverrideCursor();
  }
  (void)info.Disconnect();
  if (status == Status::Ok && tables != nullptr) {
    // Must come before SetTables: the tree items and pages still point into the old table list,
    // which the next line replaces.
    ReleaseTables(*node);
    node->SetTables(std::move(tables));
    RebuildDataSourceNode(*node);
    item->setExpanded(true);
  }
  SetStatus(LoadString(Str::kReady));
}

void CDataSourceView::ReloadDataSource() {
  if (SelectedCount() != 1) return;
  QTreeWidgetItem* item = SelectedItem();
  if (NodeInfo(item) == nullptr) return;
  // The node is closed without telling the handlers. It is opened again only when loading
  // succeeds, so after a failure it stays collapsed.
  const bool blocked = blockSignals(true);
  item->setExpanded(false);
  blockSignals(blocked);
  if (ExpandDataSource(item)) {
    // A reload of the current data source keeps it current, with its new catalog.
    item->setExpanded(true);
  }
}

void CDataSourceView::TogglePrimaryKey() {
  if (SelectedCount() != 1) return;
  CColumnInfo* column = ColumnOf(SelectedItem());
  if (column == nullptr) return;
  column->SetPrimaryKey(column->IsPrimaryKey() != 0 ? 0 : 1);
  UpdateColumnImage(column);
  // Binding the same column again makes an existing page show the changed key flag. The page is
  // null until the Properties bar has first needed one.
  if (ColumnOf(SelectedItem()) == column && column_page_ != nullptr) {
    column_page_->SetColumn(this, column);
  }
}

void CDataSourceView::UpdateColumnImage(CColumnInfo* column) {
  if (column == nullptr) return;
  auto* item = static_cast<QTreeWidgetItem*>(column->TreeItem());
  if (item == nullptr) return;
  item->setIcon(0,
                LoadIcon(column->IsPrimaryKey() != 0 ? Icon::kTreePrimaryKey : Icon::kTreeColumn));
}

// The context menu.

void CDataSourceView::BuildContextMenu(QMenu* popup) {
  if (popup == nullptr) return;
  auto text = [](Command id) {
    const CommandInfo* info = FindCommandInfo(id);
    return info != nullptr ? QString::fromUtf8(info->text) : QString();
  };
  // The new entries go in front of this action. For an empty popup it is null, and insertAction
  // then appends.
  QAction* first = popup->actions().isEmpty() ? nullptr : popup->actions().front();
  QMenu built;
  QMenu* new_menu = built.addMenu(QStringLiteral("&New"));
  for (Command id : {Command::kDataSourceNewOdbc, Command::kDataSourceNewOracle}) {
    AddCommandEntry(*new_menu, text(id), id, IsCommandEnabled(id));
  }
  auto add = [&](Command id) {
    QAction* entry = AddCommandEntry(built, text(id), id, IsCommandEnabled(id));
    if (IsCommandChecked(id)) {
      entry->setCheckable(true);
      entry->setChecked(true);
    }
  };
  add(Command::kDataSourceModify);
  add(Command::kDataSourceDelete);
  built.addSeparator();
  add(Command::kDataSourceSelectTables);
  add(Command::kDataSourceReload);
  built.addSeparator();
  add(Command::kDataSourcePrimaryKey);
  built.addSeparator();
  add(Command::kViewProperties);
  built.addSeparator();
  // Inserting each entry before the same action keeps their order: A, then B, before X gives A, B,
  // X. The entries move to popup as their parent because the local menu would otherwise delete
  // them when it goes out of scope.
  for (QAction* action : built.actions()) {
    action->setParent(popup);
    // The flags are passed along because setParent without them would reset the submenu from a
    // popup window to a plain child widget.
    if (action->menu() != nullptr) action->menu()->setParent(popup, action->menu()->windowFlags());
    popup->insertAction(first, action);
  }
}

// The Properties bar.

std::vector<QWidget*> CDataSourceView::BindPages(QTreeWidgetItem* item, QString& title) {
  MakePages();
  switch (LevelOf(item)) {
    case Level::kDataSource: {
      CDSInfo* node = NodeInfo(item);
      page1_->SetDataSource(node, this);
      page2_->SetDataSource(node);
      page3_->SetDataSource(node);
      title = LoadString(kStrDataSourceProperties);
      return {page1_.get(), page2_.get(), page3_.get()};
    }
    case Level::kTable:
      table_page_->SetTable(TableOf(item));
      title = LoadString(kStrTableProperties);
      return {table_page_.get()};
    case Level::kColumn:
      column_page_->SetColumn(this, ColumnOf(item));
      title = LoadString(kStrColumnProperties);
      return {column_page_.get()};
    // A root or no item gives no pages and leaves the title alone; callers take the empty list as
    // the sign to show none.
    default:
      return {};
  }
}

void CDataSourceView::ShowProperties() {
  IMainFrameServices* frame = Frame();
  if (frame == nullptr || !frame->IsPropertiesBarVisible() || SelectedCount() != 1) return;
  // Showing pages can move the keyboard focus. If the tree had it, it gets it back below, so
  // moving through the tree by keyboard goes on.
  QWidget* focus = QApplication::focusWidget();
  QString title;
  std::vector<QWidget*> pages = BindPages(SelectedItem(), title);
  if (pages.empty()) {
    frame->ClearPropertiesBar();
  } else if (pages.size() == 1) {
    frame->ShowPropertiesPage(pages.front(), title);
  } else {
    frame->ShowPropertiesPages(pages, title);
  }
  if (focus == this) setFocus();
}

void CDataSourceView::OnPropertiesCommand() {
  IMainFrameServices* frame = Frame();
  if (frame == nullptr) return;
  QString title;
  std::vector<QWidget*> pages = BindPages(SelectedCount() == 1 ? SelectedItem() : nullptr, title);
  if (pages.empty()) {
    frame->ToggleProperties();
  } else if (pages.size() == 1) {
    frame->TogglePropertiesPage(pages.front(), title);
  } else {
    frame->TogglePropertiesPages(pages, title);
  }
}

}  // namespace velmo
