#include "tests/support/editor/random_edit.h"

#include <gtest/gtest.h>

#include "editor/appfile/action_kind.h"
#include "tests/editor/actions/action_editor_fixture.h"

namespace velmo::test {
namespace {

// Steps of one editor's run in CI; VELMO_RANDOM_EDIT_STEPS runs longer.
constexpr int kSteps = 300;

struct EditorCase {
  const char* name;
  int kind;
  std::vector<Op> operations;
  std::vector<ShownChange> shown_changes;
  QStringList buttons;
  bool tables = false;  // drops from the data-source tree
  // A fault found and not mended yet: the editor's run is skipped, saying so, unless
  // VELMO_RANDOM_EDIT_KNOWN_FAULTS is set.
  const char* known_fault = nullptr;
  std::vector<UnkeptState> unkept_states = {};
};

std::ostream& operator<<(std::ostream& out, const EditorCase& c) { return out << c.name; }

// What the stores change on purpose in what a window shows.
const ShownChange kEmptyConditionRow{
    R"(^ *row "" \| "" \| "=" \| ""$)", "",
    "a condition row without values is dropped on store, and an empty condition opens with one "
    "such row offered"};
const ShownChange kEmptyLimit{
    R"(^( *)radio "&No Maximum" off\n( *)radio "&Limit To:" on\n( *)edit ""$)",
    "\\1radio \"&No Maximum\" on\n\\2radio \"&Limit To:\" off\n\\3edit \"\" [greyed]",
    "\"Limit To:\" with an empty maximum is stored as no maximum"};

const ShownChange kStartRowTrimmed{
    R"re(^( *label "&Start retrieval at (?:match|row) number:"\n *edit ") *([^"]*?) *")re",
    R"re(\1\2")re", "the start row is stored trimmed"};
const ShownChange kStartRowOfZeros{
    R"re(^( *label "&Start retrieval at (?:match|row) number:"\n *edit )"0*"$)re", R"re(\1"1")re",
    "a start row left empty or of zeros shows 1"};

const std::vector<EditorCase>& Cases() {
  using enum Op;
  static const std::vector<EditorCase> cases{
      {"Mail", kActionEmail, {kType, kUndo}, {}, {}},
      {"Script", kActionScript, {kType, kUndo, kChoose}, {}, {}},
      {"Search",
       kActionSearch,
       {kType, kUndo, kChoose, kCheck, kRadio, kTurnPage, kCellEdit, kDeleteRow, kMoveRow,
        kChooseRow, kDropTable, kDropColumn},
       {kEmptyLimit, kStartRowTrimmed, kStartRowOfZeros},
       {},
       true,
       nullptr,
       {{R"re(^ *combo "Summaries of Groups"[^\n]*\n(?:.*\n)*? *label "&Group By Columns:"\n *list[^\n]*\n(?! *entry ))re",
         "the select type is not stored but follows the rows: Summaries of Groups without a "
         "group-by column reopens as Summary of All Rows or Normal"},
        {R"re(^ *combo "Summary of All  Rows"[^\n]*\n *label "Select &Columns:"\n *rows \[Function\|Column\]\n(?: *row "" \|[^\n]*\n)*(?! *row ))re",
         "the select type is not stored but follows the rows: Summary of All Rows without a "
         "function reopens as Normal"}}},
      {"Insert",
       kActionInsert,
       {kCellEdit, kDeleteRow, kMoveRow, kDropTable, kDropColumn},
       {},
       {},
       true},
      {"Update",
       kActionUpdate,
       {kCellEdit, kDeleteRow, kMoveRow, kDropTable, kDropColumn},
       {},
       {},
       true},
      {"Delete",
       kActionDelete,
       {kCellEdit, kDeleteRow, kMoveRow, kDropTable, kDropColumn},
       {},
       {},
       true},
      {"Direct DBMS",
       kActionCustom,
       {kType, kUndo, kRadio, kTurnPage, kDropTable, kDropColumn},
       {kEmptyLimit, kStartRowTrimmed, kStartRowOfZeros},
       {},
       true},
      {"Begin Transaction", kActionTransOpen, {kRadio}, {}, {}, true},
      {"End Transaction",
       kActionTransClose,
       {kRadio},
       {},
       {},
       false,
       "Rollback chosen and saved, then Commit chosen and stored: the editor reopens showing "
       "Rollback"},
      {"Branch", kActionBranch, {kChooseRow}, {}, {}},
      {"If",
       kActionIf,
       {kCellEdit, kInsertRow, kDeleteRow, kChoose},
       {kEmptyConditionRow},
       {},
       false,
       "after \"Else if\" and then \"Else\" are chosen the label above the grid still says \"Else "
       "if the following evaluate to true...\"; reopened it says \"If the following ...\""},
      {"While", kActionWhile, {kCellEdit, kInsertRow, kDeleteRow}, {kEmptyConditionRow}, {}},
      {"For",
       kActionFor,
       {kType, kUndo, kChoose},
       {{R"re(^( *label "(&Start Value|Incre&ment By|Decre&ment By):"\n *edit )""$)re",
         R"re(\1"1")re", "an empty start or step is stored as 1"}},
       {}},
      {"External",
       kActionExternal,
       {kType, kUndo, kChoose, kRadio},
       {{R"(^( *label "(Event &Class Code|&Event Code):"\n *edit "[^"]*?) *")", R"(\1")",
         "an event class or code is a four-character code: a shorter one is padded with blanks"}},
       {}},
      {"File",
       kActionFile,
       {kType, kUndo, kChoose, kRadio},
       {},
       {},
       false,
       "the data to write, typed with a line break (Ctrl+A, Delete, Ctrl+Z, Return, text), shows "
       "two line breaks where it showed one once the file is saved and opened again"},
      {"Assign",
       kActionAssign,
       {kCellEdit, kInsertRow, kDeleteRow, kMoveRow},
       {{R"(^ *row "Default" \| "" \| ""$)", "",
         "a row without a name is dropped on store, and an Assign without rows opens with one such "
         "row offered"}},
       {},
       false,
       "a name emptied in its open cell (Ctrl+A, Delete) and File > Save: the row shows the old "
       "name again"},
  };
  return cases;
}

class RandomEditTest : public ActionEditorTest, public testing::WithParamInterface<EditorCase> {
 protected:
  // The test database's node, looked up anew for every drop: the tree may have been rebuilt.
  QTreeWidgetItem* Tables() {
    CDataSourceView* view = App().GetDataSourceView();
    QTreeWidgetItem* node =
        view != nullptr ? view->FindNode(OdbcTestEnvironment::kSqliteDsn, kOdbcSource) : nullptr;
    if (node != nullptr) node->setExpanded(true);
    return node;
  }
};

TEST_P(RandomEditTest, TheWindowShowsWhatWasStoredAndTheFileReloadsToTheSameAction) {
  const EditorCase& c = GetParam();
  if (c.known_fault != nullptr && qEnvironmentVariableIsEmpty("VELMO_RANDOM_EDIT_KNOWN_FAULTS")) {
    GTEST_SKIP() << c.name << " has a known fault: " << c.known_fault;
  }
  if (c.tables) ASSERT_NE(ShowSqliteTables(), nullptr);
  CActionItem* item = Add(c.kind);
  RandomEditSpec spec{c.name, c.operations, c.shown_changes, c.unkept_states, c.buttons, {}, {},
                      {}};
  if (c.tables) spec.tables = [this] { return Tables(); };
  RunRandomEdit(App(), document_, item, spec, kSteps, dir_.path());
}

INSTANTIATE_TEST_SUITE_P(Editors, RandomEditTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<EditorCase>& info) {
                           std::string name = info.param.name;
                           std::erase_if(name, [](char c) { return !std::isalnum(c); });
                           return name;
                         });

}  // namespace
}  // namespace velmo::test
