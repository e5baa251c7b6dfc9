#include <optional>

#include "engine/tags/tag_handler.h"
#include "metatags/tag_trie.h"

namespace velmo {
namespace {

struct TagBinding {
  TagId tag;
  TagHandler handler;
};

// Each family adds its rows under its own heading. Names that have no row keep no handler: the
// closing tags, the words of the language, and the tags that stay in the text by design.
constexpr TagBinding kBindings[] = {
    // Placeholder so that the table compiles while no family has registered yet.
    {TagId::Form, nullptr},
};

constexpr TagHandlerTable MakeTable() {
  TagHandlerTable table{};
  for (const TagBinding& binding : kBindings)
    table[static_cast<int>(binding.tag)] = binding.handler;
  return table;
}

}  // namespace

const TagHandlerTable g_tagHandlers = MakeTable();

TagHandler FindTagHandler(const TagHandlerTable& table, std::string_view name) {
  std::optional<TagId> tag = FindTagIndex(name);
  if (!tag) return nullptr;
  return table[static_cast<int>(*tag)];
}

}  // namespace velmo
