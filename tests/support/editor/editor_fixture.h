#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "editor/shell/admin_application.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/workspace_wnd.h"

namespace velmo::test {

// Runs a command of the frame as its menu item would, from the current focus; a command that its
// menu item shows greyed fails the test and is not run.
bool RunAsMenuItem(CMainFrame& frame, Command id);

// A test with the whole editor started as a user starts it: fresh settings and profile, the main
// frame shown, the splash gone and the first idle pass run. The templates that a part registered
// with CAdminApplication::SetTemplateFactories before SetUp are made.
class EditorTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  CAdminApplication& App() { return *app_; }
  CMainFrame& Frame() { return *app_->MainFrame(); }
  // Quits the editor and starts it again, keeping the user's settings and profile.
  void Restart();
  // Runs a command as its menu item would, from the current focus; a command that its menu item
  // shows greyed fails the test and is not run.
  bool Run(Command id);
  bool Enabled(Command id);
  // Shows the workspace with View > Workspace when it is hidden, and clicks the tree's tab.
  void ShowWorkspaceTab(CWorkspaceWnd::Tree tree);

 private:
  void Start();
  void Stop();
  std::unique_ptr<CAdminApplication> app_;
};

// An EditorTest of the editor as main() starts it: every part registered for the suite, and
// unregistered after it.
class PartsEditorTest : public EditorTest {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
};

}  // namespace velmo::test
