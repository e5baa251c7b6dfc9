#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// Tags that report on the server and the request (status_tags.cpp). <@SQL> acts in a loop's
// pre-pass too; the others decline there.

// <@SERVERSTATUS VALUE=>: one statistic, or an array of every statistic's name and value.
bool ServerStatusTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                     int* arrayAsText, bool* sqlEncode, TRequestContext* ctx);
// <@TIMER NAME= VALUE=>: starts a stopwatch of the request at VALUE milliseconds, or reads it.
bool TimerTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
              bool* sqlEncode, TRequestContext* ctx);
// <@TMPFILENAME>: a name for a new file in the temporary folder; no file is made.
bool TmpFileNameTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                    int* arrayAsText, bool* sqlEncode, TRequestContext* ctx);
// <@SQL>: the last statement that the request handed to a data source.
bool SqlTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
            bool* sqlEncode, TRequestContext* ctx);

}  // namespace velmo
