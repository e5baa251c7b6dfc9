#include "data/drivers/dal/dal_client.h"

#include <dlfcn.h>

namespace velmo {
namespace {

// Process-wide, written by every load and unload; data sources are made on one thread at a time.
struct Library {
  void* module = nullptr;
  TDALEntryPoint entry = nullptr;
  int loads = 0;
  std::string error;
};

Library& Loaded() {
  static Library library;
  return library;
}

// A block for the operation on the session, its result one that no call has left yet.
TDALParameterBlock Block(DALOperation operation, int32_t session) {
  TDALParameterBlock block;
  block.result = kDALNotCalled;
  block.operation = operation;
  block.session = session;
  return block;
}

int Call(TDALParameterBlock& block) {
  CallDAL(block);
  return block.result;
}

}  // namespace

bool LoadDALLibrary(const char* name) {
  Library& library = Loaded();
  if (library.module == nullptr) {
    void* module = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* error = dlerror();
      library.error = error != nullptr ? error : std::string(name) + ": cannot be loaded";
      return false;
    }
    void* entry = dlsym(module, "CL1_Lib");
    if (entry == nullptr) {
      library.error = std::string(name) + " has no entry point CL1_Lib";
      dlclose(module);
      return false;
    }
    library.module = module;
    library.entry = reinterpret_cast<TDALEntryPoint>(entry);
    library.error.clear();
  }
  ++library.loads;
  return true;
}

void UnloadDALLibrary() {
  Library& library = Loaded();
  if (library.loads == 0 || --library.loads > 0) return;
  dlclose(library.module);
  library.module = nullptr;
  library.entry = nullptr;
}

std::string DALLoadError() { return Loaded().error; }

void CallDAL(TDALParameterBlock& block) {
  if (TDALEntryPoint entry = Loaded().entry; entry != nullptr) entry(&block);
}

int DALInitHandle(int32_t* session) {
  *session = 0;
  return 0;
}

int DALLogin(int32_t* session, const char* host, const char* user, const char* password,
             unsigned char* output) {
  (void)DALInitHandle(session);
  TDALParameterBlock block = Block(kDALLogin, *session);
  block.text1 = const_cast<char*>(host);
  block.text2 = const_cast<char*>(user);
  block.text3 = const_cast<char*>(password);
  block.output = output;
  const int result = Call(block);
  *session = block.session;
  return result;
}

int DALLogout(int32_t session) {
  TDALParameterBlock block = Block(kDALLogout, session);
  return Call(block);
}

int DALReset(int32_t session, uint16_t value) {
  TDALParameterBlock block = Block(kDALReset, session);
  block.flags = value;
  return Call(block);
}

int DALSendScript(int32_t session, const char* text, int16_t length) {
  TDALParameterBlock block = Block(kDALSendScript, session);
  block.pointer = const_cast<char*>(text);
  block.length = length;
  return Call(block);
}

int DALExecute(int32_t session) {
  TDALParameterBlock block = Block(kDALExecute, session);
  return Call(block);
}

int DALStatus(int32_t session) {
  TDALParameterBlock block = Block(kDALStatus, session);
  return Call(block);
}

int DALFetchValue(int32_t session, int16_t selector, int16_t* type, int16_t* length, int16_t* scale,
                  uint16_t* flags, void* buffer) {
  TDALParameterBlock block = Block(kDALFetchValue, session);
  block.argument = -1;
  block.column = selector;
  block.valueType = type != nullptr ? *type : kDALAnyType;
  block.length = length != nullptr ? *length : 0;
  block.pointer = length != nullptr ? buffer : nullptr;
  const int result = Call(block);
  if (result >= 0) {
    if (type != nullptr) *type = block.valueType;
    if (length != nullptr) *length = block.length;
    if (scale != nullptr) *scale = block.scale;
    if (flags != nullptr) *flags = block.flags;
  }
  return result;
}

int DALGetError(int32_t session, int32_t* number, int32_t* subCode, char* text, char* detail,
                char* message) {
  TDALParameterBlock block = Block(kDALGetError, session);
  block.errorNumber = number != nullptr ? *number : 0;
  block.subCode = subCode != nullptr ? *subCode : 0;
  block.text1 = text;
  block.text2 = detail;
  block.text3 = message;
  const int result = Call(block);
  if (result >= 0) {
    if (number != nullptr) *number = block.errorNumber;
    if (subCode != nullptr) *subCode = block.subCode;
  }
  return result;
}

}  // namespace velmo
