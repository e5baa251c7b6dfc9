/*
 * Runs DLL actions against real shared libraries and checks the rows, the error messages and
 * whether each library is still loaded afterwards. DllRun takes an action through opening,
 * binding, connecting, building and executing in its constructor; fetching and disconnecting are
 * left to the test. The first parameter of an action selects what the test library does, such as
 * "rows" or "fail-fetch". Loaded libraries belong to the whole process, so a reference left behind
 * by one test would upset the checks of later ones.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "data/action_runtime.h"
#include "data/drivers/dll/dll_data_source.h"
#include "data/drivers/dll/dll_query_generator.h"
#include "model/actions/external_actions.h"
#include "tests/data/data_source_fixture.h"
#include "tests/data/generator_fixture.h"
#include "tests/support/test_paths.h"

namespace velmo {
namespace {

using test::FakeQueryRequest;
using test::ResultVariable;

std::string Library(const char* variant) {
  return test::BuildPath(std::string("tests/external/velmo_test_external_") + variant + ".so")
      .string();
}
const std::string kFull = Library("full");

// Whether the process holds the library loaded; asking loads nothing.
bool IsLoaded(const std::string& path) {
  // With RTLD_NOLOAD a handle comes back only if the library is already resident. A successful
  // call still adds a reference, which must be given back or the question itself would keep the
  // library loaded.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

// A request that keeps each error's message and may give a time limit.
class Request : public FakeQueryRequest {
 public:
  // Kept beside the error numbers that the base class collects, in the same order.
  std::vector<std::string> messages;
  uint32_t limit = 0;

  void AddError(const TErrorRecord& record) override {
    FakeQueryRequest::AddError(record);
    messages.emplace_back(record.message.GetString());
  }
  // A limit of 0 stands for no limit and is answered with false.
  bool GetTimeoutLimit(uint32_t& milliseconds) override {
    milliseconds = limit;
    return limit > 0;
  }
};

// Parameters are named p0, p1 and so on in the order of the values; an empty list gives an action
// without parameters.
TNTQuerySpecification MakeAction(const std::string& path, std::vector<std::string> values) {
  TNTQuerySpecification action;
  action.SetTarget(path.c_str());
  CExternalParameterArray parameters;
  for (size_t i = 0; i < values.size(); ++i) {
    parameters.push_back({CText(("p" + std::to_string(i)).c_str()), CText(values[i].c_str())});
  }
  action.SetParameters(parameters);
  return action;
}

// One run of a DLL action as the request engine makes it.
struct DllRun {
  // The generator is built on a plain pointer to the source. Declared after it, the generator is
  // destroyed first.
  std::unique_ptr<TDataSource> source;
  std::unique_ptr<TQueryGenerator> generator;
  Status connected = Status::Ok;
  Status executed = Status::Ok;
  ResultVariable result;

  // BuildQuery runs even when the connection failed, so it can add an error of its own. Execute is
  // then skipped and executed keeps its initial Ok, which is why tests look at connected first.
  DllRun(TNTQuerySpecification& action, Request& request) {
    source = OpenDataSource(action, &request);
    BindDataSource(action, source.get(), &request);
    connected = source->Connect(0, 0);
    generator = CreateGenerator(action, &request, source.get());
    generator->BuildQuery();
    if (connected == Status::Ok) executed = generator->Execute();
  }
  // The cast holds because the runs here use only DLL actions, for which the opened source is of
  // this type.
  TNTDataSource& Dll() { return static_cast<TNTDataSource&>(*source); }
  // The status is dropped on purpose; a failed fetch is seen through the request's messages and
  // the rows stored.
  void Fetch() { (void)generator->FetchInto(result.Get()); }
};

TEST(DllDataSourceTest, RowsComeFromTheLibraryThroughTheContextBlock) {
  Request request;
  // Fills the <@ARG who> tag of the second parameter, so "Ann" in the results shows that tags are
  // replaced before the library gets its values.
  request.args["who"] = "Ann";
  TNTQuerySpecification action = MakeAction(kFull, {"rows", "<@ARG who>", "b", ""});
  {
    DllRun run(action, request);
    ASSERT_EQ(run.connected, Status::Ok);
    ASSERT_EQ(run.executed, Status::Ok) << ::testing::PrintToString(request.messages);
    EXPECT_TRUE(IsLoaded(kFull));
    // Describe appends to the text it is given: the bracket stays, and each value, even the empty
    // last one, is followed by "; ".
    CText described("[");
    run.generator->Describe(described);
    EXPECT_STREQ(described.GetString(), "[rows; Ann; b; ; ");

    run.Fetch();
    ASSERT_EQ(run.result.Rows(), 2u);
    // Each value tells the row and column that the context block gave while it was read.
    EXPECT_EQ(run.result.Row(1), "r0c0:Ann|r0c1:b|r0c2:");
    EXPECT_EQ(run.result.Row(2), "r1c0:Ann|r1c1:b|r1c2:");
    // Two fetches brought rows and the third answered that there are no more.
    EXPECT_EQ(run.Dll().GetRowsFetched(), 3);
    EXPECT_NE(run.Dll().GetWorker().GetContext().threadId, 0);
    EXPECT_TRUE(request.errors.empty());

    EXPECT_EQ(run.source->Disconnect(false), Status::Ok);
    EXPECT_EQ(run.Dll().GetLoadCount(), 0);
  }
  EXPECT_FALSE(IsLoaded(kFull));
}

TEST(DllDataSourceTest, ResultsWithoutRowsOrValues) {
  Request request;
  {
    TNTQuerySpecification none = MakeAction(kFull, {"none", "", "", ""});
    DllRun empty(none, request);
    ASSERT_EQ(empty.executed, Status::Ok);
    empty.Fetch();
    EXPECT_EQ(empty.result.Rows(), 0u);
    EXPECT_EQ(empty.Dll().GetRowsFetched(), 1);  // the fetch that answered no more

    TNTQuerySpecification bare = MakeAction(kFull, {"no-columns", "", "", ""});
    DllRun noColumns(bare, request);
    ASSERT_EQ(noColumns.executed, Status::Ok);
    noColumns.Fetch();
    // A library without columns is a valid, empty result and not an error.
    EXPECT_EQ(noColumns.result.Columns(), 0u);
    EXPECT_TRUE(request.errors.empty());
  }
  // Data sources that are never disconnected release the library as they go.
  EXPECT_FALSE(IsLoaded(kFull));
}

// Each failing step gives its message, the library's code and the step's status, and the request
// goes on: the data source still disconnects.
TEST(DllDataSourceTest, FailingStepsReportTheLibrarysCode) {
  struct Case {
    const char* library;
    std::vector<std::string> values;
    Status executed;
    uint32_t rows;  // stored before the failure
    const char* message;
  };
  // The same "fail-fetch" gives code 7 from one library and -1 from the other: -1 is reported when
  // the library supplies no code.
  const Case cases[] = {
      {"full",
       {"fail-execute", "", "", ""},
       Status::DataSourceError,
       0,
       "External Action Error in ExtSrcExecute. Error Code: 42"},
      {"full",
       {"fail-fetch", "x", "", ""},
       Status::Ok,
       1,
       "External Action Error in ExtSrcNextRow. Error Code: 7"},
      {"no_error_code",
       {"fail-fetch", "x", "", ""},
       Status::Ok,
       1,
       "External Action Error in ExtSrcNextRow. Error Code: -1"},
      {"full",
       {"crash-column", "", "", ""},
       Status::Ok,
       1,
       "External Action Error in ExtSrcNextColumn. Error Code: 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values[0] + " in " + c.library);
    Request request;
    TNTQuerySpecification action = MakeAction(Library(c.library), c.values);
    DllRun run(action, request);
    ASSERT_EQ(run.connected, Status::Ok);
    EXPECT_EQ(run.executed, c.executed);
    // A failure while fetching leaves executed at Ok, so those cases must fetch before there is
    // any message to check.
    if (run.executed == Status::Ok) run.Fetch();
    // An upper bound only: the row being read when the step failed may or may not be there.
    EXPECT_LE(run.result.Rows(), c.rows);
    ASSERT_FALSE(request.messages.empty());
    EXPECT_EQ(request.messages[0], c.message);
    // The library's message comes first, and the last number recorded is that of the step's
    // status.
    EXPECT_EQ(request.errors.back(), -101);
    EXPECT_EQ(run.source->Disconnect(false), Status::Ok);
  }
}

TEST(DllDataSourceTest, AnActionWithoutParametersNeverCallsTheQuery) {
  Request request;
  TNTQuerySpecification action = MakeAction(kFull, {});
  // Opening the same file gives the same loaded image, so the counter read here is the one the
  // data source's calls would raise. The test's own reference also keeps that counter alive until
  // the final dlclose.
  void* library = dlopen(kFull.c_str(), RTLD_NOW);
  ASSERT_NE(library, nullptr);
  auto calls = reinterpret_cast<int (*)()>(dlsym(library, "ExtTestExecuteCalls"));
  const int before = calls();
  DllRun run(action, request);
  EXPECT_EQ(run.executed, Status::DataSourceError);
  EXPECT_EQ(calls(), before);
  ASSERT_FALSE(request.messages.empty());
  // Searching backwards from position 0 makes this a test for the beginning of the text; the code
  // after it is left open.
  EXPECT_EQ(request.messages[0].rfind("External Action Error in ExtSrcExecute. Error Code: ", 0),
            0u);
  (void)run.source->Disconnect(false);
  dlclose(library);
}

TEST(DllDataSourceTest, LoadAndConnectFailuresReleaseTheLibrary) {
  struct Case {
    std::string path;
    bool failConnect;
    std::string message;
  };
  const std::string missing = test::BuildPath("tests/external/absent.so").string();
  const Case cases[] = {
      {missing, false, "Unable to load target DLL (" + missing + ")"},
      {Library("incomplete"), false,
       "One or more of the target DLL functions is not exported properly."},
      {kFull, true, "External Action Error in ExtSrcConnect. Error Code: 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Connecting is steered by the environment instead of a parameter. The variable is removed
    // straight after the run so that later connections succeed.
    if (c.failConnect) setenv("VELMO_EXT_TEST_CONNECT", "fail", 1);
    Request request;
    TNTQuerySpecification action = MakeAction(c.path, {"rows", "", "", ""});
    DllRun run(action, request);
    unsetenv("VELMO_EXT_TEST_CONNECT");
    EXPECT_EQ(run.connected, Status::ConnectFailed);
    // Exactly one message: a failed connection must not be followed by errors from later steps.
    EXPECT_EQ(request.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(run.Dll().GetLoadCount(), 0);
    EXPECT_FALSE(IsLoaded(c.path));
    // Nothing is open after the failure, so there is nothing to disconnect and the call says so.
    EXPECT_EQ(run.source->Disconnect(false), Status::DataSourceError);
  }
}

TEST(DllDataSourceTest, AFailedDisconnectStillReleasesTheLibrary) {
  Request request;
  TNTQuerySpecification action = MakeAction(kFull, {"fail-disconnect", "", "", ""});
  DllRun run(action, request);
  ASSERT_EQ(run.executed, Status::Ok);
  // The failure is answered and reported, yet the load count still falls to 0.
  EXPECT_EQ(run.source->Disconnect(false), Status::DataSourceError);
  EXPECT_EQ(request.messages.back(), "External Action Error in ExtSrcDisconnect. Error Code: 11");
  EXPECT_EQ(run.Dll().GetLoadCount(), 0);
}

TEST(DllDataSourceTest, OpensAreCountedAndTheSameLibraryIsReused) {
  Request request;
  TNTQuerySpecification action = MakeAction(kFull, {"rows", "", "", ""});
  DllRun run(action, request);
  ASSERT_EQ(run.connected, Status::Ok);
  // The second Connect raises the count to 2, so the first Disconnect leaves 1 and the library
  // stays loaded.
  ASSERT_EQ(run.source->Connect(0, 0), Status::Ok);
  EXPECT_EQ(run.source->Disconnect(false), Status::Ok);
  EXPECT_EQ(run.Dll().GetLoadCount(), 1);
  EXPECT_TRUE(IsLoaded(kFull));

  EXPECT_TRUE(AcceptsDataSource(action, run.source.get(), &request));
  std::string upper = kFull;
  // The path ends in "full.so", seven characters, of which the first four are replaced. A path
  // that differs only in case counts as another library.
  upper.replace(upper.size() - 7, 4, "FULL");
  TNTQuerySpecification other = MakeAction(upper, {"rows"});
  EXPECT_FALSE(AcceptsDataSource(other, run.source.get(), &request));
  // A source of another kind is refused even though the action itself is unchanged.
  test::FakeSource odbc;
  EXPECT_FALSE(AcceptsDataSource(action, &odbc, &request));
  // An Apple-event or command-line action runs nothing, so it takes no open data source either.
  TUnixQuerySpecification appleEvent;
  EXPECT_FALSE(AcceptsDataSource(appleEvent, run.source.get(), &request));
  EXPECT_FALSE(AcceptsDataSource(appleEvent, nullptr, &request));
  EXPECT_EQ(OpenDataSource(appleEvent, &request), nullptr);

  EXPECT_EQ(run.source->Disconnect(false), Status::Ok);
  EXPECT_FALSE(IsLoaded(kFull));
}

TEST(DllDataSourceTest, WithTheSwitchOffNothingIsLoadedOrRun) {
  for (const char* off : {"off", "OFF"}) {
    Request request;
    request.config["externalSwitch"] = off;
    TNTQuerySpecification action = MakeAction(kFull, {"rows", "", "", ""});
    DllRun run(action, request);
    EXPECT_EQ(run.connected, Status::FeatureDisabled);
    EXPECT_FALSE(IsLoaded(kFull));
    // Connect and BuildQuery each say so; Execute then does nothing and fails.
    EXPECT_EQ(request.errors, (std::vector<int32_t>{-401, -401}));
    // The constructor skipped this call because the connection failed, so it is made here
    // directly.
    EXPECT_EQ(run.generator->Execute(), Status::FeatureDisabled);
    EXPECT_FALSE(IsLoaded(kFull));
  }
  Request request;
  // Only "off" and "OFF" are shown to disable the feature; the mixed spelling "Off" leaves it on
  // and the action runs.
  request.config["externalSwitch"] = "Off";
  TNTQuerySpecification action = MakeAction(kFull, {"none", "", "", ""});
  DllRun run(action, request);
  EXPECT_EQ(run.executed, Status::Ok);
}

TEST(DllDataSourceTest, AHungCallIsAbandonedWithTheLibraryLeftLoaded) {
  // This library stays loaded for the rest of the process.
  const std::string hang = Library("hang");
  Request request;
  // Given in milliseconds; the data source takes it over as the limit for a call into the library.
  request.limit = 200;
  TNTQuerySpecification action = MakeAction(hang, {"hang-fetch", "", "", ""});
  {
    DllRun run(action, request);
    ASSERT_EQ(run.executed, Status::Ok);
    EXPECT_EQ(run.Dll().GetCallTimeLimit(), 200u);
    // The library does not return from this call, so the fetch ends at the time limit with no row
    // and the code -1.
    run.Fetch();
    EXPECT_EQ(run.result.Rows(), 0u);
    ASSERT_FALSE(request.messages.empty());
    EXPECT_EQ(request.messages[0], "External Action Error in ExtSrcNextRow. Error Code: -1");
    EXPECT_EQ(run.source->Disconnect(false), Status::DataSourceError);
  }
  // The abandoned thread is still inside the library, which therefore stays.
  ASSERT_TRUE(IsLoaded(hang));
  // The test takes its own reference to look up the function that lets the hung call return.
  void* library = dlopen(hang.c_str(), RTLD_NOW);
  auto release = reinterpret_cast<void (*)()>(dlsym(library, "ExtTestRelease"));
  release();  // the late return touches nothing of the data source that is gone

  // A new data source can use the same library after the abandoned call, and gets both rows.
  Request next;
  TNTQuerySpecification rows = MakeAction(hang, {"rows", "a", "b", "c"});
  DllRun again(rows, next);
  ASSERT_EQ(again.executed, Status::Ok);
  again.Fetch();
  EXPECT_EQ(again.result.Rows(), 2u);
  // Gives back only the reference taken by this test.
  dlclose(library);
}

}  // namespace
}  // namespace velmo
