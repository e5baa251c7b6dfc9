#pragma once

#include <cstdint>

// The Oracle Call Interface of version 7, as the Oracle driver calls it: the data areas it hands
// the library and the entry points it looks up by name. Only what the driver relies on is declared
// here; the library owns everything else in the areas.
//
// Every entry point answers 0 for success and kWouldBlock when a call on a non-blocking logon has
// to be made again. A failed call leaves its Oracle error code in the return code of the area it
// worked on: the cursor for statements, the logon for logging on, commit and rollback.

namespace velmo::oci {

inline constexpr int kWouldBlock = -3123;

// Return codes that the driver acts on.
inline constexpr uint16_t kPastSelectList = 1007;  // odescr: no column at that position
inline constexpr uint16_t kNoMoreRows = 1403;      // ofetch

// The function type of a parsed SELECT.
inline constexpr uint16_t kSelectFunction = 4;

// Internal data types that describing reports, and external types the driver asks for.
enum DataType : int16_t {
  kVarchar2 = 1,
  kNumber = 2,
  kFloat = 4,
  kString = 5,  // external: NUL-terminated text
  kLong = 8,    // internal LONG; external LONG text
  kRowid = 11,
  kDate = 12,
  kVarRaw = 15,
  kRaw = 23,
  kLongRaw = 24,
  kMsLabel = 95,
};

// A cursor or logon data area: 64 bytes whose head the library fills after every call on it.
struct DataArea {
  uint16_t functionType;  // cursor: the SQL function of the parsed statement
  uint16_t returnCode;    // the Oracle error code of the last call, 0 after a success
  uint32_t rowCount;      // cursor: rows processed by the statement so far
  unsigned char reserved[56];
};
static_assert(sizeof(DataArea) == 64);

using CursorArea = DataArea;
using LogonArea = DataArea;

// The host data area of a logon, zeroed before logging on.
struct HostArea {
  unsigned char bytes[256];
};

extern "C" {
using OlogCall = int (*)(LogonArea* logon, HostArea* host, const char* connect, int connectLength,
                         const char* password, int passwordLength, const char* service,
                         int serviceLength, uint32_t mode);
using LogonCall = int (*)(LogonArea* logon);
using CursorCall = int (*)(CursorArea* cursor);
using OopenCall = int (*)(CursorArea* cursor, LogonArea* logon, const char* database,
                          int databaseLength, int areaSize, const char* user, int userLength);
using OparseCall = int (*)(CursorArea* cursor, const char* sql, int32_t length, int deferred,
                           uint32_t behaviour);
using ObndrvCall = int (*)(CursorArea* cursor, const char* marker, int markerLength,
                           const void* value, int valueLength, int type, int scale,
                           int16_t* indicator, const char* format, int formatLength,
                           int formatType);
using OdescrCall = int (*)(CursorArea* cursor, int position, int32_t* size, int16_t* type,
                           char* name, int32_t* nameLength, int32_t* displaySize,
                           int16_t* precision, int16_t* scale, int16_t* nullable);
using OdefinCall = int (*)(CursorArea* cursor, int position, void* buffer, int bufferLength,
                           int type, int scale, int16_t* indicator, const char* format,
                           int formatLength, int formatType, uint16_t* returnedLength,
                           uint16_t* columnReturnCode);
using OexfetCall = int (*)(CursorArea* cursor, uint32_t rows, int cancel, int exact);
// The length of the message written into buffer.
using OerhmsCall = int (*)(LogonArea* logon, int16_t returnCode, char* buffer, int size);
using UnusedCall = void (*)();
}

}  // namespace velmo::oci
