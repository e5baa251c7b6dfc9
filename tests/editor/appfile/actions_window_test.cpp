// The actions window, its tree and the palette, driven by mouse and keys as a user drives them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <chrono>
#include <filesystem>
#include <functional>

#include "editor/appfile/actions_palette.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/html_window.h"
#include "editor/appfile/pages/action_pages.h"
#include "editor/appfile/win_query_document.h"
#include "editor/controls/owner_drawn_list_boxes.h"
#include "editor/controls/smart_edit.h"
#include "editor/datasources/data_source_dialog.h"
#include "editor/framework/pictures.h"
#include "editor/shell/editor_parts.h"
#include "editor/shell/property_dlg.h"
#include "model/actions/branch_actions.h"
#include "model/actions/file_action.h"
#include "model/actions/search_specification.h"
#include "model/actions/source_specification.h"
#include "model/actions/transaction_actions.h"
#include "model/data_file.h"
#include "model/query_document.h"
#include "model/query_specification_server.h"
#include "tests/editor/appfile/appfile_fixture.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo::test {
namespace {

// Builds one left-button mouse event from a global position and delivers it straight to the
// receiver. The local position is derived from the global one, so it may lie outside the receiver:
// a palette tool that was pressed goes on getting the moves and the release while the pointer is
// over the tree.
void SendMouse(QWidget* receiver, QEvent::Type type, QPoint global, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QPointF local = receiver->mapFromGlobal(QPointF(global));
  // A move has no button that caused it, so it carries NoButton here, and the held button is told
  // by buttons alone. For press and release, buttons is the state after the event: LeftButton with
  // a press, NoButton with a release.
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, local, local, QPointF(global), button, buttons, modifiers);
  // sendEvent returns after the receiver has handled the event and does not take ownership, so the
  // event can live on the stack. The processEvents that follows runs what the handler posted, such
  // as repaints and layout, before the caller looks at the result.
  QApplication::sendEvent(receiver, &event);
  QApplication::processEvents();
}

// Shared ground of the tests. window_ and tree_ name the window that the helpers work on:
// Document, Model, Viewport, Key and the row geometry go through them. They are null until NewFile
// or Open has succeeded, and a later NewFile or Open moves them to the newer window. A test with
// two files that wants the earlier one has to set both by hand.
class ActionsWindowTest : public EditorTest {
 protected:
  void SetUp() override {
    // The parts are registered before the base class sets up the editor. TearDown runs the other
    // way round: first the base class, then the clearing of the factories.
    RegisterEditorParts();
    EditorTest::SetUp();
    // The copied actions live outside the fixture, so they outlast a test. Emptying them at both
    // ends keeps one test from pasting what another has copied.
    CopiedActions().RemoveAll();
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    if (CDocTemplate* files = App().Template(TemplateId::kApplicationFile)) {
      // Tests leave changed files behind. With the flags cleared, the base class's TearDown has no
      // unsaved document to deal with, and no question about saving that would need a queued
      // answer.
      for (CDocument* document : files->Documents()) document->SetModifiedFlag(false);
    }
    EditorTest::TearDown();
    CAdminApplication::ClearTemplateFactories();
    CToolBarManager::SetActionsFactory({});
    CopiedActions().RemoveAll();
  }

  // File > New, with its window shown.
  CActionsWindow* NewFile() {
    // EXPECT rather than ASSERT, because the fatal macros need a function that returns void. A
    // failure shows in the null result, which the tests check with ASSERT_NE before they go on.
    EXPECT_TRUE(Run(Command::kFileNew));
    return ActiveWindow();
  }
  CActionsWindow* Open(const QString& path) {
    EXPECT_NE(App().OpenDocumentFile(path), nullptr);
    return ActiveWindow();
  }
  CActionsWindow* ActiveWindow() {
    // The cast gives null when no view is active or when the active one is of another kind, such
    // as an action's editor. window_ and tree_ then keep their earlier values.
    auto* window = dynamic_cast<CActionsWindow*>(Frame().GetActiveView());
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
      // Shortcuts reach only the active window.
      Frame().activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame()));
      window_ = window;
      tree_ = window->Tree();
      // The key helper sends to the tree, and commands depend on what has the focus, so every new
      // or opened file starts with the focus in its tree.
      tree_->setFocus();
      QApplication::processEvents();
    }
    return window;
  }
  CWinQueryDocument& Document() { return *window_->QueryDocument(); }
  CActionTreeModel& Model() { return Document().Tree(); }
  QWidget* Viewport() { return tree_->viewport(); }

  CActionsPalette* Palette() {
    return dynamic_cast<CActionsPalette*>(Frame().FindToolbar(ToolbarKind::kActions));
  }
  QToolButton* Tool(int kind) {
    // A tool's command is kActionSelect plus the action's kind, so the palette's command ids must
    // follow kActionSelect in the order of the kinds. ClickTool checks CurrentActionTool with the
    // same sum.
    return Palette()->ToolButton(
        static_cast<Command>(static_cast<int>(Command::kActionSelect) + kind));
  }
  QPoint ToolCenter(int kind) { return Tool(kind)->rect().center(); }

  // In viewport coordinates, which is what mouse events to Viewport() need. A row inside a closed
  // branch has no rectangle, which is why tests that aim at nested rows call expandAll first.
  QRect RowRect(const CActionItem* item) { return tree_->visualItemRect(tree_->RowOf(item)); }
  QPoint Middle(const CActionItem* item) { return RowRect(item).center(); }
  // A point on the row's text instead of the middle of its rectangle. Drags of a row and the slow
  // click that starts renaming have to begin on the label itself.
  QPoint OnLabel(const CActionItem* item) { return TreeLabelPoint(tree_, tree_->RowOf(item)); }
  QPoint Upper(const CActionItem* item) {
    // Two pixels under the top edge. For a row with top 20 and height 20, bottom() is 39, so Upper
    // gives y 22, Middle 29 and Lower 38: one point in each of the three zones that PlaceAt tells
    // apart.
    return {RowRect(item).center().x(), RowRect(item).top() + 2};
  }
  QPoint Lower(const CActionItem* item) {
    return {RowRect(item).center().x(), RowRect(item).bottom() - 1};
  }
  // Below the last row, at a distance from the left.
  QPoint Below(int x) {
    const CActionItem* last = Model().Root();
    while (!last->Children().empty()) last = last->Children().back();
    return {x, RowRect(last).bottom() + 30};
  }

  // Clicks a palette tool and then the tree at a point.
  CActionItem* ClickTool(int kind, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The click arms the tool, the move lets the tree follow the pointer, and the second click
    // places the action. Afterwards the palette must be back at the selection tool, so one click
    // on a tool places one action.
    QTest::mouseClick(Tool(kind), Qt::LeftButton);
    EXPECT_EQ(Frame().CurrentActionTool(),
              static_cast<Command>(static_cast<int>(Command::kActionSelect) + kind));
    QTest::mouseMove(Viewport(), at);
    QTest::mouseClick(Viewport(), Qt::LeftButton, modifiers, at);
    EXPECT_EQ(Frame().CurrentActionTool(), Command::kActionSelect);
    // Relies on a placed action becoming the selected one. If nothing was placed, this is whatever
    // was selected before, so callers check the kind or the tree's shape where that matters.
    return Model().SelectedItem();
  }
  // Drags a palette tool onto the tree at a point.
  CActionItem* DragTool(int kind, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Press, moves and release in one go. The mark that shows the insertion point must be gone
    // once the button is up. A test that wants to see the mark during the drag has to send the
    // events itself.
    DragWithMouse(Tool(kind), ToolCenter(kind), Viewport(), at, 8, modifiers);
    EXPECT_FALSE(tree_->InsertMarkShown());
    return Model().SelectedItem();
  }
  void Select(const CActionItem* item, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // A plain click selects this row alone. Shift extends the selection from the earlier row, and
    // Ctrl adds the row to what is selected.
    QTest::mouseClick(Viewport(), Qt::LeftButton, modifiers, Middle(item));
  }
  // A key on the tree; the menu commands are brought up to date first, as the frame does while
  // the user works, so that their shortcuts are live.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Frame().CommandTable().UpdateAll();
    QTest::keyClick(tree_, static_cast<Qt::Key>(key), modifiers);
  }
  // The tree as text: names in order, separated by spaces, with children in parentheses and the
  // file's row left out. An If holding a loop, followed by an Else, reads "If(While_Loop) Else".
  std::string TreeShape() { return Shape(Model().Root()); }
  QString Status() {
    QString text;
    for (QLabel* label : Frame().GetStatusBar()->findChildren<QLabel*>()) {
      // Takes the first label that has a text and ignores the rest. The result is empty when no
      // label shows anything.
      if (!label->text().isEmpty() && text.isEmpty()) text = label->text();
    }
    return text;
  }
  QString FilePath(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  // Another program writes the file: it is dated later than the editor saw it.
  static void ChangeOnDisk(const QString& path) {
    // Five seconds past the file's own time, not past the clock, so the difference is there even
    // on file systems with coarse time stamps. Only the date changes: a reload reads back the same
    // actions. A missing file makes last_write_time throw.
    auto later = std::filesystem::last_write_time(path.toStdString()) + std::chrono::seconds(5);
    std::filesystem::last_write_time(path.toStdString(), later);
  }
  // A file holding an Assign, saved and then changed on disk by another program, tiled beside a
  // new file whose window is the active one; the saved file's window.
  CActionsWindow* SavedFileChangedOnDiskBesideANewOne() {
    CActionsWindow* saved = NewFile();
    if (saved == nullptr) return nullptr;
    // Model() is the first file's tree here, because NewFile has just pointed the fixture at it.
    Add(Model(), kActionAssign);
    const QString path = FilePath("reloaded.vaf");
    CScriptedUi::Get().QueueSaveFile(path);
    // The order matters. The second NewFile moves window_ and tree_ to the new window and makes it
    // active, and tiling brings both windows into view so that the mouse can reach either. A
    // failed step ends in null.
    if (!Run(Command::kFileSave) || NewFile() == nullptr || !Run(Command::kWindowTile)) {
      return nullptr;
    }
    QApplication::processEvents();
    // Changed last, when the new file's window is already active. An earlier change could be
    // noticed during the steps above, and the question would come before the test has queued its
    // answer.
    ChangeOnDisk(path);
    return saved;
  }
  // How often the editor asked whether to reload a file that changed on disk.
  static int ReloadQuestions() {
    int count = 0;
    for (const auto& message : CScriptedUi::Get().Messages()) {
      // Counts over all messages recorded so far, so a test can tell that a second activation
      // asked nothing by seeing the count stay at 1.
      count += message.text.contains(QStringLiteral("has been modified")) ? 1 : 0;
    }
    return count;
  }

  // Each test has its own fixture object and so its own folder, which is removed with the files in
  // it when the object is destroyed.
  QTemporaryDir dir_;
  CActionsWindow* window_ = nullptr;
  CActionTreeCtrl* tree_ = nullptr;
};

// A tool dropped on the window of a file that changed on disk: taking the focus for the new action
// activates that window, which asks to reload the file; reloaded, the new action is gone and no
// editor opens on it.
TEST_F(ActionsWindowTest, ADropOnAFileChangedOnDiskOpensNoEditorOnceTheFileIsReloaded) {
  CActionsWindow* first = SavedFileChangedOnDiskBesideANewOne();
  ASSERT_NE(first, nullptr);
  // The geometry is that of the first window's tree, which is not the active one.
  window_ = first;
  tree_ = first->Tree();
  const QPoint drop = Below(1);
  // A tiled window is small. Were the point outside the viewport, the drop would land on something
  // else and the test would examine another case.
  ASSERT_TRUE(Viewport()->rect().contains(drop));

  // Queued before the drag, because the question comes up while the drag is still being handled
  // and there is no chance to answer it in between.
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  DragWithMouse(Tool(kActionSearch), ToolCenter(kActionSearch), Viewport(), drop);
  QApplication::processEvents();
  EXPECT_EQ(ReloadQuestions(), 1);
  EXPECT_EQ(Frame().GetActiveView(), first);
  // The Search was inserted and then lost with the reload, so the shape is that of the saved file,
  // and the document counts as unmodified.
  EXPECT_EQ(TreeShape(), "Assign") << "the file as it is on disk";
  EXPECT_FALSE(Document().IsModified());
  // The two child frames are the windows of the two files. A third would be an editor opened on an
  // action that no longer exists.
  EXPECT_EQ(Frame().ChildFrames().size(), 2u) << "no editor opened";
}

// The press of a click with a tool activates the window of a file that changed on disk before the
// tool places anything: the action lands in the reloaded file and its editor opens.
TEST_F(ActionsWindowTest, AToolClickedIntoAFileChangedOnDiskLandsInTheReloadedFile) {
  CActionsWindow* first = SavedFileChangedOnDiskBesideANewOne();
  ASSERT_NE(first, nullptr);
  window_ = first;
  tree_ = first->Tree();

  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  // The point is worked out before the click. It still fits after the reload, because the file on
  // disk holds the same single Assign and its rows lie where they were.
  CActionItem* placed = ClickTool(kActionSearch, Below(1));
  QApplication::processEvents();
  EXPECT_EQ(ReloadQuestions(), 1);
  EXPECT_EQ(TreeShape(), "Assign Search");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->Kind(), kActionSearch);
  EXPECT_NE(placed->EditorWindow(), nullptr) << "its editor opened";
}

TEST_F(ActionsWindowTest, PaletteBuildsConditionsLoopsAndGroupsThatSaveAndReopen) {
  ASSERT_NE(NewFile(), nullptr);
  ASSERT_NE(Palette(), nullptr);
  CActionItem* root = Model().Root();

  // A tool over the tree shows where a click would put the action.
  QTest::mouseClick(Tool(kActionIf), Qt::LeftButton);
  // With x at 3 the pointer is far left, so the place is the end of the file whatever the depth of
  // the last row. The mark is a bar between rows here; inside a container it is a frame around the
  // row.
  QTest::mouseMove(Viewport(), Below(3));
  EXPECT_TRUE(tree_->InsertMarkShown());
  EXPECT_FALSE(tree_->InsertMarkIsFrame()) << "a bar under the last row";
  // Ctrl keeps the new actions' editors closed, so that the tree stays in front.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, Below(3));
  CActionItem* if_action = Model().SelectedItem();
  ASSERT_NE(if_action, nullptr);
  EXPECT_EQ(if_action->Kind(), kActionIf);
  EXPECT_FALSE(tree_->InsertMarkShown());
  EXPECT_EQ(Frame().CurrentActionTool(), Command::kActionSelect);

  // An Elseif and an Else dragged below the last row, far left: the end of the file.
  CActionItem* elseif = DragTool(kActionElseif, Below(3), Qt::ControlModifier);
  ASSERT_NE(elseif, nullptr);
  CActionItem* else_action = DragTool(kActionElse, Below(3), Qt::ControlModifier);
  ASSERT_NE(else_action, nullptr);
  // A loop clicked into the middle of the If's row goes inside it; a Group dragged there too.
  CActionItem* loop = ClickTool(kActionWhile, Middle(if_action), Qt::ControlModifier);
  ASSERT_NE(loop, nullptr);
  CActionItem* group = DragTool(kActionGroup, Middle(else_action), Qt::ControlModifier);
  ASSERT_NE(group, nullptr);
  // A For loop dragged into the Group, with the drag's mark on the Group's row.
  QPoint into_group = Middle(group);
  QToolButton* tool = Tool(kActionFor);
  // Press, moves and release all go to the tool, as they do with a real mouse: the widget that got
  // the press keeps the mouse until the button is up, even while the pointer is over the tree.
  SendMouse(tool, QEvent::MouseButtonPress, tool->mapToGlobal(ToolCenter(kActionFor)),
            Qt::LeftButton);
  MoveWithButtonHeld(tool, Viewport(), into_group - QPoint(0, 1));
  MoveWithButtonHeld(tool, Viewport(), into_group);
  EXPECT_TRUE(Palette()->IsDragging());
  EXPECT_TRUE(tree_->InsertMarkShown());
  EXPECT_TRUE(tree_->InsertMarkIsFrame());
  EXPECT_EQ(tree_->InsertMarkRect(), RowRect(group));
  SendMouse(tool, QEvent::MouseButtonRelease, Viewport()->mapToGlobal(into_group), Qt::NoButton);
  EXPECT_FALSE(tree_->InsertMarkShown());

  // The far-left drops added Elseif and Else at the top level. The drops on the middle of a row
  // went one level down: the loop into the If, the Group into the Else and the For loop into the
  // Group. That leaves three children of the root.
  EXPECT_EQ(TreeShape(), "If(While_Loop) Elseif Else(Group(For_Loop))");
  EXPECT_EQ(root->Children().size(), 3u);
  EXPECT_TRUE(Document().IsModified());

  const QString path = FilePath("built.vaf");
  CScriptedUi::Get().QueueSaveFile(path);
  ASSERT_TRUE(Run(Command::kFileSave));
  EXPECT_FALSE(Document().IsModified());
  {
    // The file on disk validates as it is.
    TDataFile file;
    ASSERT_EQ(file.Open(path.toStdString(), TDataFile::kReadWhole), Status::Ok);
    // Read back with the model classes alone, without a window. The block destroys both objects
    // before the editor closes and reopens the file.
    TQueryDocument model;
    TQuerySpecificationServer factory;
    EXPECT_EQ(model.Load(&file, &factory, nullptr, false), Status::Ok);
  }
  ASSERT_TRUE(Run(Command::kFileClose));
  QApplication::processEvents();
  // Open points window_ and tree_ at the new window, so TreeShape and Document below speak of the
  // reopened file. The item pointers taken earlier are not used any more.
  ASSERT_NE(Open(path), nullptr);
  EXPECT_EQ(TreeShape(), "If(While_Loop) Elseif Else(Group(For_Loop))");
  EXPECT_FALSE(Document().IsModified());
}

// Asks PlaceAt directly, so no case changes the tree for the next one. The file holds a Search at
// 0 and a Group at 1, and the Group holds two Assigns. An index is the position the new action
// would take: after the Search is 1, the end of the file is 2.
TEST_F(ActionsWindowTest, DropZonesFollowThePointer) {
  ASSERT_NE(NewFile(), nullptr);
  CActionItem* root = Model().Root();
  CActionItem* first = Add(Model(), kActionSearch);
  CActionItem* group = Add(Model(), kActionGroup);
  CActionItem* inner = Add(Model(), kActionAssign, group);
  CActionItem* last = Add(Model(), kActionAssign, group);
  tree_->expandAll();
  // The left edge of a nested row's rectangle is where its icon begins. Below the rows, the x
  // coordinate chooses the depth: x 2 means the file, while two pixels past this edge means the
  // Group that holds the last row.
  int inner_icon = RowRect(last).left();
  struct Case {
    const char* where;
    QPoint point;
    CActionItem* parent;
    size_t index;
  } cases[] = {
      {"upper part of a row: before it", Upper(first), root, 0},
      {"lower edge of a row: after it", Lower(first), root, 1},
      {"middle of a container: its end", Middle(group), group, 2},
      {"top edge of a container: before it", Upper(group), root, 1},
      {"upper part of a nested row", Upper(last), group, 1},
      {"the file's row: the end of the file", Middle(root), root, 2},
      {"below the last row, far left: the end of the file", Below(2), root, 2},
      {"below the last row, under its icon: the end of its parent", Below(inner_icon + 2), group,
       2},
      {"left of a last child's icon, under its parent's icon: the end of the parent",
       {RowRect(group).left() + 2, Middle(last).y()},
       group,
       2},
      {"left of a last child's icon, left of its parent's icon: after the parent",
       {RowRect(group).left() - 4, Middle(last).y()},
       root,
       2},
  };
  for (const Case& test : cases) {
    CActionTreeCtrl::Place place = tree_->PlaceAt(test.point);
    EXPECT_EQ(place.parent, test.parent) << test.where;
    EXPECT_EQ(place.index, test.index) << test.where;
  }
  (void)inner;
}

TEST_F(ActionsWindowTest, EditsByKeysAndMouseEachUndo) {
  ASSERT_NE(NewFile(), nullptr);
  CActionItem* a = Add(Model(), kActionSearch);
  CActionItem* b = Add(Model(), kActionAssign);
  CActionItem* group = Add(Model(), kActionGroup);
  CActionItem* c = Add(Model(), kActionResults, group);
  (void)c;
  tree_->expandAll();
  const std::string start = TreeShape();
  ASSERT_EQ(start, "Search Assign Group(Results)");
  // Takes back the last edit and checks three things: the tree is as at the start, the undo itself
  // marks the file modified (the flag is cleared first to show this), and Undo is disabled again,
  // so the edit was exactly one step. The rows are then opened so that the next edit finds nested
  // ones.
  auto undo = [&](const char* what) {
    Document().SetModifiedFlag(false);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TreeShape(), start) << what;
    EXPECT_TRUE(Document().IsModified()) << what;
    EXPECT_FALSE(Enabled(Command::kEditUndo)) << what;
    tree_->expandAll();
  };

  // Delete asks; Ctrl+Delete deletes at once, as Edit > Delete.
  Select(b);
  // Plain Delete puts a question, so its answer must be waiting. For Ctrl+Delete below none is
  // queued.
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  Key(Qt::Key_Delete);
  EXPECT_EQ(TreeShape(), "Search Group(Results)");
  undo("delete");
  Document().SetModifiedFlag(false);
  // The same pointer is used after a delete and its undo, so undo has to bring back the very item
  // that was removed and not an equal new one.
  Select(b);
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(TreeShape(), "Search Group(Results)");
  EXPECT_TRUE(Document().IsModified());
  EXPECT_TRUE(Enabled(Command::kEditUndo));
  undo("Ctrl+Delete");

  // Cut, then paste onto the Group: at its end.
  Select(a);
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(TreeShape(), "Assign Group(Results)");
  undo("cut");
  Select(a);
  Key(Qt::Key_C, Qt::ControlModifier);
  Select(group);
  Key(Qt::Key_V, Qt::ControlModifier);
  // A pasted action needs a name of its own. "Search" is taken by the action it was copied from,
  // so the copy becomes "Search1" and goes behind Results, at the end of the Group.
  EXPECT_EQ(TreeShape(), "Search Assign Group(Results Search1)");
  undo("paste");

  // A row dragged into the Group moves there.
  DragWithMouse(Viewport(), OnLabel(a), Viewport(), Middle(group));
  // A move keeps the action and therefore its name, unlike the paste above: "Search", not
  // "Search1".
  EXPECT_EQ(TreeShape(), "Assign Group(Results Search)");
  undo("move");
  // Dragged onto one of its own rows, nothing moves and nothing is left to undo.
  Select(group);
  // The Results row belongs to the dragged Group, and a container cannot go into itself. Had the
  // refused drag left an undo step, the check for a disabled Undo after the next edit would fail.
  DragWithMouse(Viewport(), OnLabel(group), Viewport(), Middle(c));
  EXPECT_EQ(TreeShape(), start);

  // Group and ungroup through the menu commands.
  Select(a);
  // Shift extends the selection from Search to Assign, two neighbours under the same parent. The
  // new container takes their place and is called Group1, because Group is taken.
  Select(b, Qt::ShiftModifier);
  ASSERT_TRUE(Run(Command::kEditGroup));
  EXPECT_EQ(TreeShape(), "Group1(Search Assign) Group(Results)");
  undo("group");
  Select(group);
  ASSERT_TRUE(Run(Command::kEditUngroup));
  // Ungrouping removes the container and leaves its child at the position it had.
  EXPECT_EQ(TreeShape(), "Search Assign Results");
  undo("ungroup");

  // With Ctrl the drag copies, also within the tree.
  DragWithMouse(Viewport(), OnLabel(b), Viewport(), Middle(group), 8, Qt::ControlModifier);
  EXPECT_EQ(TreeShape(), "Search Assign Group(Results Assign1)");
  undo("drop of a copy");
}

TEST_F(ActionsWindowTest, RowPicturesFollowWhatEndTransactionAndFileActionsDo) {
  ASSERT_NE(NewFile(), nullptr);
  // Icons cannot be compared with each other, so both are drawn at 16 by 16 and compared as
  // images.
  auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
  struct Case {
    int kind;
    int32_t end_action;  // End Transaction
    char mode;           // File
    Icon picture;
  };
  const Case cases[] = {
      {kActionSearch, 0, 0, Icon::kKindSearch},
      {kActionTransClose, TTransCloseSpecification::kCommit, 0, Icon::kTreeCommit},
      {kActionTransClose, TTransCloseSpecification::kRollback, 0, Icon::kTreeRollback},
      {kActionFile, 0, 'r', Icon::kTreeFileRead},
      {kActionFile, 0, 'w', Icon::kTreeFileWrite},
      {kActionFile, 0, 'a', Icon::kTreeFileWrite},
      {kActionFile, 0, 'e', Icon::kTreeFileWrite},
      {kActionFile, 0, 'd', Icon::kTreeFileDelete},
      {kActionFile, 0, '?', Icon::kKindFile},  // a mode of no operation
  };
  for (const Case& c : cases) {
    CActionItem* item = Add(Model(), c.kind);
    // The casts decide which column of a case applies: the end action for End Transaction, the
    // mode for File. A Search passes both by and keeps the picture of its kind.
    if (auto* end = dynamic_cast<TTransCloseSpecification*>(item->Specification())) {
      end->SetEndAction(c.end_action);
    }
    if (auto* file = dynamic_cast<TFileQuerySpecification*>(item->Specification())) {
      file->SetMode(c.mode);
    }
    // The values were set on the specification directly, which tells the tree nothing, so the row
    // has to be brought up to date before its icon is read.
    tree_->UpdateRow(item);
    EXPECT_EQ(image(tree_->RowOf(item)->icon(0)), image(LoadIcon(c.picture)))
        << c.kind << " " << c.mode;
  }
}

TEST_F(ActionsWindowTest, OneEditTouchesOnlyItsOwnRow) {
  ASSERT_NE(NewFile(), nullptr);
  // Fifty rows, so that a rebuild of the whole tree would show clearly in RowsMade and in the row
  // pointers.
  for (int i = 0; i < 50; ++i) Add(Model(), kActionAssign);
  std::vector<QTreeWidgetItem*> rows;
  for (CActionItem* item : Model().Items()) rows.push_back(tree_->RowOf(item));
  size_t made = tree_->RowsMade();
  // Brings the row at index 10 into view, since the click needs a point inside the viewport.
  tree_->scrollToTop();
  CActionItem* added = ClickTool(kActionSearch, Upper(Model().Items()[10]));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(tree_->RowsMade(), made + 1);
  std::vector<CActionItem*> items = Model().Items();
  EXPECT_EQ(items[10], added);
  // Without the new action the list must match the old one. Indexes 0 to 9 stand as before, and 11
  // to 50 move back to 10 to 49. Each of the 50 items must still have the very row object it had.
  items.erase(items.begin() + 10);
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(tree_->RowOf(items[i]), rows[i]);
  EXPECT_EQ(tree_->topLevelItem(0)->childCount(), 51);
}

TEST_F(ActionsWindowTest, AnEditBesideOpenBranchesLeavesThemOpen) {
  ASSERT_NE(NewFile(), nullptr);
  CActionItem* group = Add(Model(), kActionGroup);
  CActionItem* inner = Add(Model(), kActionGroup, group);
  Add(Model(), kActionAssign, inner);
  CActionItem* closed = Add(Model(), kActionGroup);
  Add(Model(), kActionAssign, closed);
  QTreeWidgetItem* open_row = tree_->RowOf(group);
  open_row->setExpanded(true);
  tree_->RowOf(inner)->setExpanded(true);
  tree_->RowOf(closed)->setExpanded(false);
  ASSERT_NE(ClickTool(kActionSearch, Below(3)), nullptr);
  EXPECT_TRUE(tree_->RowOf(group)->isExpanded());
  EXPECT_TRUE(tree_->RowOf(inner)->isExpanded());
  EXPECT_FALSE(tree_->RowOf(closed)->isExpanded());
  // A move takes its open branch along, open.
  Select(group);
  // The index is counted while the Group is still in its old place, so the number of children
  // means the end of the file. The checks look the rows up again instead of using open_row, as a
  // move may give an action another row.
  ASSERT_TRUE(Model().MoveSelection(Model().Root(), Model().Root()->Children().size()));
  EXPECT_TRUE(tree_->RowOf(group)->isExpanded());
  EXPECT_TRUE(tree_->RowOf(inner)->isExpanded());
}

TEST_F(ActionsWindowTest, RenamingInPlace) {
  ASSERT_NE(NewFile(), nullptr);
  CActionItem* search = Add(Model(), kActionSearch);
  CActionItem* assign = Add(Model(), kActionAssign);
  CActionItem* branch = Add(Model(), kActionBranch);
  // A Branch names its target by text. Renaming the target has to change this text too, or the
  // Branch would point at an action that is no longer there.
  static_cast<TBranchSpecification*>(branch->Specification())->SetTargetAction(CText("Search"));
  Select(search);
  Key(Qt::Key_F2);
  ASSERT_TRUE(tree_->IsEditingLabel());
  // The typed text replaces the old name, since the editor starts with it selected. The space is
  // turned into an underscore, giving "Find_people".
  QTest::keyClicks(tree_->LabelEditor(), "Find people");
  QTest::keyClick(tree_->LabelEditor(), Qt::Key_Return);
  EXPECT_FALSE(tree_->IsEditingLabel());
  EXPECT_EQ(search->Name(), "Find_people");
  EXPECT_EQ(tree_->RowOf(search)->text(0), QStringLiteral("Find_people"));
  EXPECT_EQ(static_cast<TBranchSpecification*>(branch->Specification())->TargetAction().GetString(),
            std::string("Find_people"));

  // A name that another action has, in any case, is refused and editing goes on.
  Select(assign);
  Key(Qt::Key_F2);
  QTest::keyClicks(tree_->LabelEditor(), "FIND_PEOPLE");
  QTest::keyClick(tree_->LabelEditor(), Qt::Key_Return);
  EXPECT_TRUE(tree_->IsEditingLabel());
  // The refusal puts the old name back into the open editor. Escape is what ends the editing, and
  // the action keeps its name.
  EXPECT_EQ(tree_->LabelEditor()->text(), QStringLiteral("Assign"));
  QTest::keyClick(tree_->LabelEditor(), Qt::Key_Escape);
  EXPECT_FALSE(tree_->IsEditingLabel());
  EXPECT_EQ(assign->Name(), "Assign");

  // A second, slow click on the selected row's label starts renaming.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, OnLabel(assign));
  EXPECT_FALSE(tree_->IsEditingLabel());
  EXPECT_TRUE(QTest::qWaitFor([&] { return tree_->IsEditingLabel(); },
                              QApplication::doubleClickInterval() + 1000));
  QTest::keyClick(tree_->LabelEditor(), Qt::Key_Escape);
}

TEST_F(ActionsWindowTest, ResultsHtmlOpensFromTheTreeAndIsSaved) {
  ASSERT_NE(NewFile(), nullptr);
  CActionItem* results = ClickTool(kActionResults, Below(3), Qt::ControlModifier);
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->FindWindow(kHtmlResults), nullptr) << "Ctrl: inserted without opening";
  DoubleClick(Viewport(), Middle(results));
  auto* html = dynamic_cast<CHTMLWindow*>(results->FindWindow(kHtmlResults));
  ASSERT_NE(html, nullptr);
  EXPECT_EQ(html->Item(), results);
  html->Edit()->setFocus();
  QTest::keyClicks(html->Edit(), "<p>Caf");
  // Return becomes a single carriage return in the saved bytes, as the comparison after reopening
  // shows: "<p>Caf", \r, "<@VAR name>".
  QTest::keyClick(html->Edit(), Qt::Key_Return);
  QTest::keyClicks(html->Edit(), "<@VAR name>");
  const QString path = FilePath("results.vaf");
  CScriptedUi::Get().QueueSaveFile(path);
  ASSERT_TRUE(Run(Command::kFileSave));
  EXPECT_FALSE(Document().IsModified());
  // The HTML window goes first, so that File > Close then meets the file's own window.
  html->ParentFrame()->close();
  QApplication::processEvents();
  ASSERT_TRUE(Run(Command::kFileClose));
  QApplication::processEvents();

  ASSERT_NE(Open(path), nullptr);
  ASSERT_EQ(Model().Items().size(), 1u);
  std::string bytes;
  ASSERT_TRUE(ReadActionHtml(*Model().Items()[0], kHtmlResults, bytes));
  EXPECT_EQ(bytes, "<p>Caf\r<@VAR name>");
  EXPECT_NE(Model().Items()[0]->Flags() & kFlagResultsHtml, 0);
}

// A real double click: press, release, a second press that comes with the double click, release.
TEST_F(ActionsWindowTest, DoubleClickOpensAnUnselectedActionAndStartsNoRename) {
  ASSERT_NE(NewFile(), nullptr);
  CActionItem* first = ClickTool(kActionResults, Below(3), Qt::ControlModifier);
  CActionItem* second = ClickTool(kActionResults, Below(3), Qt::ControlModifier);
  ASSERT_NE(second, nullptr);
  // Puts the selection on the other row, so that the first press of the double click falls on a
  // row that is not selected.
  Select(first);
  // Through the window system's queue, which itself turns the second press into a double click.
  QWindow* window = Viewport()->window()->windowHandle();
  ASSERT_NE(window, nullptr);
  // The window takes positions relative to itself, so the point goes from the viewport through
  // global coordinates to the window.
  const QPoint at = window->mapFromGlobal(Viewport()->mapToGlobal(Middle(second)));
  QTest::mouseDClick(window, Qt::LeftButton, {}, at);
  EXPECT_NE(second->FindWindow(kHtmlResults), nullptr);
  // Renaming starts with a delay after a click. Checked straight away, the label would not be in
  // editing in any case, so the test waits until the delay has passed.
  QTest::qWait(QApplication::doubleClickInterval() + 100);
  EXPECT_FALSE(tree_->IsEditingLabel());
}

TEST_F(ActionsWindowTest, ADroppedActionOpensItsEditorAndAnElseOrAGroupNone) {
  ASSERT_NE(NewFile(), nullptr);
  CActionItem* search = DragTool(kActionSearch, Below(3));
  ASSERT_NE(search, nullptr);
  ASSERT_NE(search->EditorWindow(), nullptr);
  // The dropped Search's editor is the active window, so File > Close closes that and not the
  // file. The item and the tree stay usable below.
  ASSERT_TRUE(Run(Command::kFileClose));
  QCoreApplication::processEvents();
  EXPECT_EQ(search->EditorWindow(), nullptr);
  CActionItem* else_action = DragTool(kActionElse, Below(3));
  ASSERT_NE(else_action, nullptr);
  EXPECT_EQ(else_action->EditorWindow(), nullptr);
  CActionItem* group = DragTool(kActionGroup, Below(3));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->EditorWindow(), nullptr);
  Select(group);
  EXPECT_FALSE(Enabled(Command::kActionOpen));
  Select(search);
  EXPECT_TRUE(Enabled(Command::kActionOpen));
  EXPECT_TRUE(Enabled(Command::kActionSqlQuery));
  EXPECT_FALSE(Enabled(Command::kAttrJoins));
}

TEST_F(ActionsWindowTest, PaletteDropsOnlyOntoOtherWindowsAndCtrlKeepsEditorsClosed) {
  ASSERT_NE(NewFile(), nullptr);
  // Released over another tool instead of a window, the drag inserts nothing.
  DragWithMouse(Tool(kActionSearch), ToolCenter(kActionSearch), Tool(kActionAssign),
                ToolCenter(kActionAssign));
  EXPECT_TRUE(Model().Items().empty());
  // The message is emptied first so that the check after the drop can tell whether the drag left a
  // text in the status bar.
  Frame().SetMessageText(QString());
  CActionItem* search = DragTool(kActionSearch, Below(3), Qt::ControlModifier);
  ASSERT_NE(search, nullptr);
  EXPECT_FALSE(PalettePayload().open);
  EXPECT_TRUE(Status().isEmpty());
  // A palette drop is undone as a drop.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Model().Items().empty());
}

TEST_F(ActionsWindowTest, FindAndPropertiesReachRowsThroughTheWindow) {
  CActionsWindow* window = NewFile();
  ASSERT_NE(window, nullptr);
  CActionItem* group = Add(Model(), kActionGroup);
  CActionItem* inner = Add(Model(), kActionGroup, group);
  CActionItem* deep = Add(Model(), kActionAssign, inner);
  // With both Groups closed, selecting the Assign two levels down has to open its parents on the
  // way.
  tree_->collapseAll();
  window->SelectAction(deep);
  EXPECT_EQ(Model().SelectedItem(), deep);
  EXPECT_TRUE(tree_->RowOf(inner)->isExpanded());
  EXPECT_TRUE(tree_->RowOf(group)->isExpanded());

  Document().SetModifiedFlag(false);
  // The comment's lines are separated by a carriage return, and the column shows just the first of
  // them.
  window->SetFileComments("First line\rsecond line");
  EXPECT_EQ(tree_->RootRow()->text(CActionTreeCtrl::kColumnComments), QStringLiteral("First line"));
  EXPECT_TRUE(Document().IsModified());

  // Adding the actions may have set these marks, so they are cleared. A new comment on the
  // innermost action must then set them on both Groups above it.
  group->changed = inner->changed = false;
  deep->Specification()->SetComment("Counts the rows");
  window->UpdateComment(deep);
  EXPECT_EQ(tree_->RowOf(deep)->text(CActionTreeCtrl::kColumnComments),
            QStringLiteral("Counts the rows"));
  EXPECT_TRUE(group->changed && inner->changed);
}

TEST_F(ActionsWindowTest, PropertiesFollowTheSelectionAndTheirEditsShowInTheTree) {
  CActionsWindow* window = NewFile();
  ASSERT_NE(window, nullptr);
  CActionItem* search = Add(Model(), kActionSearch);
  CActionItem* assign = Add(Model(), kActionAssign);
  Select(search);
  tree_->setFocus();
  // The tree's context menu asks the window itself, which must know the command.
  CommandState state;
  EXPECT_TRUE(window->UpdateCommand(Command::kViewProperties, state));
  EXPECT_TRUE(state.enabled);
  // The command is a toggle: this run shows the bar, and the same command at the end of the test
  // hides it.
  ASSERT_TRUE(Run(Command::kViewProperties));
  ASSERT_TRUE(Frame().IsPropertiesBarVisible());
  EXPECT_EQ(Frame().PropertiesBar()->Title(), QStringLiteral("Action Properties"));
  CPropertyActionPage* general = window->Properties()->Actions().General();
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(general->ActionItem(), search);
  // The bar follows the selection: another action, then the file.
  Select(assign);
  // The page object stays the same while the selection moves; the action it shows is what changes.
  // That is why the pointer in general can be kept for the typing below.
  EXPECT_EQ(general->ActionItem(), assign);
  Select(Model().Root());
  EXPECT_EQ(Frame().PropertiesBar()->Title(), QStringLiteral("Application File Properties"));
  Select(assign);
  // Typing a comment on the page shows in the action's row.
  general->CommentsEdit()->setFocus();
  QTest::keyClicks(general->CommentsEdit(), "Counts");
  EXPECT_EQ(tree_->RowOf(assign)->text(CActionTreeCtrl::kColumnComments), QStringLiteral("Counts"));
  EXPECT_TRUE(Document().IsModified());
  tree_->setFocus();
  ASSERT_TRUE(Run(Command::kViewProperties));
  EXPECT_FALSE(Frame().IsPropertiesBarVisible());
}

TEST_F(ActionsWindowTest, AClosingFileTakesItsPagesOutOfThePropertiesBar) {
  // The sheet belongs to the frame's bar and not to a file, so the pointer holds through all the
  // cases while windows come and go.
  CPropertyDlgSheet* sheet = Frame().PropertiesBar()->Sheet();
  auto holds = [sheet](CActionsWindow* window) {
    // indexOf gives -1 for a page that is not in the sheet. It asks the window for its page, so it
    // is called for windows that are still open and not for the one just closed.
    return sheet->indexOf(window->Properties()->FileGeneral()) >= 0;
  };
  auto placeholder_only = [sheet] {
    return sheet->count() == 1 && sheet->widget(0) == sheet->Placeholder();
  };
  // A click on the file's row shows its pages.
  auto click_root = [](CActionsWindow* window) {
    CActionTreeCtrl* tree = window->Tree();
    QTreeWidgetItem* root = tree->RowOf(window->QueryDocument()->Tree().Root());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(root).center());
    QApplication::processEvents();
  };
  struct Case {
    const char* what;
    bool closing_shows;  // else the other file's pages are in the bar
    bool visible;
    bool other_pages_stay;
  };
  // What remains after the close. The other file's pages stay in one case, when they are in the
  // bar and the bar is visible. In the remaining three cases the sheet is back to its placeholder,
  // and the bar's visibility is unchanged each time.
  const Case cases[] = {
      {"its own pages, the bar visible", true, true, false},
      {"the other file's pages, the bar visible", false, true, true},
      {"the other file's pages, the bar hidden", false, false, false},
      {"its own pages, the bar hidden", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CActionsWindow* closing = NewFile();
    CActionsWindow* other = NewFile();
    ASSERT_TRUE(closing != nullptr && other != nullptr);
    ASSERT_TRUE(Run(Command::kWindowTile));
    // The bar is shown for the click even in the hidden cases, so that the pages are really in it.
    // Its visibility is set to that of the case afterwards, just before the close.
    Frame().ShowPropertiesBar(true);
    CActionsWindow* shown = c.closing_shows ? closing : other;
    click_root(shown);
    ASSERT_TRUE(holds(shown));
    Frame().ShowPropertiesBar(c.visible);
    ASSERT_TRUE(closing->ParentFrame()->close());
    EXPECT_EQ(Frame().IsPropertiesBarVisible(), c.visible);
    if (c.other_pages_stay) {
      EXPECT_TRUE(holds(other));
    } else {
      EXPECT_TRUE(placeholder_only());
    }
    // Closes the second file too, so that the next case starts without windows from this one.
    ASSERT_TRUE(other->ParentFrame()->close());
    QApplication::processEvents();
  }
  // The last window: the visible bar stays, with its placeholder.
  CActionsWindow* last = NewFile();
  ASSERT_NE(last, nullptr);
  Frame().ShowPropertiesBar(true);
  click_root(last);
  ASSERT_TRUE(holds(last));
  ASSERT_TRUE(last->ParentFrame()->close());
  EXPECT_TRUE(Frame().IsPropertiesBarVisible());
  EXPECT_TRUE(placeholder_only());
}

TEST_F(ActionsWindowTest, FileSaveAsRunOnlyWritesACopyThatTheEditorRefusesToOpen) {
  ASSERT_NE(NewFile(), nullptr);
  Add(Model(), kActionSearch);
  // Debug mode is turned on so that the test can see later that writing the copy has not turned it
  // off in the open file.
  Document().GetQueryDocument()->SetDebugMode(true);
  const QString path = FilePath("run.vaf");
  // The chooser offers run-only files and all files.
  CScriptedUi::Get().QueueSaveFile(path);
  ASSERT_TRUE(Run(Command::kFileSaveAsRunOnly));
  ASSERT_EQ(CScriptedUi::Get().FileChoosers().size(), 1u);
  // Refers to the latest entry of the recorded choosers. It is read before the next command runs,
  // since that adds an entry; after that the list is asked again.
  const FileDialogOptions& chooser = CScriptedUi::Get().FileChoosers().back();
  EXPECT_EQ(chooser.filters,
            QStringList({QStringLiteral("Run-Only Velmo Application Files (*.vaf)"),
                         QStringLiteral("All Files (*)")}));
  EXPECT_EQ(chooser.default_suffix, QStringLiteral("vaf"));
  ASSERT_TRUE(QFile::exists(path));
  // The next time it starts at the last copy; cancelling writes nothing.
  QFile::remove(path);
  CScriptedUi::Get().QueueSaveFile(QString());
  ASSERT_TRUE(Run(Command::kFileSaveAsRunOnly));
  EXPECT_EQ(CScriptedUi::Get().FileChoosers().back().folder, path);
  EXPECT_FALSE(QFile::exists(path));
  // The copy leaves the file as it was: still new, changed and in debug mode.
  CScriptedUi::Get().QueueSaveFile(path);
  ASSERT_TRUE(Run(Command::kFileSaveAsRunOnly));
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_TRUE(Document().IsModified());
  // An empty path means that the document still counts as not saved: the copy's path was not taken
  // over.
  EXPECT_TRUE(Document().PathName().isEmpty());
  EXPECT_TRUE(Document().GetQueryDocument()->IsDebugMode());

  // The refusal is a message, which needs its answer queued before the file is opened.
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  EXPECT_EQ(App().OpenDocumentFile(path), nullptr);
  ASSERT_FALSE(CScriptedUi::Get().Messages().empty());
  EXPECT_TRUE(CScriptedUi::Get().Messages().back().text.contains("\"Run-Only\" application file"));
  // The one document is the new file from the start of the test. The refused file has left none
  // behind.
  EXPECT_EQ(App().Template(TemplateId::kApplicationFile)->Documents().size(), 1u);
}

TEST_F(ActionsWindowTest, AnOutsideChangeAsksOnceWhenTheWindowIsActivated) {
  CActionsWindow* first = NewFile();
  ASSERT_NE(first, nullptr);
  Add(Model(), kActionSearch);
  const QString path = FilePath("outside.vaf");
  CScriptedUi::Get().QueueSaveFile(path);
  ASSERT_TRUE(Run(Command::kFileSave));
  CActionsWindow* second = NewFile();
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(Run(Command::kWindowTile));
  ChangeOnDisk(path);

  // A click into the window's tree, below its rows.
  auto activate = [&](CActionsWindow* window) {
    QWidget* viewport = window->Tree()->viewport();
    // Four pixels above the lower edge there is no row, so the click activates the window without
    // changing the selection's target to another action.
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      {viewport->width() / 2, viewport->height() - 4});
    QApplication::processEvents();
  };
  CScriptedUi::Get().QueueAnswer(Answer::kNo);
  activate(first);
  EXPECT_EQ(ReloadQuestions(), 1);
  // Declining the reload marks the file modified, since what is in the editor is no longer what
  // the disk is taken to hold.
  EXPECT_TRUE(first->QueryDocument()->IsModified()) << "the editor's version differs now";
  activate(second);
  // Coming back a second time must not ask again. The declined change is remembered, so the count
  // stays at 1 and the Search is still there.
  activate(first);
  EXPECT_EQ(ReloadQuestions(), 1);
  EXPECT_EQ(first->QueryDocument()->Tree().ItemCount(), 1u);
}

// The file's actions over the test database's SQLite data source.
class ActionsDataSourceTest : public ActionsWindowTest {
 protected:
  void SetUp() override {
    OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
    // An earlier run may have left the database, and CREATE TABLE would fail on tables that exist.
    // Removing a file that is not there is no error.
    std::filesystem::remove(environment.SqliteFile());
    for (const char* sql : {"CREATE TABLE orders (id INTEGER, note VARCHAR(20))",
                            "CREATE TABLE customers (name VARCHAR(20))"}) {
      ASSERT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "", sql), "");
    }
    // The editor is set up last, when the tables that the data source will list already exist.
    ActionsWindowTest::SetUp();
  }

  static void QueueChoice() {
    // The function is kept and runs when the command opens the dialog. Its result ends the dialog:
    // Rejected if the data source is not listed, so that a failure does not leave the dialog
    // waiting.
    CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
      auto& choose = dynamic_cast<CDataSourceDlg&>(dialog);
      QList<QListWidgetItem*> found =
          choose.List()->findItems(OdbcTestEnvironment::kSqliteDsn, Qt::MatchExactly);
      EXPECT_EQ(found.size(), 1);
      if (found.empty()) return static_cast<int>(QDialog::Rejected);
      ClickListItem(choose.List(), choose.List()->row(found.front()));
      EXPECT_TRUE(ClickButton(&choose, "OK"));
      return choose.result();
    });
  }
  static void SetTables(CActionItem* item, std::vector<CText> tables) {
    // Fits actions whose specification is a search specification or derived from it. The tests use
    // it for Search, Update and Insert; an Assign would give a null pointer here.
    dynamic_cast<TSearchSpecification*>(item->Specification())->SetTables(&tables);
  }
  static std::vector<std::string> Tables(const CActionItem* item) {
    std::vector<CText> tables;
    (void)dynamic_cast<const TSearchSpecification*>(item->Specification())->GetTables(tables);
    std::vector<std::string> names;
    for (const CText& table : tables) names.emplace_back(table.GetString());
    return names;
  }
  // "table.column" of every column record.
  static std::vector<std::string> Columns(const CActionItem* item) {
    std::vector<std::string> columns;
    for (const TColumnInfoRecord& record :
         *dynamic_cast<const TSearchSpecification*>(item->Specification())->GetColumnInfoArray()) {
      columns.push_back(std::string(record.table.View()) + "." + std::string(record.column.View()));
    }
    return columns;
  }
  static FourCC HostType(const CActionItem* item) {
    return dynamic_cast<const TSourceSpecification*>(item->Specification())->GetHostType(false);
  }
  QString DataSourceColumn(const CActionItem* item) { return tree_->RowOf(item)->text(2); }
};

TEST_F(ActionsDataSourceTest, SetDataSourceBindsTheSelectedActionsAndRebindsTheirTables) {
  ASSERT_NE(NewFile(), nullptr);
  CActionItem* search = Add(Model(), kActionSearch);
  CActionItem* assign = Add(Model(), kActionAssign);
  CActionItem* update = Add(Model(), kActionUpdate);
  CActionItem* insert = Add(Model(), kActionInsert);
  // Three kinds of names to rebind: one that differs from the catalog in case, one with an owner
  // in front as well, and one that the database does not have.
  SetTables(search, {CText("ORDERS")});
  SetTables(update, {CText("shop.Customers"), CText("orders")});
  SetTables(insert, {CText("missing")});
  Document().SetModified(false);

  // The first selected action in tree order decides whether the command is offered.
  Select(assign);
  EXPECT_FALSE(Enabled(Command::kDataSourceSet));
  Select(Model().Root());
  EXPECT_FALSE(Enabled(Command::kDataSourceSet));
  Select(insert);
  // The clicks go from Insert to Search, but in tree order Search comes first, so the command is
  // offered although the Assign is selected too.
  for (CActionItem* also : {assign, update, search}) Select(also, Qt::ControlModifier);
  EXPECT_TRUE(Enabled(Command::kDataSourceSet));

  // Cancelled: nothing changes.
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_TRUE(ClickButton(&dialog, "Cancel"));
    return static_cast<int>(QDialog::Rejected);
  });
  // The command counts as run even though the dialog was cancelled, so the unchanged state is
  // checked separately.
  ASSERT_TRUE(Run(Command::kDataSourceSet));
  EXPECT_FALSE(Document().IsModified());
  EXPECT_EQ(Tables(search), std::vector<std::string>{"ORDERS"});

  QueueChoice();
  ASSERT_TRUE(Run(Command::kDataSourceSet));
  EXPECT_TRUE(CScriptedUi::Get().Done());
  EXPECT_TRUE(Document().IsModified());
  for (CActionItem* item : {search, update, insert}) {
    EXPECT_EQ(HostType(item), kOdbcSource) << item->Name();
    EXPECT_EQ(DataSourceColumn(item), OdbcTestEnvironment::kSqliteDsn) << item->Name();
  }
  EXPECT_EQ(DataSourceColumn(assign), "");
  // Tables take the catalog's names, owner and case aside; their columns are recorded.
  EXPECT_EQ(Tables(search), std::vector<std::string>{"orders"});
  EXPECT_EQ(Columns(search), (std::vector<std::string>{"orders.id", "orders.note"}));
  EXPECT_EQ(Tables(update), (std::vector<std::string>{"customers", "orders"}));
  EXPECT_EQ(Columns(update),
            (std::vector<std::string>{"customers.name", "orders.id", "orders.note"}));
  EXPECT_EQ(Tables(insert), std::vector<std::string>{"missing"});
  EXPECT_TRUE(Columns(insert).empty());

  // No control of the dialog leads back to the file's default data source: the user can only
  // choose another data source or cancel, which leaves every action bound.
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    QStringList buttons;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
      // Hidden buttons are left out, and the ampersand that marks a shortcut letter is removed, so
      // the texts can be compared as the user reads them.
      if (button->isVisible()) buttons << button->text().remove(QLatin1Char('&'));
    }
    EXPECT_EQ(buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_TRUE(ClickButton(&dialog, "Cancel"));
    return static_cast<int>(QDialog::Rejected);
  });
  ASSERT_TRUE(Run(Command::kDataSourceSet));
  for (CActionItem* item : {search, update, insert}) {
    EXPECT_EQ(HostType(item), kOdbcSource) << item->Name();
    EXPECT_EQ(DataSourceColumn(item), OdbcTestEnvironment::kSqliteDsn) << item->Name();
  }
}

// Set Data Source on several actions gives every one of them the chosen data source, also when the
// data-source tree cannot load it (a database without tables), as the saved file shows.
TEST_F(ActionsDataSourceTest, EverySelectedActionTakesTheChosenDataSource) {
  // The second case needs a running PostgreSQL database. If it cannot be used, the test stops here
  // with the reason as its message.
  ASSERT_EQ(OdbcTestEnvironment::Get().PostgresProblem(), "");
  struct Case {
    const char* dsn;
    const char* user;
    const char* password;
  };
  const Case cases[] = {
      {OdbcTestEnvironment::kSqliteDsn, "", ""},
      {OdbcTestEnvironment::kPostgresDsn, OdbcTestEnvironment::kPostgresUser,
       OdbcTestEnvironment::kPostgresPassword},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dsn);
    ASSERT_NE(NewFile(), nullptr);
    CActionItem* search = Add(Model(), kActionSearch);
    CActionItem* remove = Add(Model(), kActionDelete);
    for (CActionItem* item : {search, remove}) {
      auto* spec = dynamic_cast<TSourceSpecification*>(item->Specification());
      spec->SetHostType(kOdbcSource);
      // Both actions start out bound to another name, so an action that the command passes by
      // shows "other" instead of an empty value that could be mistaken for something else.
      spec->SetDataSourceName(CText("other"));
      spec->SetHost(CText("other"));
    }
    Select(search);
    Select(remove, Qt::ControlModifier);
    // Takes the case by reference, which holds because the dialog is opened and closed by the
    // command below, within the same round of the loop.
    CScriptedUi::Get().QueueDialog([&c](QDialog& dialog) {
      auto& choose = dynamic_cast<CDataSourceDlg&>(dialog);
      QList<QListWidgetItem*> found = choose.List()->findItems(c.dsn, Qt::MatchExactly);
      EXPECT_EQ(found.size(), 1);
      if (found.empty()) return static_cast<int>(QDialog::Rejected);
      ClickListItem(choose.List(), choose.List()->row(found.front()));
      EXPECT_TRUE(RetypeNamedEdit(&choose, "user", c.user));
      EXPECT_TRUE(RetypeNamedEdit(&choose, "password", c.password));
      EXPECT_TRUE(ClickButton(&choose, "OK"));
      return choose.result();
    });
    ASSERT_TRUE(Run(Command::kDataSourceSet));
    EXPECT_TRUE(CScriptedUi::Get().Done());
    for (CActionItem* item : {search, remove}) {
      EXPECT_EQ(DataSourceColumn(item), c.dsn) << item->Name();
    }
    // The counter gives each case a file of its own, bound1.vaf and bound2.vaf, so the second
    // check cannot read what the first case saved.
    const QString path = FilePath(("bound" + std::to_string(++n) + ".vaf").c_str());
    CScriptedUi::Get().QueueSaveFile(path);
    ASSERT_TRUE(Run(Command::kFileSave));
    // The file is loaded into a document without a window. What is compared is what was written to
    // disk, not what the tree of the open file shows.
    CWinQueryDocument saved;
    ASSERT_TRUE(saved.OnOpenDocument(path));
    ASSERT_EQ(saved.Tree().Items().size(), 2u);
    for (CActionItem* item : saved.Tree().Items()) {
      auto* spec = dynamic_cast<const TSourceSpecification*>(item->Specification());
      CText host;
      spec->GetHost(host);
      EXPECT_EQ(spec->GetHostType(false), kOdbcSource) << item->Name();
      EXPECT_EQ(std::string(host.GetString()), c.dsn) << item->Name();
    }
  }
}

}  // namespace
}  // namespace velmo::test
