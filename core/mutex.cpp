#include "core/mutex.h"

namespace velmo {

TWin32Mutex::TWin32Mutex(int noMutex) : open_(noMutex == 0) {}

int TWin32Mutex::Lock() {
  if (!open_.load(std::memory_order_acquire)) return 1;
  const std::thread::id self = std::this_thread::get_id();
  if (holder_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return 0;
  }
  held_.lock();
  // Closed while this thread waited.
  if (!open_.load(std::memory_order_acquire)) {
    held_.unlock();
    return 1;
  }
  holder_.store(self, std::memory_order_relaxed);
  depth_ = 1;
  return 0;
}

int TWin32Mutex::Unlock() {
  if (holder_.load(std::memory_order_relaxed) != std::this_thread::get_id()) return 1;
  if (--depth_ == 0) {
    holder_.store(std::thread::id(), std::memory_order_relaxed);
    held_.unlock();
  }
  return 0;
}

int TWin32Mutex::Close() {
  if (!open_.load(std::memory_order_acquire)) return 1;
  if (holder_.load(std::memory_order_relaxed) == std::this_thread::get_id()) return 1;
  // Another thread holds it.
  if (!held_.try_lock()) return 1;
  open_.store(false, std::memory_order_release);
  // The threads waiting for it get it in turn, find it closed and fail.
  held_.unlock();
  return 0;
}

TWin32MutexLock::TWin32MutexLock(TWin32Mutex* mutex)
    : mutex_(mutex), locked_(mutex != nullptr && mutex->Lock() == 0) {}

TWin32MutexLock::~TWin32MutexLock() {
  if (locked_) (void)mutex_->Unlock();
}

}  // namespace velmo
