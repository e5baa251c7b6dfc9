// The External and Branch windows as the user meets them: each case opens the window from the
// product, works it with real input and reads back what File > Save wrote.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "core/text.h"
#include "editor/actions/branch_editor.h"
#include "editor/actions/external_editor.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/drag_tree_ctrl.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/project_file.h"
#include "editor/shell/project_view.h"
#include "editor/shell/workspace_wnd.h"
#include "model/actions/branch_actions.h"
#include "model/actions/external_actions.h"
#include "model/query_document.h"
#include "model/query_node.h"
#include "model/query_specification_server.h"
#include "tests/editor/actions/action_editor_fixture.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

CText Text(const std::string& bytes) {
  CText text;
  text.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return text;
}

// The file a.vaf in the test's folder, with one Script action to branch to.
class OtherCasesTest : public ActionEditorTest {
 protected:
  void SetUp() override {
    ActionEditorTest::SetUp();
    path_ = dir_.filePath(QStringLiteral("a.vaf"));
    script_ = Add(kActionScript);
    Name();
  }
  void Name() { ASSERT_TRUE(document_->DoSave(path_)); }
  // A copy of a.vaf as it was last saved.
  QString CopyOfThisFile(const char* name) {
    QString path = dir_.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(QFile::copy(path_, path));
    return path;
  }
  void OpenProject(const std::vector<std::string>& files) {
    QString project = dir_.filePath(QStringLiteral("p.vep"));
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    std::string text = BuildProjectText("p.vep", files);
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    App().OpenProject(project);
  }
  QString path_;
  CActionItem* script_ = nullptr;
};

// ---- External ---------------------------------------------------------------------------------

// Whatever it holds, the window opens on its type, with the type list focused.
TEST_F(OtherCasesTest, ExternalOpensWithTheTypeListFocused) {
  struct Case {
    FourCC type, platform;
    int entry;
  };
  for (Case c : {Case{"adll"_cc, "exev"_cc, 0}, Case{"aevt"_cc, "aevt"_cc, 1},
                 Case{"aevt"_cc, "aevx"_cc, 2}, Case{"jvvt"_cc, {}, 3}}) {
    CActionItem* item = Add(kActionExternal);
    if (c.entry != 0) {
      std::unique_ptr<TQuerySpecification> made =
          TQuerySpecificationServer().CreateSpecification(c.type);
      made->SetName(Text(item->Name()));
      if (auto* external = dynamic_cast<TExternalQuerySpecification*>(made.get())) {
        external->SetPlatform(c.platform);
      }
      item->SetSpecification(std::move(made));
    }
    auto* editor = Open<CExternalActionWindow>(TemplateId::kExternal, item);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TypeList()->currentIndex(), c.entry);
    EXPECT_TRUE(editor->TypeList()->hasFocus()) << c.entry;
    CloseEditor(editor);
  }
}

}  // namespace
}  // namespace velmo::test
