/*
 * Holds the English texts of the Search editor and hands them out by id. The table is private to
 * this file and reaches the string lookup only through SearchString, whose first call adds it.
 * Later calls go straight to the lookup.
 */
#include "editor/actions/search_strings.h"

#include "editor/actions/action_strings.h"

namespace velmo {
namespace {

// Adjacent literals are joined with nothing between them, so a text split over two lines needs its
// space before the break, as in "query " "will work". An & marks the next letter as the shortcut
// in Qt: "H&ide" gives I. SearchString takes no argument for %1, so that is left to its caller to
// fill.
constexpr StringEntry kSearchStrings[] = {
    {srch::kOrderNeedsSelected,
     "Columns dragged into the \"Order By\" list must\nalready be in the \"Select Columns\" list."},
    {srch::kOrderUnique,
     "Columns dragged into the \"Order By\" list must be\nunique in the \"Order By\" list."},
    {srch::kPromptJoin,
     "There is no join defined for the table \"%1\". You will need to define one before the query "
     "will work properly. "},
    {srch::kJoinExists, "The new join definition already exits."},
    {srch::kUnknownColumnReferences,
     "There were unknown column references in the Results HTML for this action.  Before the query "
     "will function, these must be resolved."},
    {srch::kDeleteJoins, "Delete the selected joins?"},
    {srch::kTableNotFound,
     "Cannot make a join  because  the table \" %1\"  is not found in the current database."},
    {srch::kGroupUnique,
     "Columns dragged into the \"Group By\" list must be\nunique in the \"Group By\" list."},
    {srch::kDeleteColumns, "Do you want to delete all of the selected columns?"},
    {srch::kStandardJoin,
     "Standard join chosen. Only records matching the join criterion will be returned."},
    {srch::kLeftJoin,
     "Left outer join chosen. All rows in the left table will be returned, including those with no "
     "match in the right table."},
    {srch::kRightJoin,
     "Right outer join chosen. All rows in the right table will be returned, including those with "
     "no match in the left table."},
    {srch::kShowGroupCriteria, "&Show Group Criteria >>"},
    {srch::kHideGroupCriteria, "H&ide Group Criteria <<"},
    {srch::kSearch, "Search"},
    {srch::kSelect, "Select"},
    {srch::kCriteria, "Criteria"},
    {srch::kResults, "Results"},
    {srch::kSelectType, "Select &Type:"},
    {srch::kNormal, "Normal"},
    {srch::kSummariesOfGroups, "Summaries of Groups"},
    {srch::kSummaryOfAllRows, "Summary of All  Rows"},
    {srch::kSelectColumns, "Select &Columns:"},
    {srch::kOrderByColumns, "O&rder By Columns:"},
    {srch::kGroupByColumns, "&Group By Columns:"},
    {srch::kMatchingCriteria, "Return rows matching these criteria:"},
    {srch::kRowsToRetrieve, "Number of rows to retrieve"},
    {srch::kNoMaximum, "&No Maximum"},
    {srch::kLimitTo, "&Limit To:"},
    {srch::kStartAtRow, "&Start retrieval at row number:"},
    {srch::kDistinctRows, "Retrieve &distinct rows only"},
    {srch::kTotalRows, "&Get total number of matching rows"},
    {srch::kJoinsTitle, "Joins"},
    {srch::kJoinDefinition, "Join Definition"},
    {srch::kNew, "&New"},
    {srch::kModify, "&Modify"},
    {srch::kDelete, "&Delete"},
    {srch::kDefine, "&Define"},
    {srch::kLater, "&Later"},
    {srch::kOperatorEqual, " ="},
    {srch::kOperatorLeft, " *= (left outer)"},
    {srch::kOperatorRight, " =* (right outer)"},
};

}  // namespace

QString SearchString(Str id) {
  // A local static is initialized once, on the first call, and other threads arriving meanwhile
  // wait for it. ActionString's result is dropped: the call is made for its effect, ahead of
  // adding this table.
  static const bool added = [] {
    (void)ActionString(act::kAppName);
    // If this throws, the static stays uninitialized and the next call runs the whole lambda
    // again.
    AddStrings(kSearchStrings);
    // The value carries no meaning; it only gives the static something to be initialized with.
    return true;
  }();
  (void)added;
  // Must stay below the static, or the first lookup would run before the table is added.
  return LoadString(id);
}

}  // namespace velmo
