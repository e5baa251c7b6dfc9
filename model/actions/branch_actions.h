#pragma once

#include "model/query_specification.h"
#include "model/record_layout.h"

namespace velmo {

// Jumps to a named action of the same file, or asks the engine to continue in another
// application file, with or without coming back.
class TBranchSpecification : public TQuerySpecification {
 public:
  TBranchSpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }

  // Hands the with-return flag, the target file and the target action to the caller. Inside the
  // file the answer is the target node (the run ends while it is not found); for another file it
  // is null, and the engine goes on in that file at the named action, or at its beginning.
  TQueryNode* NextNode(TQueryNode* from, TActionContext* ctx, int32_t* withReturn,
                       CText* targetFile, CText* targetAction) override;
  // A branch to another file always passes. Inside the file the destination must be a child of
  // the Branch's parent or of one of its ancestors.
  bool CheckStructure(TQueryDocument* doc) override;
  void Describe(CText& label, CText& detail) const override;

  const CText& TargetAction() const { return targetAction_; }
  void SetTargetAction(const CText& name) { targetAction_ = name; }
  // The path by which the server finds the other file; may hold meta tags such as
  // "<@APPFILEPATH>". Empty for a branch inside the file.
  const CText& TargetFile() const { return targetFile_; }
  void SetTargetFile(const CText& path) { targetFile_ = path; }
  // The other file's path on the editor's machine; not used at run time.
  const CText& FileName() const { return fileName_; }
  void SetFileName(const CText& path) { fileName_ = path; }
  int32_t GetWithReturn() const { return withReturn_; }
  void SetWithReturn(int32_t on) { withReturn_ = on; }

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  static Status ReadTargetFile(TQuerySpecification& action, TDiskFile& file,
                               const TQuerySection& section);

  DetachedPointer<TQueryNode> target_;
  CText targetAction_;      // 'snam'
  CText targetFile_;        // 'dnam'
  CText fileName_;          // 'fnam'
  int32_t withReturn_ = 0;  // 'iret'
};

// The comparison of a control-flow action: operator code as text ('iseq', 'gthn' ... in any
// letter case) and two operands.
struct TComparisonRecord {
  FixedText<128> op;
  FixedText<128> left;
  FixedText<128> right;
};

// Compares two operands and, when the comparison holds, jumps to a named action of the file or
// ends the run ('goto'). Files of the previous major version hold these; the converter rewrites
// them.
class TControlFlowSpecification : public TQuerySpecification {
 public:
  TControlFlowSpecification() : TControlFlowSpecification("goto"_cc) {}

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }

  // The condition holds: the target node, or gNoQueryNode without a target (the run ends);
  // otherwise the parent.
  TQueryNode* NextNode(TQueryNode* from, TActionContext* ctx, int32_t* withReturn,
                       CText* targetFile, CText* targetAction) override;
  // A named target must exist somewhere in the file.
  bool CheckStructure(TQueryDocument* doc) override;

  // 'goto': an operator 'iseq' or 'isnt' holds without comparing; any other compares.
  virtual bool TestCondition(TActionContext* ctx);

  void GetComparison(TComparisonRecord& out) const { out = comparison_; }
  void SetComparison(const TComparisonRecord& comparison) { comparison_ = comparison; }
  const CText& GotoTarget() const { return gotoTarget_; }
  void SetGotoTarget(const CText* name) {
    if (name != nullptr) gotoTarget_ = *name;
  }

 protected:
  explicit TControlFlowSpecification(FourCC type);
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

  // Compares the operands by the operator; force, or an empty operator, holds at once.
  bool EvaluateCondition(TActionContext* ctx, bool force) const;

 private:
  DetachedPointer<TQueryNode> target_;
  CText gotoTarget_;              // 'goto'; empty: the run ends when the condition holds
  TComparisonRecord comparison_;  // 'comp'
};

// Jumps when the comparison holds; an empty operator always jumps.
class TBranchTrueSpecification : public TControlFlowSpecification {
 public:
  TBranchTrueSpecification() : TControlFlowSpecification("brtr"_cc) {}
  bool TestCondition(TActionContext* ctx) override { return EvaluateCondition(ctx, false); }

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }
};

// Jumps when the comparison does not hold; an empty operator never jumps.
class TBranchFalseSpecification : public TControlFlowSpecification {
 public:
  TBranchFalseSpecification() : TControlFlowSpecification("brfa"_cc) {}
  bool TestCondition(TActionContext* ctx) override { return !EvaluateCondition(ctx, false); }

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }
};

}  // namespace velmo
