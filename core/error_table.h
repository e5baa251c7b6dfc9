#pragma once

#include <cstdint>

#include "core/status.h"

namespace velmo {

// The class of an error: where it arose. Its number indexes the class names of string resource
// 13000 (number + 1).
enum class ErrorClass : int32_t { Internal = 0, External = 1, Sql = 2, Dbms = 3, JavaScript = 4 };

// One row of the built-in error table. The two reserved words are 0 in every row; a row without a
// detail holds a single blank.
struct ErrorTableEntry {
  int32_t number;
  int32_t reserved1;
  ErrorClass errorClass;
  int32_t reserved2;
  const char* message;
  const char* detail;
};

// The row of an error number, or null when the table has none. Silent.
const ErrorTableEntry* FindErrorTableEntry(int number);

// Stores the five other columns of the number's row through the pointers (any may be null) and
// answers true. Without a row the outputs stay as they were, the miss is written to the engine log
// when it is on, and the answer is false.
bool GetErrorTableEntry(int number, int* reserved1, int* errorClass, int* reserved2,
                        const char** message, const char** detail);

}  // namespace velmo
