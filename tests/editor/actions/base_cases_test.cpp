#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <string>

#include "editor/actions/dml_editors.h"
#include "editor/controls/custom_column_dialog.h"
#include "editor/controls/smart_edit.h"
#include "model/actions/change_actions.h"
#include "model/actions/search_specification.h"
#include "tests/editor/actions/action_editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

using BaseCasesTest = ActionEditorTest;

// The Custom Column Entry dialog, when it is shown, takes the text as typed and OK.
void QueueCustomText(const char* text) {
  CScriptedUi::Get().QueueDialog([text](QDialog& dialog) {
    auto* custom = dynamic_cast<CCustomColumnTextDlg*>(&dialog);
    EXPECT_NE(custom, nullptr);
    if (custom == nullptr) return int(QDialog::Rejected);
    QTest::keyClick(custom->Edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(custom->Edit(), text);
    return int(QDialog::Accepted);
  });
}

// Fault: a custom column is SQL, but the grids took its text as a column name and removed its
// quotes: 'n/a' typed into a criteria grid, or a custom column changed to 'x' with a double click
// in any grid, was stored as n/a or x, a column in place of a literal. The value grid also kept
// showing the old text after the double click.
TEST_F(BaseCasesTest, CustomColumnsKeepTheirQuotesWhenTypedAndWhenChanged) {
  struct Case {
    const char* window;
    int kind;
    bool values;  // the value grid, else the criteria grid
  } const cases[] = {
      {"Insert values", kActionInsert, true},
      {"Delete criteria", kActionDelete, false},
      {"Update criteria", kActionUpdate, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    CActionItem* item = Add(c.kind);
    auto grid_of = [&](CDmlActionWindow* editor) -> CGridListCtrl* {
      if (c.values) return editor->ValueGrid();
      return editor->CriteriaGrid();
    };
    const int name_column = c.values ? 0 : 1;
    auto* editor = OpenFromTree<CDmlActionWindow>(document_, item);
    ASSERT_NE(editor, nullptr);
    CGridListCtrl* grid = grid_of(editor);
    Frame().activateWindow();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QueueCustomText("'n/a'");
    ASSERT_TRUE(Run(Command::kEditInsertCustomColumn));
    ASSERT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->RowText(0, name_column), "'n/a'");
    SaveFromEditor(editor, "custom.vaf");
    CloseEditor(editor);

    // Opened again, the text is changed with a double click on its cell.
    editor = OpenFromTree<CDmlActionWindow>(document_, item);
    ASSERT_NE(editor, nullptr);
    grid = grid_of(editor);
    ASSERT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->RowText(0, name_column), "'n/a'");
    QPoint cell = grid->visualRect(grid->model()->index(0, name_column)).center();
    Frame().activateWindow();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QueueCustomText("'x'");
    DoubleClick(grid->viewport(), cell);
    EXPECT_TRUE(CScriptedUi::Get().Done());
    EXPECT_EQ(grid->RowText(0, name_column), "'x'");
    SaveFromEditor(editor, "custom.vaf");
    CloseEditor(editor);

    auto* reopened = Reopen<CDmlActionWindow>(item);
    ASSERT_NE(reopened, nullptr);
    CGridListCtrl* shown = grid_of(reopened);
    ASSERT_EQ(shown->RowCount(), 1);
    EXPECT_EQ(shown->RowText(0, name_column), "'x'");
    CloseEditor(reopened);
    CloseReopened();
  }
}

// Fault: the Custom Column Entry dialog stored a line break typed into it as CR LF, where every
// text of an action ends its lines with a CR, and took more than a column field holds, so that
// the store cut the text without a word.
TEST_F(BaseCasesTest, CustomColumnEntryStoresWhatAColumnFieldHolds) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> type;
    int shown;  // characters the edit holds afterwards
    std::string stored;
  } const cases[] = {
      {"a line break",
       [](QWidget* edit) {
         QTest::keyClicks(edit, "a");
         QTest::keyClick(edit, Qt::Key_Return);
         QTest::keyClicks(edit, "b");
       },
       3, "a\rb"},
      {"200 characters", [](QWidget* edit) { QTest::keyClicks(edit, QString(200, QChar('x'))); },
       127, std::string(127, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CActionItem* item = Add(kActionDelete);
    auto* editor = Open<CDeleteActionWindow>(TemplateId::kDelete, item);
    ASSERT_NE(editor, nullptr);
    CScriptedUi::Get().QueueDialog([&c](QDialog& dialog) {
      auto* custom = dynamic_cast<CCustomColumnTextDlg*>(&dialog);
      EXPECT_NE(custom, nullptr);
      if (custom == nullptr) return int(QDialog::Rejected);
      c.type(custom->Edit());
      EXPECT_EQ(custom->Edit()->toPlainText().size(), c.shown);
      return int(QDialog::Accepted);
    });
    editor->CriteriaGrid()->setFocus();
    ASSERT_TRUE(Run(Command::kEditInsertCustomColumn));
    ASSERT_TRUE(CScriptedUi::Get().Done());
    CloseEditor(editor);
    const CCriteriaArray& stored =
        *static_cast<TSearchSpecification*>(item->Specification())->GetCriteriaArray();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(std::string(stored[0].column.View()), c.stored);
  }
}

// The question before the selected rows of a criteria or value grid go is a plain Yes/No question,
// whose first button, Yes, is the one Enter presses; answered No, every row stays.
TEST_F(BaseCasesTest, TheQuestionBeforeGridRowsGoHasYesAsItsDefault) {
  struct Case {
    const char* grid;
    int kind;
    bool values;  // the value grid, else the criteria grid
  } const cases[] = {
      {"Delete criteria", kActionDelete, false},
      {"Insert values", kActionInsert, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    CScriptedUi::Get().Reset();
    CActionItem* item = Add(c.kind);
    auto* spec = static_cast<TSearchSpecification*>(item->Specification());
    std::vector<CText> tables{CText("orders")};
    spec->SetTables(&tables);
    if (c.values) {
      TValueRecord value;
      value.column = "note";
      value.value = "1";
      value.nullFlag = "false";
      value.quote = "true";
      CValueArray values{value};
      static_cast<TInsertSpecification*>(spec)->SetValues(&values);
    } else {
      TCriteriaRecord criterion;
      criterion.op = "iseq";
      criterion.column = "note";
      criterion.table = "orders";
      criterion.includeEmpty = "true";
      criterion.quote = "true";
      CCriteriaArray criteria{criterion};
      spec->SetCriteria(&criteria);
    }
    auto* editor = OpenFromTree<CDmlActionWindow>(document_, item);
    ASSERT_NE(editor, nullptr);
    CGridListCtrl* grid = c.values ? static_cast<CGridListCtrl*>(editor->ValueGrid())
                                   : static_cast<CGridListCtrl*>(editor->CriteriaGrid());
    ASSERT_EQ(grid->RowCount(), 1);
    Frame().activateWindow();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 0)).center());
    CScriptedUi::Get().QueueAnswer(Answer::kNo);
    QTest::keyClick(grid->viewport(), Qt::Key_Delete);
    ASSERT_EQ(CScriptedUi::Get().Messages().size(), 1u);
    const CScriptedUi::Message& asked = CScriptedUi::Get().Messages()[0];
    EXPECT_EQ(asked.text, "Do you want to delete all of the selected rows?");
    EXPECT_EQ(asked.buttons, MessageButtons::kYesNo);
    EXPECT_EQ(asked.icon, MessageIcon::kWarning);
    EXPECT_EQ(asked.default_answer, Answer::kYes);
    EXPECT_EQ(grid->RowCount(), 1);
    CloseEditor(editor);
  }
}

}  // namespace
}  // namespace velmo::test
