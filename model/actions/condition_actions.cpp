#include "model/actions/condition_actions.h"

#include "metatags/expression.h"
#include "model/action_context.h"

namespace velmo {

namespace detail {

namespace {

constexpr RecordField<TExpressionRecord> kExpressionFields[] = {
    Field<&TExpressionRecord::conjunction>(0),
    Field<&TExpressionRecord::left>(128),
    Field<&TExpressionRecord::op>(256),
    Field<&TExpressionRecord::right>(384),
};

}  // namespace

constinit const RecordLayout<TExpressionRecord> kExpressionLayout{512, kExpressionFields};

}  // namespace detail

bool ConditionHolds(const CText& expression, TActionContext* ctx) {
  if (ctx == nullptr) return false;
  TCalcSettings settings;
  ctx->GetNumberCharacters(settings.decimal, settings.currency, settings.thousands);
  return ExpressionHolds(ctx->GetExpressionHost(), expression, settings);
}

TIfSpecification::TIfSpecification(FourCC type) : TQuerySpecification(type) {
  SetMemorySizeBase(sizeof(TIfSpecification));
}

const ActionDescription& TIfSpecification::ClassDescription() {
  using T = TIfSpecification;
  static constexpr ActionSection kSections[] = {
      TextSection<&T::expression_>("ifex"_cc),
      RecordsSection<&T::items_, detail::kExpressionLayout, Written::Always>("ieei"_cc),
  };
  static constexpr auto kTextFields = detail::ConditionTextFields<&T::items_, &T::expression_>();
  static const ActionDescription kDescription{kSections, kTextFields,
                                              &TQuerySpecification::ClassDescription()};
  return kDescription;
}

TQueryNode* TIfSpecification::NextNode(TQueryNode* from, TActionContext* ctx, int32_t*, CText*,
                                       CText*) {
  TQueryNode* self = GetNode();
  if (self == nullptr) return &gNoQueryNode;
  if (ComesFromBlock(from, self)) return self->parent;
  TQueryNode* thenBlock = self->firstChild;
  if (thenBlock != nullptr && ConditionHolds(expression_, ctx)) return thenBlock;
  // Without an else part, or with an empty one, the walk goes on after the If.
  TQueryNode* elsePart = thenBlock != nullptr ? thenBlock->nextSibling : nullptr;
  if (elsePart == nullptr || elsePart->firstChild == nullptr) return self->parent;
  return elsePart;
}

bool TIfSpecification::CheckStructure(TQueryDocument*) {
  TQueryNode* self = GetNode();
  if (self == nullptr) return false;
  TQueryNode* first = self->firstChild;
  if (first == nullptr || first->nextSibling == nullptr) return false;
  TQueryNode* second = first->nextSibling;
  return second->nextSibling == nullptr && first->spec != nullptr && first->spec->IsContainer() &&
         second->spec != nullptr && second->spec->IsContainer();
}

void TIfSpecification::Describe(CText& label, CText& detail) const {
  label = "[If Action] ";
  detail.Empty();
}

bool TElseifSpecification::CheckStructure(TQueryDocument* doc) {
  TQueryNode* self = GetNode();
  if (self == nullptr || self->IsRoot()) return false;
  TQueryNode* block = self->parent;
  if (block->spec == nullptr || !block->spec->IsContainer() || block->IsRoot()) return false;
  const TQuerySpecification* chain = block->parent->spec;
  if (chain == nullptr || (chain->GetType() != "if  "_cc && chain->GetType() != "elif"_cc)) {
    return false;
  }
  return TIfSpecification::CheckStructure(doc);
}

void TElseifSpecification::Describe(CText& label, CText& detail) const {
  label = "[ElseIf Action] ";
  detail.Empty();
}

TElseSpecification::TElseSpecification() : TQuerySpecification("else"_cc) {
  SetMemorySizeBase(sizeof(TElseSpecification));
}

TQueryNode* TElseSpecification::NextNode(TQueryNode* from, TActionContext*, int32_t*, CText*,
                                         CText*) {
  TQueryNode* self = GetNode();
  if (self == nullptr) return &gNoQueryNode;
  if (ComesFromBlock(from, self) || self->firstChild == nullptr) return self->parent;
  return self->firstChild;
}

bool TElseSpecification::CheckStructure(TQueryDocument*) { return HasBlock(GetNode()); }

void TElseSpecification::Describe(CText& label, CText& detail) const {
  label = "[Else Action] ";
  detail.Empty();
}

}  // namespace velmo
