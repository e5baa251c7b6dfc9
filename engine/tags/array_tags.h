#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// Tags that read, reshape and grow arrays. All decline in a loop's pre-pass.

TagHandlerFunction HandleNumCols;  // <@NUMCOLS ARRAY=>: the column count
TagHandlerFunction
    HandleTranspose;            // <@TRANSPOSE NAME SCOPE=>: a new array, rows and columns swapped
TagHandlerFunction HandlePush;  // <@PUSH NAME SCOPE= POSITION= VALUE=>: a row added to NAME
TagHandlerFunction HandlePop;   // <@POP NAME SCOPE= POSITION= TYPE=>: a row taken from NAME
TagHandlerFunction HandleTokenize;  // <@TOKENIZE VALUE CHARS>: a one-row array of the tokens

}  // namespace velmo
