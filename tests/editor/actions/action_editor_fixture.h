#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "editor/actions/action_editors.h"
#include "editor/actions/action_window.h"
#include "editor/appfile/action_kind.h"
#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/datasources/data_source_view.h"
#include "editor/shell/editor_parts.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo::test {

// The whole editor with the action editors' templates and one new application file, current in
// the application; actions are added to its root and opened in their editors.
class ActionEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    // Every window is made as the product makes it, with the hooks main() installs.
    RegisterEditorParts();
    // The test databases' data sources must be set before the editor lists data sources.
    (void)OdbcTestEnvironment::Get();
    EditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(Run(Command::kFileNew));
    document_ = qobject_cast<CWinQueryDocument*>(
        App().Template(TemplateId::kApplicationFile)->Documents().front());
    ASSERT_NE(document_, nullptr);
    App().SetCurrentQueryDocument(document_);
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  }
  void TearDown() override {
    if (document_ != nullptr) document_->SetModifiedFlag(false);
    EditorTest::TearDown();
    CAdminApplication::ClearTemplateFactories();
  }

  // A new action of the kind at the end of the root, the file left unmodified.
  CActionItem* Add(int kind) {
    CActionItem* root = document_->Tree().Root();
    CActionItem* item = document_->Tree().InsertNew(kind, FindActionKind(kind)->name, root,
                                                    root->Children().size());
    document_->SetModifiedFlag(false);
    return item;
  }
  template <typename Editor>
  Editor* Open(TemplateId id, CActionItem* item) {
    auto* editor = dynamic_cast<Editor*>(App().OpenActionEditor(static_cast<int>(id), item));
    EXPECT_NE(editor, nullptr);
    if (editor != nullptr) EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
    return editor;
  }
  // File > Close from the editor, as its menu item runs it: the editor stores and its frame goes.
  void CloseEditor(QWidget* editor) {
    // The focus counts only in the active window (a file dialog or another file may have had it).
    Frame().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !editor->isAncestorOf(focus)) {
      QWidget* first = editor->nextInFocusChain();
      while (first != editor && !(first->isVisible() && first->focusPolicy() != Qt::NoFocus &&
                                  editor->isAncestorOf(first))) {
        first = first->nextInFocusChain();
      }
      first->setFocus();
    }
    QPointer<QWidget> alive(editor);
    EXPECT_TRUE(Run(Command::kFileClose));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the frame goes
    EXPECT_TRUE(alive.isNull()) << "File > Close did not reach the editor";
  }
  // Saves the file under the name in the test's folder and reads the bytes back.
  QByteArray SaveAndRead(const char* name) {
    QString path = dir_.filePath(QString::fromUtf8(name));
    EXPECT_TRUE(document_->DoSave(path));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  // The SQLite test database made anew with the tables customers (id, name) and orders (id,
  // total), and its node of the data-source tree connected, loaded and shown: its children are
  // the two tables in that order.
  QTreeWidgetItem* ShowSqliteTables() {
    OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
    std::filesystem::remove(environment.SqliteFile());
    for (const char* sql : {"CREATE TABLE orders (id INTEGER, total INTEGER)",
                            "CREATE TABLE customers (id INTEGER, name VARCHAR(20))"}) {
      EXPECT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "", sql), "");
    }
    Frame().ShowDockingBar(Frame().WorkspaceBar(), true);
    CDataSourceView* view = App().GetDataSourceView();
    QTreeWidgetItem* node =
        view != nullptr ? view->FindNode(OdbcTestEnvironment::kSqliteDsn, kOdbcSource) : nullptr;
    if (node == nullptr) return nullptr;
    view->NodeInfo(node)->SetLoginPrompt(false);
    node->setExpanded(true);
    QCoreApplication::processEvents();
    return node->childCount() == 2 ? node : nullptr;
  }
  // Drags the item of the data-source tree with the mouse to a point of the target.
  void DragFromTree(QTreeWidgetItem* item, QWidget* target, QPoint point) {
    CDataSourceView* view = App().GetDataSourceView();
    view->scrollToItem(item);
    QCoreApplication::processEvents();
    DragWithMouse(view->viewport(), TreeLabelPoint(view, item), target, point);
    QTest::qWait(50);
  }

  // File > Save from the editor, as its menu item runs it; the new file is saved under the name
  // in the test's folder.
  void SaveFromEditor(QWidget* editor, const char* name = "saved.vaf") {
    // A click into the editor makes its window the active one.
    Frame().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(2, 2));
    if (document_->PathName().isEmpty()) {
      CScriptedUi::Get().QueueSaveFile(dir_.filePath(QString::fromUtf8(name)));
    }
    EXPECT_TRUE(Run(Command::kFileSave));
    EXPECT_FALSE(document_->IsModified());
  }
  // A copy of the saved file opened with File > Open as another document, and the action of
  // that name opened from its actions window by selecting its row and pressing Enter.
  template <typename Editor>
  Editor* Reopen(const CActionItem* item, CActionItem** reopened = nullptr) {
    QString copy = dir_.filePath(QStringLiteral("reopened%1.vaf").arg(++reopen_count_));
    EXPECT_TRUE(QFile::copy(document_->PathName(), copy));
    CScriptedUi::Get().QueueOpenFiles({copy});
    EXPECT_TRUE(Run(Command::kFileOpen));
    CWinQueryDocument* document = nullptr;
    for (CDocument* open : App().Template(TemplateId::kApplicationFile)->Documents()) {
      if (open->PathName() == copy) document = qobject_cast<CWinQueryDocument*>(open);
    }
    if (document == nullptr) return nullptr;
    CActionItem* found = nullptr;
    for (CActionItem* child : document->Tree().Root()->Children()) {
      if (child->Name() == item->Name()) found = child;
    }
    if (reopened != nullptr) *reopened = found;
    reopened_ = document;
    return OpenFromTree<Editor>(document, found);
  }
  // Opens the action's editor as the user does: a click on its row in the file's actions
  // window, then Enter.
  template <typename Editor>
  Editor* OpenFromTree(CWinQueryDocument* document, CActionItem* item) {
    auto* actions = qobject_cast<CActionsWindow*>(document->FirstView());
    QTreeWidgetItem* row =
        actions != nullptr && item != nullptr ? actions->Tree()->RowOf(item) : nullptr;
    if (row == nullptr) return nullptr;
    CActionTreeCtrl* tree = actions->Tree();
    tree->scrollToItem(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
    QTest::keyClick(tree, Qt::Key_Return);
    auto* editor = dynamic_cast<Editor*>(item->EditorWindow());
    if (editor != nullptr) EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
    return editor;
  }

  // Closes the document that Reopen opened, and its editors, with File > Close.
  void CloseReopened() {
    if (reopened_ == nullptr) return;
    reopened_->SetModifiedFlag(false);
    reopened_->FirstView()->setFocus();
    EXPECT_TRUE(Run(Command::kFileClose));
    reopened_ = nullptr;
  }

  QTemporaryDir dir_;
  CWinQueryDocument* document_ = nullptr;
  CWinQueryDocument* reopened_ = nullptr;
  int reopen_count_ = 0;
};

}  // namespace velmo::test
