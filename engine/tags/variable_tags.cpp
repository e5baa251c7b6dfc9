// VAR, ASSIGN (and SET), LITERAL and CALC.
//
// Values are data: what a variable, an argument or a cell holds is never scanned for tags again,
// and a text that merely looks like an array reference is a text. Only references that this
// request made stand for arrays (TRequestContext::IsVariableReference).

#include "engine/tags/variable_tags.h"

#include <memory>
#include <string>
#include <string_view>

#include "data/variables/variable.h"
#include "engine/request/request_context.h"
#include "engine/tags/tag_support.h"
#include "engine/tags/variable_tag_support.h"
#include "metatags/expression.h"
#include "metatags/expression_marker.h"

namespace velmo {
namespace {

// Where the last meta tag of text ends, tags inside other tags' attributes not counted; 0 when
// text holds none.
uint32_t EndOfLastTag(CText& text) {
  CTagIterator tag(text);
  uint32_t end = 0;
  while (tag.Next()) {
    end = tag.GetTagOffset() + static_cast<uint32_t>(tag.TagLength());
    tag.RestartAt(end);
  }
  return end;
}

// The value that ASSIGN stores: VALUE substituted, where a subscript written after an array
// ("<@VAR a>[2,3]") picks a part of that array.
CText EvaluateAssignedValue(TRequestContext* ctx, const CText& written) {
  CText value(written);
  const uint32_t cut = EndOfLastTag(value);
  CText head = MakeText(TextView(value).substr(0, cut));
  CText suffix = MakeText(TextView(value).substr(cut));
  ctx->SubstituteMetaTags(head, -1, false, false, 0, false);
  if (suffix.IsEmpty()) return head;
  ctx->SubstituteMetaTags(suffix, -1, false, false, 0, false);
  if (!ctx->IsVariableReference(head)) {
    head += suffix;
    return head;
  }
  // The array goes under a name of the local scope, so that the subscript reads it there.
  TQueryServer* server = ctx->GetServer();
  CText temporary;
  ctx->NewTempName(temporary);
  CText scope("local");
  CText name(temporary);
  if (server->SetVariable(ctx, name, scope, head, nullptr) != Status::Ok) return CText();
  CText reference;
  scope = "local";
  (void)server->GetVariableText(ctx, temporary, scope, reference);
  if (!ctx->ReferenceToKeyName(reference)) return CText();
  reference += suffix;
  // The part is database or client data: it is taken as it is, never substituted again.
  CText part;
  CText noScope;
  (void)server->GetVariableText(ctx, reference, noScope, part);
  return part;
}

bool IsSecure(const CText& secure) {
  // The Assign editor writes "yes"; pages write "true".
  return secure.EqualsEx(CText("true"), true) || secure.EqualsEx(CText("yes"), true);
}

// The variable found by a value such as "x[2]" or "configPasswd" whatever its subscript.
bool IsPassword(const CText& name) { return TQueryServer::IsConfigPassword(name); }

// Splits the calculator's host calls through to the request's, noting whether any piece of the
// expression had a value.
class ValueProbe : public TExpressionHost {
 public:
  explicit ValueProbe(TExpressionHost& inner) : inner_(inner) {}
  void ReportError(Status error, std::string_view detail) override {
    inner_.ReportError(error, detail);
  }
  std::shared_ptr<const TArrayView> ResolveArrayReference(std::string_view reference) override {
    return inner_.ResolveArrayReference(reference);
  }
  void SubstitutePiece(CText& value, std::shared_ptr<const TArrayView>& array) override {
    inner_.SubstitutePiece(value, array);
    if (!value.IsEmpty() || array != nullptr) anyValue_ = true;
  }
  bool AnyValue() const { return anyValue_; }

 private:
  TExpressionHost& inner_;
  bool anyValue_ = false;
};

// Whether the expression's own text, outside its tags, variables and strings, is empty.
bool HasNoPlainText(const CText& expression) {
  for (const TExpressionPiece& piece : SplitExpression(TextView(expression)).pieces) {
    if (piece.kind == TExpressionPiece::Kind::Plain && !piece.text.empty()) return false;
  }
  return true;
}

}  // namespace

void LogAssignment(TRequestContext* ctx, const CText& scope, const CText& name,
                   std::string_view value) {
  if (ctx->GetLogLevel() <= 2 || IsPassword(name)) return;
  CText key;
  ScopeNameOfKey(key, scope, ctx);
  if (!key.IsEmpty()) key += "$";
  key += name;
  ctx->Assignments()[std::string(TextView(key))] = std::string(value);
}

bool HandleVar(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
               bool*, TRequestContext* ctx) {
  if (handlerFlag) return false;
  CText name = SubstitutedAttribute(ctx, tag, AttributeId::Name, 1);
  const CText scope = SubstitutedAttribute(ctx, tag, AttributeId::Scope, 0);
  const CText type = SubstitutedAttribute(ctx, tag, AttributeId::Type, 0);
  if (name.IsEmpty()) return true;
  if (ctx->IsVariableReference(name)) (void)ctx->ReferenceToKeyName(name);
  if (type == "TEXT") *arrayAsText = 1;

  ctx->GetVariableText(name, scope, out);
  if (*arrayAsText != 0 && ctx->IsVariableReference(out)) {
    ctx->FormatVariableAsText(tag, name, scope, out);
    *htmlEncode = false;
  }
  (void)ApplyTagFormat(ctx, tag, out, "VAR");
  return true;
}

bool HandleAssign(bool handlerFlag, CText& out, CTagIterator& tag, bool*, int*, bool*,
                  TRequestContext* ctx) {
  if (handlerFlag) return false;
  // A tag on a line of its own leaves no empty line.
  tag.RemoveLineBreakAfterTag();
  const CText literal = SubstitutedAttribute(ctx, tag, AttributeId::Literal, 0);
  CText name = SubstitutedAttribute(ctx, tag, AttributeId::Name, 1);
  CText scope = SubstitutedAttribute(ctx, tag, AttributeId::Scope, 0);
  CText written;
  (void)tag.GetAttribute(AttributeName(AttributeId::Value), 2, written);
  out.Empty();
  if (name.IsEmpty() || ctx->GetServer() == nullptr) return true;

  const CText value = literal == "true" ? written : EvaluateAssignedValue(ctx, written);
  if (ctx->IsVariableReference(name)) (void)ctx->ReferenceToKeyName(name);

  std::unique_ptr<VariableAttributes> attributes;
  if (scope == "cookie") {
    auto cookie = std::make_unique<CookieVariableAttributes>();
    cookie->SetExpires(TextView(SubstitutedAttribute(ctx, tag, AttributeId::Expires, 0)));
    cookie->SetDomain(TextView(SubstitutedAttribute(ctx, tag, AttributeId::Domain, 0)));
    cookie->SetSecure(IsSecure(SubstitutedAttribute(ctx, tag, AttributeId::Secure, 0)) ? 1 : 0);
    cookie->SetPath(TextView(SubstitutedAttribute(ctx, tag, AttributeId::Path, 0)));
    attributes = std::move(cookie);
  }
  if (ctx->GetServer()->SetVariable(ctx, name, scope, value, std::move(attributes)) != Status::Ok) {
    return true;
  }
  LogAssignment(ctx, scope, name,
                ctx->IsVariableReference(value) ? std::string_view("[Array]") : TextView(value));
  return true;
}

bool HandleLiteral(bool handlerFlag, CText& out, CTagIterator& tag, bool*, int*, bool*,
                   TRequestContext*) {
  if (handlerFlag) return false;
  (void)tag.GetAttribute(AttributeName(AttributeId::Value), 1, out);
  return true;
}

bool HandleCalc(bool handlerFlag, CText& out, CTagIterator& tag, bool*, int*, bool*,
                TRequestContext* ctx) {
  if (handlerFlag) return false;
  CText expression;
  (void)tag.GetAttribute(AttributeName(AttributeId::Expr), 1, expression);
  TCalcSettings settings = ctx->GetCalcSettings();
  settings.precision = SubstitutedAttribute(ctx, tag, AttributeId::Precision, 0);
  if (expression.IsEmpty()) return true;

  // Each substituted value enters the evaluation as one literal, whatever bytes it holds.
  ValueProbe host(ctx->GetExpressionHost());
  const CalcError error = EvaluateExpression(host, expression, settings, out);
  if (!host.AnyValue() && HasNoPlainText(expression)) {
    // The expression substituted to nothing.
    out.Empty();
    return true;
  }
  if (error != CalcError::None) return true;

  CText format;
  if (!ReadTagAttribute(ctx, tag, AttributeId::Format, 0, format, false)) return true;
  const std::string_view result = TextView(out);
  if (result.find_first_of("eE") == std::string_view::npos) {
    (void)FormatTagValue(ctx, out, format.GetString(), nullptr, "CALC");
  } else if (ctx->GetLogLevel() > 0) {
    ctx->LogMessage("[Warning] CALC: exponential notation output, formatting not done");
  }
  return true;
}

}  // namespace velmo
