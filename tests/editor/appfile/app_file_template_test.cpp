/*
 * Drives File New, File Open and File Save through the running editor and checks the
 * application-file template's document list, the titles and the modified flag.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/shell/editor_parts.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/test_paths.h"

namespace velmo::test {
namespace {

class AppFileTemplateTest : public EditorTest {
 protected:
  void SetUp() override {
    RegisterEditorParts();
    EditorTest::SetUp();
  }
  // Undoes SetUp in reverse. The factories are cleared by a static call once the base has torn
  // down, so the next test's registration starts from none.
  void TearDown() override {
    EditorTest::TearDown();
    CAdminApplication::ClearTemplateFactories();
  }
};

TEST_F(AppFileTemplateTest, FileNewAndOpenMakeApplicationFiles) {
  CDocTemplate* files = App().Template(TemplateId::kApplicationFile);
  ASSERT_NE(files, nullptr);
  ASSERT_TRUE(Run(Command::kFileNew));
  ASSERT_EQ(files->Documents().size(), 1u);
  EXPECT_EQ(files->Documents()[0]->Title(), QStringLiteral("Untitled1"));

  QTemporaryDir dir;
  // The test saves over the file it opens, so it works on a copy and leaves the shared sample as
  // it was.
  const QString path = dir.filePath(QStringLiteral("sample.vaf"));
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(SourcePath("tests/data/sample.vaf").string()), path));
  auto* opened = qobject_cast<CWinQueryDocument*>(App().OpenDocumentFile(path));
  ASSERT_NE(opened, nullptr);
  EXPECT_GT(opened->Tree().ItemCount(), 0u);
  EXPECT_FALSE(opened->IsModified());
  EXPECT_EQ(opened->Title(), QStringLiteral("sample.vaf"));
  ASSERT_TRUE(Run(Command::kFileSave));
  EXPECT_FALSE(opened->IsModified());
  opened->OnCloseDocument();
  files->Documents()[0]->OnCloseDocument();
}

}  // namespace
}  // namespace velmo::test
