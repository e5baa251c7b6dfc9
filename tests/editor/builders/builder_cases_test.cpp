// What the builder windows store after a user's edits, case by case: each window's cases edit
// through the window, save, and read the options back from the file opened again.

#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "editor/builders/builder_details_page.h"
#include "editor/builders/builder_records_page.h"
#include "editor/builders/builder_search_page.h"
#include "editor/builders/record_form.h"
#include "model/actions/builder_groups.h"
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

// Search Builder: Delete asks before it removes the selected columns or sort entries; with Ctrl
// held it removes them at once.
TEST_F(BuilderCasesTest, SearchBuilderListsDeleteWithoutAQuestionWhileCtrlIsHeld) {
  struct Case {
    const char* list;
    Qt::KeyboardModifiers modifiers;
    Answer answer;  // to the question, when one is asked
    int left;       // items left in the list
  };
  const Case cases[] = {
      {"columns", Qt::NoModifier, Answer::kNo, 2},
      {"columns", Qt::NoModifier, Answer::kYes, 1},
      {"columns", Qt::ControlModifier, Answer::kOk, 1},
      {"order by", Qt::NoModifier, Answer::kYes, 1},
      {"order by", Qt::ControlModifier, Answer::kOk, 1},
  };
  ASSERT_TRUE(ShowTables());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.list << " " << c.modifiers.toInt());
    CActionItem* item = AddGroup(kActionSearchGroup);
    auto* view = Open<TSrchBldrPropClient>(item);
    ASSERT_NE(view, nullptr);
    TurnTo(view, 1);
    TRecordsPropPage* page = view->RecordsPage();
    DragColumns("customers", {"name", "city"}, page->ColumnList());
    DragOnto(Node("customers", "name"), page->order_by);
    DragOnto(Node("customers", "city"), page->order_by);
    ASSERT_EQ(page->order_by->count(), 2);
    QListWidget* list = std::string(c.list) == "columns"
                            ? static_cast<QListWidget*>(page->ColumnList())
                            : page->order_by;
    ClickListItem(list, 1);
    const size_t asked = CScriptedUi::Get().Messages().size();
    const bool ctrl = c.modifiers == Qt::ControlModifier;
    if (!ctrl) CScriptedUi::Get().QueueAnswer(c.answer);
    QTest::keyClick(list, Qt::Key_Delete, c.modifiers);
    EXPECT_EQ(CScriptedUi::Get().Messages().size(), asked + (ctrl ? 0 : 1));
    EXPECT_EQ(list->count(), c.left);
    Save();
    item = Reopen();
    ASSERT_NE(item, nullptr);
    auto* group = dynamic_cast<TSearchGroupSpecification*>(item->Specification());
    ASSERT_NE(group, nullptr);
    CListColumnInfoArray columns;
    CSortColumnInfoArray sort;
    group->GetListColumns(columns);
    group->GetListSort(sort);
    // The sort entries go with their display columns.
    EXPECT_EQ(static_cast<int>(std::string(c.list) == "columns" ? columns.size() : sort.size()),
              c.left);
    EXPECT_EQ(columns.size() >= sort.size(), true);
    item->SetName("Done");
  }
}

// Search Builder: "Allow Delete of Record From:" turned on chooses the first table of the box;
// turned off it leaves no table chosen, so turning it on again starts from the first table.
TEST_F(BuilderCasesTest, SearchBuilderDeleteTableStartsFromTheFirstTableEachTime) {
  struct Case {
    std::vector<const char*> clicks;  // "on", "off" or a table chosen in the box
    const char* shown;                // the box's text afterwards ("" for no choice)
    int32_t stored_allow;
    const char* stored_table;
  };
  const Case cases[] = {
      {{"on"}, "customers", 1, "customers"},
      {{"on", "orders"}, "orders", 1, "orders"},
      {{"on", "orders", "off"}, "", 0, ""},
      {{"on", "orders", "off", "on"}, "customers", 1, "customers"},
  };
  ASSERT_TRUE(ShowTables());
  // One builder a case, all saved in one file.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    CActionItem* item = AddGroup(kActionSearchGroup);
    item->SetName("Case" + std::to_string(i));
    auto* view = Open<TSrchBldrPropClient>(item);
    ASSERT_NE(view, nullptr);
    TurnTo(view, 2);
    TDetailsPropPage* page = view->DetailsPage();
    DragOnto(Node("customers", "name"), page->ColumnList());
    CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
      EXPECT_TRUE(ClickButton(&dialog, QStringLiteral("Later")));
      return dialog.result();
    });
    DragOnto(Node("orders", "total"), page->ColumnList());
    ASSERT_EQ(page->delete_table->count(), 2);
    for (const char* click : cases[i].clicks) {
      const std::string what = click;
      if (what == "on" || what == "off") {
        ClickIndicator(page->allow_delete);
      } else {
        ASSERT_TRUE(ChooseComboItem(page->delete_table, page->delete_table->findText(click)));
      }
    }
    EXPECT_EQ(page->delete_table->currentText(), QString::fromLatin1(cases[i].shown));
    // Closed with its close box, the builder stores into its group.
    auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->close();
    QApplication::processEvents();
  }
  Save();
  (void)Reopen();
  ASSERT_NE(document_, nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    CActionItem* item = document_->Tree().FindItem("Case" + std::to_string(i));
    ASSERT_NE(item, nullptr);
    auto* group = dynamic_cast<TSearchGroupSpecification*>(item->Specification());
    ASSERT_NE(group, nullptr);
    CText table;
    group->GetDeleteTable(table);
    EXPECT_EQ(group->GetAllowDelete(), cases[i].stored_allow);
    EXPECT_EQ(std::string(table.GetString()), cases[i].stored_table);
  }
}

}  // namespace
}  // namespace velmo::test
