#include "engine/tags/tag_support.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/clock.h"
#include "data/variables/variable.h"
#include "engine/request/request_context.h"
#include "metatags/date_parser.h"
#include "metatags/date_time.h"
#include "metatags/format_reader.h"
#include "metatags/formatter.h"

namespace velmo {
namespace {

constexpr std::string_view kDateTimePrefix = "datetime:";

bool IsDateTimeFormat(const char* format) {
  return CText(format).StartsWithNoCase(kDateTimePrefix.data(),
                                        static_cast<uint32_t>(kDateTimePrefix.size())) &&
         std::strlen(format) >= kDateTimePrefix.size();
}

void Warn(TRequestContext* ctx, int32_t aboveLevel, const std::string& text) {
  if (ctx->GetLogLevel() <= aboveLevel) return;
  // Warnings are cut to what a log record holds.
  ctx->LogMessage(MakeText(std::string_view(text).substr(0, 254)));
}

// Whether format reads the whole value.
bool ReadsWhole(const CText& value, const CText& format) {
  if (format.IsEmpty()) return false;
  std::tm time{};
  const char* end = ParseWithFormat(value.GetString(), format.GetString(), time);
  return end != nullptr && *end == 0 && (end != value.GetString() || value.IsEmpty());
}

}  // namespace

bool ReadTagAttribute(TRequestContext* ctx, const CTagIterator& tag, AttributeId name, int position,
                      CText& value, bool unquote) {
  value.Empty();
  const std::optional<std::string_view> found = tag.FindAttribute(name, position);
  if (!found) return false;
  value.AssignBytes(found->data(), static_cast<uint32_t>(found->size()));
  if (unquote) value.Unquote();
  // Most values are plain: a value without an '@' holds no tag.
  if (std::memchr(value.GetString(), '@', value.GetCharCount()) != nullptr)
    ctx->SubstituteMetaTags(value, -1, false, false, 0, false);
  return true;
}

std::optional<std::string_view> ReadTagAttributeView(TRequestContext* ctx, const CTagIterator& tag,
                                                     AttributeId name, int position,
                                                     CText& scratch) {
  const std::optional<std::string_view> found = tag.FindAttribute(name, position);
  if (!found || found->find('@') == std::string_view::npos) return found;
  scratch.AssignBytes(found->data(), static_cast<uint32_t>(found->size()));
  ctx->SubstituteMetaTags(scratch, -1, false, false, 0, false);
  return TextView(scratch);
}

int64_t ReadLeadingInteger(std::string_view text) {
  size_t i = 0;
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Accumulated as a negative number, whose range reaches one further.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    if (value < (kMin + digit) / 10) {
      value = kMin;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
      break;
    }
    value = value * 10 - digit;
  }
  if (negative) return value;
  return value == kMin ? std::numeric_limits<int64_t>::max() : -value;
}

int32_t ReadLeadingInt32(std::string_view text) {
  return static_cast<int32_t>(std::clamp<int64_t>(ReadLeadingInteger(text),
                                                  std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

bool FormatTagValue(TRequestContext* ctx, CText& value, const char* format, const char* inputFormat,
                    const char* tagName) {
  if (ctx == nullptr || format == nullptr || tagName == nullptr || value.IsEmpty()) return false;
  std::string input = inputFormat != nullptr ? inputFormat : "";
  if (inputFormat == nullptr && IsDateTimeFormat(format)) {
    CText configured[3];
    ctx->GetDateFormat(configured[0]);
    ctx->GetTimeFormat(configured[1]);
    ctx->GetTimestampFormat(configured[2]);
    bool found = false;
    for (const CText& candidate : configured) {
      if (ReadsWhole(value, candidate)) {
        input = std::string(kDateTimePrefix) + candidate.GetString();
        found = true;
        break;
      }
    }
    if (!found) {
      DateTimeRecord record;
      if (ParseDateTime(value.GetString(), record) == DateRecogniser::None) {
        Warn(ctx, 0,
             std::string("[Warning] ") + tagName + ": input date unrecognized, text not formatted");
        return false;
      }
      std::string pattern;
      if (record.dateValid != 0) pattern = "%Y-%m-%d";
      if (record.dateValid != 0 && record.timeValid != 0) pattern += " ";
      if (record.timeValid != 0) pattern += "%H:%M:%S";
      std::tm time{};
      (void)DateTimeToTm(time, record);
      char normal[100];
      const size_t n = FormatTimeInCLocale(normal, sizeof normal, pattern.c_str(), time);
      value.AssignBytes(normal, static_cast<uint32_t>(n));
      input = std::string(kDateTimePrefix) + pattern;
    }
  }

  CFormatter formatter(format, input.empty() && inputFormat == nullptr ? nullptr : input.c_str());
  if (formatter.GetCategory() == FormatCategory::None) {
    Warn(ctx, 0,
         std::string("[Warning] ") + tagName + ": FORMAT=\"" + format +
             "\" unrecognized, text not formatted");
    return false;
  }
  std::vector<char> buffer(2 * static_cast<size_t>(value.GetCharCount()) + 64);
  const FormatStatus status =
      formatter.Apply(buffer.data(), static_cast<int>(buffer.size()), value.GetString());
  if (status == FormatStatus::Done) {
    value = buffer.data();
    return true;
  }
  const char* reason = ": formatting error";
  switch (status) {
    case FormatStatus::NotApplicable:
      reason = ": format string error";
      break;
    case FormatStatus::OutputTooLong:
      reason = ": formatted output excessively long";
      break;
    case FormatStatus::InvalidInput:
      reason = ": input text not valid";
      break;
    default:
      break;
  }
  Warn(ctx, 0, std::string("[Warning] ") + tagName + reason + ", text not formatted");
  return false;
}

bool FormatTagDate(TRequestContext* ctx, CText& value, const char* format,
                   const char* configuredFormat, const char* tagName) {
  if (ctx == nullptr || format == nullptr || configuredFormat == nullptr || tagName == nullptr) {
    return false;
  }
  const std::string input = std::string(kDateTimePrefix) + configuredFormat;
  if (IsDateTimeFormat(format)) return FormatTagValue(ctx, value, format, input.c_str(), tagName);
  CFormatter probe(format, nullptr);
  if (probe.GetCategory() == FormatCategory::None) {
    const std::string pattern = std::string(kDateTimePrefix) + format;
    return FormatTagValue(ctx, value, pattern.c_str(), input.c_str(), tagName);
  }
  return FormatTagValue(ctx, value, format, nullptr, tagName);
}

bool ApplyTagFormat(TRequestContext* ctx, const CTagIterator& tag, CText& value,
                    const char* tagName, const char* configuredFormat) {
  CText format;
  if (!ReadTagAttribute(ctx, tag, AttributeId::Format, 0, format, false)) return false;
  if (configuredFormat != nullptr) {
    return FormatTagDate(ctx, value, format.GetString(), configuredFormat, tagName);
  }
  return FormatTagValue(ctx, value, format.GetString(), nullptr, tagName);
}

// --- Arrays that tags answer ---------------------------------------------------------------------

TTagArray::TTagArray(TRequestContext& request, uint32_t rows, uint32_t columns)
    : request_(request) {
  TQueryServer* server = request.GetServer();
  if (server == nullptr) return;
  request.NewTempName(name_);
  VariableHeapStore& store = server->LocalStore();
  TWin32MutexLock lock(&store.GetMutex());
  if (store.DeclareArray(&variable_, name_.GetString(), request.GetLocalKey().GetString(), rows,
                         columns) != StoreResult::Done) {
    variable_.reset();
  }
}

TTagArray::~TTagArray() = default;

bool TTagArray::SetCell(uint32_t row, uint32_t column, const char* data, int32_t length) {
  if (!variable_) return false;
  StoreResult result;
  {
    VariableHeapStore& store = request_.GetServer()->LocalStore();
    TWin32MutexLock lock(&store.GetMutex());
    result = store.SetElement(variable_.get(), row, column, data, length);
  }
  if (result == StoreResult::Done) return true;
  const std::string detail = "row = " + std::to_string(row) + " col = " + std::to_string(column);
  request_.ReportError(Status::SubscriptOutOfRange, detail.c_str());
  return false;
}

void TTagArray::Finish(CTagIterator& tag, CText& out, bool* htmlEncode, const int* arrayAsText) {
  out.Empty();
  if (!variable_) return;
  request_.MakeVariableReference(out, *variable_);
  if (arrayAsText != nullptr && *arrayAsText != 0) {
    request_.FormatVariableAsText(tag, name_, request_.GetLocalKey(), out);
    if (htmlEncode != nullptr) *htmlEncode = false;
  }
}

}  // namespace velmo
