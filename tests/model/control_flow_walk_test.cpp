// Runs trees of conditions, loops, branches, breaks and returns with the expression evaluator and
// checks which nodes the walk visits.

#include <gtest/gtest.h>

#include "model/actions/branch_actions.h"
#include "model/actions/condition_actions.h"
#include "model/actions/loop_actions.h"
#include "model/actions/structural_actions.h"
#include "tests/model/action_bytes.h"
#include "tests/model/model_fixture.h"

namespace velmo {
namespace {

using test::MakeDocument;
using test::RecordingContext;
using test::Text;
using Visits = std::vector<std::string>;

// The names of the nodes a run visits until it ends, leaves for another file or exceeds limit.
Visits Walk(TQueryDocument& document, TActionContext* ctx, int limit = 200) {
  Visits visits;
  // The root counts as its own predecessor, since no node was visited before it.
  TQueryNode* from = document.GetRootNode();
  TQueryNode* current = from;
  // The walk has two end marks, a null pointer and gNoQueryNode, and neither may be dereferenced.
  // The limit is tested last and bounds a tree that would loop for ever.
  while (current != nullptr && current != &gNoQueryNode && limit-- > 0) {
    visits.push_back(Text(current->spec->Name()));
    // The previous node tells an action how it was reached. An If entered from _top has to choose
    // a block, while the same If reached from its Then block is finished and hands control back to
    // its parent.
    TQueryNode* next = current->spec->NextNode(from, ctx, nullptr, nullptr, nullptr);
    from = current;
    current = next;
  }
  return visits;
}

// The cast is unchecked and the lookup result is used directly, so the name must exist in the
// document and T must fit the type code the node was made with.
template <class T>
T& Action(TQueryDocument& document, const char* name) {
  return static_cast<T&>(*document.FindNode(name)->spec);
}

Visits Join(std::initializer_list<Visits> parts) {
  Visits all;
  for (const Visits& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Each entry gives type, name and parent, with the root naming itself as parent and every parent
// listed before its children. The first block under an If or ElseIf is the part for a true
// condition, the second the part for a false one.
std::unique_ptr<TQueryDocument> ProgramTree() {
  auto document =
      MakeDocument({{"cntr"_cc, "_top", "_top"},        {"if  "_cc, "If", "_top"},
                    {"cntr"_cc, "Then", "If"},          {"null"_cc, "A", "Then"},
                    {"cntr"_cc, "ElsePart", "If"},      {"elif"_cc, "ElseIf", "ElsePart"},
                    {"cntr"_cc, "Then2", "ElseIf"},     {"null"_cc, "B", "Then2"},
                    {"cntr"_cc, "ElsePart2", "ElseIf"}, {"else"_cc, "Else", "ElsePart2"},
                    {"cntr"_cc, "EBlock", "Else"},      {"null"_cc, "C", "EBlock"},
                    {"forl"_cc, "For", "_top"},         {"cntr"_cc, "FBlock", "For"},
                    {"null"_cc, "D", "FBlock"},         {"whil"_cc, "While", "_top"},
                    {"cntr"_cc, "WBlock", "While"},     {"null"_cc, "E", "WBlock"},
                    {"brek"_cc, "Leave", "WBlock"},     {"null"_cc, "NotInWhile", "WBlock"},
                    {"grop"_cc, "Group", "_top"},       {"cntr"_cc, "GBlock", "Group"},
                    {"bran"_cc, "Jump", "GBlock"},      {"null"_cc, "Skipped", "GBlock"},
                    {"null"_cc, "H", "_top"},           {"stop"_cc, "Return", "_top"},
                    {"null"_cc, "NeverRun", "_top"}});
  Action<TIfSpecification>(*document, "If").SetExpression("'<@VAR mode>'='list'");
  Action<TIfSpecification>(*document, "ElseIf").SetExpression("<@VAR n> > 2");
  auto& loop = Action<TForSpecification>(*document, "For");
  loop.SetStart("1");
  // The end is an expression over a request variable, so each test sets the number of rounds
  // through "last" without touching the tree.
  loop.SetEnd("<@VAR last>");
  loop.SetIncrement("1");
  loop.SetVariable("i");
  Action<TWhileSpecification>(*document, "While").SetExpression("<@VAR i> > 3");
  // The target is written in lower case while the node is called "H"; the names match without
  // regard to case.
  Action<TBranchSpecification>(*document, "Jump").SetTargetAction("h");
  return document;
}

TEST(ControlFlowWalkTest, ConditionsLoopsBranchesAndReturnVisitTheRightNodes) {
  // The part of the run that is the same in each case. The For is seen once on entry and once
  // after each of three rounds. Leave goes straight to While, which then leaves without another
  // round, so NotInWhile is missing. Jump goes from inside the group to H, so neither Skipped nor
  // a return through GBlock and Group appears. Return ends the run before NeverRun.
  const Visits rest = Join({{"_top", "For"},
                            {"FBlock", "D", "FBlock", "For"},
                            {"FBlock", "D", "FBlock", "For"},
                            {"FBlock", "D", "FBlock", "For"},
                            {"_top", "While", "WBlock", "E", "WBlock", "Leave", "While", "_top"},
                            {"Group", "GBlock", "Jump", "H", "_top", "Return"}});
  // The chain is the path through the If tree alone. "LIST" takes the same path as "list", so the
  // comparison ignores case. With another mode, n = 3 satisfies "n > 2" and reaches B, while n = 2
  // falls through to the Else and C.
  struct Case {
    const char* mode;
    const char* n;
    Visits chain;
  } cases[] = {
      {"list", "9", {"_top", "If", "Then", "A", "Then", "If"}},
      {"LIST", "9", {"_top", "If", "Then", "A", "Then", "If"}},
      {"other",
       "3",
       {"_top", "If", "ElsePart", "ElseIf", "Then2", "B", "Then2", "ElseIf", "ElsePart", "If"}},
      {"other",
       "2",
       {"_top", "If", "ElsePart", "ElseIf", "ElsePart2", "Else", "EBlock", "C", "EBlock", "Else",
        "ElsePart2", "ElseIf", "ElsePart", "If"}},
  };
  for (const Case& c : cases) {
    auto document = ProgramTree();
    RecordingContext ctx;
    ASSERT_EQ(TQuerySpecificationServer::ValidateDocument(*document, &ctx), Status::Ok)
        << ::testing::PrintToString(ctx.errors);
    ctx.Local("mode") = c.mode;
    ctx.Local("n") = c.n;
    ctx.Local("last") = "3";
    EXPECT_EQ(Walk(*document, &ctx), Join({c.chain, rest})) << c.mode << c.n;
    // The loop steps before it tests: after the round with 3 the variable becomes 4, which fails
    // the end test and stays behind. The While after it needs that 4, because its condition is "i
    // > 3".
    EXPECT_EQ(ctx.Local("i"), "4");
    EXPECT_TRUE(ctx.errors.empty()) << ::testing::PrintToString(ctx.errors);
  }
}

TEST(ControlFlowWalkTest, AFailedConditionTakesTheElsePartAndIsReported) {
  auto document = ProgramTree();
  RecordingContext ctx;
  ASSERT_EQ(TQuerySpecificationServer::ValidateDocument(*document, &ctx), Status::Ok);
  // The broken expressions are set after validation, so they come to light only when the walk
  // evaluates them.
  Action<TIfSpecification>(*document, "If").SetExpression("1 +");
  Action<TIfSpecification>(*document, "ElseIf").SetExpression("(");
  // A For from 1 to 0 runs no round and leaves i at 1. The While condition is then false too, so
  // the rest of the run adds no errors.
  ctx.Local("last") = "0";
  Visits visits = Walk(*document, &ctx);
  // Guards the iterator arithmetic below, which needs at least eight visits.
  ASSERT_GT(visits.size(), 8u);
  EXPECT_EQ(Visits(visits.begin(), visits.begin() + 8),
            (Visits{"_top", "If", "ElsePart", "ElseIf", "ElsePart2", "Else", "EBlock", "C"}));
  // One error for each broken expression. The walk passes If and ElseIf a second time on its way
  // back up, and that must not evaluate or report them again.
  EXPECT_EQ(ctx.errors.size(), 2u);
}

// A block of one action under a For, and the number of times the block runs.
struct Loop {
  // Owns the node that the raw pointer below refers to, so the pointer is good only as long as
  // this document lives.
  std::unique_ptr<TQueryDocument> document;
  TForSpecification* loop;
};
// The pointer can be looked up only once the document exists, so it starts as null and is set
// right after.
Loop ForLoop(const char* start, const char* end, const char* increment, int32_t direction) {
  Loop result{MakeDocument({{"cntr"_cc, "_top", "_top"},
                            {"forl"_cc, "For", "_top"},
                            {"cntr"_cc, "Block", "For"},
                            {"null"_cc, "Body", "Block"}}),
              nullptr};
  result.loop = &Action<TForSpecification>(*result.document, "For");
  result.loop->SetStart(start);
  result.loop->SetEnd(end);
  result.loop->SetIncrement(increment);
  result.loop->SetDirection(direction);
  result.loop->SetVariable("k");
  return result;
}

// Counts by name, so the tree under test must call its innermost action "Body".
int BodyRuns(const Visits& visits) {
  return static_cast<int>(std::count(visits.begin(), visits.end(), "Body"));
}

TEST(ControlFlowWalkTest, ForCountsInItsDirectionAndStopsAtTheLimitOfItsNumbers) {
  // The numbers are text, as in a stored action. From 1 to 10 by 4 the body runs for 1, 5 and 9,
  // and 13 ends the loop. Leading blanks and a plus sign are accepted and reading stops at the
  // first character that is no digit, so " +2xyz" counts as 2; "abc" counts as 0.
  struct Case {
    const char* start;
    const char* end;
    const char* increment;
    // The sign of the step comes from here and the increment stays positive: 3 down to 1 by "1"
    // with -1 visits 3, 2, 1 and stops at 0. With direction 0 the body never runs and the variable
    // keeps its start value.
    int32_t direction;
    int runs;
    // What the variable holds after the loop. It is normally the first value past the end, but at
    // the limits of a 32-bit number it stays at the last value that could be held.
    const char* last;
  } cases[] = {
      {"1", "3", "1", 1, 3, "4"},
      {"3", "1", "1", -1, 3, "0"},
      {"1", "3", "1", 0, 0, "1"},
      {"1", "10", "4", 1, 3, "13"},
      {" +2xyz", "2", "1", 1, 1, "3"},
      {"abc", "0", "1", 1, 1, "1"},
      // The step past the largest number ends the loop instead of wrapping round.
      {"2147483646", "2147483647", "1", 1, 2, "2147483647"},
      {"-2147483647", "-2147483648", "1", -1, 2, "-2147483648"},
  };
  for (const Case& c : cases) {
    Loop loop = ForLoop(c.start, c.end, c.increment, c.direction);
    RecordingContext ctx;
    ASSERT_EQ(TQuerySpecificationServer::ValidateDocument(*loop.document, &ctx), Status::Ok);
    Visits visits = Walk(*loop.document, &ctx, 1000);
    // The run must come back to the root and end there. Three rounds, for example, make 15 visits:
    // _top and For, three times Block, Body, Block and For, then _top.
    EXPECT_EQ(visits.back(), "_top") << c.start;
    EXPECT_EQ(BodyRuns(visits), c.runs) << c.start;
    EXPECT_EQ(ctx.Local("k"), c.last) << c.start;
  }
}

TEST(ControlFlowWalkTest, AGeneratedLoopVariableIsNeitherStoredNorShared) {
  auto document = MakeDocument({{"cntr"_cc, "_top", "_top"},
                                {"forl"_cc, "Outer", "_top"},
                                {"cntr"_cc, "OBlock", "Outer"},
                                {"forl"_cc, "Inner", "OBlock"},
                                {"cntr"_cc, "IBlock", "Inner"},
                                {"null"_cc, "Body", "IBlock"}});
  for (const char* name : {"Outer", "Inner"}) {
    // No variable is set here, so each loop has to make up a name.
    auto& loop = Action<TForSpecification>(*document, name);
    loop.SetStart("1");
    loop.SetEnd("2");
    loop.SetIncrement("1");
  }
  RecordingContext ctx;
  ASSERT_EQ(TQuerySpecificationServer::ValidateDocument(*document, &ctx), Status::Ok);
  auto& outer = Action<TForSpecification>(*document, "Outer");
  auto& inner = Action<TForSpecification>(*document, "Inner");
  CText outerName = outer.LoopVariable(), innerName = inner.LoopVariable();
  EXPECT_TRUE(outerName.StartsWithNoCase("__loop_var", 10));
  // If both loops counted in one variable, the inner one would leave it at 3, past the outer end
  // of 2, and the body would run twice instead of four times.
  EXPECT_FALSE(outerName == innerName);
  // The made-up name must not show up as the stored one; otherwise a save would write it in an
  // "lvar" section.
  EXPECT_TRUE(outer.Variable().IsEmpty());
  // The nested loops count apart: the body runs 2 x 2 times.
  EXPECT_EQ(BodyRuns(Walk(*document, &ctx)), 4);

  for (const auto& [tag, bytes] : test::WrittenSections(outer)) EXPECT_NE(tag, "lvar");
  std::unique_ptr<TQuerySpecification> copy = outer.Clone();
  // A clone needs a fresh name, since it may end up nested with the loop it was copied from.
  EXPECT_FALSE(static_cast<TForSpecification&>(*copy).LoopVariable() == outerName);
}

TEST(ControlFlowWalkTest, WhileEvaluatesOnEveryArrivalAndBreakLeavesAtOnce) {
  auto document = MakeDocument({{"cntr"_cc, "_top", "_top"},
                                {"whil"_cc, "While", "_top"},
                                {"cntr"_cc, "Block", "While"},
                                {"null"_cc, "Body", "Block"},
                                {"null"_cc, "After", "_top"}});
  Action<TWhileSpecification>(*document, "While").SetExpression("<@VAR go> = 1");
  RecordingContext ctx;
  ASSERT_EQ(TQuerySpecificationServer::ValidateDocument(*document, &ctx), Status::Ok);
  ctx.Local("go") = "0";
  // A false condition on the first arrival skips the block altogether, and the walk goes on with
  // the next child of the root.
  EXPECT_EQ(Walk(*document, &ctx), (Visits{"_top", "While", "_top", "After", "_top"}));
  // Without a request nothing holds.
  EXPECT_EQ(Walk(*document, nullptr), (Visits{"_top", "While", "_top", "After", "_top"}));

  auto loops = MakeDocument({{"cntr"_cc, "_top", "_top"},
                             {"forl"_cc, "For", "_top"},
                             {"cntr"_cc, "FBlock", "For"},
                             {"whil"_cc, "While", "FBlock"},
                             {"cntr"_cc, "WBlock", "While"},
                             {"brek"_cc, "Leave", "WBlock"},
                             {"brek"_cc, "LeaveFor", "FBlock"},
                             {"null"_cc, "Never", "FBlock"}});
  // The condition always holds, so only the break can end this loop.
  Action<TWhileSpecification>(*loops, "While").SetExpression("1");
  auto& loop = Action<TForSpecification>(*loops, "For");
  loop.SetStart("1");
  // Five rounds would be possible; LeaveFor ends the loop in the first one.
  loop.SetEnd("5");
  loop.SetIncrement("1");
  ASSERT_EQ(TQuerySpecificationServer::ValidateDocument(*loops, &ctx), Status::Ok);
  // Each break goes to the nearest loop around it. Leave ends the While only, and the For block
  // carries on with the action after it. LeaveFor then ends the For, so Never is not reached.
  EXPECT_EQ(Walk(*loops, &ctx), (Visits{"_top", "For", "FBlock", "While", "WBlock", "Leave",
                                        "While", "FBlock", "LeaveFor", "For", "_top"}));
}

TEST(ControlFlowWalkTest, BreakLeavesTheNearestLoopAndReturnEndsTheWholeRun) {
  // The same tree runs twice with only the type of Exit exchanged. A break moves to For without
  // passing FBlock again, and After still runs; a return ends the run at Exit itself, even though
  // a loop and a group are still open.
  for (auto [second, expected] :
       {std::pair{"brek"_cc, Visits{"_top", "Group", "GBlock", "For", "FBlock", "Body", "FBlock",
                                    "Exit", "For", "GBlock", "After", "GBlock", "Group", "_top"}},
        std::pair{"stop"_cc,
                  Visits{"_top", "Group", "GBlock", "For", "FBlock", "Body", "FBlock", "Exit"}}}) {
    auto document = MakeDocument({{"cntr"_cc, "_top", "_top"},
                                  {"grop"_cc, "Group", "_top"},
                                  {"cntr"_cc, "GBlock", "Group"},
                                  {"forl"_cc, "For", "GBlock"},
                                  {"cntr"_cc, "FBlock", "For"},
                                  {"null"_cc, "Body", "FBlock"},
                                  {second, "Exit", "FBlock"},
                                  {"null"_cc, "After", "GBlock"}});
    auto& loop = Action<TForSpecification>(*document, "For");
    loop.SetStart("1");
    loop.SetEnd("9");
    loop.SetIncrement("1");
    RecordingContext ctx;
    ASSERT_EQ(TQuerySpecificationServer::ValidateDocument(*document, &ctx), Status::Ok);
    EXPECT_EQ(Walk(*document, &ctx), expected) << second.ToString();
  }
}

TEST(ControlFlowWalkTest, StructureFaultsAreReportedByType) {
  // Each child of the root has one property to check. OneBlock has a single block where an If
  // needs two, Empty has none and NotABlock has a child of the wrong type. Stray has both its
  // blocks, so only its place outside an else part is at fault.
  auto document = MakeDocument({{"cntr"_cc, "_top", "_top"},
                                {"if  "_cc, "OneBlock", "_top"},
                                {"cntr"_cc, "Only", "OneBlock"},
                                {"elif"_cc, "Stray", "_top"},
                                {"cntr"_cc, "S1", "Stray"},
                                {"cntr"_cc, "S2", "Stray"},
                                {"whil"_cc, "Empty", "_top"},
                                {"forl"_cc, "NotABlock", "_top"},
                                {"null"_cc, "Leaf", "NotABlock"},
                                {"else"_cc, "Lone", "_top"},
                                {"cntr"_cc, "L", "Lone"}});
  RecordingContext ctx;
  // Validation goes on after the first fault: all four are reported in one pass, in tree order.
  EXPECT_EQ(TQuerySpecificationServer::ValidateDocument(*document, &ctx), Status::CorruptStructure);
  // A lone Else with its block passes.
  EXPECT_EQ(ctx.errors, (std::vector<std::string>{"-512 OneBlock", "-515 Stray", "-512 Empty",
                                                  "-512 NotABlock"}));
}

TEST(ControlFlowWalkTest, BranchesJumpToReachableActionsOrLeaveForAnotherFile) {
  // The first three branches stand in the block of Group. From there Other can be reached, as a
  // sibling of an enclosing action, while Cousin lies inside the block of a different group.
  auto document = MakeDocument({{"cntr"_cc, "_top", "_top"},
                                {"grop"_cc, "Group", "_top"},
                                {"cntr"_cc, "Block", "Group"},
                                {"bran"_cc, "ToUncle", "Block"},
                                {"bran"_cc, "IntoCousin", "Block"},
                                {"bran"_cc, "Nowhere", "Block"},
                                {"bran"_cc, "Away", "Block"},
                                {"grop"_cc, "Other", "_top"},
                                {"cntr"_cc, "OtherBlock", "Other"},
                                {"null"_cc, "Cousin", "OtherBlock"}});
  Action<TBranchSpecification>(*document, "ToUncle").SetTargetAction("OTHER");
  Action<TBranchSpecification>(*document, "IntoCousin").SetTargetAction("Cousin");
  Action<TBranchSpecification>(*document, "Nowhere").SetTargetAction("Missing");
  auto& away = Action<TBranchSpecification>(*document, "Away");
  // With a target file set, the action name belongs to that other file. Validation therefore
  // doesn't report "Start", although this document has no such node.
  away.SetTargetFile("<@APPFILEPATH>next.vaf");
  away.SetTargetAction("Start");
  away.SetWithReturn(1);
  RecordingContext ctx;
  EXPECT_EQ(TQuerySpecificationServer::ValidateDocument(*document, &ctx), Status::CorruptStructure);
  // A target that exists but can't be reached gives the same error number as one that doesn't
  // exist.
  EXPECT_EQ(ctx.errors, (std::vector<std::string>{"-513 IntoCousin", "-513 Nowhere"}));

  TQueryNode* self = document->FindNode("ToUncle");
  EXPECT_EQ(self->spec->NextNode(self, &ctx, nullptr, nullptr, nullptr),
            document->FindNode("Other"));
  // Starts at 0 so that the 1 checked below can only come from the call.
  int32_t withReturn = 0;
  CText file, target;
  // For a jump to another file the result is null, and the destination comes back through the
  // three output arguments. A caller has to look at those to tell this from a normal end.
  EXPECT_EQ(away.NextNode(nullptr, &ctx, &withReturn, &file, &target), nullptr);
  EXPECT_EQ(withReturn, 1);
  EXPECT_EQ(Text(file), "<@APPFILEPATH>next.vaf");
  EXPECT_EQ(Text(target), "Start");
  // An unresolved branch ends the run.
  TQueryNode* nowhere = document->FindNode("Nowhere");
  // The end mark differs from the null of the file jump above, so the two outcomes can be told
  // apart.
  EXPECT_EQ(nowhere->spec->NextNode(nowhere, &ctx, nullptr, nullptr, nullptr), &gNoQueryNode);
}

}  // namespace
}  // namespace velmo
