#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// The counting loop: the body once per counter from START (1) to STOP (0) by STEP (1), streaming
// every PUSH passes; <@CURROW> shows the counter. Declines in a loop's pre-pass.
TagHandlerFunction HandleFor;  // <@FOR START= STOP= STEP= PUSH=>...</@FOR>

}  // namespace velmo
