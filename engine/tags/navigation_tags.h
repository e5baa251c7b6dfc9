#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// Tags of the request's arguments and of the forms that page through matches
// (navigation_tags.cpp). All of them decline in a loop's pre-pass.

// <@ARG NAME TYPE= FORMAT=>: the argument's value, or with TYPE=ARRAY all its values as an array.
bool ArgTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
            bool* sqlEncode, TRequestContext* ctx);
// <@POSTARGNAMES> and <@SEARCHARGNAMES>: the names of the POST or query-string arguments.
bool PostArgNamesTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                     int* arrayAsText, bool* sqlEncode, TRequestContext* ctx);
bool SearchArgNamesTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                       int* arrayAsText, bool* sqlEncode, TRequestContext* ctx);
// <@NEXT> and <@PREV> FORMAT= NAME SEARCH POST IMAGE: a form that posts back to the file.
bool NextTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
             bool* sqlEncode, TRequestContext* ctx);
bool PrevTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
             bool* sqlEncode, TRequestContext* ctx);

}  // namespace velmo
