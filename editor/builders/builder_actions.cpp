/*
 * Makes the actions a builder puts into its group and gathers them, in order, into a chain where
 * each one carries the name of the condition it goes under. The makers turn plain strings into
 * specification objects; several return null for an empty name, and CBuildRun::Add drops a null,
 * so a maker's result can go straight into Add. A condition's name has to be obtained from
 * CBuildRun::Name before its children are added, because they refer to it by that final name.
 * MakeBuilderItems consumes the finished chain and turns it into tree items.
 */
#include "editor/builders/builder_actions.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/text.h"
#include "editor/appfile/action_tree_model.h"
#include "editor/builders/builder_options.h"
#include "editor/common/catalog.h"
#include "editor/common/column_rows.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "model/actions/condition_actions.h"
#include "model/actions/custom_specification.h"
#include "model/actions/search_records.h"
#include "model/actions/source_specification.h"
#include "model/actions/structural_actions.h"

namespace velmo {
namespace {

// Folds byte by byte. The cast matters because tolower is undefined for a negative char, which a
// byte above 127 can be.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The comparison operators of conditions, as expressions write them.
const char* OperatorText(FourCC op) {
  struct Entry {
    FourCC code;
    const char* text;
  };
  static constexpr Entry kOperators[] = {
      {"iseq"_cc, "="}, {"isnt"_cc, "!="}, {"lthn"_cc, "<"},
      {"gthn"_cc, ">"}, {"lteq"_cc, "<="}, {"gteq"_cc, ">="},
  };
  for (const Entry& entry : kOperators) {
    if (entry.code == op) return entry.text;
  }
  // An unlisted code reads as equality. 'iemp' and 'nemp' do not get this far, since
  // MakeConditionText handles them first.
  return "=";
}

TExpressionRecord ExpressionRecord(const std::string& conjunction, const std::string& left,
                                   const std::string& op, const std::string& right) {
  TExpressionRecord record;
  record.conjunction = conjunction.c_str();
  record.left = left.c_str();
  record.op = op.c_str();
  record.right = right.c_str();
  return record;
}

// Shared start of both condition makers: checks the name and kind and returns the If or ElseIf
// through the If type, so the callers set expressions the same way on either. Null means an empty
// name or another kind, and the callers pass it on.
std::unique_ptr<TIfSpecification> MakeCondition(FourCC kind, const std::string& name) {
  if (name.empty()) return nullptr;
  std::unique_ptr<TIfSpecification> spec;
  if (kind == "if  "_cc) {
    spec = std::make_unique<TIfSpecification>();
  } else if (kind == "elif"_cc) {
    spec = std::make_unique<TElseifSpecification>();
  } else {
    return nullptr;
  }
  spec->SetName(BytesText(name));
  return spec;
}

constexpr const char* kInvalidFunction =
    "<B>Error: Invalid function value specified in CGI call.</B>";
constexpr size_t kLookupNameLimit = 31;

}  // namespace

std::string QuoteTableName(const std::string& qualified) {
  std::string table = qualified;
  StripQuotes(table);
  std::string owner;
  SplitQualifiedName(table, owner);
  // Stripped a second time because the table part can have quotes of its own that only become the
  // outer ones once the owner is split off.
  StripQuotes(table);
  QuoteSQLIdentifier(table);
  if (owner.empty()) return table;
  QuoteSQLIdentifier(owner);
  return owner + "." + table;
}

std::string QuoteColumnName(const std::string& name) {
  std::string column = name;
  StripQuotes(column);
  QuoteSQLIdentifier(column);
  return column;
}

// The first record for a column wins: a later call with the same names but another type changes
// nothing. The scan is linear, with quotes stripped from copies, so the stored spelling stays as
// it was first given.
void AddBuilderColumnInfo(CColumnInfoArray& columns, const std::string& table,
                          const std::string& column, FourCC type) {
  const auto same = [](std::string a, std::string b) {
    StripQuotes(a);
    StripQuotes(b);
    return EqualsNoCase(a, b);
  };
  for (const TColumnInfoRecord& entry : columns) {
    if (same(entry.table.GetString(), table) && same(entry.column.GetString(), column)) return;
  }
  TColumnInfoRecord record;
  record.column = column.c_str();
  record.table = table.c_str();
  record.dataType = type;
  record.flag1 = 1;
  record.rowIdMark = type == "rowi"_cc ? 3 : 0;
  columns.push_back(record);
}

// --- Action makers ------------------------------------------------------------------------------

std::unique_ptr<TQuerySpecification> MakeResultsAction(const std::string& name,
                                                       const std::string& html) {
  if (name.empty()) return nullptr;
  return MakeNamedResultsAction(name, html);
}

// Unlike MakeResultsAction this does not test the name, so an empty one still yields an action.
// Names longer than 254 bytes are cut.
std::unique_ptr<TQuerySpecification> MakeNamedResultsAction(const std::string& name,
                                                            const std::string& html) {
  auto spec = std::make_unique<TNullSpecification>();
  spec->SetName(BytesText(name.substr(0, 254)));
  CText text = BytesText(html);
  spec->SetResultsHTML(&text);
  return spec;
}

// Also makes an action for an empty name, and cuts the name at 254 bytes like
// MakeNamedResultsAction.
std::unique_ptr<TQuerySpecification> MakeLookupAction(const std::string& name,
                                                      const std::string& sql) {
  auto spec = std::make_unique<TCustomSpecification>();
  spec->SetName(BytesText(name.substr(0, 254)));
  CText text = BytesText(sql);
  spec->SetSQL(&text);
  return spec;
}

std::unique_ptr<TQuerySpecification> MakeElseAction(const std::string& name) {
  if (name.empty()) return nullptr;
  auto spec = std::make_unique<TElseSpecification>();
  spec->SetName(BytesText(name));
  return spec;
}

std::unique_ptr<TQuerySpecification> MakeReturnAction(const std::string& name) {
  if (name.empty()) return nullptr;
  auto spec = std::make_unique<TStopSpecification>();
  spec->SetName(BytesText(name));
  return spec;
}

std::string MakeConditionText(const std::string& left, FourCC op, const std::string& right) {
  std::string l = left;
  QuoteTagValueString(l);
  std::string text;
  // The two emptiness tests look at the left operand only; whatever is in right is ignored.
  if (op == "iemp"_cc) {
    text = "!LEN(" + l + ")";
  } else if (op == "nemp"_cc) {
    text = "LEN(" + l + ")";
  } else {
    std::string r = right;
    QuoteTagValueString(r);
    text = l + OperatorText(op) + r;
  }
  return "(" + text + ")";
}

std::unique_ptr<TQuerySpecification> MakeConditionAction(FourCC kind, const std::string& name,
                                                         const std::string& left, FourCC op,
                                                         const std::string& right) {
  std::unique_ptr<TIfSpecification> spec = MakeCondition(kind, name);
  if (spec == nullptr) return nullptr;
  // The condition is stored twice, as a record and as expression text. Both must be built from the
  // same operands, or the two forms would disagree.
  const TExpressionInfoArray items{ExpressionRecord("", left, op.ToString(), right)};
  spec->SetExpressions(&items);
  spec->SetExpression(BytesText(MakeConditionText(left, op, right)));
  return spec;
}

std::unique_ptr<TQuerySpecification> MakeConditionListAction(FourCC kind, const std::string& name,
                                                             const CObList& items) {
  std::unique_ptr<TIfSpecification> spec = MakeCondition(kind, name);
  if (spec == nullptr) return nullptr;
  TExpressionInfoArray records;
  std::string text;
  for (const auto& object : items) {
    const auto* item = dynamic_cast<const CExpressionInfo*>(object.get());
    // Objects of another class are skipped and leave no record, which is why the test for the
    // first comparison below counts records and not list positions.
    if (item == nullptr) continue;
    records.push_back(ExpressionRecord(item->conjunction, item->left, item->op, item->right));
    const std::string part = MakeConditionText(item->left, CodeOf(item->op), item->right);
    if (records.size() == 1) {
      // The first comparison's conjunction goes in front as it stands, with no space added, so it
      // is normally empty.
      text += item->conjunction + part;
    } else {
      // Conjunctions can be padded to four characters, as "or  " is in MakeFunctionCondition.
      // Trimming makes the joined text "(a=b) or (c=d)" with single spaces.
      std::string conjunction = item->conjunction;
      while (!conjunction.empty() && conjunction.back() == ' ') conjunction.pop_back();
      text.append(" ").append(conjunction).append(" ").append(part);
    }
  }
  spec->SetExpressions(&records);
  spec->SetExpression(BytesText(text));
  return spec;
}

std::unique_ptr<TQuerySpecification> MakeFunctionCondition(bool first, const std::string& name,
                                                           const std::string& value) {
  // Only the first branch accepts a missing function argument. If later branches did too, their
  // extra test could never decide anything, as the If would already have matched.
  if (!first) return MakeConditionAction("elif"_cc, name, kFunctionArgument, "iseq"_cc, value);
  CObList items;
  auto equal = std::make_unique<CExpressionInfo>();
  equal->left = kFunctionArgument;
  equal->right = value;
  auto empty = std::make_unique<CExpressionInfo>();
  empty->conjunction = "or  ";
  empty->left = kFunctionArgument;
  empty->op = "iemp";
  items.AppendObject(std::move(equal));
  items.AppendObject(std::move(empty));
  return MakeConditionListAction("if  "_cc, name, items);
}

std::string MakeLookupName(std::string base, std::vector<std::string>& made) {
  base = base.substr(0, kLookupBaseLimit);
  std::string suffix = "_SQL";
  MakeFieldName(suffix);
  std::string candidate = base + suffix;
  for (int n = 1; std::find(made.begin(), made.end(), candidate) != made.end(); ++n) {
    // Makes room for the number. With a 27-character base and a four-character suffix the first
    // candidate has 31 characters; if taken, the base drops to 26 and "_SQL1" brings it to 31
    // again. That candidate's length triggers another cut, so "_SQL2" follows 25 characters.
    if (candidate.size() >= kLookupNameLimit && !base.empty()) base.pop_back();
    candidate = base + suffix + std::to_string(n);
  }
  made.push_back(candidate);
  return candidate;
}

// --- Names and the run --------------------------------------------------------------------------

CBuilderNames::CBuilderNames(std::function<bool(const std::string&)> taken_in_file)
    : taken_in_file_(std::move(taken_in_file)) {}

bool CBuilderNames::Taken(const std::string& name) const {
  // The run is checked apart from the file because actions made earlier in this run are not in the
  // file yet. An empty taken_in_file_ is allowed and means only the run counts.
  return run_.count(Lower(name)) != 0 || (taken_in_file_ && taken_in_file_(name));
}

// Returns a name and reserves it at once, so asking twice for the same name gives two different
// results. An empty name comes back empty and is not reserved, which lets the makers reject it.
std::string CBuilderNames::MakeUnique(std::string name) {
  if (name.empty()) return name;
  std::replace(name.begin(), name.end(), ' ', '_');
  if (name.size() > kMaxActionName) name.resize(kMaxActionName);
  if (Taken(name)) {
    std::string base = name;
    // Trailing digits are dropped so that numbers do not pile up: if "Form2" is taken, "Form1" is
    // tried next, not "Form21". One character always stays, so "123" continues from "1".
    while (base.size() > 1 && std::isdigit(static_cast<unsigned char>(base.back())) != 0) {
      base.pop_back();
    }
    for (long number = 1;; ++number) {
      const std::string digits = std::to_string(number);
      std::string candidate = base;
      if (candidate.size() + digits.size() > kMaxActionName) {
        // The base is cut, not the digits, since the digits are what makes the candidate unique.
        candidate.resize(kMaxActionName - digits.size());
      }
      candidate += digits;
      if (!Taken(candidate)) {
        name = candidate;
        break;
      }
    }
  }
  run_.insert(Lower(name));
  return name;
}

// Keeps a reference to the definition, so the caller's object must outlive the run.
CBuildRun::CBuildRun(std::function<bool(const std::string&)> taken_in_file,
                     const CDSPref& definition)
    : names_(std::move(taken_in_file)), definition_(definition) {}

void CBuildRun::Add(std::unique_ptr<TQuerySpecification> spec, const std::string& parent,
                    bool with_data_source) {
  if (spec == nullptr) return;
  if (with_data_source) {
    // Actions that have no data source, such as conditions, fail the cast and are added unchanged
    // even when with_data_source is set.
    if (auto* source = dynamic_cast<TSourceSpecification*>(spec.get())) {
      ApplyDSPrefToSpecification(definition_, *source);
    }
  }
  actions_.push_back({std::move(spec), parent});
}

void CBuildRun::AddChainEnd() {
  // The name is kept because MakeUnique may have numbered it, for example to "ElseError1"; the
  // results page must name that very parent to land under the Else.
  const std::string else_error = Name("ElseError");
  Add(MakeElseAction(else_error), {});
  Add(MakeResultsAction(Name("InvalidFunction"), kInvalidFunction), else_error);
  Add(MakeReturnAction(Name("Return")), {});
}

std::vector<std::pair<std::unique_ptr<CActionItem>, std::string>> MakeBuilderItems(
    CActionTreeModel& tree, TBuiltActions&& actions) {
  std::vector<std::pair<std::unique_ptr<CActionItem>, std::string>> items;
  for (TBuiltAction& action : actions) {
    // Takes the specification out of each entry, so the chain cannot be used again afterwards.
    // Order is kept, and an action without an item is left out.
    std::unique_ptr<CActionItem> item = tree.CreateItemForSpec(std::move(action.spec));
    if (item != nullptr) items.emplace_back(std::move(item), action.parent);
  }
  return items;
}

}  // namespace velmo
