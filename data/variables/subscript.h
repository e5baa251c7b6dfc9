#pragma once

#include <cstdint>
#include <string>

namespace velmo {

class Array;

// Names are kept to their first 39 characters; so are subscripts.
inline constexpr size_t kMaxNameLength = 39;

// A variable text cut into its name and the subscript in square brackets behind it: "list[2,3]"
// gives "list" and "2,3". With a "[" and a "]" anywhere, the name ends at the first "[" and the
// subscript runs from there to the first "]" (to the end when that "]" stands before the "[");
// otherwise the whole text is the name. Both are cut to kMaxNameLength; null gives two empty texts.
struct SplitVariableName {
  std::string name;
  std::string subscript;
};
SplitVariableName SplitName(const char* text);

// A subscript's row and column: numbers, labels of the array's rows and columns, or "*" for a
// whole row or column (-1). Blanks and tabs are ignored and an empty part reads as 0.
struct Subscript {
  int32_t row = -1;
  int32_t column = -1;
};
// False for a subscript without ",", and, when array is given, for a label that no row or column
// carries; the parts read so far stay in out. Without an array, labels are not looked up.
bool ParseSubscript(const std::string& text, const Array* array, Subscript& out);

}  // namespace velmo
