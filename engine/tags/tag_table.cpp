#include <optional>

#include "engine/tags/tag_handler.h"
#include "metatags/tag_trie.h"

namespace velmo {
namespace {

// Each family binds its handlers under its own heading. Names without a binding have no handler:
// the closing tags, the words of the language, and the tags that stay in the text by design.
constexpr TagHandlerTable MakeTable() {
  TagHandlerTable table{};
  [[maybe_unused]] auto bind = [&table](TagId tag, TagHandler handler) {
    table[static_cast<size_t>(tag)] = handler;
  };

  // Result rows and columns.

  // Variables and calculations.

  // Arguments and arrays built from them.

  // Request, response and page.

  // Conditionals.

  // Text.

  // Dates and times.

  // Data sources.

  // Arrays.

  // Array sets.

  // The variable store.

  // Argument names and navigation.

  // The counting loop.

  // Services: scripts, pages, expressions, ciphers.

  // Server status and timers.

  // Formats and date conversions.

  // Characters, and the names that do nothing.

  return table;
}

}  // namespace

const TagHandlerTable g_tagHandlers = MakeTable();

TagHandler FindTagHandler(const TagHandlerTable& table, std::string_view name) {
  std::optional<TagId> tag = FindTagIndex(name);
  if (!tag) return nullptr;
  return table[static_cast<size_t>(*tag)];
}

}  // namespace velmo
