#include "model/query_node.h"

namespace velmo {

TQueryNode gNoQueryNode;

TQueryNode::~TQueryNode() {
  Detach();
  // Children outlive their parent only as roots of their own.
  for (TQueryNode* child = firstChild; child != nullptr;) {
    TQueryNode* next = child->nextSibling;
    child->parent = child;
    child->nextSibling = nullptr;
    child = next;
  }
}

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
  for (TQueryNode* node = this; node != root && !node->IsRoot(); node = node->parent) {
    if (node->nextSibling != nullptr) return node->nextSibling;
  }
  return nullptr;
}

}  // namespace velmo
