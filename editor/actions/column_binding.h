#pragma once

#include <memory>
#include <string>

#include "editor/common/column_rows.h"

namespace velmo {

class CColumnInfo;
class CTableInfo;
class TSearchSpecification;
class TSourceSpecification;

// The catalog of one data source, as an editor looks its action's tables and columns up. Names
// are matched without regard to case; a table is "owner.name" or "name".
class IActionCatalog {
 public:
  virtual ~IActionCatalog() = default;
  virtual const CTableInfo* FindTable(const std::string& name) const = 0;
  virtual const CColumnInfo* FindColumn(const std::string& table,
                                        const std::string& column) const = 0;
};

// The catalog of the action's own data source: the application's current one while it is the
// action's and its tables are loaded; null otherwise, so that nothing is looked up in another
// data source's catalog.
std::unique_ptr<IActionCatalog> CatalogOfAction(const TSourceSpecification& action);

// The first row's non-empty "owner.table" (or table), in list order; empty when none has one.
std::string GetFirstTableName(const CObList& rows);
// True unless the catalog has the table with a first column that names an owner.
bool IsTableWithoutOwner(const IActionCatalog* catalog, const std::string& table);
// The type of a row that has neither type nor table, by its name (separator, meta tag, custom);
// the row's own type otherwise; -1 for null.
int32_t GetPseudoColumnType(const CColumnBaseInfo* row);
// Gives each row (CColumnBaseInfo) its table, owner and type: from the action's column-info
// records first, then from the catalog (null: none loaded). Custom, meta-tag and separator rows
// keep their kind and have no table; a row found nowhere keeps its table and owner.
void ResolveColumns(const TSearchSpecification* spec, CObList& rows, const IActionCatalog* catalog);

}  // namespace velmo
