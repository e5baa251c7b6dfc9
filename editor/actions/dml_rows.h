#pragma once

#include <string>

#include "editor/actions/column_binding.h"
#include "model/actions/search_records.h"

namespace velmo {

class TSearchSpecification;

// The load and store of the Delete, Insert and Update editors, without their widgets. Loading
// turns the action's first table, criteria and values into grid rows; storing writes what the
// rows hold now, every time, so an edit undone after a save is stored undone.
//
// A stored column that is neither quoted nor a plain name, or a criterion without a table, is a
// custom or meta-tag row: no table, never quoted. The action's table stays while the label shows
// it and no row names one; the user removing the last row clears the label (TablesCleared).
class CDmlRows {
 public:
  CDmlRows() = default;
  CDmlRows(const CDmlRows&) = delete;
  CDmlRows& operator=(const CDmlRows&) = delete;
  ~CDmlRows();

  // The table as the label shows it: the whole "owner.table" only when the catalog has the table
  // with an owner on its first column, else the bare table.
  const std::string& TableLabel() const { return table_label_; }
  CObList& Criteria() { return criteria_; }
  CObList& Values() { return values_; }

  // Fills the rows from the action (the values only for an Insert or Update).
  void Load(const TSearchSpecification& spec, const IActionCatalog* catalog);
  // A row dropped on an empty grid named this table.
  void TableShown(std::string label) { table_label_ = std::move(label); }
  // The user removed the last row: the label is empty and the next store empties the tables.
  void TablesCleared() { table_label_.clear(); }
  // Writes the rows into the action; catalog is that of the action's own data source, or null
  // when it is not loaded (tables and column info are then left alone). The criteria rows with
  // an empty name before the first named one and after the last are removed from the list;
  // returns true when there were any.
  bool Store(TSearchSpecification& spec, const IActionCatalog* catalog);

 private:
  std::string table_label_;
  CObList criteria_;
  CObList values_;
};

}  // namespace velmo
