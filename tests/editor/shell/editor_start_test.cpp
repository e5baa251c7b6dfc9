/*
 * Looks at the editor just after start-up, mostly through its main frame: the menus, bars,
 * shortcuts and command states. Key presses and menu choices go in as a user makes them, and the
 * checks look at what the frame then shows. Two fixtures are used, one with the editor's parts
 * registered and one without, because the parts decide which commands have a handler.
 */
#include <QApplication>
#include <QDockWidget>
#include <QMenuBar>
#include <QTest>

#include "editor/common/editor_services.h"
#include "editor/common/main_frame_services.h"
#include "editor/framework/strings.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"

namespace velmo {
namespace {

// The editor as main() starts it.
using EditorStartTest = test::PartsEditorTest;

TEST_F(EditorStartTest, MainFrameHasItsMenusBarsAndStatusBar) {
  QStringList menus;
  // The titles keep their mnemonic ampersands, and comparing whole lists also fixes the order of
  // the menus.
  for (QAction* title : Frame().menuBar()->actions()) menus << title->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&View", "&Attributes", "&DataSource", "&SQL",
                                "&Window", "&Help"}));
  for (ToolbarKind kind :
       {ToolbarKind::kStandard, ToolbarKind::kAttributes, ToolbarKind::kActions}) {
    ASSERT_NE(Frame().FindToolbar(kind), nullptr);
    EXPECT_TRUE(Frame().FindToolbar(kind)->isVisible());
  }
  EXPECT_TRUE(Frame().GetStatusBar()->isVisible());
  EXPECT_EQ(Frame().windowTitle(), LoadString(Str::kAppName));
}

TEST_F(EditorStartTest, SqlQueryHasCtrlQAndViewWorkspaceShowsTheWorkspace) {
  QAction* sql = Frame().CommandTable().Action(Command::kWindowSqlQuery);
  EXPECT_EQ(sql->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  // A shortcut fires only in the active window, so the key must wait until the frame has become
  // active.
  Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &Frame(); }));
  // The key works once the command's state has caught up with the started editor.
  ASSERT_TRUE(QTest::qWaitFor([sql] { return sql->isEnabled(); }));
  QTest::keyClick(&Frame(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(App().IsSqlQueryWindowOpen());
  // The bar has to be hidden first, or the menu choice would prove nothing.
  ASSERT_FALSE(Frame().WorkspaceBar()->isVisible());
  test::ChooseFromMenuBar(Frame().menuBar(), QStringLiteral("View"), {QStringLiteral("Workspace")});
  EXPECT_TRUE(Frame().WorkspaceBar()->isVisible());
}

TEST_F(EditorStartTest, NewDataSourceOffersOdbcAndOracleButNeverDal) {
  // The same running editor is checked twice, before and after the workspace is shown, and the
  // submenu must not change.
  for (bool workspace_shown : {false, true}) {
    SCOPED_TRACE(workspace_shown);
    if (workspace_shown) {
      test::ChooseFromMenuBar(Frame().menuBar(), QStringLiteral("View"),
                              {QStringLiteral("Workspace")});
      ASSERT_TRUE(Frame().WorkspaceBar()->isVisible());
    }
    QStringList offered;
    // Without a path of entries to choose, the call is used only for the entries it saw in the
    // opened menu, each with its submenu.
    for (const test::MenuEntrySeen& entry :
         test::ChooseFromMenuBar(Frame().menuBar(), QStringLiteral("DataSource"))) {
      if (entry.text == QStringLiteral("New")) offered = entry.submenu;
    }
    // The whole list is compared, so a third entry of any kind fails the test.
    EXPECT_EQ(offered, (QStringList{"ODBC...", "Oracle..."}));
  }
}

TEST_F(EditorStartTest, WindowsReachTheMainFrameThroughTheApplication) {
  ASSERT_NE(g_pApp, nullptr);
  IMainFrameServices* frame = g_pApp->GetMainFrame();
  // The cast gives the frame's address as this interface, so the comparison shows that both are
  // one object.
  ASSERT_EQ(frame, static_cast<IMainFrameServices*>(&Frame()));
  // Toolbars are asked for by number here: 3 gives the Actions toolbar, and 7, which has none,
  // gives null.
  EXPECT_EQ(frame->FindToolbarWindow(3), Frame().FindToolbar(ToolbarKind::kActions));
  EXPECT_EQ(frame->FindToolbarWindow(7), nullptr);
  frame->SetMessageText(QStringLiteral("Connecting..."));
  g_pApp->SetStatusText(LoadString(Str::kReady));
  EXPECT_FALSE(frame->IsPropertiesBarVisible());
  frame->ToggleProperties();
  EXPECT_TRUE(frame->IsPropertiesBarVisible());
}

// The editor started without its parts, which only a test can do: the command table greys the
// commands that no window handles, before any window that handles them is made.
using EditorWithoutPartsTest = test::EditorTest;

TEST_F(EditorWithoutPartsTest, CommandsOfWindowsNotYetMadeAreGreyed) {
  EXPECT_FALSE(Enabled(Command::kFileNew));
  EXPECT_FALSE(Enabled(Command::kWindowSqlQuery));
  // Showing the workspace is enabled without the parts, so its handler does not depend on them,
  // unlike that of the two commands above.
  EXPECT_TRUE(Enabled(Command::kViewWorkspace));
}

}  // namespace
}  // namespace velmo
