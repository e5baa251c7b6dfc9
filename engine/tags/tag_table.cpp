#include <optional>

#include "engine/tags/argument_tags.h"
#include "engine/tags/array_set_tags.h"
#include "engine/tags/array_tags.h"
#include "engine/tags/store_tags.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/variable_tags.h"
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
  bind(TagId::Var, HandleVar);
  bind(TagId::Assign, HandleAssign);
  bind(TagId::Set, HandleAssign);
  bind(TagId::Literal, HandleLiteral);
  bind(TagId::Calc, HandleCalc);

  // Arguments and arrays built from them.
  bind(TagId::SearchArg, HandleSearchArg);
  bind(TagId::PostArg, HandlePostArg);
  bind(TagId::ArgNames, HandleArgNames);
  bind(TagId::CgiParam, HandleCgiParam);
  bind(TagId::ActionResult, HandleActionResult);
  bind(TagId::Array, HandleArray);

  // Request, response and page.

  // Conditionals.

  // Text.

  // Dates and times.

  // Data sources.

  // Arrays.
  bind(TagId::NumCols, HandleNumCols);
  bind(TagId::Transpose, HandleTranspose);
  bind(TagId::Push, HandlePush);
  bind(TagId::Pop, HandlePop);
  bind(TagId::Tokenize, HandleTokenize);

  // Array sets.
  bind(TagId::Union, HandleUnion);
  bind(TagId::Intersect, HandleIntersect);
  bind(TagId::Filter, HandleFilter);

  // The variable store.
  bind(TagId::NextVal, HandleNextVal);
  bind(TagId::VarInfo, HandleVarInfo);
  bind(TagId::VarNames, HandleVarNames);
  bind(TagId::Purge, HandlePurge);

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
