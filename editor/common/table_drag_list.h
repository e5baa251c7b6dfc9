#pragma once

#include <QPoint>

#include "editor/common/catalog.h"

namespace velmo {

class CDSPref;

// The payload of every drag of data-source tables and columns: where the drop was made, the
// definition the objects come from, and copies of the dragged tables, each with copies of the
// dragged columns only. One instance serves the whole program (TableDragList()); every source
// fills it anew for its drop and receivers read it, never keeping it past the next drag.
class CTableDragList {
 public:
  QPoint point;                     // the drop point, screen coordinates
  const CDSPref* source = nullptr;  // not owned; null when the objects have no data source

  CObjectArray<CTableInfo>& Tables() { return tables_; }
  const CObjectArray<CTableInfo>& Tables() const { return tables_; }
  // The i-th table; null out of range.
  CTableInfo* GetAt(int index) const;
  int GetCount() const { return static_cast<int>(tables_.GetCount()); }

  // Deletes every table copy and forgets the source; the point stays.
  void RemoveAll();
  // Adds the table with all its columns, or one column of it, each only once.
  void AddTable(const CTableInfo* table);
  void AddColumn(const CTableInfo* table, const CColumnInfo* column);
  // The entry of the same owner and name (compared exactly); null when there is none.
  CTableInfo* FindTable(const CTableInfo* table) const;
  // Appends a copy of the table without its columns.
  CTableInfo* AddTableCopy(const CTableInfo* table);
  // Appends a copy of the column unless the entry has one of that name (compared exactly).
  void AddColumnCopy(CTableInfo* entry, const CColumnInfo* column);
  // Deletes the table at the index; nothing out of range.
  void RemoveAt(int index);

 private:
  CObjectArray<CTableInfo> tables_;
};

// The program's one payload of data-source drags.
CTableDragList& TableDragList();

}  // namespace velmo
