#include "model/actions/loop_actions.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <limits>

#include "model/action_context.h"

namespace velmo {

namespace {

constexpr int32_t kVariableField = 160;
constexpr int32_t kStartField = 161;
constexpr int32_t kEndField = 162;
constexpr int32_t kIncrementField = 163;

const CText kLocalScope("local");

// The leading decimal integer of a text, after blanks and with an optional sign, held to the
// 32-bit range; 0 when the text does not start with one.
int32_t LeadingNumber(const CText& text) {
  const char* s = text.GetString();
  uint32_t n = text.GetCharCount(), i = 0;
  while (i < n && std::isspace(static_cast<unsigned char>(s[i])) != 0) ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t value = 0;
  for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = std::min<int64_t>(value * 10 + (s[i] - '0'), int64_t{1} << 32);
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

CText Substituted(const CText& text, TActionContext& ctx) {
  CText copy = text;
  ctx.SubstituteMetaTags(copy, false);
  return copy;
}

}  // namespace

TWhileSpecification::TWhileSpecification() : TQuerySpecification("whil"_cc) {
  SetMemorySizeBase(sizeof(TWhileSpecification));
}

const ActionDescription& TWhileSpecification::ClassDescription() {
  using T = TWhileSpecification;
  static constexpr ActionSection kSections[] = {
      TextSection<&T::expression_>("lexp"_cc),
      RecordsSection<&T::items_, detail::kExpressionLayout, Written::Always>("weit"_cc),
  };
  static constexpr auto kTextFields = detail::ConditionTextFields<&T::items_, &T::expression_>();
  static const ActionDescription kDescription{kSections, kTextFields,
                                              &TQuerySpecification::ClassDescription()};
  return kDescription;
}

TQueryNode* TWhileSpecification::NextNode(TQueryNode* from, TActionContext* ctx, int32_t*, CText*,
                                          CText*) {
  TQueryNode* self = GetNode();
  if (self == nullptr) return &gNoQueryNode;
  if (IsBreak(from) || self->firstChild == nullptr) return self->parent;
  return ConditionHolds(expression_, ctx) ? self->firstChild : self->parent;
}

bool TWhileSpecification::CheckStructure(TQueryDocument*) { return HasBlock(GetNode()); }

void TWhileSpecification::Describe(CText& label, CText& detail) const {
  label = "[While Loop Action] ";
  detail.Empty();
}

TForSpecification::TForSpecification() : TQuerySpecification("forl"_cc) {
  SetMemorySizeBase(sizeof(TForSpecification));
}

const ActionDescription& TForSpecification::ClassDescription() {
  using T = TForSpecification;
  static constexpr ActionSection kSections[] = {
      TextSection<&T::start_>("lsta"_cc),     LongSection<&T::direction_>("lsgn"_cc),
      TextSection<&T::increment_>("linc"_cc), TextSection<&T::end_>("lend"_cc),
      TextSection<&T::variable_>("lvar"_cc),
  };
  static constexpr TextField kTextFields[] = {
      TextOf<&T::variable_>(kVariableField),
      TextOf<&T::start_>(kStartField),
      TextOf<&T::end_>(kEndField),
      TextOf<&T::increment_>(kIncrementField),
  };
  static const ActionDescription kDescription{kSections, kTextFields,
                                              &TQuerySpecification::ClassDescription()};
  return kDescription;
}

const CText& TForSpecification::LoopVariable() {
  if (!variable_.IsEmpty()) return variable_;
  if (generated_.text.IsEmpty()) {
    static std::atomic<int32_t> counter{0};
    generated_.text = "__loop_var";
    generated_.text.AppendLong(++counter);
  }
  return generated_.text;
}

TQueryNode* TForSpecification::NextNode(TQueryNode* from, TActionContext* ctx, int32_t*, CText*,
                                        CText*) {
  TQueryNode* self = GetNode();
  if (self == nullptr) return &gNoQueryNode;
  if (IsBreak(from) || ctx == nullptr || self->firstChild == nullptr) {
    return self->parent;
  }
  CText name = Substituted(LoopVariable(), *ctx);
  int64_t current = 0;
  if (ComesFromBlock(from, self)) {
    CText value;
    ctx->GetVariableText(name, kLocalScope, value);
    current = int64_t{LeadingNumber(value)} +
              int64_t{LeadingNumber(Substituted(increment_, *ctx))} * direction_;
    if (current < std::numeric_limits<int32_t>::min() ||
        current > std::numeric_limits<int32_t>::max()) {
      return self->parent;
    }
    CText text;
    text.AssignLong(static_cast<int32_t>(current));
    ctx->SetVariableText(name, kLocalScope, text);
  } else {
    CText start = Substituted(start_, *ctx);
    current = LeadingNumber(start);
    ctx->SetVariableText(name, kLocalScope, start);
  }
  int64_t end = LeadingNumber(Substituted(end_, *ctx));
  bool runs = (direction_ > 0 && current <= end) || (direction_ < 0 && current >= end);
  return runs ? self->firstChild : self->parent;
}

bool TForSpecification::CheckStructure(TQueryDocument*) {
  LoopVariable();
  return HasBlock(GetNode());
}

void TForSpecification::Describe(CText& label, CText& detail) const {
  label = "[For Loop Action] ";
  detail.Empty();
}

}  // namespace velmo
