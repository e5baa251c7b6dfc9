#pragma once

#include <cstdint>

// The interface that an external library offers to the DLL External action: a shared object that
// exports these functions by name, with C linkage. Every call receives the address of the same
// context block, which lives as long as the data source that loaded the library.
//
//   ExtSrcConnect, ExtSrcDisconnect   -1 failure, anything else success
//   ExtSrcExecuteQuery(ctx, value...) one text per parameter of the action, in order (a null
//                                     pointer may stand for an empty value); the number of
//                                     columns of the result, negative on failure
//   ExtSrcFetchNextRow                0 a row is ready, -2 no more rows, anything else failure
//   ExtSrcGetNextColumn(ctx, buffer, size, &length)
//                                     copies the next value of the row into buffer, NUL-terminated
//                                     in at most size bytes, and sets length to its character
//                                     count + 1; -1 failure, anything else success
//   ExtSrcErrorCode                   optional: the library's code for its last failure
extern "C" {

struct ExtSrcContext {
  int32_t threadId;     // the thread that makes every call
  int32_t row;          // rows fetched before this call
  int32_t column;       // values fetched from the current row before this call
  int32_t reserved[2];  // 0 at first, then the library's own
};

typedef int32_t (*ExtSrcSimpleCall)(ExtSrcContext* context);
typedef int32_t (*ExtSrcExecuteQueryCall)(ExtSrcContext* context, ...);
typedef int32_t (*ExtSrcGetNextColumnCall)(ExtSrcContext* context, char* buffer, int32_t size,
                                           uint32_t* length);
}

static_assert(sizeof(ExtSrcContext) == 20);
