#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// The date and time tags: the time now, arithmetic on dates and times, and tests for being a date
// or a time. Values are read in the request's configured formats or any form the date recognisers
// know; invalid input gives a message as the output, never an error. All decline in a loop's
// pre-pass.

TagHandlerFunction HandleCurrentDate;       // <@CURRENTDATE FORMAT=f>
TagHandlerFunction HandleCurrentTime;       // <@CURRENTTIME FORMAT=f>
TagHandlerFunction HandleCurrentTimestamp;  // <@CURRENTTIMESTAMP FORMAT=f>
TagHandlerFunction HandleDateDiff;          // <@DATEDIFF DATE1 DATE2 FORMAT=f>: days between
TagHandlerFunction HandleDays;              // <@DAYS DATE DAYS FORMAT=f>: DATE plus DAYS days
TagHandlerFunction HandleDateToSecs;        // <@DATETOSECS DATE FORMAT=f>: seconds since 1970
TagHandlerFunction HandleTimeToSecs;        // <@TIMETOSECS TIME FORMAT=f>: seconds since midnight
TagHandlerFunction HandleTsToSecs;          // <@TSTOSECS TS FORMAT=f>: seconds since 1970
TagHandlerFunction HandleIsDate;            // <@ISDATE VALUE>: "1" or "0"
TagHandlerFunction HandleIsTime;            // <@ISTIME VALUE>
TagHandlerFunction HandleIsTimestamp;       // <@ISTIMESTAMP VALUE>

}  // namespace velmo
