// The checks and effects of configuration variables that a request sets in the system scope.

#include <cerrno>
#include <cstdlib>
#include <string>

#include "engine/request/request_context.h"
#include "engine/server/query_server.h"
#include "metatags/engine_tables.h"

namespace velmo {
namespace {

// The most hours of dataSourceLife; a larger number stands for this one.
constexpr uint32_t kMaxDataSourceLife = 1193046;
constexpr uint32_t kDataSourceLifeFallback = 331;

bool IsOneOf(const CText& value, std::initializer_list<ConfigVariableId> words) {
  for (ConfigVariableId word : words) {
    if (value == ConfigVariableName(word)) return true;
  }
  return false;
}

}  // namespace

// Each case may rewrite value into the form the setting takes and may pass it on to the server. In
// the cases decided here a refusal returns before any server setter has run, so a bad value leaves
// the old setting in force. Only the logging level and the two user keys report an error here; the
// other refusals just return false.
bool TRequestContext::ValidateConfigurationVariable(const CText& name, CText& value) {
  const std::optional<ConfigVariableId> id = FindConfigVariable(TextView(name));
  // Names that are not configuration variables pass unchecked, and so does everything when the
  // request has no server to apply a setting to.
  if (!id || server_ == nullptr) return true;
  TQueryServer& server = *server_;
  switch (*id) {
    case ConfigVariableId::LoggingLevel: {
      constexpr std::array kLevels{ConfigVariableId::NoLogging, ConfigVariableId::LogLevel1,
                                   ConfigVariableId::LogLevel2, ConfigVariableId::LogLevel3,
                                   ConfigVariableId::LogLevel4};
      // The position in kLevels is the numeric level, so the order of the array matters: NoLogging
      // gives 0 and LogLevel3 gives 3.
      for (size_t level = 0; level < kLevels.size(); ++level) {
        if (!(value == ConfigVariableName(kLevels[level]))) continue;
        server.SetLoggingLevel(static_cast<int32_t>(level));
        if (level == 0) server.StopLogging();
        return true;
      }
      ReportError(Status::InvalidValue, name);
      return false;
    }
    case ConfigVariableId::DebugMode:
      return IsOneOf(value, {ConfigVariableId::ForceOn, ConfigVariableId::ForceOff,
                             ConfigVariableId::AppFileSetting});
    case ConfigVariableId::Results:
      resultsText_ = value;
      return true;
    case ConfigVariableId::DateFormat:
      server.SetDateFormat(value);
      return true;
    case ConfigVariableId::TimeFormat:
      server.SetTimeFormat(value);
      return true;
    case ConfigVariableId::TimestampFormat:
      server.SetTimestampFormat(value);
      return true;
    case ConfigVariableId::Cache: {
      const bool wasOn = server.IsCaching();
      // Any value other than the True word turns caching off. The earlier state is read first
      // because the warning belongs only to a change from on to off.
      const bool on = value == ConfigVariableName(ConfigVariableId::True);
      server.SetCaching(on, this);
      if (wasOn && !on && GetLogLevel() > 0) {
        LogMessage("[Warning] Caching is off, caches have been flushed.");
      }
      return true;
    }
    case ConfigVariableId::VariableTimeout: {
      const char* text = value.GetString();
      char* end = nullptr;
      // Text after the digits is ignored and value is rewritten to the number used: "15 min"
      // becomes 15, and 3000000000 becomes 2147483647. strtoll also gives 0 for text without a
      // number, so a zero counts only when the text starts with the digit 0; "abc" and "-5" are
      // refused.
      long long minutes = std::strtoll(text, &end, 10);
      if (minutes < 0 || (minutes == 0 && text[0] != '0')) return false;
      if (minutes > INT32_MAX) minutes = INT32_MAX;
      value.AssignLong(static_cast<int32_t>(minutes));
      server.SetVariableTimeout(static_cast<uint32_t>(minutes));
      return true;
    }
    case ConfigVariableId::DataSourceLife: {
      uint32_t hours = value.ToUnsigned();
      // An excessive number is replaced, not cut to the limit: 1193046 stays, while 1193047
      // becomes 331.
      if (hours > kMaxDataSourceLife) hours = kDataSourceLifeFallback;
      value.AssignULong(hours);
      return true;
    }
    case ConfigVariableId::UserKey:
    case ConfigVariableId::AltUserKey: {
      if (value.IsEmpty()) {
        ReportError(Status::InvalidValue, name);
        return false;
      }
      const bool user = *id == ConfigVariableId::UserKey;
      // The server's previous template has to be fetched before the setter overwrites it; the
      // comparison below needs it.
      CText old;
      if (user) {
        server.GetUserKeyTemplate(old);
        server.SetUserKeyTemplate(value);
      } else {
        server.GetAltUserKeyTemplate(old);
        server.SetAltUserKeyTemplate(value);
      }
      CText& mine = user ? userKeyTemplate_ : altUserKeyTemplate_;
      // A request whose own template still equals the server's old one follows the change, and its
      // cached user key is dropped with the old template. A request that already had a different
      // template keeps both.
      if (mine.EqualsEx(old, true)) {
        mine = value;
        cachedUserKey_.Empty();
      }
      return true;
    }
    case ConfigVariableId::CacheSize:
    case ConfigVariableId::ItemBufferSize: {
      const uint32_t whole = value.ToUnsigned();
      const double number = std::strtod(value.GetString(), nullptr);
      // Only positive whole numbers pass: for "12.5" the two readings differ, so it is refused.
      // Zero is refused too, so a request cannot choose the cache size 0, which MakeRoomFor treats
      // as no limit.
      if (whole == 0 || number <= 0 || number != static_cast<double>(whole)) return false;
      if (*id == ConfigVariableId::CacheSize) {
        server.SetCacheSize(static_cast<int32_t>(whole));
      } else {
        server.SetItemBufferSize(static_cast<int32_t>(whole));
      }
      return true;
    }
    case ConfigVariableId::DecimalChar:
    case ConfigVariableId::ThousandsChar:
    case ConfigVariableId::DbDecimalChar:
      // Only the first character is kept, so ",." becomes ","; an empty value is accepted as it
      // is.
      if (!value.IsEmpty()) value.Mid(0, 1);
      return true;
    case ConfigVariableId::CurrencyChar:
      if (!value.IsEmpty()) {
        // Spaces go before the cut to three characters, so they do not use up the room: "  EUR"
        // gives "EUR".
        value.TrimSpaces(false);
        value.TrimSpaces(true);
        if (value.GetCharCount() > 3) value.Mid(0, 3);
      }
      return true;
    case ConfigVariableId::StripChars:
    case ConfigVariableId::NoSqlEncoding:
      return IsOneOf(value, {ConfigVariableId::True, ConfigVariableId::False});
    case ConfigVariableId::VariableTimeoutTrigger:
      // A request can never assign this variable; the refusal carries no report.
      return false;
    case ConfigVariableId::QueryTimeout:
    case ConfigVariableId::ValidHosts:
    case ConfigVariableId::ListenerPort:
    case ConfigVariableId::EnableVelmoUserDocs:
    case ConfigVariableId::LibraryPath:
    case ConfigVariableId::PidFile:
    case ConfigVariableId::ThreadPoolSize:
    case ConfigVariableId::MonitorListenerPort:
    case ConfigVariableId::MonitorValidHosts:
    case ConfigVariableId::MonitorPassword:
      // The host decides on these alone. It receives value as const, so unlike the cases above it
      // cannot put it into another form.
      return server.ValidateHostVariable(name, value);
    default:
      return true;
  }
}

}  // namespace velmo
