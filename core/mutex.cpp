#include "core/mutex.h"

namespace velmo {

TWin32Mutex::TWin32Mutex(int noMutex) : open_(noMutex == 0) {}

int TWin32Mutex::Lock() {
  std::unique_lock lock(guard_);
  if (!open_) return 1;
  std::thread::id self = std::this_thread::get_id();
  if (depth_ > 0 && holder_ == self) {
    ++depth_;
    return 0;
  }
  released_.wait(lock, [this] { return depth_ == 0 || !open_; });
  if (!open_) return 1;
  holder_ = self;
  depth_ = 1;
  return 0;
}

int TWin32Mutex::Unlock() {
  std::unique_lock lock(guard_);
  if (!open_ || depth_ == 0 || holder_ != std::this_thread::get_id()) return 1;
  if (--depth_ == 0) {
    holder_ = {};
    lock.unlock();
    released_.notify_one();
  }
  return 0;
}

int TWin32Mutex::Close() {
  std::unique_lock lock(guard_);
  if (!open_ || depth_ > 0) return 1;
  open_ = false;
  lock.unlock();
  released_.notify_all();
  return 0;
}

TWin32MutexLock::TWin32MutexLock(TWin32Mutex* mutex)
    : mutex_(mutex), locked_(mutex != nullptr && mutex->Lock() == 0) {}

TWin32MutexLock::~TWin32MutexLock() {
  if (locked_) (void)mutex_->Unlock();
}

}  // namespace velmo
