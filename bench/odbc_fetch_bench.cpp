#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <string>
#include <vector>

#include "data/drivers/odbc_data_source.h"
#include "data/variables/array.h"
#include "data/variables/variable_heap_store.h"
#include "tests/support/odbc_test_env.h"

namespace velmo {
namespace {

using test::OdbcTestEnvironment;

constexpr int kRows = 100000;
const char* const kSelect = "SELECT id, name, price, note, kind FROM fetch_bench";

// The table of 100,000 rows of five columns, made once.
const char* BenchDsn() {
  static const bool made = [] {
    OdbcTestEnvironment::Get();
    const char* dsn = OdbcTestEnvironment::kSqliteDsn;
    (void)OdbcTestEnvironment::Run(dsn, "", "", "DROP TABLE IF EXISTS fetch_bench");
    (void)OdbcTestEnvironment::Run(
        dsn, "", "",
        "CREATE TABLE fetch_bench (id INTEGER, name VARCHAR(40), price DOUBLE PRECISION, "
        "note VARCHAR(80), kind INTEGER)");
    const std::string problem = OdbcTestEnvironment::Run(
        dsn, "", "",
        "INSERT INTO fetch_bench WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
        "WHERE x < " +
            std::to_string(kRows) +
            ") SELECT x, 'name ' || x, x * 1.5, 'a note about row ' || x, x % 7 FROM c");
    return problem.empty();
  }();
  return made ? OdbcTestEnvironment::kSqliteDsn : nullptr;
}

// What the driver alone costs: SQLFetch and one SQLGetData per column into one buffer.
void BM_BareFetchLoop(benchmark::State& state) {
  const char* dsn = BenchDsn();
  if (dsn == nullptr) {
    state.SkipWithError("no table");
    return;
  }
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT stmt;
  SQLAllocEnv(&env);
  SQLAllocConnect(env, &dbc);
  SQLConnect(dbc, reinterpret_cast<SQLCHAR*>(const_cast<char*>(dsn)), SQL_NTS, nullptr, 0, nullptr,
             0);
  SQLAllocStmt(dbc, &stmt);
  std::vector<char> buffer(0x7fff);
  for (auto _ : state) {
    SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kSelect)), SQL_NTS);
    int rows = 0;
    while (SQLFetch(stmt) == SQL_SUCCESS) {
      for (SQLUSMALLINT c = 1; c <= 5; ++c) {
        SQLLEN length = 0;
        SQLGetData(stmt, c, SQL_C_CHAR, buffer.data(), static_cast<SQLLEN>(buffer.size()), &length);
        benchmark::DoNotOptimize(length);
      }
      ++rows;
    }
    SQLFreeStmt(stmt, SQL_CLOSE);
    if (rows != kRows) state.SkipWithError("wrong row count");
  }
  SQLFreeStmt(stmt, SQL_DROP);
  SQLDisconnect(dbc);
  SQLFreeConnect(dbc);
  SQLFreeEnv(env);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareFetchLoop)->Unit(benchmark::kMillisecond);

// The same rows into an array variable of a store, as a Search fetches them; at most twice the
// bare loop.
void BM_FetchIntoVariable(benchmark::State& state) {
  const char* dsn = BenchDsn();
  if (dsn == nullptr) {
    state.SkipWithError("no table");
    return;
  }
  TODBCDataSource source(nullptr, dsn, nullptr);
  if (source.Connect(0, 0) != Status::Ok) {
    state.SkipWithError("no connection");
    return;
  }
  VariableHeapStore store(-1);
  for (auto _ : state) {
    // Making the variable and freeing the last one's 500,000 cells is not the fetch.
    state.PauseTiming();
    std::unique_ptr<Variable> result;
    (void)store.DeleteVariable("rows", "bench");
    (void)store.DeclareArray(&result, "rows", "bench", 0, 0);
    source.SetResultVariable(result->AsArray());
    state.ResumeTiming();
    if (source.Execute(kSelect) != Status::Ok || source.FetchAllRows() != Status::Ok ||
        result->AsArray()->GetRows() != kRows) {
      state.SkipWithError("fetch failed");
    }
    state.PauseTiming();
    source.SetResultVariable(nullptr);
    result.reset();
    (void)store.DeleteVariable("rows", "bench");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FetchIntoVariable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmo
