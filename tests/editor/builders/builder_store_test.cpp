// What the builders' windows store is what they show: edits made, saved, undone and saved again
// reach the file, read back by opening the saved file.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "editor/builders/builder_details_page.h"
#include "editor/builders/builder_dialogs.h"
#include "editor/builders/builder_records_page.h"
#include "editor/builders/builder_search_page.h"
#include "editor/builders/record_form.h"
#include "editor/common/editor_helpers.h"
#include "model/actions/builder_groups.h"
#include "tests/editor/builders/builder_window_fixture.h"

namespace velmo::test {
namespace {

QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// The cast is unchecked, so the item must be an insert group, as the one made with
// kActionInsertGroup is. The text is copied out as bytes, so the caller's string outlives the
// local CText.
std::string ResponseHTML(const CActionItem& item) {
  CText html;
  static_cast<const TInsertGroupSpecification*>(item.Specification())->GetResponseHTML(html);
  return TextBytes(html);
}

// SetUp is inherited unchanged and makes no tables, so a test that drags columns first calls
// ShowCustomers or ShowTables; without that, Node finds no source and reports a failure.
class BuilderStoreTest : public BuilderWindowTest {
 protected:
  // Attributes > Button Titles: the Save button's caption retyped and OK; the caption it showed.
  QString RetypeSaveTitle(const QString& caption) {
    QString shown;
    // The script is queued before the command, since the command opens the dialog that it answers.
    // It writes to shown by reference, which holds because Run comes before this function returns.
    CScriptedUi::Get().QueueDialog([&shown, caption](QDialog& dialog) {
      auto& titles = dynamic_cast<CButtonTitlesDlg&>(dialog);
      shown = titles.captions[0]->text();
      // An empty caption only reads: the dialog is closed with OK and its title left as it was.
      if (!caption.isEmpty()) Retype(titles.captions[0], caption);
      EXPECT_TRUE(ClickButton(&dialog, QStringLiteral("OK")));
      return dialog.result();
    });
    EXPECT_TRUE(Run(Command::kRecordButtonTitles));
    return shown;
  }
};

TEST_F(BuilderStoreTest, RecordBuilderShowsTypedSqlAgainAfterAnotherValueSource) {
  QTreeWidgetItem* customers = ShowCustomers();
  ASSERT_NE(customers, nullptr);
  CActionItem* item = AddGroup(kActionInsertGroup);
  auto* view = Open<CRecordBuilderWindow>(item);
  ASSERT_NE(view, nullptr);
  DragOnto(customers, view->ColumnList());
  ASSERT_EQ(Items(view->ColumnList()),
            QStringList({"customers.id", "customers.name", "customers.city", "customers.zip"}));

  // Row 2 is customers.city: the dropped table came in with its columns in table order, id, name,
  // city, zip.
  ClickListItem(view->ColumnList(), 2);
  ClickIndicator(view->fixed);
  // The kValue constants double as row numbers of the kind box. Fixed must be chosen first,
  // because for a column the user enters the same box lists field types instead.
  ASSERT_TRUE(ChooseComboItem(view->kind, kValueSqlStatement));
  ASSERT_TRUE(view->value->isEnabled());
  view->value->setFocus();
  TypeText(view->value, QStringLiteral("SELECT MAX(city) FROM customers"));
  // A date takes no typed text, so the edit empties and greys. The statement has to be kept apart
  // from what the edit shows, or going back to SQL would find nothing to restore.
  ASSERT_TRUE(ChooseComboItem(view->kind, kValueDate));
  EXPECT_FALSE(view->value->isEnabled());
  EXPECT_TRUE(view->value->toPlainText().isEmpty());
  ASSERT_TRUE(ChooseComboItem(view->kind, kValueSqlStatement));
  EXPECT_EQ(view->value->toPlainText(), QStringLiteral("SELECT MAX(city) FROM customers"));

  // Saved under another source, the SQL is in the file and comes back with its source.
  ASSERT_TRUE(ChooseComboItem(view->kind, kValueTime));
  Save();
  // Reopen closes the file with its windows, so the old item and view must not be used again; both
  // are fetched anew from the opened file.
  item = Reopen();
  ASSERT_NE(item, nullptr);
  view = Open<CRecordBuilderWindow>(item);
  ASSERT_NE(view, nullptr);
  ClickListItem(view->ColumnList(), 2);
  EXPECT_TRUE(view->fixed->isChecked());
  EXPECT_EQ(view->kind->currentText(), QStringLiteral("Current Time"));
  EXPECT_TRUE(view->value->toPlainText().isEmpty());
  ASSERT_TRUE(ChooseComboItem(view->kind, kValueSqlStatement));
  EXPECT_EQ(view->value->toPlainText(), QStringLiteral("SELECT MAX(city) FROM customers"));
}

TEST_F(BuilderStoreTest, NewRecordBuilderResponseLinksBackWithTheUserReference) {
  CActionItem* item = AddGroup(kActionInsertGroup);
  // Opened with no column and no edit, so the response checked below is the one a new builder gets
  // by itself.
  ASSERT_NE(Open<CRecordBuilderWindow>(item), nullptr);
  Save();
  item = Reopen();
  ASSERT_NE(item, nullptr);
  const std::string response = ResponseHTML(*item);
  EXPECT_NE(response.find("<A HREF=\"<@CGI><@APPFILE>?<@UserReferenceArgument>\">Add another "
                          "record</A>"),
            std::string::npos)
      << response;
}

// Each edit is saved, then reversed and saved again. A save that skipped values equal to their
// defaults would leave the first save's Customer, Paris and Add in the file, which the checks
// after Reopen would show.
TEST_F(BuilderStoreTest, RecordBuilderStoresAnEditUndoneAfterASave) {
  QTreeWidgetItem* customers = ShowCustomers();
  ASSERT_NE(customers, nullptr);
  CActionItem* item = AddGroup(kActionInsertGroup);
  auto* view = Open<CRecordBuilderWindow>(item);
  ASSERT_NE(view, nullptr);
  DragOnto(customers, view->ColumnList());
  ASSERT_EQ(view->ColumnList()->count(), 4);

  // The name is required (NOT NULL), the city a text the user enters.
  ClickListItem(view->ColumnList(), 1);
  ASSERT_EQ(view->title->text(), QStringLiteral("Name"));
  ASSERT_TRUE(view->required->isChecked());
  Retype(view->title, QStringLiteral("Customer"));
  // A click toggles: the box was just asserted checked, so this clears it, and the same click
  // after the save sets it again.
  ClickIndicator(view->required);
  ClickListItem(view->ColumnList(), 2);
  ClickIndicator(view->fixed);
  ASSERT_TRUE(ChooseComboItem(view->kind, kValueEntered));
  view->value->setFocus();
  TypeText(view->value, QStringLiteral("Paris"));
  // The return value is the caption before the retyping, so this checks the default Save while
  // storing Add.
  EXPECT_EQ(RetypeSaveTitle(QStringLiteral("Add")), QStringLiteral("Save"));
  // The first save queues the file's path for the save dialog; later ones find the document's path
  // set and write straight to it.
  Save();

  // Everything back as it first was, and saved again.
  ClickListItem(view->ColumnList(), 1);
  EXPECT_EQ(view->title->text(), QStringLiteral("Customer"));
  EXPECT_FALSE(view->required->isChecked());
  Retype(view->title, QStringLiteral("Name"));
  ClickIndicator(view->required);
  ClickListItem(view->ColumnList(), 2);
  // Paris is not erased by hand: going back to user entry has to drop the fixed value, as the
  // empty edit after reopening confirms.
  ClickIndicator(view->user_enters);
  EXPECT_EQ(RetypeSaveTitle(QStringLiteral("Save")), QStringLiteral("Add"));
  Save();

  item = Reopen();
  ASSERT_NE(item, nullptr);
  view = Open<CRecordBuilderWindow>(item);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(Items(view->ColumnList()),
            QStringList({"customers.id", "customers.name", "customers.city", "customers.zip"}));
  ClickListItem(view->ColumnList(), 1);
  EXPECT_EQ(view->title->text(), QStringLiteral("Name"));
  EXPECT_TRUE(view->required->isChecked());
  ClickListItem(view->ColumnList(), 2);
  EXPECT_TRUE(view->user_enters->isChecked());
  EXPECT_EQ(view->kind->currentText(), QStringLiteral("Text"));
  EXPECT_TRUE(view->value->toPlainText().isEmpty());
  EXPECT_FALSE(view->value->isEnabled());
  // The null string makes this a pure read of the stored caption.
  EXPECT_EQ(RetypeSaveTitle(QString()), QStringLiteral("Save"));
}

TEST_F(BuilderStoreTest, SearchBuilderStoresAnEditUndoneAfterASave) {
  QTreeWidgetItem* customers = ShowCustomers();
  ASSERT_NE(customers, nullptr);
  CActionItem* item = AddGroup(kActionSearchGroup);
  auto* view = Open<TSrchBldrPropClient>(item);
  ASSERT_NE(view, nullptr);
  TSearchPropPage* search = view->SearchPage();
  DragOnto(customers, search->ColumnList());
  ASSERT_EQ(search->ColumnList()->count(), 4);
  // Pages are 0 for Search, 1 for Record List and 2 for Details. A page is turned to before its
  // list is used, since the drags and clicks are mouse events at positions in the list's viewport.
  TurnTo(view, 1);
  TRecordsPropPage* records = view->RecordsPage();
  DragOnto(customers, records->ColumnList());
  ASSERT_EQ(records->ColumnList()->count(), 4);
  TurnTo(view, 0);

  // A text column begins with what the user types; the limit is 100 records.
  ClickListItem(search->ColumnList(), 1);
  ASSERT_EQ(search->title->text(), QStringLiteral("Name"));
  ASSERT_EQ(search->op->currentText(), QStringLiteral("Begins with"));
  Retype(search->title, QStringLiteral("Customer"));
  // Operator 0 is "=" and 7 is "Begins with", the one a new text column starts with, so choosing 7
  // later undoes this.
  ASSERT_TRUE(ChooseComboItem(search->op, 0));
  TurnTo(view, 1);
  ASSERT_EQ(records->limit_count->text(), QStringLiteral("100"));
  Retype(records->limit_count, QStringLiteral("5"));
  ClickListItem(records->ColumnList(), 2);
  Retype(records->title, QStringLiteral("Town"));
  TurnTo(view, 2);
  TDetailsPropPage* details = view->DetailsPage();
  DragOnto(Node("customers", "id"), details->ColumnList());
  ClickListItem(details->ColumnList(), 0);
  // Allow update belongs to the selected column, which is why a row is clicked first; allow delete
  // belongs to the page as a whole.
  ClickIndicator(details->allow_update);
  ClickIndicator(details->allow_delete);
  Save();

  TurnTo(view, 0);
  // A page comes back into view with no column selected, so the row is clicked again before its
  // options can be read or changed.
  ClickListItem(search->ColumnList(), 1);
  EXPECT_EQ(search->title->text(), QStringLiteral("Customer"));
  EXPECT_EQ(search->op->currentText(), QStringLiteral("="));
  Retype(search->title, QStringLiteral("Name"));
  ASSERT_TRUE(ChooseComboItem(search->op, 7));
  TurnTo(view, 1);
  Retype(records->limit_count, QStringLiteral("100"));
  ClickListItem(records->ColumnList(), 2);
  Retype(records->title, QStringLiteral("City"));
  TurnTo(view, 2);
  ClickListItem(details->ColumnList(), 0);
  EXPECT_TRUE(details->allow_update->isChecked());
  ClickIndicator(details->allow_update);
  ClickIndicator(details->allow_delete);
  Save();

  item = Reopen();
  ASSERT_NE(item, nullptr);
  view = Open<TSrchBldrPropClient>(item);
  ASSERT_NE(view, nullptr);
  search = view->SearchPage();
  ClickListItem(search->ColumnList(), 1);
  EXPECT_EQ(search->title->text(), QStringLiteral("Name"));
  EXPECT_EQ(search->op->currentText(), QStringLiteral("Begins with"));
  TurnTo(view, 1);
  records = view->RecordsPage();
  EXPECT_EQ(records->limit_count->text(), QStringLiteral("100"));
  ClickListItem(records->ColumnList(), 2);
  EXPECT_EQ(records->title->text(), QStringLiteral("City"));
  TurnTo(view, 2);
  details = view->DetailsPage();
  ClickListItem(details->ColumnList(), 0);
  EXPECT_FALSE(details->allow_update->isChecked());
  EXPECT_FALSE(details->allow_delete->isChecked());
  EXPECT_FALSE(details->delete_table->isEnabled());
}

// "Allow Delete of Record From:" cleared: the greyed box shows no table, as it does when the group
// opens again, and the file holds no table to delete from; checked again, it takes the first.
TEST_F(BuilderStoreTest, SearchBuilderDeleteClearedLeavesNoTableChosen) {
  ASSERT_TRUE(ShowTables());
  CActionItem* item = AddGroup(kActionSearchGroup);
  auto* view = Open<TSrchBldrPropClient>(item);
  ASSERT_NE(view, nullptr);
  TurnTo(view, 2);
  TDetailsPropPage* details = view->DetailsPage();
  DragColumns("customers", {"id", "name"}, details->ColumnList());
  ClickIndicator(details->allow_delete);
  ASSERT_EQ(details->delete_table->currentText(), QStringLiteral("customers"));
  ClickIndicator(details->allow_delete);
  EXPECT_FALSE(details->delete_table->isEnabled());
  EXPECT_EQ(details->delete_table->currentText(), QString());
  Save();

  item = Reopen();
  ASSERT_NE(item, nullptr);
  const auto* group = static_cast<const TSearchGroupSpecification*>(item->Specification());
  CText table;
  // The group is read before a window opens on it, so flag and name are what the file holds. Both
  // are checked: a cleared flag with customers still stored would leave a table behind.
  group->GetDeleteTable(table);
  EXPECT_EQ(group->GetAllowDelete(), 0);
  EXPECT_EQ(TextBytes(table), "");
  view = Open<TSrchBldrPropClient>(item);
  ASSERT_NE(view, nullptr);
  TurnTo(view, 2);
  details = view->DetailsPage();
  EXPECT_FALSE(details->allow_delete->isChecked());
  EXPECT_EQ(details->delete_table->currentText(), QString());
  ClickIndicator(details->allow_delete);
  EXPECT_EQ(details->delete_table->currentText(), QStringLiteral("customers"));
  Save();

  item = Reopen();
  ASSERT_NE(item, nullptr);
  group = static_cast<const TSearchGroupSpecification*>(item->Specification());
  group->GetDeleteTable(table);
  EXPECT_EQ(group->GetAllowDelete(), 1);
  EXPECT_EQ(TextBytes(table), "customers");
}

}  // namespace
}  // namespace velmo::test
