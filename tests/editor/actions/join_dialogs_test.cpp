/*
 * Works the window for one join and the window for a list of joins over two small tables, orders
 * and customers. A join goes in through SetJoin or SetJoins, is changed with mouse and keys, and
 * is read back from the controls or through GetJoin and GetJoins. FillTables follows SetJoin and
 * reports whether both tables were found. Messages are answered from the CScriptedUi queue, which
 * each test must leave used up.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "editor/actions/join_dialogs.h"
#include "editor/common/catalog.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

// Each column repeats the name and owner of its table, and the table takes ownership of the
// columns.
std::unique_ptr<CTableInfo> Table(const char* name, std::initializer_list<const char*> columns) {
  auto table = std::make_unique<CTableInfo>();
  table->SetName(name);
  table->SetOwner("dbo");
  for (const char* column_name : columns) {
    auto column = std::make_unique<CColumnInfo>();
    column->SetName(column_name);
    column->SetTable(name);
    column->SetOwner("dbo");
    table->Columns().AppendObject(std::move(column));
  }
  return table;
}

class JoinDialogsTest : public testing::Test {
 protected:
  void SetUp() override { CScriptedUi::Get().Reset(); }
  void TearDown() override { EXPECT_TRUE(CScriptedUi::Get().Done()); }

  // The two long names differ only in the final "_2", so once shortened they can look alike and
  // only the full name tells them apart.
  std::unique_ptr<CTableInfo> orders_ =
      Table("orders", {"id", "a_column_whose_name_is_far_too_long_to_show_whole_in_the_list",
                       "a_column_whose_name_is_far_too_long_to_show_whole_in_the_list_2"});
  std::unique_ptr<CTableInfo> customers_ = Table("customers", {"id", "name"});
  // Borrowed pointers: this member must stay declared after the two tables, since members are
  // initialized in that order.
  std::vector<const CTableInfo*> tables_{orders_.get(), customers_.get()};
};

TEST_F(JoinDialogsTest, AStoredJoinIsShownAndKeptByItsRealColumnNames) {
  CJoinWindow dialog(tables_);
  CJoinInfo join;
  join.table1 = "dbo.orders";
  join.column1 = "a_column_whose_name_is_far_too_long_to_show_whole_in_the_list_2";
  join.table2 = "dbo.customers";
  join.column2 = "id";
  join.op = kLeftOuterJoin;
  dialog.SetJoin(&join, true);
  ASSERT_TRUE(dialog.FillTables());
  EXPECT_FALSE(dialog.Table1()->isEnabled()) << "the first table is locked";
  // Row 2 is the name ending in "_2"; a match on the shortened text could have stopped at row 1.
  EXPECT_EQ(dialog.Columns1()->currentRow(), 2);
  EXPECT_EQ(dialog.Operator()->currentIndex(), 1);
  CJoinInfo back;
  dialog.GetJoin(&back);
  EXPECT_TRUE(back.IsSameJoin(&join));
  // The test sets only op, so this flag has been derived from the left outer join operator.
  EXPECT_TRUE(back.outer_join);
}

TEST_F(JoinDialogsTest, TheSameTableOnBothSidesDisablesOk) {
  CJoinWindow dialog(tables_);
  // A null join stands for a new one.
  dialog.SetJoin(nullptr, false);
  ASSERT_TRUE(dialog.FillTables());
  EXPECT_EQ(dialog.Table2()->currentIndex(), 1) << "a new join starts with two tables";
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  dialog.show();
  // The choices below are made with real input, which needs the window on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ASSERT_TRUE(ChooseInCombo(dialog.Table2(), dialog.Table2()->itemText(0)));
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  ASSERT_TRUE(ChooseInCombo(dialog.Table2(), dialog.Table2()->itemText(1)));
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
}

// Delete asks before it deletes, No being the answer Enter gives; with Ctrl held it asks nothing.
TEST_F(JoinDialogsTest, DeletingAJoinAsksWithNoAsTheDefault) {
  CObList joins;
  for (const char* column : {"id", "name"}) {
    auto join = std::make_unique<CJoinInfo>();
    join->table1 = "dbo.orders";
    join->column1 = "id";
    join->table2 = "dbo.customers";
    join->column2 = column;
    joins.AppendObject(std::move(join));
  }
  CJoinsWindow dialog;
  dialog.SetJoins(joins);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QListWidget* list = dialog.List();
  auto click_row = [&](int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
  };
  click_row(0);
  CScriptedUi::Get().QueueAnswer(Answer::kNo);
  ASSERT_TRUE(ClickButton(&dialog, "Delete"));
  EXPECT_EQ(list->count(), 2) << "No keeps the join";
  ASSERT_EQ(CScriptedUi::Get().Messages().size(), 1u);
  EXPECT_EQ(CScriptedUi::Get().Messages()[0].default_answer, Answer::kNo);
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  ASSERT_TRUE(ClickButton(&dialog, "Delete"));
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(dialog.GetJoins().GetCount(), 1u);
  // After a deletion the button is off, so a row is clicked again before the key is tried.
  EXPECT_FALSE(FindButton(&dialog, "Delete")->isEnabled());
  click_row(0);
  QTest::keyClick(list, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(list->count(), 0);
  // Still the two messages from the button: Ctrl+Delete added none.
  EXPECT_EQ(CScriptedUi::Get().Messages().size(), 2u);
}

// Each pass puts the unknown table on the other side; both must raise one message and make
// FillTables fail.
TEST_F(JoinDialogsTest, AnUnknownTableOnEitherSideIsRefused) {
  for (bool first : {true, false}) {
    CJoinWindow dialog(tables_);
    CJoinInfo join;
    (first ? join.table1 : join.table2) = "gone";
    (first ? join.table2 : join.table1) = "dbo.orders";
    dialog.SetJoin(&join, false);
    CScriptedUi::Get().QueueAnswer(Answer::kOk);
    EXPECT_FALSE(dialog.FillTables());
  }
  ASSERT_EQ(CScriptedUi::Get().Messages().size(), 2u);
  EXPECT_TRUE(CScriptedUi::Get().Messages()[0].text.contains(QStringLiteral("\"gone\"")) ||
              CScriptedUi::Get().Messages()[0].text.contains(QStringLiteral(" gone\"")));
}

// The left side has 33 characters and is cut to its first 25 plus "..."; customers.id is short
// enough to stay whole. A tab separates the left side from the operator.
TEST_F(JoinDialogsTest, JoinRowsShortenLongSides) {
  CJoinInfo join;
  join.table1 = "orders";
  join.column1 = "customer_identifier_number";
  join.table2 = "customers";
  join.column2 = "id";
  join.op = kRightOuterJoin;
  EXPECT_EQ(FormatJoinRow(join), QStringLiteral("orders.customer_identifie...\t =* customers.id"));
}

}  // namespace
}  // namespace velmo::test
