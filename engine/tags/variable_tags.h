#pragma once

#include <string_view>

#include "core/text.h"
#include "engine/tags/tag_handler.h"

namespace velmo {

// The variable and calculation tags. All four decline in a loop's pre-pass.

TagHandlerFunction HandleVar;      // <@VAR NAME SCOPE= TYPE= FORMAT=>, and "@@name": the value
TagHandlerFunction HandleAssign;   // <@ASSIGN NAME VALUE SCOPE= LITERAL= ...>, <@SET>: empty
TagHandlerFunction HandleLiteral;  // <@LITERAL VALUE>: VALUE as written, never substituted
TagHandlerFunction HandleCalc;     // <@CALC EXPR PRECISION= FORMAT=>: the expression's value

// Records an assignment in the request's assignment log while the log level is above 2, under the
// scope's name ("user", "local", ... or the key) and the variable's name. The configuration
// password is never recorded, in any scope.
void LogAssignment(TRequestContext* ctx, const CText& scope, const CText& name,
                   std::string_view value);

}  // namespace velmo
