/*
 * Starts and quits a whole editor around each test, and lets a test act on it as a user would.
 * SetUp resets the user's state once before Start; Restart runs Stop and Start without that reset,
 * so what the first session saved is there for the second. Commands go through the frame's command
 * table, which is asked for their state just before they run.
 */
#include "tests/support/editor/editor_fixture.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "editor/common/file_property_pages.h"
#include "editor/framework/command_table.h"
#include "editor/shell/editor_parts.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {

void EditorTest::SetUp() {
  ResetUserState();
  Start();
}

void EditorTest::Start() {
  app_ = std::make_unique<CAdminApplication>();
  ASSERT_TRUE(app_->InitInstance({}));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(app_->MainFrame()));
  // A key pressed, as the user does, ends the splash; then the idle pass that the editor's timer
  // runs next.
  QTest::keyClick(app_->MainFrame(), Qt::Key_Shift);
  ASSERT_FALSE(app_->Splash().IsShown());
  app_->OnIdle(0);
}

void EditorTest::TearDown() {
  Stop();
  EXPECT_TRUE(CScriptedUi::Get().Done()) << "a scripted answer or dialog was not used";
}

void EditorTest::Stop() {
  // There is no application to close when none was made or when it was already stopped.
  if (app_ == nullptr) return;
  app_->MainFrame()->close();
  app_->ExitInstance();
  app_.reset();
}

void EditorTest::Restart() {
  Stop();
  Start();
}

bool RunAsMenuItem(CMainFrame& frame, Command id) {
  // The user cannot choose a greyed item.
  if (!frame.CommandTable().Update(id).enabled) {
    const CommandInfo* info = FindCommandInfo(id);
    ADD_FAILURE() << "\"" << (info != nullptr ? info->text : "?") << "\" (command "
                  << static_cast<int>(id) << ") is greyed where the test chooses it";
    return false;
  }
  return frame.CommandTable().Run(id);
}

bool EditorTest::Run(Command id) { return RunAsMenuItem(Frame(), id); }

bool EditorTest::Enabled(Command id) { return Frame().CommandTable().Update(id).enabled; }

void EditorTest::ShowWorkspaceTab(CWorkspaceWnd::Tree tree) {
  CWorkspaceWnd* bar = Frame().WorkspaceBar();
  if (!bar->isVisible()) ASSERT_TRUE(Run(Command::kViewWorkspace));
  QTabWidget* tabs = bar->Tabs();
  // indexOf gives -1 when the tree's window is not a page of the tabs; the check below ends the
  // function before that index reaches tabRect.
  const int index = tabs->indexOf(bar->TreeWindow(tree));
  ASSERT_GE(index, 0);
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
  QCoreApplication::processEvents();
  ASSERT_EQ(tabs->currentIndex(), index);
}

void PartsEditorTest::SetUpTestSuite() { RegisterEditorParts(); }

void PartsEditorTest::TearDownTestSuite() {
  // The factories are static and outlive each test's application, so they are emptied here;
  // otherwise the next suite in the same process would start with them.
  CAdminApplication::ClearTemplateFactories();
  SetFilePropertyPagesFactory({});
}

}  // namespace velmo::test
