#pragma once

#include <cstdint>
#include <ctime>

#include "core/text.h"

namespace velmo {

// Printing a strftime-style format through date and time pictures, for dates that the C run
// time's time functions cannot hold (the DAL driver's). A picture is the locale formatters' kind:
// "dd", "MMM", "yyyy", "HH", "tt" and so on, with literal text between single quotes ('' for a
// quote). Names, the short date ("%v") and the time ("%V") are those of the "C" locale.

// The date picture of format: literal runs quoted, the date directives turned into pictures, the
// time directives kept quoted as they are for StrftimeToTimePicture; "%c" and "%x" become the
// short date "%v" (and the time "%V"). A quote in the format is not text: it only delimits.
void StrftimeToDatePicture(const char* format, CText& picture);
// The same for the time directives of text (what the date pass left).
void StrftimeToTimePicture(const char* text, CText& picture);

// Prints when (its year field holding the full year) with a picture made by StrftimeToDatePicture,
// first the date parts, then the time parts of what they left, into out (outSize bytes, always
// terminated, cut when it does not fit). False when the date part did not fit; picture is left
// holding the time picture.
bool FormatLocaleDateTime(const std::tm& when, CText& picture, char* out, int32_t outSize);

}  // namespace velmo
