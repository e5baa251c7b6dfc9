/*
 * Compares, text for text, the SQL and the bound values that generators make from action
 * specifications, with a FakeSource in place of a database that records statements, values, row
 * limits and commits. A generator reads its action when BuildQuery runs; Describe then gives the
 * text, and Execute passes it to the source. The dialect follows from the generator class and, for
 * ODBC, from the DBMS name the source reports. The last groups check how OpenDataSource,
 * AcceptsDataSource and CreateGenerator go by host type, login and request. Binding depends on the
 * global g_bindParameters, which tests set before they build and put back to true if they clear
 * it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/action_runtime.h"
#include "data/drivers/odbc_data_source.h"
#include "data/sql/change_generators.h"
#include "data/sql/select_generators.h"
#include "model/actions/change_actions.h"
#include "model/actions/custom_specification.h"
#include "model/actions/search_specification.h"
#include "model/actions/transaction_actions.h"
#include "tests/data/generator_fixture.h"
#include "tests/support/odbc_test_env.h"

namespace velmo {
namespace {

using test::ColumnInfo;
using test::Criterion;
using test::FakeQueryRequest;
using test::FakeSource;

std::string Text(const CText& text) { return text.GetString(); }

// Builds anew on each call and returns the text just built, so a test can change the action or the
// request's configuration and call it again on the same generator. The action argument is not
// read; the generator was given its action when it was created.
template <class Generator, class Action>
std::string Build(Generator& generator, Action&) {
  generator.BuildQuery();
  CText sql;
  generator.Describe(sql);
  return Text(sql);
}

// customers and orders, selecting customers.name and orders.total, with customers.name 'cont' Sm
// and a join of customers.id to orders.cust_id by op.
TSearchSpecification CustomersAndOrders(FourCC op) {
  TSearchSpecification search;
  const std::vector<CText> tables{"customers", "orders"};
  search.SetTables(&tables);
  TSearchColumnRecord name, total;
  name.column = "name";
  name.table = "customers";
  total.column = "total";
  total.table = "orders";
  const CSearchColumnArray select{name, total};
  search.SetSelectColumns(&select);
  // The criterion is a LIKE pattern, which is written as a quoted literal, so the callers need not
  // expect a marker unless they set other criteria.
  const CCriteriaArray criteria{Criterion("name", "cont", "Sm", "true", "", "false", "customers")};
  search.SetCriteria(&criteria);
  TJoinCriteriaRecord join;
  join.leftColumn = "id";
  join.leftTable = "customers";
  join.rightColumn = "cust_id";
  join.rightTable = "orders";
  join.op = op;
  // Only "iseq" is marked as an inner join, so "lthn" carries "true" as well. The ODBC generator
  // still writes "lthn" as an ordinary condition, which shows that it goes by the operator and not
  // by this flag.
  join.outerJoin = op == "iseq"_cc ? "false" : "true";
  const CJoinCriteriaArray joins{join};
  search.SetJoins(&joins);
  return search;
}

// One value for each select generator class. For Odbc the DBMS name passed along with it decides
// the join syntax too.
enum class Dialect { Generic, Odbc, Oracle, Dal };

// Returns the statement for the customers and orders search in the given dialect. If count is not
// null it also receives the counting statement, which can be read only after the build. No request
// is passed, so the start row is a fixed text.
std::string Select(Dialect dialect, const char* dbms, FourCC op, const char* startRow = "",
                   std::string* count = nullptr) {
  TSearchSpecification search = CustomersAndOrders(op);
  const CText start(startRow);
  search.SetStartRow(&start);
  // Declared before the generator, which holds a pointer to it, so that it is destroyed after the
  // generator.
  FakeSource source(dbms);
  std::unique_ptr<TSQLSelectGenerator> generator;
  switch (dialect) {
    case Dialect::Generic:
      generator = std::make_unique<TSQLSelectGenerator>(nullptr, &search, &source);
      break;
    case Dialect::Odbc:
      generator = std::make_unique<TODBCSelectGenerator>(nullptr, &search, &source);
      break;
    case Dialect::Oracle:
      generator = std::make_unique<TOCISelectGenerator>(nullptr, &search, &source);
      break;
    case Dialect::Dal:
      generator = std::make_unique<TDALSelectGenerator>(nullptr, &search, &source);
      break;
  }
  const std::string sql = Build(*generator, search);
  if (count != nullptr) *count = Text(generator->GetCountStatement());
  return sql;
}

TEST(SelectGeneratorTest, DialectsWriteJoins) {
  const std::string head = "SELECT c1.name,o2.total FROM ";
  const std::string where = " WHERE (c1.name LIKE '%Sm%')";
  // Joins that are not written into FROM are added to this text as one more condition behind the
  // criteria.
  const std::string plain = head + "customers c1,orders o2" + where;
  const std::string escape =
      head + "{oj customers c1 LEFT OUTER JOIN orders o2 ON (c1.id=o2.cust_id)}" + where;
  // One join in four spellings: the operator itself in WHERE, Oracle's (+) on the side that may be
  // missing, the ODBC escape in FROM, and DAL's OUTER before the table that may be missing. " *= "
  // keeps customers, so orders gets the (+) or the OUTER; " =* " swaps the two.
  struct Case {
    Dialect dialect;
    const char* dbms;
    FourCC op;
    std::string sql;
  } cases[] = {
      {Dialect::Generic, "", "iseq"_cc, plain + " AND ((c1.id=o2.cust_id))"},
      {Dialect::Odbc, "ACCESS", "iseq"_cc, plain + " AND ((c1.id=o2.cust_id))"},
      {Dialect::Oracle, "", "iseq"_cc, plain + " AND ((c1.id=o2.cust_id))"},
      {Dialect::Odbc, "ACCESS", " *= "_cc, escape},
      // A DBMS not known yet (an unconnected data source) gets the escape syntax too.
      {Dialect::Odbc, "", " *= "_cc, escape},
      {Dialect::Odbc, "Microsoft SQL Server", " *= "_cc, plain + " AND ((c1.id *= o2.cust_id))"},
      {Dialect::Odbc, "SQL Server", " =* "_cc, plain + " AND ((c1.id =* o2.cust_id))"},
      {Dialect::Generic, "", " *= "_cc, plain + " AND ((c1.id *= o2.cust_id))"},
      {Dialect::Oracle, "", " *= "_cc, plain + " AND ((c1.id=o2.cust_id(+)))"},
      {Dialect::Oracle, "", " =* "_cc, plain + " AND ((c1.id(+)=o2.cust_id))"},
      {Dialect::Odbc, "Oracle", " *= "_cc, plain + " AND ((c1.id=o2.cust_id(+)))"},
      // On the escape syntax, an inner join by another operator is an ordinary condition.
      {Dialect::Odbc, "", "lthn"_cc, plain + " AND ((c1.id<o2.cust_id))"},
      {Dialect::Dal, "", " *= "_cc,
       head + "customers c1,OUTER orders o2" + where + " AND ((c1.id=o2.cust_id));PRINTALL;"},
      {Dialect::Dal, "", " =* "_cc,
       head + "OUTER customers c1,orders o2" + where + " AND ((c1.id=o2.cust_id));PRINTALL;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Select(c.dialect, c.dbms, c.op), c.sql) << c.dbms << " " << c.op.ToString();
  }
  // The counting statement has the same FROM and WHERE as the search, outer join included. If they
  // differed, the total would not belong to the rows shown.
  std::string count;
  (void)Select(Dialect::Generic, "", "iseq"_cc, "", &count);
  EXPECT_EQ(count,
            "SELECT COUNT(*) FROM customers c1,orders o2" + where + " AND ((c1.id=o2.cust_id))");
  (void)Select(Dialect::Dal, "", " *= "_cc, "", &count);
  EXPECT_EQ(count, "SELECT COUNT(*) FROM customers c1,OUTER orders o2" + where +
                       " AND ((c1.id=o2.cust_id));PRINTALL;");
  // With a start row the DAL statement ends in a loop instead of PRINTALL. The loop counts i from
  // 1 and prints once i reaches n, so with 11 the first ten rows are fetched and not printed.
  EXPECT_EQ(Select(Dialect::Dal, "", " *= "_cc, "11"),
            head + "customers c1,OUTER orders o2" + where +
                " AND ((c1.id=o2.cust_id)); INTEGER i = 1, n = 11; WHILE ($true) { FETCH NEXT; "
                "IF ($sqlcode != 0) BREAK; IF (i >= n) PRINTROW; i++; }");
  // The start row enters the DAL script as a number only.
  EXPECT_EQ(Select(Dialect::Dal, "", " *= "_cc, "3; DELETE x"),
            head + "customers c1,OUTER orders o2" + where +
                " AND ((c1.id=o2.cust_id)); INTEGER i = 1, n = 3; WHILE ($true) { FETCH NEXT; "
                "IF ($sqlcode != 0) BREAK; IF (i >= n) PRINTROW; i++; }");
}

TEST(SelectGeneratorTest, DistinctOrderGroupAndSameTableJoins) {
  TSearchSpecification search = CustomersAndOrders("iseq"_cc);
  search.SetDistinct(1);
  TOrderInfoRecord byName, byTotal;
  byName.column = "name";
  byName.table = "customers";
  byName.ascending = "true";
  byTotal.column = "orders.total";  // resolved through the column info
  byTotal.ascending = "false";
  const COrderInfoArray order{byName, byTotal};
  search.SetOrderBy(&order);
  const CColumnInfoArray info{ColumnInfo("orders", "total", "deci"_cc)};
  search.SetColumnInfo(&info);
  // The array is copied, changed and set again, since the action hands out its own list only for
  // reading here.
  CJoinCriteriaArray joins = *search.GetJoinArray();
  // A join marked this way adds no condition, so the expected WHERE holds the LIKE criterion
  // alone.
  joins[0].sameTable = 1;
  search.SetJoins(&joins);
  TSQLSelectGenerator generator(nullptr, &search, nullptr);
  // The blank before DISTINCT belongs to the exact text. The total column was named as
  // "orders.total" without a table of its own and still gets the alias o2.
  EXPECT_EQ(Build(generator, search),
            "SELECT  DISTINCT c1.name,o2.total FROM customers c1,orders o2 WHERE "
            "(c1.name LIKE '%Sm%') ORDER BY c1.name ASC,o2.total DESC");
  // Counting needs neither the order nor the column list, so ORDER BY and DISTINCT are absent
  // while FROM and WHERE stay the same.
  EXPECT_EQ(Text(generator.GetCountStatement()),
            "SELECT COUNT(*) FROM customers c1,orders o2 WHERE (c1.name LIKE '%Sm%')");
  // Building again gives the same statement.
  EXPECT_EQ(Build(generator, search), Build(generator, search));
}

TEST(SelectGeneratorTest, AliasesAndSplits) {
  TSearchSpecification search;
  const std::vector<CText> tables{"dbo.customers", "Orders", "123"};
  search.SetTables(&tables);
  TSQLSelectGenerator generator(nullptr, &search, nullptr);
  // Aliases exist only after the table list is built, so the lookups below depend on this call.
  generator.BuildTableList(true);
  CText alias;
  // A table is found without regard to case and with or without its owner. The alias takes its
  // letter from the last part of the name, so "dbo.customers" gives c1 and not d1.
  EXPECT_TRUE(generator.LookupAlias("CUSTOMERS", alias));
  EXPECT_EQ(Text(alias), "c1");
  EXPECT_TRUE(generator.LookupAlias("dbo.customers", alias));
  EXPECT_FALSE(generator.LookupAlias("items", alias));
  // For a table that is not in the list the result is false, and the name itself comes back, so a
  // caller can use the output as a qualifier either way.
  EXPECT_EQ(Text(alias), "items");
  CText qualified;
  EXPECT_TRUE(generator.FindQualifiedTable("Customers", qualified));
  EXPECT_EQ(Text(qualified), "dbo.customers");

  // With first set the text is cut at the first separator, otherwise at the last: "a.b.c" gives
  // "a" and "b.c", or "a.b" and "c". Without a separator the whole text goes to the right, and a
  // leading separator is not taken as a cut when looking from the front.
  struct Split {
    const char* text;
    bool first;
    const char* left;
    const char* right;
  } splits[] = {{"a.b.c", false, "a.b", "c"},
                {"a.b.c", true, "a", "b.c"},
                {".b", true, ".b", ""},
                {"abc", false, "", "abc"}};
  for (const Split& split : splits) {
    CText left, right;
    SplitAtChar(split.text, left, right, '.', split.first);
    EXPECT_EQ(Text(left), split.left) << split.text;
    EXPECT_EQ(Text(right), split.right) << split.text;
  }
  // This test decides whether a request value may go into a statement without quotes. A sign, a
  // fraction and an exponent are allowed.
  EXPECT_TRUE(IsPlainNumber("-1.5e-3"));
  // Texts that only resemble numbers are refused: no digits at all, an exponent without digits, a
  // leading blank, a thousands comma, a hexadecimal prefix, a second point or a currency sign.
  for (const char* text : {"", "-", ".", "1,5", "1e", " 1", "0x10", "1.2.3", "$1"}) {
    EXPECT_FALSE(IsPlainNumber(text)) << text;
  }
}

TEST(SelectGeneratorTest, QualifiedNamesAreReplacedWholeOutsideLiterals) {
  TSearchSpecification search;
  TSQLSelectGenerator generator(nullptr, &search, nullptr);
  // The arguments are the plain name, the qualified name and the alias. Either of the two names
  // can stand before a column.
  generator.AddAlias("customers", "dbo.customers", "c1");
  generator.AddAlias("orders", "orders", "o2");
  // Only a table name directly followed by a dot and a column is replaced, in any case. Text
  // inside quotes stays, and a doubled quote does not end the literal; "myorders" only ends in a
  // known name; and the table in FROM is followed by a blank.
  CText sql =
      "SELECT DBO.Customers.name, orders.id, 'www.orders.com', myorders.x, 'it''s orders.x' "
      "FROM dbo.customers c1";
  generator.ReplaceQualifiedNames(sql);
  EXPECT_EQ(Text(sql),
            "SELECT c1.name, o2.id, 'www.orders.com', myorders.x, 'it''s orders.x' "
            "FROM dbo.customers c1");
}

TEST(SelectGeneratorTest, SearchWithEverythingGivesExactStatementsAndLimits) {
  FakeQueryRequest request;
  request.args = {{"name", "Smith"}, {"since", "24.12.2026"}, {"id", "7"}, {"start", "2"}};
  request.config["dateFormat"] = "%d.%m.%Y";
  TSearchSpecification search = CustomersAndOrders(" *= "_cc);
  const CColumnInfoArray info{ColumnInfo("customers", "name", "vcha"_cc),
                              ColumnInfo("customers", "since", "date"_cc),
                              ColumnInfo("customers", "id", "long"_cc)};
  search.SetColumnInfo(&info);
  const CCriteriaArray criteria{
      Criterion("name", "iseq", "<@ARG name>", "true", "", "false", "customers"),
      Criterion("since", "gteq", "<@ARG since>", "true", "and", "false", "customers"),
      Criterion("", "", "", "", "or"),
      Criterion("id", "iseq", "<@ARG id>", "false", "", "false", "customers"),
  };
  search.SetCriteria(&criteria);
  const CText start("<@ARG start>"), max("10");
  search.SetStartRow(&start);
  search.SetMaxMatches(&max);
  search.SetCountTotalRows(1);
  TODBCDataSource source(&request, "none", nullptr);  // not connected: its DBMS is not known
  EXPECT_FALSE(source.IsDBMSKnown());
  TODBCSelectGenerator generator(&request, &search, &source);
  // Smith is bound and appears as a marker, the date is converted by the request's format, and 7
  // is written bare. The outer join takes the escape syntax because the DBMS is not known.
  const std::string from =
      " FROM {oj customers c1 LEFT OUTER JOIN orders o2 ON (c1.id=o2.cust_id)} WHERE "
      "((c1.name=? AND c1.since>={ d '2026-12-24' }) OR (c1.id=7))";
  EXPECT_EQ(Build(generator, search), "SELECT c1.name,o2.total" + from);
  EXPECT_EQ(Text(generator.GetCountStatement()), "SELECT COUNT(*)" + from);
  // Building already resolves the start row's argument and stores it in the request, before
  // anything is executed.
  EXPECT_EQ(request.startRow, "2");

  // The fake writes the date as it comes, inside the escape.
  FakeSource fake;
  TODBCSelectGenerator run(&request, &search, &fake);
  (void)Build(run, search);
  std::string fakeFrom = from;
  // Both spellings of the date are ten characters long, so 10 is the length of the text taken out.
  fakeFrom.replace(fakeFrom.find("2026-12-24"), 10, "24.12.2026");
  EXPECT_EQ(run.Execute(), Status::Ok);
  // One Execute runs two statements, first recorded here as the count and then below as the
  // search, both with the same conditions.
  EXPECT_EQ(fake.counted, std::vector<std::string>{"SELECT COUNT(*)" + fakeFrom});
  EXPECT_EQ(fake.executed, std::vector<std::string>{"SELECT c1.name,o2.total" + fakeFrom});
  // The marker stands in both statements, yet the value is bound once; a second copy would leave
  // more values than markers.
  EXPECT_EQ(fake.Parameters(), std::vector<std::string>{"Smith"});
  // The request remembers the statement that fetches the rows, not the one that counts them.
  EXPECT_EQ(request.lastStatement, "SELECT c1.name,o2.total" + fakeFrom);
  EXPECT_EQ(fake.startRow, "2");
  EXPECT_EQ(fake.maxRows, "10");
}

TEST(SelectGeneratorTest, RowLimitsFallBackAndNegativeMaximumIsForgotten) {
  // A negative start is no more a row than "abc": it would skip some four thousand million rows.
  for (const char* start : {"", "0", "abc", "-5", "-1"}) {
    TSearchSpecification search = CustomersAndOrders("iseq"_cc);
    const CText startRow(start), max("-1");
    search.SetStartRow(&startRow);
    search.SetMaxMatches(&max);
    FakeQueryRequest request;
    FakeSource source;
    TSQLSelectGenerator generator(&request, &search, &source);
    generator.BuildQuery();
    // The fallback to row 1 happens while building, so the request has it even if the limits are
    // never applied to the source.
    EXPECT_EQ(request.startRow, "1") << start;  // where the page's rows begin
    generator.ApplyRowLimits();
    EXPECT_EQ(source.startRow, "1") << start;
    EXPECT_EQ(source.maxRows, "");
    CText kept;
    // The negative maximum is removed from the action itself, not only from what is passed to the
    // source, so a later use of the same action finds none either.
    search.GetMaxMatches(kept);
    EXPECT_TRUE(kept.IsEmpty());
  }
}

// The WHERE clause of a Delete from t with one criterion, and the values it bound.
struct Where {
  // The condition with its outer parentheses. If the statement has no WHERE, this is the whole
  // statement, which is how tests see that a criterion was dropped.
  std::string sql;
  std::vector<std::string> parameters;
};

// Builds the statement with a fresh action and source, so values bound by one call cannot appear
// in the next. The request is the caller's and keeps its arguments. The DBMS name matters for
// empty values, which databases treat differently.
Where DeleteWhere(FakeQueryRequest& request, const TCriteriaRecord& criterion,
                  const char* dbms = "ACCESS") {
  TDeleteSpecification action;
  const std::vector<CText> tables{"t"};
  action.SetTables(&tables);
  // One column for each kind of treatment: bare numbers for id and price, TRUE as a bare word for
  // flag, a quoted literal for note, a bound marker for name and a date for born.
  const CColumnInfoArray info{ColumnInfo("", "id", "long"_cc),   ColumnInfo("", "price", "deci"_cc),
                              ColumnInfo("", "flag", "bool"_cc), ColumnInfo("", "name", "vcha"_cc),
                              ColumnInfo("", "note", "text"_cc), ColumnInfo("", "born", "date"_cc)};
  action.SetColumnInfo(&info);
  const CCriteriaArray criteria{criterion};
  action.SetCriteria(&criteria);
  FakeSource source(dbms);
  TSQLDeleteGenerator generator(&request, &action, &source);
  generator.BuildQuery();
  CText sql;
  generator.Describe(sql);
  std::string where = Text(sql);
  const std::string head = "DELETE FROM t  WHERE ";
  // Searching backwards from position 0 matches only at the very start, so this is a test for the
  // prefix.
  if (where.rfind(head, 0) == 0) where = where.substr(head.size());
  return {where, source.Parameters()};
}

TEST(CriteriaTest, ValuesFromTheRequestAreData) {
  // The stored text is what the action holds and the argument is what the request puts in its
  // place. For "isin" the argument is cut at the commas and each cell judged alone: "1, 2) OR
  // (1=1" gives the bare number 1 and the literal '2) OR (1=1'. Quotes around a stored 'ab' are
  // taken off, while quotes that arrive in an argument are doubled and kept.
  struct Case {
    const char* column;
    const char* op;
    const char* stored;
    const char* quote;
    const char* argument;
    const char* where;
    std::vector<std::string> parameters;
  } cases[] = {
      // One request-argument tag on a number column: only a plain number goes in bare.
      {"id", "iseq", "<@ARG x>", "false", "42", "(id=42)", {}},
      {"id", "iseq", "<@ARG x>", "false", "1 or 1=1", "(id='1 or 1=1')", {}},
      {"id", "isnt", "<@POSTARG x>", "false", "1; DROP TABLE t", "(id<>'1; DROP TABLE t')", {}},
      {"id", "lthn", "<@SEARCHARG x>", "false", "1,000", "(id<'1,000')", {}},
      {"id", "iseq", "<@ARG x>", "false", "$5", "(id='$5')", {}},
      {"price", "gteq", "<@ARG x>", "false", "-2.5e3", "(price>=-2.5e3)", {}},
      {"flag", "iseq", "<@ARG x>", "false", "TRUE", "(flag=TRUE)", {}},
      {"flag", "iseq", "<@ARG x>", "false", "1=1", "(flag='1=1')", {}},
      // Quote "true" on a decimal column: a number bare, anything else quoted.
      {"price", "iseq", "<@ARG x>", "true", "12.5", "(price=12.5)", {}},
      {"price", "iseq", "<@ARG x>", "true", "0 or 1=1", "(price='0 or 1=1')", {}},
      // Other quote "false" expressions stay the author's SQL.
      {"id", "iseq", "<@ARG x> + 1", "false", "5", "(id=5 + 1)", {}},
      // Quoted and bound values.
      {"note", "iseq", "<@ARG x>", "true", "O'Brien", "(note='O''Brien')", {}},
      {"name", "iseq", "<@ARG x>", "true", "x' OR '1'='1", "(name=?)", {"x' OR '1'='1"}},
      {"name", "iseq", "'<@ARG x>'", "true", "ignored", "(name='<@ARG x>')", {}},
      // LIKE patterns are quoted literals.
      {"id", "cont", "123", "false", "", "(id LIKE '%123%')", {}},
      {"note", "swth", "<@ARG x>", "false", "a' OR 'b", "(note LIKE 'a'' OR ''b%')", {}},
      {"note", "ewth", "<@ARG x>", "false", "'x'", "(note LIKE '%''x''')", {}},
      {"note", "cont", "'ab'", "false", "", "(note LIKE '%ab%')", {}},
      // A date without a format the data source can read is a quoted literal.
      {"born", "iseq", "<@ARG x>", "true", "1'); DROP", "(born='1''); DROP')", {}},
      // 'isin': a request argument is split into data cells; a literal list stays as written.
      {"id", "isin", "<@ARG x>", "false", "1, 2) OR (1=1", "(id in (1, '2) OR (1=1'))", {}},
      {"id", "isin", "1,2,3", "false", "", "(id in (1,2,3))", {}},
      {"note", "isin", "<@ARG x>", "true", "a,b'c", "(note in ('a', 'b''c'))", {}},
      {"name", "isin", "<@ARG x>", "false", "a,b", "(name in (?, ?))", {"a", "b"}},
  };
  // The cases for the name column expect markers, and the flag is shared with tests that turn it
  // off.
  g_bindParameters = true;
  for (const Case& c : cases) {
    FakeQueryRequest request;
    request.args["x"] = c.argument;
    const Where where = DeleteWhere(request, Criterion(c.column, c.op, c.stored, c.quote, ""));
    EXPECT_EQ(where.sql, c.where) << c.column << " " << c.stored << " " << c.argument;
    // The number of values has to agree with the markers in the text, so a literal must leave the
    // list empty.
    EXPECT_EQ(where.parameters, c.parameters) << c.argument;
  }
}

TEST(CriteriaTest, DecimalColumnsTakeTheDatabasesDecimalCharacter) {
  FakeQueryRequest request;
  // The database is told to expect a comma, so 12.5 has to become 12,5 both as a bare number and
  // inside a LIKE pattern.
  request.config["DBdecimalChar"] = ",";
  request.args["x"] = "12.5";
  for (const char* op : {"iseq", "cont"}) {
    for (const char* quote : {"true", "false"}) {
      const std::string sql =
          DeleteWhere(request, Criterion("price", op, "<@ARG x>", quote, "")).sql;
      EXPECT_EQ(sql, std::string(op) == "iseq" ? "(price=12,5)" : "(price LIKE '%12,5%')") << quote;
    }
  }
  // A stored literal in quotes is the author's own text. It loses its quotes to the pattern but
  // keeps its decimal point.
  EXPECT_EQ(DeleteWhere(request, Criterion("price", "cont", "'1.5'", "true", "")).sql,
            "(price LIKE '%1.5%')");
}

TEST(CriteriaTest, TypedValuesFollowTheColumnAsTheCriterionNamesIt) {
  // A column named with its table in the column text is placed for its type, but its value gets a
  // bound parameter or a typed literal only when the criterion's own texts name the column.
  FakeQueryRequest request;
  request.config["dateFormat"] = "%Y-%m-%d";
  g_bindParameters = true;
  TDeleteSpecification action;
  const std::vector<CText> tables{"t"};
  action.SetTables(&tables);
  const CColumnInfoArray info{ColumnInfo("t", "name", "vcha"_cc),
                              ColumnInfo("t", "born", "date"_cc),
                              ColumnInfo("t", "price", "deci"_cc)};
  action.SetColumnInfo(&info);
  // The name and date columns come twice, first with the table in its own field and then inside
  // the column text. Only the first form gives a marker or a date escape; the second gives plain
  // literals. For price the quote flag alone decides between '1.5' and 2.5.
  const CCriteriaArray criteria{
      Criterion("name", "iseq", "x", "true", "", "false", "t"),
      Criterion("t.name", "iseq", "y", "true", "and"),
      Criterion("born", "iseq", "2026-01-02", "true", "and", "false", "t"),
      Criterion("t.born", "iseq", "2026-01-03", "true", "and"),
      Criterion("t.price", "iseq", "1.5", "true", "and"),
      Criterion("t.price", "iseq", "2.5", "false", "and"),
  };
  action.SetCriteria(&criteria);
  FakeSource source("ACCESS");
  TSQLDeleteGenerator generator(&request, &action, &source);
  // The table prefix is dropped from the columns in both forms, as a delete uses no aliases.
  EXPECT_EQ(Build(generator, action),
            "DELETE FROM t  WHERE (name=? AND name='y' AND born={ d '2026-01-02' } AND "
            "born='2026-01-03' AND price='1.5' AND price=2.5)");
  // Of the two names only "x" is bound, matching the single marker; "y" stands in the text.
  EXPECT_EQ(source.Parameters(), std::vector<std::string>{"x"});
}

TEST(CriteriaTest, OperatorFromTheRequestKeepsValuesData) {
  FakeQueryRequest request;
  // The operator itself is a request argument here, so it is known only after substitution. The
  // value still has to be treated as the operator then requires, here as a list with a single
  // cell, since the text has no comma.
  request.args = {{"op", "isin"}, {"x", "1) OR (1=1"}};
  EXPECT_EQ(DeleteWhere(request, Criterion("id", "<@ARG op>", "<@ARG x>", "false", "")).sql,
            "(id in ('1) OR (1=1'))");
  // Operators are recognised in any case. The same value now becomes a LIKE pattern, still inside
  // one literal.
  request.args["op"] = "CONT";
  EXPECT_EQ(DeleteWhere(request, Criterion("id", "<@ARG op>", "<@ARG x>", "false", "")).sql,
            "(id LIKE '%1) OR (1=1%')");
}

TEST(CriteriaTest, ArrayCellsAreDataNeverSubstitutedAgain) {
  FakeQueryRequest request;
  // The last cell looks like a tag. It must come out as those very characters; if cells were
  // substituted once more, the statement would hold "leak" instead.
  request.DeclareArray("list", {{"x"}, {"'y'"}, {"<@ARG z>"}});
  request.args["z"] = "leak";
  g_bindParameters = true;
  Where where = DeleteWhere(request, Criterion("note", "isin", "<@VAR list>", "true", ""));
  EXPECT_EQ(where.sql, "(note in ('x', '''y''', '<@ARG z>'))");
  where = DeleteWhere(request, Criterion("name", "isin", "<@VAR list>", "true", ""));
  // An array gives one marker for each cell, and the values follow in the order of the cells.
  EXPECT_EQ(where.sql, "(name in (?, ?, ?))");
  EXPECT_EQ(where.parameters, (std::vector<std::string>{"x", "'y'", "<@ARG z>"}));
  // With binding off the cells become literals, and the quote "false" does not let them in bare on
  // a text column.
  g_bindParameters = false;
  where = DeleteWhere(request, Criterion("name", "isin", "<@VAR list>", "false", ""));
  EXPECT_EQ(where.sql, "(name in ('x', '''y''', '<@ARG z>'))");
  g_bindParameters = true;
  // The cells of a table with several columns are read row by row: 1, 2, then the third as a
  // quoted text, then 4.
  request.DeclareArray("ids", {{"1", "2"}, {"3 OR 1=1", "4"}});
  where = DeleteWhere(request, Criterion("id", "isin", "<@VAR ids>", "false", ""));
  EXPECT_EQ(where.sql, "(id in (1, 2, '3 OR 1=1', 4))");
  // An array of one empty cell is an empty value, as an empty request argument is.
  request.DeclareArray("none", {{""}});
  request.args["empty"] = "";
  // An empty value drops its criterion, and as it is the only one here the statement has no WHERE
  // left. With the last argument "true" the criterion is kept and becomes a test for NULL.
  for (const char* stored : {"<@VAR none>", "<@ARG empty>"}) {
    EXPECT_EQ(DeleteWhere(request, Criterion("id", "isin", stored, "true", "")).sql,
              "DELETE FROM t ")
        << stored;
    EXPECT_EQ(DeleteWhere(request, Criterion("id", "isin", stored, "true", "", "true")).sql,
              "(id IS NULL)")
        << stored;
  }
}

TEST(CriteriaTest, EmptyValuesNullTestsAndGroups) {
  FakeQueryRequest request;
  g_bindParameters = true;
  struct Case {
    TCriteriaRecord criterion;
    const char* dbms;
    const char* where;
  };
  // The value "x" is set but must be ignored, because the record's own flag asks for NULL.
  TCriteriaRecord nullName = Criterion("name", "iseq", "x", "true", "");
  nullName.nullFlag = "true";
  // An empty value that is kept depends on the type and the DBMS: a text column is compared with
  // '' or with NULL, a number column has no empty text and is tested for NULL, with "isnt" giving
  // IS NOT NULL. Two quotes with nothing between them count as empty too.
  const Case cases[] = {
      {Criterion("name", "iseq", "", "true", ""), "ACCESS", "DELETE FROM t "},
      {Criterion("name", "iseq", "", "true", "", "true"), "ACCESS", "(name='')"},
      {Criterion("id", "iseq", "", "false", "", "true"), "ACCESS", "(id IS NULL)"},
      {Criterion("id", "isnt", "''", "false", "", "true"), "ACCESS", "(id IS NOT NULL)"},
      {Criterion("name", "iseq", "", "true", "", "true"), "Dorvik SQL", "(name IS NULL)"},
      // Not known to be Dorvik SQL while the DBMS is not known.
      {Criterion("name", "iseq", "", "true", "", "true"), "", "(name='')"},
      {Criterion("note", "inul", "abc", "true", ""), "ACCESS", "(note IS NULL)"},
      {Criterion("note", "nnul", "", "true", ""), "ACCESS", "(note IS NOT NULL)"},
      // The NULL test is decided before the value could be bound.
      {nullName, "ACCESS", "(name IS NULL)"},
  };
  for (const Case& c : cases) {
    const Where where = DeleteWhere(request, c.criterion, c.dbms);
    EXPECT_EQ(where.sql, c.where) << c.criterion.column.GetString() << " " << c.dbms;
    // None of these conditions has a marker, so a value bound along the way would belong to
    // nothing in the statement.
    EXPECT_TRUE(where.parameters.empty()) << c.where;
  }

  TDeleteSpecification action;
  const std::vector<CText> tables{"t"};
  action.SetTables(&tables);
  // Conjunctions are read without regard to case, so "AND" and "Or" work like "and" and "or". The
  // record without a column separates the two groups in parentheses.
  const CCriteriaArray criteria{
      Criterion("a", "iseq", "'x'", "true", ""),
      Criterion("b", "gthn", "2", "false", "AND"),
      Criterion("", "", "", "", "Or"),
      Criterion("c", "iseq", "3", "false", ""),
      Criterion("d", "iseq", "4", "false", "xor"),
  };
  action.SetCriteria(&criteria);
  // A generator can build without a request and without a data source. The criteria then hold only
  // fixed text, and nothing can be bound.
  TSQLDeleteGenerator generator(nullptr, &action, nullptr);
  EXPECT_EQ(Build(generator, action), "DELETE FROM t  WHERE ((a='x' AND b>2) OR (c=3d=4))");
  TSearchSpecification aliased;
  aliased.SetTables(&tables);
  aliased.SetCriteria(&criteria);
  TSQLSelectGenerator select(nullptr, &aliased, nullptr);
  // The table list has to be built before the criteria, because it is what gives the tables their
  // aliases.
  select.BuildTableList(true);
  select.BuildWhereCriteria(true);
  // Criteria that name no table, and that the column info does not place, get no qualifier.
  EXPECT_EQ(Text(select.GetCriteria()), "((a='x' AND b>2) OR (c=3d=4))");
}

TEST(ChangeGeneratorTest, InsertUpdateAndDeleteStatements) {
  FakeQueryRequest request;
  request.args["age"] = "42";
  const std::vector<CText> tables{"customers"};
  // Unlike the helper in the database tests this one can also mark a value as NULL, which wins
  // over its text: "7" marked so is written as NULL.
  const auto value = [](const char* column, const char* text, const char* quote,
                        const char* isNull = "false") {
    TValueRecord record;
    record.column = column;
    record.value = text;
    record.quote = quote;
    record.nullFlag = isNull;
    record.reserved = "true";
    return record;
  };
  // nameType is the type code of the name column: "text" gives a literal with doubled quotes,
  // "vcha" a marker if bind is set. An empty number is written as NULL, while an empty text is ''
  // or NULL depending on the DBMS.
  struct Case {
    const char* nameType;
    const char* dbms;
    bool bind;
    CValueArray values;
    const char* sql;
  } cases[] = {
      {"text",
       "ACCESS",
       true,
       {value("name", "O'Brien", "true"), value("age", "<@ARG age>", "false")},
       "INSERT INTO customers (name,age) VALUES ('O''Brien',42)"},
      {"vcha",
       "ACCESS",
       true,
       {value("name", "O'Brien", "true"), value("age", "42", "false")},
       "INSERT INTO customers (name,age) VALUES (?,42)"},
      {"vcha",
       "ACCESS",
       true,
       {value("name", "", "true"), value("age", "", "false")},
       "INSERT INTO customers (name,age) VALUES ('',NULL)"},
      {"vcha",
       "ACCESS",
       false,
       {value("name", "", "false"), value("age", "7", "false", "true")},
       "INSERT INTO customers (name,age) VALUES (,NULL)"},
      {"vcha",
       "Dorvik SQL",
       true,
       {value("name", "", "true")},
       "INSERT INTO customers (name) VALUES (NULL)"},
      {"text",
       "ACCESS",
       true,
       {value("age", "<@ARG hostile>", "false")},
       "INSERT INTO customers (age) VALUES ('1); DROP TABLE x; --')"},
  };
  // A pair whose column is empty keeps its place, so that columns and values stay paired.
  cases[0].values.insert(cases[0].values.begin(), value("", "x", "true"));
  cases[0].sql = "INSERT INTO customers (,name,age) VALUES ('x','O''Brien',42)";
  // Arguments are looked up while building, so it is enough to set this one before the loop.
  request.args["hostile"] = "1); DROP TABLE x; --";
  for (Case& c : cases) {
    g_bindParameters = c.bind;
    TInsertSpecification insert;
    insert.SetTables(&tables);
    const CColumnInfoArray info{
        ColumnInfo("", "name", FourCC(c.nameType[0], c.nameType[1], c.nameType[2], c.nameType[3])),
        ColumnInfo("", "age", "long"_cc)};
    insert.SetColumnInfo(&info);
    insert.SetValues(&c.values);
    FakeSource source(c.dbms);
    TSQLInsertGenerator generator(&request, &insert, &source);
    EXPECT_EQ(Build(generator, insert), c.sql);
    EXPECT_FALSE(generator.IsReady());
  }
  g_bindParameters = true;

  TUpdateSpecification update;
  update.SetTables(&tables);
  const CColumnInfoArray info{ColumnInfo("", "name", "text"_cc), ColumnInfo("", "id", "long"_cc)};
  update.SetColumnInfo(&info);
  const CValueArray values{value("name", "Smith", "true")};
  update.SetValues(&values);
  const CCriteriaArray criteria{Criterion("id", "iseq", "7", "false", "")};
  update.SetCriteria(&criteria);
  // Without a data source the update is still complete, as its text column takes a literal and its
  // id a bare number.
  TSQLUpdateGenerator updater(&request, &update, nullptr);
  EXPECT_EQ(Build(updater, update), "UPDATE customers  SET name='Smith' WHERE (id=7)");

  TDeleteSpecification remove;
  remove.SetTables(&tables);
  remove.SetCriteria(&criteria);
  TSQLDeleteGenerator deleter(&request, &remove, nullptr);
  EXPECT_EQ(Build(deleter, remove), "DELETE FROM customers  WHERE (id=7)");
  // With an empty list of criteria the statement has no WHERE and covers the whole table. The same
  // generator is used again and must follow the changed action.
  remove.SetCriteria(std::make_unique<CCriteriaArray>().get());
  EXPECT_EQ(Build(deleter, remove), "DELETE FROM customers ");
}

TEST(ChangeGeneratorTest, CommitsAfterSuccessOutsideTransactions) {
  TDeleteSpecification remove;
  const std::vector<CText> tables{"t"};
  remove.SetTables(&tables);
  FakeSource source("ACCESS");
  TSQLDeleteGenerator generator(nullptr, &remove, &source);
  generator.BuildQuery();
  EXPECT_EQ(generator.Execute(), Status::Ok);
  EXPECT_EQ(source.commits, 1);
  // From here the changes belong to an open transaction, and executing must leave the commit to
  // its end.
  ASSERT_TRUE(source.BeginTransaction(true, 1));
  EXPECT_EQ(generator.Execute(), Status::Ok);
  EXPECT_EQ(source.commits, 1);  // the transaction's end commits
  // An action can also ask not to be committed after it ran, which the last Execute below tests
  // outside a transaction.
  remove.SetCommit(0);
  EXPECT_EQ(source.EndTransaction(true), Status::Ok);
  EXPECT_EQ(generator.Execute(), Status::Ok);
  // The second commit is that of EndTransaction. The Execute after it added none, because the
  // action's commit is turned off.
  EXPECT_EQ(source.commits, 2);
}

TEST(ChangeGeneratorTest, DirectSqlEncodesSubstitutedValuesAndForgetsNegativeMaximum) {
  FakeQueryRequest request;
  request.args["n"] = "O'B";
  TCustomSpecification custom;
  // The quotes around the tag are part of the author's SQL. Substitution only doubles the quote
  // inside the value, turning O'B into O''B.
  const CText sql("SELECT * FROM t WHERE n = '<@ARG n>'"), max("-5");
  custom.SetSQL(&sql);
  custom.SetMaxMatches(&max);
  FakeSource source;
  TSQLCustomGenerator generator(&request, &custom, &source);
  EXPECT_EQ(Build(generator, custom), "SELECT * FROM t WHERE n = 'O''B'");
  EXPECT_TRUE(generator.IsReady());
  EXPECT_EQ(generator.Execute(), Status::Ok);
  // The action sets no start row, so the source is told to begin at the first.
  EXPECT_EQ(source.startRow, "1");
  CText kept;
  custom.GetMaxMatches(kept);
  EXPECT_TRUE(kept.IsEmpty());
  // This setting turns the doubling off, and values then enter the author's SQL exactly as they
  // were sent.
  request.config["noSQLEncoding"] = "TRUE";
  EXPECT_EQ(Build(generator, custom), "SELECT * FROM t WHERE n = 'O'B'");
}

TEST(ChangeGeneratorTest, EndTransactionCommitsOrRollsBackTheRequestsTransaction) {
  FakeQueryRequest request;
  FakeSource source;
  TTransCloseSpecification close;
  // Without a transaction data source only the mark is cleared.
  std::unique_ptr<TQueryGenerator> generator = CreateGenerator(close, &request, &source);
  EXPECT_EQ(generator->GetDataSource(), nullptr);
  EXPECT_EQ(generator->Execute(), Status::Ok);
  EXPECT_FALSE(request.inTransaction);

  ASSERT_TRUE(source.BeginTransaction(true, 2));
  request.transactionSource = &source;
  request.inTransaction = true;
  // Now the argument is null and the generator still finds the source, through the request.
  generator = CreateGenerator(close, &request, nullptr);
  EXPECT_EQ(generator->GetDataSource(), &source);
  EXPECT_EQ(generator->Execute(), Status::Ok);
  EXPECT_EQ(source.commits, 1);
  EXPECT_FALSE(source.InTransaction());
  EXPECT_FALSE(request.inTransaction);
  // The request also gives up its pointer, so a later action cannot go on using the finished
  // transaction's source.
  EXPECT_EQ(request.transactionSource, nullptr);
}

TEST(ActionRuntimeTest, OpensAndAcceptsDataSourcesByExactLogin) {
  test::OdbcTestEnvironment::Get();
  FakeQueryRequest request;
  request.args["user"] = "Bob";
  TSearchSpecification search;
  search.SetHostType("odbc"_cc);
  search.SetHost("velmo_sqlite");
  search.SetUser("<@ARG user>");
  search.SetPassword("Pw");

  request.config["passThroughSwitch"] = "OFF";
  // The user name is taken from the request, which this setting forbids. No source is returned,
  // and the reason appears as an error of the request.
  EXPECT_EQ(OpenDataSource(search, &request), nullptr);
  EXPECT_EQ(request.errors, std::vector<int32_t>{-401});
  request.config["passThroughSwitch"] = "Off";
  std::unique_ptr<TDataSource> source = OpenDataSource(search, &request);
  ASSERT_NE(source, nullptr);
  CText user, password;
  source->GetLogin(user, password);
  EXPECT_EQ(Text(user), "Bob");
  // Without a request the argument in the user name cannot be resolved, so nothing is opened.
  EXPECT_EQ(OpenDataSource(search, nullptr), nullptr);

  EXPECT_TRUE(AcceptsDataSource(search, source.get(), &request));
  request.config["passThroughSwitch"] = "off";
  // The setting is checked again for a source that is already open; having been opened while it
  // was allowed does not help.
  EXPECT_FALSE(AcceptsDataSource(search, source.get(), &request));
  request.config.erase("passThroughSwitch");
  search.SetPassword("PW");  // passwords compare exactly
  EXPECT_FALSE(AcceptsDataSource(search, source.get(), &request));
  search.SetPassword("Pw");
  search.SetHost("VELMO_SQLITE");  // data-source names do not
  EXPECT_TRUE(AcceptsDataSource(search, source.get(), &request));
  // The stored user name is only a tag and needs the request before it can be compared with "Bob".
  EXPECT_FALSE(AcceptsDataSource(search, source.get(), nullptr));
  search.SetHostType("oci "_cc);
  // A source of another host type is not accepted, however well host and login agree.
  EXPECT_FALSE(AcceptsDataSource(search, source.get(), &request));

  // An empty login is not request data, however its text happens to be stored.
  request.config["passThroughSwitch"] = "off";
  search.SetHostType("odbc"_cc);
  search.SetUser("");
  search.SetPassword("");
  source = OpenDataSource(search, &request);
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(AcceptsDataSource(search, source.get(), &request));

  // The errors above are still in the list, and the next check compares the whole list.
  request.errors.clear();
  search.SetHostType(kNoHostType);
  EXPECT_EQ(OpenDataSource(search, &request), nullptr);
  EXPECT_EQ(request.errors, std::vector<int32_t>{-117});

  // Actions without a data source need none and accept any.
  TQuerySpecification results;
  EXPECT_EQ(OpenDataSource(results, &request), nullptr);
  EXPECT_TRUE(AcceptsDataSource(results, nullptr, &request));
  // There is nothing to generate for such an action, so callers have to expect a null generator.
  EXPECT_EQ(CreateGenerator(results, &request, nullptr), nullptr);

  TTransOpenSpecification begin;
  begin.SetHostType("odbc"_cc);
  begin.SetHost("velmo_sqlite");
  std::unique_ptr<TDataSource> transactional = OpenDataSource(begin, &request);
  ASSERT_NE(transactional, nullptr);
  // The source is in a transaction as soon as it is opened, before it is connected.
  EXPECT_TRUE(transactional->InTransaction());
}

TEST(ActionRuntimeTest, GeneratorsFollowTheActionAndItsHostType) {
  TSearchSpecification search;
  // Pairs a host type with a test for the generator class it must produce.
  const std::pair<FourCC, bool (*)(TQueryGenerator*)> kinds[] = {
      {"odbc"_cc,
       [](TQueryGenerator* g) { return dynamic_cast<TODBCSelectGenerator*>(g) != nullptr; }},
      {"oci "_cc,
       [](TQueryGenerator* g) { return dynamic_cast<TOCISelectGenerator*>(g) != nullptr; }},
      {"dal "_cc,
       [](TQueryGenerator* g) { return dynamic_cast<TDALSelectGenerator*>(g) != nullptr; }},
      {"java"_cc,
       [](TQueryGenerator* g) {
         // The cast to the general class would succeed for a class derived from it too, so the
         // second cast makes sure the ODBC one was not chosen.
         return dynamic_cast<TSQLSelectGenerator*>(g) != nullptr &&
                dynamic_cast<TODBCSelectGenerator*>(g) == nullptr;
       }},
  };
  for (const auto& [kind, is] : kinds) {
    search.SetHostType(kind);
    // The temporary generator lives until the end of the full expression, so the raw pointer is
    // valid for the whole check.
    EXPECT_TRUE(is(CreateGenerator(search, nullptr, nullptr).get())) << kind.ToString();
  }
  TUpdateSpecification update;
  TInsertSpecification insert;
  TDeleteSpecification remove;
  TCustomSpecification custom;
  TTransOpenSpecification begin;
  EXPECT_NE(dynamic_cast<TSQLUpdateGenerator*>(CreateGenerator(update, nullptr, nullptr).get()),
            nullptr);
  auto inserter = CreateGenerator(insert, nullptr, nullptr);
  EXPECT_NE(dynamic_cast<TSQLInsertGenerator*>(inserter.get()), nullptr);
  // The insert generator must not pass for an update generator, which a shared base class could
  // otherwise hide.
  EXPECT_EQ(dynamic_cast<TSQLUpdateGenerator*>(inserter.get()), nullptr);
  EXPECT_NE(dynamic_cast<TSQLDeleteGenerator*>(CreateGenerator(remove, nullptr, nullptr).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TSQLCustomGenerator*>(CreateGenerator(custom, nullptr, nullptr).get()),
            nullptr);
  auto transaction = CreateGenerator(begin, nullptr, nullptr);
  EXPECT_NE(dynamic_cast<TSQLTransactionGenerator*>(transaction.get()), nullptr);
  // Running a begin action does nothing further, since the transaction starts when the source is
  // opened. It therefore succeeds even with no source and no request.
  EXPECT_EQ(transaction->Execute(), Status::Ok);
}

TEST(QueryGeneratorTest, BuildingAgainBindsTheValuesAnew) {
  // A data source that drops its bound values when asked, as the ODBC one does.
  class Clearing : public FakeSource {
   public:
    // The status is of no interest here; the values are dropped whatever it says.
    void ClearParameters(Status) override { parameterValues_.clear(); }
  };
  g_bindParameters = true;
  TSearchSpecification search = CustomersAndOrders("iseq"_cc);
  const CColumnInfoArray info{ColumnInfo("customers", "name", "vcha"_cc)};
  search.SetColumnInfo(&info);
  const CCriteriaArray criteria{
      Criterion("name", "iseq", "Smith", "true", "", "false", "customers")};
  search.SetCriteria(&criteria);
  Clearing source;
  TSQLSelectGenerator generator(nullptr, &search, &source);
  generator.BuildQuery();
  generator.BuildQuery();
  // Each build asks the source to clear its values before binding. Otherwise the two builds would
  // leave "Smith" twice for a single marker.
  EXPECT_EQ(source.Parameters(), std::vector<std::string>{"Smith"});
}

// A data source whose every fetch fails.
class FailingFetch : public FakeSource {
 public:
  Status FetchRow() override { return Status::DataSourceError; }
};

TEST(QueryGeneratorTest, AFailedFetchIsReported) {
  FakeQueryRequest request;
  FailingFetch source;
  TSearchSpecification search;
  VariableHeapStore store(-1);
  std::unique_ptr<Variable> result;
  (void)store.DeclareArray(&result, "r", "s", 0, 0);
  TSQLSelectGenerator generator(&request, &search, &source);
  // The array comes back even though the fetch failed, so the return value alone does not tell a
  // caller of the failure; the request's errors do.
  EXPECT_EQ(generator.FetchInto(result->AsArray()), result->AsArray());
  // The source must let go of the result array after a failure as well, because the array belongs
  // to the caller and may be gone before the source.
  EXPECT_EQ(source.GetResultVariable(), nullptr);
  EXPECT_EQ(request.errors, std::vector<int32_t>{-101});
}

}  // namespace
}  // namespace velmo
