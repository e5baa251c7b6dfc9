#pragma once

#include "model/query_specification.h"

namespace velmo {

// The plain Results action of the factory: a TQuerySpecification of type 'null' and nothing else.
class TNullSpecification : public TQuerySpecification {
 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }
};

// A block of actions: the root "_top" of every file and the blocks under If, Else, loops and
// groups. Entered, it runs its children in order, then hands back to its parent; the root ends
// the run.
class TContainerSpecification : public TQuerySpecification {
 public:
  TContainerSpecification();

  TQueryNode* NextNode(TQueryNode* from, TActionContext* ctx, int32_t* withReturn,
                       CText* targetFile, CText* targetAction) override;
  bool CheckStructure(TQueryDocument*) override { return true; }
  bool IsContainer() const override { return true; }

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }
};

// A named block that a Break can leave; its one child is a container.
class TGroupSpecification : public TQuerySpecification {
 public:
  TGroupSpecification();

  TQueryNode* NextNode(TQueryNode* from, TActionContext* ctx, int32_t* withReturn,
                       CText* targetFile, CText* targetAction) override;
  bool CheckStructure(TQueryDocument* doc) override;
  bool IsGroup() const override { return true; }

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }
};

// Leaves the nearest enclosing For, While or Group, or the one its label names.
class TBreakSpecification : public TQuerySpecification {
 public:
  TBreakSpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }

  // The loop or group it leaves, found by CheckStructure; the run ends before that.
  TQueryNode* NextNode(TQueryNode* from, TActionContext* ctx, int32_t* withReturn,
                       CText* targetFile, CText* targetAction) override;
  // Finds the target, walking up from the parent and stopping before the root.
  bool CheckStructure(TQueryDocument* doc) override;
  void Describe(CText& label, CText& detail) const override;

  void GetLabel(CText& out) const { out = label_; }
  void SetLabel(const CText& label) { label_ = label; }

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  CText label_;  // 'llbl': the name of the loop or group to leave; empty: the nearest
  DetachedPointer<TQueryNode> target_;
};

// The Return action: ends the run.
class TStopSpecification : public TQuerySpecification {
 public:
  TStopSpecification();

  TQueryNode* NextNode(TQueryNode*, TActionContext*, int32_t*, CText*, CText*) override {
    return &gNoQueryNode;
  }
  void Describe(CText& label, CText& detail) const override;

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }
};

}  // namespace velmo
