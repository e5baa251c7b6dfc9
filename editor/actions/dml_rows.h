#pragma once

#include <string>
#include <vector>

#include "editor/actions/column_binding.h"
#include "model/actions/search_records.h"

namespace velmo {

class CText;
class TSearchSpecification;
class TInsertSpecification;

// The load and store of the Delete, Insert and Update editors, without their widgets. Loading
// turns the action's first table, criteria and values into grid rows and remembers what each row
// was loaded from; storing writes the rows back. A row the user did not change keeps the record
// it came from byte for byte, and an action whose rows are all unchanged is left untouched.
//
// Custom, meta-tag and separator rows have no table and are never quoted. The stored tables stay
// until the user removes the last row (TablesCleared).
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
  // The user removed the last row: the next store empties the action's tables.
  void TablesCleared() { cleared_ = true; }
  // Writes the rows into the action; catalog is that of the action's own data source, or null
  // when it is not loaded (tables and column info are then left alone).
  void Store(TSearchSpecification& spec, const IActionCatalog* catalog);

 private:
  struct Origin {
    const CObject* row;
    TCriteriaRecord built;     // the record the row made when loaded
    TCriteriaRecord original;  // the record it was loaded from
  };
  struct ValueOrigin {
    const CObject* row;
    TValueRecord built;
    TValueRecord original;
  };

  void Clear();
  CCriteriaArray BuildCriteria();
  CValueArray BuildValues() const;
  bool TableUnchanged(const std::string& first) const;

  std::string table_label_;
  std::vector<CText> loaded_tables_;
  std::string loaded_first_;  // quotes stripped, qualified
  CObList criteria_;
  CObList values_;
  std::vector<Origin> criteria_origins_;
  std::vector<ValueOrigin> value_origins_;
  CCriteriaArray loaded_criteria_;  // what the rows stored right after loading
  CValueArray loaded_values_;
  bool has_values_ = false;
  bool cleared_ = false;
};

}  // namespace velmo
