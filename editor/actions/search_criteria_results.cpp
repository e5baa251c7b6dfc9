/*
 * Runs the Criteria and Results pages of the Search sheet over one shared CSearchEditState. The
 * criteria grid edits the state's list in place, while the Results page copies values both ways:
 * Reload fills the controls and Commit writes them back. A user's change goes through Changed,
 * which commits and then tells the parents; showing the page reloads it, and hiding it commits
 * what is left. Deleting criteria prunes the sheet's table list and may give up the data source.
 */
#include "editor/actions/search_criteria_results.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "editor/actions/search_strings.h"
#include "editor/actions/search_support.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/window_helpers.h"

namespace velmo {

using search::SearchGrid;

CCriteriaPage::CCriteriaPage(CSearchActionSheet* sheet, CSearchEditState& state)
    : sheet_(sheet),
      state_(state),
      label_(new QLabel(SearchString(srch::kMatchingCriteria), this)),
      grid_(new SearchGrid<CSearchCriteriaListCtrl>(sheet, this)) {
  // The grid works on the state's own list, so this page needs no commit step beyond ending an
  // open cell edit.
  grid_->bound_list = &state_.criteria;
}

// The exchange sets the flag and returns its old value, so the widths are fitted on the first call
// only, even if the grid has no rows then. Later reloads keep the widths as they are.
void CCriteriaPage::Reload() {
  grid_->ReloadRows();
  if (std::exchange(columns_fitted_, true)) return;
  // The rows the page opens with widen "Column" and "Value" to their widest text, 8 pixels to
  // spare besides the margins a cell keeps around its text.
  const int margins =
      2 * (grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1);
  // Columns are widened but never narrowed. With a widest text of 120 pixels and a style margin of
  // 2, margins is 2 * (2 + 1) = 6 and needed is 120 + 6 + 8 = 134.
  for (int column : {1, 3}) {
    int widest = 0;
    for (int row = 0; row < grid_->RowCount(); ++row) {
      widest =
          std::max(widest, grid_->fontMetrics().horizontalAdvance(grid_->RowText(row, column)));
    }
    int needed = widest + margins + 8;
    if (needed > grid_->columnWidth(column)) grid_->setColumnWidth(column, needed);
  }
}

void CCriteriaPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutControls();
}

// QRect::bottom() is the last row inside the label, one less than top plus height. In the small
// font a label 13 high ends at 9 + 13 - 1 = 21, so the grid starts at 26 and its lower edge stays
// 11 pixels above the page's.
void CCriteriaPage::LayoutControls() {
  bool large = IsLargeFontMode();
  int m = large ? 11 : 9, right = large ? 13 : 11;
  label_->setGeometry(m, m, width() - m - right, label_->sizeHint().height());
  int top = label_->geometry().bottom() + (large ? 6 : 5);
  grid_->setGeometry(m, top, width() - m - right, height() - top - right);
}

// The table list is pruned first, whatever remains. The window is asked only when no criterion is
// left, and it still checks the whole state before it lets the source go.
long CCriteriaPage::HandleMessage(const WindowMessage& message) {
  if (message.id == Msg::kDeleteSelection) {
    sheet_->PruneTables();
    if (state_.criteria.GetCount() == 0) sheet_->Window()->ReleaseDataSourceIfEmpty();
  }
  return 0;
}

// --- Results page --------------------------------------------------------------------------------

CResultsPage::CResultsPage(CSearchActionSheet* sheet, CSearchEditState& state)
    : sheet_(sheet),
      state_(state),
      no_maximum_(new QRadioButton(SearchString(srch::kNoMaximum))),
      limit_to_(new QRadioButton(SearchString(srch::kLimitTo))),
      maximum_(new CSmartEdit),
      start_(new CSmartEdit),
      distinct_(new QCheckBox(SearchString(srch::kDistinctRows), this)),
      total_(new QCheckBox(SearchString(srch::kTotalRows), this)) {
  bool large = IsLargeFontMode();
  int m = large ? 11 : 9;
  auto* box = new QGroupBox(SearchString(srch::kRowsToRetrieve), this);
  // Reload only ever checks one of the two buttons and relies on the exclusive group to uncheck
  // the other.
  auto* buttons = new QButtonGroup(this);
  buttons->addButton(no_maximum_);
  buttons->addButton(limit_to_);
  // The buttons and edits are created without a parent; adding them to the box's layout makes the
  // box their owner.
  auto* inner = new QGridLayout(box);
  inner->addWidget(no_maximum_, 0, 0);
  inner->addWidget(limit_to_, 1, 0);
  inner->addWidget(maximum_, 1, 1);
  auto* start_label = new QLabel(SearchString(srch::kStartAtRow));
  start_label->setBuddy(start_);
  inner->addWidget(start_label, 2, 0);
  inner->addWidget(start_, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(m, m, large ? 13 : 11, m);
  layout->addWidget(box);
  layout->addWidget(distinct_);
  layout->addWidget(total_);
  layout->addStretch();
  // The action keeps both texts whole, however long a tag they hold.
  for (QLineEdit* edit : {maximum_, start_}) {
    // textEdited reports typing but not setText() or clear(), so code that fills the edits has to
    // call Changed itself where a change must be announced, as the "no maximum" handler does.
    connect(edit, &QLineEdit::textEdited, this, [this] { Changed(); });
  }
  connect(limit_to_, &QRadioButton::clicked, this, [this] {
    maximum_->setEnabled(true);
    maximum_->setFocus();
    Changed();
  });
  connect(no_maximum_, &QRadioButton::clicked, this, [this] {
    maximum_->clear();
    maximum_->setEnabled(false);
    Changed();
  });
  for (QCheckBox* check : {distinct_, total_}) {
    connect(check, &QCheckBox::clicked, this, [this] { Changed(); });
  }
}

void CResultsPage::Changed() {
  // While Reload is filling the controls, a commit would write half-loaded values over the state
  // that is being read.
  if (loading_) return;
  Commit(false);
  SendMessageToParents(this, {Msg::kContentChanged});
}

// The limit has no flag of its own: an empty max_matches means no maximum. For a select type other
// than normal, the start row and both switches are shown empty and disabled, though the state
// keeps their values until the page is left.
void CResultsPage::Reload() {
  loading_ = true;
  bool limited = !state_.max_matches.empty();
  (limited ? limit_to_ : no_maximum_)->setChecked(true);
  maximum_->setText(ToQString(state_.max_matches));
  maximum_->setEnabled(limited);
  bool normal = state_.GetSelectType() == SelectType::kNormal;
  start_->setEnabled(normal);
  start_->setText(normal ? ToQString(state_.start_row) : QString());
  distinct_->setEnabled(normal);
  total_->setEnabled(normal);
  distinct_->setChecked(normal && state_.distinct);
  total_->setChecked(normal && state_.count_total);
  loading_ = false;
}

// For a summary with start_row "5", Commit(false) leaves the "5" in the state, so switching back
// to a normal select can show it again; Commit(true) clears it. The switches follow the same rule.
void CResultsPage::Commit(bool leaving) {
  // A text keeps its bytes while the edit shows them, also those it shows as another encoding.
  if (no_maximum_->isChecked()) {
    state_.max_matches.clear();
  } else {
    grid::TakeText(state_.max_matches, maximum_->text());
  }
  // Disabled for a summary, the start row and the switches show nothing; once the page is left
  // that is what they hold.
  if (start_->isEnabled()) {
    grid::TakeText(state_.start_row, start_->text());
  } else if (leaving) {
    state_.start_row.clear();
  }
  if (distinct_->isEnabled() || leaving) {
    state_.distinct = distinct_->isChecked();
    state_.count_total = total_->isChecked();
  }
}

// The select type can change while another page is showing, and it decides which controls are
// enabled here.
void CResultsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Reload();
}

// "Limit to" without a number is turned into "no maximum" before the commit, so the buttons agree
// with the empty text that Reload would read as unlimited.
void CResultsPage::hideEvent(QHideEvent* event) {
  if (limit_to_->isChecked() && maximum_->text().isEmpty()) {
    no_maximum_->setChecked(true);
    maximum_->setEnabled(false);
  }
  Commit(true);
  QWidget::hideEvent(event);
}

}  // namespace velmo
