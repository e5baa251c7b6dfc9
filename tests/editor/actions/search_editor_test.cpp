/*
 * Drives the Search action's editor window the way a user does, with mouse clicks, key strokes and
 * drags from the data-source tree, and then checks the stored specification, the saved file and
 * what the widgets show. A typical test fills the specification, opens the window over it, works
 * on its pages, and lets a save or the closing of the window store the pages back before it reads
 * the specification again. Modal dialogs and message boxes are answered from a shared script, so
 * an answer has to be queued before the step that brings up the dialog. The fixture's current
 * document and Search item are shared by its helpers, and both change when a file is reopened.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "editor/actions/action_editors.h"
#include "editor/actions/column_binding.h"
#include "editor/actions/dml_editors.h"
#include "editor/actions/grids/column_grids.h"
#include "editor/actions/join_dialogs.h"
#include "editor/actions/search_editor.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/ds_pref.h"
#include "editor/controls/cell_editors.h"
#include "editor/controls/custom_column_dialog.h"
#include "editor/controls/smart_edit.h"
#include "model/actions/change_actions.h"
#include "model/actions/search_specification.h"
#include "tests/editor/actions/action_editor_fixture.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo::test {
namespace {

// Gives each test a fresh Search action in item_ and the helpers that work on it. Spec() and
// Open() both go through item_, so they follow it to the new document after Reopen().
class SearchEditorTest : public ActionEditorTest {
 protected:
  void SetUp() override {
    ActionEditorTest::SetUp();
    // Without a document from the base class there is nothing to add the action to, and item_
    // stays null.
    if (document_ != nullptr) item_ = Add(kActionSearch);
  }
  TSearchSpecification& Spec() {
    // Looked up from item_ on each call, so a reference kept from before Reopen() belongs to the
    // old document. item_ must be set and must hold a Search.
    return *dynamic_cast<TSearchSpecification*>(item_->Specification());
  }
  CSearchActionWindow* Open() {
    // The qualification is needed: this Open() hides the base class template of the same name.
    return ActionEditorTest::Open<CSearchActionWindow>(TemplateId::kSearch, item_);
  }
  // Clicks a tab of the editor's sheet.
  static void TurnTo(CSearchActionWindow* editor, QWidget* page) {
    auto* bar = editor->Sheet()->findChild<QTabBar*>();
    // The sheet's page index doubles as the tab index, so the click lands in the middle of the tab
    // that belongs to the page. Events are processed afterwards so that the page is up before the
    // next click is aimed at it.
    int index = editor->Sheet()->indexOf(page);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QApplication::processEvents();
  }
  // A click on a cell of the selected row opens it; on another row it selects the row first.
  static void ClickCell(CGridListCtrl* grid, int row, int column) {
    // visualRect() is in viewport coordinates, which is why the clicks go to the viewport and not
    // to the grid itself.
    QPoint point = grid->visualRect(grid->model()->index(row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
    if (!grid->IsEditing()) QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
  }
  // Chooses an entry in a grid's combo cell with the mouse and leaves the cell with Enter.
  static bool ChooseInCell(CGridListCtrl* grid, int row, int column, const QString& text) {
    ClickCell(grid, row, column);
    // False also covers a cell that did not open and an entry that could not be chosen, so callers
    // can assert on the one result.
    if (!grid->IsEditing() || !ChooseInCombo(&grid->ComboEditor(), text)) return false;
    QTest::keyClick(&grid->ComboEditor(), Qt::Key_Return);
    // An Enter that leaves the cell open counts as a failure, because the choice would not have
    // reached the row yet.
    return !grid->IsEditing();
  }
  // Types over a grid's text cell and leaves it with Enter.
  static void TypeInCell(CGridListCtrl* grid, int row, int column, const QString& text) {
    ClickCell(grid, row, column);
    // A fatal assertion in a helper leaves just the helper. The calling test runs on, with the
    // failure recorded.
    ASSERT_TRUE(grid->IsEditing());
    // Select everything first, so that the typed text replaces the old value and is not added to
    // it.
    QTest::keyClick(&grid->TextEditor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&grid->TextEditor(), text);
    QTest::keyClick(&grid->TextEditor(), Qt::Key_Return);
  }
  // Closes the application file and opens the saved file as the user does; its Search.
  CActionItem* Reopen(const QString& path) {
    document_->OnCloseDocument();
    document_ = qobject_cast<CWinQueryDocument*>(App().OpenDocumentFile(path));
    // ASSERT_NE needs a function that returns void, so the failure is recorded here and the null
    // return lets the caller stop.
    EXPECT_NE(document_, nullptr);
    if (document_ == nullptr) return nullptr;
    App().SetCurrentQueryDocument(document_);
    const auto& children = document_->Tree().Root()->Children();
    // Takes the last child of the root, so the Search has to be the last top-level item of the
    // saved file. A tree without children gives null.
    item_ = children.empty() ? nullptr : children.back();
    return item_;
  }

  CActionItem* item_ = nullptr;
};

// Loads a specification with contents that are hard to keep unchanged: expressions, meta tags,
// quoted names, mixed encodings, a criterion with nothing but a conjunction and odd spellings of
// flags. The round-trip tests depend on this variety.
void Fill(TSearchSpecification& spec) {
  CSearchColumnArray select(5);
  select[0].column = "total";
  select[0].table = "orders";
  select[1].column = "UPPER(name)";
  select[2].column = "<@ARG c>";
  select[3].column = "COUNT(*)";
  // Holds the same accented letter once as a UTF-8 pair (c3 a9) and then as the single Latin-1
  // byte e9. The whole is not valid UTF-8, so a store that decodes and encodes it again would
  // change the bytes.
  select[4].column = "caf\xc3\xa9 \xe9t\xe9";
  select[4].table = "\"my orders\"";
  spec.SetSelectColumns(&select);
  CCriteriaArray criteria(3);
  criteria[0].column = "id";
  criteria[0].table = "orders";
  criteria[0].op = "iseq";
  criteria[0].value = "<@ARG id>";
  criteria[0].nullFlag = "true";
  // This row has a conjunction and no column, operator or value. It still has to keep its place
  // between the rows around it.
  criteria[1].conjunction = "and ";
  // The conjunction is padded to four characters, as "and " is. A store that trimmed it would
  // change the file.
  criteria[2].conjunction = "or  ";
  criteria[2].column = "'n/a'";
  criteria[2].op = "iseq";
  spec.SetCriteria(&criteria);
  // The join links orders with customers, while one select column comes from "my orders". That
  // table stays unreached, which is why an editor over this specification brings up a report on
  // save and on close.
  TJoinCriteriaRecord join;
  join.leftColumn = "cust_id";
  join.leftTable = "orders";
  join.rightColumn = "id";
  join.rightTable = "customers";
  join.op = kLeftOuterJoin;
  join.outerJoin = "false";
  CJoinCriteriaArray joins{join};
  spec.SetJoins(&joins);
  COrderInfoArray order(1);
  // Starts with a digit without being a plain number, unlike the column positions such as "1" that
  // an order row can also hold.
  order[0].column = "2nd";
  order[0].ascending = "TRUE";
  spec.SetOrderBy(&order);
  CCriteriaArray having(1);
  // The function call is just a part of this expression, so it cannot be taken apart into one
  // function and one column.
  having[0].column = "SUM(a)/2";
  having[0].op = "grth";
  having[0].value = "5";
  spec.SetHaving(&having);
}

// The first store writes the action as the editor writes it; from then on opening, closing and
// saving leave the file byte for byte.
TEST_F(SearchEditorTest, AStoredSearchIsSavedTheSameEveryTimeAfter) {
  Fill(Spec());
  QByteArray stored;
  for (int pass = 0; pass < 3; ++pass) {
    CSearchActionWindow* editor = Open();
    ASSERT_NE(editor, nullptr);
    // Saving and closing each report the tables that no join reaches, once.
    for (int report = 0; report < 2; ++report) {
      // One answer serves SaveAndRead() and the other CloseFrame(), in that order. Over three
      // passes that makes six reports, and Done() at the end checks the script.
      CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Accepted); });
    }
    QByteArray saved = SaveAndRead("saved.vaf");
    // Pass 0 sets the reference, because the first store may still rewrite what Fill() put in. Its
    // own comparison is trivially true; the save after closing and the later passes do the real
    // checking.
    if (pass == 0) stored = saved;
    EXPECT_EQ(saved, stored) << "pass " << pass;
    editor->CloseFrame();
    // This save runs with the window gone, so it shows that closing stored nothing different from
    // the save before it. The queued reports are used up by now, and none is expected here.
    EXPECT_EQ(SaveAndRead("after.vaf"), stored) << "pass " << pass;
  }
  EXPECT_TRUE(CScriptedUi::Get().Done());
}

// The editor started over the test databases, so that its data-source tree lists them.
class ConnectedEditorTest : public SearchEditorTest {
 protected:
  // The databases have to exist before the base class starts the editor, so the environment is
  // fetched ahead of SearchEditorTest::SetUp().
  void SetUp() override {
    (void)OdbcTestEnvironment::Get();
    SearchEditorTest::SetUp();
  }
};

// With the actions' data source connected and current, its catalog resolves their rows; after the
// first store, opening and closing the editors leaves the file byte for byte.
TEST_F(ConnectedEditorTest, EditorsOnTheirDataSourceSaveTheSameEveryTimeAfter) {
  // The tables are dropped first so that leftovers of an earlier run do not make CREATE TABLE
  // fail. Run() gives back an error text, and an empty one means success.
  for (const char* sql : {"DROP TABLE IF EXISTS orders", "DROP TABLE IF EXISTS customers",
                          "CREATE TABLE orders (id INTEGER, total INTEGER, cust_id INTEGER)",
                          "CREATE TABLE customers (id INTEGER, name VARCHAR(20))"}) {
    ASSERT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "", sql), "") << sql;
  }
  // Takes the Search type but serves the Update action too, whose specification derives from it.
  // Both actions therefore point at the same data source.
  auto bind = [](TSearchSpecification& spec) {
    spec.SetHostType("odbc"_cc);
    spec.SetHost(OdbcTestEnvironment::kSqliteDsn);
  };
  Fill(Spec());
  bind(Spec());
  CActionItem* update = Add(kActionUpdate);
  auto* change = static_cast<TUpdateSpecification*>(update->Specification());
  bind(*change);
  std::vector<CText> tables{CText("orders")};
  change->SetTables(&tables);
  CCriteriaArray criteria(3);
  // The quotes are deliberate: the catalog knows the column as id, and the first store by the
  // Update editor drops them. The check in pass 0 relies on this.
  criteria[0].column = "\"id\"";
  criteria[0].table = "orders";
  criteria[0].op = "iseq";
  criteria[0].value = "<@ARG id>";
  criteria[1].conjunction = "and ";
  // The orders table created above has no column called note, so the catalog cannot resolve this
  // row and it has to survive as plain text.
  criteria[2].column = "UPPER(note)";
  criteria[2].op = "iseq";
  change->SetCriteria(&criteria);
  CValueArray values(2);
  values[0].column = "total";
  values[0].value = "caf\xc3\xa9";
  values[0].nullFlag = "true";
  // An expression where a column name is expected, and without a value. The Update editor still
  // has to show it as a row of its own, which gives the count of two below.
  values[1].column = "'a'||x";
  change->SetValues(&values);
  QByteArray before;
  for (int pass = 0; pass < 3; ++pass) {
    CSearchActionWindow* editor = Open();
    ASSERT_NE(editor, nullptr);
    // Proves that the catalog is really in use. Without it the passes could succeed with names
    // left unresolved, and the test would say nothing about resolving them.
    std::unique_ptr<IActionCatalog> catalog = CatalogOfAction(Spec());
    ASSERT_NE(catalog, nullptr) << "the action's data source is loaded and current";
    EXPECT_NE(catalog->FindColumn("orders", "total"), nullptr);
    // Saving and closing each report the tables that no join reaches, once.
    for (int report = 0; report < 2; ++report) {
      CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Accepted); });
    }
    QByteArray saved = SaveAndRead("saved.vaf");
    // Pass 0 is left out because the Update editor has not stored its action yet: the file still
    // holds the quoted "id" at this point. The reference is taken later, once both editors have
    // been closed.
    if (pass > 0) EXPECT_EQ(saved, before) << "pass " << pass;
    editor->CloseFrame();
    auto* dml = ActionEditorTest::Open<CUpdateActionWindow>(TemplateId::kUpdate, update);
    ASSERT_NE(dml, nullptr);
    EXPECT_EQ(dml->ValueGrid()->RowCount(), 2);
    dml->CloseFrame();
    // The Update editor stores what it shows (the "id" it shows needs no quotes); from then on
    // the file stays as it is.
    QByteArray after = SaveAndRead("after.vaf");
    if (pass == 0) {
      // The file comparison alone would not notice a wrong first store, since later passes would
      // repeat it. These two checks pin down what the first store made of the criterion and the
      // null flag.
      EXPECT_EQ((*change->GetCriteriaArray())[0].column.View(), "id");
      EXPECT_EQ(change->Values()[0].nullFlag.View(), "true");
      before = after;
    }
    EXPECT_EQ(after, before) << "pass " << pass;
  }
}

TEST_F(SearchEditorTest, ReportsComeOncePerSaveAndCloseButNeverFromFind) {
  Fill(Spec());
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  int reports = 0;
  // Queues one dialog and counts it when it opens. The Find dialog is told apart by its findNext
  // button, so it does not count as a report. The callback writes to the local counter, which must
  // still be alive at that time.
  auto expect_report = [&] {
    CScriptedUi::Get().QueueDialog([&](QDialog& dialog) {
      if (dialog.findChild<QAbstractButton*>("findNext") == nullptr) ++reports;
      return int(QDialog::Accepted);
    });
  };
  // Find stores the editor before every search; none of those stores reports.
  editor->setFocus();
  // The whole search happens inside this callback, while Run() is still waiting for the modal Find
  // dialog to end.
  CScriptedUi::Get().QueueDialog([&](QDialog& dialog) {
    auto* text = dialog.findChild<QLineEdit*>("findText");
    auto* next = dialog.findChild<QAbstractButton*>("findNext");
    if (text == nullptr || next == nullptr) return int(QDialog::Rejected);
    QTest::keyClicks(text, "<@ARG");
    for (int i = 0; i < 2; ++i) {
      // The first click must get by without a message. The answer is queued just before the second
      // click, which is the one that runs out of matches.
      if (i > 0) CScriptedUi::Get().QueueAnswer(Answer::kOk);  // "Finished searching"
      QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    }
    return int(QDialog::Rejected);
  });
  ASSERT_TRUE(Run(Command::kEditFind));
  EXPECT_EQ(reports, 0);
  // The single message is the one from the second search; a further one would mean that a store
  // made by Find had spoken up.
  EXPECT_EQ(CScriptedUi::Get().Messages().size(), 1u);
  // Each save reports again, though nothing changed; so does closing.
  for (int save = 0; save < 2; ++save) {
    expect_report();
    (void)SaveAndRead("saved.vaf");
    // The counter stands at 1 and 2 after the two saves, and the close below brings it to 3.
    EXPECT_EQ(reports, save + 1);
  }
  expect_report();
  editor->CloseFrame();
  EXPECT_EQ(reports, 3);
  EXPECT_TRUE(CScriptedUi::Get().Done());
}

TEST_F(SearchEditorTest, DroppedColumnsBecomeRowsAndSaveKeepsAnOpenCellEdit) {
  QTreeWidgetItem* node = ShowSqliteTables();
  ASSERT_NE(node, nullptr);
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CSelectionPage* select = editor->Sheet()->GetSelectionPage();
  QTreeWidgetItem* orders = node->child(1);
  // Dropping a table adds a row for each of its columns. Here orders brings two, id and then
  // total.
  DragFromTree(orders, select->ColumnList()->viewport(), QPoint(20, 20));
  ASSERT_EQ(editor->State().columns.GetCount(), 2u);
  EXPECT_EQ(select->ColumnList()->count(), 2);
  EXPECT_EQ(select->ColumnList()->item(1)->text(), "orders.total");

  // A criterion typed and saved before the cell is left.
  TurnTo(editor, editor->Sheet()->GetCriteriaPage());
  CSearchCriteriaListCtrl* grid = editor->Sheet()->GetCriteriaPage()->Grid();
  // The columns become child items once the table is expanded, and the events must run before they
  // are counted and dragged.
  orders->setExpanded(true);
  QCoreApplication::processEvents();
  ASSERT_GE(orders->childCount(), 1);
  DragFromTree(orders->child(0), grid->viewport(), QPoint(20, 20));
  ASSERT_EQ(grid->RowCount(), 1);
  // Column 3 of the criteria grid is the value. No Enter follows the typing, so the cell is still
  // being edited when the save starts, and the save itself has to take the text over.
  ClickCell(grid, 0, 3);
  ASSERT_TRUE(grid->IsEditing());
  QTest::keyClicks(&grid->TextEditor(), "42");
  (void)SaveAndRead("mid-edit.vaf");
  CCriteriaArray criteria;
  Spec().GetCriteria(criteria);
  ASSERT_EQ(criteria.size(), 1u);
  EXPECT_EQ(criteria[0].column.View(), "id");
  EXPECT_EQ(criteria[0].value.View(), "42");
  // The first criterion has nothing before it to be combined with, so its conjunction stays empty.
  EXPECT_EQ(criteria[0].conjunction.View(), "");
  CSearchColumnArray columns;
  Spec().GetSelectColumns(columns);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[1].column.View(), "total");
  EXPECT_EQ(columns[1].table.View(), "orders");
  editor->CloseFrame();

  // Reopened, it shows the same.
  editor = Open();
  ASSERT_NE(editor, nullptr);
  // The document was not closed in between, so this window is filled from the specification that
  // the save and the close left behind, not from the file.
  EXPECT_EQ(editor->Sheet()->GetSelectionPage()->ColumnList()->count(), 2);
  EXPECT_EQ(editor->Sheet()->GetCriteriaPage()->Grid()->RowCount(), 1);
  EXPECT_EQ(editor->Sheet()->GetCriteriaPage()->Grid()->RowText(0, 3), "42");
  editor->CloseFrame();
}

TEST_F(SearchEditorTest, EveryPageFillsTheEnlargedWindow) {
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  QWidget* frame = editor->parentWidget();
  CSearchActionSheet* sheet = editor->Sheet();
  // The casts give the list one element type; the two page classes differ, and the type could not
  // be deduced otherwise.
  for (QWidget* page : {static_cast<QWidget*>(sheet->GetSelectionPage()),
                        static_cast<QWidget*>(sheet->GetCriteriaPage())}) {
    TurnTo(editor, page);
    QCoreApplication::processEvents();
    // The frame grows again for the second page, by 400 by 300 in total. Layouts follow when
    // events are processed, so the geometry is read after that.
    frame->resize(frame->width() + 200, frame->height() + 150);
    QCoreApplication::processEvents();
    // Starts as a null rectangle, which uniting ignores, and grows to enclose the visible direct
    // children of the page.
    QRect used;
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->isVisible()) used |= child->geometry();
    }
    // Leaves up to about 20 pixels of margin: on a page 600 wide, the rightmost child must end
    // beyond 580. A control that kept its old size would fall short after the enlargement.
    EXPECT_GT(used.right(), page->width() - 20) << page->metaObject()->className();
    EXPECT_GT(used.bottom(), page->height() - 20) << page->metaObject()->className();
  }
  editor->CloseFrame();
}

TEST_F(SearchEditorTest, ASummaryOfAllRowsGivesMaxOffersNoNoneAndHasNoRowStart) {
  CSearchColumnArray select(2);
  select[0].column = "total";
  select[0].table = "orders";
  select[1].column = "id";
  select[1].table = "orders";
  Spec().SetSelectColumns(&select);
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CSelectionPage* page = editor->Sheet()->GetSelectionPage();
  // Entry 0 is the plain select, entry 1 the summaries of groups and entry 2 the summary of all
  // rows. The entries are picked by position and their texts come from the combo itself.
  QComboBox* type = page->SelectTypeCombo();
  EXPECT_EQ(type->currentIndex(), 0);
  ASSERT_TRUE(ChooseInCombo(type, type->itemText(2)));
  EXPECT_TRUE(page->SummaryGrid()->isVisible());
  EXPECT_FALSE(page->ColumnList()->isVisible());
  EXPECT_EQ(page->SummaryGrid()->RowText(1, 0), "MAX");
  // The second function is chosen and left open while another page is shown.
  CSelSumColumnListCtrl* grid = page->SummaryGrid();
  ClickCell(grid, 1, 0);
  ASSERT_TRUE(grid->IsEditing());
  // findText() gives -1 for a text that is not in the list.
  EXPECT_LT(grid->ComboEditor().findText("NONE"), 0) << "a summary of all rows has no NONE";
  ASSERT_TRUE(ChooseInCombo(&grid->ComboEditor(), "SUM"));
  TurnTo(editor, editor->Sheet()->GetResultsPage());
  EXPECT_FALSE(editor->Sheet()->GetResultsPage()->StartRow()->isEnabled());
  (void)SaveAndRead("summary.vaf");
  // SUM was chosen in a cell that was not left with Enter, so finding it here shows that turning
  // the page or saving took it over. A function is stored as part of the column text.
  Spec().GetSelectColumns(select);
  EXPECT_EQ(select[0].column.View(), "MAX(orders.total)");
  EXPECT_EQ(select[1].column.View(), "SUM(orders.id)");
  CData start;
  Spec().GetStartRow(start);
  // No start row may be stored as no data or as a lone terminating zero; both count as empty.
  EXPECT_TRUE(start.GetLength() == 0 || start.GetData()[0] == '\0');
  editor->CloseFrame();
}

// Stored with one function and a column without one, the action opens as a summary of all rows
// whose other column shows MAX.
TEST_F(SearchEditorTest, ASummaryOfAllRowsOpensWithMaxForEveryColumn) {
  CSearchColumnArray select(2);
  select[0].column = "SUM(orders.total)";
  select[1].column = "id";
  select[1].table = "orders";
  Spec().SetSelectColumns(&select);
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CSelectionPage* page = editor->Sheet()->GetSelectionPage();
  // A single function among the selected columns, with no GROUP BY, is enough to open the page on
  // entry 2.
  EXPECT_EQ(page->SelectTypeCombo()->currentIndex(), 2);
  EXPECT_EQ(page->SummaryGrid()->RowText(0, 0), "SUM");
  EXPECT_EQ(page->SummaryGrid()->RowText(1, 0), "MAX");
  editor->CloseFrame();
  // There was no save in this test, so the MAX found here was stored by closing the window.
  Spec().GetSelectColumns(select);
  EXPECT_EQ(select[1].column.View(), "MAX(orders.id)");
}

// NONE makes a column a group-by column, also when it already is one; another function takes it
// out of GROUP BY.
TEST_F(SearchEditorTest, NoneInTheSummaryGridGroupsByTheColumn) {
  CSearchColumnArray select(2);
  select[0].column = "total";
  select[0].table = "orders";
  select[1].column = "id";
  select[1].table = "orders";
  Spec().SetSelectColumns(&select);
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CSelectionPage* page = editor->Sheet()->GetSelectionPage();
  ASSERT_TRUE(ChooseInCombo(page->SelectTypeCombo(), page->SelectTypeCombo()->itemText(1)));
  CSelSumColumnListCtrl* grid = page->SummaryGrid();
  EXPECT_EQ(grid->RowText(0, 0), "MAX");
  auto* group = page->findChild<CSelGroupbyListBox*>();
  ASSERT_NE(group, nullptr);
  // The second round chooses NONE on a row that already has it. The group list must still hold one
  // entry, not a duplicate.
  for (int time = 0; time < 2; ++time) {
    ASSERT_TRUE(ChooseInCell(grid, 0, 0, "NONE")) << time;
    ASSERT_EQ(group->count(), 1) << time;
    EXPECT_EQ(group->item(0)->text(), "orders.total");
  }
  (void)SaveAndRead("grouped.vaf");
  CColumnReferenceArray groups;
  Spec().GetGroupBy(groups);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].column.View(), "total");
  Spec().GetSelectColumns(select);
  // The grouped column is stored by its plain name, while the other one keeps the MAX it got when
  // the select type changed.
  EXPECT_EQ(select[0].column.View(), "total");
  EXPECT_EQ(select[1].column.View(), "MAX(orders.id)");

  ASSERT_TRUE(ChooseInCell(grid, 0, 0, "SUM"));
  EXPECT_EQ(group->count(), 0);
  (void)SaveAndRead("summed.vaf");
  Spec().GetGroupBy(groups);
  EXPECT_TRUE(groups.empty());
  editor->CloseFrame();
}

// A column selected twice stays in GROUP BY while one of its rows has no function: another
// function on the other row, left with Tab (which opens the next row's cell on NONE), keeps it, and
// the save that closes that cell finds it grouped already. The last NONE changed takes it out.
TEST_F(SearchEditorTest, AColumnStaysGroupedWhileOneOfItsRowsHasNoFunction) {
  CSearchColumnArray select(3);
  // Rows 0 and 1 are the same column, orders.total, and row 2 is orders.id. GROUP BY belongs to
  // the column and not to the row, which is what the steps below tell apart.
  for (int i = 0; i < 2; ++i) {
    select[i].column = "total";
    select[i].table = "orders";
  }
  select[2].column = "id";
  select[2].table = "orders";
  Spec().SetSelectColumns(&select);
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CSelectionPage* page = editor->Sheet()->GetSelectionPage();
  ASSERT_TRUE(ChooseInCombo(page->SelectTypeCombo(), page->SelectTypeCombo()->itemText(1)));
  CSelSumColumnListCtrl* grid = page->SummaryGrid();
  auto* group = page->findChild<CSelGroupbyListBox*>();
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(ChooseInCell(grid, 1, 0, "NONE"));
  ASSERT_EQ(group->count(), 1);

  // Row 0 goes from MAX to MIN while row 1 is on NONE. Taking orders.total out of the group list
  // because row 0 has a function would lose the grouping row 1 needs.
  ClickCell(grid, 0, 0);
  ASSERT_TRUE(grid->IsEditing());
  ASSERT_TRUE(ChooseInCombo(&grid->ComboEditor(), "MIN"));
  QTest::keyClick(&grid->ComboEditor(), Qt::Key_Tab);
  ASSERT_TRUE(grid->IsEditing());
  EXPECT_EQ(grid->ComboEditor().currentText(), "NONE");
  ASSERT_EQ(group->count(), 1);
  EXPECT_EQ(group->item(0)->text(), "orders.total");
  (void)SaveAndRead("grouped.vaf");
  // The save closed row 1's cell on NONE once more, and that must neither add a second entry nor
  // remove the first.
  EXPECT_EQ(group->count(), 1);
  CColumnReferenceArray groups;
  Spec().GetGroupBy(groups);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].column.View(), "total");
  Spec().GetSelectColumns(select);
  ASSERT_EQ(select.size(), 3u);
  EXPECT_EQ(select[0].column.View(), "MIN(orders.total)");
  EXPECT_EQ(select[1].column.View(), "total");

  // With row 1 on SUM, no row of orders.total is left without a function, so the entry goes.
  ASSERT_TRUE(ChooseInCell(grid, 1, 0, "SUM"));
  EXPECT_EQ(group->count(), 0);
  editor->CloseFrame();
}

// Change, save, change back, save: the file holds what the window shows at the last save, also
// once it is opened again.
TEST_F(SearchEditorTest, AnEditChangedBackAfterASaveIsSavedChangedBack) {
  CSearchColumnArray select(1);
  select[0].column = "total";
  select[0].table = "orders";
  Spec().SetSelectColumns(&select);
  CCriteriaArray criteria(1);
  criteria[0].column = "id";
  criteria[0].table = "orders";
  criteria[0].op = "iseq";
  criteria[0].value = "<@ARG id>";
  Spec().SetCriteria(&criteria);
  COrderInfoArray order(1);
  // Names the first selected column by its position, so this row orders by total.
  order[0].column = "1";
  order[0].ascending = "true";
  Spec().SetOrderBy(&order);
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CSearchActionSheet* sheet = editor->Sheet();
  auto* order_list = sheet->GetSelectionPage()->findChild<CSelOrderbyListBox*>();
  ASSERT_NE(order_list, nullptr);
  // Makes the same three changes on each call: it flips the sort direction, types a criterion
  // value and sets or lifts the row limit. Two calls bring the direction back to where it was.
  auto edit = [&](const QString& value, bool limit) {
    TurnTo(editor, sheet->GetSelectionPage());
    QRect arrow = order_list->visualItemRect(order_list->item(0));
    // The arrow sits at the left end of the row, so the click goes to x = 10 and not to the middle
    // of the row.
    QTest::mouseClick(order_list->viewport(), Qt::LeftButton, {}, QPoint(10, arrow.center().y()));
    TurnTo(editor, sheet->GetCriteriaPage());
    TypeInCell(sheet->GetCriteriaPage()->Grid(), 0, 3, value);
    TurnTo(editor, sheet->GetResultsPage());
    CResultsPage* results = sheet->GetResultsPage();
    QAbstractButton* button = limit ? static_cast<QAbstractButton*>(results->LimitTo())
                                    : static_cast<QAbstractButton*>(results->NoMaximum());
    // Aims at the mark on the left, since the middle of a wide button may lie beyond the part that
    // reacts to clicks.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    if (limit) QTest::keyClicks(results->Maximum(), "10");
  };
  auto stored = [&](const char* value, const char* ascending, const char* max) {
    CCriteriaArray where;
    Spec().GetCriteria(where);
    ASSERT_EQ(where.size(), 1u);
    EXPECT_EQ(where[0].value.View(), value);
    COrderInfoArray by;
    Spec().GetOrderBy(by);
    ASSERT_EQ(by.size(), 1u);
    EXPECT_EQ(by[0].ascending.View(), ascending);
    CData text;
    Spec().GetMaxMatches(text);
    // Going through c_str() cuts the data at its first zero byte, so "10" stored with a
    // terminator, three bytes long, still equals "10". The std::string on the other side makes
    // this a comparison of contents and not of pointers.
    EXPECT_EQ(
        std::string(text.GetData() != nullptr ? text.GetData() : "", text.GetLength()).c_str(),
        std::string(max));
  };
  // From "<@ARG id>", ascending and unlimited, this leads to 7, descending and at most 10 rows.
  // The second call undoes each of the three, so a store that compared with the values at opening
  // would wrongly see no change.
  edit("7", true);
  (void)SaveAndRead("changed.vaf");
  stored("7", "false", "10");
  edit("<@ARG id>", false);
  (void)SaveAndRead("changed-back.vaf");
  editor->CloseFrame();

  ASSERT_NE(Reopen(dir_.filePath("changed-back.vaf")), nullptr);
  stored("<@ARG id>", "true", "");
  editor = Open();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Sheet()->GetCriteriaPage()->Grid()->RowText(0, 3), "<@ARG id>");
  EXPECT_TRUE(editor->Sheet()->GetResultsPage()->NoMaximum()->isChecked());
  editor->CloseFrame();
}

// What the Select page shows: the select type, every row of its lists and grids.
QStringList SelectPageShows(CSearchActionWindow* editor) {
  CSelectionPage* page = editor->Sheet()->GetSelectionPage();
  QStringList shown{page->SelectTypeCombo()->currentText()};
  for (auto* list : page->findChildren<CSearchActionListBox*>()) {
    // Hidden lists add nothing, so the result depends on the select type. Widgets on a page that
    // is not showing are hidden as well, so the Select page has to be the current one when this is
    // called.
    for (int i = 0; list->isVisible() && i < list->count(); ++i) shown << list->item(i)->text();
  }
  CSelSumColumnListCtrl* grid = page->SummaryGrid();
  for (int r = 0; grid->isVisible() && r < grid->RowCount(); ++r) {
    shown << grid->RowText(r, 0) + " " + grid->RowText(r, 1);
  }
  return shown;
}

// Columns dropped from the data-source tree, ordered, grouped and summed: saved and opened again,
// the page shows what it showed.
TEST_F(SearchEditorTest, ASummaryOfGroupsOpensAgainAsItWasShown) {
  QTreeWidgetItem* node = ShowSqliteTables();
  ASSERT_NE(node, nullptr);
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CSelectionPage* page = editor->Sheet()->GetSelectionPage();
  QTreeWidgetItem* orders = node->child(1);
  DragFromTree(orders, page->ColumnList()->viewport(), QPoint(20, 20));
  orders->setExpanded(true);
  QCoreApplication::processEvents();
  auto* order_list = page->findChild<CSelOrderbyListBox*>();
  ASSERT_NE(order_list, nullptr);
  // The second column, orders.total, is ordered before the select type changes. Once the grid
  // gives it SUM, its order row must follow and read SUM(orders.total).
  DragFromTree(orders->child(1), order_list->viewport(), QPoint(20, 20));
  ASSERT_EQ(order_list->count(), 1);
  ASSERT_TRUE(ChooseInCombo(page->SelectTypeCombo(), page->SelectTypeCombo()->itemText(1)));
  CSelSumColumnListCtrl* grid = page->SummaryGrid();
  ASSERT_TRUE(ChooseInCell(grid, 0, 0, "NONE"));
  ASSERT_TRUE(ChooseInCell(grid, 1, 0, "SUM"));
  QStringList shown = SelectPageShows(editor);
  // In order: the select type, the order row, the grouped column and the two grid rows. Checking
  // the exact list first keeps the later comparison from passing on two equally wrong pages.
  EXPECT_EQ(shown, (QStringList{"Summaries of Groups", "SUM(orders.total)", "orders.id",
                                "NONE orders.id", "SUM orders.total"}));
  // SaveAndRead() is given the bare name and the file lies under dir_, so the full path is put
  // together here for Reopen().
  QString path = dir_.filePath("grouped.vaf");
  (void)SaveAndRead("grouped.vaf");
  editor->CloseFrame();
  // The old document is closed here, so the editor, page and grid pointers from above must not be
  // used again; the window is opened anew.
  ASSERT_NE(Reopen(path), nullptr);
  editor = Open();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(SelectPageShows(editor), shown);
  editor->CloseFrame();
}

// The last column, criterion and join gone, the action has no data source: Joins is greyed and
// columns may come again, from any data source.
TEST_F(SearchEditorTest, DeletingEveryRowReleasesTheDataSource) {
  QTreeWidgetItem* node = ShowSqliteTables();
  ASSERT_NE(node, nullptr);
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  // Commands go to the editor that has the focus, so it is set again before each check of the menu
  // state.
  editor->setFocus();
  EXPECT_FALSE(Enabled(Command::kAttrJoins)) << "no data source, no joins";
  CSelColumnsListBox* list = editor->Sheet()->GetSelectionPage()->ColumnList();
  DragFromTree(node->child(1), list->viewport(), QPoint(20, 20));
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(item_->IsDataSourceEmpty(), 0);
  editor->setFocus();
  EXPECT_TRUE(Enabled(Command::kAttrJoins));

  // A click and a Shift-click select both rows, so that one Delete removes them together and asks
  // once.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    list->visualItemRect(list->item(1)).center());
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(item_->IsDataSourceEmpty(), 1);
  editor->setFocus();
  EXPECT_FALSE(Enabled(Command::kAttrJoins));
  EXPECT_TRUE(CScriptedUi::Get().Done());

  // Columns come again, and a second table brings the join prompt.
  DragFromTree(node->child(0), list->viewport(), QPoint(20, 20));
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(item_->IsDataSourceEmpty(), 0);
  // The second table has no join to the first, so the drop opens a dialog. Rejected is returned
  // just in case the Later button could not be clicked.
  CScriptedUi::Get().QueueDialog(
      [](QDialog& dialog) { return ClickButton(&dialog, "Later") ? -1 : int(QDialog::Rejected); });
  DragFromTree(node->child(1), list->viewport(), QPoint(20, 20));
  // Two columns from each of the two tables; putting the join off does not keep the new columns
  // out.
  EXPECT_EQ(list->count(), 4);
  EXPECT_TRUE(CScriptedUi::Get().Done());
  EXPECT_EQ(CScriptedUi::Get().Messages().size(), 1u) << "only the question before the delete";
  // Closing reports the two tables that no join reaches.
  CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Accepted); });
  editor->CloseFrame();
  EXPECT_TRUE(CScriptedUi::Get().Done());
}

// The last join deleted in the Joins window, a Search without columns and criteria gives up its
// data source.
TEST_F(SearchEditorTest, DeletingTheLastJoinReleasesTheDataSource) {
  TJoinCriteriaRecord join;
  join.leftColumn = "cust_id";
  join.leftTable = "orders";
  join.rightColumn = "id";
  join.rightTable = "customers";
  join.op = kPlainJoin;
  CJoinCriteriaArray joins{join};
  Spec().SetJoins(&joins);
  Spec().SetHostType("odbc"_cc);
  Spec().SetHost("shop");
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  // The host set above is enough to count as a data source, which makes the change to 1 after the
  // deletion meaningful.
  ASSERT_EQ(item_->IsDataSourceEmpty(), 0);
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    // The cast to a reference throws if another dialog opens, so the keys below cannot go to the
    // wrong window.
    auto* list = dynamic_cast<CJoinsWindow&>(dialog).List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    QTest::keyClick(list, Qt::Key_Delete, Qt::ControlModifier);
    return ClickButton(&dialog, "OK") ? -1 : int(QDialog::Rejected);
  });
  editor->setFocus();
  ASSERT_TRUE(Run(Command::kAttrJoins));
  EXPECT_TRUE(CScriptedUi::Get().Done());
  // Checked while the editor is still open: confirming the Joins window releases the data source
  // at once, without waiting for a save or close.
  EXPECT_EQ(item_->IsDataSourceEmpty(), 1);
  EXPECT_TRUE(document_->IsModified());
  editor->CloseFrame();
  // The array still holds the record set at the start, so it is empty afterwards only if the
  // stored joins really replaced it.
  Spec().GetJoins(joins);
  EXPECT_TRUE(joins.empty());
}

TEST_F(SearchEditorTest, TheRowLimitsTakeTagsOfAnyLength) {
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CResultsPage* results = editor->Sheet()->GetResultsPage();
  TurnTo(editor, results);
  // The tag comes to 314 characters: 12 before the name, 300 for it and 2 after. A field or buffer
  // limited to 255 would cut it.
  const QString tag = QStringLiteral("<@ARG NAME=\"%1\">").arg(QString(300, QLatin1Char('s')));
  QTest::mouseClick(results->LimitTo(), Qt::LeftButton, {},
                    QPoint(6, results->LimitTo()->height() / 2));
  QTest::keyClicks(results->Maximum(), tag);
  // The field may already hold a start row, which the typed tag has to replace.
  results->StartRow()->selectAll();
  QTest::keyClicks(results->StartRow(), tag);
  editor->CloseFrame();
  // Drops trailing zero bytes, so a value stored with its terminator compares equal to the typed
  // text.
  auto stored = [](const CData& data) {
    QString text = QString::fromLatin1(data.GetData(), data.GetLength());
    while (text.endsWith(QChar(0))) text.chop(1);
    return text;
  };
  CData text;
  Spec().GetMaxMatches(text);
  EXPECT_EQ(stored(text), tag);
  Spec().GetStartRow(text);
  EXPECT_EQ(stored(text), tag);
}

TEST_F(SearchEditorTest, ColumnTagsAreComparedByTheColumnTheyName) {
  CSearchColumnArray select(1);
  select[0].column = "total";
  select[0].table = "orders";
  Spec().SetSelectColumns(&select);
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  // Each save reports a results HTML that names a column the Search does not return.
  const struct {
    std::string html;
    bool reported;
  } cases[] = {
      {"<@COLUMN \"orders.total\">", false},
      {"<@column 'ORDERS.TOTAL' FORMAT=\"$#\">", false},
      {"<@COLUMN NAME=\"orders.total\" ENCODING=URL>", false},
      {"<@COLUMN name=orders.total>", false},
      {"<@COLUMN \"orders.gone\">", true},
      {"caf\xc3\xa9 \xe9t\xe9 <@COLUMN \"orders.total\"> <@COLUMN NAME=gone>", true},
  };
  for (const auto& c : cases) {
    CText html(c.html.c_str());
    Spec().SetResultsHTML(&html);
    // The message list grows through the whole test, so each case is judged by the difference and
    // not by the total.
    size_t before = CScriptedUi::Get().Messages().size();
    if (c.reported) CScriptedUi::Get().QueueAnswer(Answer::kOk);
    (void)SaveAndRead("columns.vaf");
    EXPECT_EQ(CScriptedUi::Get().Messages().size() - before, c.reported ? 1u : 0u) << c.html;
  }
  CScriptedUi::Get().QueueAnswer(Answer::kOk);  // the last one is reported on close
  editor->CloseFrame();
  EXPECT_TRUE(CScriptedUi::Get().Done());
}

TEST_F(SearchEditorTest, RenamingACustomColumnKeepsItsQuotesInEveryList) {
  CSearchColumnArray select(1);
  select[0].column = "'n/a'";
  Spec().SetSelectColumns(&select);
  COrderInfoArray order(1);
  // The order row names the custom column by its text, quotes included, so it has to be recognised
  // as the same column when that one is renamed.
  order[0].column = "'n/a'";
  order[0].ascending = "true";
  Spec().SetOrderBy(&order);
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CSelColumnsListBox* list = editor->Sheet()->GetSelectionPage()->ColumnList();
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    // If another dialog comes up it is rejected, and the check of the row's text below fails.
    auto* entry = dynamic_cast<CCustomColumnTextDlg*>(&dialog);
    if (entry == nullptr) return int(QDialog::Rejected);
    QTest::keyClick(entry->Edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(entry->Edit(), "'none'");
    return ClickButton(&dialog, "OK") ? -1 : int(QDialog::Rejected);
  });
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  DoubleClick(list->viewport(), list->visualItemRect(list->item(0)).center());
  EXPECT_TRUE(CScriptedUi::Get().Done());
  EXPECT_EQ(list->item(0)->text(), "'none'");
  (void)SaveAndRead("renamed.vaf");
  Spec().GetSelectColumns(select);
  Spec().GetOrderBy(order);
  EXPECT_EQ(select[0].column.View(), "'none'");
  // The saved order row holds the 1-based position of the renamed column, which is the first and
  // only one selected.
  EXPECT_EQ(order[0].column.View(), "1") << "the order row follows its selected column";
  editor->CloseFrame();
}

TEST_F(SearchEditorTest, AttributesJoinsOpensTheJoinsOfTheEditorsAction) {
  Fill(Spec());
  Spec().SetHostType("odbc"_cc);
  Spec().SetHost("shop");
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  // Stays at -1 if the dialog that opens is not the Joins window, so the check below also proves
  // which dialog came up.
  int rows = -1;
  CScriptedUi::Get().QueueDialog([&](QDialog& dialog) {
    if (auto* joins = dynamic_cast<CJoinsWindow*>(&dialog)) rows = joins->List()->count();
    // The window is cancelled, so the joins are counted without being changed.
    return int(QDialog::Rejected);
  });
  ASSERT_TRUE(Run(Command::kAttrJoins));
  // Fill() stores a single join, so one row shows that the window was opened on this action's
  // joins.
  EXPECT_EQ(rows, 1);
  document_->SetModifiedFlag(false);
  // The table "my orders" is still without a join, so closing the editor brings its report.
  CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Accepted); });
  editor->CloseFrame();
}

}  // namespace
}  // namespace velmo::test
