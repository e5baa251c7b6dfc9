#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include "data/drivers/odbc_data_source.h"
#include "editor/appfile/win_query_document.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/child_frames.h"
#include "editor/framework/document.h"
#include "editor/framework/view.h"
#include "editor/shell/admin_application.h"
#include "editor/shell/main_frame.h"
#include "metatags/engine_tables.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

// An application-file document that only records what it was asked to open.
class RecordingDocument : public CDocument {
 public:
  static inline QStringList opened;
  bool OnOpenDocument(const QString& path) override {
    opened << path;
    return CDocument::OnOpenDocument(path);
  }
};

class ActionEditorView : public CView {};

class AdminApplicationTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    CAdminApplication::SetTemplateFactories(
        TemplateId::kApplicationFile,
        {[] { return std::make_unique<RecordingDocument>(); },
         [] { return new CMDIChildQueryDocWnd; }, [] { return new CView; }});
    CAdminApplication::SetTemplateFactories(
        TemplateId::kSearch,
        {[] { return std::make_unique<CDocument>(); }, [] { return new CMDIChildActionWnd; },
         [] { return new ActionEditorView; }});
  }
  static void TearDownTestSuite() { CAdminApplication::ClearTemplateFactories(); }
  void SetUp() override {
    test::ResetUserState();
    RecordingDocument::opened.clear();
  }
  void Start(const QString& command_line) {
    app = std::make_unique<CAdminApplication>();
    ASSERT_TRUE(app->InitInstance(command_line));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->MainFrame()));
  }
  void TearDown() override {
    if (app != nullptr) {
      app->MainFrame()->close();
      app->ExitInstance();
      app.reset();
    }
    EXPECT_EQ(g_pApp, nullptr);
  }

  std::unique_ptr<CAdminApplication> app;
};

TEST_F(AdminApplicationTest, KeyPressClosesTheSplashAndTheCommandLineFileOpensOnce) {
  Start(QStringLiteral("/tmp/My Files/a.vaf"));
  ASSERT_TRUE(app->Splash().IsShown());
  EXPECT_TRUE(app->OnIdle(0));
  EXPECT_TRUE(RecordingDocument::opened.isEmpty());
  QTest::keyClick(app->MainFrame(), Qt::Key_Space);
  EXPECT_FALSE(app->Splash().IsShown());
  app->OnIdle(0);
  app->OnIdle(1);
  EXPECT_EQ(RecordingDocument::opened, QStringList{QStringLiteral("/tmp/My Files/a.vaf")});
  EXPECT_FALSE(app->OnIdle(2));
}

TEST_F(AdminApplicationTest, CurrentApplicationFileIsForgottenWhenItGoes) {
  Start({});
  auto* document = new CWinQueryDocument;
  app->SetCurrentQueryDocument(document);
  EXPECT_EQ(app->GetCurrentQueryDocument(), document);
  delete document;
  EXPECT_EQ(app->GetCurrentQueryDocument(), nullptr);
}

TEST_F(AdminApplicationTest, EmptyCommandLineOpensNothing) {
  Start({});
  app->Splash().Close();
  app->OnIdle(0);
  EXPECT_TRUE(RecordingDocument::opened.isEmpty());
  EXPECT_EQ(app->GetCurrentQueryDocument(), nullptr);
}

TEST_F(AdminApplicationTest, EngineNamesLiveFromStartUpToShutdown) {
  FreeEngineTables();
  Start({});
  EXPECT_EQ(std::string(TagName(TagId::Col).GetString()), "@COL");
  app->MainFrame()->close();
  app->ExitInstance();
  EXPECT_EQ(TagName(TagId::Col).GetCharCount(), 0u);
  app.reset();
}

TEST_F(AdminApplicationTest, SqlThatTheEditorMakesKeepsItsValuesInline) {
  g_bindParameters = true;
  Start({});
  // A value that a generator would hand to the driver stays in the statement's text.
  TODBCDataSource source(nullptr, "nowhere", nullptr);
  CText value("'Smith'");
  EXPECT_FALSE(source.BindParameter(value, "vcha"_cc));
  EXPECT_EQ(std::string(value.GetString()), "'Smith'");
  g_bindParameters = true;
}

TEST_F(AdminApplicationTest, ActionEditorsOpenByTheirTemplateOnly) {
  Start({});
  app->Splash().Close();
  EXPECT_EQ(app->OpenActionEditor(static_cast<int>(TemplateId::kHtmlWindow), nullptr), nullptr);
  EXPECT_EQ(app->OpenActionEditor(static_cast<int>(TemplateId::kApplicationFile), nullptr),
            nullptr);
  EXPECT_EQ(app->OpenActionEditor(999, nullptr), nullptr);
  EXPECT_EQ(app->OpenActionEditor(static_cast<int>(TemplateId::kBranch), nullptr), nullptr);
  QWidget* view = app->OpenActionEditor(static_cast<int>(TemplateId::kSearch), nullptr);
  ASSERT_NE(dynamic_cast<ActionEditorView*>(view), nullptr);
  CMDIChildWnd* frame = static_cast<CView*>(view)->ParentFrame();
  ASSERT_NE(frame, nullptr);
  frame->resize(10, 10);
  EXPECT_EQ(frame->size(), QSize(420, 325));
}

TEST_F(AdminApplicationTest, BatchAnswerEndsWithTheBatch) {
  Start({});
  app->Splash().Close();
  app->SetConvertAnswer(1);
  app->OpenBatch({QStringLiteral("/t/a.vaf"), QStringLiteral("/t/b.vaf")});
  EXPECT_EQ(RecordingDocument::opened.size(), 2);
  EXPECT_EQ(app->ConvertAnswer(), -1);
  EXPECT_EQ(app->BatchSize(), 0);
}

TEST_F(AdminApplicationTest, StatusPanesAndVersion) {
  Start({});
  app->SetDataSourceStatusText(QStringLiteral("Orders"));
  auto panes = app->MainFrame()->GetStatusBar()->findChildren<QLabel*>();
  QStringList texts;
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
  splash.Show(&shown, 0);
  ASSERT_TRUE(splash.IsShown());
  QTest::qWait(5);
  EXPECT_FALSE(splash.CheckTimeout());
  EXPECT_FALSE(splash.IsShown());
}

}  // namespace
}  // namespace velmo
