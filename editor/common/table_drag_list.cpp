/*
 * Collects copies of dragged tables and columns, merging repeated additions. AddTable and
 * AddColumn look for an entry with FindTable, create one with AddTableCopy if there is none, and
 * pass the columns to AddColumnCopy, which skips names already present. The list owns the copies,
 * so pointers to entries must not be used after RemoveAt or RemoveAll.
 */
#include "editor/common/table_drag_list.h"

namespace velmo {

CTableInfo* CTableDragList::GetAt(int index) const {
  // The cast would turn -1 into 4294967295, so negative indexes are caught before it.
  return index < 0 ? nullptr : tables_.GetObjectAt(static_cast<uint32_t>(index));
}

void CTableDragList::RemoveAll() {
  tables_.DeleteAll();
  source = nullptr;
}

void CTableDragList::AddTable(const CTableInfo* table) {
  if (table == nullptr) return;
  CTableInfo* entry = FindTable(table);
  if (entry == nullptr) entry = AddTableCopy(table);
  const auto& columns = table->Columns();
  for (uint32_t i = 0; i < columns.GetCount(); ++i) AddColumnCopy(entry, columns.GetObjectAt(i));
}

void CTableDragList::AddColumn(const CTableInfo* table, const CColumnInfo* column) {
  if (table == nullptr || column == nullptr) return;
  CTableInfo* entry = FindTable(table);
  if (entry == nullptr) entry = AddTableCopy(table);
  AddColumnCopy(entry, column);
}

CTableInfo* CTableDragList::FindTable(const CTableInfo* table) const {
  if (table == nullptr) return nullptr;
  for (uint32_t i = 0; i < tables_.GetCount(); ++i) {
    CTableInfo* entry = tables_.GetObjectAt(i);
    if (entry->GetOwner() == table->GetOwner() && entry->GetName() == table->GetName())
      return entry;
  }
  return nullptr;
}

// Does not look for an existing entry; callers use FindTable first to avoid a duplicate.
CTableInfo* CTableDragList::AddTableCopy(const CTableInfo* table) {
  auto copy = std::make_unique<CTableInfo>(table);
  // Taken before the move, which empties copy but leaves the table at the same address.
  CTableInfo* entry = copy.get();
  tables_.AppendObject(std::move(copy));
  return entry;
}

void CTableDragList::AddColumnCopy(CTableInfo* entry, const CColumnInfo* column) {
  if (entry == nullptr || column == nullptr) return;
  auto& columns = entry->Columns();
  for (uint32_t i = 0; i < columns.GetCount(); ++i) {
    if (columns.GetObjectAt(i)->GetName() == column->GetName()) return;
  }
  columns.AppendObject(std::make_unique<CColumnInfo>(column));
}

void CTableDragList::RemoveAt(int index) {
  if (index < 0) return;
  tables_.RemoveAt(static_cast<uint32_t>(index));
}

CTableDragList& TableDragList() {
  // Built at the first call and kept until the program ends.
  static CTableDragList list;
  return list;
}

}  // namespace velmo
