#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QTest>

#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/framework/view.h"
#include "editor/shell/editor_parts.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"

namespace velmo::test {
namespace {

// The editor as main() starts it, with every part registered.
class ChildFramesTest : public EditorTest {
 protected:
  void SetUp() override {
    RegisterEditorParts();
    EditorTest::SetUp();
  }
  void TearDown() override {
    EditorTest::TearDown();
    CAdminApplication::ClearTemplateFactories();
  }
  // Opens the action's editor as the user does: a double click on its row.
  QMdiSubWindow* OpenFromTree(CWinQueryDocument* file, CActionItem* item) {
    auto* window = dynamic_cast<CActionsWindow*>(file->FirstView());
    if (window == nullptr) return nullptr;
    CActionTreeCtrl* tree = window->Tree();
    DoubleClick(tree->viewport(), tree->visualItemRect(tree->RowOf(item)).center());
    QCoreApplication::processEvents();
    auto* editor = dynamic_cast<QWidget*>(item->EditorWindow());
    return editor != nullptr ? qobject_cast<QMdiSubWindow*>(editor->parentWidget()) : nullptr;
  }
};

TEST_F(ChildFramesTest, AnActionEditorReopensWhereItWasLastClosed) {
  ASSERT_TRUE(Run(Command::kFileNew));
  auto* file = qobject_cast<CWinQueryDocument*>(
      App().Template(TemplateId::kApplicationFile)->Documents().at(0));
  ASSERT_NE(file, nullptr);
  CActionItem* search = file->Tree().InsertNew(kActionSearch, "Find", file->Tree().Root(), 0);
  file->SetModifiedFlag(false);

  QMdiSubWindow* frame = OpenFromTree(file, search);
  ASSERT_NE(frame, nullptr);
  const QRect first = frame->geometry();
  // The user drags the frame by its caption to another place.
  QWidget* area = frame->parentWidget();
  QPoint caption(frame->width() / 2, 8);
  QPoint to = frame->geometry().topLeft() + caption + QPoint(37, 23);
  DragWithMouse(frame, caption, area, to);
  const QRect moved = frame->geometry();
  ASSERT_NE(moved, first);
  ASSERT_TRUE(Run(Command::kFileClose));
  QCoreApplication::processEvents();
  ASSERT_EQ(search->EditorWindow(), nullptr);

  frame = OpenFromTree(file, search);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->geometry(), moved);

  // An action whose editor was never open takes the default place.
  CActionItem* other = file->Tree().InsertNew(kActionSearch, "Other", file->Tree().Root(), 1);
  QMdiSubWindow* fresh = OpenFromTree(file, other);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->geometry(), moved);
  file->SetModifiedFlag(false);
  file->OnCloseDocument();
}

}  // namespace
}  // namespace velmo::test
