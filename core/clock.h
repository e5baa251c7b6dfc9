#pragma once

#include <chrono>
#include <ctime>
#include <optional>

namespace velmo {

// The one clock of the program: the wall clock for dates and log lines, and the time since the
// system started for ticks and timeouts. Tests set both with a CFakeClock.
std::chrono::system_clock::time_point WallClockNow();
std::chrono::milliseconds UptimeNow();

// The local calendar time of a moment.
std::tm LocalTime(std::chrono::system_clock::time_point when);

// strftime in the "C" locale, whatever locale the process runs in: the characters written into
// buffer (terminated), 0 when the result does not fit.
size_t FormatTimeInCLocale(char* buffer, size_t size, const char* format, const std::tm& time);

// While one of these lives the clock answers its readings and moves only when told.
class CFakeClock {
 public:
  explicit CFakeClock(std::chrono::system_clock::time_point wall,
                      std::chrono::milliseconds uptime = std::chrono::milliseconds(0));
  ~CFakeClock();
  CFakeClock(const CFakeClock&) = delete;
  CFakeClock& operator=(const CFakeClock&) = delete;

  void Advance(std::chrono::milliseconds step);
};

}  // namespace velmo
