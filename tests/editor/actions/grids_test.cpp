/*
 * Drives the editor's grid controls with mouse, key and drop input and checks both the cell texts
 * and the row objects behind them. Most cases build a GridWindow, which shows one grid bound to
 * its own row list; rows get in through Drop, through the context menu, or by appending to the
 * list and calling ReloadRows. Message boxes are answered by the shared CScriptedUi, so an answer
 * must be queued before the input that raises the question, and TearDown checks that the script is
 * done. The cases for operator texts and column resolution open no window and call the functions
 * directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>

#include "editor/actions/column_binding.h"
#include "editor/actions/grids/column_grids.h"
#include "editor/actions/grids/condition_grids.h"
#include "editor/actions/grids/criteria_grids.h"
#include "editor/actions/operator_codes.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/table_drag_list.h"
#include "editor/controls/drag_protocol.h"
#include "model/actions/search_specification.h"
#include "tests/editor/actions/one_table_catalog.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

// A shown window holding one grid bound to its own rows.
template <typename Grid>
struct GridWindow {
  // Extra arguments, such as the mode of the external grid, go to the grid's constructor ahead of
  // the parent. The window is that parent and so deletes the grid.
  template <typename... Args>
  explicit GridWindow(Args... args) : grid(new Grid(args..., &window)) {
    grid->bound_list = &rows;
    grid->resize(700, 300);
    window.resize(720, 320);
    window.show();
    // Mouse events need the cells laid out, so the constructor returns only after the window has
    // been exposed or the wait has timed out.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // The members are destroyed in reverse order, so rows goes before window, and the grid lives
  // until window deletes it. Clearing bound_list keeps the grid from pointing at a dead list in
  // between.
  ~GridWindow() { grid->bound_list = nullptr; }

  // The centre of a cell in viewport coordinates, which is why the clicks go to grid->viewport()
  // and not to the grid.
  QPoint Cell(int row, int column) const {
    return grid->visualRect(grid->model()->index(row, column)).center();
  }
  // A click on a cell of the selected row opens it; on another row it selects the row first.
  void ClickToEdit(int row, int column) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, Cell(row, column));
    if (!grid->IsEditing())
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, Cell(row, column));
  }
  // The row alone selected, with a click on its first cell.
  void SelectRow(int row) {
    if (grid->IsEditing()) QTest::keyClick(grid->focusWidget(), Qt::Key_Escape);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, Cell(row, 1));
    // If the row was already selected, the click has opened the cell; Escape closes it again and
    // changes nothing.
    if (grid->IsEditing()) QTest::keyClick(grid->focusWidget(), Qt::Key_Escape);
  }
  // Types over a cell (an edit, or an editable combo) and leaves it with Enter.
  void TypeInCell(int row, int column, const QString& text) {
    ClickToEdit(row, column);
    // A failed ASSERT in a helper leaves only the helper: the calling test goes on, with the
    // failure recorded.
    ASSERT_TRUE(grid->IsEditing());
    QWidget* editor = grid->TextEditor().IsOpen() ? static_cast<QWidget*>(&grid->TextEditor())
                                                  : grid->ComboEditor().lineEdit();
    // Selects the old text, so that the typed text replaces it instead of being added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
  }
  // Chooses an entry of a combo cell with the mouse and leaves the cell with Enter.
  void ChooseInCell(int row, int column, const QString& text) {
    ClickToEdit(row, column);
    ASSERT_TRUE(grid->IsEditing());
    ASSERT_TRUE(ChooseInCombo(&grid->ComboEditor(), text)) << text.toStdString();
    QTest::keyClick(&grid->ComboEditor(), Qt::Key_Return);
  }
  // Chooses an entry of the grid's context menu, opened with a right click on the row's first
  // cell (or below the last row for none); whether the entry was there to choose.
  bool ChooseFromMenu(int row, const QString& entry) {
    if (grid->IsEditing()) QTest::keyClick(grid->focusWidget(), Qt::Key_Escape);
    // For row -1 the click lands 5 pixels above the bottom edge of the viewport, which is empty as
    // long as the few rows do not fill the grid.
    QPoint at = row >= 0 ? Cell(row, 1) : QPoint(5, grid->viewport()->height() - 5);
    std::vector<MenuEntrySeen> seen = RightClickMenu(grid->viewport(), at, {entry});
    // The menu gone, the window manager makes the window active again.
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    // An entry that is there but disabled counts as not chosen, so callers can assert on the
    // result alone.
    return std::any_of(seen.begin(), seen.end(),
                       [&](const MenuEntrySeen& e) { return e.text == entry && e.enabled; });
  }
  // The selected rows deleted with the Delete key, the question answered Yes.
  void DeleteRow(int row) {
    SelectRow(row);
    // The question comes up while the key click is still being handled, so its answer has to be
    // waiting already.
    CScriptedUi::Get().QueueAnswer(Answer::kYes);
    QTest::keyClick(grid, Qt::Key_Delete);
  }
  // Gives null when the row is of another type than asked for; the list keeps ownership.
  template <typename Row>
  Row* At(uint32_t index) {
    return dynamic_cast<Row*>(rows.GetObjectAt(index));
  }
  // The cells as displayed, which can differ from what the row stores: an operator stored as
  // "iseq" reads "=".
  QStringList Texts(int row) const {
    QStringList texts;
    for (int c = 0; c < grid->ColumnCount(); ++c) texts << grid->RowText(row, c);
    return texts;
  }

  QWidget window;
  CObList rows;
  Grid* grid;
};

// Drops columns of one table on the grid, as the drag protocol delivers them at the end of a
// drag.
void Drop(CGridListCtrl* grid, std::initializer_list<std::pair<const char*, FourCC>> columns) {
  // The payload is one shared object, so what an earlier drop left in it is removed first.
  CTableDragList& payload = TableDragList();
  payload.RemoveAll();
  payload.point = grid->viewport()->mapToGlobal(QPoint(5, grid->viewport()->height() - 5));
  CTableInfo table;
  table.SetName("orders");
  CTableInfo* entry = payload.AddTableCopy(&table);
  for (auto [name, type] : columns) {
    CColumnInfo column;
    column.SetName(name);
    column.SetTable("orders");
    column.SetDataType(TypeCode(type));
    payload.AddColumnCopy(entry, &column);
  }
  DropOnTarget(grid->viewport(), &payload);
  // Lets events posted during the drop run before the caller counts rows.
  QApplication::processEvents();
}

// Accepts whatever tables are dropped, so the search grid's own handling of the columns can be
// tested.
class AcceptingSheet : public ISearchSheet {
 public:
  bool CheckDroppedTables(CTableDragList*) override { return true; }
};

class GridsTest : public testing::Test {
 protected:
  void SetUp() override { ResetUserState(); }
  void TearDown() override { EXPECT_TRUE(CScriptedUi::Get().Done()); }
};

// Codes and texts map both ways, and a string known to neither side comes back unchanged, as "abc"
// and "User Enters" do.
TEST_F(GridsTest, OperatorCodesAndTexts) {
  EXPECT_EQ(GetOperatorText("iseq"), "=");
  EXPECT_EQ(GetOperatorText("swth"), "Begins with");
  EXPECT_EQ(GetOperatorText("iemp"), "Is empty");
  EXPECT_EQ(GetOperatorText("abc"), "abc");
  EXPECT_EQ(GetOperatorCode("Is In"), "isin");
  EXPECT_EQ(GetOperatorCode("Is not empty"), "nemp");
  EXPECT_EQ(GetOperatorCode("User Enters"), "User Enters");
}

// The first row has no conjunction, stored as "none" and shown empty; the next one gets "and ".
// The last cell, quoting, follows the type: "false" for the long qty, "true" for the vcha name.
// Include-empty starts as "true" in this grid but as "false" in the search grid.
TEST_F(GridsTest, DroppedColumnsBecomeCriteriaWithTheGridsDefaults) {
  GridWindow<CCriteriaGridListCtrl> remove;
  Drop(remove.grid, {{"qty", "long"_cc}, {"name", "vcha"_cc}});
  ASSERT_EQ(remove.grid->RowCount(), 2);
  EXPECT_EQ(remove.Texts(0), (QStringList{"", "qty", "=", "", "true", "false"}));
  EXPECT_EQ(remove.Texts(1), (QStringList{"and ", "name", "=", "", "true", "true"}));
  EXPECT_EQ(remove.At<CCriteriaInfo>(0)->conjunction, "none");

  GridWindow<CSearchCriteriaListCtrl> search;
  AcceptingSheet sheet;
  Drop(search.grid, {{"qty", "long"_cc}});
  EXPECT_EQ(search.grid->RowCount(), 0);  // without a sheet nothing is accepted
  search.grid->sheet = &sheet;
  Drop(search.grid, {{"qty", "long"_cc}});
  ASSERT_EQ(search.grid->RowCount(), 1);
  EXPECT_EQ(search.At<CCriteriaInfo>(0)->include_empty, "false");
}

TEST_F(GridsTest, OperatorsFollowTheColumnType) {
  GridWindow<CCriteriaGridListCtrl> w;
  Drop(w.grid, {{"qty", "long"_cc}});
  w.ClickToEdit(0, 2);
  ASSERT_TRUE(w.grid->IsEditing());
  CHitsComboList& combo = w.grid->ComboEditor();
  int contains = combo.findText("Contains");
  ASSERT_GE(contains, 0);
  // An operator that does not suit the type stays in the list but is greyed: a long column cannot
  // use Contains.
  EXPECT_TRUE(combo.IsItemGrey(contains));
  QTest::keyClick(&combo, Qt::Key_Escape);
  // Typed anyway, a LIKE operator leaves the old one.
  w.TypeInCell(0, 2, "Contains");
  EXPECT_EQ(w.At<CCriteriaInfo>(0)->op, "iseq");
  EXPECT_EQ(w.grid->RowText(0, 2), "=");
  // A NULL test includes empty values, quotes nothing and disables both cells.
  w.ChooseInCell(0, 2, "Is Null");
  EXPECT_EQ(w.At<CCriteriaInfo>(0)->op, "inul");
  EXPECT_EQ(w.Texts(0).mid(4), (QStringList{"true", "false"}));
  // CanEditCell takes the column first and then the row, the reverse of RowText, so (4, 0) is the
  // include-empty cell of row 0.
  EXPECT_FALSE(w.grid->CanEditCell(4, 0));
  EXPECT_FALSE(w.grid->CanEditCell(5, 0));
  EXPECT_TRUE(w.grid->CanEditCell(3, 0));
  EXPECT_FALSE(w.grid->CanEditCell(1, 0));  // the column itself is never typed
}

TEST_F(GridsTest, ConjunctionsFollowSeparatorsAndDeletions) {
  GridWindow<CCriteriaGridListCtrl> w;
  Drop(w.grid, {{"a", "vcha"_cc}, {"b", "vcha"_cc}});
  w.SelectRow(1);
  ASSERT_TRUE(w.ChooseFromMenu(1, "Insert Criteria Separator"));
  ASSERT_EQ(w.grid->RowCount(), 3);  // a, separator, b
  // Now the first row behind a separator, b has lost its "and ", just as the first row of the grid
  // has none.
  EXPECT_EQ(w.grid->GetRowTexts(w.rows.GetObjectAt(2))->front(), "");
  EXPECT_FALSE(w.grid->CanEditCell(0, 2));
  EXPECT_TRUE(w.grid->CanEditCell(0, 1));  // the separator's own conjunction

  // Deleting the separator gives b its conjunction again; deleting a empties b's.
  w.DeleteRow(1);
  ASSERT_EQ(w.grid->RowCount(), 2);
  EXPECT_EQ(w.grid->RowText(1, 0), "and ");
  w.DeleteRow(0);
  // With a gone b is the first row, so its "and " must turn into "none".
  ASSERT_EQ(w.grid->RowCount(), 1);
  EXPECT_EQ(w.grid->RowText(0, 0), "");
  EXPECT_EQ(w.At<CCriteriaInfo>(0)->conjunction, "none");
}

TEST_F(GridsTest, ValueGridTakesEachColumnOnceAndSaysSoOncePerDrop) {
  GridWindow<CValueGridListCtrl> w;
  Drop(w.grid, {{"id", "long"_cc}, {"flag", "bool"_cc}});
  ASSERT_EQ(w.grid->RowCount(), 2);
  EXPECT_EQ(w.Texts(0), (QStringList{"id", "", "false"}));
  EXPECT_FALSE(w.grid->CanEditCell(2, 1));  // a bool column is never quoted
  // Both id and flag are duplicates in the next drop, but only one answer is queued, as one
  // message covers the whole drop. Only note is added, which makes 2 + 1 = 3 rows.
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  Drop(w.grid, {{"id", "long"_cc}, {"flag", "bool"_cc}, {"note", "text"_cc}});
  EXPECT_EQ(w.grid->RowCount(), 3);

  w.ClickToEdit(0, 1);
  ASSERT_TRUE(w.grid->IsEditing());
  QTest::keyClicks(&w.grid->TextEditor(), "<@ARG id>");
  QTest::keyClick(&w.grid->TextEditor(), Qt::Key_Return);
  EXPECT_EQ(w.At<CValueInfo>(0)->value, "<@ARG id>");
}

// Insert opens the text editor on the new row at once, so the name is typed without a click. Row 0
// keeps its default operator, "=".
TEST_F(GridsTest, ConditionRowsAreTypedAndMakeTheConditionText) {
  GridWindow<CExpressionGridListCtrl> w;
  ASSERT_TRUE(w.ChooseFromMenu(-1, "Insert"));
  ASSERT_TRUE(w.grid->TextEditor().IsOpen());
  QTest::keyClicks(&w.grid->TextEditor(), "x");
  QTest::keyClick(&w.grid->TextEditor(), Qt::Key_Return);
  w.TypeInCell(0, 3, "1");
  ASSERT_TRUE(w.ChooseFromMenu(-1, "Insert"));
  QTest::keyClicks(&w.grid->TextEditor(), "y");
  QTest::keyClick(&w.grid->TextEditor(), Qt::Key_Return);
  // The entry is matched with its padding: "or" is followed by two spaces.
  w.ChooseInCell(1, 0, "or  ");
  w.ChooseInCell(1, 2, "<");
  w.TypeInCell(1, 3, "2");
  EXPECT_EQ(w.grid->GetConditionText(), "('x'='1') or ('y'<'2')");
  w.ChooseInCell(1, 2, "Is empty");
  EXPECT_FALSE(w.grid->CanEditCell(3, 1));
  // The emptiness test takes no operand: the "2" typed earlier drops out of the text and its cell
  // is locked.
  EXPECT_EQ(w.grid->GetConditionText(), "('x'='1') or (!LEN('y'))");
}

TEST_F(GridsTest, ExternalParametersByMode) {
  GridWindow<CExternalActionListCtrl> apple(CExternalActionListCtrl::kAppleEvent);
  auto keyword = std::make_unique<TExternalParam>();
  keyword->name = "keyword";
  apple.rows.AppendObject(std::move(keyword));
  // The row went straight into the list, past the grid, so the grid has to be told to read the
  // list again.
  apple.grid->ReloadRows();
  EXPECT_EQ(apple.grid->RowText(0, 0), "keyw");

  GridWindow<CExternalActionListCtrl> unix_command(CExternalActionListCtrl::kUnix);
  auto arg = std::make_unique<TExternalParam>();
  arg->name = "my arg";
  unix_command.rows.AppendObject(std::move(arg));
  unix_command.grid->ReloadRows();
  // Here the stored name itself is changed, the space becoming an underscore, whereas the Apple
  // event grid is checked for its shortened display.
  EXPECT_EQ(unix_command.At<TExternalParam>(0)->name, "my_arg");

  GridWindow<CExternalActionListCtrl> dll(CExternalActionListCtrl::kDll);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(dll.ChooseFromMenu(-1, "Insert"));
    // Escape ends the editing but keeps the inserted row, so three passes leave three rows.
    QTest::keyClick(&dll.grid->TextEditor(), Qt::Key_Escape);
  }
  ASSERT_EQ(dll.grid->RowCount(), 3);
  EXPECT_FALSE(dll.grid->CanEditCell(0, 0));
  dll.DeleteRow(0);
  ASSERT_EQ(dll.grid->RowCount(), 2);
  // The first cell is the parameter's position, counted from 1, so after the first row is deleted
  // the remaining two read 1 and 2 again.
  EXPECT_EQ(dll.Texts(0).front(), "1");
  EXPECT_EQ(dll.Texts(1).front(), "2");
}

TEST_F(GridsTest, ColumnsResolveThroughColumnInfoThenTheCatalog) {
  TSearchSpecification spec;
  spec.GetColumnInfoArray()->push_back(MakeColumnInfoRecord("dbo.ORDERS", "PRICE", "deci"_cc));
  spec.GetColumnInfoArray()->push_back(MakeColumnInfoRecord("orders", "UPPER(name)", "!CST"_cc));
  struct Case {
    const char *name, *table, *owner;
    int32_t type;
    const char *want_table, *want_owner;
    int32_t want_type;
  };
  const int32_t none = kNoDataType;
  // Column info comes first: price matches PRICE of dbo.ORDERS whatever the case and gets "deci",
  // although the catalog says "long". With owner sales it matches nothing and stays as it was.
  // Only the catalog knows qty. An expression can match by its name alone, a variable loses its
  // table, and an empty name becomes a separator.
  const Case cases[] = {
      {"price", "orders", "", none, "ORDERS", "dbo", TypeCode("deci"_cc)},
      {"price", "orders", "sales", none, "orders", "sales", none},
      {"qty", "orders", "", none, "orders", "dbo", TypeCode("long"_cc)},
      {"UPPER(name)", "", "", none, "", "", TypeCode("!CST"_cc)},
      {"<@ARG c>", "orders", "", TypeCode("!VAR"_cc), "", "", TypeCode("!VAR"_cc)},
      {"", "", "", none, "", "", TypeCode("!SEP"_cc)},
      {"MAX(orders.total)", "orders", "", none, "orders", "", none},
  };
  OneTableCatalog catalog;
  // Resolving changes the rows in place, so each pass builds them afresh.
  for (bool offline : {false, true}) {
    CObList rows;
    for (const Case& c : cases) {
      auto row = std::make_unique<CColumnBaseInfo>();
      row->SetName(c.name);
      row->SetTable(c.table);
      row->SetOwner(c.owner);
      row->SetDataType(c.type);
      rows.AppendObject(std::move(row));
    }
    ResolveColumns(&spec, rows, offline ? nullptr : &catalog);
    for (uint32_t i = 0; i < rows.GetCount(); ++i) {
      const Case& c = cases[i];
      // Without a catalog nothing can supply the type and owner of qty; the other cases must come
      // out the same in both passes.
      if (offline && std::string(c.name) == "qty") continue;
      auto* row = dynamic_cast<CColumnBaseInfo*>(rows.GetObjectAt(i));
      EXPECT_EQ(row->GetTable(), c.want_table) << c.name;
      EXPECT_EQ(row->GetOwner(), c.want_owner) << c.name;
      EXPECT_EQ(row->GetDataType(), c.want_type) << c.name << (offline ? " offline" : "");
    }
  }
  EXPECT_FALSE(IsTableWithoutOwner(&catalog, "orders"));
  // With no catalog to ask, a table counts as having no owner.
  EXPECT_TRUE(IsTableWithoutOwner(nullptr, "orders"));
}

}  // namespace
}  // namespace velmo::test
