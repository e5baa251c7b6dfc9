#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "editor/actions/dml_editors.h"
#include "editor/actions/grids/column_grids.h"
#include "editor/actions/join_dialogs.h"
#include "editor/actions/search_editor.h"
#include "editor/actions/search_list_boxes.h"
#include "editor/actions/search_select_page.h"
#include "editor/actions/text_editors.h"
#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/actions_window.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/preferences_file.h"
#include "editor/controls/custom_column_dialog.h"
#include "editor/controls/smart_edit.h"
#include "editor/datasources/data_source_view.h"
#include "editor/shell/variables_window.h"
#include "model/actions/change_actions.h"
#include "model/actions/search_specification.h"
#include "tests/editor/actions/action_editor_fixture.h"
#include "tests/editor/controls/control_fixture.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

// Selects the columns of orders in a Search action, in that order.
void SelectOrdersColumns(TSearchSpecification& spec, std::initializer_list<const char*> names) {
  CSearchColumnArray select;
  for (const char* name : names) {
    TSearchColumnRecord column;
    column.column = name;
    column.table = "orders";
    select.push_back(column);
  }
  spec.SetSelectColumns(&select);
}

// The controls and their messages as the action editors use them: each case a fault that a case
// written from the controls' rules found in a real editor window.
class ControlCasesTest : public ActionEditorTest {
 protected:
  // A Delete action on orders with the criteria price, note and id, open in its editor.
  CDeleteActionWindow* OpenDelete(CActionItem** item_out) {
    CActionItem* item = Add(kActionDelete);
    auto* spec = static_cast<TSearchSpecification*>(item->Specification());
    std::vector<CText> tables(1);
    tables.front() = CText("orders");
    spec->SetTables(&tables);
    CCriteriaArray criteria;
    for (const char* column : {"price", "note", "id"}) {
      TCriteriaRecord record;
      record.conjunction = criteria.empty() ? "" : "and ";
      record.op = "iseq";
      record.column = column;
      record.table = "orders";
      record.value = "1";
      record.includeEmpty = "true";
      record.quote = "false";
      criteria.push_back(record);
    }
    spec->SetCriteria(&criteria);
    *item_out = item;
    auto* editor = Open<CDeleteActionWindow>(TemplateId::kDelete, item);
    Frame().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    return editor;
  }
  static void ClickCell(CGridListCtrl* grid, int row, int column,
                        Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                      grid->visualRect(grid->model()->index(row, column)).center());
  }
  static std::vector<std::string> StoredColumns(const CActionItem* item) {
    std::vector<std::string> columns;
    const auto* spec = static_cast<const TSearchSpecification*>(item->Specification());
    for (const TCriteriaRecord& record : *spec->GetCriteriaArray())
      columns.emplace_back(record.column.View());
    return columns;
  }
};

// Fault: Ctrl+Delete in a grid did nothing; it deletes the selected rows without the question.
TEST_F(ControlCasesTest, DeleteKeyInTheCriteriaGridAsksUnlessCtrlIsHeld) {
  struct Case {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    std::optional<Answer> answer;  // to the question, when one is asked
    std::vector<std::string> stored;
  } const cases[] = {
      {"Delete, No", Qt::NoModifier, Answer::kNo, {"price", "note", "id"}},
      {"Delete, Yes", Qt::NoModifier, Answer::kYes, {"price"}},
      {"Ctrl+Delete", Qt::ControlModifier, std::nullopt, {"price"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CScriptedUi::Get().Reset();
    CActionItem* item = nullptr;
    CDeleteActionWindow* editor = OpenDelete(&item);
    ASSERT_NE(editor, nullptr);
    document_->SetModifiedFlag(false);
    CCriteriaGridListCtrl* grid = editor->CriteriaGrid();
    ClickCell(grid, 1, 1);
    ClickCell(grid, 2, 1, Qt::ControlModifier);
    if (c.answer) CScriptedUi::Get().QueueAnswer(*c.answer);
    QTest::keyClick(grid, Qt::Key_Delete, c.modifiers);
    EXPECT_EQ(CScriptedUi::Get().Messages().size(), c.answer ? 1u : 0u);
    EXPECT_EQ(document_->IsModified(), c.stored.size() == 1);
    CloseEditor(editor);
    EXPECT_EQ(StoredColumns(item), c.stored);
  }
}

// The same fault in the drag lists: Ctrl+Delete in the Search editor's column list did nothing.
TEST_F(ControlCasesTest, CtrlDeleteInTheSearchColumnListDeletesWithoutAsking) {
  CActionItem* item = Add(kActionSearch);
  auto* spec = static_cast<TSearchSpecification*>(item->Specification());
  SelectOrdersColumns(*spec, {"id", "price", "note"});
  auto* editor = Open<CSearchActionWindow>(TemplateId::kSearch, item);
  ASSERT_NE(editor, nullptr);
  Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  CScriptedUi::Get().Reset();
  QListWidget* list = editor->Sheet()->GetSelectionPage()->ColumnList();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  ASSERT_TRUE(list->hasFocus());
  QTest::keyClick(list, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(CScriptedUi::Get().Messages().empty());
  CloseEditor(editor);
  std::vector<std::string> stored;
  for (const auto& column : *spec->GetSelectColumnArray())
    stored.emplace_back(column.column.View());
  EXPECT_EQ(stored, (std::vector<std::string>{"id", "note"}));
}

// Fault: Show Group Criteria on a maximised Search editor left the frame as it was; the frame is
// restored and then grows by the group criteria's room, and shrinks by it again on Hide.
TEST_F(ControlCasesTest, GroupCriteriaRestoreAMaximisedSearchEditorAndGrowIt) {
  CActionItem* item = Add(kActionSearch);
  auto* editor = Open<CSearchActionWindow>(TemplateId::kSearch, item);
  ASSERT_NE(editor, nullptr);
  CSelectionPage* page = editor->Sheet()->GetSelectionPage();
  ASSERT_TRUE(ChooseComboItem(page->SelectTypeCombo(), static_cast<int>(SelectType::kGroups)));
  QPushButton* toggle = nullptr;
  for (auto* button : page->findChildren<QPushButton*>()) {
    if (button->text().contains(QStringLiteral("Group Criteria"))) toggle = button;
  }
  ASSERT_NE(toggle, nullptr);
  auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
  ASSERT_NE(frame, nullptr);
  const int normal = frame->height();
  frame->showMaximized();
  QApplication::processEvents();
  QTest::mouseClick(toggle, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(frame->isMaximized());
  EXPECT_EQ(frame->height(), normal + 89);
  QTest::mouseClick(toggle, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(frame->height(), normal);
  CloseEditor(editor);
}

// Fault: the action tree's label editor offered Insert Meta Tag in its menu; a tag is no name.
TEST_F(ControlCasesTest, TheActionTreesLabelEditorOffersNoMetaTag) {
  CActionItem* item = Add(kActionScript);
  auto* actions = qobject_cast<CActionsWindow*>(document_->FirstView());
  ASSERT_NE(actions, nullptr);
  CActionTreeCtrl* tree = actions->Tree();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                    tree->visualItemRect(tree->RowOf(item)).center());
  ASSERT_TRUE(Run(Command::kEditRename));
  CHitsEditor* editor = tree->LabelEditor();
  ASSERT_TRUE(editor->IsOpen());
  std::vector<Command> offered;
  for (const MenuEntry& entry : RunContextMenu(editor, QPoint(5, 5), Command::kNone))
    offered.push_back(entry.id);
  EXPECT_EQ(offered, (std::vector<Command>{Command::kEditUndo, Command::kEditCut,
                                           Command::kEditCopy, Command::kEditPaste,
                                           Command::kEditDelete, Command::kEditSelectAll}));
  QTest::keyClick(editor, Qt::Key_Escape);
}

// Insert Meta Tag... from the grid's menu runs the application's dialog: the tag built goes in as a
// row before the selected one; a cancelled dialog adds nothing and changes nothing.
TEST_F(ControlCasesTest, InsertMetaTagInTheCriteriaGridRunsTheDialog) {
  struct Case {
    const char* name;
    bool insert;
    std::vector<std::string> stored;
  } const cases[] = {
      {"Insert", true, {"price", "<@ARG p>", "note", "id"}},
      {"Cancel", false, {"price", "note", "id"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CActionItem* item = nullptr;
    CDeleteActionWindow* editor = OpenDelete(&item);
    ASSERT_NE(editor, nullptr);
    document_->SetModifiedFlag(false);
    CCriteriaGridListCtrl* grid = editor->CriteriaGrid();
    ClickCell(grid, 1, 1);
    CScriptedUi::Get().QueueDialog([&c](QDialog& dialog) {
      auto* meta = dynamic_cast<CVariablesWindow*>(&dialog);
      EXPECT_NE(meta, nullptr);
      if (meta == nullptr || !c.insert) return int(QDialog::Rejected);
      // The first category builds an argument tag from the name typed.
      for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (edit->isVisible()) {
          QTest::keyClicks(edit, "p");
          break;
        }
      }
      QTest::mouseClick(meta->InsertButton(), Qt::LeftButton);
      return dialog.result();
    });
    QPoint cell = grid->visualRect(grid->model()->index(1, 1)).center();
    RunContextMenu(grid->viewport(), cell, Command::kEditInsertMetaTag);
    EXPECT_TRUE(CScriptedUi::Get().Done());
    EXPECT_EQ(document_->IsModified(), c.insert);
    CloseEditor(editor);
    EXPECT_EQ(StoredColumns(item), c.stored);
  }
}

// Fault: a custom column renamed with a double click in the Search editor's summary grid kept its
// old name in the order-by list, so the query ordered by a column it no longer selected.
TEST_F(ControlCasesTest, ACustomColumnRenamedInTheSummaryGridIsRenamedInTheOrderList) {
  CActionItem* item = Add(kActionSearch);
  auto* spec = static_cast<TSearchSpecification*>(item->Specification());
  CSearchColumnArray select(2);
  select[0].column = "price*2";
  select[1].column = "id";
  select[1].table = "orders";
  spec->SetSelectColumns(&select);
  COrderInfoArray order(1);
  order[0].column = "price*2";
  order[0].ascending = "true";
  spec->SetOrderBy(&order);
  auto* editor = Open<CSearchActionWindow>(TemplateId::kSearch, item);
  ASSERT_NE(editor, nullptr);
  Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  CSelectionPage* page = editor->Sheet()->GetSelectionPage();
  ASSERT_TRUE(ChooseComboItem(page->SelectTypeCombo(), static_cast<int>(SelectType::kGroups)));
  CSelSumColumnListCtrl* grid = page->SummaryGrid();
  ASSERT_EQ(grid->RowText(0, 1), "price*2");
  QPoint cell = grid->visualRect(grid->model()->index(0, 1)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    auto* custom = dynamic_cast<CCustomColumnTextDlg*>(&dialog);
    EXPECT_NE(custom, nullptr);
    if (custom == nullptr) return int(QDialog::Rejected);
    QTest::keyClick(custom->Edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(custom->Edit(), "price*3");
    return int(QDialog::Accepted);
  });
  DoubleClick(grid->viewport(), cell);
  EXPECT_TRUE(CScriptedUi::Get().Done());
  CloseEditor(editor);
  ASSERT_EQ(spec->OrderBy().size(), 1u);
  EXPECT_EQ(std::string(spec->OrderBy()[0].column.View()), "price*3");
  EXPECT_EQ(std::string((*spec->GetSelectColumnArray())[0].column.View()), "MAX(price*3)");
}

// Fault: a press anywhere in a tree's row, to the right of the item's label too, and a move
// dragged the item; only a press on the label, or on its icon, picks the item up. Both trees that
// drop something: an action moved within the actions window, a column dropped on a grid.
TEST_F(ControlCasesTest, ATreeItemIsDraggedOnlyFromItsLabel) {
  QTreeWidgetItem* node = ShowSqliteTables();
  ASSERT_NE(node, nullptr);
  CActionItem* first = Add(kActionSearch);
  CActionItem* last = Add(kActionScript);
  CActionItem* insert = Add(kActionInsert);
  auto* actions = qobject_cast<CActionsWindow*>(document_->FirstView());
  ASSERT_NE(actions, nullptr);
  CActionTreeCtrl* tree = actions->Tree();
  auto* editor = Open<CInsertActionWindow>(TemplateId::kInsert, insert);
  ASSERT_NE(editor, nullptr);
  CValueGridListCtrl* grid = editor->ValueGrid();
  CDataSourceView* sources = App().GetDataSourceView();
  QTreeWidgetItem* customers = node->child(0);
  customers->setExpanded(true);
  QCoreApplication::processEvents();
  // A point of the item's row, in its first column but past the end of its label.
  auto past_label = [](QTreeWidget* view, QTreeWidgetItem* item) {
    int end = std::min(view->columnWidth(0), view->viewport()->width());
    return QPoint(end - 6, view->visualItemRect(item).center().y());
  };
  auto root_names = [this] {
    std::string names;
    for (const CActionItem* child : document_->Tree().Root()->Children())
      names += child->Name() + " ";
    return names;
  };
  struct Case {
    const char* name;
    bool on_label;
    const char* actions;
    int grid_rows;
  } const cases[] = {
      {"right of the label", false, "Search Script Insert ", 0},
      {"on the label", true, "Script Search Insert ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTreeWidgetItem* column = customers->child(1);
    sources->scrollToItem(column);
    QCoreApplication::processEvents();
    QPoint from = c.on_label ? TreeLabelPoint(sources, column) : past_label(sources, column);
    DragWithMouse(sources->viewport(), from, grid->viewport(), QPoint(20, 20));
    QTest::qWait(50);
    EXPECT_EQ(grid->RowCount(), c.grid_rows);
  }
  CloseEditor(editor);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    document_->SetModifiedFlag(false);
    QTreeWidgetItem* row = tree->RowOf(first);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, TreeLabelPoint(tree, row));
    QPoint from = c.on_label ? TreeLabelPoint(tree, row) : past_label(tree, row);
    QTreeWidgetItem* onto = tree->RowOf(last);
    DragWithMouse(tree->viewport(), from, tree->viewport(),
                  QPoint(TreeLabelPoint(tree, onto).x(), tree->visualItemRect(onto).bottom() - 2));
    QTest::qWait(50);
    EXPECT_EQ(root_names(), c.actions);
    EXPECT_EQ(document_->IsModified(), c.on_label);
  }
}

// Fault: a tab in the Script editor was as wide as the tab size in blanks, half of what the
// setting means in most fonts; the tab size counts average characters of the edit's font.
TEST_F(ControlCasesTest, AScriptsTabsAreTheTabSizeInAverageCharacters) {
  struct Case {
    const char* name;
    std::optional<int32_t> setting;
    int characters;
  } const cases[] = {
      {"8", 8, 8},
      {"2", 2, 2},
      {"no setting", std::nullopt, 4},
      {"negative", -3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      CPreferencesFile file;
      ASSERT_TRUE(file.Open());
      ASSERT_TRUE(file.DeleteKey("TabS"_cc));
      if (c.setting) ASSERT_TRUE(file.AppendDword("TabS"_cc, *c.setting));
      file.CloseFile();
    }
    CActionItem* item = Add(kActionScript);
    auto* editor = Open<CScriptActionWindow>(TemplateId::kScript, item);
    ASSERT_NE(editor, nullptr);
    CSmartTextEdit* edit = editor->ScriptEdit();
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(edit, Qt::Key_Tab);
    int at_start = edit->cursorRect(QTextCursor(edit->document())).left();
    int after_tab = edit->cursorRect().left();
    EXPECT_EQ(after_tab - at_start, c.characters * edit->fontMetrics().averageCharWidth());
    document_->SetModifiedFlag(false);
    CloseEditor(editor);
  }
}

// Fault: a second, slow click anywhere in the selected action's row, in its Comments column too,
// started renaming it; only a click on its label does.
TEST_F(ControlCasesTest, OnlyASecondClickOnTheLabelRenamesAnAction) {
  CActionItem* item = Add(kActionScript);
  auto* actions = qobject_cast<CActionsWindow*>(document_->FirstView());
  ASSERT_NE(actions, nullptr);
  CActionTreeCtrl* tree = actions->Tree();
  QTreeWidgetItem* row = tree->RowOf(item);
  const int y = tree->visualItemRect(row).center().y();
  struct Case {
    const char* name;
    QPoint at;
    bool renames;
  } const cases[] = {
      {"past the label", QPoint(tree->columnWidth(0) - 6, y), false},
      {"in the Comments column", QPoint(tree->visualItemRect(row).right() - 6, y), false},
      {"on the label", TreeLabelPoint(tree, row), true},
  };
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, TreeLabelPoint(tree, row));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, c.at);
    EXPECT_EQ(QTest::qWaitFor([&] { return tree->IsEditingLabel(); },
                              QApplication::doubleClickInterval() + 300),
              c.renames);
  }
  QTest::keyClick(tree->LabelEditor(), Qt::Key_Escape);
  EXPECT_EQ(item->Name(), "Script");
}

// --- Drags between the editors' grids and lists ---------------------------------------------

// Two editors side by side in a main window that fits the screen, so that a drag from one can
// end over the other.
class EditorDragCasesTest : public ActionEditorTest {
 protected:
  void SetUp() override {
    ActionEditorTest::SetUp();
    node_ = ShowSqliteTables();
    ASSERT_NE(node_, nullptr);
  }
  // An action on orders, bound to the SQLite data source.
  CActionItem* AddOnOrders(int kind) {
    CActionItem* item = Add(kind);
    auto* spec = static_cast<TSearchSpecification*>(item->Specification());
    spec->SetHostType(kOdbcSource);
    spec->SetDataSourceName(CText(OdbcTestEnvironment::kSqliteDsn));
    spec->SetHost(CText(OdbcTestEnvironment::kSqliteDsn));
    std::vector<CText> tables{CText("orders")};
    spec->SetTables(&tables);
    return item;
  }
  void SideBySide() {
    Frame().ShowDockingBar(Frame().WorkspaceBar(), false);
    Frame().setGeometry(Frame().screen()->availableGeometry());
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    ASSERT_TRUE(Run(Command::kWindowTile));
    QCoreApplication::processEvents();
  }
  // Whether a point of a window is seen on the screen, not covered by another.
  static bool Reachable(QWidget* window, QPoint point) {
    QWidget* under = QApplication::widgetAt(window->mapToGlobal(point));
    return under == window || window->isAncestorOf(under);
  }
  static std::vector<std::string> CriteriaColumns(const CActionItem* item) {
    std::vector<std::string> columns;
    const auto* spec = static_cast<const TSearchSpecification*>(item->Specification());
    for (const TCriteriaRecord& record : *spec->GetCriteriaArray())
      columns.emplace_back(record.column.View());
    return columns;
  }
  QTreeWidgetItem* node_ = nullptr;
};

// Fault: rows dragged from a grid or a column list onto an empty Insert value grid left the
// Insert action without a data source, and so without its table: the rows' payload names its
// data source only, which the editor did not take for the data source of that name.
TEST_F(EditorDragCasesTest, RowsDraggedOntoAnEmptyInsertBringTheirDataSource) {
  struct Case {
    const char* source;
    int kind;
  } const cases[] = {{"Delete criteria grid", kActionDelete},
                     {"Search column list", kActionSearch}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    CActionItem* from = AddOnOrders(c.kind);
    auto* spec = static_cast<TSearchSpecification*>(from->Specification());
    CCriteriaArray criteria(2);
    CSearchColumnArray select(2);
    const char* names[] = {"id", "total"};
    for (int i = 0; i < 2; ++i) {
      criteria[i].conjunction = i == 0 ? "" : "and ";
      criteria[i].op = "iseq";
      criteria[i].column = names[i];
      criteria[i].table = "orders";
      criteria[i].value = "1";
      select[i].column = names[i];
      select[i].table = "orders";
    }
    if (c.kind == kActionDelete) {
      spec->SetCriteria(&criteria);
    } else {
      spec->SetSelectColumns(&select);
    }
    CActionItem* insert = Add(kActionInsert);
    QWidget* source_editor = App().OpenActionEditor(
        static_cast<int>(c.kind == kActionDelete ? TemplateId::kDelete : TemplateId::kSearch),
        from);
    ASSERT_NE(source_editor, nullptr);
    auto* inserter = Open<CInsertActionWindow>(TemplateId::kInsert, insert);
    ASSERT_NE(inserter, nullptr);
    SideBySide();
    QAbstractItemView* rows = nullptr;
    if (auto* deleter = dynamic_cast<CDeleteActionWindow*>(source_editor)) {
      rows = deleter->CriteriaGrid();
    } else {
      auto* search = dynamic_cast<CSearchActionWindow*>(source_editor);
      ASSERT_NE(search, nullptr);
      rows = search->Sheet()->GetSelectionPage()->ColumnList();
    }
    QModelIndex first = rows->model()->index(0, c.kind == kActionDelete ? 1 : 0);
    QModelIndex second = rows->model()->index(1, first.column());
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(first).center());
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      rows->visualRect(second).center());
    CValueGridListCtrl* grid = inserter->ValueGrid();
    ASSERT_TRUE(Reachable(grid->viewport(), QPoint(20, 20)));
    DragWithMouse(rows->viewport(), rows->visualRect(first).center(), grid->viewport(),
                  QPoint(20, 20));
    QTest::qWait(50);
    ASSERT_EQ(grid->RowCount(), 2);
    CloseEditor(inserter);
    std::unique_ptr<CDSPref> bound =
        MakeDSPrefFromSpecification(*dynamic_cast<TSourceSpecification*>(insert->Specification()));
    EXPECT_EQ(bound->GetHost(), OdbcTestEnvironment::kSqliteDsn);
    auto* stored = static_cast<TInsertSpecification*>(insert->Specification());
    ASSERT_EQ(stored->Tables().size(), 1u);
    EXPECT_STREQ(stored->Tables()[0].GetString(), "orders");
    std::vector<std::string> values;
    for (const TValueRecord& value : stored->Values()) values.emplace_back(value.column.View());
    EXPECT_EQ(values, (std::vector<std::string>{"id", "total"}));
    CloseEditor(source_editor);
  }
}

// Fault: a grid never scrolled down under a drag held at its bottom edge (a row one row height
// lower counted as there even outside the grid), so a row could not be dragged beyond the rows
// in view. Held there, the grid scrolls on every second move and the row lands further down.
TEST_F(EditorDragCasesTest, ARowHeldAtTheBottomOfALongGridScrollsItAndLandsFurtherDown) {
  CActionItem* item = AddOnOrders(kActionDelete);
  auto* spec = static_cast<TSearchSpecification*>(item->Specification());
  CCriteriaArray criteria(30);
  for (size_t i = 0; i < criteria.size(); ++i) {
    criteria[i].conjunction = i == 0 ? "" : "and ";
    criteria[i].op = "iseq";
    criteria[i].column = ("c" + std::to_string(i)).c_str();
    criteria[i].table = "orders";
    criteria[i].value = "1";
  }
  spec->SetCriteria(&criteria);
  auto* editor = Open<CDeleteActionWindow>(TemplateId::kDelete, item);
  ASSERT_NE(editor, nullptr);
  SideBySide();
  CCriteriaGridListCtrl* grid = editor->CriteriaGrid();
  QWidget* viewport = grid->viewport();
  int shown = 0;  // rows in view, the last one maybe in part
  while (shown < grid->RowCount() &&
         grid->visualItemRect(grid->topLevelItem(shown)).top() < viewport->height()) {
    ++shown;
  }
  ASSERT_LT(shown, 30);
  QPoint start = grid->visualRect(grid->model()->index(0, 1)).center();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, start);
  std::vector<QPoint> path{QPoint(start.x(), viewport->height() / 2)};
  for (int i = 0; i < 8; ++i) path.emplace_back(start.x() + i % 2, viewport->height() - 3);
  ASSERT_TRUE(Reachable(viewport, path.back()));
  DragWithMouseAlong(viewport, start, viewport, path);
  EXPECT_GT(grid->verticalScrollBar()->value(), 0);
  CloseEditor(editor);
  std::vector<std::string> stored = CriteriaColumns(item);
  auto moved = std::ranges::find(stored, "c0");
  ASSERT_NE(moved, stored.end());
  EXPECT_GE(moved - stored.begin(), shown);
}

// Fault: Edit > Delete in the Search editor's column list deleted the column but left its order
// row, so the stored query ordered by a column it no longer selected; the Delete key did not.
TEST_F(ControlCasesTest, EditDeleteInTheSearchColumnListDropsTheColumnsOrderRowAsTheKeyDoes) {
  struct Case {
    const char* name;
    bool menu;
  } const cases[] = {{"Delete key", false}, {"Edit > Delete", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CActionItem* item = Add(kActionSearch);
    auto* spec = static_cast<TSearchSpecification*>(item->Specification());
    SelectOrdersColumns(*spec, {"id", "price", "note"});
    COrderInfoArray order(1);
    order[0].column = "price";
    order[0].table = "orders";
    order[0].ascending = "true";
    spec->SetOrderBy(&order);
    auto* editor = Open<CSearchActionWindow>(TemplateId::kSearch, item);
    ASSERT_NE(editor, nullptr);
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    CScriptedUi::Get().Reset();
    QListWidget* list = editor->Sheet()->GetSelectionPage()->ColumnList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    CScriptedUi::Get().QueueAnswer(Answer::kYes);
    if (c.menu) {
      ASSERT_TRUE(Run(Command::kEditDelete));
    } else {
      QTest::keyClick(list, Qt::Key_Delete);
    }
    EXPECT_TRUE(CScriptedUi::Get().Done());
    CloseEditor(editor);
    std::vector<std::string> selected;
    for (const auto& column : *spec->GetSelectColumnArray())
      selected.emplace_back(column.column.View());
    EXPECT_EQ(selected, (std::vector<std::string>{"id", "note"}));
    EXPECT_TRUE(spec->OrderBy().empty());
  }
}

// Fault: the Join Definition window cut long column names to the width its lists had before it
// was laid out, far shorter than the lists show. A name is cut to the longest start that, with
// "...", fits 13/10 of its list's width.
TEST_F(ControlCasesTest, AJoinWindowCutsALongColumnNameToTheWidthOfItsList) {
  OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
  std::filesystem::remove(environment.SqliteFile());
  const QString long_name = QStringLiteral("a_column_name_long_enough_to_be_cut_in_the_join_list");
  for (const std::string& sql :
       {std::string("CREATE TABLE orders (id INTEGER, total INTEGER)"),
        "CREATE TABLE customers (id INTEGER, " + long_name.toStdString() + " INTEGER)"}) {
    ASSERT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "", sql), "");
  }
  Frame().ShowDockingBar(Frame().WorkspaceBar(), true);
  CDataSourceView* view = App().GetDataSourceView();
  QTreeWidgetItem* node = view->FindNode(OdbcTestEnvironment::kSqliteDsn, kOdbcSource);
  ASSERT_NE(node, nullptr);
  view->NodeInfo(node)->SetLoginPrompt(false);
  node->setExpanded(true);
  QCoreApplication::processEvents();
  ASSERT_EQ(node->childCount(), 2);
  CActionItem* item = Add(kActionSearch);
  auto* editor = Open<CSearchActionWindow>(TemplateId::kSearch, item);
  ASSERT_NE(editor, nullptr);
  QListWidget* list = editor->Sheet()->GetSelectionPage()->ColumnList();
  QTreeWidgetItem* orders = node->child(1);
  orders->setExpanded(true);
  DragFromTree(orders->child(1), list->viewport(), QPoint(20, 20));
  ASSERT_EQ(list->count(), 1);
  // A column of the second table asks for a join: Define opens the Join Definition window.
  CScriptedUi::Get().QueueDialog([](QDialog& prompt) {
    EXPECT_TRUE(ClickButton(&prompt, "Define"));
    return prompt.result();
  });
  QStringList shown;
  int room = 0;
  CScriptedUi::Get().QueueDialog([&](QDialog& dialog) {
    auto* join = dynamic_cast<CJoinWindow*>(&dialog);
    EXPECT_NE(join, nullptr);
    if (join == nullptr) return int(QDialog::Rejected);
    QListWidget* columns = join->Columns1();
    for (int i = 0; i < columns->count(); ++i) shown << columns->item(i)->text();
    int width = columns->contentsRect().width();
    room = width + width * 3 / 10;
    return int(QDialog::Rejected);
  });
  QTreeWidgetItem* customers = node->child(0);
  customers->setExpanded(true);
  DragFromTree(customers->child(1), list->viewport(), QPoint(20, 20));
  EXPECT_TRUE(CScriptedUi::Get().Done());
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0], "id");
  QString cut = shown[1];
  ASSERT_TRUE(cut.endsWith("...")) << cut.toStdString();
  QString start = cut.chopped(3);
  ASSERT_TRUE(long_name.startsWith(start));
  QFontMetrics metrics(list->font());
  EXPECT_LE(metrics.horizontalAdvance(cut), room);
  EXPECT_GT(metrics.horizontalAdvance(long_name.left(start.size() + 1) + "..."), room);
  CloseEditor(editor);
}

}  // namespace
}  // namespace velmo::test
