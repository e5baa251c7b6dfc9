/*
 * Insert spells a name out as a path of nodes, CompactTagTrie folds the unshared tails upward, and
 * Find reads either shape. Insert every name before compacting: a later one can grow nodes beneath
 * a raised leaf, and Find would then walk past that leaf.
 */
#include "metatags/tag_trie.h"

#include <algorithm>

namespace velmo {

TagTrieNode g_tagTrieRoot;

namespace {

constexpr unsigned char UpperAscii(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 32) : u;
}

bool EqualsIgnoringCase(const CText& text, std::string_view name) {
  return text.GetCharCount() == name.size() &&
         std::equal(name.begin(), name.end(), text.GetString(),
                    [](char a, char b) { return UpperAscii(a) == UpperAscii(b); });
}

TagTrieNode& ChildAt(TagTrieNode& node, unsigned slot) {
  std::unique_ptr<TagTrieNode>& child = node.children[slot];
  if (!child) {
    child = std::make_unique<TagTrieNode>();
    ++node.childCount;
  }
  return *child;
}

}  // namespace

void TagTrieNode::Insert(std::string_view name, TagId tag) {
  TagTrieNode* node = this;
  for (const char c : name) {
    const unsigned char u = UpperAscii(c);
    // 's' and 'S' both become 0x53: slot 3, then slot 5 below it.
    node = &ChildAt(ChildAt(*node, u & 0x0F), u >> 4);
  }
  node->leaf = std::make_unique<TagTrieLeaf>(TagTrieLeaf{CText(), tag});
  node->leaf->name.AssignBytes(name.data(), static_cast<uint32_t>(name.size()));
}

std::optional<TagId> TagTrieNode::Find(std::string_view name) const {
  const TagTrieNode* node = this;
  for (const char c : name) {
    const unsigned char u = UpperAscii(c);
    const TagTrieNode* low = node->children[u & 0x0F].get();
    if (!low) break;
    const TagTrieNode* high = low->children[u >> 4].get();
    if (!high) {
      // A raised leaf can stand between the two halves of a character, so the walk must stop on
      // this half.
      node = low;
      break;
    }
    node = high;
  }
  // The walk may end before the name does, so only comparing the full name proves a match.
  if (!node->leaf || !EqualsIgnoringCase(node->leaf->name, name)) return std::nullopt;
  return node->leaf->tag;
}

void CompactTagTrie(TagTrieNode* node) {
  for (std::unique_ptr<TagTrieNode>& child : node->children) {
    if (child) CompactTagTrie(child.get());
  }
  if (node->childCount != 1 || node->leaf) return;
  for (std::unique_ptr<TagTrieNode>& child : node->children) {
    if (child && child->childCount == 0) {
      node->leaf = std::move(child->leaf);
      // A zero count marks this node as an end, which lets its parent fold it in turn.
      node->childCount = 0;
      child.reset();
    }
  }
}

}  // namespace velmo
