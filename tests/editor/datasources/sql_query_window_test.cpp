/*
 * Works the SQL Query window inside the running editor with real key presses, clicks and drags,
 * against PostgreSQL and SQLite. The fixture opens the window by its menu command and keeps plain
 * pointers to its view and document, which the helpers use to type SQL, choose a data source, run
 * a statement and read the log or grid. Dialogs and message boxes are scripted, and a script has
 * to be queued before the command or drag that brings its dialog up. Separate connections prepare
 * the tables and count rows, which shows what has really been committed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>

#include "core/text.h"
#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/actions_palette.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/table_drag_list.h"
#include "editor/controls/owner_drawn_list_boxes.h"
#include "editor/datasources/data_source_dialog.h"
#include "editor/datasources/data_source_view.h"
#include "editor/datasources/sql_query_window.h"
#include "editor/shell/editor_parts.h"
#include "model/actions/custom_specification.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo::test {
namespace {

// A definition ready to connect. A test passes another password to get one that is well formed but
// refused by the server.
CDSPref Postgres(const char* password = OdbcTestEnvironment::kPostgresPassword) {
  CDSPref pref;
  pref.SetTypeCode(kOdbcSource);
  pref.SetText(DSText::kName, OdbcTestEnvironment::kPostgresDsn);
  pref.SetText(DSText::kHost, OdbcTestEnvironment::kPostgresDsn);
  pref.SetText(DSText::kUser, OdbcTestEnvironment::kPostgresUser);
  pref.SetText(DSText::kPassword, password);
  return pref;
}

CDSPref Sqlite() {
  CDSPref pref;
  pref.SetTypeCode(kOdbcSource);
  pref.SetText(DSText::kName, OdbcTestEnvironment::kSqliteDsn);
  pref.SetText(DSText::kHost, OdbcTestEnvironment::kSqliteDsn);
  return pref;
}

// The SQL Query window opened in the editor by Window > SQL Query.
class SqlQueryWindowTest : public EditorTest {
 protected:
  void SetUp() override {
    // A fresh SQLite database: loading one of many tables would ask which to show.
    std::filesystem::remove(OdbcTestEnvironment::Get().SqliteFile());
    // Comes before the base class's SetUp, and TearDown clears the template factories again, so
    // each test starts with its own registration.
    RegisterEditorParts();
    EditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(Run(Command::kWindowSqlQuery));
    ASSERT_TRUE(App().IsSqlQueryWindowOpen());
    FindView();
    ASSERT_NE(view, nullptr);
  }
  void FindView() {
    // Starts from null so that no pointer to a closed window survives. The loop does not stop at a
    // match, so the last SQL Query view among the frames would win if there were several.
    view = nullptr;
    for (CMDIChildWnd* frame : Frame().ChildFrames()) {
      if (auto* found = dynamic_cast<CSQLQueryView*>(frame->View())) view = found;
    }
    document = view != nullptr ? view->QueryDocument() : nullptr;
  }
  void TearDown() override {
    // The view belongs to the editor's window and not to the fixture, so the pointer is dropped
    // before the editor is torn down.
    view = nullptr;
    EditorTest::TearDown();
    CAdminApplication::ClearTemplateFactories();
  }

  // Replaces the text of the SQL pane with the keyboard: Ctrl+A, Delete, then the text key by
  // key, Return for each line end.
  void Type(const QString& sql) {
    CSQLQueryTextView* pane = view->TextPane();
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_Delete);
    const QStringList lines = sql.split(QLatin1Char('\n'));
    // Return goes between the lines and not after the last one: "a\nb" is typed as a, Return, b.
    // The caret ends up behind the last character.
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(pane, Qt::Key_Return);
      TypeText(pane, lines[i]);
    }
  }
  // Set Data Source, the entry chosen with the mouse and the login typed.
  void ChooseDataSource(const char* dsn, const char* user = "", const char* password = "") {
    // Queued first, because the dialog is shown and closed within the command run below.
    CScriptedUi::Get().QueueDialog([dsn, user, password](QDialog& dialog) {
      auto& choose = dynamic_cast<CDataSourceDlg&>(dialog);
      QList<QListWidgetItem*> found = choose.List()->findItems(dsn, Qt::MatchExactly);
      EXPECT_EQ(found.size(), 1) << dsn;
      // EXPECT_EQ does not leave the lambda, and front() of an empty list is undefined. The cast
      // gives this return the type int, as dialog results have, since all returns of a lambda must
      // agree.
      if (found.empty()) return static_cast<int>(QDialog::Rejected);
      ClickListItem(choose.List(), choose.List()->row(found.front()));
      // An empty user or password is typed as well, which clears whatever the dialog had filled
      // in.
      EXPECT_TRUE(RetypeNamedEdit(&choose, "user", user));
      EXPECT_TRUE(RetypeNamedEdit(&choose, "password", password));
      EXPECT_TRUE(ClickButton(&choose, "OK"));
      return choose.result();
    });
    // An assertion that fails in a helper ends only the helper; the test that called it goes on
    // and fails at its own checks.
    ASSERT_TRUE(Run(Command::kDataSourceSet));
    ASSERT_TRUE(CScriptedUi::Get().Done());
  }
  void ChoosePostgres(const char* password = OdbcTestEnvironment::kPostgresPassword) {
    ChooseDataSource(OdbcTestEnvironment::kPostgresDsn, OdbcTestEnvironment::kPostgresUser,
                     password);
  }
  // An application file with a Direct DBMS action "Report" that runs the SQL on the data source,
  // and an Assign action, opened in its window beside this one.
  CActionsWindow* OpenReportFile(const CDSPref& source = Sqlite(),
                                 const char* select = "SELECT 42") {
    const QString path = dir_.filePath(QStringLiteral("report.vaf"));
    {
      // The document that writes the file lives only in this block, so it is gone before the
      // editor opens the same path.
      CWinQueryDocument file;
      EXPECT_TRUE(file.OnNewDocument());
      CActionTreeModel& tree = file.Tree();
      CActionItem* report = tree.InsertNew(kActionCustom, "Report", tree.Root(), 0);
      auto* action = dynamic_cast<TCustomSpecification*>(report->Specification());
      // The action takes over the whole definition, login included, so a wrong password given here
      // travels with the action.
      ApplyDSPrefToSpecification(source, *action);
      CText sql(select);
      action->SetSQL(&sql);
      (void)tree.InsertNew(kActionAssign, "Assign", tree.Root(), 1);
      EXPECT_TRUE(file.OnSaveDocument(path));
    }
    EXPECT_NE(App().OpenDocumentFile(path), nullptr);
    auto* window = dynamic_cast<CActionsWindow*>(Frame().GetActiveView());
    EXPECT_NE(window, nullptr);
    // Tiled, so that neither window covers the other: the tests click rows in this one and drag
    // from it onto the SQL Query window.
    EXPECT_TRUE(Run(Command::kWindowTile));
    QApplication::processEvents();
    return window;
  }
  static CActionItem* ActionNamed(CActionsWindow* window, const std::string& name) {
    // Gives the first item with the name, or null when there is none; callers have to check.
    for (CActionItem* item : window->QueryDocument()->Tree().Items()) {
      if (item->Name() == name) return item;
    }
    return nullptr;
  }
  // Clicks the action's row and chooses Action > SQL Query.
  void ShowInSqlQuery(CActionsWindow* window, const std::string& name) {
    CActionItem* item = ActionNamed(window, name);
    ASSERT_NE(item, nullptr) << name;
    ClickTreeItem(window->Tree(), window->Tree()->RowOf(item));
    ASSERT_TRUE(Run(Command::kActionSqlQuery));
  }
  void Execute(const QString& sql) {
    // Typing replaces the whole text and with it any selection, so a test that wants a selection
    // to run uses the command directly.
    Type(sql);
    ASSERT_TRUE(Enabled(Command::kSqlExecute));
    ASSERT_TRUE(Run(Command::kSqlExecute));
  }
  QString LogText() const { return view->LogEdit()->toPlainText(); }
  QString Cell(int row, int column) const {
    // The grid has no item for a cell that was never filled or lies outside it. Such a cell reads
    // as an empty text, so a failed query shows up as a mismatch and not as a crash.
    QTableWidgetItem* item = view->ResultsGrid()->item(row, column);
    return item != nullptr ? item->text() : QString();
  }
  // What another connection sees of the table.
  static std::string CountFromOutside(const std::string& table) {
    // A new connection for each call, so PostgreSQL shows it only what other connections have
    // committed, not what the window has pending.
    CSQLQueryConnection other;
    std::vector<std::string> errors;
    other.SetDefinition(Postgres(), errors);
    CSQLResultSet rows;
    std::vector<std::string> columns;
    EXPECT_EQ(other.Connect(errors), Status::Ok);
    EXPECT_EQ(other.Execute("SELECT COUNT(*) FROM " + table, 0, rows, columns, errors), Status::Ok);
    // The question mark equals no count, so a query that failed cannot pass for an empty table.
    return rows.GetCount() == 1 ? rows.Rows()[0][0] : "?";
  }

  QTemporaryDir dir_;
  CSQLQueryView* view = nullptr;
  CSQLQueryDocument* document = nullptr;
};

TEST_F(SqlQueryWindowTest, TheToolbarFitsTheWindowAsItFirstOpens) {
  auto* toolbar = view->findChild<QToolBar*>();
  ASSERT_NE(toolbar, nullptr);
  QApplication::processEvents();
  // A toolbar narrower than its size hint moves the buttons that do not fit into an extension
  // menu.
  EXPECT_GE(toolbar->width(), toolbar->sizeHint().width());
}

TEST_F(SqlQueryWindowTest, ANewWindowTakesTheSizeTheLastOneWasGiven) {
  // Looked up anew at each use, because the test closes the window and opens another, which makes
  // an earlier pointer stale.
  auto frame = [this] {
    CSQLQueryWindow* found = nullptr;
    for (CMDIChildWnd* child : Frame().ChildFrames()) {
      if (auto* window = dynamic_cast<CSQLQueryWindow*>(child)) found = window;
    }
    return found;
  };
  // The window's lower right corner dragged with the mouse to the size.
  auto drag_to = [&frame](QSize size) {
    CSQLQueryWindow* window = frame();
    // Two pixels inside the frame, where a press takes hold of the corner and not of what lies
    // behind the window.
    const QPoint corner(window->width() - 2, window->height() - 2);
    // The corner moves by the difference of the two sizes. From 370 by 300 to 520 by 410, for
    // example, it is dragged 150 to the right and 110 down.
    const QSize by = size - window->size();
    // Over the corner first, where the pointer shows that a press resizes.
    QTest::mouseMove(window, corner);
    DragWithMouse(window, corner, window, corner + QPoint(by.width(), by.height()));
    QApplication::processEvents();
    return window->size();
  };
  ASSERT_NE(frame(), nullptr);
  ASSERT_EQ(drag_to(QSize(520, 410)), QSize(520, 410));
  // The command closes the window when it is open, so the pointer is given up before the first of
  // the two runs; the second run opens a new window.
  view = nullptr;
  ASSERT_TRUE(Run(Command::kWindowSqlQuery));
  QApplication::processEvents();
  ASSERT_FALSE(App().IsSqlQueryWindowOpen());

  ASSERT_TRUE(Run(Command::kWindowSqlQuery));
  QApplication::processEvents();
  ASSERT_NE(frame(), nullptr);
  EXPECT_EQ(frame()->size(), QSize(520, 410));
  // For the tests after this one, what the process remembers before any window was sized.
  frame()->resize(370, 300);
}

TEST_F(SqlQueryWindowTest, ChangesShowOutsideOnlyAfterCommit) {
  ASSERT_EQ(OdbcTestEnvironment::Get().PostgresProblem(), "");
  const std::string table = "window_tx";
  // Made through a connection of its own, so the empty table is there for both the window and the
  // count from outside.
  ASSERT_EQ(OdbcTestEnvironment::Run(
                OdbcTestEnvironment::kPostgresDsn, OdbcTestEnvironment::kPostgresUser,
                OdbcTestEnvironment::kPostgresPassword,
                "DROP TABLE IF EXISTS " + table + "; CREATE TABLE " + table + " (id INTEGER)"),
            "");
  EXPECT_EQ(view->DataSourceLabel()->text(), "None");
  EXPECT_TRUE(view->DataSourceLabel()->font().italic());
  // With no data source chosen there is nothing to connect to.
  EXPECT_FALSE(Enabled(Command::kSqlConnect));
  ChoosePostgres();
  EXPECT_EQ(view->DataSourceLabel()->text(), "velmo_pg");
  EXPECT_FALSE(view->DataSourceLabel()->font().italic());

  Execute("INSERT INTO window_tx VALUES (1)");
  // Nobody has chosen Connect: executing a statement opens the connection by itself.
  EXPECT_TRUE(document->IsConnected());
  // Page 1 is the log and page 0 the results; a statement that returns no rows leaves the log on
  // top.
  EXPECT_EQ(view->ResultsSheet()->currentIndex(), 1);
  EXPECT_TRUE(LogText().endsWith("Success.\n")) << LogText().toStdString();
  ASSERT_TRUE(Run(Command::kSqlRollback));
  EXPECT_TRUE(LogText().endsWith("Rollback changes.\n"));
  // The row with id 1 is gone for good. That is why the commit further down leads to a count of 1
  // and not 2.
  EXPECT_EQ(CountFromOutside(table), "0");

  Execute("INSERT INTO window_tx VALUES (2)");
  // The same connection has inserted the row, but until the commit nobody else may see it.
  EXPECT_EQ(CountFromOutside(table), "0");
  ASSERT_TRUE(Run(Command::kSqlCommit));
  EXPECT_TRUE(LogText().endsWith("Commit changes.\n"));
  EXPECT_EQ(CountFromOutside(table), "1");
  // The text edit gives line ends as a single \n, whereas the entries of the document's log hold
  // \r\n.
  EXPECT_TRUE(LogText().contains("[Query]\n INSERT INTO window_tx VALUES (2)"))
      << LogText().toStdString();
  // The commands follow the connection.
  EXPECT_TRUE(Enabled(Command::kSqlCommit));
  ASSERT_TRUE(Run(Command::kSqlDisconnect));
  EXPECT_FALSE(document->IsConnected());
  EXPECT_EQ(view->StatusPaneText(0), "Disconnected.");
  EXPECT_FALSE(Enabled(Command::kSqlCommit));
  EXPECT_FALSE(Enabled(Command::kSqlRollback));
  // The data source stays chosen after a disconnect, so Connect is offered again.
  EXPECT_TRUE(Enabled(Command::kSqlConnect));
}

TEST_F(SqlQueryWindowTest, ACommitThatFailsIsLoggedAsAFailureAndTheNextOneWorks) {
  ASSERT_EQ(OdbcTestEnvironment::Get().PostgresProblem(), "");
  // PostgreSQL checks a constraint that is initially deferred at the commit and not at the
  // statement. This makes a commit fail after an INSERT that succeeded.
  ASSERT_EQ(OdbcTestEnvironment::Run(
                OdbcTestEnvironment::kPostgresDsn, OdbcTestEnvironment::kPostgresUser,
                OdbcTestEnvironment::kPostgresPassword,
                "DROP TABLE IF EXISTS window_deferred; CREATE TABLE window_deferred (id INTEGER "
                "UNIQUE DEFERRABLE INITIALLY DEFERRED)"),
            "");
  ChoosePostgres();
  // Two equal values break the UNIQUE constraint, yet the statement itself still reports success.
  Execute("INSERT INTO window_deferred VALUES (1), (1)");
  EXPECT_TRUE(LogText().endsWith("Success.\n")) << LogText().toStdString();
  ASSERT_TRUE(Run(Command::kSqlCommit));
  // A failed commit must not leave the line of a successful one anywhere in the log.
  EXPECT_FALSE(LogText().contains("Commit changes.")) << LogText().toStdString();
  EXPECT_TRUE(LogText().contains("The changes could not be committed.\n[Error] "))
      << LogText().toStdString();
  EXPECT_EQ(view->ResultsSheet()->currentIndex(), 1);

  Execute("INSERT INTO window_deferred VALUES (2)");
  ASSERT_TRUE(Run(Command::kSqlCommit));
  EXPECT_TRUE(LogText().endsWith("Commit changes.\n")) << LogText().toStdString();
  // The failed commit took both rows with id 1 back, so the row with id 2 is the only one.
  EXPECT_EQ(CountFromOutside("window_deferred"), "1");
}

// PostgreSQL ends the transaction at an error; Rollback starts a fresh one.
TEST_F(SqlQueryWindowTest, AfterAnErrorRollbackLetsTheNextStatementRun) {
  ASSERT_EQ(OdbcTestEnvironment::Get().PostgresProblem(), "");
  ChoosePostgres();
  Execute("SELEC oops");
  EXPECT_TRUE(LogText().contains("[Error] ")) << LogText().toStdString();
  EXPECT_EQ(view->ResultsSheet()->currentIndex(), 1);
  // Without this PostgreSQL would refuse the SELECT below too, as it ignores every command in a
  // failed transaction until that transaction ends.
  ASSERT_TRUE(Run(Command::kSqlRollback));
  Execute("SELECT 1");
  EXPECT_EQ(view->ResultsSheet()->currentIndex(), 0);
  EXPECT_EQ(Cell(0, 0), "1");
}

// An action of another data source takes the window over to it; what the old connection had not
// committed is rolled back, and no later commit elsewhere commits it.
TEST_F(SqlQueryWindowTest, AnActionOfAnotherDataSourceSwitchesOverAndRollsTheOldOneBack) {
  ASSERT_EQ(OdbcTestEnvironment::Get().PostgresProblem(), "");
  ASSERT_EQ(OdbcTestEnvironment::Run(
                OdbcTestEnvironment::kPostgresDsn, OdbcTestEnvironment::kPostgresUser,
                OdbcTestEnvironment::kPostgresPassword,
                "DROP TABLE IF EXISTS window_pending; CREATE TABLE window_pending (id INTEGER)"),
            "");
  ChoosePostgres();
  // Left uncommitted on purpose: this is the pending change that the switch has to roll back.
  Execute("INSERT INTO window_pending VALUES (1)");
  ASSERT_TRUE(document->IsConnected());
  ShowInSqlQuery(OpenReportFile(), "Report");
  EXPECT_EQ(view->DataSourceLabel()->text(), OdbcTestEnvironment::kSqliteDsn);
  // Switching sets the new data source without connecting to it; the next Execute or Connect does
  // that.
  EXPECT_FALSE(document->IsConnected());
  // The blank before the name in the quotes is part of the text the log shows.
  EXPECT_TRUE(LogText().contains("This SQL has been generated by the action \" Report\""))
      << LogText().toStdString();
  EXPECT_EQ(CountFromOutside("window_pending"), "0");
  // The window back on PostgreSQL: a commit there finds nothing pending.
  ChoosePostgres();
  // Makes the window connect again, so that there is a connection for the commit to work on.
  Execute("SELECT 1");
  ASSERT_TRUE(Run(Command::kSqlCommit));
  EXPECT_EQ(CountFromOutside("window_pending"), "0");
}

TEST_F(SqlQueryWindowTest, ASelectShowsDatesAndNonAsciiTextAndAtMostTheMaxMatches) {
  // Thirty rows, more than the starting limit of 10 and fewer than the later one of 100, so the
  // same query shows both a cut and a full result.
  ASSERT_EQ(OdbcTestEnvironment::Run(
                OdbcTestEnvironment::kPostgresDsn, OdbcTestEnvironment::kPostgresUser,
                OdbcTestEnvironment::kPostgresPassword,
                "DROP TABLE IF EXISTS window_people; CREATE TABLE window_people (id INTEGER, "
                "name VARCHAR(20), born DATE); INSERT INTO window_people SELECT g, 'Zoë Müller', "
                "DATE '1980-02-03' + g FROM generate_series(1, 30) g"),
            "");
  ChoosePostgres();
  Execute("SELECT id, name, born FROM window_people ORDER BY id");
  EXPECT_EQ(view->ResultsSheet()->currentIndex(), 0);
  ASSERT_EQ(view->ResultsGrid()->columnCount(), 3);
  EXPECT_EQ(view->ResultsGrid()->horizontalHeaderItem(1)->text(), "name");
  // Max Matches starts at 10.
  EXPECT_EQ(view->ResultsGrid()->rowCount(), 10);
  EXPECT_EQ(Cell(0, 1), QStringLiteral("Zoë Müller"));
  // The first row has g = 1, and one day after 1980-02-03 is 1980-02-04.
  EXPECT_EQ(Cell(0, 2), "1980-02-04");
  // Counts the rows fetched, not the 30 that the table holds.
  EXPECT_EQ(view->StatusPaneText(1), "Total Rows: 10");
  QTableWidget* grid = view->ResultsGrid();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualItemRect(grid->item(2, 0)).center());
  // The grid counts rows from 0 and the status bar from 1, so index 2 is shown as row 3.
  EXPECT_EQ(view->StatusPaneText(2), "Current Row: 3");

  // Max Matches chosen with the arrow keys.
  QComboBox* max_matches = view->MaxMatchesBox();
  max_matches->setFocus();
  // The bound of eight steps ends the loop if the list has no such entry; the check after it then
  // fails.
  for (int step = 0; step < 8 && max_matches->currentText() != "100"; ++step) {
    QTest::keyClick(max_matches, Qt::Key_Down);
  }
  ASSERT_EQ(max_matches->currentText(), "100");
  Execute("SELECT id, name, born FROM window_people ORDER BY id");
  // The limit is now 100 and the table has 30 rows, so all of them come. The 500 rows of the next
  // query are cut to 100.
  EXPECT_EQ(view->ResultsGrid()->rowCount(), 30);
  Execute("SELECT g FROM generate_series(1, 500) AS g");
  EXPECT_EQ(view->ResultsGrid()->rowCount(), 100);
  // Not a SELECT: executed, nothing fetched, the log shown.
  Execute("UPDATE window_people SET id = id");
  EXPECT_EQ(view->ResultsSheet()->currentIndex(), 1);
  EXPECT_TRUE(LogText().endsWith("Success.\n")) << LogText().toStdString();

  // A selection runs alone.
  Type("SELECT 1;\nSELECT name FROM window_people WHERE id = 7");
  CSQLQueryTextView* pane = view->TextPane();
  // Whatever this selects is dropped by the next key, Ctrl+Home, which puts the caret at the start
  // of the text. Down and Home then lead to the start of the second line, and Ctrl+Shift+End
  // selects from there to the end.
  QTest::keyClick(pane, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(pane, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(pane, Qt::Key_Down);
  QTest::keyClick(pane, Qt::Key_Home);
  QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(pane->textCursor().selectedText(), "SELECT name FROM window_people WHERE id = 7");
  // Run without the Execute helper, which would type the text anew and lose the selection. Only
  // one result column and one row can come from the second statement, whereas the first would show
  // 1.
  ASSERT_TRUE(Run(Command::kSqlExecute));
  ASSERT_EQ(view->ResultsGrid()->rowCount(), 1);
  EXPECT_EQ(Cell(0, 0), QStringLiteral("Zoë Müller"));
}

TEST_F(SqlQueryWindowTest, ABadStatementEndsInTheLogWithItsErrorAndTheNextOneRuns) {
  ChooseDataSource(OdbcTestEnvironment::kSqliteDsn);
  // The misspelt word makes this no SELECT, so it takes the path of statements without rows and
  // the log stays on top.
  Execute("SELEC nothing");
  EXPECT_EQ(view->ResultsSheet()->currentIndex(), 1);
  EXPECT_TRUE(LogText().contains("[Error] ")) << LogText().toStdString();
  EXPECT_FALSE(LogText().endsWith("Success.\n"));
  Execute("\n  SELECT 5");
  // Only SELECT fetches, and it is told after any white space.
  EXPECT_EQ(view->ResultsSheet()->currentIndex(), 0);
  EXPECT_EQ(Cell(0, 0), "5");
}

TEST_F(SqlQueryWindowTest, TheLogAndResultsPagesShowWhatIsCurrentWhenChosen) {
  ChooseDataSource(OdbcTestEnvironment::kSqliteDsn);
  Execute("SELECT 5");
  ASSERT_EQ(view->ResultsSheet()->currentIndex(), 0);
  ASSERT_TRUE(ClickTab(view->ResultsSheet(), "Log"));
  EXPECT_TRUE(LogText().contains("SELECT 5")) << LogText().toStdString();
  EXPECT_TRUE(LogText().endsWith("Success.\n")) << LogText().toStdString();
  // The row count belongs to the Results page and is emptied while the log is shown.
  EXPECT_EQ(view->StatusPaneText(1), "");
  // Back on the Results page the rows are counted again.
  ASSERT_TRUE(ClickTab(view->ResultsSheet(), "Results"));
  EXPECT_EQ(view->StatusPaneText(1), "Total Rows: 1");
  ASSERT_TRUE(ClickTab(view->ResultsSheet(), "Log"));
  // An action's SQL adds to the log that is on show.
  ShowInSqlQuery(OpenReportFile(), "Report");
  // The log is already on show here, so the new entry has to reach the text without a change of
  // page.
  EXPECT_TRUE(LogText().endsWith("generated by the action \" Report\" :\nSELECT 42\n"))
      << LogText().toStdString();
}

TEST_F(SqlQueryWindowTest, AWrongPasswordFailsTheConnectAndTheWindowStaysUsable) {
  // The selection dialog takes only a login that connects; an action's SQL brings the action's
  // own login, which may be wrong.
  CActionsWindow* file = OpenReportFile(Postgres("wrong"), "SELECT 7");
  ShowInSqlQuery(file, "Report");
  // Taking over an action's SQL does not test its login, so the wrong password gets as far as the
  // document.
  ASSERT_EQ(document->Definition().GetPassword(), "wrong");
  // The command itself counts as carried out although the connection fails; the failure is seen in
  // the status and the log.
  ASSERT_TRUE(Run(Command::kSqlConnect));
  EXPECT_FALSE(document->IsConnected());
  EXPECT_EQ(view->StatusPaneText(0), "Failed.");
  // The server's own message has to reach the log, not only a general text that the connection
  // failed.
  EXPECT_TRUE(LogText().contains("password authentication failed")) << LogText().toStdString();
  ChoosePostgres();
  Execute("SELECT 7");
  EXPECT_EQ(Cell(0, 0), "7");
}

TEST_F(SqlQueryWindowTest, DroppedTablesSwitchTheDataSourceAndInsertTheirNamesAtTheCaret) {
  // The tables have to exist before the tree node is expanded further down, since that is when the
  // tree reads them.
  OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "",
                           "CREATE TABLE IF NOT EXISTS dropped_a (id INTEGER)");
  OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "",
                           "CREATE TABLE IF NOT EXISTS dropped_b (id INTEGER)");
  CDataSourceView* tree = App().GetDataSourceView();
  ASSERT_NE(tree, nullptr);
  Frame().ShowDockingBar(Frame().WorkspaceBar(), true);
  ASSERT_TRUE(ClickTab(Frame().WorkspaceBar()->Tabs(), "Data Sources"));
  QTreeWidgetItem* item = tree->FindNode(OdbcTestEnvironment::kSqliteDsn, kOdbcSource);
  // SQLite needs no login here, and a prompt that no script answers would get in the way of the
  // expanding.
  tree->NodeInfo(item)->SetLoginPrompt(false);
  item->setExpanded(true);
  QCoreApplication::processEvents();
  std::vector<QTreeWidgetItem*> tables;
  for (int i = 0; i < item->childCount(); ++i) {
    if (item->child(i)->text(0).startsWith("dropped_")) tables.push_back(item->child(i));
  }
  // Also the check that both CREATE TABLE statements worked, as their results are not looked at
  // above.
  ASSERT_EQ(tables.size(), 2u);
  // Both tables selected with the mouse, then dragged from the first onto the text.
  auto select_both = [&] {
    // A plain click drops any earlier selection and Ctrl adds the second table to it, so the
    // result is the same however often this runs.
    ClickTreeItem(tree, tables[0]);
    ClickTreeItem(tree, tables[1], Qt::ControlModifier);
  };
  select_both();
  Type("SELECT * FROM ");
  QTest::keyClick(view->TextPane(), Qt::Key_End, Qt::ControlModifier);
  // One pixel to the right of the caret at the end of the text, so the drop falls behind the last
  // blank.
  QPoint end = view->TextPane()->cursorRect().center() + QPoint(1, 0);
  // The drag starts on a row that is already selected, so Qt keeps both rows selected and both are
  // dragged.
  DragWithMouse(tree->viewport(), TreeLabelPoint(tree, tables[0]), view->TextPane()->viewport(),
                end);
  // Gives the window time to handle the drop before its result is read.
  QTest::qWait(50);
  EXPECT_EQ(view->TextPane()->toPlainText(), "SELECT * FROM dropped_a,dropped_b");
  EXPECT_EQ(view->DataSourceLabel()->text(), "velmo_sqlite");
  EXPECT_EQ(document->Definition().GetHost(), OdbcTestEnvironment::kSqliteDsn);

  // On the window outside the text pane only the data source changes.
  ChoosePostgres();
  // The window is on PostgreSQL at this point, so a change to SQLite can come only from the drop.
  select_both();
  QWidget* grid = view->ResultsGrid()->viewport();
  DragWithMouse(tree->viewport(), TreeLabelPoint(tree, tables[0]), grid, grid->rect().center());
  QTest::qWait(50);
  // No name is added a second time: dropped outside the text pane, the tables leave the SQL as it
  // was.
  EXPECT_EQ(view->TextPane()->toPlainText(), "SELECT * FROM dropped_a,dropped_b");
  EXPECT_EQ(document->Definition().GetHost(), OdbcTestEnvironment::kSqliteDsn);
}

TEST_F(SqlQueryWindowTest, ATableDraggedFromTheTreeLandsWhereTheMouseIsReleased) {
  OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "",
                           "CREATE TABLE IF NOT EXISTS dragged (id INTEGER)");
  CDataSourceView* tree = App().GetDataSourceView();
  Frame().ShowDockingBar(Frame().WorkspaceBar(), true);
  QTreeWidgetItem* item = tree->FindNode(OdbcTestEnvironment::kSqliteDsn, kOdbcSource);
  tree->NodeInfo(item)->SetLoginPrompt(false);
  item->setExpanded(true);
  QCoreApplication::processEvents();
  QTreeWidgetItem* table = nullptr;
  for (int i = 0; i < item->childCount(); ++i) {
    if (item->child(i)->text(0) == "dragged") table = item->child(i);
  }
  ASSERT_NE(table, nullptr);
  // The drag needs a point on the table's label, which has to be scrolled into sight first.
  tree->scrollToItem(table);
  Type("SELECT * FROM  WHERE 1");
  QTextCursor at = view->TextPane()->textCursor();
  // "SELECT * FROM " has 14 characters, so position 14 lies between the two blanks. This moves a
  // copy of the cursor only; the caret itself stays at the end of the text, so the result shows
  // that the mouse decides and not the caret.
  at.setPosition(14);
  QPoint end = view->TextPane()->cursorRect(at).center() + QPoint(1, 0);
  DragWithMouse(tree->viewport(), TreeLabelPoint(tree, table), view->TextPane()->viewport(), end);
  QTest::qWait(50);
  EXPECT_EQ(view->TextPane()->toPlainText(), "SELECT * FROM dragged WHERE 1");
  EXPECT_EQ(document->Definition().GetHost(), OdbcTestEnvironment::kSqliteDsn);
}

TEST_F(SqlQueryWindowTest, AnActionsSqlIsAppendedSelectedAndRuns) {
  Type("-- earlier");
  CActionsWindow* file = OpenReportFile();
  ShowInSqlQuery(file, "Report");
  // The action's SQL starts on a line of its own, although the text before it does not end with a
  // line end.
  EXPECT_EQ(view->TextPane()->toPlainText(), "-- earlier\nSELECT 42");
  // What was appended is left selected, and a selection runs alone, so Execute leaves the earlier
  // text out.
  EXPECT_EQ(view->TextPane()->textCursor().selectedText(), "SELECT 42");
  EXPECT_EQ(document->Definition().GetHost(), OdbcTestEnvironment::kSqliteDsn);
  EXPECT_FALSE(document->IsConnected());
  ASSERT_TRUE(Run(Command::kSqlExecute));
  EXPECT_EQ(Cell(0, 0), "42");

  // Dropped on the window, a palette tool and an action without SQL say why they show none.
  QWidget* pane = view->TextPane()->viewport();
  auto* palette = dynamic_cast<CActionsPalette*>(Frame().FindToolbar(ToolbarKind::kActions));
  ASSERT_NE(palette, nullptr);
  // The identifiers of the palette's commands are made by adding the kind of action to
  // kActionSelect.
  QToolButton* tool = palette->ToolButton(
      static_cast<Command>(static_cast<int>(Command::kActionSelect) + kActionSearch));
  // The message appears while the drop is handled, so its answer is queued before the drag.
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  DragWithMouse(tool, tool->rect().center(), pane, pane->rect().center());
  QApplication::processEvents();
  CActionTreeCtrl* tree = file->Tree();
  QTreeWidgetItem* assign = tree->RowOf(ActionNamed(file, "Assign"));
  ClickTreeItem(tree, assign);
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  DragWithMouse(tree->viewport(), TreeLabelPoint(tree, assign), pane, pane->rect().center());
  QApplication::processEvents();
  // One message for each drop, in the order of the drops: first the palette's, then the one for
  // the action without SQL.
  ASSERT_EQ(CScriptedUi::Get().Messages().size(), 2u);
  EXPECT_TRUE(CScriptedUi::Get().Messages()[0].text.startsWith("The items in the action bar"));
  EXPECT_TRUE(CScriptedUi::Get().Messages()[1].text.startsWith("Only actions, which use"));
  EXPECT_EQ(view->TextPane()->toPlainText(), "-- earlier\nSELECT 42");
}

TEST_F(SqlQueryWindowTest, InsertTogglesOverwriteAndADoubleClickSelectsOneWord) {
  CSQLQueryTextView* pane = view->TextPane();
  Type("select x\nfrom t");
  pane->moveCursor(QTextCursor::Start);
  QTest::keyClick(pane, Qt::Key_Insert);
  ASSERT_TRUE(pane->IsOverwrite());
  QTest::keyClicks(pane, "SEL");
  // The three keys replace "sel" and add nothing; in insert mode the text would now read
  // "SELselect x".
  EXPECT_EQ(pane->toPlainText(), "SELect x\nfrom t");
  // In overwrite mode Return moves the caret to the next line and leaves the text as it is.
  QTest::keyClick(pane, Qt::Key_Return);
  EXPECT_EQ(pane->toPlainText(), "SELect x\nfrom t");
  EXPECT_EQ(pane->textCursor().blockNumber(), 1);

  // Overwrite is still on, but the pane is emptied first and this text has no line end, so each
  // key simply adds its character.
  Type("owner_name.col");
  QTextCursor at = pane->textCursor();
  at.setPosition(3);
  QRect place = pane->cursorRect(at);
  // Position 3 lies before the "e" of "owner", and two pixels to the right fall on that letter.
  // The underscore counts as part of the word and the period ends it.
  DoubleClick(pane->viewport(), place.center() + QPoint(2, 0));
  EXPECT_EQ(pane->textCursor().selectedText(), "owner_name");
}

// The entry of the Data Source Selection dialog's list that shows the name.
QPoint EntryPoint(CDataSourceDlg& dialog, const char* name) {
  QList<QListWidgetItem*> found = dialog.List()->findItems(name, Qt::MatchExactly);
  EXPECT_EQ(found.size(), 1) << name;
  // A missing entry gives the null point (0, 0); front() must not be called on an empty list.
  if (found.isEmpty()) return {};
  return dialog.List()->visualItemRect(found.front()).center();
}

TEST_F(SqlQueryWindowTest, SetDataSourceTakesOnlyATestedChoice) {
  int runs = 0;
  // A wrong password keeps the dialog open; cancelling then changes nothing.
  CScriptedUi::Get().QueueDialog([&runs](QDialog& dialog) {
    // Counts the scripts that ran, which proves that the command really showed the dialog;
    // otherwise the checks inside might never have been made.
    ++runs;
    auto& choose = dynamic_cast<CDataSourceDlg&>(dialog);
    QTest::mouseClick(choose.List()->viewport(), Qt::LeftButton, {},
                      EntryPoint(choose, OdbcTestEnvironment::kPostgresDsn));
    EXPECT_TRUE(choose.OkButton()->isEnabled());
    EXPECT_TRUE(RetypeNamedEdit(&choose, "user", OdbcTestEnvironment::kPostgresUser));
    EXPECT_TRUE(RetypeNamedEdit(&choose, "password", "wrong"));
    // Queued from within the running dialog, as the message comes up during the click on OK, on
    // top of the dialog.
    CScriptedUi::Get().QueueAnswer(Answer::kOk);
    EXPECT_TRUE(ClickButton(&choose, "OK"));
    EXPECT_TRUE(choose.isVisible());
    EXPECT_TRUE(ClickButton(&choose, "Cancel"));
    return QDialog::Rejected;
  });
  ASSERT_TRUE(Run(Command::kDataSourceSet));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(document->Definition().IsEmpty());
  EXPECT_TRUE(CScriptedUi::Get().Messages().back().text.startsWith(
      "Couldn't connect to the data source \"velmo_pg\""));

  // A double click on an entry is OK, with the login typed before.
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) -> int {
    auto& choose = dynamic_cast<CDataSourceDlg&>(dialog);
    QPoint entry = EntryPoint(choose, OdbcTestEnvironment::kPostgresDsn);
    // The entry is chosen before the login is typed, because choosing a different entry changes
    // the login fields. The double click then hits the entry that is already current, and the
    // login stays.
    QTest::mouseClick(choose.List()->viewport(), Qt::LeftButton, {}, entry);
    EXPECT_TRUE(RetypeNamedEdit(&choose, "user", OdbcTestEnvironment::kPostgresUser));
    EXPECT_TRUE(RetypeNamedEdit(&choose, "password", OdbcTestEnvironment::kPostgresPassword));
    DoubleClick(choose.List()->viewport(), entry);
    // Waits until the dialog has closed itself. The script then returns Rejected, and the checks
    // below still expect the choice to be taken over.
    EXPECT_TRUE(QTest::qWaitFor([&choose] { return !choose.isVisible(); }));
    return QDialog::Rejected;
  });
  ASSERT_TRUE(Run(Command::kDataSourceSet));
  EXPECT_EQ(document->Definition().TypeCode(), kOdbcSource);
  EXPECT_EQ(document->Definition().GetName(), OdbcTestEnvironment::kPostgresDsn);
  EXPECT_EQ(document->Definition().GetUser(), OdbcTestEnvironment::kPostgresUser);
  EXPECT_EQ(view->DataSourceLabel()->text(), "velmo_pg");

  // The next run starts from the window's data source and its login; another entry has none.
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    auto& choose = dynamic_cast<CDataSourceDlg&>(dialog);
    EXPECT_EQ(choose.List()->currentItem()->text(), "velmo_pg");
    EXPECT_EQ(choose.UserEdit()->text(), OdbcTestEnvironment::kPostgresUser);
    QTest::mouseClick(choose.List()->viewport(), Qt::LeftButton, {},
                      EntryPoint(choose, OdbcTestEnvironment::kSqliteDsn));
    // The login belongs to the entry it was typed for and must not be carried over to another one.
    EXPECT_EQ(choose.UserEdit()->text(), "");
    EXPECT_TRUE(ClickButton(&choose, "Cancel"));
    return QDialog::Rejected;
  });
  ASSERT_TRUE(Run(Command::kDataSourceSet));
  // Cancel keeps the earlier choice, although another entry was current in the list when it was
  // pressed.
  EXPECT_EQ(document->Definition().GetName(), OdbcTestEnvironment::kPostgresDsn);
}

}  // namespace
}  // namespace velmo::test
