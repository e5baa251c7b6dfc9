#pragma once

#include "editor/actions/grids/grid_support.h"
#include "editor/common/column_rows.h"
#include "editor/controls/grid_list_ctrl.h"

namespace velmo {

// The WHERE criteria of the Delete and Update editors: conjunction, column, operator, value,
// include empty, quote value. Columns are dropped, never typed; custom, meta-tag and separator
// rows may be inserted. The first row and a row after a separator have no conjunction.
class CCriteriaGridListCtrl : public CGridListCtrl {
  Q_OBJECT

 public:
  explicit CCriteriaGridListCtrl(QWidget* parent = nullptr);

  std::optional<QStringList> GetRowTexts(const CObject* row) const override;
  std::unique_ptr<CObject> CreateRowObject(const CColumnInfo* column) override;
  bool CanEditCell(int column, int row) const override;
  bool IsComboColumn(int column) const override { return column != ValueColumn(); }
  int GetCustomTextColumn() const override { return NameColumn(); }
  void AdjustComboItems(int row, int column) override;
  bool IsCellDisabled(int row, int column) const override;
  bool BeginEdit(int row, int column) override;
  void SetComboChoices(int column) override;
  void SetCellText(int row, int column, const QString& text) override;
  long OnDeleteSelection(int question_id) override;
  long HandleMessage(const WindowMessage& message) override;

  // Empties the first row's conjunction and those after separators, and gives "and " to rows
  // that lost theirs.
  void NormalizeConjunctions();

 protected:
  // Where each cell is: the group criteria grid has its function in column 1.
  virtual int Offset() const { return 0; }
  int NameColumn() const { return 1 + Offset(); }
  int OperatorColumn() const { return 2 + Offset(); }
  int ValueColumn() const { return 3 + Offset(); }
  int IncludeEmptyColumn() const { return 4 + Offset(); }
  int QuoteColumn() const { return 5 + Offset(); }
  virtual const char* DefaultIncludeEmpty() const { return "true"; }
  virtual std::unique_ptr<CCriteriaInfo> NewRow() const;
  CCriteriaInfo* RowAt(int row) const;
  bool IsSeparator(int row) const;
  // Shows a text in a cell without storing it in the row.
  void ShowCellText(int row, int column, const QString& text) {
    CGridListCtrl::SetCellText(row, column, text);
  }
  // Fills a new row from a dropped column.
  void FillRow(CCriteriaInfo& row, const CColumnInfo& column) const;
};

// The Search editor's Criteria page: a criterion omitted for an empty value is the default, and
// dropped tables go through the sheet's check.
class CSearchCriteriaListCtrl : public CCriteriaGridListCtrl {
  Q_OBJECT

 public:
  explicit CSearchCriteriaListCtrl(QWidget* parent = nullptr) : CCriteriaGridListCtrl(parent) {}
  ISearchSheet* sheet = nullptr;  // not owned

  bool AcceptDroppedTables(CTableDragList* payload) override {
    return AcceptDroppedTablesForSheet(payload);
  }
  virtual bool AcceptDroppedTablesForSheet(CTableDragList* payload);

 protected:
  const char* DefaultIncludeEmpty() const override { return "false"; }
};

// The HAVING criteria of the Search editor's Select page: the criteria grid with an aggregate
// function after the conjunction.
class CSelSumCriteriaListCtrl : public CSearchCriteriaListCtrl {
  Q_OBJECT

 public:
  explicit CSelSumCriteriaListCtrl(QWidget* parent = nullptr);
  ISelectPage* select_page = nullptr;  // not owned

  std::optional<QStringList> GetRowTexts(const CObject* row) const override;
  std::unique_ptr<CObject> CreateRowObject(const CColumnInfo* column) override;
  bool BeginEdit(int row, int column) override;
  void SetComboChoices(int column) override;
  void SetCellText(int row, int column, const QString& text) override;
  // Custom and meta-tag rows named old take the new name.
  void RenameCustomColumn(const std::string& old_name, const std::string& new_name);
  void OnCustomTextChanged(const std::string& old_name, const std::string& new_name) override {
    if (select_page != nullptr) select_page->RenameCustomColumn(old_name, new_name);
  }

 protected:
  int Offset() const override { return 1; }
  std::unique_ptr<CCriteriaInfo> NewRow() const override;
};

}  // namespace velmo
