#pragma once

// The whole editor with the builders' templates, one application file and the SQLite test
// database shown in the data-source tree. Builder groups are added to the file as a new action is,
// opened the product's way, filled by dragging tables from the tree, saved and opened again.

#include <gtest/gtest.h>

#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "editor/appfile/action_kind.h"
#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/builders/record_builder_window.h"
#include "editor/builders/search_builder_window.h"
#include "editor/controls/property_sheet.h"
#include "editor/datasources/data_source_view.h"
#include "editor/shell/editor_parts.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo::test {

class BuilderWindowTest : public EditorTest {
 protected:
  void SetUp() override {
    // Every window is made as the product makes it, with the hooks main() installs.
    RegisterEditorParts();
    // The test databases' data sources must be set before the editor lists data sources.
    (void)OdbcTestEnvironment::Get();
    EditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("builder.vaf"));
    ASSERT_TRUE(Run(Command::kFileNew));
    document_ = qobject_cast<CWinQueryDocument*>(
        App().Template(TemplateId::kApplicationFile)->Documents().front());
    ASSERT_NE(document_, nullptr);
    App().SetCurrentQueryDocument(document_);
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  }
  void TearDown() override {
    if (CDocTemplate* files = App().Template(TemplateId::kApplicationFile)) {
      for (CDocument* document : files->Documents()) document->SetModifiedFlag(false);
    }
    EXPECT_TRUE(CScriptedUi::Get().Done());
    EditorTest::TearDown();
    CAdminApplication::ClearTemplateFactories();
  }

  // A new builder group at the end of the file, as a palette tool makes it.
  CActionItem* AddGroup(int kind) {
    CActionItem* root = document_->Tree().Root();
    return document_->Tree().InsertNew(kind, "Builder", root, root->Children().size());
  }
  // Opens the group's builder as the user does: its row chosen in the file's tree with a click
  // (unless it is the current row already, where a click would start a rename), then Enter.
  template <typename View>
  View* Open(CActionItem* item) {
    auto* file = qobject_cast<CActionsWindow*>(document_->FirstView());
    EXPECT_NE(file, nullptr);
    if (file == nullptr || item == nullptr) return nullptr;
    Frame().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    CActionTreeCtrl* tree = file->Tree();
    QTreeWidgetItem* row = tree->RowOf(item);
    EXPECT_NE(row, nullptr);
    if (row == nullptr) return nullptr;
    tree->scrollToItem(row);
    if (row != tree->currentItem()) {
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
    } else {
      tree->setFocus();
    }
    QTest::keyClick(tree, Qt::Key_Return);
    auto* view = dynamic_cast<View*>(item->EditorWindow());
    EXPECT_NE(view, nullptr);
    if (view != nullptr) EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    // The window lays its content out once it is shown.
    QApplication::processEvents();
    return view;
  }

  // The SQLite test database made anew with three tables, and its node of the data-source tree
  // connected, loaded and shown: customers (id, name, city, zip), orders (id, customer, total,
  // qty, note) and people (id, name, city, joined), each with the primary key id.
  bool ShowTables() {
    OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
    std::filesystem::remove(environment.SqliteFile());
    for (const char* sql :
         {"CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL, "
          "city VARCHAR(30), zip VARCHAR(10))",
          "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer INTEGER, total DECIMAL(10,2), "
          "qty INTEGER, note VARCHAR(40))",
          "CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(20), city VARCHAR(30), "
          "joined DATE)"}) {
      EXPECT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "", sql), "");
    }
    Frame().ShowDockingBar(Frame().WorkspaceBar(), true);
    CDataSourceView* view = App().GetDataSourceView();
    source_ =
        view != nullptr ? view->FindNode(OdbcTestEnvironment::kSqliteDsn, kOdbcSource) : nullptr;
    if (source_ == nullptr) return false;
    view->NodeInfo(source_)->SetLoginPrompt(false);
    source_->setExpanded(true);
    QCoreApplication::processEvents();
    return source_->childCount() == 3;
  }
  // The tree's node of a table, or of one of its columns.
  QTreeWidgetItem* Node(const char* table, const char* column = nullptr) const {
    for (int i = 0; source_ != nullptr && i < source_->childCount(); ++i) {
      QTreeWidgetItem* node = source_->child(i);
      if (node->text(0) != QLatin1String(table)) continue;
      if (column == nullptr) return node;
      node->setExpanded(true);
      for (int j = 0; j < node->childCount(); ++j) {
        if (node->child(j)->text(0) == QLatin1String(column)) return node->child(j);
      }
    }
    ADD_FAILURE() << "no node " << table << (column != nullptr ? "." : "")
                  << (column != nullptr ? column : "");
    return nullptr;
  }
  // The customers table's node, the tables shown.
  QTreeWidgetItem* ShowCustomers() { return ShowTables() ? Node("customers") : nullptr; }
  // Drags a node of the data-source tree with the mouse onto a list: onto one of its items, or
  // just below its last item (a part of the list that a small frame still shows).
  void DragOnto(QTreeWidgetItem* node, QListWidget* list, int onto_row = -1) {
    if (node == nullptr) return;
    CDataSourceView* view = App().GetDataSourceView();
    view->scrollToItem(node);
    QCoreApplication::processEvents();
    QPoint point(10, 4);
    if (onto_row >= 0) {
      point = list->visualItemRect(list->item(onto_row)).center();
    } else if (list->count() > 0) {
      point.setY(list->visualItemRect(list->item(list->count() - 1)).bottom() + 4);
    }
    DragWithMouse(view->viewport(), TreeLabelPoint(view, node), list->viewport(), point);
    QTest::qWait(50);
  }
  // Drags columns of one table onto a list, one after the other.
  void DragColumns(const char* table, std::initializer_list<const char*> columns,
                   QListWidget* list) {
    for (const char* column : columns) DragOnto(Node(table, column), list);
  }

  // The page of a Search Builder, turned to with a click on its tab.
  static void TurnTo(TSrchBldrPropClient* view, int page) {
    QTabBar* tabs = view->Sheet()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
  }
  // Replaces an edit's whole text as the keyboard does.
  static void Retype(QWidget* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeText(edit, text);
  }

  // File > Save (the first time into the test's file), from the window that has the focus.
  void Save() {
    if (document_->PathName().isEmpty()) CScriptedUi::Get().QueueSaveFile(path_);
    ASSERT_TRUE(Run(Command::kFileSave));
    ASSERT_FALSE(document_->IsModified());
  }
  // File > Close in the file's window, which closes the file with its windows, and the saved
  // file opened again; the group named "Builder".
  CActionItem* Reopen() {
    auto* file = qobject_cast<CActionsWindow*>(document_->FirstView());
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return nullptr;
    // A click in the file's tree makes its window the one that File > Close closes.
    Frame().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QTreeWidget* tree = file->Tree();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(tree->topLevelItem(0)).center());
    EXPECT_TRUE(Run(Command::kFileClose));
    QApplication::processEvents();
    EXPECT_TRUE(App().Template(TemplateId::kApplicationFile)->Documents().empty());
    document_ = qobject_cast<CWinQueryDocument*>(App().OpenDocumentFile(path_));
    EXPECT_NE(document_, nullptr);
    if (document_ == nullptr) return nullptr;
    App().SetCurrentQueryDocument(document_);
    return document_->Tree().FindItem("Builder");
  }

  QTemporaryDir dir_;
  QString path_;
  QTreeWidgetItem* source_ = nullptr;
  CWinQueryDocument* document_ = nullptr;
};

}  // namespace velmo::test
