/*
 * Shows the ODBC and Oracle data sources as a tree of four levels: type, data source, table and
 * column. nodes_ owns the data sources, each of them its tables, and the tree items hold plain
 * pointers to these objects, so items must go before what they point to. Expanding a node, or
 * OpenDataSource for another window, connects, loads the tables and rebuilds the items below the
 * node. current_ is the data source shown in bold, whose tables answer FindTable and FindColumn.
 * Selected items also feed the property pages and the drag payload.
 */
#include "editor/datasources/data_source_view.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include "core/error_table.h"
#include "data/drivers/data_source.h"
#include "editor/common/catalog.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/common/main_frame_services.h"
#include "editor/common/table_drag_list.h"
#include "editor/controls/drag_protocol.h"
#include "editor/datasources/data_source_info.h"
#include "editor/datasources/datasource_dialogs.h"
#include "editor/datasources/datasource_strings.h"
#include "editor/datasources/engine_data_source.h"
#include "editor/datasources/type_managers.h"
#include "editor/framework/pictures.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"

namespace velmo {
namespace {

// The item data that holds the address of the object behind an item, stored as an integer.
constexpr int kObjectRole = Qt::UserRole + 1;

// The type is not checked: the address is read back as whatever T the caller names, so the caller
// must know the item's level first. An item that never got an object gives null.
template <typename T>
T* ObjectOf(const QTreeWidgetItem* item) {
  if (item == nullptr) return nullptr;
  return reinterpret_cast<T*>(item->data(0, kObjectRole).value<quintptr>());
}

void SetObject(QTreeWidgetItem* item, const void* object) {
  item->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
}

// The wait cursor and a status text for one blocking operation; "Ready" again at its end.
class BusyScope {
 public:
  explicit BusyScope(const QString& status) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (g_pApp != nullptr) g_pApp->SetStatusText(status);
  }
  ~BusyScope() { End(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  // Before a message box: the cursor and the status are the user's again.
  void End() {
    // End may run twice, once before a message box and again from the destructor. The flag keeps
    // the second run from restoring a cursor that someone else has set.
    if (ended_) return;
    ended_ = true;
    if (g_pApp != nullptr) g_pApp->SetStatusText(LoadString(Str::kReady));
    QGuiApplication::restoreOverrideCursor();
  }

 private:
  bool ended_ = false;
};

IMainFrameServices* Frame() { return g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr; }

}  // namespace

CDataSourceView::CDataSourceView(QWidget* parent) : CDragTreeCtrl(parent) {
  AddDataSourceStrings();
  setObjectName(QStringLiteral("DataSourceTree"));
  setHeaderHidden(true);
  setIndentation(16);
  // Nodes stay where sorting puts them; a drag only carries names to other windows.
  move_allowed = false;
  bold_font_ = font();
  bold_font_.setBold(true);
  connect(this, &QTreeWidget::itemExpanded, this, &CDataSourceView::ItemExpanding);
  // The permission is worked out at each selection change, so it is already right when the next
  // drag starts.
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    UpdateDragAllowed();
    ShowProperties();
  });
  // One pair of handlers serves the whole range of command ids and tells them apart by the id it
  // is given.
  Commands().AddRange(
      Command::kDataSourceNewDal, Command::kDataSourcePrimaryKey,
      [this](Command id) { OnDataSourceCommand(id); },
      [this](Command id, CommandState& state) {
        state.enabled = IsCommandEnabled(id);
        if (id == Command::kDataSourcePrimaryKey) state.checked = IsCommandChecked(id);
        // DAL data sources have no root here, so New > DAL... is not offered.
        if (id == Command::kDataSourceNewDal) state.visible = false;
      });
  // The tree deletes nothing by Edit > Delete (DataSource > Delete removes a definition), so the
  // command is greyed here rather than left to the frame, which offers it in any tree.
  Commands().Add(
      Command::kEditDelete, [] {}, [](CommandState& state) { state.enabled = false; });
  // Properties from the context menu, which the tree runs as it runs the DataSource entries.
  Commands().Add(
      Command::kViewProperties, [this] { OnPropertiesCommand(); },
      [this](CommandState& state) { state.enabled = IsCommandEnabled(Command::kViewProperties); });
  // The roots come first, as LoadDataSources fills only roots that exist.
  CreateRoots();
  LoadDataSources();
}

CDataSourceView::~CDataSourceView() {
  // Before anything else, while the nodes still exist: the credential pages write into their node
  // when they are unbound.
  UnbindPages();
  // Pages still inside the Properties bar go with it; the others are ours.
  if (page1_ != nullptr) {
    for (QWidget* page : std::initializer_list<QWidget*>{
             column_page_.get(), table_page_.get(), page1_.get(), page2_.get(), page3_.get()}) {
      if (page->parentWidget() != nullptr) page->setParent(nullptr);
    }
  }
  // The items go here rather than in the base class destructor, which runs only after nodes_ and
  // the objects the items point to have been destroyed.
  clear();
}

// The tree.

void CDataSourceView::CreateRoots() {
  TDSrcTypeManagerList managers;
  for (const auto& manager : managers.Managers()) {
    // DAL data sources are not browsed in the editor.
    if (manager->TypeCode() == kDalSource) continue;
    auto* root = new QTreeWidgetItem(this, {DecodeText(manager->DisplayName())});
    root->setIcon(0, LoadIcon(Icon::kTreeDataSources));
    if (manager->TypeCode() == kOdbcSource) odbc_root_ = root;
    if (manager->TypeCode() == kOracleSource) oracle_root_ = root;
  }
}

// Types without a root, DAL among them, give null, and FindNode then finds nothing.
QTreeWidgetItem* CDataSourceView::RootOf(FourCC type) const {
  if (type == kOdbcSource) return odbc_root_;
  if (type == kOracleSource) return oracle_root_;
  return nullptr;
}

void CDataSourceView::LoadDataSources() {
  for (QTreeWidgetItem* root : {odbc_root_, oracle_root_}) {
    if (root != nullptr) RefreshTypeRoot(root);
  }
}

// Takes over the data source and links both ways: the item holds the object's address and the
// object its item.
void CDataSourceView::AddNode(QTreeWidgetItem* root, std::unique_ptr<CDSInfo> info) {
  const QString label = DecodeText(info->GetName());
  // After the last child whose label is not greater, so that equal labels keep their order.
  int index = 0;
  // With "Alpha" and "beta" present, a new "Beta" passes both and gets index 2.
  while (index < root->childCount() &&
         QString::compare(root->child(index)->text(0), label, Qt::CaseInsensitive) <= 0) {
    ++index;
  }
  auto* item = new QTreeWidgetItem({label});
  item->setIcon(
      0, LoadIcon(root == oracle_root_ ? Icon::kTreeOracleDataSource : Icon::kTreeDataSource));
  // The node has no children until its tables are loaded, and without the indicator there would be
  // nothing to click for loading them.
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  root->insertChild(index, item);
  info->SetTreeItem(item);
  // The address stays valid after the move below, which hands over the pointer and not the object.
  SetObject(item, info.get());
  nodes_.AppendObject(std::move(info));
}

// Only adds: a name that already has a node is passed over, so its loaded tables and login stay.
// Nodes whose definition has gone are not removed here.
void CDataSourceView::RefreshTypeRoot(QTreeWidgetItem* root) {
  TDSrcTypeManagerList managers;
  const FourCC type = root == odbc_root_ ? kOdbcSource : kOracleSource;
  TDSrcTypeManager* manager = managers.FindByType(type);
  if (manager == nullptr) return;
  CDSBasicInfoArray listed;
  (void)manager->ListDataSources(listed);
  for (uint32_t i = 0; i < listed.GetCount(); ++i) {
    const std::string& name = listed.GetObjectAt(i)->GetName();
    if (name.empty() || FindNode(name, type) != nullptr) continue;
    auto info = std::make_unique<CDSInfo>();
    CDSPref definition;
    // A definition that cannot be read still gets a node, with just its type and name. These are
    // set after Assign so that they hold whatever the definition said.
    if (manager->ReadDefinition(name, &definition) == Status::Ok) info->Assign(definition);
    info->SetTypeCode(type);
    info->SetText(DSText::kName, name);
    // An ODBC source without a host is known by its own name. FindDataSourceNode compares hosts,
    // so an empty one would make such nodes look alike.
    if (info->GetHost().empty() && type == kOdbcSource) info->SetText(DSText::kHost, name);
    AddNode(root, std::move(info));
  }
}

QTreeWidgetItem* CDataSourceView::FindNode(const std::string& name, FourCC type) const {
  QTreeWidgetItem* root = RootOf(type);
  if (root == nullptr) return nullptr;
  for (int i = 0; i < root->childCount(); ++i) {
    // Compares the stored name and not the label, which carries the user in brackets once the node
    // is loaded.
    CDSInfo* info = NodeInfo(root->child(i));
    if (info != nullptr && info->GetName() == name) return root->child(i);
  }
  return nullptr;
}

// The level comes from the distance to a root alone: a root's child is a data source, its
// grandchild a table, and whatever lies deeper a column. An item outside the tree has no parent
// and gives kNone.
CDataSourceView::Level CDataSourceView::LevelOf(const QTreeWidgetItem* item) const {
  if (item == nullptr) return Level::kNone;
  if (item == odbc_root_ || item == oracle_root_) return Level::kRoot;
  const QTreeWidgetItem* parent = item->parent();
  if (parent == nullptr) return Level::kNone;
  if (parent == odbc_root_ || parent == oracle_root_) return Level::kDataSource;
  const QTreeWidgetItem* grand = parent->parent();
  if (grand == odbc_root_ || grand == oracle_root_) return Level::kTable;
  return Level::kColumn;
}

// The level check here and in the two methods below is what makes the untyped item data readable
// as this type.
CDSInfo* CDataSourceView::NodeInfo(const QTreeWidgetItem* item) const {
  return LevelOf(item) == Level::kDataSource ? ObjectOf<CDSInfo>(item) : nullptr;
}

CTableInfo* CDataSourceView::TableOf(const QTreeWidgetItem* item) const {
  return LevelOf(item) == Level::kTable ? ObjectOf<CTableInfo>(item) : nullptr;
}

CColumnInfo* CDataSourceView::ColumnOf(const QTreeWidgetItem* item) const {
  return LevelOf(item) == Level::kColumn ? ObjectOf<CColumnInfo>(item) : nullptr;
}

// Climbs to the data source above a table or column and returns a data source item itself. From a
// root it runs off the top and gives null.
QTreeWidgetItem* CDataSourceView::SourceItemOf(QTreeWidgetItem* item) const {
  while (item != nullptr && LevelOf(item) != Level::kDataSource) item = item->parent();
  return item;
}

QTreeWidgetItem* CDataSourceView::SelectedItem() const {
  // The current item can be unselected, for instance after a Ctrl click; then the first selected
  // item stands in.
  QTreeWidgetItem* caret = currentItem();
  if (caret != nullptr && caret->isSelected()) return caret;
  QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? nullptr : selected.front();
}

int CDataSourceView::SelectedCount() const { return static_cast<int>(selectedItems().size()); }

void CDataSourceView::SetLabel(QTreeWidgetItem* item, const QString& label) {
  if (item != nullptr) item->setText(0, label);
}

void CDataSourceView::SetStatus(const QString& text) {
  if (g_pApp != nullptr) g_pApp->SetStatusText(text);
}

// Loading.

Status CDataSourceView::Connect(CDSInfo& node, CDataSourceInfo& info, const std::string& shown) {
  // Without a prompt, or when the node is already flagged connected, the login that info was made
  // with is used. Otherwise the dialog asks for one.
  if (!node.LoginPrompt() || node.IsConnected()) {
    Status status = kNothingToDo;
    {
      // The inner block ends the busy state before a message box can open.
      BusyScope busy(LoadString(Str::kConnecting));
      status = info.Connect();
    }
    if (status == Status::Ok) return status;
    node.SetConnected(false);
    // What the driver said tells a wrong password from a stopped server or a missing driver.
    ShowMessage(ConnectFailedMessage(shown, info.EngineDataSource()), MessageButtons::kOk,
                MessageIcon::kError, this);
    return status == Status::Ok ? kNothingToDo : status;
  }
  CDataSourceLoginDlg dialog(this);
  dialog.SetDataSource(&info, shown);
  dialog.SetLogin(node.GetUser(), node.GetPassword(), !node.LoginPrompt());
  // An accepted dialog counts as connected: Ok is returned further down without a call to
  // info.Connect. Cancelling leaves the node's login untouched.
  if (RunModal(dialog) != QDialog::Accepted) return kNothingToDo;
  const bool remember = dialog.GetRemember();
  // Remembering and prompting are opposites: a remembered login means no question next time.
  node.SetLoginPrompt(!remember);
  node.SetText(DSText::kUser, dialog.GetUser());
  node.SetText(DSText::kPassword, dialog.GetPassword());
  if (remember) {
    TDSrcTypeManagerList managers;
    if (TDSrcTypeManager* manager = managers.FindByType(node.TypeCode())) {
      // The stored definition is read first, so that saving changes only the login and keeps its
      // other fields. If reading gives nothing, the type and the node's host are filled in below.
      CDSPref stored;
      (void)manager->ReadDefinition(node.GetName(), &stored);
      stored.SetTypeCode(node.TypeCode());
      if (stored.GetHost().empty()) stored.SetText(DSText::kHost, node.GetHost());
      stored.SetLoginPrompt(false);
      stored.SetText(DSText::kUser, dialog.GetUser());
      stored.SetText(DSText::kPassword, dialog.GetPassword());
      // A login that could not be saved is reported, but the connection stands and the method
      // still answers Ok.
      if (manager->SaveDefinition(node.GetName(), stored) != Status::Ok) {
        ShowMessage(DecodeText(manager->LastError()), MessageButtons::kOk, MessageIcon::kError,
                    this);
      }
    }
  }
  return Status::Ok;
}

// Connects with a copy of the node's definition and returns the loaded tables, which the caller
// must hand to the node. Null covers a node without a name, a failed or cancelled login, a
// cancelled choice and an empty catalog alike.
std::unique_ptr<CObList> CDataSourceView::ConnectAndLoadTables(CDSInfo& node) {
  CDSPref definition;
  definition.Assign(node);
  const std::string shown = definition.GetShownName();
  if (shown.empty()) return nullptr;
  CDataSourceInfo info(definition);
  const Status connected = Connect(node, info, shown);
  std::unique_ptr<CObList> tables;
  Status status = kNothingToDo;
  {
    BusyScope busy(LoadString(kStrLoadingTables) + QLatin1Char('"') + DecodeText(shown) +
                   QLatin1Char('"'));
    // Cleared only after Connect, which reads the flag to decide whether to ask for a login. It is
    // set again below when tables have arrived.
    node.SetConnected(false);
    if (connected == Status::Ok) {
      // The Select Tables dialog may run inside; it needs the user's cursor.
      QGuiApplication::restoreOverrideCursor();
      status = info.GetTables(shown, tables, true, this);
      // Puts back the override that the end of BusyScope restores; without it the scope would take
      // one cursor too many off the stack.
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      (void)info.Disconnect();
    }
  }
  // A data source without tables (or whose tables the user did not choose) does not load.
  if (status != Status::Ok || tables == nullptr || tables->IsEmpty()) tables.reset();
  node.SetConnected(tables != nullptr);
  return tables;
}

// Makes the five pages together at first use, so testing page1_ alone tells whether any of them
// exists.
void CDataSourceView::MakePages() {
  if (page1_ != nullptr) return;
  column_page_ = std::make_unique<CPropertyColumnPage>();
  table_page_ = std::make_unique<CPropertyTablePage>();
  page1_ = std::make_unique<CPropertyDataSourcePage1>();
  page2_ = std::make_unique<CPropertyDataSourcePage2>();
  page3_ = std::make_unique<CPropertyDataSourcePage3>();
}

void CDataSourceView::UnbindPages() {
  if (page1_ == nullptr) return;  // never shown, so bound to nothing
  if (IMainFrameServices* frame = Frame()) {
    bool shown = false;
    for (QWidget* page : std::initializer_list<QWidget*>{
             column_page_.get(), table_page_.get(), page1_.get(), page2_.get(), page3_.get()}) {
      // A page with a parent widget is being shown somewhere. When none has one, the Properties
      // bar holds something else and is left alone.
      shown = shown || page->parentWidget() != nullptr;
    }
    if (shown) frame->ClearPropertiesBar();
  }
  // The credential pages store what was typed before they let go of their node.
  page2_->SetDataSource(nullptr);
  page3_->SetDataSource(nullptr);
  page1_->SetDataSource(nullptr, this);
  column_page_->SetColumn(this, nullptr);
}

// Removes the tree items below a data source, not the tables themselves. It must run before
// SetTables replaces the tables, since the items and the property pages point into them.
void CDataSourceView::ReleaseTables(CDSInfo& node) {
  auto* item = static_cast<QTreeWidgetItem*>(node.TreeItem());
  if (item == nullptr) return;
  bool bound = false;
  for (QTreeWidgetItem* selected : selectedItems()) {
    // Tables and columns of this node count as bound. A selected data source item does not,
    // because it survives the release.
    bound = bound || (LevelOf(selected) >= Level::kTable && SourceItemOf(selected) == item);
  }
  if (bound) UnbindPages();
  const bool blocked = blockSignals(true);
  // takeChildren gives the items to the caller, so they have to be deleted here. Signals are
  // blocked meanwhile, or removing a selected item would run the selection handler halfway
  // through.
  qDeleteAll(item->takeChildren());
  blockSignals(blocked);
}

void CDataSourceView::RebuildDataSourceNode(CDSInfo& node) {
  auto* item = static_cast<QTreeWidgetItem*>(node.TreeItem());
  if (item == nullptr) return;
  // A node "Sales" with the user "reader" is shown as "Sales (reader)", without a user as "Sales".
  QString label = DecodeText(node.GetName());
  if (!node.GetUser().empty())
    label = QStringLiteral("%1 (%2)").arg(label, DecodeText(node.GetUser()));
  SetLabel(item, label);
  ReleaseTables(node);
  // From now on the real children decide whether the node can be expanded.
  item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  CObList* tables = node.Tables();
  if (tables == nullptr) return;
  for (const auto& object : *tables) {
    auto* table = static_cast<CTableInfo*>(object.get());
    const QString name = DecodeText(table->GetName());
    int index = 0;
    // Tables are sorted without regard to case by their place in the tree only; the node's own
    // list keeps its order.
    while (index < item->childCount() &&
           QString::compare(item->child(index)->text(0), name, Qt::CaseInsensitive) <= 0) {
      ++index;
    }
    auto* table_item = new QTreeWidgetItem({name});
    table_item->setIcon(0, LoadIcon(Icon::kTreeTable));
    SetObject(table_item, table);
    table->SetTreeItem(table_item);
    item->insertChild(index, table_item);
    for (const auto& column : table->Columns()) {
      // Given its parent at once, a column is appended at the end, so columns stay in the order of
      // the list.
      auto* column_item = new QTreeWidgetItem(table_item, {DecodeText(column->GetName())});
      column_item->setIcon(
          0, LoadIcon(column->IsPrimaryKey() != 0 ? Icon::kTreePrimaryKey : Icon::kTreeColumn));
      SetObject(column_item, column.get());
      column->SetTreeItem(column_item);
    }
  }
}

// Loads or reloads a data source, and answers whether it has tables afterwards. A failed reload
// also drops the tables that were there before.
bool CDataSourceView::ExpandDataSource(QTreeWidgetItem* item) {
  CDSInfo* node = NodeInfo(item);
  if (node == nullptr) return false;
  std::unique_ptr<CObList> tables = ConnectAndLoadTables(*node);
  // Nothing may point into the old tables once they go.
  ReleaseTables(*node);
  node->SetTables(std::move(tables));
  if (node->Tables() != nullptr) {
    RebuildDataSourceNode(*node);
    return true;
  }
  // The current data source has lost its tables, so no window may go on using it. The bold face
  // goes first, as ShowCurrentInBold works on current_.
  if (current_ == node) {
    ShowCurrentInBold(false);
    current_ = nullptr;
  }
  // Unloaded again: the label is the bare name, as before the first load.
  SetLabel(item, DecodeText(node->GetName()));
  // The indicator comes back although the node is empty, so that the user can try again.
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  const bool blocked = blockSignals(true);
  item->setExpanded(false);
  blockSignals(blocked);
  return false;
}

void CDataSourceView::ItemExpanding(QTreeWidgetItem* item) {
  CDSInfo* node = NodeInfo(item);
  // While one load is queued, loading_ turns away further expansions, which would otherwise queue
  // a second one.
  if (node == nullptr || node->IsConnected() || loading_) return;
  // The node opens once it is loaded. Loading may ask for a login, and a dialog must not run
  // inside the click or key that expanded the node, so it runs once that has been handled.
  const bool blocked = blockSignals(true);
  item->setExpanded(false);
  blockSignals(blocked);
  loading_ = true;
  // The timer belongs to this view, so nothing runs once the view is gone.
  QTimer::singleShot(0, this, [this, node] {
    loading_ = false;
    // The node may have been deleted meanwhile.
    bool alive = false;
    // The captured pointer is only compared here; it is not followed until it has been found among
    // the living nodes.
    for (const auto& listed : nodes_) alive = alive || listed.get() == node;
    if (!alive || node->IsConnected()) return;
    auto* target = static_cast<QTreeWidgetItem*>(node->TreeItem());
    // Expanding raises itemExpanded once more, but the node is connected by now and ItemExpanding
    // returns at once.
    if (ExpandDataSource(target)) target->setExpanded(true);
  });
}

// Other windows' data sources.

CDSInfo* CDataSourceView::FindDataSourceNode(const CDSPref& definition) const {
  for (const auto& node : nodes_) {
    // Type and host identify a data source here, not its name or user; of several matches the
    // first counts.
    if (node->TypeCode() == definition.TypeCode() && node->GetHost() == definition.GetHost()) {
      return node.get();
    }
  }
  return nullptr;
}

bool CDataSourceView::OpenDataSource(const CDSPref* definition) {
  if (definition == nullptr || definition->IsEmpty()) return false;
  CDSInfo* node = FindDataSourceNode(*definition);
  // A node that is loaded already is used as it stands and not read again.
  bool opened = node != nullptr && node->IsConnected();
  if (node != nullptr && !opened) {
    // Connected already, so that no login is asked for: the caller's login is used.
    node->SetConnected(true);
    node->SetText(DSText::kUser, definition->GetUser());
    node->SetText(DSText::kPassword, definition->GetPassword());
    std::unique_ptr<CObList> tables = ConnectAndLoadTables(*node);
    // Old items first, then the new tables, in the same order as in ExpandDataSource.
    ReleaseTables(*node);
    node->SetTables(std::move(tables));
    opened = node->Tables() != nullptr;
    node->SetConnected(opened);
    if (opened) RebuildDataSourceNode(*node);
  }
  if (opened) {
    SetCurrentDataSource(definition);
  } else {
    ShowCurrentInBold(false);
    current_ = nullptr;
  }
  return opened;
}

void CDataSourceView::ShowCurrentInBold(bool bold) {
  if (current_ == nullptr) return;
  if (auto* item = static_cast<QTreeWidgetItem*>(current_->TreeItem())) {
    // Starts from the tree's own font, so that turning bold off gives back the plain look.
    QFont shown = font();
    shown.setBold(bold);
    item->setFont(0, shown);
  }
}

// Makes a loaded data source the current one. It asks for more than FindDataSourceNode does: the
// node must be connected, have tables and carry the same user. If none fits, there is no current
// data source afterwards.
void CDataSourceView::SetCurrentDataSource(const CDSPref* definition) {
  if (definition == nullptr || definition->IsEmpty()) return;
  CDSInfo* found = nullptr;
  for (const auto& node : nodes_) {
    if (node->IsConnected() && node->TypeCode() == definition->TypeCode() &&
        node->GetHost() == definition->GetHost() && node->GetUser() == definition->GetUser() &&
        node->Tables() != nullptr) {
      found = node.get();
      break;
    }
  }
  // The old node loses its bold face while current_ still points to it.
  ShowCurrentInBold(false);
  current_ = found;
  if (current_ == nullptr) return;
  ShowCurrentInBold(true);
  auto* item = static_cast<QTreeWidgetItem*>(current_->TreeItem());
  if (item == nullptr) return;
  // The root is opened first, so that the expanded node can be seen.
  if (item->parent() != nullptr) item->parent()->setExpanded(true);
  item->setExpanded(true);
}

CObList* CDataSourceView::GetCurrentTables() const {
  return current_ == nullptr ? nullptr : current_->Tables();
}

CTableInfo* CDataSourceView::FindTable(const std::string& name) const {
  CObList* tables = GetCurrentTables();
  if (tables == nullptr) return nullptr;
  std::string table = name;
  std::string owner;
  // The owner is split off the name, if there is one. "dbo.Orders" then needs both parts to match
  // without regard to case, while "Orders" takes the first table of that name whatever its owner.
  SplitQualifiedName(table, owner);
  for (const auto& object : *tables) {
    auto* entry = static_cast<CTableInfo*>(object.get());
    if (EqualsNoCase(entry->GetName(), table) &&
        (owner.empty() || EqualsNoCase(entry->GetOwner(), owner))) {
      return entry;
    }
  }
  return nullptr;
}

CColumnInfo* CDataSourceView::FindColumn(const std::string& table,
                                         const std::string& column) const {
  CTableInfo* found = FindTable(table);
  if (found == nullptr) return nullptr;
  for (const auto& entry : found->Columns()) {
    if (EqualsNoCase(entry->GetName(), column)) return entry.get();
  }
  return nullptr;
}

bool CDataSourceView::IsDataSourceConnected(const CDSPref* definition) const {
  if (definition == nullptr) return false;
  CDSInfo* node = FindDataSourceNode(*definition);
  return node != nullptr && node->IsConnected();
}

QStringList CDataSourceView::GetSelectedTableNames() const {
  QStringList names;
  // The iterator wants a tree it could change, hence the cast; the loop only reads. Names come in
  // tree order, tables and columns mixed and without owners.
  for (QTreeWidgetItemIterator it(const_cast<CDataSourceView*>(this),
                                  QTreeWidgetItemIterator::Selected);
       *it != nullptr; ++it) {
    Level level = LevelOf(*it);
    if ((level == Level::kTable || level == Level::kColumn) && !(*it)->text(0).isEmpty()) {
      names << (*it)->text(0);
    }
  }
  return names;
}

// Dragging.

void CDataSourceView::UpdateDragAllowed() {
  QList<QTreeWidgetItem*> selected = selectedItems();
  bool allowed = true;
  // A single item may be dragged whatever its level; BuildDragPayload turns a root away later.
  // Several must lie under the same root and not include a root: an ODBC table together with an
  // Oracle table cannot be dragged.
  if (selected.size() > 1) {
    QTreeWidgetItem* root = nullptr;
    for (QTreeWidgetItem* item : selected) {
      QTreeWidgetItem* top = item;
      while (top->parent() != nullptr) top = top->parent();
      if (LevelOf(item) == Level::kRoot || (root != nullptr && top != root)) allowed = false;
      root = top;
    }
  }
  drag_allowed = allowed;
}

const CTableDragList* CDataSourceView::BuildDragPayload(QPoint screen) {
  // The payload is one shared object, emptied and refilled at each call, so the returned pointer
  // shows the latest drag only.
  CTableDragList& payload = TableDragList();
  payload.RemoveAll();
  payload.point = screen;
  QList<QTreeWidgetItem*> selected = selectedItems();
  if (selected.isEmpty()) return &payload;
  QTreeWidgetItemIterator first(this, QTreeWidgetItemIterator::Selected);
  // The first selected item in tree order settles the data source. Tables and columns of other
  // data sources are left out of the payload.
  QTreeWidgetItem* source_item = SourceItemOf(*first);
  payload.source = NodeInfo(source_item);
  for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::Selected); *it != nullptr; ++it) {
    QTreeWidgetItem* item = *it;
    switch (LevelOf(item)) {
      case Level::kRoot:
        payload.RemoveAll();
        return nullptr;
      case Level::kDataSource:
        // A data source can only be dragged alone. Together with anything else the whole payload
        // is given up, and null says that nothing can be dropped.
        if (selected.size() > 1) {
          payload.RemoveAll();
          return nullptr;
        }
        payload.source = NodeInfo(item);
        source_item = item;
        break;
      case Level::kTable:
        if (SourceItemOf(item) == source_item) payload.AddTable(TableOf(item));
        break;
      case Level::kColumn:
        if (SourceItemOf(item) == source_item) {
          payload.AddColumn(TableOf(item->parent()), ColumnOf(item));
        }
        break;
      case Level::kNone:
        break;
    }
  }
  return &payload;
}

void CDataSourceView::DropAt(QPoint screen) {
  QWidget* target = WindowAt(screen);
  const CTableDragList* payload = BuildDragPayload(screen);
  // Letting go over the tree itself drops nothing.
  if (target == nullptr || target == this || target == viewport()) return;
  WindowMessage message{Msg::kDropItems};
  message.point = screen;
  // A refused selection still sends the message, but without a payload.
  if (payload != nullptr) message.payload = payload;
  DropOnTarget(target, message);
}

void CDataSourceView::DropWithin(QPoint) {}

void CDataSourceView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // A right click selects as a left click does, so the context menu acts on what it points at.
    QPoint point = event->position().toPoint();
    // An item that is selected already keeps the whole selection, so the menu can act on several
    // items.
    if (QTreeWidgetItem* item = itemAt(point); item != nullptr && !item->isSelected()) {
      SelectItemAtPoint(point, event->modifiers());
    }
    // The base class does not see the right button, so it can neither change the selection nor
    // begin a drag.
    event->accept();
    return;
  }
  CDragTreeCtrl::mousePressEvent(event);
}

void CDataSourceView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->ignore();
    return;
  }
  // The item view would take a release outside the tree for a click on nothing and clear the
  // selection, which the drop's receivers still read (the SQL Query window inserts the names).
  const bool dropping = IsDragging();
  const QList<QTreeWidgetItem*> dragged = dropping ? selectedItems() : QList<QTreeWidgetItem*>();
  CDragTreeCtrl::mouseReleaseEvent(event);
  if (!dropping || selectedItems() == dragged) return;
  // The selection is put back silently, or the handler would rebuild the property pages for items
  // that never really changed.
  const bool blocked = blockSignals(true);
  for (QTreeWidgetItem* item : dragged) item->setSelected(true);
  blockSignals(blocked);
}

void CDataSourceView::keyPressEvent(QKeyEvent* event) { CDragTreeCtrl::keyPressEvent(event); }

// Messages and routing.

bool CDataSourceView::UpdateCommand(Command id, CommandState& state) {
  return CCommandTarget::UpdateCommand(id, state);
}

bool CDataSourceView::RunCommand(Command id) { return CCommandTarget::RunCommand(id); }

// Answers 1 for the message it handled and 0 for the others.
long CDataSourceView::HandleMessage(const WindowMessage& message) {
  if (message.id == Msg::kShowProperties) {
    OnPropertiesCommand();
    return 1;
  }
  return 0;
}

}  // namespace velmo
