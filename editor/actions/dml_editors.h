#pragma once

#include <QLabel>

#include "editor/actions/action_window.h"
#include "editor/actions/dml_rows.h"
#include "editor/actions/grids/column_grids.h"
#include "editor/actions/grids/criteria_grids.h"

namespace velmo {

class TSearchSpecification;

// The editors of the Delete, Insert and Update actions: a criteria grid, a value grid or both,
// on one table named above them. The rows live in CDmlRows, which loads and stores them; the
// grids edit them in place.
class CDmlActionWindow : public CActionWindow {
  Q_OBJECT

 public:
  CDmlActionWindow(bool criteria, bool values);
  ~CDmlActionWindow() override;

  CCriteriaGridListCtrl* CriteriaGrid() const { return criteria_grid_; }
  CValueGridListCtrl* ValueGrid() const { return value_grid_; }
  QString GetTableLabel() const { return table_label_->text(); }
  void SetTableName(const QString& name);
  // A connected data source dropped on a grid becomes the action's while it has none or the
  // grid was empty.
  void AdoptDroppedDataSource(const CDSPref* source, bool grid_was_empty);

  void SetAction(CActionItem* item) override;
  void RefreshFromAction() override;
  void SaveAction() override;
  void SetDataSourceName(const QString& name) override;
  bool GetSearchStart(CActionMatch& match, bool from_top) override;
  void SelectMatch(const CActionMatch& match) override;
  void ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                    const QString& replacement) override;
  void OnActivateView(bool activate) override;
  long HandleMessage(const WindowMessage& message) override;

 protected:
  void LayoutColumns();

 private:
  TSearchSpecification* Spec() const;
  void Load();
  // After the last row went: the grids and the action forget their data source.
  void ReleaseDataSource();
  // The grid and its column of a text field; null for a field the editor does not show.
  CGridListCtrl* CellOfField(int32_t field, int* column) const;

  CDmlRows rows_;
  CCriteriaGridListCtrl* criteria_grid_ = nullptr;
  CValueGridListCtrl* value_grid_ = nullptr;
  QLabel* table_label_;
};

class CDeleteActionWindow : public CDmlActionWindow {
  Q_OBJECT

 public:
  CDeleteActionWindow();
  void OnInitialUpdate() override;
};

class CInsertActionWindow : public CDmlActionWindow {
  Q_OBJECT

 public:
  CInsertActionWindow();
  void OnInitialUpdate() override;
};

class CUpdateActionWindow : public CDmlActionWindow {
  Q_OBJECT

 public:
  CUpdateActionWindow();
  void OnInitialUpdate() override;
};

}  // namespace velmo
