#pragma once

#include "editor/actions/grids/grid_support.h"
#include "editor/common/column_rows.h"
#include "editor/controls/grid_list_ctrl.h"

namespace velmo {

// The column values of the Insert and Update editors: column, value, quote value. A column is in
// the list once; separators are refused.
class CValueGridListCtrl : public CGridListCtrl {
  Q_OBJECT

 public:
  explicit CValueGridListCtrl(QWidget* parent = nullptr);

  std::optional<QStringList> GetRowTexts(const CObject* row) const override;
  std::unique_ptr<CObject> CreateRowObject(const CColumnInfo* column) override;
  bool CanEditCell(int column, int row) const override;
  bool IsComboColumn(int column) const override { return column != 1; }
  int GetCustomTextColumn() const override { return 0; }
  bool IsCellDisabled(int row, int column) const override;
  bool BeginEdit(int row, int column) override;
  void SetComboChoices(int column) override;
  void SetCellText(int row, int column, const QString& text) override;

 private:
  CValueInfo* RowAt(int row) const;
};

// The aggregate columns of the Search editor's Select page: function and column.
class CSelSumColumnListCtrl : public CGridListCtrl {
  Q_OBJECT

 public:
  explicit CSelSumColumnListCtrl(QWidget* parent = nullptr);

  ISearchSheet* sheet = nullptr;       // not owned
  ISelectPage* select_page = nullptr;  // not owned
  bool no_none = false;                // a summary of all rows leaves NONE out

  std::optional<QStringList> GetRowTexts(const CObject* row) const override;
  std::unique_ptr<CObject> CreateRowObject(const CColumnInfo* column) override;
  bool AcceptDroppedTables(CTableDragList* payload) override {
    return AcceptDroppedTablesForSheet(payload);
  }
  virtual bool AcceptDroppedTablesForSheet(CTableDragList* payload);
  bool CanEditCell(int column, int row) const override;
  int GetCustomTextColumn() const override { return 1; }
  void SetComboChoices(int column) override;
  void SetCellText(int row, int column, const QString& text) override;
  void RenameCustomColumn(const std::string& old_name, const std::string& new_name);
  void OnCustomTextChanged(const std::string& old_name, const std::string& new_name) override {
    if (select_page != nullptr) select_page->RenameCustomColumn(old_name, new_name);
  }

 private:
  CSearchColumnInfo* RowAt(int row) const;
};

}  // namespace velmo
