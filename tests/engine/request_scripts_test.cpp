#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "core/mutex.h"
#include "data/action_runtime.h"
#include "data/variables/array.h"
#include "engine/script/java_script_bridge.h"
#include "model/actions/script_action.h"
#include "tests/data/data_source_fixture.h"
#include "tests/engine/engine_fixture.h"

namespace velmo::test {
namespace {

using ::testing::Contains;

// Scripts run by Script actions through a real request of a test server.
class RequestScriptTest : public EngineTest {
 protected:
  // Runs a Script action as the engine runs actions and answers its one result value.
  std::string RunAction(TRequestContext& context, const char* script, const char* scope = "") {
    TScriptSpecification action;
    action.SetScript(&static_cast<const CData&>(CText(script)));
    action.SetScope(&static_cast<const CData&>(CText(scope)));
    std::unique_ptr<TQueryGenerator> generator = CreateGenerator(action, &context, nullptr);
    generator->BuildQuery();
    EXPECT_EQ(generator->Execute(), Status::Ok);
    ResultVariable result;
    EXPECT_EQ(generator->FetchInto(result.Get()), result.Get());
    return result.Cell(1, 1);
  }

  std::string Text(TRequestContext& context, const char* name, const char* scope) {
    CText out;
    CText scopeText(scope);
    (void)server.GetVariableText(&context, CText(name), scopeText, out);
    return std::string(TextView(out));
  }

  int32_t Contexts(const CText& key) {
    return server.ScriptScopes().CountContexts(key.GetString());
  }
};

TEST_F(RequestScriptTest, ScriptsReadAndWriteTheRequestsVariables) {
  SetLocal("n", "21");
  CText name("u");
  CText user("user");
  ASSERT_EQ(server.SetVariable(&request, name, user, CText("U"), nullptr), Status::Ok);

  EXPECT_EQ(RunAction(request,
                      "var total = server.getVariable('n') * 2;\r"
                      "server.setVariable('seen', total + 1, 'local');\r"
                      "server.setVariable('grid', [['a', 'b'], ['c', 'd']]);\r"
                      "server.getVariable('u', 'user') + total"),
            "U42");
  EXPECT_EQ(Text(request, "seen", "local"), "43");
  // A script's array becomes an array of the default (user) scope, which pages reach by name.
  std::unique_ptr<Variable> grid = request.GetVariable(CText("grid"), CText("user"));
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(grid->AsArray(), nullptr);
  EXPECT_EQ(grid->AsArray()->GetRows(), 2u);
  EXPECT_EQ(Text(request, "grid[2,1]", "user"), "c");
  // And a script reads it back by index.
  EXPECT_EQ(RunAction(request, "server.getVariable('grid')[1][0]"), "c");
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();

  // The settings' rules hold for scripts as for pages.
  (void)server.SetSystemVariable("configPasswd", CText("secret"));
  EXPECT_EQ(RunAction(request, "server.getVariable('configPasswd', 'system')"), "");
  EXPECT_EQ(RunAction(request, "server.setVariable('nosuchsetting', 'x', 'system'); 1"), "1");
  EXPECT_THAT(request.ErrorNumbers(), Contains(ErrorNumber(Status::ConfigPasswordHidden)));
  EXPECT_THAT(request.ErrorNumbers(), Contains(ErrorNumber(Status::SystemScopeConfigOnly)));
}

TEST_F(RequestScriptTest, ErrorsAndTimeOutsEnterTheRequestsErrors) {
  EXPECT_EQ(RunAction(request, "var x = 1;\rnosuch(x);"), "");
  ASSERT_EQ(request.GetErrors().size(), 1u);
  EXPECT_EQ(request.GetErrors()[0].errorClass, ErrorClass::JavaScript);
  EXPECT_STREQ(request.GetErrors()[0].detail.GetString(), "nosuch(x);");

  request.ClearErrors();
  request.deadline = std::chrono::steady_clock::now();
  EXPECT_EQ(RunAction(request, "for (;;) {}"), "");
  EXPECT_EQ(request.ErrorNumbers(), std::vector<int32_t>{ErrorNumber(Status::ScriptTimeout)});
  // The host heard that the request blocked while the script ran.
  EXPECT_GT(request.blockingCalls, 0);
}

TEST_F(RequestScriptTest, LocalGlobalsLiveAsLongAsTheLocalScope) {
  SetLocal("n", "1");
  EXPECT_EQ(RunAction(request, "var kept = 5; kept", "local"), "5");
  EXPECT_EQ(RunAction(request, "kept + 1", "LOCAL"), "6");
  EXPECT_EQ(RunAction(request, "typeof kept", "immed"), "undefined");
  EXPECT_EQ(Contexts(request.GetLocalKey()), 1);

  // Another request has a local scope of its own.
  TestRequest other(server);
  EXPECT_EQ(RunAction(other, "typeof kept", "local"), "undefined");

  // When the local store lets the scope go, its script globals go with it.
  {
    TWin32MutexLock lock(&server.LocalStore().GetMutex());
    ASSERT_EQ(server.LocalStore().DeleteScope(request.GetLocalKey().GetString()),
              StoreResult::Done);
  }
  EXPECT_EQ(Contexts(request.GetLocalKey()), 0);
  EXPECT_EQ(RunAction(request, "typeof kept", "local"), "undefined");
}

// Thousands of requests on two threads over one server, each running a page's script in its own
// local scope and letting the scope go at its end, as a host does; then the process exits.
void ServeOnTwoThreadsThenExit() {
  TestServer server;
  server.SetTagHandlers(g_tagHandlers);
  auto work = [&server] {
    for (int i = 0; i < 1000; ++i) {
      TestRequest request(server);
      request.SetQuery("n=" + std::to_string(i));
      CText page(
          "<@SCRIPT EXPR=\"var kept = (typeof kept == 'undefined' ? 0 : kept) + <@ARG n>;"
          " server.setVariable('seen', kept, 'local'); kept\">/"
          "<@SCRIPT EXPR=\"kept + '/' + server.getVariable('seen')\">");
      request.SubstituteMetaTags(page, -1, false, false, 0, false);
      const std::string expected =
          std::to_string(i) + "/" + std::to_string(i) + "/" + std::to_string(i);
      if (std::string(TextView(page)) != expected || !request.GetErrors().empty()) std::_Exit(3);
      TWin32MutexLock lock(&server.LocalStore().GetMutex());
      if (server.LocalStore().DeleteScope(request.GetLocalKey().GetString()) != StoreResult::Done) {
        std::_Exit(4);
      }
      if (server.ScriptScopes().CountContexts(request.GetLocalKey().GetString()) != 0) {
        std::_Exit(5);
      }
    }
  };
  std::thread first(work);
  std::thread second(work);
  first.join();
  second.join();
  if (!ShutDownJavaScript()) std::_Exit(6);
  std::exit(0);
}

TEST(RequestScriptThreads, ThousandsOfRequestsOnTwoThreadsEndInACleanExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ServeOnTwoThreadsThenExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velmo::test
