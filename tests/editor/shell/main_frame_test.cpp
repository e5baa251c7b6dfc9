#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/framework/messages.h"
#include "editor/framework/registry.h"
#include "editor/shell/find_dialog.h"
#include "editor/shell/main_frame.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

// A list that answers the delete and rename messages as the editor's lists do.
class DeletingList : public QListWidget, public CMessageTarget {
 public:
  long HandleMessage(const WindowMessage& message) override {
    received.push_back(message.id);
    if (message.id == Msg::kDeleteSelection) qDeleteAll(selectedItems());
    return 0;
  }
  std::vector<Msg> received;
};

class Listener : public IWordWrapNotify {
 public:
  void WordWrapChanged(bool on) override { states.push_back(on); }
  std::vector<bool> states;
};

class MainFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetUserState();
    Open();
  }
  void Open() {
    frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->LoadFrame());
    SetMessageMainWindow(frame.get());
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    edit = new QLineEdit(page);
    read_only = new QLineEdit(QStringLiteral("fixed"), page);
    read_only->setReadOnly(true);
    list = new DeletingList;
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list->setParent(page);
    layout->addWidget(edit);
    layout->addWidget(read_only);
    layout->addWidget(list);
    frame->MdiArea()->addSubWindow(page)->show();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  }
  // Closes the frame as the user would and makes it again, as a restart does.
  void Restart() {
    ASSERT_TRUE(frame->close());
    frame.reset();
    Open();
  }
  void Focus(QWidget* widget) {
    widget->setFocus();
    QApplication::processEvents();
    frame->CommandTable().UpdateAll();
  }
  bool Enabled(Command id) { return frame->CommandTable().Update(id).enabled; }

  std::unique_ptr<CMainFrame> frame;
  QLineEdit* edit = nullptr;
  QLineEdit* read_only = nullptr;
  DeletingList* list = nullptr;
};

TEST_F(MainFrameTest, EditCommandsFollowTheFocusedControl) {
  Focus(edit);
  EXPECT_FALSE(Enabled(Command::kEditDelete));
  QTest::keyClicks(edit, "hello");
  EXPECT_TRUE(Enabled(Command::kEditDelete));
  EXPECT_TRUE(Enabled(Command::kEditUndo));
  EXPECT_FALSE(Enabled(Command::kEditCut));
  QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_TRUE(Enabled(Command::kEditCut));
  frame->CommandTable().Run(Command::kEditCut);
  EXPECT_EQ(edit->text(), QString());
  EXPECT_TRUE(Enabled(Command::kEditPaste));
  frame->CommandTable().Run(Command::kEditPaste);
  EXPECT_EQ(edit->text(), QStringLiteral("hello"));

  Focus(read_only);
  read_only->selectAll();
  EXPECT_FALSE(Enabled(Command::kEditDelete));
  EXPECT_FALSE(Enabled(Command::kEditCut));
  EXPECT_FALSE(Enabled(Command::kEditPaste));
  EXPECT_TRUE(Enabled(Command::kEditCopy));
}

TEST_F(MainFrameTest, DeleteInAListAsksTheListToDeleteItsSelection) {
  Focus(list);
  EXPECT_FALSE(Enabled(Command::kEditDelete));
  EXPECT_TRUE(Enabled(Command::kEditSelectAll));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  EXPECT_TRUE(Enabled(Command::kEditDelete));
  EXPECT_TRUE(Enabled(Command::kEditRenameItem));
  frame->CommandTable().Run(Command::kEditDelete);
  EXPECT_EQ(list->received, std::vector<Msg>{Msg::kDeleteSelection});
  EXPECT_EQ(list->count(), 2);
  frame->CommandTable().Run(Command::kEditSelectAll);
  EXPECT_EQ(list->selectedItems().size(), 2);
  EXPECT_FALSE(Enabled(Command::kEditRenameItem));
}

TEST_F(MainFrameTest, WordWrapTellsEveryListenerAndSurvivesARestart) {
  Listener a, b;
  EXPECT_TRUE(frame->AddWordWrapListener(&a));
  EXPECT_FALSE(frame->AddWordWrapListener(&a));
  EXPECT_TRUE(frame->AddWordWrapListener(&b));
  frame->CommandTable().Run(Command::kViewWordWrap);
  EXPECT_EQ(a.states, std::vector<bool>{true});
  EXPECT_EQ(b.states, std::vector<bool>{true});
  EXPECT_TRUE(frame->RemoveWordWrapListener(&b));
  EXPECT_FALSE(frame->RemoveWordWrapListener(&b));
  Restart();
  EXPECT_TRUE(frame->IsWordWrap());
  EXPECT_TRUE(frame->CommandTable().Update(Command::kViewWordWrap).checked.value_or(false));
}

TEST_F(MainFrameTest, LayoutOfTheBarsSurvivesARestart) {
  EXPECT_FALSE(frame->WorkspaceBar()->isVisible());
  frame->CommandTable().Run(Command::kViewWorkspace);
  frame->CommandTable().Run(Command::kViewAttributesBar);
  EXPECT_TRUE(frame->WorkspaceBar()->isVisible());
  EXPECT_FALSE(frame->FindToolbar(ToolbarKind::kAttributes)->isVisible());
  frame->ShowPropertiesBar(true);
  frame->CommandTable().Run(Command::kViewStatusBar);
  EXPECT_FALSE(frame->statusBar()->isVisible());
  Restart();
  EXPECT_TRUE(frame->WorkspaceBar()->isVisible());
  EXPECT_TRUE(frame->IsPropertiesBarVisible());
  EXPECT_FALSE(frame->FindToolbar(ToolbarKind::kAttributes)->isVisible());
  EXPECT_TRUE(frame->FindToolbar(ToolbarKind::kStandard)->isVisible());
  EXPECT_FALSE(frame->statusBar()->isVisible());
  frame->CommandTable().Run(Command::kViewStatusBar);
  Restart();
  EXPECT_TRUE(frame->statusBar()->isVisible());
}

TEST_F(MainFrameTest, DamagedLayoutLeavesTheDefaultOne) {
  ASSERT_TRUE(
      CRegistry::User().SetBinary(CMainFrame::LayoutKey().toStdString(), "State", "not a layout"));
  Restart();
  EXPECT_TRUE(frame->FindToolbar(ToolbarKind::kActions)->isVisible());
  EXPECT_FALSE(frame->WorkspaceBar()->isVisible());
}

// Records every top-level window that is shown.
class WindowShowRecorder : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow()) {
      shown.push_back(widget);
    }
    return false;
  }
  std::vector<QWidget*> shown;
};

TEST_F(MainFrameTest, StartingShowsTheFrameAloneAndMakesTheFindDialogsWhenFirstUsed) {
  ASSERT_TRUE(frame->close());
  frame.reset();
  WindowShowRecorder recorder;
  qApp->installEventFilter(&recorder);
  Open();
  qApp->removeEventFilter(&recorder);
  // The floating Properties bar never flashes onto the screen as the frame is made.
  EXPECT_EQ(recorder.shown, std::vector<QWidget*>{frame.get()});
  EXPECT_TRUE(frame->findChildren<CFindDialog*>().isEmpty());

  CFindDialog* find = frame->FindDialog();
  CReplaceDialog* replace = frame->ReplaceDialog();
  ASSERT_NE(find, nullptr);
  ASSERT_NE(replace, nullptr);
  EXPECT_NE(find, replace);
  EXPECT_EQ(frame->FindDialog(), find);
  EXPECT_EQ(frame->ReplaceDialog(), replace);
  EXPECT_EQ(find->parent(), frame.get());
}

TEST_F(MainFrameTest, PropertiesTogglesWhenTheFocusedControlDoesNotShowItsOwn) {
  Focus(edit);
  frame->CommandTable().Run(Command::kViewProperties);
  EXPECT_TRUE(frame->IsPropertiesBarVisible());
  EXPECT_TRUE(frame->PropertiesBar()->isFloating());
  QLabel page(QStringLiteral("General"));
  frame->ShowPropertiesPage(&page, QStringLiteral("Search1"));
  EXPECT_EQ(frame->PropertiesBar()->windowTitle(), QStringLiteral("Search1"));
  EXPECT_TRUE(page.isVisibleTo(frame->PropertiesBar()));
  frame->RemovePropertyPages();
  EXPECT_EQ(page.parent(), nullptr);  // handed back to its owner, not deleted
  frame->CommandTable().Run(Command::kViewProperties);
  EXPECT_FALSE(frame->IsPropertiesBarVisible());
}

TEST_F(MainFrameTest, ToolbarsHoldTheirButtonsAndTheToolIsChecked) {
  CFixedToolbar* actions = frame->FindToolbar(ToolbarKind::kActions);
  ASSERT_NE(actions, nullptr);
  EXPECT_EQ(actions->actions().size(), 25);
  EXPECT_EQ(frame->FindToolbar(ToolbarKind::kAttributes)->actions().size(), 4);
  EXPECT_EQ(frame->FindToolbar(ToolbarKind::kStandard)->actions().size(), 11);
  QAction* search = frame->CommandTable().Action(Command::kActionSelect + 1);
  QTest::mouseClick(actions->widgetForAction(search), Qt::LeftButton);
  EXPECT_EQ(frame->CurrentActionTool(), Command::kActionSelect + 1);
  EXPECT_TRUE(search->isChecked());
  EXPECT_FALSE(frame->CommandTable().Action(Command::kActionSelect)->isChecked());
}

TEST_F(MainFrameTest, AltDragOnAToolbarButtonLeavesTheButtonsWhereTheyAre) {
  CFixedToolbar* bar = frame->FindToolbar(ToolbarKind::kStandard);
  QList<QAction*> before = bar->actions();
  QWidget* cut = bar->widgetForAction(frame->CommandTable().Action(Command::kEditCut));
  QWidget* help = bar->widgetForAction(frame->CommandTable().Action(Command::kHelpHome));
  test::DragWithMouse(cut, QPoint(4, 4), help, QPoint(4, 4), 6, Qt::AltModifier);
  EXPECT_EQ(bar->actions(), before);
}

class Palette : public CFixedToolbar {
 public:
  using CFixedToolbar::CFixedToolbar;
};

TEST_F(MainFrameTest, ActionsBarIsThePaletteWhenOneIsRegistered) {
  EXPECT_EQ(dynamic_cast<Palette*>(frame->FindToolbar(ToolbarKind::kActions)), nullptr);
  CToolBarManager::SetActionsFactory(
      [](const QString& title, QWidget* parent) { return new Palette(title, parent); });
  Restart();
  CToolBarManager::SetActionsFactory({});
  EXPECT_NE(dynamic_cast<Palette*>(frame->FindToolbar(ToolbarKind::kActions)), nullptr);
  EXPECT_EQ(dynamic_cast<Palette*>(frame->FindToolbar(ToolbarKind::kStandard)), nullptr);
  EXPECT_EQ(frame->FindToolbar(ToolbarKind::kActions)->windowTitle(), QStringLiteral("Actions"));
}

TEST_F(MainFrameTest, FindTextKeepsTheFirstLine) {
  frame->SetFindText(QStringLiteral("one\r\ntwo"));
  EXPECT_EQ(frame->FindText(), QStringLiteral("one"));
  frame->SetReplaceText(QStringLiteral("a\nb\rc"));
  EXPECT_EQ(frame->ReplaceText(), QStringLiteral("a"));
  frame->SetFindText(QStringLiteral("whole"));
  EXPECT_EQ(frame->FindText(), QStringLiteral("whole"));
}

TEST_F(MainFrameTest, ProjectTabComesFirstAndGoesAgain) {
  CWorkspaceWnd* bar = frame->WorkspaceBar();
  EXPECT_FALSE(bar->HasTab(CWorkspaceWnd::Tree::kProject));
  bar->AddProjectTab();
  EXPECT_TRUE(bar->HasTab(CWorkspaceWnd::Tree::kProject));
  EXPECT_EQ(bar->ActiveTree(), bar->TreeWindow(CWorkspaceWnd::Tree::kProject));
  bar->RemoveProjectTab();
  EXPECT_FALSE(bar->HasTab(CWorkspaceWnd::Tree::kProject));
  EXPECT_TRUE(bar->HasTab(CWorkspaceWnd::Tree::kDataSources));
  EXPECT_TRUE(bar->HasTab(CWorkspaceWnd::Tree::kSnippets));
}

TEST_F(MainFrameTest, MenuItemsWithoutAWindowToServeThemAreGreyed) {
  Focus(edit);
  for (Command id : {Command::kSqlExecute, Command::kDataSourceModify, Command::kAttrJoins,
                     Command::kHelpHome}) {
    EXPECT_FALSE(Enabled(id)) << static_cast<int>(id);
  }
  // Find searches the focused text control.
  for (Command id : {Command::kViewToolbar, Command::kViewStatusBar, Command::kWindowCascade,
                     Command::kEditFind}) {
    EXPECT_TRUE(Enabled(id)) << static_cast<int>(id);
  }
}

// A data-source tree that can modify but never delete.
class FakeDataSourceTree : public QTreeWidget, public CCommandTarget {
 public:
  FakeDataSourceTree() {
    Commands().Add(Command::kDataSourceModify, [this] { ++modified; });
    Commands().Add(
        Command::kDataSourceDelete, [] {}, [](CommandState& s) { s.enabled = false; });
  }
  int modified = 0;
};

TEST_F(MainFrameTest, DataSourceMenuWorksOnTheTreeWhileTheTreeIsShown) {
  auto* tree = new FakeDataSourceTree;
  frame->WorkspaceBar()->SetTree(CWorkspaceWnd::Tree::kDataSources, tree);
  Focus(edit);
  EXPECT_FALSE(Enabled(Command::kDataSourceModify));  // the workspace is hidden
  frame->CommandTable().Run(Command::kViewWorkspace);
  Focus(edit);
  EXPECT_TRUE(Enabled(Command::kDataSourceModify));
  EXPECT_FALSE(Enabled(Command::kDataSourceDelete));
  EXPECT_FALSE(Enabled(Command::kDataSourceReload));  // no handler in the tree
  frame->CommandTable().Run(Command::kDataSourceModify);
  EXPECT_EQ(tree->modified, 1);
  frame->ShowProjectTab(true);
  EXPECT_TRUE(frame->WorkspaceBar()->HasTab(CWorkspaceWnd::Tree::kProject));
  frame->ShowProjectTab(false);
  EXPECT_FALSE(frame->WorkspaceBar()->HasTab(CWorkspaceWnd::Tree::kProject));
}

// Qt hands a drop to the nearest window under the cursor that takes drops.
QWidget* DropTarget(QWidget* under_cursor) {
  QWidget* widget = under_cursor;
  while (widget != nullptr && !widget->acceptDrops()) widget = widget->parentWidget();
  return widget;
}

TEST_F(MainFrameTest, FilesDroppedAnywhereOnTheFrameArriveAsOneBatch) {
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/t/a.vaf")),
                 QUrl::fromLocalFile(QStringLiteral("/t/b.vaf"))});
  struct Place {
    const char* name;
    QWidget* under_cursor;
  };
  const Place places[] = {
      {"MDI area", frame->MdiArea()->viewport()},
      {"toolbar", frame->FindToolbar(ToolbarKind::kStandard)},
      {"status bar", frame->statusBar()},
      {"menu bar", frame->menuBar()},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    QWidget* target = DropTarget(place.under_cursor);
    ASSERT_NE(target, nullptr);
    QSignalSpy dropped(frame.get(), &CMainFrame::filesDropped);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.front().front().toStringList(),
              (QStringList{QStringLiteral("/t/a.vaf"), QStringLiteral("/t/b.vaf")}));
  }
  // Text and web addresses are no files to open.
  QMimeData text;
  text.setText(QStringLiteral("<@COL 1>"));
  QMimeData web;
  web.setUrls({QUrl(QStringLiteral("https://example.com/a.vaf"))});
  for (QMimeData* data : {&text, &web}) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
  }
}

}  // namespace
}  // namespace velmo
