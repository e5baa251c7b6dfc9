#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "editor/actions/custom_sql_editor.h"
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

}  // namespace
}  // namespace velmo::test
