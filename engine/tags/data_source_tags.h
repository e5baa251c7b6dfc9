#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// The data-source tags: values written in the syntax of the request's current data source, and its
// names. Without a data source the value tags give their value as written, the names nothing. The
// value tags decline in a loop's pre-pass: its outputs are data, and a value that holds a row's
// tags is converted in each pass instead.

TagHandlerFunction HandleDbms;         // <@DBMS>: the connected DBMS
TagHandlerFunction HandleDsType;       // <@DSTYPE>: the data source's type
TagHandlerFunction HandleDsDate;       // <@DSDATE DATE= INFORMAT=>: a date literal
TagHandlerFunction HandleDsTime;       // <@DSTIME TIME= INFORMAT=>: a time literal
TagHandlerFunction HandleDsTimestamp;  // <@DSTIMESTAMP TS= INFORMAT=>: a timestamp literal
TagHandlerFunction HandleDsNum;        // <@DSNUM VALUE>: the number with the database's decimal

}  // namespace velmo
