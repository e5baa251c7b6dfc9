#pragma once

#include <cstdint>

namespace velmo {

// The script contexts that a server keeps for its local scopes: the global variables that scripts
// of a local scope define, kept from run to run. They are held apart from the variables, so no page
// or script can reach them. The server calls ReleaseScope whenever its local store deletes a scope
// (its scope-deleted hook), and the contexts of the scope go; whatever remains goes with this
// object. A context is freed on the thread that made it, at its next script or when it ends.
class JavaScriptScopes {
 public:
  JavaScriptScopes();
  ~JavaScriptScopes();
  JavaScriptScopes(const JavaScriptScopes&) = delete;
  JavaScriptScopes& operator=(const JavaScriptScopes&) = delete;

  void ReleaseScope(const char* scopeKey);

  // How many contexts are kept for the scope, over all threads; for tests and diagnostics.
  int32_t CountContexts(const char* scopeKey) const;

  // Identifies this object among the servers of the process.
  uint64_t GetId() const { return id_; }

 private:
  uint64_t id_;
};

// Ends the script engine of the process once every thread that ran scripts has ended (it also
// runs at exit); false while one is still alive. Scripts cannot run afterwards.
bool ShutDownJavaScript();

}  // namespace velmo
