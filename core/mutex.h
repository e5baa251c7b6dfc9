#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace velmo {

// The program's one lock: recursive, released only by its holder, waited for without a time
// limit. The operations answer 0 on success and 1 on failure; a mutex made with noMutex set, or
// closed, fails every operation.
//
// Taking and releasing a lock that no one else wants costs one atomic operation each way: the
// stores lock it once for every row a driver fetches.
class TWin32Mutex {
 public:
  explicit TWin32Mutex(int noMutex = 0);
  TWin32Mutex(const TWin32Mutex&) = delete;
  TWin32Mutex& operator=(const TWin32Mutex&) = delete;

  [[nodiscard]] int Lock();
  // 1 when the calling thread does not hold the mutex.
  [[nodiscard]] int Unlock();
  // After Close the mutex is gone, and threads waiting for it fail; closing a mutex that a thread
  // holds fails.
  [[nodiscard]] int Close();

 private:
  // Held by the holder from its first Lock to its last Unlock.
  std::mutex held_;
  std::atomic<bool> open_;
  // Only the holder writes its own id here, and clears it before it lets go, so a thread that
  // reads its own id holds the mutex.
  std::atomic<std::thread::id> holder_{};
  // Written and read by the holder alone.
  uint32_t depth_ = 0;
};

// Holds a mutex for the life of a scope, however the scope is left.
class TWin32MutexLock {
 public:
  explicit TWin32MutexLock(TWin32Mutex* mutex);
  ~TWin32MutexLock();
  TWin32MutexLock(const TWin32MutexLock&) = delete;
  TWin32MutexLock& operator=(const TWin32MutexLock&) = delete;

 private:
  TWin32Mutex* mutex_;
  bool locked_;
};

}  // namespace velmo
