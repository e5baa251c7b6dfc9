#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include "editor/datasources/data_source_info.h"
#include "editor/datasources/data_source_view.h"
#include "editor/datasources/remembered_tables.h"
#include "editor/datasources/select_tables_dialog.h"
#include "editor/datasources/sql_query_window.h"
#include "editor/framework/child_frame.h"
#include "editor/shell/editor_parts.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo::test {
namespace {

QStringList Texts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  texts.sort(Qt::CaseSensitive);
  return texts;
}

void DoubleClickEntry(QListWidget* list, const QString& text) {
  QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  ASSERT_EQ(found.size(), 1) << text.toStdString();
  list->clearSelection();
  list->scrollToItem(found.front());
  DoubleClick(list->viewport(), list->visualItemRect(found.front()).center());
}

// The editor started over the PostgreSQL test database, where one schema holds two tables whose
// names differ in letter case only, and enough tables that loading asks which to use.
class SelectTablesCasesTest : public EditorTest {
 protected:
  static constexpr const char* kSchema = "mixed_case";

  void SetUp() override {
    ASSERT_EQ(OdbcTestEnvironment::Get().PostgresProblem(), "");
    std::string sql = std::string("DROP SCHEMA IF EXISTS ") + kSchema + " CASCADE; CREATE SCHEMA " +
                      kSchema + "; CREATE TABLE " + kSchema + ".\"Orders\" (id INTEGER); " +
                      "CREATE TABLE " + kSchema + ".orders (id INTEGER);";
    for (int i = 0; i < 26; ++i) {
      sql += std::string(" CREATE TABLE ") + kSchema + ".t" + std::to_string(i) + " (id INTEGER);";
    }
    ASSERT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kPostgresDsn,
                                       OdbcTestEnvironment::kPostgresUser,
                                       OdbcTestEnvironment::kPostgresPassword, sql),
              "");
    EditorTest::SetUp();
  }
  void TearDown() override {
    (void)OdbcTestEnvironment::Run(OdbcTestEnvironment::kPostgresDsn,
                                   OdbcTestEnvironment::kPostgresUser,
                                   OdbcTestEnvironment::kPostgresPassword,
                                   std::string("DROP SCHEMA IF EXISTS ") + kSchema + " CASCADE");
    EditorTest::TearDown();
  }
};

// What the Select Tables dialog offers and gives back when two tables are told apart by case only.
TEST_F(SelectTablesCasesTest, TablesWhoseNamesDifferInCaseOnlyAreTwoChoices) {
  const QString upper = QStringLiteral("mixed_case.Orders");
  const QString lower = QStringLiteral("mixed_case.orders");
  struct Case {
    const char* what;
    std::vector<std::string> remembered;  // empty: a choice of no table
    QStringList picked;                   // double clicked in "Available tables"
    QStringList put_back;                 // then double clicked in "Tables to use"
    QStringList used;                     // "Tables to use" when OK is pressed
    QStringList labels;                   // the tables the node shows afterwards
  };
  const Case cases[] = {
      {"the lower-case one chosen", {}, {lower}, {}, {lower}, {"orders"}},
      {"the capitalised one chosen", {}, {upper}, {}, {upper}, {"Orders"}},
      {"both chosen, the capitalised one put back",
       {},
       {lower, upper},
       {upper},
       {lower},
       {"orders"}},
      {"the lower-case one remembered", {lower.toStdString()}, {}, {}, {lower}, {"orders"}},
      {"the capitalised one remembered", {upper.toStdString()}, {}, {}, {upper}, {"Orders"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The choice kept from the last time (none: an empty one), and the editor started again.
    ASSERT_TRUE(SaveRememberedTables(OdbcTestEnvironment::kPostgresDsn,
                                     OdbcTestEnvironment::kPostgresUser, c.remembered));
    Restart();
    QStringList used;
    QStringList available;
    CScriptedUi::Get().QueueDialog([&](QDialog& dialog) {
      auto& select = dynamic_cast<CSelectTablesDlg&>(dialog);
      for (const QString& name : c.picked) DoubleClickEntry(select.AvailableList(), name);
      for (const QString& name : c.put_back) DoubleClickEntry(select.UseList(), name);
      used = Texts(select.UseList());
      available = Texts(select.AvailableList());
      EXPECT_TRUE(ClickButton(&dialog, "OK"));
      return QDialog::Rejected;
    });
    CDataSourceView* view = App().GetDataSourceView();
    ASSERT_NE(view, nullptr);
    Frame().ShowDockingBar(Frame().WorkspaceBar(), true);
    ASSERT_TRUE(ClickTab(Frame().WorkspaceBar()->Tabs(), "Data Sources"));
    QTreeWidgetItem* item = view->FindNode(OdbcTestEnvironment::kPostgresDsn, kOdbcSource);
    ASSERT_NE(item, nullptr);
    CDSInfo* node = view->NodeInfo(item);
    node->SetLoginPrompt(false);
    node->SetText(DSText::kUser, OdbcTestEnvironment::kPostgresUser);
    node->SetText(DSText::kPassword, OdbcTestEnvironment::kPostgresPassword);
    view->scrollToItem(item);
    QCoreApplication::processEvents();
    DoubleClick(view->viewport(), view->visualItemRect(item).center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(CScriptedUi::Get().Done());

    EXPECT_EQ(used, c.used);
    // A table not chosen stays on offer, whatever the case of the one chosen.
    for (const QString& name : {upper, lower}) {
      EXPECT_NE(used.contains(name), available.contains(name)) << name.toStdString();
    }
    QStringList labels;
    for (int i = 0; i < item->childCount(); ++i) labels << item->child(i)->text(0);
    EXPECT_EQ(labels, c.labels);
    std::vector<std::string> stored;
    for (const QString& name : c.used) stored.push_back(name.toStdString());
    EXPECT_EQ(
        ReadRememberedTables(OdbcTestEnvironment::kPostgresDsn, OdbcTestEnvironment::kPostgresUser),
        stored);
  }
}

// The SQL Query window as Window > SQL Query opens it.
class SqlQueryWindowCasesTest : public EditorTest {
 protected:
  void SetUp() override {
    OdbcTestEnvironment::Get();
    RegisterEditorParts();
    EditorTest::SetUp();
    ASSERT_TRUE(Run(Command::kWindowSqlQuery));
    for (CMDIChildWnd* frame : Frame().ChildFrames()) {
      if (auto* found = dynamic_cast<CSQLQueryView*>(frame->View())) pane_ = found->TextPane();
    }
    ASSERT_NE(pane_, nullptr);
  }
  void TearDown() override {
    EditorTest::TearDown();
    CAdminApplication::ClearTemplateFactories();
  }
  // Double-clicks a point of the character at the position, a pixel from its left or its right
  // edge, and gives what is then selected.
  QString DoubleClickAt(int position, bool right_edge) {
    QTextCursor before = pane_->textCursor();
    before.setPosition(position);
    QTextCursor after = before;
    after.setPosition(position + 1);
    const int x =
        right_edge ? pane_->cursorRect(after).left() - 1 : pane_->cursorRect(before).left() + 1;
    // Apart from the last click, so that the two make no triple click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    DoubleClick(pane_->viewport(), QPoint(x, pane_->cursorRect(before).center().y()));
    return pane_->textCursor().selectedText();
  }
  CSQLQueryTextView* pane_ = nullptr;
};

// A double click selects the word under the mouse, or the one character there when it is no word
// character, wherever on the character it lands and whatever was selected before.
TEST_F(SqlQueryWindowCasesTest, ADoubleClickSelectsTheWordOrTheCharacterUnderTheMouse) {
  pane_->setFocus();
  TypeText(pane_, "owner_name.col");
  struct Case {
    const char* what;
    int position;
    bool right_edge;
    QString selected;
  };
  const Case cases[] = {
      {"the word's first letter", 0, false, "owner_name"},
      {"the right half of a letter", 3, true, "owner_name"},
      {"the period's left edge", 10, false, "."},
      {"the period's right edge", 10, true, "."},
      {"the last word", 12, true, "col"},
      {"the last word again, while it is selected", 12, false, "col"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DoubleClickAt(c.position, c.right_edge), c.selected) << c.what;
  }
}

}  // namespace
}  // namespace velmo::test
