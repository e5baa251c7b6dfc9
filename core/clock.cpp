/*
 * Answers the time of day and the time since the system started, either from the system or from
 * the readings a CFakeClock has set. Its constructor, Advance and destructor change these readings
 * under g_clockMutex; both readers test the atomic flag first and take the lock only when it is
 * set.
 */
#include "core/clock.h"

#include <locale.h>

#include <atomic>
#include <mutex>

namespace velmo {
namespace {

struct FakeReadings {
  std::chrono::system_clock::time_point wall;
  std::chrono::milliseconds uptime;
};

std::mutex g_clockMutex;
std::optional<FakeReadings> g_fake;
// Whether g_fake may hold readings: the real clock is read without taking the lock, as the store
// reads it for every row that a driver fetches.
std::atomic<bool> g_faked{false};

}  // namespace

std::chrono::system_clock::time_point WallClockNow() {
  if (g_faked.load(std::memory_order_acquire)) {
    std::lock_guard lock(g_clockMutex);
    // The fake may have ended between the flag test and the lock, so the readings are checked
    // again; if they are gone, the real clock answers.
    if (g_fake) return g_fake->wall;
  }
  return std::chrono::system_clock::now();
}

std::chrono::milliseconds UptimeNow() {
  if (g_faked.load(std::memory_order_acquire)) {
    std::lock_guard lock(g_clockMutex);
    if (g_fake) return g_fake->uptime;
  }
  timespec now{};
  // CLOCK_BOOTTIME goes on counting while the system is suspended, unlike CLOCK_MONOTONIC.
  clock_gettime(CLOCK_BOOTTIME, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::nanoseconds(now.tv_nsec));
}

std::tm LocalTime(std::chrono::system_clock::time_point when) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

size_t FormatTimeInCLocale(char* buffer, size_t size, const char* format, const std::tm& time) {
  // Made once, on the first call, and kept for the rest of the process.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strftime_l(buffer, size, format, &time, cLocale);
}

CFakeClock::CFakeClock(std::chrono::system_clock::time_point wall,
                       std::chrono::milliseconds uptime) {
  std::lock_guard lock(g_clockMutex);
  g_fake = FakeReadings{wall, uptime};
  g_faked.store(true, std::memory_order_release);
}

CFakeClock::~CFakeClock() {
  std::lock_guard lock(g_clockMutex);
  g_faked.store(false, std::memory_order_release);
  g_fake.reset();
}

void CFakeClock::Advance(std::chrono::milliseconds step) {
  std::lock_guard lock(g_clockMutex);
  g_fake->wall += step;
  g_fake->uptime += step;
}

}  // namespace velmo
