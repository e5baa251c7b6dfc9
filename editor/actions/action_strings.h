/*
 * Gives names to the numeric ids under which the action editors' texts are stored. The header
 * carries numbers only: the text for each constant sits in kActionStrings, and ActionString turns
 * an id into a QString. A new id therefore needs a constant here and a row there.
 */
#pragma once

#include <QString>

#include "editor/framework/strings.h"

namespace velmo {

// The string-table texts of the action editors.
namespace act {
// Inline lets many source files include these constants and share one definition of each.
inline constexpr Str kAppName{100};
inline constexpr Str kScopeDefault{4144};
inline constexpr Str kScopeLocal{4145};
inline constexpr Str kScopeUser{4146};
inline constexpr Str kScopeCookie{4147};
inline constexpr Str kScopeDomain{4148};
inline constexpr Str kScopeSystem{4149};
inline constexpr Str kColumnsMustBeUnique{61347};
inline constexpr Str kColumnTypeRefused{61331};
// The names of the aggregate functions run without a gap from 63445 to 63450, with NONE last.
inline constexpr Str kFunctionMax{63445};
inline constexpr Str kFunctionMin{63446};
inline constexpr Str kFunctionAvg{63447};
inline constexpr Str kFunctionSum{63448};
inline constexpr Str kFunctionCount{63449};
inline constexpr Str kFunctionNone{63450};
inline constexpr Str kAnd{63452};
inline constexpr Str kOr{63453};
inline constexpr Str kFalse{63454};
inline constexpr Str kTrue{63455};
inline constexpr Str kIsEmpty{63533};
inline constexpr Str kIsNotEmpty{63534};
inline constexpr Str kHeaderBlank{63740};
inline constexpr Str kHeaderFunc{63741};
inline constexpr Str kHeaderColumn{63742};
inline constexpr Str kHeaderOperator{63743};
inline constexpr Str kHeaderValue{63744};
inline constexpr Str kHeaderIncludeEmpty{63745};
inline constexpr Str kHeaderQuoteValue{63746};
inline constexpr Str kHeaderFunction{63747};
inline constexpr Str kHeaderName{63684};
// Has the same text as kHeaderValue, "Value", but its own id, so one header can be reworded
// without touching the other.
inline constexpr Str kHeaderNameValue{63685};
inline constexpr Str kHeaderScope{63688};
inline constexpr Str kActionProperties{64032};
inline constexpr Str kAssignProperties{64042};
// Our own.
inline constexpr Str kMenuResultsHtml{65400};
// The ids of this group run on from 65400 to 65421 without a gap. They must stay distinct from the
// ids above, since the id is all that a lookup is given.
inline constexpr Str kMenuNoResultsHtml{65401};
inline constexpr Str kMenuErrorHtml{65402};
inline constexpr Str kMenuPush{65403};
inline constexpr Str kMenuJoins{65404};
inline constexpr Str kMenuSetDataSource{65405};
inline constexpr Str kMenuSqlQuery{65406};
inline constexpr Str kMenuProperties{65407};
inline constexpr Str kMenuDocumentVariable{65408};
inline constexpr Str kMenuInsertAssignment{65409};
inline constexpr Str kMenuDeleteAssignment{65410};
inline constexpr Str kIsolationLevel{65411};
inline constexpr Str kReadUncommitted{65412};
inline constexpr Str kReadWriteExclusive{65413};
inline constexpr Str kEndTransactionUsing{65414};
inline constexpr Str kCommit{65415};
inline constexpr Str kRollback{65416};
inline constexpr Str kDeleteFromTable{65417};
inline constexpr Str kInsertIntoTable{65418};
inline constexpr Str kUpdateTable{65419};
inline constexpr Str kUpdateCriteria{65420};
inline constexpr Str kUpdateValues{65421};
}  // namespace act

// The text of an id, with the action editors' and the controls' tables added on first use.
QString ActionString(Str id);

}  // namespace velmo
