#include <optional>

#include "engine/tags/navigation_tags.h"
#include "engine/tags/service_tags.h"
#include "engine/tags/status_tags.h"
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
  bind(TagId::Arg, ArgTag);
  bind(TagId::PostArgNames, PostArgNamesTag);
  bind(TagId::SearchArgNames, SearchArgNamesTag);
  bind(TagId::NextPage, NextTag);
  bind(TagId::PrevPage, PrevTag);

  // The counting loop.

  // Services: scripts, pages, expressions, ciphers.
  bind(TagId::Url, UrlTag);
  bind(TagId::Script, ScriptTag);
  bind(TagId::Regex, RegexTag);
  bind(TagId::Cipher, CipherTag);

  // Server status and timers.
  bind(TagId::ServerStatus, ServerStatusTag);
  bind(TagId::Timer, TimerTag);
  bind(TagId::TmpFileName, TmpFileNameTag);
  bind(TagId::Sql, SqlTag);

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
