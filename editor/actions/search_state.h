#pragma once

#include <string>

#include "core/data.h"
#include "editor/common/column_rows.h"
#include "editor/common/join_info.h"
#include "model/actions/search_records.h"

namespace velmo {

class IActionCatalog;
class TSearchSpecification;

// The select types of a Search: what its Select page shows.
enum class SelectType { kNormal = 0, kGroups = 1, kAllRows = 2 };

// An ORDER BY row of the Search editor.
class CSearchOrderInfo : public COrderInfo {
 public:
  // A meta tag loaded for the direction, which the row's arrow cannot show: stored until the user
  // clicks the arrow.
  std::string direction_tag;
  // The selected column whose function the row takes; compared, never followed, once it is gone.
  const CSearchColumnInfo* link = nullptr;
};

// A Search action as its editor's pages show it, loaded and stored without widgets. The lists are
// what the pages' list boxes and grids are bound to.
//
// A store writes what the lists hold now; nothing loaded is kept aside to be written back.
// Tables and column types are looked up only in the catalog given, the action's own.
class CSearchEditState {
 public:
  CSearchEditState() = default;
  CSearchEditState(const CSearchEditState&) = delete;
  CSearchEditState& operator=(const CSearchEditState&) = delete;

  CObList columns;   // CSearchColumnInfo
  CObList order;     // COrderInfo
  CObList group;     // CColumnBaseInfo
  CObList having;    // CGroupCriteriaInfo
  CObList criteria;  // CCriteriaInfo; an empty name is a separator
  CObList joins;     // CJoinInfo

  std::string max_matches;  // empty: no maximum
  std::string start_row;    // as shown: "1" for an empty or all-zero stored text
  bool count_total = false;
  bool distinct = false;

  void Load(const TSearchSpecification& spec, const IActionCatalog* catalog);
  // Separators at either end of the criteria leave the list; the caller shows it again.
  void Store(TSearchSpecification& spec, const IActionCatalog* catalog);

  SelectType GetSelectType() const { return select_type_; }
  // The user's choice of select type: the columns' functions follow it.
  void ChangeSelectType(SelectType type);

  // The tables the rows name ("owner.table" or "table"), each once, without regard to case.
  std::vector<std::string> UsedTables() const;
  bool IsEmpty() const {
    return columns.GetCount() == 0 && criteria.GetCount() == 0 && joins.GetCount() == 0;
  }

 private:
  // Columns without a function get MAX, as a summary of all rows needs.
  void GiveMaxFunctions();
  // ORDER BY rows that take their function from a selected column follow it.
  void PropagateFunctionsToOrder();
  TSearchColumnRecord BuildColumn(const CSearchColumnInfo& row,
                                  const IActionCatalog* catalog) const;
  TOrderInfoRecord BuildOrder(const COrderInfo& row) const;
  TColumnReferenceRecord BuildGroup(const CColumnBaseInfo& row) const;
  TCriteriaRecord BuildHaving(const CGroupCriteriaInfo& row, const IActionCatalog* catalog) const;
  TCriteriaRecord BuildCriterion(const CCriteriaInfo& row, bool first) const;
  TJoinCriteriaRecord BuildJoin(const CJoinInfo& join) const;
  void StoreTables(TSearchSpecification& spec, const IActionCatalog* catalog) const;

  SelectType select_type_ = SelectType::kNormal;
};

// Splits an aggregate column text such as COUNT(DISTINCT dbo.orders.id) into function, owner,
// table and column, but only when the parts write the same text again; false, and nothing
// changed, otherwise, so that the text stays one custom column.
bool ParseAggregateColumn(const std::string& text, std::string& function, std::string& owner,
                          std::string& table, std::string& column);
// ORDER BY rows that take their function from a selected column (its order link set, the same
// table and name) follow it; a row that is in step with one such column stays.
void PropagateOrderFunctions(const CObList& columns, CObList& order);
// After rows went: every ORDER BY row is linked to a selected column of its table and name, the
// one with its function when there is one, and takes that column's function.
void RelinkOrderRows(CObList& columns, CObList& order);
// Whether a custom column's text is itself an aggregate, such as COUNT(*): it never gets MAX.
bool IsAggregateText(const std::string& text);
// The text of a selected column with a function: "F(table.column)", COUNT with DISTINCT.
std::string AggregateColumnText(const std::string& function, const std::string& qualified_table,
                                const std::string& name);

}  // namespace velmo
