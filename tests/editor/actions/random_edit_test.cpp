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

const std::vector<EditorCase>& Cases() {
  using enum Op;
  static const std::vector<EditorCase> cases{
      {"Mail", kActionEmail, {kType, kUndo}, {}, {}},
      {"Script", kActionScript, {kType, kUndo, kChoose}, {}, {}},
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
