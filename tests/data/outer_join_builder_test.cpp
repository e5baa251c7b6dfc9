/*
 * Checks how outer joins, entered as pairs of table and column ids, become ODBC {oj ...} text.
 * Tables and columns are first exchanged for ids, AddJoin records or refuses each join,
 * BuildJoinTrees makes one tree for each root table, and WriteOuterJoins prints the trees
 * separated by commas. Rebalancing is a separate step between building and writing, so tests about
 * the plain shape leave it out. The fixture gives each test a fresh builder, so ids and joins do
 * not carry over.
 */
#include "data/sql/outer_join_builder.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using Result = TOuterJoinBuilder::JoinResult;

// Tables A to E with aliases a1 to e1, and columns named as the tests use them.
class OuterJoinBuilderTest : public ::testing::Test {
 protected:
  // T('B') enters table "B" with alias "b1". Calling it again for the same letter gives the same
  // id, so each join can name its tables anew.
  uint32_t T(char name) {
    const std::string table(1, name);
    const std::string alias = std::string(1, static_cast<char>(name - 'A' + 'a')) + "1";
    return builder_.AddTable(table.c_str(), alias.c_str());
  }
  // C++ does not fix which of the two arguments is evaluated first, so a test that uses Join
  // should not count on which table gets the lower id.
  Result Join(char outer, const char* outerColumn, char inner, const char* innerColumn) {
    return builder_.AddJoin({T(outer), builder_.AddColumn(outerColumn)},
                            {T(inner), builder_.AddColumn(innerColumn)});
  }
  std::string Written() {
    builder_.BuildJoinTrees();
    builder_.RebalanceJoinTrees();
    return builder_.WriteOuterJoins(true);
  }

  TOuterJoinBuilder builder_;
};

// Ids count from 1, separately for tables and columns, which leaves 0 as the answer for a null
// table name. An id that was never handed out is written as a placeholder such as _T9.
TEST_F(OuterJoinBuilderTest, DictionariesHandOutIdsByKey) {
  EXPECT_EQ(builder_.AddTable("s.orders", "o"), 1u);
  EXPECT_EQ(builder_.AddTable("s.orders", "o2"), 2u);  // another alias is another table
  EXPECT_EQ(builder_.AddTable("s.orders", "o"), 1u);
  EXPECT_EQ(builder_.AddTable(nullptr, "x"), 0u);
  EXPECT_EQ(builder_.AddColumn("id"), 1u);
  EXPECT_EQ(builder_.AddColumn("ID"), 2u);  // byte for byte
  EXPECT_EQ(builder_.TableText(1), "s.orders o");
  EXPECT_EQ(builder_.TableAlias(2), "o2");
  EXPECT_EQ(builder_.TableText(9), "_T9");
  EXPECT_EQ(builder_.TableAlias(9), "_T9");
  EXPECT_EQ(builder_.ColumnText(2), "ID");
  EXPECT_EQ(builder_.ColumnText(7), "_C7");
}

TEST_F(OuterJoinBuilderTest, WithoutJoinsWritesNothing) {
  EXPECT_EQ(builder_.LargestTreeSize(), 0u);
  EXPECT_EQ(builder_.BuildJoinTrees(), 0u);
  EXPECT_EQ(builder_.WriteOuterJoins(true), "");
}

// A table can be the inner side under one preserved table only, and no table may end up above
// itself. A join of a table with itself counts as a cycle even for E, which is in no join yet.
TEST_F(OuterJoinBuilderTest, RefusesSecondPreservedTablesAndCycles) {
  EXPECT_EQ(Join('A', "x", 'B', "y"), Result::Joined);
  EXPECT_EQ(Join('C', "x", 'D', "y"), Result::Joined);
  EXPECT_EQ(Join('C', "x", 'B', "y"), Result::InnerAlreadyJoined);
  EXPECT_EQ(Join('B', "y", 'A', "x"), Result::Cycle);
  EXPECT_EQ(Join('A', "x", 'A', "y"), Result::Cycle);
  EXPECT_EQ(Join('E', "x", 'E', "y"), Result::Cycle);
  // B hangs under A already: a new preserved table for it is refused too.
  EXPECT_EQ(Join('E', "x", 'B', "y"), Result::InnerAlreadyJoined);
  // Just the two accepted joins are written, so a refused join leaves no trace.
  EXPECT_EQ(Written(),
            "{oj A a1 LEFT OUTER JOIN B b1 ON (a1.x=b1.y)},"
            "{oj C c1 LEFT OUTER JOIN D d1 ON (c1.x=d1.y)}");
}

// B starts as the root over C. Joining A above B moves the whole tree down, leaving one tree of
// three tables instead of two trees.
TEST_F(OuterJoinBuilderTest, TreeMovesUnderNewPreservedTable) {
  EXPECT_EQ(Join('B', "k", 'C', "k"), Result::Joined);
  EXPECT_EQ(Join('A', "id", 'B', "a_id"), Result::Joined);
  EXPECT_EQ(builder_.LargestTreeSize(), 3u);
  EXPECT_EQ(builder_.BuildJoinTrees(), 1u);
  EXPECT_EQ(builder_.WriteOuterJoins(true),
            "{oj A a1 LEFT OUTER JOIN (B b1 LEFT OUTER JOIN C c1 ON (b1.k=c1.k)) "
            "ON (a1.id=b1.a_id)}");
  // The nested join is the right operand of the outer one, so it does not count as left nested.
  EXPECT_EQ(builder_.CountLeftNestedJoins(), 0u);
}

// Both joins preserve A, so the first join becomes the left operand of the second, in the order
// they were added.
TEST_F(OuterJoinBuilderTest, ChainOnRootTableIsLeftDeep) {
  Join('A', "x", 'B', "y");
  Join('A', "z", 'C', "w");
  builder_.BuildJoinTrees();
  EXPECT_EQ(builder_.CountLeftNestedJoins(), 1u);
  EXPECT_EQ(builder_.WriteOuterJoins(true),
            "{oj (A a1 LEFT OUTER JOIN B b1 ON (a1.x=b1.y)) LEFT OUTER JOIN C c1 "
            "ON (a1.z=c1.w)}");
  // With false, the conditions name a column by table and alias, "A a1.x", instead of by alias
  // alone.
  EXPECT_EQ(builder_.WriteOuterJoins(false),
            "{oj (A a1 LEFT OUTER JOIN B b1 ON (A a1.x=B b1.y)) LEFT OUTER JOIN C c1 "
            "ON (A a1.z=C c1.w)}");
}

// B was added first and would stand next to A; rebalancing puts the join of C and D there and
// moves B outward. The meaning stays the same, since B's condition refers to A alone.
TEST_F(OuterJoinBuilderTest, RebalancingMovesNestedJoinBesideRootTable) {
  Join('A', "b", 'B', "a");
  Join('A', "c", 'C', "a");
  Join('C', "d", 'D', "c");
  EXPECT_EQ(Written(),
            "{oj (A a1 LEFT OUTER JOIN (C c1 LEFT OUTER JOIN D d1 ON (c1.d=d1.c)) "
            "ON (a1.c=c1.a)) LEFT OUTER JOIN B b1 ON (a1.b=b1.a)}");
}

TEST_F(OuterJoinBuilderTest, RightOuterJoinIsAddedReversed) {
  // A =* B: B is preserved.
  builder_.AddJoin({T('B'), builder_.AddColumn("y")}, {T('A'), builder_.AddColumn("x")});
  EXPECT_EQ(Written(), "{oj B b1 LEFT OUTER JOIN A a1 ON (b1.y=a1.x)}");
}

// B may be joined again because its preserved table is still A: the second call adds a condition,
// not a table. A repeated condition also answers Joined but is not written twice.
TEST_F(OuterJoinBuilderTest, KeyOfTwoColumnsGivesOneOnWithBothConditions) {
  EXPECT_EQ(Join('A', "k1", 'B', "k1"), Result::Joined);
  EXPECT_EQ(Join('A', "k2", 'B', "k2"), Result::Joined);
  EXPECT_EQ(Join('A', "k2", 'B', "k2"), Result::Joined);  // the same condition once
  EXPECT_EQ(builder_.LargestTreeSize(), 2u);
  EXPECT_EQ(Written(), "{oj A a1 LEFT OUTER JOIN B b1 ON (a1.k1=b1.k1 AND a1.k2=b1.k2)}");
}

TEST_F(OuterJoinBuilderTest, BuildingAgainReplacesTrees) {
  Join('A', "x", 'B', "y");
  EXPECT_EQ(builder_.BuildJoinTrees(), 1u);
  Join('C', "x", 'D', "y");
  // Two trees, not three: the second build starts over from all recorded joins and drops the tree
  // built before.
  EXPECT_EQ(builder_.BuildJoinTrees(), 2u);
  EXPECT_EQ(builder_.WriteOuterJoins(true),
            "{oj A a1 LEFT OUTER JOIN B b1 ON (a1.x=b1.y)},"
            "{oj C c1 LEFT OUTER JOIN D d1 ON (c1.x=d1.y)}");
}

}  // namespace
}  // namespace velmo
