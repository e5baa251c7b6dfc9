#pragma once

#include <map>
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

// A Search action as its editor's pages show it, loaded and stored without widgets. The lists are
// what the pages' list boxes and grids are bound to.
//
// What the user did not change is written back as it was loaded: every row remembers the record
// it came from and what a store would have made of it right after loading; while a store still
// makes that, the loaded record is written. Tables and column info are left alone unless a list
// changed, and are then looked up only in the catalog given, the action's own.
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
  void Store(TSearchSpecification& spec, const IActionCatalog* catalog);

  SelectType GetSelectType() const { return select_type_; }
  // The user's choice of select type: the columns' functions follow it.
  void ChangeSelectType(SelectType type);

  // The tables the rows name ("owner.table" or "table"), each once, without regard to case.
  std::vector<std::string> UsedTables() const;
  bool IsEmpty() const {
    return columns.GetCount() == 0 && criteria.GetCount() == 0 && joins.GetCount() == 0;
  }

  // A row's record as loaded, and what a store made of the row right after loading.
  template <typename Record>
  struct Loaded {
    Record original;
    Record built;
    std::string fields;  // the row's own fields at load
  };

 private:
  TSearchColumnRecord BuildColumn(const CSearchColumnInfo& row,
                                  const IActionCatalog* catalog) const;
  TOrderInfoRecord BuildOrder(const COrderInfo& row) const;
  TColumnReferenceRecord BuildGroup(const CColumnBaseInfo& row) const;
  TCriteriaRecord BuildHaving(const CGroupCriteriaInfo& row, bool first,
                              const IActionCatalog* catalog) const;
  TCriteriaRecord BuildCriterion(const CCriteriaInfo& row, bool first) const;
  TJoinCriteriaRecord BuildJoin(const CJoinInfo& join) const;
  void StoreTables(TSearchSpecification& spec, const IActionCatalog* catalog) const;

  SelectType select_type_ = SelectType::kNormal;
  std::map<const CObject*, Loaded<TSearchColumnRecord>> loaded_columns_;
  std::map<const CObject*, Loaded<TOrderInfoRecord>> loaded_order_;
  std::map<const CObject*, Loaded<TColumnReferenceRecord>> loaded_group_;
  std::map<const CObject*, Loaded<TCriteriaRecord>> loaded_having_;
  std::map<const CObject*, Loaded<TCriteriaRecord>> loaded_criteria_;
  std::map<const CObject*, Loaded<TJoinCriteriaRecord>> loaded_joins_;
  CData loaded_max_data_, loaded_start_data_;
  std::string loaded_max_, loaded_start_, shown_start_;
};

// Splits an aggregate column text such as COUNT(DISTINCT dbo.orders.id) into function, owner,
// table and column, but only when the parts write the same text again; false, and nothing
// changed, otherwise, so that the text stays one custom column.
bool ParseAggregateColumn(const std::string& text, std::string& function, std::string& owner,
                          std::string& table, std::string& column);
// The text of a selected column with a function: "F(table.column)", COUNT with DISTINCT.
std::string AggregateColumnText(const std::string& function, const std::string& qualified_table,
                                const std::string& name);

}  // namespace velmo
