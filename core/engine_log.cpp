#include "core/engine_log.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "core/clock.h"

namespace velmo {

EngineLogState g_engineLog;
std::atomic<int> g_logDescriptor{STDERR_FILENO};

namespace {

constexpr size_t kMaxMessage = 511;

void WriteAll(std::string_view bytes) {
  int descriptor = g_logDescriptor.load();
  while (!bytes.empty()) {
    ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0) return;  // a log that cannot be written loses the line, nothing else
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace

void WriteLogPrefix() {
  std::tm local = LocalTime(WallClockNow());
  WriteAll(fmt::sprintf("[%5u] %04d-%02d-%02d %02d:%02d:%02d ", g_engineLog.processNumber,
                        local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec));
}

void LogMessage(const char* category, const std::string& message) {
  std::string_view text(message);
  if (text.size() > kMaxMessage) text = text.substr(0, kMaxMessage);
  // One write for the rest of the line, so that lines of several threads interleave less.
  WriteAll(fmt::sprintf("%-10.10s %s.\n", category, text));
  if (g_engineLog.hook != nullptr) {
    std::string cut(text);
    g_engineLog.hook(category, cut.c_str(), g_engineLog.hookData);
  }
}

void SetEngineLogSpare(int32_t value) { g_engineLog.spare = value; }

int32_t GetEngineLogSpare() { return g_engineLog.spare; }

void ExitProcessWithFailure() { std::exit(1); }

}  // namespace velmo
