/*
 * Brings an older document up to the current set of actions, in an order that the steps rely on.
 * One walk settles data sources, converts texts and records the old stops and jumps. Then stops
 * are replaced, the HTML and assignments of jumps move in front of them, the assignments of other
 * actions move behind those, and last the jumps become Branch, Return or If actions. The recorded
 * jumps are kept up to date throughout, so their targets follow when an action gets a predecessor
 * or a new name.
 */
#include "model/convert/v3_document_converter.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/actions/assign_action.h"
#include "model/actions/branch_actions.h"
#include "model/actions/condition_actions.h"
#include "model/actions/search_specification.h"
#include "model/actions/source_specification.h"
#include "model/actions/structural_actions.h"
#include "model/convert/tag_values.h"
#include "model/convert/v3_tags_converter.h"
#include "model/find/search_engine.h"
#include "model/query_document.h"
#include "model/query_head.h"
#include "model/query_node.h"

namespace velmo {
namespace {

constexpr uint32_t kCurrentFormatVersion = 0x01000002;

std::string_view View(const CText& text) { return {text.GetString(), text.GetCharCount()}; }

CText Text(std::string_view text) {
  CText out;
  out.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
  return out;
}

bool IsOneOf(FourCC type, std::initializer_list<FourCC> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// Actions of these types get their data source settled, and column tags in their moved assignments
// are rewritten to read resultSet.
bool IsDataSourceAction(FourCC type) {
  return IsOneOf(type, {"bgnt"_cc, "cust"_cc, "dele"_cc, "igrp"_cc, "insr"_cc, "sgrp"_cc, "srch"_cc,
                        "updt"_cc});
}
bool HasSelectList(FourCC type) { return IsOneOf(type, {"insr"_cc, "srch"_cc, "updt"_cc}); }
bool IsExternalAction(FourCC type) { return IsOneOf(type, {"adll"_cc, "aevt"_cc, "jvvt"_cc}); }

// The node of action, made when it has none: a detached node is its own parent.
TQueryNode* NodeOf(TQuerySpecification& action) {
  if (action.GetNode() == nullptr) action.SetNode(new TQueryNode(&action));
  return action.GetNode();
}

// Counts the siblings in front of node. The node must be linked below a real parent: a detached
// node is its own parent, so its own children would be counted instead.
size_t IndexOf(const TQueryNode* node) {
  size_t index = 0;
  for (TQueryNode* sibling = node->parent->firstChild; sibling != nullptr && sibling != node;
       sibling = sibling->nextSibling) {
    ++index;
  }
  return index;
}

// Links node as the child at index of parent, at the end when the list is shorter.
void InsertChildAt(TQueryNode* parent, size_t index, TQueryNode* node) {
  // Detached first, so index counts the children without node.
  node->Detach();
  node->parent = parent;
  if (index == 0 || parent->firstChild == nullptr) {
    node->nextSibling = parent->firstChild;
    parent->firstChild = node;
    return;
  }
  TQueryNode* previous = parent->firstChild;
  // Stops at the child that will precede node. With children A, B, C and index 2 that is B, and
  // node lands between B and C.
  for (size_t i = 1; i < index && previous->nextSibling != nullptr; ++i) {
    previous = previous->nextSibling;
  }
  node->nextSibling = previous->nextSibling;
  previous->nextSibling = node;
}

// Escapes the characters that a POSIX extended expression gives a meaning.
std::string EscapedForExpression(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    // Variable names hold a $, which would otherwise anchor the expression: doc$a is written as
    // doc\$a.
    if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

bool IsBlankText(const CText& text) {
  CText trimmed(text);
  trimmed.TrimTrailingWhitespace();
  return trimmed.IsEmpty();
}

// The parts of the action classes that the conversion reads and writes.

const TControlFlowSpecification* ControlFlow(const TQuerySpecification& action) {
  return dynamic_cast<const TControlFlowSpecification*>(&action);
}

bool HasGotoTarget(const TQuerySpecification& action) {
  const TControlFlowSpecification* flow = ControlFlow(action);
  return flow != nullptr && !flow->GotoTarget().IsEmpty();
}

struct Comparison {
  CText op;
  CText left;
  CText right;
};

// An action without control flow gives three empty texts, which OperatorCode then reads as 'none',
// that is, no comparison.
Comparison ReadComparison(const TQuerySpecification& action) {
  Comparison comparison;
  if (const TControlFlowSpecification* flow = ControlFlow(action)) {
    TComparisonRecord record;
    flow->GetComparison(record);
    comparison.op = record.op.ToText();
    comparison.left = record.left.ToText();
    comparison.right = record.right.ToText();
  }
  return comparison;
}

// The code of an operator text: its first four characters, lower-cased as a branch reads them when
// it runs; 'none' for an empty text.
FourCC OperatorCode(const CText& op) { return op.IsEmpty() ? "none"_cc : op.GetFourCC().ToLower(); }

std::string_view OperatorSign(FourCC code) {
  struct Sign {
    FourCC code;
    std::string_view sign;
  };
  static constexpr Sign kSigns[] = {{"gteq"_cc, ">="}, {"gthn"_cc, ">"},  {"iseq"_cc, "="},
                                    {"isnt"_cc, "!="}, {"lteq"_cc, "<="}, {"lthn"_cc, "<"}};
  for (const Sign& sign : kSigns) {
    if (sign.code == code) return sign.sign;
  }
  return {};
}

// No value means that the action is not a search at all, as opposed to a search with an empty
// list.
std::optional<std::vector<SelectColumn>> SelectListOf(const TQuerySpecification& action) {
  const auto* search = dynamic_cast<const TSearchSpecification*>(&action);
  if (search == nullptr) return std::nullopt;
  std::vector<SelectColumn> columns;
  for (const TSearchColumnRecord& record : *search->GetSelectColumnArray()) {
    columns.push_back({record.column.ToText(), record.table.ToText(), record.suffix.ToText()});
  }
  return columns;
}

// Only a leaf below the root can have actions put beside it or be replaced: an old control-flow
// action that is the root or has children (which no valid file has) stays as it is.
bool IsMovableLeaf(const TQuerySpecification& action) {
  const TQueryNode* node = action.GetNode();
  return node != nullptr && !node->IsRoot() && node->firstChild == nullptr;
}

// Takes a snapshot of the actions, so callers may insert or replace actions while they go through
// it. Actions inserted meanwhile are not visited, and a caller may delete only the action it is
// at, since later entries are still used.
std::vector<TQuerySpecification*> ActionsOf(TQueryNode* root) {
  std::vector<TQuerySpecification*> actions;
  for (TQueryNode* node = root; node != nullptr; node = node->NextInSubtree(root)) {
    if (node->spec != nullptr) actions.push_back(node->spec);
  }
  return actions;
}

}  // namespace

CV3DocumentConverter::CV3DocumentConverter(MessageQueue* queue) : CConverter(queue) {}
CV3DocumentConverter::~CV3DocumentConverter() = default;

// Reads the target from either form of the jump, the old control-flow action or the new Branch. A
// null action gives an empty name, which Retarget passes over, so entries without a jump can stay
// in the list.
void CV3DocumentConverter::V2Branch::GetTarget(CText& out) const {
  out.Empty();
  if (const auto* branch = dynamic_cast<const TBranchSpecification*>(action)) {
    out = branch->TargetAction();
  } else if (const TControlFlowSpecification* flow = action ? ControlFlow(*action) : nullptr) {
    out = flow->GotoTarget();
  }
}

void CV3DocumentConverter::V2Branch::SetTarget(const CText& name) const {
  if (auto* branch = dynamic_cast<TBranchSpecification*>(action)) {
    branch->SetTargetAction(name);
  } else if (auto* flow = dynamic_cast<TControlFlowSpecification*>(action)) {
    flow->SetGotoTarget(&name);
  }
}

Status CV3DocumentConverter::ConvertDocument(TQueryDocument* document) {
  nameCounter_ = 0;
  document_ = document;
  stops_.clear();
  branches_.clear();
  if (document == nullptr) return Status::Ok;
  // Files of the current format versions are never converted: it would rewrite current tags.
  if (document->GetFileVersion() >= kCurrentFormatVersion) return kAlreadyCurrent;
  TQueryNode* root = document->GetRootNode();
  TDataSourceDescription fallback;
  // Read before anything changes: the document's own connection fields, from which it is filled,
  // are emptied at the end of the conversion.
  GetDocumentDataSource(fallback);

  CV3TagsConverter tags(GetQueue());
  for (TQuerySpecification* action : ActionsOf(root)) {
    FourCC type = action->GetType();
    bool movable = IsMovableLeaf(*action);
    // A 'goto' counts as a jump only when it names a target; without one it ends the run and joins
    // the stops below. Either kind is recorded only if it is a leaf that can be replaced.
    if (IsOneOf(type, {"brtr"_cc, "brfa"_cc}) || (type == "goto"_cc && HasGotoTarget(*action))) {
      if (movable) branches_.push_back({action});
    } else if (type == "stop"_cc || type == "goto"_cc) {
      if (movable) stops_.push_back(action);
    } else if (IsDataSourceAction(type)) {
      SettleDataSource(*action, fallback);
    }
    // A failure leaves the method at once, with the texts of earlier actions already converted and
    // none of the steps below done.
    if (Status status = ConvertTexts(*action, tags); status != Status::Ok) return status;
  }

  // Stops go first, while the recorded jumps still exist, so that jumps to a stop can be aimed at
  // what is put before it. The content of all jumps moves before any jump is converted, because
  // ConvertBranch deletes the old action that holds it. Each later step takes a fresh walk or the
  // updated list, as stops_ points to deleted actions after this line.
  for (TQuerySpecification* stop : stops_) ConvertStop(stop);
  for (const V2Branch& branch : branches_) MoveBranchContent(branch);
  for (TQuerySpecification* action : ActionsOf(document->GetRootNode())) MoveAssignments(action);
  for (V2Branch& branch : branches_) ConvertBranch(branch);

  document->SetHostType("dflt"_cc);
  // The actions that used the document's connection carry a copy of it by now, so the document's
  // own fields can be emptied.
  CText empty;
  for (auto setter :
       {&TQueryDocument::SetDataSourceName, &TQueryDocument::SetHost, &TQueryDocument::SetDatabase,
        &TQueryDocument::SetUser, &TQueryDocument::SetPassword, &TQueryDocument::SetDBMS,
        &TQueryDocument::SetDBMSUser, &TQueryDocument::SetDBMSPassword,
        &TQueryDocument::SetDatabaseUser, &TQueryDocument::SetDatabasePassword}) {
    (document->*setter)(&empty);
  }
  return Status::Ok;
}

Status CV3DocumentConverter::ConvertTexts(TQuerySpecification& action, CV3TagsConverter& tags) {
  if (HasSelectList(action.GetType())) {
    // Set anew for every action, and cleared for those without a select list, so that a column tag
    // is not looked up in the list of the action before.
    tags.SetColumnList(SelectListOf(action));
  } else {
    tags.SetColumnList(std::nullopt);
  }
  int32_t id = 0;
  int32_t index = 0;
  int32_t result = action.FirstTextField(id, index);
  // Walks the fields by id and index, which together name one field. A field that cannot be read
  // or is empty is passed over. The walk ends on the first nonzero result, and only kTextFieldEnd
  // among these counts as success.
  while (result == 0) {
    CText text;
    if (action.GetTextField(text, id, index) == 0 && !text.IsEmpty()) {
      (void)tags.ConvertText(text);
      (void)action.SetTextField(text, id, index);
    }
    result = action.NextTextField(id, index);
  }
  return result == kTextFieldEnd ? Status::Ok : static_cast<Status>(result);
}

void CV3DocumentConverter::GetDocumentDataSource(TDataSourceDescription& out) const {
  out = TDataSourceDescription();
  if (document_ == nullptr) return;
  const TQueryDocument& d = *document_;
  out.hostType = d.GetHostType();
  d.GetHost(out.host);
  d.GetDatabase(out.database);
  d.GetDataSourceName(out.dataSourceName);
  // SettleDataSource fills a missing name by the same rule, so that an action and the document
  // with the same connection compare equal even when neither names its source.
  if (out.dataSourceName.IsEmpty()) {
    out.dataSourceName = out.hostType == "FMPm"_cc ? out.database : out.host;
  }
  d.GetUser(out.user);
  d.GetPassword(out.password);
  // The development logins start out as copies of the ordinary ones, here and in the actions' own
  // descriptions.
  out.developmentUser = out.user;
  out.developmentPassword = out.password;
  if (out.hostType == "dal "_cc) {
    d.GetDBMS(out.dbms);
    d.GetDBMSUser(out.dbmsUser);
    d.GetDBMSPassword(out.dbmsPassword);
    d.GetDatabaseUser(out.databaseUser);
    d.GetDatabasePassword(out.databasePassword);
    out.developmentDBMSUser = out.dbmsUser;
    out.developmentDBMSPassword = out.dbmsPassword;
    out.developmentDatabaseUser = out.databaseUser;
    out.developmentDatabasePassword = out.databasePassword;
  }
}

// Gives the action either the document's data source or its own, completed. An action with host
// "h" and no source name gets the name "h"; if the document has the same host and no name, it got
// "h" too, and with equal database, user and password the action takes over the document's
// description as a whole. Actions that are not source actions are left alone.
void CV3DocumentConverter::SettleDataSource(TQuerySpecification& action,
                                            const TDataSourceDescription& fallback) {
  auto* source = dynamic_cast<TSourceSpecification*>(&action);
  if (source == nullptr) return;
  TDataSourceDescription own = *source->GetDataSourceDescription();
  if (own.dataSourceName.IsEmpty()) {
    own.dataSourceName = own.hostType == "FMPm"_cc ? own.database : own.host;
  }
  own.developmentUser = own.user;
  own.developmentPassword = own.password;
  own.developmentDBMSUser = own.dbmsUser;
  own.developmentDBMSPassword = own.dbmsPassword;
  own.developmentDatabaseUser = own.databaseUser;
  own.developmentDatabasePassword = own.databasePassword;
  bool isDefault = own.hostType == kDefaultHost ||
                   (own.host == fallback.host && own.dataSourceName == fallback.dataSourceName &&
                    own.database == fallback.database && own.user == fallback.user &&
                    own.password == fallback.password);
  source->SetDataSourceDescription(isDefault ? fallback : own);
}

// Joins name and suffix, cutting the name so that the suffix fits whole within kMaxActionName, and
// numbers the result while the document already has it. "Login" with "_HTML" gives "Login_HTML",
// or "Login_HTML1" if that is taken and the counter stood at 0. The counter runs on through the
// whole document. Only names already in the document are seen, so actions that are made together
// and inserted later need different suffixes.
CText CV3DocumentConverter::MakeUniqueName(const CText& name, std::string_view suffix) {
  std::string base(View(name));
  // The smaller of the two sizes is taken off, so a suffix longer than the limit gives room 0
  // instead of wrapping around.
  size_t room = kMaxActionName - std::min<size_t>(suffix.size(), kMaxActionName);
  if (base.size() > room) base.resize(room);
  base += suffix;
  CText candidate = Text(base);
  while (document_->FindNode(candidate) != &gNoQueryNode) {
    std::string digits = std::to_string(++nameCounter_);
    // Cut again to make room for the digits; at full length they replace the last characters of
    // the suffix.
    std::string numbered = base.substr(0, kMaxActionName - digits.size());
    candidate = Text(numbered + digits);
  }
  return candidate;
}

// Copies the three HTML texts into a new Results action, or answers null when all are empty. The
// texts also stay in the old action, which is harmless for the callers, since they replace that
// action afterwards.
std::unique_ptr<TQuerySpecification> CV3DocumentConverter::MakeHTMLAction(
    const TQuerySpecification& action) {
  CText results, noResults, error;
  action.GetResultsHTML(results);
  action.GetNoResultsHTML(noResults);
  action.GetErrorHTML(error);
  if (results.IsEmpty() && noResults.IsEmpty() && error.IsEmpty()) return nullptr;
  auto html = std::make_unique<TNullSpecification>();
  html->SetName(MakeUniqueName(action.Name(), "_HTML"));
  html->SetResultsHTML(&results);
  html->SetNoResultsHTML(&noResults);
  html->SetErrorHTML(&error);
  return html;
}

// Takes all assignments out of action and puts them into a new Assign action, which the caller has
// to insert. An assignment to doc$results is not kept as one: its value goes into a second action,
// purge, and the last such value wins. From x=1 and doc$results=abc come an Assign of x and a
// purge action with "<@PURGERESULTS>abc". The answer is null only when there are no assignments,
// so a purge action always comes with an Assign, if need be one without items.
std::unique_ptr<TAssignSpecification> CV3DocumentConverter::MakeAssignAction(
    TQuerySpecification& action, std::unique_ptr<TQuerySpecification>& purge, bool rewriteColumns) {
  purge.reset();
  CGlobalAssignmentArray assignments = action.GetAssignments();
  if (assignments.empty()) return nullptr;
  auto assign = std::make_unique<TAssignSpecification>();
  assign->SetName(MakeUniqueName(action.Name(), "_Assigns"));
  CV3TagsConverter tags(GetQueue());

  std::optional<CText> purgeText;
  std::vector<CGlobalAssignment> kept;
  for (CGlobalAssignment& pair : assignments) {
    CText lowered(pair.name);
    lowered.MakeLower();
    lowered.TrimTrailingWhitespace();
    if (lowered.EqualsEx(CText("doc$results"), true)) {
      purgeText = pair.value;
      continue;
    }
    // Tested before RenameVariableKeys below, which turns some sys$ names into system$ ones that
    // would no longer match.
    if (View(lowered).starts_with("sys$")) {
      std::string message = "Assignment to system variable " + std::string(View(pair.name)) +
                            " encountered in action " + std::string(View(action.Name())) +
                            ". Such assignments now require that the user-scope configPasswd "
                            "configuration variable be set properly in order to work upon "
                            "execution. See Appendix C of the User's Guide for more information.";
      ReportMessage(MessageCode::SystemVariableAssignment, message.c_str(), assign->Name());
    }
    (void)tags.ConvertText(pair.name);
    (void)tags.ConvertText(pair.value);
    kept.push_back(std::move(pair));
  }

  // Once moved, an assignment stands outside the action whose columns it names, so it reads them
  // from the last row of resultSet: <@COL 3> becomes <@VAR resultSet[<@NUMROWS ARRAY=resultSet>,
  // 3]>. Only tags with a plain column number match.
  if (rewriteColumns) {
    CSearchEngine columns("<@COL[[:space:]]+([0-9]+)[[:space:]]*>", true, true);
    columns.SetReplaceText("<@VAR resultSet[<@NUMROWS ARRAY=resultSet>, \\1]>");
    for (CGlobalAssignment& pair : kept) {
      for (CText* text : {&pair.name, &pair.value}) {
        CTextMatch match;
        if (columns.Find(match, *text, 0) && columns.ReplaceAll(match)) {
          columns.GetText(*text, false);
        }
      }
    }
  }

  std::string results;
  // Each assignment is written twice, as an item and as a tag in the Results HTML. The item keeps
  // the value as it is and only the tag quotes it: x with the value it's gives <@ASSIGN NAME=x
  // VALUE='it<@SQ>s'>.
  for (CGlobalAssignment& pair : kept) {
    RenameVariableKeys(pair.name);
    TAssignItem item;
    item.name = pair.name;
    item.value = pair.value;
    item.scope = "Default";
    assign->GetAssignItems()->push_back(std::move(item));
    CText quoted(pair.value);
    QuoteTagValue(quoted);
    results += "<@ASSIGN NAME=" + std::string(View(pair.name)) +
               " VALUE=" + std::string(View(quoted)) + ">";
  }
  CText resultsHTML = Text(results);
  assign->SetResultsHTML(&resultsHTML);

  // Emptied so that MoveAssignments, which goes over the whole tree later, does not move the
  // assignments of a jump a second time.
  CGlobalAssignmentArray none;
  action.SetAssignments(&none);

  if (purgeText) {
    purge = std::make_unique<TNullSpecification>();
    purge->SetName(MakeUniqueName(action.Name(), "_Purge"));
    CText html("<@PURGERESULTS>");
    html += *purgeText;
    purge->SetResultsHTML(&html);
  }
  return assign;
}

// Searches both operands for a @GLOBAL tag with one of the names. Without both operands the answer
// is false.
bool CV3DocumentConverter::UsesMovedVariables(const TQuerySpecification& action,
                                              const std::vector<CText>& names) const {
  Comparison comparison = ReadComparison(action);
  if (comparison.left.IsEmpty() || comparison.right.IsEmpty()) return false;
  for (const CText& name : names) {
    // The closing class demands a '>' or a blank after the name and its optional quotes. For doc$a
    // both <@GLOBAL doc$a> and <@GLOBAL 'doc$a'> match, while <@GLOBAL doc$ab> does not.
    std::string pattern =
        "@GLOBAL([[:space:]]*)([']*" + EscapedForExpression(View(name)) + "[']*[>[:space:]])";
    CSearchEngine engine(Text(pattern), true, true);
    CTextMatch match;
    if (engine.Find(match, comparison.left, 0) || engine.Find(match, comparison.right, 0)) {
      return true;
    }
  }
  return false;
}

// Builds the condition in two forms, a row of operands and operator and a single expression text,
// and both have to say the same. Null means that the old action had no comparison, and the caller
// then treats the jump as unconditional or as one that is not taken. The old action is only read.
std::unique_ptr<TIfSpecification> CV3DocumentConverter::MakeIfAction(
    const TQuerySpecification& action) {
  Comparison comparison = ReadComparison(action);
  if (OperatorCode(comparison.op) == "none"_cc) return nullptr;
  auto condition = std::make_unique<TIfSpecification>();
  condition->SetName(MakeUniqueName(Text("If_" + std::string(View(action.Name()))), ""));

  CV3TagsConverter tags(GetQueue());
  (void)tags.ConvertText(comparison.left);
  MoveWildcardIntoQuotes(comparison.left);
  (void)tags.ConvertText(comparison.right);
  MoveWildcardIntoQuotes(comparison.right);
  (void)tags.ConvertText(comparison.op);
  // Operators compare in any letter case at run time, so they are read lower-cased here too.
  comparison.op.MakeLower();
  // Read again, since the operator text may have changed in the conversion above.
  FourCC code = OperatorCode(comparison.op);
  // Comparing with nothing becomes a test for emptiness. For the left side <@ARG x>, 'iseq' and no
  // right side, the row gets the operator 'iemp' and the expression becomes (!LEN('<@ARG x>')).
  // With 5, 'gthn' and 3 the expression is ('5'>'3').
  if (comparison.right.IsEmpty()) {
    if (code == "iseq"_cc) code = "iemp"_cc;
    if (code == "isnt"_cc) code = "nemp"_cc;
    if (code == "iemp"_cc || code == "nemp"_cc) comparison.op = Text(code.ToString());
  }
  TExpressionRecord row;
  row.left = comparison.left;
  row.op = comparison.op;
  row.right = comparison.right;
  TExpressionInfoArray rows{row};
  condition->SetExpressions(&rows);

  CText left(comparison.left);
  QuoteTagValue(left);
  std::string expression = "(";
  if (code == "iemp"_cc) {
    expression += "!LEN(" + std::string(View(left)) + ")";
  } else if (code == "nemp"_cc) {
    expression += "LEN(" + std::string(View(left)) + ")";
  } else {
    CText right(comparison.right);
    QuoteTagValue(right);
    expression +=
        std::string(View(left)) + std::string(OperatorSign(code)) + std::string(View(right));
  }
  expression += ")";
  condition->SetExpression(Text(expression));
  return condition;
}

// Aims the recorded jumps that go to from at to instead, whether they are converted yet or not. It
// reads the action of every entry in branches_, so an entry must not point to a deleted action
// when this runs.
void CV3DocumentConverter::Retarget(const CText& from, const CText& to) {
  for (const V2Branch& branch : branches_) {
    CText target;
    branch.GetTarget(target);
    if (!target.IsEmpty() && target == from) branch.SetTarget(to);
  }
}

// Links action directly in front of before and hands its ownership to the tree. The action must
// have its name already, as jumps to before are now sent to it, so that they do not skip it. With
// several insertions before S the first one gets the jumps, and the later ones, finding none left
// at S, line up between it and S. The order of the calls is thus the order of the run.
void CV3DocumentConverter::InsertBefore(std::unique_ptr<TQuerySpecification> action,
                                        TQuerySpecification* before) {
  TQuerySpecification* inserted = action.release();
  inserted->SetParentName(before->ParentName());
  inserted->SetDocument(document_);
  TQueryNode* node = before->GetNode();
  InsertChildAt(node->parent, IndexOf(node), NodeOf(*inserted));
  Retarget(before->Name(), inserted->Name());
}

// Jumps need no change here: one that goes to after still runs it first and then reaches the
// inserted action. Of two actions inserted after the same one, the second would run first.
void CV3DocumentConverter::InsertAfter(std::unique_ptr<TQuerySpecification> action,
                                       TQuerySpecification* after) {
  TQuerySpecification* inserted = action.release();
  inserted->SetParentName(after->ParentName());
  inserted->SetDocument(document_);
  TQueryNode* node = after->GetNode();
  InsertChildAt(node->parent, IndexOf(node) + 1, NodeOf(*inserted));
}

// Puts action in the place of old and deletes old, so pointers to old are invalid afterwards. The
// old action must be a leaf below the root. The comment is taken over if the new action has none,
// and jumps to the old name follow when the name changes.
void CV3DocumentConverter::ReplaceAction(TQuerySpecification* old,
                                         std::unique_ptr<TQuerySpecification> action) {
  TQuerySpecification* replacement = action.release();
  replacement->SetParentName(old->ParentName());
  replacement->SetDocument(document_);
  CText comment;
  replacement->GetComment(comment);
  if (comment.IsEmpty()) {
    old->GetComment(comment);
    replacement->SetComment(comment);
  }
  // Copied, because it is needed after old is deleted.
  CText oldName(old->Name());
  TQueryNode* node = old->GetNode();
  // An action that brings its own node, such as an If with its blocks, is linked in front of the
  // old node, which is then removed. Any other action moves into the existing node, and old lets
  // go of that node before it is deleted.
  if (TQueryNode* own = replacement->GetNode(); own != nullptr) {
    InsertChildAt(node->parent, IndexOf(node), own);
    node->Detach();
    DeleteTree(node);  // the old action with it
  } else {
    node->spec = replacement;
    replacement->SetNode(node);
    old->SetNode(nullptr);
    delete old;
  }
  if (!(oldName == replacement->Name())) Retarget(oldName, replacement->Name());
}

// Puts up to three actions in front of the Return: the HTML, the assignments and the purge, in the
// order in which they are to run. The Return keeps the name of the stop, so the replacement itself
// redirects no jumps; the first insertion has already sent them to the start of the sequence.
void CV3DocumentConverter::ConvertStop(TQuerySpecification* stop) {
  auto ret = std::make_unique<TStopSpecification>();
  ret->SetName(stop->Name());
  std::unique_ptr<TQuerySpecification> html = MakeHTMLAction(*stop);
  std::unique_ptr<TQuerySpecification> purge;
  std::unique_ptr<TAssignSpecification> assign = MakeAssignAction(*stop, purge, false);
  if (html) InsertBefore(std::move(html), stop);
  if (assign) InsertBefore(std::move(assign), stop);
  if (purge) InsertBefore(std::move(purge), stop);
  ReplaceAction(stop, std::move(ret));
}

// The content goes in front of the jump, since an action behind it would not be reached when the
// jump is taken. This makes the assignments run before the comparison, which is why a comparison
// that reads one of the variables is reported.
void CV3DocumentConverter::MoveBranchContent(const V2Branch& branch) {
  TQuerySpecification* action = branch.action;
  if (std::unique_ptr<TQuerySpecification> html = MakeHTMLAction(*action)) {
    InsertBefore(std::move(html), action);
  }
  std::vector<CText> names;
  // Collected now, because MakeAssignAction empties the assignments.
  for (const CGlobalAssignment& pair : action->GetAssignments()) names.push_back(pair.name);
  std::unique_ptr<TQuerySpecification> purge;
  std::unique_ptr<TAssignSpecification> assign = MakeAssignAction(*action, purge, false);
  if (!assign) return;
  if (UsesMovedVariables(*action, names)) {
    ReportMessage(MessageCode::BranchUsesMovedAssignments,
                  "Branch conditions use variables altered in assignments now performed _before_ "
                  "conditions",
                  action->Name());
  }
  InsertBefore(std::move(assign), action);
  if (purge) InsertBefore(std::move(purge), action);
}

void CV3DocumentConverter::MoveAssignments(TQuerySpecification* action) {
  FourCC type = action->GetType();
  // Stops and jumps that could be converted have no assignments left here. The root is left out
  // because nothing can be put beside it.
  if (type == "asgn"_cc || action->GetAssignments().empty() || action->GetNode()->IsRoot()) return;
  std::unique_ptr<TQuerySpecification> purge;
  std::unique_ptr<TAssignSpecification> assign =
      MakeAssignAction(*action, purge, IsExternalAction(type) || IsDataSourceAction(type));
  // Stays valid after the moves below, which pass only the ownership to the tree.
  TQuerySpecification* placed = assign.get();
  CText results, noResults, error;
  action->GetResultsHTML(results);
  action->GetNoResultsHTML(noResults);
  action->GetErrorHTML(error);
  // A Results action with nothing but blank HTML was there for its assignments alone, so the
  // Assign takes its place. It takes its name too, which keeps jumps to it valid.
  if (type == "null"_cc && IsBlankText(results) && IsBlankText(noResults) && IsBlankText(error)) {
    assign->SetName(action->Name());
    ReplaceAction(action, std::move(assign));
  } else {
    InsertAfter(std::move(assign), action);
  }
  // Inserted behind the Assign, not behind action, so that the purge runs after the assignments.
  if (purge) InsertAfter(std::move(purge), placed);
}

// Replaces one old jump. With a comparison, a 'brtr' named B that goes to T becomes If_B, whose
// block If_B_true holds a Branch named B to T and whose block If_B_false is empty; for a 'brfa'
// the Branch is in the false block. Without a comparison, a 'brfa' is removed or becomes an empty
// action, and any other type becomes a plain jump. Jumps that went to B go to If_B afterwards, so
// the condition is tested first.
void CV3DocumentConverter::ConvertBranch(V2Branch& branch) {
  TQuerySpecification* old = branch.action;
  FourCC type = old->GetType();
  bool onFailure = type == "brfa"_cc;
  CText target;
  branch.GetTarget(target);
  std::unique_ptr<TIfSpecification> condition = MakeIfAction(*old);

  if (!condition && onFailure) {
    // Without a comparison the branch never jumped: nothing takes its place, unless a jump still
    // goes to it (an old control-flow action, or a Branch action that the old file already had),
    // which then goes to an empty action of its name.
    auto aimsAtOld = [&](const CText& name) { return !name.IsEmpty() && name == old->Name(); };
    bool targeted = std::any_of(branches_.begin(), branches_.end(), [&](const V2Branch& other) {
      CText name;
      other.GetTarget(name);
      return aimsAtOld(name);
    });
    for (TQuerySpecification* action : ActionsOf(document_->GetRootNode())) {
      const auto* jump = dynamic_cast<const TBranchSpecification*>(action);
      if (jump != nullptr && aimsAtOld(jump->TargetAction())) targeted = true;
    }
    // Cleared only after the search above, which also counts a jump aimed at itself, and before
    // old is deleted.
    branch.action = nullptr;
    if (targeted) {
      auto empty = std::make_unique<TNullSpecification>();
      empty->SetName(old->Name());
      ReplaceAction(old, std::move(empty));
    } else {
      TQueryNode* node = old->GetNode();
      node->Detach();
      DeleteTree(node);
    }
    return;
  }

  // A jump without a target ended the run.
  std::unique_ptr<TQuerySpecification> jump;
  if (target.IsEmpty()) {
    jump = std::make_unique<TStopSpecification>();
    jump->SetName(old->Name());
  } else {
    auto to = std::make_unique<TBranchSpecification>();
    to->SetName(old->Name());
    to->SetTargetAction(target);
    jump = std::move(to);
  }
  jump->SetParentName(old->ParentName());
  TQuerySpecification* jumpAction = jump.get();

  if (!condition) {
    // Set before ReplaceAction, which deletes old and may then go through branches_. A Return has
    // no target to keep up to date, so its entry becomes null.
    branch.action = jump->GetType() == "bran"_cc ? jumpAction : nullptr;
    ReplaceAction(old, std::move(jump));
    return;
  }

  TQueryNode* ifNode = NodeOf(*condition);
  // Both blocks are made, though only one gets the jump; the true block is always the first child
  // and the false block the second.
  auto thenBlock = std::make_unique<TContainerSpecification>();
  auto elseBlock = std::make_unique<TContainerSpecification>();
  thenBlock->SetName(MakeUniqueName(condition->Name(), "_true"));
  elseBlock->SetName(MakeUniqueName(condition->Name(), "_false"));
  TContainerSpecification* holder = onFailure ? elseBlock.get() : thenBlock.get();
  for (auto* block : {thenBlock.get(), elseBlock.get()}) {
    block->SetParentName(condition->Name());
    block->SetDocument(document_);
    ifNode->AppendChild(NodeOf(*block));
  }
  // The nodes own the blocks now.
  (void)thenBlock.release();
  (void)elseBlock.release();
  jump->SetParentName(holder->Name());
  jump->SetDocument(document_);
  holder->GetNode()->AppendChild(NodeOf(*jump));
  (void)jump.release();  // owned by its node now
  // The entry now follows the new Branch inside the block, so its target still changes when a
  // later jump in the list is replaced. If A goes to B, converting B afterwards sends the Branch
  // made from A to If_B.
  branch.action = jumpAction->GetType() == "bran"_cc ? jumpAction : nullptr;
  ReplaceAction(old, std::move(condition));
}

}  // namespace velmo
