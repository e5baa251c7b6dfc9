#include "engine/tags/status_tags.h"

#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "core/clock.h"
#include "core/mutex.h"
#include "engine/request/request_context.h"
#include "engine/tags/tag_support.h"

namespace velmo {
namespace {

// Milliseconds per engine tick, and ticks per millisecond.
constexpr double kMillisecondsPerTick = 16.666666666666668;
constexpr double kTicksPerMillisecond = 0.06;

std::string Unsigned(int32_t value) { return std::to_string(static_cast<uint32_t>(value)); }

void RefreshStatistics(TQueryServer& server) {
  TServerStatistics& statistics = server.Statistics();
  struct Counts {
    VariableHeapStore& store;
    TServerStatistics::Id scopes;
    TServerStatistics::Id variables;
  };
  for (const Counts& counts : {Counts{server.SharedStore(), TServerStatistics::NumUsersShared,
                                      TServerStatistics::NumVarsShared},
                               Counts{server.LocalStore(), TServerStatistics::NumUsersLocal,
                                      TServerStatistics::NumVarsLocal}}) {
    {
      TWin32MutexLock lock(&counts.store.GetMutex());
      statistics[counts.scopes] = counts.store.CountScopes();
    }
    TWin32MutexLock lock(&counts.store.GetMutex());
    statistics[counts.variables] = counts.store.CountVariables();
  }
  statistics.ClearProcessSizes();
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(WallClockNow().time_since_epoch()).count();
  statistics[TServerStatistics::UpTimeMinutes] =
      now > statistics.startTime ? static_cast<int32_t>((now - statistics.startTime) / 60) : 0;
}

// A whole signed decimal number, or nothing.
bool ReadMilliseconds(const CText& text, int64_t& out) {
  const std::string_view digits = TextView(text);
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, out);
  if (error == std::errc::result_out_of_range) {
    out = digits.starts_with('-') ? INT64_MIN : INT64_MAX;
    return stop == end;
  }
  return error == std::errc() && stop == end;
}

}  // namespace

bool ServerStatusTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                     int* arrayAsText, bool*, TRequestContext* ctx) {
  if (handlerFlag) return false;
  TQueryServer* server = ctx->GetServer();
  if (server == nullptr) return false;
  RefreshStatistics(*server);
  const TServerStatistics& statistics = server->Statistics();

  CText value;
  if (ReadTagAttribute(ctx, tag, AttributeId::Value, 0, value, true)) {
    for (size_t i = 0; i < kStatisticNames.size(); ++i) {
      if (value == MakeText(kStatisticNames[i])) {
        out = MakeText(Unsigned(statistics.values[i]));
        return true;
      }
    }
    out = "SERVERSTATUS: unknown category";
    return true;
  }

  TTagArray array(*ctx, TServerStatistics::kCount, 2);
  if (!array.Ok()) return false;
  for (uint32_t row = 1; row <= TServerStatistics::kCount; ++row) {
    const std::string_view name = kStatisticNames[row - 1];
    const std::string number = Unsigned(statistics.values[row - 1]);
    (void)array.SetCell(row, 1, name.data(), static_cast<int32_t>(name.size()));
    (void)array.SetCell(row, 2, number.data(), static_cast<int32_t>(number.size()));
  }
  array.Finish(tag, out, htmlEncode, arrayAsText);
  return true;
}

bool TimerTag(bool handlerFlag, CText& out, CTagIterator& tag, bool*, int*, bool*,
              TRequestContext* ctx) {
  if (handlerFlag) return false;
  CText name;
  if (!ReadTagAttribute(ctx, tag, AttributeId::Name, 0, name, true) || name.IsEmpty()) {
    name = "ELAPSED";
  }
  CText value;
  const bool setting = ReadTagAttribute(ctx, tag, AttributeId::Value, 0, value, true);
  TimerList& timers = ctx->Timers();
  const uint32_t now = GetEngineTicks();
  if (setting) {
    int64_t milliseconds = 0;
    const auto back =
        ReadMilliseconds(value, milliseconds)
            ? static_cast<int64_t>(static_cast<double>(milliseconds) * kTicksPerMillisecond)
            : 0;
    // Ticks count modulo 2^32, as the clock does.
    timers[std::string(TextView(name))] = now - static_cast<uint32_t>(back);
    return true;
  }
  const auto timer = timers.find(TextView(name));
  if (timer == timers.end()) return true;
  // A start set in the future reads as negative time.
  const auto ticks = static_cast<int32_t>(now - timer->second);
  out = MakeText(std::to_string(static_cast<int64_t>(ticks * kMillisecondsPerTick)));
  return true;
}

bool TmpFileNameTag(bool handlerFlag, CText& out, CTagIterator&, bool*, int*, bool*,
                    TRequestContext*) {
  if (handlerFlag) return false;
  // A name in the temporary folder that nothing has yet, as the C library's generator gives.
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
  std::string name;
  for (int attempt = 0; attempt < TMP_MAX; ++attempt) {
    name = P_tmpdir "/file";
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0) break;
  }
  out = MakeText(name);
  return true;
}

bool SqlTag(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext* ctx) {
  out = ctx->GetLastStatement();
  return true;
}

}  // namespace velmo
