#pragma once

#include <QWidget>
#include <string>

#include "editor/actions/grids/column_grids.h"
#include "editor/actions/grids/criteria_grids.h"
#include "editor/actions/grids/grid_support.h"
#include "editor/actions/search_state.h"
#include "editor/controls/property_sheet.h"
#include "editor/framework/messages.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace velmo {

class CSearchActionSheet;
class CSelColumnsListBox;
class CSelGroupbyListBox;
class CSelOrderbyListBox;

// Select: the select type, the selected columns, ORDER BY, GROUP BY and the group criteria.
class CSelectionPage : public QWidget,
                       public ISizablePage,
                       public ISelectPage,
                       public CMessageTarget {
  Q_OBJECT

 public:
  CSelectionPage(CSearchActionSheet* sheet, CSearchEditState& state);

  void Reload();
  // Ends the grids' cell edits, keeping the text.
  void EndCellEditing();
  void ChooseSelectType(SelectType type);
  void ToggleGroupCriteria();
  bool GroupCriteriaShown() const { return group_criteria_shown_; }

  bool IsColumnSelected(const CColumnInfo& column) const;
  // A new selected column for the group column unless there is one (whose function then goes).
  bool EnsureSelectedForGroup(const CColumnInfo& column);
  void SetMaxForGroupColumn(const CColumnBaseInfo& row);
  void LinkOrderRow(COrderInfo& row);
  void PropagateFunctionsToOrder();
  void RenameCustomColumn(const std::string& old_name, const std::string& new_name) override;
  // Rows were deleted from one of the page's lists.
  void OnRowsDeleted(QWidget* list);

  CSearchActionSheet* Sheet() const { return sheet_; }
  CSearchEditState& State() { return state_; }
  QComboBox* SelectTypeCombo() const { return type_; }
  CSelColumnsListBox* ColumnList() const { return columns_; }
  CSelSumColumnListCtrl* SummaryGrid() const { return summary_; }

  // ISizablePage
  void LayoutControls() override;
  void RefreshControls() override { Reload(); }
  void SetDataSourceName(const QString& name) override;
  // ISelectPage
  std::string ColumnFunction(const std::string& table, const std::string& name) const override;
  void AddGroupByColumn(const CSearchColumnInfo& row) override;
  void RemoveGroupByColumn(const CSearchColumnInfo& row) override;
  void SetDataSourceName(const std::string& name) override;

  long HandleMessage(const WindowMessage& message) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplySelectType();

  CSearchActionSheet* sheet_;
  CSearchEditState& state_;
  QLabel* type_label_;
  QComboBox* type_;
  QLabel* columns_label_;
  CSelColumnsListBox* columns_;
  CSelSumColumnListCtrl* summary_;
  QLabel* order_label_;
  CSelOrderbyListBox* order_;
  QLabel* group_label_;
  CSelGroupbyListBox* group_;
  QPushButton* toggle_;
  CSelSumCriteriaListCtrl* having_;
  bool group_criteria_shown_ = false;
};

}  // namespace velmo
