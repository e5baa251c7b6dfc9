/*
 * Checks the plain value objects that the editor passes around: data source settings, columns and
 * tables, drag lists, grid rows, joins and snippets. The tests fill an object through its setters,
 * copy or load it, and compare what the getters give back. Much of this concerns edges: copying
 * from null, fields that a copy drops, and fields that a comparison skips. The snippet tests also
 * use the disk, so their fixture resets the user state and makes a folder before files are written
 * and read back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/common/catalog.h"
#include "editor/common/column_rows.h"
#include "editor/common/ds_pref.h"
#include "editor/common/join_info.h"
#include "editor/common/snippet.h"
#include "editor/common/table_drag_list.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

TEST(DSPrefTest, EmptyAndValidFollowTypeAndHost) {
  struct Case {
    FourCC type;
    const char* host;
    bool empty;
    bool valid;
  };
  // Empty and valid are separate answers: the "java" row has a type and a host, so it is not
  // empty, yet it is not valid either. The ODBC row is valid with an empty host.
  for (const Case& c : {Case{FourCC(), "", true, false}, Case{kDalSource, "h", false, true},
                        Case{kOdbcSource, "", true, false}, Case{"java"_cc, "h", false, false}}) {
    CDSPref pref;
    pref.SetTypeCode(c.type);
    pref.SetText(DSText::kHost, c.host);
    EXPECT_EQ(pref.IsEmpty(), c.empty) << c.host;
    EXPECT_EQ(pref.IsValid(), c.valid) << c.host;
  }
}

TEST(DSPrefTest, SameSourceComparesTheConnectionOnly) {
  CDSPref a;
  a.SetTypeCode(kOdbcSource);
  a.SetText(DSText::kName, "Shop");
  a.SetText(DSText::kUser, "me");
  CDSPref b;
  // CopyFrom returns the object, so calls can be chained. The copy from null must leave the values
  // taken from a in place, or the comparison below would fail on the user.
  b.CopyFrom(&a).CopyFrom(nullptr);
  b.SetText(DSText::kDBMSPassword, "other");
  b.SetText(DSText::kDeployUser, "server");
  b.SetLoginPrompt(false);
  EXPECT_TRUE(a.IsSameSource(&b));
  // The user name is part of the connection and is compared with case, so "Me" and "me" are
  // different sources.
  b.SetText(DSText::kUser, "Me");
  EXPECT_FALSE(a.IsSameSource(&b));
  EXPECT_FALSE(a.IsSameSource(nullptr));
}

TEST(CatalogTest, QualifiedNamesSplitAtTheFirstDot) {
  struct Case {
    std::string text;
    std::string name;
    std::string owner;
    std::string identifier_name;  // SplitQualifiedIdentifier
  };
  // In "a.b.c" the first dot ends the owner "a" and the rest, "b.c", stays the name. "my table.x"
  // separates the two functions: the plain split cuts it at the dot, while the identifier split
  // leaves it whole because of the space before the dot.
  for (const Case& c : {Case{"dbo.orders", "orders", "dbo", "orders"},
                        Case{"a.b.c", "b.c", "a", "b.c"}, Case{"orders", "orders", "", "orders"},
                        Case{"my table.x", "x", "my table", "my table.x"}}) {
    std::string text = c.text;
    std::string owner;
    SplitQualifiedName(text, owner);
    EXPECT_EQ(text, c.name);
    EXPECT_EQ(owner, c.owner);
    // Both functions overwrite their first argument with the name, so the text has to be restored
    // before the second call.
    text = c.text;
    SplitQualifiedIdentifier(text, owner);
    EXPECT_EQ(text, c.identifier_name);
  }
  EXPECT_TRUE(IsQualifiedIdentifier(""));
}

TEST(CatalogTest, CopiesAndDefaults) {
  CColumnInfo none(nullptr);
  EXPECT_EQ(none.GetDataType(), -1);
  EXPECT_EQ(none.NullsAllowed(), 1);
  EXPECT_EQ(none.IsPrimaryKey(), 0);
  CColumnInfo column;
  column.SetName("id");
  column.SetTable("orders");
  column.SetOwner("dbo");
  column.SetLength(4);
  int tree_item = 0;
  column.SetTreeItem(&tree_item);
  CColumnInfo copy(&column);
  EXPECT_EQ(copy.GetQualifiedName(), "dbo.orders");
  EXPECT_EQ(copy.GetLength(), 4);
  // The tree item belongs to the original's place in a tree, so the copy starts without one.
  EXPECT_EQ(copy.TreeItem(), nullptr);
  CTableInfo table;
  table.SetName("orders");
  EXPECT_EQ(table.GetQualifiedName(), "orders");
  table.SetOwner("dbo");
  table.Columns().AppendObject(std::make_unique<CColumnInfo>());
  table.PropagateOwner();
  EXPECT_EQ(table.Columns().GetObjectAt(0)->GetOwner(), "dbo");
  // Copying a table leaves its columns behind: the source holds one here and the copy none.
  EXPECT_EQ(CTableInfo(&table).Columns().GetCount(), 0u);
}

TEST(TableDragListTest, ATableDraggedWithItsColumnsArrivesOnce) {
  CTableInfo table;
  table.SetName("orders");
  for (const char* name : {"id", "total"}) {
    auto column = std::make_unique<CColumnInfo>();
    column->SetName(name);
    table.Columns().AppendObject(std::move(column));
  }
  CTableDragList list;
  list.point = QPoint(7, 8);
  // The column comes before its table on purpose. The later calls must find the entry made here,
  // and the columns keep their order of arrival, so "total" stands first although the table lists
  // "id" first.
  list.AddColumn(&table, table.Columns().GetObjectAt(1));
  list.AddTable(&table);
  list.AddColumn(&table, table.Columns().GetObjectAt(0));
  ASSERT_EQ(list.GetCount(), 1);
  const auto& columns = list.GetAt(0)->Columns();
  ASSERT_EQ(columns.GetCount(), 2u);
  EXPECT_EQ(columns.GetObjectAt(0)->GetName(), "total");
  EXPECT_EQ(list.GetAt(1), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  CDSPref source;
  list.source = &source;
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.source, nullptr);
  // RemoveAll drops the tables and the source but keeps the drop point.
  EXPECT_EQ(list.point, QPoint(7, 8));
}

TEST(ColumnRowsTest, NamesAndTablesLoseTheirQuotes) {
  CValueInfo row;
  // Quotes come off only as a matching pair of two characters. A lone quote would be both ends at
  // once, and the third name ends in a different quote, so both stay as given.
  for (auto [given, stored] : {std::pair{"'price'", "price"}, {"'", "'"}, {"'x\"", "'x\""}}) {
    row.SetName(given);
    EXPECT_EQ(row.GetName(), stored);
  }
  row.SetTable("dbo.orders");
  EXPECT_EQ(row.GetTable(), "orders");
  EXPECT_EQ(row.GetOwner(), "dbo");
  EXPECT_EQ(row.GetQualifiedTable(), "dbo.orders");
  row.SetTable("sales.items");
  // The owner taken from the first qualified name stays when a later name carries another one.
  EXPECT_EQ(row.GetOwner(), "dbo");
  row.SetTable("parts");
  EXPECT_EQ(row.GetTable(), "parts");
  CCriteriaInfo criterion;
  EXPECT_EQ(criterion.conjunction, "and ");
  EXPECT_EQ(criterion.op, "iseq");
  EXPECT_EQ(criterion.quote_value, "true");
  EXPECT_EQ(criterion.include_empty, "false");
  EXPECT_TRUE(COrderInfo().IsAscending());
}

TEST(ColumnRowsTest, RowsWithoutTypeOrTableTellTheirKindByName) {
  for (auto [name, kind] :
       {std::pair{"", kSeparatorColumn}, {"<@VAR x>", kMetaTagColumn}, {"a + b", kCustomColumn}}) {
    CColumnBaseInfo row;
    row.SetName(name);
    EXPECT_EQ(row.PseudoType(), TypeCode(kind)) << name;
  }
  CColumnBaseInfo real;
  real.SetTable("orders");
  // The name is empty here too, which would mean a separator, but a row with a table is a real
  // column and gives -1.
  EXPECT_EQ(real.PseudoType(), -1);
}

TEST(JoinInfoTest, SameJoinIgnoresCaseAndOperatorButNotSides) {
  CJoinInfo join;
  join.table1 = "orders";
  join.column1 = "customer";
  join.table2 = "customers";
  join.column2 = "id";
  CJoinInfo other(&join);
  other.table1 = "ORDERS";
  other.op = kLeftOuterJoin;
  EXPECT_TRUE(join.IsSameJoin(&other));
  // The same two columns with the sides exchanged count as another join.
  CJoinInfo swapped;
  swapped.table1 = join.table2;
  swapped.column1 = join.column2;
  swapped.table2 = join.table1;
  swapped.column2 = join.column1;
  EXPECT_FALSE(join.IsSameJoin(&swapped));
  EXPECT_EQ(CJoinInfo(nullptr).op, kPlainJoin);
}

class SnippetTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetUserState();
    folder = test::TestSettingsRoot() / "profile" / "snippets";
    // std::ofstream does not create missing folders, so the folder must exist before a test writes
    // into it.
    std::filesystem::create_directories(folder);
  }
  std::filesystem::path folder;
};

TEST_F(SnippetTest, FileSnippetsReadToTheirFirstNulAndRenameTheirFile) {
  std::string path = (folder / "Greeting.txt").string();
  // The explicit length of 12 keeps the NUL and the "rest" after it, where a plain literal would
  // stop at the NUL. The temporary stream closes at the end of the statement, so the file is
  // complete before it is loaded.
  std::ofstream(path, std::ios::binary) << std::string("Hello\r\n\0rest", 12);
  CSnippet snippet;
  ASSERT_TRUE(snippet.LoadFromFile(path));
  EXPECT_EQ(snippet.GetName(), "Greeting");
  EXPECT_EQ(snippet.GetText(), "Hello\r\n");
  EXPECT_TRUE(snippet.SetName("Welcome"));
  EXPECT_TRUE(std::filesystem::exists(folder / "Welcome.txt"));
  // Setting the name that the snippet already has reports false.
  EXPECT_FALSE(snippet.SetName("Welcome"));
  snippet.SetText("Hi");
  EXPECT_TRUE(snippet.Save());
  CSnippet again;
  ASSERT_TRUE(again.LoadFromFile((folder / "Welcome.txt").string()));
  EXPECT_EQ(again.GetText(), "Hi");
  EXPECT_FALSE(CSnippet().LoadFromFile((folder / "missing.txt").string()));
}

TEST_F(SnippetTest, BuiltInFormAndOldRecords) {
  CSnippet snippet;
  // The form is number, title and text, parted by "~". The colon and the slash in the title become
  // underscores, and the bare line feed in the text becomes CR LF.
  ASSERT_TRUE(snippet.LoadFromResourceText("2113~Purge: a/b~<@PURGE NAME=\"x\">\nend"));
  EXPECT_EQ(snippet.GetGroup(), 2113);
  EXPECT_EQ(snippet.GetName(), "Purge_ a_b");
  EXPECT_EQ(snippet.GetText(), "<@PURGE NAME=\"x\">\r\nend");
  EXPECT_FALSE(CSnippet().LoadFromResourceText("no separators"));
  // Both separators are present, but the number is empty, so the load fails.
  EXPECT_FALSE(CSnippet().LoadFromResourceText("~title~text"));

  // The text starts after 36 bytes, with the zero-padded name at the front and the text length at
  // byte 32. With "text" added the record has 40 bytes, which fits the length 4. A length of 9
  // would need 45.
  std::string record(36, '\0');
  std::copy_n("Old", 3, record.begin());
  record[32] = 4;
  record += "text";
  CSnippet old;
  ASSERT_TRUE(old.LoadFromPreferenceRecord(record));
  EXPECT_EQ(old.GetName(), "Old");
  EXPECT_EQ(old.GetText(), "text");
  EXPECT_EQ(old.GetTextBlock(), "text");
  record[32] = 9;  // claims more than it holds
  EXPECT_FALSE(CSnippet().LoadFromPreferenceRecord(record));
  EXPECT_FALSE(CSnippet().LoadFromPreferenceRecord("short"));
}

}  // namespace
}  // namespace velmo
