#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmo {

// Turns the outer joins of one SELECT into the ODBC escape syntax of its FROM clause:
//   {oj A a1 LEFT OUTER JOIN B b1 ON (a1.x=b1.y)},{oj C c1 LEFT OUTER JOIN D d1 ON (c1.z=d1.w)}
//
// Tables and columns are named by small ids from two dictionaries (AddTable, AddColumn). Each
// join hangs its optional (inner) table under its preserved (outer) one, so the joins form a
// forest; a join that would give a table a second preserved table, or close a cycle, is refused.
// Each tree becomes one escape term: a chain of left outer joins on its root table, rebalanced so
// that nested joins sit on the right of the join next to the root table, as the ODBC grammar wants
// them.
//
// A second join between the same two tables (a key of several columns) adds its condition to the
// first one's ON, joined by AND.
class TOuterJoinBuilder {
 public:
  struct Side {
    uint32_t table = 0;
    uint32_t column = 0;
  };
  enum class JoinResult : int {
    Joined = 0,
    InnerAlreadyJoined = 1,  // the inner table hangs under another table already
    Cycle = 3,               // the inner table is the outer table or one of its ancestors
  };

  TOuterJoinBuilder();
  ~TOuterJoinBuilder();
  TOuterJoinBuilder(const TOuterJoinBuilder&) = delete;
  TOuterJoinBuilder& operator=(const TOuterJoinBuilder&) = delete;

  // The id of a table as the statement names it: its qualified name and its alias (the key is
  // "name,alias", compared byte for byte). Ids count from 1; a null name gives 0 and adds nothing.
  uint32_t AddTable(const char* name, const char* alias);
  uint32_t AddColumn(const char* name);

  // Adds the join in which outer's table is preserved and inner's is optional, on the condition
  // outer.column = inner.column. A refused join changes nothing.
  JoinResult AddJoin(Side outer, Side inner);

  // The number of tables in the largest tree; 0 without joins.
  uint32_t LargestTreeSize() const;
  // Replaces the output trees by one join tree per tree of the forest; their number.
  uint32_t BuildJoinTrees();
  // Moves every nested join that stands on the right of a join down beside the root table.
  void RebalanceJoinTrees();
  // The joins whose left operand is itself a join, which the ODBC grammar does not allow.
  uint32_t CountLeftNestedJoins() const;
  // The escape terms of the output trees, separated by ","; with useAliases the conditions name the
  // tables by their aliases. Empty without trees.
  std::string WriteOuterJoins(bool useAliases) const;

  // The qualified name, a blank and the alias; "_T" and the id for an unknown id.
  std::string TableText(uint32_t table) const;
  // The alias (the whole key when it has none); "_T" and the id for an unknown id.
  std::string TableAlias(uint32_t table) const;
  // The column's name; "_C" and the id for an unknown id.
  std::string ColumnText(uint32_t column) const;

 private:
  // left column = right column, for each pair; the pairs are joined by AND.
  using Columns = std::vector<std::pair<uint32_t, uint32_t>>;
  struct ForestNode;
  struct JoinNode;

  ForestNode* FindInForest(uint32_t table) const;
  ForestNode* NewForestNode(uint32_t table);
  static void Hang(ForestNode* child, ForestNode* parent);
  static void Unhang(ForestNode* child);
  static bool IsOnPath(const ForestNode* a, const ForestNode* b);
  std::unique_ptr<JoinNode> Convert(const ForestNode& node) const;
  static void Rebalance(JoinNode& node);
  void Write(const JoinNode& node, int depth, bool useAliases, std::string& out) const;

  // Id n is entry n - 1.
  std::vector<std::string> tables_;
  std::vector<std::string> columns_;
  std::vector<std::unique_ptr<ForestNode>> forestNodes_;
  ForestNode* forestRoot_;
  std::vector<std::unique_ptr<JoinNode>> trees_;
};

}  // namespace velmo
