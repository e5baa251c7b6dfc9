#pragma once

#include <QStringList>
#include <memory>

#include "editor/actions/action_window.h"
#include "editor/actions/grids/column_grids.h"
#include "editor/actions/grids/criteria_grids.h"
#include "editor/actions/search_state.h"
#include "editor/controls/drag_list_box.h"
#include "editor/controls/property_sheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmo {

class CSearchActionSheet;
class CSearchActionWindow;
class CSelectionPage;

// The Select page's list boxes: selected columns, ORDER BY and GROUP BY rows.
class CSearchActionListBox : public CDragandDropListBox {
  Q_OBJECT

 public:
  CSearchActionListBox(CSelectionPage* page, QWidget* parent);
  QString GetObjectText(const CObject* object) const override;
  void InsertSpecialItem(Command command) override;
  long HandleMessage(const WindowMessage& message) override;
  // Custom and meta-tag rows named old take the new name.
  void RenameCustomColumn(const std::string& old_name, const std::string& new_name);

 protected:
  virtual long OnDropColumns(CTableDragList* payload) = 0;
  // A row for a custom or meta-tag column; null when the list refuses it (after saying why).
  virtual std::unique_ptr<CColumnBaseInfo> MakeSpecialRow(const std::string& name,
                                                          int32_t type) = 0;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Inserts the rows at the drop point (the end without one) and selects the first.
  void InsertRows(std::vector<std::unique_ptr<CObject>> rows, QPoint screen_point);
  bool UniqueIn(const CColumnInfo& column) const;

  CSelectionPage* page_;
};

class CSelColumnsListBox : public CSearchActionListBox {
  Q_OBJECT

 public:
  using CSearchActionListBox::CSearchActionListBox;
  const CTableDragList* BuildDropPayload(QPoint screen_point, bool ctrl_held) override;

 protected:
  long OnDropColumns(CTableDragList* payload) override;
  std::unique_ptr<CColumnBaseInfo> MakeSpecialRow(const std::string& name, int32_t type) override;
};

class CSelOrderbyListBox : public CSearchActionListBox {
  Q_OBJECT

 public:
  CSelOrderbyListBox(CSelectionPage* page, QWidget* parent);
  QString GetObjectText(const CObject* object) const override;
  void ReloadItems(int top_index = 0) override;

 protected:
  long OnDropColumns(CTableDragList* payload) override;
  std::unique_ptr<CColumnBaseInfo> MakeSpecialRow(const std::string& name, int32_t type) override;
  void mousePressEvent(QMouseEvent* event) override;
};

class CSelGroupbyListBox : public CSearchActionListBox {
  Q_OBJECT

 public:
  CSelGroupbyListBox(CSelectionPage* page, QWidget* parent);
  long OnDeleteSelection(int question_id) override;

 protected:
  long OnDropColumns(CTableDragList* payload) override;
  std::unique_ptr<CColumnBaseInfo> MakeSpecialRow(const std::string& name, int32_t type) override;
};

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
  void RenameCustomColumn(const std::string& old_name, const std::string& new_name);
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
  void ColumnFunctionChanged(CSearchColumnInfo* row) override;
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

// Criteria: the WHERE criteria in one grid.
class CCriteriaPage : public QWidget, public ISizablePage, public CMessageTarget {
  Q_OBJECT

 public:
  CCriteriaPage(CSearchActionSheet* sheet, CSearchEditState& state);
  CSearchCriteriaListCtrl* Grid() const { return grid_; }
  void Reload();
  void LayoutControls() override;
  void RefreshControls() override { Reload(); }
  void SetDataSourceName(const QString& name) override { grid_->SetDataSourceName(name); }
  long HandleMessage(const WindowMessage& message) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CSearchActionSheet* sheet_;
  CSearchEditState& state_;
  QLabel* label_;
  CSearchCriteriaListCtrl* grid_;
};

// Results: the row limits and the two switches.
class CResultsPage : public QWidget, public ISizablePage {
  Q_OBJECT

 public:
  CResultsPage(CSearchActionSheet* sheet, CSearchEditState& state);
  void Reload();
  // The controls into the state.
  void Commit();
  void LayoutControls() override {}
  void RefreshControls() override { Reload(); }
  void SetDataSourceName(const QString&) override {}

  QRadioButton* NoMaximum() const { return no_maximum_; }
  QRadioButton* LimitTo() const { return limit_to_; }
  QLineEdit* Maximum() const { return maximum_; }
  QLineEdit* StartRow() const { return start_; }
  QCheckBox* TotalRows() const { return total_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Changed();

  CSearchActionSheet* sheet_;
  CSearchEditState& state_;
  QRadioButton* no_maximum_;
  QRadioButton* limit_to_;
  QLineEdit* maximum_;
  QLineEdit* start_;
  QCheckBox* distinct_;
  QCheckBox* total_;
  bool loading_ = false;
};

// The sheet of the Search editor; it keeps the tables among which joins are expected and decides
// whether dropped tables may join the query.
class CSearchActionSheet : public TPubPropertySheet, public ISearchSheet {
  Q_OBJECT

 public:
  CSearchActionSheet(CSearchActionWindow* window, CSearchEditState& state);

  CSelectionPage* GetSelectionPage() const { return select_; }
  CCriteriaPage* GetCriteriaPage() const { return criteria_; }
  CResultsPage* GetResultsPage() const { return results_; }
  CSearchActionWindow* Window() const { return window_; }

  void InitTableList(const TSearchSpecification& spec, const IActionCatalog* catalog);
  const QStringList& UsedTables() const { return used_; }
  bool IsTableJoined(const QString& name) const;
  // Removes used tables that no row and no join names.
  void PruneTables();
  bool ResetIfEmpty();
  void EndCellEditing();

  // ISearchSheet: the join rule for dropped tables; refused tables leave the payload.
  bool CheckDroppedTables(CTableDragList* payload) override;

 private:
  void AddJoinTables();

  CSearchActionWindow* window_;
  CSearchEditState& state_;
  QStringList used_;
  CSelectionPage* select_;
  CCriteriaPage* criteria_;
  CResultsPage* results_;
};

// The Search editor.
class CSearchActionWindow : public CActionWindow {
  Q_OBJECT

 public:
  CSearchActionWindow();
  ~CSearchActionWindow() override;

  CSearchActionSheet* Sheet() const { return sheet_; }
  CSearchEditState& State() { return state_; }

  void OnInitialUpdate() override;
  void SetAction(CActionItem* item) override;
  void SaveAction() override;
  void SetDataSourceName(const QString& name) override;
  bool GetSearchStart(CActionMatch& match, bool from_top) override;
  void SelectMatch(const CActionMatch& match) override;
  void ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                    const QString& replacement) override;
  void OnActivateView(bool activate) override;
  void OnCloseView() override;
  void CommitForSave() override;
  long HandleMessage(const WindowMessage& message) override;

  void OnJoins();
  // Gives up the action's data source when nothing is left that uses it.
  void ReleaseDataSourceIfEmpty();
  // The catalog of the action's own data source; null while it is not the loaded current one.
  std::unique_ptr<IActionCatalog> ActionCatalog() const;
  TSearchSpecification* Spec() const;
  // A <@COLUMN> tag of the results HTML that names no result column; empty when none.
  std::string FindUnknownColumnReference() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Shows the tables that no join reaches and the unknown column references.
  void Report();

  CSearchEditState state_;
  CSearchActionSheet* sheet_;
};

}  // namespace velmo
