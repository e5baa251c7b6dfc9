/*
 * Answers tags from the request's current data source, either with one of its names or with a tag
 * value rewritten in its syntax. The three date and time handlers differ only in the attribute and
 * Literal they hand to WriteLiteral, which settles the value and its format before the source
 * formats the value in place. Numbers take their own path: the request's number characters decide
 * whether the text is a number, and the database's decimal character is then applied.
 */
#include "engine/tags/data_source_tags.h"

#include "data/drivers/data_source.h"
#include "engine/request/request_context.h"
#include "metatags/calculator.h"

namespace velmo {
namespace {

enum class Literal { kDate, kTime, kTimestamp };

void ConfiguredFormat(TRequestContext* ctx, Literal kind, CText& out) {
  switch (kind) {
    case Literal::kDate:
      ctx->GetDateFormat(out);
      break;
    case Literal::kTime:
      ctx->GetTimeFormat(out);
      break;
    case Literal::kTimestamp:
      ctx->GetTimestampFormat(out);
      break;
  }
}

// The value and its format are each substituted first and unquoted second, so quotes that a
// substituted tag brings in are handled too. True means that the tag is answered, even where out
// is left as written.
bool WriteLiteral(bool prePass, CText& out, const CTagIterator& tag, TRequestContext* ctx,
                  AttributeId valueName, Literal kind) {
  // A pre-pass output is data, so a value that holds a row's tags is converted in each pass.
  if (prePass) return false;
  (void)tag.GetAttribute(AttributeName(valueName), 0, out);
  CText format;
  (void)tag.GetAttribute(AttributeName(AttributeId::InFormat), 0, format);
  TDataSource* source = ctx->GetCurrentDataSource();
  if (source == nullptr) return true;
  // Filled in before substitution, so a configured format is substituted and unquoted just as
  // INFORMAT is.
  if (format.IsEmpty()) ConfiguredFormat(ctx, kind, format);
  ctx->SubstituteMetaTags(out, -1, prePass, false, 0, false);
  out.Unquote();
  ctx->SubstituteMetaTags(format, -1, prePass, false, 0, false);
  format.Unquote();
  // An INFORMAT can be non-empty as written and still come to nothing, as when it is a single tag
  // that expands to no text. The fallback is therefore tried again, this time with the configured
  // format as it stands.
  if (format.IsEmpty()) ConfiguredFormat(ctx, kind, format);
  switch (kind) {
    case Literal::kDate:
      source->FormatDateLiteral(out, format);
      break;
    case Literal::kTime:
      source->FormatTimeLiteral(out, format);
      break;
    case Literal::kTimestamp:
      source->FormatTimestampLiteral(out, format);
      break;
  }
  return true;
}

}  // namespace

bool HandleDbms(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext* ctx) {
  if (TDataSource* source = ctx->GetCurrentDataSource()) source->GetDBMSDescription(out);
  return true;
}

bool HandleDsType(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext* ctx) {
  if (TDataSource* source = ctx->GetCurrentDataSource()) source->GetTypeName(out);
  return true;
}

bool HandleDsDate(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                  TRequestContext* ctx) {
  return WriteLiteral(prePass, out, tag, ctx, AttributeId::Date, Literal::kDate);
}

bool HandleDsTime(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                  TRequestContext* ctx) {
  return WriteLiteral(prePass, out, tag, ctx, AttributeId::Time, Literal::kTime);
}

bool HandleDsTimestamp(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                       TRequestContext* ctx) {
  return WriteLiteral(prePass, out, tag, ctx, AttributeId::Ts, Literal::kTimestamp);
}

bool HandleDsNum(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                 TRequestContext* ctx) {
  if (prePass) return false;
  (void)tag.GetAttribute(AttributeName(AttributeId::Value), 1, out);
  TDataSource* source = ctx->GetCurrentDataSource();
  if (source == nullptr) return true;
  ctx->SubstituteMetaTags(out, -1, prePass, false, 0, false);
  out.Unquote();
  CText decimal, currency, thousands;
  ctx->GetNumberCharacters(decimal, currency, thousands);
  CCalculator calculator(nullptr, decimal, currency, thousands);
  // Text that is no number, such as abc, goes out substituted and unquoted but otherwise
  // unchanged.
  if (calculator.IsNumber(out)) {
    CText dbDecimal;
    ctx->GetDBDecimalChar(dbDecimal);
    source->ApplyDecimalChar(out, dbDecimal);
  }
  return true;
}

}  // namespace velmo
