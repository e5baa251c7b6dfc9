#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// Tags for single characters that are awkward to write in attributes or SQL, and the handler of
// the names that the language reserves without giving them work.

TagHandlerFunction HandleSingleQuote;  // <@SQ>: "'", never doubled by SQL encoding
TagHandlerFunction HandleDoubleQuote;  // <@DQ>
TagHandlerFunction HandleBackslash;    // <@BS>
TagHandlerFunction HandleLineBreak;    // <@CRLF>: a line feed alone, also in a loop's pre-pass
// CONNECTIONS, COOKIENAMES, EXIT, EXPIRE, JAVA, SORT and MAP: the tag stays as written.
TagHandlerFunction HandleReservedName;

}  // namespace velmo
