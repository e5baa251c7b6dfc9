/*
 * Runs CV3DocumentConverter over small documents and compares the outcome with literal
 * expectations. Most tests build a tree with MakeDocument, give its actions old-style comparisons,
 * assignments or HTML, convert the document in place, and then look the actions up again by name,
 * because conversion may retype, add or drop them. Shape turns the tree into text, so a moved,
 * renamed or retyped action appears as a text difference, while Results and the casts check what
 * single actions hold. Messages are collected in a MessageQueue where a test cares about them; the
 * others pass null. The last test takes a stored file through load, conversion, save and reload.
 */
#include "model/convert/v3_document_converter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/actions/assign_action.h"
#include "model/actions/branch_actions.h"
#include "model/actions/condition_actions.h"
#include "model/actions/search_specification.h"
#include "model/actions/source_specification.h"
#include "model/query_document.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_paths.h"

namespace velmo {
namespace {

using test::MakeDocument;

// The tree in pre-order, one "type name" line per action, indented by depth.
std::string Shape(const TQueryDocument& document) {
  std::string shape;
  TQueryNode* root = document.GetRootNode();
  // A null root skips the loop and gives an empty string. Passing root to NextInSubtree keeps the
  // walk inside the tree below it.
  for (TQueryNode* node = root; node != nullptr; node = node->NextInSubtree(root)) {
    int depth = 0;
    // Depth is the number of parent links up to the root, so the root has depth 0 and a child of
    // If_G_true, itself below If_G, has depth 3 and an indent of six spaces.
    for (TQueryNode* up = node; !up->IsRoot(); up = up->parent) ++depth;
    // A type always prints as four characters, so the expected texts hold "if   If_G": two blanks
    // belong to the type and the third separates it from the name.
    shape += std::string(2 * static_cast<size_t>(depth), ' ') + node->spec->GetType().ToString() +
             " " + node->spec->Name().GetString() + "\n";
  }
  return shape;
}

// Finds an action by name for reading or changing it. FindNode marks an unknown name with the
// address of gNoQueryNode and not with null, so the check compares against that, and a failure
// prints the name that was looked for.
TQuerySpecification& Action(const TQueryDocument& document, const char* name) {
  TQueryNode* node = document.FindNode(name);
  EXPECT_NE(node, &gNoQueryNode) << name;
  return *node->spec;
}

std::string Results(const TQuerySpecification& action) {
  CText html;
  action.GetResultsHTML(html);
  return html.GetString();
}

// Fills in the comparison and the target of a goto, brtr or brfa action. The cast to a reference
// throws if the action has no control flow part, so a wrong type in a test cannot pass unnoticed.
// An empty op stands for a branch without a comparison, an empty target for one that names no
// action.
void SetComparison(TQuerySpecification& action, const char* op, const char* left, const char* right,
                   const char* target) {
  auto& flow = dynamic_cast<TControlFlowSpecification&>(action);
  TComparisonRecord record;
  record.op = op;
  record.left = left;
  record.right = right;
  flow.SetComparison(record);
  CText name(target);
  flow.SetGotoTarget(&name);
}

// Hands the pairs over in the order given. The order matters to the callers, since the expected
// assign items are compared by position.
void SetAssignments(TQuerySpecification& action,
                    std::initializer_list<std::pair<const char*, const char*>> pairs) {
  CGlobalAssignmentArray assignments;
  for (auto [name, value] : pairs) assignments.push_back({name, value});
  action.SetAssignments(&assignments);
}

// Empties the queue from the front, so the result has the messages in queue order and tests can
// index them. The queue holds nothing afterwards.
std::vector<MessageObject> TakeAll(MessageQueue& queue) {
  std::vector<MessageObject> messages;
  MessageObject message;
  while (queue.TakeFirst(message)) messages.push_back(message);
  return messages;
}

// A stop action with HTML splits in two: a null action in front carries the HTML and the stop
// itself keeps its name and comment. The HTML has to come first, as nothing after the stop would
// run.
TEST(DocumentConverterTest, StopBecomesReturnAfterItsHtmlWithNumberedName) {
  // Find_HTML is already in use here, which forces the made name to take a number: Find_HTML1.
  auto document = MakeDocument(
      {{"cntr"_cc, "_top", ""}, {"null"_cc, "Find_HTML", "_top"}, {"stop"_cc, "Find", "_top"}});
  CText html("<@VAR x>");
  Action(*document, "Find").SetResultsHTML(&html);
  Action(*document, "Find").SetComment("kept");
  MessageQueue queue;
  CV3DocumentConverter converter(&queue);
  ASSERT_EQ(converter.ConvertDocument(document.get()), Status::Ok);
  EXPECT_EQ(Shape(*document),
            "cntr _top\n"
            "  null Find_HTML\n"
            "  null Find_HTML1\n"
            "  stop Find\n");
  // The HTML is rewritten as well as moved: the VAR tag of the old text comes out as ACTIONRESULT.
  EXPECT_EQ(Results(Action(*document, "Find_HTML1")), "<@ACTIONRESULT x>");
  CText comment;
  Action(*document, "Find").GetComment(comment);
  EXPECT_STREQ(comment.GetString(), "kept");
  // Nothing in this conversion needs checking by the user, so no message may be queued.
  EXPECT_EQ(queue.GetCount(), 0);
}

// A made name is cut in its first part, never in its suffix. With a name of 31 characters, the
// first 26 stay and "_HTML" adds 5, which gives 31 again. Error HTML alone, with no results HTML,
// is enough to call for the extra action.
TEST(DocumentConverterTest, MadeNamesFitTheHead) {
  std::string longName(31, 'n');
  auto document = MakeDocument({{"cntr"_cc, "_top", ""}, {"stop"_cc, longName.c_str(), "_top"}});
  CText html("x");
  Action(*document, longName.c_str()).SetErrorHTML(&html);
  CV3DocumentConverter converter(nullptr);
  ASSERT_EQ(converter.ConvertDocument(document.get()), Status::Ok);
  EXPECT_EQ(Shape(*document),
            "cntr _top\n  null " + longName.substr(0, 26) + "_HTML\n  stop " + longName + "\n");
}

// Covers four places where assignments can stand: on a search (S), on a null action with HTML (P),
// on a null action with nothing else (E), and as an assignment to the results variable (D). S, P
// and D keep their action and get an assign action after it, while E has nothing left to keep and
// becomes the assign action under its own name.
TEST(DocumentConverterTest, ResultAssignmentsMoveIntoAssignActions) {
  auto document = MakeDocument({{"cntr"_cc, "_top", ""},
                                {"srch"_cc, "S", "_top"},
                                {"null"_cc, "P", "_top"},
                                {"null"_cc, "E", "_top"},
                                {"null"_cc, "D", "_top"}});
  SetAssignments(Action(*document, "S"), {{"count", "<@COL 1>"}});
  CText html("text");
  Action(*document, "P").SetResultsHTML(&html);
  SetAssignments(Action(*document, "P"), {{"count", "<@COL 1>"}, {"doc$globalKey", "it's"}});
  SetAssignments(Action(*document, "E"), {{"v", "1"}});
  Action(*document, "D").SetResultsHTML(&html);
  // Capital letters and trailing white space in the name must not hide that this is the results
  // variable, so the test writes it with both.
  SetAssignments(Action(*document, "D"), {{"DOC$RESULTS \t", "x"}});
  MessageQueue queue;
  CV3DocumentConverter converter(&queue);
  ASSERT_EQ(converter.ConvertDocument(document.get()), Status::Ok);
  EXPECT_EQ(Shape(*document),
            "cntr _top\n"
            "  srch S\n"
            "  asgn S_Assigns\n"
            "  null P\n"
            "  asgn P_Assigns\n"
            "  asgn E\n"
            "  null D\n"
            "  asgn D_Assigns\n"
            "  null D_Purge\n");
  // After a search, COL 1 no longer has a current row in the separate action, so it is expected as
  // column 1 of the last row of resultSet, the row index being NUMROWS. P is no search, and its
  // COL tag stays as it was.
  EXPECT_EQ(Results(Action(*document, "S_Assigns")),
            "<@ASSIGN NAME=count VALUE='<@VAR resultSet[<@NUMROWS ARRAY=resultSet>, 1]>'>");
  // Two name parts are translated: the scope doc becomes local, and globalKey becomes userKey. The
  // quote in "it's" turns into an SQ tag because the value stands between single quotes in the
  // tag.
  EXPECT_EQ(Results(Action(*document, "P_Assigns")),
            "<@ASSIGN NAME=count VALUE='<@COL 1>'>"
            "<@ASSIGN NAME=local$userKey VALUE='it<@SQ>s'>");
  auto& assign = dynamic_cast<TAssignSpecification&>(Action(*document, "P_Assigns"));
  ASSERT_EQ(assign.AssignItems().size(), 2u);
  EXPECT_EQ(assign.AssignItems()[1].name.View(), "local$userKey");
  // The item keeps the plain quote; only the HTML form escapes it.
  EXPECT_STREQ(assign.AssignItems()[1].value.GetString(), "it's");
  EXPECT_EQ(assign.AssignItems()[1].scope.View(), "Default");
  EXPECT_EQ(Results(Action(*document, "E")), "<@ASSIGN NAME=v VALUE='1'>");
  // The one assignment of D went to D_Purge as a purge followed by the value, which leaves the
  // assign action without any text.
  EXPECT_TRUE(Results(Action(*document, "D_Assigns")).empty());
  EXPECT_EQ(Results(Action(*document, "D_Purge")), "<@PURGERESULTS>x");
  // The old lists must be empty, or the same assignments would stand in two places.
  for (const char* name : {"S", "P", "D"}) {
    EXPECT_TRUE(Action(*document, name).GetAssignments().empty()) << name;
  }
  EXPECT_EQ(queue.GetCount(), 0);
}

// One row of the branch table: an action G of the given type with its comparison and target, then
// the tree and the If expression expected after conversion. A row with a null expression expects
// no If_G at all.
struct BranchCase {
  FourCC type;
  const char* op;
  const char* left;
  const char* right;
  const char* target;
  const char* shape;
  const char* expression;  // of If_G; null without one
};

// Adds nothing to the base; it only ties the parameter type to the suite name.
class BranchConversionTest : public testing::TestWithParam<BranchCase> {};

// Each row gets the same tree, G followed by T, so the rows differ only in the branch itself.
TEST_P(BranchConversionTest, BecomesIfAroundJump) {
  const BranchCase& c = GetParam();
  auto document =
      MakeDocument({{"cntr"_cc, "_top", ""}, {c.type, "G", "_top"}, {"null"_cc, "T", "_top"}});
  SetComparison(Action(*document, "G"), c.op, c.left, c.right, c.target);
  Action(*document, "G").SetComment("why");
  CV3DocumentConverter converter(nullptr);
  ASSERT_EQ(converter.ConvertDocument(document.get()), Status::Ok);
  EXPECT_EQ(Shape(*document), c.shape);
  // Looking for If_G in a row that has none would itself fail, hence the guard.
  if (c.expression != nullptr) {
    auto& condition = dynamic_cast<TIfSpecification&>(Action(*document, "If_G"));
    EXPECT_STREQ(condition.Expression().GetString(), c.expression);
    CText comment;
    condition.GetComment(comment);
    // The comment of G is expected on the If action, which now stands where G stood.
    EXPECT_STREQ(comment.GetString(), "why");
  }
  // G can have become a jump, become a stop or disappeared, so its target is compared only when it
  // exists and is a branch action.
  if (TQueryNode* node = document->FindNode("G"); node != &gNoQueryNode) {
    if (auto* branch = dynamic_cast<TBranchSpecification*>(node->spec)) {
      EXPECT_STREQ(branch->TargetAction().GetString(), "T");
    }
  }
  // Shape prints no jump targets, so the converted document must also pass validation. On failure
  // the tree and the first recorded error are shown.
  test::RecordingContext ctx;
  EXPECT_EQ(TQuerySpecificationServer::ValidateDocument(*document, &ctx), Status::Ok)
      << Shape(*document) << (ctx.errors.empty() ? "" : ctx.errors[0]);
}

// The jump sits in the true part for goto and brtr and in the false part for brfa, and the other
// part stays empty. Values are quoted and compared directly, so lthn with a and 5 gives ('a'<'5').
// Equality with an empty right side becomes a length test: iseq gives !LEN and isnt gives LEN.
// Without a comparison no If is made: goto and brtr jump at once, while brfa has no case in which
// it would jump.
INSTANTIATE_TEST_SUITE_P(
    Cases, BranchConversionTest,
    testing::Values(
        BranchCase{"goto"_cc, "iseq", "<@GLOBAL x>", "", "T",
                   "cntr _top\n  if   If_G\n    cntr If_G_true\n      bran G\n"
                   "    cntr If_G_false\n  null T\n",
                   "(!LEN('<@VAR x>'))"},
        BranchCase{"goto"_cc, "lthn", "a", "5", "T",
                   "cntr _top\n  if   If_G\n    cntr If_G_true\n      bran G\n"
                   "    cntr If_G_false\n  null T\n",
                   "('a'<'5')"},
        // Operators are read in any letter case.
        BranchCase{"brtr"_cc, "ISNT", "a", "", "T",
                   "cntr _top\n  if   If_G\n    cntr If_G_true\n      bran G\n"
                   "    cntr If_G_false\n  null T\n",
                   "(LEN('a'))"},
        BranchCase{"brfa"_cc, "ISEQ", "a", "b", "T",
                   "cntr _top\n  if   If_G\n    cntr If_G_true\n    cntr If_G_false\n"
                   "      bran G\n  null T\n",
                   "('a'='b')"},
        BranchCase{"goto"_cc, "", "", "", "T", "cntr _top\n  bran G\n  null T\n", nullptr},
        BranchCase{"brtr"_cc, "", "", "", "T", "cntr _top\n  bran G\n  null T\n", nullptr},
        // "none" in any letter case is no comparison, as it is when the branch runs.
        BranchCase{"brtr"_cc, "NONE", "a", "b", "T", "cntr _top\n  bran G\n  null T\n", nullptr},
        BranchCase{"brfa"_cc, "None", "a", "b", "T", "cntr _top\n  null T\n", nullptr},
        // A branch without a target ended the run when it was taken.
        BranchCase{"brtr"_cc, "gthn", "2", "1", "",
                   "cntr _top\n  if   If_G\n    cntr If_G_true\n      stop G\n"
                   "    cntr If_G_false\n  null T\n",
                   "('2'>'1')"},
        BranchCase{"brfa"_cc, "gthn", "2", "1", "",
                   "cntr _top\n  if   If_G\n    cntr If_G_true\n    cntr If_G_false\n"
                   "      stop G\n  null T\n",
                   "('2'>'1')"},
        BranchCase{"goto"_cc, "gthn", "2", "1", "", "cntr _top\n  stop G\n  null T\n", nullptr},
        // A branch on failure without an operator never jumped.
        BranchCase{"brfa"_cc, "", "", "", "T", "cntr _top\n  null T\n", nullptr}));

// G jumps to S, but the HTML of S moves into S_HTML in front of it. The jump has to follow to
// S_HTML, or "bye" would be skipped. H jumps back to G, which keeps its name as a plain jump, so
// that target stays unchanged even though H itself now sits inside If_H.
TEST(DocumentConverterTest, JumpsFollowWhatStandsInPlaceOfTheirTarget) {
  auto document = MakeDocument({{"cntr"_cc, "_top", ""},
                                {"goto"_cc, "G", "_top"},
                                {"stop"_cc, "S", "_top"},
                                {"goto"_cc, "H", "_top"}});
  SetComparison(Action(*document, "G"), "", "", "", "S");
  SetComparison(Action(*document, "H"), "lthn", "1", "2", "G");
  CText html("bye");
  Action(*document, "S").SetResultsHTML(&html);
  CV3DocumentConverter converter(nullptr);
  ASSERT_EQ(converter.ConvertDocument(document.get()), Status::Ok);
  EXPECT_EQ(Shape(*document),
            "cntr _top\n  bran G\n  null S_HTML\n  stop S\n  if   If_H\n    cntr If_H_true\n"
            "      bran H\n    cntr If_H_false\n");
  EXPECT_STREQ(
      dynamic_cast<TBranchSpecification&>(Action(*document, "G")).TargetAction().GetString(),
      "S_HTML");
  EXPECT_STREQ(
      dynamic_cast<TBranchSpecification&>(Action(*document, "H")).TargetAction().GetString(), "G");
}

// A branch on failure without an operator goes, but a jump to it still finds an action there.
TEST(DocumentConverterTest, JumpsToABranchThatNeverJumpedStillLand) {
  // F alone would vanish, as the last row of the branch table shows. Here J names it, so an empty
  // null action F stays in its place and J goes on to T from there.
  auto document = MakeDocument({{"cntr"_cc, "_top", ""},
                                {"goto"_cc, "J", "_top"},
                                {"brfa"_cc, "F", "_top"},
                                {"null"_cc, "T", "_top"}});
  SetComparison(Action(*document, "J"), "", "", "", "F");
  SetComparison(Action(*document, "F"), "", "", "", "T");
  CV3DocumentConverter converter(nullptr);
  ASSERT_EQ(converter.ConvertDocument(document.get()), Status::Ok);
  EXPECT_EQ(Shape(*document), "cntr _top\n  bran J\n  null F\n  null T\n");
  test::RecordingContext ctx;
  EXPECT_EQ(TQuerySpecificationServer::ValidateDocument(*document, &ctx), Status::Ok);
}

// A Branch action of the old file is not retargeted, so it too keeps such an action to land on.
TEST(DocumentConverterTest, OldBranchActionsToABranchThatNeverJumpedStillLand) {
  auto document = MakeDocument({{"cntr"_cc, "_top", ""},
                                {"bran"_cc, "J", "_top"},
                                {"brfa"_cc, "F", "_top"},
                                {"null"_cc, "T", "_top"}});
  // J is a Branch action from the start and has no comparison to set, so its target is given
  // directly.
  dynamic_cast<TBranchSpecification&>(Action(*document, "J")).SetTargetAction(CText("F"));
  SetComparison(Action(*document, "F"), "", "", "", "T");
  CV3DocumentConverter converter(nullptr);
  ASSERT_EQ(converter.ConvertDocument(document.get()), Status::Ok);
  EXPECT_EQ(Shape(*document), "cntr _top\n  bran J\n  null F\n  null T\n");
  test::RecordingContext ctx;
  EXPECT_EQ(TQuerySpecificationServer::ValidateDocument(*document, &ctx), Status::Ok);
}

// Two situations give one message each. B tests a$b and also assigns it, and the assignment now
// runs before the test, which can change the outcome. N assigns a system variable under its old
// name.
TEST(DocumentConverterTest, ReportsWhatNeedsChecking) {
  auto document = MakeDocument({{"cntr"_cc, "_top", ""},
                                {"brtr"_cc, "B", "_top"},
                                {"null"_cc, "N", "_top"},
                                {"null"_cc, "T", "_top"}});
  SetComparison(Action(*document, "B"), "iseq", "<@GLOBAL a$b>", "1", "T");
  SetAssignments(Action(*document, "B"), {{"a$b", "2"}});
  CText html("x");
  Action(*document, "N").SetResultsHTML(&html);
  SetAssignments(Action(*document, "N"), {{"sys$globalKey", "k"}});
  MessageQueue queue;
  CV3DocumentConverter converter(&queue);
  ASSERT_EQ(converter.ConvertDocument(document.get()), Status::Ok);
  std::vector<MessageObject> messages = TakeAll(queue);
  // The count is asserted before indexing, and the order checked below is that of the tree, B
  // before N.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].code, MessageCode::BranchUsesMovedAssignments);
  EXPECT_STREQ(messages[0].text.GetString(),
               "Branch conditions use variables altered in assignments now performed _before_ "
               "conditions");
  // The branch itself is gone; the message keeps its name.
  EXPECT_STREQ(messages[0].context.GetString(), "B");
  EXPECT_EQ(messages[1].code, MessageCode::SystemVariableAssignment);
  // The context names the new action that now holds the assignment, while the text names N, where
  // it was found.
  EXPECT_STREQ(messages[1].context.GetString(), "N_Assigns");
  EXPECT_NE(std::string(messages[1].text.GetString())
                .find("Assignment to system variable sys$globalKey encountered in action N."),
            std::string::npos);
  // The assignment is still carried out despite the message, with sys written as system and
  // globalKey as userKey.
  EXPECT_EQ(Results(Action(*document, "N_Assigns")), "<@ASSIGN NAME=system$userKey VALUE='k'>");
}

// A document-wide data source is copied into the action that relied on it, while an action with a
// source of its own keeps that one. Both end up with a full description.
TEST(DocumentConverterTest, DataSourcesBecomeExplicit) {
  auto document = MakeDocument(
      {{"cntr"_cc, "_top", ""}, {"srch"_cc, "Dflt", "_top"}, {"srch"_cc, "Own", "_top"}});
  document->SetHostType("odbc"_cc);
  CText host("h"), user("u");
  document->SetHost(&host);
  document->SetUser(&user);
  // This reference is used again after the conversion, which works because a search action stays
  // the same object.
  auto& own = dynamic_cast<TSourceSpecification&>(Action(*document, "Own"));
  own.SetHostType("oci "_cc);
  own.SetHost("orcl");
  own.SetUser("scott");
  CV3DocumentConverter converter(nullptr);
  ASSERT_EQ(converter.ConvertDocument(document.get()), Status::Ok);

  TDataSourceDescription* fromDefault =
      dynamic_cast<TSourceSpecification&>(Action(*document, "Dflt")).GetDataSourceDescription();
  EXPECT_EQ(fromDefault->hostType, "odbc"_cc);
  EXPECT_STREQ(fromDefault->host.GetString(), "h");
  // The data source name is taken from the host in both actions, "h" here and "orcl" below.
  EXPECT_STREQ(fromDefault->dataSourceName.GetString(), "h");
  EXPECT_STREQ(fromDefault->developmentUser.GetString(), "u");
  TDataSourceDescription* explicitOwn = own.GetDataSourceDescription();
  EXPECT_EQ(explicitOwn->hostType, "oci "_cc);
  EXPECT_STREQ(explicitOwn->dataSourceName.GetString(), "orcl");
  EXPECT_STREQ(explicitOwn->developmentUser.GetString(), "scott");
  // With the source now stored in the actions, the document's own default is reset and its host
  // emptied.
  EXPECT_EQ(document->GetHostType(), "dflt"_cc);
  CText after;
  document->GetHost(after);
  EXPECT_TRUE(after.IsEmpty());
}

TEST(DocumentConverterTest, OldSampleConvertsValidatesAndReloads) {
  TQueryDocument document;
  ASSERT_EQ(test::LoadImage(test::ReadFileBytes(test::SourcePath("tests/data/old.qry")), document),
            Status::Ok);
  // Pins the sample to an old version, so the conversion below has real work to do.
  ASSERT_EQ(document.GetFileVersion(), 0x01000001u);
  MessageQueue queue;
  CV3DocumentConverter converter(&queue);
  ASSERT_EQ(converter.ConvertDocument(&document), Status::Ok);
  std::vector<uint8_t> saved = test::SaveImage(document);
  // SaveImage reports a failed save as an empty vector.
  ASSERT_FALSE(saved.empty());
  TQueryDocument reloaded;
  ASSERT_EQ(test::LoadImage(saved, reloaded), Status::Ok);
  // Comparing the trees after a reload shows that the made actions and names survive being stored.
  EXPECT_EQ(Shape(reloaded), Shape(document));

  CV3DocumentConverter again(&queue);
  // The saved image counts as current, so a second conversion is refused with its own status and
  // not repeated.
  EXPECT_EQ(again.ConvertDocument(&reloaded), kAlreadyCurrent);
  // A null document is accepted and does nothing, even without a queue.
  EXPECT_EQ(CV3DocumentConverter(nullptr).ConvertDocument(nullptr), Status::Ok);
}

}  // namespace
}  // namespace velmo
