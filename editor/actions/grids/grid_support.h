#pragma once

#include <QString>
#include <string>
#include <vector>

#include "editor/framework/strings.h"

namespace velmo {

class CSearchColumnInfo;
class CTableDragList;

// What the Search editor's grids ask of the editor's sheet: whether the dropped tables may join
// the action (the join prompt runs there).
class ISearchSheet {
 public:
  virtual ~ISearchSheet() = default;
  virtual bool CheckDroppedTables(CTableDragList* payload) = 0;
};

// What the aggregate grids ask of the Search editor's Select page.
class ISelectPage {
 public:
  virtual ~ISelectPage() = default;
  // The aggregate function the page has for a column; empty when none.
  virtual std::string ColumnFunction(const std::string& table, const std::string& name) const = 0;
  // The user chose NONE for a selected column in the grid: it becomes a group-by column.
  virtual void AddGroupByColumn(const CSearchColumnInfo& row) = 0;
  // The user chose a function for a selected column: it is no group-by column any more.
  virtual void RemoveGroupByColumn(const CSearchColumnInfo& row) = 0;
  virtual void SetDataSourceName(const std::string& name) = 0;
  // A custom column was renamed in one of the page's lists: every list takes the new name.
  virtual void RenameCustomColumn(const std::string& old_name, const std::string& new_name) = 0;
};

// The bytes a record's text fields keep: every grid limits typing to them.
inline constexpr int kCellBytes = 127;

namespace grid {
// Choice lists of the combo cells, as string ids.
const std::vector<Str>& Conjunctions();
const std::vector<Str>& CriteriaOperators();
const std::vector<Str>& ExpressionOperators();
const std::vector<Str>& Flags();
// The aggregate functions, with NONE unless it is left out.
std::vector<Str> Functions(bool with_none);

// A widget text as bytes: the old bytes while the text still shows them.
void TakeText(std::string& bytes, const QString& text);
QString Shown(const std::string& bytes);
}  // namespace grid

}  // namespace velmo
