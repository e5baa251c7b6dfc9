/*
 * Works out the date and time tags by turning text into a DateTimeRecord, doing integer arithmetic
 * on day numbers or seconds, and printing the result. The current-moment tags share CurrentMoment
 * and the tests share IsKind; the others read their own attributes and go through ReadDateValue,
 * directly or by way of DayNumberOfDate. Computed results end in ApplyTagFormat, while messages
 * and the tests' 1 or 0 skip it. An absent or empty argument to the arithmetic tags leaves out
 * untouched and still counts as answered.
 */
#include "engine/tags/date_tags.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/request/request_context.h"
#include "engine/tags/date_values.h"
#include "engine/tags/tag_support.h"

namespace velmo {
namespace {

void AssignNumber(CText& out, int64_t value) { out = MakeText(std::to_string(value)); }

// The day number of value read as a date; -1 when it is none.
int32_t DayNumberOfDate(TRequestContext* ctx, const CText& value) {
  DateTimeRecord record;
  // Any lets a value in the configured format through whatever parts it has. Refused falls in with
  // Invalid here, so callers cannot tell an impossible date from unreadable text.
  if (ReadDateValue(ctx, value, DateKind::Date, DateParts::Any, record) != DateReading::Read) {
    return -1;
  }
  return DateToDayNumber(record);
}

// 01:02:03 gives 3600 + 120 + 3 = 3723.
int64_t SecondsOfDay(const DateTimeRecord& record) {
  return int64_t{record.hour} * 3600 + int64_t{record.minute} * 60 + record.second;
}

bool CurrentMoment(bool prePass, CText& out, const CTagIterator& tag, TRequestContext* ctx,
                   DateKind kind, const char* tagName) {
  if (prePass) return false;
  // Serves twice: whole for printing, then without %Z as the format that ApplyTagFormat is given
  // for the printed text.
  CText format = ConfiguredFormat(ctx, kind);
  const CText none;
  switch (kind) {
    case DateKind::Date:
      ctx->GetCurrentDate(out, format, none);
      break;
    case DateKind::Time:
      ctx->GetCurrentTime(out, format, none);
      break;
    case DateKind::Timestamp:
      ctx->GetCurrentTimestamp(out, format, none);
      break;
  }
  // The time was printed without its zone names, and is read back the same way.
  format.ReplaceAllExact("%Z", CText());
  ApplyTagFormat(ctx, tag, out, tagName, format.GetString());
  return true;
}

// The IS tags: "1" when VALUE reads as kind, the configured format giving formatParts.
bool IsKind(bool prePass, CText& out, const CTagIterator& tag, TRequestContext* ctx, DateKind kind,
            DateParts formatParts) {
  if (prePass) return false;
  CText value;
  (void)ReadTagAttribute(ctx, tag, AttributeId::Value, 1, value);
  DateTimeRecord record;
  // The empty check comes first, so a missing VALUE gives 0 without a reading. formatParts binds
  // only the configured format; a value taken by the recognisers must have exactly the parts of
  // kind.
  const bool is =
      !value.IsEmpty() && ReadDateValue(ctx, value, kind, formatParts, record) == DateReading::Read;
  out = is ? "1" : "0";
  return true;
}

}  // namespace

bool HandleCurrentDate(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                       TRequestContext* ctx) {
  return CurrentMoment(prePass, out, tag, ctx, DateKind::Date, "CURRENTDATE");
}

bool HandleCurrentTime(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                       TRequestContext* ctx) {
  return CurrentMoment(prePass, out, tag, ctx, DateKind::Time, "CURRENTTIME");
}

bool HandleCurrentTimestamp(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                            TRequestContext* ctx) {
  return CurrentMoment(prePass, out, tag, ctx, DateKind::Timestamp, "CURRENTTIMESTAMP");
}

bool HandleDateDiff(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                    TRequestContext* ctx) {
  if (prePass) return false;
  CText first;
  CText second;
  if (!ReadTagAttribute(ctx, tag, AttributeId::Date1, 1, first) ||
      !ReadTagAttribute(ctx, tag, AttributeId::Date2, 2, second) || first.IsEmpty() ||
      second.IsEmpty()) {
    return true;
  }
  const int32_t day1 = DayNumberOfDate(ctx, first);
  // The second date is not read once the first has failed, so with two bad dates the message names
  // the first.
  const int32_t day2 = day1 < 0 ? -1 : DayNumberOfDate(ctx, second);
  if (day1 < 0) {
    out = "Invalid first date!";
  } else if (day2 < 0) {
    out = "Invalid second date!";
  } else {
    // Positive when the first date is the later one: 1970-01-02 against 1970-01-01 is 2440589 -
    // 2440588 = 1.
    AssignNumber(out, int64_t{day1} - day2);
    ApplyTagFormat(ctx, tag, out, "DATEDIFF");
  }
  return true;
}

bool HandleDays(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                TRequestContext* ctx) {
  if (prePass) return false;
  CText date;
  CText days;
  if (!ReadTagAttribute(ctx, tag, AttributeId::Date, 1, date) ||
      !ReadTagAttribute(ctx, tag, AttributeId::Days, 2, days) || date.IsEmpty() || days.IsEmpty()) {
    return true;
  }
  const int32_t start = DayNumberOfDate(ctx, date);
  if (start < 0) {
    out = "Invalid date!";
    return true;
  }
  // Summed in 64 bits, since start and DAYS together can pass the 32-bit limit. 1970-01-01 plus 31
  // is 2440588 + 31 = 2440619, which is 1970-02-01; a negative DAYS counts back.
  const int64_t day = int64_t{start} + ReadLeadingInt32(TextView(days));
  DateTimeRecord record;
  // Only the upper bound needs a test before the cast: start is at least 0, so even the most
  // negative DAYS keeps the sum within 32 bits.
  if (day > std::numeric_limits<int32_t>::max() ||
      !DayNumberToDate(static_cast<int32_t>(day), record)) {
    out = "Error!";
    return true;
  }
  const CText format = ConfiguredFormat(ctx, DateKind::Date);
  out = PrintDateTime(format, record);
  ApplyTagFormat(ctx, tag, out, "DAYS", format.GetString());
  return true;
}

bool HandleDateToSecs(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                      TRequestContext* ctx) {
  if (prePass) return false;
  CText date;
  if (!ReadTagAttribute(ctx, tag, AttributeId::Date, 1, date) || date.IsEmpty()) return true;
  const int32_t day = DayNumberOfDate(ctx, date);
  // Stricter than DAYS and DATEDIFF, which turn away only negative numbers: day 0 is invalid here,
  // as well as the -1 of a failed reading.
  if (day < 1) {
    out = "Invalid date!";
    return true;
  }
  // 1970-01-02 gives 86400 and 1969-12-31 gives -86400.
  AssignNumber(out, (int64_t{day} - kUnixEpochDayNumber) * kSecondsPerDay);
  ApplyTagFormat(ctx, tag, out, "DATETOSECS");
  return true;
}

bool HandleTimeToSecs(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                      TRequestContext* ctx) {
  if (prePass) return false;
  CText time;
  if (!ReadTagAttribute(ctx, tag, AttributeId::Time, 1, time) || time.IsEmpty()) return true;
  DateTimeRecord record;
  // With Any, a configured format that also holds a date is accepted; the date then plays no part
  // in the result.
  if (ReadDateValue(ctx, time, DateKind::Time, DateParts::Any, record) != DateReading::Read) {
    out = "Invalid time!";
    return true;
  }
  AssignNumber(out, SecondsOfDay(record));
  ApplyTagFormat(ctx, tag, out, "TIMETOSECS");
  return true;
}

// TS is not unquoted a second time. A timestamp that the configured format reads but the
// calendar refuses gives nothing.
bool HandleTsToSecs(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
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
  // An Invalid reading becomes -1, so it meets the same test and message as a day number that is
  // too low.
  const int32_t day = reading == DateReading::Read ? DateToDayNumber(record) : -1;
  if (day < 1) {
    out = "Invalid timestamp!";
    return true;
  }
  // The time of day is added before 1970 as well: 1969-12-31 23:59:59 is 86399 - 86400 = -1.
  AssignNumber(out, SecondsOfDay(record) + (int64_t{day} - kUnixEpochDayNumber) * kSecondsPerDay);
  ApplyTagFormat(ctx, tag, out, "TSTOSECS");
  return true;
}

// WithDate lets a value count as a date even if the configured format reads a time along with it.
bool HandleIsDate(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                  TRequestContext* ctx) {
  return IsKind(prePass, out, tag, ctx, DateKind::Date, DateParts::WithDate);
}

// Unlike in ISDATE, an extra part counts against the value: one that the configured format reads
// whole but with a date in it gives 0, and the recognisers are not tried.
bool HandleIsTime(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                  TRequestContext* ctx) {
  return IsKind(prePass, out, tag, ctx, DateKind::Time, DateParts::TimeOnly);
}

bool HandleIsTimestamp(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                       TRequestContext* ctx) {
  return IsKind(prePass, out, tag, ctx, DateKind::Timestamp, DateParts::Both);
}

}  // namespace velmo
