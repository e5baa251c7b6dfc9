/*
 * Takes script actions from their specification through the runtime to a query generator, with a
 * fake request that records each script it is given. A run substitutes variables into the script,
 * hands it to the request if scripts are allowed, and delivers the result as an array of one cell.
 * The tests therefore look at two ends: the request's list of scripts and the result variable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/action_runtime.h"
#include "data/drivers/script_query_generator.h"
#include "model/actions/script_action.h"
#include "tests/data/data_source_fixture.h"
#include "tests/data/generator_fixture.h"

namespace velmo {
namespace {

class ScriptActionTest : public ::testing::Test {
 protected:
  // Runs the action as the request engine does; answers Execute's status.
  Status Run(const char* script, const char* scope = "", bool block = false) {
    // The cast to a const reference is what allows taking the address of a temporary, which is
    // gone at the end of the statement.
    action_.SetScript(&static_cast<const CData&>(CText(script)));
    action_.SetScope(&static_cast<const CData&>(CText(scope)));
    action_.SetBlock(block);
    // A script needs no data source: opening one answers null, and that null is then accepted.
    EXPECT_EQ(OpenDataSource(action_, &request_), nullptr);
    EXPECT_TRUE(AcceptsDataSource(action_, nullptr, &request_));
    generator_ = CreateGenerator(action_, &request_, nullptr);
    EXPECT_NE(dynamic_cast<TScriptQueryGenerator*>(generator_.get()), nullptr);
    generator_->BuildQuery();
    const Status status = generator_->Execute();
    // The fetch follows whatever Execute answered, so the status is put aside first.
    fetched_ = generator_->FetchInto(result_.Get());
    return status;
  }

  TScriptSpecification action_;
  test::FakeQueryRequest request_;
  // Declared after the action and the request, so it is destroyed before the two objects it was
  // created from.
  std::unique_ptr<TQueryGenerator> generator_;
  test::ResultVariable result_;
  Array* fetched_ = nullptr;
};

TEST_F(ScriptActionTest, RunsTheSubstitutedScriptAndKeepsItsResultAsTheOneValue) {
  request_.vars["n"] = "41";
  EXPECT_EQ(Run("<@VAR n> + 1", "immed", true), Status::Ok);
  ASSERT_EQ(request_.scripts.size(), 1u);
  EXPECT_EQ(request_.scripts[0].script, "41 + 1");
  EXPECT_EQ(request_.scripts[0].scope, "immed");
  EXPECT_TRUE(request_.scripts[0].block);
  // The fetch answers the very array it was given, not a new one.
  EXPECT_EQ(fetched_, result_.Get());
  EXPECT_EQ(result_.Rows(), 1u);
  EXPECT_EQ(result_.Columns(), 1u);
  EXPECT_EQ(result_.Cell(1, 1), "result of 41 + 1");
  CText described;
  // Once the script has run, Describe gives its result; without a request, as in the last test, it
  // gives the script's text.
  generator_->Describe(described);
  EXPECT_STREQ(described.GetString(), "result of 41 + 1");
}

TEST_F(ScriptActionTest, OnlyOffInEitherCaseSwitchesScriptsOff) {
  struct Case {
    const char* value;
    bool runs;
  };
  // The mixed spelling "Off" leaves scripts running, as an empty value does; of these values, just
  // "OFF" and "off" stop them.
  for (const Case c : {Case{"Off", true}, Case{"", true}, Case{"on", true}, Case{"OFF", false},
                       Case{"off", false}}) {
    request_.config["javaScriptSwitch"] = c.value;
    // All rounds share one request, so the list must be emptied for the count to be that of this
    // round.
    request_.scripts.clear();
    EXPECT_EQ(Run("1"), c.runs ? Status::Ok : Status::FeatureDisabled) << c.value;
    EXPECT_EQ(request_.scripts.size(), c.runs ? 1u : 0u) << c.value;
  }
}

TEST_F(ScriptActionTest, RunsOnlyJavaScript) {
  action_.SetLanguage("vbsc"_cc);
  EXPECT_EQ(Run("1"), Status::FeatureDisabled);
  EXPECT_TRUE(request_.scripts.empty());
  EXPECT_EQ(TScriptSpecification().GetLanguage(), "jscr"_cc);
}

TEST_F(ScriptActionTest, AnEmptyScriptRunsNothingAndLeavesOneEmptyCell) {
  request_.vars["nothing"] = "";
  // The script itself has text; it is empty only after the substitution, and that is what decides.
  // The cell then holds null, not an empty text.
  EXPECT_EQ(Run("<@VAR nothing>"), Status::Ok);
  EXPECT_TRUE(request_.scripts.empty());
  EXPECT_EQ(result_.Rows(), 1u);
  EXPECT_EQ(result_.Columns(), 1u);
  EXPECT_EQ(result_.Get()->GetElementData(1, 1), nullptr);
  EXPECT_TRUE(request_.errors.empty());
}

TEST_F(ScriptActionTest, WithoutARequestNothingRuns) {
  action_.SetScript(&static_cast<const CData&>(CText("1")));
  // Built directly, because Run always passes a request.
  TScriptQueryGenerator generator(nullptr, &action_, nullptr);
  generator.BuildQuery();
  EXPECT_EQ(generator.Execute(), Status::Ok);
  CText described;
  generator.Describe(described);
  EXPECT_STREQ(described.GetString(), "1");
}

}  // namespace
}  // namespace velmo
