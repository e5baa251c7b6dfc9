/*
 * Checks the actions that steer a run: the conditional jumps and the branch to another action or
 * file. For the jumps, a comparison and a target name are set, the document is checked, and
 * NextNode then answers the target, the parent, or gNoQueryNode. The stored sections are tested in
 * both directions, including an older and narrower comparison layout that is rewritten in the
 * current one.
 */
#include "model/actions/branch_actions.h"

#include <gtest/gtest.h>

#include "tests/model/action_bytes.h"
#include "tests/model/model_fixture.h"

namespace velmo {
namespace {

using test::ByteWriter;
using test::ReadAction;
using test::RecordingContext;
using test::Section;
using test::Text;
using test::WrittenSections;

TComparisonRecord Comparison(const char* op, const char* left, const char* right) {
  TComparisonRecord record;
  record.op = op;
  record.left = left;
  record.right = right;
  return record;
}

// The table pins down how operands compare. 10 is greater than 9, so numbers are compared by value
// and not as text, where "10" sorts first. An isnt test of "a" and "A" is false, which makes brfa
// jump, so case is ignored. An empty operator counts as true even for 1 and 2, and the unknown
// "zzzz" as false. The goto type jumps on iseq although 1 and 2 differ, but obeys lthn.
TEST(BranchActionsTest, ControlFlowComparesAndJumpsOrGoesOn) {
  struct Case {
    FourCC type;
    const char* op;
    const char* left;
    const char* right;
    bool jumps;
  } cases[] = {
      {"brtr"_cc, "gthn", "10", "9", true},
      {"brtr"_cc, "gthn", "9", "10", false},
      {"brtr"_cc, "ISEQ", "5", "5", true},
      {"brtr"_cc, "lteq", "<@VAR x>", "7", true},
      {"brtr"_cc, "", "1", "2", true},
      {"brfa"_cc, "", "1", "1", false},
      {"brfa"_cc, "isnt", "a", "A", true},
      {"goto"_cc, "iseq", "1", "2", true},
      {"goto"_cc, "lthn", "2", "1", false},
      {"goto"_cc, "lthn", "1", "2", true},
      {"brtr"_cc, "zzzz", "1", "1", false},
      // A quoted operand is its own characters, never substituted.
      {"brtr"_cc, "iseq", "'<@VAR x>'", "<@VAR x>", false},
      {"brtr"_cc, "iseq", "'<@VAR x>'", "<@VAR quoted>", true},
  };
  for (const Case& c : cases) {
    // Test has a sibling right after it and the target further on, so a jump, a step to the next
    // sibling and a return to the parent give three different nodes.
    auto document = test::MakeDocument({{"cntr"_cc, "_top", "_top"},
                                        {c.type, "Test", "_top"},
                                        {"null"_cc, "Next", "_top"},
                                        {"null"_cc, "Target", "_top"}});
    TQueryNode* node = document->FindNode("Test");
    auto& flow = static_cast<TControlFlowSpecification&>(*node->spec);
    flow.SetComparison(Comparison(c.op, c.left, c.right));
    // The name differs in case from the node "Target" and must still find it.
    CText target("target");
    flow.SetGotoTarget(&target);
    RecordingContext ctx;
    // With x as 7, the unquoted <@VAR x> compares as 7. The variable quoted yields the text <@VAR
    // x>, which must match the quoted operand as it stands, so a substituted result is not
    // substituted again.
    ctx.Local("x") = "7";
    ctx.Local("quoted") = "<@VAR x>";
    ASSERT_EQ(TQuerySpecificationServer::ValidateDocument(*document, &ctx), Status::Ok);
    TQueryNode* next = flow.NextNode(node, &ctx, nullptr, nullptr, nullptr);
    // Without a jump the answer is the parent, not the node Next: the parent picks what runs after
    // it.
    EXPECT_EQ(next, c.jumps ? document->FindNode("Target") : document->GetRootNode())
        << c.type.ToString() << " " << c.op << " " << c.left << " " << c.right;
  }
}

TEST(BranchActionsTest, ControlFlowWithoutTargetEndsTheRunAndLogsWhatItTests) {
  auto document = test::MakeDocument({{"cntr"_cc, "_top", "_top"}, {"brtr"_cc, "Test", "_top"}});
  TQueryNode* node = document->FindNode("Test");
  auto& flow = static_cast<TControlFlowSpecification&>(*node->spec);
  flow.SetComparison(Comparison("gteq", "<@VAR x>", "'3'"));
  RecordingContext ctx;
  ctx.logLevel = 3;
  ctx.Local("x") = "4";
  // Having no target passes the structure check; naming a target that is not in the document, as
  // done further down, fails validation.
  ASSERT_TRUE(flow.CheckStructure(document.get()));
  EXPECT_EQ(flow.NextNode(node, &ctx, nullptr, nullptr, nullptr), &gNoQueryNode);
  // The log shows the operands as compared: the variable already replaced by 4, the quotes around
  // 3 removed, and the operator written as a symbol.
  EXPECT_EQ(ctx.log, std::vector<std::string>{"[Branch] Testing \"4\">=\"3\""});

  CText missing("missing");
  flow.SetGotoTarget(&missing);
  RecordingContext validation;
  EXPECT_EQ(TQuerySpecificationServer::ValidateDocument(*document, &validation),
            Status::CorruptStructure);
  EXPECT_EQ(validation.errors, std::vector<std::string>{"-512 Test"});
}

// The old layout has three fields of 32 bytes, 96 in all, and the current one three of 128, 384 in
// all. The 50 bytes at the end of this test fall short of both.
TEST(BranchActionsTest, ComparisonRecordsOfBothLayoutsLoadAndTheCurrentOneIsWritten) {
  std::unique_ptr<TQuerySpecification> action;
  Status status =
      ReadAction("goto"_cc,
                 {{"goto", ByteWriter().CString("Done")},
                  {"comp", ByteWriter().Field("lthn", 32).Field("<@VAR a>", 32).Field("10", 32)}},
                 action, kOldFileVersion);
  ASSERT_EQ(status, Status::Ok);
  auto& flow = static_cast<TControlFlowSpecification&>(*action);
  TComparisonRecord record;
  flow.GetComparison(record);
  EXPECT_EQ(record.op.View(), "lthn");
  EXPECT_EQ(record.left.View(), "<@VAR a>");
  EXPECT_EQ(record.right.View(), "10");
  EXPECT_EQ(Text(flow.GotoTarget()), "Done");

  test::StoredSections written = WrittenSections(flow);
  EXPECT_EQ(written[0].first, "goto");
  EXPECT_EQ(Section(written, "comp"),
            test::Bytes(ByteWriter().Field("lthn", 128).Field("<@VAR a>", 128).Field("10", 128)));
  // The rewritten section is read without the old file version and by another jump type, which
  // shows that the types share the comparison layout.
  ASSERT_EQ(ReadAction("brtr"_cc, {{"comp", Section(written, "comp")}}, action), Status::Ok);
  static_cast<TControlFlowSpecification&>(*action).GetComparison(record);
  EXPECT_EQ(record.right.View(), "10");

  // A comparison shorter than either layout is damage.
  EXPECT_EQ(ReadAction("brfa"_cc, {{"comp", ByteWriter().Field("iseq", 50)}}, action),
            Status::BadAppFile);
}

TEST(BranchActionsTest, BranchSectionsAndDescription) {
  std::unique_ptr<TQuerySpecification> action;
  ASSERT_EQ(ReadAction("bran"_cc,
                       {{"iret", ByteWriter().U32(1)},
                        {"snam", ByteWriter().CString("Start")},
                        {"dnam", ByteWriter().CString("<@APPFILEPATH>/sub/next.vaf")},
                        {"fnam", ByteWriter().CString("/home/me/next.vaf")}},
                       action),
            Status::Ok);
  auto& branch = static_cast<TBranchSpecification&>(*action);
  // The slash after <@APPFILEPATH> is dropped on loading, and the section is later written in that
  // shorter form. The plain path in fnam stays as it was.
  EXPECT_EQ(Text(branch.TargetFile()), "<@APPFILEPATH>sub/next.vaf");
  EXPECT_EQ(Text(branch.TargetAction()), "Start");
  EXPECT_EQ(Text(branch.FileName()), "/home/me/next.vaf");
  EXPECT_EQ(branch.GetWithReturn(), 1);
  test::StoredSections written = WrittenSections(branch);
  EXPECT_EQ(Section(written, "dnam"),
            test::Bytes(ByteWriter().CString("<@APPFILEPATH>sub/next.vaf")));
  EXPECT_EQ(written[0].first, "iret");

  CText label, detail;
  branch.Describe(label, detail);
  EXPECT_EQ(Text(label), "[Branch Action] ");
  EXPECT_EQ(Text(detail), "to Start at <@APPFILEPATH>sub/next.vaf with return ");
  // An empty action name is described as the beginning of the file. The same label and detail are
  // passed again, so Describe has to replace their old contents.
  branch.SetTargetAction("");
  branch.SetWithReturn(0);
  branch.Describe(label, detail);
  EXPECT_EQ(Text(detail), "to  the beginning of <@APPFILEPATH>sub/next.vaf without return ");

  // The target file is searched between the comment and the HTML texts.
  std::vector<int32_t> ids;
  int32_t id = 0, index = 0;
  for (int32_t r = branch.FirstTextField(id, index); r == 0; r = branch.NextTextField(id, index)) {
    ids.push_back(id);
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 100, 3, 4, 5}));
}

}  // namespace
}  // namespace velmo
