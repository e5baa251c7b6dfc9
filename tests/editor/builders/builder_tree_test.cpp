/*
 * Fills the models of the Record Builder and the Search Builder by hand, without their windows,
 * and checks the chain of actions each builds once it has gone through a saved file. A test makes
 * its table, loads the catalog's columns into the model, calls NewGroup, builds, and hands the
 * actions to InsertSaveAndReopen. NewGroup must come before the building, because the name check
 * and the clearing callback reach the tree through document_, which is null until then. The
 * reopened tree is validated and compared as one line of text from Shape.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "editor/appfile/action_tree_model.h"
#include "editor/appfile/win_query_document.h"
#include "editor/builders/record_builder.h"
#include "editor/builders/search_builder.h"
#include "model/query_specification_server.h"
#include "tests/editor/builders/builder_fixture.h"

namespace velmo {
namespace {

using test::BuilderTest;

// The tree as text: names, with children in parentheses.
std::string Shape(const CActionItem* item) {
  std::string out;
  for (const CActionItem* child : item->Children()) {
    if (!out.empty()) out += ' ';
    out += child->Name();
    // A group Builder whose one child IfForm holds Form gives Builder(IfForm(Form)); the item
    // passed in is not named itself, so the root does not appear.
    if (!child->Children().empty()) out += "(" + Shape(child) + ")";
  }
  return out;
}

// Builds into a builder group of a new application file, saves the file and opens it again.
class BuilderTreeTest : public BuilderTest {
 protected:
  CActionItem* NewGroup(int kind) {
    document_ = std::make_unique<CWinQueryDocument>();
    document_->SetTitle(QStringLiteral("Untitled1"));
    EXPECT_TRUE(document_->OnNewDocument());
    CActionTreeModel& tree = document_->Tree();
    CActionItem* group = tree.InsertNew(kind, "Builder", tree.Root(), 0);
    // Other follows the group, so the expected text also shows that the built actions stay inside
    // the group and leave its neighbour in place.
    tree.InsertNew(kActionSearch, "Other", tree.Root(), 1);
    EXPECT_TRUE(tree.ClearBuilderGroup(group));
    return group;
  }

  std::function<bool(const std::string&)> Taken() {
    return [this](const std::string& name) { return document_->Tree().NameExists(name); };
  }

  // The reopened file's tree, after checking that it is a valid one.
  std::string InsertSaveAndReopen(CActionItem* group, TBuiltActions&& actions) {
    CActionTreeModel& tree = document_->Tree();
    tree.InsertBuilderActions(MakeBuilderItems(tree, std::move(actions)), group);
    const QString path = dir_.filePath(QStringLiteral("built.vaf"));
    EXPECT_TRUE(document_->OnSaveDocument(path));
    // A second document reads the file, so the shape returned comes from what was stored and not
    // from the tree in memory.
    auto reopened = std::make_unique<CWinQueryDocument>();
    EXPECT_TRUE(reopened->OnOpenDocument(path));
    EXPECT_EQ(TQuerySpecificationServer::ValidateDocument(*reopened->GetQueryDocument(), nullptr),
              Status::Ok);
    return Shape(reopened->Tree().Root());
  }

  QTemporaryDir dir_;
  // Declared after dir_, so it is destroyed first, while the folder still exists.
  std::unique_ptr<CWinQueryDocument> document_;
};

INSTANTIATE_TEST_SUITE_P(Databases, BuilderTreeTest, ::testing::Values(test::kSqlite),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_P(BuilderTreeTest, RecordBuilderChainIsAValidTreeOfTheFile) {
  const std::string table = Table("p");
  Run("CREATE TABLE " + table + " (id INTEGER PRIMARY KEY, name VARCHAR(20), kind VARCHAR(9))");
  CTableInfo* catalog = LoadTable(table, {"id"});
  CRecordBuilderModel builder;
  for (const char* name : {"id", "name", "kind"}) {
    builder.Form().GetColumns().AppendObject(
        std::make_unique<CNRFormColumnInfo>(*CatalogColumn(catalog, name)));
  }
  builder.Form().Columns()[0]->SetRequired(1);
  builder.Form().Columns()[2]->SetUserEnters(0);
  // A fixed SQL value gives the chain its kind_SQL action, placed ahead of Insert; no statement
  // text is needed for it to be built.
  builder.Form().Columns()[2]->SetValueSource(kValueSqlStatement);
  CActionItem* group = NewGroup(kActionInsertGroup);
  EXPECT_EQ(InsertSaveAndReopen(group, builder.BuildActions(Taken())),
            "Builder(IfForm(Form) ElseIfInsert(IfMissingRequiredField(MissingFieldsMessage) "
            "ElseDoInsert(kind_SQL Insert InsertResponse)) ElseError(InvalidFunction) Return) "
            "Other");
}

TEST_P(BuilderTreeTest, SearchBuilderChainIsAValidTreeOfTheFile) {
  const std::string table = Table("c");
  Run("CREATE TABLE " + table + " (id INTEGER PRIMARY KEY, name VARCHAR(20))");
  CTableInfo* catalog = LoadTable(table, {"id"});
  TSearchBuilderModel builder;
  builder.Tables() = {table};
  builder.Search().AddColumn(std::make_unique<TColumnInfo>(*CatalogColumn(catalog, "name")));
  builder.Records().AddColumn(std::make_unique<TColumnInfo>(*CatalogColumn(catalog, "name")));
  // AddColumn returns the key by which FindColumn gets the added column back.
  const int32_t name =
      builder.Details().AddColumn(std::make_unique<TColumnInfo>(*CatalogColumn(catalog, "name")));
  // Update on a column and delete on the page account for the ElseIfUpdate and ElseIfDelete
  // branches expected below.
  builder.Details().FindColumn(name)->allow_update = 1;
  builder.Details().allow_delete = 1;
  builder.Details().delete_table = table;
  CActionItem* group = NewGroup(kActionSearchGroup);
  TBuiltActions actions;
  ASSERT_TRUE(builder.RunBuildActions(
      nullptr, Taken(), [&] { return document_->Tree().ClearBuilderGroup(group); }, actions));
  EXPECT_EQ(InsertSaveAndReopen(group, std::move(actions)),
            "Builder(IfForm(Form) ElseIfList(RecordList) ElseIfDetail(RecordDetail) "
            "ElseIfUpdate(Update1 UpdateResponse) ElseIfDelete(Delete DeleteResponse) "
            "ElseError(InvalidFunction) Return) Other");
}

}  // namespace
}  // namespace velmo
