#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// Tags that hand their work to a service: a page fetch, a script, a regular expression, a cipher
// (service_tags.cpp). All of them decline in a loop's pre-pass.

// <@URL LOCATION BASE= USERAGENT= FROM=>: the page at LOCATION, never HTML-encoded again.
bool UrlTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
            bool* sqlEncode, TRequestContext* ctx);
// <@SCRIPT EXPR= SCOPE= BLOCK=> or <@SCRIPT>body</@SCRIPT>: the script's result.
bool ScriptTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
               bool* sqlEncode, TRequestContext* ctx);
// <@REGEX STR EXPR TYPE=>: an array of the groups and the whole match; "C" or "M" when the
// expression does not compile or does not match.
bool RegexTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
              bool* sqlEncode, TRequestContext* ctx);
// <@CIPHER ACTION TYPE STR KEY=>: STR enciphered, deciphered or hashed; empty when it cannot be.
bool CipherTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
               bool* sqlEncode, TRequestContext* ctx);

}  // namespace velmo
