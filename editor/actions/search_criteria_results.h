/*
 * Declares two sheet pages that edit one CSearchEditState held by reference, so the state must
 * outlive them. One shows the criteria list through a grid that works on the state directly; the
 * other mirrors the row limits and switches in its own controls, with Reload and Commit carrying
 * values in and out.
 */
#pragma once

#include <QWidget>

#include "editor/actions/grids/criteria_grids.h"
#include "editor/actions/search_state.h"
#include "editor/controls/property_sheet.h"
#include "editor/framework/messages.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace velmo {

class CSearchActionSheet;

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
  // Set by the first Reload, so that later ones leave the column widths alone.
  bool columns_fitted_ = false;
};

// Results: the row limits and the two switches.
class CResultsPage : public QWidget, public ISizablePage {
  Q_OBJECT

 public:
  CResultsPage(CSearchActionSheet* sheet, CSearchEditState& state);
  void Reload();
  // The controls into the state; `leaving` also takes what the disabled controls show.
  void Commit(bool leaving);
  // The constructor installs a layout that places the controls.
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
  // Commits before it sends the message, so a parent that reacts to it finds the state current.
  void Changed();

  CSearchActionSheet* sheet_;
  CSearchEditState& state_;
  QRadioButton* no_maximum_;
  QRadioButton* limit_to_;
  QLineEdit* maximum_;
  QLineEdit* start_;
  QCheckBox* distinct_;
  QCheckBox* total_;
  // True while Reload fills the controls; Changed then neither commits nor sends a message.
  bool loading_ = false;
};

}  // namespace velmo
