/*
 * Drives two tree controls with simulated clicks, drags, keys and tooltip events. TreeWindow
 * builds the same small tree, a root with children a to d, for either class, and RecordingTree
 * replaces the drop handlers with lists of points, so a test can see which handler a release
 * chose. The tests keep selection and caret apart, because a click, a key or a right click may
 * change one without the other. The last part checks the tips for labels that are too long, using
 * events sent directly to the viewport.
 */
#include "editor/controls/drag_tree_ctrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "tests/editor/controls/control_fixture.h"
#include "tests/support/gui/input.h"

namespace velmo::test {
namespace {

// Records what the tree's drops would do.
class RecordingTree : public CDragTreeCtrl {
 public:
  using CDragTreeCtrl::CDragTreeCtrl;
  std::vector<QPoint> within;
  std::vector<QPoint> at;

 protected:
  // The two handlers get different coordinates: this one a point relative to the tree, DropAt a
  // point on the screen, since its target may be another window.
  void DropWithin(QPoint client) override { within.push_back(client); }
  void DropAt(QPoint screen) override { at.push_back(screen); }
};

// Shows one tree of the given class in its own window. The window owns the tree, and the tree owns
// its items.
template <typename Tree>
struct TreeWindow {
  explicit TreeWindow(QPoint place = {0, 0}) : window(std::make_unique<Recorder>()) {
    window->setGeometry(QRect(place, QSize(260, 260)));
    tree = new Tree(window.get());
    tree->setGeometry(10, 10, 240, 240);
    auto* root = new QTreeWidgetItem(tree, QStringList{"root"});
    for (const char* name : {"a", "b", "c", "d"}) new QTreeWidgetItem(root, QStringList{name});
    // The children must be visible before At can give points on their labels.
    tree->expandAll();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  QTreeWidgetItem* Item(int i) const { return tree->topLevelItem(0)->child(i); }
  QPoint At(int i) const { return TreeLabelPoint(tree, Item(i)); }
  // Joins the selected children in tree order. The root is not looked at, so a selected root does
  // not show up here.
  std::string Selected() const {
    std::string all;
    for (int i = 0; i < 4; ++i)
      if (Item(i)->isSelected()) all += Item(i)->text(0).toStdString();
    return all;
  }
  std::unique_ptr<Recorder> window;
  Tree* tree = nullptr;
};

using TreeTest = ControlTest;

TEST_F(TreeTest, ADoubleClickReachesTheOwnerAndOpensOrClosesTheItem) {
  // Both trees, on an item first clicked (so selected) and on one not yet selected.
  auto check = [](auto& w) {
    for (bool selected_before : {false, true}) {
      SCOPED_TRACE(selected_before);
      QTreeWidgetItem* root = w.tree->topLevelItem(0);
      QPoint at = w.tree->visualItemRect(root).center();
      // Clears the selection and the caret, so that the second round does not start with what the
      // first one left behind.
      w.tree->clearSelection();
      w.tree->setCurrentItem(nullptr);
      if (selected_before) QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, {}, at);
      // Starts after the preparing click, so the count covers the double click alone.
      QSignalSpy double_clicked(w.tree, &QTreeWidget::itemDoubleClicked);
      // The state is compared and not assumed: the first round closes the expanded root and the
      // second opens it again.
      const bool open = root->isExpanded();
      DoubleClick(w.tree->viewport(), at);
      EXPECT_EQ(double_clicked.size(), 1);
      EXPECT_NE(root->isExpanded(), open);
      EXPECT_TRUE(root->isSelected());
      // Waits past the delay after which a click opens the label editor, to show that a double
      // click does not start an edit.
      QTest::qWait(CTreeCtrlEx::kEditDelayMs + 200);
      EXPECT_EQ(w.tree->template findChildren<QLineEdit*>().size(), 0);
    }
  };
  TreeWindow<RecordingTree> drag;
  check(drag);
  TreeWindow<CTreeCtrlEx> ex;
  check(ex);
}

TEST_F(TreeTest, CtrlClickOnASelectedItemDeselectsItButADragKeepsIt) {
  TreeWindow<RecordingTree> w;
  QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, {}, w.At(0));
  QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, Qt::ControlModifier, w.At(2));
  EXPECT_EQ(w.Selected(), "ac");
  QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, Qt::ControlModifier, w.At(2));
  EXPECT_EQ(w.Selected(), "a");
  // Puts c back into the selection, so the drag below starts on one of two selected items.
  QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, Qt::ControlModifier, w.At(2));
  DragWithMouse(w.tree->viewport(), w.At(2), w.tree->viewport(), w.At(3), 4, Qt::NoModifier);
  // The press on c kept both items selected. Taking c out on a Ctrl+click must therefore depend on
  // the release and not on the press.
  EXPECT_EQ(w.Selected(), "ac");
  EXPECT_EQ(w.tree->within.size(), 1u);
}

TEST_F(TreeTest, ReleaseDecidesWhereTheDropGoes) {
  TreeWindow<RecordingTree> w;
  QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, {}, w.At(1));
  // On the dragged item itself: it becomes the only selection, nothing is dropped.
  DragWithMouse(w.tree->viewport(), w.At(1), w.tree->viewport(), w.At(1) + QPoint(4, 0));
  EXPECT_TRUE(w.tree->within.empty());
  EXPECT_EQ(w.Selected(), "b");
  // A release over another item of the same tree goes to DropWithin. With Ctrl held, the same way
  // ends in DropAt instead.
  DragWithMouse(w.tree->viewport(), w.At(1), w.tree->viewport(), w.At(3));
  EXPECT_EQ(w.tree->within.size(), 1u);
  DragWithMouse(w.tree->viewport(), w.At(1), w.tree->viewport(), w.At(3), 4, Qt::ControlModifier);
  EXPECT_EQ(w.tree->at.size(), 1u);
  // Each window is 260 wide, so starting at 400 keeps this one clear of the first.
  TreeWindow<RecordingTree> other({400, 0});
  DragWithMouse(w.tree->viewport(), w.At(1), other.tree->viewport(), other.At(0));
  ASSERT_EQ(w.tree->at.size(), 2u);
  // DropAt gets the screen position of the release, here computed from the other tree's viewport.
  EXPECT_EQ(w.tree->at.back(), other.tree->viewport()->mapToGlobal(other.At(0)));
  EXPECT_EQ(w.tree->within.size(), 1u);
}

TEST_F(TreeTest, DragTellsTheWindowsUnderTheCursor) {
  TreeWindow<RecordingTree> w;
  TreeWindow<RecordingTree> other({400, 0});
  QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, {}, w.At(0));
  DragWithMouse(w.tree->viewport(), w.At(0), other.tree->viewport(), other.At(1));
  // At least one, since the number of enter messages may depend on the path of the cursor.
  EXPECT_GE(other.window->Count(Msg::kDragEnter), 1);
  // Each enter must be matched by a leave, also in the window where the drag began, or a window
  // would go on acting as if the drag were still over it.
  EXPECT_EQ(other.window->Count(Msg::kDragEnter), other.window->Count(Msg::kDragLeave));
  EXPECT_EQ(w.window->Count(Msg::kDragEnter), w.window->Count(Msg::kDragLeave));
}

TEST_F(TreeTest, BackspaceNeverReachesTheTree) {
  TreeWindow<RecordingTree> w;
  QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, {}, w.At(1));
  w.tree->collapseAll();
  w.tree->setCurrentItem(w.Item(1));
  QTest::keyClick(w.tree, Qt::Key_Backspace);
  // The caret must stay on b and not move to another item, such as its parent.
  EXPECT_EQ(w.tree->currentItem(), w.Item(1));
}

TEST_F(TreeTest, TreeExShiftArrowsGrowAndShrinkTheSelection) {
  TreeWindow<CTreeCtrlEx> w;
  QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, {}, w.At(1));
  EXPECT_EQ(w.Selected(), "b");
  QTest::keyClick(w.tree, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(w.Selected(), "bc");
  // The caret goes back towards b, where the selection began, so c is dropped again.
  QTest::keyClick(w.tree, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(w.Selected(), "b");
  // The caret on the last item alone: Ctrl+click adds it and takes it out again.
  QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, Qt::ControlModifier, w.At(3));
  QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, Qt::ControlModifier, w.At(3));
  // The two Ctrl+clicks leave the selection at b but the caret on d, which is the state the next
  // steps need.
  ASSERT_EQ(w.tree->currentItem(), w.Item(3));
  EXPECT_EQ(w.Selected(), "b");
  QTest::keyClick(w.tree, Qt::Key_Down, Qt::ShiftModifier);  // nothing below the last
  EXPECT_EQ(w.tree->currentItem(), w.Item(3));
  QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, Qt::ShiftModifier, w.At(3));
  // The range runs from b, where the selection was begun, to d, and not from the caret.
  EXPECT_EQ(w.Selected(), "bcd");
  EXPECT_EQ(w.tree->GetSelectedCount(), 3);
  w.tree->collapseAll();
  // Closing the root hides the selected children and deselects them. Opening it again does not
  // bring the selection back.
  EXPECT_EQ(w.tree->GetSelectedCount(), 0);
  w.tree->expandAll();
  EXPECT_EQ(w.Selected(), "");
}

// Fault: a right click moved only the caret, so the context menu, which acts on the selection,
// stood for the item selected before and not for the one clicked.
TEST_F(TreeTest, TreeExRightClickMakesTheItemTheCaretUnlessSeveralAreSelected) {
  struct Case {
    const char* name;
    std::vector<int> clicked;  // left clicks, later ones with Ctrl
    int right;
    const char* selected;
    const char* caret;
  } const cases[] = {
      {"one selected", {1}, 2, "c", "c"},
      {"none selected", {}, 3, "d", "d"},
      {"two selected", {1, 2}, 3, "bc", "c"},
  };
  // With one item or none selected, the right click selects its item and puts the caret there.
  // With b and c selected, a right click on d changes neither: the selection stays "bc" and the
  // caret stays on c, the last item clicked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeWindow<CTreeCtrlEx> w;
    for (size_t i = 0; i < c.clicked.size(); ++i) {
      QTest::mouseClick(w.tree->viewport(), Qt::LeftButton,
                        i == 0 ? Qt::NoModifier : Qt::ControlModifier, w.At(c.clicked[i]));
    }
    QTest::mouseClick(w.tree->viewport(), Qt::RightButton, {}, w.At(c.right));
    EXPECT_EQ(w.Selected(), c.selected);
    ASSERT_NE(w.tree->currentItem(), nullptr);
    EXPECT_EQ(w.tree->currentItem()->text(0).toStdString(), c.caret);
  }
}

TEST_F(TreeTest, TreeExEditsTheCaretsLabelAfterASecondClick) {
  TreeWindow<CTreeCtrlEx> w;
  QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, {}, w.At(0));
  QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, {}, w.At(0));
  // The second click only starts the delay, so no editor may be open yet.
  EXPECT_EQ(w.tree->findChildren<QLineEdit*>().size(), 0u);
  QTest::qWait(CTreeCtrlEx::kEditDelayMs + 200);
  // Accepts either sign of an open editor, since the test does not depend on how the tree opens
  // it.
  EXPECT_TRUE(w.tree->isPersistentEditorOpen(w.Item(0)) ||
              !w.tree->findChildren<QLineEdit*>().isEmpty());
}

TEST_F(TreeTest, TreeExSmallMovesSelectAndLargeOnesBeginADrag) {
  TreeWindow<CTreeCtrlEx> w;
  QSignalSpy drags(w.tree, &CTreeCtrlEx::beginDrag);
  // A move of 2 pixels across and 1 down is too small for a drag and counts as a click on a.
  DragWithMouse(w.tree->viewport(), w.At(0), w.tree->viewport(), w.At(0) + QPoint(2, 1), 2);
  EXPECT_EQ(drags.count(), 0);
  EXPECT_EQ(w.Selected(), "a");
  QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, Qt::ControlModifier, w.At(2));
  DragWithMouse(w.tree->viewport(), w.At(2), w.tree->viewport(), w.At(3), 4);
  EXPECT_EQ(drags.count(), 1);
  // Both items are still selected after the drag began on one of them.
  EXPECT_EQ(w.Selected(), "ac");
}

}  // namespace
}  // namespace velmo::test

namespace velmo::test {
namespace {

// Sends the tooltip event itself, so a test need not rest the real cursor on the item and wait.
// The point is given both in the viewport and on the screen.
bool Hover(QWidget* viewport, QPoint point) {
  QHelpEvent event(QEvent::ToolTip, point, viewport->mapToGlobal(point));
  return QApplication::sendEvent(viewport, &event);
}

// Finds the tip by its window type, because QToolTip gives out the text but not the widget. Null
// when no tip is shown.
QWidget* ShownTip() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->windowType() == Qt::ToolTip) return widget;
  return nullptr;
}

TEST(DragTreeCtrlTest, ItemTipsShowCutLabelsWhole) {
  CDragTreeCtrl tree;
  tree.setHeaderHidden(true);
  // Narrow enough to cut the long label, while "ok" and "tip" fit.
  tree.resize(120, 120);
  QString long_label = QString("a label far too long for this narrow tree").repeated(2);
  auto* cut = new QTreeWidgetItem(&tree, QStringList{long_label});
  auto* short_item = new QTreeWidgetItem(&tree, QStringList{"ok"});
  auto* own_tip = new QTreeWidgetItem(&tree, QStringList{"tip"});
  own_tip->setToolTip(0, "its own tip");
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  QWidget* viewport = tree.viewport();

  Hover(viewport, tree.visualItemRect(cut).center());
  EXPECT_EQ(tree.TipItem(), cut);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), long_label);
  // The tip stands over its item, not over the rows below it.
  QWidget* tip = ShownTip();
  ASSERT_NE(tip, nullptr);
  QRect cut_rect = tree.visualItemRect(cut);
  // A window's position is in screen coordinates, so the item's rectangle is moved there before
  // the two are compared.
  cut_rect.moveTopLeft(viewport->mapToGlobal(cut_rect.topLeft()));
  EXPECT_EQ(tip->x(), cut_rect.left());
  // The x value is the rectangle's own left edge, so this checks the height alone: the middle of
  // the tip must lie within the item's row.
  EXPECT_TRUE(cut_rect.contains(cut_rect.left(), tip->geometry().center().y()));

  Hover(viewport, tree.visualItemRect(short_item).center());
  EXPECT_EQ(tree.TipItem(), nullptr);
  // QToolTip may hide with a short delay, so this waits up to two seconds.
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));

  Hover(viewport, tree.visualItemRect(own_tip).center());
  // This label fits, but a tip set on the item is shown all the same.
  EXPECT_EQ(tree.TipItem(), own_tip);
  EXPECT_EQ(QToolTip::text(), "its own tip");

  Hover(viewport, QPoint(5, viewport->height() - 3));  // below the last item
  EXPECT_EQ(tree.TipItem(), nullptr);

  // Makes the long item the tip item again, so that deleting it tests a pointer that is in use.
  Hover(viewport, tree.visualItemRect(cut).center());
  delete cut;
  EXPECT_EQ(tree.TipItem(), nullptr);  // a deleted item is forgotten
  // The tip is shared by the whole application and would otherwise stay up for later tests.
  QToolTip::hideText();
}

}  // namespace
}  // namespace velmo::test
