/*
 * Tests the document behind the SQL Query window without a window on screen, together with its log
 * and its text helpers. A recording window takes the real one's place: Execute puts the SQL into
 * it, the document reads it from there, runs it on PostgreSQL and answers through page, status and
 * beep calls that the test then inspects. The tests of the log and of the error texts need no
 * database.
 */
#include <gtest/gtest.h>

#include "editor/common/ds_pref.h"
#include "editor/datasources/sql_query_document.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo {
namespace {

using test::OdbcTestEnvironment;

// The SQL Query window as the document sees it: what the document tells it, recorded.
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

// Tells whether an entry starts with the prefix: rfind from position 0 can match only at the very
// beginning, so the same text further inside an entry does not count.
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
    // GoogleTest builds a new fixture for each test, so the counter is static; the tables are
    // named q1, q2 and so on.
    table_ = "q" + std::to_string(++tests_);
    Run("DROP TABLE IF EXISTS " + table_ + "; CREATE TABLE " + table_ +
        " (id INTEGER, name VARCHAR(40), born DATE)");
    document_.SetWindow(&window_);
    document_.SetDataSource(Postgres());
  }
  // Detaches the window, so that the document does not call it after the test body has ended.
  void TearDown() override { document_.SetWindow(nullptr); }

  static std::string Run(const std::string& sql) {
    return OdbcTestEnvironment::Run(OdbcTestEnvironment::kPostgresDsn,
                                    OdbcTestEnvironment::kPostgresUser,
                                    OdbcTestEnvironment::kPostgresPassword, sql);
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

// What the document tells its window, which the window turns into a beep, a page and a status
// text; what the user sees of these is tested in the SQL Query window itself.
TEST_F(SqlQueryTest, TheWindowIsToldOfErrorsSuccessesAndRowsAsTheyHappen) {
  Execute("INSERT INTO " + table_ + " VALUES (1, 'a', '2024-01-31')");
  ASSERT_TRUE(document_.IsConnected());
  EXPECT_EQ(window_.beeps, 0);
  EXPECT_EQ(window_.pages.back(), "log");
  EXPECT_TRUE(LogHas(document_.Log(), "\r\n[Query]\r\n INSERT INTO"));
  // Leading white space and lower case must not hide the SELECT; if they did, no row would be
  // fetched and the log page would stay on top.
  Execute("\r\n\tselect name, born FROM " + table_);
  ASSERT_EQ(document_.ResultSet().GetCount(), 1u);
  EXPECT_EQ(document_.ColumnNames(), (std::vector<std::string>{"name", "born"}));
  EXPECT_EQ(window_.pages.back(), "results");
  // A text that is no count of rows fetches every row.
  window_.maxMatches = QStringLiteral("none");
  Execute("SELECT g FROM generate_series(1, 500) AS g");
  EXPECT_EQ(document_.ResultSet().GetCount(), 500u);

  Execute("SELEC oops");
  // The first beep of the whole test: the INSERT and the two SELECTs before it must not have added
  // one.
  EXPECT_EQ(window_.beeps, 1);
  EXPECT_EQ(window_.pages.back(), "log");
  EXPECT_TRUE(LogHas(document_.Log(), "[Error] "));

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
  // The document is declared before its window and so outlives it; without this call it would
  // still hold the address of a destroyed window.
  other.SetWindow(nullptr);
}

TEST(SqlQueryLogTest, KeepsTheNewestFiftyInTheOrderWritten) {
  CSQLQueryLogs log;
  std::string entry;
  EXPECT_FALSE(log.GetAt(0, entry));
  // Of 120 entries the last 50 stay, so index 0 holds 120 - 50 + 1 = 71 and index 49 holds 120.
  // Index 50 is out of range, which GetAt reports by returning false.
  for (int i = 1; i <= 120; ++i) log.Add(std::to_string(i));
  ASSERT_EQ(log.GetCount(), 50u);
  ASSERT_TRUE(log.GetAt(0, entry));
  EXPECT_EQ(entry, "71");
  ASSERT_TRUE(log.GetAt(49, entry));
  EXPECT_EQ(entry, "120");
  EXPECT_FALSE(log.GetAt(50, entry));
  // Below the limit nothing is dropped, so the oldest entry is the first one added.
  CSQLQueryLogs few;
  few.Add("a");
  few.Add("b");
  ASSERT_TRUE(few.GetAt(0, entry));
  EXPECT_EQ(entry, "a");
}

TEST(SqlQueryLogTest, SelectStatementsAndErrorLines) {
  // Neither case nor leading white space matters, and no blank has to follow the word.
  for (const char* select : {"SELECT 1", "select*", " \t\r\nSeLeCt x"}) {
    EXPECT_TRUE(CSQLQueryConnection::IsSelectStatement(select)) << select;
  }
  // The first word decides: a query that begins with WITH does not count as a SELECT here,
  // although it returns rows.
  for (const char* other : {"UPDATE t", "SELEC", "", "WITH x AS (SELECT 1) SELECT 1"}) {
    EXPECT_FALSE(CSQLQueryConnection::IsSelectStatement(other)) << other;
  }
  // Each part that is present is followed by a blank, and a code of 0 or an empty text leaves
  // nothing behind. Here the 7 stays, the 0 goes, and the message comes before the state.
  EXPECT_EQ(CSQLQueryConnection::FormatError(7, 0, "broken", "HY000"), "[Error] 7 broken HY000 ");
  EXPECT_EQ(CSQLQueryConnection::FormatError(0, 0, "", ""), "[Error] ");
  EXPECT_EQ(CSQLQueryConnection::FormatErrorCode(Status::ConnectFailed),
            "[Error] -4 Unable to connect to the specified data source.   ");
  // A status without a text of its own still shows its number, with a fixed text in place of its
  // meaning.
  EXPECT_EQ(CSQLQueryConnection::FormatErrorCode(static_cast<Status>(-999)),
            "[Error] -999 Unknown error. Error text missing. ");
  // Status::Ok shows no number, and the text passed in takes the place of "Error text missing."
  EXPECT_EQ(CSQLQueryConnection::FormatErrorCode(Status::Ok, "Column 3"),
            "[Error] Unknown error. Column 3 ");
}

}  // namespace
}  // namespace velmo
