/*
 * Drives the list boxes with simulated mouse and keyboard input and checks the rows shown, the
 * selection, the bound objects and the messages that reach the parent window. A ListWindow puts a
 * NameList over its own object list, and one-letter names let a whole order be compared as a short
 * string such as "bdace". Reordering and deleting must change the bound objects and the shown
 * items together, so several tests compare both. Questions and message boxes are answered from the
 * scripted UI, where the answer must be queued before the input that raises them.
 */
#include "editor/controls/drag_list_box.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "editor/common/ds_pref.h"
#include "editor/controls/drag_protocol.h"
#include "editor/controls/owner_drawn_list_boxes.h"
#include "editor/framework/pictures.h"
#include "tests/editor/controls/control_fixture.h"
#include "tests/support/gui/input.h"

namespace velmo::test {
namespace {

// Smallest bound object for these tests: its name is the text that the list shows.
class NameRow : public CObject {
 public:
  explicit NameRow(std::string n) : name(std::move(n)) {}
  std::string name;
};

class NameList : public CDragandDropListBox {
 public:
  using CDragandDropListBox::CDragandDropListBox;
  // The cast is used without a check, so the bound list must hold NameRow objects and nothing
  // else.
  QString GetObjectText(const CObject* object) const override {
    return QString::fromStdString(dynamic_cast<const NameRow*>(object)->name);
  }
  // Notes the command instead of inserting a row, so a test can see which menu entry reached the
  // list.
  void InsertSpecialItem(Command id) override { special.push_back(id); }
  std::vector<Command> special;
};

// A shown window with one list over its own objects. The window is the list's Qt parent and
// deletes it, which is why the list is a plain pointer.
struct ListWindow {
  explicit ListWindow(std::vector<std::string> names, bool multiple = true)
      : window(std::make_unique<Recorder>()) {
    window->setGeometry(0, 0, 240, 240);
    list = new NameList(window.get());
    list->setGeometry(10, 10, 200, 200);
    list->SetMultipleSelection(multiple);
    for (auto& name : names) objects.AppendObject(std::make_unique<NameRow>(name));
    list->bound_list = &objects;
    // Fills the items from the bound list, so the objects and the binding have to be in place
    // first.
    list->ReloadItems();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // Centre of an item in viewport coordinates, which is what the mouse helpers expect when they
  // are given the viewport.
  QPoint Item(int i) const { return list->visualItemRect(list->item(i)).center(); }
  std::string Objects() const {
    std::string all;
    for (uint32_t i = 0; i < objects.GetCount(); ++i)
      all += dynamic_cast<NameRow*>(objects.GetObjectAt(i))->name;
    return all;
  }
  // Reads the widget's rows, while Objects reads the bound list. Equal strings mean that the two
  // are in step.
  std::string Items() const {
    std::string all;
    for (int i = 0; i < list->count(); ++i) all += list->item(i)->text().toStdString();
    return all;
  }
  // Joins the selected names in row order, whatever the order of the clicks.
  std::string Selected() const {
    std::string all;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected()) all += list->item(i)->text().toStdString();
    return all;
  }
  std::unique_ptr<Recorder> window;
  CObList objects;
  NameList* list = nullptr;
};

using ListBoxTest = ControlTest;

TEST_F(ListBoxTest, ADoubleClickReachesTheOwnerWhetherTheItemWasSelectedOrNot) {
  struct Case {
    bool multiple;
    bool selected_before;
  };
  for (Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << c.multiple << c.selected_before);
    ListWindow w({"a", "b", "c"}, c.multiple);
    if (c.selected_before) QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, w.Item(1));
    // Created after the preparing click, so it counts the double click alone.
    QSignalSpy double_clicked(w.list, &QListWidget::itemDoubleClicked);
    DoubleClick(w.list->viewport(), w.Item(1));
    ASSERT_EQ(double_clicked.size(), 1);
    EXPECT_EQ(double_clicked.front().front().value<QListWidgetItem*>(), w.list->item(1));
    EXPECT_EQ(w.Selected(), "b");
    // The presses of a double click must not be taken for a drag that moves the row.
    EXPECT_EQ(w.Objects(), "abc");
  }
}

TEST_F(ListBoxTest, DraggedSelectionMovesAsOneBlockInFrontOfTheDropItem) {
  struct Case {
    std::string select;  // items selected before the drag, the first is pressed
    int drop_on;         // -1: below the last item
    std::string order;
  };
  // For "bd" dropped on a, taking out b and d leaves "ace", and the block goes in front of a:
  // "bdace". When the target is itself selected, the block goes in front of the next unselected
  // item: "ac" on c lands before d and gives "bacde". "ace" on e has no such item left, so it goes
  // to the end.
  for (const Case& c : {Case{"bd", 0, "bdace"}, Case{"bd", -1, "acebd"},
                        // onto another selected item: no object is lost, rows follow
                        Case{"ac", 2, "bacde"}, Case{"ace", 4, "bdace"}}) {
    ListWindow w({"a", "b", "c", "d", "e"});
    bool first = true;
    for (char name : c.select) {
      int i = name - 'a';
      // The first click has no modifier and starts a new selection; the later ones hold Ctrl to
      // add to it.
      QTest::mouseClick(w.list->viewport(), Qt::LeftButton,
                        first ? Qt::NoModifier : Qt::ControlModifier, w.Item(i));
      first = false;
    }
    QPoint end = c.drop_on < 0 ? w.Item(4) + QPoint(0, 40) : w.Item(c.drop_on);
    // The press falls on an item that is already selected. It must not reduce the selection to
    // that item, or only one row would move.
    DragWithMouse(w.list->viewport(), w.Item(c.select[0] - 'a'), w.list->viewport(), end);
    EXPECT_EQ(w.Objects(), c.order) << c.select << " onto " << c.drop_on;
    EXPECT_EQ(w.Items(), w.Objects());
    EXPECT_EQ(w.Selected(), c.select);
    // One message for the whole block, not one for each moved row.
    EXPECT_EQ(w.window->Count(Msg::kItemsReordered), 1);
  }
}

TEST_F(ListBoxTest, ReleaseOnThePressedItemOnlySelects) {
  ListWindow w({"a", "b", "c"});
  QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, w.Item(0));
  QTest::mouseClick(w.list->viewport(), Qt::LeftButton, Qt::ControlModifier, w.Item(1));
  // A plain click on one of two selected items leaves just that one, and it happens although the
  // press alone has to keep both for a possible drag.
  QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, w.Item(1));
  EXPECT_EQ(w.Selected(), "b");
  QTest::mouseClick(w.list->viewport(), Qt::LeftButton, Qt::ControlModifier, w.Item(1));
  EXPECT_EQ(w.Selected(), "");
  // Three pixels sideways still end on the pressed item, so nothing is reordered.
  DragWithMouse(w.list->viewport(), w.Item(2), w.list->viewport(), w.Item(2) + QPoint(3, 0));
  EXPECT_EQ(w.Objects(), "abc");
}

TEST_F(ListBoxTest, WithoutReorderingADragOnlySelects) {
  ListWindow w({"a", "b", "c"});
  w.list->reorder_allowed = false;
  DragWithMouse(w.list->viewport(), w.Item(0), w.list->viewport(), w.Item(2));
  EXPECT_EQ(w.Objects(), "abc");
  // The pointer travels down to c, but the selection stays on the pressed item and is not extended
  // over the rows passed.
  EXPECT_EQ(w.Selected(), "a");
}

TEST_F(ListBoxTest, DeleteAsksAndKeepsTheSelectionNearby) {
  ListWindow w({"a", "b", "c"}, false);
  QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, w.Item(2));
  w.list->setFocus();
  // The key press below asks for confirmation before it returns, so the answer has to wait in the
  // queue.
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  QTest::keyClick(w.list, Qt::Key_Delete);
  EXPECT_EQ(w.Objects(), "ab");
  EXPECT_EQ(w.Items(), "ab");
  // The last row is gone, so the selection falls back to the new last row.
  EXPECT_EQ(w.Selected(), "b");
  EXPECT_EQ(w.window->Count(Msg::kDeleteSelection), 1);

  // Without a bound list the parents are asked to delete.
  ListWindow unbound({"x"});
  unbound.list->bound_list = nullptr;
  unbound.list->setFocus();
  QTest::keyClick(unbound.list, Qt::Key_Delete);
  // The recorder only notes the message, so the row is still there.
  EXPECT_EQ(unbound.list->count(), 1);
  EXPECT_EQ(unbound.window->Count(Msg::kDeleteSelection), 1);
}

TEST_F(ListBoxTest, FirstDropNamesTheDataSourceAndAnotherIsRefused) {
  ListWindow w({});
  CDSPref shop;
  shop.SetText(DSText::kName, "Shop");
  // The list has no source yet, so the first drop is accepted and its name is kept for later
  // checks.
  EXPECT_TRUE(w.list->CheckDropDataSource(&shop));
  EXPECT_EQ(w.list->GetDataSourceName(), "Shop");
  CDSPref stock;
  stock.SetText(DSText::kName, "Stock");
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  EXPECT_FALSE(w.list->CheckDropDataSource(&stock));
  EXPECT_EQ(CScriptedUi::Get().Messages().at(0).text,
            "Cannot make a join from the two different data sources \"Shop\" and \"Stock\".");
  // A drop without a source is accepted even though the list already belongs to "Shop".
  EXPECT_TRUE(w.list->CheckDropDataSource(nullptr));
}

TEST_F(ListBoxTest, TheFocusFrameFollowsItsControl) {
  QWidget parent;
  parent.resize(300, 300);
  auto* control = new QWidget(&parent);
  control->setGeometry(20, 20, 100, 50);
  parent.show();
  // ShowFocusFrame sets this pointer when it creates the frame. As a QPointer it turns null by
  // itself once the frame is deleted.
  QPointer<QWidget> frame;
  ShowFocusFrame(control, frame, true);
  ASSERT_NE(frame, nullptr);
  // The frame stands 2 pixels outside the control on each side: 20 - 2 = 18 for the position, 100
  // + 4 and 50 + 4 for the size.
  EXPECT_EQ(frame->geometry(), QRect(18, 18, 104, 54));
  // Laid out anew while it has the focus, as a page does when its window grows.
  control->setGeometry(40, 30, 200, 150);
  EXPECT_EQ(frame->geometry(), QRect(38, 28, 204, 154));
  ShowFocusFrame(control, frame, false);
  EXPECT_EQ(frame, nullptr);
}

TEST_F(ListBoxTest, MoveStringAndItemsByPoint) {
  ListWindow w({"a", "b", "c", "d"});
  // The target index is counted before the item is taken out. Moving a in front of index 2, which
  // is c, gives "bacd".
  w.list->MoveString(0, 2);
  EXPECT_EQ(w.Items(), "bacd");
  w.list->MoveString(3, 0);
  EXPECT_EQ(w.Items(), "dbac");
  // An index past the end moves the item to the end, so b leaves position 1 and "dbac" becomes
  // "dacb".
  w.list->MoveString(1, 9);
  EXPECT_EQ(w.Items(), "dacb");
  QRect rect;
  // Below the last item this gives 4, the position for an insertion at the end, while
  // ItemFromPoint gives -1 because no item lies there. An empty list gives -1 here as well.
  EXPECT_EQ(w.list->ItemRectFromPoint(w.Item(3) + QPoint(0, 30), &rect), 4);
  EXPECT_EQ(w.list->ItemFromPoint(w.Item(3) + QPoint(0, 30)), -1);
  ListWindow empty({});
  EXPECT_EQ(empty.list->ItemRectFromPoint(QPoint(5, 5), &rect), -1);
}

TEST_F(ListBoxTest, OwnerDrawnListsDrawTheirItems) {
  Recorder window;
  window.resize(400, 100);
  auto* bold = new CBoldItemListBox(&window);
  bold->setGeometry(0, 0, 400, 100);
  bold->AddItem("Name\tValue", 1);
  bold->AddItem("Plain", 0);
  auto* pictures = new CBitmapListBox(&window);
  pictures->SetMinItemHeight(20);
  // The item's value carries the number of the picture to draw.
  pictures->AddItem("Table", static_cast<quintptr>(Icon::kTreeTable));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_GE(pictures->visualItemRect(pictures->item(0)).height(), 20);
  // The second field starts at the second column: nothing of it is drawn before.
  QImage image = bold->viewport()->grab().toImage();
  QRect row = bold->visualItemRect(bold->item(0));
  // Tells whether the first row has a dark pixel between two x positions. These are widget
  // coordinates and are scaled to the image, which may have more pixels than the widget on a
  // high-density screen.
  auto inked = [&](int from, int to) {
    for (int x = from; x < to; ++x)
      for (int y = row.top(); y <= row.bottom(); ++y)
        if (image
                .pixelColor(x * image.width() / bold->viewport()->width(),
                            y * image.height() / bold->viewport()->height())
                .lightness() < 128)
          return true;
    return false;
  };
  EXPECT_TRUE(inked(0, 60));
  // The first field ends before 120, so a blank stretch up to the second column shows that the tab
  // moved the second field there.
  EXPECT_FALSE(inked(120, CBoldItemListBox::kSecondColumn));
  EXPECT_TRUE(inked(CBoldItemListBox::kSecondColumn, CBoldItemListBox::kSecondColumn + 60));
}

TEST_F(ListBoxTest, ContextMenuCarriesItsCommands) {
  ListWindow w({"a", "b"});
  w.list->meta_tag_entry = true;
  w.list->custom_column_entry = true;
  QWidget* viewport = w.list->viewport();
  // With nothing selected the three editing commands are disabled, while the two entries switched
  // on above stay available.
  EXPECT_EQ(RunContextMenu(viewport, {5, 5}, Command::kNone),
            (std::vector<MenuEntry>{{Command::kEditCell, false},
                                    {Command::kEditInsert, false},
                                    {Command::kEditDelete, false},
                                    {Command::kEditInsertMetaTag, true},
                                    {Command::kEditInsertCustomColumn, true}}));
  QTest::mouseClick(viewport, Qt::LeftButton, {}, w.Item(0));
  std::vector<MenuEntry> entries =
      RunContextMenu(viewport, {5, 5}, Command::kEditInsertCustomColumn);
  // Stops the test here on a short menu, since entries[2] is read next.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_TRUE(entries[2].enabled);  // Delete, with a row selected
  // Chosen from the menu, the command ran on the list.
  EXPECT_EQ(w.list->special, std::vector<Command>{Command::kEditInsertCustomColumn});
}

// Fault: two dragged items showed three outlines; a list shows one per dragged item, three at
// most, each 3 pixels right of and above the one before.
TEST_F(ListBoxTest, TheDragOutlineShowsOneRectanglePerDraggedItemUpToThree) {
  struct Case {
    int selected;
    int outlines;
  } const cases[] = {{1, 1}, {2, 2}, {5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    ListWindow w({"A", "B", "C", "D", "E"});
    // Set anew in each round because the window lives for one round; the fixture clears it after
    // the test.
    SetMessageMainWindow(w.window.get());
    ClickListItem(w.list, 0);
    for (int i = 1; i < c.selected; ++i) ClickListItem(w.list, i, Qt::ControlModifier);
    QWidget* viewport = w.list->viewport();
    QPoint press = w.Item(0);
    // Below the last row, so the outlines lie on empty background and item text cannot be mistaken
    // for an edge.
    QPoint moved(press.x() + 30, w.list->visualItemRect(w.list->item(4)).bottom() + 40);
    QTest::mousePress(viewport, Qt::LeftButton, {}, press);
    MoveWithButtonHeld(viewport, viewport, moved);
    // The first outline is the pressed item's rectangle moved with the cursor; the count of
    // vertical edges along a line through its middle tells how many are drawn.
    QRect first = w.list->visualItemRect(w.list->item(0)).translated(moved - press);
    QPoint corner = viewport->mapTo(w.window.get(), first.topLeft());
    QImage image = w.window->grab().toImage();
    // Taken inside the first outline, 20 pixels from its left edge and so beyond the columns
    // scanned below.
    QColor background = image.pixelColor(corner + QPoint(20, first.height() / 2));
    int edges = 0;
    // The left edges stand at 0, 3 and 6 pixels from the corner, so these eleven columns take in
    // three outlines.
    for (int x = corner.x() - 1; x <= corner.x() + 9; ++x) {
      bool drawn = false;
      // The band leaves out the horizontal edges, which would mark whole runs of columns as drawn.
      // The first top edge is at 0, and the third outline, 6 pixels higher, has its bottom edge at
      // height - 7, just below the last row read.
      for (int y = corner.y() + 3; y <= corner.y() + first.height() - 8; ++y) {
        drawn = drawn || image.pixelColor(x, y) != background;
      }
      edges += drawn ? 1 : 0;
    }
    EXPECT_EQ(edges, c.outlines);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, moved);
    QImage after = w.window->grab().toImage();
    // After the release the left edge must be gone, which shows that the outline was removed.
    EXPECT_EQ(after.pixelColor(corner + QPoint(0, first.height() / 2)), background);
  }
}

}  // namespace
}  // namespace velmo::test
