/*
 * Keeps the links of the action tree consistent while nodes are added, removed, walked and freed.
 * Children hang on a singly linked list, so appending and detaching both step along it from
 * firstChild.
 */
#include "model/query_node.h"

#include <vector>

namespace velmo {

TQueryNode gNoQueryNode;

TQueryNode::~TQueryNode() {
  Detach();
  // Each descendant is cut loose (a root without children) before it is deleted, so no destructor
  // below this one has anything left to do.
  std::vector<TQueryNode*> pending;
  for (TQueryNode* child = firstChild; child != nullptr; child = child->nextSibling) {
    pending.push_back(child);
  }
  firstChild = nullptr;
  while (!pending.empty()) {
    TQueryNode* node = pending.back();
    pending.pop_back();
    for (TQueryNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
      pending.push_back(child);
    }
    node->firstChild = nullptr;
    node->nextSibling = nullptr;
    node->parent = node;
    delete node;
  }
}

// Detaching first lets a child move here from another parent. The child must not be this node or
// one of its ancestors, as that would close a cycle.
void TQueryNode::AppendChild(TQueryNode* child) {
  child->Detach();
  child->parent = this;
  TQueryNode** link = &firstChild;
  while (*link != nullptr) link = &(*link)->nextSibling;
  *link = child;
}

void TQueryNode::Detach() {
  if (IsRoot()) return;
  for (TQueryNode** link = &parent->firstChild; *link != nullptr; link = &(*link)->nextSibling) {
    if (*link == this) {
      *link = nextSibling;
      break;
    }
  }
  parent = this;
  nextSibling = nullptr;
}

TQueryNode* TQueryNode::NextInSubtree(const TQueryNode* root) {
  if (firstChild != nullptr) return firstChild;
  // Climbs until an ancestor has a next sibling. Testing for root before looking at siblings keeps
  // the walk from leaving the subtree through root's own sibling.
  for (TQueryNode* node = this; node != root && !node->IsRoot(); node = node->parent) {
    if (node->nextSibling != nullptr) return node->nextSibling;
  }
  return nullptr;
}

}  // namespace velmo
