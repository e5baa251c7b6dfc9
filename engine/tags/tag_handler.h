#pragma once

#include <array>
#include <string_view>
#include <type_traits>

#include "core/text.h"
#include "metatags/engine_tables.h"
#include "metatags/tag_iterator.h"

namespace velmo {

class TRequestContext;

// What every tag handler implements. The substitution driver calls it for a tag whose name the tag
// table binds to it:
//   handlerFlag  the pre-pass of <@ROWS> and <@FOR>; a handler whose value can change from pass to
//                pass returns false at once while it is set
//   out          the replacement, empty on entry
//   tag          the scanner on the tag; a block handler extends the tag's length over its body
//   htmlEncode   this tag's HTML-encoding flag; clear it when the output must not be encoded again
//   arrayAsText  the driver's own flag for the rest of the text: arrays come out as text, not as
//                references
//   sqlEncode    this tag's quote-doubling flag, like htmlEncode
// True: the driver encodes out as the tag's ENCODING asks and puts it in place of the tag. False:
// the tag stays as written and the scan goes on one character after its start.
using TagHandler = bool (*)(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                            int* arrayAsText, bool* sqlEncode, TRequestContext* ctx);
// The function type itself, so that a family's header declares its handlers one a line:
// `TagHandlerFunction HandleLength;`.
using TagHandlerFunction = std::remove_pointer_t<TagHandler>;

// A handler for every index of the tag table (TagId); null where a name has none, whose tags then
// stay in the text.
using TagHandlerTable = std::array<TagHandler, kTagNameCount>;

// The engine's table (tag_table.cpp): every tag family's handlers.
extern const TagHandlerTable g_tagHandlers;

// The handler of the tag named name in table, ignoring case; null for a name without one.
TagHandler FindTagHandler(const TagHandlerTable& table, std::string_view name);

// Whether the handler of tag in table is one of the engine's own that only read their tag and
// never edit the text around it, so that a walk may go on with the scans it kept of that text.
bool LeavesTextAlone(const TagHandlerTable& table, TagId tag);

}  // namespace velmo
