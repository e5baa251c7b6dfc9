/*
 * Runs TODBCDataSource against live SQLite and PostgreSQL databases and compares statuses, fetched
 * rows, queued errors and connection sharing with fixed expectations. The fixture prepares tables
 * through Run, which goes around the code under test, and then hands out sources: Source gives an
 * unconnected one, Connected one that is ready for statements. Rows come back through an attached
 * ResultVariable or through Query. Errors are drained from a detached source, while a source put
 * in use with a FakeRequest delivers them to that request. Order matters throughout: the login is
 * set before Connect, a variable is attached before rows are fetched, and a transaction begun on a
 * connected source needs ApplyTransactionMode. Tests tied to a single driver, or needing no
 * connection, stand apart from the fixture.
 */
#include "data/drivers/odbc_data_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "model/actions/transaction_actions.h"
#include "tests/data/data_source_fixture.h"
#include "tests/support/odbc_test_env.h"

namespace velmo {
namespace {

using test::DrainErrors;
using test::FakeRequest;
using test::FetchedRows;
using test::OdbcTestEnvironment;
using test::ResultVariable;

using Database = test::OdbcTestDatabase;
using test::kPostgresDatabase;
using test::kSqliteDatabase;

// Each test runs on both databases, in tables of its own.
class OdbcTest : public ::testing::TestWithParam<Database> {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so when the PostgreSQL side
  // reports a problem, its tests fail with that text and not with a string of connection errors.
  void SetUp() override {
    OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
    if (GetParam().postgres) ASSERT_EQ(environment.PostgresProblem(), "");
    // This switch is global and BoundValuesStayData leaves it off, so it is set again before each
    // fixture test; otherwise the result of later tests would depend on their order.
    g_bindParameters = true;
  }

  // A table name of this test: "t", its number and the suffix.
  std::string Table(const char* suffix = "") {
    // The number is drawn at the first call and kept, so all tables of one test share it:
    // Table("_p") and Table("_c") may give "t7_p" and "t7_c". Counting starts at 1, which leaves 0
    // free to mean that no number was drawn yet.
    if (tableNumber_ == 0) tableNumber_ = ++tests_;
    return "t" + std::to_string(tableNumber_) + suffix;
  }

  // Runs SQL outside the code under test; fails the test on error.
  void Run(const std::string& sql) {
    // ASSERT_EQ returns from this helper only: the calling test is marked failed but goes on, so
    // its later checks can fail as a consequence. The SQL text in the message tells which
    // statement was the first cause.
    ASSERT_EQ(OdbcTestEnvironment::Run(GetParam().dsn, GetParam().user, GetParam().password, sql),
              "")
        << sql;
  }

  // The source is left unconnected so that a test can still begin a transaction or put it in use
  // before Connect. Passing a request here does not attach the source; SetInUse does that.
  std::unique_ptr<TODBCDataSource> Source(TDataContext* request = nullptr) {
    auto source = std::make_unique<TODBCDataSource>(request, GetParam().dsn, nullptr);
    source->SetLogin(GetParam().user, GetParam().password);
    return source;
  }

  // Expects success with EXPECT_EQ because ASSERT_EQ cannot be used in a function that returns a
  // value. The source is therefore returned even when connecting failed, with its queued errors
  // already drained into the failure message.
  std::unique_ptr<TODBCDataSource> Connected(TDataContext* request = nullptr) {
    auto source = Source(request);
    // Must come before Connect, so that the source is already attached while it connects and uses
    // the request for data source name, errors and connection life.
    if (request != nullptr) source->SetInUse(true, request);
    EXPECT_EQ(source->Connect(0, 0), Status::Ok) << ::testing::PrintToString(DrainErrors(*source));
    return source;
  }

  // The rows of a query, fetched by a source of its own: one text per row, cells joined by "|".
  std::vector<std::string> Query(TDataSource& source, const std::string& sql) {
    // The statement runs on the source passed in, so it sees the uncommitted rows of that source's
    // own transaction. The transaction tests rely on this to compare writer and observer.
    return FetchedRows(source, sql);
  }

 private:
  // One counter for the whole process, shared with the suites derived from this fixture, so no two
  // tests of a run get the same table number.
  static inline int tests_ = 0;
  // GoogleTest builds a new fixture object for each test, which brings this back to 0 and makes
  // the next Table call draw a new number.
  int tableNumber_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Databases, OdbcTest, ::testing::Values(kSqliteDatabase, kPostgresDatabase),
                         test::DatabaseLabel());

TEST_P(OdbcTest, ConnectsAndNamesItsDatabase) {
  auto source = Connected();
  CText text;
  source->GetTypeName(text);
  EXPECT_EQ(std::string(text.GetString()), "ODBC");
  EXPECT_EQ(source->GetTypeCode(), "odbc"_cc);
  source->GetDBMSDescription(text);
  EXPECT_NE(std::string(text.GetString()).find(GetParam().postgres ? "PostgreSQL" : "SQLite"),
            std::string::npos)
      << text.GetString();
  // These answers mean something only while connected: an unconnected source says true to each of
  // them, as OdbcTypeCodeTest checks.
  EXPECT_FALSE(source->IsOracle());
  EXPECT_FALSE(source->IsSQLServer());
  EXPECT_TRUE(source->IsAlive());
  EXPECT_EQ(source->Disconnect(false), Status::Ok);
  EXPECT_FALSE(source->IsAlive());
}

TEST_P(OdbcTest, UnknownDataSourceIsRefusedAndLongNamesDoNotHideLaterOnes) {
  TODBCDataSource unknown(nullptr, "no_such_dsn", nullptr);
  EXPECT_EQ(unknown.Connect(0, 0), Status::DataSourceNotFound);
  // The long name comes first in the list; the names after it are still found.
  TODBCDataSource probe(nullptr, "", nullptr);
  EXPECT_TRUE(probe.IsKnownDataSource(OdbcTestEnvironment::kLongNameDsn));
  EXPECT_TRUE(probe.IsKnownDataSource(GetParam().dsn));
  // The same name handed over as a CText must be found as well.
  EXPECT_TRUE(probe.IsKnownDataSource(CText(GetParam().dsn)));
}

TEST_P(OdbcTest, FetchesRowsIntoVariableWithNamesInRowZero) {
  const std::string t = Table();
  Run("CREATE TABLE " + t + " (id INTEGER, name VARCHAR(20), price DECIMAL(8,2), born DATE, " +
      "seen TIMESTAMP)");
  Run("INSERT INTO " + t + " VALUES (1, 'ann', 12.25, '2024-02-29', '2024-02-29 13:14:15')");
  // All columns but the key are NULL, to show that a NULL neither ends the row nor shifts the
  // cells after it.
  Run("INSERT INTO " + t + " VALUES (2, NULL, NULL, NULL, NULL)");

  auto source = Connected();
  ResultVariable result;
  result.AttachTo(*source);
  ASSERT_EQ(
      source->Execute(("SELECT id, name, price, born, seen FROM " + t + " ORDER BY id").c_str()),
      Status::Ok);
  ASSERT_EQ(source->FetchAllRows(), Status::Ok);
  // Rows() counts data rows only, so it is 2 here although the variable also holds the names in
  // row 0.
  ASSERT_EQ(result.Rows(), 2u);
  EXPECT_EQ(result.Row(0), "id|name|price|born|seen");
  // Without a request dates come in ISO form; NULL reads as empty.
  EXPECT_EQ(result.Row(1), "1|ann|12.25|2024-02-29|2024-02-29 13:14:15");
  EXPECT_EQ(result.Row(2), "2||||");
  // Fetching everything leaves the first data row current, and GetColumnValue reads from that row:
  // column 2 of row 1 is 'ann'.
  EXPECT_EQ(source->GetCurrentRow(), 1u);
  CText value;
  EXPECT_EQ(source->GetColumnValue(2, value), Status::Ok);
  EXPECT_EQ(std::string(value.GetString()), "ann");
  // Columns count from 1. With five of them selected, 0 and 6 are the nearest numbers outside the
  // range.
  EXPECT_EQ(source->GetColumnValue(0, value), Status::InvalidColumnNumber);
  EXPECT_EQ(source->GetColumnValue(6, value), Status::InvalidColumnNumber);
  EXPECT_EQ(source->SetCurrentRow(3), Status::NoData);
  // The result is a column number counted from 1, and 0 means not found. The comparison respects
  // case, so "NAME" does not match "name".
  EXPECT_EQ(source->FindResultColumn(nullptr, nullptr, "name"), 2u);
  EXPECT_EQ(source->FindResultColumn(nullptr, nullptr, "NAME"), 0u);

  // An empty result still names its columns; a second fetch into a filled variable is refused.
  EXPECT_EQ(source->FetchAllRows(), Status::NoMemory);
  // Attaching again gives the source a variable that can be filled; without it this fetch would be
  // refused like the one above.
  result.AttachTo(*source);
  ASSERT_EQ(source->Execute(("SELECT id, name FROM " + t + " WHERE id = 99").c_str()), Status::Ok);
  ASSERT_EQ(source->FetchAllRows(), Status::Ok);
  EXPECT_EQ(result.Rows(), 0u);
  EXPECT_EQ(result.Row(0), "id|name");
  // The current row is 1 even though there is no row to read, so it cannot serve as a test for an
  // empty result.
  EXPECT_EQ(source->GetCurrentRow(), 1u);
}

TEST_P(OdbcTest, StatementWithoutRowsFetchesNothingAndKeepsConnection) {
  const std::string t = Table();
  Run("CREATE TABLE " + t + " (id INTEGER)");
  auto source = Connected();
  ResultVariable result;
  result.AttachTo(*source);
  // No row matches: under ODBC 2 that is a success.
  ASSERT_EQ(source->Execute(("UPDATE " + t + " SET id = 2 WHERE id = 1").c_str()), Status::Ok)
      << ::testing::PrintToString(DrainErrors(*source));
  EXPECT_EQ(source->FetchAllRows(), Status::Ok);
  EXPECT_EQ(result.Rows(), 0u);
  EXPECT_TRUE(source->IsAlive());
  // A further query on the same source shows that the connection still works, not just that it is
  // reported alive.
  EXPECT_EQ(Query(*source, "SELECT COUNT(*) FROM " + t), std::vector<std::string>{"0"});
}

TEST_P(OdbcTest, RowLimitsDeliverTheAskedRowsAndCountCountsAll) {
  const std::string t = Table();
  Run("CREATE TABLE " + t + " (id INTEGER)");
  Run("INSERT INTO " + t + " VALUES (1), (2), (3), (4), (5)");
  auto source = Connected();
  // The first limit is the row to start from, counted from 1, and the second the number of rows:
  // start 2 and 3 rows out of ids 1 to 5 give 2, 3 and 4.
  source->SetRowLimits("2", "3");
  EXPECT_EQ(Query(*source, "SELECT id FROM " + t + " ORDER BY id"),
            (std::vector<std::string>{"2", "3", "4"}));
  source->SetRowLimits("4", "0");  // from row 4, no limit
  EXPECT_EQ(Query(*source, "SELECT id FROM " + t + " ORDER BY id"),
            (std::vector<std::string>{"4", "5"}));
  // A start of 0 means from the first row, so with no limit on the number all five rows arrive.
  source->SetRowLimits("0", "0");
  EXPECT_EQ(Query(*source, "SELECT id FROM " + t + " ORDER BY id").size(), 5u);

  source->SetCountRequested(true);
  // Ids 2 to 5 match, so the total is 4. It is held by the source and outlives the query that
  // follows.
  ASSERT_EQ(source->CountRows(("SELECT COUNT(*) FROM " + t + " WHERE id > 1").c_str()), Status::Ok);
  EXPECT_EQ(source->GetTotalRowCount(), 4);
  // The limit cuts the delivered rows to 2 while the total stays 4, which lets a caller show a
  // page of rows together with the full count.
  source->SetRowLimits("1", "2");
  EXPECT_EQ(Query(*source, "SELECT id FROM " + t + " WHERE id > 1 ORDER BY id").size(), 2u);
  EXPECT_EQ(source->GetTotalRowCount(), 4);

  // A count that fails leaves the rows of the search alone and counts nothing.
  source->SetRowLimits("0", "0");
  source->SetCountRequested(true);
  EXPECT_EQ(source->CountRows("SELECT COUNT(*) FROM no_such_table"), Status::DataSourceError);
  EXPECT_EQ(Query(*source, "SELECT id FROM " + t + " ORDER BY id"),
            (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  // A failed count gives -1 and not the 4 left from the earlier count, so a stale total cannot
  // pass for the new one.
  EXPECT_EQ(source->GetTotalRowCount(), -1);
}

TEST_P(OdbcTest, ListsTablesAndTheColumnsOfExactlyOneTable) {
  // With number 7 the names would be "t7_x" and "t7ax". In an ODBC catalog search pattern "_"
  // stands for any one character, so an unescaped "t7_x" would match both tables.
  const std::string t = Table("_x");
  const std::string lookalike = Table("ax");  // matches t's name when "_" is a wildcard
  Run("CREATE TABLE " + t + " (a INTEGER NOT NULL, b VARCHAR(10))");
  Run("CREATE TABLE " + lookalike + " (c INTEGER)");
  auto source = Connected();

  // A search left a cursor open and a row limit behind; the catalog ignores both.
  source->SetRowLimits("1", "1");
  ResultVariable result;
  result.AttachTo(*source);
  ASSERT_EQ(source->Execute(("SELECT * FROM " + t).c_str()), Status::Ok);

  // The filter and its absence must both list the two tables.
  for (const char* filter : {"USERTABLES", static_cast<const char*>(nullptr)}) {
    result.AttachTo(*source);
    CTableCatalogArray tables;
    const int32_t n = source->ListTables(tables, filter);
    // Other tests leave their tables in the same database, so only a lower bound holds for the
    // total; the two tables of this test are counted by name below.
    EXPECT_GE(n, 2) << ::testing::PrintToString(DrainErrors(*source));
    int found = 0;
    for (const CTableCatalogEntry& table : tables) {
      found += (t == table.name || lookalike == table.name) ? 1 : 0;
      if (t == table.name) EXPECT_STREQ(table.type, "TABLE");
    }
    EXPECT_EQ(found, 2);
  }

  CTableCatalogEntry table;
  table.SetCatalogName(t.c_str());
  // On PostgreSQL a table belongs to a schema, and tables created without naming one go to
  // "public" by default.
  if (GetParam().postgres) table.SetCatalogQualifier("public");
  result.AttachTo(*source);
  CColumnCatalogArray columns;
  // Exactly 2 is the point of the lookalike table: were its column c matched as well, the result
  // would be 3.
  ASSERT_EQ(source->ListColumns(table, columns), 2);
  EXPECT_STREQ(columns.GetElementPtr(0)->name, "a");
  EXPECT_STREQ(columns.GetElementPtr(0)->table, t.c_str());
  // An INTEGER column has the code "long" and VARCHAR(10) the code "vcha" with precision 10. The
  // nullable value is 0 for the column declared NOT NULL and 1 for the other.
  EXPECT_EQ(columns.GetElementPtr(0)->type, "long"_cc);
  EXPECT_EQ(columns.GetElementPtr(0)->nullable, 0);
  EXPECT_STREQ(columns.GetElementPtr(1)->name, "b");
  EXPECT_EQ(columns.GetElementPtr(1)->type, "vcha"_cc);
  EXPECT_EQ(columns.GetElementPtr(1)->precision, 10);
  EXPECT_EQ(columns.GetElementPtr(1)->nullable, 1);
}

TEST_P(OdbcTest, DescribesResultColumns) {
  auto source = Connected();
  // The columns are described straight after Execute, with no variable attached and no row
  // fetched; the names are the aliases of the query.
  ASSERT_EQ(source->Execute("SELECT 1 AS one, 'x' AS two"), Status::Ok);
  CColumnCatalogArray columns;
  ASSERT_EQ(source->DescribeResultColumns(columns), 2);
  EXPECT_STREQ(columns.GetElementPtr(0)->name, "one");
  EXPECT_STREQ(columns.GetElementPtr(1)->name, "two");
}

TEST_P(OdbcTest, RollbackAndCommitAsSeenFromSecondConnection) {
  const std::string t = Table();
  Run("CREATE TABLE " + t + " (id INTEGER)");
  const std::string count = "SELECT COUNT(*) FROM " + t;
  auto observer = Connected();

  auto writer = Source();
  // Begun before Connect, so the connection is opened for the transaction from the start and no
  // ApplyTransactionMode is needed.
  EXPECT_TRUE(writer->BeginTransaction(true, 1));
  ASSERT_EQ(writer->Connect(0, 0), Status::Ok);
  EXPECT_FALSE(writer->BeginTransaction(true, 1));  // one at a time
  ASSERT_EQ(writer->Execute(("INSERT INTO " + t + " VALUES (1)").c_str()), Status::Ok);
  EXPECT_EQ(writer->Commit(false), Status::Ok);  // inside the transaction: commits nothing
  // The writer sees its own row while the observer still counts 0, which proves that the Commit
  // above returned Ok without making anything permanent.
  EXPECT_EQ(Query(*writer, count), std::vector<std::string>{"1"});
  EXPECT_EQ(Query(*observer, count), std::vector<std::string>{"0"});
  EXPECT_EQ(writer->EndTransaction(false), Status::Ok);
  EXPECT_EQ(Query(*observer, count), std::vector<std::string>{"0"});
  // The rollback has ended the transaction, so a second end finds none and says so instead of
  // reporting success.
  EXPECT_EQ(writer->EndTransaction(false), Status::NoOpenTransaction);

  EXPECT_TRUE(writer->BeginTransaction(true, 2));
  // This time the source is already connected, so the mode has to be applied to the existing
  // connection before the first statement.
  writer->ApplyTransactionMode();
  ASSERT_EQ(writer->Execute(("INSERT INTO " + t + " VALUES (2)").c_str()), Status::Ok);
  EXPECT_EQ(writer->EndTransaction(true), Status::Ok);
  // Only the row with id 2 was committed; the row with id 1 went with the rollback, so the count
  // is 1 and not 2.
  EXPECT_EQ(Query(*observer, count), std::vector<std::string>{"1"});

  // Deleting a data source in a transaction rolls it back; its connection is not reused open.
  EXPECT_TRUE(writer->BeginTransaction(true, 1));
  writer->ApplyTransactionMode();
  ASSERT_EQ(writer->Execute(("INSERT INTO " + t + " VALUES (3)").c_str()), Status::Ok);
  writer.reset();
  EXPECT_EQ(Query(*observer, count), std::vector<std::string>{"1"});
  // A newly connected source must count 1 too: had the writer's connection been handed on with its
  // transaction open, the row with id 3 would show here.
  EXPECT_EQ(Query(*Connected(), count), std::vector<std::string>{"1"});
}

TEST_P(OdbcTest, FailedCommitOnDeferredConstraintIsReported) {
  const std::string parent = Table("_p");
  const std::string child = Table("_c");
  Run("CREATE TABLE " + parent + " (id INTEGER PRIMARY KEY)");
  Run("CREATE TABLE " + child + " (pid INTEGER REFERENCES " + parent +
      "(id) DEFERRABLE INITIALLY DEFERRED)");

  // Detached, as the editor runs it: the status and the queued message.
  auto source = Source();
  EXPECT_TRUE(source->BeginTransaction(true, 1));
  ASSERT_EQ(source->Connect(0, 0), Status::Ok);
  // No parent row 7 exists, yet the insert succeeds: a deferred constraint is checked at commit,
  // which makes EndTransaction the first call that can fail.
  ASSERT_EQ(source->Execute(("INSERT INTO " + child + " VALUES (7)").c_str()), Status::Ok);
  EXPECT_EQ(source->EndTransaction(true), Status::DataSourceError);
  const std::vector<std::string> errors = DrainErrors(*source);
  ASSERT_FALSE(errors.empty());
  // The transaction is over although the commit failed. SQLite keeps a transaction open when
  // deferred constraints fail at COMMIT, so the count of 0 below also shows that the row was
  // rolled back.
  EXPECT_FALSE(source->InTransaction());
  EXPECT_EQ(Query(*source, "SELECT COUNT(*) FROM " + child), std::vector<std::string>{"0"});

  // Attached: the messages reach the request.
  FakeRequest request;
  auto attached = Source(&request);
  attached->SetInUse(true, &request);
  EXPECT_TRUE(attached->BeginTransaction(true, 1));
  ASSERT_EQ(attached->Connect(0, 0), Status::Ok);
  ASSERT_EQ(attached->Execute(("INSERT INTO " + child + " VALUES (8)").c_str()), Status::Ok);
  EXPECT_EQ(attached->EndTransaction(true), Status::DataSourceError);
  EXPECT_FALSE(request.errors.empty());
}

TEST_P(OdbcTest, LongErrorGivesMessageCutTo254Characters) {
  auto source = Connected();
  // PostgreSQL cuts names to 63 characters, but not the messages it raises.
  const std::string failing = GetParam().postgres
                                  ? "DO $$ BEGIN RAISE EXCEPTION '%', repeat('q', 600); END $$"
                                  : "SELECT * FROM " + std::string(600, 'q');
  EXPECT_EQ(source->Execute(failing.c_str()), Status::DataSourceError);
  TErrorRecord record;
  // Takes the first record only, to check its fields; the call to DrainErrors below empties the
  // rest of the queue.
  ASSERT_EQ(source->GetNextError(record), Status::Ok);
  EXPECT_EQ(record.errorClass, ErrorClass::Dbms);
  EXPECT_EQ(record.message.GetCharCount(), 254u);
  EXPECT_EQ(record.detail.GetCharCount(), 5u);  // the SQLSTATE
  DrainErrors(*source);
  // Asking an empty queue for an error returns a failure status, which is how a reader knows to
  // stop.
  EXPECT_EQ(source->GetNextError(record), Status::DataSourceError);

  // Attached: the driver's message, then the general error.
  FakeRequest request;
  auto attached = Connected(&request);
  EXPECT_EQ(attached->Execute(failing.c_str()), Status::DataSourceError);
  ASSERT_GE(request.errors.size(), 2u);
  EXPECT_EQ(request.errors.front().message.size(), 254u);
  EXPECT_EQ(request.errors.back().number, ErrorNumber(Status::DataSourceError));
}

TEST_P(OdbcTest, ErrorsAreThoseOfTheLastFailure) {
  // Detached, as the editor runs it: errors that no one read go with the next statement.
  auto source = Connected();
  EXPECT_EQ(source->Execute("SELECT * FROM no_such_first"), Status::DataSourceError);
  EXPECT_EQ(source->Execute("SELECT * FROM no_such_second"), Status::DataSourceError);
  const std::vector<std::string> errors = DrainErrors(*source);
  ASSERT_FALSE(errors.empty());
  // The second failure replaced the errors of the first, so the front of the queue already names
  // the second table.
  EXPECT_NE(errors.front().find("no_such_second"), std::string::npos) << errors.front();
  for (const std::string& error : errors) {
    EXPECT_EQ(error.find("no_such_first"), std::string::npos) << error;
  }
  EXPECT_EQ(source->Execute("SELECT * FROM no_such_third"), Status::DataSourceError);
  EXPECT_EQ(Query(*source, "SELECT 1"), std::vector<std::string>{"1"});
  // The third failure was never read, but the successful query after it has cleared its errors.
  EXPECT_EQ(DrainErrors(*source), std::vector<std::string>{});
}

TEST_P(OdbcTest, BoundValuesStayData) {
  const std::string t = Table();
  Run("CREATE TABLE " + t + " (id INTEGER, name VARCHAR(60))");
  auto source = Connected();
  CText value(("x'); DELETE FROM " + t + "; --").c_str());
  // Copied before binding, because BindParameter overwrites the text with the placeholder.
  const std::string stored = value.GetString();
  // True means that the value was taken as a parameter and the text is now "?". The value then
  // travels with the next Execute apart from the SQL, so its quote and DELETE are stored as plain
  // text.
  ASSERT_TRUE(source->BindParameter(value, "vcha"_cc));
  EXPECT_EQ(std::string(value.GetString()), "?");
  CText empty;
  // An empty value is not bound, and the false result tells the caller so.
  EXPECT_FALSE(source->BindParameter(empty, "vcha"_cc));
  // The statement built here ends in VALUES (1, ?), with one marker for the one bound value.
  CText sql(("INSERT INTO " + t + " VALUES (1, " + value.GetString() + ")").c_str());
  ASSERT_EQ(source->Execute(sql), Status::Ok) << ::testing::PrintToString(DrainErrors(*source));
  EXPECT_EQ(Query(*source, "SELECT name FROM " + t), std::vector<std::string>{stored});

  // With binding off, BindParameter returns false and leaves the text as it was, so the caller has
  // to put the value into the SQL itself.
  g_bindParameters = false;
  CText inline_value("abc");
  EXPECT_FALSE(source->BindParameter(inline_value, "vcha"_cc));
  EXPECT_EQ(std::string(inline_value.GetString()), "abc");
}

TEST_P(OdbcTest, DateEscapesRunOnTheDatabase) {
  auto source = Connected();
  CText date("31.12.1999");
  // The value is parsed by the given format and replaced in place by an ODBC escape, which the
  // driver translates for its database. The query below proves that both databases read the
  // escapes as the same date and time.
  source->FormatDateLiteral(date, "%d.%m.%Y");
  EXPECT_EQ(std::string(date.GetString()), "{ d '1999-12-31' }");
  CText stamp("31.12.1999 23:59:58");
  source->FormatTimestampLiteral(stamp, "%d.%m.%Y %H:%M:%S");
  EXPECT_EQ(std::string(stamp.GetString()), "{ ts '1999-12-31 23:59:58' }");
  EXPECT_EQ(Query(*source, std::string("SELECT ") + date.GetString() + ", " + stamp.GetString()),
            std::vector<std::string>{"1999-12-31|1999-12-31 23:59:58"});
}

TEST_P(OdbcTest, BinaryValueFillingTheBufferFailsWithoutOverrun) {
  auto source = Connected();
  // Builds a query for one value of exactly the given size: decode turns each pair of hex digits
  // "61" into one byte, and zeroblob makes that many zero bytes.
  auto blob = [&](int bytes) {
    return GetParam().postgres ? "SELECT decode(repeat('61', " + std::to_string(bytes) + "), 'hex')"
                               : "SELECT CAST(zeroblob(" + std::to_string(bytes) + ") AS BLOB)";
  };
  ResultVariable result;
  result.AttachTo(*source);
  // 32766 bytes is the largest size that arrives whole; with one byte more the statement still
  // executes, but the fetch reports an error instead of delivering a cut value.
  ASSERT_EQ(source->Execute(blob(32766).c_str()), Status::Ok);
  ASSERT_EQ(source->FetchAllRows(), Status::Ok);
  EXPECT_EQ(result.Cell(1, 1).size(), 32766u);
  result.AttachTo(*source);
  ASSERT_EQ(source->Execute(blob(32767).c_str()), Status::Ok);
  EXPECT_EQ(source->FetchAllRows(), Status::DataSourceError);
}

TEST_P(OdbcTest, AttachedSourceTrimsConvertsDecimalsAndFormatsDates) {
  const std::string t = Table();
  Run("CREATE TABLE " + t + " (code CHAR(6), price DOUBLE PRECISION, born DATE)");
  Run("INSERT INTO " + t + " VALUES ('ab', 12.25, '2024-02-29')");
  const std::string select = "SELECT code, price, born FROM " + t;

  FakeRequest request;
  // While attached, dates follow this format: 2024-02-29 becomes 29.02.2024. PostgreSQL pads
  // CHAR(6) to "ab    ", and the blanks are trimmed unless stripChars says otherwise.
  request.config["dateFormat"] = "%d.%m.%Y";
  // No DBdecimalChar: numbers keep their point.
  auto source = Connected(&request);
  EXPECT_EQ(Query(*source, select), std::vector<std::string>{"ab|12.25|29.02.2024"});
  // Fetching for a request has to give way to it now and then, so at least one yield must be
  // counted.
  EXPECT_GT(request.yields, 0);

  // These settings are changed while the source stays connected and take effect with the next
  // query; no new connection is needed.
  request.config["stripChars"] = "FALSE";
  // DBdecimalChar is the character the database writes and decimalChar the one wanted in the
  // result. Both are needed to turn 12.25 into 12,25.
  request.config["DBdecimalChar"] = ".";
  request.config["decimalChar"] = ",";
  const std::string code = GetParam().postgres ? "ab    " : "ab";  // SQLite keeps no padding
  EXPECT_EQ(Query(*source, select), std::vector<std::string>{code + "|12,25|29.02.2024"});
  // Without decimalChar the database's character stays: nothing is dropped from the number.
  request.config.erase("decimalChar");
  EXPECT_EQ(Query(*source, select), std::vector<std::string>{code + "|12.25|29.02.2024"});

  CText number("12.5");
  source->ApplyDecimalChar(number, "");
  EXPECT_EQ(std::string(number.GetString()), "12.5");
  source->ApplyDecimalChar(number, ",");
  EXPECT_EQ(std::string(number.GetString()), "12,5");
}

TEST_P(OdbcTest, DataSourceNameTakesMetaTagsWhileAttached) {
  FakeRequest request;
  request.config["dsn"] = GetParam().dsn;
  TODBCDataSource source(&request, "<@VAR dsn>", nullptr);
  source.SetLogin(GetParam().user, GetParam().password);
  EXPECT_EQ(source.Connect(0, 0), Status::DataSourceNotFound);  // detached: taken as written
  // Giving the constructor a request is not enough; only once the source is in use does <@VAR dsn>
  // resolve to the configured name, and the same Connect call then succeeds.
  source.SetInUse(true, &request);
  EXPECT_EQ(source.Connect(0, 0), Status::Ok);
}

// PostgreSQL checks logins; SQLite takes any.
class PostgresLoginTest : public OdbcTest {};
// GoogleTest ties parameters to the suite's class, so the empty subclass keeps these tests on
// PostgreSQL alone while they still use the helpers of OdbcTest.
INSTANTIATE_TEST_SUITE_P(Databases, PostgresLoginTest, ::testing::Values(kPostgresDatabase),
                         test::DatabaseLabel());

TEST_P(PostgresLoginTest, WrongPasswordGivesMessageAndRetriesClearEarlierErrors) {
  TODBCDataSource source(nullptr, GetParam().dsn, nullptr);
  // Two of the passwords hold a ';'. They must reach the server as wrong passwords and fail with
  // its message, not be split into a password and a connection attribute.
  for (const char* password : {"wrong", "x;Database=template1", "SE;CRET"}) {
    source.SetLogin(GetParam().user, password);
    EXPECT_EQ(source.Connect(0, 0), Status::ConnectFailed) << password;
    const std::vector<std::string> errors = DrainErrors(source);
    ASSERT_FALSE(errors.empty()) << password;
    EXPECT_NE(errors.front().find("password"), std::string::npos) << errors.front();
  }

  FakeRequest request;
  TODBCDataSource attached(&request, GetParam().dsn, nullptr);
  attached.SetInUse(true, &request);
  attached.SetLogin(GetParam().user, "wrong");
  // The first argument is the number of retries. Each one waits once and clears the errors of the
  // attempt before it, so 2 retries give 2 waits and 2 clears.
  EXPECT_EQ(attached.Connect(2, 5), Status::ConnectFailed);
  EXPECT_EQ(request.waits, 2);
  EXPECT_EQ(request.clears, 2);
  EXPECT_FALSE(request.errors.empty());  // the last attempt's
}

// The same login shares a connection, other logins and transactions do not.
TEST_P(PostgresLoginTest, PoolSharesOnlySameLoginOutsideTransactions) {
  // PostgreSQL serves each connection by a process of its own, so equal process ids mean a shared
  // connection and different ones mean separate connections.
  const std::string pid = "SELECT pg_backend_pid()";
  auto a = Connected();
  auto b = Connected();
  EXPECT_EQ(Query(*a, pid), Query(*b, pid));
  // A connection counts as free when no other source uses it; here b is on it as well.
  EXPECT_FALSE(a->IsConnectionFree());

  auto c = Source();
  EXPECT_TRUE(c->BeginTransaction(true, 1));
  ASSERT_EQ(c->Connect(0, 0), Status::Ok);
  EXPECT_NE(Query(*c, pid), Query(*a, pid));
  EXPECT_TRUE(c->IsConnectionFree());

  // A transaction begun on a shared connection moves to one of its own.
  EXPECT_TRUE(b->BeginTransaction(true, 1));
  b->ApplyTransactionMode();
  EXPECT_NE(Query(*b, pid), Query(*a, pid));
  // With b gone to its own connection, a is the only user left on the shared one.
  EXPECT_TRUE(a->IsConnectionFree());
  auto d = Connected();  // not onto b's or c's
  EXPECT_EQ(Query(*d, pid), Query(*a, pid));
}

TEST_P(PostgresLoginTest, PoolComparesWholeLoginsExactly) {
  // Kept open for the whole test, so that there is a connection the pool could wrongly hand out.
  auto open = Connected();
  // Were passwords compared ignoring case, this would reuse the open connection.
  TODBCDataSource upper(nullptr, GetParam().dsn, nullptr);
  upper.SetLogin(GetParam().user, "SE;CRET");
  EXPECT_EQ(upper.Connect(0, 0), Status::ConnectFailed);

  // Logins longer than 30 characters are sent whole.
  const std::string user = "a_user_whose_name_is_longer_than_thirty_characters";
  const std::string password(40, 'p');
  Run("CREATE ROLE " + user + " LOGIN PASSWORD '" + password + "'");
  TODBCDataSource longLogin(nullptr, GetParam().dsn, nullptr);
  longLogin.SetLogin(user.c_str(), password.c_str());
  ASSERT_EQ(longLogin.Connect(0, 0), Status::Ok)
      << ::testing::PrintToString(DrainErrors(longLogin));
  EXPECT_EQ(Query(longLogin, "SELECT current_user"), std::vector<std::string>{user});
  TODBCDataSource cut(nullptr, GetParam().dsn, nullptr);
  // The first 30 of the 40 characters must not do. As longLogin is still connected, this would
  // also succeed if the pool compared only the start of a password.
  cut.SetLogin(user.c_str(), password.substr(0, 30).c_str());
  EXPECT_EQ(cut.Connect(0, 0), Status::ConnectFailed);
}

TEST_P(PostgresLoginTest, WithoutPoolingEachSourceHasItsOwnConnection) {
  FakeRequest request;
  // Must be set before the sources connect. The two share a login and hold no transaction, so with
  // pooling they would end up on one connection.
  request.dataSourceLife = 0;
  auto a = Connected(&request);
  auto b = Connected(&request);
  EXPECT_EQ(a->GetConnectionLife(), 0);
  const std::string pid = "SELECT pg_backend_pid()";
  EXPECT_NE(Query(*a, pid), Query(*b, pid));
}

TEST_P(PostgresLoginTest, LostConnectionIsReportedAndClosed) {
  FakeRequest request;
  auto source = Connected(&request);
  const std::vector<std::string> pid = Query(*source, "SELECT pg_backend_pid()");
  // The row has a single cell, so its text is the bare process id and can go into the SQL below.
  // The check guards the access to pid[0].
  ASSERT_EQ(pid.size(), 1u);
  Run("SELECT pg_terminate_backend(" + pid[0] + ")");
  // The first statement meets the server's own message; the next finds the link gone.
  EXPECT_EQ(source->Execute("SELECT 1"), Status::DataSourceError);
  EXPECT_FALSE(request.HasError(ErrorNumber(Status::ConnectionLost)));
  EXPECT_EQ(source->Execute("SELECT 1"), Status::DataSourceError);
  EXPECT_TRUE(request.HasError(ErrorNumber(Status::ConnectionLost)));
  EXPECT_FALSE(source->IsAlive());
  // Once the loss was noticed the source is closed, so a statement is refused with NoConnection
  // until Connect is called again. The same object can then be used on.
  EXPECT_EQ(source->Execute("SELECT 1"), Status::NoConnection);
  EXPECT_EQ(source->Connect(0, 0), Status::Ok);
  EXPECT_EQ(Query(*source, "SELECT 1"), std::vector<std::string>{"1"});
}

TEST_P(PostgresLoginTest, LostConnectionInATransactionClosesOnce) {
  FakeRequest request;
  auto source = Source(&request);
  source->SetInUse(true, &request);
  ASSERT_TRUE(source->BeginTransaction(true, 1));
  ASSERT_EQ(source->Connect(0, 0), Status::Ok);
  const std::vector<std::string> pid = Query(*source, "SELECT pg_backend_pid()");
  ASSERT_EQ(pid.size(), 1u);
  Run("SELECT pg_terminate_backend(" + pid[0] + ")");
  // Closing rolls back, which fails the same way; that must not close again.
  EXPECT_EQ(source->Execute("SELECT 1"), Status::DataSourceError);
  EXPECT_EQ(source->Execute("SELECT 1"), Status::DataSourceError);
  EXPECT_TRUE(request.HasError(ErrorNumber(Status::ConnectionLost)));
  // The transaction is lost with its connection: the source must not go on believing that one is
  // open.
  EXPECT_FALSE(source->InTransaction());
  EXPECT_FALSE(source->IsAlive());
}

// The isolation level asked for is the one the database runs the transaction at, and the
// connection's own comes back after it.
TEST(OdbcPostgresTest, TransactionsRunAtTheirIsolationLevel) {
  OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
  // Without the fixture there is no SetUp to check the server, so the test does it itself.
  ASSERT_EQ(environment.PostgresProblem(), "");
  TODBCDataSource source(nullptr, kPostgresDatabase.dsn, nullptr);
  source.SetLogin(kPostgresDatabase.user, kPostgresDatabase.password);
  ASSERT_EQ(source.Connect(0, 0), Status::Ok);
  const std::string show = "SHOW transaction_isolation";
  EXPECT_EQ(FetchedRows(source, show), std::vector<std::string>{"read committed"});
  // The serializable case comes first, so the second also shows that its level did not stay on the
  // connection. The lowest level runs as read committed, the same as outside a transaction.
  const struct {
    int32_t level;
    const char* runs;
  } cases[] = {{TTransOpenSpecification::kReadWriteExclusive, "serializable"},
               {TTransOpenSpecification::kReadUncommitted, "read committed"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(source.BeginTransaction(true, c.level));
    // The source was connected before the transaction began, so the level reaches the database
    // only through this call.
    source.ApplyTransactionMode();
    EXPECT_EQ(FetchedRows(source, show), std::vector<std::string>{c.runs}) << c.level;
    EXPECT_EQ(source.EndTransaction(true), Status::Ok);
    EXPECT_EQ(FetchedRows(source, show), std::vector<std::string>{"read committed"});
  }
}

TEST(OdbcSqliteTest, PasswordCannotOpenAnotherDatabase) {
  OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
  const std::filesystem::path other = environment.Folder() / "other.db";
  TODBCDataSource source(nullptr, OdbcTestEnvironment::kSqliteDsn, nullptr);
  source.SetLogin(("u;Database=" + other.string()).c_str(),
                  ("x;Database=" + other.string()).c_str());
  ASSERT_EQ(source.Connect(0, 0), Status::Ok);
  // SQLite creates a missing database when it opens one, so the absence of other.db shows that it
  // was never opened. Connect succeeds above because this driver checks no login.
  EXPECT_FALSE(std::filesystem::exists(other));
}

// The driver manager takes no name of more than 32 characters in SQLConnect: such a data source
// is still reached, the one of that name and no other.
TEST(OdbcLongNameTest, ConnectsToTheDataSourceOfItsName) {
  OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
  TODBCDataSource source(nullptr, OdbcTestEnvironment::kLongNameDsn, nullptr);
  ASSERT_EQ(source.Connect(0, 0), Status::Ok) << ::testing::PrintToString(DrainErrors(source));
  const std::vector<std::string> databases = FetchedRows(source, "PRAGMA database_list");
  ASSERT_EQ(databases.size(), 1u);
  EXPECT_EQ(databases[0], "0|main|" + (environment.Folder() / "long.db").string());

  // The SQLite driver reads no braces: a ';' in a login would name another database.
  const std::filesystem::path other = environment.Folder() / "other.db";
  const std::string injected = "x;Database=" + other.string();
  // User and password carry the extra attribute in turn, so each of them is checked by itself.
  for (const auto& [user, password] :
       {std::pair{std::string("u"), injected}, std::pair{injected, std::string("p")}}) {
    TODBCDataSource refused(nullptr, OdbcTestEnvironment::kLongNameDsn, nullptr);
    refused.SetLogin(user.c_str(), password.c_str());
    EXPECT_EQ(refused.Connect(0, 0), Status::ConnectFailed);
    EXPECT_FALSE(std::filesystem::exists(other));
  }
}

// A login holding separators and braces reaches the server as it is and adds no attribute of its
// own. Through a connection string (a long name) the PostgreSQL driver reads a braced user name
// with its braces, so there the user is plain; the password is read whole.
TEST(OdbcLongNameTest, LoginsWithSeparatorsAndBracesArriveWhole) {
  OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
  ASSERT_EQ(environment.PostgresProblem(), "");
  // Through a long name only braces protect a value, and some drivers read none: a ';' is
  // refused there, braces are not.
  const struct {
    const char* dsn;
    std::string user;
    std::string password;
  } cases[] = {{OdbcTestEnvironment::kPostgresDsn, "{odd};Database=template1;}",
                "p;w}{d}};Database=template1;}"},
               {OdbcTestEnvironment::kLongPostgresDsn, "plain", "p{w}}d}{ x "}};
  for (const auto& c : cases) {
    const std::string& password = c.password;
    // Roles belong to the whole server and outlive a run, so an old one is dropped first. The
    // double quotes make braces and ';' part of the role name.
    ASSERT_EQ(OdbcTestEnvironment::Run(kPostgresDatabase.dsn, kPostgresDatabase.user,
                                       kPostgresDatabase.password,
                                       "DROP ROLE IF EXISTS \"" + c.user + "\"; CREATE ROLE \"" +
                                           c.user + "\" LOGIN PASSWORD '" + password + "'"),
              "");
    TODBCDataSource source(nullptr, c.dsn, nullptr);
    source.SetLogin(c.user.c_str(), password.c_str());
    ASSERT_EQ(source.Connect(0, 0), Status::Ok)
        << c.dsn << ::testing::PrintToString(DrainErrors(source));
    // The database must still be "postgres": had the text after a ';' been read as an attribute,
    // template1 would appear here.
    EXPECT_EQ(FetchedRows(source, "SELECT current_user, current_database()"),
              std::vector<std::string>{c.user + "|postgres"})
        << c.dsn;
    // The password is checked whole: what comes before its first separator is not enough.
    TODBCDataSource cut(nullptr, c.dsn, nullptr);
    // Both passwords begin with "p" followed by a separator or brace, so a password cut at that
    // point would log in with just this letter.
    cut.SetLogin(c.user.c_str(), "p");
    EXPECT_EQ(cut.Connect(0, 0), Status::ConnectFailed) << c.dsn;
  }
}

TEST(OdbcLiteralTest, DatesThatDoNotParseBecomeQuotedLiterals) {
  // Formatting literals needs no connection, so this source is never connected.
  TODBCDataSource source(nullptr, "", nullptr);
  struct Case {
    const char* value;
    const char* format;
    const char* literal;
  };
  // A blank after the date is accepted, but any other leftover, as in "31.12.1999x", makes the
  // value a quoted string. Quotes inside such a string are doubled, so it stays one literal.
  for (const Case& c : {
           Case{"31.12.1999", "%d.%m.%Y", "{ d '1999-12-31' }"},
           Case{"1999-12-31 ", "%Y-%m-%d", "{ d '1999-12-31' }"},
           Case{"31.12.1999x", "%d.%m.%Y", "'31.12.1999x'"},
           Case{"tomorrow", "%d.%m.%Y", "'tomorrow'"},
           Case{"1' OR '1'='1", "", "'1'' OR ''1''=''1'"},
           Case{"", "%d.%m.%Y", ""},
       }) {
    CText value(c.value);
    source.FormatDateLiteral(value, c.format);
    EXPECT_EQ(std::string(value.GetString()), c.literal) << c.value;
  }
  CText time("23:59");
  // The format has no seconds, and the escape is completed with 00.
  source.FormatTimeLiteral(time, "%H:%M");
  EXPECT_EQ(std::string(time.GetString()), "{ t '23:59:00' }");
}

TEST(OdbcTypeCodeTest, SqlTypesMapToTypeCodes) {
  EXPECT_EQ(TODBCDataSource::ColumnTypeCode(SQL_CHAR), "text"_cc);
  EXPECT_EQ(TODBCDataSource::ColumnTypeCode(SQL_BIGINT), "long"_cc);
  EXPECT_EQ(TODBCDataSource::ColumnTypeCode(SQL_TIMESTAMP), "tims"_cc);
  EXPECT_EQ(TODBCDataSource::ColumnTypeCode(SQL_LONGVARBINARY), "lbin"_cc);
  EXPECT_EQ(TODBCDataSource::ColumnTypeCode(91), kNoColumnType);  // an ODBC 3 code
  TODBCDataSource source(nullptr, "", nullptr);
  // This overload takes the SQL type number as text: 3 is SQL_DECIMAL and gives "deci".
  EXPECT_EQ(source.ColumnTypeCode("3"), "deci"_cc);
  // Unconnected, every DBMS test answers true.
  EXPECT_TRUE(source.IsOracle());
  EXPECT_TRUE(source.IsDorvikSQL());
}

}  // namespace
}  // namespace velmo
