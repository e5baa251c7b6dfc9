#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "editor/actions/custom_sql_editor.h"
#include "editor/actions/dml_editors.h"
#include "editor/controls/custom_column_dialog.h"
#include "editor/controls/smart_edit.h"
#include "model/actions/change_actions.h"
#include "model/actions/search_specification.h"
#include "tests/editor/actions/action_editor_fixture.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

using DmlCasesTest = ActionEditorTest;

// Fault: inside the editor's window area Ctrl+Tab went to the area, which activated the next
// window, also while the sheet's tabs had the focus.
TEST_F(DmlCasesTest, DirectDbmsCtrlTabOnTheTabsChangesThePage) {
  CActionItem* item = Add(kActionCustom);
  CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Rejected); });
  auto* editor = Open<CCustomSQLActionWindow>(TemplateId::kDirectDbms, item);
  ASSERT_NE(editor, nullptr);
  QTabBar* bar = editor->Sheet()->tabBar();
  // A click into the edit, then Shift+Tab to the tabs.
  Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  QTest::mouseClick(editor->SqlEdit()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(editor->SqlEdit()->hasFocus());
  QTest::keyClick(editor->SqlEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
  struct Case {
    Qt::KeyboardModifiers modifiers;
    int page;
  } const cases[] = {{Qt::ControlModifier, 1},
                     {Qt::ControlModifier, 0},
                     {Qt::ControlModifier | Qt::ShiftModifier, 1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(bar->hasFocus());
    QTest::keyClick(bar, Qt::Key_Tab, c.modifiers);
    EXPECT_EQ(editor->Sheet()->currentIndex(), c.page);
    EXPECT_EQ(QApplication::focusWidget(), bar) << "another window was activated";
  }
  CloseEditor(editor);
}

TCriteriaRecord Criterion(const char* conjunction, const char* column) {
  TCriteriaRecord record;
  record.conjunction = conjunction;
  record.op = "iseq";
  record.column = column;
  record.table = "orders";
  record.value = "1";
  record.includeEmpty = "false";
  record.quote = "false";
  return record;
}

// Fault: a row inserted from the Edit menu showed its conjunction as if it stood alone, and the
// row it pushed down kept its old one, so a criterion after a new separator showed "and " that
// no store writes, and could not be edited.
TEST_F(DmlCasesTest, DeleteRowsInsertedFromTheEditMenuShowTheConjunctionsTheyStoreWith) {
  struct Case {
    const char* name;
    int selected;  // the row the new one goes before
    Command command;
    QStringList conjunctions;  // shown afterwards, row by row
    std::vector<std::string> stored;
  } const cases[] = {
      {"separator before the second row",
       1,
       Command::kEditInsertCriteriaSeparator,
       {"", "and ", ""},
       {"", "and ", ""}},
      {"custom column before the first row",
       0,
       Command::kEditInsertCustomColumn,
       {"", "and ", "and "},
       {"", "and ", "and "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CActionItem* item = Add(kActionDelete);
    auto* spec = static_cast<TSearchSpecification*>(item->Specification());
    std::vector<CText> tables(1);
    tables.front() = CText("orders");
    spec->SetTables(&tables);
    CCriteriaArray criteria{Criterion("", "id"), Criterion("and ", "total")};
    spec->SetCriteria(&criteria);
    auto* editor = Open<CDeleteActionWindow>(TemplateId::kDelete, item);
    ASSERT_NE(editor, nullptr);
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    CCriteriaGridListCtrl* grid = editor->CriteriaGrid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(c.selected, 1)).center());
    if (c.command == Command::kEditInsertCustomColumn) {
      CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
        auto* custom = dynamic_cast<CCustomColumnTextDlg*>(&dialog);
        EXPECT_NE(custom, nullptr);
        if (custom == nullptr) return int(QDialog::Rejected);
        QTest::keyClicks(custom->Edit(), "id*2");
        return int(QDialog::Accepted);
      });
    }
    ASSERT_TRUE(Run(c.command));
    ASSERT_EQ(grid->RowCount(), 3);
    QStringList shown;
    for (int row = 0; row < grid->RowCount(); ++row) shown << grid->RowText(row, 0);
    EXPECT_EQ(shown, c.conjunctions);
    CloseEditor(editor);
    std::vector<std::string> stored;
    for (const TCriteriaRecord& record : *spec->GetCriteriaArray()) {
      stored.emplace_back(record.conjunction.View());
    }
    EXPECT_EQ(stored, c.stored);
  }
}

// Fault: a drop that a grid refused (a second table) still gave an action without a data source
// the dropped one, and marked the file modified, though nothing was added.
TEST_F(DmlCasesTest, ARefusedDropGivesTheActionNoDataSource) {
  struct Case {
    const char* window;
    int kind;
    TemplateId id;
    bool values;  // dropped on the value grid, else on the criteria grid
  } const cases[] = {
      {"Delete", kActionDelete, TemplateId::kDelete, false},
      {"Insert", kActionInsert, TemplateId::kInsert, true},
      {"Update", kActionUpdate, TemplateId::kUpdate, true},
  };
  QTreeWidgetItem* source = ShowSqliteTables();
  ASSERT_NE(source, nullptr);
  QTreeWidgetItem* customers = source->child(0);
  customers->setExpanded(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // An action on orders from a file that names no data source.
    CActionItem* item = Add(c.kind);
    auto* spec = static_cast<TSearchSpecification*>(item->Specification());
    std::vector<CText> tables{CText("orders")};
    spec->SetTables(&tables);
    TCriteriaRecord criterion;
    criterion.op = "iseq";
    criterion.column = "id";
    criterion.table = "orders";
    criterion.value = "1";
    CCriteriaArray criteria{criterion};
    if (c.kind != kActionInsert) spec->SetCriteria(&criteria);
    TValueRecord value;
    value.column = "total";
    value.value = "5";
    CValueArray values{value};
    if (auto* change = dynamic_cast<TInsertSpecification*>(spec)) change->SetValues(&values);
    ASSERT_EQ(item->IsDataSourceEmpty(), 1);

    auto* editor = Open<CDmlActionWindow>(c.id, item);
    ASSERT_NE(editor, nullptr);
    document_->SetModifiedFlag(false);
    CGridListCtrl* grid = c.values ? static_cast<CGridListCtrl*>(editor->ValueGrid())
                                   : static_cast<CGridListCtrl*>(editor->CriteriaGrid());
    const int rows = grid->RowCount();
    CScriptedUi::Get().QueueAnswer(Answer::kOk);
    DragFromTree(customers->child(0), grid->viewport(), QPoint(20, 20));
    ASSERT_FALSE(CScriptedUi::Get().Messages().empty());
    EXPECT_EQ(CScriptedUi::Get().Messages().back().text,
              "This action may be performed on only one table at a time.");
    EXPECT_EQ(grid->RowCount(), rows);
    EXPECT_EQ(item->IsDataSourceEmpty(), 1);
    EXPECT_FALSE(document_->IsModified());
    CloseEditor(editor);
  }
}

}  // namespace
}  // namespace velmo::test
