/*
 * Drives the grid list control with simulated mouse and key input and compares what its cells
 * show, what the objects bound to its rows hold, and which messages its window received.
 * GridWindow supplies all three: `grid`, `objects`, and `window` with a count for each message. A
 * row and its object share an index, so after a move, a drop or an insertion the tests compare
 * Names() with RowNames(). Answers and dialog handlers are queued in CScriptedUi before the action
 * that needs them, since the message box or dialog opens while that action is still running. Work
 * that a drag leaves queued runs in processEvents(), which therefore comes before the checks that
 * depend on it.
 */
#include "editor/controls/grid_list_ctrl.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <functional>

#include "editor/common/ds_pref.h"
#include "editor/common/table_drag_list.h"
#include "editor/controls/custom_column_dialog.h"
#include "tests/editor/controls/control_fixture.h"
#include "tests/support/gui/input.h"

namespace velmo::test {
namespace {

using GridTest = ControlTest;

// Opens the editor on a cell the way a user does: a click selects the row, a second click on the
// cell edits it.
void ClickToEdit(GridWindow& w, int row, int column) {
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.Cell(row, column));
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.Cell(row, column));
}

// Follows one edit from the first click to the object behind the row. Return has to reach both the
// shown text and the CValueInfo, so both are read afterwards.
TEST_F(GridTest, FirstClickSelectsSecondClickEditsAndEnterStores) {
  GridWindow w({0, 0}, {{"id", "1"}, {"name", "x"}});
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.Cell(1, 1));
  EXPECT_FALSE(w.grid->IsEditing());
  EXPECT_EQ(w.grid->GetSelectedRow(), 1);
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.Cell(1, 1));
  ASSERT_TRUE(w.grid->IsEditing());
  CHitsEditor& editor = w.grid->TextEditor();
  EXPECT_EQ(editor.text(), "x");
  EXPECT_EQ(w.window->Count(Msg::kContentChanged), 0);  // opening is no edit
  // The editor opens with its text selected, so the typed letters replace "x": the result is "yz",
  // not "xyz".
  QTest::keyClicks(&editor, "yz");
  QTest::keyClick(&editor, Qt::Key_Return);
  EXPECT_FALSE(w.grid->IsEditing());
  EXPECT_EQ(w.grid->RowText(1, 1), "yz");
  EXPECT_EQ(dynamic_cast<CValueInfo*>(w.objects.GetObjectAt(1))->value, "yz");
  // Checks only that a change was reported; how many messages one edit sends is left open.
  EXPECT_GT(w.window->Count(Msg::kContentChanged), 0);
}

TEST_F(GridTest, EscapeClosesWithoutStoring) {
  GridWindow w({0, 0}, {{"id", "1"}});
  ClickToEdit(w, 0, 1);
  // The typed "99" has already replaced the "1" in the editor, so the "1" read below shows that
  // Escape dropped it.
  QTest::keyClicks(&w.grid->TextEditor(), "99");
  QTest::keyClick(&w.grid->TextEditor(), Qt::Key_Escape);
  EXPECT_FALSE(w.grid->IsEditing());
  EXPECT_EQ(w.grid->RowText(0, 1), "1");
}

TEST_F(GridTest, TabCommitsAndWalksTheEditableCells) {
  GridWindow w({0, 0}, {{"id", "1"}, {"name", "x"}});
  ClickToEdit(w, 0, 1);
  QTest::keyClicks(&w.grid->TextEditor(), "7");
  QTest::keyClick(&w.grid->TextEditor(), Qt::Key_Tab);
  // The Tab that moves on also stores: the "7" is in the row before the next cell is looked at.
  EXPECT_EQ(w.grid->RowText(0, 1), "7");
  ASSERT_TRUE(w.grid->IsEditing());
  // The grid has two columns, so the cell after (0, 1) is (1, 0). The editor opens there and the
  // row selection moves along with it.
  EXPECT_EQ(w.grid->CurrentRow(), 1);
  EXPECT_EQ(w.grid->CurrentColumn(), 0);
  EXPECT_EQ(w.grid->GetSelectedRow(), 1);
  // Shift+Tab walks the same path backwards, across the row boundary from (1, 0) to (0, 1).
  QTest::keyClick(&w.grid->TextEditor(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(w.grid->CurrentRow(), 0);
  EXPECT_EQ(w.grid->CurrentColumn(), 1);

  // Tab on the last editable cell commits and closes; the cell stays current.
  QTest::keyClick(&w.grid->TextEditor(), Qt::Key_Tab);
  // From (0, 1) the Tab before this one led to (1, 0); this one leads to (1, 1), the last editable
  // cell.
  QTest::keyClick(&w.grid->TextEditor(), Qt::Key_Tab);
  EXPECT_EQ(w.grid->TextEditor().selectedText(), "x");  // opens with its text selected
  // Drops the selection and puts the caret at the end, so that "q" is added to "x" to give "xq".
  // Without it "q" would replace the "x".
  w.grid->TextEditor().end(false);
  QTest::keyClicks(&w.grid->TextEditor(), "q");
  QTest::keyClick(&w.grid->TextEditor(), Qt::Key_Tab);
  EXPECT_FALSE(w.grid->IsEditing());
  EXPECT_EQ(w.grid->RowText(1, 1), "xq");
  EXPECT_EQ(w.grid->CurrentRow(), 1);
  EXPECT_EQ(w.grid->CurrentColumn(), 1);
}

// CommitEdits() stores what an open editor holds without any key press, for callers that need the
// objects up to date.
TEST_F(GridTest, CommitEditsStoresAnOpenEditor) {
  GridWindow w({0, 0}, {{"id", "1"}});
  ClickToEdit(w, 0, 1);
  // With the caret at the end the "5" is added to the "1", giving the "15" expected in the object;
  // typed over the selection it would give "5".
  w.grid->TextEditor().end(false);
  QTest::keyClicks(&w.grid->TextEditor(), "5");
  w.grid->CommitEdits();
  EXPECT_FALSE(w.grid->IsEditing());
  EXPECT_EQ(dynamic_cast<CValueInfo*>(w.objects.GetObjectAt(0))->value, "15");
}

TEST_F(GridTest, OpeningTextIsAdoptedUncheckedAndTypingIsChecked) {
  GridWindow w({0, 0}, {{"id", "9 lives"}, {"other", "last"}});
  // The rules are set on the editor before a cell is opened and still hold once it is open, so a
  // setting made here reaches the edit that follows.
  CHitsEditor& editor = w.grid->TextEditor();
  editor.name_rules = true;
  editor.no_leading_digit = true;
  // The loaded "9 lives" starts with a digit and holds a space. It is shown unchanged, and opening
  // it reports no change.
  ClickToEdit(w, 0, 1);
  EXPECT_EQ(editor.text(), "9 lives");
  EXPECT_EQ(w.window->Count(Msg::kContentChanged), 0);
  editor.end(false);
  // A typed space turns into an underscore, while the space that was loaded stays: "9 lives"
  // becomes "9 lives_a".
  QTest::keyClicks(&editor, " a");
  EXPECT_EQ(editor.text(), "9 lives_a");
  QTest::keyClicks(&editor, "-");  // refused
  EXPECT_EQ(editor.text(), "9 lives_a");
  // With everything selected the "1" would become the first character. The refusal has to leave
  // the selected text in place as well, not delete it and then reject the digit.
  editor.selectAll();
  QTest::keyClicks(&editor, "1");  // no digit first
  EXPECT_EQ(editor.text(), "9 lives_a");
  QTest::keyClick(&editor, Qt::Key_Return);
  EXPECT_EQ(w.grid->RowText(0, 1), "9 lives_a");
  // Return stores into its own row only; the text of the row below is untouched.
  EXPECT_EQ(w.grid->RowText(1, 1), "last");
}

// Fault: a text loaded longer than the limit refused every deletion, so it could not be shortened
// to the limit; the limit bounds only what typing adds.
TEST_F(GridTest, ALoadedTextOverTheLimitCanBeShortenedButNotLengthened) {
  // 40 letters against a limit of 31, so the text starts 9 over.
  const QString loaded(40, 'n');
  struct Case {
    const char* name;
    std::function<void(CHitsEditor&)> keys;
    QString shown;
  } const cases[] = {
      {"Backspace at the end", [](CHitsEditor& e) { QTest::keyClick(&e, Qt::Key_Backspace); },
       QString(39, 'n')},
      {"Delete in the middle",
       [](CHitsEditor& e) {
         // Home also clears any selection, and Right moves past the first letter, so Delete
         // removes exactly one letter from inside the text: 40 becomes 39, still over the limit
         // and yet accepted.
         QTest::keyClick(&e, Qt::Key_Home);
         QTest::keyClick(&e, Qt::Key_Right);
         QTest::keyClick(&e, Qt::Key_Delete);
       },
       QString(39, 'n')},
      {"a letter typed at the end", [](CHitsEditor& e) { QTest::keyClicks(&e, "x"); }, loaded},
      {"ten letters replaced by one",
       [](CHitsEditor& e) {
         QTest::keyClick(&e, Qt::Key_Home);
         // Selects the first ten letters. Typing over them gives 40 - 10 + 1 = 31, which just
         // meets the limit, so the letter is taken. The case before adds a letter without removing
         // one, and it is refused.
         for (int i = 0; i < 10; ++i) QTest::keyClick(&e, Qt::Key_Right, Qt::ShiftModifier);
         QTest::keyClicks(&e, "x");
       },
       "x" + QString(30, 'n')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridWindow w({0, 0}, {{"id", loaded.toStdString()}});
    CHitsEditor& editor = w.grid->TextEditor();
    // Set before the cell opens; the assertion below shows that loading does not cut the text down
    // to the limit.
    editor.length_limit = 31;
    ClickToEdit(w, 0, 1);
    ASSERT_EQ(editor.text(), loaded);
    // Clears the selection made on opening. Otherwise Backspace would empty the cell, and the
    // single "x" would replace all 40 letters.
    editor.end(false);
    c.keys(editor);
    EXPECT_EQ(editor.text().toStdString(), c.shown.toStdString());
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(w.grid->RowText(0, 1).toStdString(), c.shown.toStdString());
  }
}

TEST_F(GridTest, EditorGrowsWithItsTextButStopsAtTheGridsEdge) {
  GridWindow w({0, 0}, {{"id", ""}});
  ClickToEdit(w, 0, 1);
  CHitsEditor& editor = w.grid->TextEditor();
  int start = editor.width();
  // 80 wide letters ask for more room than the grid has, so growth has to stop at the edge. The
  // editor may reach at most 4 pixels past the viewport's width.
  QTest::keyClicks(&editor, QString(80, 'w'));
  EXPECT_GT(editor.width(), start);
  EXPECT_LE(editor.geometry().right(), w.grid->viewport()->width() + 4);
}

// Fault: widening the edited cell's column by its header divider left the editor at its old
// width; widening a column before it moved the editor only when the grid scrolled.
TEST_F(GridTest, TheOpenEditorFollowsItsColumnWhenAHeaderDividerIsDragged) {
  GridWindow w({0, 0}, {{"id", "1"}});
  // Fixed widths make the positions predictable: in an unscrolled header column 1 ends at 80 + 90
  // = 170, so its divider is grabbed at 169.
  w.grid->setColumnWidth(0, 80);
  w.grid->setColumnWidth(1, 90);
  ClickToEdit(w, 0, 1);
  CHitsEditor& editor = w.grid->TextEditor();
  ASSERT_TRUE(editor.IsOpen());
  QHeaderView* header = w.grid->header();
  // Column 1 comes first, which changes the width of the edited cell. Column 0 follows, which
  // leaves that width alone but shifts the cell to the right.
  for (int column : {1, 0}) {
    SCOPED_TRACE(column);
    int divider = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    int y = header->height() / 2;
    DragWithMouse(header->viewport(), QPoint(divider, y), header->viewport(),
                  QPoint(divider + 40, y), 4);
    // Gives the event loop time for layout work that the drag has put off, before the positions
    // are read.
    QTest::qWait(20);
    QRect cell = w.grid->visualRect(w.grid->model()->index(0, 1));
    EXPECT_TRUE(editor.IsOpen());
    // The left edges must match exactly. The width is only a lower bound, because the editor can
    // be wider than its cell when its text needs the room.
    EXPECT_EQ(editor.x(), cell.x());
    EXPECT_GE(editor.width(), cell.width());
  }
}

// Rows a, c and d are dragged onto c, which belongs to the block itself. Without the block b and e
// remain; the block goes in where c stood, after b, and keeps its inner order: b, a, c, d, e. The
// 300 letters in the first row show that a long text survives the move uncut.
TEST_F(GridTest, DraggingRowsOntoASelectedRowMovesTheBlockWithItsObjects) {
  std::string long_text(300, 'L');
  GridWindow w({0, 0}, {{"a", long_text}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}});
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.Cell(0, 0));
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, w.Cell(2, 0));
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, w.Cell(3, 0));
  // The drag starts on a row that is already selected, so the whole selection travels, not just
  // the row under the mouse.
  DragWithMouse(w.grid->viewport(), w.Cell(0, 0), w.grid->viewport(), w.Cell(2, 0));
  EXPECT_EQ(w.Names(), (std::vector<std::string>{"b", "a", "c", "d", "e"}));
  EXPECT_EQ(w.RowNames(), w.Names());
  EXPECT_EQ(w.grid->RowText(1, 1).toStdString(), long_text);  // moved whole
  // One message of each kind for the drop as a whole, although three rows moved.
  EXPECT_EQ(w.window->Count(Msg::kItemsReordered), 1);
  EXPECT_EQ(w.window->Count(Msg::kContentChanged), 1);
  // The move leaves nothing selected, so the next drag has to select its rows again.
  EXPECT_TRUE(w.grid->selectedItems().isEmpty());

  // Below the last row: to the end, in their order.
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.Cell(0, 0));
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, w.Cell(1, 0));
  // 60 pixels under the last row's cell is empty space, which counts as the end of the list.
  // Moving b and a there turns b, a, c, d, e into c, d, e, b, a.
  QPoint below = w.Cell(4, 0) + QPoint(0, 60);
  DragWithMouse(w.grid->viewport(), w.Cell(1, 0), w.grid->viewport(), below);
  EXPECT_EQ(w.Names(), (std::vector<std::string>{"c", "d", "e", "b", "a"}));
  EXPECT_EQ(w.RowNames(), w.Names());
}

// The target starts with no rows, table or data source. The drop brings the rows and also sets
// both names from what was dragged.
TEST_F(GridTest, RowsDraggedToAnotherWindowBecomeItsRows) {
  GridWindow source({0, 0}, {{"id", ""}, {"name", ""}, {"price", ""}});
  source.grid->SetDataSourceName("Shop");
  // Placed 400 pixels to the right, so that the two windows stand side by side and the drag can
  // end over the second one.
  GridWindow target({400, 0});
  int table_notices = 0;
  target.window->on_message = [&](const WindowMessage& message) {
    // The editors set the name again when they hear of it; that must not start a loop.
    if (message.id == Msg::kGridTableChanged) {
      ++table_notices;
      target.grid->SetTableName(target.grid->GetTableName());
    }
  };
  QTest::mouseClick(source.grid->viewport(), Qt::LeftButton, {}, source.Cell(0, 0));
  QTest::mouseClick(source.grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    source.Cell(2, 0));
  // The drag starts on price, yet the target receives id before price: the rows arrive in the
  // order of the source grid, not of the grip.
  DragWithMouse(source.grid->viewport(), source.Cell(2, 0), target.grid->viewport(),
                QPoint(50, 50));
  QApplication::processEvents();
  EXPECT_EQ(target.Names(), (std::vector<std::string>{"id", "price"}));
  EXPECT_EQ(target.RowNames(), target.Names());
  EXPECT_EQ(target.grid->GetTableName(), "orders");
  EXPECT_EQ(target.grid->GetDataSourceName(), "Shop");
  // A drag to another window copies; the source keeps its three rows.
  EXPECT_EQ(source.Names().size(), 3u);
  // A notice sent in reply to the SetTableName() above may still be queued. It gets its chance to
  // arrive here, so that the count of 1 below really rules out a loop.
  QApplication::processEvents();
  EXPECT_EQ(table_notices, 1);
  EXPECT_GT(target.window->Count(Msg::kContentChanged), 0);
}

// A refused column still uses up its insertion row. If it did not, y would be put into row 2 and
// the result would be a, x, y, b.
TEST_F(GridTest, ARefusedDroppedColumnKeepsItsPlaceInTheInsertionRows) {
  GridWindow source({0, 0}, {{"x", ""}, {"skip", ""}, {"y", ""}});
  GridWindow target({400, 0}, {{"a", ""}, {"b", ""}});
  target.grid->refused_name = "skip";
  QTest::mouseClick(source.grid->viewport(), Qt::LeftButton, {}, source.Cell(0, 0));
  // Shift extends the selection from row 0 to row 2, so the refused column lies between two
  // accepted ones.
  QTest::mouseClick(source.grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, source.Cell(2, 0));
  DragWithMouse(source.grid->viewport(), source.Cell(2, 0), target.grid->viewport(),
                target.Cell(1, 0));
  QApplication::processEvents();
  // Dropped on b: x goes to row 1, the refused column takes row 2 in passing, y goes to row 3.
  EXPECT_EQ(target.Names(), (std::vector<std::string>{"a", "x", "b", "y"}));
  EXPECT_EQ(target.RowNames(), target.Names());
}

TEST_F(GridTest, DropsFromAnotherDataSourceOrTableAreRefused) {
  GridWindow w({400, 0});
  w.grid->SetDataSourceName("Shop");
  w.grid->SetTableName("orders");
  // Rows of another grid, dragged over with the mouse.
  auto drag_from = [&w](const char* source_name, const char* table) {
    // This grid lives only until the lambda returns. The queued drop therefore has to be processed
    // inside the lambda, while the source still exists.
    GridWindow source({0, 0}, {{"sku", ""}});
    source.grid->SetDataSourceName(source_name);
    // Changes the table of the dragged object itself; the target compares it with its own
    // "orders".
    dynamic_cast<CValueInfo*>(source.objects.GetObjectAt(0))->SetTable(table);
    DragWithMouse(source.grid->viewport(), source.Cell(0, 0), w.grid->viewport(), QPoint(50, 50));
    QApplication::processEvents();
  };

  // Each refusal shows a message box, so one answer is queued for each drag.
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  drag_from("Stock", "orders");
  ASSERT_EQ(CScriptedUi::Get().Messages().size(), 1u);
  EXPECT_TRUE(CScriptedUi::Get().Messages()[0].text.contains("\"Shop\" and \"Stock\""));

  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  // "shop" is accepted for "Shop", as data source names are compared without regard to case. That
  // lets the drop get as far as the table check, where "items" differs from "orders".
  drag_from("shop", "items");
  EXPECT_TRUE(CScriptedUi::Get().Messages().back().text.contains("only one table"));
  EXPECT_EQ(w.grid->RowCount(), 0);

  // A message without a payload, or with one of another type, drops nothing.
  WindowMessage bare{Msg::kDropItems, 0, QPoint()};
  bare.payload = QPoint(3, 4);
  // The answer 0 says that the drop was not taken.
  EXPECT_EQ(SendMessage(w.grid, bare), 0);
  EXPECT_EQ(w.grid->RowCount(), 0);
}

// The row has to stay even without texts. If it were left out, c would move up to row 1 while its
// object stays at index 2, and later edits would reach the wrong object.
TEST_F(GridTest, ARowWhoseTextsAreRefusedStaysAsAnEmptyRow) {
  GridWindow w({0, 0}, {{"a", "1"}, {"c", "3"}});
  w.objects.InsertObjectAt(1, std::make_unique<CObject>());  // no texts for this one
  // The object went into the list directly, so the rows follow only when they are loaded again.
  w.grid->ReloadRows();
  ASSERT_EQ(w.grid->RowCount(), 3);
  EXPECT_EQ(w.grid->RowText(1, 0), "");
  EXPECT_EQ(w.grid->RowText(2, 0), "c");
  EXPECT_EQ(w.window->Count(Msg::kContentChanged), 0);  // a load is no edit
}

// Key presses and answers are paired: the first Delete is answered No and keeps all three rows,
// the second is answered Yes and removes b with its object.
TEST_F(GridTest, DeleteAsksUnlessCtrlIsHeld) {
  GridWindow w({0, 0}, {{"a", ""}, {"b", ""}, {"c", ""}});
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.Cell(1, 0));
  w.grid->setFocus();
  CScriptedUi::Get().QueueAnswer(Answer::kNo);
  QTest::keyClick(w.grid, Qt::Key_Delete);
  EXPECT_EQ(w.Names().size(), 3u);
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  QTest::keyClick(w.grid, Qt::Key_Delete);
  EXPECT_EQ(w.Names(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(w.RowNames(), w.Names());
  // Exactly one, so the Delete that was answered No sent no message.
  EXPECT_EQ(w.window->Count(Msg::kDeleteSelection), 1);  // the parents hear that rows went
}

TEST_F(GridTest, EditDeleteIsGreyedInAGridWhoseRowsMayNotBeDeleted) {
  GridWindow w({0, 0}, {{"a", ""}, {"b", ""}});
  w.grid->setFocus();
  CommandState state;
  // The return value says that the grid handles the command at all; whether it can be used now is
  // in state.enabled. Both have to be checked.
  ASSERT_TRUE(w.grid->UpdateCommand(Command::kEditDelete, state));
  EXPECT_FALSE(state.enabled);  // nothing selected
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.Cell(1, 0));
  ASSERT_TRUE(w.grid->UpdateCommand(Command::kEditDelete, state));
  EXPECT_TRUE(state.enabled);
  w.grid->delete_allowed = false;
  ASSERT_TRUE(w.grid->UpdateCommand(Command::kEditDelete, state));
  EXPECT_FALSE(state.enabled);
  // The key has to respect the same flag as the menu command. No answer is queued, because the
  // press should not even ask.
  QTest::keyClick(w.grid, Qt::Key_Delete);
  EXPECT_EQ(w.Names(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(GridTest, SeparatorNeverComesFirst) {
  GridWindow w({0, 0});
  w.grid->separator_entry = true;
  // In an empty grid the separator would become the first row, so the call adds nothing.
  w.grid->InsertSpecialRow(Command::kEditInsertCriteriaSeparator);
  EXPECT_EQ(w.grid->RowCount(), 0);
  GridWindow x({0, 0}, {{"a", ""}, {"b", ""}});
  // With rows present and none selected the separator goes to the end, at index 2.
  x.grid->InsertSpecialRow(Command::kEditInsertCriteriaSeparator);
  ASSERT_EQ(x.grid->RowCount(), 3);
  EXPECT_EQ(dynamic_cast<CValueInfo*>(x.objects.GetObjectAt(2))->GetDataType(),
            TypeCode(kSeparatorColumn));
}

// Criteria with an operator column edited by choice.
class OperatorGrid : public ValueGrid {
 public:
  using ValueGrid::ValueGrid;
  bool IsComboColumn(int column) const override { return column == 1; }
  // Ignores its argument, so the same four choices are offered whatever it is called with.
  void SetComboChoices(int) override {
    ComboEditor().choice_ids = {Str{63521}, Str{63522}, Str{63527}, Str{63528}};
  }
  // Names the column whose double click opens the custom text dialog;
  // DoubleClickEditsACustomColumnsText relies on it.
  int GetCustomTextColumn() const override { return 0; }
};

TEST_F(GridTest, ComboCellsOfferTheirChoices) {
  GridWindow w({0, 0});
  auto* grid = new OperatorGrid(w.window.get());
  // The new grid takes over the place of the old one, so its geometry has to be copied before the
  // old grid is deleted.
  grid->setGeometry(w.grid->geometry());
  delete w.grid;
  // Helpers that are handed w, such as ClickToEdit, go through this pointer and must not be left
  // with the deleted grid.
  w.grid = grid;
  auto row = std::make_unique<CValueInfo>();
  row->SetName("status");
  row->value = "swth";
  w.objects.AppendObject(std::move(row));
  // The list has to be bound before ReloadRows(), which builds the rows from it.
  grid->bound_list = &w.objects;
  grid->ReloadRows();
  grid->show();
  ClickToEdit(w, 0, 1);
  ASSERT_TRUE(grid->IsEditing());
  CHitsComboList& combo = grid->ComboEditor();
  // The object holds the code "swth", while the combo shows the text that belongs to it.
  EXPECT_EQ(combo.GetText(), "Begins with");
  EXPECT_EQ(combo.count(), 4);
  QTest::keyClick(&combo, Qt::Key_Up);
  EXPECT_EQ(combo.GetText(), "Contains");
  QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
  EXPECT_FALSE(grid->IsEditing());
  // What is stored after a choice is the shown text, not a code like the one the row started with.
  EXPECT_EQ(dynamic_cast<CValueInfo*>(w.objects.GetObjectAt(0))->value, "Contains");
}

// The meta-tag row runs the application's Insert Meta Tag dialog: ControlCasesTest shows it in
// the Delete editor.
TEST_F(GridTest, ACustomColumnRowComesFromItsDialog) {
  GridWindow w({0, 0}, {{"a", ""}});
  w.grid->custom_column_entry = true;
  // The handler runs when the dialog opens, types the column's text and presses OK as a user
  // would.
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    auto* custom = dynamic_cast<CCustomColumnTextDlg*>(&dialog);
    QTest::keyClicks(custom->Edit(), "a + b");
    ClickButton(&dialog, "OK");
    return QDialog::Accepted;
  });
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.Cell(0, 0));
  RunContextMenu(w.grid->viewport(), w.Cell(0, 0), Command::kEditInsertCustomColumn);
  // Before the selected row.
  EXPECT_EQ(w.Names(), (std::vector<std::string>{"a + b", "a"}));
  EXPECT_EQ(w.RowNames(), w.Names());
  EXPECT_EQ(dynamic_cast<CValueInfo*>(w.objects.GetObjectAt(0))->GetDataType(),
            TypeCode(kCustomColumn));
  // Inserting the row counts as one change, even though a dialog took part in it.
  EXPECT_EQ(w.window->Count(Msg::kContentChanged), 1);
}

TEST_F(GridTest, DoubleClickEditsACustomColumnsText) {
  GridWindow w({0, 0});
  auto* grid = new OperatorGrid(w.window.get());
  grid->setGeometry(w.grid->geometry());
  delete w.grid;
  w.grid = grid;
  for (const char* name : {"a + b", "plain"}) {
    auto row = std::make_unique<CValueInfo>();
    row->SetName(name);
    // Besides its name, the table is all that sets this row apart from the first one, which has
    // none.
    if (std::string(name) == "plain") row->SetTable("orders");
    w.objects.AppendObject(std::move(row));
  }
  grid->bound_list = &w.objects;
  grid->ReloadRows();
  grid->show();
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    auto* custom = dynamic_cast<CCustomColumnTextDlg*>(&dialog);
    EXPECT_EQ(custom->GetText(), "a + b");
    // Selects the old text so that the new one replaces it and is not added to it.
    custom->Edit()->selectAll();
    QTest::keyClicks(custom->Edit(), "a * b");
    ClickButton(&dialog, "OK");
    return QDialog::Accepted;
  });
  DoubleClick(grid->viewport(), w.Cell(0, 0));
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(w.Names()[0], "a * b");
  EXPECT_EQ(grid->RowText(0, 0), "a * b");
  // A real column has no custom text: no dialog opens.
  DoubleClick(grid->viewport(), w.Cell(1, 0));
  // Still the one dialog from the first double click; no handler is queued for a second.
  EXPECT_EQ(CScriptedUi::Get().DialogTitles().size(), 1u);
}

TEST_F(GridTest, WithoutDropsADragOfItsOwnRowsChangesNothing) {
  GridWindow w({0, 0}, {{"a", ""}, {"b", ""}, {"c", ""}});
  w.grid->drops_allowed = false;
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.Cell(0, 0));
  DragWithMouse(w.grid->viewport(), w.Cell(0, 0), w.grid->viewport(), w.Cell(2, 0));
  EXPECT_EQ(w.Names(), (std::vector<std::string>{"a", "b", "c"}));
  // The answer 0 refuses the drag while it is still moving, before any drop. The position is given
  // in screen coordinates.
  EXPECT_EQ(SendMessage(w.grid, {Msg::kDragMove, 0, w.grid->viewport()->mapToGlobal(w.Cell(2, 0))}),
            0);
  // One name with two widths does not match up and is refused, and so is an empty list. The grid
  // keeps its two columns in both cases.
  EXPECT_FALSE(w.grid->InsertColumns({"x"}, {10, 20}));
  EXPECT_FALSE(w.grid->InsertColumns({}, {}));
  EXPECT_EQ(w.grid->ColumnCount(), 2);
}

TEST_F(GridTest, ComboCellShowsOperatorsByTheirTexts) {
  CHitsComboList combo;
  // Known codes become their texts, such as "iseq" to "=". A text that is no known code passes
  // through as it is, whether it looks like a code ("abcd") or not ("Is In").
  for (auto [code, shown] : {std::pair{"swth", "Begins with"},
                             {"iseq", "="},
                             {"abcd", "abcd"},
                             {"text", "text"},
                             {"Is In", "Is In"}}) {
    combo.SetText(code);
    EXPECT_EQ(combo.GetText(), shown) << code;
  }
}

// Choosing a grey item takes the current text back, and is no change. (Sent the meta-tag message
// with wparam 1 the combo would run the dialog; nothing in the editor sends it so.)
TEST_F(GridTest, ComboCellTakesAGreyChoiceBack) {
  Recorder window;
  auto* combo = new CHitsComboList(&window);
  combo->addItem("plain");
  combo->addItem("grey");
  // SetItemGrey() answers the index of the item it found, here 1 for the second one.
  ASSERT_EQ(combo->SetItemGrey("grey", true), 1);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  combo->SetText("plain");
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);  // onto the grey item
  QApplication::processEvents();
  // Both the combo's own text and the one Qt reports have to be back at "plain"; if only one were
  // restored, they would disagree about the choice.
  EXPECT_EQ(combo->GetText(), "plain");
  EXPECT_EQ(combo->currentText(), "plain");
  EXPECT_EQ(window.Count(Msg::kContentChanged), 0);
}

TEST_F(GridTest, ContextMenuCarriesItsCommands) {
  GridWindow w({0, 0}, {{"a", ""}, {"b", ""}});
  // Adds the separator command, which then stands last in the menu.
  w.grid->separator_entry = true;
  std::vector<MenuEntry> entries =
      RunContextMenu(w.grid->viewport(), w.Cell(1, 1), Command::kEditCell);
  std::vector<Command> ids;
  // Only the ids are compared as a list, in menu order; whether an entry is enabled is checked on
  // its own below.
  for (const MenuEntry& entry : entries) ids.push_back(entry.id);
  EXPECT_EQ(ids,
            (std::vector<Command>{Command::kEditCell, Command::kEditInsert, Command::kEditDelete,
                                  Command::kEditInsertCriteriaSeparator}));
  EXPECT_TRUE(entries[0].enabled);
  EXPECT_TRUE(w.grid->IsEditing());  // Edit, chosen from the menu, opened the cell
}

}  // namespace
}  // namespace velmo::test
