#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// The request's input in a page, and arrays built from text. CGIPARAM is evaluated in a loop's
// pre-pass too; the others decline there.

TagHandlerFunction HandleSearchArg;     // <@SEARCHARG NAME TYPE= FORMAT=>: a query argument
TagHandlerFunction HandlePostArg;       // <@POSTARG NAME TYPE= FORMAT=>: a POST argument
TagHandlerFunction HandleArgNames;      // <@ARGNAMES>: every argument's name and its list
TagHandlerFunction HandleCgiParam;      // <@CGIPARAM NAME COOKIE=>: a request variable
TagHandlerFunction HandleActionResult;  // <@ACTIONRESULT NAME NUM FORMAT=>: an action's result
TagHandlerFunction HandleArray;         // <@ARRAY ROWS COLS VALUE= RDELIM= CDELIM=>: a new array

}  // namespace velmo
