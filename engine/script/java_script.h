#pragma once

// The script engine's own types; only the bridge's sources include this header. The engine of a
// thread knows nothing of hosts: the bridge (java_script_bridge.cpp) runs scripts for them on it.

#include <jsapi.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"

namespace velmo {

class JavaScript;
class TScriptHost;

// The key under which a scope's contexts are kept: as variable stores compare scope keys.
std::string ToScriptScopeKey(const char* scopeKey);

// Between these a context runs a script, and it is asked now and then to call the interrupt
// callback of its thread's engine.
void EnterScript(JSContext* cx);
void LeaveScript(JSContext* cx);

// What a thread's engine calls back into the code that runs scripts for hosts.
struct ScriptCallbacks {
  // Asked now and then while a script runs; false stops the script.
  bool (*interrupt)(JSContext* cx);
  // Reports the pending exception of a promise job that failed, and clears it.
  void (*reportFailure)(JSContext* cx);
};

// One execution context: a global object in a realm of its own, with the standard classes and
// the object "server" that scripts reach the request through. The request of the run under way is
// kept in reserved slots of both objects, and only while the run lasts, so a script that keeps
// "server" in a global variable of a stored context never reaches a request that has gone.
class JavaScriptContext {
 public:
  // Null when the engine cannot make the global object.
  static std::unique_ptr<JavaScriptContext> Make(JavaScript& owner);
  ~JavaScriptContext() = default;
  JavaScriptContext(const JavaScriptContext&) = delete;
  JavaScriptContext& operator=(const JavaScriptContext&) = delete;

  // Evaluates the script for the host and gives its result, empty after a failure, which has been
  // reported to the host.
  void Run(TScriptHost& host, const CText& script, bool noBlockingNotices, CText& result);

  bool IsRunning() const { return running_ > 0; }

 private:
  JavaScriptContext(JavaScript& owner, JSObject* global, JSObject* server);

  bool DefineServer(JSContext* cx);
  bool Evaluate(JSContext* cx, const CText& script, CText& result);

  JavaScript& owner_;
  JS::PersistentRootedObject global_;
  JS::PersistentRootedObject server_;
  int running_ = 0;
};

// The script engine of one thread: its JSContext and the contexts that it keeps for the local
// scopes of the servers (by JavaScriptScopes id and scope key). Made by the thread's first script,
// it lives as long as the thread.
class JavaScript {
 public:
  // The calling thread's engine, made with the callbacks when it has none; null when it cannot
  // be made (another script tries again) or once the engine of the process has been shut down.
  static JavaScript* ForThisThread(const ScriptCallbacks& callbacks);
  // Ends the calling thread's engine, when it has one.
  static void EndForThisThread();

  ~JavaScript();
  JavaScript(const JavaScript&) = delete;
  JavaScript& operator=(const JavaScript&) = delete;

  JSContext* GetContext() const { return cx_; }
  const ScriptCallbacks& GetCallbacks() const { return callbacks_; }

  std::unique_ptr<JavaScriptContext> NewContext() { return JavaScriptContext::Make(*this); }

  // The global in whose zone every context of the thread is made, so that the collector's
  // thresholds see them together and collect those that finished; null until the first is made.
  JSObject* GetZoneGlobal() const {
    return zoneGlobal_.initialized() ? zoneGlobal_.get() : nullptr;
  }
  void SetZoneGlobal(JSObject* global) { zoneGlobal_.init(cx_, global); }

  // The context kept for the scope, or null.
  JavaScriptContext* FindStored(uint64_t scopesId, const std::string& scopeKey);
  // Keeps the context for the scope and answers it.
  JavaScriptContext* Store(uint64_t scopesId, const std::string& scopeKey,
                           std::unique_ptr<JavaScriptContext> context);

  // Frees the contexts whose scopes have been released since the last call; a context that is
  // running is freed once it no longer runs.
  void FreeReleased();

  // A scope released on any thread; the owning thread frees its contexts at FreeReleased. An empty
  // key with all set stands for every scope of the server.
  struct Release {
    uint64_t scopesId;
    std::string scopeKey;
    bool all;
  };
  // Called with the process's registry locked.
  void QueueRelease(Release release) { released_.push_back(std::move(release)); }

 private:
  JavaScript(JSContext* cx, const ScriptCallbacks& callbacks) : cx_(cx), callbacks_(callbacks) {}

  using Key = std::pair<uint64_t, std::string>;
  void Forget(const Key& key);

  JSContext* cx_;
  ScriptCallbacks callbacks_;
  JS::PersistentRootedObject zoneGlobal_;
  std::map<Key, std::unique_ptr<JavaScriptContext>> stored_;
  // Released contexts that were running when their scope went.
  std::vector<std::unique_ptr<JavaScriptContext>> doomed_;
  // Guarded by the process's registry.
  std::vector<Release> released_;
};

}  // namespace velmo
