#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace velmo {

// One "valid" flag behind three virtual operations.
class TValidator {
 public:
  TValidator() = default;
  virtual void Invalidate() { valid_ = 0; }
  virtual void Validate() { valid_ = 1; }
  virtual int IsValid() const { return valid_; }

 protected:
  ~TValidator() = default;

 private:
  int valid_ = 1;
};

// A thread that runs a callback, or its own Run, with processor faults in the body translated
// into TExWin32Exception (exception.h). The object is driven from one controlling thread.
//
// A thread cannot be ended by force safely. Stop on a body that has not returned detaches it: it
// runs on with its state kept alive and the object forgets it. A body that runs the object's own
// Run may then outlive the object, so a subclass makes Run return (and waits for it) before it
// goes away.
class TWin32Thread : public TValidator {
 public:
  using Callback = int32_t (*)(intptr_t userData);

  enum State : int32_t { kNone = 0, kSuspended = 1, kFinished = 2, kRunning = 3 };

  static constexpr unsigned kCreateSuspended = 0x4;
  static constexpr int kPriorityNormal = 0;
  static constexpr unsigned kWaitObject0 = 0;
  static constexpr unsigned kWaitTimeout = 258;
  static constexpr unsigned kInfinite = 0xFFFFFFFF;

  explicit TWin32Thread(Callback callback = nullptr, intptr_t userData = 0);
  virtual ~TWin32Thread();
  TWin32Thread(const TWin32Thread&) = delete;
  TWin32Thread& operator=(const TWin32Thread&) = delete;

  // Starts the body, or holds it until Resume when the flags ask for kCreateSuspended. A thread
  // that cannot be created leaves the object not valid, in state kNone.
  TWin32Thread* Start(unsigned creationFlags = 0);
  // Lets a suspended body run; 0 when there is none.
  int Resume();
  // 0 when no thread was started. Otherwise forgets the thread (joining a finished one, detaching
  // one that still runs, dropping a suspended body unrun) and answers 1. State kNone after.
  int Stop(int32_t exitCode);
  // Windows-style priority (-2 lowest to 2 highest), relative to the calling thread's: it becomes
  // the body's nice value, normal (0) being the caller's own. 0 when there is no thread or the
  // system refuses it (only a privileged process may raise a priority above its own).
  int SetPriority(int priority);
  // kWaitObject0 once the body has ended, kWaitTimeout after the given time, -1 without a thread.
  int32_t Wait(unsigned milliseconds);

  State GetState() const;
  // The body's exit code: -1 until it returns, and when it fails.
  int32_t GetExitCode() const;

  virtual int Run() { return -1; }

 private:
  struct Shared;

  Callback callback_;
  intptr_t userData_;
  std::shared_ptr<Shared> shared_;
};

// Where a thread's unhandled exceptions are described; standard error unless a test says
// otherwise. The sink receives one whole line.
void SetThreadDebugOutput(std::function<void(std::string_view line)> sink);

}  // namespace velmo
