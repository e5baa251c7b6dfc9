#pragma once

#include "model/actions/condition_actions.h"
#include "model/query_specification.h"

namespace velmo {

// Repeats its block while its condition holds; the condition is evaluated on every arrival.
class TWhileSpecification : public TQuerySpecification {
 public:
  TWhileSpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }

  TQueryNode* NextNode(TQueryNode* from, TActionContext* ctx, int32_t* withReturn,
                       CText* targetFile, CText* targetAction) override;
  // Its first child is a container.
  bool CheckStructure(TQueryDocument* doc) override;
  bool IsLoop() const override { return true; }
  void Describe(CText& label, CText& detail) const override;

  const CText& Expression() const { return expression_; }
  void SetExpression(const CText& expression) { expression_ = expression; }
  void GetExpressions(TExpressionInfoArray& out) const { out = items_; }
  void SetExpressions(const TExpressionInfoArray* items) {
    if (items != nullptr) items_ = *items;
  }

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  CText expression_;            // 'lexp'
  TExpressionInfoArray items_;  // 'weit'
};

// Repeats its block while a counter, a variable of the request's scope "local", runs from the
// start value to the end value by the increment. Start, increment, end and the variable's name
// may hold meta tags; numbers are read as leading decimal integers (0 when there is none).
class TForSpecification : public TQuerySpecification {
 public:
  TForSpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }

  // Entered: sets the counter to the start. Back from the block: adds increment x direction. The
  // block runs while the counter has not passed the end in the direction (never for direction
  // 0); a step past the 32-bit range ends the loop. Without a request the block does not run.
  TQueryNode* NextNode(TQueryNode* from, TActionContext* ctx, int32_t* withReturn,
                       CText* targetFile, CText* targetAction) override;
  // Its first child is a container. A For that names no variable gets a name of its own here
  // ("__loop_var" and a number unique in the process), which is never stored or copied.
  bool CheckStructure(TQueryDocument* doc) override;
  bool IsLoop() const override { return true; }
  void Describe(CText& label, CText& detail) const override;

  const CText& Start() const { return start_; }
  void SetStart(const CText& text) { start_ = text; }
  const CText& Increment() const { return increment_; }
  void SetIncrement(const CText& text) { increment_ = text; }
  const CText& End() const { return end_; }
  void SetEnd(const CText& text) { end_ = text; }
  // 1 counts up, -1 down.
  int32_t GetDirection() const { return direction_; }
  void SetDirection(int32_t direction) { direction_ = direction; }
  // The stored name of the counter; empty: a generated one.
  const CText& Variable() const { return variable_; }
  void SetVariable(const CText& name) { variable_ = name; }
  // The name the run counts in: the stored one, else the generated one.
  const CText& LoopVariable();

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  // A text that belongs to one object's run and that a copy does not take along.
  struct RunText {
    RunText() = default;
    RunText(const RunText&) {}
    RunText& operator=(const RunText&) {
      text.Empty();
      return *this;
    }
    CText text;
  };

  CText start_;            // 'lsta'
  int32_t direction_ = 1;  // 'lsgn'
  CText increment_;        // 'linc'
  CText end_;              // 'lend'
  CText variable_;         // 'lvar'
  RunText generated_;
};

}  // namespace velmo
