/*
 * Checks the record builder from its model down to the database: a form over one table becomes a
 * chain of actions, whose names, HTML and column values are compared, and whose insert and
 * read-back then run on SQLite and PostgreSQL. Each test calls MakeBuilder first, because it
 * creates the table, loads its catalog entry and fills builder_, which the tests go on to alter.
 * The other tests cover an answer page that needs no query, models that cannot be built, and the
 * round trip of a form through its group action.
 */
#include "editor/builders/record_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/builders/builder_url.h"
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

std::string Field(const TValueRecord& record) { return record.value.GetString(); }

class RecordBuilderTest : public BuilderTest {
 protected:
  // people: id (key), "First Name" (required), city (a list), kind (looked up), joined (the
  // server's date), note; the response shows the name and the note.
  void MakeBuilder() {
    table_ = Table("people");
    Run("CREATE TABLE " + table_ +
        " (id INTEGER PRIMARY KEY, \"First Name\" VARCHAR(40) NOT NULL, city VARCHAR(30), kind "
        "VARCHAR(10), joined DATE, note VARCHAR(200))");
    catalog_ = LoadTable(table_, {"id"});
    // The form gets copies of five catalog columns; note stays out of it although the response
    // shows it. The order matters, because the tests address the columns by index: 0 is id, 1
    // "First Name", 2 city, 3 kind, 4 joined.
    for (const char* name : {"id", "First Name", "city", "kind", "joined"}) {
      builder_.Form().GetColumns().AppendObject(
          std::make_unique<CNRFormColumnInfo>(*CatalogColumn(catalog_, name)));
    }
    std::vector<CNRFormColumnInfo*> columns = builder_.Form().Columns();
    // Set by hand for the key. "First Name" needs no such line: its NOT NULL in the catalog
    // already makes it required, which the first test checks.
    columns[0]->SetRequired(1);
    columns[2]->SetFieldType(kFieldPopup);
    columns[2]->GetValueList().AppendObject(std::make_unique<CFieldValue>("Boston", "Boston"));
    columns[2]->GetValueList().AppendObject(std::make_unique<CFieldValue>("New York", "New York"));
    columns[3]->SetUserEnters(0);
    columns[3]->SetValueSource(kValueSqlStatement);
    // A value that comes from an SQL statement cannot stand in the insert itself. It becomes an
    // action of its own, kind_SQL, which runs before the insert and whose result the insert reads.
    columns[3]->SetValue("SELECT 'member'");
    columns[4]->SetUserEnters(0);
    columns[4]->SetValueSource(kValueDate);
    builder_.Form().SetResponseHTML("<H1><@COLUMN \"First Name\"></H1><@COLUMN \"note\">");
    builder_.Definition().SetTypeCode("odbc"_cc);
    builder_.Definition().SetText(DSText::kName, "people_db");
    // The built actions take their data source from this definition; the tests compare it with
    // HostOf.
    builder_.Definition().SetText(DSText::kHost, GetParam().dsn);
  }

  std::string table_;
  CTableInfo* catalog_ = nullptr;
  CRecordBuilderModel builder_;
};

INSTANTIATE_TEST_SUITE_P(Databases, RecordBuilderTest,
                         ::testing::Values(test::kSqlite, test::kPostgres),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_P(RecordBuilderTest, BuildsFormChecksInsertAndReadBack) {
  MakeBuilder();
  EXPECT_EQ(builder_.Form().Columns()[1]->GetRequired(), 1);
  EXPECT_EQ(builder_.Form().Columns()[1]->GetTitle(), "First Name");
  ASSERT_EQ(builder_.CheckBuild(), RecordBuildProblem::kNone);
  // The callback tells the builder which names are taken. "Insert" is, so the insert action comes
  // out as "Insert1".
  const TBuiltActions actions =
      builder_.BuildActions([](const std::string& name) { return name == "Insert"; });
  EXPECT_EQ(Outline(actions),
            (std::vector<std::string>{
                "IfForm", "IfForm/Form", "ElseIfInsert", "ElseIfInsert/IfMissingRequiredField",
                "IfMissingRequiredField/MissingFieldsMessage", "ElseIfInsert/ElseDoInsert",
                "ElseDoInsert/kind_SQL", "ElseDoInsert/Insert1", "ElseDoInsert/InsertResponse",
                "ElseError", "ElseError/InvalidFunction", "Return"}));

  // One name per field, the same in the form, the check and the insert.
  const std::string form = Results(*Find<TQuerySpecification>(actions, "Form"));
  // The length is read from the catalog rather than written as 40, since a driver may report more
  // than the declared number of characters.
  const int32_t longest = CatalogColumn(catalog_, "First Name")->GetLength();
  EXPECT_GE(longest, 40);
  EXPECT_NE(form.find("<INPUT NAME=\"FirstName\" TYPE=TEXT SIZE=40 MAXLENGTH=" +
                      std::to_string(longest) + ">"),
            std::string::npos)
      << form;
  EXPECT_NE(form.find("<SELECT NAME=\"city\" SIZE=1><OPTION VALUE=\"Boston\">Boston"),
            std::string::npos);
  EXPECT_NE(form.find("ACTION=\"<@CGI><@APPFILE>?_function=insert&<@UserReferenceArgument>\""),
            std::string::npos);
  auto* missing = Find<TIfSpecification>(actions, "IfMissingRequiredField");
  ASSERT_NE(missing, nullptr);
  // The required fields are id and "First Name". The blank is dropped from the argument name, so
  // the check has to test FirstName, the name under which the form posts the input.
  EXPECT_STREQ(missing->Expression().GetString(),
               "(!LEN('<@ARG id>')) or (!LEN('<@ARG FirstName>'))");
  EXPECT_NE(Results(*Find<TQuerySpecification>(actions, "MissingFieldsMessage"))
                .find("<@IFEMPTY <@ARG FirstName>>\r\t<LI>First Name\r</@IF>"),
            std::string::npos);

  auto* insert = Find<TInsertSpecification>(actions, "Insert1");
  ASSERT_NE(insert, nullptr);
  CValueArray values;
  insert->GetValues(values);
  // One value per form column, in the form's order; note is not among them.
  ASSERT_EQ(values.size(), 5u);
  EXPECT_STREQ(values[1].column.GetString(), "\"First Name\"");
  EXPECT_EQ(Field(values[1]), "<@ARG FirstName>");
  // The integer key goes into the statement unquoted, the text column quoted.
  EXPECT_STREQ(values[0].quote.GetString(), "false");
  EXPECT_STREQ(values[1].quote.GetString(), "true");
  EXPECT_EQ(Field(values[3]), "<@ACTIONRESULT kind_SQL 1>");
  EXPECT_EQ(Field(values[4]), "<@CURRENTDATE>");
  auto* lookup = Find<TCustomSpecification>(actions, "kind_SQL");
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(HostOf(*lookup), GetParam().dsn);

  // The record is read back by its key, on the builder's data source; an empty key finds none.
  auto* response = Find<TSearchSpecification>(actions, "InsertResponse");
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(HostOf(*response), GetParam().dsn);
  CCriteriaArray criteria;
  response->GetCriteria(criteria);
  ASSERT_EQ(criteria.size(), 1u);
  EXPECT_STREQ(criteria[0].value.GetString(), "<@ARG id>");
  // With this set, an empty id still takes part in the condition. Were the criterion dropped
  // instead, the read-back would have no condition and return every record.
  EXPECT_STREQ(criteria[0].includeEmpty.GetString(), "true");

  // The insert and the read-back run on the database as the form posts them (the server's date
  // and the lookup's result are the engine's; here the values stand in for them).
  values[3].value = "member";
  values[4].value = "2026-12-28";
  insert->SetValues(&values);
  FakeQueryRequest request;
  request.args = {{"id", "7"}, {"FirstName", "<script>x</script>"}, {"city", "New York"}};
  ASSERT_EQ(RunAction(*insert, request), Status::Ok) << ::testing::PrintToString(request.errors);
  EXPECT_EQ(Rows("SELECT id, \"First Name\", city, kind FROM " + table_),
            (std::vector<std::string>{"7|<script>x</script>|New York|member"}));
  std::vector<std::string> rows;
  ASSERT_EQ(RunAction(*response, request, &rows), Status::Ok);
  ASSERT_EQ(rows.size(), 1u);
  // The 22 characters are 2 for "7|", 18 for the name with its tags, and 2 for "|N", so the
  // comparison stops after the first letter of the third column.
  EXPECT_EQ(rows[0].substr(0, 22), "7|<script>x</script>|N");

  // A hostile key reads nothing back.
  FakeQueryRequest hostile;
  hostile.args = {{"id", "1 OR 1=1"}};
  // The vector still holds the record read above and must be emptied, or the last check would see
  // that one.
  rows.clear();
  (void)RunAction(*response, hostile, &rows);
  EXPECT_TRUE(rows.empty());
}

TEST_P(RecordBuilderTest, AnswersWithoutSearchWhenTheFormKnowsEveryValue) {
  MakeBuilder();
  // Columns can be named or counted: COL 3 is the form's third column, city, as the ARG in the
  // expected text shows.
  builder_.Form().SetResponseHTML(
      "<@COLUMN \"First Name\" FORMAT=\"case:upper\"> <@COL 3 ENCODING=URL> <@COLUMN joined> "
      "<@COLUMN kind>");
  EXPECT_TRUE(builder_.ResponseNeedsSearch());  // the server's date is the database's
  // The client's address is known without the database. With the date gone, the four values come
  // from posted arguments, a CGI parameter and the result of the lookup, so the answer can be a
  // plain page.
  builder_.Form().Columns()[4]->SetValueSource(kValueClientIp);
  EXPECT_FALSE(builder_.ResponseNeedsSearch());
  const TBuiltActions actions = builder_.BuildActions({});
  // Posted values come back encoded unless the author chose an encoding.
  EXPECT_EQ(
      Results(*Find<TQuerySpecification>(actions, "InsertResponse")),
      "<@ARG FirstName ENCODING=MULTILINE FORMAT=\"case:upper\"> <@ARG city ENCODING=URL> "
      "<@CGIPARAM CLIENT_IP ENCODING=MULTILINE> <@ACTIONRESULT kind_SQL 1 ENCODING=MULTILINE>");
}

TEST_P(RecordBuilderTest, RefusesWhatItCannotBuild) {
  MakeBuilder();
  // The database would compute the key, so the page has no value with which to find the new record
  // again. This is why AreKeyValuesKnown is false and building is refused.
  builder_.Form().Columns()[0]->SetUserEnters(0);
  builder_.Form().Columns()[0]->SetValueSource(kValueSqlExpression);
  builder_.Form().Columns()[0]->SetValue("(SELECT MAX(id)+1 FROM x)");
  EXPECT_FALSE(builder_.AreKeyValuesKnown());
  // CanBuildActions shows a message when it refuses, so the answer has to be queued before the
  // call.
  test::CScriptedUi::Get().QueueAnswer(Answer::kOk);
  EXPECT_FALSE(builder_.CanBuildActions());
  EXPECT_TRUE(test::CScriptedUi::Get().Messages().back().text.startsWith("Can't build actions"));

  // An SQL expression goes into the statement as written.
  auto insert = builder_.BuildInsertAction("Insert");
  CValueArray values;
  insert->GetValues(values);
  EXPECT_STREQ(values[0].quote.GetString(), "false");
  EXPECT_STREQ(values[0].value.GetString(), "(SELECT MAX(id)+1 FROM x)");

  // A model without a table or columns is refused as well, again with a message to answer.
  CRecordBuilderModel empty;
  test::CScriptedUi::Get().QueueAnswer(Answer::kOk);
  EXPECT_FALSE(empty.CanBuildActions());
}

TEST_P(RecordBuilderTest, GroupActionKeepsTheFormWhole) {
  MakeBuilder();
  builder_.Form().ButtonTitles().SetSaveTitle("Add");
  builder_.Form().PageFormat().cell_padding = "3";
  // The form is written, read into a second form and written again. Equal arrays from both groups
  // mean that neither direction loses a column setting.
  TInsertGroupSpecification group;
  builder_.Form().WriteGroupAction(group);
  CFormInfo reread;
  reread.ReadGroupAction(group);
  TInsertGroupSpecification again;
  reread.WriteGroupAction(again);
  TInsertColumnInfoArray first, second;
  group.GetInsertColumns(first);
  again.GetInsertColumns(second);
  EXPECT_EQ(first, second);
  TFieldValueInfoArray values;
  again.GetFieldValues(values);
  // The two choices of city, Boston and New York; no other column has a list.
  EXPECT_EQ(values.size(), 2u);
  EXPECT_EQ(*group.GetPageFormat(), *again.GetPageFormat());
  EXPECT_EQ(reread.ButtonTitles().GetSaveTitle(), "Add");
  EXPECT_EQ(reread.Columns()[1]->GetName(), "First Name");

  // The titles are the group's, empty ones too: a store writes back what was read.
  TInsertGroupSpecification fresh;
  CFormInfo defaults;
  defaults.ReadGroupAction(fresh);
  EXPECT_EQ(defaults.ButtonTitles().GetSaveTitle(), "");
  EXPECT_EQ(defaults.ButtonTitles().GetResetTitle(), "");

  // A column stored quoted, of an "owner.table", is the owner's table's column, with its list.
  TInsertColumnInfoArray quoted(1);
  // Quotes are part of the stored column name here. The choice below carries the same quoted name,
  // and that is how it is matched to its column.
  quoted[0].column = "\"First Name\"";
  quoted[0].table = "dbo.people";
  TFieldValueInfoArray choices(1);
  choices[0].column = "\"First Name\"";
  choices[0].name = "Ann";
  TInsertGroupSpecification other;
  other.SetInsertColumns(&quoted);
  other.SetFieldValues(&choices);
  CFormInfo read;
  read.ReadGroupAction(other);
  ASSERT_EQ(read.Columns().size(), 1u);
  EXPECT_EQ(read.Columns()[0]->GetName(), "First Name");
  EXPECT_EQ(read.Columns()[0]->GetOwner(), "dbo");
  EXPECT_EQ(read.Columns()[0]->GetTable(), "people");
  EXPECT_EQ(read.Columns()[0]->GetValueList().GetCount(), 1u);
  // A window title is cut at " - Builder *", which leaves the file name. In the next line the
  // "_nbd1" before the extension goes.
  EXPECT_EQ(MakeBuilderFileName("shop.vaf - Builder *"), "shop.vaf");
  EXPECT_EQ(MakeBuilderFileName("Untitled_nbd1.vaf"), "Untitled.vaf");
}

}  // namespace
}  // namespace velmo
