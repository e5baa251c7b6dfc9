#include <QDockWidget>
#include <QMenuBar>

#include "editor/common/editor_services.h"
#include "editor/common/main_frame_services.h"
#include "editor/framework/strings.h"
#include "tests/support/editor/editor_fixture.h"

namespace velmo {
namespace {

using EditorStartTest = test::EditorTest;

TEST_F(EditorStartTest, MainFrameHasItsMenusBarsAndStatusBar) {
  QStringList menus;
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

TEST_F(EditorStartTest, CommandsOfWindowsNotYetMadeAreGreyedAndSqlQueryHasCtrlQ) {
  EXPECT_FALSE(Enabled(Command::kFileNew));  // no application-file window registered here
  EXPECT_FALSE(Enabled(Command::kWindowSqlQuery));
  QAction* sql = Frame().CommandTable().Action(Command::kWindowSqlQuery);
  EXPECT_EQ(sql->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  EXPECT_TRUE(Enabled(Command::kViewWorkspace));
  EXPECT_TRUE(Run(Command::kViewWorkspace));
  EXPECT_TRUE(Frame().WorkspaceBar()->isVisible());
}

TEST_F(EditorStartTest, NewDataSourceOffersOdbcAndOracleButNeverDal) {
  for (bool workspace_shown : {false, true}) {
    SCOPED_TRACE(workspace_shown);
    if (workspace_shown) EXPECT_TRUE(Run(Command::kViewWorkspace));
    Frame().CommandTable().UpdateAll();
    EXPECT_FALSE(Frame().CommandTable().Action(Command::kDataSourceNewDal)->isVisible());
    EXPECT_TRUE(Frame().CommandTable().Action(Command::kDataSourceNewOdbc)->isVisible());
    EXPECT_TRUE(Frame().CommandTable().Action(Command::kDataSourceNewOracle)->isVisible());
  }
}

TEST_F(EditorStartTest, WindowsReachTheMainFrameThroughTheApplication) {
  ASSERT_NE(g_pApp, nullptr);
  IMainFrameServices* frame = g_pApp->GetMainFrame();
  ASSERT_EQ(frame, static_cast<IMainFrameServices*>(&Frame()));
  EXPECT_EQ(frame->FindToolbarWindow(3), Frame().FindToolbar(ToolbarKind::kActions));
  EXPECT_EQ(frame->FindToolbarWindow(7), nullptr);
  frame->SetMessageText(QStringLiteral("Connecting..."));
  g_pApp->SetStatusText(LoadString(Str::kReady));
  EXPECT_FALSE(frame->IsPropertiesBarVisible());
  frame->ToggleProperties();
  EXPECT_TRUE(frame->IsPropertiesBarVisible());
}

}  // namespace
}  // namespace velmo
