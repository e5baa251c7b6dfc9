// Application files, their actions windows and the editors of their actions, driven as a user
// drives them; what is stored is read back from the files the editor wrote.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include "core/text.h"
#include "editor/actions/text_editors.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/controls/smart_edit.h"
#include "editor/shell/find_dialog.h"
#include "editor/shell/project_view.h"
#include "model/actions/script_action.h"
#include "tests/editor/appfile/appfile_fixture.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

std::string Bytes(const CData& data) {
  std::string bytes(data.GetData() != nullptr ? data.GetData() : "", data.GetLength());
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes;
}

class AppFileCasesTest : public PartsEditorTest {
 protected:
  void SetUp() override {
    PartsEditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    for (CWinQueryDocument* file : App().OpenApplicationFiles()) file->SetModifiedFlag(false);
    PartsEditorTest::TearDown();
  }

  QString FilePath(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  // File > New; the new file's window.
  CActionsWindow* NewFile() {
    EXPECT_TRUE(Run(Command::kFileNew));
    return dynamic_cast<CActionsWindow*>(Frame().GetActiveView());
  }
  // Clicks the file's root row, which brings its window to the front.
  void ClickRoot(CActionsWindow* window) {
    QTreeWidget* tree = window->Tree();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(tree->topLevelItem(0)).center());
    QApplication::processEvents();
  }
  // File > Save of a new file, under the name given, answering the offer to add it to the open
  // project with Yes.
  void SaveIntoProject(CActionsWindow* window, const QString& path) {
    ClickRoot(window);
    CScriptedUi::Get().QueueSaveFile(path);
    CScriptedUi::Get().QueueAnswer(Answer::kYes);
    EXPECT_TRUE(Run(Command::kFileSave));
  }

  QTemporaryDir dir_;
};

// Fault: an action editor found its file only when that file was the current one. A search over
// the project opens the editor of a match in another open file while the file it started from
// stays current: that editor marked nothing modified, so its typing was closed without a question.
TEST_F(AppFileCasesTest, AnEditorOpenedOnAnotherFilesActionMarksThatFileModified) {
  CScriptedUi::Get().QueueSaveFile(FilePath("p.vep"));
  ASSERT_TRUE(Run(Command::kFileNewProject));

  CActionsWindow* other = NewFile();
  ASSERT_NE(other, nullptr);
  CWinQueryDocument* other_file = other->QueryDocument();
  CActionItem* script = Add(other_file->Tree(), kActionScript);
  CText code;
  code.AssignBytes("a = needle;\r", 12);
  static_cast<TScriptSpecification*>(script->Specification())->SetScript(&code);
  other->UpdateRow(script);
  const QString other_path = FilePath("other.vaf");
  SaveIntoProject(other, other_path);
  CActionsWindow* first = NewFile();
  ASSERT_NE(first, nullptr);
  SaveIntoProject(first, FilePath("first.vaf"));
  ASSERT_EQ(Frame().ProjectView()->Items().size(), 2u);
  ASSERT_FALSE(other_file->IsModified());

  // Edit > Find from the first file, over all the project's files.
  ClickRoot(first);
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "findText", QStringLiteral("needle")));
    ClickIndicator(dialog.findChild<QAbstractButton*>("allFiles"));
    EXPECT_TRUE(ClickNamedButton(&dialog, "findNext"));
    EXPECT_TRUE(ClickButton(&dialog, "Cancel"));
    return int(QDialog::Rejected);
  });
  ASSERT_TRUE(Run(Command::kEditFind));
  auto* editor = dynamic_cast<CScriptActionWindow*>(script->EditorWindow());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(App().GetCurrentQueryDocument(), first->QueryDocument());

  CSmartTextEdit* edit = editor->ScriptEdit();
  QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
  QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
  TypeText(edit, QStringLiteral("b = 2;"));
  EXPECT_TRUE(other_file->IsModified());

  // Closing that file asks whether to save it; Yes writes the typing.
  ClickRoot(other);
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  ASSERT_TRUE(Run(Command::kFileClose));
  ASSERT_TRUE(CScriptedUi::Get().Done());
  CWinQueryDocument reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(other_path));
  CActionItem* stored = reopened.Tree().FindItem("Script");
  ASSERT_NE(stored, nullptr);
  CData saved;
  static_cast<TScriptSpecification*>(stored->Specification())->GetScript(saved);
  EXPECT_EQ(Bytes(saved), "a = needle;\rb = 2;");
  EXPECT_TRUE(Frame().ProjectView()->SaveProjectNow());
}

}  // namespace
}  // namespace velmo::test
