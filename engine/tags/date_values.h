#pragma once

#include <ctime>

#include "core/text.h"
#include "metatags/date_time.h"

namespace velmo {

class TRequestContext;

// How the date tags read and write their values: in the request's configured date, time or
// timestamp format first, and failing that in any form that the date recognisers know.

enum class DateKind { Date, Time, Timestamp };

// The parts that a reading must give.
enum class DateParts {
  Any,
  WithDate,  // a date; whether there is a time as well does not matter
  DateOnly,
  TimeOnly,
  Both,
};

enum class DateReading {
  Read,     // record holds the value
  Refused,  // the configured format reads the whole value, but the calendar refuses it
  Invalid,  // no way of reading gives what is asked
};

// Reads value as a kind: the configured format of the kind must read all of it and give
// formatParts; otherwise a recogniser must accept it with the kind's own parts (a date alone, a
// time alone, or both).
DateReading ReadDateValue(TRequestContext* ctx, const CText& value, DateKind kind,
                          DateParts formatParts, DateTimeRecord& record);

// The configured format of a kind.
CText ConfiguredFormat(TRequestContext* ctx, DateKind kind);

// time written by a strftime format in the "C" locale, whole however long it is.
CText PrintTime(const CText& format, const std::tm& time);
// The record's date and time written by format; empty when the record does not convert.
CText PrintDateTime(const CText& format, const DateTimeRecord& record);

// 1970-01-01, the day from which the seconds tags count.
inline constexpr int32_t kUnixEpochDayNumber = 2440588;
inline constexpr int64_t kSecondsPerDay = 86400;

}  // namespace velmo
