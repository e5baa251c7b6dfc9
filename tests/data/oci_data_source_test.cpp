#include "data/drivers/oracle/oci_data_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/action_runtime.h"
#include "data/sql/select_generators.h"
#include "model/actions/search_specification.h"
#include "tests/data/data_source_fixture.h"
#include "tests/data/generator_fixture.h"
#include "tests/support/standins/oci_standin.h"
#include "tests/support/test_paths.h"

namespace velmo {
namespace {

namespace standin = test::oci_standin;
using test::DrainErrors;
using test::FakeRequest;
using test::FetchedRows;
using test::ResultVariable;

class OracleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    // This global decides whether values are bound or written inline. Tests switch it off, so
    // TearDown sets it again for whatever runs next, even after a failed assertion.
    g_bindParameters = true;
  }
  void TearDown() override { g_bindParameters = true; }

  // Returns a source with its login set but no connection, which is enough for literals and type
  // codes and for tests of the logon itself.
  std::unique_ptr<TOCIDataSource> Source(const char* user = "scott", const char* password = "tiger",
                                         const char* service = "orcl") {
    auto source = std::make_unique<TOCIDataSource>(nullptr, service, nullptr);
    source->SetLogin(user, password);
    return source;
  }

  std::unique_ptr<TOCIDataSource> Connected(FakeRequest* request = nullptr) {
    auto source = Source();
    // The request is attached before Connect so that logon errors reach it and its configuration
    // applies from the start.
    if (request != nullptr) source->SetInUse(true, request);
    // Without a request the errors are still in the source, so a failed check prints them from
    // there.
    EXPECT_EQ(source->Connect(0, 0), Status::Ok) << ::testing::PrintToString(DrainErrors(*source));
    return source;
  }

  // Rows of sql, cells joined by "|", row 0 (the names) first.
  std::vector<std::string> Query(TDataSource& source, const std::string& sql,
                                 Status fetched = Status::Ok) {
    return FetchedRows(source, sql, 0, fetched);
  }

  // The whole recorded text has to match, arguments included: "ocom" does not match a call that
  // has anything after it.
  static bool Called(const std::string& call) {
    for (const std::string& c : standin::Calls()) {
      if (c == call) return true;
    }
    return false;
  }
  static int Count(const std::string& call) {
    int n = 0;
    for (const std::string& c : standin::Calls()) n += c == call ? 1 : 0;
    return n;
  }
};

TEST_F(OracleTest, LogsOnReadsTheBannerAndLogsOff) {
  auto source = Source();
  CText text;
  source->GetDBMSDescription(text);
  // The version comes from the server's banner; before the logon a fixed text stands in its place.
  EXPECT_STREQ(text.GetString(), "Oracle/07");
  ASSERT_EQ(source->Connect(0, 0), Status::Ok);
  EXPECT_TRUE(Called("olog scott/tiger@orcl"));
  // The session is told to write numbers with a decimal point, so number text does not depend on
  // the server's own setting.
  EXPECT_TRUE(Called("oparse ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'"));
  source->GetDBMSDescription(text);
  EXPECT_STREQ(text.GetString(), "Oracle7/7.3.4.0.0");
  source->GetTypeName(text);
  EXPECT_STREQ(text.GetString(), "Oracle");
  EXPECT_EQ(source->GetTypeCode(), "oci "_cc);
  EXPECT_FALSE(source->IsOracle());
  EXPECT_TRUE(source->IsAlive());
  EXPECT_TRUE(source->IsConnectionFree());
  EXPECT_EQ(source->OpenConnection(false), Status::AlreadyConnected);
  EXPECT_EQ(source->Disconnect(false), Status::Ok);
  EXPECT_FALSE(source->IsAlive());
  EXPECT_EQ(Count("ologof"), 1);
  // A disconnected source refuses the statement; it does not log on again by itself.
  EXPECT_EQ(source->Execute("select 1 from dual"), Status::NoConnection);
}

// The logon travels as user/password@service, so "/" in the user and "@" in either part would be
// read as separators: "sys/x" with "pw" would log on as sys. Such logins are refused before the
// library is called. The whole string may have 100 characters: 6 + 89 + 5 passes and one more
// letter does not. An empty user becomes Velmo, and a long user name is passed on uncut.
TEST_F(OracleTest, ConnectStringsThatCannotSayWhatTheyMeanAreRefused) {
  struct Case {
    std::string user, password;
    Status status;
    std::string logon;  // the olog call, empty when none is made
  };
  const std::string service = "orcl";
  const std::string long93(93, 'p');  // "scott/" + 93 + "@orcl" = 104
  const std::string fits(89, 'p');    // 6 + 89 + 5 = 100
  const std::vector<Case> cases = {
      {"", "pw", Status::Ok, "olog Velmo/pw@orcl"},
      {"scott", fits, Status::Ok, "olog scott/" + fits + "@orcl"},
      {"scott", fits + "p", Status::ConnectFailed, ""},
      {"scott", long93, Status::ConnectFailed, ""},
      {"sys/x", "pw", Status::ConnectFailed, ""},
      {"sys@other", "pw", Status::ConnectFailed, ""},
      {"scott", "pw@other", Status::ConnectFailed, ""},
      {"a-user-name-of-more-than-thirty-chars", "pw", Status::Ok,
       "olog a-user-name-of-more-than-thirty-chars/pw@orcl"},
  };
  for (const Case& c : cases) {
    standin::Reset();
    FakeRequest request;
    auto source = Source(c.user.c_str(), c.password.c_str(), service.c_str());
    source->SetInUse(true, &request);
    EXPECT_EQ(source->Connect(0, 0), c.status) << c.user << " " << c.password;
    // An empty logon marks a refused case: no library call at all, and exactly one error that has
    // a text.
    if (c.logon.empty()) {
      EXPECT_TRUE(standin::Calls().empty()) << c.user;
      ASSERT_EQ(request.errors.size(), 1u) << c.user;
      EXPECT_FALSE(request.errors[0].message.empty());
    } else {
      EXPECT_TRUE(Called(c.logon)) << c.logon;
    }
  }
}

TEST_F(OracleTest, AWrongPasswordIsReportedWithOraclesMessage) {
  standin::AcceptOnly("scott/tiger@orcl");
  FakeRequest request;
  auto source = Source("scott", "wrong");
  source->SetInUse(true, &request);
  EXPECT_EQ(source->Connect(0, 0), Status::ConnectFailed);
  ASSERT_EQ(request.errors.size(), 1u);
  // The attached request gets Oracle's own error number, not the driver's ConnectFailed.
  EXPECT_EQ(request.errors[0].number, 1017);
  EXPECT_EQ(request.errors[0].message, "ORA-01017: invalid username/password; logon denied");

  // Detached, the message waits for GetNextError.
  auto detached = Source("scott", "wrong");
  EXPECT_EQ(detached->Connect(0, 0), Status::ConnectFailed);
  EXPECT_EQ(DrainErrors(*detached),
            std::vector<std::string>{": ORA-01017: invalid username/password; logon denied"});
}

TEST_F(OracleTest, FetchesTextNumbersNullsDatesAndRawValues) {
  standin::Result rows;
  rows.columns = {
      {"NAME", 1, 20}, {"PRICE", 2, 22}, {"BORN", 12, 7}, {"CODE", 23, 16}, {"NOTES", 8, 0}};
  // The raw value is built with its length because it starts with a zero byte, where a plain C
  // string would end. The second member of a cell marks it as null, and 5000 characters make the
  // last value a long one.
  rows.rows = {
      {{"ann  "},
       {"12.5"},
       {standin::Date(2024, 2, 29, 13, 14, 15)},
       {std::string("\0\x01\xff", 3)},
       {std::string(5000, 'n')}},
      {{"", true}, {"", true}, {"", true}, {"", true}, {"", true}},
  };
  standin::SetResult("select name, price, born, code, notes from t", rows);

  // Detached (the editor): dates in ISO form, numbers as the server writes them.
  auto source = Connected();
  std::vector<std::string> got = Query(*source, "select name, price, born, code, notes from t");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], "NAME|PRICE|BORN|CODE|NOTES");
  // Detached, the blanks after "ann" stay, and the raw bytes arrive whole, the zero byte included.
  EXPECT_EQ(got[1], "ann  |12.5|2024-02-29 13:14:15|" + std::string("\0\x01\xff", 3) + "|" +
                        std::string(5000, 'n'));
  // Five nulls give five empty cells, hence four separators.
  EXPECT_EQ(got[2], "||||");

  // Attached: trailing blanks go, the decimal character and the timestamp format apply.
  FakeRequest request;
  // DBdecimalChar is what the server writes and decimalChar what the page wants, so 12.5 becomes
  // 12,5. The timestamp format names no time, so the time of day is dropped.
  request.config = {{"DBdecimalChar", "."}, {"decimalChar", ","}, {"timestampFormat", "%d.%m.%Y"}};
  auto attached = Connected(&request);
  got = Query(*attached, "select name, price, born, code, notes from t");
  ASSERT_EQ(got.size(), 3u);
  // 20 characters cover the first three cells with their separators: 3 + 1 + 4 + 1 + 10 + 1.
  EXPECT_EQ(got[1].substr(0, 20), "ann|12,5|29.02.2024|");
  EXPECT_TRUE(request.errors.empty());
}

TEST_F(OracleTest, ARawValueLongerThanTheBufferFailsWithAMessage) {
  standin::Result rows;
  rows.columns = {{"CODE", 23, 16}};
  // The value has 300 bytes where the column declares 16, so it cannot fit the buffer made for it.
  rows.rows = {{{std::string(300, 'r')}}};
  standin::SetResult("select code from t", rows);
  FakeRequest request;
  auto source = Connected(&request);
  ResultVariable result;
  result.AttachTo(*source);
  // Execute still succeeds; the length shows when the row is fetched, and the message names it.
  ASSERT_EQ(source->Execute("select code from t"), Status::Ok);
  EXPECT_EQ(source->FetchAllRows(), Status::DataSourceError);
  ASSERT_FALSE(request.errors.empty());
  EXPECT_NE(request.errors[0].message.find("300 bytes"), std::string::npos)
      << request.errors[0].message;
}

TEST_F(OracleTest, AValueLongerThanTheCallersBufferStaysInsideIt) {
  standin::Result rows;
  rows.columns = {{"NAME", 1, 40}};
  rows.rows = {{{std::string(30, 'a')}}};
  standin::SetResult("select name from t", rows);
  auto source = Connected();
  ResultVariable result;
  result.AttachTo(*source);
  ASSERT_EQ(source->Execute("select name from t"), Status::Ok);
  ASSERT_EQ(source->FetchRow(), Status::Ok);
  // The row stays in the define buffers: read its value again into a buffer too small for it.
  std::string buffer(32, 'z');
  uint32_t length = 0;
  ASSERT_EQ(source->GetNextColumn(buffer.data(), 8, &length), Status::Ok);
  // Of a value with 30 characters nothing is delivered: the 8 bytes hold 7 characters of an error
  // text and the terminator, the call still returns Ok, and the length reported is 8.
  EXPECT_EQ(std::string(buffer.data()), "ERROR T");
  EXPECT_EQ(length, 8u);
  EXPECT_EQ(buffer.substr(8), std::string(24, 'z'));
}

TEST_F(OracleTest, RowLimitsSkipAndStop) {
  standin::Result rows;
  rows.columns = {{"ID", 2, 22}};
  for (int i = 1; i <= 20; ++i) rows.rows.push_back({{std::to_string(i)}});
  standin::SetResult("select id from t", rows);
  auto source = Connected();
  auto ids = [&] {
    std::vector<std::string> got = Query(*source, "select id from t");
    // Drops row 0, which holds the column names.
    return std::vector<std::string>(got.begin() + 1, got.end());
  };
  // The limits are the first row and the number of rows: 3 and 10 give the rows 3 to 12. A maximum
  // of 0, below, means no limit, so all 20 come.
  source->SetRowLimits("3", "10");
  std::vector<std::string> got = ids();
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got.front(), "3");
  EXPECT_EQ(got.back(), "12");
  source->SetRowLimits("1", "10");
  EXPECT_EQ(ids().size(), 10u);
  source->SetRowLimits("1", "0");
  EXPECT_EQ(ids().size(), 20u);
}

// The count runs before the search on the same source, so it must leave the bound values, the
// first row and the row limits to the search.
TEST_F(OracleTest, CountReadsTheTotalWithoutTakingRowsOrLimitsFromTheSearch) {
  standin::Result rows;
  rows.columns = {{"ID", 2, 22}};
  for (int i = 1; i <= 5; ++i) rows.rows.push_back({{std::to_string(i)}});
  standin::SetResult("select id from t where id > :v1 having count(*) > :v2", rows);
  standin::Result count;
  count.columns = {{"COUNT(*)", 2, 22}};
  count.rows = {{{"42"}}};
  standin::SetResult("select count(*) from t where id > :v1", count);

  auto source = Connected();
  source->SetRowLimits("2", "3");
  CText low("0"), high("1");
  // The values are numbered in the order they are bound, so "0" is :v1 and "1" is :v2.
  ASSERT_TRUE(source->BindParameter(low, "long"_cc));
  ASSERT_TRUE(source->BindParameter(high, "long"_cc));
  source->SetCountRequested(true);
  ASSERT_EQ(source->CountRows("select count(*) from t where id > :v1"), Status::Ok);
  EXPECT_EQ(source->GetTotalRowCount(), 42);
  // The count has no HAVING: its value is not bound to it.
  EXPECT_EQ(Count("obndrv :v1 5 2"), 1);
  EXPECT_EQ(Count("obndrv :v2 5 2"), 0);
  std::vector<std::string> got =
      Query(*source, "select id from t where id > :v1 having count(*) > :v2");
  // Limits 2 and 3 pick the rows 2 to 4 of five. If the count had used up a row or a limit, this
  // list would shift.
  EXPECT_EQ(got, (std::vector<std::string>{"ID", "2", "3", "4"}));
  EXPECT_EQ(Count("obndrv :v2 5 2"), 1);
  // The total outlives the search, so it can be read after the rows.
  EXPECT_EQ(source->GetTotalRowCount(), 42);

  // A count that fails leaves the first row to the search.
  source->SetRowLimits("0", "0");
  source->SetCountRequested(true);
  EXPECT_NE(source->CountRows("select count(*) from missing"), Status::Ok);
  got = Query(*source, "select id from t where id > :v1 having count(*) > :v2");
  EXPECT_EQ(got.size(), 6u);
  EXPECT_EQ(got[1], "1");
  // After a failed count the total is -1, not the 42 of the earlier count, which keeps "unknown"
  // apart from 0.
  EXPECT_EQ(source->GetTotalRowCount(), -1);

  // A count whose value is not a number counts 0.
  count.rows = {{{"many"}}};
  standin::SetResult("select count(*) from t where id > :v1", count);
  source->SetCountRequested(true);
  ASSERT_EQ(source->CountRows("select count(*) from t where id > :v1"), Status::Ok);
  EXPECT_EQ(source->GetTotalRowCount(), 0);
}

// A literal of 2000 characters or more is taken out of the statement and bound as :v1. At exactly
// 2000 it goes as type 5 with its terminator, size 2001; above that as type 8, whose size is the
// bare length. 1999 characters stay inline, as do all literals while g_bindParameters is off.
TEST_F(OracleTest, LongLiteralsTravelAsBoundValues) {
  auto source = Connected();
  const std::string padding(6, ' ');
  struct Case {
    std::string literal;  // as written in the statement, quotes excluded
    bool bind;            // g_bindParameters
    std::string bound;    // what :v1 carries; empty when the literal stays inline
    std::string type;     // the obndrv call
  };
  const std::string value2000(2000, 'x');
  // Written with 2002 characters, this literal holds 2001 once its doubled quote is read as one,
  // which puts it above 2000 and into type 8.
  const std::string quoted = std::string(1000, 'a') + "''" + std::string(1000, 'b');
  const std::vector<Case> cases = {
      {value2000, true, value2000, "obndrv :v1 5 2001"},
      {std::string(1999, 'x'), true, "", ""},
      {value2000, false, "", ""},
      {std::string(2001, 'y'), true, std::string(2001, 'y'), "obndrv :v1 8 2001"},
      // A doubled quote belongs to the literal, which carries a single one.
      {quoted, true, std::string(1000, 'a') + "'" + std::string(1000, 'b'), "obndrv :v1 8 2001"},
  };
  for (const Case& c : cases) {
    // Clears the recorded calls and bound values but not the session: the source connected above
    // goes on working.
    standin::Reset();
    g_bindParameters = c.bind;
    // The blanks after the statement show that the text behind the replaced literal is carried
    // over unchanged.
    const std::string sql = "insert into t values ('" + c.literal + "')" + padding;
    ASSERT_EQ(source->Execute(sql.c_str()), Status::Ok);
    const std::string parsed = "oparse insert into t values (" +
                               (c.bound.empty() ? "'" + c.literal + "'" : std::string(":v1")) +
                               ")" + padding;
    EXPECT_TRUE(Called(parsed)) << c.literal.size();
    if (!c.bound.empty()) {
      EXPECT_EQ(standin::Bound(":v1"), c.bound);
      EXPECT_TRUE(Called(c.type)) << c.type;
    }
  }
  // Carriage returns become line feeds, but not inside a literal.
  standin::Reset();
  // Each carriage return is replaced by one line feed, so CRLF becomes two line feeds and the
  // statement keeps its length.
  ASSERT_EQ(source->Execute("update t\r\nset a = 'x\ry'"), Status::Ok);
  EXPECT_TRUE(Called("oparse update t\n\nset a = 'x\ry'"));
}

TEST_F(OracleTest, WouldBlockIsAnsweredByCallingAgainWhileTheRequestYields) {
  standin::Result rows;
  rows.columns = {{"ID", 2, 22}};
  rows.rows = {{{"7"}}};
  standin::SetResult("select id from t", rows);
  FakeRequest request;
  auto source = Connected(&request);
  // The next six library calls answer that they would block, and the query has to get through all
  // of them.
  standin::BlockCalls(6);
  // Connecting may have yielded already, so only the yields after this point are compared.
  const int yields = request.yields;
  EXPECT_EQ(Query(*source, "select id from t"), (std::vector<std::string>{"ID", "7"}));
  EXPECT_EQ(standin::WouldBlockAnswers(), 6);
  EXPECT_GE(request.yields - yields, 6);
  // Detached, the call is simply made again.
  auto detached = Connected();
  standin::BlockCalls(3);
  EXPECT_EQ(Query(*detached, "select id from t"), (std::vector<std::string>{"ID", "7"}));
}

TEST_F(OracleTest, TransactionsCommitRollBackAndReportAFailedCommit) {
  FakeRequest request;
  auto source = Connected(&request);
  ASSERT_TRUE(source->BeginTransaction(true, 2));
  // BeginTransaction notes the level, here 2; this call sends it to the server as SERIALIZABLE.
  source->ApplyTransactionMode();
  EXPECT_TRUE(Called("oparse ALTER SESSION SET ISOLATION_LEVEL = SERIALIZABLE"));
  // Inside a transaction this Commit returns Ok without calling ocom; EndTransaction decides what
  // happens to the work.
  EXPECT_EQ(source->Commit(false), Status::Ok);
  EXPECT_FALSE(Called("ocom"));
  EXPECT_EQ(source->EndTransaction(false), Status::Ok);
  EXPECT_TRUE(Called("orol"));
  EXPECT_FALSE(Called("ocom"));
  // The isolation level belongs to the session, so it is set back when the transaction ends, or
  // later statements would run as SERIALIZABLE.
  EXPECT_TRUE(Called("oparse ALTER SESSION SET ISOLATION_LEVEL = READ COMMITTED"));

  ASSERT_TRUE(source->BeginTransaction(true, 1));
  standin::FailNext("ocom", 2091);
  EXPECT_EQ(source->EndTransaction(true), Status::DataSourceError);
  ASSERT_FALSE(request.errors.empty());
  EXPECT_EQ(request.errors[0].number, 2091);
  EXPECT_EQ(request.errors[0].message, "ORA-02091: transaction rolled back");
  // A failed commit still ends the transaction, so the source does not stay in a state it cannot
  // leave.
  EXPECT_FALSE(source->InTransaction());

  // Destroying a source in a transaction rolls it back and logs off.
  ASSERT_TRUE(source->BeginTransaction(true, 1));
  // Leaves just the calls of the destructor in the record. Their order matters: roll back and
  // close the cursor while still logged on, then log off.
  standin::Reset();
  source.reset();
  EXPECT_EQ(standin::Calls(), (std::vector<std::string>{"orol", "oclose", "ologof"}));
}

TEST_F(OracleTest, ALostConnectionIsReportedOnceAndDisconnects) {
  FakeRequest request;
  auto source = Connected(&request);
  ASSERT_TRUE(source->BeginTransaction(true, 1));
  standin::LoseConnection();
  EXPECT_EQ(source->Execute("delete from t"), Status::DataSourceError);
  // The rollback on the way out fails the same way; it neither recurses nor reports twice.
  ASSERT_FALSE(request.errors.empty());
  // Attached, the request gets the driver's own number for a lost connection, where the detached
  // source below keeps Oracle's 3113.
  EXPECT_EQ(request.errors[0].number, ErrorNumber(Status::ConnectionLost));
  EXPECT_FALSE(source->IsAlive());
  EXPECT_FALSE(source->InTransaction());
  // The logoff is still called, and just once, although the failing rollback runs into the same
  // lost connection.
  EXPECT_EQ(Count("ologof"), 1);

  // Detached, the record keeps Oracle's own message.
  standin::Reset();
  auto detached = Connected();
  standin::LoseConnection();
  EXPECT_EQ(detached->Execute("delete from t"), Status::DataSourceError);
  TErrorRecord record;
  ASSERT_EQ(detached->GetNextError(record), Status::Ok);
  EXPECT_EQ(record.number, 3113);
  EXPECT_STREQ(record.message.GetString(), "ORA-03113: end-of-file on communication channel");
  EXPECT_FALSE(detached->IsAlive());
  // The one record has been taken, so the queue is empty and this status says so.
  EXPECT_EQ(detached->GetNextError(record), Status::DataSourceError);
}

TEST_F(OracleTest, StatementFailuresCarryTheirMessages) {
  FakeRequest request;
  auto source = Connected(&request);
  EXPECT_EQ(source->Execute(""), Status::DataSourceError);
  // Clears the errors of the empty statement so that the next count covers one failure alone.
  request.errors.clear();
  EXPECT_EQ(source->Execute("select * from missing"), Status::DataSourceError);
  // A failed statement leaves two records: Oracle's message first, then the driver's general
  // error.
  ASSERT_EQ(request.errors.size(), 2u);
  EXPECT_EQ(request.errors[0].message, "ORA-00942: table or view does not exist");
  EXPECT_EQ(request.errors[1].number, ErrorNumber(Status::DataSourceError));

  standin::Result rows;
  rows.columns = {{"ID", 2, 22}};
  rows.rows = {{{"1"}}, {{"2"}}};
  standin::SetResult("select id from t", rows);
  request.errors.clear();
  ResultVariable result;
  result.AttachTo(*source);
  ASSERT_EQ(source->Execute("select id from t"), Status::Ok);
  // Set after Execute, so the statement itself runs and the failure hits the first fetch.
  standin::FailNext("ofetch", 1400);
  EXPECT_EQ(source->FetchAllRows(), Status::DataSourceError);
  ASSERT_FALSE(request.errors.empty());
  EXPECT_EQ(request.errors[0].message, "ORA-01400: cannot insert NULL");
}

TEST_F(OracleTest, ListsTablesColumnsAndTheColumnsBehindASynonym) {
  standin::Result tables;
  tables.columns = {{"TABLE_NAME", 1, 30}, {"OWNER", 1, 30}, {"TABLE_TYPE", 1, 11}};
  tables.rows = {{{"EMP"}, {"SCOTT"}, {"TABLE"}}, {{"STAFF"}, {"SCOTT"}, {"SYNONYM"}}};
  standin::SetResult(
      "select table_name, owner, table_type from all_catalog where owner not in "
      "('PUBLIC','SYS','SYSTEM','SYSMAN')",
      tables);
  standin::Result synonym;
  synonym.columns = {{"TABLE_OWNER", 1, 30}, {"TABLE_NAME", 1, 30}};
  // STAFF stands for HR.EMPLOYEES. The column query scripted below names that table, so the
  // columns are found only if the synonym is resolved first.
  synonym.rows = {{{"HR"}, {"EMPLOYEES"}}};
  standin::SetResult(
      "select table_owner, table_name from all_synonyms where synonym_name = 'STAFF'", synonym);
  standin::Result columns;
  columns.columns = {{"COLUMN_NAME", 1, 30},
                     {"DATA_TYPE", 1, 30},
                     {"DATA_PRECISION", 2, 22},
                     {"DATA_LENGTH", 2, 22},
                     {"NULLABLE", 1, 1}};
  // The rows cover a number with a precision and a long raw without one: the null precision must
  // read as 0, and N and Y must become 0 and 1.
  columns.rows = {{{"ID"}, {"NUMBER"}, {"10"}, {"22"}, {"N"}},
                  {{"PHOTO"}, {"long raw"}, {"", true}, {"0"}, {"Y"}}};
  standin::SetResult(
      "select column_name, data_type, data_precision, data_length, nullable from "
      "all_tab_columns where table_name = 'EMPLOYEES' and owner = 'HR'",
      columns);

  auto source = Connected();
  source->SetRowLimits("1", "1");  // an earlier search's limit does not cut the catalog
  ResultVariable result;
  result.AttachTo(*source);
  CTableCatalogArray found;
  // The filter is compared with its case: USERTABLES leaves out the system owners, while
  // "usertables" below counts as any other filter.
  ASSERT_EQ(source->ListTables(found, "USERTABLES"), 2);
  ASSERT_EQ(found.GetCount(), 2u);
  EXPECT_STREQ(found.GetElementPtr(1)->name, "STAFF");
  EXPECT_STREQ(found.GetElementPtr(1)->owner, "SCOTT");
  EXPECT_STREQ(found.GetElementPtr(1)->type, "SYNONYM");
  // Any other filter lists every table; none is scripted here, so the list is empty.
  result.AttachTo(*source);
  CTableCatalogArray all;
  EXPECT_EQ(source->ListTables(all, "usertables"), 0);
  EXPECT_TRUE(Called("oparse select table_name, owner, table_type from all_catalog"));

  result.AttachTo(*source);
  CColumnCatalogArray got;
  // The return value is the number of columns. The call also changes the entry passed in, whose
  // owner is checked further down.
  ASSERT_EQ(source->ListColumns(*found.GetElementPtr(1), got), 2);
  ASSERT_EQ(got.GetCount(), 2u);
  EXPECT_STREQ(got.GetElementPtr(0)->name, "ID");
  EXPECT_EQ(got.GetElementPtr(0)->type, "deci"_cc);
  EXPECT_EQ(got.GetElementPtr(0)->precision, 10);
  EXPECT_EQ(got.GetElementPtr(0)->length, 22);
  EXPECT_EQ(got.GetElementPtr(0)->nullable, 0);
  EXPECT_EQ(got.GetElementPtr(1)->type, "lbin"_cc);
  EXPECT_EQ(got.GetElementPtr(1)->precision, 0);
  EXPECT_EQ(got.GetElementPtr(1)->nullable, 1);
  // The synonym is named without its owner from here on.
  EXPECT_STREQ(found.GetElementPtr(1)->owner, "");

  // Names are literals: a quote in one is doubled.
  CTableCatalogEntry odd;
  odd.SetCatalogName("O'BRIEN");
  odd.SetCatalogQualifier("X");
  result.AttachTo(*source);
  CColumnCatalogArray none;
  // No columns are scripted for this name; an empty answer counts as 0 columns, and the statement
  // can still be inspected.
  EXPECT_EQ(source->ListColumns(odd, none), 0);
  EXPECT_TRUE(
      Called("oparse select column_name, data_type, data_precision, data_length, nullable from "
             "all_tab_columns where table_name = 'O''BRIEN' and owner = 'X'"));
}

TEST_F(OracleTest, LiteralsAndTypeCodes) {
  auto source = Source();
  struct Case {
    // A pointer to the member function lets one table cover the date, time and timestamp literals,
    // which share a signature.
    void (TOCIDataSource::*literal)(CText&, const CText&);
    const char* value;
    const char* format;
    const char* expected;
  };
  // A value that matches its format is rewritten in ISO order inside TO_DATE: 29.02.2024 becomes
  // 2024-02-29. One that does not match, or comes without a format, becomes a quoted string with
  // its quotes doubled. An empty value stays empty, without quotes.
  const Case cases[] = {
      {&TOCIDataSource::FormatDateLiteral, "29.02.2024", "%d.%m.%Y",
       "TO_DATE('2024-02-29','YYYY-MM-DD')"},
      {&TOCIDataSource::FormatTimeLiteral, "13:14:15", "%H:%M:%S",
       "TO_DATE('13:14:15','HH24:MI:SS')"},
      {&TOCIDataSource::FormatTimestampLiteral, "2024-02-29 13:14:15", "%Y-%m-%d %H:%M:%S",
       "TO_DATE('2024-02-29 13:14:15','YYYY-MM-DD HH24:MI:SS')"},
      {&TOCIDataSource::FormatDateLiteral, "it's not a date", "%d.%m.%Y", "'it''s not a date'"},
      {&TOCIDataSource::FormatDateLiteral, "29.02.2024", "", "'29.02.2024'"},
      {&TOCIDataSource::FormatDateLiteral, "", "%d.%m.%Y", ""},
  };
  for (const Case& c : cases) {
    // The literal functions replace the text they are given, so each case needs its own copy.
    CText value(c.value);
    ((*source).*c.literal)(value, CText(c.format));
    EXPECT_STREQ(value.GetString(), c.expected) << c.value;
  }
  EXPECT_EQ(source->ColumnTypeCode("long raw"), "lbin"_cc);
  // Oracle's DATE also holds a time of day, so it maps to the timestamp code. Names are accepted
  // in mixed case as well.
  EXPECT_EQ(source->ColumnTypeCode("Date"), "tims"_cc);
  EXPECT_EQ(source->ColumnTypeCode("CLOB"), kNoColumnType);
  CText sql("x = ");
  source->AppendNullLiteral(sql);
  EXPECT_STREQ(sql.GetString(), "x = NULL");
  // False means the value was not taken for binding. That holds for an empty value, and below for
  // any value while binding is switched off, where the text is also left as it was.
  CText empty;
  EXPECT_FALSE(source->BindParameter(empty, "text"_cc));
  g_bindParameters = false;
  CText value("v");
  EXPECT_FALSE(source->BindParameter(value, "text"_cc));
  EXPECT_STREQ(value.GetString(), "v");
}

TEST_F(OracleTest, WithoutTheLibraryOrAnEntryPointOperationsFailCleanly) {
  // A library that cannot be loaded shows up in IsOCILibraryLoaded and at Connect, not as a
  // failure of the constructor.
  TOCILibrary missing("/nonexistent/libociw32.so");
  FakeRequest request;
  TOCIDataSource source(nullptr, "orcl", nullptr, missing);
  EXPECT_FALSE(source.IsOCILibraryLoaded());
  source.SetInUse(true, &request);
  EXPECT_EQ(source.Connect(0, 0), Status::ConnectFailed);
  ASSERT_EQ(request.errors.size(), 1u);
  EXPECT_NE(request.errors[0].message.find("cannot be loaded"), std::string::npos)
      << request.errors[0].message;
  // A direct call into the missing library returns this code and does not jump through a null
  // pointer.
  EXPECT_EQ(source.CommitWork(), TOCIDataSource::kMissingEntryPoint);

  // This library loads and has what logon and statements need, so the failure comes no earlier
  // than the fetch.
  TOCILibrary lacking(test::BuildPath("tests/standins/libociw32-without-fetch.so").string());
  TOCIDataSource partial(nullptr, "orcl", nullptr, lacking);
  ASSERT_TRUE(partial.IsOCILibraryLoaded()) << lacking.LoadError();
  ASSERT_EQ(partial.Connect(0, 0), Status::Ok);
  ResultVariable result;
  result.AttachTo(partial);
  ASSERT_EQ(partial.Execute("delete from t"), Status::Ok);
  EXPECT_EQ(partial.FetchAllRows(), Status::DataSourceError);
}

TEST_F(OracleTest, ASearchActionRunsThroughTheOracleDriver) {
  test::FakeQueryRequest request;
  request.args = {{"id", "7"}};
  TSearchSpecification search;
  search.SetHostType("oci "_cc);
  search.SetHost("orcl");
  search.SetUser("scott");
  search.SetPassword("tiger");
  const std::vector<CText> tables{"emp"};
  search.SetTables(&tables);
  TSearchColumnRecord name;
  name.column = "name";
  name.table = "emp";
  const CSearchColumnArray select{name};
  search.SetSelectColumns(&select);
  const CColumnInfoArray info{test::ColumnInfo("emp", "name", "vcha"_cc),
                              test::ColumnInfo("emp", "id", "long"_cc)};
  search.SetColumnInfo(&info);
  // The criterion's value is a tag that becomes "7" from the request's arguments. It reaches the
  // server as the bound :v1 and not as part of the statement.
  const CCriteriaArray criteria{
      test::Criterion("name", "gthn", "<@ARG id>", "true", "", "false", "emp")};
  search.SetCriteria(&criteria);
  // Start 2 and maximum 2 select "bob" and "cy" from the four scripted rows, while the total still
  // counts all four.
  const CText start("2"), max("2");
  search.SetStartRow(&start);
  search.SetMaxMatches(&max);
  search.SetCountTotalRows(1);

  std::unique_ptr<TDataSource> source = OpenDataSource(search, &request);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetTypeCode(), "oci "_cc);
  BindDataSource(search, source.get(), &request);
  ASSERT_EQ(source->Connect(0, 0), Status::Ok);
  EXPECT_TRUE(AcceptsDataSource(search, source.get(), &request));
  std::unique_ptr<TQueryGenerator> generator = CreateGenerator(search, &request, source.get());
  // The statement texts are offered by the SQL generator alone, so the general pointer has to be
  // cast down.
  auto* select_generator = dynamic_cast<TSQLSelectGenerator*>(generator.get());
  ASSERT_NE(select_generator, nullptr);
  generator->BuildQuery();
  // Results can be scripted only once the statements exist, so the test reads them after
  // BuildQuery and registers them before Execute. It therefore does not depend on their exact
  // wording.
  const std::string sql = select_generator->GetSQL().GetString();
  const std::string count = select_generator->GetCountStatement().GetString();
  EXPECT_NE(sql.find(":v1"), std::string::npos) << sql;

  standin::Result rows;
  rows.columns = {{"NAME", 1, 20}};
  for (const char* n : {"ann", "bob", "cy", "di"}) rows.rows.push_back({{n}});
  standin::SetResult(sql, rows);
  standin::Result total;
  total.columns = {{"COUNT(*)", 2, 22}};
  total.rows = {{{"4"}}};
  standin::SetResult(count, total);

  ASSERT_EQ(generator->Execute(), Status::Ok) << ::testing::PrintToString(request.errors);
  ResultVariable result;
  generator->FetchInto(result.Get());
  EXPECT_EQ(result.Rows(), 2u);
  EXPECT_EQ(result.Row(1), "bob");
  EXPECT_EQ(result.Row(2), "cy");
  EXPECT_EQ(source->GetTotalRowCount(), 4);
  // Shows that the tag was evaluated before binding: the server gets 7, not the tag's text.
  EXPECT_EQ(standin::Bound(":v1"), "7");
  EXPECT_TRUE(request.errors.empty()) << ::testing::PrintToString(request.errors);

  // Another login is another data source.
  search.SetUser("adams");
  EXPECT_FALSE(AcceptsDataSource(search, source.get(), &request));
}

}  // namespace
}  // namespace velmo
