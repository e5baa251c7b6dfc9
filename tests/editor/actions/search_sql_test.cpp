/*
 * Builds one search action in the editor's row lists, runs it over ODBC, and checks both the rows
 * it returns and that reopening it changes nothing. The test creates two tables, loads their
 * description into a catalog, and fills a search edit state from that catalog. Store then writes
 * the state into the specification, from which the data source and the query generator are made.
 * Last, a second Load and Store on the same specification is compared with a copy taken before it.
 * The body runs once for SQLite and once for Postgres.
 */
#include <gtest/gtest.h>

#include "data/action_runtime.h"
#include "editor/actions/column_binding.h"
#include "editor/actions/search_state.h"
#include "editor/common/catalog.h"
#include "editor/common/ds_pref.h"
#include "editor/datasources/data_source_info.h"
#include "model/actions/search_specification.h"
#include "tests/data/data_source_fixture.h"
#include "tests/data/generator_fixture.h"
#include "tests/support/odbc_test_env.h"

namespace velmo {
namespace {

using test::OdbcTestEnvironment;

struct Database {
  const char* dsn;
  const char* user;
  const char* password;
};

// The tables of a data source as the editor loads them.
class LoadedCatalog : public IActionCatalog {
 public:
  explicit LoadedCatalog(std::unique_ptr<CObList> tables) : tables_(std::move(tables)) {}
  const CTableInfo* FindTable(const std::string& name) const override {
    for (const auto& object : *tables_) {
      // The cast is unchecked, so the list handed to the constructor must hold nothing but
      // CTableInfo objects.
      const auto* table = static_cast<const CTableInfo*>(object.get());
      if (table->GetName() == name || table->GetQualifiedName() == name) return table;
    }
    return nullptr;
  }
  const CColumnInfo* FindColumn(const std::string& table,
                                const std::string& column) const override {
    const CTableInfo* found = FindTable(table);
    // An unknown table skips the loop and gives nullptr, the same answer as an unknown column.
    for (uint32_t i = 0; found != nullptr && i < found->Columns().GetCount(); ++i) {
      if (found->Columns().GetObjectAt(i)->GetName() == column) {
        return found->Columns().GetObjectAt(i);
      }
    }
    return nullptr;
  }

 private:
  std::unique_ptr<CObList> tables_;
};

class SearchSqlTest : public testing::TestWithParam<Database> {};

// Columns of two tables, a left outer join, criteria, ordering, grouping and group criteria, as
// the editor's lists hold them after drops: the stored action runs and reopens the same.
TEST_P(SearchSqlTest, AnEditedSearchRunsAndReopensTheSame) {
  const Database& db = GetParam();
  OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
  if (std::string(db.dsn) == OdbcTestEnvironment::kPostgresDsn) {
    ASSERT_EQ(environment.PostgresProblem(), "");
  }
  auto run = [&](const std::string& sql) {
    // ASSERT_EQ leaves just this lambda when it fails: the failure is recorded with its SQL, but
    // the test body goes on to the next statement.
    ASSERT_EQ(OdbcTestEnvironment::Run(db.dsn, db.user, db.password, sql), "") << sql;
  };
  run("DROP TABLE IF EXISTS se_orders; DROP TABLE IF EXISTS se_customers");
  run("CREATE TABLE se_customers (id INTEGER, name VARCHAR(20))");
  run("CREATE TABLE se_orders (id INTEGER, cust_id INTEGER, total INTEGER)");
  run("INSERT INTO se_customers VALUES (1, 'Ann'), (2, 'Bob'), (3, 'Cy')");
  // Ann has two orders, 5 + 7 = 12, Bob has one of 1, and Cy has none. The expected rows further
  // down rest on these totals.
  run("INSERT INTO se_orders VALUES (10, 1, 5), (11, 1, 7), (12, 2, 1)");

  CDSPref pref;
  pref.SetTypeCode(kOdbcSource);
  pref.SetText(DSText::kName, "shop");
  pref.SetText(DSText::kHost, db.dsn);
  pref.SetText(DSText::kUser, db.user);
  pref.SetText(DSText::kPassword, db.password);
  CDataSourceInfo info(pref);
  ASSERT_EQ(info.Connect(), Status::Ok);
  std::unique_ptr<CObList> tables;
  ASSERT_EQ(info.GetTables("shop", tables, true), Status::Ok);
  (void)info.Disconnect();
  // The catalog takes over the list, so the lookups below work although the data source is already
  // disconnected.
  LoadedCatalog catalog(std::move(tables));
  const CTableInfo* customers = catalog.FindTable("se_customers");
  ASSERT_NE(customers, nullptr);
  std::string c = customers->GetQualifiedName();
  std::string o = catalog.FindTable("se_orders")->GetQualifiedName();

  TSearchSpecification spec;
  spec.SetHostType("odbc"_cc);
  spec.SetHost(db.dsn);
  spec.SetUser(db.user);
  spec.SetPassword(db.password);
  {
    // The state lives in its own block. It is gone before the query is built, so the run depends
    // on what Store wrote into the specification.
    CSearchEditState state;
    state.Load(spec, &catalog);
    auto name = std::make_unique<CSearchColumnInfo>();
    name->SetFromColumn(catalog.FindColumn(c, "name"));
    state.columns.AppendObject(std::move(name));
    auto total = std::make_unique<CSearchColumnInfo>();
    total->SetFromColumn(catalog.FindColumn(o, "total"));
    state.columns.AppendObject(std::move(total));
    auto join = std::make_unique<CJoinInfo>();
    join->table1 = c;
    join->column1 = "id";
    join->table2 = o;
    join->column2 = "cust_id";
    // The outer join alone would keep Cy with a null total. The criterion id < 3 then removes Cy,
    // whose id is 3, and leaves Ann and Bob.
    join->op = kLeftOuterJoin;
    state.joins.AppendObject(std::move(join));
    auto where = std::make_unique<CCriteriaInfo>();
    where->SetFromColumn(catalog.FindColumn(c, "id"));
    where->op = "lthn";
    where->value = "3";
    where->quote_value = "false";
    state.criteria.AppendObject(std::move(where));
    // Grouped by name: the total is summed, ordered by the name.
    state.ChangeSelectType(SelectType::kGroups);
    // Changing to groups can give columns an aggregate, so both functions are set after it: none
    // for the name, which is the grouped column, and SUM for the total.
    auto* first = dynamic_cast<CSearchColumnInfo*>(state.columns.GetObjectAt(0));
    first->function.clear();
    dynamic_cast<CSearchColumnInfo*>(state.columns.GetObjectAt(1))->function = "SUM";
    auto group = std::make_unique<CColumnBaseInfo>();
    group->SetFromColumn(catalog.FindColumn(c, "name"));
    state.group.AppendObject(std::move(group));
    auto order = std::make_unique<COrderInfo>();
    order->SetFromColumn(catalog.FindColumn(c, "name"));
    state.order.AppendObject(std::move(order));
    auto having = std::make_unique<CGroupCriteriaInfo>();
    having->SetFromColumn(catalog.FindColumn(o, "total"));
    having->function = "SUM";
    // Bob's sum is exactly 1, so his row stays only if the comparison includes the limit.
    having->op = "gteq";
    having->value = "1";
    having->quote_value = "false";
    state.having.AppendObject(std::move(having));
    state.Store(spec, &catalog);
  }

  test::FakeQueryRequest request;
  std::unique_ptr<TDataSource> source = OpenDataSource(spec, &request);
  ASSERT_NE(source, nullptr);
  // Binding comes before Connect, and the generator is created on the connected source.
  BindDataSource(spec, source.get(), &request);
  ASSERT_EQ(source->Connect(0, 0), Status::Ok) << ::testing::PrintToString(request.errors);
  std::unique_ptr<TQueryGenerator> generator = CreateGenerator(spec, &request, source.get());
  generator->BuildQuery();
  CText sql;
  // The SQL text is fetched before Execute so that the failure messages below can show it.
  generator->Describe(sql);
  ASSERT_EQ(generator->Execute(), Status::Ok)
      << sql.GetString() << ::testing::PrintToString(request.errors);
  test::ResultVariable result;
  ASSERT_NE(generator->FetchInto(result.Get()), nullptr) << sql.GetString();
  // This has to stop the test on a wrong count, because the next lines read rows 1 and 2. Rows
  // count from 1, and their values are joined with a bar.
  ASSERT_EQ(result.Rows(), 2u) << sql.GetString();
  EXPECT_EQ(result.Row(1), "Ann|12");
  EXPECT_EQ(result.Row(2), "Bob|1");

  // Reopened and stored again, the action is the same.
  TSearchSpecification copy(spec);
  // The copy above was taken before this second store, so it holds the first store's result to
  // compare against.
  CSearchEditState state;
  state.Load(spec, &catalog);
  EXPECT_EQ(state.GetSelectType(), SelectType::kGroups);
  EXPECT_EQ(state.joins.GetCount(), 1u);
  state.Store(spec, &catalog);
  CSearchColumnArray a, b;
  spec.GetSelectColumns(a);
  copy.GetSelectColumns(b);
  EXPECT_EQ(a, b);
  CJoinCriteriaArray ja, jb;
  spec.GetJoins(ja);
  copy.GetJoins(jb);
  EXPECT_EQ(ja, jb);
  EXPECT_EQ(ja[0].outerJoin.View(), "true");
  CCriteriaArray ha, hb;
  spec.GetHaving(ha);
  copy.GetHaving(hb);
  EXPECT_EQ(ha, hb);
  // For the tables just the count is compared, not the names.
  EXPECT_EQ(spec.Tables().size(), copy.Tables().size());
}

INSTANTIATE_TEST_SUITE_P(Databases, SearchSqlTest,
                         testing::Values(Database{OdbcTestEnvironment::kSqliteDsn, "", ""},
                                         Database{OdbcTestEnvironment::kPostgresDsn,
                                                  OdbcTestEnvironment::kPostgresUser,
                                                  OdbcTestEnvironment::kPostgresPassword}));

}  // namespace
}  // namespace velmo
