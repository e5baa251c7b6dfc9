// UNION, INTERSECT and FILTER.
//
// A placeholder of EXPR stands for a cell of the rows being compared. The cell is data, never
// expression text or tags: each placeholder becomes a tag that reads a temporary variable of the
// local scope, which holds the cell of the current row, so its value enters the evaluation as one
// literal. The expression is prepared once; only the variables change from row to row.

#include "engine/tags/array_set_tags.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/variables/array.h"
#include "engine/request/request_context.h"
#include "engine/tags/tag_support.h"
#include "engine/tags/variable_tag_support.h"
#include "metatags/expression.h"

namespace velmo {
namespace {

// One temporary variable per column, holding the cells of one row of an array.
class RowBinding {
 public:
  RowBinding(TRequestContext& request, uint32_t columns) : request_(request) {
    names_.resize(columns);
    for (CText& name : names_) request_.NewTempName(name);
  }
  ~RowBinding() {
    VariableHeapStore& store = request_.GetServer()->LocalStore();
    for (const CText& name : names_) {
      TWin32MutexLock lock(&store.GetMutex());
      (void)store.DeleteVariable(name.GetString(), request_.GetLocalKey().GetString());
    }
  }
  RowBinding(const RowBinding&) = delete;
  RowBinding& operator=(const RowBinding&) = delete;

  void Bind(const Array& array, uint32_t row) {
    VariableHeapStore& store = request_.GetServer()->LocalStore();
    for (uint32_t column = 1; column <= names_.size(); ++column) {
      TWin32MutexLock lock(&store.GetMutex());
      (void)store.SetScalar(nullptr, names_[column - 1].GetString(),
                            request_.GetLocalKey().GetString(), array.GetElementData(row, column),
                            array.GetElementLength(row, column));
    }
  }

  // The tag that reads column's cell.
  std::string Reader(uint32_t column) const {
    return "<@VAR NAME=" + std::string(TextView(names_[column - 1])) + " SCOPE=local>";
  }
  uint32_t Columns() const { return static_cast<uint32_t>(names_.size()); }

 private:
  TRequestContext& request_;
  std::vector<CText> names_;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// expression with every placeholder prefix + n (n read whole, from 1 to the column count) replaced
// by the reader of column n.
std::string ReplacePlaceholders(std::string_view expression, std::string_view prefix,
                                const RowBinding& binding) {
  std::string out;
  size_t copied = 0;
  for (size_t at = expression.find(prefix); at != std::string_view::npos;
       at = expression.find(prefix, at + 1)) {
    if (at < copied) continue;
    size_t end = at + prefix.size();
    while (end < expression.size() && IsDigit(expression[end])) ++end;
    const std::string_view digits = expression.substr(at + prefix.size(), end - at - prefix.size());
    if (digits.empty() || digits.size() > 9) continue;
    const uint32_t column = static_cast<uint32_t>(std::stoul(std::string(digits)));
    if (column < 1 || column > binding.Columns()) continue;
    out.append(expression.substr(copied, at - copied));
    out += binding.Reader(column);
    copied = end;
  }
  out.append(expression.substr(copied));
  return out;
}

bool SameRows(const Array& a, uint32_t rowA, const Array& b, uint32_t rowB) {
  for (uint32_t column = 1; column <= a.GetColumns(); ++column) {
    const std::string_view left(
        a.GetElementData(rowA, column) == nullptr ? "" : a.GetElementData(rowA, column),
        static_cast<size_t>(a.GetElementLength(rowA, column)));
    const std::string_view right(
        b.GetElementData(rowB, column) == nullptr ? "" : b.GetElementData(rowB, column),
        static_cast<size_t>(b.GetElementLength(rowB, column)));
    if (left != right) return false;
  }
  return true;
}

const Array* FindArray(TRequestContext* ctx, std::unique_ptr<Variable>& holder, const CText& name,
                       const CText& scope) {
  holder = ctx->GetVariable(name, scope);
  return holder ? holder->AsArray() : nullptr;
}

// How two arrays' rows are compared: by their cells, or by EXPR with "@@2_n" for the outer row
// and "@@1_n" for the inner one.
class RowMatcher {
 public:
  RowMatcher(TRequestContext* ctx, const CText& expression, uint32_t columns)
      : ctx_(ctx),
        outer_(*ctx, expression.IsEmpty() ? 0 : columns),
        inner_(*ctx, expression.IsEmpty() ? 0 : columns) {
    if (expression.IsEmpty()) return;
    byExpression_ = true;
    settings_ = ctx->GetCalcSettings();
    const std::string text = ReplacePlaceholders(
        ReplacePlaceholders(TextView(expression), "@@2_", outer_), "@@1_", inner_);
    prepared_ = MakeText(text);
  }

  void SetOuter(const Array& array, uint32_t row) {
    outerArray_ = &array;
    outerRow_ = row;
    if (byExpression_) outer_.Bind(array, row);
  }

  bool Matches(const Array& array, uint32_t row) {
    if (!byExpression_) return SameRows(*outerArray_, outerRow_, array, row);
    inner_.Bind(array, row);
    return ExpressionHolds(ctx_->GetExpressionHost(), prepared_, settings_);
  }

 private:
  TRequestContext* ctx_;
  bool byExpression_ = false;
  TCalcSettings settings_;
  CText prepared_;
  RowBinding outer_;
  RowBinding inner_;
  const Array* outerArray_ = nullptr;
  uint32_t outerRow_ = 0;
};

// Reads and checks the two arrays of UNION and INTERSECT; null after reporting.
bool FindArrays(TRequestContext* ctx, const CTagIterator& tag, const char* tagName,
                std::unique_ptr<Variable>& first, std::unique_ptr<Variable>& second) {
  const CText name1 = SubstitutedAttribute(ctx, tag, AttributeId::Name1, 1);
  const CText scope1 = SubstitutedAttribute(ctx, tag, AttributeId::Scope1, 0);
  const CText name2 = SubstitutedAttribute(ctx, tag, AttributeId::Name2, 0);
  const CText scope2 = SubstitutedAttribute(ctx, tag, AttributeId::Scope2, 0);
  const std::string in = std::string("In @") + tagName + ", ";
  const Array* a = FindArray(ctx, first, name1, scope1);
  if (a == nullptr) {
    ctx->ReportError(Status::ArrayExpected, (in + "NAME1 parameter.").c_str());
    return false;
  }
  const Array* b = FindArray(ctx, second, name2, scope2);
  if (b == nullptr) {
    ctx->ReportError(Status::ArrayExpected, (in + "NAME2 parameter.").c_str());
    return false;
  }
  if (a->GetColumns() != b->GetColumns()) {
    ctx->ReportError(Status::ArrayColumnsDiffer, (in + "NAME1 and NAME2 parameters.").c_str());
    return false;
  }
  return true;
}

CText Expression(const CTagIterator& tag) {
  CText expression;
  (void)tag.GetAttribute(AttributeName(AttributeId::Expr), 0, expression);
  return expression;
}

// The new array of the kept rows of source, after the leading rows of lead (when not null).
void AnswerRows(CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
                TRequestContext* ctx, const Array* lead, const Array& source,
                const std::vector<uint32_t>& kept) {
  const uint32_t leadRows = lead != nullptr ? lead->GetRows() : 0;
  TTagArray array(*ctx, leadRows + static_cast<uint32_t>(kept.size()), source.GetColumns());
  for (uint32_t row = 1; row <= leadRows; ++row) CopyRow(array, row, *lead, row);
  for (uint32_t i = 0; i < kept.size(); ++i) CopyRow(array, leadRows + i + 1, source, kept[i]);
  array.Finish(tag, out, htmlEncode, arrayAsText);
}

// UNION (keepMatched false: NAME2's rows that match none of NAME1's, after NAME1's rows) and
// INTERSECT (keepMatched true: NAME1's rows that match one of NAME2's).
bool CombineRows(CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
                 TRequestContext* ctx, const char* tagName, bool keepMatched) {
  std::unique_ptr<Variable> first;
  std::unique_ptr<Variable> second;
  if (!FindArrays(ctx, tag, tagName, first, second)) return false;
  const Array& name1 = *first->AsArray();
  const Array& name2 = *second->AsArray();
  const Array& outer = keepMatched ? name1 : name2;
  const Array& inner = keepMatched ? name2 : name1;
  std::vector<uint32_t> kept;
  {
    RowMatcher matcher(ctx, Expression(tag), name1.GetColumns());
    for (uint32_t row = 1; row <= outer.GetRows(); ++row) {
      matcher.SetOuter(outer, row);
      bool matched = false;
      for (uint32_t other = 1; other <= inner.GetRows() && !matched; ++other) {
        matched = matcher.Matches(inner, other);
      }
      if (matched == keepMatched) kept.push_back(row);
    }
  }
  AnswerRows(out, tag, htmlEncode, arrayAsText, ctx, keepMatched ? nullptr : &name1, outer, kept);
  return true;
}

}  // namespace

bool HandleUnion(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                 int* arrayAsText, bool*, TRequestContext* ctx) {
  if (handlerFlag) return false;
  return CombineRows(out, tag, htmlEncode, arrayAsText, ctx, "UNION", false);
}

bool HandleIntersect(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                     int* arrayAsText, bool*, TRequestContext* ctx) {
  if (handlerFlag) return false;
  return CombineRows(out, tag, htmlEncode, arrayAsText, ctx, "INTERSECT", true);
}

bool HandleFilter(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                  int* arrayAsText, bool*, TRequestContext* ctx) {
  if (handlerFlag) return false;
  const CText name = SubstitutedAttribute(ctx, tag, AttributeId::Name, 1);
  const CText scope = SubstitutedAttribute(ctx, tag, AttributeId::Scope, 0);
  std::unique_ptr<Variable> holder;
  const Array* source = FindArray(ctx, holder, name, scope);
  if (source == nullptr) {
    ctx->ReportError(Status::ArrayExpected, "In @FILTER, NAME parameter.");
    return false;
  }
  const CText expression = Expression(tag);
  std::vector<uint32_t> kept;
  // An empty expression holds for no row.
  if (!expression.IsEmpty()) {
    RowBinding binding(*ctx, source->GetColumns());
    const CText prepared = MakeText(ReplacePlaceholders(TextView(expression), "@@", binding));
    const TCalcSettings settings = ctx->GetCalcSettings();
    for (uint32_t row = 1; row <= source->GetRows(); ++row) {
      binding.Bind(*source, row);
      if (ExpressionHolds(ctx->GetExpressionHost(), prepared, settings)) kept.push_back(row);
    }
  }
  AnswerRows(out, tag, htmlEncode, arrayAsText, ctx, nullptr, *source, kept);
  return true;
}

}  // namespace velmo
