#include "engine/tags/format_tags.h"

#include <cstdint>
#include <ctime>
#include <limits>

#include "engine/request/request_context.h"
#include "engine/tags/date_values.h"
#include "engine/tags/tag_support.h"

namespace velmo {
namespace {

// SECS: unquoted again, substituted, and read as a signed decimal; false when the tag has none.
bool ReadSeconds(TRequestContext* ctx, const CTagIterator& tag, int64_t& seconds) {
  CText text;
  if (!ReadTagAttribute(ctx, tag, AttributeId::Secs, 1, text)) return false;
  seconds = ReadLeadingInteger(TextView(text));
  return true;
}

// Whole days since 1970-01-01 and the second of that day, which lies in 0 to 86399 also before
// 1970.
struct DaySplit {
  int64_t days;
  int64_t second;
};

DaySplit SplitSeconds(int64_t seconds) {
  int64_t days = seconds / kSecondsPerDay;
  int64_t second = seconds % kSecondsPerDay;
  if (second < 0) {
    --days;
    second += kSecondsPerDay;
  }
  return {days, second};
}

// The date of a count of days since 1970-01-01; false when the calendar has none.
bool DateOfDays(int64_t days, DateTimeRecord& record) {
  const int64_t day = days + kUnixEpochDayNumber;
  return day >= 1 && day <= std::numeric_limits<int32_t>::max() &&
         DayNumberToDate(static_cast<int32_t>(day), record);
}

// The time of day of a count of seconds, which must lie in one day.
bool TimeOfSeconds(int64_t seconds, DateTimeRecord& record) {
  if (seconds < 0 || seconds >= kSecondsPerDay) return false;
  record.hour = static_cast<int32_t>(seconds / 3600);
  record.minute = static_cast<int32_t>(seconds % 3600 / 60);
  record.second = static_cast<int32_t>(seconds % 60);
  return ValidateTime(record);
}

// The local moment of a record in Greenwich time; false when the C library cannot place it.
bool ToGreenwich(const DateTimeRecord& record, std::tm& out) {
  std::tm local{};
  if (!DateTimeToTm(local, record)) return false;
  local.tm_isdst = -1;
  // -1 is also the second before 1970 in Greenwich, and errno may hold what reading the zone left
  // there: only a weekday that mktime never wrote tells a failure apart.
  local.tm_wday = -1;
  const std::time_t moment = std::mktime(&local);
  if (moment == static_cast<std::time_t>(-1) && local.tm_wday == -1) return false;
  return gmtime_r(&moment, &out) != nullptr;
}

}  // namespace

bool HandleFormat(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                  TRequestContext* ctx) {
  if (prePass) return false;
  if (!ReadTagAttribute(ctx, tag, AttributeId::Str, 1, out, false)) return true;
  CText format;
  if (!ReadTagAttribute(ctx, tag, AttributeId::Format, 0, format, false)) return true;
  CText inputFormat;
  const bool hasInput = ReadTagAttribute(ctx, tag, AttributeId::InFormat, 0, inputFormat, false);
  (void)FormatTagValue(ctx, out, format.GetString(), hasInput ? inputFormat.GetString() : nullptr,
                       "FORMAT");
  return true;
}

bool HandleToGmt(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                 TRequestContext* ctx) {
  if (prePass) return false;
  CText stamp;
  if (!ReadTagAttribute(ctx, tag, AttributeId::Ts, 1, stamp, false) || stamp.IsEmpty()) {
    return true;
  }
  DateTimeRecord record;
  const DateReading reading =
      ReadDateValue(ctx, stamp, DateKind::Timestamp, DateParts::Any, record);
  if (reading == DateReading::Refused) return true;
  std::tm greenwich{};
  if (reading == DateReading::Invalid || !ToGreenwich(record, greenwich)) {
    out = "Invalid timestamp!";
    return true;
  }
  out = PrintTime(ConfiguredFormat(ctx, DateKind::Timestamp), greenwich);
  ApplyTagFormat(ctx, tag, out, "TOGMT");
  return true;
}

bool HandleSecsToDate(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                      TRequestContext* ctx) {
  if (prePass) return false;
  int64_t seconds = 0;
  if (!ReadSeconds(ctx, tag, seconds)) {
    out = "No parameter !";
    return true;
  }
  DateTimeRecord record;
  if (!DateOfDays(SplitSeconds(seconds).days, record)) {
    out = "Error!";
    return true;
  }
  const CText format = ConfiguredFormat(ctx, DateKind::Date);
  out = PrintDateTime(format, record);
  ApplyTagFormat(ctx, tag, out, "SECSTODATE", format.GetString());
  return true;
}

bool HandleSecsToTime(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                      TRequestContext* ctx) {
  if (prePass) return false;
  int64_t seconds = 0;
  if (!ReadSeconds(ctx, tag, seconds)) return true;
  DateTimeRecord record;
  if (!TimeOfSeconds(seconds, record)) {
    out = "Invalid parameter !";
    return true;
  }
  const CText format = ConfiguredFormat(ctx, DateKind::Time);
  out = PrintDateTime(format, record);
  ApplyTagFormat(ctx, tag, out, "SECSTOTIME", format.GetString());
  return true;
}

bool HandleSecsToTs(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                    TRequestContext* ctx) {
  if (prePass) return false;
  int64_t seconds = 0;
  if (!ReadSeconds(ctx, tag, seconds)) return true;
  const DaySplit split = SplitSeconds(seconds);
  DateTimeRecord record;
  if (!DateOfDays(split.days, record) || !TimeOfSeconds(split.second, record)) {
    out = "Invalid parameter !";
    return true;
  }
  const CText format = ConfiguredFormat(ctx, DateKind::Timestamp);
  out = PrintDateTime(format, record);
  ApplyTagFormat(ctx, tag, out, "SECSTOTS", format.GetString());
  return true;
}

}  // namespace velmo
