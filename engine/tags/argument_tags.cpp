// SEARCHARG, POSTARG, ARGNAMES, CGIPARAM, ACTIONRESULT and ARRAY.
//
// Arguments and request variables come from the client: they are handed out as data, and ARRAY
// only cuts its VALUE at the delimiters.

#include "engine/tags/argument_tags.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/request/request_context.h"
#include "engine/tags/tag_support.h"
#include "engine/tags/variable_tag_support.h"

namespace velmo {
namespace {

// The most cells an ARRAY without a VALUE may declare: every cell costs memory before it holds a
// byte, and its dimensions may come from the client.
constexpr uint64_t kMaxEmptyArrayCells = uint64_t{1} << 22;

bool HandleArgument(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                    int* arrayAsText, TRequestContext* ctx, bool post) {
  if (handlerFlag) return false;
  const CText name = SubstitutedAttribute(ctx, tag, AttributeId::Name, 1);
  const CText type = SubstitutedAttribute(ctx, tag, AttributeId::Type, 0);
  if (name.IsEmpty()) return true;
  const char* tagName = post ? "POSTARG" : "SEARCHARG";
  if (!(type == "ARRAY")) {
    if (post) {
      ctx->GetPostArgument(name, out);
    } else {
      ctx->GetSearchArgument(name, out);
    }
    (void)ApplyTagFormat(ctx, tag, out, tagName);
    return true;
  }

  // The list is sorted by name: the first entry not below the name is the only candidate.
  const RequestArgument* found = nullptr;
  for (const RequestArgument& argument : post ? ctx->PostArguments() : ctx->SearchArguments()) {
    const int order = argument.name.CompareNoCase(name);
    if (order < 0) continue;
    if (order == 0) found = &argument;
    break;
  }
  uint32_t count = 0;
  if (found != nullptr) {
    for ([[maybe_unused]] const CText& value : found->values) ++count;
  }
  TTagArray array(*ctx, count, 1);
  uint32_t row = 1;
  if (found != nullptr) {
    for (const CText& value : found->values) {
      if (!array.SetCell(row++, 1, value)) return false;
    }
  }
  array.Finish(tag, out, htmlEncode, arrayAsText);
  return true;
}

uint32_t CountArguments(const ArgumentList& list) {
  uint32_t count = 0;
  for ([[maybe_unused]] const RequestArgument& argument : list) ++count;
  return count;
}

// The rows of VALUE: every RDELIM but one that ends VALUE, plus one.
uint32_t CountRows(std::string_view value, std::string_view rowDelimiter) {
  uint32_t rows = 1;
  for (size_t at = value.find(rowDelimiter); at != std::string_view::npos;
       at = value.find(rowDelimiter, at + rowDelimiter.size())) {
    if (at + rowDelimiter.size() != value.size()) ++rows;
  }
  return rows;
}

// The cells of VALUE's first row: the CDELIMs before the first RDELIM (all of them when VALUE has
// none or starts with one), plus one.
uint32_t CountColumns(std::string_view value, std::string_view rowDelimiter,
                      std::string_view columnDelimiter) {
  size_t end = value.find(rowDelimiter);
  if (end == std::string_view::npos || end == 0) end = value.size();
  const std::string_view firstRow = value.substr(0, end);
  uint32_t columns = 1;
  for (size_t at = firstRow.find(columnDelimiter); at != std::string_view::npos;
       at = firstRow.find(columnDelimiter, at + columnDelimiter.size())) {
    ++columns;
  }
  return columns;
}

enum class Fill { Done, WrongShape, StoreRefused };

// Cuts VALUE into the cells of the array, row after row; every row must have all its cells.
Fill FillArray(TTagArray& array, std::string_view value, std::string_view rowDelimiter,
               std::string_view columnDelimiter, uint32_t rows, uint32_t columns) {
  constexpr size_t npos = std::string_view::npos;
  size_t p = 0;
  uint32_t row = 1;
  uint32_t column = 1;
  while (p < value.size()) {
    const size_t cp = value.find(columnDelimiter, p);
    const size_t rp = value.find(rowDelimiter, p);
    const bool both = cp != npos && rp != npos && cp > 0 && rp > 0;
    const bool wrong = row > rows ||                              // a row too many
                       (both && rp < cp && column < columns) ||   // the row ends early
                       (both && rp > cp && column == columns) ||  // the row has too many cells
                       (rp == npos && row < rows) ||              // rows missing
                       (cp == npos && column < columns) ||        // cells missing at the end
                       (cp != npos && rp == npos && column == columns);  // a stray CDELIM
    if (wrong) return Fill::WrongShape;
    size_t end = value.size();
    size_t skip = 0;
    if (cp != npos || rp != npos) {
      end = column < columns ? cp : rp;
      skip = column < columns ? columnDelimiter.size() : rowDelimiter.size();
    }
    const std::string_view cell = value.substr(p, end - p);
    if (!array.SetCell(row, column, cell.data(), static_cast<int32_t>(cell.size()))) {
      return Fill::StoreRefused;
    }
    if (++column > columns) {
      column = 1;
      ++row;
    }
    p = end + skip;
  }
  return row == rows + 1 ? Fill::Done : Fill::WrongShape;
}

}  // namespace

bool HandleSearchArg(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                     int* arrayAsText, bool*, TRequestContext* ctx) {
  return HandleArgument(handlerFlag, out, tag, htmlEncode, arrayAsText, ctx, false);
}

bool HandlePostArg(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                   int* arrayAsText, bool*, TRequestContext* ctx) {
  return HandleArgument(handlerFlag, out, tag, htmlEncode, arrayAsText, ctx, true);
}

bool HandleArgNames(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                    int* arrayAsText, bool*, TRequestContext* ctx) {
  if (handlerFlag) return false;
  const uint32_t searchCount = CountArguments(ctx->SearchArguments());
  const uint32_t postCount = CountArguments(ctx->PostArguments());
  TTagArray array(*ctx, searchCount + postCount, 2);
  uint32_t row = 1;
  for (const auto& [list, kind] :
       {std::pair{&ctx->SearchArguments(), "search"}, std::pair{&ctx->PostArguments(), "post"}}) {
    for (const RequestArgument& argument : *list) {
      if (!array.SetCell(row, 1, argument.name) || !array.SetCell(row, 2, CText(kind))) {
        return false;
      }
      ++row;
    }
  }
  array.Finish(tag, out, htmlEncode, arrayAsText);
  return true;
}

bool HandleCgiParam(bool, CText& out, CTagIterator& tag, bool*, int*, bool*, TRequestContext* ctx) {
  CText name;
  CText cookie;
  (void)tag.GetAttribute(AttributeName(AttributeId::Name), 1, name);
  (void)tag.GetAttribute(AttributeName(AttributeId::Cookie), 0, cookie);
  if (!name.IsEmpty()) ctx->GetRequestVariable(name, cookie, out);
  return true;
}

bool HandleActionResult(bool handlerFlag, CText& out, CTagIterator& tag, bool*, int*, bool*,
                        TRequestContext* ctx) {
  if (handlerFlag) return false;
  const CText name = SubstitutedAttribute(ctx, tag, AttributeId::Name, 1);
  const CText number = SubstitutedAttribute(ctx, tag, AttributeId::Num, 2);
  if (name.IsEmpty() || number.IsEmpty()) return true;
  // A number beyond the columns' range names no column.
  const uint32_t column = number.ToUnsigned();
  ctx->GetActionResult(name, column > INT32_MAX ? 0 : static_cast<int32_t>(column), out);
  (void)ApplyTagFormat(ctx, tag, out, "ACTIONRESULT");
  return true;
}

bool HandleArray(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                 int* arrayAsText, bool*, TRequestContext* ctx) {
  if (handlerFlag) return false;
  const CText rowsText = SubstitutedAttribute(ctx, tag, AttributeId::Rows, 1);
  const CText columnsText = SubstitutedAttribute(ctx, tag, AttributeId::Cols, 2);
  const CText value = SubstitutedAttribute(ctx, tag, AttributeId::Value, 0);
  CText rowDelimiter = SubstitutedAttribute(ctx, tag, AttributeId::RDelim, 0);
  CText columnDelimiter = SubstitutedAttribute(ctx, tag, AttributeId::CDelim, 0);
  int32_t rows = ReadLeadingInt32(TextView(rowsText));
  int32_t columns = ReadLeadingInt32(TextView(columnsText));

  const std::string_view text = TextView(value);
  if (!text.empty()) {
    if (columnDelimiter.IsEmpty())
      ctx->GetConfigurationText(ConfigVariableId::CDelim, columnDelimiter);
    if (columnDelimiter.IsEmpty()) columnDelimiter = ",";
    if (rowDelimiter.IsEmpty()) ctx->GetConfigurationText(ConfigVariableId::RDelim, rowDelimiter);
    if (rowDelimiter.IsEmpty()) rowDelimiter = ";";
  }
  const std::string_view rowMark = TextView(rowDelimiter);
  const std::string_view columnMark = TextView(columnDelimiter);
  if ((rows == 0 || columns == 0) && !text.empty()) {
    if (columnMark.find(rowMark) != std::string_view::npos ||
        rowMark.find(columnMark) != std::string_view::npos) {
      const std::string detail =
          "Row: " + std::string(rowMark) + " Column: " + std::string(columnMark);
      ctx->ReportError(Status::ArrayDelimitersNotUnique, detail.c_str());
      return false;
    }
    if (rows == 0) rows = static_cast<int32_t>(CountRows(text, rowMark));
    if (columns == 0) columns = static_cast<int32_t>(CountColumns(text, rowMark, columnMark));
  }
  for (const int32_t dimension : {rows, columns}) {
    if (dimension > 0) continue;
    ctx->ReportError(Status::ArrayDimensionsNeeded,
                     std::to_string(static_cast<uint32_t>(dimension)).c_str());
    return false;
  }

  // Every cell of an initialised array needs a byte of VALUE or a delimiter after it, so a shape
  // with more cells than that cannot be filled; it is refused before it takes memory.
  const uint64_t cells = static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns);
  if (!text.empty() && cells > text.size() + 1) {
    ctx->ReportError(Status::ArrayInitMismatch, value);
    return false;
  }
  if (text.empty() && cells > kMaxEmptyArrayCells) {
    const std::string detail = std::to_string(rows) + " x " + std::to_string(columns);
    ctx->ReportError(Status::NoMemory, detail.c_str());
    return false;
  }

  TTagArray array(*ctx, static_cast<uint32_t>(rows), static_cast<uint32_t>(columns));
  if (!text.empty()) {
    const Fill fill = FillArray(array, text, rowMark, columnMark, static_cast<uint32_t>(rows),
                                static_cast<uint32_t>(columns));
    if (fill == Fill::StoreRefused) return false;
    if (fill == Fill::WrongShape) {
      ctx->ReportError(Status::ArrayInitMismatch, value);
      return false;
    }
  }
  array.Finish(tag, out, htmlEncode, arrayAsText);
  return true;
}

}  // namespace velmo
