#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "editor/common/catalog.h"
#include "editor/common/preferences_file.h"
#include "editor/common/table_drag_list.h"
#include "editor/datasources/data_source_info.h"
#include "editor/datasources/data_source_view.h"
#include "editor/datasources/datasource_dialogs.h"
#include "editor/datasources/odbc_installer.h"
#include "editor/datasources/pages/data_source_pages.h"
#include "editor/datasources/remembered_tables.h"
#include "editor/datasources/select_tables_dialog.h"
#include "editor/datasources/type_managers.h"
#include "editor/framework/registry.h"
#include "editor/shell/property_dlg.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"
#include "tests/support/standins/oci_standin.h"

namespace velmo::test {
namespace {

namespace oci = velmo::test::oci_standin;

// Expands with a double click on the node; it loads once the click has been handled.
void Expand(QTreeWidgetItem* item) {
  QTreeWidget* tree = item->treeWidget();
  // An item below a collapsed parent has no rectangle to click, so the parents are opened first,
  // from the nearest up to the root.
  for (QTreeWidgetItem* at = item->parent(); at != nullptr; at = at->parent()) {
    at->setExpanded(true);
  }
  // The click goes to viewport coordinates, so the item has to be scrolled into sight.
  tree->scrollToItem(item);
  QCoreApplication::processEvents();
  // Skipped for an expanded node, which a double click would close again.
  if (!item->isExpanded()) DoubleClick(tree->viewport(), tree->visualItemRect(item).center());
  QCoreApplication::processEvents();
}

// Gives the first column's text of the direct children. A null item gives an empty list, so a node
// that isn't there fails the comparison and doesn't crash the test.
QStringList Labels(const QTreeWidgetItem* item) {
  QStringList labels;
  for (int i = 0; item != nullptr && i < item->childCount(); ++i) labels << item->child(i)->text(0);
  return labels;
}

// A file that can't be opened reads as an empty string, so a check that a text is absent needs
// another one beside it that proves the file was read.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The editor started over the test databases, with the data-source tree shown.
class DataSourceViewTest : public EditorTest {
 protected:
  void SetUp() override {
    OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
    // Starts from no database, as the CREATE TABLE statements below would fail on tables left from
    // the test before.
    std::filesystem::remove(environment.SqliteFile());
    Sqlite("CREATE TABLE orders (id INTEGER, note VARCHAR(20), placed DATE)");
    Sqlite("CREATE TABLE customers (name VARCHAR(20), id INTEGER)");
    EditorTest::SetUp();
    view = App().GetDataSourceView();
    ASSERT_NE(view, nullptr);
    Frame().ShowDockingBar(Frame().WorkspaceBar(), true);
    ASSERT_TRUE(ClickTab(Frame().WorkspaceBar()->Tabs(), "Data Sources"));
  }
  void TearDown() override { EditorTest::TearDown(); }
  // Quits the editor and starts it again over the same settings, the tree on show.
  void StartAgain() {
    Restart();
    // The old view went with the old editor. Pointers to its items are dead as well, so tests look
    // up their nodes again after this call.
    view = App().GetDataSourceView();
    ASSERT_NE(view, nullptr);
    Frame().ShowDockingBar(Frame().WorkspaceBar(), true);
    ASSERT_TRUE(ClickTab(Frame().WorkspaceBar()->Tabs(), "Data Sources"));
  }

  static void Sqlite(const std::string& sql) {
    // Leaves just this helper on failure; the test itself goes on and fails at its later checks.
    ASSERT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "", sql), "") << sql;
  }

  // Looks for ODBC sources unless told otherwise; tests of Oracle definitions have to pass the
  // type.
  QTreeWidgetItem* Node(const std::string& name, FourCC type = kOdbcSource) {
    return view->FindNode(name, type);
  }
  // The node without a login prompt (as after "Remember") and with the login given.
  QTreeWidgetItem* Quiet(const std::string& name, const std::string& user = "",
                         const std::string& password = "") {
    QTreeWidgetItem* item = Node(name);
    EXPECT_NE(item, nullptr) << name;
    if (item == nullptr) return nullptr;
    CDSInfo* node = view->NodeInfo(item);
    // Set on the node in the running editor. With the prompt left on, Expand would open a login
    // dialog that the test hasn't scripted.
    node->SetLoginPrompt(false);
    node->SetText(DSText::kUser, user);
    node->SetText(DSText::kPassword, password);
    return item;
  }
  // Clicks the node, as the user selects it.
  void Select(QTreeWidgetItem* item) { ClickTreeItem(view, item); }
  // Matches the label exactly among the direct children. Null goes in and comes out without harm,
  // so lookups can be chained.
  static QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& label) {
    for (int i = 0; item != nullptr && i < item->childCount(); ++i) {
      if (item->child(i)->text(0) == label) return item->child(i);
    }
    return nullptr;
  }

  CDataSourceView* view = nullptr;
};

TEST_F(DataSourceViewTest, ListsTheDataSourcesOfOdbcAndOracleOnly) {
  // The order matters beyond this test: others take topLevelItem(0) for the ODBC root and
  // topLevelItem(1) for the Oracle one.
  EXPECT_EQ(Labels(view->invisibleRootItem()), (QStringList{"ODBC", "Oracle"}));
  QTreeWidgetItem* sqlite = Node(OdbcTestEnvironment::kSqliteDsn);
  ASSERT_NE(sqlite, nullptr);
  EXPECT_FALSE(view->NodeInfo(sqlite)->IsConnected());
  EXPECT_EQ(sqlite->childCount(), 0);
  // The node has no children before it is loaded, so the arrow has to be forced; without it there
  // would be nothing to show that the node can be expanded.
  EXPECT_EQ(sqlite->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
}

TEST_F(DataSourceViewTest, ExpandingLoadsTablesAndColumnsAndDragsThemOut) {
  // The user name is given for the label here: it appears in parentheses behind the data source's
  // name once the node is connected.
  QTreeWidgetItem* item = Quiet(OdbcTestEnvironment::kSqliteDsn, "ann");
  Expand(item);
  CDSInfo* node = view->NodeInfo(item);
  ASSERT_TRUE(node->IsConnected());
  EXPECT_EQ(item->text(0), QStringLiteral("velmo_sqlite (ann)"));
  // The tables were created the other way round, orders first; the tree lists them by name.
  // Columns keep the order of their declaration, as customers shows further down with name before
  // id.
  EXPECT_EQ(Labels(item), (QStringList{"customers", "orders"}));
  QTreeWidgetItem* orders = Child(item, "orders");
  EXPECT_EQ(Labels(orders), (QStringList{"id", "note", "placed"}));
  EXPECT_EQ(view->LevelOf(orders->child(0)), CDataSourceView::Level::kColumn);
  // id has the first column of a key type in orders, so it carries the guessed key mark.
  EXPECT_EQ(view->ColumnOf(orders->child(0))->IsPrimaryKey(), 1);

  // Current only once made so; lookups go to the current catalog.
  EXPECT_EQ(view->FindTable("orders"), nullptr);
  view->SetCurrentDataSource(node);
  EXPECT_EQ(view->CurrentDataSource(), node);
  EXPECT_EQ(item->font(0).bold(), true);
  EXPECT_EQ(view->FindTable("ORDERS"), view->TableOf(orders));
  EXPECT_EQ(view->FindColumn("orders", "NOTE"), view->ColumnOf(orders->child(1)));
  // A qualified name has to match in its owner too; this table has no owner dbo, so the name isn't
  // found by its last part alone.
  EXPECT_EQ(view->FindTable("dbo.orders"), nullptr);

  // A table with two of its own columns arrives once, with all its columns once.
  Select(orders);
  for (QTreeWidgetItem* also :
       {orders->child(0), orders->child(2), Child(item, "customers")->child(0)}) {
    // Control adds to the selection, which ends up as the table orders, two of its columns and one
    // column of customers.
    ClickTreeItem(view, also, Qt::ControlModifier);
  }
  // The names follow the tree from top to bottom, not the order of the clicks: name belongs to
  // customers, which stands above orders.
  EXPECT_EQ(view->GetSelectedTableNames(), (QStringList{"name", "orders", "id", "placed"}));
  const CTableDragList* payload = view->BuildDragPayload(QPoint(5, 5));
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->source, node);
  // Four selected items make two tables. From customers just the picked column travels, one of
  // two; orders was selected itself, so it brings its three columns, and id and placed, picked as
  // well, add nothing.
  ASSERT_EQ(payload->GetCount(), 2);
  EXPECT_EQ(payload->GetAt(0)->GetName(), "customers");
  EXPECT_EQ(payload->GetAt(0)->Columns().GetCount(), 1u);
  EXPECT_EQ(payload->GetAt(1)->GetName(), "orders");
  EXPECT_EQ(payload->GetAt(1)->Columns().GetCount(), 3u);

  // A root with a table refuses the drag.
  ClickTreeItem(view, view->topLevelItem(0), Qt::ControlModifier);
  // The refusal shows in two places, as a null payload and in the view's flag.
  EXPECT_EQ(view->BuildDragPayload(QPoint(5, 5)), nullptr);
  EXPECT_FALSE(view->drag_allowed);
}

TEST_F(DataSourceViewTest, AnotherWindowOpensADataSourceWithItsOwnLoginAndMakesItCurrent) {
  // The definition is matched to a node by its host, which for ODBC holds the data source's name,
  // and by its user once the node is loaded.
  CDSPref definition;
  definition.SetTypeCode(kOdbcSource);
  definition.SetText(DSText::kHost, OdbcTestEnvironment::kSqliteDsn);
  definition.SetText(DSText::kUser, "editor");
  // The node would ask for a login; the caller's is used instead.
  ASSERT_TRUE(view->NodeInfo(Node(OdbcTestEnvironment::kSqliteDsn))->LoginPrompt());
  // One call connects with the caller's login, loads the catalog and makes the source current:
  // nothing else is called before the lookups below. No dialog is queued, so a login prompt here
  // would have no one to answer it.
  ASSERT_TRUE(App().OpenDataSource(&definition));
  CDSInfo* node = view->NodeInfo(Node(OdbcTestEnvironment::kSqliteDsn));
  EXPECT_TRUE(App().IsDataSourceOpen(&definition));
  EXPECT_EQ(App().GetCurrentDataSource(), node);
  // Gives the name as the catalog spells it, whatever the case of the question.
  EXPECT_EQ(App().FindTableName("ORDERS"), "orders");
  EXPECT_NE(App().FindColumn("customers", "name"), nullptr);

  // A definition of another user matches no loaded node: no current data source.
  definition.SetText(DSText::kUser, "someone");
  App().SetCurrentDataSource(&definition);
  // Naming a source that isn't loaded clears the current one; keeping the previous one would let
  // the lookups answer from the wrong catalog.
  EXPECT_EQ(App().GetCurrentDataSource(), nullptr);
  EXPECT_EQ(App().FindTable("orders"), nullptr);
  // One that names no node at all cannot be opened.
  definition.SetText(DSText::kHost, "nowhere");
  EXPECT_FALSE(App().OpenDataSource(&definition));
}

TEST_F(DataSourceViewTest, DraggedColumnsReachTheWindowTheyAreDroppedOn) {
  QTreeWidgetItem* item = Quiet(OdbcTestEnvironment::kSqliteDsn);
  Expand(item);
  QTreeWidgetItem* orders = Child(item, "orders");
  ASSERT_NE(orders, nullptr);
  // orders is still collapsed. Scrolling to an item opens its parents, which gives the column a
  // place on screen from which the drag can start.
  view->scrollToItem(orders->child(1));

  // A window that records the drop it is posted.
  class Target : public QWidget, public CMessageTarget {
   public:
    // Answers 1 for a drop and 0 for other messages. Table name and column count are copied out
    // while the message is being handled, so the target keeps no pointer into the payload.
    long HandleMessage(const WindowMessage& message) override {
      if (message.id != Msg::kDropItems) return 0;
      const auto* payload = message.Payload<const CTableDragList*>();
      // The payload is a pointer to the list's pointer, hence the two null checks before the list
      // is touched.
      if (payload != nullptr && *payload != nullptr && (*payload)->GetCount() == 1) {
        table = (*payload)->GetAt(0)->GetName();
        columns = static_cast<int>((*payload)->GetAt(0)->Columns().GetCount());
      }
      return 1;
    }
    std::string table;
    int columns = 0;
  } target;
  target.resize(200, 200);
  target.show();
  // A window that isn't on screen yet can't receive the drop.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
  Select(orders->child(1));
  DragWithMouse(view->viewport(), TreeLabelPoint(view, orders->child(1)), &target,
                QPoint(100, 100));
  // The drop is posted, not sent, so the event loop has to run before the target has seen it.
  QTest::qWait(50);
  EXPECT_EQ(target.table, "orders");
  // Just the dragged column comes along, not the three that the table has.
  EXPECT_EQ(target.columns, 1);
}

TEST_F(DataSourceViewTest, AWrongPasswordAMissingDriverAndAStoppedServerSaySoAndLeaveTheNode) {
  ASSERT_EQ(OdbcTestEnvironment::Get().PostgresProblem(), "");
  // The driver is given as a path to a library that doesn't exist, so connecting fails before any
  // server is asked.
  OdbcDataSourceEntry broken{"no_driver", "/nonexistent/libnothing.so", false, {}};
  ASSERT_TRUE(COdbcInstaller::Write(broken));
  // A valid driver, but a port where no database server is expected, which stands for a server
  // that was stopped.
  OdbcDataSourceEntry stopped{"stopped_pg",
                              "VelmoPostgreSQL",
                              false,
                              {{"Servername", "127.0.0.1"}, {"Port", "1"}, {"Database", "x"}}};
  ASSERT_TRUE(COdbcInstaller::Write(stopped));
  StartAgain();  // the editor started again lists them

  struct Case {
    std::string name, user, password;
  };
  // Three causes, a rejected password, a driver that can't be loaded and a server that can't be
  // reached, have to end in the same way for the user.
  for (const Case& c :
       {Case{OdbcTestEnvironment::kPostgresDsn, OdbcTestEnvironment::kPostgresUser, "wrong"},
        Case{"no_driver", "", ""}, Case{"stopped_pg", "velmo", "x"}}) {
    SCOPED_TRACE(c.name);
    // Drops the messages of the case before, so that the count below is about this one alone.
    CScriptedUi::Get().Reset();
    CScriptedUi::Get().QueueAnswer(Answer::kOk);
    QTreeWidgetItem* item = Quiet(c.name, c.user, c.password);
    Expand(item);
    ASSERT_EQ(CScriptedUi::Get().Messages().size(), 1u);
    const QString text = CScriptedUi::Get().Messages()[0].text;
    EXPECT_TRUE(text.startsWith("Couldn't connect to the data source \"" +
                                QString::fromStdString(c.name) + "\"."))
        << text.toStdString();
    // The driver's own reason follows.
    EXPECT_TRUE(text.contains("The data source said:")) << text.toStdString();
    // The node is left as it was before the attempt: not connected, closed, and with its arrow, so
    // the user can correct the login and expand it again.
    EXPECT_FALSE(view->NodeInfo(item)->IsConnected());
    EXPECT_FALSE(item->isExpanded());
    EXPECT_EQ(item->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  }
  // The editor goes on: the right password loads the tables.
  QTreeWidgetItem* pg = Quiet(OdbcTestEnvironment::kPostgresDsn, OdbcTestEnvironment::kPostgresUser,
                              OdbcTestEnvironment::kPostgresPassword);
  ASSERT_EQ(OdbcTestEnvironment::Run(
                OdbcTestEnvironment::kPostgresDsn, OdbcTestEnvironment::kPostgresUser,
                OdbcTestEnvironment::kPostgresPassword,
                "CREATE TABLE IF NOT EXISTS view_probe (id INTEGER PRIMARY KEY)"),
            "");
  Expand(pg);
  EXPECT_TRUE(view->NodeInfo(pg)->IsConnected());
  // Asks just for its own table, since other tests may have left theirs in the same database.
  EXPECT_TRUE(Labels(pg).contains("view_probe"));

  // Select Tables that cannot connect says so too, and keeps the tables.
  view->NodeInfo(pg)->SetText(DSText::kPassword, "wrong");
  CScriptedUi::Get().Reset();
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  Select(pg);
  // The command counts as run even though the connection fails; the failure is told by the message
  // alone.
  EXPECT_TRUE(Run(Command::kDataSourceSelectTables));
  ASSERT_EQ(CScriptedUi::Get().Messages().size(), 1u);
  EXPECT_TRUE(CScriptedUi::Get().Messages()[0].text.contains("password authentication failed"));
  // The tables of the earlier load must outlive the failed attempt, so the old list may not be
  // dropped before the new connection stands.
  EXPECT_TRUE(Labels(pg).contains("view_probe"));
}

// Expanding a data source whose definition asks for a login: the dialog closes only once the typed
// login connected.
TEST_F(DataSourceViewTest, TheLoginDialogClosesOnlyOnceConnected) {
  ASSERT_EQ(OdbcTestEnvironment::Get().PostgresProblem(), "");
  // A data source loads only with a table to show.
  ASSERT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kPostgresDsn,
                                     OdbcTestEnvironment::kPostgresUser,
                                     OdbcTestEnvironment::kPostgresPassword,
                                     "CREATE TABLE IF NOT EXISTS login_check (id INTEGER)"),
            "");
  QTreeWidgetItem* item = Node(OdbcTestEnvironment::kPostgresDsn);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(view->NodeInfo(item)->LoginPrompt());
  int shown = 0;
  // One run of the dialog covers both attempts. The wrong password brings a message and leaves the
  // dialog open with the user name kept; the right one closes it.
  CScriptedUi::Get().QueueDialog([&shown](QDialog& dialog) {
    ++shown;
    EXPECT_EQ(dialog.windowTitle(), OdbcTestEnvironment::kPostgresDsn);
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "user", OdbcTestEnvironment::kPostgresUser));
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "password", "wrong"));
    // Queued just before the click on OK, because the message appears while the login dialog is
    // still open and has to be answered from here.
    CScriptedUi::Get().QueueAnswer(Answer::kOk);
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.findChild<QLineEdit*>("user")->text(), OdbcTestEnvironment::kPostgresUser);
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "password", OdbcTestEnvironment::kPostgresPassword));
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    EXPECT_FALSE(dialog.isVisible());
    // The dialog has been closed by its own OK, so its own result is handed back.
    return dialog.result();
  });
  Expand(item);
  // Counts one, so the second attempt was made in the same dialog and not in a new one.
  EXPECT_EQ(shown, 1);
  // The single message belongs to the wrong password; the successful attempt says nothing.
  ASSERT_EQ(CScriptedUi::Get().Messages().size(), 1u);
  EXPECT_TRUE(CScriptedUi::Get().Messages()[0].text.startsWith(
      QStringLiteral("Couldn't connect to the data source \"velmo_pg\".")));
  EXPECT_TRUE(view->NodeInfo(item)->IsConnected());
  EXPECT_TRUE(item->isExpanded());
  EXPECT_EQ(item->text(0), QStringLiteral("velmo_pg (velmo)"));
  (void)OdbcTestEnvironment::Run(
      OdbcTestEnvironment::kPostgresDsn, OdbcTestEnvironment::kPostgresUser,
      OdbcTestEnvironment::kPostgresPassword, "DROP TABLE IF EXISTS login_check");
}

TEST_F(DataSourceViewTest, ARememberedLoginIsStoredEncipheredAndUsedWithoutAsking) {
  QTreeWidgetItem* pg = Node(OdbcTestEnvironment::kPostgresDsn);
  ASSERT_NE(pg, nullptr);
  ASSERT_TRUE(view->NodeInfo(pg)->LoginPrompt());
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "user", OdbcTestEnvironment::kPostgresUser));
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "password", OdbcTestEnvironment::kPostgresPassword));
    // Without this box the login would serve for the session only and the prompt would stay on in
    // the definition.
    ClickIndicator(dialog.findChild<QCheckBox*>("remember"));
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("remember")->isChecked());
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    return dialog.result();
  });
  Expand(pg);
  ASSERT_TRUE(view->NodeInfo(pg)->IsConnected());
  EXPECT_EQ(pg->text(0), QStringLiteral("velmo_pg (velmo)"));

  // A fresh manager list reads the store, so the checks are about what was saved and not about
  // what the node holds in memory.
  TDSrcTypeManagerList managers;
  CDSPref stored;
  ASSERT_EQ(
      managers.FindByType(kOdbcSource)->ReadDefinition(OdbcTestEnvironment::kPostgresDsn, &stored),
      Status::Ok);
  // Remembering does two things: it saves user and password, and it turns the prompt off. The
  // restart below depends on both.
  EXPECT_FALSE(stored.LoginPrompt());
  EXPECT_EQ(stored.GetUser(), OdbcTestEnvironment::kPostgresUser);
  EXPECT_EQ(stored.GetPassword(), OdbcTestEnvironment::kPostgresPassword);
  // Nowhere in the settings in the clear.
  const std::string settings = ReadFile(TestSettingsRoot() / "config" / "Nordwick" / "registry");
  // Finding the data source's name proves that the right file was read. Without this, the search
  // for the password would also come up empty on a file that is missing.
  EXPECT_NE(settings.find("velmo_pg"), std::string::npos);
  EXPECT_EQ(settings.find(OdbcTestEnvironment::kPostgresPassword), std::string::npos);

  // The next start connects without asking.
  StartAgain();
  QTreeWidgetItem* second = Node(OdbcTestEnvironment::kPostgresDsn);
  ASSERT_NE(second, nullptr);
  // Neither Quiet nor a scripted dialog is used here, so the connection can succeed only with the
  // stored login.
  Expand(second);
  EXPECT_TRUE(view->NodeInfo(second)->IsConnected());
}

TEST_F(DataSourceViewTest, DeleteRemovesTheNodesOwnDefinitionEvenWithParenthesesInItsName) {
  TDSrcTypeManagerList managers;
  TDSrcTypeManager* oracle = managers.FindByType(kOracleSource);
  // The two names differ just in the part in parentheses. Tree labels show the user in the same
  // form, as in "velmo_sqlite (ann)", so a name cut from the label would turn Sales (old) into
  // Sales and delete the wrong definition.
  for (const char* name : {"Sales", "Sales (old)"}) {
    CDSPref definition;
    definition.SetTypeCode(kOracleSource);
    definition.SetText(DSText::kHost, std::string(name) + "@orcl");
    ASSERT_EQ(oracle->SaveDefinition(name, definition), Status::Ok);
  }
  StartAgain();  // the editor started again lists them
  QTreeWidgetItem* old = Node("Sales (old)", kOracleSource);
  ASSERT_NE(old, nullptr);
  Select(old);
  ASSERT_TRUE(view->IsCommandEnabled(Command::kDataSourceDelete));
  // Answering No comes first, to show that the question is asked before anything is removed.
  CScriptedUi::Get().QueueAnswer(Answer::kNo);
  EXPECT_TRUE(Run(Command::kDataSourceDelete));
  EXPECT_NE(Node("Sales (old)", kOracleSource), nullptr);
  EXPECT_EQ(CScriptedUi::Get().Messages().back().text,
            QStringLiteral("Are you sure you want to remove the Sales (old) data source?\n"));
  // Enter alone keeps the data source.
  EXPECT_EQ(CScriptedUi::Get().Messages().back().default_answer, Answer::kNo);

  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  EXPECT_TRUE(Run(Command::kDataSourceDelete));
  EXPECT_EQ(Node("Sales (old)", kOracleSource), nullptr);
  CDSPref read;
  // Tree and store are checked apart: the node could vanish while its definition stayed and came
  // back at the next start.
  EXPECT_NE(oracle->ReadDefinition("Sales (old)", &read), Status::Ok);
  EXPECT_EQ(oracle->ReadDefinition("Sales", &read), Status::Ok);
  EXPECT_NE(Node("Sales", kOracleSource), nullptr);
}

TEST_F(DataSourceViewTest, EditDeleteIsGreyedInTheTreeWhereOnlyTheDataSourceMenuDeletes) {
  QTreeWidgetItem* sqlite = Node(OdbcTestEnvironment::kSqliteDsn);
  ASSERT_NE(sqlite, nullptr);
  Frame().activateWindow();
  // Keyboard focus exists only in an active window, and the check of focusWidget below relies on
  // it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  for (QTreeWidgetItem* item : {sqlite->parent(), sqlite}) {
    Select(item);
    view->setFocus();
    QApplication::processEvents();
    // The state of Edit > Delete follows the focused widget, so the result means something only if
    // the tree really has the focus.
    ASSERT_EQ(QApplication::focusWidget(), view);
    EXPECT_FALSE(Enabled(Command::kEditDelete)) << item->text(0).toStdString();
  }
  // The loop ended on the data source, which is still selected; its own Delete is available where
  // the Edit menu's is not.
  EXPECT_TRUE(view->IsCommandEnabled(Command::kDataSourceDelete));
}

TEST_F(DataSourceViewTest, NewAndModifyFollowTheDataSourceFileAndARenameReplacesTheNode) {
  Select(view->topLevelItem(0));
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_TRUE(ChooseInCombo(dialog.findChild<QComboBox*>("driver"), "VelmoSQLite"));
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "name", "fresh"));
    EXPECT_TRUE(ClickNamedButton(&dialog, "add"));
    // The grid holds one keyword per row, its name in column 0 and its value in column 1; a row
    // has to be added before its cells can be filled.
    auto* rows = dialog.findChild<QTableWidget*>("keywords");
    EXPECT_TRUE(RetypeTableCell(rows, 0, 0, "Database"));
    EXPECT_TRUE(RetypeTableCell(rows, 0, 1, "/tmp/fresh.db"));
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    return QDialog::Accepted;
  });
  EXPECT_TRUE(Run(Command::kDataSourceNewOdbc));
  QTreeWidgetItem* fresh = Node("fresh");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->parent(), view->topLevelItem(0));

  Select(fresh);
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "name", "renamed"));
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    return QDialog::Accepted;
  });
  EXPECT_TRUE(Run(Command::kDataSourceModify));
  // A rename must not leave both nodes behind. The same is checked in the file, where each data
  // source has a section headed by its name in brackets.
  EXPECT_EQ(Node("fresh"), nullptr);
  EXPECT_NE(Node("renamed"), nullptr);
  const std::string ini = ReadFile(OdbcTestEnvironment::Get().Folder() / "odbc-user.ini");
  EXPECT_EQ(ini.find("[fresh]"), std::string::npos);
  EXPECT_NE(ini.find("[renamed]"), std::string::npos);

  // A cancelled dialog changes nothing.
  Select(Node("renamed"));
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_TRUE(ClickButton(&dialog, "Cancel"));
    return QDialog::Rejected;
  });
  // A cancelled dialog still counts as a command that ran; that nothing changed shows in the node
  // alone.
  EXPECT_TRUE(Run(Command::kDataSourceModify));
  EXPECT_NE(Node("renamed"), nullptr);
  // Takes the entry out again, so the user's file doesn't carry it into later tests.
  ASSERT_TRUE(COdbcInstaller::Remove("renamed", false));
}

// New > ODBC... refuses a name or keyword that would rewrite the driver manager's files, and a
// name that is taken, and writes nothing.
// New > ODBC... writes the user's file, with the keywords of the grid's rows; Modify... moves the
// data source into the system's file; Delete takes it out.
TEST_F(DataSourceViewTest, OdbcDataSourcesAreMadeChangedAndRemovedInTheirOwnFiles) {
  // Two files are watched, because a data source lives in the user's or the system's file and
  // Modify can move it from one to the other.
  const std::filesystem::path user_ini = OdbcTestEnvironment::Get().Folder() / "odbc-user.ini";
  const std::filesystem::path system_ini = OdbcTestEnvironment::Get().SystemFolder() / "odbc.ini";
  Select(view->topLevelItem(0));
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_TRUE(ChooseInCombo(dialog.findChild<QComboBox*>("driver"), "VelmoSQLite"));
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "name", "scratch"));
    auto* remove = dialog.findChild<QPushButton*>("remove");
    EXPECT_FALSE(remove->isEnabled());  // nothing to remove yet
    EXPECT_TRUE(ClickNamedButton(&dialog, "add"));
    auto* rows = dialog.findChild<QTableWidget*>("keywords");
    EXPECT_TRUE(RetypeTableCell(rows, 0, 0, "Database"));
    EXPECT_TRUE(RetypeTableCell(rows, 0, 1, "/tmp/scratch.db"));
    // A new row is the current one, and Remove takes it.
    EXPECT_TRUE(ClickNamedButton(&dialog, "add"));
    // Rows count from zero, so the second row is current right after it was added. Remove takes
    // that one and leaves the row with the keyword.
    EXPECT_EQ(rows->currentRow(), 1);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(rows->rowCount(), 1);
    // Makes the remaining row current by clicking its first cell, so that Remove has a row to act
    // on.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualItemRect(rows->item(0, 0)).center());
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(rows->rowCount(), 0);
    // With the last row gone the button is disabled again, as it was at the start.
    EXPECT_FALSE(remove->isEnabled());
    // Fills the grid once more, so the data source is saved with a keyword that the Modify step
    // can find again.
    EXPECT_TRUE(ClickNamedButton(&dialog, "add"));
    EXPECT_TRUE(RetypeTableCell(rows, 0, 0, "Database"));
    EXPECT_TRUE(RetypeTableCell(rows, 0, 1, "/tmp/scratch.db"));
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    return QDialog::Accepted;
  });
  ASSERT_TRUE(Run(Command::kDataSourceNewOdbc));
  EXPECT_TRUE(CScriptedUi::Get().Done());
  // The section stands in the user's file, and the driver lookup on the next lines agrees with it.
  EXPECT_NE(ReadFile(user_ini).find("[scratch]"), std::string::npos);
  EXPECT_FALSE(TODBCDSrcManager::IsSystemDataSource("scratch"));
  EXPECT_EQ(TODBCDSrcManager::FindDriver("scratch"), "VelmoSQLite");
  ASSERT_NE(Node("scratch"), nullptr);

  // Modify: it moves into the system's file, keeping its keywords.
  Select(Node("scratch"));
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_EQ(dialog.findChild<QLineEdit*>("name")->text(), "scratch");
    // The path comes back from the file, which shows that the dialog was filled from what New had
    // written.
    EXPECT_EQ(dialog.findChild<QTableWidget*>("keywords")->item(0, 1)->text(), "/tmp/scratch.db");
    auto* system = dialog.findChild<QRadioButton*>("system");
    ClickIndicator(system);
    EXPECT_TRUE(system->isChecked());
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    return QDialog::Accepted;
  });
  ASSERT_TRUE(Run(Command::kDataSourceModify));
  EXPECT_TRUE(CScriptedUi::Get().Done());
  // Both files have to be looked at: writing the new section without removing the old one would
  // leave the name defined twice.
  EXPECT_EQ(ReadFile(user_ini).find("[scratch]"), std::string::npos);
  EXPECT_NE(ReadFile(system_ini).find("/tmp/scratch.db"), std::string::npos);
  EXPECT_TRUE(TODBCDSrcManager::IsSystemDataSource("scratch"));

  Select(Node("scratch"));
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  ASSERT_TRUE(Run(Command::kDataSourceDelete));
  EXPECT_EQ(Node("scratch"), nullptr);
  // The delete has to follow the data source to the system's file. Once no file defines the name,
  // the driver lookup answers with an empty string.
  EXPECT_EQ(ReadFile(system_ini).find("[scratch]"), std::string::npos);
  EXPECT_EQ(TODBCDSrcManager::FindDriver("scratch"), "");
}

TEST_F(DataSourceViewTest, OracleDefinitionsAreRenamedWithoutLeavingTheOldName) {
  TDSrcTypeManagerList managers;
  TDSrcTypeManager* oracle = managers.FindByType(kOracleSource);
  // The stand-in Oracle client is loaded here, so nothing is said about a missing one.
  Select(view->topLevelItem(1));
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    // A new definition starts with this name in the field, and retyping replaces it.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("name")->text(), "Untitled");
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "name", "Ledger"));
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "connectString", "scott@orcl"));
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    return QDialog::Accepted;
  });
  ASSERT_TRUE(Run(Command::kDataSourceNewOracle));
  EXPECT_TRUE(CScriptedUi::Get().Done());
  CDSPref read;
  ASSERT_EQ(oracle->ReadDefinition("Ledger", &read), Status::Ok);
  // What the dialog calls the connect string is kept in the definition's host text.
  EXPECT_EQ(read.GetHost(), "scott@orcl");
  EXPECT_EQ(read.TypeCode(), kOracleSource);
  ASSERT_NE(Node("Ledger", kOracleSource), nullptr);

  // A login stored with the definition, which the dialog does not show.
  read.SetText(DSText::kUser, "scott");
  // Saved straight to the store after the node was made. Modify can keep this user only if it
  // starts from the stored definition and changes just the fields of the dialog.
  ASSERT_EQ(oracle->SaveDefinition("Ledger", read), Status::Ok);
  Select(Node("Ledger", kOracleSource));
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "name", "Ledger 2"));
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    return QDialog::Accepted;
  });
  ASSERT_TRUE(Run(Command::kDataSourceModify));
  EXPECT_TRUE(CScriptedUi::Get().Done());
  EXPECT_EQ(Node("Ledger", kOracleSource), nullptr);
  EXPECT_NE(Node("Ledger 2", kOracleSource), nullptr);
  CDSBasicInfoArray listed;
  // Lists what the store holds. A single entry shows that the rename removed the old name and
  // didn't just add the new one.
  EXPECT_EQ(oracle->ListDataSources(listed), 0);
  ASSERT_EQ(listed.GetCount(), 1u);
  EXPECT_EQ(listed.GetObjectAt(0)->GetName(), "Ledger 2");
  CDSPref renamed;
  ASSERT_EQ(oracle->ReadDefinition("Ledger 2", &renamed), Status::Ok);
  EXPECT_EQ(renamed.GetUser(), "scott");  // what was not in the dialog stays
  EXPECT_EQ(renamed.GetHost(), "scott@orcl");

  // Cancelled: nothing changes.
  Select(Node("Ledger 2", kOracleSource));
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_TRUE(ClickButton(&dialog, "Cancel"));
    return QDialog::Rejected;
  });
  ASSERT_TRUE(Run(Command::kDataSourceModify));
  EXPECT_NE(Node("Ledger 2", kOracleSource), nullptr);
}

TEST_F(DataSourceViewTest, NewOdbcRefusesTextsThatWouldRewriteTheFileAndTakenNames) {
  const std::filesystem::path user_ini = OdbcTestEnvironment::Get().Folder() / "odbc-user.ini";
  const std::filesystem::path system_ini = OdbcTestEnvironment::Get().SystemFolder() / "odbc.ini";
  // Both files are taken together, so a refused entry that slipped into either one would show in
  // the comparison at the end.
  const std::string before = ReadFile(user_ini) + ReadFile(system_ini);
  struct Case {
    const char* name;
    const char* key;
    const char* value;
  };
  QTreeWidgetItem* odbc = view->topLevelItem(0);
  // Written as it stands, the first value would open a second [velmo_pg] section in the file.
  // Data=base would be read back as the keyword Data with the value base=x, and a bracket in the
  // name would upset the section's header. The last name is well formed but taken.
  for (const Case& bad :
       {Case{"evil", "Database", "x\n[velmo_pg]\nDriver=x"}, Case{"evil", "Data=base", "x"},
        Case{"ev[il", "Database", "x"}, Case{OdbcTestEnvironment::kPostgresDsn, "Database", "x"}}) {
    SCOPED_TRACE(std::string(bad.name) + " " + bad.key);
    // Starts as Accepted, so the check after the menu fails too if the dialog never came up.
    int result = QDialog::Accepted;
    CScriptedUi::Get().QueueDialog([&bad, &result](QDialog& fresh) {
      EXPECT_TRUE(RetypeNamedEdit(&fresh, "name", QString::fromUtf8(bad.name)));
      EXPECT_TRUE(ChooseInCombo(fresh.findChild<QComboBox*>("driver"), "VelmoSQLite"));
      EXPECT_TRUE(ClickNamedButton(&fresh, "add"));
      auto* rows = fresh.findChild<QTableWidget*>("keywords");
      EXPECT_TRUE(RetypeTableCell(rows, 0, 0, QString::fromUtf8(bad.key)));
      // Pasted and not typed, since the first value contains line breaks, which keystrokes
      // wouldn't put into the cell.
      EXPECT_TRUE(PasteIntoTableCell(rows, 0, 1, QString::fromUtf8(bad.value)));
      // Each refusal is told in a message; its answer has to be waiting before OK is clicked.
      CScriptedUi::Get().QueueAnswer(Answer::kOk);
      EXPECT_TRUE(ClickButton(&fresh, "OK"));
      result = fresh.result();
      // A refused entry leaves the dialog open for correction, so it has to be closed here before
      // the menu call can return.
      if (fresh.isVisible()) EXPECT_TRUE(ClickButton(&fresh, "Cancel"));
      return QDialog::Rejected;
    });
    ASSERT_FALSE(
        RightClickMenu(view->viewport(), view->visualItemRect(odbc).center(), {"New", "ODBC..."})
            .empty());
    EXPECT_TRUE(CScriptedUi::Get().Done());
    EXPECT_NE(result, QDialog::Accepted);
  }
  // One message for each of the four cases, as the messages aren't reset in the loop.
  EXPECT_EQ(CScriptedUi::Get().Messages().size(), 4u);
  EXPECT_EQ(ReadFile(user_ini) + ReadFile(system_ini), before);
  EXPECT_EQ(Node("evil"), nullptr);
}

TEST_F(DataSourceViewTest, NewOracleWantsANameAndAConnectString) {
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    // Taken by its role in the button box, so that its enabled state can be followed while the
    // fields change.
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("name")->text(), "Untitled");
    // The name is filled in already, so it is the empty connect string that keeps OK disabled.
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "connectString", "scott@orcl"));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "name", QString()));
    // The other way round: a connect string without a name isn't enough either.
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "name", "Ledger"));
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "connectString", QString(256, 'x')));
    EXPECT_FALSE(ok->isEnabled());  // longer than 255
    EXPECT_TRUE(ClickButton(&dialog, "Cancel"));
    return QDialog::Rejected;
  });
  QTreeWidgetItem* oracle = view->topLevelItem(1);
  ASSERT_FALSE(
      RightClickMenu(view->viewport(), view->visualItemRect(oracle).center(), {"New", "Oracle..."})
          .empty());
  EXPECT_TRUE(CScriptedUi::Get().Done());
  // Name and dialog had been filled in, yet Cancel must leave no node behind.
  EXPECT_EQ(Node("Ledger", kOracleSource), nullptr);
}

TEST_F(DataSourceViewTest, ALoginTypedIntoThePagesIsStoredBeforeTheDefinitionIsDeleted) {
  TDSrcTypeManagerList managers;
  TDSrcTypeManager* oracle = managers.FindByType(kOracleSource);
  CDSPref definition;
  definition.SetTypeCode(kOracleSource);
  definition.SetText(DSText::kHost, "ledger@orcl");
  // No prompt and no user: the login typed into the page below is the first one this definition
  // gets.
  definition.SetLoginPrompt(false);
  ASSERT_EQ(oracle->SaveDefinition("Ledger", definition), Status::Ok);
  StartAgain();  // the editor started again lists them
  Frame().ShowPropertiesBar(true);
  Select(Node("Ledger", kOracleSource));
  CPropertyDataSourcePage2* login = view->DataSourcePage2();
  // A page has a parent only while it sits in the sheet; the test of the failed reload relies on
  // the same sign.
  ASSERT_NE(login->parentWidget(), nullptr);
  CPropertyDlgSheet* sheet = Frame().PropertiesBar()->Sheet();
  const int tab = sheet->indexOf(login);
  ASSERT_GE(tab, 0);
  QTest::mouseClick(sheet->tabBar(), Qt::LeftButton, {}, sheet->tabBar()->tabRect(tab).center());
  ASSERT_EQ(sheet->currentWidget(), login);
  QTest::mouseClick(login->UserEdit(), Qt::LeftButton);
  QTest::keyClick(login->UserEdit(), Qt::Key_End);
  QTest::keyClicks(login->UserEdit(), "scott");
  // Makes sure that the typed login is still waiting to be stored when the delete begins;
  // otherwise the order of commit and removal wouldn't be tested.
  ASSERT_TRUE(login->IsDirty());

  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  EXPECT_TRUE(Run(Command::kDataSourceDelete));
  EXPECT_EQ(Node("Ledger", kOracleSource), nullptr);
  // The page has to let go of the node before the node is freed, or its next refresh would read
  // freed memory.
  EXPECT_EQ(login->DataSource(), nullptr);
  // The page's commit came first, so the definition does not come back.
  CDSPref read;
  EXPECT_NE(oracle->ReadDefinition("Ledger", &read), Status::Ok);
  // Refreshes the page while it has no data source, which it has to bear without touching the
  // deleted node.
  login->ReloadControls();
}

TEST_F(DataSourceViewTest, DeletingAnOdbcDataSourceRemovesItFromItsFileOrSaysWhyNot) {
  // The false puts the entry in the user's file, which is the one read below.
  ASSERT_TRUE(COdbcInstaller::Write({"scratch", "VelmoSQLite", false, {{"Database", "/nowhere"}}}));
  ASSERT_TRUE(COdbcInstaller::Write({"gone", "VelmoSQLite", false, {{"Database", "/nowhere"}}}));
  StartAgain();  // the editor started again lists them
  Select(Node("scratch"));
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  EXPECT_TRUE(Run(Command::kDataSourceDelete));
  EXPECT_EQ(Node("scratch"), nullptr);
  const std::string ini = ReadFile(OdbcTestEnvironment::Get().Folder() / "odbc-user.ini");
  EXPECT_EQ(ini.find("[scratch]"), std::string::npos);
  // The neighbouring section has to survive, so the removal must end where the next section
  // begins.
  EXPECT_NE(ini.find("[gone]"), std::string::npos);

  // Removed behind the editor's back: the installer refuses, the editor says so, the node stays.
  ASSERT_TRUE(COdbcInstaller::Remove("gone", false));
  Select(Node("gone"));
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  // The answers are used in order: Yes for the question, then OK for the error that follows it.
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  EXPECT_TRUE(Run(Command::kDataSourceDelete));
  // The node must not go before the installer has agreed, or the tree would hide a data source
  // whose removal failed.
  EXPECT_NE(Node("gone"), nullptr);
  EXPECT_EQ(CScriptedUi::Get().Messages().back().icon, MessageIcon::kError);
}

TEST_F(DataSourceViewTest, AFailedReloadLetsGoOfItsTablesBeforeFreeingThem) {
  QTreeWidgetItem* item = Quiet(OdbcTestEnvironment::kSqliteDsn, "ann");
  Expand(item);
  // As another window makes the data source it uses the current one.
  view->SetCurrentDataSource(view->NodeInfo(item));
  Frame().ShowPropertiesBar(true);
  // The second column, note, is put on the page, so the page holds on to an object of the catalog
  // that is about to be freed.
  QTreeWidgetItem* column = Child(item, "orders")->child(1);
  Select(column);
  ASSERT_EQ(view->ColumnPage()->parentWidget() != nullptr, true);

  // Every table dropped: DataSource > Reload finds none and fails.
  Sqlite("DROP TABLE orders");
  // With both tables gone the source has nothing to show, and that counts as a failed load.
  Sqlite("DROP TABLE customers");
  Select(item);
  ASSERT_TRUE(Run(Command::kDataSourceReload));
  // The user in parentheses goes with the connection, so the label is back to the plain name.
  EXPECT_EQ(item->text(0), QStringLiteral("velmo_sqlite"));
  EXPECT_FALSE(view->NodeInfo(item)->IsConnected());
  EXPECT_EQ(view->NodeInfo(item)->Tables(), nullptr);
  EXPECT_EQ(item->childCount(), 0);
  // The current data source, the tree items and the column page each referred to the old tables.
  // They have to be cleared or detached before the tables are freed, or a later lookup or repaint
  // would follow a dangling pointer.
  EXPECT_EQ(view->CurrentDataSource(), nullptr);
  EXPECT_EQ(view->ColumnPage()->parentWidget(), nullptr);

  // Loaded again, the column page shows the new catalog's column, and nothing of the old one.
  Sqlite("CREATE TABLE orders (id INTEGER, note VARCHAR(20), placed DATE)");
  // The failed node can be expanded again without a restart; its login was kept.
  Expand(item);
  QTreeWidgetItem* again = Child(item, "orders");
  ASSERT_NE(again, nullptr);
  again->setExpanded(true);
  Select(again->child(1));
  ASSERT_NE(view->ColumnPage()->parentWidget(), nullptr);
  // The title is made from the column's name, note giving Note, so the page has been filled from
  // the new catalog.
  EXPECT_EQ(view->ColumnPage()->TitleEdit()->text(), "Note");
}

TEST_F(DataSourceViewTest, PrimaryKeyColumnTogglesAndFollowsTheSelection) {
  QTreeWidgetItem* item = Quiet(OdbcTestEnvironment::kSqliteDsn);
  Expand(item);
  QTreeWidgetItem* orders = Child(item, "orders");
  Select(orders);
  // Each command belongs to one level of the tree: Primary Key to a column, Select Tables to the
  // data source. A table offers neither.
  EXPECT_FALSE(view->IsCommandEnabled(Command::kDataSourcePrimaryKey));
  EXPECT_FALSE(view->IsCommandEnabled(Command::kDataSourceSelectTables));
  Select(item);
  EXPECT_TRUE(view->IsCommandEnabled(Command::kDataSourceSelectTables));
  QTreeWidgetItem* note = orders->child(1);
  Select(note);
  EXPECT_TRUE(view->IsCommandEnabled(Command::kDataSourcePrimaryKey));
  // The guessed key went to id, the first column, so note starts without the mark and the command
  // turns it on.
  EXPECT_FALSE(view->IsCommandChecked(Command::kDataSourcePrimaryKey));
  EXPECT_TRUE(Run(Command::kDataSourcePrimaryKey));
  EXPECT_TRUE(view->IsCommandChecked(Command::kDataSourcePrimaryKey));
  // Properties from the context menu: the tree runs the entry's command itself.
  Frame().ShowPropertiesBar(false);
  QPoint at = view->visualItemRect(note).center();
  ASSERT_FALSE(RightClickMenu(view->viewport(), at, {"Properties"}).empty());
  EXPECT_TRUE(Frame().IsPropertiesBarVisible());

  // A right click selects what it points at before the menu opens.
  QTreeWidgetItem* root = view->topLevelItem(0);
  std::vector<MenuEntrySeen> menu =
      RightClickMenu(view->viewport(), view->visualItemRect(root).center());
  // Without the selection moving first, the menu would show the commands for note while pointing
  // at the root.
  EXPECT_TRUE(root->isSelected());
  QStringList texts;
  for (const MenuEntrySeen& entry : menu) texts << entry.text;
  ASSERT_GE(texts.size(), 3);
  // Only the first three entries are compared, so the menu may grow further down without breaking
  // the test.
  EXPECT_EQ(texts.mid(0, 3), (QStringList{"New", "Modify...", "Delete"}));
  EXPECT_EQ(menu[0].submenu, (QStringList{"ODBC...", "Oracle..."}));
  auto properties = std::find_if(menu.begin(), menu.end(),
                                 [](const MenuEntrySeen& e) { return e.text == "Properties"; });
  ASSERT_NE(properties, menu.end());
  // Found by its text, because its place in the menu isn't fixed here. A root has no properties to
  // show, so the entry is there but disabled.
  EXPECT_FALSE(properties->enabled);
}

TEST_F(DataSourceViewTest, AChoiceOfThreeOutOfThirtyTablesIsRememberedForTheNextStart) {
  // With orders and customers from SetUp this makes 30 tables, enough for the dialog to open while
  // the node loads.
  for (int i = 0; i < 28; ++i) Sqlite("CREATE TABLE t" + std::to_string(i) + " (id INTEGER)");
  // The Select Tables dialog, as the user works it: three tables moved to the used list.
  auto choose_three = [](QDialog& dialog) {
    auto& select = dynamic_cast<CSelectTablesDlg&>(dialog);
    // Nothing is remembered for this source yet, so no table starts as used.
    EXPECT_EQ(select.UseList()->count(), 0);
    QListWidget* available = select.AvailableList();
    for (const char* name : {"orders", "t3", "t7"}) {
      // The exact match matters: a search by prefix for t3 could not be relied on to give the one
      // table meant. front() needs the name to be in the list.
      QListWidgetItem* entry = available->findItems(name, Qt::MatchExactly).front();
      available->scrollToItem(entry);
      DoubleClick(available->viewport(), available->visualItemRect(entry).center());
    }
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    return QDialog::Rejected;
  };
  CScriptedUi::Get().QueueDialog(choose_three);
  QTreeWidgetItem* item = Quiet(OdbcTestEnvironment::kSqliteDsn);
  Expand(item);
  ASSERT_EQ(Labels(item), (QStringList{"orders", "t3", "t7"}));

  // The next start offers the same three again.
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    auto& select = dynamic_cast<CSelectTablesDlg&>(dialog);
    QStringList used;
    for (int i = 0; i < select.UseList()->count(); ++i) used << select.UseList()->item(i)->text();
    // The order within the used list isn't what is tested, so it is evened out before the
    // comparison.
    used.sort();
    EXPECT_EQ(used, (QStringList{"orders", "t3", "t7"}));
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    return QDialog::Rejected;
  });
  // Starting lists the data sources without loading them, so the queued dialog waits until the
  // node is expanded below.
  StartAgain();
  QTreeWidgetItem* second = Quiet(OdbcTestEnvironment::kSqliteDsn);
  Expand(second);
  EXPECT_EQ(Labels(second), (QStringList{"orders", "t3", "t7"}));
}

// Select Tables on a data source of few tables starts with all of them chosen; loading one of many
// starts with none chosen, and the filters narrow the tables offered.
TEST_F(DataSourceViewTest, FewTablesStartChosenManyStartAvailableAndTheFiltersNarrowThem) {
  // Together with the two tables of SetUp this makes ten, few enough to load without the dialog,
  // so none is queued for Expand.
  for (int i = 0; i < 8; ++i) Sqlite("CREATE TABLE t" + std::to_string(i) + " (id INTEGER)");
  QTreeWidgetItem* sqlite = Quiet(OdbcTestEnvironment::kSqliteDsn);
  Expand(sqlite);
  ASSERT_EQ(Labels(sqlite).size(), 10);
  Select(sqlite);
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    auto& select = dynamic_cast<CSelectTablesDlg&>(dialog);
    EXPECT_EQ(select.UseList()->count(), 10);
    EXPECT_EQ(select.AvailableList()->count(), 0);
    EXPECT_TRUE(ClickButton(&dialog, "Cancel"));
    return QDialog::Rejected;
  });
  ASSERT_TRUE(Run(Command::kDataSourceSelectTables));
  EXPECT_TRUE(CScriptedUi::Get().Done());

  // Fifteen tables of hr, five of them views, and fifteen of sales.
  ASSERT_EQ(OdbcTestEnvironment::Get().PostgresProblem(), "");
  std::string sql =
      "DROP SCHEMA IF EXISTS hr CASCADE; DROP SCHEMA IF EXISTS sales CASCADE; "
      "CREATE SCHEMA hr; CREATE SCHEMA sales;";
  for (int i = 0; i < 15; ++i) {
    const std::string n = std::to_string(i);
    // i runs from 0 to 14 and is divisible by 3 at 0, 3, 6, 9 and 12. That gives hr five views and
    // ten tables, while sales gets fifteen tables.
    sql += i % 3 == 0 ? " CREATE VIEW hr.v" + n + " AS SELECT 1 AS id;"
                      : " CREATE TABLE hr.t" + n + " (id INTEGER);";
    sql += " CREATE TABLE sales.t" + n + " (id INTEGER);";
  }
  ASSERT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kPostgresDsn,
                                     OdbcTestEnvironment::kPostgresUser,
                                     OdbcTestEnvironment::kPostgresPassword, sql),
            "");
  QTreeWidgetItem* pg = Quiet(OdbcTestEnvironment::kPostgresDsn, OdbcTestEnvironment::kPostgresUser,
                              OdbcTestEnvironment::kPostgresPassword);
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    auto& select = dynamic_cast<CSelectTablesDlg&>(dialog);
    EXPECT_EQ(select.UseList()->count(), 0);
    // Taken as a number to compare with later and checked just for a lower limit, since the
    // database may hold tables of other tests too.
    const int all = select.AvailableList()->count();
    EXPECT_GE(all, 30);
    // Picks an entry by its text, so the order of entries in the filter boxes doesn't matter.
    auto choose = [](QComboBox* box, const char* text) {
      EXPECT_TRUE(ChooseComboItem(box, box->findText(text))) << text;
    };
    choose(select.OwnerFilter(), "hr");
    EXPECT_EQ(select.AvailableList()->count(), 15);
    // The two filters work together: of the fifteen entries of hr, the five views remain. Setting
    // both back to All has to bring back the full list.
    choose(select.TypeFilter(), "VIEW");
    EXPECT_EQ(select.AvailableList()->count(), 5);
    choose(select.OwnerFilter(), "All");
    choose(select.TypeFilter(), "All");
    EXPECT_EQ(select.AvailableList()->count(), all);
    EXPECT_TRUE(ClickButton(&dialog, "Cancel"));
    return QDialog::Rejected;
  });
  // The dialog queued above opens during this load, because the 30 tables are too many to be taken
  // without asking.
  Expand(pg);
  EXPECT_TRUE(CScriptedUi::Get().Done());
  // Dropped at the end, as these tables would otherwise make later loads of this database bring up
  // a dialog that their tests don't expect.
  EXPECT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kPostgresDsn,
                                     OdbcTestEnvironment::kPostgresUser,
                                     OdbcTestEnvironment::kPostgresPassword,
                                     "DROP SCHEMA hr CASCADE; DROP SCHEMA sales CASCADE"),
            "");
}

// Loading a data source of many tables runs Select Tables on the choice remembered for the login;
// OK keeps exactly the tables chosen, as the node and the remembered record show.
TEST_F(DataSourceViewTest, OkRemembersTheChoiceAndTheNodeShowsExactlyTheChosenTables) {
  for (int i = 0; i < 28; ++i) Sqlite("CREATE TABLE t" + std::to_string(i) + " (id INTEGER)");
  // Stored for the login ann, the one the node is given below. T1 is spelled differently from the
  // table to show that case doesn't count.
  ASSERT_TRUE(SaveRememberedTables(OdbcTestEnvironment::kSqliteDsn, "ann", {"T1", "t2"}));
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    auto& select = dynamic_cast<CSelectTablesDlg&>(dialog);
    // Exact names only: "t1" never also takes "t10" to "t19".
    QStringList used;
    for (int i = 0; i < select.UseList()->count(); ++i) used << select.UseList()->item(i)->text();
    // Of the 30 tables, two start as used.
    EXPECT_EQ(used, (QStringList{"t1", "t2"}));
    // A double click moves t27 over, another takes t2 back.
    auto double_click = [](QListWidget* list, const char* name) {
      QListWidgetItem* entry = list->findItems(name, Qt::MatchExactly).front();
      list->scrollToItem(entry);
      DoubleClick(list->viewport(), list->visualItemRect(entry).center());
    };
    double_click(select.AvailableList(), "t27");
    double_click(select.UseList(), "t2");
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    return QDialog::Rejected;
  });
  QTreeWidgetItem* item = Quiet(OdbcTestEnvironment::kSqliteDsn, "ann");
  Expand(item);
  EXPECT_TRUE(CScriptedUi::Get().Done());
  QStringList shown = Labels(item);
  shown.sort();
  // From t1 and t2, with t27 added and t2 taken back, t1 and t27 remain.
  EXPECT_EQ(shown, (QStringList{"t1", "t27"}));
  // The record is written anew with the catalog's spelling, so the T1 saved at the start has
  // become t1.
  EXPECT_EQ(ReadRememberedTables(OdbcTestEnvironment::kSqliteDsn, "ann"),
            (std::vector<std::string>{"t1", "t27"}));
  // Choices are kept for each login; another user of the same source gets no record, not ann's.
  EXPECT_EQ(ReadRememberedTables(OdbcTestEnvironment::kSqliteDsn, "bob"), std::nullopt);
  // The record as the file holds it: key 'mTbl' as a little-endian number, type 1, the length,
  // a head of 129 bytes with the name and its NUL, each name and a TAB, then two zero bytes.
  const std::string file = ReadFile(CPreferencesFile::DefaultPath());
  // Source and login together make the record's name: velmo_sqlite(ann), 17 characters, so the
  // head below is filled up with 112 zero bytes.
  const std::string name = std::string(OdbcTestEnvironment::kSqliteDsn) + "(ann)";
  const std::string head = name + std::string(129 - name.size(), '\0');
  // The payload comes to 138 bytes: 129 for the head, 3 for t1 and its TAB, 4 for t27 and its TAB,
  // and 2 zero bytes at the end.
  const std::string payload = head + "t1\tt27\t" + std::string(2, '\0');
  // The length 6 is given because the literal contains a zero byte, at which a plain C string
  // would end.
  std::string record = std::string("lbTm\x01\x00", 6);
  // 138 fits in one byte; the three zero bytes after it complete the four-byte length, low byte
  // first. A payload above 255 bytes couldn't be written this way.
  record += static_cast<char>(payload.size());
  record += std::string(3, '\0');
  record += payload;
  EXPECT_NE(file.find(record), std::string::npos);
}

TEST_F(DataSourceViewTest, AnOracleDefinitionConnectsAndListsItsTables) {
  oci::Reset();
  // Other logins are refused, so the test passes only if user, password and host are put together
  // in just this form.
  oci::AcceptOnly("scott/tiger@orcl");
  oci::Result tables;
  tables.columns = {{"TABLE_NAME", 1, 30}, {"OWNER", 1, 30}, {"TABLE_TYPE", 1, 11}};
  tables.rows = {{{"EMP"}, {"SCOTT"}, {"TABLE"}}};
  // Results are filed under the text of the statement, so the editor has to send exactly this
  // query to get them.
  oci::SetResult(
      "select table_name, owner, table_type from all_catalog where owner not in "
      "('PUBLIC','SYS','SYSTEM','SYSMAN')",
      tables);
  oci::Result columns;
  columns.columns = {{"COLUMN_NAME", 1, 30},
                     {"DATA_TYPE", 1, 30},
                     {"DATA_PRECISION", 2, 22},
                     {"DATA_LENGTH", 2, 22},
                     {"NULLABLE", 1, 1}};
  columns.rows = {{{"EMPNO"}, {"NUMBER"}, {"4"}, {"22"}, {"N"}},
                  {{"ENAME"}, {"VARCHAR2"}, {"", true}, {"10"}, {"Y"}}};
  // The query names EMP and SCOTT, so the columns are found only if table and owner from the first
  // result are carried into the second.
  oci::SetResult(
      "select column_name, data_type, data_precision, data_length, nullable from "
      "all_tab_columns where table_name = 'EMP' and owner = 'SCOTT'",
      columns);
  CDSPref definition;
  definition.SetTypeCode(kOracleSource);
  definition.SetText(DSText::kHost, "orcl");
  // The login is stored with the definition, so expanding the node connects without a dialog.
  definition.SetLoginPrompt(false);
  definition.SetText(DSText::kUser, "scott");
  definition.SetText(DSText::kPassword, "tiger");
  TDSrcTypeManagerList managers;
  ASSERT_EQ(managers.FindByType(kOracleSource)->SaveDefinition("Payroll", definition), Status::Ok);
  StartAgain();  // the editor started again lists them
  QTreeWidgetItem* item = Node("Payroll", kOracleSource);
  ASSERT_NE(item, nullptr);
  Expand(item);
  ASSERT_TRUE(view->NodeInfo(item)->IsConnected());
  EXPECT_EQ(Labels(item), QStringList{"EMP"});
  EXPECT_EQ(Labels(item->child(0)), (QStringList{"EMPNO", "ENAME"}));
  // The first call has to be the logon, made from the stored user, password and host.
  EXPECT_EQ(oci::Calls().front(), "olog scott/tiger@orcl");
}

}  // namespace
}  // namespace velmo::test
