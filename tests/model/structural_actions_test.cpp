/*
 * Builds small action trees, validates them, and follows a run from node to node to compare the
 * order of visits with the expected one. MakeDocument takes rows of type, name and parent name;
 * RunFrom then asks each action for its successor until the end marker comes. Validation has to
 * come before a run that contains a break, because that is when the break gets its target. Other
 * tests cover the reported faults, cloning, saving, and the making of actions from their type
 * codes.
 */
#include "model/actions/structural_actions.h"

#include <gtest/gtest.h>

#include "model/action_types.h"
#include "tests/model/model_fixture.h"

namespace velmo {
namespace {

using test::MakeDocument;
using test::RecordingContext;

// Takes the length from the text, so characters after a NUL would show up in a comparison.
std::string Text(const CText& text) { return std::string(text.GetString(), text.GetCharCount()); }

// The names of the nodes that a run visits, the root's visits included, until the run ends.
std::vector<std::string> RunFrom(TQueryDocument& document, int limit = 100) {
  // Each action is told which node the run came from; that is how a container knows whether to
  // start with its first child or go on after the one that just ended. The root starts with itself
  // as the previous node. The limit stops a run that would circle forever, which then fails the
  // comparison instead of hanging.
  std::vector<std::string> visits;
  TQueryNode* from = document.GetRootNode();
  TQueryNode* current = from;
  while (current != &gNoQueryNode && limit-- > 0) {
    visits.push_back(Text(current->spec->Name()));
    TQueryNode* next = current->spec->NextNode(from, nullptr, nullptr, nullptr, nullptr);
    from = current;
    current = next;
  }
  return visits;
}

TEST(StructuralActionsTest, ContainersRunTheirChildrenInOrder) {
  auto document = MakeDocument({{"cntr"_cc, "_top", "_top"},
                                {"null"_cc, "A", "_top"},
                                {"grop"_cc, "G", "_top"},
                                {"cntr"_cc, "GBlock", "G"},
                                {"null"_cc, "B", "GBlock"},
                                {"null"_cc, "C", "_top"}});
  ASSERT_EQ(TQuerySpecificationServer::ValidateDocument(*document, nullptr), Status::Ok);
  // A container is visited before its first child and again after each child: _top, A, _top, then
  // down through G and GBlock to B, and back up the same way before C.
  EXPECT_EQ(RunFrom(*document), (std::vector<std::string>{"_top", "A", "_top", "G", "GBlock", "B",
                                                          "GBlock", "G", "_top", "C", "_top"}));
  auto empty = MakeDocument({{"cntr"_cc, "_top", "_top"}});
  // A container without children ends the run on its first visit.
  EXPECT_EQ(RunFrom(*empty), std::vector<std::string>{"_top"});
}

// A break goes to the group itself, not to the block in between, and the group then ends: from
// Stop the run reaches Inner, then OBlock, which goes on with After. With the label "OUTER" it
// reaches Outer directly, so After is skipped too. The label matches the name Outer without regard
// to case.
TEST(StructuralActionsTest, BreakLeavesTheNearestOrTheNamedGroup) {
  // Nested groups stand in for the loops, whose classes live elsewhere.
  for (auto [label, expected] :
       {std::pair{"",
                  std::vector<std::string>{"_top", "Outer", "OBlock", "Inner", "IBlock", "Stop",
                                           "Inner", "OBlock", "After", "OBlock", "Outer", "_top"}},
        std::pair{"OUTER", std::vector<std::string>{"_top", "Outer", "OBlock", "Inner", "IBlock",
                                                    "Stop", "Outer", "_top"}}}) {
    auto document = MakeDocument({{"cntr"_cc, "_top", "_top"},
                                  {"grop"_cc, "Outer", "_top"},
                                  {"cntr"_cc, "OBlock", "Outer"},
                                  {"grop"_cc, "Inner", "OBlock"},
                                  {"cntr"_cc, "IBlock", "Inner"},
                                  {"brek"_cc, "Stop", "IBlock"},
                                  {"null"_cc, "Never", "IBlock"},
                                  {"null"_cc, "After", "OBlock"}});
    // The label has to be set before validation, which looks up the target from it.
    static_cast<TBreakSpecification*>(document->FindNode("Stop")->spec)->SetLabel(label);
    ASSERT_EQ(TQuerySpecificationServer::ValidateDocument(*document, nullptr), Status::Ok);
    EXPECT_EQ(RunFrom(*document), expected) << label;
  }
}

TEST(StructuralActionsTest, ReturnEndsTheRun) {
  auto document = MakeDocument(
      {{"cntr"_cc, "_top", "_top"}, {"stop"_cc, "Return", "_top"}, {"null"_cc, "Never", "_top"}});
  // The run ends at the action itself; _top is not visited a second time.
  EXPECT_EQ(RunFrom(*document), (std::vector<std::string>{"_top", "Return"}));
}

TEST(StructuralActionsTest, ValidationReportsEveryFault) {
  auto document = MakeDocument({{"cntr"_cc, "_top", "_top"},
                                {"brek"_cc, "Lost", "_top"},
                                {"null"_cc, "Parent", "_top"},
                                {"null"_cc, "Child", "Parent"},
                                {"grop"_cc, "Empty", "_top"}});
  RecordingContext ctx;
  EXPECT_EQ(TQuerySpecificationServer::ValidateDocument(*document, &ctx), Status::CorruptStructure);
  // Validation goes on after a fault and reports in tree order: Lost is a break outside any group,
  // Parent is a plain action with a child, and Empty is a group with nothing in it. Child itself
  // is not reported.
  EXPECT_EQ(ctx.errors, (std::vector<std::string>{"-514 Lost", "-511 Parent", "-512 Empty"}));

  auto notContainer = MakeDocument({{"grop"_cc, "G", ""}});
  RecordingContext rootCtx;
  EXPECT_EQ(TQuerySpecificationServer::ValidateDocument(*notContainer, &rootCtx),
            Status::CorruptStructure);
  // G is an empty group as well, but as a root of the wrong type it gets just this one error.
  EXPECT_EQ(rootCtx.errors, std::vector<std::string>{"-522 G"});
}

TEST(StructuralActionsTest, BreakLabelAndTargetAreStoredAndCloned) {
  auto document = MakeDocument({{"cntr"_cc, "_top", "_top"},
                                {"grop"_cc, "G", "_top"},
                                {"cntr"_cc, "B", "G"},
                                {"brek"_cc, "Leave", "B"}});
  auto* leave = static_cast<TBreakSpecification*>(document->FindNode("Leave")->spec);
  leave->SetLabel("g");
  ASSERT_EQ(TQuerySpecificationServer::ValidateDocument(*document, nullptr), Status::Ok);
  std::unique_ptr<TQuerySpecification> copy = leave->Clone();
  // A detached copy has no target until it is validated in its own tree.
  EXPECT_EQ(copy->NextNode(nullptr, nullptr, nullptr, nullptr, nullptr), &gNoQueryNode);

  TQueryDocument back;
  ASSERT_EQ(test::LoadImage(test::SaveImage(*document), back), Status::Ok);
  CText label;
  static_cast<TBreakSpecification*>(back.FindNode("Leave")->spec)->GetLabel(label);
  // The label comes back as it was typed, "g", not as the name of the group it matched, "G".
  EXPECT_EQ(Text(label), "g");
}

TEST(QuerySpecificationServerTest, UnknownTypesLoadAsResultsActions) {
  TQuerySpecificationServer factory;
  // A code without a class of its own still gives a usable action, whose type then reads "null"
  // and not the code asked for.
  for (FourCC type : {"glob"_cc, "xxxx"_cc, "null"_cc}) {
    EXPECT_EQ(factory.CreateSpecification(type)->GetType(), "null"_cc) << type.ToString();
  }
  EXPECT_EQ(factory.CreateSpecification("cntr"_cc)->GetType(), "cntr"_cc);
  // Every class of the table is made for its code, and clones to its own class.
  for (const ActionType& row : ActionTypes()) {
    std::unique_ptr<TQuerySpecification> action = factory.CreateSpecification(row.code);
    EXPECT_EQ(action->GetType(), row.code);
    std::unique_ptr<TQuerySpecification> copy = action->Clone();
    // typeid gives the class of the object itself only through a reference to it; applied to the
    // pointers it would compare their declared types, which are equal anyway. This catches a class
    // that inherits Clone and so copies itself as its base.
    const TQuerySpecification& made = *copy;
    const TQuerySpecification& original = *action;
    EXPECT_EQ(typeid(made), typeid(original)) << row.code.ToString();
  }
}

}  // namespace
}  // namespace velmo
