// The builders' chains as a user gets them: built into an application file, saved, and run by
// the test host on a real database, following only the links and forms of the pages they give.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/appfile/action_tree_model.h"
#include "editor/appfile/win_query_document.h"
#include "editor/builders/record_builder.h"
#include "editor/builders/search_builder.h"
#include "editor/common/ds_pref.h"
#include "editor/common/join_info.h"
#include "editor/common/table_drag_list.h"
#include "model/actions/builder_groups.h"
#include "model/actions/search_specification.h"
#include "model/data_file.h"
#include "tests/editor/builders/browser.h"
#include "tests/editor/builders/builder_fixture.h"

namespace velmo {
namespace {

using test::Browser;
using test::WebForm;
using test::WebPage;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class GeneratedAppTest : public test::BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    services_.snippets = true;
  }

  std::string Qualified(const std::string& table) const {
    return GetParam().postgres ? std::string("public.") + table : table;
  }

  // The test database as a builder's data source, which its group keeps.
  void UseTestDatabase(TSourceSpecification& group) const {
    group.SetHostType("odbc"_cc);
    group.SetDataSourceName(CText(GetParam().label));
    group.SetHost(CText(GetParam().dsn));
    group.SetUser(CText(GetParam().user));
    group.SetPassword(CText(GetParam().password));
  }

  // A new application file with one builder group of the kind.
  CActionItem* NewFile(int kind) {
    document_ = std::make_unique<CWinQueryDocument>();
    document_->SetTitle(QStringLiteral("site"));
    EXPECT_TRUE(document_->OnNewDocument());
    CActionTreeModel& tree = document_->Tree();
    return tree.InsertNew(kind, "Builder", tree.Root(), 0);
  }

  std::function<bool(const std::string&)> Taken() const {
    return [this](const std::string& name) { return document_->Tree().NameExists(name); };
  }

  // Saves the file; the browser calls it by its name.
  Browser Save() {
    const QString path = dir_.filePath(QStringLiteral("site.vaf"));
    EXPECT_TRUE(document_->OnSaveDocument(path));
    return Browser(path.toStdString(), "http://localhost/cgi-bin/velmo/site.vaf");
  }

  // Drops a catalog table's columns on a page, as the pages take a drop.
  int32_t Drop(TSearchBuilderModel& builder, TInfoBase& page, CTableInfo* table, const char* column,
               JoinAnswer answer = JoinAnswer::kLater, const std::string& join_to = {},
               const std::string& join_from = {}) {
    CTableDragList drop;
    drop.AddTable(table);
    EXPECT_TRUE(builder.AcceptTables(drop, [&](const std::string&, CJoinInfo& join) {
      join.column1 = join_from;
      join.column2 = join_to;
      return answer;
    }));
    return page.AddColumn(std::make_unique<TColumnInfo>(*CatalogColumn(table, column)));
  }

  // Opens a Search Builder on the group of a new file, with the test database for its data
  // source, as the first drop gives it one.
  void OpenSearch(TSearchBuilderModel& builder) {
    group_ = NewFile(kActionSearchGroup);
    auto* spec = dynamic_cast<TSearchGroupSpecification*>(group_->Specification());
    UseTestDatabase(*spec);
    builder.LoadFromGroup(*spec, true);
  }

  // Build Actions into the group, and the file saved.
  Browser BuildSearch(TSearchBuilderModel& builder) {
    auto* spec = dynamic_cast<TSearchGroupSpecification*>(group_->Specification());
    TBuiltActions actions;
    EXPECT_TRUE(builder.RunBuildActions(
        spec, Taken(), [&] { return document_->Tree().ClearBuilderGroup(group_); }, actions));
    builder.SaveToGroup(*spec);
    CActionTreeModel& tree = document_->Tree();
    tree.InsertBuilderActions(MakeBuilderItems(tree, std::move(actions)), group_);
    return Save();
  }

  // The one form of the page whose fields include `name`.
  static WebForm FormWith(const WebPage& page, const std::string& name) {
    for (const WebForm& form : page.forms) {
      if (form.Find(name) != nullptr) return form;
    }
    ADD_FAILURE() << "no form with " << name << " in\n" << page.html;
    return {};
  }
  static std::string LinkTo(const WebPage& page, const std::string& function, size_t n = 0) {
    std::vector<std::string> links;
    for (const std::string& link : page.links) {
      if (Contains(link, "?_function=" + function)) links.push_back(link);
    }
    if (n < links.size()) return links[n];
    ADD_FAILURE() << "no link " << n << " to " << function << " in\n" << page.html;
    return {};
  }

  QTemporaryDir dir_;
  std::unique_ptr<CWinQueryDocument> document_;
  CActionItem* group_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Databases, GeneratedAppTest,
                         ::testing::Values(test::kSqlite, test::kPostgres),
                         [](const auto& info) { return std::string(info.param.label); });

// One table on all three pages, update and delete allowed.
TEST_P(GeneratedAppTest, FormListDetailUpdateAndDeleteChangeExactlyOneRow) {
  const std::string people = Table("p");
  Run("CREATE TABLE " + people +
      " (id INTEGER PRIMARY KEY, name VARCHAR(40), city VARCHAR(30), price DECIMAL(8,2))");
  Run("INSERT INTO " + people +
      " VALUES (1, 'Smith', 'O''Hare > A', 1.5), (2, 'Smythe', 'New York', 2.25), "
      "(3, 'Brown', 'Boston', 3)");
  CTableInfo* table = LoadTable(people, {"id"});
  const std::string everyone = "SELECT id, name, city, price FROM " + people + " ORDER BY id";
  const std::vector<std::string> before = Rows(everyone);

  TSearchBuilderModel builder;
  OpenSearch(builder);
  Drop(builder, builder.Search(), table, "name");
  Drop(builder, builder.Records(), table, "name");
  Drop(builder, builder.Records(), table, "city");
  for (const char* column : {"name", "city", "price"}) {
    builder.Details().FindColumn(Drop(builder, builder.Details(), table, column))->allow_update = 1;
  }
  TColumnInfo* city = builder.Details().Columns()[1];
  city->input_kind = kInputPopup;
  for (const char* place : {"Boston", "New York", "O'Hare > A"})
    city->values.AppendObject(std::make_unique<CFieldValue>(place, place));
  builder.Details().allow_delete = 1;
  builder.Details().delete_table = Qualified(people);
  Browser browser = BuildSearch(builder);

  // The file without a function shows the search form.
  const WebPage home = browser.Open(browser.Base());
  ASSERT_EQ(home.errors, "") << home.html;
  WebForm search = FormWith(home, "name");
  ASSERT_TRUE(search.Set("name", "Sm"));
  const WebPage list = browser.Submit(search);
  ASSERT_EQ(list.errors, "") << list.html;
  EXPECT_TRUE(Contains(list.html, "Smythe"));
  // Without pages the list does not count all matches, and says nothing of them.
  EXPECT_TRUE(Contains(list.html, "<P>Matches 1 to 2.</P>")) << list.html;
  EXPECT_FALSE(Contains(list.html, "Brown")) << list.html;

  // The second match's link opens its record, its city chosen in the pop-up.
  const WebPage detail = browser.Open(LinkTo(list, "detail", 1));
  ASSERT_EQ(detail.errors, "") << detail.html;
  WebForm update = FormWith(detail, "price");
  EXPECT_EQ(update.Find("name")->value, "Smythe") << detail.html;
  ASSERT_EQ(update.Find("city")->options.size(), 3u);
  EXPECT_TRUE(update.Find("city")->options[1].second) << detail.html;
  // A value with an apostrophe and '>' is compared whole, and chosen.
  const WebForm first = FormWith(browser.Open(LinkTo(list, "detail", 0)), "city");
  EXPECT_FALSE(first.Find("city")->options[1].second);
  EXPECT_TRUE(first.Find("city")->options[2].second);
  EXPECT_EQ(update.Find("price")->value.substr(0, 4), "2.25");

  ASSERT_TRUE(update.Set("name", "Smithers"));
  // The decimal's field takes a price with its cents, whatever size the driver reports for it.
  ASSERT_TRUE(update.Set("price", "12.50")) << detail.html;
  const WebPage updated = browser.Submit(update);
  EXPECT_EQ(updated.errors, "") << updated.html;
  EXPECT_TRUE(Contains(updated.html, "Record Updated")) << updated.html;
  std::vector<std::string> expected = before;
  std::vector<std::string> after = Rows(everyone);
  ASSERT_EQ(after.size(), expected.size());
  EXPECT_EQ(after[1].substr(0, 24), "2|Smithers|New York|12.5") << after[1];
  after[1] = expected[1];
  EXPECT_EQ(after, expected);

  // The record opened again is deleted by its own delete form.
  const WebPage again = browser.Open(LinkTo(list, "detail", 1));
  EXPECT_EQ(FormWith(again, "name").Find("name")->value, "Smithers");
  const WebPage deleted = browser.Submit(FormWith(again, "_function"));
  EXPECT_EQ(deleted.errors, "") << deleted.html;
  EXPECT_TRUE(Contains(deleted.html, "Record Deleted")) << deleted.html;
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(Rows(everyone), expected);
}

// Two joined tables, one with a column whose name has a blank; on PostgreSQL with their owner.
TEST_P(GeneratedAppTest, JoinedTablesUpdateBothAndDeleteFromOne) {
  const std::string customers = Table("c");
  const std::string orders = Table("o");
  Run("CREATE TABLE " + customers +
      " (id INTEGER PRIMARY KEY, \"First Name\" VARCHAR(40), city VARCHAR(30))");
  Run("CREATE TABLE " + orders + " (oid INTEGER PRIMARY KEY, cust_id INTEGER, item VARCHAR(40))");
  Run("INSERT INTO " + customers +
      " VALUES (1, 'Smith', 'Boston'), (2, 'Smythe', 'New York'), (3, 'Brown', 'Boston')");
  Run("INSERT INTO " + orders + " VALUES (10, 1, 'pen'), (11, 2, 'ink'), (12, 3, 'nib')");
  CTableInfo* c = LoadTable(customers, {"id"});
  CTableInfo* o = LoadTable(orders, {"oid"});
  const std::string all_customers =
      "SELECT id, \"First Name\", city FROM " + customers + " ORDER BY id";
  const std::string all_orders = "SELECT oid, cust_id, item FROM " + orders + " ORDER BY oid";

  TSearchBuilderModel builder;
  OpenSearch(builder);
  Drop(builder, builder.Search(), c, "First Name");
  Drop(builder, builder.Records(), c, "First Name");
  // The second table joins the first through the join prompt.
  const int32_t item =
      Drop(builder, builder.Records(), o, "item", JoinAnswer::kDefine, "id", "cust_id");
  builder.Records().SetSort(item, 1);
  for (auto [table, column] : {std::pair{c, "First Name"}, {c, "city"}, {o, "item"}}) {
    builder.Details().FindColumn(Drop(builder, builder.Details(), table, column))->allow_update = 1;
  }
  builder.Details().allow_delete = 1;
  builder.Details().delete_table = Qualified(orders);
  ASSERT_EQ(builder.Tables(), (std::vector<std::string>{Qualified(customers), Qualified(orders)}));
  Browser browser = BuildSearch(builder);

  const WebPage home = browser.Open(browser.Base());
  ASSERT_EQ(home.forms.size(), 1u) << home.html;
  ASSERT_EQ(home.forms[0].fields.size(), 3u) << home.html;  // the name, Find and Reset
  WebForm search = home.forms[0];
  ASSERT_TRUE(search.Set(search.fields[0].name, "Sm"));
  const WebPage list = browser.Submit(search);
  ASSERT_EQ(list.errors, "") << list.html;
  ASSERT_TRUE(Contains(list.html, "ink")) << list.html;
  EXPECT_FALSE(Contains(list.html, "nib")) << list.html;

  // Sorted by item: the first row is Smythe's ink.
  const WebPage detail = browser.Open(LinkTo(list, "detail", 0));
  ASSERT_EQ(detail.errors, "") << detail.html;
  ASSERT_EQ(detail.forms.size(), 2u) << detail.html;
  WebForm update = detail.forms[0];
  const std::vector<std::pair<std::string, std::string>> shown = update.Submission();
  ASSERT_EQ(shown.size(), 3u) << detail.html;
  EXPECT_EQ(shown[0].second, "Smythe");
  EXPECT_EQ(shown[1].second, "New York");
  EXPECT_EQ(shown[2].second, "ink");
  const std::vector<std::string> customers_before = Rows(all_customers);
  const std::vector<std::string> orders_before = Rows(all_orders);
  ASSERT_TRUE(update.Set(shown[0].first, "Zed"));
  ASSERT_TRUE(update.Set(shown[2].first, "quill"));
  const WebPage updated = browser.Submit(update);
  EXPECT_EQ(updated.errors, "") << updated.html;
  std::vector<std::string> customers_after = customers_before;
  customers_after[1] = "2|Zed|New York";
  std::vector<std::string> orders_after = orders_before;
  orders_after[1] = "11|2|quill";
  EXPECT_EQ(Rows(all_customers), customers_after);
  EXPECT_EQ(Rows(all_orders), orders_after);

  const WebPage deleted = browser.Submit(detail.forms[1]);
  EXPECT_EQ(deleted.errors, "") << deleted.html;
  orders_after.erase(orders_after.begin() + 1);
  EXPECT_EQ(Rows(all_orders), orders_after);
  EXPECT_EQ(Rows(all_customers), customers_after);
}

// Five matches, two a page: Next and Previous keep the filter and are there only where they lead
// somewhere.
TEST_P(GeneratedAppTest, NextAndPreviousKeepTheFilterAndStopAtTheEnds) {
  const std::string people = Table("p");
  Run("CREATE TABLE " + people + " (id INTEGER PRIMARY KEY, name VARCHAR(40))");
  Run("INSERT INTO " + people +
      " VALUES (1, 'Sma'), (2, 'Brown'), (3, 'Smb'), (4, 'Smc'), (5, 'Jones'), (6, 'Smd'), "
      "(7, 'Sme'), (8, 'Adams')");
  CTableInfo* table = LoadTable(people, {"id"});
  TSearchBuilderModel builder;
  OpenSearch(builder);
  Drop(builder, builder.Search(), table, "name");
  builder.Records().SetSort(Drop(builder, builder.Records(), table, "name"), 1);
  builder.Records().max_matches = 2;
  builder.Records().show_multiple_pages = 1;
  Browser browser = BuildSearch(builder);

  const auto names = [](const WebPage& page) {
    std::string out;
    for (size_t at = page.html.find("\t\tSm"); at != std::string::npos;
         at = page.html.find("\t\tSm", at + 1)) {
      out += page.html.substr(at + 2, 3) + " ";
    }
    return out;
  };
  const auto button = [](const WebPage& page, const std::string& caption) -> const WebForm* {
    for (const WebForm& form : page.forms) {
      for (const test::WebField& field : form.fields) {
        if (field.type == "SUBMIT" && field.value.starts_with(caption)) return &form;
      }
    }
    return nullptr;
  };

  WebForm search = browser.Open(browser.Base()).forms.at(0);
  ASSERT_TRUE(search.Set("name", "Sm"));
  const WebPage first = browser.Submit(search);
  EXPECT_EQ(names(first), "Sma Smb ") << first.html;
  EXPECT_TRUE(Contains(first.html, "Matches 1 to 2 of 5.")) << first.html;
  EXPECT_EQ(button(first, "Previous"), nullptr) << first.html;
  ASSERT_NE(button(first, "Next"), nullptr) << first.html;

  const WebPage second = browser.Submit(*button(first, "Next"));
  EXPECT_EQ(second.errors, "");
  EXPECT_EQ(names(second), "Smc Smd ") << second.html;
  ASSERT_NE(button(second, "Previous"), nullptr) << second.html;
  ASSERT_NE(button(second, "Next"), nullptr) << second.html;

  const WebPage third = browser.Submit(*button(second, "Next"));
  EXPECT_EQ(names(third), "Sme ") << third.html;
  EXPECT_EQ(button(third, "Next"), nullptr) << third.html;
  ASSERT_NE(button(third, "Previous"), nullptr) << third.html;

  const WebPage back = browser.Submit(*button(third, "Previous"));
  EXPECT_EQ(names(back), "Smc Smd ") << back.html;
  EXPECT_EQ(names(browser.Submit(*button(back, "Previous"))), "Sma Smb ");
}

// A required name, a list, a key from a lookup and the server's date; the response reads the
// new record back.
TEST_P(GeneratedAppTest, RecordBuilderChecksInsertsAndAnswers) {
  const std::string pets = Table("r");
  Run("CREATE TABLE " + pets +
      " (id INTEGER PRIMARY KEY, name VARCHAR(40), kind VARCHAR(10), added DATE)");
  Run("INSERT INTO " + pets + " VALUES (1, 'Tom', 'cat', '2001-02-03')");
  CTableInfo* table = LoadTable(pets, {"id"});
  const std::string all = "SELECT id, name, kind, added FROM " + pets + " ORDER BY id";

  CActionItem* group = NewFile(kActionInsertGroup);
  CRecordBuilderModel builder;
  builder.Definition().SetTypeCode(kOdbcSource);
  builder.Definition().SetText(DSText::kName, GetParam().label);
  builder.Definition().SetText(DSText::kHost, GetParam().dsn);
  builder.Definition().SetText(DSText::kUser, GetParam().user);
  builder.Definition().SetText(DSText::kPassword, GetParam().password);
  builder.Definition().SetSameDeployCredentials(true);
  for (const char* name : {"id", "name", "kind", "added"}) {
    builder.Form().GetColumns().AppendObject(
        std::make_unique<CNRFormColumnInfo>(*CatalogColumn(table, name)));
  }
  const std::vector<CNRFormColumnInfo*> columns = builder.Form().Columns();
  columns[0]->SetUserEnters(0);
  columns[0]->SetValueSource(kValueSqlStatement);
  columns[0]->SetValue("SELECT MAX(id) + 1 FROM " + pets);
  columns[1]->SetRequired(1);
  columns[2]->SetFieldType(kFieldPopup);
  columns[2]->GetValueList().AppendObject(std::make_unique<CFieldValue>("Cat", "cat"));
  columns[2]->GetValueList().AppendObject(std::make_unique<CFieldValue>("Dog", "dog"));
  columns[3]->SetUserEnters(0);
  columns[3]->SetValueSource(kValueDate);
  builder.Form().SetResponseHTML(
      "<P>Added <@COLUMN \"name\"> the <@COLUMN \"kind\"> as number <@COLUMN \"id\"> on "
      "<@COLUMN \"added\">.</P>");
  ASSERT_TRUE(builder.CanBuildActions());
  CActionTreeModel& tree = document_->Tree();
  // Another action of the file has the lookup's name already: the values read the new name.
  tree.InsertNew(kActionSearch, "id_SQL", tree.Root(), 1);
  ASSERT_TRUE(tree.ClearBuilderGroup(group));
  tree.InsertBuilderActions(MakeBuilderItems(tree, builder.BuildActions(Taken())), group);
  EXPECT_EQ(builder.LookupNames()[0], "id_SQL1");
  Browser browser = Save();

  const WebPage form = browser.Open(browser.Base());
  ASSERT_EQ(form.forms.size(), 1u) << form.html;
  EXPECT_EQ(form.forms[0].Submission(),
            (std::vector<std::pair<std::string, std::string>>{{"name", ""}, {"kind", "cat"}}));

  // Without the required name: the page says what is missing, and nothing is added.
  const WebPage missing = browser.Submit(form.forms[0]);
  EXPECT_EQ(missing.errors, "");
  EXPECT_TRUE(Contains(missing.html, "Missing Required Fields")) << missing.html;
  EXPECT_TRUE(Contains(missing.html, "<LI>Name")) << missing.html;
  EXPECT_EQ(Rows(all).size(), 1u);

  WebForm entry = form.forms[0];
  ASSERT_TRUE(entry.Set("name", "Rex"));
  ASSERT_TRUE(entry.Set("kind", "dog"));
  const WebPage added = browser.Submit(entry);
  EXPECT_EQ(added.errors, "") << added.html;
  const std::vector<std::string> rows = Rows(all);
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[1].substr(0, 11), "2|Rex|dog|2") << rows[1];
  const std::string date = rows[1].substr(10, 10);
  EXPECT_TRUE(Contains(added.html, "<P>Added Rex the dog as number 2 on " + date + ".</P>"))
      << added.html;
}

// Requests that no page of the application sends: keys and decimals that are SQL, an operator
// that the form does not offer, and markup in a field.
TEST_P(GeneratedAppTest, HostileRequestsChangeNoOtherRowAndComeBackEncoded) {
  const std::string people = Table("p");
  Run("CREATE TABLE " + people + " (id INTEGER PRIMARY KEY, name VARCHAR(40), price DECIMAL(8,2))");
  Run("INSERT INTO " + people + " VALUES (1, 'Smith', 1), (2, 'Smythe', 2.25), (3, 'Brown', 3)");
  CTableInfo* table = LoadTable(people, {"id"});
  const std::string everyone = "SELECT id, name, price FROM " + people + " ORDER BY id";
  TSearchBuilderModel builder;
  OpenSearch(builder);
  Drop(builder, builder.Search(), table, "name");
  builder.Search().FindColumn(Drop(builder, builder.Search(), table, "price"))->op = kUserOperator;
  Drop(builder, builder.Records(), table, "name");
  for (const char* column : {"name", "price"}) {
    builder.Details().FindColumn(Drop(builder, builder.Details(), table, column))->allow_update = 1;
  }
  builder.Details().allow_delete = 1;
  builder.Details().delete_table = Qualified(people);
  Browser browser = BuildSearch(builder);
  const std::vector<std::string> before = Rows(everyone);
  const std::string uid = Qualified(people);
  std::string key = uid;
  MakeFieldName(key);
  key += "_uid1";

  for (const char* hostile : {"1 OR 1=1", "1) OR (1=1", "0 OR id > 0"}) {
    const std::string value = test::EncodeForm({{"", hostile}});  // "=..."
    (void)browser.Request("_function=update&" + key + value, "name=X&price=9");
    (void)browser.Request("_function=delete&" + key + value, {});
    EXPECT_EQ(Rows(everyone), before) << hostile;
    // As a decimal it is refused, or (where the database takes any text) stored as typed.
    (void)browser.Request("_function=update&" + key + "=1", "name=Smith&price" + value);
    std::vector<std::string> after = Rows(everyone);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_TRUE(after[0] == before[0] || after[0] == "1|Smith|" + std::string(hostile)) << after[0];
    EXPECT_EQ(std::vector<std::string>(after.begin() + 1, after.end()),
              std::vector<std::string>(before.begin() + 1, before.end()));
    Run("UPDATE " + people + " SET price = 1 WHERE id = 1");
    // An operator the form does not offer still compares with values, never with SQL.
    const WebPage list = browser.Request("_function=list", "name=&price_op=isin&price" + value);
    EXPECT_FALSE(Contains(list.html, "Brown")) << hostile << list.html;
  }
  // Offered or not, "is in" works on values.
  const WebPage two = browser.Request("_function=list", "name=&price_op=isin&price=1%2C3");
  EXPECT_TRUE(Contains(two.html, "Smith") && Contains(two.html, "Brown")) << two.html;
  EXPECT_FALSE(Contains(two.html, "Smythe")) << two.html;

  // Markup typed into a field is stored as typed and shown as text.
  const WebPage home = browser.Open(browser.Base());
  WebForm search = FormWith(home, "name");
  ASSERT_TRUE(search.Set("name", "Smy"));
  const WebPage detail = browser.Open(LinkTo(browser.Submit(search), "detail"));
  WebForm update = FormWith(detail, "price");
  ASSERT_TRUE(update.Set("name", "<script>alert('x')</script>\""));
  (void)browser.Submit(update);
  std::vector<std::string> expected = before;
  expected[1] = "2|<script>alert('x')</script>\"|2.25";
  EXPECT_EQ(Rows(everyone), expected);
  ASSERT_TRUE(search.Set("name", "<s"));
  const WebPage list = browser.Submit(search);
  const WebPage shown = browser.Open(LinkTo(list, "detail"));
  for (const WebPage* page : {&list, &shown}) {
    EXPECT_FALSE(Contains(page->html, "<script>")) << page->html;
    EXPECT_TRUE(Contains(page->html, "&lt;script&gt;")) << page->html;
  }
  EXPECT_EQ(FormWith(shown, "name").Find("name")->value, "<script>alert('x')</script>\"");
}

// What a user types comes back in the Record Builder's response as text, whether the response
// reads the record back or not.
TEST_P(GeneratedAppTest, RecordBuilderResponsesShowPostedMarkupAsText) {
  const std::string notes = Table("n");
  Run("CREATE TABLE " + notes + " (id INTEGER PRIMARY KEY, body VARCHAR(80), added DATE)");
  CTableInfo* table = LoadTable(notes, {"id"});
  for (const bool read_back : {false, true}) {
    Run("DELETE FROM " + notes);
    CActionItem* group = NewFile(kActionInsertGroup);
    CRecordBuilderModel builder;
    builder.Definition().SetTypeCode(kOdbcSource);
    builder.Definition().SetText(DSText::kHost, GetParam().dsn);
    builder.Definition().SetText(DSText::kUser, GetParam().user);
    builder.Definition().SetText(DSText::kPassword, GetParam().password);
    builder.Definition().SetSameDeployCredentials(true);
    for (const char* name : {"id", "body", "added"}) {
      builder.Form().GetColumns().AppendObject(
          std::make_unique<CNRFormColumnInfo>(*CatalogColumn(table, name)));
    }
    builder.Form().Columns()[2]->SetUserEnters(0);
    builder.Form().Columns()[2]->SetValueSource(kValueDate);
    // The date is the database's to tell: showing it reads the record back.
    builder.Form().SetResponseHTML(read_back ? "[<@COLUMN \"body\">|<@COLUMN \"added\">]"
                                             : "[<@COLUMN \"body\">]");
    EXPECT_EQ(builder.ResponseNeedsSearch(), read_back);
    CActionTreeModel& tree = document_->Tree();
    ASSERT_TRUE(tree.ClearBuilderGroup(group));
    tree.InsertBuilderActions(MakeBuilderItems(tree, builder.BuildActions(Taken())), group);
    Browser browser = Save();
    const WebPage page =
        browser.Request("_function=insert", "id=4&body=%3Cb%3Ehi%3C%2Fb%3E+%26+%22you%22");
    EXPECT_EQ(page.errors, "");
    EXPECT_TRUE(Contains(page.html, "[&lt;b&gt;hi&lt;/b&gt; &amp; &quot;you&quot;"))
        << read_back << page.html;
    EXPECT_EQ(Rows("SELECT body FROM " + notes), (std::vector<std::string>{"<b>hi</b> & \"you\""}));
  }
}

// The builder group's own sections as the file holds them, by tag: the group is the first action
// of the file at path. Its parent's name is the file's to give.
std::vector<std::pair<std::string, std::string>> GroupSections(const QString& path) {
  CWinQueryDocument document;
  EXPECT_TRUE(document.OnOpenDocument(path)) << path.toStdString();
  const TQuerySpecification* group = document.Tree().Root()->Children().at(0)->Specification();
  TDataFile file;
  file.OpenImage();
  int32_t position = 0;
  TQuerySectionList sections;
  EXPECT_EQ(group->WriteSections(file, position, sections), Status::Ok);
  const std::span<const uint8_t> bytes = file.Bytes();
  std::vector<std::pair<std::string, std::string>> out;
  for (const TQuerySection& section : sections) {
    if (section.tag == "pare"_cc) continue;
    const auto from = bytes.begin() + section.offset;
    out.emplace_back(section.tag.ToString(), std::string(from, from + section.size));
  }
  return out;
}

// Every option of the three pages set; the file opened, its builder read from the group and
// stored back without any page shown, and saved: twice, and the file stays byte for byte.
TEST_P(GeneratedAppTest, EveryOptionSurvivesReopeningAndSavingTwice) {
  const std::string customers = Table("c");
  const std::string orders = Table("o");
  Run("CREATE TABLE " + customers +
      " (id INTEGER PRIMARY KEY, \"First Name\" VARCHAR(40), city VARCHAR(30), vip BOOLEAN)");
  Run("CREATE TABLE " + orders + " (oid INTEGER PRIMARY KEY, cust_id INTEGER, item VARCHAR(40))");
  CTableInfo* c = LoadTable(customers, {"id"});
  CTableInfo* o = LoadTable(orders, {"oid"});
  TSearchBuilderModel builder;
  OpenSearch(builder);
  TSearchInfo& search = builder.Search();
  TColumnInfo* name = search.FindColumn(Drop(builder, search, c, "First Name"));
  name->op = kUserOperator;
  name->include_empty = 1;
  name->title = "Same";
  TColumnInfo* vip = search.FindColumn(Drop(builder, search, c, "vip"));
  vip->data_type = "bool"_cc;
  vip->ApplyTypeDefaults();
  vip->title = "Same";
  TColumnInfo* city = search.FindColumn(Drop(builder, search, c, "city"));
  city->user_enters = 0;
  city->value_source = 2;
  city->fixed_value = "SELECT 'Boston'";
  TColumnInfo* item =
      search.FindColumn(Drop(builder, search, o, "item", JoinAnswer::kDefine, "id", "cust_id"));
  item->input_kind = kInputList;
  item->values.AppendObject(std::make_unique<CFieldValue>("Pen", "pen", 1));
  item->values.AppendObject(std::make_unique<CFieldValue>("Ink", "ink"));
  search.buttons[0].caption = "Go";
  search.format.border = "2";
  search.format.cell_padding = "4";
  search.header = "<H1>Find</H1>";
  search.no_results = "<P>None</P>";

  TRecordsInfo& records = builder.Records();
  TColumnInfo* shown = records.FindColumn(Drop(builder, records, c, "First Name"));
  shown->display_format = kShowImageFile;
  shown->image_path = "/img";
  shown->value_format = "ncom"_cc;
  shown->decimals = "2";
  shown->multi_line_encoding = 1;
  const int32_t sorted = Drop(builder, records, o, "item");
  records.FindColumn(sorted)->display_format = kShowDetailLink;
  records.SetSort(sorted, 2);
  records.max_matches = 7;
  records.show_multiple_pages = 1;
  records.format.background_color = "yellow";
  records.footer = "<P>End</P>";

  TDetailsInfo& details = builder.Details();
  TColumnInfo* edit = details.FindColumn(Drop(builder, details, c, "First Name"));
  edit->allow_update = 1;
  edit->text.multi_line = 1;
  edit->text.SetRows(4);
  edit->text.default_text = "none";
  edit->further_flag = 1;
  TColumnInfo* box = details.FindColumn(Drop(builder, details, c, "vip"));
  box->allow_update = 1;
  box->input_kind = kInputCheckBox;
  box->checkbox.checked_value = "t";
  box->checkbox.checked_by_default = 1;
  TColumnInfo* mail = details.FindColumn(Drop(builder, details, o, "item"));
  mail->display_format = kShowMailLink;
  details.buttons[2].caption = "Remove";
  details.allow_delete = 1;
  details.delete_table = Qualified(orders);
  details.update_response = "<P>Saved</P>";
  details.delete_response = "<P>Gone</P>";
  details.format.border_color = "red";
  // The page texts are the HTML windows' to edit in the group.
  builder.WriteTexts(*dynamic_cast<TSearchGroupSpecification*>(group_->Specification()));
  (void)BuildSearch(builder);

  // Opened twice, read into the builder and stored back without a page shown, and saved.
  const QString first = dir_.filePath(QStringLiteral("site.vaf"));
  QString path = first;
  for (const char* next : {"second.vaf", "third.vaf"}) {
    CWinQueryDocument reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    auto* group = dynamic_cast<TSearchGroupSpecification*>(
        reopened.Tree().Root()->Children().at(0)->Specification());
    ASSERT_NE(group, nullptr);
    TSearchBuilderModel again;
    again.LoadFromGroup(*group, false);
    again.SaveToGroup(*group);
    path = dir_.filePath(QString::fromLatin1(next));
    ASSERT_TRUE(reopened.OnSaveDocument(path));
  }
  const auto original = GroupSections(first);
  EXPECT_GT(original.size(), 30u);
  for (const auto& [tag, bytes] : original) {
    if (tag == "schd") EXPECT_EQ(bytes, std::string("<H1>Find</H1>") + '\0');
  }
  EXPECT_TRUE(GroupSections(dir_.filePath(QStringLiteral("second.vaf"))) == original);
  EXPECT_TRUE(GroupSections(path) == original);
}

CActionItem* FindItem(CActionItem* item, const std::string& name) {
  for (CActionItem* child : item->Children()) {
    if (child->Name() == name) return child;
    if (CActionItem* found = FindItem(child, name)) return found;
  }
  return nullptr;
}

std::string MaxMatches(const CActionItem* item) {
  CText text;
  dynamic_cast<const TSearchSpecification*>(item->Specification())->GetMaxMatches(text);
  return text.GetString();
}

// Build Actions replaces its own actions without a word, and asks before it replaces one that
// the user edited.
TEST_P(GeneratedAppTest, RebuildingOverAnEditedActionAsksFirst) {
  const std::string people = Table("p");
  Run("CREATE TABLE " + people + " (id INTEGER PRIMARY KEY, name VARCHAR(40))");
  CTableInfo* table = LoadTable(people, {"id"});
  TSearchBuilderModel builder;
  OpenSearch(builder);
  Drop(builder, builder.Records(), table, "name");
  Drop(builder, builder.Details(), table, "name");
  (void)BuildSearch(builder);
  (void)BuildSearch(builder);  // nothing edited: no question
  CActionItem* list = FindItem(group_, "RecordList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(MaxMatches(list), "100");

  // The user changes the list's limit in its editor, which marks the groups above it.
  const CText five("5");
  dynamic_cast<TSearchSpecification*>(list->Specification())->SetMaxMatches(&five);
  CActionTreeModel::MarkParentsModified(list);
  auto* spec = dynamic_cast<TSearchGroupSpecification*>(group_->Specification());
  const auto clear = [this] { return document_->Tree().ClearBuilderGroup(group_); };
  TBuiltActions actions;
  test::CScriptedUi::Get().QueueAnswer(Answer::kNo);
  EXPECT_FALSE(builder.RunBuildActions(spec, Taken(), clear, actions));
  ASSERT_FALSE(test::CScriptedUi::Get().Messages().empty());
  EXPECT_TRUE(test::CScriptedUi::Get().Messages().back().text.startsWith(
      "The actions in the builder group have been modified."));
  EXPECT_EQ(FindItem(group_, "RecordList"), list);
  EXPECT_EQ(MaxMatches(list), "5");

  test::CScriptedUi::Get().QueueAnswer(Answer::kYes);
  (void)BuildSearch(builder);
  ASSERT_NE(FindItem(group_, "RecordList"), nullptr);
  EXPECT_EQ(MaxMatches(FindItem(group_, "RecordList")), "100");
}

}  // namespace
}  // namespace velmo
