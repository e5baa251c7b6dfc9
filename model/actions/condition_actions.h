#pragma once

#include <array>
#include <vector>

#include "model/query_specification.h"
#include "model/record_layout.h"

namespace velmo {

// One row of a condition as the editor's condition grid shows it. The rows serve the editor only:
// the run time evaluates the expression text, which the editor keeps in step with them.
struct TExpressionRecord {
  FixedText<128> conjunction;  // joins the row to the one before; empty in the first row
  FixedText<128> left;
  FixedText<128> op;  // a comparison code as text; 'iemp' and 'nemp' take no right operand
  FixedText<128> right;
};
using TExpressionInfoArray = std::vector<TExpressionRecord>;

// Whether an expression holds for the request: it evaluates without error to anything but "0".
// Without a request nothing holds. Errors of the evaluation are reported to the request.
bool ConditionHolds(const CText& expression, TActionContext* ctx);

// Chooses its first block (the then-block) when its condition holds, else its second (the else
// part, which holds the ElseIf or Else that continues the chain).
class TIfSpecification : public TQuerySpecification {
 public:
  TIfSpecification() : TIfSpecification("if  "_cc) {}

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }

  TQueryNode* NextNode(TQueryNode* from, TActionContext* ctx, int32_t* withReturn,
                       CText* targetFile, CText* targetAction) override;
  // Exactly two children, both containers.
  bool CheckStructure(TQueryDocument* doc) override;
  void Describe(CText& label, CText& detail) const override;

  const CText& Expression() const { return expression_; }
  void SetExpression(const CText& expression) { expression_ = expression; }
  void GetExpressions(TExpressionInfoArray& out) const { out = items_; }
  void SetExpressions(const TExpressionInfoArray* items) {
    if (items != nullptr) items_ = *items;
  }

 protected:
  explicit TIfSpecification(FourCC type);
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  CText expression_;            // 'ifex'
  TExpressionInfoArray items_;  // 'ieei'
};

// An If in the else part of an If or ElseIf.
class TElseifSpecification : public TIfSpecification {
 public:
  TElseifSpecification() : TIfSpecification("elif"_cc) {}

  // Its parent is a container whose parent is an If or ElseIf; then the rules of If.
  bool CheckStructure(TQueryDocument* doc) override;
  void Describe(CText& label, CText& detail) const override;

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }
};

// The last part of an If chain: runs its block.
class TElseSpecification : public TQuerySpecification {
 public:
  TElseSpecification();

  TQueryNode* NextNode(TQueryNode* from, TActionContext* ctx, int32_t* withReturn,
                       CText* targetFile, CText* targetAction) override;
  // Its first child is a container.
  bool CheckStructure(TQueryDocument* doc) override;
  void Describe(CText& label, CText& detail) const override;

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }
};

namespace detail {

extern const RecordLayout<TExpressionRecord> kExpressionLayout;

// The searchable texts of a condition, If's and While's alike: its rows (one set per row, the
// first row's conjunction passed over), then its expression text, which is visited only when
// there are rows or a text.
inline constexpr int32_t kConjunctionField = 40;
inline constexpr int32_t kLeftField = 41;
inline constexpr int32_t kOperatorField = 42;
inline constexpr int32_t kRightField = 43;
inline constexpr int32_t kExpressionField = 45;

template <auto Items, auto Expression>
constexpr std::array<TextField, 5> ConditionTextFields() {
  using R = TExpressionRecord;
  return {
      SkippedInFirstRow(RowTextOf<Items, &R::conjunction>(kConjunctionField)),
      RowTextOf<Items, &R::left>(kLeftField),
      RowTextOf<Items, &R::op>(kOperatorField),
      RowTextOf<Items, &R::right>(kRightField),
      VisitedWhen(TextOf<Expression>(kExpressionField),
                  [](const TQuerySpecification& action) {
                    return !MemberRef<Items>(action).empty() ||
                           !MemberRef<Expression>(action).IsEmpty();
                  }),
  };
}

}  // namespace detail

}  // namespace velmo
