#pragma once

// The actions a builder puts into its group: their makers, the SQL names they use, and the chain
// of one Build Actions run with its naming rules.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/four_cc.h"
#include "editor/common/row_object.h"

namespace velmo {

class CActionItem;
class CActionTreeModel;
class CColumnInfoArray;
class CDSPref;
class TQuerySpecification;

// A table name for SQL: owner and table each quoted where they need it ("dbo.\"Order Details\"").
std::string QuoteTableName(const std::string& qualified);
// A column name for SQL, quoted where it needs it.
std::string QuoteColumnName(const std::string& name);
// Appends a column-info record for the quoted table and column unless the array has one of the
// same names (quotes and case aside); 'rowi' marks the row id.
void AddBuilderColumnInfo(CColumnInfoArray& columns, const std::string& table,
                          const std::string& column, FourCC type);

// The actions a builder makes. Each returns a new action, or null for an empty name.
std::unique_ptr<TQuerySpecification> MakeResultsAction(const std::string& name,
                                                       const std::string& html);
std::unique_ptr<TQuerySpecification> MakeNamedResultsAction(const std::string& name,
                                                            const std::string& html);
std::unique_ptr<TQuerySpecification> MakeLookupAction(const std::string& name,
                                                      const std::string& sql);
std::unique_ptr<TQuerySpecification> MakeElseAction(const std::string& name);
std::unique_ptr<TQuerySpecification> MakeReturnAction(const std::string& name);
// An If ('if  ') or ElseIf ('elif') with one comparison; null for another kind.
std::unique_ptr<TQuerySpecification> MakeConditionAction(FourCC kind, const std::string& name,
                                                         const std::string& left, FourCC op,
                                                         const std::string& right);
// The same with several comparisons (CExpressionInfo objects).
std::unique_ptr<TQuerySpecification> MakeConditionListAction(FourCC kind, const std::string& name,
                                                             const CObList& items);
// The argument by which a call chooses a builder's branch.
inline constexpr const char* kFunctionArgument = "<@ARG _function>";
// The condition of the branch that the function argument chooses: for the first branch of the
// chain an If that also takes a call without a function, for the others an ElseIf.
std::unique_ptr<TQuerySpecification> MakeFunctionCondition(bool first, const std::string& name,
                                                           const std::string& value);
// The most characters of a column's name that a lookup's name keeps.
inline constexpr size_t kLookupBaseLimit = 27;
// The name of a lookup action: the base cut to kLookupBaseLimit characters and "_SQL", numbered
// "_SQL1",
// "_SQL2", ... while `made` has it, the base losing its last character whenever a candidate
// reached 31 characters. The name joins `made`.
std::string MakeLookupName(std::string base, std::vector<std::string>& made);

// "(left=right)", "(!LEN(left))" for 'iemp', "(LEN(left))" for 'nemp'; operands as meta-tag
// values.
std::string MakeConditionText(const std::string& left, FourCC op, const std::string& right);

// One action of a builder's chain and the name of the condition it goes under (empty: directly
// into the builder's group).
struct TBuiltAction {
  std::unique_ptr<TQuerySpecification> spec;
  std::string parent;
};
using TBuiltActions = std::vector<TBuiltAction>;

// Names of the actions of one Build Actions run: unique in the application file (as the action
// tree makes them) and among each other.
class CBuilderNames {
 public:
  // Whether the file has an action of that name, case aside.
  explicit CBuilderNames(std::function<bool(const std::string&)> taken_in_file);
  std::string MakeUnique(std::string name);

 private:
  bool Taken(const std::string& name) const;
  std::function<bool(const std::string&)> taken_in_file_;
  std::unordered_set<std::string> run_;  // lower-cased
};

// The chain of one run and how its actions are named and bound.
class CBuildRun {
 public:
  CBuildRun(std::function<bool(const std::string&)> taken_in_file, const CDSPref& definition);
  std::string Name(const std::string& name) { return names_.MakeUnique(name); }
  // Appends a named action; null adds nothing. With data source, it gets the builder's definition.
  void Add(std::unique_ptr<TQuerySpecification> spec, const std::string& parent,
           bool with_data_source = false);
  // The end of every chain: ElseError with the page for an unknown function, then Return.
  void AddChainEnd();
  TBuiltActions Take() { return std::move(actions_); }
  const TBuiltActions& Actions() const { return actions_; }

 private:
  CBuilderNames names_;
  const CDSPref& definition_;
  TBuiltActions actions_;
};

// Turns the chain into tree items for CActionTreeModel::InsertBuilderActions.
std::vector<std::pair<std::unique_ptr<CActionItem>, std::string>> MakeBuilderItems(
    CActionTreeModel& tree, TBuiltActions&& actions);

}  // namespace velmo
