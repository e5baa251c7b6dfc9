#include <gtest/gtest.h>

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "editor/actions/assign_editor.h"
#include "editor/actions/condition_editors.h"
#include "editor/actions/custom_sql_editor.h"
#include "editor/actions/file_editor.h"
#include "editor/actions/search_editor.h"
#include "editor/actions/text_editors.h"
#include "editor/controls/smart_edit.h"
#include "editor/shell/property_dlg.h"
#include "model/actions/assign_action.h"
#include "tests/editor/actions/action_editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

using EditorCasesTest = ActionEditorTest;

// The If and While windows open at their Basic size: the expression, shown in the Advanced view
// only, takes no room there. Each view has its own minimum, and going back to the Basic view gives
// the expression's rows back.
TEST_F(EditorCasesTest, ConditionWindowsOpenAtTheirBasicSizeAndGiveTheAdvancedRowsBack) {
  struct Case {
    const char* window;
    int kind;
    TemplateId id;
    QSize opening;
    QSize basic_minimum;
    int advanced_minimum_height;
  };
  const Case cases[] = {
      {"If", kActionIf, TemplateId::kIfElse, {470, 220}, {360, 220}, 396 - 26 - 30},
      {"While", kActionWhile, TemplateId::kWhile, {470, 190}, {360, 190}, 336 - 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    auto* editor = dynamic_cast<CConditionWindow*>(
        App().OpenActionEditor(static_cast<int>(c.id), Add(c.kind)));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    QWidget* frame = editor->parentWidget();
    EXPECT_EQ(frame->size(), c.opening);
    EXPECT_EQ(frame->minimumSize().height(), c.basic_minimum.height());
    EXPECT_LE(frame->minimumSize().width(), c.opening.width());
    EXPECT_FALSE(editor->ExpressionEdit()->isVisible());

    QTest::mouseClick(editor->AdvancedButton(), Qt::LeftButton);
    ASSERT_TRUE(editor->ExpressionEdit()->isVisible());
    EXPECT_GE(frame->height(), c.advanced_minimum_height);
    EXPECT_EQ(frame->minimumSize().height(), c.advanced_minimum_height);
    EXPECT_EQ(frame->width(), c.opening.width());

    // The offered row is blank, so nothing was written by hand and nothing is asked.
    QTest::mouseClick(editor->AdvancedButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->ExpressionEdit()->isVisible());
    EXPECT_TRUE(CScriptedUi::Get().Messages().empty());
    EXPECT_EQ(frame->size(), c.opening);
    EXPECT_EQ(frame->minimumSize().height(), c.basic_minimum.height());
    CloseEditor(editor);
  }
}

// The File window keeps its height, so it opens as tall as the Write controls need, which is
// more than the Read controls do, and no taller: every Write control fits.
TEST_F(EditorCasesTest, TheFileWindowIsAsTallAsItsTallerOperationNeeds) {
  auto* editor = Open<CFileActionWindow>(TemplateId::kFile, Add(kActionFile));
  ASSERT_NE(editor, nullptr);
  QWidget* frame = editor->parentWidget();
  const int opened = frame->height();
  EXPECT_GE(opened, 317);
  EXPECT_EQ(frame->maximumHeight(), opened);

  editor->OperationList()->setFocus();
  QTest::keyClick(editor->OperationList(), Qt::Key_Down);  // Write
  ASSERT_TRUE(editor->WriteControls()->isVisible());
  QCoreApplication::processEvents();
  const int decoration = frame->height() - editor->height();
  const int write_needs = editor->layout()->minimumSize().height() + decoration;
  EXPECT_LE(opened, std::max(317, write_needs + 10));
  QWidget* last = editor->NameVariableEdit();
  EXPECT_LE(last->mapTo(editor, QPoint(0, last->height())).y(), editor->height());
  CloseEditor(editor);
}

// Fault: opening an Assign whose rows were loaded emptied the Properties bar, leaving only its
// placeholder under "Assign Properties": loading ended a cell edit that was never open, and that
// showed, and took back, the properties of no row. An Assign opens without touching the bar (it
// keeps what selecting the action's row showed); its rows fill it once one is selected.
TEST_F(EditorCasesTest, OpeningAnAssignLeavesThePropertiesBarAsItWas) {
  CActionItem* assign = Add(kActionAssign);
  TAssignItem loaded;
  loaded.scope = "Cookie";
  loaded.name = "n";
  static_cast<TAssignSpecification*>(assign->Specification())->GetAssignItems()->push_back(loaded);
  Frame().ShowPropertiesBar(true);
  CPropertyDlg* bar = Frame().PropertiesBar();
  auto* actions = qobject_cast<CActionsWindow*>(document_->FirstView());
  ASSERT_NE(actions, nullptr);
  CActionTreeCtrl* tree = actions->Tree();
  QTreeWidgetItem* row = tree->RowOf(assign);
  ASSERT_NE(row, nullptr);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
  const std::vector<QWidget*> shown = bar->Sheet()->Pages();
  const QString title = bar->windowTitle();
  ASSERT_FALSE(shown.empty());
  ASSERT_NE(shown.front(), bar->Sheet()->Placeholder());

  QTest::keyClick(tree, Qt::Key_Return);
  auto* editor = dynamic_cast<CAssignActionWindow*>(assign->EditorWindow());
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
  EXPECT_EQ(bar->Sheet()->Pages(), shown);
  EXPECT_EQ(bar->windowTitle(), title);

  // A click on the row shows its pages.
  CAssignGridListCtrl* grid = editor->Grid();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(0, 0)).center());
  EXPECT_EQ(bar->windowTitle(), "Assign Properties");
  EXPECT_EQ(bar->Sheet()->Pages(),
            (std::vector<QWidget*>{grid->GeneralPage(), grid->CookiePage()}));
  Frame().ShowPropertiesBar(false);
  CloseEditor(editor);
}

// Fault: Find Next that did not start from the top started in the first of the window's fields
// although the user had been typing in another: the editors asked which control had the focus
// while the Find dialog had it.
TEST_F(EditorCasesTest, FindStartsInTheControlThatHadTheFocus) {
  // The caret is left at the start of each field.
  auto type = [](QWidget* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    TypeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Home);
  };
  auto turn = [](QTabWidget* sheet, int page) {
    QTest::mouseClick(sheet->tabBar(), Qt::LeftButton, {}, sheet->tabBar()->tabRect(page).center());
  };
  struct Case {
    const char* window;
    int kind;
    TemplateId id;
    // Types the needle into two fields, the second last, and returns both.
    std::function<std::pair<QLineEdit*, QLineEdit*>(QWidget*)> prepare;
  };
  const Case cases[] = {
      {"Mail", kActionEmail, TemplateId::kMail,
       [&](QWidget* window) {
         auto* editor = static_cast<CTEmailActionWindow*>(window);
         auto* from = static_cast<QLineEdit*>(editor->Edit(0));
         auto* subject = static_cast<QLineEdit*>(editor->Edit(4));
         type(from, "needle");
         type(subject, "needle");
         return std::pair{from, subject};
       }},
      {"For", kActionFor, TemplateId::kFor,
       [&](QWidget* window) {
         auto* editor = static_cast<CForLoopActionWindow*>(window);
         type(editor->Edit(160), "needle");  // the counter
         type(editor->Edit(162), "needle");  // the end
         return std::pair{editor->Edit(160), editor->Edit(162)};
       }},
      {"Search", kActionSearch, TemplateId::kSearch,
       [&](QWidget* window) {
         auto* editor = static_cast<CSearchActionWindow*>(window);
         CResultsPage* results = editor->Sheet()->GetResultsPage();
         turn(editor->Sheet(), editor->Sheet()->indexOf(results));
         ClickIndicator(results->LimitTo());
         type(results->Maximum(), "needle");
         type(results->StartRow(), "needle");
         return std::pair{results->Maximum(), results->StartRow()};
       }},
      {"Direct DBMS", kActionCustom, TemplateId::kDirectDbms,
       [&](QWidget* window) {
         auto* editor = static_cast<CCustomSQLActionWindow*>(window);
         turn(editor->Sheet(), 1);
         ClickIndicator(editor->LimitTo());
         type(editor->MaxEdit(), "needle");
         type(editor->StartEdit(), "needle");
         return std::pair<QLineEdit*, QLineEdit*>{editor->MaxEdit(), editor->StartEdit()};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // The Direct DBMS editor asks for a data source first; none is chosen.
    if (c.kind == kActionCustom) {
      CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Rejected); });
    }
    QWidget* editor = App().OpenActionEditor(static_cast<int>(c.id), Add(c.kind));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    const auto fields = c.prepare(editor);
    QLineEdit* first = fields.first;
    QLineEdit* focused = fields.second;
    CScriptedUi::Get().QueueDialog([&](QDialog& dialog) {
      // On the desktop the dialog is the active window, with the focus in its own edit.
      dialog.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
      EXPECT_TRUE(RetypeNamedEdit(&dialog, "findText", "needle"));
      auto* top = dialog.findChild<QAbstractButton*>("startAtTop");
      if (top != nullptr && top->isChecked()) ClickIndicator(top);
      EXPECT_TRUE(ClickNamedButton(&dialog, "findNext"));
      EXPECT_EQ(focused->selectedText(), "needle");
      EXPECT_FALSE(first->hasSelectedText());
      return int(QDialog::Rejected);
    });
    ASSERT_TRUE(Run(Command::kEditFind));
    EXPECT_TRUE(CScriptedUi::Get().Done());
    document_->SetModifiedFlag(false);
    CloseEditor(editor);
  }
}

}  // namespace
}  // namespace velmo::test
