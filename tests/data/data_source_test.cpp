/*
 * Plays scripted driver answers through the shared logic of TDataSource and checks the statuses,
 * the call counts and the errors that reach the request. A test fills the script's fields, calls
 * Execute and then fetches. The base class calls back into the script for polls, rows, cells and
 * pending errors. The fixture attaches the source to a fake request and to an empty result
 * variable before each test, and a test that fetches again has to attach a new result first.
 */
#include "data/drivers/data_source.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "tests/data/data_source_fixture.h"

namespace velmo {
namespace {

using test::FakeRequest;
using test::ResultVariable;

// A driver that plays back a script: connection answers, a result of rows, errors.
class ScriptedSource : public TDataSource {
 public:
  using TDataSource::TDataSource;

  // Taken from the front, one for each attempt; once the queue is empty, every further attempt
  // succeeds. Answers that a Connect did not use stay for the next one, so tests assign the whole
  // queue anew.
  std::deque<Status> connectAnswers;
  int connectCalls = 0;
  Status executeAnswer = Status::Ok;
  // Counts down by one with each poll: 3 means three polls that answer "still executing" before
  // the fourth answers Ok.
  int pollsRunning = 0;
  std::vector<std::vector<std::string>> rows;
  std::vector<FourCC> types;
  // GetNextError removes what it hands out, so whatever is left here was never asked for.
  std::deque<std::string> pendingErrors;
  Status commitAnswer = Status::Ok;
  int commits = 0;
  int rollbacks = 0;
  // One entry for each ClearParameters call, in call order, so a test sees both how often and with
  // which status parameters were released.
  std::vector<Status> clearedWith;

  Status OpenConnection(bool) override {
    ++connectCalls;
    if (connectAnswers.empty()) return Status::Ok;
    const Status answer = connectAnswers.front();
    connectAnswers.pop_front();
    return answer;
  }
  // The statement text is kept because column lookup by name works from its select list. Resetting
  // next_ lets each Execute play the same rows from the start.
  Status ExecuteStatement(const CText& sql) override {
    SetLastStatement(sql);
    SetHasResultColumnList();
    next_ = 0;
    return executeAnswer;
  }
  Status PollExecution() override {
    if (pollsRunning > 0) {
      --pollsRunning;
      return kStillExecuting;
    }
    return Status::Ok;
  }
  // The row and column positions must be set before the base method runs, because it reads the
  // cells back through AtEndOfRow and GetNextColumn.
  Status FetchRow() override {
    if (next_ >= rows.size()) return Status::NoData;
    row_ = &rows[next_++];
    column_ = 0;
    return TDataSource::FetchRow();
  }
  // The reported length includes the terminating zero: "ab" answers 3.
  Status GetNextColumn(char* buffer, uint32_t, uint32_t* length) override {
    const std::string& value = (*row_)[column_++];
    value.copy(buffer, value.size());
    buffer[value.size()] = 0;
    *length = static_cast<uint32_t>(value.size()) + 1;
    return Status::Ok;
  }
  // A null row_ counts as an ended row, so nothing is read before the first fetch.
  bool AtEndOfRow() override { return row_ == nullptr || column_ >= row_->size(); }
  // Describes types alone, independently of rows: a test that leaves types empty describes no
  // columns yet still delivers cells.
  int32_t DescribeResultColumns(CColumnCatalogArray& out) override {
    for (FourCC type : types) {
      CColumnCatalogEntry entry;
      entry.type = type;
      (void)out.Append(entry);
    }
    return static_cast<int32_t>(types.size());
  }
  // Any status other than Ok ends the caller's loop over the errors; an empty queue is therefore
  // answered with a failure status that carries no record.
  Status GetNextError(TErrorRecord& out) override {
    if (pendingErrors.empty()) return Status::DataSourceError;
    out.errorClass = ErrorClass::Dbms;
    out.number = 42;
    out.SetMessage(pendingErrors.front().c_str());
    pendingErrors.pop_front();
    return Status::Ok;
  }
  // A refused commit also queues a message, so that there is a driver error to report along with
  // the status.
  Status CommitWork() override {
    ++commits;
    if (commitAnswer != Status::Ok) pendingErrors.push_back("commit failed");
    return commitAnswer;
  }
  Status RollbackWork() override {
    ++rollbacks;
    return Status::Ok;
  }
  bool BeginTransaction(bool rollbackOnError, int32_t level) override {
    return Transaction().Begin(rollbackOnError, level);
  }
  void ClearParameters(Status status) override { clearedWith.push_back(status); }
  static bool NameStarts(const char* name, const char* prefix) {
    return DbmsNameStarts(name, prefix);
  }

 private:
  size_t next_ = 0;
  const std::vector<std::string>* row_ = nullptr;
  size_t column_ = 0;
};

// The request is declared before the source, which holds its address, and so outlives it.
class DataSourceTest : public ::testing::Test {
 protected:
  FakeRequest request_;
  ScriptedSource source_{&request_, "dsn", "db"};
  ResultVariable result_;

  // Attaching the request is what makes errors reach it; a detached source keeps them to itself.
  void SetUp() override {
    source_.SetInUse(true, &request_);
    result_.AttachTo(source_);
  }
};

TEST_F(DataSourceTest, ConnectRetriesWithWaitAndEmptiedErrors) {
  source_.connectAnswers = {Status::ConnectFailed, Status::ConnectFailed, Status::ConnectFailed};
  // The first argument counts the retries, not the attempts: 0 still tries once, and without
  // waiting.
  EXPECT_EQ(source_.Connect(0, 7), Status::ConnectFailed);
  EXPECT_EQ(source_.connectCalls, 1);
  EXPECT_EQ(request_.waits, 0);
  EXPECT_EQ(source_.GetBufferSize(), 0x7fffu);

  source_.connectCalls = 0;
  source_.connectAnswers = {Status::ConnectFailed, Status::ConnectFailed, Status::ConnectFailed};
  // Two retries make three attempts. Waiting and emptying the errors happen between attempts,
  // hence two of each.
  EXPECT_EQ(source_.Connect(2, 7), Status::ConnectFailed);
  EXPECT_EQ(source_.connectCalls, 3);
  EXPECT_EQ(request_.waits, 2);
  EXPECT_EQ(request_.clears, 2);

  source_.connectAnswers = {Status::ConnectFailed, Status::Ok};
  EXPECT_EQ(source_.Connect(2, 7), Status::Ok);
}

TEST_F(DataSourceTest, ExecuteYieldsReportsFailuresAndTakesNoRowsAsSuccess) {
  source_.pollsRunning = 3;
  EXPECT_EQ(source_.Execute("select 1"), Status::Ok);
  // One yield for each poll that found the statement still running.
  EXPECT_EQ(request_.yields, 3);

  // An update that touches no row is no failure: the driver's NoData becomes Ok and nothing is
  // reported.
  source_.executeAnswer = Status::NoData;
  EXPECT_EQ(source_.Execute("update t set a = 1"), Status::Ok);
  EXPECT_TRUE(request_.errors.empty());

  source_.executeAnswer = Status::DataSourceError;
  source_.pendingErrors = {"first", "second"};
  EXPECT_EQ(source_.Execute("bad"), Status::DataSourceError);
  // The driver's two errors come first, in their own order, followed by one for the status itself.
  ASSERT_EQ(request_.errors.size(), 3u);
  EXPECT_EQ(request_.errors[0].message, "first");
  EXPECT_EQ(request_.errors[1].message, "second");
  EXPECT_EQ(request_.errors[2].number, ErrorNumber(Status::DataSourceError));
  // Parameters are cleared once per Execute with the status it answers, not the driver's: the
  // second run had NoData and still shows Ok.
  EXPECT_EQ(source_.clearedWith,
            (std::vector<Status>{Status::Ok, Status::Ok, Status::DataSourceError}));

  // Detached, nothing is reported: the caller reads the status and the errors.
  source_.SetInUse(false, nullptr);
  request_.errors.clear();
  source_.pendingErrors = {"third"};
  EXPECT_EQ(source_.Execute("bad"), Status::DataSourceError);
  EXPECT_TRUE(request_.errors.empty());
  EXPECT_EQ(source_.pendingErrors.size(), 1u);
}

TEST_F(DataSourceTest, TrailingBlanksGoFromTextColumnsUnlessSwitchedOff) {
  // The first three types lose their trailing blanks, down to an empty text for "   ". The last
  // one keeps its blank, so "1 " is unchanged in every case.
  source_.types = {"text"_cc, "vcha"_cc, "lcha"_cc, "long"_cc};
  source_.rows = {{"ab  ", "   ", "c ", "1 "}};
  struct Case {
    const char* strip;  // null: not set
    const char* row;
  };
  // The unset case has to come first, because the setting stays in the request from one pass to
  // the next. Only the word false, in either case, switches stripping off.
  for (const Case& c : {Case{nullptr, "ab||c|1 "}, Case{"yes", "ab||c|1 "},
                        Case{"false", "ab  |   |c |1 "}, Case{"FALSE", "ab  |   |c |1 "}}) {
    if (c.strip != nullptr) request_.config["stripChars"] = c.strip;
    result_.AttachTo(source_);
    ASSERT_EQ(source_.Execute("select"), Status::Ok);
    ASSERT_EQ(source_.FetchAllRows(), Status::Ok);
    std::string row;
    for (uint32_t k = 1; k <= 4; ++k) row += (k > 1 ? "|" : "") + result_.Cell(1, k);
    EXPECT_EQ(row, c.row) << (c.strip ? c.strip : "unset");
  }
}

TEST_F(DataSourceTest, FetchAllRowsNeedsEmptyResultAndStopsWhenMemoryIsLow) {
  source_.rows = {{"1"}, {"2"}, {"3"}};
  ASSERT_EQ(source_.Execute("select"), Status::Ok);
  ASSERT_EQ(source_.FetchAllRows(), Status::Ok);
  EXPECT_EQ(result_.Rows(), 3u);
  // A completed fetch leaves the first data row current, not the last one read.
  EXPECT_EQ(source_.GetCurrentRow(), 1u);
  EXPECT_EQ(source_.FetchAllRows(), Status::NoMemory);  // rows already there

  result_.AttachTo(source_);
  // Memory is checked after a row is stored, so one of the three rows arrives before the fetch
  // gives up.
  request_.memoryLow = true;
  ASSERT_EQ(source_.Execute("select"), Status::Ok);
  EXPECT_EQ(source_.FetchAllRows(), Status::NoMemory);
  EXPECT_EQ(result_.Rows(), 1u);  // the row before the server ran short stays
  EXPECT_TRUE(request_.HasError(ErrorNumber(Status::NoMemory)));

  source_.SetResultVariable(nullptr);
  EXPECT_EQ(source_.FetchAllRows(), Status::NoMemory);
  // The script still has rows at this point, so NoMemory comes from the base class finding no
  // result to store into.
  EXPECT_EQ(source_.FetchRow(), Status::NoMemory);
  EXPECT_EQ(source_.GetResultRowCount(), -1);
  EXPECT_EQ(source_.SetCurrentRow(0), Status::NoData);
}

TEST_F(DataSourceTest, CellsRefusedByTheVariableAreReported) {
  source_.rows = {{"1", "2"}};
  ASSERT_EQ(source_.Execute("select"), Status::Ok);
  // The stored variable is gone; the handle refuses every cell.
  ASSERT_EQ(result_.Get()->GetStore()->DeleteVariable("result", "test"), StoreResult::Done);
  // A refused cell does not fail the fetch; it shows only as a reported error. Of the row's two
  // cells only the first is reported.
  EXPECT_EQ(source_.FetchAllRows(), Status::Ok);
  ASSERT_EQ(request_.errors.size(), 1u);
  EXPECT_EQ(request_.errors[0].number, ErrorNumber(Status::SubscriptOutOfRange));
  EXPECT_EQ(request_.errors[0].detail, "row = 1 col = 1");
}

TEST_F(DataSourceTest, ColumnValuesAndCurrentRow) {
  CText value("x");
  // With no row to read, the call succeeds and empties the text, so the earlier "x" must not
  // survive.
  EXPECT_EQ(source_.GetColumnValue(1, value), Status::Ok);  // before any row
  EXPECT_TRUE(value.IsEmpty());
  source_.rows = {{"a", "b"}};
  ASSERT_EQ(source_.Execute("select"), Status::Ok);
  ASSERT_EQ(source_.FetchAllRows(), Status::Ok);
  EXPECT_EQ(source_.GetColumnValue(2, value), Status::Ok);
  EXPECT_EQ(std::string(value.GetString()), "b");
  // Columns count from 1, so with two columns both 0 and 3 are out of range.
  EXPECT_EQ(source_.GetColumnValue(0, value), Status::InvalidColumnNumber);
  EXPECT_EQ(source_.GetColumnValue(3, value), Status::InvalidColumnNumber);
  EXPECT_EQ(source_.SetCurrentRow(0), Status::Ok);  // the row of names
  EXPECT_EQ(source_.SetCurrentRow(2), Status::NoData);
  EXPECT_EQ(source_.GetColumnCount(), 2u);
}

TEST_F(DataSourceTest, TransactionCommitsOnlyAtItsEnd) {
  // Without an open transaction neither a commit nor a rollback may reach the driver.
  EXPECT_EQ(source_.EndTransaction(true), Status::NoOpenTransaction);
  EXPECT_EQ(source_.commits + source_.rollbacks, 0);

  EXPECT_TRUE(source_.BeginTransaction(false, 2));
  // Inside a transaction this commit answers Ok but is held back; the driver sees one commit, when
  // the transaction ends.
  EXPECT_EQ(source_.Commit(false), Status::Ok);
  EXPECT_EQ(source_.commits, 0);
  EXPECT_EQ(source_.EndTransaction(true), Status::Ok);
  EXPECT_EQ(source_.commits, 1);
  EXPECT_FALSE(source_.InTransaction());

  // A failed commit is answered and reported, and the transaction is rolled back and closed.
  EXPECT_TRUE(source_.BeginTransaction(true, 1));
  source_.commitAnswer = Status::DataSourceError;
  EXPECT_EQ(source_.EndTransaction(true), Status::DataSourceError);
  EXPECT_EQ(source_.rollbacks, 1);
  EXPECT_FALSE(source_.InTransaction());
  ASSERT_FALSE(request_.errors.empty());
  EXPECT_EQ(request_.errors[0].message, "commit failed");
}

TEST_F(DataSourceTest, FindsColumnsInTheSelectList) {
  ASSERT_EQ(source_.Execute("SELECT a, t.c FROM t"), Status::Ok);
  // The answer is the position in the select list counted from 1, and 0 means not found. Names are
  // compared with their case, so "T" and "C" do not match t.c.
  EXPECT_EQ(source_.FindResultColumn(nullptr, "t", "c"), 2u);
  EXPECT_EQ(source_.FindResultColumn(nullptr, nullptr, "a"), 1u);
  EXPECT_EQ(source_.FindResultColumn(nullptr, "T", "C"), 0u);
  EXPECT_EQ(source_.FindResultColumn(nullptr, nullptr, "c"), 0u);  // only as t.c
  EXPECT_EQ(source_.FindResultColumn(nullptr, nullptr, nullptr), 0u);
  ScriptedSource fresh(nullptr, "", "");
  EXPECT_EQ(fresh.FindResultColumn(nullptr, "t", "c"), 0u);  // no result described yet
}

TEST(DataSourceNameTest, DbmsTestsArePrefixesAndAllPassWhileUnknown) {
  // The name comes first, the prefix second. Case is ignored, a match further inside the name does
  // not count, and a name shorter than the prefix fails. An empty name passes every test.
  EXPECT_TRUE(ScriptedSource::NameStarts("SQL Server 6.5", "SQL Server"));
  EXPECT_FALSE(ScriptedSource::NameStarts("Microsoft SQL Server", "SQL Server"));
  EXPECT_TRUE(ScriptedSource::NameStarts("oracle8", "Oracle"));
  EXPECT_FALSE(ScriptedSource::NameStarts("Ora", "Oracle"));
  EXPECT_TRUE(ScriptedSource::NameStarts("", "Oracle"));
}

TEST(DataSourceNameTest, NamesAreSubstitutedOnlyWhileAttached) {
  FakeRequest request;
  request.config["dsn"] = "real";
  ScriptedSource source(&request, "<@VAR dsn>", "<@VAR dsn>_db");
  CText text;
  source.GetDataSourceName(text);
  EXPECT_EQ(std::string(text.GetString()), "<@VAR dsn>");
  source.SetInUse(true, &request);
  source.GetDataSourceName(text);
  EXPECT_EQ(std::string(text.GetString()), "real");
  source.GetDatabaseName(text);
  EXPECT_EQ(std::string(text.GetString()), "real_db");
  // The request's server gives a life of 1, which comes back as 3600; without a request the answer
  // is -1.
  EXPECT_EQ(source.GetConnectionLife(), 3600);
  ScriptedSource detached(nullptr, nullptr, nullptr);
  EXPECT_EQ(detached.GetConnectionLife(), -1);
}

}  // namespace
}  // namespace velmo
