// The actions of the sample files, written again, give the sections they were read from.

#include <gtest/gtest.h>

#include "model/action_types.h"
#include "model/actions/assign_action.h"
#include "model/actions/branch_actions.h"
#include "model/actions/condition_actions.h"
#include "model/actions/external_actions.h"
#include "model/actions/file_action.h"
#include "model/actions/loop_actions.h"
#include "model/actions/mail_action.h"
#include "model/actions/script_action.h"
#include "model/actions/structural_actions.h"
#include "tests/model/action_bytes.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_paths.h"

namespace velmo {
namespace {

// Each "head" entry in the document's map leads to an action. Its raw sections are sliced out of
// the image, a fresh action of the same type reads them, and what that action writes must equal
// the slices in tag, bytes and order. A failed ASSERT leaves the whole test, so later actions and
// samples go unchecked, while a failed EXPECT lets the loop go on.
TEST(SampleActionsTest, EveryActionOfAKnownTypeWritesBackItsSections) {
  for (const char* name : {"sample.vaf", "minimal.vaf"}) {
    test::Bytes image = test::ReadFileBytes(test::SourcePath(std::string("tests/data/") + name));
    TDataFile file(image);
    TQueryHead documentHead;
    // The document's head at offset 0 gives the place and entry count of its section map; the head
    // of an action does the same one level down.
    ASSERT_EQ(ReadQueryHead(file, 0, documentHead), Status::Ok);
    TQuerySectionList documentMap;
    ASSERT_EQ(ReadSectionMap(file, documentHead.mapOffset, documentHead.sectionCount, documentMap),
              Status::Ok);
    TQuerySpecificationServer factory;
    int checked = 0;
    for (const TQuerySection& entry : documentMap) {
      if (entry.tag != "head"_cc) continue;
      TQueryHead head;
      ASSERT_EQ(ReadQueryHead(file, entry.offset, head), Status::Ok);
      bool known = false;
      // An action whose type is not in ActionTypes() is skipped before the count, so it neither
      // fails the test nor helps to satisfy the check on checked.
      for (const ActionType& row : ActionTypes()) known = known || row.code == head.type;
      if (!known) continue;
      TQuerySectionList map;
      ASSERT_EQ(ReadSectionMap(file, head.mapOffset, head.sectionCount, map), Status::Ok);
      test::StoredSections original;
      for (const TQuerySection& s : map) {
        // The expected bytes are cut from the image by the map's offset and size, so they pass
        // through no action's reader or writer.
        original.emplace_back(s.tag.ToString(), test::Bytes(image.begin() + s.offset,
                                                            image.begin() + s.offset + s.size));
      }
      std::unique_ptr<TQuerySpecification> action = factory.CreateSpecification(head.type);
      action->SetName(head.name);
      ASSERT_EQ(action->Read(file, head), Status::Ok);
      EXPECT_EQ(test::WrittenSections(*action), original)
          << name << " " << head.type.ToString() << " " << head.name.GetString();
      ++checked;
    }
    // Without this, a sample in which every head was skipped would pass with nothing compared.
    EXPECT_GT(checked, 0) << name;
  }
}

// Actions with every field set, the ones that no text field reaches included.
std::vector<std::unique_ptr<TQuerySpecification>> FilledActions() {
  std::vector<std::unique_ptr<TQuerySpecification>> actions;
  auto branch = std::make_unique<TBranchSpecification>();
  branch->SetTargetAction("T");
  branch->SetTargetFile("f.vaf");
  branch->SetFileName("/x/f.vaf");
  branch->SetWithReturn(1);
  actions.push_back(std::move(branch));
  for (FourCC type : {"goto"_cc, "brfa"_cc}) {
    std::unique_ptr<TQuerySpecification> made =
        TQuerySpecificationServer().CreateSpecification(type);
    // The cast is not checked at run time, so the loop may list only types for which the factory
    // makes a TControlFlowSpecification or a class derived from it.
    auto& flow = static_cast<TControlFlowSpecification&>(*made);
    TComparisonRecord comparison;
    comparison.op = "gteq";
    comparison.left = "1";
    comparison.right = "2";
    flow.SetComparison(comparison);
    // This text ends with each pass of the loop while the action lives on in the list, so a setter
    // that kept the pointer would leave it dangling.
    CText target("T");
    flow.SetGotoTarget(&target);
    actions.push_back(std::move(made));
  }
  TExpressionRecord row;
  row.left = "a";
  row.op = "iseq";
  row.right = "b";
  TExpressionInfoArray rows{row, row};
  auto elseIf = std::make_unique<TElseifSpecification>();
  elseIf->SetExpression("('a'='b')");
  elseIf->SetExpressions(&rows);
  actions.push_back(std::move(elseIf));
  auto loop = std::make_unique<TWhileSpecification>();
  loop->SetExpression("1");
  loop->SetExpressions(&rows);
  actions.push_back(std::move(loop));
  auto count = std::make_unique<TForSpecification>();
  count->SetStart("1");
  count->SetEnd("2");
  count->SetIncrement("3");
  // A negative value, so that a sign lost while loading shows up in the second write.
  count->SetDirection(-1);
  count->SetVariable("v");
  actions.push_back(std::move(count));
  auto assign = std::make_unique<TAssignSpecification>();
  TAssignItem item;
  item.name = "n";
  item.value = "v";
  item.scope = "Cookie";
  item.expires = "5";
  item.path = "/";
  item.domain = "d";
  item.secure = 1;
  // The item goes straight into the action's list, so RebuildResultsHTML has to come after it;
  // called earlier, it would run without the item.
  assign->GetAssignItems()->push_back(item);
  assign->RebuildResultsHTML();
  actions.push_back(std::move(assign));
  auto script = std::make_unique<TScriptSpecification>();
  CText text("1"), scope("local");
  script->SetScript(&text);
  script->SetScope(&scope);
  script->SetBlock(true);
  actions.push_back(std::move(script));
  auto mail = std::make_unique<TEmailSpecification>();
  mail->SetServer("s");
  mail->SetPort("25");
  mail->SetBody("b");
  actions.push_back(std::move(mail));
  auto external = std::make_unique<TUnixQuerySpecification>();
  external->SetEventClass("abcd"_cc);
  external->SetEventCode("efgh"_cc);
  external->SetTarget("app");
  external->SetPlatform("aevx"_cc);
  external->SetParameters({{"k", "v"}});
  actions.push_back(std::move(external));
  auto java = std::make_unique<TJavaQuerySpecification>();
  java->SetKind("bean"_cc);
  java->SetArguments({CText("a")});
  actions.push_back(std::move(java));
  auto file = std::make_unique<TFileQuerySpecification>();
  file->SetMode('a');
  file->AddVariable(CText("v"));
  file->SetMacCreator("c");
  actions.push_back(std::move(file));
  auto leave = std::make_unique<TBreakSpecification>();
  leave->SetLabel("Outer");
  actions.push_back(std::move(leave));
  auto library = std::make_unique<TNTQuerySpecification>();
  library->SetTarget("/lib/x.so");
  library->SetPlatform("exev"_cc);
  // The second pair is empty on both sides, to carry a blank entry through the round trip next to
  // a filled one.
  library->SetParameters({{"k", "v"}, {"", ""}});
  actions.push_back(std::move(library));
  CGlobalAssignmentArray assignments{{CText("total"), CText("<@NUMROWS>")}};
  // These fields are common to all the kinds above, so they are set in one place; a kind added to
  // the list before this loop gets them too.
  for (auto& action : actions) {
    action->SetName("Filled");
    action->SetComment("c");
    action->SetExpanded(true);
    action->SetPush(true);
    action->SetAssignments(&assignments);
  }
  return actions;
}

// The action's own first write is the yardstick: a clone, and an action loaded from those
// sections, must each write the same again. A field that Clone or the reader drops shows up as a
// difference if the first write held it.
TEST(SampleActionsTest, FilledActionsSurviveCloneSaveAndLoad) {
  for (const auto& action : FilledActions()) {
    test::StoredSections written = test::WrittenSections(*action);
    EXPECT_EQ(test::WrittenSections(*action->Clone()), written) << action->GetType().ToString();
    std::unique_ptr<TQuerySpecification> back;
    // ReadAction fills back, which is dereferenced in the next statement, so this has to be an
    // ASSERT that stops the test.
    ASSERT_EQ(test::ReadAction(action->GetType(), written, back), Status::Ok);
    EXPECT_EQ(test::WrittenSections(*back), written) << action->GetType().ToString();
  }
}

}  // namespace
}  // namespace velmo
