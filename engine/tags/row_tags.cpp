/*
 * Walks the rows and columns of arrays and answers for the cells, positions and counts of that
 * walk. HandleRows pushes a LoopFrame that owns the array and sets its row before each pass;
 * HandleCols moves the column of the same frame, and the cell and position tags in the body read
 * their place from there. Outside an array loop, cells come from row 1 of the request's result
 * set. Tags that depend on the position decline in the pre-pass, because the frame has no settled
 * row until a pass runs.
 */
#include "engine/tags/row_tags.h"

#include <memory>
#include <string>

#include "core/four_cc.h"
#include "data/drivers/data_source.h"
#include "data/variables/array.h"
#include "data/variables/variable.h"
#include "engine/request/request_context.h"
#include "engine/tags/loop_walk.h"
#include "engine/tags/tag_support.h"
#include "model/actions/custom_specification.h"
#include "model/actions/search_specification.h"

namespace velmo {
namespace {

// An attribute read and substituted (these tags unquote no further), or fallback when absent.
CText Prepared(TRequestContext* ctx, const CTagIterator& tag, AttributeId name, int position,
               const char* fallback = "") {
  // The fallback is used as it stands, without substitution, and only when the read fails. Callers
  // that cannot work with an empty value test for that themselves, as HandleRows does for ARRAY
  // and STOP.
  CText value;
  if (!ReadTagAttribute(ctx, tag, name, position, value, false)) value = fallback;
  return value;
}

const CText& ResultSetName() { return ConfigVariableName(ConfigVariableId::ResultSet); }

// The result-set variable of the request, looked up without scope.
std::unique_ptr<Variable> FindResultSet(TRequestContext* ctx) {
  return ctx->GetVariable(ResultSetName(), CText());
}

// The innermost loop that walks an array (FOR's frames walk none).
const Array* InnermostArray(TRequestContext* ctx, int32_t* row) {
  // Frames without an array are skipped, so a cell tag in a FOR inside a ROWS still finds the row
  // of that ROWS. *row is written only when a frame with an array is found.
  for (LoopFrame* frame = ctx->GetLoopFrame(); frame != nullptr; frame = frame->previous.get()) {
    if (frame->array == nullptr) continue;
    if (row != nullptr) *row = frame->row;
    return frame->array->AsArray();
  }
  return nullptr;
}

// Null when no action is running or the running one is not a search, so callers need just one
// test.
TSearchSpecification* CurrentSearch(TRequestContext* ctx) {
  TQuerySpecification* action = ctx->GetCurrentAction();
  if (action == nullptr || action->GetType() != "srch"_cc) return nullptr;
  return dynamic_cast<TSearchSpecification*>(action);
}

// The row is tested before the casts, since -1 would turn into 4294967295. The column is not
// tested here: callers check it against GetColumns() first.
void AssignCell(CText& out, const Array& array, int32_t row, uint32_t column) {
  if (row < 0) return;
  out.AssignBytes(
      array.GetElementData(static_cast<uint32_t>(row), column),
      static_cast<uint32_t>(array.GetElementLength(static_cast<uint32_t>(row), column)));
}

// COL and COLUMN: the cell in column n of the innermost array loop's row, else of row 1 of the
// result set while the request keeps one. False after reporting a missing result set.
// *inRange says whether n named a column, which FORMAT needs.
bool CellOfCurrentRow(TRequestContext* ctx, uint32_t n, CText& out, bool* inRange) {
  *inRange = false;
  int32_t row = 0;
  if (const Array* array = InnermostArray(ctx, &row)) {
    // A column of 0 or beyond the last is no error: the tag counts as handled, out stays
    // untouched, and *inRange remains false so that no format is applied.
    if (n == 0 || n > array->GetColumns()) return true;
    AssignCell(out, *array, row, n);
    *inRange = true;
    return true;
  }
  if (!ctx->HasResultSet()) return true;
  std::unique_ptr<Variable> results = FindResultSet(ctx);
  const Array* array = results != nullptr ? results->AsArray() : nullptr;
  // The request says it keeps a result set, so a variable that is missing or not an array is
  // reported. A request that keeps none was answered above with no text and no error.
  if (array == nullptr) {
    ctx->ReportError(Status::InvalidArrayName, ResultSetName());
    return false;
  }
  if (n == 0 || n > array->GetColumns()) return true;
  AssignCell(out, *array, 1, n);
  *inRange = true;
  return true;
}

bool FormatCell(TRequestContext* ctx, const CTagIterator& tag, CText& out, bool inRange,
                const char* tagName) {
  CText format;
  // FORMAT is read before inRange is tested, so tags in the attribute are evaluated even when
  // there is no cell to format. The result is true on every path, which lets callers return it
  // directly.
  if (!ReadTagAttribute(ctx, tag, AttributeId::Format, 0, format, false) || !inRange) return true;
  (void)FormatTagValue(ctx, out, format.GetString(), nullptr, tagName);
  return true;
}

}  // namespace

// Repeats the body for the rows from START to STOP. The attributes are read in two groups: ARRAY,
// SCOPE and PUSH before the frame is pushed, so tags in them see the enclosing loop, and START,
// STEP and STOP after it, so tags in those see this one.
bool HandleRows(bool prePass, CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
                bool*, TRequestContext* ctx) {
  if (prePass) return false;
  CText body;
  if (!tag.GetTagBody(body)) return false;
  *htmlEncode = false;
  const CText arrayName = Prepared(ctx, tag, AttributeId::Array, 0, ResultSetName().GetString());
  const CText scope = Prepared(ctx, tag, AttributeId::Scope, 0);
  const CText push = Prepared(ctx, tag, AttributeId::Push, 0, "0");
  // No array, or none of that name: the whole block goes.
  if (arrayName.IsEmpty()) return true;
  std::unique_ptr<Variable> variable = ctx->GetVariable(arrayName, scope);
  if (variable == nullptr || variable->AsArray() == nullptr) return true;
  // Has to be taken before the move below, which leaves variable null.
  const uint32_t rowCount = variable->AsArray()->GetRows();

  // The frame owns the array from here until PopLoopFrame. A return added between the two would
  // leave the frame on the stack, and later tags would take it for their own loop.
  LoopFrame& frame = ctx->PushLoopFrame(std::move(variable));
  const CText start = Prepared(ctx, tag, AttributeId::Start, 0, "1");
  const CText step = Prepared(ctx, tag, AttributeId::Step, 0, "1");
  CText stop = Prepared(ctx, tag, AttributeId::Stop, 0);
  if (stop.IsEmpty()) stop.AssignULong(rowCount);

  // The pre-pass evaluates once the tags whose value is the same for each row, such as <@CGI>.
  // Those that decline, such as <@COL>, stay in the body and are evaluated in each pass.
  ctx->SubstituteMetaTags(body, -1, true, false, *arrayAsText, false);
  CText pass;
  CTagScanMemo scans;
  WalkLoop(ctx, tag, out, ReadLeadingInt32(TextView(start)), ReadLeadingInt32(TextView(stop)),
           ReadLeadingInt32(TextView(step)), ReadUnsignedCount(push), [&](int32_t row) {
             // Guards the array against bounds given in the page: with 3 rows and STOP=10, row 4
             // is refused before its body is evaluated. The sign is tested first because the cast
             // would turn a negative row into a huge one.
             if (row < 0 || static_cast<uint32_t>(row) > rowCount) return false;
             // Must be set before the substitution below, since the tags in the body read the row
             // from the frame.
             frame.row = row;
             StartPass(pass, body);
             ctx->AppendSubstituted(pass, out, false, true, *arrayAsText, false, &scans);
             return true;
           });
  ctx->PopLoopFrame();
  return true;
}

bool HandleCols(bool prePass, CText& out, CTagIterator& tag, bool* htmlEncode, int*, bool*,
                TRequestContext* ctx) {
  if (prePass) return false;
  LoopFrame* frame = ctx->GetLoopFrame();
  // Only the innermost frame counts here, unlike in InnermostArray: directly inside a FOR the tag
  // reports an error even when a ROWS surrounds both.
  if (frame == nullptr || frame->array == nullptr || frame->array->AsArray() == nullptr) {
    ctx->ReportError(Status::InvalidRowsLoop, nullptr);
    return false;
  }
  CText body;
  if (!tag.GetTagBody(body)) return false;
  const uint32_t columns = frame->array->AsArray()->GetColumns();
  CText pass;
  // The frame's own column is the loop counter, which is how tags in the body learn the current
  // column.
  for (frame->column = 1; static_cast<uint32_t>(frame->column) <= columns; ++frame->column) {
    // Substitution rewrites the text in place, so each column starts from a fresh copy of the
    // body.
    pass = body;
    ctx->SubstituteMetaTags(pass, -1, false, false, 0, false);
    out.Append(pass);
  }
  *htmlEncode = false;
  return true;
}

bool HandleCol(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
               TRequestContext* ctx) {
  if (prePass) return false;
  CText number;
  if (!ReadTagAttribute(ctx, tag, AttributeId::Num, 1, number, false)) {
    // Without NUM the column is whatever <@CURCOL> yields at this point, so the two tags cannot
    // disagree.
    number = "<@CURCOL>";
    ctx->SubstituteMetaTags(number, -1, false, false, 0, false);
  }
  bool inRange = false;
  if (!CellOfCurrentRow(ctx, ReadUnsignedCount(number), out, &inRange)) return false;
  return FormatCell(ctx, tag, out, inRange, "COL");
}

bool HandleColumn(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                  TRequestContext* ctx) {
  if (prePass) return false;
  CText name = Prepared(ctx, tag, AttributeId::Name, 1);
  TQuerySpecification* action = ctx->GetCurrentAction();
  if (action == nullptr) return false;
  const FourCC type = action->GetType();
  // In other kinds of action the tag yields nothing but counts as handled; with no action at all
  // it is declined.
  if (type != "srch"_cc && type != "cust"_cc) return true;

  uint32_t n = 0;
  if (name.IsEmpty()) {
    n = static_cast<uint32_t>(ctx->GetCurrentColumn());
  } else {
    name.MakeLower();
    std::string full(TextView(name));
    std::string owner;
    std::string table;
    std::string column = full;
    bool has_table = false;
    bool has_owner = false;
    // The last dot ends the qualifier and the first dot inside that ends the owner:
    // "Sales.Orders.Id" is lowered and split into "sales", "orders" and "id". With four parts,
    // "a.b.c.d", the table is "b.c".
    if (const size_t dot = full.rfind('.'); dot != std::string::npos) {
      const std::string qualifier = full.substr(0, dot);
      column = full.substr(dot + 1);
      has_table = true;
      if (const size_t first = qualifier.find('.'); first != std::string::npos) {
        has_owner = true;
        owner = qualifier.substr(0, first);
        table = qualifier.substr(first + 1);
      } else {
        table = qualifier;
      }
    }
    if (type == "srch"_cc && ctx->HasResultSet()) {
      const auto* search = dynamic_cast<TSearchSpecification*>(action);
      // A name without a table matches the column of any table, and one without an owner the
      // table of any owner.
      const int32_t found = search != nullptr
                                ? search->FindSelectColumn(has_owner ? owner.c_str() : nullptr,
                                                           has_table ? table.c_str() : nullptr,
                                                           column.c_str(), full.c_str())
                                : 0;
      // Anything that is not a positive position becomes 0, which CellOfCurrentRow treats as no
      // cell.
      n = found > 0 ? static_cast<uint32_t>(found) : 0;
    } else if (TDataSource* source = ctx->GetCurrentDataSource()) {
      n = source->FindResultColumn(owner.c_str(), table.c_str(), column.c_str());
    }
  }
  bool inRange = false;
  if (!CellOfCurrentRow(ctx, n, out, &inRange)) return false;
  return FormatCell(ctx, tag, out, inRange, "COLUMN");
}

bool HandleCurRow(bool prePass, CText& out, CTagIterator&, bool*, int*, bool*,
                  TRequestContext* ctx) {
  if (prePass) return false;
  const LoopFrame* frame = ctx->GetLoopFrame();
  // Any kind of frame counts here, FOR included, and the row is 0 outside a loop.
  out.AssignLong(frame != nullptr ? frame->row : 0);
  return true;
}

bool HandleCurCol(bool prePass, CText& out, CTagIterator&, bool*, int*, bool*,
                  TRequestContext* ctx) {
  if (prePass) return false;
  out.AssignLong(ctx->GetCurrentColumn());
  return true;
}

bool HandleAbsRow(bool prePass, CText& out, CTagIterator&, bool*, int*, bool*,
                  TRequestContext* ctx) {
  if (prePass) return false;
  const LoopFrame* frame = ctx->GetLoopFrame();
  // Kept in 64 bits, since a signed row plus an unsigned 32-bit start may not fit in 32.
  int64_t row = frame != nullptr ? frame->row : 0;
  if (const TSearchSpecification* search = CurrentSearch(ctx)) {
    CText start;
    search->GetStartRow(start);
    ctx->SubstituteMetaTags(start, -1, false, false, 0, false);
    // Both numbers count from 1, hence the subtraction: row 3 of a search that starts at 21 is row
    // 23 overall.
    if (!start.IsEmpty()) row += static_cast<int64_t>(ReadUnsignedCount(start)) - 1;
  }
  out = std::to_string(row).c_str();
  return true;
}

bool HandleNumRows(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                   TRequestContext* ctx) {
  if (prePass) return false;
  CText name;
  // A named array is the only source then: if it does not exist, out stays untouched and the
  // result set is not tried. The name is used as written, without substitution.
  if (tag.GetAttribute(AttributeName(AttributeId::Array), 0, name)) {
    std::unique_ptr<Variable> variable = ctx->GetVariable(name, CText());
    if (variable != nullptr && variable->AsArray() != nullptr) {
      out.AssignLong(static_cast<int32_t>(variable->AsArray()->GetRows()));
    }
    return true;
  }
  // The result set goes before the loop, so inside a ROWS over another array this still gives the
  // result set's count as long as there is one. The loop's array comes next, then 0.
  std::unique_ptr<Variable> results = FindResultSet(ctx);
  if (results != nullptr && results->AsArray() != nullptr) {
    out.AssignLong(static_cast<int32_t>(results->AsArray()->GetRows()));
  } else if (const LoopFrame* frame = ctx->GetLoopFrame();
             frame != nullptr && frame->array != nullptr && frame->array->AsArray() != nullptr) {
    out.AssignLong(static_cast<int32_t>(frame->array->AsArray()->GetRows()));
  } else {
    out = "0";
  }
  return true;
}

bool HandleTotalRows(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext* ctx) {
  const TDataSource* source = ctx->GetCurrentDataSource();
  out.AssignLong(source != nullptr ? source->GetTotalRowCount() : -1);
  return true;
}

bool HandleMaxRows(bool prePass, CText& out, CTagIterator&, bool*, int*, bool*,
                   TRequestContext* ctx) {
  if (prePass) return false;
  CText max;
  if (TQuerySpecification* action = ctx->GetCurrentAction()) {
    if (action->GetType() == "srch"_cc) {
      if (const auto* search = dynamic_cast<TSearchSpecification*>(action))
        search->GetMaxMatches(max);
    } else if (action->GetType() == "cust"_cc) {
      if (const auto* custom = dynamic_cast<TCustomSpecification*>(action))
        custom->GetMaxMatches(max);
    }
  }
  // The maximum may itself be written with tags, so it is evaluated before it is read as a number.
  ctx->SubstituteMetaTags(max, -1, false, false, 0, false);
  out.AssignULong(ReadUnsignedCount(max));
  return true;
}

bool HandleStartRow(bool prePass, CText& out, CTagIterator&, bool*, int*, bool*,
                    TRequestContext* ctx) {
  if (prePass) return false;
  CText start;
  if (CurrentSearch(ctx) != nullptr) start = ctx->GetStartRow();
  ctx->SubstituteMetaTags(start, -1, false, false, 0, false);
  const uint32_t value = ReadUnsignedCount(start);
  // Rows count from 1, so a start of 0 is given as 1.
  out.AssignULong(value == 0 ? 1 : value);
  return true;
}

}  // namespace velmo
