#include <gtest/gtest.h>

#include <QTest>

#include "editor/appfile/actions_window.h"
#include "editor/appfile/html_window.h"
#include "editor/appfile/pages/action_pages.h"
#include "editor/appfile/win_query_document.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/child_frame.h"
#include "editor/shell/property_dlg.h"
#include "tests/support/editor/editor_fixture.h"

namespace velmo::test {
namespace {

class HtmlWindowFrameTest : public EditorTest {
 protected:
  void SetUp() override {
    CAdminApplication::SetTemplateFactories(TemplateId::kApplicationFile,
                                            ApplicationFileFactories());
    CAdminApplication::SetTemplateFactories(TemplateId::kHtmlWindow, HtmlWindowFactories());
    EditorTest::SetUp();
  }
  void TearDown() override {
    EditorTest::TearDown();
    CAdminApplication::ClearTemplateFactories();
  }
};

TEST_F(HtmlWindowFrameTest, ClosingTheFrameWritesTheTextBackWithoutAQuestion) {
  ASSERT_TRUE(Run(Command::kFileNew));
  auto* file = qobject_cast<CWinQueryDocument*>(
      App().Template(TemplateId::kApplicationFile)->Documents().at(0));
  ASSERT_NE(file, nullptr);
  CActionItem* action = file->Tree().InsertNew(kActionResults, "Show", file->Tree().Root(), 0);
  CDocument* html = App().Template(TemplateId::kHtmlWindow)->OpenDocumentFile({}, true);
  ASSERT_NE(html, nullptr);
  auto* window = dynamic_cast<CHTMLWindow*>(html->FirstView());
  ASSERT_NE(window, nullptr);
  window->BindToAction(kHtmlResults, file, action);
  QTest::keyClicks(window->Edit(), "<p>");
  QTest::keyClick(window->Edit(), Qt::Key_Return);
  QTest::keyClicks(window->Edit(), "<@VAR x>");
  window->ParentFrame()->close();
  QCoreApplication::processEvents();
  std::string bytes;
  ASSERT_TRUE(ReadActionHtml(*action, kHtmlResults, bytes));
  EXPECT_EQ(bytes, "<p>\r<@VAR x>");
  EXPECT_EQ(action->FindWindow(kHtmlResults), nullptr);
  EXPECT_TRUE(App().Template(TemplateId::kHtmlWindow)->Documents().empty());
  file->SetModifiedFlag(false);
  file->OnCloseDocument();
}

TEST_F(HtmlWindowFrameTest, TheWindowShowsItsActionsGeneralPageUntilItCloses) {
  ASSERT_TRUE(Run(Command::kFileNew));
  auto* file = qobject_cast<CWinQueryDocument*>(
      App().Template(TemplateId::kApplicationFile)->Documents().at(0));
  CActionItem* action = file->Tree().InsertNew(kActionResults, "Show", file->Tree().Root(), 0);
  Frame().ShowPropertiesBar(true);
  CDocument* html = App().Template(TemplateId::kHtmlWindow)->OpenDocumentFile({}, true);
  auto* window = dynamic_cast<CHTMLWindow*>(html->FirstView());
  ASSERT_NE(window, nullptr);
  window->BindToAction(kHtmlResults, file, action);
  window->ShowActionProperties();
  CPropertyDlgSheet* sheet = Frame().PropertiesBar()->Sheet();
  auto* page = dynamic_cast<CPropertyActionPage*>(sheet->widget(0));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(sheet->count(), 1);
  EXPECT_EQ(page->ActionItem(), action);
  EXPECT_EQ(Frame().PropertiesBar()->Title(), "Action Properties");
  window->ParentFrame()->close();
  QCoreApplication::processEvents();
  EXPECT_EQ(sheet->widget(0), sheet->Placeholder());
  file->SetModifiedFlag(false);
  file->OnCloseDocument();
}

}  // namespace
}  // namespace velmo::test
