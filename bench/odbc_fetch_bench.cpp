#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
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
class BareLoop {
 public:
  explicit BareLoop(const char* dsn) {
    SQLAllocEnv(&env_);
    SQLAllocConnect(env_, &dbc_);
    SQLConnect(dbc_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(dsn)), SQL_NTS, nullptr, 0,
               nullptr, 0);
    SQLAllocStmt(dbc_, &stmt_);
  }
  ~BareLoop() {
    SQLFreeStmt(stmt_, SQL_DROP);
    SQLDisconnect(dbc_);
    SQLFreeConnect(dbc_);
    SQLFreeEnv(env_);
  }

  // The rows fetched.
  int Run() {
    SQLExecDirect(stmt_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kSelect)), SQL_NTS);
    int rows = 0;
    while (SQLFetch(stmt_) == SQL_SUCCESS) {
      for (SQLUSMALLINT c = 1; c <= 5; ++c) {
        SQLLEN length = 0;
        SQLGetData(stmt_, c, SQL_C_CHAR, buffer_.data(), static_cast<SQLLEN>(buffer_.size()),
                   &length);
        benchmark::DoNotOptimize(length);
      }
      ++rows;
    }
    SQLFreeStmt(stmt_, SQL_CLOSE);
    return rows;
  }

 private:
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
  std::vector<char> buffer_ = std::vector<char>(0x7fff);
};

void BM_BareFetchLoop(benchmark::State& state) {
  const char* dsn = BenchDsn();
  if (dsn == nullptr) {
    state.SkipWithError("no table");
    return;
  }
  BareLoop bare(dsn);
  for (auto _ : state) {
    if (bare.Run() != kRows) state.SkipWithError("wrong row count");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareFetchLoop)->Unit(benchmark::kMillisecond);

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The same rows into an array variable of a store, as a Search fetches them. Each iteration
// fetches three times, each fetch just after a run of the bare loop, and times the last fetch;
// the counters give the best time of the bare loop and of the fetch over all of them, and their
// ratio: pairs measured side by side under the same load. At most 1.2 times the bare loop.
//
// A fetch ends as a request's use of the data source ends, detached, which closes the result, as
// the bare loop closes its own.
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
  BareLoop bare(dsn);
  VariableHeapStore store(-1);
  double bestBare = 1e300;
  double bestFetch = 1e300;
  // Making the variable and freeing the last one's 500,000 cells is not the fetch.
  auto fetch = [&](bool timed) {
    auto start = std::chrono::steady_clock::now();
    if (bare.Run() != kRows) state.SkipWithError("wrong row count");
    bestBare = std::min(bestBare, Milliseconds(std::chrono::steady_clock::now() - start));
    std::unique_ptr<Variable> result;
    (void)store.DeleteVariable("rows", "bench");
    (void)store.DeclareArray(&result, "rows", "bench", 0, 0);
    source.SetResultVariable(result->AsArray());
    if (timed) state.ResumeTiming();
    start = std::chrono::steady_clock::now();
    if (source.Execute(kSelect) != Status::Ok || source.FetchAllRows() != Status::Ok ||
        result->AsArray()->GetRows() != kRows) {
      state.SkipWithError("fetch failed");
    }
    source.SetInUse(false, nullptr);
    bestFetch = std::min(bestFetch, Milliseconds(std::chrono::steady_clock::now() - start));
    if (timed) state.PauseTiming();
    source.SetResultVariable(nullptr);
    result.reset();
    (void)store.DeleteVariable("rows", "bench");
  };
  for (auto _ : state) {
    state.PauseTiming();
    fetch(false);
    fetch(false);
    fetch(true);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.counters["bare_ms"] = bestBare;
  state.counters["fetch_ms"] = bestFetch;
  state.counters["ratio"] = bestFetch / bestBare;
}
BENCHMARK(BM_FetchIntoVariable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmo
