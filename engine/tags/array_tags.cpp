// NUMCOLS, TRANSPOSE, PUSH, POP and TOKENIZE.
//
// The arrays read are the callers' copies; the results are new temporary arrays of the local scope,
// and PUSH and POP give NAME a new array through the server, as any assignment would.

#include "engine/tags/array_tags.h"

#include <bitset>
#include <memory>
#include <string_view>
#include <vector>

#include "data/variables/array.h"
#include "data/variables/scalar.h"
#include "engine/request/request_context.h"
#include "engine/tags/tag_support.h"
#include "engine/tags/variable_tag_support.h"

namespace velmo {
namespace {

const Array* AsArray(const std::unique_ptr<Variable>& variable) {
  return variable ? variable->AsArray() : nullptr;
}

// NAME takes the array that reference names, or the empty text.
void Assign(TRequestContext* ctx, const CText& name, const CText& scope, const CText& value) {
  if (ctx->GetServer() == nullptr) return;
  CText nameCopy(name);
  CText scopeCopy(scope);
  (void)ctx->GetServer()->SetVariable(ctx, nameCopy, scopeCopy, value, nullptr);
}

// The reference of a filled temporary array, whatever the arrays-as-text flag says.
CText ReferenceOf(TTagArray& array, CTagIterator& tag) {
  CText reference;
  array.Finish(tag, reference, nullptr, nullptr);
  return reference;
}

}  // namespace

bool HandleNumCols(bool handlerFlag, CText& out, CTagIterator& tag, bool*, int*, bool*,
                   TRequestContext* ctx) {
  if (handlerFlag) return false;
  CText name;
  if (tag.GetAttribute(AttributeName(AttributeId::Array), 0, name)) {
    const std::unique_ptr<Variable> variable = ctx->GetVariable(name, CText());
    if (const Array* array = AsArray(variable)) out.AssignULong(array->GetColumns());
    return true;
  }
  const std::unique_ptr<Variable> resultSet =
      ctx->GetVariable(ConfigVariableName(ConfigVariableId::ResultSet), CText());
  const LoopFrame* loop = ctx->GetLoopFrame();
  if (const Array* array = AsArray(resultSet)) {
    out.AssignULong(array->GetColumns());
  } else if (loop != nullptr && AsArray(loop->array) != nullptr) {
    out.AssignULong(loop->array->AsArray()->GetColumns());
  } else {
    out = "0";
  }
  return true;
}

bool HandleTranspose(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                     int* arrayAsText, bool*, TRequestContext* ctx) {
  if (handlerFlag) return false;
  const CText name = SubstitutedAttribute(ctx, tag, AttributeId::Name, 1);
  const CText scope = SubstitutedAttribute(ctx, tag, AttributeId::Scope, 0);
  const std::unique_ptr<Variable> variable = ctx->GetVariable(name, scope);
  const Array* source = AsArray(variable);
  if (source == nullptr) {
    ctx->ReportError(Status::ArrayExpected, "In @TRANSPOSE, NAME parameter.");
    return false;
  }
  TTagArray array(*ctx, source->GetColumns(), source->GetRows());
  for (uint32_t row = 1; row <= source->GetRows(); ++row) {
    for (uint32_t column = 1; column <= source->GetColumns(); ++column) {
      (void)array.SetCell(column, row, source->GetElementData(row, column),
                          source->GetElementLength(row, column));
    }
  }
  array.Finish(tag, out, htmlEncode, arrayAsText);
  return true;
}

bool HandlePush(bool handlerFlag, CText& out, CTagIterator& tag, bool*, int*, bool*,
                TRequestContext* ctx) {
  if (handlerFlag) return false;
  const CText name = SubstitutedAttribute(ctx, tag, AttributeId::Name, 1);
  const CText scope = SubstitutedAttribute(ctx, tag, AttributeId::Scope, 0);
  const CText position = SubstitutedAttribute(ctx, tag, AttributeId::Position, 0);
  const CText value = SubstitutedAttribute(ctx, tag, AttributeId::Value, 0);

  // The pushed row: an array's first row, or the value as one cell.
  std::unique_ptr<Variable> valueArray;
  if (ctx->IsVariableReference(value)) {
    valueArray = ctx->ResolveVariableReference(value);
    if (AsArray(valueArray) == nullptr) {
      // The array that the reference named has gone.
      ctx->ReportError(Status::ArrayExpected, "In @PUSH, VALUE parameter.");
      return false;
    }
  }
  const Array* pushed = AsArray(valueArray);
  auto putPushed = [&](TTagArray& array, uint32_t row) {
    if (pushed != nullptr) {
      if (pushed->GetRows() >= 1) CopyRow(array, row, *pushed, 1);
    } else {
      (void)array.SetCell(row, 1, value);
    }
  };

  std::unique_ptr<Variable> target = ctx->GetVariable(name, scope);
  // What POP leaves of a last row is no variable to push onto.
  if (target && target->AsScalar() != nullptr && target->AsScalar()->GetLength() == 0) {
    target.reset();
  }
  CText reference;
  if (target) {
    const Array* existing = target->AsArray();
    if (existing == nullptr) {
      ctx->ReportError(Status::ArrayExpected, "In @PUSH, NAME parameter.");
      return false;
    }
    if (pushed != nullptr && pushed->GetRows() != 1) {
      ctx->ReportError(Status::ArrayColumnsDiffer, "In @PUSH, VALUE parameter");
      return false;
    }
    if (pushed != nullptr && pushed->GetColumns() != existing->GetColumns()) {
      ctx->ReportError(Status::ArrayColumnsDiffer, "In @PUSH, NAME and VALUE parameters.");
      return false;
    }
    if (pushed == nullptr && existing->GetColumns() != 1) {
      ctx->ReportError(Status::ArrayColumnsDiffer, "In @PUSH, VALUE parameter.");
      return false;
    }
    const uint32_t rows = existing->GetRows();
    TTagArray array(*ctx, rows + 1, existing->GetColumns());
    const bool atTail = position == "TAIL";
    const uint32_t shift = atTail ? 0 : 1;
    for (uint32_t row = 1; row <= rows; ++row) CopyRow(array, row + shift, *existing, row);
    putPushed(array, atTail ? rows + 1 : 1);
    reference = ReferenceOf(array, tag);
  } else {
    TTagArray array(*ctx, 1, pushed != nullptr ? pushed->GetColumns() : 1);
    putPushed(array, 1);
    reference = ReferenceOf(array, tag);
  }
  if (!reference.IsEmpty()) Assign(ctx, name, scope, reference);
  out.Empty();
  return true;
}

bool HandlePop(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
               bool*, TRequestContext* ctx) {
  if (handlerFlag) return false;
  const CText name = SubstitutedAttribute(ctx, tag, AttributeId::Name, 1);
  const CText scope = SubstitutedAttribute(ctx, tag, AttributeId::Scope, 0);
  const CText position = SubstitutedAttribute(ctx, tag, AttributeId::Position, 0);
  const CText type = SubstitutedAttribute(ctx, tag, AttributeId::Type, 0);
  const std::unique_ptr<Variable> variable = ctx->GetVariable(name, scope);
  const Array* source = AsArray(variable);
  if (source == nullptr) return true;

  const uint32_t rows = source->GetRows();
  const uint32_t columns = source->GetColumns();
  if (rows == 0) {
    // Nothing to take; the variable ends as POP leaves a last row.
    Assign(ctx, name, scope, CText());
    return true;
  }
  const bool atHead = position == "HEAD";
  const uint32_t removed = atHead ? 1 : rows;
  if (columns >= 2 || type == "ARRAY") {
    TTagArray row(*ctx, 1, columns);
    CopyRow(row, 1, *source, removed);
    row.Finish(tag, out, htmlEncode, arrayAsText);
  } else {
    out.AssignBytes(source->GetElementData(removed, 1),
                    static_cast<uint32_t>(source->GetElementLength(removed, 1)));
  }

  if (rows == 1) {
    Assign(ctx, name, scope, CText());
    return true;
  }
  TTagArray rest(*ctx, rows - 1, columns);
  const uint32_t first = atHead ? 2 : 1;
  for (uint32_t row = 0; row < rows - 1; ++row) CopyRow(rest, row + 1, *source, first + row);
  const CText reference = ReferenceOf(rest, tag);
  if (!reference.IsEmpty()) Assign(ctx, name, scope, reference);
  return true;
}

bool HandleTokenize(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                    int* arrayAsText, bool*, TRequestContext* ctx) {
  if (handlerFlag) return false;
  const CText value = SubstitutedAttribute(ctx, tag, AttributeId::Value, 1);
  const CText chars = SubstitutedAttribute(ctx, tag, AttributeId::Chars, 2);
  if (value.IsEmpty()) return true;

  std::bitset<256> delimiters;
  for (const char c : TextView(chars)) delimiters.set(static_cast<unsigned char>(c));
  std::vector<std::string_view> tokens;
  const std::string_view text = TextView(value);
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !delimiters.test(static_cast<unsigned char>(text[i]))) continue;
    if (i > start) tokens.push_back(text.substr(start, i - start));
    start = i + 1;
  }

  TTagArray array(*ctx, 1, tokens.empty() ? 1 : static_cast<uint32_t>(tokens.size()));
  for (uint32_t i = 0; i < tokens.size(); ++i) {
    if (!array.SetCell(1, i + 1, tokens[i].data(), static_cast<int32_t>(tokens[i].size()))) {
      return false;
    }
  }
  array.Finish(tag, out, htmlEncode, arrayAsText);
  return true;
}

}  // namespace velmo
