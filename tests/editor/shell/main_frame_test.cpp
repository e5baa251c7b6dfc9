// The main frame of the started editor: its commands run on the windows the product opens, as
// the user chooses them, and what they change is read back from those windows and the settings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "editor/appfile/actions_palette.h"
#include "editor/appfile/html_window.h"
#include "editor/common/ds_pref.h"
#include "editor/common/file_property_pages.h"
#include "editor/controls/smart_edit.h"
#include "editor/datasources/sql_query_window.h"
#include "editor/framework/registry.h"
#include "editor/framework/strings.h"
#include "editor/framework/user_profile.h"
#include "editor/framework/view.h"
#include "editor/shell/editor_parts.h"
#include "editor/shell/find_dialog.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/property_dlg.h"
#include "editor/shell/snippet_view.h"
#include "tests/editor/shell/file_bytes.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"
#include "tests/support/test_paths.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

// QString::fromStdString reads its input as UTF-8, so the narrow form of the path has to be UTF-8
// or plain ASCII.
QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// The editor as main() starts it.
class MainFrameTest : public test::PartsEditorTest {
 protected:
  void SetUp() override {
    test::EditorTest::SetUp();
    Activate();
  }
  // The frame takes keys and focus once it is the active window, as on the user's screen.
  void Activate() {
    Frame().activateWindow();
    // Activation is carried out by the window system some time after the request, so the helper
    // waits for it. Keys sent earlier could miss the frame.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  }
  // A restart makes a new frame. Pointers to windows, bars or texts taken before it are stale
  // afterwards and have to be fetched again.
  void RestartActive() {
    Restart();
    Activate();
  }
  void TearDown() override {
    // The template is looked up with a check for null, so a test that failed early can still be
    // torn down. Clearing the flags leaves no unsaved file to ask about on closing.
    if (CDocTemplate* files = App().Template(TemplateId::kApplicationFile)) {
      for (CDocument* document : files->Documents()) document->SetModifiedFlag(false);
    }
    test::EditorTest::TearDown();
  }

  // Clicks into a control, as the user gives it the focus, and lets the commands follow.
  void ClickInto(QWidget* widget, QPoint at = QPoint(5, 5)) {
    // The click alone is not enough: the focus change has to be processed and the command states
    // recomputed before a test reads them.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    Frame().CommandTable().UpdateAll();
  }
  // Window > SQL Query: its statement text, an editable text control of the product's.
  QPlainTextEdit* OpenSqlQueryText() {
    EXPECT_TRUE(Run(Command::kWindowSqlQuery));
    CDocTemplate* sql = App().Template(TemplateId::kSqlQuery);
    // Gives null when no window came up, so callers assert on the result before they use it.
    if (sql == nullptr || sql->Documents().empty()) return nullptr;
    auto* view = dynamic_cast<CSQLQueryView*>(sql->Documents().front()->FirstView());
    return view != nullptr ? view->findChild<CSQLQueryTextView*>() : nullptr;
  }
  // My Snippets with the given snippets, as the snippet tree finds them when the editor starts.
  void StartWithSnippets(std::initializer_list<const char*> names) {
    // The files are written before the restart, since the tree picks the snippets up when the
    // editor starts. The name "first" becomes first.txt holding <B>first</B>.
    for (const char* name : names) {
      test::WriteBytes(UserProfileDirectory() / "My Snippets" / (std::string(name) + ".txt"),
                       std::string("<B>") + name + "</B>");
    }
    RestartActive();
    // The command toggles the workspace, which is hidden on a first start, so running it once
    // shows the bar.
    ASSERT_TRUE(Run(Command::kViewWorkspace));
    ClickSnippetsTab();
  }
  void ClickSnippetsTab() {
    QTabBar* tabs = Frame().WorkspaceBar()->Tabs()->tabBar();
    // The tab is looked up by its widget, because its position shifts when a project tab is put in
    // front.
    int index = Frame().WorkspaceBar()->Tabs()->indexOf(Snippets());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    QApplication::processEvents();
    // The folder opens as a double click on it opens it.
    QTreeWidgetItem* mine = Snippets()->MySnippetsFolder();
    // The item's rectangle is useful for a click only while the item lies inside the viewport,
    // hence the scrolling first.
    Snippets()->scrollToItem(mine);
    // A double click toggles the folder, so an expanded one is left alone; otherwise it would
    // close.
    if (!mine->isExpanded()) {
      test::DoubleClick(Snippets()->viewport(), Snippets()->visualItemRect(mine).center());
      QApplication::processEvents();
    }
  }
  // Asks the frame each time, so the result stays right after a restart.
  CSnippetView* Snippets() { return Frame().SnippetView(); }
  // Looks at the direct children of the folder only and gives null when none has the label. Tests
  // also use that null to show that a snippet has gone.
  QTreeWidgetItem* MySnippet(const QString& label) {
    QTreeWidgetItem* folder = Snippets()->MySnippetsFolder();
    for (int i = 0; i < folder->childCount(); ++i) {
      if (folder->child(i)->text(0) == label) return folder->child(i);
    }
    return nullptr;
  }
  // With the Control key the click adds to the selection, and without it the item becomes the only
  // one selected.
  void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item,
                 Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, keys, tree->visualItemRect(item).center());
    QApplication::processEvents();
    Frame().CommandTable().UpdateAll();
  }
  // Opens a snippet in an HTML window, as its context menu's Edit does.
  CSmartTextEdit* EditSnippet(const QString& label) {
    // The edit command works on the selected snippet, so the item is clicked first. The label has
    // to exist, as the lookup is used unchecked here.
    ClickItem(Snippets(), MySnippet(label));
    EXPECT_TRUE(Run(Command::kSnippetEdit));
    QApplication::processEvents();
    // The new window is expected to be the active one. Anything else there gives null.
    auto* window = qobject_cast<CHTMLWindow*>(Frame().GetActiveView());
    return window != nullptr ? window->Edit() : nullptr;
  }
  // Treats every mode other than NoWrap as wrapping.
  static bool Wraps(QPlainTextEdit* edit) { return edit->lineWrapMode() != QPlainTextEdit::NoWrap; }

  // Created anew for each test and removed with it; holds the project and the files to be dropped.
  QTemporaryDir folder;
};

// Takes one text control through its states: empty, filled, with a selection and with nothing fit
// to paste. After each step the Edit commands have to match the state.
TEST_F(MainFrameTest, EditCommandsFollowTheFocusedControl) {
  QPlainTextEdit* text = OpenSqlQueryText();
  ASSERT_NE(text, nullptr);
  ClickInto(text->viewport());
  // The text is still empty, so there is nothing to delete or to select.
  EXPECT_FALSE(Enabled(Command::kEditDelete));
  EXPECT_FALSE(Enabled(Command::kEditSelectAll));
  QTest::keyClicks(text, "hello");
  EXPECT_TRUE(Enabled(Command::kEditDelete));
  EXPECT_TRUE(Enabled(Command::kEditUndo));
  EXPECT_TRUE(Enabled(Command::kEditSelectAll));
  // There is text but no selection, so Cut and Copy stay greyed while Delete is offered.
  EXPECT_FALSE(Enabled(Command::kEditCut));
  EXPECT_FALSE(Enabled(Command::kEditCopy));
  // The caret stands behind the typed word, so Shift and Home select all of "hello".
  QTest::keyClick(text, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_TRUE(Enabled(Command::kEditCut));
  EXPECT_TRUE(Enabled(Command::kEditCopy));
  ASSERT_TRUE(Run(Command::kEditCut));
  EXPECT_EQ(text->toPlainText(), QString());
  // Cut has just put the word on the clipboard, so there is text to paste.
  EXPECT_TRUE(Enabled(Command::kEditPaste));
  ASSERT_TRUE(Run(Command::kEditPaste));
  EXPECT_EQ(text->toPlainText(), QStringLiteral("hello"));
  // Edit > Delete acts as the Delete key does: the character after the caret goes.
  QTest::keyClick(text, Qt::Key_Home);
  ASSERT_TRUE(Run(Command::kEditDelete));
  EXPECT_EQ(text->toPlainText(), QStringLiteral("ello"));
  ASSERT_TRUE(Run(Command::kEditSelectAll));
  EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("ello"));

  // Nothing to paste but a picture.
  auto* picture = new QMimeData;
  picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
  QApplication::clipboard()->setMimeData(picture);
  Frame().CommandTable().UpdateAll();
  EXPECT_FALSE(Enabled(Command::kEditPaste));
}

// The SQL Query window's log, after a statement ran on SQLite, is a read-only text with text.
TEST_F(MainFrameTest, AReadOnlyTextWithASelectionOffersCopyAlone) {
  // Called for its effect alone, before the window is given the environment's data source.
  test::OdbcTestEnvironment::Get();
  QPlainTextEdit* text = OpenSqlQueryText();
  ASSERT_NE(text, nullptr);
  auto* view = dynamic_cast<CSQLQueryView*>(
      App().Template(TemplateId::kSqlQuery)->Documents().front()->FirstView());
  ASSERT_NE(view, nullptr);
  CDSPref sqlite;
  sqlite.SetTypeCode(kOdbcSource);
  sqlite.SetText(DSText::kName, test::OdbcTestEnvironment::kSqliteDsn);
  sqlite.SetText(DSText::kHost, test::OdbcTestEnvironment::kSqliteDsn);
  // The statement runs on the data source of the query's document, so it has to be set before
  // Execute.
  view->QueryDocument()->SetDataSource(sqlite);
  ClickInto(text->viewport());
  // Succeeds whether or not the table exists, so the test needs no tables of its own and still
  // gets a log entry.
  QTest::keyClicks(text, "DROP TABLE IF EXISTS nothing_here");
  ASSERT_TRUE(Run(Command::kSqlExecute));
  QPlainTextEdit* log = view->LogEdit();
  ASSERT_FALSE(log->toPlainText().isEmpty());
  // With text on the clipboard, Paste can only be greyed because the log is read-only. It also
  // differs from the log, so the comparison after Copy shows that the clipboard was really
  // replaced.
  QApplication::clipboard()->setText(QStringLiteral("on the clipboard"));
  ClickInto(log->viewport());
  ASSERT_TRUE(Run(Command::kEditSelectAll));
  EXPECT_TRUE(Enabled(Command::kEditCopy));
  EXPECT_FALSE(Enabled(Command::kEditCut));
  EXPECT_FALSE(Enabled(Command::kEditPaste));
  EXPECT_FALSE(Enabled(Command::kEditDelete));
  ASSERT_TRUE(Run(Command::kEditCopy));
  // The selection separates lines with U+2029 and the clipboard text with \n, so one form is
  // converted before they are compared.
  EXPECT_EQ(QApplication::clipboard()->text(),
            log->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
}

// Delete goes to the tree that has the focus. The tree asks its own question, then removes the
// snippet's row and its file, and leaves the other snippet alone.
TEST_F(MainFrameTest, DeleteInATreeAsksTheTreeToDeleteItsSelection) {
  StartWithSnippets({"first", "second"});
  ASSERT_NE(MySnippet(QStringLiteral("first")), nullptr);
  ClickItem(Snippets(), Snippets()->MySnippetsFolder());
  ClickItem(Snippets(), MySnippet(QStringLiteral("first")));
  EXPECT_TRUE(Enabled(Command::kEditDelete));
  EXPECT_TRUE(Enabled(Command::kEditRenameItem));
  // Both snippets are selected now, and only a single item can be renamed.
  ClickItem(Snippets(), MySnippet(QStringLiteral("second")), Qt::ControlModifier);
  EXPECT_FALSE(Enabled(Command::kEditRenameItem));  // two selected
  // A plain click brings the selection back to "second" alone, so that "first" survives the
  // deletion.
  ClickItem(Snippets(), MySnippet(QStringLiteral("second")));
  test::CScriptedUi::Get().QueueAnswer(Answer::kYes);  // the tree's own question
  ASSERT_TRUE(Run(Command::kEditDelete));
  // Exactly one message means that the frame adds no question of its own to the tree's.
  ASSERT_EQ(test::CScriptedUi::Get().Messages().size(), 1u);
  EXPECT_EQ(MySnippet(QStringLiteral("second")), nullptr);
  EXPECT_FALSE(fs::exists(UserProfileDirectory() / "My Snippets" / "second.txt"));
  EXPECT_NE(MySnippet(QStringLiteral("first")), nullptr);
}

// Word wrap is one setting for all text windows: the command changes the windows already open, and
// later ones start with it. It is stored in the user's registry as 1 or 0.
TEST_F(MainFrameTest, WordWrapTellsEveryTextWindowAndSurvivesARestart) {
  StartWithSnippets({"a", "b"});
  CSmartTextEdit* a = EditSnippet(QStringLiteral("a"));
  CSmartTextEdit* b = EditSnippet(QStringLiteral("b"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Two snippets have to open in two windows, otherwise the test would look at the same text
  // twice.
  ASSERT_NE(a, b);
  EXPECT_FALSE(Wraps(a));
  EXPECT_FALSE(Wraps(b));
  ASSERT_TRUE(Run(Command::kViewWordWrap));
  EXPECT_TRUE(Wraps(a));
  EXPECT_TRUE(Wraps(b));
  // The check state is optional. A command without one counts as unchecked and fails here.
  EXPECT_TRUE(Frame().CommandTable().Update(Command::kViewWordWrap).checked.value_or(false));
  RestartActive();
  EXPECT_TRUE(Frame().IsWordWrap());
  EXPECT_TRUE(Frame().CommandTable().Update(Command::kViewWordWrap).checked.value_or(false));
  EXPECT_EQ(CRegistry::User().GetDword(CMainFrame::EditorKey().toStdString(), "WordWrap"), 1u);
  ASSERT_TRUE(Run(Command::kViewWorkspace));
  ClickSnippetsTab();
  // The earlier pointers belong to the editor before the restart. A window opened now shows
  // whether new windows take up the stored setting.
  CSmartTextEdit* again = EditSnippet(QStringLiteral("a"));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(Wraps(again));
  ASSERT_TRUE(Run(Command::kViewWordWrap));
  EXPECT_FALSE(Wraps(again));
  RestartActive();
  // Switching the option off is stored as 0, so it outlasts the restart just as switching it on
  // does.
  EXPECT_EQ(CRegistry::User().GetDword(CMainFrame::EditorKey().toStdString(), "WordWrap"), 0u);
}

// Turns two bars on, the workspace and Properties, and two off, the Attributes bar and the status
// bar, so the saved layout is tested in both directions.
TEST_F(MainFrameTest, LayoutOfTheBarsSurvivesARestart) {
  EXPECT_FALSE(Frame().WorkspaceBar()->isVisible());
  ASSERT_TRUE(Run(Command::kViewWorkspace));
  // The bar is visible on a first start, so this toggle hides it.
  ASSERT_TRUE(Run(Command::kViewAttributesBar));
  EXPECT_TRUE(Frame().WorkspaceBar()->isVisible());
  EXPECT_FALSE(Frame().FindToolbar(ToolbarKind::kAttributes)->isVisible());
  ASSERT_TRUE(Run(Command::kViewProperties));
  ASSERT_TRUE(Run(Command::kViewStatusBar));
  EXPECT_FALSE(Frame().statusBar()->isVisible());
  RestartActive();
  EXPECT_TRUE(Frame().WorkspaceBar()->isVisible());
  EXPECT_TRUE(Frame().IsPropertiesBarVisible());
  EXPECT_FALSE(Frame().FindToolbar(ToolbarKind::kAttributes)->isVisible());
  // This bar was not touched and has to come back unchanged.
  EXPECT_TRUE(Frame().FindToolbar(ToolbarKind::kStandard)->isVisible());
  EXPECT_FALSE(Frame().statusBar()->isVisible());
  // The status bar is tested a second time the other way round, since a stored hidden state must
  // also be possible to undo.
  ASSERT_TRUE(Run(Command::kViewStatusBar));
  RestartActive();
  EXPECT_TRUE(Frame().statusBar()->isVisible());
}

// Bytes that cannot be read as a layout must not stop the start or leave the bars half restored:
// the Actions bar shows and the workspace stays hidden.
TEST_F(MainFrameTest, DamagedLayoutLeavesTheDefaultOne) {
  ASSERT_TRUE(
      CRegistry::User().SetBinary(CMainFrame::LayoutKey().toStdString(), "State", "not a layout"));
  RestartActive();
  EXPECT_TRUE(Frame().FindToolbar(ToolbarKind::kActions)->isVisible());
  EXPECT_FALSE(Frame().WorkspaceBar()->isVisible());
}

// Records every top-level window that is shown.
class WindowShowRecorder : public QObject {
 public:
  // Installed on the application, the filter sees the events of all its objects and keeps the show
  // events of top-level widgets. Returning false lets each event go on to its receiver.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow()) {
      shown.push_back(widget);
    }
    return false;
  }
  // Holds a widget once for each time it was shown. The pointers are not owned and may outlive
  // their widgets, so they should only be compared, not dereferenced.
  std::vector<QWidget*> shown;
};

TEST_F(MainFrameTest, StartingShowsNoBarOfItsOwnAndMakesTheFindDialogsWhenFirstUsed) {
  WindowShowRecorder recorder;
  // Installed only around the restart, so that windows shown by the test itself are not counted.
  qApp->installEventFilter(&recorder);
  RestartActive();
  qApp->removeEventFilter(&recorder);
  // The floating Properties bar never flashes onto the screen as the frame is made.
  EXPECT_EQ(std::count(recorder.shown.begin(), recorder.shown.end(), Frame().PropertiesBar()), 0);
  // A count of one also rules out that the frame is shown, hidden and shown again while it starts.
  EXPECT_EQ(std::count(recorder.shown.begin(), recorder.shown.end(), &Frame()), 1);
  EXPECT_TRUE(Frame().findChildren<CFindDialog*>().isEmpty());

  // The first call makes the dialog and later calls return the same one. As a child of the frame
  // it is deleted together with it.
  CFindDialog* find = Frame().FindDialog();
  CReplaceDialog* replace = Frame().ReplaceDialog();
  ASSERT_NE(find, nullptr);
  ASSERT_NE(replace, nullptr);
  EXPECT_NE(find, replace);
  EXPECT_EQ(Frame().FindDialog(), find);
  EXPECT_EQ(Frame().ReplaceDialog(), replace);
  EXPECT_EQ(find->parent(), &Frame());
}

// Alt and Return in a text without properties of its own toggles the floating bar: the first press
// shows it and the second hides it.
TEST_F(MainFrameTest, PropertiesTogglesWhenTheFocusedControlDoesNotShowItsOwn) {
  QPlainTextEdit* text = OpenSqlQueryText();
  ASSERT_NE(text, nullptr);
  ClickInto(text->viewport());
  QTest::keyClick(text, Qt::Key_Return, Qt::AltModifier);
  EXPECT_TRUE(Frame().IsPropertiesBarVisible());
  EXPECT_TRUE(Frame().PropertiesBar()->isFloating());
  EXPECT_EQ(Frame().PropertiesBar()->windowTitle(), QStringLiteral("Properties"));
  // Remembered while the bar is visible, to compare with its place after it has been hidden and
  // shown again.
  const QPoint first = Frame().PropertiesBar()->pos();
  QTest::keyClick(text, Qt::Key_Return, Qt::AltModifier);
  EXPECT_FALSE(Frame().IsPropertiesBarVisible());
  // Shown again, it is where it was.
  ASSERT_TRUE(Run(Command::kViewProperties));
  EXPECT_TRUE(Frame().IsPropertiesBarVisible());
  EXPECT_EQ(Frame().PropertiesBar()->pos(), first);

  // A page shown in the bar is handed back to its owner when taken out, never deleted.
  QLabel page(QStringLiteral("General"));
  Frame().ShowPropertiesPage(&page, QStringLiteral("Search1"));
  EXPECT_EQ(Frame().PropertiesBar()->windowTitle(), QStringLiteral("Search1"));
  // Asks whether the page would be visible if the bar is, so the result does not depend on the
  // state of the bar itself.
  EXPECT_TRUE(page.isVisibleTo(Frame().PropertiesBar()));
  Frame().RemovePropertyPages();
  EXPECT_EQ(page.parent(), nullptr);
}

TEST_F(MainFrameTest, ToolbarsHoldTheirButtonsAndTheToolIsChecked) {
  CFixedToolbar* actions = Frame().FindToolbar(ToolbarKind::kActions);
  ASSERT_NE(actions, nullptr);
  // The counts cover all that a bar holds as an action, which in a Qt toolbar includes separators.
  // Adding a button or a separator means changing the number here.
  EXPECT_EQ(actions->actions().size(), 25);
  EXPECT_EQ(Frame().FindToolbar(ToolbarKind::kAttributes)->actions().size(), 4);
  EXPECT_EQ(Frame().FindToolbar(ToolbarKind::kStandard)->actions().size(), 11);
  EXPECT_EQ(Frame().CurrentActionTool(), Command::kActionSelect);
  // The tools have consecutive command ids beginning with kActionSelect, so adding one gives the
  // tool after it.
  QAction* search = Frame().CommandTable().Action(Command::kActionSelect + 1);
  QTest::mouseClick(actions->widgetForAction(search), Qt::LeftButton);
  EXPECT_EQ(Frame().CurrentActionTool(), Command::kActionSelect + 1);
  EXPECT_TRUE(search->isChecked());
  // Only one tool is checked at a time: choosing the new one has to release the old one.
  EXPECT_FALSE(Frame().CommandTable().Action(Command::kActionSelect)->isChecked());
}

TEST_F(MainFrameTest, AltDragOnAToolbarButtonLeavesTheButtonsWhereTheyAre) {
  CFixedToolbar* bar = Frame().FindToolbar(ToolbarKind::kStandard);
  QList<QAction*> before = bar->actions();
  QWidget* cut = bar->widgetForAction(Frame().CommandTable().Action(Command::kEditCut));
  QWidget* help = bar->widgetForAction(Frame().CommandTable().Action(Command::kHelpHome));
  // The drag starts on Cut and ends on the Help button, far enough to move a button if the bar
  // allowed it.
  test::DragWithMouse(cut, QPoint(4, 4), help, QPoint(4, 4), 6, Qt::AltModifier);
  // Comparing the lists checks the order of the actions as well as which ones are there.
  EXPECT_EQ(bar->actions(), before);
}

TEST_F(MainFrameTest, ActionsBarIsThePaletteAndTheOthersArePlainBars) {
  EXPECT_NE(dynamic_cast<CActionsPalette*>(Frame().FindToolbar(ToolbarKind::kActions)), nullptr);
  EXPECT_EQ(dynamic_cast<CActionsPalette*>(Frame().FindToolbar(ToolbarKind::kStandard)), nullptr);
  EXPECT_EQ(dynamic_cast<CActionsPalette*>(Frame().FindToolbar(ToolbarKind::kAttributes)), nullptr);
  EXPECT_EQ(Frame().FindToolbar(ToolbarKind::kActions)->windowTitle(), QStringLiteral("Actions"));
}

// The text is cut at the first break, whether that is \r or \n: "one\r\ntwo" leaves "one" and
// "a\nb\rc" leaves "a". A text without a break is kept whole.
TEST_F(MainFrameTest, FindTextKeepsTheFirstLine) {
  Frame().SetFindText(QStringLiteral("one\r\ntwo"));
  EXPECT_EQ(Frame().FindText(), QStringLiteral("one"));
  Frame().SetReplaceText(QStringLiteral("a\nb\rc"));
  EXPECT_EQ(Frame().ReplaceText(), QStringLiteral("a"));
  Frame().SetFindText(QStringLiteral("whole"));
  EXPECT_EQ(Frame().FindText(), QStringLiteral("whole"));
}

TEST_F(MainFrameTest, ProjectTabComesFirstAndGoesAgain) {
  CWorkspaceWnd* bar = Frame().WorkspaceBar();
  EXPECT_FALSE(bar->HasTab(CWorkspaceWnd::Tree::kProject));
  EXPECT_FALSE(Enabled(Command::kFileCloseProject));
  ASSERT_TRUE(folder.isValid());
  // New Project asks for a file name, so the answer is queued before the command runs.
  test::CScriptedUi::Get().QueueSaveFile(Q(fs::path(folder.path().toStdString()) / "p.vep"));
  ASSERT_TRUE(Run(Command::kFileNewProject));
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(bar->HasTab(CWorkspaceWnd::Tree::kProject));
  // Index 0 puts the project ahead of the data sources and the snippets, and its tree is also the
  // active one.
  EXPECT_EQ(bar->Tabs()->indexOf(bar->TreeWindow(CWorkspaceWnd::Tree::kProject)), 0);
  EXPECT_EQ(bar->ActiveTree(), bar->TreeWindow(CWorkspaceWnd::Tree::kProject));
  EXPECT_TRUE(Enabled(Command::kFileCloseProject));
  ASSERT_TRUE(Run(Command::kFileCloseProject));
  // Closing the project takes away its own tab only; the other two stay.
  EXPECT_FALSE(bar->HasTab(CWorkspaceWnd::Tree::kProject));
  EXPECT_TRUE(bar->HasTab(CWorkspaceWnd::Tree::kDataSources));
  EXPECT_TRUE(bar->HasTab(CWorkspaceWnd::Tree::kSnippets));
}

TEST_F(MainFrameTest, MenuItemsWithoutAWindowToServeThemAreGreyed) {
  for (Command id : {Command::kSqlExecute, Command::kDataSourceModify, Command::kAttrJoins,
                     Command::kEditFind, Command::kEditReplace}) {
    // The id is cast to int so that a failure prints which command of the list was wrong.
    EXPECT_FALSE(Enabled(id)) << static_cast<int>(id);
  }
  for (Command id : {Command::kViewToolbar, Command::kViewStatusBar, Command::kWindowCascade,
                     Command::kHelpHome}) {
    EXPECT_TRUE(Enabled(id)) << static_cast<int>(id);
  }
  // Find searches the focused text control.
  QPlainTextEdit* text = OpenSqlQueryText();
  ASSERT_NE(text, nullptr);
  ClickInto(text->viewport());
  // The text is still empty, so the focus on a text control is enough to enable Find.
  EXPECT_TRUE(Enabled(Command::kEditFind));
}

// The commands for data sources depend on the tree being visible: they are greyed while the
// workspace is hidden, offered once it shows and greyed again after the second toggle.
TEST_F(MainFrameTest, DataSourceMenuWorksOnTheTreeWhileTheTreeIsShown) {
  Frame().CommandTable().UpdateAll();
  EXPECT_FALSE(Enabled(Command::kDataSourceNewOdbc));  // the workspace is hidden
  ASSERT_TRUE(Run(Command::kViewWorkspace));
  QWidget* tree = Frame().WorkspaceBar()->TreeWindow(CWorkspaceWnd::Tree::kDataSources);
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(Enabled(Command::kDataSourceNewOdbc));
  EXPECT_FALSE(Enabled(Command::kDataSourceModify));  // nothing chosen in the tree
  ASSERT_TRUE(Run(Command::kViewWorkspace));
  EXPECT_FALSE(Enabled(Command::kDataSourceNewOdbc));
}

// Qt hands a drop to the nearest window under the cursor that takes drops.
QWidget* DropTarget(QWidget* under_cursor) {
  // Climbs from the widget itself through its parents. The result is null when none of them takes
  // drops, which the caller asserts against.
  QWidget* widget = under_cursor;
  while (widget != nullptr && !widget->acceptDrops()) widget = widget->parentWidget();
  return widget;
}

// Drops two files on each of four places and expects both to open every time. Text and web
// addresses have to be refused already when they enter the frame.
TEST_F(MainFrameTest, FilesDroppedAnywhereOnTheFrameOpenAsOneBatch) {
  ASSERT_TRUE(folder.isValid());
  const fs::path dir = folder.path().toStdString();
  struct Place {
    const char* name;
    QWidget* under_cursor;
  };
  const Place places[] = {
      {"MDI area", Frame().MdiArea()->viewport()},
      {"toolbar", Frame().FindToolbar(ToolbarKind::kStandard)},
      {"status bar", Frame().statusBar()},
      {"menu bar", Frame().menuBar()},
  };
  // The files stay open from one place to the next, so the expected count grows by two each time,
  // up to eight.
  int opened = 0;
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    QList<QUrl> urls;
    for (const char* name : {"a", "b"}) {
      // Three letters of the place and one for the file keep the names apart, for example MDIa.vaf
      // and tooa.vaf. They have to differ, because copy_file does not overwrite an existing file.
      fs::path file = dir / (std::string(place.name).substr(0, 3) + name + ".vaf");
      fs::copy_file(test::SourcePath("tests/data/minimal.vaf"), file);
      urls << QUrl::fromLocalFile(Q(file));
    }
    // The events hold only a pointer to this object. It can live on the stack because sendEvent
    // returns after the event has been handled.
    QMimeData files;
    files.setUrls(urls);
    QWidget* target = DropTarget(place.under_cursor);
    ASSERT_NE(target, nullptr);
    // Qt delivers a drop only where the enter event was accepted, so both are sent in that order.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QApplication::processEvents();
    opened += 2;
    QStringList paths;
    for (CDocument* document : App().Template(TemplateId::kApplicationFile)->Documents()) {
      paths << document->PathName();
    }
    ASSERT_EQ(paths.size(), opened);
    EXPECT_TRUE(paths.contains(urls[0].toLocalFile()));
    EXPECT_TRUE(paths.contains(urls[1].toLocalFile()));
  }
  // Text and web addresses are no files to open.
  QMimeData text;
  text.setText(QStringLiteral("<@COL 1>"));
  QMimeData web;
  // The address ends like an application file, so the refusal has to come from its not being a
  // local file.
  web.setUrls({QUrl(QStringLiteral("https://example.com/a.vaf"))});
  for (QMimeData* data : {&text, &web}) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &enter);
    EXPECT_FALSE(enter.isAccepted());
  }
}

}  // namespace
}  // namespace velmo
