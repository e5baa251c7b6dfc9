/*
 * Holds the English texts of the action editors and looks them up by id. The first call of
 * ActionString hands the table to AddStrings and touches the controls' table, and each call then
 * ends in LoadString. Callers therefore need no setup step, provided they go through ActionString
 * rather than straight to LoadString.
 */
#include "editor/actions/action_strings.h"

#include "editor/controls/control_strings.h"

namespace velmo {
namespace {

// In menu texts the ampersand marks the shortcut letter. The entries of ShowActionMenu use s, n,
// e, p, j, d, q and r, so a changed label there needs a letter not yet taken. The spaces that end
// "and " and "or  " bring both to four characters.
constexpr StringEntry kActionStrings[] = {
    {act::kAppName, "Velmo Editor"},
    {act::kScopeDefault, "Default"},
    {act::kScopeLocal, "Local"},
    {act::kScopeUser, "User"},
    {act::kScopeCookie, "Cookie"},
    {act::kScopeDomain, "Domain"},
    {act::kScopeSystem, "System"},
    {act::kColumnsMustBeUnique, "Columns dragged into the list must be unique in the list."},
    {act::kColumnTypeRefused, "Columns of this type may not be dragged into the values list."},
    {act::kFunctionMax, "MAX"},
    {act::kFunctionMin, "MIN"},
    {act::kFunctionAvg, "AVG"},
    {act::kFunctionSum, "SUM"},
    {act::kFunctionCount, "COUNT"},
    {act::kFunctionNone, "NONE"},
    {act::kAnd, "and "},
    {act::kOr, "or  "},
    {act::kFalse, "false"},
    {act::kTrue, "true"},
    {act::kIsEmpty, "Is empty"},
    {act::kIsNotEmpty, "Is not empty"},
    {act::kHeaderBlank, " "},
    {act::kHeaderFunc, "Func."},
    {act::kHeaderColumn, "Column"},
    {act::kHeaderOperator, "Oper."},
    {act::kHeaderValue, "Value"},
    {act::kHeaderIncludeEmpty, "Incl. Empty"},
    {act::kHeaderQuoteValue, "Quote Value"},
    {act::kHeaderFunction, "Function"},
    {act::kHeaderName, "Name"},
    {act::kHeaderNameValue, "Value"},
    {act::kHeaderScope, "Scope"},
    {act::kActionProperties, "Action Properties"},
    {act::kAssignProperties, "Assign Properties"},
    {act::kMenuResultsHtml, "Re&sults HTML"},
    {act::kMenuNoResultsHtml, "&No Results HTML"},
    {act::kMenuErrorHtml, "&Error HTML"},
    {act::kMenuPush, "&Push"},
    {act::kMenuJoins, "&Joins..."},
    {act::kMenuSetDataSource, "Set &Data Source..."},
    {act::kMenuSqlQuery, "SQL &Query"},
    {act::kMenuProperties, "P&roperties"},
    {act::kMenuDocumentVariable, "Do&cument Variable"},
    {act::kMenuInsertAssignment, "Insert &Assignment"},
    {act::kMenuDeleteAssignment, "&Delete Assignment"},
    {act::kIsolationLevel, "Isolation Level"},
    {act::kReadUncommitted, "Read &uncommitted "},
    {act::kReadWriteExclusive, "Read/Write &exclusive"},
    {act::kEndTransactionUsing, "End transaction using"},
    {act::kCommit, "&Commit"},
    {act::kRollback, "&Rollback"},
    {act::kDeleteFromTable, "Delete rows matching these criteria from table:"},
    {act::kInsertIntoTable, "Insert the following rows into the table:"},
    {act::kUpdateTable, "Update the table:"},
    {act::kUpdateCriteria, "Select rows matching these criteria:"},
    {act::kUpdateValues, "Update them with these values:"},
};

}  // namespace

// The static's initializer runs once, on the first call, and C++ makes concurrent first callers
// wait for it. Later calls go straight to the lookup.
QString ActionString(Str id) {
  static const bool added = [] {
    AddStrings(kActionStrings);
    // The operators' texts and the controls' own come from the controls' table.
    (void)ControlString(Str::kDeleteSelectedRows);
    // The value carries no meaning; it only gives the static something to be initialized with.
    return true;
  }();
  (void)added;
  // The lookup comes after the registration, so even the first id asked for finds the tables in
  // place.
  return LoadString(id);
}

}  // namespace velmo
