/*
 * Checks the search builder from its page models to the actions it builds and the rows they touch
 * on SQLite and PostgreSQL. Most tests share two joined tables and one model with a search, a list
 * and a detail page: MakeTables creates and loads the tables, MakeBuilder calls it and fills the
 * pages, and Build checks the model before turning it into actions. The tests then find actions by
 * name, compare their text or run them with request arguments. Others save the model to a group
 * action and reopen it. The last two tests need no database and cover type defaults and dropped
 * tables.
 */
#include "editor/builders/search_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/builders/record_form.h"
#include "editor/common/join_info.h"
#include "editor/common/table_drag_list.h"
#include "model/actions/builder_groups.h"
#include "model/actions/change_actions.h"
#include "model/actions/condition_actions.h"
#include "model/actions/custom_specification.h"
#include "model/actions/search_specification.h"
#include "tests/editor/builders/builder_fixture.h"

namespace velmo {
namespace {

using test::BuilderTest;
using test::FakeQueryRequest;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The fixture keeps pointers to the loaded catalog entries, while the pages hold their own copies
// of the columns. Reloading the catalog therefore replaces c_ and o_ without disturbing what was
// already placed.
class SearchBuilderTest : public BuilderTest {
 protected:
  // Customers with a "First Name" and a city, and their orders, joined on the customer's id.
  void MakeTables() {
    customers_ = Table("c");
    orders_ = Table("o");
    Run("CREATE TABLE " + customers_ +
        " (id INTEGER PRIMARY KEY, \"First Name\" VARCHAR(40), city VARCHAR(30))");
    Run("CREATE TABLE " + orders_ +
        " (oid INTEGER PRIMARY KEY, cust_id INTEGER, item VARCHAR(40))");
    Run("INSERT INTO " + customers_ +
        " VALUES (1, 'Smith', 'Boston'), (2, 'Smythe', 'New York'), (3, 'Brown', 'Boston')");
    Run("INSERT INTO " + orders_ + " VALUES (10, 1, 'pen'), (11, 2, 'ink'), (12, 3, 'nib')");
    c_ = LoadTable(customers_, {"id"});
    o_ = LoadTable(orders_, {"oid"});
  }

  std::string Qualified(const std::string& table) const {
    // PostgreSQL lists a table under its schema, SQLite by its bare name. Tables, joins and the
    // delete table have to use this same form, or they would not match each other.
    return GetParam().postgres ? std::string("public.") + table : table;
  }
  // The argument name of a table's n-th key, as links and forms post it.
  std::string Uid(const std::string& table, int n) const {
    std::string name = Qualified(table);
    MakeFieldName(name);
    // The number counts the keys that one request carries. A detail link sends the customer's key
    // as _uid1 and the order's as _uid2, while the delete, which needs the order alone, reads the
    // order's key as _uid1.
    return name + "_uid" + std::to_string(n);
  }

  int32_t Place(TInfoBase& page, CTableInfo* table, const char* column) {
    // The page takes ownership of a copy. The returned key, not a position, is what FindColumn,
    // SetSort and RemoveColumn expect, and it stays valid when another column is removed.
    return page.AddColumn(std::make_unique<TColumnInfo>(*CatalogColumn(table, column)));
  }

  // Search by name, list name and item sorted by item, detail with name and city editable,
  // orders deletable; the two tables joined.
  void MakeBuilder() {
    MakeTables();
    builder_.Tables() = {Qualified(customers_), Qualified(orders_)};
    auto join = std::make_unique<CJoinInfo>();
    join->table1 = Qualified(customers_);
    join->column1 = "id";
    join->table2 = Qualified(orders_);
    join->column2 = "cust_id";
    builder_.Joins().AppendObject(std::move(join));
    Place(builder_.Search(), c_, "First Name");
    Place(builder_.Records(), c_, "First Name");
    const int32_t item = Place(builder_.Records(), o_, "item");
    // Sort value 1 gives ascending order, so "ink" comes before "pen" in the rows expected later.
    builder_.Records().SetSort(item, 1);
    const int32_t name = Place(builder_.Details(), c_, "First Name");
    const int32_t city = Place(builder_.Details(), c_, "city");
    Place(builder_.Details(), o_, "item");
    // Both editable columns belong to the customers, so one update on that table is enough; the
    // order's item is shown but cannot be changed.
    builder_.Details().FindColumn(name)->allow_update = 1;
    TColumnInfo* city_column = builder_.Details().FindColumn(city);
    city_column->allow_update = 1;
    city_column->input_kind = kInputPopup;
    city_column->values.AppendObject(std::make_unique<CFieldValue>("Boston", "Boston"));
    city_column->values.AppendObject(std::make_unique<CFieldValue>("New York", "New York"));
    builder_.Details().allow_delete = 1;
    // Deleting removes the order and leaves its customer, so the delete action needs the order's
    // key alone.
    builder_.Details().delete_table = Qualified(orders_);
  }

  TBuiltActions Build() {
    // The callback answers the question about links to an empty detail page. Saying no would end
    // in kLinksDeclined, so kNone also shows that the question did not stand in the way.
    EXPECT_EQ(builder_.CheckBuild([] { return false; }), SearchBuildProblem::kNone);
    // "Update1" is reported as taken, which is why the tests look for "Update2".
    return builder_.BuildActions([](const std::string& name) { return name == "Update1"; });
  }

  std::string customers_, orders_;
  CTableInfo* c_ = nullptr;
  CTableInfo* o_ = nullptr;
  TSearchBuilderModel builder_;
};

INSTANTIATE_TEST_SUITE_P(Databases, SearchBuilderTest,
                         ::testing::Values(test::kSqlite, test::kPostgres),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_P(SearchBuilderTest, BuildsTheWholeChain) {
  MakeBuilder();
  const TBuiltActions actions = Build();
  // Each entry is the parent's name, a slash and the action's name; the branches themselves stand
  // without a parent. The list also fixes the order of the branches, with the error branch after
  // the four functions and Return last.
  EXPECT_EQ(
      Outline(actions),
      (std::vector<std::string>{
          "IfForm", "IfForm/Form", "ElseIfList", "ElseIfList/RecordList", "ElseIfDetail",
          "ElseIfDetail/RecordDetail", "ElseIfUpdate", "ElseIfUpdate/Update2",
          "ElseIfUpdate/UpdateResponse", "ElseIfDelete", "ElseIfDelete/Delete",
          "ElseIfDelete/DeleteResponse", "ElseError", "ElseError/InvalidFunction", "Return"}));
  // The list's first column became the link to the detail page.
  EXPECT_EQ(builder_.Records().Columns().front()->display_format, kShowDetailLink);
  auto* list = Find<TSearchSpecification>(actions, "RecordList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(HostOf(*list), "");  // the builder's definition is the file's default here
  const std::string html = Results(*list);
  // A list row joins a customer with an order, so the link has to carry both keys. Values are
  // URL-encoded because they become part of an address.
  EXPECT_TRUE(Contains(html, "<A HREF=\"<@CGI><@APPFILE>?_function=detail&" + Uid(customers_, 1) +
                                 "=<@COLUMN \"" + Qualified(customers_) + ".id\" ENCODING=URL>&" +
                                 Uid(orders_, 2) + "="))
      << html;
}

TEST_P(SearchBuilderTest, FormListDetailUpdateAndDeleteRunOnTheDatabase) {
  MakeBuilder();
  const TBuiltActions actions = Build();
  // A field is named after the bare table, without the schema that Qualified adds, so the same
  // name holds for both databases. Key arguments are built from the qualified name instead.
  const std::string name_field = customers_ + "_FirstName";

  // The form posts the name under the field that the list's criterion reads.
  const std::string form = Results(*Find<TQuerySpecification>(actions, "Form"));
  // A VARCHAR(40) allows what the catalog says it holds: 40 bytes, or 160 where the driver
  // counts four bytes a character.
  const std::string longest = std::to_string(CatalogColumn(c_, "First Name")->GetLength());
  EXPECT_GE(CatalogColumn(c_, "First Name")->GetLength(), 40);
  EXPECT_TRUE(Contains(
      form, "<INPUT NAME=\"" + name_field + "\" TYPE=TEXT SIZE=40 MAXLENGTH=" + longest + " "))
      << form;
  auto* list = Find<TSearchSpecification>(actions, "RecordList");
  FakeQueryRequest search;
  // A text column is searched by its beginning unless told otherwise, so "Sm" finds Smith and
  // Smythe and leaves out Brown.
  search.args = {{name_field, "Sm"}};
  std::vector<std::string> rows;
  std::string sql;
  ASSERT_EQ(RunAction(*list, search, &rows, &sql), Status::Ok)
      << sql << ::testing::PrintToString(search.errors);
  // Keys first (not on the page), then the page's columns; sorted by item.
  EXPECT_EQ(rows, (std::vector<std::string>{"2|11|Smythe|ink", "1|10|Smith|pen"})) << sql;

  // The detail reads the record of the link's keys.
  auto* detail = Find<TSearchSpecification>(actions, "RecordDetail");
  FakeQueryRequest open;
  open.args = {{Uid(customers_, 1), "1"}, {Uid(orders_, 2), "10"}};
  // The list's two rows are still in the vector, and the next comparison expects the detail's row
  // alone.
  rows.clear();
  ASSERT_EQ(RunAction(*detail, open, &rows, &sql), Status::Ok) << sql;
  EXPECT_EQ(rows, (std::vector<std::string>{"1|10|Smith|Boston|pen"}));

  // The detail's inputs are named as the update reads them; the stored city is preselected.
  const std::string page = Results(*detail);
  // The input has the same name as the one on the search form. The update reads it under that
  // name, so renaming it on one side would lose what the user typed.
  EXPECT_TRUE(Contains(page, "<INPUT NAME=\"" + name_field + "\" TYPE=TEXT")) << page;
  EXPECT_TRUE(Contains(page, "<SELECT NAME=\"" + customers_ + "_city\" SIZE=1>"));
  EXPECT_TRUE(Contains(page, "<OPTION VALUE=\"New York\" <@IFEQUAL <@COLUMN \"" +
                                 Qualified(customers_) + ".city\"> \"New York\">SELECTED</@IF>>"))
      << page;
  // The order's key travels in a hidden input, under the name that the delete action reads.
  EXPECT_TRUE(
      Contains(page, "<INPUT TYPE=HIDDEN NAME=\"" + Uid(orders_, 1) + "\" VALUE=\"<@COLUMN"));

  auto* update = Find<TUpdateSpecification>(actions, "Update2");
  ASSERT_NE(update, nullptr);
  FakeQueryRequest save;
  // The key 2 picks Smythe's row. The expected rows show that it alone changes, to Zed and Boston,
  // while customers 1 and 3 keep their values.
  save.args = {{Uid(customers_, 1), "2"}, {name_field, "Zed"}, {customers_ + "_city", "Boston"}};
  ASSERT_EQ(RunAction(*update, save, nullptr, &sql), Status::Ok) << sql;
  EXPECT_EQ(Rows("SELECT id, \"First Name\", city FROM " + customers_ + " ORDER BY id"),
            (std::vector<std::string>{"1|Smith|Boston", "2|Zed|Boston", "3|Brown|Boston"}));

  auto* remove = Find<TDeleteSpecification>(actions, "Delete");
  ASSERT_NE(remove, nullptr);
  FakeQueryRequest drop;
  // Order 12 belongs to customer 3. Orders 10 and 11 remain afterwards.
  drop.args = {{Uid(orders_, 1), "12"}};
  ASSERT_EQ(RunAction(*remove, drop, nullptr, &sql), Status::Ok) << sql;
  EXPECT_EQ(Rows("SELECT oid FROM " + orders_ + " ORDER BY oid"),
            (std::vector<std::string>{"10", "11"}));
}

TEST_P(SearchBuilderTest, HostileArgumentsChangeNoOtherRow) {
  MakeBuilder();
  const TBuiltActions actions = Build();
  auto* update = Find<TUpdateSpecification>(actions, "Update2");
  auto* remove = Find<TDeleteSpecification>(actions, "Delete");
  // The same query runs before and after the loop, so the comparison covers the whole table and
  // not just the row named by the key.
  const std::string before_c =
      "SELECT id, \"First Name\", city FROM " + customers_ + " ORDER BY id";
  const std::vector<std::string> customers = Rows(before_c);
  // Pasted into the condition as they are, the first and third keys would match every row. The
  // empty key covers another case: a criterion that is skipped when its value is empty would leave
  // the statement without a condition.
  for (const char* key : {"1 OR 1=1", "", "1) OR (1=1"}) {
    FakeQueryRequest save;
    save.args = {{Uid(customers_, 1), key}, {customers_ + "_FirstName", "X"}};
    (void)RunAction(*update, save);  // the database may refuse the value; it changes nothing
    FakeQueryRequest drop;
    drop.args = {{Uid(orders_, 1), key}};
    (void)RunAction(*remove, drop);
  }
  EXPECT_EQ(Rows(before_c), customers);
  // Three orders were inserted by MakeTables, and three must be left.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + orders_), (std::vector<std::string>{"3"}));
}

TEST_P(SearchBuilderTest, RefusesUpdatesAndDeletesWithoutKeys) {
  MakeBuilder();
  // A table accepted without a join and without a key, its column made editable.
  Run("CREATE TABLE " + Table("n") + " (note VARCHAR(20))");
  // The empty key list is the point of this table: its rows cannot be told apart by a key.
  CTableInfo* notes = LoadTable(Table("n"), {});
  const int32_t key = Place(builder_.Details(), notes, "note");
  builder_.Details().FindColumn(key)->allow_update = 1;
  TSearchGroupSpecification group;
  builder_.WriteGroupAction(group);
  // The model is written to a group and read back into itself, as if the file had been closed and
  // opened. The three tables come back, but not the fact that one was accepted without a join.
  builder_.ReadGroupAction(group);
  EXPECT_EQ(builder_.Tables().size(), 3u);
  EXPECT_EQ(builder_.FindTableWithoutKey(), Qualified(Table("n")));
  // After reopening, the table that was accepted without a join still has to be joined.
  test::CScriptedUi::Get().QueueDialog([](QDialog&) { return 1; });
  EXPECT_EQ(builder_.CheckBuild({}), SearchBuildProblem::kTablesNotJoined);

  // Joined, it still has no key: neither an update nor a delete is built on it.
  auto join = std::make_unique<CJoinInfo>();
  join->table1 = Qualified(Table("n"));
  join->column1 = "note";
  join->table2 = Qualified(customers_);
  join->column2 = "city";
  builder_.Joins().AppendObject(std::move(join));
  std::string table;
  // The second argument receives the name of the table at fault, for use in a message.
  EXPECT_EQ(builder_.CheckBuild({}, &table), SearchBuildProblem::kNoPrimaryKey);
  EXPECT_EQ(table, Qualified(Table("n")));
}

TEST_P(SearchBuilderTest, LookupsAreReadUnderTheirFinalNames) {
  MakeBuilder();
  // Two criteria on the same column would both like to call their lookup by the table, the column
  // and "_SQL". Together with the name reported as taken below, this forces two renames.
  for (int i = 0; i < 2; ++i) {
    const int32_t key = Place(builder_.Search(), c_, "city");
    TColumnInfo* column = builder_.Search().FindColumn(key);
    column->user_enters = 0;
    column->value_source = 2;
    column->fixed_value = "SELECT 'Boston'";
  }
  // With the plain name taken, the first lookup needs a new one, and the second must differ from
  // both. The criteria have to be written with the names that result, not with those first
  // proposed.
  const TBuiltActions actions = builder_.BuildActions(
      [this](const std::string& name) { return name == customers_ + "_city_SQL"; });
  std::vector<std::string> lookups;
  for (const TBuiltAction& action : actions) {
    // "cust" is the type of an action that runs its own SQL, here the two lookups.
    if (action.spec->GetType() == "cust"_cc) {
      lookups.push_back(action.parent + "/" + action.spec->Name().GetString());
    }
  }
  ASSERT_EQ(lookups.size(), 2u);
  CCriteriaArray criteria;
  Find<TSearchSpecification>(actions, "RecordList")->GetCriteria(criteria);
  // Criterion 0 is the name that MakeBuilder placed; 1 and 2 are the two cities, in the order in
  // which they were added.
  ASSERT_EQ(criteria.size(), 3u);
  const std::string first = lookups[0].substr(lookups[0].find('/') + 1);
  const std::string second = lookups[1].substr(lookups[1].find('/') + 1);
  EXPECT_NE(first, customers_ + "_city_SQL");
  EXPECT_NE(first, second);
  EXPECT_EQ(std::string(criteria[1].value.GetString()), "<@ACTIONRESULT " + first + " 1>");
  EXPECT_EQ(std::string(criteria[2].value.GetString()), "<@ACTIONRESULT " + second + " 1>");
  // The lookups sit in the same branch as the list that reads their results.
  EXPECT_EQ(lookups[0].substr(0, lookups[0].find('/')), "ElseIfList");
}

TEST_P(SearchBuilderTest, PageModelsKeepTheirChoicesConsistent) {
  MakeTables();
  // Titles of columns of other tables are numbered; removing columns keeps sort and delete sane.
  const int32_t a = Place(builder_.Records(), c_, "id");
  const int32_t b = Place(builder_.Records(), o_, "oid");
  // The title comes from the column name with its first letter made upper case.
  EXPECT_EQ(builder_.Records().FindColumn(a)->title, "Id");
  EXPECT_EQ(builder_.Records().FindColumn(b)->title, "Oid");
  auto twin = std::make_unique<TColumnInfo>(*CatalogColumn(o_, "item"));
  twin->title = "Id";
  const int32_t t = builder_.Records().AddColumn(std::move(twin));
  // "Id" is already the title of the customers' key on this page, so the new column gets a number:
  // "Id1".
  EXPECT_EQ(builder_.Records().FindColumn(t)->title, "Id1");
  builder_.Records().SetSort(a, 2);
  builder_.Records().SetSort(t, 1);
  // Removing a sorted column must also take it out of the sort order, or the order would name a
  // column that is no longer there. The other one, t, stays.
  builder_.Records().RemoveColumn(a);
  ASSERT_EQ(builder_.Records().SortColumns().size(), 1u);
  EXPECT_EQ(builder_.Records().SortColumns()[0].key, t);

  const int32_t d1 = Place(builder_.Details(), c_, "city");
  const int32_t d2 = Place(builder_.Details(), o_, "item");
  builder_.Details().allow_delete = 1;
  builder_.Details().delete_table = Qualified(orders_);
  // This takes away the customers' column, and deleting orders remains possible because one of
  // their columns is still on the page.
  builder_.Details().RemoveColumn(d1);
  EXPECT_EQ(builder_.Details().delete_table, Qualified(orders_));
  // The last column of the delete table goes here, and permission to delete goes with it.
  builder_.Details().RemoveColumn(d2);
  EXPECT_EQ(builder_.Details().allow_delete, 0);

  // A column on all three pages gives one column-information record; a column shown twice is
  // selected once.
  builder_.Tables() = {Qualified(customers_)};
  Place(builder_.Search(), c_, "city");
  Place(builder_.Details(), c_, "city");
  Place(builder_.Records(), c_, "city");
  // The second city on the same page is intended: it could be shown in two ways, yet the query
  // needs to fetch it once.
  Place(builder_.Records(), c_, "city");
  CColumnInfoArray info;
  builder_.BuildColumnInfos(info);
  // Each comparison adds 0 or 1, so the sum is the number of records for city. Columns from the
  // first half of the test do not count.
  int cities = 0;
  for (const TColumnInfoRecord& record : info)
    cities += std::string(record.column.GetString()) == "city";
  EXPECT_EQ(cities, 1);
  CSearchColumnArray select;
  builder_.Records().BuildSelectColumns(select);
  int selected = 0;
  for (const TSearchColumnRecord& record : select)
    selected += std::string(record.column.GetString()) == "city";
  EXPECT_EQ(selected, 1);
}

TEST_P(SearchBuilderTest, RecordListPagesAndRefusals) {
  MakeBuilder();
  // Two matches per page make paging visible in the built list: the page size is fixed, while the
  // start row comes from the _start argument.
  builder_.Records().max_matches = 2;
  builder_.Records().show_multiple_pages = 1;
  const TBuiltActions actions = Build();
  auto* list = Find<TSearchSpecification>(actions, "RecordList");
  CText text;
  list->GetMaxMatches(text);
  EXPECT_STREQ(text.GetString(), "2");
  list->GetStartRow(text);
  EXPECT_STREQ(text.GetString(), "<@ARG _start>");
  EXPECT_EQ(list->GetCountTotalRows(), 1);
  // The form's own address carries _start=1, so a new search begins at the first row.
  EXPECT_TRUE(Contains(Results(*Find<TQuerySpecification>(actions, "Form")), "&_start=1\">"));

  // Links to a detail page that has no columns: Yes turns only the links to text.
  TSearchBuilderModel links;
  // This model has a list but no detail column, so its detail link would lead nowhere and the
  // check has to ask.
  links.Tables() = {Qualified(customers_)};
  const int32_t name =
      links.Records().AddColumn(std::make_unique<TColumnInfo>(*CatalogColumn(c_, "First Name")));
  const int32_t city =
      links.Records().AddColumn(std::make_unique<TColumnInfo>(*CatalogColumn(c_, "city")));
  links.Records().FindColumn(name)->display_format = kShowDetailLink;
  links.Records().FindColumn(city)->display_format = kShowMailLink;
  // Refusing leaves the link as it is. The next line can therefore ask again and agree, after
  // which the detail link is text and the mail link is untouched.
  EXPECT_EQ(links.CheckBuild([] { return false; }), SearchBuildProblem::kLinksDeclined);
  EXPECT_EQ(links.CheckBuild([] { return true; }), SearchBuildProblem::kNone);
  EXPECT_EQ(links.Records().FindColumn(name)->display_format, kShowText);
  EXPECT_EQ(links.Records().FindColumn(city)->display_format, kShowMailLink);

  TSearchBuilderModel empty;
  test::CScriptedUi::Get().QueueAnswer(Answer::kOk);
  TBuiltActions none;
  // With no tables there is nothing to build: the call returns false after showing a message, for
  // which the answer was queued above.
  EXPECT_FALSE(empty.RunBuildActions(nullptr, {}, {}, none));
  EXPECT_TRUE(test::CScriptedUi::Get().Messages().back().text.startsWith("There is not enough"));
}

}  // namespace
}  // namespace velmo

namespace velmo {
namespace {

// Every list and setting of the group's pages, for comparing two saves.
struct GroupPages {
  // Everything is read through the group's getters, so two groups can be compared by content. The
  // page formats are copied out of the group, so the object does not depend on it later.
  explicit GroupPages(TSearchGroupSpecification& group) {
    group.GetJoins(joins);
    group.GetSearchColumns(search);
    group.GetSearchFieldValues(search_values);
    group.GetListColumns(list);
    group.GetListSort(sort);
    group.GetDetailColumns(detail);
    group.GetDetailFieldValues(detail_values);
    formats = {*group.GetSearchPageFormat(), *group.GetListPageFormat(),
               *group.GetDetailPageFormat()};
    CText text;
    // These getters share one signature and can be called in a loop. Their order fixes the
    // position of each text, so equal positions in two objects hold the same setting.
    for (auto get :
         {&TSearchGroupSpecification::GetSearchButtonTitle,
          &TSearchGroupSpecification::GetSearchResetButtonTitle,
          &TSearchGroupSpecification::GetSaveButtonTitle,
          &TSearchGroupSpecification::GetDetailResetButtonTitle,
          &TSearchGroupSpecification::GetDeleteButtonTitle, &TSearchGroupSpecification::GetMaxRows,
          &TSearchGroupSpecification::GetDeleteTable}) {
      (group.*get)(text);
      texts.emplace_back(text.GetString());
    }
    // Two numeric settings share one string, for example "11" when both are 1.
    texts.push_back(std::to_string(group.GetShowMultiplePages()) +
                    std::to_string(group.GetAllowDelete()));
  }
  // The defaulted comparison covers every member, so a list added to the struct is compared
  // without a change here.
  bool operator==(const GroupPages&) const = default;

  CJoinInfoArray joins;
  CSearchColumnInfoArray search;
  CFieldValueInfoArray search_values;
  CListColumnInfoArray list;
  CSortColumnInfoArray sort;
  CDetailColumnInfoArray detail;
  CFieldValueInfoArray detail_values;
  std::vector<TPageFormatRecord> formats;
  std::vector<std::string> texts;
};

TEST_P(SearchBuilderTest, EveryOptionSurvivesReopeningAndSavingTwice) {
  MakeBuilder();
  Run("ALTER TABLE " + customers_ + " ADD COLUMN vip BOOLEAN");
  // The catalog entries loaded by MakeBuilder do not know the new column. They are discarded and
  // both tables loaded again, since c_ and o_ must not be used after DeleteAll.
  services_.tables.DeleteAll();
  c_ = LoadTable(customers_, {"id"});
  o_ = LoadTable(orders_, {"oid"});
  // Every option set somewhere, titles made equal by the user, a bool column with its radios.
  TColumnInfo* search = builder_.Search().Columns().front();
  search->op = kUserOperator;
  search->include_empty = 1;
  search->title = "Same";
  const int32_t vip = Place(builder_.Search(), c_, "vip");
  builder_.Search().FindColumn(vip)->data_type = "bool"_cc;
  // The type is set before the defaults are applied, because the defaults depend on it: for a bool
  // they choose radios and fill in the three values.
  builder_.Search().FindColumn(vip)->ApplyTypeDefaults();
  // The same title is given a second time on purpose. Adding a column would number it, but a title
  // chosen by the user has to survive as it is.
  builder_.Search().FindColumn(vip)->title = "Same";
  const int32_t fixed = Place(builder_.Search(), c_, "city");
  builder_.Search().FindColumn(fixed)->user_enters = 0;
  builder_.Search().FindColumn(fixed)->value_source = 2;
  builder_.Search().FindColumn(fixed)->fixed_value = "SELECT 'Boston'";
  builder_.Search().buttons[0].caption = "Go";
  builder_.Search().format.border = "2";
  // The last list column is the order's item, the first being the customer's name.
  TColumnInfo* list = builder_.Records().Columns().back();
  list->display_format = kShowImageFile;
  list->image_path = "/img";
  list->value_format = "ncom"_cc;
  list->decimals = "2";
  list->multi_line_encoding = 1;
  builder_.Records().max_matches = 7;
  builder_.Records().show_multiple_pages = 1;
  builder_.Records().format.background_color = "yellow";
  TColumnInfo* detail = builder_.Details().Columns().front();
  detail->input_kind = kInputText;
  detail->text.multi_line = 1;
  detail->text.SetRows(4);
  detail->text.default_text = "none";
  detail->further_flag = 1;
  builder_.Details().buttons[2].caption = "Remove";

  TSearchGroupSpecification first;
  builder_.WriteTexts(first);
  builder_.SaveToGroup(first);
  TSearchBuilderModel reopened;
  reopened.LoadFromGroup(first, false);
  EXPECT_EQ(reopened.Tables(), builder_.Tables());
  // On reopening, keys follow the stored order: 1 is the name, 2 is vip, 3 is the city. The title
  // is still "Same" and has not become "Same1".
  EXPECT_EQ(reopened.Search().FindColumn(2)->title, "Same");
  EXPECT_EQ(reopened.Search().FindColumn(2)->values.GetCount(), 3u);
  // The second group shows whether one reopening loses anything, the third whether repeated saving
  // keeps changing the result.
  TSearchGroupSpecification second;
  reopened.SaveToGroup(second);
  TSearchBuilderModel again;
  again.LoadFromGroup(second, false);
  TSearchGroupSpecification third;
  again.SaveToGroup(third);
  const GroupPages a(first), b(second);
  // The first two saves are compared part by part, so that a failure names the list that differs.
  // The last pair is compared as a whole.
  EXPECT_EQ(a.joins, b.joins);
  EXPECT_EQ(a.search, b.search);
  EXPECT_EQ(a.search_values, b.search_values);
  EXPECT_EQ(a.list, b.list);
  EXPECT_EQ(a.sort, b.sort);
  EXPECT_EQ(a.detail, b.detail);
  EXPECT_EQ(a.detail_values, b.detail_values);
  EXPECT_EQ(a.texts, b.texts);
  EXPECT_TRUE(a.formats == b.formats);
  EXPECT_TRUE(GroupPages(second) == GroupPages(third));

  // Built from the reopened group, the chain runs as the original's: the form's name filter
  // reaches the list.
  TBuiltActions actions;
  ASSERT_TRUE(again.RunBuildActions(&third, {}, {}, actions));
  // No names are reported as taken this time, so the lookup keeps its plain name.
  auto* lookup = Find<TCustomSpecification>(actions, customers_ + "_city_SQL");
  ASSERT_NE(lookup, nullptr);
  const std::string form = Results(*Find<TQuerySpecification>(actions, "Form"));
  // kUserOperator puts a second input beside the field, named with "_op", where the user picks how
  // to compare.
  EXPECT_TRUE(Contains(form, "<SELECT NAME=\"" + customers_ + "_FirstName_op\" SIZE=1>")) << form;
  EXPECT_TRUE(Contains(form, "<INPUT TYPE=SUBMIT VALUE=\"Go\">"));
  EXPECT_TRUE(Contains(form, "<TABLE BORDER=2>"));
}

}  // namespace
}  // namespace velmo

namespace velmo {
namespace {

TEST(BuilderTypeDefaults, FieldsFollowTheColumnType) {
  // A column type and its catalog length, followed by the input size, maximum length and
  // multi-line setting expected from them.
  struct Case {
    FourCC type;
    int32_t length;
    int16_t size;
    int32_t max_length;
    int32_t multi_line;
  };
  // Text inputs are as wide as the column but at most 40: a length of 255 gives 40, one of 25
  // gives 25. A "text" column of length 0 takes the largest 32-bit integer as its limit. For
  // dates, money and timestamps size and limit come from the type, so the money column's length of
  // 8 plays no part.
  for (const Case& c : {Case{"vcha"_cc, 255, 40, 255, 0}, Case{"vcha"_cc, 25, 25, 25, 0},
                        Case{"text"_cc, 0, 40, 2147483647, 0}, Case{"lcha"_cc, 10, 10, 10, 1},
                        Case{"date"_cc, 0, 10, 20, 0}, Case{"mone"_cc, 8, 10, 30, 0},
                        Case{"tims"_cc, 0, 23, 36, 0}}) {
    CColumnInfo catalog;
    catalog.SetName("some_name");
    catalog.SetTable("t");
    catalog.SetDataType(static_cast<int32_t>(c.type.Value()));
    catalog.SetLength(c.length);
    // This constructor applies the type defaults itself, while the form column further down needs
    // a call to ApplyTypeDefaults.
    TColumnInfo search(catalog);
    EXPECT_EQ(search.text.GetSize(), c.size) << c.type.ToString();
    EXPECT_EQ(search.text.max_length, c.max_length) << c.type.ToString();
    EXPECT_EQ(search.text.multi_line, c.multi_line) << c.type.ToString();
    // The underscore becomes a blank and the first letter a capital.
    EXPECT_EQ(search.title, "Some name");
    const bool text = c.type == "vcha"_cc || c.type == "text"_cc || c.type == "lcha"_cc;
    // Text columns default to comparing the beginning, the others to equality.
    EXPECT_EQ(search.op, text ? "swth"_cc : "iseq"_cc) << c.type.ToString();

    CNRFormColumnInfo form;
    form.SetName("some_name");
    form.SetDataType(static_cast<int32_t>(c.type.Value()));
    form.SetSize(c.length);
    form.ApplyTypeDefaults();
    EXPECT_EQ(form.GetTextOptions().GetSize(), c.size) << c.type.ToString();
    EXPECT_EQ(form.GetTextOptions().max_length, c.max_length) << c.type.ToString();
    EXPECT_EQ(form.GetTitle(), "Some name");
  }
  // Yes or no: three radios on the search form (with Ignore), two on the new-record form.
  TColumnInfo flag("t", "ok", 1, "bool"_cc, 0);
  EXPECT_EQ(flag.input_kind, kInputRadios);
  ASSERT_EQ(flag.values.GetCount(), 3u);
  // The third radio has an empty value, so choosing it puts no condition on the column.
  EXPECT_EQ(dynamic_cast<CFieldValue*>(flag.values.GetObjectAt(2))->value, "");
  CNRFormColumnInfo form_flag;
  form_flag.SetDataType(static_cast<int32_t>("bool"_cc.Value()));
  form_flag.ApplyTypeDefaults();
  // The second call is deliberate: defaults applied twice must not add their radios twice, so the
  // count below is still two.
  form_flag.ApplyTypeDefaults();
  EXPECT_EQ(form_flag.GetFieldType(), kFieldRadios);
  ASSERT_EQ(form_flag.GetValueList().GetCount(), 2u);
  EXPECT_EQ(dynamic_cast<CFieldValue*>(form_flag.GetValueList().GetObjectAt(0))->name, "true");
}

TEST(BuilderTables, DroppedTablesJoinThroughThePrompt) {
  TSearchBuilderModel builder;
  CTableDragList drop;
  CTableInfo orders;
  orders.SetName("orders");
  CTableInfo customers;
  customers.SetName("Customers");
  CTableInfo items;
  items.SetName("items");
  drop.AddTable(&items);
  drop.AddTable(&customers);
  drop.AddTable(&orders);
  // The table is listed in lower case while the dropped one is "Customers", which tests that names
  // are compared without regard to case.
  builder.Tables() = {"customers"};
  std::vector<std::string> asked;
  // The callback stands in for the join prompt. It fills in the two columns; the builder supplies
  // the table names, as the checks on join show.
  EXPECT_TRUE(builder.AcceptTables(drop, [&](const std::string& table, CJoinInfo& join) {
    asked.push_back(table);
    if (table == "items") return JoinAnswer::kCancel;
    join.column1 = "cust_id";
    join.column2 = "id";
    return JoinAnswer::kDefine;
  }));
  // A table listed already (in any case) asks nothing; a cancelled one leaves the drop.
  EXPECT_EQ(asked, (std::vector<std::string>{"orders", "items"}));
  EXPECT_EQ(builder.Tables(), (std::vector<std::string>{"customers", "orders"}));
  // Customers and orders stay in the drop; items was cancelled and is gone.
  ASSERT_EQ(drop.GetCount(), 2);
  EXPECT_EQ(drop.GetAt(0)->GetName(), "Customers");
  ASSERT_EQ(builder.Joins().GetCount(), 1u);
  const auto* join = dynamic_cast<const CJoinInfo*>(builder.Joins().GetObjectAt(0));
  // The new table is on the left of the join and the one already listed on the right, so cust_id
  // belongs to orders and id to customers.
  EXPECT_EQ(join->table1, "orders");
  EXPECT_EQ(join->table2, "customers");
  EXPECT_TRUE(builder.IsTableJoined("ORDERS"));
}

}  // namespace
}  // namespace velmo
