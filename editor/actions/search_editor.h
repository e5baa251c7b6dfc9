#pragma once

#include <QStringList>
#include <memory>

#include "editor/actions/action_window.h"
#include "editor/actions/search_criteria_results.h"
#include "editor/actions/search_list_boxes.h"
#include "editor/actions/search_select_page.h"
#include "editor/actions/search_state.h"
#include "editor/controls/property_sheet.h"

namespace velmo {

class CSearchActionWindow;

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
