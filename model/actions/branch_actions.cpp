/*
 * Decides where a run goes after a branching action and describes how such actions are stored.
 * CheckStructure looks the target name up in the document and keeps the node in target_; NextNode
 * only reads that pointer, so CheckStructure has to run first, and again once the target name
 * changes. The conditional actions substitute meta tags in their operator and operands, let
 * CCalculator order the operands and read the result through kOperators. A branch to another file
 * resolves no node and hands the file and action names to the caller instead.
 */
#include "model/actions/branch_actions.h"

#include <vector>

#include "metatags/calculator.h"
#include "metatags/expression.h"
#include "model/action_context.h"
#include "model/query_document.h"

namespace velmo {

namespace {

// The text field of the target file stands between the comment and the HTML texts.
constexpr int32_t kTargetFileField = 100;

// Older files hold the comparison as three fields of 32 bytes.
constexpr size_t kOldComparisonField = 32;
constexpr size_t kOldComparisonSize = 3 * kOldComparisonField;

// The old record holds op, left and right back to back, in bytes 0 to 31, 32 to 63 and 64 to 95.
// Fewer than 96 bytes give false before any field is decoded, so the record stays as it was; bytes
// beyond the 96th are ignored.
bool ConvertOldComparison(std::span<const uint8_t> stored, TComparisonRecord& record) {
  if (stored.size() < kOldComparisonSize) return false;
  record.op.Decode(stored.data(), kOldComparisonField);
  record.left.Decode(stored.data() + kOldComparisonField, kOldComparisonField);
  record.right.Decode(stored.data() + 2 * kOldComparisonField, kOldComparisonField);
  return true;
}

// Each field now takes 128 bytes, hence the offsets 0, 128 and 256 and the record size 3 * 128 =
// 384. They describe stored data, so a changed offset would misread existing files.
constexpr RecordField<TComparisonRecord> kComparisonFields[] = {
    Field<&TComparisonRecord::op>(0),
    Field<&TComparisonRecord::left>(128),
    Field<&TComparisonRecord::right>(256),
};
constexpr RecordLayout<TComparisonRecord> kComparisonLayout{384, kComparisonFields,
                                                            &ConvertOldComparison};

// An operator and the symbol that the log shows for it.
struct ComparisonOperator {
  FourCC code;
  const char* symbol;
  // Receives the order of left against right: negative, zero or positive. Only the sign matters,
  // so 1 and 7 mean the same.
  bool (*holds)(int order);
};
// The codes are in lower case because OperatorCode lowers its result before the lookup. An order
// of 0 satisfies gteq, iseq and lteq; a positive order satisfies gteq, gthn and isnt.
constexpr ComparisonOperator kOperators[] = {
    {"gteq"_cc, ">=", [](int order) { return order >= 0; }},
    {"gthn"_cc, ">", [](int order) { return order > 0; }},
    {"iseq"_cc, "=", [](int order) { return order == 0; }},
    {"isnt"_cc, "!=", [](int order) { return order != 0; }},
    {"lteq"_cc, "<=", [](int order) { return order <= 0; }},
    {"lthn"_cc, "<", [](int order) { return order < 0; }},
};

// Gives null for a code outside the table, 'none' included, so a caller must test the result
// before it reads symbol or holds.
const ComparisonOperator* FindOperator(FourCC code) {
  for (const ComparisonOperator& op : kOperators) {
    if (op.code == code) return &op;
  }
  return nullptr;
}

// The operator's code after substitution, lower-cased; 'none' for an empty operator.
FourCC OperatorCode(const TComparisonRecord& comparison, TActionContext* ctx) {
  CText op = comparison.op.ToText();
  if (ctx != nullptr) ctx->SubstituteMetaTags(op, true);
  // Emptiness is tested after the substitution, so an operator whose meta tag yields nothing also
  // counts as 'none'. 'GTHN' comes out as 'gthn'.
  return op.IsEmpty() ? "none"_cc : op.GetFourCC().ToLower();
}

// A quoted operand is taken literally, without its quotes; any other is substituted.
CText Operand(const FixedText<128>& field, TActionContext* ctx) {
  CText operand = field.ToText();
  // The quotes are looked for before any substitution. A quoted meta tag is therefore compared as
  // its own text, and quotes that a substituted tag brings in stay part of the operand.
  if (operand.IsQuoted()) {
    operand.Unquote();
  } else if (ctx != nullptr) {
    ctx->SubstituteMetaTags(operand, true);
  }
  return operand;
}

// Tested before a log line is put together, so a lower log level or a null context skips that
// string work.
bool Logs(TActionContext* ctx) { return ctx != nullptr && ctx->GetLogLevel() >= 3; }

}  // namespace

TBranchSpecification::TBranchSpecification() : TQuerySpecification("bran"_cc) {
  SetMemorySizeBase(sizeof(TBranchSpecification));
}

const ActionDescription& TBranchSpecification::ClassDescription() {
  using T = TBranchSpecification;
  // 'dnam' has a reader of its own because the path is adjusted while it is loaded. The casts in
  // its lambdas rely on the action being a TBranchSpecification.
  static constexpr ActionSection kSections[] = {
      LongSection<&T::withReturn_>("iret"_cc),
      TextSection<&T::targetAction_>("snam"_cc),
      {"dnam"_cc, &T::ReadTargetFile,
       [](const TQuerySpecification& action, TDiskFile& file, FourCC tag, int32_t offset,
          int32_t& size) {
         return file.WriteText(tag, offset, size, static_cast<const T&>(action).targetFile_, true);
       },
       [](const TQuerySpecification& action) {
         return static_cast<const T&>(action).targetFile_.IsEmpty();
       }},
      TextSection<&T::fileName_>("fnam"_cc),
  };
  // The walk: name, comment, target file, then the HTML texts.
  static const std::vector<TextField> kTextFields = [] {
    // The base fields are copied one by one because the target file goes into the middle of them.
    // This needs at least five base fields in the expected order, and a sixth would not appear
    // here by itself.
    std::span<const TextField> base = TQuerySpecification::ClassDescription().textFields;
    return std::vector<TextField>{base[0], base[1], TextOf<&T::targetFile_>(kTargetFileField),
                                  base[2], base[3], base[4]};
  }();
  static const ActionDescription kDescription{
      kSections, kTextFields, &TQuerySpecification::ClassDescription(), BaseOrder::After, false};
  return kDescription;
}

Status TBranchSpecification::ReadTargetFile(TQuerySpecification& action, TDiskFile& file,
                                            const TQuerySection& section) {
  CText path;
  Status status = file.ReadText(section.tag, section.offset, section.size, path);
  // A failed read returns before the assignment, so the action keeps its earlier path.
  if (status != Status::Ok) return status;
  // Older editors wrote a separator after the file's own folder, which already ends in one.
  path.ReplaceAll("<@APPFILEPATH>/", "<@APPFILEPATH>", true);
  static_cast<TBranchSpecification&>(action).targetFile_ = path;
  return Status::Ok;
}

// Each out parameter may be null, and the others are filled even for a branch inside the file,
// where targetFile comes back empty. The two special answers differ: null sends the caller to
// another file, gNoQueryNode says that no target is resolved.
TQueryNode* TBranchSpecification::NextNode(TQueryNode*, TActionContext*, int32_t* withReturn,
                                           CText* targetFile, CText* targetAction) {
  if (withReturn != nullptr) *withReturn = withReturn_;
  if (targetFile != nullptr) *targetFile = targetFile_;
  if (targetAction != nullptr) *targetAction = targetAction_;
  if (!targetFile_.IsEmpty()) return nullptr;
  return target_ != nullptr ? static_cast<TQueryNode*>(target_) : &gNoQueryNode;
}

bool TBranchSpecification::CheckStructure(TQueryDocument* doc) {
  // Cleared first, so that a failed lookup does not leave the node of an earlier check behind.
  target_ = nullptr;
  if (!targetFile_.IsEmpty()) return true;
  TQueryNode* self = GetNode();
  if (doc == nullptr || self == nullptr || self->IsRoot()) return false;
  TQueryNode* target = doc->FindNode(targetAction_);
  if (target == &gNoQueryNode) return false;
  target_ = target;
  // Climbs from the Branch's parent to the root and accepts a target that is a direct child of a
  // node on the way. From inside a block, a sibling in that block or a sibling of the block's
  // owner is accepted, but not an action inside a neighbouring block. The root is compared before
  // the climb gives up, so top-level actions can be reached.
  for (TQueryNode* node = self->parent;; node = node->parent) {
    if (node == target->parent) return true;
    if (node->IsRoot()) return false;
  }
}

// Action Show in file b with the return flag set reads "to Show at b with return ". Names and
// paths appear as stored, meta tags unsubstituted.
void TBranchSpecification::Describe(CText& label, CText& detail) const {
  label = "[Branch Action] ";
  detail = "to ";
  if (targetFile_.IsEmpty()) {
    detail += targetAction_;
  } else if (targetAction_.IsEmpty()) {
    detail += " the beginning of ";
    detail += targetFile_;
  } else {
    detail += targetAction_;
    detail += " at ";
    detail += targetFile_;
  }
  detail += withReturn_ != 0 ? " with return " : " without return ";
}

TControlFlowSpecification::TControlFlowSpecification(FourCC type) : TQuerySpecification(type) {
  // The 'brtr' and 'brfa' classes add no fields, so this size fits them too.
  SetMemorySizeBase(sizeof(TControlFlowSpecification));
}

const ActionDescription& TControlFlowSpecification::ClassDescription() {
  using T = TControlFlowSpecification;
  static constexpr ActionSection kSections[] = {
      TextSection<&T::gotoTarget_>("goto"_cc),
      RecordSection<&T::comparison_, kComparisonLayout>("comp"_cc),
  };
  static const ActionDescription kDescription{
      kSections, {}, &TQuerySpecification::ClassDescription()};
  return kDescription;
}

// When the condition fails, control goes back to the parent, or the run ends if the action has no
// node. TestCondition is virtual, and this is where the derived classes change the outcome.
TQueryNode* TControlFlowSpecification::NextNode(TQueryNode*, TActionContext* ctx, int32_t*, CText*,
                                                CText*) {
  TQueryNode* self = GetNode();
  if (!TestCondition(ctx)) return self != nullptr ? self->parent : &gNoQueryNode;
  if (gotoTarget_.IsEmpty() || target_ == nullptr) return &gNoQueryNode;
  return target_;
}

// An empty target passes because it stands for ending the run. The target's place in the tree is
// not checked, unlike for a Branch action.
bool TControlFlowSpecification::CheckStructure(TQueryDocument* doc) {
  target_ = nullptr;
  if (gotoTarget_.IsEmpty()) return true;
  if (doc == nullptr) return false;
  TQueryNode* target = doc->FindNode(gotoTarget_);
  if (target == &gNoQueryNode) return false;
  target_ = target;
  return true;
}

bool TControlFlowSpecification::TestCondition(TActionContext* ctx) {
  FourCC code = OperatorCode(comparison_, ctx);
  // With iseq or isnt the operands are neither substituted nor compared.
  return EvaluateCondition(ctx, code == "iseq"_cc || code == "isnt"_cc);
}

bool TControlFlowSpecification::EvaluateCondition(TActionContext* ctx, bool force) const {
  FourCC code = OperatorCode(comparison_, ctx);
  if (force || code == "none"_cc) {
    if (Logs(ctx)) ctx->LogMessage("[Branch] Branch always");
    return true;
  }
  // Without a context the decimal character is a point, and the currency and thousands texts stay
  // empty.
  CText decimal("."), currency, thousands;
  if (ctx != nullptr) ctx->GetNumberCharacters(decimal, currency, thousands);
  CText left = Operand(comparison_.left, ctx);
  CText right = Operand(comparison_.right, ctx);
  const ComparisonOperator* op = FindOperator(code);
  // Written before the comparison, so the line shows the substituted operands but not the outcome,
  // as in [Branch] Testing "5">="3". An unknown operator leaves nothing between the operands.
  if (Logs(ctx)) {
    CText line("[Branch] Testing \"");
    line += left;
    line += "\"";
    line += op != nullptr ? op->symbol : "";
    line += "\"";
    line += right;
    line += "\"";
    ctx->LogMessage(line);
  }
  CCalculator calculator(ctx != nullptr ? &ctx->GetExpressionHost() : nullptr, decimal, currency,
                         thousands);
  int order = calculator.Compare(left, right);
  // An unknown operator counts as not holding, so TBranchTrueSpecification stays and
  // TBranchFalseSpecification, which negates this result, jumps.
  return op != nullptr && op->holds(order);
}

}  // namespace velmo
