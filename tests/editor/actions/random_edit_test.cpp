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
};

std::ostream& operator<<(std::ostream& out, const EditorCase& c) { return out << c.name; }

// What the stores change on purpose in what a window shows.
const ShownChange kEmptyConditionRow{
    R"(^ *row "" \| "" \| "=" \| ""$)", "",
    "a condition row without values is dropped on store, and an empty condition opens with one "
    "such row offered"};
const ShownChange kEmptyLimit{
    R"(^( *)radio "&No Maximum" off\n( *)radio "&Limit To:" on\n( *)edit ""$)",
    R"(\1radio "&No Maximum" on\n\2radio "&Limit To:" off\n\3edit "" [greyed])",
    "\"Limit To:\" with an empty maximum is stored as no maximum"};

const std::vector<EditorCase>& Cases() {
  using enum Op;
  static const std::vector<EditorCase> cases{
      {"Mail", kActionEmail, {kType, kUndo}, {}, {}},
      {"Script", kActionScript, {kType, kUndo, kChoose}, {}, {}},
      {"Search",
       kActionSearch,
       {kType, kUndo, kChoose, kCheck, kRadio, kTurnPage, kCellEdit, kDeleteRow, kMoveRow,
        kChooseRow, kDropTable, kDropColumn},
       {kEmptyLimit},
       {},
       true},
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
       {kEmptyLimit},
       {},
       true},
      {"Begin Transaction", kActionTransOpen, {kRadio, kDropTable}, {}, {}, true},
      {"End Transaction", kActionTransClose, {kRadio}, {}, {}},
      {"Branch", kActionBranch, {kType, kUndo, kChooseRow}, {}, {}},
      {"If", kActionIf, {kCellEdit, kDeleteRow, kMoveRow, kChoose}, {kEmptyConditionRow}, {}},
      {"While", kActionWhile, {kCellEdit, kDeleteRow, kMoveRow}, {kEmptyConditionRow}, {}},
      {"For",
       kActionFor,
       {kType, kUndo, kChoose},
       {{R"(^( *label "(&Start At|Incre&ment By):"\n *edit )"
         "$)",
         R"(\1"1")", "an empty start or step is stored as 1"}},
       {}},
      {"External", kActionExternal, {kType, kUndo, kChoose, kRadio}, {}, {}},
      {"File", kActionFile, {kType, kUndo, kChoose, kRadio}, {}, {}},
      {"Assign", kActionAssign, {kCellEdit, kDeleteRow, kMoveRow}, {}, {}},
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
  if (c.tables) ASSERT_NE(ShowSqliteTables(), nullptr);
  CActionItem* item = Add(c.kind);
  RandomEditSpec spec{c.name, c.operations, c.shown_changes, c.buttons, {}, {}};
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
