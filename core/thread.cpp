#include "core/thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include <fmt/printf.h>

#include "core/exception.h"

namespace velmo {
namespace {

std::mutex g_sinkMutex;
std::function<void(std::string_view)> g_sink;

void DebugOutput(std::string_view line) {
  std::lock_guard lock(g_sinkMutex);
  if (g_sink) {
    g_sink(line);
  } else {
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

}  // namespace

void SetThreadDebugOutput(std::function<void(std::string_view)> sink) {
  std::lock_guard lock(g_sinkMutex);
  g_sink = std::move(sink);
}

// What the body's thread and the controlling thread share; it outlives the object when Stop
// detaches a body that is still running.
struct TWin32Thread::Shared {
  std::function<int32_t()> body;
  std::thread thread;

  std::mutex mutex;
  std::condition_variable changed;
  State state = kNone;
  bool released = false;   // a suspended body may run
  bool cancelled = false;  // a suspended body must not run
  bool ended = false;
  int32_t exitCode = -1;
  pid_t tid = 0;

  void Entry();
};

void TWin32Thread::Shared::Entry() {
  {
    std::unique_lock lock(mutex);
    tid = gettid();
    changed.notify_all();
    changed.wait(lock, [this] { return released || cancelled; });
    if (cancelled) {
      ended = true;
      changed.notify_all();
      return;
    }
  }

  int32_t result = -1;
  try {
    auto call = [this, &result] { result = body(); };
    RunTranslatingFaults(call);
  } catch (TExWin32Exception* fault) {
    std::unique_ptr<TExWin32Exception> owned(fault);
    result = -1;
    if (fault == nullptr) {
      DebugOutput("TExWin32Exception with no information\n");
    } else {
      DebugOutput(fmt::sprintf("%s -- Code: 0x%08x -- Flags: 0x%08x -- Address: 0x%08x\n",
                               fault->Message(), fault->ExceptionCode(), fault->ExceptionFlags(),
                               fault->ExceptionAddress()));
    }
  } catch (TExError* error) {
    delete error;
    result = -1;
    DebugOutput("Unhandled exception in TWin32Thread\n");
  } catch (...) {
    result = -1;
    DebugOutput("Unhandled exception in TWin32Thread\n");
  }

  std::lock_guard lock(mutex);
  exitCode = result;
  state = kFinished;
  ended = true;
  changed.notify_all();
}

TWin32Thread::TWin32Thread(Callback callback, intptr_t userData)
    : callback_(callback), userData_(userData) {
  Invalidate();
}

TWin32Thread::~TWin32Thread() { (void)Stop(-1); }

TWin32Thread* TWin32Thread::Start(unsigned creationFlags) {
  if (shared_) return this;
  auto shared = std::make_shared<Shared>();
  if (callback_ != nullptr) {
    shared->body = [callback = callback_, userData = userData_] { return callback(userData); };
  } else {
    shared->body = [this] { return Run(); };
  }
  bool suspended = (creationFlags & kCreateSuspended) != 0;
  shared->state = suspended ? kSuspended : kRunning;
  shared->released = !suspended;
  try {
    shared->thread = std::thread([shared] { shared->Entry(); });
  } catch (const std::system_error&) {
    Invalidate();
    return this;
  }
  shared_ = std::move(shared);
  Validate();
  return this;
}

int TWin32Thread::Resume() {
  if (!shared_) return 0;
  std::lock_guard lock(shared_->mutex);
  if (shared_->state != kSuspended) return 0;
  shared_->state = kRunning;
  shared_->released = true;
  shared_->changed.notify_all();
  return 1;
}

int TWin32Thread::Stop(int32_t /*exitCode*/) {
  if (!IsValid() || !shared_) return 0;
  bool ended;
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->state == kSuspended) {
      shared_->cancelled = true;
      shared_->changed.notify_all();
    }
    ended = shared_->ended || shared_->cancelled;
  }
  if (ended) {
    shared_->thread.join();
  } else {
    shared_->thread.detach();
  }
  shared_.reset();
  Invalidate();
  return 1;
}

int TWin32Thread::SetPriority(int priority) {
  if (!shared_) return 0;
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait(lock, [this] { return shared_->tid != 0; });
  // Under the lock a body that has not ended is still alive, so its id names it.
  if (shared_->ended) return 1;
  errno = 0;
  const int own = getpriority(PRIO_PROCESS, 0);  // the calling thread's nice value
  if (own == -1 && errno != 0) return 0;
  int nice = std::clamp(own - priority * 5, -20, 19);
  return setpriority(PRIO_PROCESS, static_cast<id_t>(shared_->tid), nice) == 0 ? 1 : 0;
}

int32_t TWin32Thread::Wait(unsigned milliseconds) {
  if (!shared_) return -1;
  std::unique_lock lock(shared_->mutex);
  auto ended = [this] { return shared_->ended; };
  if (milliseconds == kInfinite) {
    shared_->changed.wait(lock, ended);
    return kWaitObject0;
  }
  bool done = shared_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ended);
  return done ? kWaitObject0 : kWaitTimeout;
}

TWin32Thread::State TWin32Thread::GetState() const {
  if (!shared_) return kNone;
  std::lock_guard lock(shared_->mutex);
  return shared_->state;
}

int32_t TWin32Thread::GetExitCode() const {
  if (!shared_) return -1;
  std::lock_guard lock(shared_->mutex);
  return shared_->exitCode;
}

}  // namespace velmo
