#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// The result rows and columns tags: a walk over the rows of an array (by default the result set of
// the last search), and the positions and counts of the walk and of the current search. All but
// TOTALROWS decline in a loop's pre-pass.

TagHandlerFunction HandleRows;       // <@ROWS ARRAY= SCOPE= START= STOP= STEP= PUSH=>...</@ROWS>
TagHandlerFunction HandleCols;       // <@COLS>...</@COLS>: the body once per column of the row
TagHandlerFunction HandleCol;        // <@COL NUM FORMAT=>: a cell of the current row
TagHandlerFunction HandleColumn;     // <@COLUMN NAME FORMAT=>: a cell by its column's name
TagHandlerFunction HandleCurRow;     // <@CURROW>: the row of the innermost loop
TagHandlerFunction HandleCurCol;     // <@CURCOL>: its column
TagHandlerFunction HandleAbsRow;     // <@ABSROW>: the row counted from the start of the result
TagHandlerFunction HandleNumRows;    // <@NUMROWS ARRAY=>: the row count
TagHandlerFunction HandleTotalRows;  // <@TOTALROWS>: the data source's total, -1 without one
TagHandlerFunction HandleMaxRows;    // <@MAXROWS>: the current action's maximum of matches
TagHandlerFunction HandleStartRow;   // <@STARTROW>: the current search's first row, 1 at least

}  // namespace velmo
