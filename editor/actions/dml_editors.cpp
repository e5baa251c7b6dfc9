/*
 * Edits Delete, Insert and Update actions in windows that share one base class and hold a criteria
 * grid, a value grid or both. The grids are bound to the lists in rows_: Load fills these from the
 * specification and then reloads the grids, and SaveAction commits open cell edits before it
 * stores the lists. Messages about a changed table or removed rows come back to the window, which
 * keeps the table name, rows_ and the action's data source in step. The derived classes choose the
 * grids through the base constructor and then lay them out.
 */
#include "editor/actions/dml_editors.h"

#include <QHeaderView>
#include <QStyle>
#include <QVBoxLayout>

#include "core/text.h"
#include "editor/actions/action_strings.h"
#include "editor/actions/criterion_records.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/search_specification.h"
#include "model/find/text_match.h"

namespace velmo {
namespace {

// The values' text fields: value and quote value.
constexpr int32_t kValueField = 71;
constexpr int32_t kQuoteField = 72;

// Column boundaries in pixels; the first is the margin. A column is never narrower than its
// title in the font at hand.
void SizeColumns(QHeaderView* header, const std::vector<int>& bounds) {
  if (header == nullptr) return;
  bool large = IsLargeFontMode();
  // Each pair of neighbouring bounds makes one column, so seven bounds size six. Adding to i, not
  // subtracting from size(), keeps an empty list from wrapping around.
  for (size_t i = 0; i + 1 < bounds.size(); ++i) {
    int width = bounds[i + 1] - bounds[i];
    // Large fonts widen a column by a quarter. Multiplying before the integer division keeps the
    // precision: 51 becomes 63.
    if (large) width = width * 10 / 8;
    int section = static_cast<int>(i);
    QString title = header->model() != nullptr
                        ? header->model()->headerData(section, Qt::Horizontal).toString()
                        : QString();
    int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int needed = header->fontMetrics().horizontalAdvance(title) + 2 * margin + 4;
    header->resizeSection(section, std::max(width, needed));
  }
}

// A grid of these editors: drops go to the window's data-source rule, and a cell edit begun in
// one grid ends the other grid's with its text.
template <typename Grid>
class DmlGrid final : public Grid {
 public:
  explicit DmlGrid(CDmlActionWindow* window) : Grid(window), window_(window) {}
  void AdoptDroppedDataSource(const CDSPref* source, bool grid_was_empty) override {
    window_->AdoptDroppedDataSource(source, grid_was_empty);
  }
  bool BeginEdit(int row, int column) override {
    // A window may have just one of the grids, so null is skipped. This grid is left out too; its
    // own open edit is a matter for Grid::BeginEdit below.
    for (CGridListCtrl* other : {static_cast<CGridListCtrl*>(window_->CriteriaGrid()),
                                 static_cast<CGridListCtrl*>(window_->ValueGrid())}) {
      if (other != nullptr && other != this) other->CommitEdits();
    }
    return Grid::BeginEdit(row, column);
  }

 private:
  CDmlActionWindow* window_;
};

}  // namespace

CDmlActionWindow::CDmlActionWindow(bool criteria, bool values) : table_label_(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  int margin = IsLargeFontMode() ? 11 : 9;
  layout->setContentsMargins(margin, margin, margin, margin);
  // AddTitleRow finds the label by this name, so the two strings must stay the same.
  table_label_->setObjectName("tableLabel");
  if (criteria) {
    criteria_grid_ = new DmlGrid<CCriteriaGridListCtrl>(this);
    // The grid keeps a pointer to the list inside rows_, so that list must stay at its address
    // while the grid is bound.
    criteria_grid_->bound_list = &rows_.Criteria();
  }
  if (values) {
    value_grid_ = new DmlGrid<CValueGridListCtrl>(this);
    value_grid_->bound_list = &rows_.Values();
  }
  setFocusProxy(criteria_grid_ != nullptr ? static_cast<QWidget*>(criteria_grid_) : value_grid_);
}

CDmlActionWindow::~CDmlActionWindow() {
  // The grids are child widgets, deleted by the QWidget destructor after rows_ is gone. Unbinding
  // them here keeps them from reaching a destroyed list.
  if (criteria_grid_ != nullptr) criteria_grid_->bound_list = nullptr;
  if (value_grid_ != nullptr) value_grid_->bound_list = nullptr;
}

TSearchSpecification* CDmlActionWindow::Spec() const {
  return dynamic_cast<TSearchSpecification*>(Specification());
}

void CDmlActionWindow::SetTableName(const QString& name) {
  if (criteria_grid_ != nullptr) criteria_grid_->SetTableName(name);
  if (value_grid_ != nullptr) value_grid_->SetTableName(name);
  table_label_->setText(name);
}

void CDmlActionWindow::AdoptDroppedDataSource(const CDSPref* source, bool grid_was_empty) {
  CActionItem* item = GetActionItem();
  TSourceSpecification* spec = SourceSpecification();
  if (item == nullptr || spec == nullptr || source == nullptr) return;
  // A drop on an empty grid always sets the data source. Once the grid has rows, the action keeps
  // the source it has, and the dropped one is taken only if there is none.
  if (!grid_was_empty && !MakeDSPrefFromSpecification(*spec)->IsEmpty()) return;
  item->SetDataSource(const_cast<CDSPref*>(source));
  DataSourceChanged();
}

void CDmlActionWindow::ReleaseDataSource() {
  // The names in the grids are cleared before the checks below, so this happens even when the
  // action has no data source to release.
  if (criteria_grid_ != nullptr) criteria_grid_->SetDataSourceName({});
  if (value_grid_ != nullptr) value_grid_->SetDataSourceName({});
  CActionItem* item = GetActionItem();
  TSourceSpecification* spec = SourceSpecification();
  if (item == nullptr || spec == nullptr || MakeDSPrefFromSpecification(*spec)->IsEmpty()) return;
  item->SetDataSource(nullptr);
  DataSourceChanged();
}

void CDmlActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  Load();
}

void CDmlActionWindow::RefreshFromAction() { Load(); }

void CDmlActionWindow::Load() {
  TSearchSpecification* spec = Spec();
  if (spec == nullptr) return;
  for (CGridListCtrl* grid :
       {static_cast<CGridListCtrl*>(criteria_grid_), static_cast<CGridListCtrl*>(value_grid_)}) {
    // An open cell edit has to end before rows_.Load replaces the rows under it.
    if (grid != nullptr) grid->EndEdit(false);
  }
  // The catalog is destroyed when this function returns, so the raw pointer passed to rows_ is
  // valid only until then.
  std::unique_ptr<IActionCatalog> catalog = CatalogOfAction(*spec);
  rows_.Load(*spec, catalog.get());
  SetTableName(DecodeText(rows_.TableLabel()));
  LayoutColumns();
  // Reloading comes after rows_.Load because the grids show the lists that it fills.
  if (criteria_grid_ != nullptr) criteria_grid_->ReloadRows();
  if (value_grid_ != nullptr) value_grid_->ReloadRows();
}

void CDmlActionWindow::LayoutColumns() {
  int first = IsLargeFontMode() ? 11 : 9;
  if (criteria_grid_ != nullptr) {
    SizeColumns(criteria_grid_->header(), {first, 62, 149, 213, 300, 365, 436});
  }
  if (value_grid_ != nullptr) {
    // Beside a criteria grid, the value grid's last column also runs from 365 to 436, so the last
    // columns of both grids line up. Alone, it uses narrower bounds.
    SizeColumns(value_grid_->header(), criteria_grid_ != nullptr
                                           ? std::vector<int>{first, 187, 365, 436}
                                           : std::vector<int>{first, 139, 269, 340});
  }
}

void CDmlActionWindow::SaveAction() {
  TSearchSpecification* spec = Spec();
  if (spec == nullptr) return;
  // A cell being edited reaches the action first.
  if (criteria_grid_ != nullptr) criteria_grid_->CommitEdits();
  if (value_grid_ != nullptr) value_grid_->CommitEdits();
  std::unique_ptr<IActionCatalog> catalog = CatalogOfAction(*spec);
  // Separators that began or ended the criteria are gone from the rows: the grid follows.
  if (rows_.Store(*spec, catalog.get()) && criteria_grid_ != nullptr) criteria_grid_->ReloadRows();
}

void CDmlActionWindow::SetDataSourceName(const QString& name) {
  CActionWindow::SetDataSourceName(name);
  if (criteria_grid_ != nullptr) criteria_grid_->SetDataSourceName(name);
  if (value_grid_ != nullptr) value_grid_->SetDataSourceName(name);
}

void CDmlActionWindow::OnActivateView(bool activate) {
  CActionWindow::OnActivateView(activate);
  // The Delete and Update editors commit a cell being edited when they lose the activation; the
  // Insert editor leaves it open.
  if (activate || criteria_grid_ == nullptr) return;
  criteria_grid_->CommitEdits();
  if (value_grid_ != nullptr) value_grid_->CommitEdits();
}

long CDmlActionWindow::HandleMessage(const WindowMessage& message) {
  switch (message.id) {
    case Msg::kGridTableChanged: {
      // The value grid's table takes precedence, and the criteria grid is asked only when that
      // name is empty. SetTableName then hands the name to both grids, so the one that did not
      // change follows.
      QString name = value_grid_ != nullptr ? value_grid_->GetTableName() : QString();
      if (name.isEmpty() && criteria_grid_ != nullptr) name = criteria_grid_->GetTableName();
      SetTableName(name);
      rows_.TableShown(EncodeText(name));
      return 0;
    }
    case Msg::kDeleteSelection: {
      // A grid that the window does not have counts as empty. In an Update window both grids must
      // have lost their last row before the table and data source are released.
      bool empty = (criteria_grid_ == nullptr || criteria_grid_->RowCount() == 0) &&
                   (value_grid_ == nullptr || value_grid_->RowCount() == 0);
      if (empty) {
        // The user removed the last row: the action names no table and no data source any
        // more, and a drop from any data source is welcome again.
        rows_.TablesCleared();
        SetTableName({});
        ReleaseDataSource();
      }
      return 1;
    }
    default:
      return CActionWindow::HandleMessage(message);
  }
}

// The column is written only when a grid is returned. Value field 71 gives column 1 and field 72
// gives column 2; a criteria field in a window without that grid gives null.
CGridListCtrl* CDmlActionWindow::CellOfField(int32_t field, int* column) const {
  if (field >= kFirstCriteriaField && field <= kLastCriteriaField && criteria_grid_ != nullptr) {
    *column = CriteriaFieldColumn(field);
    return criteria_grid_;
  }
  if ((field == kValueField || field == kQuoteField) && value_grid_ != nullptr) {
    *column = field == kValueField ? 1 : 2;
    return value_grid_;
  }
  return nullptr;
}

bool CDmlActionWindow::GetSearchStart(CActionMatch& match, bool from_top) {
  // From the top a search starts at the criteria, whichever grid has the focus.
  bool criteria = criteria_grid_ != nullptr &&
                  (from_top || value_grid_ == nullptr || HadFocusLast(criteria_grid_));
  // The value grid cannot be null here, because a window without one always takes the criteria
  // branch.
  CGridListCtrl* grid = criteria ? static_cast<CGridListCtrl*>(criteria_grid_) : value_grid_;
  int row = grid->GetSelectedRow();
  // The search starts at the first field of a row. With row 3 of the values selected this gives
  // field 71, index 3; from the top of an Update window it gives field 50, index 0. No selection
  // counts as row 0.
  match.SetTextField(criteria ? kFirstCriteriaField : kValueField, from_top || row < 0 ? 0 : row);
  return true;
}

void CDmlActionWindow::SelectMatch(const CActionMatch& match) {
  int column = 0;
  CGridListCtrl* grid = CellOfField(match.GetTextFieldId(), &column);
  if (grid == nullptr) return;
  grid->SelectCell(match.GetTextFieldIndex(), column);
  grid->setFocus();
}

void CDmlActionWindow::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                    const QString&) {
  int column = 0;
  CGridListCtrl* grid = CellOfField(match.GetTextFieldId(), &column);
  int row = match.GetTextFieldIndex();
  // A match whose row is not in the grid changes nothing and leaves the action unmodified.
  if (grid == nullptr || row < 0 || row >= grid->RowCount()) return;
  grid->SetCellText(row, column, new_field_text);
  SetModified();
}

namespace {

// The title and, beside it, the table the rows go to.
void AddTitleRow(QWidget* window, const QString& title) {
  auto* row = new QHBoxLayout();
  row->addWidget(new QLabel(title, window));
  // The label exists by now, since the base constructor has run before a derived one calls this.
  // The stretch of 1 gives it the width that the title leaves.
  row->addWidget(window->findChild<QLabel*>("tableLabel"), 1);
  // The cast relies on the base constructor having installed a QVBoxLayout.
  static_cast<QVBoxLayout*>(window->layout())->addLayout(row);
}

}  // namespace

CDeleteActionWindow::CDeleteActionWindow() : CDmlActionWindow(true, false) {
  AddTitleRow(this, ActionString(act::kDeleteFromTable));
  static_cast<QVBoxLayout*>(layout())->addWidget(CriteriaGrid(), 1);
}

void CDeleteActionWindow::OnInitialUpdate() {
  SizeFrame(IsLargeFontMode() ? QSize(576, 312) : QSize(461, 250));
}

CInsertActionWindow::CInsertActionWindow() : CDmlActionWindow(false, true) {
  AddTitleRow(this, ActionString(act::kInsertIntoTable));
  static_cast<QVBoxLayout*>(layout())->addWidget(ValueGrid(), 1);
}

void CInsertActionWindow::OnInitialUpdate() {
  SizeFrame(IsLargeFontMode() ? QSize(456, 312) : QSize(365, 250));
}

// Widgets appear from top to bottom in the order they are added, so each caption goes in just
// before its grid. Equal stretch factors share the spare height between the two grids.
CUpdateActionWindow::CUpdateActionWindow() : CDmlActionWindow(true, true) {
  AddTitleRow(this, ActionString(act::kUpdateTable));
  auto* box = static_cast<QVBoxLayout*>(layout());
  box->addSpacing(6);
  box->addWidget(new QLabel(ActionString(act::kUpdateCriteria), this));
  box->addWidget(CriteriaGrid(), 1);
  box->addSpacing(11);
  box->addWidget(new QLabel(ActionString(act::kUpdateValues), this));
  box->addWidget(ValueGrid(), 1);
}

void CUpdateActionWindow::OnInitialUpdate() {
  SizeFrame(IsLargeFontMode() ? QSize(576, 462) : QSize(461, 370));
}

}  // namespace velmo
