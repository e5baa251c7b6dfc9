#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// The text tags: each computes a text from its attributes, which are unquoted once more and
// substituted before use. All decline in a loop's pre-pass except CRYPT.

TagHandlerFunction HandleLength;     // <@LENGTH STR>: the number of characters
TagHandlerFunction HandleUpper;      // <@UPPER STR>
TagHandlerFunction HandleLower;      // <@LOWER STR>
TagHandlerFunction HandleLeft;       // <@LEFT STR NUMCHARS>
TagHandlerFunction HandleRight;      // <@RIGHT STR NUMCHARS>
TagHandlerFunction HandleSubstring;  // <@SUBSTRING STR START NUMCHARS>, START counted from 1
TagHandlerFunction HandleReplace;    // <@REPLACE STR FINDSTR REPLACESTR POSITION>
TagHandlerFunction HandleLocate;     // <@LOCATE STR FINDSTR>: the position from 1, or 0
TagHandlerFunction HandleTrim;       // <@TRIM STR>: blanks off both ends
TagHandlerFunction HandleLTrim;      // <@LTRIM STR>
TagHandlerFunction HandleRTrim;      // <@RTRIM STR>
TagHandlerFunction HandleOmit;       // <@OMIT STR CHARS>: without the characters of CHARS
TagHandlerFunction HandleKeep;       // <@KEEP STR CHARS>: with only the characters of CHARS
TagHandlerFunction HandleUrlEncode;  // <@URLENCODE STR>
TagHandlerFunction HandleChar;       // <@CHAR CODE>: the byte of that code
TagHandlerFunction HandleAscii;      // <@ASCII CHAR>: the code of the first byte
TagHandlerFunction HandleRandom;     // <@RANDOM HIGH LOW=n>: a whole number from LOW to HIGH
TagHandlerFunction HandleIsNum;      // <@ISNUM VALUE>: "1" for one number, else "0"
TagHandlerFunction HandleCrypt;      // <@CRYPT value value>: the first value, as it is

}  // namespace velmo
