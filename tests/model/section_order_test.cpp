/*
 * Checks the order in which each kind of action writes its sections, looking only at the tags. A
 * case makes an action with its own fields set, FillBase then fills the fields all kinds share,
 * and the written tags are compared with a list spelled out by hand. In these lists a kind's own
 * sections come first, then the host type for data-source actions, then the shared ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/actions/assign_action.h"
#include "model/actions/branch_actions.h"
#include "model/actions/builder_groups.h"
#include "model/actions/condition_actions.h"
#include "model/actions/custom_specification.h"
#include "model/actions/file_action.h"
#include "model/actions/loop_actions.h"
#include "model/actions/script_action.h"
#include "model/actions/structural_actions.h"
#include "tests/model/action_bytes.h"

namespace velmo {
namespace {

using Tags = std::vector<std::string>;

// The base sections, all of them written: 'pare' is set by the caller, the rest here.
void FillBase(TQuerySpecification& action) {
  // The order of these calls does not matter to the result: the results text is set before the
  // no-results text, yet "none" is expected ahead of "rslt". The tags "push" and "expd" are
  // expected although nothing here sets them.
  CText results("r"), none("n"), error("e");
  action.SetParentName("_top");
  action.SetResultsHTML(&results);
  action.SetNoResultsHTML(&none);
  action.SetErrorHTML(&error);
  CGlobalAssignmentArray assignments{{CText("v"), CText("1")}};
  action.SetAssignments(&assignments);
  action.SetComment("c");
}
const Tags kBase{"pare", "none", "rslt", "err ", "assx", "assn", "cmnt", "push", "expd"};
const Tags kSource{"htyp"};  // a new data-source action has only its host type

// The first list is taken by value and extended, so the shared constants stay as they are. Calls
// can be nested: own tags plus kSource, and that plus kBase, puts "htyp" between the two.
Tags Plus(Tags own, const Tags& tail) {
  own.insert(own.end(), tail.begin(), tail.end());
  return own;
}

struct OrderCase {
  const char* kind;
  std::function<std::unique_ptr<TQuerySpecification>()> make;
  Tags expected;
};

// Every own section set, so that none is left out; the order is the file format's.
std::vector<OrderCase> Cases() {
  // The lambdas run after this function has returned, so they capture this text and the rows by
  // value; a reference would dangle by then. The addresses they pass on point into the copies held
  // by the case.
  CText text("x");
  TExpressionInfoArray rows(1);
  rows[0].left = "a";
  return {
      {"Break",
       [] {
         auto a = std::make_unique<TBreakSpecification>();
         a->SetLabel("L");
         return a;
       },
       Plus({"llbl"}, kBase)},
      {"Branch",
       [] {
         // SetWithReturn is not called, yet "iret" is expected, and as the first tag.
         auto a = std::make_unique<TBranchSpecification>();
         a->SetTargetAction("T");
         a->SetTargetFile("f.vaf");
         a->SetFileName("/f.vaf");
         return a;
       },
       Plus({"iret", "snam", "dnam", "fnam"}, kBase)},
      {"control flow",
       [text] {
         // Only the target is set, but a "comp" section is expected even without a comparison.
         auto a = std::make_unique<TControlFlowSpecification>();
         a->SetGotoTarget(&text);
         return a;
       },
       Plus({"goto", "comp"}, kBase)},
      {"If",
       [rows] {
         auto a = std::make_unique<TIfSpecification>();
         a->SetExpression("1");
         a->SetExpressions(&rows);
         return a;
       },
       Plus({"ifex", "ieei"}, kBase)},
      {"While",
       [rows] {
         auto a = std::make_unique<TWhileSpecification>();
         a->SetExpression("1");
         a->SetExpressions(&rows);
         return a;
       },
       Plus({"lexp", "weit"}, kBase)},
      {"Script",
       [text] {
         auto a = std::make_unique<TScriptSpecification>();
         a->SetScript(&text);
         a->SetScope(&text);
         return a;
       },
       Plus({"flav", "scrp", "scop", "blok"}, kBase)},
      {"Assign", [] { return std::make_unique<TAssignSpecification>(); }, Plus({"agit"}, kBase)},
      {"Direct DBMS",
       [text] {
         auto a = std::make_unique<TCustomSpecification>();
         a->SetSQL(&text);
         a->SetMaxMatches(&text);
         a->SetStartRow(&text);
         return a;
       },
       Plus(Plus({"cust", "maxm", "strr"}, kSource), kBase)},
      {"File",
       [text] {
         // Two added variables give two "vbls" sections next to each other, so a tag may occur
         // more than once and the comparison must keep duplicates.
         auto a = std::make_unique<TFileQuerySpecification>();
         a->SetFileName("f");
         a->SetMode('w');
         a->AddVariable(text);
         a->AddVariable(text);
         a->SetContent("c");
         a->SetFileNameVariable("v");
         a->SetMacFileType("TEXT");
         a->SetMacCreator("ttxt");
         return a;
       },
       Plus({"flnm", "flmd", "vbls", "vbls", "acsg", "fnvr", "mctp", "mccr"}, kBase)},
      {"Record Builder",
       [text] {
         auto a = std::make_unique<TInsertGroupSpecification>();
         a->SetHeaderHTML(text);
         a->SetFooterHTML(text);
         a->SetResponseHTML(text);
         a->SetSaveButtonTitle("Save");
         a->SetResetButtonTitle("Reset");
         return a;
       },
       Plus(Plus({"icol", "fval", "frmt", "head", "foot", "resp", "sbtn", "rbtn"}, kSource),
            kBase)},
  };
}

TEST(SectionOrderTest, EveryKindWritesItsSectionsInTheFormatsOrder) {
  // The list of cases is a temporary that lives until the loop ends, and with it the captured
  // values whose addresses the actions were given.
  for (const OrderCase& c : Cases()) {
    std::unique_ptr<TQuerySpecification> action = c.make();
    FillBase(*action);
    test::StoredSections written = test::WrittenSections(*action);
    Tags tags;
    for (const auto& [tag, bytes] : written) tags.push_back(tag);
    EXPECT_EQ(tags, c.expected) << c.kind;
  }
}

}  // namespace
}  // namespace velmo
