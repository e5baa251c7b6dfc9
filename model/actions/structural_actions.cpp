/*
 * Steers a run through blocks, groups and breaks. A container or group picks its next node by
 * where the run came from: the parent, the block itself or a break. A break ignores that and hands
 * out the target that CheckStructure stored, so the check has to come before the run. The answer
 * &gNoQueryNode ends the run.
 */
#include "model/actions/structural_actions.h"

namespace velmo {

TContainerSpecification::TContainerSpecification() : TQuerySpecification("cntr"_cc) {
  SetMemorySizeBase(sizeof(TContainerSpecification));
}

TQueryNode* TContainerSpecification::NextNode(TQueryNode* from, TActionContext*, int32_t*, CText*,
                                              CText*) {
  TQueryNode* self = GetNode();
  if (self == nullptr) return &gNoQueryNode;
  // A root is its own parent. Without the IsRoot test, a root container entered from itself would
  // pass for its own child and skip its list of actions.
  bool fromChild = from != nullptr && !from->IsRoot() && from->parent == self;
  if (fromChild) {
    if (from->nextSibling != nullptr) return from->nextSibling;
    return self->IsRoot() ? &gNoQueryNode : self->parent;
  }
  if (self->firstChild != nullptr) return self->firstChild;
  return self->IsRoot() ? &gNoQueryNode : self->parent;
}

TGroupSpecification::TGroupSpecification() : TQuerySpecification("grop"_cc) {
  SetMemorySizeBase(sizeof(TGroupSpecification));
}

TQueryNode* TGroupSpecification::NextNode(TQueryNode* from, TActionContext*, int32_t*, CText*,
                                          CText*) {
  TQueryNode* self = GetNode();
  if (self == nullptr) return &gNoQueryNode;
  // Back from a break or from its block, the group is finished and the parent goes on. Any other
  // arrival enters the block.
  if (IsBreak(from) || ComesFromBlock(from, self)) return self->parent;
  return self->firstChild != nullptr ? self->firstChild : self->parent;
}

bool TGroupSpecification::CheckStructure(TQueryDocument*) { return HasBlock(GetNode()); }

TBreakSpecification::TBreakSpecification() : TQuerySpecification("brek"_cc) {
  SetMemorySizeBase(sizeof(TBreakSpecification));
}

const ActionDescription& TBreakSpecification::ClassDescription() {
  using T = TBreakSpecification;
  static constexpr ActionSection kSections[] = {TextSection<&T::label_>("llbl"_cc)};
  static const ActionDescription kDescription{
      kSections, {}, &TQuerySpecification::ClassDescription()};
  return kDescription;
}

TQueryNode* TBreakSpecification::NextNode(TQueryNode*, TActionContext*, int32_t*, CText*, CText*) {
  return target_ != nullptr ? static_cast<TQueryNode*>(target_) : &gNoQueryNode;
}

bool TBreakSpecification::CheckStructure(TQueryDocument*) {
  // Cleared first, so that a failed check cannot leave the target of an earlier one behind.
  target_ = nullptr;
  TQueryNode* self = GetNode();
  if (self == nullptr) return false;
  for (TQueryNode* node = self->parent; !node->IsRoot(); node = node->parent) {
    const TQuerySpecification* action = node->spec;
    if (action == nullptr) continue;
    FourCC type = action->GetType();
    if (type != "forl"_cc && type != "whil"_cc && type != "grop"_cc) continue;
    // For a break in a While inside a Group named "A", an empty label settles on the While; the
    // label "A" passes the While by and settles on the group.
    if (label_.IsEmpty() || action->Name() == label_) {
      target_ = node;
      return true;
    }
  }
  return false;
}

void TBreakSpecification::Describe(CText& label, CText& detail) const {
  label = "[Break Action] ";
  detail.Empty();
}

TStopSpecification::TStopSpecification() : TQuerySpecification("stop"_cc) {
  SetMemorySizeBase(sizeof(TStopSpecification));
}

void TStopSpecification::Describe(CText& label, CText& detail) const {
  label = "[Return Action] ";
  detail.Empty();
}

}  // namespace velmo
