/*
 * Builds statements from action specifications, runs them over ODBC on SQLite and PostgreSQL, and
 * compares the statement text and the rows left behind with what is expected. A test creates its
 * tables with Run, fills the specification records, gets a connected data source from Open and
 * hands both to CreateGenerator; BuildQuery has to come before Execute. Rows then reads the
 * outcome over a second connection, so a change shows there only once it is committed. The global
 * g_bindParameters switches between bound values and literals, and tests that turn it off turn it
 * on again at their end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/action_runtime.h"
#include "data/drivers/odbc_data_source.h"
#include "data/sql/select_generators.h"
#include "model/actions/change_actions.h"
#include "model/actions/custom_specification.h"
#include "model/actions/search_specification.h"
#include "model/actions/transaction_actions.h"
#include "tests/data/data_source_fixture.h"
#include "tests/data/generator_fixture.h"
#include "tests/support/odbc_test_env.h"

namespace velmo {
namespace {

using test::ColumnInfo;
using test::Criterion;
using test::FakeQueryRequest;
using test::OdbcTestEnvironment;
using test::ResultVariable;

using Database = test::OdbcTestDatabase;
using test::kPostgresDatabase;
using test::kSqliteDatabase;

// A value record of an insert or update: a text for the column, quoted or not, never null.
TValueRecord Value(const char* column, const char* text, const char* quote) {
  TValueRecord record;
  record.column = column;
  record.value = text;
  record.quote = quote;
  // The flag is a text, not a bool. With "true" an insert would write NULL whatever the value text
  // says.
  record.nullFlag = "false";
  return record;
}

// Generated statements run against both test databases, each test in tables of its own.
class GeneratedSqlTest : public ::testing::TestWithParam<Database> {
 protected:
  void SetUp() override {
    OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
    // A database that cannot be used makes the test fail with the reported problem instead of
    // skipping it, and a failed ASSERT in SetUp also keeps the test body from running.
    if (GetParam().postgres) ASSERT_EQ(environment.PostgresProblem(), "");
    // The flag is global, so a test that stopped at an ASSERT while it was false would otherwise
    // pass that setting on to the next one.
    g_bindParameters = true;
    // The first test gets "_g1", the second "_g2", so a table "t" used by several tests becomes
    // "t_g3", "t_g4" and so on and their rows cannot mix.
    suffix_ = "_g" + std::to_string(++tests_);
  }

  std::string Table(const char* name) const { return name + suffix_; }

  void Run(const std::string& sql) {
    // A failed ASSERT leaves only this function, not the test that called it. The test then goes
    // on with a missing table or row, so the first failure printed, with its statement, is the one
    // to look at.
    ASSERT_EQ(OdbcTestEnvironment::Run(GetParam().dsn, GetParam().user, GetParam().password, sql),
              "")
        << sql;
  }

  // An action on the test database.
  void Describe(TSourceSpecification& action) {
    // Actions that are to share a data source must be described alike, since AcceptsDataSource
    // compares host type, host and login with those the source was opened with.
    action.SetHostType("odbc"_cc);
    action.SetHost(GetParam().dsn);
    action.SetUser(GetParam().user);
    action.SetPassword(GetParam().password);
  }

  // A data source of the action, connected and attached to the request.
  std::unique_ptr<TDataSource> Open(TSourceSpecification& action, FakeQueryRequest& request) {
    std::unique_ptr<TDataSource> source = OpenDataSource(action, &request);
    // ASSERT macros can be used only in functions that return void, so this one expects, returns
    // null by hand and leaves it to the caller to assert on the pointer.
    EXPECT_NE(source, nullptr);
    if (source == nullptr) return nullptr;
    BindDataSource(action, source.get(), &request);
    EXPECT_EQ(source->Connect(0, 0), Status::Ok) << ::testing::PrintToString(request.errors);
    // The ODBC select generator chooses its join syntax by the name of the DBMS, which is known
    // only after connecting, so generators are created from the source this function returns.
    EXPECT_TRUE(source->IsDBMSKnown());
    return source;
  }

  // The rows of a query run on a connection of its own, cells joined by "|".
  std::vector<std::string> Rows(const std::string& sql) {
    // A connection apart from the one under test cannot see that one's uncommitted changes. The
    // transaction test depends on this to tell a pending change from a committed one.
    TODBCDataSource source(nullptr, GetParam().dsn, nullptr);
    source.SetLogin(GetParam().user, GetParam().password);
    EXPECT_EQ(source.Connect(0, 0), Status::Ok);
    return test::FetchedRows(source, sql);
  }

 private:
  // GoogleTest makes a new fixture object for each test, so the counter has to be static for the
  // suffixes to differ.
  static inline int tests_ = 0;
  std::string suffix_;
};

// Every TEST_P of this fixture runs twice, once for each database, so an expected statement or row
// below must hold on both unless the test asks GetParam().postgres.
INSTANTIATE_TEST_SUITE_P(Databases, GeneratedSqlTest,
                         ::testing::Values(kSqliteDatabase, kPostgresDatabase),
                         test::DatabaseLabel());

TEST_P(GeneratedSqlTest, SearchFetchesRowsAndTotal) {
  const std::string c = Table("customers"), o = Table("orders");
  Run("CREATE TABLE " + c + " (id INTEGER, name VARCHAR(40), since DATE)");
  // Of these rows 2, 7 and 8 meet the criteria set below: 2 and 8 are Smiths from 24 December on,
  // and 7 comes in by its id. Row 1 is four days too early and row 3 has another name.
  Run("INSERT INTO " + c +
      " VALUES (1, 'Smith', '2026-12-20'), (2, 'Smith', '2026-12-25'), (3, 'Jones', '2026-12-30'),"
      " (7, 'Brown', '2026-01-01'), (8, 'Smith', '2026-12-26')");
  Run("CREATE TABLE " + o + " (id INTEGER, cust_id INTEGER)");
  Run("INSERT INTO " + o + " VALUES (11, 2), (12, 3)");

  FakeQueryRequest request;
  request.args = {{"name", "Smith"}, {"since", "24.12.2026"}, {"id", "7"}, {"start", "2"}};
  // The date argument is read by this format, so "24.12.2026" reaches the statement as 2026-12-24
  // inside the ODBC date escape.
  request.config["dateFormat"] = "%d.%m.%Y";
  TSearchSpecification search;
  Describe(search);
  const std::vector<CText> tables{c.c_str(), o.c_str()};
  search.SetTables(&tables);
  TSearchColumnRecord name, order;
  name.column = "name";
  name.table = c.c_str();
  order.column = "id";
  order.table = o.c_str();
  const CSearchColumnArray select{name, order};
  search.SetSelectColumns(&select);
  const CColumnInfoArray info{ColumnInfo(c.c_str(), "name", "vcha"_cc),
                              ColumnInfo(c.c_str(), "since", "date"_cc),
                              ColumnInfo(c.c_str(), "id", "long"_cc)};
  search.SetColumnInfo(&info);
  // The record without a column, holding only "or", ends one group of criteria and starts the
  // next. The result is (name AND since) OR (id), not a flat chain in which the operators'
  // precedence would decide.
  const CCriteriaArray criteria{
      Criterion("name", "iseq", "<@ARG name>", "true", "", "false", c.c_str()),
      Criterion("since", "gteq", "<@ARG since>", "true", "and", "false", c.c_str()),
      Criterion("", "", "", "", "or"),
      Criterion("id", "iseq", "<@ARG id>", "false", "", "false", c.c_str()),
  };
  search.SetCriteria(&criteria);
  TJoinCriteriaRecord join;
  join.leftColumn = "id";
  join.leftTable = c.c_str();
  join.rightColumn = "cust_id";
  join.rightTable = o.c_str();
  // This operator keeps every row of the left table, so customers without an order still appear,
  // with NULL for the order's id.
  join.op = " *= "_cc;
  const CJoinCriteriaArray joins{join};
  search.SetJoins(&joins);
  TOrderInfoRecord byId;
  byId.column = "id";
  byId.table = c.c_str();
  byId.ascending = "true";
  const COrderInfoArray orderBy{byId};
  search.SetOrderBy(&orderBy);
  // The start row comes from the request, the maximum is fixed. With start 2 and maximum 2 the
  // page holds the second and third of the matching rows.
  const CText start("<@ARG start>"), max("2");
  search.SetStartRow(&start);
  search.SetMaxMatches(&max);
  // Asks for the number of matching rows as well, counted without regard to the start row and the
  // maximum.
  search.SetCountTotalRows(1);

  std::unique_ptr<TDataSource> source = Open(search, request);
  ASSERT_NE(source, nullptr);
  std::unique_ptr<TQueryGenerator> generator = CreateGenerator(search, &request, source.get());
  generator->BuildQuery();
  CText sql;
  generator->Describe(sql);
  // An alias is the first letter of the table name and the table's position, giving c1 and o2. The
  // name is bound as a marker, the date becomes an escape literal, and the id, a plain number on a
  // number column, is written bare.
  EXPECT_EQ(std::string(sql.GetString()),
            "SELECT c1.name,o2.id FROM {oj " + c + " c1 LEFT OUTER JOIN " + o +
                " o2 ON (c1.id=o2.cust_id)} WHERE ((c1.name=? AND c1.since>={ d '2026-12-24' }) "
                "OR (c1.id=7)) ORDER BY c1.id ASC");
  ASSERT_EQ(generator->Execute(), Status::Ok) << ::testing::PrintToString(request.errors);
  ResultVariable result;
  Array* rows = generator->FetchInto(result.Get());
  ASSERT_NE(rows, nullptr);
  // The matches in id order are 2, 7 and 8. The start row skips 2, the only one of them with an
  // order, so both rows fetched have an empty second cell, while the total still counts three.
  EXPECT_EQ(result.Rows(), 2u);
  EXPECT_EQ(result.Row(1), "Brown|");
  EXPECT_EQ(result.Row(2), "Smith|");
  EXPECT_EQ(source->GetTotalRowCount(), 3);
  EXPECT_TRUE(request.errors.empty()) << ::testing::PrintToString(request.errors);
}

// Nested outer joins and a key of two columns, written in the escape syntax, run as written.
TEST_P(GeneratedSqlTest, NestedOuterJoinsKeepEveryPreservedRow) {
  const std::string a = Table("a"), b = Table("b"), c = Table("c"), d = Table("d");
  Run("CREATE TABLE " + a + " (id INTEGER, k2 INTEGER)");
  Run("INSERT INTO " + a + " VALUES (1, 1), (2, 1), (3, 1)");
  Run("CREATE TABLE " + b + " (a_id INTEGER, k2 INTEGER, v VARCHAR(10))");
  // The second row agrees with table a in the id but not in k2. If the second half of the key were
  // lost from the join, the result row for id 2 would show "b2".
  Run("INSERT INTO " + b + " VALUES (1, 1, 'b1'), (2, 2, 'b2')");
  Run("CREATE TABLE " + c + " (a_id INTEGER, id INTEGER)");
  Run("INSERT INTO " + c + " VALUES (1, 10), (3, 30)");
  Run("CREATE TABLE " + d + " (c_id INTEGER, v VARCHAR(10))");
  Run("INSERT INTO " + d + " VALUES (30, 'd30')");

  FakeQueryRequest request;
  TSearchSpecification search;
  Describe(search);
  const std::vector<CText> tables{a.c_str(), b.c_str(), c.c_str(), d.c_str()};
  search.SetTables(&tables);
  const auto column = [](const std::string& table, const char* name) {
    TSearchColumnRecord record;
    record.column = name;
    record.table = table.c_str();
    return record;
  };
  const CSearchColumnArray select{column(a, "id"), column(b, "v"), column(c, "id"), column(d, "v")};
  search.SetSelectColumns(&select);
  const auto join = [](const std::string& left, const char* leftColumn, FourCC op,
                       const std::string& right, const char* rightColumn) {
    TJoinCriteriaRecord record;
    record.leftTable = left.c_str();
    record.leftColumn = leftColumn;
    record.op = op;
    record.rightTable = right.c_str();
    record.rightColumn = rightColumn;
    return record;
  };
  // The two joins of a to b are halves of one key and have to end up in a single ON joined by AND.
  // The last join is written from d's side with the operator that keeps the right table, so it has
  // to be turned round to c LEFT OUTER JOIN d.
  const CJoinCriteriaArray joins{
      join(a, "id", " *= "_cc, b, "a_id"), join(a, "k2", " *= "_cc, b, "k2"),
      join(a, "id", " *= "_cc, c, "a_id"), join(d, "c_id", " =* "_cc, c, "id")};
  search.SetJoins(&joins);
  TOrderInfoRecord byId;
  byId.column = "id";
  byId.table = a.c_str();
  byId.ascending = "true";
  const COrderInfoArray orderBy{byId};
  search.SetOrderBy(&orderBy);

  std::unique_ptr<TDataSource> source = Open(search, request);
  ASSERT_NE(source, nullptr);
  std::unique_ptr<TQueryGenerator> generator = CreateGenerator(search, &request, source.get());
  generator->BuildQuery();
  CText sql;
  generator->Describe(sql);
  // The join of c and d is nested in parentheses on the right of a, and b is joined last. The
  // aliases still follow the order of the table list, so b is b2 although it comes at the end.
  EXPECT_EQ(std::string(sql.GetString()),
            "SELECT a1.id,b2.v,c3.id,d4.v FROM {oj (" + a + " a1 LEFT OUTER JOIN (" + c +
                " c3 LEFT OUTER JOIN " + d + " d4 ON (c3.id=d4.c_id)) ON (a1.id=c3.a_id)) " +
                "LEFT OUTER JOIN " + b + " b2 ON (a1.id=b2.a_id AND a1.k2=b2.k2)} " +
                "ORDER BY a1.id ASC");
  ASSERT_EQ(generator->Execute(), Status::Ok) << ::testing::PrintToString(request.errors);
  ResultVariable result;
  ASSERT_NE(generator->FetchInto(result.Get()), nullptr);
  ASSERT_EQ(result.Rows(), 3u);
  // Row 1 has matches in b and c but none in d. Row 2 has none at all, and row 3 finds nothing in
  // b but reaches d through c. All three rows of a are kept.
  EXPECT_EQ(result.Row(1), "1|b1|10|");
  EXPECT_EQ(result.Row(2), "2|||");
  EXPECT_EQ(result.Row(3), "3||30|d30");
}

TEST_P(GeneratedSqlTest, TotalOfGroupedSearchWithBoundHaving) {
  const std::string c = Table("customers");
  Run("CREATE TABLE " + c + " (id INTEGER, name VARCHAR(40))");
  Run("INSERT INTO " + c + " VALUES (1, 'Smith'), (2, 'Smith'), (3, 'Jones'), (4, 'Brown')");
  FakeQueryRequest request;
  TSearchSpecification search;
  Describe(search);
  const std::vector<CText> tables{c.c_str()};
  search.SetTables(&tables);
  TSearchColumnRecord name;
  name.column = "name";
  name.table = c.c_str();
  const CSearchColumnArray select{name};
  search.SetSelectColumns(&select);
  const CColumnInfoArray info{ColumnInfo(c.c_str(), "name", "vcha"_cc),
                              ColumnInfo(c.c_str(), "id", "long"_cc)};
  search.SetColumnInfo(&info);
  // The number goes into the statement bare, so the value of the HAVING clause is the only one
  // bound in this test.
  const CCriteriaArray criteria{Criterion("id", "lthn", "4", "false", "", "false", c.c_str())};
  search.SetCriteria(&criteria);
  TColumnReferenceRecord group;
  group.column = "name";
  group.table = c.c_str();
  const CColumnReferenceArray groupBy{group};
  search.SetGroupBy(&groupBy);
  const CCriteriaArray having{Criterion("name", "iseq", "Smith", "true", "", "false", c.c_str())};
  search.SetHaving(&having);
  search.SetCountTotalRows(1);
  std::unique_ptr<TDataSource> source = Open(search, request);
  ASSERT_NE(source, nullptr);
  std::unique_ptr<TQueryGenerator> generator = CreateGenerator(search, &request, source.get());
  generator->BuildQuery();
  CText sql;
  generator->Describe(sql);
  EXPECT_EQ(std::string(sql.GetString()),
            "SELECT c1.name FROM " + c + " c1 WHERE (c1.id<4) GROUP BY c1.name HAVING (c1.name=?)");
  ASSERT_EQ(generator->Execute(), Status::Ok) << ::testing::PrintToString(request.errors);
  ResultVariable result;
  ASSERT_NE(generator->FetchInto(result.Get()), nullptr);
  EXPECT_EQ(result.Rows(), 1u);
  // The total is that of the rows that pass WHERE, here 1, 2 and 3, before they are grouped. The
  // page itself has one row, since HAVING keeps only the group "Smith".
  EXPECT_EQ(source->GetTotalRowCount(), 3);
  EXPECT_TRUE(request.errors.empty()) << ::testing::PrintToString(request.errors);
}

TEST_P(GeneratedSqlTest, HostileValuesChangeNoOtherRow) {
  const std::string t = Table("t");
  Run("CREATE TABLE " + t + " (id INTEGER, price DECIMAL(8,2), name VARCHAR(40), born DATE)");
  Run("INSERT INTO " + t +
      " VALUES (1, 1.5, 'one', '2026-01-01'), (2, 2.5, 'two', '2026-01-02'),"
      " (3, 3.5, 'three', '2026-01-03')");
  // Texts that contain pieces of SQL, spread over number, decimal, text and date columns and over
  // several operators. Taken as data they match no row or are refused. Even "gteq" on price
  // matches nothing in SQLite, where a number sorts below any text that is not a number.
  struct Case {
    const char* column;
    const char* op;
    const char* quote;
    const char* value;
  } cases[] = {
      {"id", "iseq", "false", "1 or 1=1"},
      {"id", "iseq", "false", "1; DELETE FROM " /* completed below */},
      {"price", "iseq", "true", "0 or 1=1"},
      {"price", "gteq", "false", "0) OR (1=1"},
      {"id", "isin", "false", "1) OR (1=1"},
      {"name", "cont", "false", "' OR '1'='1"},
      {"name", "isin", "true", "x') OR ('1'='1"},
      {"name", "iseq", "true", "x\\' OR 1=1 OR name='"},
      {"born", "iseq", "true", "2026-01-01' OR '1'='1"},
  };
  FakeQueryRequest request;
  TDeleteSpecification remove;
  Describe(remove);
  const std::vector<CText> tables{t.c_str()};
  remove.SetTables(&tables);
  const CColumnInfoArray info{ColumnInfo("", "id", "long"_cc), ColumnInfo("", "price", "deci"_cc),
                              ColumnInfo("", "name", "vcha"_cc), ColumnInfo("", "born", "date"_cc)};
  remove.SetColumnInfo(&info);
  std::unique_ptr<TDataSource> source = Open(remove, request);
  ASSERT_NE(source, nullptr);
  // Bound, and written into the statement as the editor has it.
  for (const bool bind : {true, false}) {
    g_bindParameters = bind;
    for (const Case& c : cases) {
      std::string value = c.value;
      // The table name is made at run time and cannot stand in the array of constants, so the one
      // case that needs it is completed here.
      if (value.ends_with("FROM ")) value += t;
      // The text has to arrive through a request argument. A stored expression with quote "false"
      // is the author's own SQL and would be written as it stands.
      request.args["x"] = value;
      const CCriteriaArray criteria{Criterion(c.column, c.op, "<@ARG x>", c.quote, "")};
      remove.SetCriteria(&criteria);
      std::unique_ptr<TQueryGenerator> generator = CreateGenerator(remove, &request, source.get());
      generator->BuildQuery();
      (void)generator->Execute();  // the database may refuse the value; it must change nothing
      // The three ids are compared after each case, so a failure names the very column and value
      // that removed a row.
      EXPECT_EQ(Rows("SELECT id FROM " + t + " ORDER BY id"),
                (std::vector<std::string>{"1", "2", "3"}))
          << c.column << " " << value << (bind ? " bound" : "");
    }
  }
  g_bindParameters = true;
  // A value that is what it seems does its work.
  request.args["x"] = "2";
  const CCriteriaArray criteria{Criterion("id", "iseq", "<@ARG x>", "false", "")};
  remove.SetCriteria(&criteria);
  std::unique_ptr<TQueryGenerator> generator = CreateGenerator(remove, &request, source.get());
  generator->BuildQuery();
  // The deletion runs on the same data source that went through the cases above. It shows that
  // their rows stayed because of the values, not because the generator or the connection had
  // stopped working.
  EXPECT_EQ(generator->Execute(), Status::Ok);
  EXPECT_EQ(Rows("SELECT id FROM " + t + " ORDER BY id"), (std::vector<std::string>{"1", "3"}));
}

TEST_P(GeneratedSqlTest, ChangesInTransactionRollBackThenCommit) {
  const std::string t = Table("t");
  Run("CREATE TABLE " + t + " (id INTEGER, name VARCHAR(40))");
  Run("INSERT INTO " + t + " VALUES (1, 'one'), (2, 'two')");

  const std::vector<CText> tables{t.c_str()};
  const CColumnInfoArray info{ColumnInfo("", "id", "long"_cc), ColumnInfo("", "name", "vcha"_cc)};
  TInsertSpecification insert;
  TUpdateSpecification update;
  TDeleteSpecification remove;
  // The casts give the braced list one element type; three pointers to different classes could not
  // be deduced as a list.
  for (TSearchSpecification* action :
       {static_cast<TSearchSpecification*>(&insert), static_cast<TSearchSpecification*>(&update),
        static_cast<TSearchSpecification*>(&remove)}) {
    Describe(*action);
    action->SetTables(&tables);
    action->SetColumnInfo(&info);
  }
  const CValueArray inserted{Value("id", "3", "false"), Value("name", "O'Three", "true")};
  insert.SetValues(&inserted);
  const CValueArray updated{Value("name", "TWO", "true")};
  update.SetValues(&updated);
  const CCriteriaArray two{Criterion("id", "iseq", "2", "false", "")};
  update.SetCriteria(&two);
  const CCriteriaArray one{Criterion("id", "iseq", "1", "false", "")};
  remove.SetCriteria(&one);

  const std::vector<std::string> before{"1|one", "2|two"};
  const std::vector<std::string> after{"2|TWO", "3|O'Three"};
  const std::string query = "SELECT id, name FROM " + t + " ORDER BY id";
  // The rollback has to come first. It leaves the table as it was, so the second round starts from
  // the same two rows and its commit can be compared with a fixed result.
  for (const int32_t end :
       {TTransCloseSpecification::kRollback, TTransCloseSpecification::kCommit}) {
    FakeQueryRequest request;
    TTransOpenSpecification begin;
    Describe(begin);
    std::unique_ptr<TDataSource> source = Open(begin, request);
    ASSERT_NE(source, nullptr);
    // OpenDataSource starts the transaction for a begin action, and connecting must not end it.
    ASSERT_TRUE(source->InTransaction());
    // The closing action further down is given no data source of its own and finds this one
    // through the request.
    request.transactionSource = source.get();
    request.inTransaction = true;
    for (TSearchSpecification* action :
         {static_cast<TSearchSpecification*>(&insert), static_cast<TSearchSpecification*>(&update),
          static_cast<TSearchSpecification*>(&remove)}) {
      // The three actions name the same host and login as the begin action, which is what allows
      // them to run inside its transaction.
      ASSERT_TRUE(AcceptsDataSource(*action, source.get(), &request));
      std::unique_ptr<TQueryGenerator> generator = CreateGenerator(*action, &request, source.get());
      generator->BuildQuery();
      EXPECT_EQ(generator->Execute(), Status::Ok) << ::testing::PrintToString(request.errors);
    }
    // A PostgreSQL reader on another connection gets the last committed rows without waiting for
    // the open transaction, so the old rows must still be there.
    if (GetParam().postgres) EXPECT_EQ(Rows(query), before);  // not yet seen by others
    TTransCloseSpecification close;
    close.SetEndAction(end);
    std::unique_ptr<TQueryGenerator> generator = CreateGenerator(close, &request, nullptr);
    EXPECT_EQ(generator->Execute(), Status::Ok);
    EXPECT_FALSE(request.inTransaction);
    EXPECT_FALSE(source->InTransaction());
    // The data source is closed before the table is read, so the rows below cannot depend on a
    // connection that is still open.
    source.reset();
    // After the commit row 1 is deleted, row 2 is renamed and row 3 is added with its apostrophe
    // intact. After the rollback nothing differs.
    EXPECT_EQ(Rows(query), end == TTransCloseSpecification::kCommit ? after : before);
  }
}

// What a request sends is stored as sent, whether the data source binds values or writes them
// into the statement, as the editor has it.
TEST_P(GeneratedSqlTest, HostileValuesAreInsertedAndUpdatedAsSent) {
  const std::string t = Table("t");
  Run("CREATE TABLE " + t +
      " (id INTEGER, price DECIMAL(8,2), name VARCHAR(40), note VARCHAR(40), born DATE)");
  Run("INSERT INTO " + t + " VALUES (1, 1.5, 'one', 'x', '2026-01-01')");
  const std::vector<CText> tables{t.c_str()};
  // "note" has no column info, so it is written as text without a type of its own.
  const CColumnInfoArray info{ColumnInfo("", "id", "long"_cc), ColumnInfo("", "price", "deci"_cc),
                              ColumnInfo("", "name", "vcha"_cc), ColumnInfo("", "born", "date"_cc)};
  // The text would close the literal and the value list and start a second statement, so it can be
  // stored only if its quote is doubled or the whole text is bound.
  const std::string hostile = "a'); DELETE FROM " + t + "; --";
  // price and born are left out because SQLite may store the refused-looking texts of the update
  // in them. The comparison covers the columns that must stay the same on both databases.
  const std::string query = "SELECT id, name, note FROM " + t + " ORDER BY id";
  const std::vector<std::string> expected{"1|one|x", "2|" + hostile + "|" + hostile};
  for (const bool bind : {true, false}) {
    SCOPED_TRACE(bind ? "bound" : "in the statement");
    g_bindParameters = bind;
    // Removes the row added in the previous round, so both rounds insert id 2 into a table that
    // holds only row 1.
    Run("DELETE FROM " + t + " WHERE id <> 1");
    FakeQueryRequest request;
    request.args = {
        {"id", "2"}, {"price", "3) --"}, {"name", hostile}, {"note", hostile}, {"born", "x'); --"}};
    TInsertSpecification insert;
    Describe(insert);
    insert.SetTables(&tables);
    insert.SetColumnInfo(&info);
    const CValueArray inserted{Value("id", "<@ARG id>", "false"),
                               Value("name", "<@ARG name>", "true"),
                               Value("note", "<@ARG note>", "true")};
    insert.SetValues(&inserted);
    std::unique_ptr<TDataSource> source = Open(insert, request);
    ASSERT_NE(source, nullptr);
    std::unique_ptr<TQueryGenerator> generator = CreateGenerator(insert, &request, source.get());
    generator->BuildQuery();
    EXPECT_EQ(generator->Execute(), Status::Ok) << ::testing::PrintToString(request.errors);
    EXPECT_EQ(Rows(query), expected);

    // A value that is not what its column holds is refused or stored as text (SQLite), and
    // changes nothing else.
    TUpdateSpecification update;
    Describe(update);
    update.SetTables(&tables);
    update.SetColumnInfo(&info);
    // One value for a decimal column without quotes and one for a date column with them, as the
    // two take different paths into the statement.
    const CValueArray updated{Value("price", "<@ARG price>", "false"),
                              Value("born", "<@ARG born>", "true")};
    update.SetValues(&updated);
    const CCriteriaArray two{Criterion("id", "iseq", "<@ARG id>", "false", "")};
    update.SetCriteria(&two);
    // The source opened for the insert serves the update too, since both actions carry the same
    // login. Only the generator is replaced.
    generator = CreateGenerator(update, &request, source.get());
    generator->BuildQuery();
    (void)generator->Execute();
    EXPECT_EQ(Rows(query), expected);
  }
  g_bindParameters = true;
}

TEST_P(GeneratedSqlTest, StatementBuiltButNeverRunLeavesNoValuesBehind) {
  const std::string t = Table("t");
  Run("CREATE TABLE " + t + " (id INTEGER, name VARCHAR(40))");
  FakeQueryRequest request;
  TInsertSpecification insert;
  Describe(insert);
  const std::vector<CText> tables{t.c_str()};
  insert.SetTables(&tables);
  const CColumnInfoArray info{ColumnInfo("", "id", "long"_cc), ColumnInfo("", "name", "vcha"_cc)};
  insert.SetColumnInfo(&info);
  TValueRecord name;
  name.column = "name";
  name.value = "<@ARG name>";
  name.quote = "true";
  name.nullFlag = "false";
  const CValueArray values{name};
  insert.SetValues(&values);
  std::unique_ptr<TDataSource> source = Open(insert, request);
  ASSERT_NE(source, nullptr);

  // Built for <@SQL>, say, and never run: its bound value must not go to the next statement.
  request.args["name"] = "first";
  // The generator is gone at the end of this line, but the data source lives on, and with it any
  // value bound while building.
  CreateGenerator(insert, &request, source.get())->BuildQuery();
  request.args["name"] = "second";
  std::unique_ptr<TQueryGenerator> generator = CreateGenerator(insert, &request, source.get());
  generator->BuildQuery();
  ASSERT_EQ(generator->Execute(), Status::Ok) << ::testing::PrintToString(request.errors);
  // The insert has one marker, so a "first" still held by the source would take its place or leave
  // one value too many.
  EXPECT_EQ(Rows("SELECT name FROM " + t), std::vector<std::string>{"second"});
}

// PostgreSQL checks a deferred constraint only at the commit, which must fail visibly.
TEST(GeneratedSqlOnPostgresTest, FailedCommitOfEndTransactionIsReported) {
  OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
  ASSERT_EQ(environment.PostgresProblem(), "");
  ASSERT_EQ(OdbcTestEnvironment::Run(kPostgresDatabase.dsn, kPostgresDatabase.user,
                                     kPostgresDatabase.password,
                                     "CREATE TABLE deferred_g (id INTEGER UNIQUE DEFERRABLE "
                                     "INITIALLY DEFERRED)"),
            "");
  FakeQueryRequest request;
  TTransOpenSpecification begin;
  begin.SetHostType("odbc"_cc);
  begin.SetHost(kPostgresDatabase.dsn);
  begin.SetUser(kPostgresDatabase.user);
  begin.SetPassword(kPostgresDatabase.password);
  std::unique_ptr<TDataSource> source = OpenDataSource(begin, &request);
  ASSERT_NE(source, nullptr);
  BindDataSource(begin, source.get(), &request);
  ASSERT_EQ(source->Connect(0, 0), Status::Ok);
  // The generator of the closing action takes its data source from here, as it is created below
  // without one.
  request.transactionSource = source.get();
  TCustomSpecification custom;
  // Both rows have the same id. The statement itself still succeeds, because a deferred UNIQUE
  // constraint is checked at the commit.
  const CText sql("INSERT INTO deferred_g VALUES (1), (1)");
  custom.SetSQL(&sql);
  std::unique_ptr<TQueryGenerator> insert = CreateGenerator(custom, &request, source.get());
  insert->BuildQuery();
  ASSERT_EQ(insert->Execute(), Status::Ok);
  // No end action is set, and the closing action then commits.
  TTransCloseSpecification close;
  std::unique_ptr<TQueryGenerator> end = CreateGenerator(close, &request, nullptr);
  // The failure has to show in the returned status and in the request's errors, and the request
  // must not be left marked as in a transaction after it.
  EXPECT_NE(end->Execute(), Status::Ok);
  EXPECT_FALSE(request.errors.empty());
  EXPECT_FALSE(request.inTransaction);
}

}  // namespace
}  // namespace velmo
