/*
 * Collects left outer joins between numbered tables and writes them as ODBC "{oj ...}" text.
 * AddJoin keeps a forest in which each table hangs under the table that preserves it;
 * BuildJoinTrees turns each tree of the forest into a binary join tree, which RebalanceJoinTrees
 * may reorder and WriteOuterJoins prints. The join trees are copies, so joins added later show up
 * only after another BuildJoinTrees.
 */
#include "data/sql/outer_join_builder.h"

#include <algorithm>
#include <functional>

namespace velmo {

// One table that takes part in an outer join. The forest's root has table 0 and no parent.
struct TOuterJoinBuilder::ForestNode {
  uint32_t table = 0;
  // The conditions that hang this node under its parent: (parent's column, this table's column).
  Columns columns;
  // Null for the root, and for a node between Unhang and Hang. These pointers own nothing:
  // forestNodes_ keeps the nodes alive.
  ForestNode* parent = nullptr;
  std::vector<ForestNode*> children;
};

// A table operand (table set, no operands) or a left outer join of two operands.
struct TOuterJoinBuilder::JoinNode {
  uint32_t table = 0;
  // The two tables that the ON condition compares, which need not be the operands themselves: in
  // ((A B) C) the outer join's left operand is a join, yet its leftTable is A.
  uint32_t leftTable = 0;
  uint32_t rightTable = 0;
  Columns columns;
  std::unique_ptr<JoinNode> left;
  std::unique_ptr<JoinNode> right;

  bool IsJoin() const { return table == 0; }
};

namespace {

// Numbers are positions plus one, which leaves 0 for "none". A known key gets its old number
// again: "a", "b", "a" give 1, 2, 1.
uint32_t AddKey(std::vector<std::string>& dictionary, std::string key) {
  auto found = std::find(dictionary.begin(), dictionary.end(), key);
  if (found != dictionary.end()) return static_cast<uint32_t>(found - dictionary.begin()) + 1;
  dictionary.push_back(std::move(key));
  return static_cast<uint32_t>(dictionary.size());
}

const std::string* FindKey(const std::vector<std::string>& dictionary, uint32_t id) {
  if (id == 0 || id > dictionary.size()) return nullptr;
  return &dictionary[id - 1];
}

}  // namespace

// NewForestNode already uses forestNodes_ here, so that member must be declared before
// forestRoot_.
TOuterJoinBuilder::TOuterJoinBuilder() : forestRoot_(NewForestNode(0)) {}

// Defined here because the owning pointers can only destroy node types that are complete.
TOuterJoinBuilder::~TOuterJoinBuilder() = default;

uint32_t TOuterJoinBuilder::AddTable(const char* name, const char* alias) {
  if (name == nullptr) return 0;
  std::string key = name;
  // The alias is part of the key, so one table under two aliases gets two numbers and can be
  // joined to itself.
  if (alias != nullptr && *alias != 0) key.append(",").append(alias);
  return AddKey(tables_, std::move(key));
}

uint32_t TOuterJoinBuilder::AddColumn(const char* name) {
  if (name == nullptr) return 0;
  return AddKey(columns_, name);
}

TOuterJoinBuilder::ForestNode* TOuterJoinBuilder::NewForestNode(uint32_t table) {
  // Nodes are allocated one by one, so pointers to them stay valid when the vector grows.
  forestNodes_.push_back(std::make_unique<ForestNode>());
  forestNodes_.back()->table = table;
  return forestNodes_.back().get();
}

TOuterJoinBuilder::ForestNode* TOuterJoinBuilder::FindInForest(uint32_t table) const {
  // A table has at most one node, so the first in any order is the one.
  for (const auto& node : forestNodes_) {
    if (node.get() != forestRoot_ && node->table == table && node->parent != nullptr) {
      return node.get();
    }
  }
  return nullptr;
}

void TOuterJoinBuilder::Hang(ForestNode* child, ForestNode* parent) {
  child->parent = parent;
  parent->children.push_back(child);
}

// The child must hang under a parent. Its own subtree moves with it, and its siblings keep their
// order.
void TOuterJoinBuilder::Unhang(ForestNode* child) {
  auto& siblings = child->parent->children;
  siblings.erase(std::find(siblings.begin(), siblings.end(), child));
  child->parent = nullptr;
}

// Climbs from b and stops below the forest's root. A node is on its own path, so joining a known
// table to itself is found to be a cycle.
bool TOuterJoinBuilder::IsOnPath(const ForestNode* a, const ForestNode* b) {
  for (; b != nullptr && b->parent != nullptr; b = b->parent) {
    if (b == a) return true;
  }
  return false;
}

// Keeps each table under at most one parent. After A-B, adding B-A is a Cycle, C-B is
// InnerAlreadyJoined, and C-A puts A, with B below it, under the new C.
TOuterJoinBuilder::JoinResult TOuterJoinBuilder::AddJoin(Side outer, Side inner) {
  ForestNode* o = FindInForest(outer.table);
  ForestNode* i = FindInForest(inner.table);
  const std::pair condition{outer.column, inner.column};

  if (o != nullptr && i != nullptr) {
    if (IsOnPath(i, o)) return JoinResult::Cycle;
    if (i->parent == o) {
      // Another column of the same key: one ON with both conditions, not a join dropped.
      if (std::find(i->columns.begin(), i->columns.end(), condition) == i->columns.end()) {
        i->columns.push_back(condition);
      }
      return JoinResult::Joined;
    }
    if (i->parent != forestRoot_) return JoinResult::InnerAlreadyJoined;
    // The inner table heads a tree of its own, so the whole tree can move under the outer table.
    Unhang(i);
    i->columns = {condition};
    Hang(i, o);
    return JoinResult::Joined;
  }
  if (o == nullptr && i != nullptr && i->parent != forestRoot_) {
    // Moving the inner table away from its preserved table would change that join's meaning.
    return JoinResult::InnerAlreadyJoined;
  }
  if (o == nullptr && inner.table == outer.table) return JoinResult::Cycle;

  // Every refusal lies above this point, so a refused join leaves the forest unchanged.
  const bool outerIsNew = o == nullptr;
  if (outerIsNew) o = NewForestNode(outer.table);
  if (i == nullptr) {
    i = NewForestNode(inner.table);
  } else {
    Unhang(i);
  }
  i->columns = {condition};
  Hang(i, o);
  if (outerIsNew) Hang(o, forestRoot_);
  return JoinResult::Joined;
}

// Counts tables, not joins: A-B, A-C and D-E give 3. Without joins the answer is 0.
uint32_t TOuterJoinBuilder::LargestTreeSize() const {
  std::function<uint32_t(const ForestNode&)> size = [&](const ForestNode& node) {
    uint32_t n = 1;
    for (const ForestNode* child : node.children) n += size(*child);
    return n;
  };
  uint32_t largest = 0;
  for (const ForestNode* tree : forestRoot_->children) largest = std::max(largest, size(*tree));
  return largest;
}

std::unique_ptr<TOuterJoinBuilder::JoinNode> TOuterJoinBuilder::Convert(
    const ForestNode& node) const {
  auto result = std::make_unique<JoinNode>();
  result->table = node.table;
  // Each child wraps what has been built so far as its left operand: A with children B and C
  // becomes ((A B) C). A child with children of its own becomes a nested join on the right.
  for (const ForestNode* child : node.children) {
    auto join = std::make_unique<JoinNode>();
    join->leftTable = node.table;
    join->rightTable = child->table;
    join->columns = child->columns;
    join->left = std::move(result);
    join->right = Convert(*child);
    result = std::move(join);
  }
  return result;
}

uint32_t TOuterJoinBuilder::BuildJoinTrees() {
  trees_.clear();
  for (const ForestNode* tree : forestRoot_->children) trees_.push_back(Convert(*tree));
  return static_cast<uint32_t>(trees_.size());
}

// (… (L S R) …) P r becomes (… (L P r) …) S R: the nested join r moves down beside the root table
// L, and the plain table R moves up.
void TOuterJoinBuilder::Rebalance(JoinNode& p) {
  if (!p.IsJoin()) return;
  // Operands come first, so the left chain searched below is already in its final order.
  Rebalance(*p.left);
  Rebalance(*p.right);
  if (!p.right->IsJoin() || !p.left->IsJoin()) return;

  // Walks down to the innermost join of the left chain, whose left operand is the plain table L.
  // Joins on this chain all compare with L, so two of them can trade places and keep their
  // conditions valid.
  JoinNode* sParent = nullptr;
  JoinNode* s = p.left.get();
  while (s->left->IsJoin()) {
    sParent = s;
    s = s->left.get();
  }
  if (s->right->IsJoin()) return;

  // With A-B, A-C and C-D, ((A B) (C D)) becomes ((A (C D)) B). The new node must take p's tables,
  // columns and right operand before those of s overwrite them.
  auto n = std::make_unique<JoinNode>();
  n->leftTable = p.leftTable;
  n->rightTable = p.rightTable;
  n->columns = std::move(p.columns);
  n->left = std::move(s->left);
  n->right = std::move(p.right);
  p.leftTable = s->leftTable;
  p.rightTable = s->rightTable;
  p.columns = std::move(s->columns);
  p.right = std::move(s->right);
  if (sParent == nullptr) {
    p.left = std::move(n);  // frees s, which was p's left operand
  } else {
    sParent->left = std::move(n);
  }
}

void TOuterJoinBuilder::RebalanceJoinTrees() {
  for (auto& tree : trees_) Rebalance(*tree);
}

// Counts joins whose left operand is itself a join: ((A B) C) gives 1, (A (B C)) gives 0.
uint32_t TOuterJoinBuilder::CountLeftNestedJoins() const {
  std::function<uint32_t(const JoinNode&)> count = [&](const JoinNode& node) -> uint32_t {
    if (!node.IsJoin()) return 0;
    return (node.left->IsJoin() ? 1 : 0) + count(*node.left) + count(*node.right);
  };
  uint32_t n = 0;
  for (const auto& tree : trees_) n += count(*tree);
  return n;
}

void TOuterJoinBuilder::Write(const JoinNode& node, int depth, bool useAliases,
                              std::string& out) const {
  if (!node.IsJoin()) {
    out += TableText(node.table);
    return;
  }
  // The outermost join goes without parentheses, as the braces already enclose it. A-B and B-C
  // give "A LEFT OUTER JOIN (B LEFT OUTER JOIN C ON (...)) ON (...)".
  if (depth > 0) out += "(";
  Write(*node.left, depth + 1, useAliases, out);
  out += " LEFT OUTER JOIN ";
  Write(*node.right, depth + 1, useAliases, out);
  out += " ON (";
  // Operands are written with name and alias, as in "orders o"; with useAliases the condition uses
  // the alias alone, as in "o.id".
  const std::string left = useAliases ? TableAlias(node.leftTable) : TableText(node.leftTable);
  const std::string right = useAliases ? TableAlias(node.rightTable) : TableText(node.rightTable);
  for (size_t k = 0; k < node.columns.size(); ++k) {
    if (k > 0) out += " AND ";
    out.append(left).append(".").append(ColumnText(node.columns[k].first)).append("=");
    out.append(right).append(".").append(ColumnText(node.columns[k].second));
  }
  out += ")";
  if (depth > 0) out += ")";
}

// Trees are separated by commas; the result is empty when no join trees have been built.
std::string TOuterJoinBuilder::WriteOuterJoins(bool useAliases) const {
  std::string out;
  for (const auto& tree : trees_) {
    if (!out.empty()) out += ",";
    out += "{oj ";
    Write(*tree, 0, useAliases, out);
    out += "}";
  }
  return out;
}

std::string TOuterJoinBuilder::TableText(uint32_t table) const {
  const std::string* key = FindKey(tables_, table);
  // A number that AddTable never gave out still yields a readable placeholder, such as "_T7".
  if (key == nullptr) return "_T" + std::to_string(table);
  std::string text = *key;
  if (size_t comma = text.find(','); comma != std::string::npos) text[comma] = ' ';
  return text;
}

std::string TOuterJoinBuilder::TableAlias(uint32_t table) const {
  const std::string* key = FindKey(tables_, table);
  if (key == nullptr) return "_T" + std::to_string(table);
  size_t comma = key->find(',');
  // A table without an alias is referred to by its name.
  return comma == std::string::npos ? *key : key->substr(comma + 1);
}

std::string TOuterJoinBuilder::ColumnText(uint32_t column) const {
  const std::string* key = FindKey(columns_, column);
  return key == nullptr ? "_C" + std::to_string(column) : *key;
}

}  // namespace velmo
