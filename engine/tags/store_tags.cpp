// NEXTVAL, VARINFO, VARNAMES and PURGE.

#include "engine/tags/store_tags.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "data/variables/array.h"
#include "data/variables/scalar.h"
#include "engine/request/request_context.h"
#include "engine/tags/tag_support.h"
#include "engine/tags/variable_tag_support.h"
#include "engine/tags/variable_tags.h"

namespace velmo {
namespace {

// NEXTVAL reads at most this much of a value or a step.
constexpr size_t kNumberTextLimit = 99;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A whole number as NEXTVAL takes it: white space, an optional sign and digits, followed by white
// space only. A text of white space only is 0; an empty text, anything else after the number, or
// a number outside 32 bits is none.
std::optional<int32_t> ReadWholeNumber(std::string_view text) {
  text = text.substr(0, kNumberTextLimit);
  if (text.empty()) return std::nullopt;
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  size_t end = i;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
    value = value * 10 + (text[end] - '0');
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
    ++end;
  }
  if (end == i) end = 0;  // no digits: nothing was read
  for (size_t rest = end; rest < text.size(); ++rest) {
    if (!IsSpace(text[rest])) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

void Warn(TRequestContext* ctx, const std::string& text) {
  if (ctx->GetLogLevel() > 0) ctx->LogMessage(MakeText(text));
}

std::string Quoted(const CText& text) { return "\"" + std::string(TextView(text)) + "\""; }

enum class Increment { Done, NotFound, NotScalar, NotInteger, Overflow };

// The scalar's value read and replaced by value + step, both under the store's lock, so that
// requests incrementing one variable never lose a step.
Increment IncrementInStore(VariableStore& store, const CText& name, const CText& key, int32_t step,
                           CText& result) {
  TWin32MutexLock lock(&store.GetMutex());
  std::unique_ptr<Variable> variable;
  if (!store.FindSubscripted(name.GetString(), key.GetString(), &variable) || !variable) {
    return Increment::NotFound;
  }
  Scalar* scalar = variable->AsScalar();
  if (scalar == nullptr) return Increment::NotScalar;
  const std::optional<int32_t> value =
      ReadWholeNumber(std::string_view(scalar->GetData() != nullptr ? scalar->GetData() : "",
                                       static_cast<size_t>(scalar->GetLength())));
  if (!value) return Increment::NotInteger;
  const int64_t sum = int64_t{*value} + step;
  if (sum > INT32_MAX || sum < INT32_MIN) return Increment::Overflow;
  result.AssignLong(static_cast<int32_t>(sum));
  (void)store.UpdateScalar(scalar, result.GetString(), static_cast<int32_t>(result.GetCharCount()));
  return Increment::Done;
}

}  // namespace

bool HandleNextVal(bool handlerFlag, CText& out, CTagIterator& tag, bool*, int*, bool*,
                   TRequestContext* ctx) {
  if (handlerFlag) return false;
  CText written;
  if (!tag.GetAttribute(AttributeName(AttributeId::Name), 1, written)) {
    Warn(ctx, "[Warning] NEXTVAL: no name specified");
    return true;
  }
  CText name = SubstitutedAttribute(ctx, tag, AttributeId::Name, 1);
  CText scope = SubstitutedAttribute(ctx, tag, AttributeId::Scope, 0);
  CText stepText = SubstitutedAttribute(ctx, tag, AttributeId::Step, 2);
  if (stepText.IsEmpty()) stepText = "1";

  TQueryServer* server = ctx->GetServer();
  if (server == nullptr) return true;
  std::unique_ptr<Variable> found;
  VariableStore* store = nullptr;
  if (server->FindVariable(ctx, name, scope, &found, &store) != Status::Ok) return true;
  const bool system = TQueryServer::IsSystemScope(scope);
  if (system && TQueryServer::IsConfigPassword(name)) {
    ctx->ReportError(Status::ConfigPasswordHidden, name);
    return true;
  }
  CText label;
  ScopeNameOfKey(label, scope, ctx);
  if (!label.IsEmpty()) label += "$";
  label += name;
  const std::string variable = "[Warning] NEXTVAL: variable " + Quoted(label);

  Increment outcome = Increment::NotFound;
  CText result;
  if (found && found->AsScalar() == nullptr) {
    outcome = Increment::NotScalar;
  } else if (found) {
    const Scalar* scalar = found->AsScalar();
    const std::optional<int32_t> value =
        ReadWholeNumber(std::string_view(scalar->GetData() != nullptr ? scalar->GetData() : "",
                                         static_cast<size_t>(scalar->GetLength())));
    const std::optional<int32_t> step = ReadWholeNumber(TextView(stepText));
    if (!value) {
      outcome = Increment::NotInteger;
    } else if (!step) {
      Warn(ctx,
           "[Warning] NEXTVAL: bad step " + Quoted(stepText) + " specified for " + Quoted(label));
      return true;
    } else if (system) {
      // A setting changes only as every assignment to the system scope does: with the password,
      // checked, and written to the configuration.
      const int64_t sum = int64_t{*value} + *step;
      outcome = sum > INT32_MAX || sum < INT32_MIN ? Increment::Overflow : Increment::Done;
      if (outcome == Increment::Done) {
        result.AssignLong(static_cast<int32_t>(sum));
        if (server->SetVariable(ctx, name, scope, result, nullptr) != Status::Ok) return true;
      }
    } else {
      outcome = IncrementInStore(*store, name, scope, *step, result);
    }
  }

  switch (outcome) {
    case Increment::Done:
      out = result;
      LogAssignment(ctx, scope, name, TextView(result));
      break;
    case Increment::NotFound:
      Warn(ctx, variable + " not found");
      break;
    case Increment::NotScalar:
      Warn(ctx, variable + " not a scalar");
      break;
    case Increment::NotInteger:
      Warn(ctx, variable + " not an integer");
      break;
    case Increment::Overflow:
      Warn(ctx, variable + " would overflow");
      break;
  }
  return true;
}

bool HandleVarInfo(bool handlerFlag, CText& out, CTagIterator& tag, bool*, int*, bool*,
                   TRequestContext* ctx) {
  if (handlerFlag) return false;
  CText written;
  if (!tag.GetAttribute(AttributeName(AttributeId::Name), 1, written) || written.IsEmpty()) {
    return true;
  }
  const CText name = SubstitutedAttribute(ctx, tag, AttributeId::Name, 1);
  const CText scope = SubstitutedAttribute(ctx, tag, AttributeId::Scope, 0);
  CText attribute;
  (void)tag.GetAttribute(AttributeName(AttributeId::Attribute), 2, attribute);
  CText userKey;
  ctx->GetUserKey(userKey);
  if (userKey.IsEmpty()) return false;

  const std::unique_ptr<Variable> variable = ctx->GetVariable(name, scope);
  if (!variable) return true;
  const Array* array = variable->AsArray();
  if (attribute == "type") {
    out = array != nullptr ? "ARRAY" : "TEXT";
  } else if (attribute == "rows") {
    out.AssignULong(array != nullptr ? array->GetRows() : 0);
  } else if (attribute == "cols") {
    out.AssignULong(array != nullptr ? array->GetColumns() : 0);
  }
  return true;
}

bool HandleVarNames(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                    int* arrayAsText, bool*, TRequestContext* ctx) {
  if (handlerFlag) return false;
  CText scope = SubstitutedAttribute(ctx, tag, AttributeId::Scope, 0);
  CText name;
  std::unique_ptr<Variable> found;
  VariableStore* store = nullptr;
  if (ctx->GetServer() == nullptr ||
      ctx->GetServer()->FindVariable(ctx, name, scope, &found, &store) != Status::Ok) {
    return false;
  }

  // Byte order, each name once; temporary and hidden variables ("_...") are left out.
  std::set<std::string> names;
  if (store != nullptr) {
    int32_t count = 0;
    {
      TWin32MutexLock lock(&store->GetMutex());
      count = store->CountScopeVariables(scope.GetString());
    }
    for (int32_t index = 1; index <= count; ++index) {
      std::unique_ptr<Variable> variable;
      {
        TWin32MutexLock lock(&store->GetMutex());
        if (!store->FindVariable(index, scope.GetString(), &variable) || !variable) continue;
      }
      const std::string& variableName = variable->GetName();
      if (!variableName.empty() && variableName[0] != '_') names.insert(variableName);
    }
  }

  TTagArray array(*ctx, static_cast<uint32_t>(names.size()), 1);
  uint32_t row = 1;
  for (const std::string& listed : names) {
    if (!array.SetCell(row++, 1, listed.data(), static_cast<int32_t>(listed.size()))) return false;
  }
  array.Finish(tag, out, htmlEncode, arrayAsText);
  return true;
}

bool HandlePurge(bool handlerFlag, CText& out, CTagIterator& tag, bool*, int*, bool*,
                 TRequestContext* ctx) {
  if (handlerFlag) return false;
  const CText name = SubstitutedAttribute(ctx, tag, AttributeId::Name, 1);
  const CText scope = SubstitutedAttribute(ctx, tag, AttributeId::Scope, 2);
  out.Empty();
  if ((name.IsEmpty() && scope.IsEmpty()) || ctx->GetServer() == nullptr) return true;
  (void)ctx->GetServer()->PurgeVariable(ctx, name, scope);
  return true;
}

}  // namespace velmo
