#pragma once

#include <cstdint>
#include <ctime>

#include "core/text.h"

namespace velmo {

// Dates as the database drivers write them into SQL and read them out of results, always as in
// the "C" locale, whatever the process locale is.

// Prints when with format into buffer (size bytes, always terminated), after filling in its weekday
// and day of the year from the date; the characters written plus 1 (for the NUL).
uint32_t PrintTime(char* buffer, uint32_t size, const char* format, std::tm when);

// Rewrites value, typed in format, as the dialect's literal made by the strftime pattern. A value
// that the format does not read whole, or that comes without a format, becomes a quoted literal
// (inner quotes doubled) for the database to judge; an empty value stays empty.
void FormatDateLiteral(CText& value, const CText& format, const char* pattern);

}  // namespace velmo
