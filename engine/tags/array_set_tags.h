#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// Tags that combine or select the rows of arrays into a new array. Rows match when every cell is
// the same, byte for byte, or when EXPR holds for them; in EXPR "@@1_n" and "@@2_n" (UNION,
// INTERSECT) or "@@n" (FILTER) stand for column n of the rows compared. All decline in a loop's
// pre-pass.

TagHandlerFunction HandleUnion;      // <@UNION NAME1 SCOPE1= NAME2= SCOPE2= EXPR=>
TagHandlerFunction HandleIntersect;  // <@INTERSECT NAME1 SCOPE1= NAME2= SCOPE2= EXPR=>
TagHandlerFunction HandleFilter;     // <@FILTER NAME SCOPE= EXPR=>

}  // namespace velmo
