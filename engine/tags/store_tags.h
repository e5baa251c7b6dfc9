#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// Tags that work on the variable stores. All decline in a loop's pre-pass.

TagHandlerFunction HandleNextVal;   // <@NEXTVAL NAME STEP SCOPE=>: NAME increased by STEP
TagHandlerFunction HandleVarInfo;   // <@VARINFO NAME ATTRIBUTE SCOPE=>: "TEXT", "ARRAY" or a count
TagHandlerFunction HandleVarNames;  // <@VARNAMES SCOPE=>: a one-column array of the scope's names
TagHandlerFunction HandlePurge;     // <@PURGE NAME SCOPE>: a variable or a whole scope deleted

}  // namespace velmo
