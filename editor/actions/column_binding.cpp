/*
 * Binds the column rows of an action's editor to tables, owners and types, and answers small
 * questions about the tables they name. The catalog comes from CatalogOfAction and may be null,
 * which IsTableWithoutOwner and ResolveColumns both accept. ResolveColumns changes the rows in
 * place and tries the action's own records before the catalog, so stored bindings still work with
 * no catalog loaded.
 */
#include "editor/actions/column_binding.h"

#include "editor/common/catalog.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "model/actions/search_specification.h"
#include "model/actions/source_specification.h"

namespace velmo {
namespace {

// The current data source's catalog, through the application.
class CurrentCatalog : public IActionCatalog {
 public:
  // Relies on g_pApp being set, which CatalogOfAction checks before it creates this object. No
  // data source is stored here; a lookup goes through the application at the time of the call.
  const CTableInfo* FindTable(const std::string& name) const override {
    return g_pApp->FindTable(QString::fromStdString(name));
  }
  const CColumnInfo* FindColumn(const std::string& table,
                                const std::string& column) const override {
    return g_pApp->FindColumn(QString::fromStdString(table), QString::fromStdString(column));
  }
};

// Tries the definition's name, then its host, then the name the action itself resolves, which also
// covers a null definition. The result can still be empty.
std::string NameOf(const TSourceSpecification& action) {
  std::unique_ptr<CDSPref> definition = MakeDSPrefFromSpecification(action);
  std::string name = definition != nullptr ? definition->GetName() : std::string();
  if (name.empty() && definition != nullptr) name = definition->GetHost();
  if (name.empty()) {
    CText resolved;
    action.GetDataSourceName(resolved);
    name.assign(resolved.GetString(), resolved.GetCharCount());
  }
  return name;
}

}  // namespace

std::unique_ptr<IActionCatalog> CatalogOfAction(const TSourceSpecification& action) {
  if (g_pApp == nullptr) return nullptr;
  const CDSInfo* current = g_pApp->GetCurrentDataSource();
  if (current == nullptr || current->Tables() == nullptr) return nullptr;
  std::string own = NameOf(action);
  std::string name = current->GetShownName();
  // Empty is tested on its own, so that a nameless action does not match a data source whose shown
  // name is empty too.
  if (own.empty() || !EqualsNoCase(own, name)) return nullptr;
  return std::make_unique<CurrentCatalog>();
}

std::string GetFirstTableName(const CObList& rows) {
  for (uint32_t i = 0; i < rows.GetCount(); ++i) {
    const auto* row = dynamic_cast<const CColumnBaseInfo*>(rows.GetObjectAt(i));
    if (row == nullptr) continue;
    std::string table = row->GetQualifiedTable();
    if (!table.empty()) return table;
  }
  return {};
}

bool IsTableWithoutOwner(const IActionCatalog* catalog, const std::string& table) {
  // A null catalog, an unknown table and a table without columns give true before the first column
  // is read.
  const CTableInfo* found = catalog != nullptr ? catalog->FindTable(table) : nullptr;
  if (found == nullptr || found->Columns().GetCount() == 0) return true;
  return found->Columns().GetObjectAt(0)->GetOwner().empty();
}

int32_t GetPseudoColumnType(const CColumnBaseInfo* row) {
  return row != nullptr ? row->PseudoType() : kNoDataType;
}

void ResolveColumns(const TSearchSpecification* spec, CObList& rows,
                    const IActionCatalog* catalog) {
  if (spec == nullptr) return;
  const CColumnInfoArray& records = *spec->GetColumnInfoArray();
  for (uint32_t i = 0; i < rows.GetCount(); ++i) {
    auto* row = dynamic_cast<CColumnBaseInfo*>(rows.GetObjectAt(i));
    if (row == nullptr) continue;
    // A custom, meta-tag or separator row names no column of any table.
    if (IsPseudoColumnType(row->GetDataType())) {
      row->SetTable({});
      row->SetOwner({});
      continue;
    }
    bool found = false;
    for (const TColumnInfoRecord& record : records) {
      std::string table(record.table.View());
      std::string column(record.column.View());
      // Quotes and owner are cut off in these copies, not in the record: dbo.orders is compared as
      // table "orders" with owner "dbo".
      StripQuotes(table);
      StripQuotes(column);
      std::string owner;
      SplitQualifiedName(table, owner);
      if (!EqualsNoCase(column, row->GetName())) continue;
      // An empty table or owner on either side matches anything, and the first match wins. A row
      // orders.id passes over a record for customers.id and takes a later one for orders.id or for
      // plain id.
      if (!row->GetTable().empty() && !table.empty() && !EqualsNoCase(table, row->GetTable()))
        continue;
      if (!row->GetOwner().empty() && !owner.empty() && !EqualsNoCase(owner, row->GetOwner()))
        continue;
      auto type = static_cast<int32_t>(record.dataType.Value());
      if (IsPseudoColumnType(type)) {
        row->SetTable({});
        row->SetOwner({});
      } else {
        // A record without a table or an owner matched on the name alone: the row keeps its own.
        if (!owner.empty()) row->SetOwner(owner);
        if (!table.empty()) row->SetTable(table);
      }
      row->SetDataType(type);
      found = true;
      break;
    }
    if (found) continue;
    const CColumnInfo* column = catalog != nullptr
                                    ? catalog->FindColumn(row->GetQualifiedTable(), row->GetName())
                                    : nullptr;
    // The catalog's column replaces owner, table and type together.
    if (column != nullptr) {
      row->SetOwner(column->GetOwner());
      row->SetTable(column->GetTable());
      row->SetDataType(column->GetDataType());
      continue;
    }
    // Found nowhere: the row keeps the table it has (an offline catalog must not lose it).
    row->SetDataType(GetPseudoColumnType(row));
  }
}

}  // namespace velmo
