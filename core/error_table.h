#pragma once

#include <cstdint>

#include "core/status.h"
#include "core/text_fixed.h"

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

// One reported error. Messages and details longer than a record holds are cut to 254 characters
// by the setters, so that a long database or evaluator message is never lost whole.
struct TErrorRecord {
  ErrorClass errorClass = ErrorClass::Internal;
  int32_t number = 0;  // negative for the system's own errors; a database's native code otherwise
  int32_t subCode = 0;
  CText255 message;
  CText255 detail;

  void SetMessage(const char* text) { message.AssignTruncated(text); }
  void SetDetail(const char* text) { detail.AssignTruncated(text); }
};

// Fills out from the error table's row of the number, with sub-code 0. A number without a row
// gives class Internal, the message "Unknown error" and the detail "Error text missing".
void FillErrorRecord(int errorNumber, TErrorRecord& out);
inline void FillErrorRecord(Status status, TErrorRecord& out) {
  FillErrorRecord(ErrorNumber(status), out);
}

}  // namespace velmo
