// What the builder windows store after a user's edits, case by case: each window's cases edit
// through the window, save, and read the options back from the file opened again.

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "editor/builders/record_form.h"
#include "tests/editor/builders/builder_window_fixture.h"

namespace velmo::test {
namespace {

class BuilderCasesTest : public BuilderWindowTest {};

// Record Builder: a column whose value is fixed is never required, whether the catalog made it
// required (NOT NULL) or the user checked the box before choosing a fixed value.
TEST_F(BuilderCasesTest, RecordBuilderFixedColumnsAreNotRequired) {
  struct Case {
    int row;            // customers: id, name (NOT NULL), city, zip
    bool check_first;   // the user checks "Required" before choosing the fixed value
    bool back_to_user;  // and then turns the column back to a user-entered one
  };
  const Case cases[] = {{1, false, false}, {2, true, false}, {3, true, true}};

  QTreeWidgetItem* customers = ShowCustomers();
  ASSERT_NE(customers, nullptr);
  CActionItem* item = AddGroup(kActionInsertGroup);
  auto* view = Open<CRecordBuilderWindow>(item);
  ASSERT_NE(view, nullptr);
  DragOnto(customers, view->ColumnList());
  ASSERT_EQ(view->ColumnList()->count(), 4);
  for (const Case& c : cases) {
    ClickListItem(view->ColumnList(), c.row);
    if (c.check_first) ClickIndicator(view->required);
    EXPECT_TRUE(view->required->isChecked()) << c.row;
    ClickIndicator(view->fixed);
    EXPECT_FALSE(view->required->isEnabled()) << c.row;
    EXPECT_FALSE(view->required->isChecked()) << c.row;
    if (c.back_to_user) {
      ClickIndicator(view->user_enters);
      EXPECT_TRUE(view->required->isEnabled()) << c.row;
      EXPECT_FALSE(view->required->isChecked()) << c.row;
    }
  }
  Save();

  item = Reopen();
  ASSERT_NE(item, nullptr);
  view = Open<CRecordBuilderWindow>(item);
  ASSERT_NE(view, nullptr);
  const std::vector<CNRFormColumnInfo*> columns = view->Model()->Form().Columns();
  ASSERT_EQ(columns.size(), 4u);
  for (const Case& c : cases) {
    EXPECT_EQ(columns[c.row]->GetUserEnters(), c.back_to_user ? 1 : 0) << c.row;
    EXPECT_EQ(columns[c.row]->GetRequired(), 0) << c.row;
  }
}

}  // namespace
}  // namespace velmo::test
