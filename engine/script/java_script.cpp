#include "engine/script/java_script.h"

#include <js/Context.h>
#include <js/GCAPI.h>
#include <js/GlobalObject.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Object.h>
#include <js/Realm.h>
#include <js/Stack.h>
#include <jsfriendapi.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "data/variables/variable.h"
#include "engine/script/script_scopes.h"

namespace velmo {
namespace {

// The script heap of one thread. A smaller one does not hold the engine's own start-up.
constexpr uint32_t kHeapBytes = 32u << 20;

// How often a running script is asked whether its request has timed out. The engine asks only
// when another thread requests it.
constexpr auto kInterruptInterval = std::chrono::milliseconds(10);

// Asks every context that runs a script, from a thread of its own, to call its interrupt
// callback, which stops the script when the host says that the request has timed out.
class Watchdog {
 public:
  ~Watchdog() { Stop(); }

  void Enter(JSContext* cx) {
    std::lock_guard lock(mutex_);
    ++running_[cx];
    if (!thread_.joinable() && !stopped_) thread_ = std::thread([this] { Serve(); });
    wake_.notify_one();
  }

  void Leave(JSContext* cx) {
    std::lock_guard lock(mutex_);
    if (auto found = running_.find(cx); found != running_.end() && --found->second == 0) {
      running_.erase(found);
    }
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
      wake_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Serve() {
    std::unique_lock lock(mutex_);
    while (!stopped_) {
      if (running_.empty()) {
        wake_.wait(lock);
        continue;
      }
      wake_.wait_for(lock, kInterruptInterval);
      // A context leaves this map before its thread destroys it, so each one here is alive.
      for (const auto& [cx, depth] : running_) JS_RequestInterruptCallback(cx);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<JSContext*, int> running_;
  std::thread thread_;
  bool stopped_ = false;
};

// What the process shares: whether the engine has started or ended, the threads' engines, and
// the count of stored contexts by server and scope.
struct Registry {
  ~Registry() {
    // Every thread's engine has ended by now (those of the main thread end before statics), unless
    // a thread is still running at exit; the engine is then left as it is.
    std::lock_guard lock(mutex);
    watchdog.Stop();
    if (started && !shutDown && runtimes.empty()) JS_ShutDown();
  }

  std::mutex mutex;
  bool started = false;
  bool shutDown = false;
  std::vector<JavaScript*> runtimes;
  std::map<std::pair<uint64_t, std::string>, int32_t> counts;
  Watchdog watchdog;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

thread_local std::unique_ptr<JavaScript> t_engine;

// The native stack that scripts may use on this thread: all of it but a margin for the engine's
// own error handling and the frames of the caller, so that deep recursion ends in an error.
size_t StackQuota() {
  size_t size = 1u << 20;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* base = nullptr;
    if (pthread_attr_getstack(&attr, &base, &size) != 0) size = 1u << 20;
    pthread_attr_destroy(&attr);
  }
  constexpr size_t kMargin = 256u << 10;
  return size > 2 * kMargin ? size - kMargin : size / 2;
}

// Runs the engine's promise jobs in the realm of their global and reports what they throw.
class JobEnvironment final : public js::ScriptEnvironmentPreparer {
 public:
  void invoke(JS::HandleObject global, Closure& closure) override {
    JSContext* cx = CurrentContext();
    JSAutoRealm realm(cx, global);
    if (!closure(cx)) t_engine->GetCallbacks().reportFailure(cx);
  }

  static JSContext* CurrentContext() { return t_engine ? t_engine->GetContext() : nullptr; }
};

JobEnvironment g_jobEnvironment;

}  // namespace

std::string ToScriptScopeKey(const char* scopeKey) {
  return ToVariableKey(scopeKey == nullptr ? "" : scopeKey);
}

void EnterScript(JSContext* cx) { TheRegistry().watchdog.Enter(cx); }
void LeaveScript(JSContext* cx) { TheRegistry().watchdog.Leave(cx); }

JavaScript* JavaScript::ForThisThread(const ScriptCallbacks& callbacks) {
  if (t_engine) return t_engine.get();
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  if (registry.shutDown) return nullptr;
  if (!registry.started) {
    if (!JS_Init()) return nullptr;
    registry.started = true;
  }
  JSContext* cx = JS_NewContext(kHeapBytes);
  if (cx == nullptr) return nullptr;
  JS_SetNativeStackQuota(cx, StackQuota());
  // A script that fills the heap gets a full collection before it is refused, every time.
  JS_SetGCParameter(cx, JSGC_MIN_LAST_DITCH_GC_PERIOD, 0);
  if (!js::UseInternalJobQueues(cx) || !JS::InitSelfHostedCode(cx) ||
      !JS_AddInterruptCallback(cx, callbacks.interrupt)) {
    JS_DestroyContext(cx);
    return nullptr;
  }
  js::SetScriptEnvironmentPreparer(cx, &g_jobEnvironment);
  t_engine.reset(new JavaScript(cx, callbacks));
  registry.runtimes.push_back(t_engine.get());
  return t_engine.get();
}

void JavaScript::EndForThisThread() { t_engine.reset(); }

JavaScript::~JavaScript() {
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase(registry.runtimes, this);
    for (const auto& [key, context] : stored_) {
      if (auto found = registry.counts.find(key); found != registry.counts.end()) {
        if (--found->second <= 0) registry.counts.erase(found);
      }
    }
  }
  // Every global goes before its context.
  stored_.clear();
  doomed_.clear();
  if (zoneGlobal_.initialized()) zoneGlobal_.reset();
  JS_DestroyContext(cx_);
}

JavaScriptContext* JavaScript::FindStored(uint64_t scopesId, const std::string& scopeKey) {
  auto found = stored_.find(Key(scopesId, scopeKey));
  return found == stored_.end() ? nullptr : found->second.get();
}

JavaScriptContext* JavaScript::Store(uint64_t scopesId, const std::string& scopeKey,
                                     std::unique_ptr<JavaScriptContext> context) {
  Key key(scopesId, scopeKey);
  JavaScriptContext* kept = context.get();
  Forget(key);
  stored_.emplace(key, std::move(context));
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  ++registry.counts[key];
  return kept;
}

void JavaScript::Forget(const Key& key) {
  auto found = stored_.find(key);
  if (found == stored_.end()) return;
  if (found->second->IsRunning()) doomed_.push_back(std::move(found->second));
  stored_.erase(found);
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  if (auto count = registry.counts.find(key); count != registry.counts.end()) {
    if (--count->second <= 0) registry.counts.erase(count);
  }
}

void JavaScript::FreeReleased() {
  std::vector<Release> released;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    released.swap(released_);
  }
  for (const Release& release : released) {
    if (!release.all) {
      Forget(Key(release.scopesId, release.scopeKey));
      continue;
    }
    for (auto it = stored_.lower_bound(Key(release.scopesId, std::string()));
         it != stored_.end() && it->first.first == release.scopesId;) {
      const Key key = (it++)->first;
      Forget(key);
    }
  }
  std::erase_if(doomed_, [](const auto& context) { return !context->IsRunning(); });
}

JavaScriptScopes::JavaScriptScopes() {
  static std::atomic<uint64_t> next{1};
  id_ = next++;
}

JavaScriptScopes::~JavaScriptScopes() {
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (JavaScript* runtime : registry.runtimes) runtime->QueueRelease({id_, std::string(), true});
  }
  if (t_engine) t_engine->FreeReleased();
}

void JavaScriptScopes::ReleaseScope(const char* scopeKey) {
  {
    const std::string key = ToScriptScopeKey(scopeKey);
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (JavaScript* runtime : registry.runtimes) runtime->QueueRelease({id_, key, false});
  }
  if (t_engine) t_engine->FreeReleased();
}

int32_t JavaScriptScopes::CountContexts(const char* scopeKey) const {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto found = registry.counts.find({id_, ToScriptScopeKey(scopeKey)});
  return found == registry.counts.end() ? 0 : found->second;
}

bool ShutDownJavaScript() {
  JavaScript::EndForThisThread();
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  if (!registry.runtimes.empty()) return false;
  if (registry.shutDown) return true;
  registry.watchdog.Stop();
  if (registry.started) JS_ShutDown();
  registry.shutDown = true;
  return true;
}

}  // namespace velmo
