/*
 * Puts one action of each listed kind through a run of random edits in its editor window. The
 * cases in Cases() pair an action kind with the operations its window takes and the differences to
 * expect between what the window shows and what it shows once stored. Those differences are
 * regular expressions over a text dump of the window with about a line per control, each with its
 * reason in words. The parameterised test adds the action, packs its case into a RandomEditSpec
 * and hands both to RunRandomEdit, which does the editing and comparing.
 */
#include "tests/support/editor/random_edit.h"

#include <gtest/gtest.h>

#include "editor/appfile/action_kind.h"
#include "tests/editor/actions/action_editor_fixture.h"

namespace velmo::test {
namespace {

// Steps of one editor's run in CI; VELMO_RANDOM_EDIT_STEPS runs longer.
constexpr int kSteps = 300;

// An aggregate filled with designated initializers, so the cases must name its fields in the order
// declared here. The defaulted fields let a case leave out what its editor does not need.
struct EditorCase {
  const char* name;
  int kind;
  std::vector<Op> operations;
  std::vector<ShownChange> shown_changes = {};
  std::vector<UnkeptState> unkept_states = {};
  bool tables = false;  // drops from the data-source tree
  std::vector<KeptWhenEmptied> kept_when_emptied = {};
};

// GoogleTest prints a parameter through this operator, so a failure names the editor instead of
// dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const EditorCase& c) { return out << c.name; }

// What the stores change on purpose in what a window shows.
// Marks a blank first row with rows after it (kRowsAfterBlankRow), before such rows are dropped.
const ShownChange kBlankFirstRow{
    R"re(^( *rows \[[^\n]*\n)( *) row "" \| "" \| "=" \| ""\n(?= *row ))re",
    "\\1\\2(rows after a blank first row)\n",
    "a blank first row with rows after it is left out of the file"};
// The pattern ends before the line break, so a matched row becomes an empty line.
const ShownChange kEmptyConditionRow{
    R"(^ *row "" \| "" \| "=" \| ""$)", "",
    "a condition row without values is dropped on store, and an empty condition opens with one "
    "such row offered"};
// A row ending in "Is not empty" | "x" becomes "Is not empty" | "". The left operand and the
// operator are captured and kept.
const ShownChange kUnaryOperand{
    R"re(^( *row "[^"]*" \| "[^"]*" \| "Is (?:not )?empty" \| )"[^"]*"$)re", R"re(\1"")re",
    "\"Is empty\" and \"Is not empty\" take no right operand: the store writes it empty"};
// The lazy middle part runs from the "Else" combo to the nearest label with either wording. Both
// wordings get the same marker, so two dumps that differ only there come out alike.
const ShownChange kElseLabel{
    R"re(^( *combo "Else" of [^\n]*\n(?:[^\n]*\n)*? *label ")(?:&If|Else &if)( the following evaluate to true\.\.\."))re",
    R"re(\1(the label of the kind last shown)\2)re",
    "Else leaves the labels as the kind before it left them; an Else opens with the first "
    "kind's"};
// Matches only the three lines together with the edit empty: a maximum of "5" stays under "Limit
// To:". The three groups keep each line's indentation.
const ShownChange kEmptyLimit{
    R"(^( *)radio "&No Maximum" off\n( *)radio "&Limit To:" on\n( *)edit ""$)",
    "\\1radio \"&No Maximum\" on\n\\2radio \"&Limit To:\" off\n\\3edit \"\" [greyed]",
    "\"Limit To:\" with an empty maximum is stored as no maximum"};
// " 12 " becomes "12", and an edit of blanks alone becomes "". The cases list this rule ahead of
// kStartRowOfZeros, which matches that empty text.
const ShownChange kStartRowTrimmed{
    R"re(^( *label "&Start retrieval at (?:match|row) number:"\n *edit ") *([^"]*?) *")re",
    R"re(\1\2")re", "the start row is stored trimmed"};
// Matches "", "0" and "000", but not "10" or "05", since nothing except zeros may stand between
// the quotes.
const ShownChange kStartRowOfZeros{
    R"re(^( *label "&Start retrieval at (?:match|row) number:"\n *edit )"0*"$)re", R"re(\1"1")re",
    "a start row left empty or of zeros shows 1"};
const ShownChange kEmptyLoopNumber{
    R"re(^( *label "(&Start Value|Incre&ment By|Decre&ment By):"\n *edit )""$)re", R"re(\1"1")re",
    "an empty start or step is stored as 1"};
// Cuts trailing blanks only: "ab  " becomes "ab", so a short code reads the same before and after
// padding. Leading blanks stay.
const ShownChange kPaddedEventCode{
    R"(^( *label "(Event &Class Code|&Event Code):"\n *edit "[^"]*?) *")", R"(\1")",
    "an event class or code is a four-character code: a shorter one is padded with blanks"};
const ShownChange kGreyedThrough{
    R"re(^( *label "throu&gh"\n *combo )"[^"]*"( of \[EOF\] \[greyed\])$)re", R"re(\1""\2)re",
    "the end of a Bytes range is stored only while \"Bytes\" is chosen"};
// "Is Null" [open over "="] | "5" | "false" | "true" becomes "Is Null" | "5" | "true" | "false".
// The value cell is kept; only the two flags are forced.
const ShownChange kOpenNullOperator{
    R"re("(Is (?:Not )?Null)" \[open over "[^"]*"\] \| ("[^"]*") \| "[^"]*" \| "[^"]*"$)re",
    R"re("\1" | \2 | "true" | "false")re",
    "an operator cell closed on \"Is Null\" or \"Is Not Null\" sets include empty and quote "
    "value to true and false"};
// Needs [greyed] at the end of the line, so the edits of the checked range keep their numbers in
// the comparison.
const ShownChange kGreyedRange{
    R"re(^( *edit )"[^"]*"( \[greyed\])$)re", R"re(\1""\2)re",
    "a File Read stores the numbers of the checked range only: the greyed range edits reopen "
    "empty"};
const ShownChange kEmptyMacType{R"re(^( *label "&Type:"\n *edit )""$)re", R"re(\1"TEXT")re",
                                "an empty Mac OS type opens as TEXT, as in a new File action"};
const ShownChange kEmptyMacCreator{
    R"re(^( *label "&Creator:"\n *edit )""$)re", R"re(\1"R*ch")re",
    "an empty Mac OS creator opens as R*ch, as in a new File action"};
const KeptWhenEmptied kEmptiedFileNameVariable{
    R"re(^( *label "Store file name in local &variable:"\n *edit )"([^"]*)"$)re",
    "an emptied \"Store file name in local variable\" leaves the variable the action held"};
// "" [open over "total"] becomes "total". The pattern has no end anchor, so the value cell after
// the name is left as it is.
const ShownChange kEmptiedName{R"re(^( *row "[^"]*" \| )"" \[open over "([^"]*)"\])re",
                               R"re(\1"\2")re",
                               "a name cell emptied and closed keeps its old name"};
// Matches the dump's escape, a backslash and an n, not a real line break. The lookahead cannot
// cross a quote, so only the text directly before [open over is changed: "a\nb" there becomes "a
// b".
const ShownChange kOpenValueLineBreak{
    R"re(\\n(?=[^"]*" \[open over "))re", "  ",
    "a value cell shows each white-space character of the value as a blank, a line break (CR LF) "
    "as two"};
const ShownChange kOpenValueTab{R"re(\\t(?=[^"]*" \[open over "))re", " ",
                                "a value cell shows a tab as a blank"};
// The row goes even when its value cell is filled; only the name decides.
const ShownChange kUnnamedAssignment{
    R"(^ *row "[^"]*" \| "" \| "[^"]*"$)", "",
    "a row without a name is dropped on store, and an Assign without rows opens with one such row "
    "offered"};

// A blank first row is left out of the file while it is blank, and the row after it leads: a reopen
// shows the rows after it without it, and the next one without its conjunction.
const UnkeptState kRowsAfterBlankRow{R"re(^ *\(rows after a blank first row\)$)re",
                                     "rows after a blank first row, which is not stored"};

// The Search editor's select type is not stored but follows the rows when the action loads.
const UnkeptState kGroupsWithoutGroupBy{
    R"re(^ *combo "Summaries of Groups"[^\n]*\n(?:.*\n)*? *label "&Group By Columns:"\n *list[^\n]*\n(?! *entry ))re",
    "Summaries of Groups without a group-by column reopens as Summary of All Rows or Normal"};
// Skips the rows with an empty Function cell and then requires that no row follows. One row with a
// function, wherever it stands, therefore prevents the match; a grid without rows matches.
const UnkeptState kSummaryWithoutFunction{
    R"re(^ *combo "Summary of All  Rows"[^\n]*\n *label "Select &Columns:"\n *rows \[Function\|Column\]\n(?: *row "" \|[^\n]*\n)*(?! *row ))re",
    "Summary of All Rows without a function reopens as Normal"};

// The list is built at the first call and lives until the program ends, so the reference stays
// valid. It copies the rules above, which are initialised before the instantiation at the end of
// the file calls this.
const std::vector<EditorCase>& Cases() {
  using enum Op;
  const std::vector<Op> dml{kCellEdit, kDeleteRow, kMoveRow, kDropTable, kDropColumn};
  // Shared by Update and Delete; Insert uses the same operations without this rule.
  const std::vector<ShownChange> criteria{kOpenNullOperator};
  static const std::vector<EditorCase> cases{
      {.name = "Mail", .kind = kActionEmail, .operations = {kType, kUndo}},
      {.name = "Script", .kind = kActionScript, .operations = {kType, kUndo, kChoose}},
      {.name = "Search",
       .kind = kActionSearch,
       .operations = {kType, kUndo, kChoose, kCheck, kRadio, kTurnPage, kCellEdit, kDeleteRow,
                      kMoveRow, kChooseRow, kDropTable, kDropColumn},
       .shown_changes = {kOpenNullOperator, kEmptyLimit, kStartRowTrimmed, kStartRowOfZeros},
       .unkept_states = {kGroupsWithoutGroupBy, kSummaryWithoutFunction},
       .tables = true},
      {.name = "Insert", .kind = kActionInsert, .operations = dml, .tables = true},
      {.name = "Update",
       .kind = kActionUpdate,
       .operations = dml,
       .shown_changes = criteria,
       .tables = true},
      {.name = "Delete",
       .kind = kActionDelete,
       .operations = dml,
       .shown_changes = criteria,
       .tables = true},
      {.name = "Direct DBMS",
       .kind = kActionCustom,
       .operations = {kType, kUndo, kRadio, kTurnPage, kDropTable, kDropColumn},
       .shown_changes = {kEmptyLimit, kStartRowTrimmed, kStartRowOfZeros},
       .tables = true},
      {.name = "Begin Transaction",
       .kind = kActionTransOpen,
       .operations = {kRadio},
       .tables = true},
      {.name = "End Transaction", .kind = kActionTransClose, .operations = {kRadio}},
      {.name = "Branch", .kind = kActionBranch, .operations = {kChooseRow}},
      {.name = "If",
       .kind = kActionIf,
       .operations = {kCellEdit, kInsertRow, kDeleteRow, kChoose},
       .shown_changes = {kBlankFirstRow, kEmptyConditionRow, kUnaryOperand, kElseLabel},
       .unkept_states = {kRowsAfterBlankRow}},
      {.name = "While",
       .kind = kActionWhile,
       .operations = {kCellEdit, kInsertRow, kDeleteRow},
       .shown_changes = {kBlankFirstRow, kEmptyConditionRow, kUnaryOperand},
       .unkept_states = {kRowsAfterBlankRow}},
      {.name = "For",
       .kind = kActionFor,
       .operations = {kType, kUndo, kChoose},
       .shown_changes = {kEmptyLoopNumber}},
      {.name = "External",
       .kind = kActionExternal,
       .operations = {kType, kUndo, kChoose, kRadio},
       .shown_changes = {kPaddedEventCode}},
      {.name = "File",
       .kind = kActionFile,
       .operations = {kType, kUndo, kChoose, kRadio},
       .shown_changes = {kGreyedThrough, kGreyedRange, kEmptyMacType, kEmptyMacCreator},
       .kept_when_emptied = {kEmptiedFileNameVariable}},
      {.name = "Assign",
       .kind = kActionAssign,
       .operations = {kCellEdit, kInsertRow, kDeleteRow, kMoveRow},
       .shown_changes = {kEmptiedName, kOpenValueLineBreak, kOpenValueTab, kUnnamedAssignment}},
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
    // Columns and tables are dragged from the node's children, so it is opened before it is handed
    // out.
    if (node != nullptr) node->setExpanded(true);
    return node;
  }
};

TEST_P(RandomEditTest, TheWindowShowsWhatWasStoredAndTheFileReloadsToTheSameAction) {
  const EditorCase& c = GetParam();
  // Stops the test before any edit if the database's tables cannot be shown, as the drops have no
  // source then.
  if (c.tables) ASSERT_NE(ShowSqliteTables(), nullptr);
  CActionItem* item = Add(c.kind);
  // Filled by position: the values must follow the order of RandomEditSpec's fields, and the two
  // {} leave the fields between empty.
  RandomEditSpec spec{c.name, c.operations, c.shown_changes,    c.unkept_states,
                      {},     {},           c.kept_when_emptied};
  // Set only for editors that take drops from the tree. The lambda looks the node up at each call
  // and uses the fixture, which outlives the run.
  if (c.tables) spec.tables = [this] { return Tables(); };
  RunRandomEdit(App(), document_, item, spec, kSteps, dir_.path());
}

INSTANTIATE_TEST_SUITE_P(Editors, RandomEditTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<EditorCase>& info) {
                           std::string name = info.param.name;
                           // GoogleTest does not accept blanks in a test name: "Direct DBMS"
                           // becomes "DirectDBMS". Names must still differ after this, or the
                           // suite has duplicate tests.
                           std::erase_if(name, [](char c) { return !std::isalnum(c); });
                           return name;
                         });

}  // namespace
}  // namespace velmo::test
