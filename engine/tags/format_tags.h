#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// The format and date conversion tags: FORMAT on any text, a local timestamp in Greenwich time,
// and a count of seconds since 1970-01-01 00:00:00 (64 bits) as a date, a time of day or a
// timestamp in the configured formats. Failures give a message as the output, never an error.
// All decline in a loop's pre-pass.

TagHandlerFunction HandleFormat;      // <@FORMAT STR FORMAT=f INFORMAT=g>
TagHandlerFunction HandleToGmt;       // <@TOGMT TS FORMAT=f>
TagHandlerFunction HandleSecsToDate;  // <@SECSTODATE SECS FORMAT=f>
TagHandlerFunction HandleSecsToTime;  // <@SECSTOTIME SECS FORMAT=f>
TagHandlerFunction HandleSecsToTs;    // <@SECSTOTS SECS FORMAT=f>

}  // namespace velmo
