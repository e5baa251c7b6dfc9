#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// The conditional tags, one handler for <@IF>, <@IFEQUAL> and <@IFEMPTY>: the chosen branch of
// the block (or of the inline <@IF expr TRUE= FALSE=>), substituted with the tag's encoding flags.
// A block that never closes stays in the text as written. Declines in a loop's pre-pass.
TagHandlerFunction HandleIf;

}  // namespace velmo
