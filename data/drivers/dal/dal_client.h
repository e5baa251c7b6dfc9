#pragma once

#include <cstdint>
#include <string>

// The DAL client library and its binding: the library has one entry point, CL1_Lib, that takes a
// parameter block naming an operation with its arguments and leaving the result in the block. Each
// function below fills one block, calls the entry point and answers the block's result. A result
// that stays kDALNotCalled means that nothing was called: the library is not loaded.

namespace velmo {

// Operation codes.
enum DALOperation : int16_t {
  kDALReset = 1,
  kDALSendScript = 5,
  kDALLogout = 10,
  kDALLogin = 11,
  kDALExecute = 12,
  kDALFetchValue = 14,
  kDALGetError = 21,
  kDALStatus = 22,
};

// The block of one call, in the caller's memory for the length of the call. Integers are in the
// machine's byte order, pointers of the machine's size. The comments name the operations that use
// a field.
struct TDALParameterBlock {
  void* pointer = nullptr;  // send script: the script; fetch value: the value buffer
  int16_t result = 0;
  int16_t argument = 0;   // fetch value: -1
  int16_t valueType = 0;  // fetch value: in the type asked for, out the type delivered
  // Send script: the script's length (-1: up to its NUL); fetch value: in the room, out the length.
  int16_t length = 0;
  int16_t scale = 0;   // fetch value: out the decimal places of a packed decimal
  uint16_t flags = 0;  // reset: the argument; fetch value: out the row status flags
  int16_t operation = 0;
  int16_t column = 0;  // fetch value: -1, the next value
  unsigned char reserved1[8] = {};
  int32_t session = 0;  // login: out the new session's handle
  unsigned char reserved2[8] = {};
  int32_t zero1 = 0;
  int32_t errorNumber = 0;  // get error: out
  int32_t subCode = 0;      // get error: out
  void* text1 = nullptr;    // login: the host name; get error: a 256-byte buffer
  void* text2 = nullptr;    // login: the user name; get error: a 256-byte buffer for the detail
  void* text3 = nullptr;    // login: the password; get error: a 256-byte buffer for the message
  void* output = nullptr;   // login: a two-byte area
  int32_t zero2 = 0;
};

// Results besides 0 (success).
inline constexpr int kDALNotCalled = -7;
inline constexpr int kDALNoData = -2;
inline constexpr int kDALStillRunning = -6;
inline constexpr int kDALEmptyValue = 1;  // fetch value: the value is empty

// Row status flags of fetch value.
inline constexpr uint16_t kDALLastInRow = 0x1;
inline constexpr uint16_t kDALContinues = 0x8;

// The value type that asks for each value in its own type.
inline constexpr int16_t kDALAnyType = 64;

extern "C" using TDALEntryPoint = void(*)(TDALParameterBlock * block);

// The name by which the library is loaded; the dynamic loader's search path decides where it is
// found.
inline constexpr const char* kDALLibraryName = "libdal32.so";

// Loads are counted: the first loads the library by name, and the library stays until as many
// unloads have been made. False when it cannot be loaded (DALLoadError says why); such a load is
// not counted.
bool LoadDALLibrary(const char* name = kDALLibraryName);
void UnloadDALLibrary();
std::string DALLoadError();

void CallDAL(TDALParameterBlock& block);
int DALInitHandle(int32_t* session);
int DALLogin(int32_t* session, const char* host, const char* user, const char* password,
             unsigned char* output);
int DALLogout(int32_t session);
int DALReset(int32_t session, uint16_t value);
int DALSendScript(int32_t session, const char* text, int16_t length);
int DALExecute(int32_t session);
// 0 or 1 finished, kDALStillRunning, kDALNoData.
int DALStatus(int32_t session);
// Any slot may be null. Without a length slot no buffer is given.
int DALFetchValue(int32_t session, int16_t selector, int16_t* type, int16_t* length, int16_t* scale,
                  uint16_t* flags, void* buffer);
// The three buffers hold 256 bytes each.
int DALGetError(int32_t session, int32_t* number, int32_t* subCode, char* text, char* detail,
                char* message);

}  // namespace velmo
