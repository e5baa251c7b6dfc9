// Server-side JavaScript for the request: the script bridge reaches the request through
// TRequestContext::ScriptHost.

#include "engine/request/request_context.h"
#include "engine/script/java_script_bridge.h"

namespace velmo {

// The null check on server_ is what lets the ScriptHost methods below use that pointer unchecked;
// a host built anywhere else needs the same check first.
void TRequestContext::RunScript(CText& script, const CText& scope, bool block) {
  if (server_ == nullptr) {
    // Scripts keep their state in the server's stores; without a server none can run.
    script.Empty();
    ReportError(Status::ScriptRuntimeFailed, nullptr);
    return;
  }
  // The host holds a reference to this request and lives on the stack, so nothing may keep it
  // after the call returns.
  ScriptHost host(*this);
  // The qualifier is needed: inside this member, a plain RunScript would find the member itself
  // and not the free function.
  velmo::RunScript(host, script, scope, block);
}

void TRequestContext::ScriptHost::ReportError(Status status, const CText& detail) {
  request_.ReportError(status, detail);
}

void TRequestContext::ScriptHost::AddErrorFields(ErrorClass errorClass, int32_t number,
                                                 int32_t subCode, const CText& message,
                                                 const CText& detail) {
  request_.AddErrorFields(errorClass, number, subCode, message.GetString(), detail.GetString());
}

// Asked repeatedly while a script runs, since the watchdog requests an interrupt about every 10
// ms, so it should stay cheap.
bool TRequestContext::ScriptHost::HasTimedOut() { return request_.HasTimedOut(); }

void TRequestContext::ScriptHost::BeginBlockingCall() { request_.BeginBlockingCall(); }

bool TRequestContext::ScriptHost::EndBlockingCall() { return request_.LeaveBlockingCall(); }

Status TRequestContext::ScriptHost::FindVariable(CText& name, CText& scope,
                                                 std::unique_ptr<Variable>& out) {
  // The lookup also reports which store held the variable; scripts get only the variable and the
  // status, so that answer is dropped.
  VariableStore* store = nullptr;
  return request_.server_->FindVariable(&request_, name, scope, &out, &store);
}

Status TRequestContext::ScriptHost::SetVariable(CText& name, CText& scope, const CText& value) {
  return request_.server_->SetVariable(&request_, name, scope, value, nullptr);
}

VariableStore& TRequestContext::ScriptHost::GetLocalStore() {
  return request_.server_->LocalStore();
}

void TRequestContext::ScriptHost::GetLocalKey(CText& out) { out = request_.GetLocalKey(); }

void TRequestContext::ScriptHost::NewTempName(CText& out) { request_.NewTempName(out); }

void TRequestContext::ScriptHost::MakeVariableReference(CText& out, const Variable& variable) {
  request_.MakeVariableReference(out, variable);
}

// The server owns these scopes, and their id keys the script contexts that threads store, so
// contexts of two servers stay apart even under equal scope keys.
JavaScriptScopes& TRequestContext::ScriptHost::GetScriptScopes() {
  return request_.server_->ScriptScopes();
}

}  // namespace velmo
