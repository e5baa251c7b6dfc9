#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include <fmt/printf.h>

namespace velmo {

// The engine's process-wide diagnostic log. Nothing in the program opens it: the host sets the
// descriptor, the process number and the hook, then switches it on. While it is off, callers write
// nothing.
using EngineLogHook = void (*)(const char* category, const char* message, intptr_t hookData);

struct EngineLogState {
  std::atomic<int32_t> enabled{0};
  EngineLogHook hook = nullptr;
  intptr_t hookData = 0;
  uint32_t processNumber = 0;
  int32_t spare = 0;
};

extern EngineLogState g_engineLog;
// Where the lines go; standard error until the host says otherwise.
extern std::atomic<int> g_logDescriptor;

// The enabled flag under the name that callers test.
inline std::atomic<int32_t>& g_logEnabled = g_engineLog.enabled;

inline bool LogEnabled() { return g_engineLog.enabled.load(std::memory_order_relaxed) != 0; }

// Writes "[%5u] YYYY-MM-DD hh:mm:ss ": the process number and the local time.
void WriteLogPrefix();

// Writes the category in a column of ten, a blank, the message (at most 511 bytes), ".\n", and then
// hands category and message to the hook.
void LogMessage(const char* category, const std::string& message);

// A format that does not fit its arguments is logged as it stands; a log line never throws.
template <typename... Args>
void LogFormat(const char* category, const char* format, const Args&... args) {
  std::string message;
  try {
    message = fmt::sprintf(format, args...);
  } catch (const fmt::format_error&) {
    message = format;
  }
  LogMessage(category, message);
}

// One whole line, prefix included, when the log is on.
template <typename... Args>
void LogLine(const char* category, const char* format, const Args&... args) {
  if (!LogEnabled()) return;
  WriteLogPrefix();
  LogFormat(category, format, args...);
}

void SetEngineLogSpare(int32_t value);
int32_t GetEngineLogSpare();

[[noreturn]] void ExitProcessWithFailure();

}  // namespace velmo
