/*
 * Runs a whole CAdminApplication from the command line given to InitInstance through to
 * ExitInstance, and checks what a user would notice: the splash, the opened documents, the action
 * editors and the status panes. A fixture test calls Start, acts on the shared app pointer, and
 * leaves TearDown to close the main frame, run ExitInstance and destroy the object, in that order.
 * The editor's parts are registered once for the suite, while user state is reset before each
 * test. The last test works on CSplashDialog alone, without an application.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "data/drivers/odbc_data_source.h"
#include "editor/actions/action_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/file_property_pages.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/child_frames.h"
#include "editor/framework/document.h"
#include "editor/framework/view.h"
#include "editor/shell/admin_application.h"
#include "editor/shell/editor_parts.h"
#include "editor/shell/main_frame.h"
#include "metatags/engine_tables.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/test_paths.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

// The editor as main() starts it: every part registered, the command line given.
class AdminApplicationTest : public testing::Test {
 protected:
  // The registrations are static and outlive any one application, so they are made once here and
  // emptied again in TearDownTestSuite; otherwise they would reach the suites that run later in
  // the same process.
  static void SetUpTestSuite() { RegisterEditorParts(); }
  static void TearDownTestSuite() {
    CAdminApplication::ClearTemplateFactories();
    SetFilePropertyPagesFactory({});
  }
  void SetUp() override {
    test::ResetUserState();
    ASSERT_TRUE(dir.isValid());
  }
  void Start(const QString& command_line) {
    app = std::make_unique<CAdminApplication>();
    // A fatal assertion leaves only this function, so the calling test goes on. The app pointer is
    // already set by then, and TearDown still shuts the application down.
    ASSERT_TRUE(app->InitInstance(command_line));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->MainFrame()));
  }
  void TearDown() override {
    // The pointer is null when a test never started the application or has already shut it down
    // and reset it.
    if (app != nullptr) {
      app->MainFrame()->close();
      app->ExitInstance();
      app.reset();
    }
    // The global application pointer has to be null again by now, whether the test or this method
    // destroyed the application.
    EXPECT_EQ(g_pApp, nullptr);
    EXPECT_TRUE(test::CScriptedUi::Get().Done());
  }
  QStringList OpenPaths() const {
    QStringList paths;
    for (CDocument* document : app->Template(TemplateId::kApplicationFile)->Documents()) {
      paths << document->PathName();
    }
    return paths;
  }
  // Lets the event loop run its idle passes for a while.
  static void Idle(int milliseconds) { QTest::qWait(milliseconds); }

  QTemporaryDir dir;
  std::unique_ptr<CAdminApplication> app;
};

TEST_F(AdminApplicationTest, KeyPressClosesTheSplashAndTheCommandLineFileOpensOnce) {
  // The folder name holds a blank, so the test also shows that an unquoted path with a blank is
  // taken as one file.
  fs::path file = fs::path(dir.path().toStdString()) / "My Files" / "a.vaf";
  fs::create_directories(file.parent_path());
  fs::copy_file(test::SourcePath("tests/data/minimal.vaf"), file);
  const QString path = QString::fromStdString(file.string());
  Start(path);
  ASSERT_TRUE(app->Splash().IsShown());
  Idle(400);  // idle passes while the splash shows open nothing
  EXPECT_TRUE(app->Splash().IsShown());
  EXPECT_TRUE(OpenPaths().isEmpty());
  QTest::keyClick(app->MainFrame(), Qt::Key_Space);
  EXPECT_FALSE(app->Splash().IsShown());
  // Opening need not happen inside the key event, so the macro keeps the event loop running until
  // the list matches.
  QTRY_COMPARE(OpenPaths(), QStringList{path});
  // More idle passes give the file a chance to open a second time; a duplicate would make the list
  // two entries long.
  Idle(400);
  EXPECT_EQ(OpenPaths(), QStringList{path});
}

TEST_F(AdminApplicationTest, CurrentApplicationFileIsTheOneLastActivatedUntilItGoes) {
  Start({});
  app->Splash().Close();
  EXPECT_EQ(app->GetCurrentQueryDocument(), nullptr);
  ASSERT_TRUE(test::RunAsMenuItem(*app->MainFrame(), Command::kFileNew));
  QApplication::processEvents();
  ASSERT_EQ(app->Template(TemplateId::kApplicationFile)->Documents().size(), 1u);
  auto* document = qobject_cast<CWinQueryDocument*>(
      app->Template(TemplateId::kApplicationFile)->Documents().front());
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(app->GetCurrentQueryDocument(), document);
  ASSERT_TRUE(test::RunAsMenuItem(*app->MainFrame(), Command::kFileClose));
  QApplication::processEvents();
  // processEvents leaves deferred deletions waiting, so they are delivered by hand before the
  // checks that the document is gone and no longer current.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(app->Template(TemplateId::kApplicationFile)->Documents().empty());
  EXPECT_EQ(app->GetCurrentQueryDocument(), nullptr);
}

TEST_F(AdminApplicationTest, EmptyCommandLineOpensNothing) {
  Start({});
  QTest::keyClick(app->MainFrame(), Qt::Key_Space);
  Idle(400);
  EXPECT_TRUE(OpenPaths().isEmpty());
  EXPECT_EQ(app->GetCurrentQueryDocument(), nullptr);
}

TEST_F(AdminApplicationTest, EngineNamesLiveFromStartUpToShutdown) {
  // The tables are emptied first, so that the name read after Start can only come from start-up
  // and not from an earlier test.
  FreeEngineTables();
  Start({});
  EXPECT_EQ(std::string(TagName(TagId::Col).GetString()), "@COL");
  app->MainFrame()->close();
  app->ExitInstance();
  EXPECT_EQ(TagName(TagId::Col).GetCharCount(), 0u);
  // The application has already been closed and exited here; dropping it makes TearDown skip its
  // own shutdown.
  app.reset();
}

TEST_F(AdminApplicationTest, SqlThatTheEditorMakesKeepsItsValuesInline) {
  // The flag is on before Start, so the refusal by BindParameter below cannot come from a value
  // that an earlier test left off.
  g_bindParameters = true;
  Start({});
  // A value that a generator would hand to the driver stays in the statement's text.
  TODBCDataSource source(nullptr, "nowhere", nullptr);
  CText value("'Smith'");
  EXPECT_FALSE(source.BindParameter(value, "vcha"_cc));
  EXPECT_EQ(std::string(value.GetString()), "'Smith'");
  // The flag is global and outlives the application, so it is set back for the tests that follow.
  g_bindParameters = true;
}

TEST_F(AdminApplicationTest, ActionEditorsOpenByTheirTemplateOnly) {
  Start({});
  app->Splash().Close();
  // Each of these four ids gives null and no window, although the first three name templates of
  // the application.
  EXPECT_EQ(app->OpenActionEditor(static_cast<int>(TemplateId::kHtmlWindow), nullptr), nullptr);
  EXPECT_EQ(app->OpenActionEditor(static_cast<int>(TemplateId::kApplicationFile), nullptr),
            nullptr);
  EXPECT_EQ(app->OpenActionEditor(static_cast<int>(TemplateId::kSqlQuery), nullptr), nullptr);
  EXPECT_EQ(app->OpenActionEditor(999, nullptr), nullptr);
  // Without an action the editor opens on nothing.
  QWidget* view = app->OpenActionEditor(static_cast<int>(TemplateId::kSearch), nullptr);
  ASSERT_NE(dynamic_cast<CActionWindow*>(view), nullptr);
  CMDIChildWnd* frame = static_cast<CView*>(view)->ParentFrame();
  ASSERT_NE(frame, nullptr);
  // The user drags the frame's corner as far up and left as it goes: it stops at the least size
  // that the Search editor gives its frame.
  QPoint corner(frame->width() - 1, frame->height() - 1);
  QTest::mouseMove(frame, corner);  // the frame shows the resize cursor under the mouse
  // The target is given in the frame's own coordinates and lies 2 pixels inside the parent's top
  // left corner: for a frame at x = 20 it is -18, which is 2 in the parent.
  test::DragWithMouse(frame, corner, frame, QPoint(-frame->x() + 2, -frame->y() + 2));
  EXPECT_EQ(frame->width(), 311);
  // The width must be exactly 311, while any height from 215 to 324 passes.
  EXPECT_GE(frame->height(), 215);
  EXPECT_LT(frame->height(), 325);
  frame->close();
}

TEST_F(AdminApplicationTest, StatusPanesAndVersion) {
  Start({});
  app->SetDataSourceStatusText(QStringLiteral("Orders"));
  auto panes = app->MainFrame()->GetStatusBar()->findChildren<QLabel*>();
  QStringList texts;
  // The panes are recognised by their text, so the labels' order and number do not matter.
  for (QLabel* label : panes) texts << label->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("Data Source: Orders")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Ready")));
  app->SetDataSourceStatusText({});
  EXPECT_FALSE(app->GetFileVersion().isEmpty());
}

TEST(SplashTest, MinimisedMainWindowGetsNoSplashButTheTimeStillRuns) {
  test::ResetUserState();
  QWidget main;
  main.showMinimized();
  CSplashDialog splash;
  splash.Show(&main, 3000);
  EXPECT_FALSE(splash.IsShown());
  EXPECT_FALSE(splash.CheckTimeout());

  QWidget shown;
  shown.show();
  // Even a duration of 0 shows the splash at first. After the 5 ms wait the time is over, and
  // CheckTimeout returns false with the splash gone.
  splash.Show(&shown, 0);
  ASSERT_TRUE(splash.IsShown());
  QTest::qWait(5);
  EXPECT_FALSE(splash.CheckTimeout());
  EXPECT_FALSE(splash.IsShown());
}

}  // namespace
}  // namespace velmo
