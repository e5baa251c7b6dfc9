#pragma once

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/html_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/shell/editor_parts.h"
#include "editor/shell/snippet_view.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {

// The editor as main() starts it, with every part registered; HTML windows are opened as the user
// opens them and files saved as the user saves them.
class HtmlWindowInEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    RegisterEditorParts();
    EditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    EditorTest::TearDown();
    CAdminApplication::ClearTemplateFactories();
  }
  CWinQueryDocument* NewFile() {
    EXPECT_TRUE(Run(Command::kFileNew));
    std::vector<CDocument*> files = App().Template(TemplateId::kApplicationFile)->Documents();
    return files.empty() ? nullptr : qobject_cast<CWinQueryDocument*>(files.back());
  }
  // Clicks the action's row in its file's actions window.
  void ClickRow(CWinQueryDocument* file, CActionItem* item) {
    auto* window = dynamic_cast<CActionsWindow*>(file->FirstView());
    ASSERT_NE(window, nullptr);
    CActionTreeCtrl* tree = window->Tree();
    // A closed container is opened with a click on its button first.
    std::vector<QTreeWidgetItem*> closed;
    for (QTreeWidgetItem* at = tree->RowOf(item)->parent(); at != nullptr; at = at->parent()) {
      if (!at->isExpanded()) closed.insert(closed.begin(), at);
    }
    for (QTreeWidgetItem* row : closed) {
      QRect rect = tree->visualItemRect(row);
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                        QPoint(rect.left() - tree->indentation() / 2, rect.center().y()));
    }
    QRect row = tree->visualItemRect(tree->RowOf(item));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
  }
  // Opens one of the action's texts as the user does: its row clicked, then the Attributes menu.
  CHTMLWindow* OpenText(CWinQueryDocument* file, CActionItem* item, Command text, int kind) {
    ClickRow(file, item);
    EXPECT_TRUE(Run(text));
    return dynamic_cast<CHTMLWindow*>(item->FindWindow(kind));
  }
  // File > Save from the active window, under the name in the test's folder for a new file.
  void Save(const char* name) {
    CScriptedUi::Get().QueueSaveFile(dir_.filePath(QString::fromUtf8(name)));
    EXPECT_TRUE(Run(Command::kFileSave));
  }
  // The results HTML of the named action in the file as saved, read by opening it again.
  std::string SavedResults(const char* file_name, const std::string& action) {
    QString path = dir_.filePath(QString::fromUtf8(file_name));
    CWinQueryDocument reopened;
    if (!reopened.OnOpenDocument(path)) return "(not opened)";
    for (CActionItem* item : reopened.Tree().Items()) {
      std::string bytes;
      if (item->Name() == action && ReadActionHtml(*item, kHtmlResults, bytes)) return bytes;
    }
    return "(no such action)";
  }
  QStringList ColumnSnippetLabels() {
    QStringList labels;
    CSnippetItem* folder = Frame().SnippetView()->ColumnSnippetsFolder();
    for (int i = 0; i < folder->childCount(); ++i) labels << folder->child(i)->text(0);
    return labels;
  }
  // Closes every file without saving.
  void CloseFiles() {
    for (CDocument* file : App().Template(TemplateId::kApplicationFile)->Documents()) {
      file->SetModifiedFlag(false);
      file->OnCloseDocument();
    }
  }

  QTemporaryDir dir_;
};

}  // namespace velmo::test
