#pragma once

#include <cstdint>
#include <memory>

#include "core/error_table.h"
#include "core/status.h"
#include "core/text.h"

namespace velmo {

class JavaScriptScopes;
class Variable;
class VariableStore;

// What the script bridge needs of the request that runs a script. The request context implements
// it (through a small adapter, since some of its names serve other interfaces too). Every call is
// made on the thread that runs the script, while the script runs.
class TScriptHost {
 public:
  // Errors enter the request's error list as any engine error does. ReportError takes the table's
  // row of the status (an empty detail keeps the table's detail); AddErrorFields a record made of
  // the values given.
  virtual void ReportError(Status status, const CText& detail) = 0;
  virtual void AddErrorFields(ErrorClass errorClass, int32_t number, int32_t subCode,
                              const CText& message, const CText& detail) = 0;

  // Whether the request has run past its time; a running script is stopped then.
  virtual bool HasTimedOut() = 0;

  // The notices that tell the host that the request is blocked. EndBlockingCall answers false when
  // it ended a blocking call, true when none was under way.
  virtual void BeginBlockingCall() = 0;
  virtual bool EndBlockingCall() = 0;

  // The server's variables seen by this request. FindVariable resolves a name (which may carry a
  // "scope$" prefix and a subscript) and a scope word or key: Ok with out null when nothing is
  // found, a failure status after reporting it. The scope is rewritten into the key it resolved to.
  // out is a handle that the caller owns.
  virtual Status FindVariable(CText& name, CText& scope, std::unique_ptr<Variable>& out) = 0;
  // Assigns a value; a variable reference as value copies the array it names. Errors are reported
  // into the request's list, the status answers them too.
  virtual Status SetVariable(CText& name, CText& scope, const CText& value) = 0;

  // The server's local store and this request's key in it, where the arrays that scripts hand to
  // setVariable are built before they are copied.
  virtual VariableStore& GetLocalStore() = 0;
  virtual void GetLocalKey(CText& out) = 0;
  // A name for a temporary variable of the request: "__t" and a counter.
  virtual void NewTempName(CText& out) = 0;
  // The text "<@__REF name=... userref=...>" that stands for the variable in a value.
  virtual void MakeVariableReference(CText& out, const Variable& variable) = 0;

  // The server's script contexts of the local scopes.
  virtual JavaScriptScopes& GetScriptScopes() = 0;

 protected:
  ~TScriptHost() = default;
};

}  // namespace velmo
