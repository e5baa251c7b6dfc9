/*
 * Drives the search and record builder windows through random editing steps and leaves the
 * checking to RunRandomEdit. Each case names an action kind and the operations its window is put
 * through. The test first rebuilds the SQLite database and expands its tables in the data-source
 * tree, since the drop operations need tables and columns to drag, then inserts a fresh item of
 * that kind under the document's root. The spec carries a callback that finds the tables node
 * again, so no tree pointer has to be kept from step to step.
 */
#include "tests/support/editor/random_edit.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "editor/appfile/action_kind.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/builders/search_builder_window.h"
#include "editor/datasources/data_source_view.h"
#include "editor/shell/editor_parts.h"
#include "tests/editor/builders/builder_window_fixture.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/odbc_test_env.h"

namespace velmo::test {
namespace {

// Steps of one builder's run in CI; VELMO_RANDOM_EDIT_STEPS runs longer.
constexpr int kSteps = 300;

struct BuilderCase {
  const char* name;
  int kind;
  std::vector<Op> operations;
  std::vector<ShownChange> shown_changes;
};

std::ostream& operator<<(std::ostream& out, const BuilderCase& c) { return out << c.name; }

// Which column is chosen is no part of the group; the button that edits the chosen one follows it.
const ShownChange kChosenColumn{
    R"re(^( *button "Field Properties") \[greyed\]$)re", R"re(\1)re",
    "\"Field Properties\" follows the chosen column, which is not stored"};

const std::vector<BuilderCase>& Cases() {
  using enum Op;
  // Both windows get the same operations, except that turning pages is left to the search builder.
  static const std::vector<BuilderCase> cases{
      {"Search Builder",
       kActionSearchGroup,
       {kType, kUndo, kChoose, kCheck, kRadio, kTurnPage, kChooseRow, kDeleteRow, kMoveRow,
        kDropTable, kDropColumn},
       {kChosenColumn}},
      {"Record Builder",
       kActionInsertGroup,
       {kType, kUndo, kChoose, kCheck, kRadio, kChooseRow, kDeleteRow, kMoveRow, kDropTable,
        kDropColumn},
       {kChosenColumn}},
  };
  return cases;
}

// The builders' window fixture with one new application file; the test database's tables are
// shown in the data-source tree.
class RandomBuilderEditTest : public BuilderWindowTest,
                              public testing::WithParamInterface<BuilderCase> {
 protected:
  // The SQLite test database made anew with two tables, its node connected and shown.
  QTreeWidgetItem* ShowTwoTables() {
    OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
    // An earlier case leaves its tables in the file, and CREATE TABLE would then fail. Removing a
    // file that does not exist is no error, so the first run passes too.
    std::filesystem::remove(environment.SqliteFile());
    for (const char* sql : {"CREATE TABLE orders (id INTEGER PRIMARY KEY, total INTEGER)",
                            "CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(20))"}) {
      EXPECT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "", sql), "");
    }
    Frame().ShowDockingBar(Frame().WorkspaceBar(), true);
    QTreeWidgetItem* node = Tables();
    if (node == nullptr) return nullptr;
    // Switched off before the node is expanded, so that connecting does not stop at a login
    // prompt.
    App().GetDataSourceView()->NodeInfo(node)->SetLoginPrompt(false);
    node->setExpanded(true);
    QCoreApplication::processEvents();
    // Exactly two children, one for each CREATE TABLE above; any other count gives null, and the
    // ASSERT_NE in the test ends the run there.
    return node->childCount() == 2 ? node : nullptr;
  }
  QTreeWidgetItem* Tables() {
    CDataSourceView* view = App().GetDataSourceView();
    QTreeWidgetItem* node =
        view != nullptr ? view->FindNode(OdbcTestEnvironment::kSqliteDsn, kOdbcSource) : nullptr;
    if (node != nullptr) node->setExpanded(true);
    return node;
  }
};

TEST_P(RandomBuilderEditTest, TheWindowShowsWhatWasStoredAndTheFileReloadsToTheSameGroup) {
  const BuilderCase& c = GetParam();
  ASSERT_NE(ShowTwoTables(), nullptr);
  CActionItem* root = document_->Tree().Root();
  CActionItem* item = document_->Tree().InsertNew(c.kind, FindActionKind(c.kind)->name, root, 0);
  // Inserting the item is setup, so the random steps start from a document that counts as
  // unmodified.
  document_->SetModifiedFlag(false);
  RandomEditSpec spec{c.name,
                      c.operations,
                      c.shown_changes,
                      {},
                      {"velmo::CColsListBox", "velmo::CNewRecordColsListBox"},
                      [this] { return Tables(); }};
  RunRandomEdit(App(), document_, item, spec, kSteps, dir_.path());
}

INSTANTIATE_TEST_SUITE_P(Builders, RandomBuilderEditTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<BuilderCase>& info) {
                           std::string name = info.param.name;
                           // GoogleTest accepts letters, digits and underscores in a parameter
                           // name, so "Search Builder" becomes SearchBuilder.
                           std::erase_if(name, [](char c) { return !std::isalnum(c); });
                           return name;
                         });

}  // namespace
}  // namespace velmo::test
