// A library with the external-library interface, for the DLL data source's tests. The first
// parameter of a query names what it does; the others become the values of its columns.
//
// Every query passes the mode and three values.
//
//   "rows"            two rows; cell (r, c) is "r<row>c<column>:<parameter c + 1>", read from the
//                     context block's row and column words
//   "none"            no rows
//   "no-columns"      two rows without values
//   "fail-execute"    the query fails, error code 42
//   "fail-fetch"      the second row fails with 7, error code 7
//   "crash-column"    reading a value dereferences a null pointer, error code 9
//   "hang-fetch"      fetching a row waits until ExtTestRelease
//   "fail-disconnect" no rows, and the next disconnect fails with error code 11
//
// The environment variable VELMO_EXT_TEST_CONNECT set to "fail" makes ExtSrcConnect fail.
// Built with EXT_TEST_NO_ERROR_CODE it does not export ExtSrcErrorCode; with EXT_TEST_INCOMPLETE
// it exports ExtSrcConnect alone.

#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/drivers/dll/ext_src_interface.h"

namespace {

enum Mode : int32_t { kRows = 1, kNone, kNoColumns, kFailExecute, kFailFetch, kCrash, kHang };

constexpr int kValues = 3;
[[maybe_unused]] char g_values[kValues][64];
[[maybe_unused]] int g_valueCount = 0;
std::atomic<int> g_lastError{0};
[[maybe_unused]] std::atomic<int> g_executeCalls{0};
[[maybe_unused]] std::atomic<int> g_releases{0};
[[maybe_unused]] std::atomic<bool> g_failDisconnect{false};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t ExtSrcConnect(ExtSrcContext*) {
  const char* connect = std::getenv("VELMO_EXT_TEST_CONNECT");
  if (connect != nullptr && std::strcmp(connect, "fail") == 0) {
    g_lastError = 3;
    return -1;
  }
  return 1;
}

#ifndef EXT_TEST_INCOMPLETE

__attribute__((visibility("default"))) int32_t ExtSrcDisconnect(ExtSrcContext*) {
  if (!g_failDisconnect.exchange(false)) return 0;
  g_lastError = 11;
  return -1;
}

__attribute__((visibility("default"))) int32_t ExtSrcExecuteQuery(ExtSrcContext* context, ...) {
  ++g_executeCalls;
  va_list arguments;
  va_start(arguments, context);
  const char* mode = va_arg(arguments, const char*);
  g_valueCount = 0;
  for (; g_valueCount < kValues; ++g_valueCount) {
    const char* value = va_arg(arguments, const char*);
    std::snprintf(g_values[g_valueCount], sizeof g_values[0], "%s", value ? value : "");
  }
  va_end(arguments);
  struct Entry {
    const char* name;
    Mode mode;
  };
  static const Entry kModes[] = {{"rows", kRows},
                                 {"none", kNone},
                                 {"no-columns", kNoColumns},
                                 {"fail-execute", kFailExecute},
                                 {"fail-fetch", kFailFetch},
                                 {"crash-column", kCrash},
                                 {"hang-fetch", kHang}};
  if (mode != nullptr && std::strcmp(mode, "fail-disconnect") == 0) {
    g_failDisconnect = true;
    mode = "none";
  }
  context->reserved[0] = 0;
  for (const Entry& entry : kModes) {
    if (mode != nullptr && std::strcmp(mode, entry.name) == 0) context->reserved[0] = entry.mode;
  }
  switch (context->reserved[0]) {
    case kFailExecute:
      g_lastError = 42;
      return -5;
    case kNoColumns:
    case kNone:
      return 0;
    default:
      return g_valueCount;
  }
}

__attribute__((visibility("default"))) int32_t ExtSrcFetchNextRow(ExtSrcContext* context) {
  const int32_t mode = context->reserved[0];
  if (mode == kHang) {
    for (const int seen = g_releases; g_releases == seen;) usleep(1000);
    return -2;
  }
  if (mode == kNone || context->row >= 2) return -2;
  if (mode == kFailFetch && context->row == 1) {
    g_lastError = 7;
    return 7;
  }
  return 0;
}

__attribute__((visibility("default"))) int32_t ExtSrcGetNextColumn(ExtSrcContext* context,
                                                                   char* buffer, int32_t size,
                                                                   uint32_t* length) {
  if (context->reserved[0] == kCrash) {
    g_lastError = 9;
    volatile int* nowhere = nullptr;
    return *nowhere;
  }
  const int column = context->column;
  const int written = std::snprintf(buffer, static_cast<size_t>(size), "r%dc%d:%s", context->row,
                                    column, column < g_valueCount ? g_values[column] : "");
  *length = static_cast<uint32_t>(written) + 1;
  return 0;
}

#ifndef EXT_TEST_NO_ERROR_CODE
__attribute__((visibility("default"))) int32_t ExtSrcErrorCode(ExtSrcContext*) {
  return g_lastError;
}
#endif

// For the tests themselves.
__attribute__((visibility("default"))) int ExtTestExecuteCalls() { return g_executeCalls; }
__attribute__((visibility("default"))) void ExtTestRelease() { ++g_releases; }

#endif
}
