#include "data/drivers/dal/dal_data_source.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/action_runtime.h"
#include "data/sql/select_generators.h"
#include "model/actions/search_specification.h"
#include "tests/data/data_source_fixture.h"
#include "tests/data/generator_fixture.h"
#include "tests/support/standins/dal_standin.h"

namespace velmo {
namespace {

namespace standin = test::dal_standin;
using test::DrainErrors;
using test::FakeRequest;
using test::FetchedRows;
using test::ResultVariable;

// Each test works in a folder of its own, whose "Hosts.Dal" names the hosts.
class DalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/velmo-dal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // The current directory belongs to the whole process, so the old one is noted before the move
    // and TearDown can go back to it.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    // The lines cover a remark, a repeated name, a name without a colon and one that differs from
    // another only in case.
    WriteHosts("alpha:1\nrem:x\nalpha:2\nbeta\ngamma:3\nAlpha:4\n");
  }
  void TearDown() override {
    // Leaves the folder before deleting it, so the process is not left in a directory that no
    // longer exists.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }

  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // source reads it.
  void WriteHosts(const std::string& text) { std::ofstream(folder_ / "Hosts.Dal") << text; }

  // Builds a source for host gamma with its login set but not yet connected. The source goes on
  // reporting to the request later, so tests declare the request first and it outlives the source.
  std::unique_ptr<TDALDataSource> Source(FakeRequest* request = nullptr,
                                         const char* database = nullptr) {
    auto source = std::make_unique<TDALDataSource>(request, "gamma", database);
    source->SetLogin("ann", "secret");
    if (request != nullptr) source->SetInUse(true, request);
    return source;
  }

  std::unique_ptr<TDALDataSource> Connected(FakeRequest* request = nullptr) {
    auto source = Source(request);
    // Not an ASSERT, because that returns without a value and does not compile in a function that
    // returns one. The queued errors are printed to explain a failure.
    EXPECT_EQ(source->Connect(0, 0), Status::Ok) << ::testing::PrintToString(DrainErrors(*source));
    return source;
  }

  // Gives one string per row, with the columns joined by "|".
  std::vector<std::string> Query(TDataSource& source, const std::string& script) {
    return FetchedRows(source, script);
  }

  // Compares the whole logged call, verb and semicolon included: "send COMMIT;" is found, "COMMIT"
  // alone is not.
  static bool Called(const std::string& call) {
    for (const std::string& c : standin::Calls()) {
      if (c == call) return true;
    }
    return false;
  }

  std::filesystem::path folder_;
  std::filesystem::path previous_;
};

// The script expected straight after login, ahead of the ones that open a DBMS or database. It is
// compared character by character, so a change to the driver's script has to be repeated here.
const char* kSetup =
    "printctl 12,12,12,4,5,6,7,8,12,10,11,12;$datefmt = \"MM/DD/YYYY\";$timefmt = "
    "\"HH:MM:SS\";$tsfmt = \"D T\";";

TEST_F(DalTest, HostListNamesTheHostsThatMayBeReached) {
  auto source = Source();
  std::vector<std::string> hosts;
  for (const CText255& host : source->GetHostList()) hosts.emplace_back(host.GetString());
  // "rem:x" is skipped as a remark, the second alpha as a repeat and beta for its lack of a colon.
  // Alpha stays, so repeats are matched by case, whereas the lookup of "GAMMA" below ignores case.
  EXPECT_EQ(hosts, (std::vector<std::string>{"alpha", "gamma", "Alpha"}));
  EXPECT_TRUE(source->IsKnownDataSource("GAMMA"));
  EXPECT_FALSE(source->IsKnownDataSource("beta"));

  // delta is not in the host file. The empty call log shows that it is turned down before the
  // library is asked for a login.
  TDALDataSource unknown(nullptr, "delta", nullptr);
  EXPECT_EQ(unknown.Connect(0, 0), Status::DataSourceNotFound);
  EXPECT_TRUE(standin::Calls().empty());
}

TEST_F(DalTest, ConnectsOpensTheDBMSAndDatabaseAndLogsOutWhenDestroyed) {
  auto source = Source(nullptr, "sales");
  // Both logins must be set before Connect, which opens the session, the DBMS and the database in
  // one go.
  source->SetDBMSLogin("ORACLE", "dba", "pw");
  source->SetDatabaseLogin("clerk", "pw2", CText());
  ASSERT_EQ(source->Connect(0, 0), Status::Ok);
  // Each script appears twice, once when its text is sent and once when it is executed, and the
  // order of the steps is part of the check.
  EXPECT_EQ(
      standin::Calls(),
      (std::vector<std::string>{
          "login gamma ann secret", std::string("send ") + kSetup, std::string("execute ") + kSetup,
          "send open ORACLE dbms user \"dba\" password \"pw\";",
          "execute open ORACLE dbms user \"dba\" password \"pw\";",
          "send open database \"sales\" user \"clerk\" password \"pw2\";",
          "execute open database \"sales\" user \"clerk\" password \"pw2\";"}));
  CText text;
  source->GetTypeName(text);
  EXPECT_STREQ(text.GetString(), "DAL");
  source->GetDBMSDescription(text);
  EXPECT_STREQ(text.GetString(), "DAL ");
  EXPECT_EQ(source->GetTypeCode(), "dal "_cc);
  // Disconnecting keeps the login; destruction ends it.
  EXPECT_EQ(source->Disconnect(false), Status::Ok);
  // AlreadyConnected shows that the session outlived Disconnect; the count of open sessions falls
  // to 0 only with the destructor.
  EXPECT_EQ(source->OpenConnection(false), Status::AlreadyConnected);
  EXPECT_EQ(standin::OpenSessions(), 1);
  source.reset();
  EXPECT_EQ(standin::OpenSessions(), 0);
}

TEST_F(DalTest, NamesAndLoginsThatWouldChangeAScriptAreRefused) {
  struct Case {
    const char* brand;
    const char* dbmsUser;
    const char* database;
  };
  // Each case puts the extra text in another field: the DBMS user, the brand and the database
  // name. The brand stands in the script without quotes, so there a space or semicolon is enough
  // to change the statement.
  const Case cases[] = {
      {"ORACLE", "x\" ; drop", ""},
      {"ORACLE dbms; drop", "dba", ""},
      {"ORACLE", "dba", "sales\"; close"},
  };
  for (const Case& c : cases) {
    standin::Reset();
    auto source = Source(nullptr, c.database);
    source->SetDBMSLogin(c.brand, c.dbmsUser, "pw");
    EXPECT_EQ(source->Connect(0, 0), Status::DatabaseOpenFailed) << c.brand << c.dbmsUser;
    for (const std::string& call : standin::Calls()) {
      // Looks for a part of the call, not the whole, so that the word is found wherever it might
      // have slipped into a script.
      EXPECT_EQ(call.find("drop"), std::string::npos) << call;
      EXPECT_EQ(call.find("close"), std::string::npos) << call;
    }
    // The unusable login is given up.
    EXPECT_EQ(standin::OpenSessions(), 0);
  }
  auto source = Connected();
  // A name longer than 254 characters still makes one whole script.
  const std::string longName(300, 'n');
  ASSERT_EQ(source->UseDatabase(longName.c_str()), Status::Ok);
  // The name is longer than a CText255 can hold, so a script built through one would lose its end
  // and the closing quote.
  EXPECT_NE(standin::Calls().back().find("open database \"" + longName + "\";"), std::string::npos);
  EXPECT_EQ(source->UseDatabase("x\"; drop"), Status::DatabaseOpenFailed);
  EXPECT_FALSE(Called("send drop"));
  // A refused name leaves the session usable: the next valid name opens and is the one reported.
  ASSERT_EQ(source->UseDatabase("stock"), Status::Ok);
  CText database;
  source->GetDatabaseName(database);
  EXPECT_STREQ(database.GetString(), "stock");
}

TEST_F(DalTest, ARefusedLoginAndAFailedScriptReportTheHostsError) {
  // The fixture logs in with "secret" while the host now takes only "right", so Connect fails at
  // the login.
  standin::AcceptOnly("gamma", "ann", "right");
  FakeRequest request;
  auto source = Source(&request);
  EXPECT_EQ(source->Connect(0, 0), Status::ConnectFailed);
  ASSERT_EQ(request.errors.size(), 1u);
  EXPECT_EQ(request.errors[0].number, 1017);
  EXPECT_EQ(request.errors[0].message, "Login refused");
  EXPECT_EQ(request.errors[0].detail, "host gamma");

  standin::Reset();
  standin::Fail("select nothing", 42, "No such table", "t");
  // There is no request here, so the error waits in the source until GetNextError takes it out.
  auto detached = Connected();
  EXPECT_EQ(detached->Execute("select nothing"), Status::DataSourceError);
  TErrorRecord record;
  ASSERT_EQ(detached->GetNextError(record), Status::Ok);
  EXPECT_EQ(record.number, 42);
  EXPECT_EQ(record.subCode, 7);
  EXPECT_EQ(record.errorClass, ErrorClass::Dbms);
  EXPECT_STREQ(record.message.GetString(), "No such table");
  EXPECT_STREQ(record.detail.GetString(), "t");
  // One record per statement.
  EXPECT_EQ(detached->GetNextError(record), Status::DataSourceError);
}

TEST_F(DalTest, StatementsEndInASemicolonAndArePolledUntilTheyHaveRun) {
  standin::Respond("select id", {{standin::Text("1")}, {standin::Text("2")}});
  // The host will report a statement as still running three times before it is done. The source is
  // expected to yield to the request on each of these polls.
  standin::RunningPolls(3);
  FakeRequest request;
  auto source = Connected(&request);
  // Taken after connecting, because the set-up script may have made the source yield too; only the
  // difference belongs to the query.
  const int yields = request.yields;
  EXPECT_EQ(Query(*source, "select id"), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(Called("send select id;"));
  EXPECT_GE(request.yields - yields, 3);
  ASSERT_EQ(source->Execute("update t;"), Status::Ok);
  // The statement already ends in a semicolon and gets no second one, unlike "select id" above.
  EXPECT_TRUE(Called("send update t;"));
  EXPECT_EQ(source->Commit(true), Status::Ok);
  EXPECT_TRUE(Called("send COMMIT;"));
}

TEST_F(DalTest, ValuesOfEveryTypeBecomeText) {
  // One row with a column for each kind of value. In the packed numbers the last half-byte is the
  // sign: digits 12345 with d and two decimals become -123.45, and 005 with c and one decimal
  // becomes .5 without a leading zero. Strings that begin with a NUL are given an explicit length,
  // or they would end at once.
  const std::vector<standin::Row> rows = {{
      standin::Text("ann  "),
      standin::Float(2.5f),
      standin::Double(12.25),
      standin::Date(1970, 1, 1),
      standin::Date(1969, 12, 12),
      standin::Timestamp(2024, 2, 29, 13, 14, 15),
      standin::Packed("\x12\x34\x5d", 2),
      standin::Packed(std::string("\x00\x5c", 2), 1),
      standin::Packed(std::string("\x00\x0c", 2), 0),
      standin::Empty(),
      standin::Value{13, std::string("\0\x01", 2)},
  }};
  standin::Respond("select all", rows);

  // Detached (the editor): ISO dates, a point for decimals.
  auto source = Connected();
  // Trailing blanks stay, an empty value gives an empty column, and the raw bytes at the end pass
  // through with their NUL.
  EXPECT_EQ(Query(*source, "select all"),
            std::vector<std::string>{"ann  |2.500000|12.250000|1970-01-01|1969-12-12|"
                                     "2024-02-29 13:14:15|-123.45|.5|0||" +
                                     std::string("\0\x01", 2)});

  FakeRequest request;
  // The decimal character applies to floating and packed numbers alike, so .5 turns into ",5".
  // This timestamp format has no time part, so 13:14:15 disappears and 20240229 remains.
  request.config = {{"DBdecimalChar", "."},
                    {"decimalChar", ","},
                    {"dateFormat", "%d.%m.%Y"},
                    {"timestampFormat", "%Y%m%d"}};
  auto attached = Connected(&request);
  EXPECT_EQ(Query(*attached, "select all"),
            std::vector<std::string>{"ann  |2,500000|12,250000|01.01.1970|12.12.1969|20240229|"
                                     "-123,45|,5|0||" +
                                     std::string("\0\x01", 2)});
  EXPECT_TRUE(request.errors.empty());

  // A time takes today's date.
  standin::Respond("select time", {{standin::Time(7, 8, 9)}});
  EXPECT_EQ(Query(*source, "select time"), std::vector<std::string>{"07:08:09"});
}

TEST_F(DalTest, ALongValueArrivesInPiecesAndOneTooLongIsCut) {
  // 32867 bytes, 100 more than the fetch buffer holds. The letter changes exactly at 32767, so a
  // piece that is lost, repeated or shifted at the seam breaks the comparison.
  const std::string big = std::string(32767, 'a') + std::string(100, 'b');
  standin::Respond("select big", {{standin::Value{13, big}, standin::Text("next")}});
  auto source = Connected();
  ASSERT_EQ(source->Execute("select big"), Status::Ok);
  std::vector<char> buffer(40000);
  uint32_t length = 0;
  ASSERT_EQ(source->GetNextColumn(buffer.data(), 40000, &length), Status::Ok);
  EXPECT_EQ(length, 32868u);  // the bytes and the NUL that follows them
  EXPECT_EQ(std::string(buffer.data(), 32867), big);

  // Into the 32767-byte fetch buffer it does not fit: it is cut to the buffer, and the next
  // value is intact.
  ASSERT_EQ(source->Execute("select big"), Status::Ok);
  std::vector<char> small(32767);
  ASSERT_EQ(source->GetNextColumn(small.data(), 32767, &length), Status::Ok);
  // The length counts the closing NUL, so 32766 bytes of the value fit. The other 101 must still
  // be read off the host and thrown away, or the next column would begin in the middle of them.
  EXPECT_EQ(length, 32767u);
  EXPECT_EQ(std::string(small.data(), 32766), big.substr(0, 32766));
  ASSERT_EQ(source->GetNextColumn(small.data(), 32767, &length), Status::Ok);
  EXPECT_EQ(std::string(small.data(), length - 1), "next");
}

TEST_F(DalTest, RowLimitsAndCountsAreScriptsOfNumbers) {
  auto source = Connected();
  struct Case {
    const char *start, *max, *script;
  };
  // The limit counts from the first row of the result, so starting at 3 with 10 rows gives 3 + 10
  // - 1 = 12. No maximum becomes $NULL, and only the leading number of "5; drop table t" is used.
  // A maximum of 0 stays 0, although the same sum would give 2 + 0 - 1 = 1.
  const Case cases[] = {
      {"3", "10", "send $maxrows=12;"},
      {"1", "", "send $maxrows=$NULL;"},
      {"1", "5; drop table t", "send $maxrows=5;"},
      {"2", "0", "send $maxrows=0;"},
  };
  for (const Case& c : cases) {
    standin::Reset();
    auto fresh = Connected();
    fresh->SetRowLimits(c.start, c.max);
    // The last call is a send, so the limit is not executed here but waits for the next statement.
    EXPECT_EQ(standin::Calls().back(), c.script) << c.max;
  }

  standin::Reset();
  standin::Respond("count", {{standin::Text("42")}});
  standin::Respond("select id", {{standin::Text("1")}, {standin::Text("2")}});
  auto counted = Connected();
  counted->SetCountRequested(true);
  // Only sends the count. The query that follows executes both texts together, as the last check
  // shows, so the first result is the count of 42 and the second holds the rows.
  ASSERT_EQ(counted->CountRows("count"), Status::Ok);
  EXPECT_EQ(Query(*counted, "select id"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(counted->GetTotalRowCount(), 42);
  EXPECT_TRUE(Called("execute count;select id;"));
}

TEST_F(DalTest, ListsTablesColumnsDBMSsAndDatabases) {
  standin::Respond("describe tables",
                   {
                       {standin::Text("SCOTT.EMP"), standin::Text("T"), standin::Text("scott")},
                       {standin::Text("V1"), standin::Text("v"), standin::Text("scott")},
                       {standin::Text("IDX"), standin::Text("I"), standin::Text("scott")},
                   });
  // The script is put together from the owner and the shortened name found by the table listing,
  // so this answer is used only if both came out right.
  standin::Respond(
      "describe columns of scott.EMP",
      {
          {standin::Text("EMP"), standin::Text("scott"), standin::Text("ID"), standin::Text("3"),
           standin::Text("4"), standin::Text("10"), standin::Text("N")},
      });
  standin::Respond("describe dbms", {{standin::Text("ORACLE")}, {standin::Text("SYBASE")}});
  // 300 characters, to be cut to the 254 that a CText255 holds beside its NUL.
  standin::Respond("describe databases", {{standin::Text(std::string(300, 'd'))}});

  // The editor's dialog logs in without opening a DBMS or database.
  auto source = Source();
  source->SetDBMSLogin("ORACLE", "dba", "pw");
  ASSERT_EQ(source->OpenSession(), Status::Ok);
  EXPECT_EQ(source->OpenSession(), Status::AlreadyConnected);
  // The DBMS login is set, yet no open script may be sent: OpenSession stops after the login,
  // where Connect would go on.
  EXPECT_FALSE(Called("send open ORACLE dbms user \"dba\" password \"pw\";"));
  ResultVariable result;
  result.AttachTo(*source);
  CTableCatalogArray tables;
  // Returns the number of rows the host sent, including the one left out, so it can exceed the
  // size of the array: 3 against 2.
  EXPECT_EQ(source->ListTables(tables, nullptr), 3);
  ASSERT_EQ(tables.GetCount(), 2u);
  EXPECT_STREQ(tables.GetElementPtr(0)->name, "EMP");
  EXPECT_STREQ(tables.GetElementPtr(0)->owner, "scott");
  EXPECT_STREQ(tables.GetElementPtr(1)->name, "V1");

  result.AttachTo(*source);
  CColumnCatalogArray columns;
  EXPECT_EQ(source->ListColumns(*tables.GetElementPtr(0), columns), 1);
  ASSERT_EQ(columns.GetCount(), 1u);
  EXPECT_STREQ(columns.GetElementPtr(0)->name, "ID");
  // Type number 3 becomes the code "long", and the final N of the row becomes nullable 0.
  EXPECT_EQ(columns.GetElementPtr(0)->type, "long"_cc);
  EXPECT_EQ(columns.GetElementPtr(0)->length, 4);
  EXPECT_EQ(columns.GetElementPtr(0)->precision, 10);
  EXPECT_EQ(columns.GetElementPtr(0)->nullable, 0);

  // The lists are delivered without a request and without a result variable of the caller's.
  source->SetResultVariable(nullptr);
  CDBMSListArray dbms;
  ASSERT_EQ(source->ListDBMSs(dbms), 2);
  EXPECT_STREQ(dbms.GetElementPtr(1)->GetString(), "SYBASE");
  CDBListArray databases;
  ASSERT_EQ(source->ListDatabases(databases), 1);
  EXPECT_EQ(std::string(databases.GetElementPtr(0)->GetString()), std::string(254, 'd'));

  EXPECT_EQ(source->OpenDBMS("SYBASE", "sa", ""), Status::Ok);
  EXPECT_TRUE(Called("send open SYBASE dbms user \"sa\" password \"\";"));
  EXPECT_EQ(source->CloseDBMS("SYBASE"), Status::Ok);
  EXPECT_TRUE(Called("send close SYBASE dbms;"));
  EXPECT_EQ(source->CloseSession(), Status::Ok);
  EXPECT_EQ(standin::OpenSessions(), 0);

  TDALDataSource unconnected(nullptr, "gamma", nullptr);
  // Without a session the listing gives a count of 0, not an error status.
  EXPECT_EQ(unconnected.ListDBMSs(dbms), 0);
  EXPECT_EQ(TDALDataSource::DALTypeCode("15"), "lbin"_cc);
  // A type number without a mapping gives kNoColumnType.
  EXPECT_EQ(TDALDataSource::DALTypeCode("16"), kNoColumnType);
}

TEST_F(DalTest, IsAliveAsksTheHostWithinALimit) {
  auto source = Connected();
  EXPECT_FALSE(source->IsAlive());  // the set-up script has run: a status of 0
  source->SetRowLimits("1", "");
  EXPECT_TRUE(source->IsAlive());  // nothing to run: "no data"
  // So many polls that the statement cannot finish during the test.
  standin::RunningPolls(1 << 30);
  // ExecuteStatement starts the script and returns while it is still running; Execute would go on
  // polling until it ended.
  ASSERT_EQ(source->ExecuteStatement("select id"), Status::Ok);
  EXPECT_FALSE(source->IsAlive());  // still running when the wait ends
  standin::LoseConnection();
  EXPECT_FALSE(source->IsAlive());
}

TEST_F(DalTest, TheLibraryStaysWhileAnySourceNeedsIt) {
  auto first = Connected();
  { auto second = Connected(); }
  // The second source has just been destroyed. The library must stay loaded for the first one, and
  // only the second one's session may have been closed.
  EXPECT_EQ(first->Execute("update t"), Status::Ok);
  EXPECT_EQ(standin::OpenSessions(), 1);
}

TEST_F(DalTest, WithoutTheLibraryEveryCallFailsCleanly) {
  FakeRequest request;
  // The last argument is the path of the library. Loading is tried in the constructor, so the
  // error is already in the request before the first call.
  TDALDataSource source(&request, "gamma", nullptr, "/nonexistent/libdal32.so");
  ASSERT_EQ(request.errors.size(), 1u);
  EXPECT_EQ(request.errors[0].number, ErrorNumber(Status::NoConnection));
  EXPECT_NE(request.errors[0].detail.find("/nonexistent/libdal32.so"), std::string::npos)
      << request.errors[0].detail;
  EXPECT_EQ(source.ExecuteStatement("select 1"), Status::NoConnection);
  EXPECT_EQ(source.Connect(0, 0), Status::ConnectFailed);
}

TEST_F(DalTest, ASearchActionRunsThroughTheDALDriverWithItsLogins) {
  test::FakeQueryRequest request;
  // These arguments fill the <@ARG ...> tags in the criterion and in the DBMS password below.
  request.args = {{"who", "ann"}, {"dbpw", "pw"}};
  TSearchSpecification search;
  search.SetHostType("dal "_cc);
  search.SetHost("gamma");
  search.SetUser("ann");
  search.SetPassword("secret");
  search.SetDatabase("sales");
  search.SetDBMS("ORACLE");
  search.SetDBMSUser("dba");
  search.SetDBMSPassword("<@ARG dbpw>");
  const std::vector<CText> tables{"emp"};
  search.SetTables(&tables);
  TSearchColumnRecord name;
  name.column = "name";
  name.table = "emp";
  const CSearchColumnArray select{name};
  search.SetSelectColumns(&select);
  const CColumnInfoArray info{test::ColumnInfo("emp", "name", "vcha"_cc)};
  search.SetColumnInfo(&info);
  const CCriteriaArray criteria{
      test::Criterion("name", "iseq", "<@ARG who>", "true", "", "false", "emp")};
  search.SetCriteria(&criteria);

  std::unique_ptr<TDataSource> source = OpenDataSource(search, &request);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetTypeCode(), "dal "_cc);
  // Binding hands the source its logins with the tags filled in, so it comes before Connect; the
  // script checked below holds "pw" and not the tag.
  BindDataSource(search, source.get(), &request);
  ASSERT_EQ(source->Connect(0, 0), Status::Ok) << ::testing::PrintToString(request.errors);
  EXPECT_TRUE(Called("send open ORACLE dbms user \"dba\" password \"pw\";"));
  EXPECT_TRUE(Called("send open database \"sales\";"));
  std::unique_ptr<TQueryGenerator> generator = CreateGenerator(search, &request, source.get());
  generator->BuildQuery();
  // Matches on a piece of the generated statement, which leaves the rest of its text open, and
  // must be in place before Execute.
  standin::Respond("FROM emp", {{standin::Text("ann")}});
  ASSERT_EQ(generator->Execute(), Status::Ok) << ::testing::PrintToString(request.errors);
  ResultVariable result;
  generator->FetchInto(result.Get());
  EXPECT_EQ(result.Rows(), 1u);
  // Rows are counted from 1.
  EXPECT_EQ(result.Row(1), "ann");

  EXPECT_TRUE(AcceptsDataSource(search, source.get(), &request));
  // An open source may be reused only under the same logins. The password tag now yields "other",
  // which no longer matches the "pw" it was opened with.
  request.args["dbpw"] = "other";
  EXPECT_FALSE(AcceptsDataSource(search, source.get(), &request));
  // A DBMS login taken from the request is a pass-through login.
  request.config["passThroughSwitch"] = "off";
  EXPECT_EQ(OpenDataSource(search, &request), nullptr);
}

}  // namespace
}  // namespace velmo
