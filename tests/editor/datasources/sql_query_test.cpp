#include <gtest/gtest.h>

#include "core/text.h"
#include "editor/common/ds_pref.h"
#include "editor/datasources/sql_query_document.h"
#include "model/actions/custom_specification.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo {
namespace {

using test::OdbcTestEnvironment;

// The SQL Query window as the document sees it.
class FakeWindow : public ISQLQueryWindow {
 public:
  std::string text;
  QString maxMatches = QStringLiteral("10");
  std::vector<std::string> pages;
  QString status;
  int beeps = 0;

  std::string QueryText() const override { return text; }
  bool HasQueryText() const override { return !text.empty(); }
  QString MaxMatchesText() const override { return maxMatches; }
  void ShowLogPage() override { pages.push_back("log"); }
  void ShowResultsPage() override { pages.push_back("results"); }
  void SetStatusText(const QString& text) override { status = text; }
  void ShowDataSourceName(const QString&) override {}
  void Beep() override { ++beeps; }
};

std::vector<std::string> Entries(const CSQLQueryLogs& log) {
  std::vector<std::string> entries;
  for (size_t i = 0; i < log.GetCount(); ++i) {
    std::string entry;
    EXPECT_TRUE(log.GetAt(i, entry));
    entries.push_back(entry);
  }
  return entries;
}

bool LogHas(const CSQLQueryLogs& log, const std::string& prefix) {
  for (const std::string& entry : Entries(log)) {
    if (entry.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

CDSPref Postgres(const char* password = OdbcTestEnvironment::kPostgresPassword) {
  CDSPref pref;
  pref.SetTypeCode(kOdbcSource);
  pref.SetText(DSText::kName, "pg");
  pref.SetText(DSText::kHost, OdbcTestEnvironment::kPostgresDsn);
  pref.SetText(DSText::kUser, OdbcTestEnvironment::kPostgresUser);
  pref.SetText(DSText::kPassword, password);
  return pref;
}

class SqlQueryTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OdbcTestEnvironment::Get().PostgresProblem(), "");
    test::ResetUserState();
    table_ = "q" + std::to_string(++tests_);
    Run("DROP TABLE IF EXISTS " + table_ + "; CREATE TABLE " + table_ +
        " (id INTEGER, name VARCHAR(40), born DATE)");
    document_.SetWindow(&window_);
    document_.SetDataSource(Postgres());
  }
  void TearDown() override { document_.SetWindow(nullptr); }

  static std::string Run(const std::string& sql) {
    return OdbcTestEnvironment::Run(OdbcTestEnvironment::kPostgresDsn,
                                    OdbcTestEnvironment::kPostgresUser,
                                    OdbcTestEnvironment::kPostgresPassword, sql);
  }
  // Whether a second connection sees rows in the table.
  static bool HasCommittedRows(const std::string& table) {
    return !Run("DO $$ BEGIN IF (SELECT count(*) FROM " + table +
                ") <> 0 THEN RAISE EXCEPTION 'rows'; END IF; END $$")
                .empty();
  }
  void Execute(const std::string& sql) {
    window_.text = sql;
    document_.OnExecute();
  }

  static inline int tests_ = 0;
  std::string table_;
  FakeWindow window_;
  CSQLQueryDocument document_;
};

TEST_F(SqlQueryTest, StatementsTakeEffectOnlyAtCommit) {
  Execute("INSERT INTO " + table_ + " VALUES (1, 'a', '2024-01-31')");
  ASSERT_TRUE(document_.IsConnected());
  EXPECT_FALSE(HasCommittedRows(table_));
  document_.OnRollback();
  EXPECT_EQ(Entries(document_.Log()).back(), "Rollback changes.");
  Execute("INSERT INTO " + table_ + " VALUES (2, 'b', '2024-02-29')");
  EXPECT_FALSE(HasCommittedRows(table_));
  document_.OnCommit();
  EXPECT_EQ(Entries(document_.Log()).back(), "Commit changes.");
  EXPECT_TRUE(HasCommittedRows(table_));
  EXPECT_EQ(Run("DO $$ BEGIN IF (SELECT min(id) FROM " + table_ +
                ") <> 2 THEN RAISE EXCEPTION 'wrong row'; END IF; END $$"),
            "");
  EXPECT_EQ(window_.beeps, 0);
  EXPECT_TRUE(LogHas(document_.Log(), "\r\n[Query]\r\n INSERT INTO"));
  EXPECT_TRUE(LogHas(document_.Log(), "Success."));

  // Commands follow the connection.
  CommandState state;
  ASSERT_TRUE(document_.UpdateCommand(Command::kSqlCommit, state));
  EXPECT_TRUE(state.enabled);
  document_.OnDisconnect();
  ASSERT_TRUE(document_.UpdateCommand(Command::kSqlCommit, state));
  EXPECT_FALSE(state.enabled);
  ASSERT_TRUE(document_.UpdateCommand(Command::kSqlConnect, state));
  EXPECT_TRUE(state.enabled);
  EXPECT_EQ(window_.status, "Disconnected.");
}

TEST_F(SqlQueryTest, SelectShowsDatesTextAndAtMostTheMaximumOfRows) {
  Run("INSERT INTO " + table_ + " VALUES (1, 'Zoë ∑', '2024-02-29')");
  Execute("\r\n\tselect name, born FROM " + table_);
  ASSERT_EQ(document_.ResultSet().GetCount(), 1u);
  EXPECT_EQ(document_.ColumnNames(), (std::vector<std::string>{"name", "born"}));
  EXPECT_EQ(document_.ResultSet().Rows()[0], (CSQLResultRow{"Zoë ∑", "2024-02-29"}));
  EXPECT_EQ(window_.pages.back(), "results");

  Execute("SELECT g FROM generate_series(1, 500) AS g");
  EXPECT_EQ(document_.ResultSet().GetCount(), 10u);
  window_.maxMatches = QStringLiteral("none");
  Execute("SELECT g FROM generate_series(1, 500) AS g");
  EXPECT_EQ(document_.ResultSet().GetCount(), 500u);

  // Not a SELECT: executed, nothing fetched, the log shown.
  Execute("UPDATE " + table_ + " SET id = 5");
  EXPECT_EQ(document_.ResultSet().GetCount(), 0u);
  EXPECT_EQ(window_.pages.back(), "log");
  EXPECT_EQ(Entries(document_.Log()).back(), "Success.");
}

TEST_F(SqlQueryTest, ErrorsReachTheLogAtOnceAndNeverStopTheNextStatement) {
  Execute("SELEC oops");
  EXPECT_EQ(window_.beeps, 1);
  EXPECT_EQ(window_.pages.back(), "log");
  EXPECT_TRUE(LogHas(document_.Log(), "[Error] "));
  EXPECT_NE(Entries(document_.Log()).back(), "Success.");
  // PostgreSQL ends the transaction at an error; a rollback starts a fresh one.
  document_.OnRollback();
  Execute("SELECT 1");
  EXPECT_EQ(Entries(document_.Log()).back(), "Success.");
  ASSERT_EQ(document_.ResultSet().GetCount(), 1u);

  // A wrong password: the failure is logged when the connection fails.
  CSQLQueryDocument other;
  FakeWindow window;
  other.SetWindow(&window);
  other.SetDataSource(Postgres("wrong"));
  window.text = "SELECT 1";
  other.OnExecute();
  EXPECT_FALSE(other.IsConnected());
  EXPECT_EQ(window.status, " ");
  EXPECT_TRUE(LogHas(other.Log(), "[Error] "));
  EXPECT_EQ(window.beeps, 1);
  other.SetDataSource(Postgres());
  other.OnExecute();
  EXPECT_EQ(Entries(other.Log()).back(), "Success.");
  EXPECT_EQ(other.ResultSet().GetCount(), 1u);
  other.SetWindow(nullptr);
}

TEST_F(SqlQueryTest, ACommitThatFailsIsLoggedAsAFailure) {
  Run("DROP TABLE IF EXISTS " + table_ + "_d; CREATE TABLE " + table_ +
      "_d (id INTEGER UNIQUE DEFERRABLE INITIALLY DEFERRED)");
  Execute("INSERT INTO " + table_ + "_d VALUES (1), (1)");
  EXPECT_EQ(Entries(document_.Log()).back(), "Success.");
  document_.OnCommit();
  std::vector<std::string> log = Entries(document_.Log());
  EXPECT_FALSE(LogHas(document_.Log(), "Commit changes."));
  EXPECT_TRUE(LogHas(document_.Log(), "The changes could not be committed."));
  EXPECT_EQ(log.back().rfind("[Error] ", 0), 0u);
  EXPECT_EQ(window_.beeps, 1);
  // The next transaction works.
  Execute("INSERT INTO " + table_ + "_d VALUES (2)");
  document_.OnCommit();
  EXPECT_EQ(Entries(document_.Log()).back(), "Commit changes.");
  EXPECT_TRUE(HasCommittedRows(table_ + "_d"));
}

TEST_F(SqlQueryTest, AnActionOfAnotherDataSourceSwitchesOverAndRollsTheOldOneBack) {
  Execute("INSERT INTO " + table_ + " VALUES (1, 'pending', NULL)");
  ASSERT_TRUE(document_.IsConnected());

  TCustomSpecification action;
  action.SetName(CText("Report"));
  action.SetHostType(kOdbcSource);
  action.SetHost(CText(OdbcTestEnvironment::kSqliteDsn));
  CText sql("SELECT 42");
  action.SetSQL(&sql);
  std::string generated = document_.GenerateSQL(&action);
  EXPECT_EQ(generated, "SELECT 42");
  EXPECT_EQ(document_.Definition().GetHost(), OdbcTestEnvironment::kSqliteDsn);
  EXPECT_FALSE(document_.IsConnected());
  EXPECT_EQ(document_.ActionName(), "Report");
  EXPECT_TRUE(LogHas(document_.Log(), "\r\nThis SQL has been generated by the action \" Report\""));
  EXPECT_EQ(Entries(document_.Log()).back(), "SELECT 42");

  // The insert of the old connection was rolled back, and a later commit elsewhere cannot
  // commit it.
  CSQLQueryDocument other;
  FakeWindow window;
  other.SetWindow(&window);
  other.SetDataSource(Postgres());
  window.text = "SELECT 1";
  other.OnExecute();
  other.OnCommit();
  other.SetWindow(nullptr);
  EXPECT_FALSE(HasCommittedRows(table_));
}

TEST(SqlQueryLogTest, KeepsTheNewestFiftyInTheOrderWritten) {
  CSQLQueryLogs log;
  std::string entry;
  EXPECT_FALSE(log.GetAt(0, entry));
  for (int i = 1; i <= 120; ++i) log.Add(std::to_string(i));
  ASSERT_EQ(log.GetCount(), 50u);
  ASSERT_TRUE(log.GetAt(0, entry));
  EXPECT_EQ(entry, "71");
  ASSERT_TRUE(log.GetAt(49, entry));
  EXPECT_EQ(entry, "120");
  EXPECT_FALSE(log.GetAt(50, entry));
  CSQLQueryLogs few;
  few.Add("a");
  few.Add("b");
  ASSERT_TRUE(few.GetAt(0, entry));
  EXPECT_EQ(entry, "a");
}

TEST(SqlQueryLogTest, SelectStatementsAndErrorLines) {
  for (const char* select : {"SELECT 1", "select*", " \t\r\nSeLeCt x"}) {
    EXPECT_TRUE(CSQLQueryConnection::IsSelectStatement(select)) << select;
  }
  for (const char* other : {"UPDATE t", "SELEC", "", "WITH x AS (SELECT 1) SELECT 1"}) {
    EXPECT_FALSE(CSQLQueryConnection::IsSelectStatement(other)) << other;
  }
  EXPECT_EQ(CSQLQueryConnection::FormatError(7, 0, "broken", "HY000"), "[Error] 7 broken HY000 ");
  EXPECT_EQ(CSQLQueryConnection::FormatError(0, 0, "", ""), "[Error] ");
  EXPECT_EQ(CSQLQueryConnection::FormatErrorCode(Status::ConnectFailed),
            "[Error] -4 Unable to connect to the specified data source.   ");
  EXPECT_EQ(CSQLQueryConnection::FormatErrorCode(static_cast<Status>(-999)),
            "[Error] -999 Unknown error. Error text missing. ");
  EXPECT_EQ(CSQLQueryConnection::FormatErrorCode(Status::Ok, "Column 3"),
            "[Error] Unknown error. Column 3 ");
}

}  // namespace
}  // namespace velmo
