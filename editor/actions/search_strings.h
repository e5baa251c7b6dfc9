/*
 * Gives the Search editor and its join dialogs names for the numbers of their texts. The constants
 * hold no text: a caller passes one to SearchString and gets the QString to show. They sit in
 * their own namespace, so that a short name such as kDelete can stand for another number in
 * another editor's list.
 */
#pragma once

#include <QString>

#include "editor/framework/strings.h"

namespace velmo {

// The string-table texts of the Search editor and its join dialogs.
namespace srch {
inline constexpr Str kOrderNeedsSelected{61305};
inline constexpr Str kOrderUnique{61306};
inline constexpr Str kPromptJoin{61307};
inline constexpr Str kJoinExists{61308};
inline constexpr Str kUnknownColumnReferences{61321};
inline constexpr Str kDeleteJoins{61327};
inline constexpr Str kTableNotFound{61338};
inline constexpr Str kGroupUnique{61346};
inline constexpr Str kDeleteColumns{63610};
inline constexpr Str kStandardJoin{63941};
inline constexpr Str kLeftJoin{63942};
inline constexpr Str kRightJoin{63943};
// The show and hide texts are not neighbours, 1142 and 1144, so one cannot be reached from the
// other by adding one.
inline constexpr Str kShowGroupCriteria{1142};
inline constexpr Str kHideGroupCriteria{1144};
// Our own.
inline constexpr Str kSearch{65440};
inline constexpr Str kSelect{65441};
inline constexpr Str kCriteria{65442};
inline constexpr Str kResults{65443};
inline constexpr Str kSelectType{65444};
inline constexpr Str kNormal{65445};
inline constexpr Str kSummariesOfGroups{65446};
inline constexpr Str kSummaryOfAllRows{65447};
inline constexpr Str kSelectColumns{65448};
inline constexpr Str kOrderByColumns{65449};
inline constexpr Str kGroupByColumns{65450};
inline constexpr Str kMatchingCriteria{65451};
inline constexpr Str kRowsToRetrieve{65452};
inline constexpr Str kNoMaximum{65453};
inline constexpr Str kLimitTo{65454};
inline constexpr Str kStartAtRow{65455};
inline constexpr Str kDistinctRows{65456};
inline constexpr Str kTotalRows{65457};
inline constexpr Str kJoinsTitle{65458};
inline constexpr Str kJoinDefinition{65459};
inline constexpr Str kNew{65460};
inline constexpr Str kModify{65461};
inline constexpr Str kDelete{65462};
inline constexpr Str kDefine{65463};
inline constexpr Str kLater{65464};
// Same order as kStandardJoin, kLeftJoin and kRightJoin above: equal, left, right.
inline constexpr Str kOperatorEqual{65465};
inline constexpr Str kOperatorLeft{65466};
inline constexpr Str kOperatorRight{65467};
}  // namespace srch

// Takes an id and not a text, so a caller names a constant of srch.
QString SearchString(Str id);

}  // namespace velmo
