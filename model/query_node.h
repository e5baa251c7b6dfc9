#pragma once

namespace velmo {

class TQuerySpecification;

// One node of an application file's action tree. Children form a singly linked list in order; a
// root is its own parent. A node owns its children but not its action: the document that holds
// the tree owns the actions (DeleteTree frees both).
struct TQueryNode {
  explicit TQueryNode(TQuerySpecification* action = nullptr) : spec(action), parent(this) {}
  // Unlinks the node from its parent's list and frees every node below it, however deep the
  // tree; the actions stay.
  ~TQueryNode();
  TQueryNode(const TQueryNode&) = delete;
  TQueryNode& operator=(const TQueryNode&) = delete;

  bool IsRoot() const { return parent == this; }
  // Appends child as the last child of this node.
  void AppendChild(TQueryNode* child);
  // Makes the node a root without sibling, taking it out of its parent's list.
  void Detach();
  // The pre-order successor of this node inside the subtree of root; null after the last node.
  TQueryNode* NextInSubtree(const TQueryNode* root);

  TQuerySpecification* spec;
  TQueryNode* parent;
  TQueryNode* firstChild = nullptr;
  TQueryNode* nextSibling = nullptr;
};

// The node that stands for no node: the end of a run, a name that matches no action, a jump target
// not yet resolved. Callers compare against its address.
extern TQueryNode gNoQueryNode;

}  // namespace velmo
