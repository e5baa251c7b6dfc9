#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "core/text.h"
#include "metatags/engine_tables.h"

namespace velmo {

// A tag name of the table, as it stands at the end of its path.
struct TagTrieLeaf {
  CText name;
  TagId tag;
};

// The tag trie finds a tag's index from its name, ignoring case, in a walk of two levels per
// character: the child at the low four bits of the upper-cased character, then below it the child
// at its high four bits. After compaction a leaf stands at the first node of its path whose
// subtree holds no other name.
struct TagTrieNode {
  std::array<std::unique_ptr<TagTrieNode>, 16> children;
  int childCount = 0;
  std::unique_ptr<TagTrieLeaf> leaf;

  // Puts name at the end of its path, replacing a leaf that stands there.
  void Insert(std::string_view name, TagId tag);
  // The tag named name, ignoring case; none when the walk ends at a node without a leaf or at a
  // leaf of another name.
  std::optional<TagId> Find(std::string_view name) const;
};

// The trie of the tag table, built by InitEngineTables. Only read after start-up.
extern TagTrieNode g_tagTrieRoot;

// Collapses every chain of nodes below node that leads to a single name into that name's leaf:
// children first, then a node without a leaf of its own whose only child has no children takes
// over that child's leaf.
void CompactTagTrie(TagTrieNode* node);

// The index of the tag named name, ignoring case; the request engine maps it to its handler.
inline std::optional<TagId> FindTagIndex(std::string_view name) { return g_tagTrieRoot.Find(name); }

}  // namespace velmo
