#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/action_runtime.h"
#include "model/actions/script_action.h"
#include "tests/data/data_source_fixture.h"
#include "tests/data/generator_fixture.h"
#include "tests/engine/script_fixture.h"

namespace velmo::test {
namespace {

// A request whose scripts run in the engine, through the bridge's view of the request.
class ScriptingRequest final : public FakeQueryRequest {
 public:
  explicit ScriptingRequest(ScriptServer& server) : host(server) {}

  void RunScript(CText& script, const CText& scope, bool block) override {
    velmo::RunScript(host, script, scope, block);
  }

  FakeScriptHost host;
};

// Runs a Script action through its run-time operations, as the request engine does, and answers
// its one result value.
std::string RunAction(ScriptingRequest& request, const char* script, const char* scope) {
  TScriptSpecification action;
  action.SetScript(&static_cast<const CData&>(CText(script)));
  action.SetScope(&static_cast<const CData&>(CText(scope)));
  std::unique_ptr<TQueryGenerator> generator = CreateGenerator(action, &request, nullptr);
  generator->BuildQuery();
  EXPECT_EQ(generator->Execute(), Status::Ok);
  ResultVariable result;
  EXPECT_EQ(generator->FetchInto(result.Get()), result.Get());
  return result.Cell(1, 1);
}

TEST(ScriptActionRun, ScriptActionsRunInTheEngineAndShareTheirLocalScope) {
  ScriptServer server;
  ScriptingRequest request(server);
  request.vars["n"] = "21";
  EXPECT_EQ(RunAction(request, "var total = <@VAR n> * 2;\rtotal", "local"), "42");
  EXPECT_EQ(RunAction(request, "server.setVariable('seen', total + 1); total", ""), "42");
  EXPECT_EQ(request.host.Scalar("L1", "seen"), "43");
  EXPECT_EQ(RunAction(request, "typeof total", "immed"), "undefined");

  EXPECT_EQ(RunAction(request, "var x = 1;\rnosuch(x);", "local"), "");
  ASSERT_EQ(request.host.errors.size(), 1u);
  EXPECT_EQ(request.host.errors[0].errorClass, ErrorClass::JavaScript);
  EXPECT_EQ(request.host.errors[0].detail, "nosuch(x);");
}

}  // namespace
}  // namespace velmo::test
