/*
 * Checks mutexes, worker threads, the turning of memory faults into C++ exceptions and the
 * formatting of error messages. Callbacks given to a thread capture nothing, so the flags and
 * counters they share with a test are static atomics, reset at the top of that test. Faults come
 * from one helper that writes to address zero. On a worker thread such a fault ends the body with
 * exit code -1 and one debug line; inside RunTranslatingFaults it arrives as a thrown
 * TExWin32Exception pointer, which the catcher has to own. Where threads must meet, the tests use
 * flags, joins or a barrier, and sleeps only widen a time window.
 */
#include "core/thread.h"

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/mutex.h"

namespace velmo {
namespace {

using namespace std::chrono_literals;

// Faults on purpose; the sanitizers must not catch the access first.
__attribute__((no_sanitize("address", "undefined"))) void WriteThroughNull() {
  // The address is read from a volatile variable, so the compiler cannot see a constant null and
  // drop the store or put something else in its place.
  volatile uintptr_t zero = 0;
  *reinterpret_cast<volatile int*>(zero) = 1;
}

// Gathers the debug lines of threads for as long as it lives. Declare it before the thread in a
// test, so that the thread is destroyed first. The string has no lock, so it is read only after
// Wait has reported the end of the body.
class CapturedDebugOutput {
 public:
  CapturedDebugOutput() {
    SetThreadDebugOutput([this](std::string_view line) { lines_ += line; });
  }
  // The installed callback holds this object's address and has to be gone before lines_ is
  // destroyed.
  ~CapturedDebugOutput() { SetThreadDebugOutput(nullptr); }
  const std::string& Lines() const { return lines_; }

 private:
  std::string lines_;
};

TEST(MutexTest, WithoutMutexEveryOperationFails) {
  TWin32Mutex mutex(1);
  // Mutex calls answer 0 for success and 1 for failure, the reverse of a bool.
  EXPECT_EQ(mutex.Lock(), 1);
  EXPECT_EQ(mutex.Unlock(), 1);
  EXPECT_EQ(mutex.Close(), 1);
}

TEST(MutexTest, IsRecursiveAndReleasedOnlyByItsHolder) {
  TWin32Mutex mutex;
  ASSERT_EQ(mutex.Lock(), 0);
  // The second lock raises the hold count to 2. The first unlock below leaves 1, so the other
  // thread stays blocked until the second one brings it to 0.
  ASSERT_EQ(mutex.Lock(), 0);

  std::atomic<bool> acquired{false};
  std::thread other([&] {
    // A refused unlock must not lower the count either, or the other thread would get in one
    // unlock too early.
    EXPECT_EQ(mutex.Unlock(), 1);  // not the holder
    EXPECT_EQ(mutex.Lock(), 0);
    acquired = true;
    EXPECT_EQ(mutex.Unlock(), 0);
  });
  EXPECT_EQ(mutex.Unlock(), 0);
  // Gives the other thread time to reach its blocking Lock. If it is slow, the check below still
  // passes, so a busy machine causes no false failure.
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(acquired) << "one unlock of two must not release the mutex";
  EXPECT_EQ(mutex.Unlock(), 0);
  // The join comes first because the other thread may still hold the mutex until it ends, and the
  // next checks need it to be free.
  other.join();
  EXPECT_TRUE(acquired);
  EXPECT_EQ(mutex.Unlock(), 1);  // nobody holds it now
  EXPECT_EQ(mutex.Close(), 0);
  EXPECT_EQ(mutex.Lock(), 1);
}

TEST(MutexTest, ScopeLockReleasesWhenAnExceptionPasses) {
  TWin32Mutex mutex;
  try {
    TWin32MutexLock lock(&mutex);
    throw 1;
  } catch (int) {
  }
  // The check needs a second thread: the mutex is recursive, so its holder could lock it again
  // even if the scope lock had leaked. A leak would show as a hang in the join.
  std::thread other([&] {
    EXPECT_EQ(mutex.Lock(), 0);
    EXPECT_EQ(mutex.Unlock(), 0);
  });
  other.join();
}

TEST(ThreadTest, NeverStartedThreadHasNothingToStopOrWaitFor) {
  TWin32Thread thread;
  EXPECT_FALSE(thread.IsValid());
  EXPECT_EQ(thread.Stop(-1), 0);
  // Without a thread Wait gives -1, which is distinct from both the finished and the timeout
  // result, while Stop and SetPriority answer 0.
  EXPECT_EQ(thread.Wait(1000), -1);
  EXPECT_EQ(thread.SetPriority(TWin32Thread::kPriorityNormal), 0);
  EXPECT_EQ(thread.GetState(), TWin32Thread::kNone);
}

TEST(ThreadTest, CallbackRunsToTheEndAndCanBeStartedAgain) {
  static std::atomic<int> runs{0};
  runs = 0;
  // The constructor's second argument is handed to the callback as data. The callback returns it,
  // so 42 comes back as the exit code.
  TWin32Thread thread(
      [](intptr_t data) -> int32_t {
        ++runs;
        return static_cast<int32_t>(data);
      },
      42);
  for (int round = 1; round <= 2; ++round) {
    thread.Start();
    EXPECT_TRUE(thread.IsValid());
    // The short callback may already have returned here; a thread that has finished but was not
    // stopped is expected to take a priority all the same.
    EXPECT_EQ(thread.SetPriority(TWin32Thread::kPriorityNormal), 1);
    EXPECT_EQ(thread.Wait(TWin32Thread::kInfinite), TWin32Thread::kWaitObject0);
    EXPECT_EQ(thread.GetState(), TWin32Thread::kFinished);
    EXPECT_EQ(thread.GetExitCode(), 42);
    // Waiting leaves the finished thread attached, so its state and exit code can still be read.
    // Stop lets go of it, and the second round then starts the same object again.
    EXPECT_EQ(thread.Stop(-1), 1);
    EXPECT_FALSE(thread.IsValid());
    EXPECT_EQ(thread.GetState(), TWin32Thread::kNone);
    EXPECT_EQ(runs, round);
  }
}

// Priorities are relative to the controlling thread: normal is its own nice value, so an
// unprivileged process that runs niced can still set it.
TEST(ThreadTest, PriorityIsRelativeToTheCaller) {
  // A handshake with the body: bodyNice sets ask, the body stores its nice value in seen and only
  // then clears ask, so seen is fresh once ask is false. The initial -100 lies outside the nice
  // range and cannot pass for a reading.
  static std::atomic<bool> ask{false};
  static std::atomic<bool> done{false};
  static std::atomic<int> seen{-100};
  ask = false;
  done = false;
  // On Linux this call changes the nice value of the calling thread alone, so a thread made for
  // the purpose keeps the test runner's own priority untouched.
  std::thread controller([] {
    ASSERT_EQ(setpriority(PRIO_PROCESS, 0, 3), 0);  // lowering one's own priority is always allowed
    TWin32Thread thread([](intptr_t) -> int32_t {
      while (!done) {
        if (ask) {
          seen = getpriority(PRIO_PROCESS, 0);
          ask = false;
        }
        std::this_thread::sleep_for(1ms);
      }
      return 0;
    });
    thread.Start();
    auto bodyNice = [] {
      ask = true;
      while (ask) std::this_thread::sleep_for(1ms);
      return seen.load();
    };
    // The controller runs at nice 3. Priority -1 adds 5 to that and gives 8; normal adds nothing
    // and gives 3.
    EXPECT_EQ(thread.SetPriority(-1), 1);
    EXPECT_EQ(bodyNice(), 8);
    EXPECT_EQ(thread.SetPriority(TWin32Thread::kPriorityNormal), 1);
    EXPECT_EQ(bodyNice(), 3);
    // The body loops until done is set, so the endless wait below would hang without this.
    done = true;
    EXPECT_EQ(thread.Wait(TWin32Thread::kInfinite), TWin32Thread::kWaitObject0);
  });
  controller.join();
}

TEST(ThreadTest, SuspendedBodyWaitsForResumeAndIsDroppedByStop) {
  static std::atomic<int> runs{0};
  runs = 0;
  TWin32Thread thread([](intptr_t) -> int32_t { return ++runs; });
  thread.Start(TWin32Thread::kCreateSuspended);
  EXPECT_EQ(thread.GetState(), TWin32Thread::kSuspended);
  // The body has not begun, so the wait can only run out. Stop then discards the pending run, and
  // runs stays 0.
  EXPECT_EQ(thread.Wait(20), TWin32Thread::kWaitTimeout);
  EXPECT_EQ(thread.Stop(-1), 1);
  EXPECT_EQ(runs, 0);

  thread.Start(TWin32Thread::kCreateSuspended);
  EXPECT_EQ(thread.Resume(), 1);
  EXPECT_EQ(thread.Wait(TWin32Thread::kInfinite), TWin32Thread::kWaitObject0);
  // A count of 1 rather than 2 also shows that the run dropped earlier did not start late.
  EXPECT_EQ(runs, 1);
}

// Has no callback, so starting it must reach the overridden Run, whose return value becomes the
// exit code.
class Worker : public TWin32Thread {
 public:
  int Run() override {
    ran_ = true;
    return 7;
  }
  std::atomic<bool> ran_{false};
};

TEST(ThreadTest, RunsItsOwnRunWithoutCallback) {
  Worker worker;
  worker.Start();
  EXPECT_EQ(worker.Wait(TWin32Thread::kInfinite), TWin32Thread::kWaitObject0);
  EXPECT_TRUE(worker.ran_);
  EXPECT_EQ(worker.GetExitCode(), 7);
}

TEST(ThreadTest, WorkerSurvivesANullDereference) {
  CapturedDebugOutput output;
  TWin32Thread thread([](intptr_t) -> int32_t {
    WriteThroughNull();
    return 0;
  });
  thread.Start();
  // Fatal on failure, since exit code and captured lines mean nothing while the body may still be
  // running.
  ASSERT_EQ(thread.Wait(TWin32Thread::kInfinite), TWin32Thread::kWaitObject0);
  EXPECT_EQ(thread.GetExitCode(), -1);
  EXPECT_EQ(thread.GetState(), TWin32Thread::kFinished);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the text after it open.
  EXPECT_EQ(output.Lines().rfind("General Protection Fault -- Code: 0xc0000005 -- Flags: ", 0), 0u)
      << output.Lines();
  EXPECT_EQ(std::count(output.Lines().begin(), output.Lines().end(), '\n'), 1);
}

TEST(ThreadTest, BodyThatThrowsFinishes) {
  CapturedDebugOutput output;
  // An exception that left the thread's entry function would end the process through
  // std::terminate, so the worker has to catch it and report -1, as it does for a fault.
  TWin32Thread thread([](intptr_t) -> int32_t { throw std::runtime_error("no"); });
  thread.Start();
  ASSERT_EQ(thread.Wait(TWin32Thread::kInfinite), TWin32Thread::kWaitObject0);
  EXPECT_EQ(thread.GetState(), TWin32Thread::kFinished);
  EXPECT_EQ(thread.GetExitCode(), -1);
  EXPECT_EQ(output.Lines(), "Unhandled exception in TWin32Thread\n");
}

TEST(ThreadTest, StopDetachesABodyThatOutlivesTheWait) {
  // Static, because the body goes on using these flags after the thread object and its block are
  // gone.
  static std::atomic<bool> release{false};
  static std::atomic<bool> finished{false};
  release = false;
  finished = false;
  {
    TWin32Thread thread([](intptr_t) -> int32_t {
      while (!release) std::this_thread::sleep_for(1ms);
      finished = true;
      return 0;
    });
    thread.Start();
    EXPECT_EQ(thread.Wait(10), TWin32Thread::kWaitTimeout);
    // The body is still looping here, so Stop cannot wait for its end; it gives the thread up and
    // the object becomes invalid at once.
    EXPECT_EQ(thread.Stop(-1), 1);
    EXPECT_FALSE(thread.IsValid());
  }
  release = true;  // the body ends after its object is gone, with its own state
  while (!finished) std::this_thread::sleep_for(1ms);
}

TEST(FaultTranslationTest, FaultReachesTheCallerAsAnException) {
  auto body = [] { WriteThroughNull(); };
  TExWin32Exception* caught = nullptr;
  try {
    RunTranslatingFaults(body);
  } catch (TExError* error) {
    // Faults are thrown as pointers. Catching the base type and narrowing it gives a plain test
    // failure if some other TExError arrives.
    caught = dynamic_cast<TExWin32Exception*>(error);
  }
  ASSERT_NE(caught, nullptr);
  std::unique_ptr<TExWin32Exception> owned(caught);
  EXPECT_EQ(caught->ExceptionCode(), kAccessViolation);
  // The write went to address zero, so a nonzero value shows that this is not the address written
  // to.
  EXPECT_NE(caught->ExceptionAddress(), 0u);
  EXPECT_EQ(caught->Message(), "General Protection Fault");

  // The guard is gone again: an ordinary exception passes through unchanged afterwards.
  auto thrower = [] { throw 5; };
  EXPECT_THROW(RunTranslatingFaults(thrower), int);
}

// The guard belongs to the thread: workers that fault at the same moment each get their own fault
// back, and a worker that does not fault is left alone.
TEST(FaultTranslationTest, WorkersFaultingTogetherEachCatchTheirOwn) {
  constexpr int kWorkers = 4;
  std::atomic<int> ready{0};
  std::atomic<int> caught{0};
  std::atomic<bool> calmFinished{false};
  // A barrier for five threads, four that fault and one that does not. It is passed inside the
  // guarded calls, so all five guards are active before the first fault.
  auto waitForAll = [&] {
    ++ready;
    while (ready < kWorkers + 1) std::this_thread::yield();
  };
  std::vector<std::thread> workers;
  for (int i = 0; i < kWorkers; ++i) {
    workers.emplace_back([&] {
      try {
        RunTranslatingFaults([&] {
          waitForAll();
          WriteThroughNull();
        });
      } catch (TExWin32Exception* fault) {
        std::unique_ptr<TExWin32Exception> owned(fault);
        if (fault->ExceptionCode() == kAccessViolation) ++caught;
      }
    });
  }
  std::thread calm([&] {
    RunTranslatingFaults([&] {
      waitForAll();
      // Keeps this guard open while the other four threads fault, which is when a fault sent to
      // the wrong thread would show.
      std::this_thread::sleep_for(20ms);
    });
    calmFinished = true;
  });
  for (std::thread& worker : workers) worker.join();
  calm.join();
  EXPECT_EQ(caught, kWorkers);
  EXPECT_TRUE(calmFinished);
}

TEST(FaultTranslationDeathTest, FaultOutsideAGuardedCallStillEndsTheProcess) {
  // In this style the child process runs the test again from its start, so the guarded call below
  // sets up the handlers there too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  RunTranslatingFaults([] {});  // the handlers are in place from here on
  EXPECT_DEATH(WriteThroughNull(), "");
}

TEST(ExceptionTest, MessageIsFormatted) {
  TExError error(3, "source", "%s has %d", "file", 2);
  EXPECT_EQ(error.Code(), 3);
  EXPECT_EQ(error.Source(), "source");
  EXPECT_EQ(error.Message(), "file has 2");

  // A format that does not fit its arguments leaves the message empty rather than throwing
  // something else in place of the error.
  EXPECT_EQ(TExError(1, "", "%d", "not a number").Message(), "");
  EXPECT_EQ(TExError(1, "", static_cast<const char*>(nullptr)).Message(), "");
  // 20000 characters are more than a message takes; the result is empty, not a shortened text.
  EXPECT_EQ(TExError(1, "", "%s", std::string(20000, 'x').c_str()).Message(), "");
}

}  // namespace
}  // namespace velmo
