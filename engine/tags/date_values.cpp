#include "engine/tags/date_values.h"

#include <vector>

#include "core/clock.h"
#include "engine/request/request_context.h"
#include "metatags/date_parser.h"
#include "metatags/format_reader.h"

namespace velmo {
namespace {

bool HasParts(const DateTimeRecord& record, DateParts parts) {
  const bool date = record.dateValid != 0;
  const bool time = record.timeValid != 0;
  switch (parts) {
    case DateParts::Any:
      return true;
    case DateParts::WithDate:
      return date;
    case DateParts::DateOnly:
      return date && !time;
    case DateParts::TimeOnly:
      return time && !date;
    case DateParts::Both:
      return date && time;
  }
  return false;
}

DateParts PartsOfKind(DateKind kind) {
  switch (kind) {
    case DateKind::Date:
      return DateParts::DateOnly;
    case DateKind::Time:
      return DateParts::TimeOnly;
    case DateKind::Timestamp:
      return DateParts::Both;
  }
  return DateParts::Both;
}

}  // namespace

CText ConfiguredFormat(TRequestContext* ctx, DateKind kind) {
  CText format;
  switch (kind) {
    case DateKind::Date:
      ctx->GetDateFormat(format);
      break;
    case DateKind::Time:
      ctx->GetTimeFormat(format);
      break;
    case DateKind::Timestamp:
      ctx->GetTimestampFormat(format);
      break;
  }
  return format;
}

DateReading ReadDateValue(TRequestContext* ctx, const CText& value, DateKind kind,
                          DateParts formatParts, DateTimeRecord& record) {
  record = DateTimeRecord{};
  const CText format = ConfiguredFormat(ctx, kind);
  std::tm time{};
  bool formatHasDate = false;
  const char* text = value.GetString();
  const char* end = ParseWithFormat(text, format.GetString(), time, &formatHasDate);
  if (end != nullptr && end != text && end == text + value.GetCharCount()) {
    // A format without a date reads no date, whatever day the reader presets.
    if (!formatHasDate) time.tm_mday = 0;
    if (!TmToDateTime(record, time)) return DateReading::Refused;
    return HasParts(record, formatParts) ? DateReading::Read : DateReading::Invalid;
  }
  record = DateTimeRecord{};
  // The recognisers read up to a NUL; a value with one inside is no date.
  if (TextView(value).find('\0') != std::string_view::npos ||
      ParseDateTime(text, record) == DateRecogniser::None || !HasParts(record, PartsOfKind(kind))) {
    return DateReading::Invalid;
  }
  return DateReading::Read;
}

CText PrintTime(const CText& format, const std::tm& time) {
  CText out;
  if (format.IsEmpty()) return out;
  // strftime cannot tell an output that does not fit from an empty one, so the buffer grows a
  // few times before the answer counts as empty.
  std::vector<char> buffer(80);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const size_t n = FormatTimeInCLocale(buffer.data(), buffer.size(), format.GetString(), time);
    if (n > 0) {
      out.AssignBytes(buffer.data(), static_cast<uint32_t>(n));
      break;
    }
    buffer.resize(buffer.size() * 8);
  }
  return out;
}

CText PrintDateTime(const CText& format, const DateTimeRecord& record) {
  std::tm time{};
  if (!DateTimeToTm(time, record)) return {};
  return PrintTime(format, time);
}

}  // namespace velmo
