/*
 * Edits the conditions of If, Else If and While actions, the switch to Else, and the counting
 * fields of For. Free functions move data between a specification and plain state without widgets;
 * the windows show that state and call the functions again to save. A condition is held twice, as
 * rows and as one expression text, and the Advanced view opens when the two disagree. The grid
 * works directly on the row list in the window's state, so an open cell edit has to be committed
 * before the rows are read.
 */
#include "editor/actions/condition_editors.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "editor/actions/edit_matches.h"
#include "editor/actions/grids/condition_grids.h"
#include "editor/actions/small_editor_strings.h"
#include "editor/appfile/action_tree_model.h"
#include "editor/appfile/pages/action_pages.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/column_rows.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/page_text.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/pictures.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/loop_actions.h"
#include "model/find/text_match.h"
#include "model/query_specification_server.h"

namespace velmo {
namespace {

// The action's text fields that Find walks.
constexpr int kConjunctionField = 40;
// The fields from kConjunctionField to here are the grid's four columns in order: field minus 40
// is the column, so 43 is column 3.
constexpr int kRightField = 43;
// The expression edit of the Advanced view, outside the range of the grid's columns.
constexpr int kExpressionField = 45;
// First of four consecutive numbers, 160 to 163, for the variable, start, end and increment edits;
// the offset is the index into texts_.
constexpr int kForVariableField = 160;

// For these two operators StoreCondition writes an empty right side, whatever the row still holds.
bool TakesNoRight(const std::string& op) { return op == "iemp" || op == "nemp"; }

// The conjunction does not count, but the operator does: a row with both sides empty and another
// operator than "iseq" is not blank and gets stored.
bool IsBlank(const CExpressionInfo& row) {
  return row.left.empty() && row.right.empty() && row.op == "iseq";
}

int Margin() { return IsLargeFontMode() ? 11 : 9; }

}  // namespace

// --- Without widgets --------------------------------------------------------------------------

void LoadCondition(const TExpressionInfoArray& records, const CText& expression,
                   ConditionState& state) {
  // Destroys the old row objects, so pointers to them, such as the window's added_row_, no longer
  // refer to a row.
  state.rows.DeleteAll();
  for (const TExpressionRecord& record : records) {
    auto row = std::make_unique<CExpressionInfo>();
    row->conjunction = std::string(record.conjunction.View());
    row->left = std::string(record.left.View());
    row->op = std::string(record.op.View());
    row->right = std::string(record.right.View());
    state.rows.AppendObject(std::move(row));
  }
  state.expression = TextBytes(expression);
  // Exactly: a text that differs from the rows in letter case alone was written by hand.
  state.advanced = state.expression != BuildConditionText(state.rows);
  // A blank row is wanted only for a condition with nothing in it. An expression without records
  // opens in the Advanced view with its text and gets no row.
  state.add_row = records.empty() && state.expression.empty();
}

// A non-empty advanced text becomes the expression as it is, yet the rows are stored beside it; on
// the next load the difference between them brings the Advanced view back. Of the rows, only the
// one the window added is left out, and only while it is blank; a blank row from elsewhere is
// kept.
void StoreCondition(const CObList& rows, const CObject* added_row, const std::string& advanced_text,
                    CText& expression, TExpressionInfoArray& records) {
  const auto* added = dynamic_cast<const CExpressionInfo*>(added_row);
  const CObject* skip = added != nullptr && IsBlank(*added) ? added_row : nullptr;
  expression = BytesText(!advanced_text.empty() ? advanced_text : BuildConditionText(rows, skip));
  // Collected apart and moved over at the end, so none of the caller's earlier records remain.
  TExpressionInfoArray stored;
  bool skipped_first = false;
  for (const auto& object : rows) {
    const auto* row = dynamic_cast<const CExpressionInfo*>(object.get());
    if (row == nullptr) continue;
    if (object.get() == skip) {
      // True only if nothing was stored before the left-out row. With rows blank, A, B, row A
      // loses its conjunction and B keeps its own; with A, blank, B, both keep theirs.
      skipped_first = stored.empty();
      continue;
    }
    TExpressionRecord record;
    // The row after a left-out first row leads, in the records as in the expression: kept, its
    // conjunction would make the rows spell another text, and the action would reopen in the
    // Advanced view.
    record.conjunction.Assign(skipped_first && stored.empty() ? std::string_view("")
                                                              : std::string_view(row->conjunction));
    record.left.Assign(row->left);
    record.op.Assign(row->op);
    record.right.Assign(TakesNoRight(row->op) ? std::string_view("")
                                              : std::string_view(row->right));
    stored.push_back(record);
  }
  records = std::move(stored);
}

// Returns true only when the item got a new specification; the same kind, an item without a
// specification or an unknown kind leaves it untouched.
bool ChangeConditionKind(CActionItem& item, int kind, CActionTreeModel* tree) {
  if (kind == item.Kind() || item.Specification() == nullptr) return false;
  const ActionKindInfo* info = FindActionKind(kind);
  if (info == nullptr) return false;
  std::unique_ptr<TQuerySpecification> spec =
      TQuerySpecificationServer().CreateSpecification(info->type);
  // The name, comment and HTML texts go over to the new class.
  item.Specification()->CopyCommonFields(*spec);
  // The common fields were copied above, while the item still had its old specification. Pointers
  // to that one must not be used after the swap, so callers fetch the specification again.
  item.SetKind(kind);
  item.SetSpecification(std::move(spec));
  // Else has a single container, the other kinds need at least two. The second is added through
  // the tree, so with a null tree the item stays as it is.
  if (kind == kActionElse) {
    while (item.ContainerCount() > 1) item.RemoveLastContainer();
  } else if (item.ContainerCount() < 2 && tree != nullptr) {
    tree->AddBlockContainer(item);
  }
  return true;
}

// Empty start and increment are shown as 1, while an empty end stays empty. Any direction other
// than -1 counts as up.
ForLoopFields LoadForLoop(const TForSpecification& spec) {
  ForLoopFields fields;
  fields.variable = TextBytes(spec.Variable());
  fields.start = TextBytes(spec.Start());
  if (fields.start.empty()) fields.start = "1";
  fields.down = spec.GetDirection() == -1;
  fields.end = TextBytes(spec.End());
  fields.increment = TextBytes(spec.Increment());
  if (fields.increment.empty()) fields.increment = "1";
  return fields;
}

// Writes the fields as given, without defaults: a start that was loaded empty is stored as 1, but
// one the user clears is stored empty.
void StoreForLoop(const ForLoopFields& fields, TForSpecification& spec) {
  spec.SetVariable(BytesText(fields.variable));
  spec.SetStart(BytesText(fields.start));
  spec.SetDirection(fields.down ? -1 : 1);
  spec.SetEnd(BytesText(fields.end));
  spec.SetIncrement(BytesText(fields.increment));
}

// --- The condition windows ----------------------------------------------------------------------

CConditionWindow::CConditionWindow(QLabel* grid_label, QLabel* edit_label)
    : grid_(new CExpressionGridListCtrl(this)),
      edit_(new CSmartTextEdit(this)),
      edit_text_(new CPageText(edit_)),
      advanced_button_(new QPushButton(SmallEditorString(sml::kAdvanced), this)),
      grid_label_(grid_label),
      edit_label_(edit_label) {
  // The grid gets the address of the list, not a copy; what is typed into its cells lands in
  // state_.rows.
  grid_->bound_list = &state_.rows;
  // The labels arrive without a parent; they get one when the derived class adds them to its
  // layout.
  grid_label_->setBuddy(grid_);
  edit_label_->setBuddy(edit_);
  edit_->offer_expression_as_above = true;
  // The expression is shown in the Advanced view only; hidden, it takes no room in the Basic one.
  edit_label_->hide();
  edit_->hide();
  connect(edit_text_, &CPageText::edited, this, [this] { SetModified(); });
  connect(advanced_button_, &QPushButton::clicked, this, [this] { OnAdvanced(); });
}

// Fills the state first, since the grid reads its rows from there. ShowAdvanced puts the condition
// spelled by the rows into the edit, so the stored expression has to be loaded after it, or the
// handwritten text would be replaced by the rows' version.
void CConditionWindow::LoadRows(const TExpressionInfoArray& records, const CText& expression) {
  LoadCondition(records, expression, state_);
  grid_->ReloadRows();
  SizeGridColumns();
  advanced_ = state_.advanced;
  ShowAdvanced(advanced_);
  if (advanced_) {
    edit_text_->Load(state_.expression);
    ResizeForView(true);
  }
}

// The operand columns start from a width that fills the grid and then grow with their texts. With
// a margin of 9 and a viewport of 436, the columns are 61, 156, 60 and 159, together 436. A left
// text can widen its column to at most 468, a right text to three times the width reached so far.
void CConditionWindow::SizeGridColumns() {
  int m = Margin();
  int left = 156;
  int right = std::max(grid_->viewport()->width() - (70 - m) - 156 - 60, 60);
  QFontMetrics metrics = grid_->fontMetrics();
  for (const auto& object : state_.rows) {
    const auto* row = dynamic_cast<const CExpressionInfo*>(object.get());
    if (row == nullptr) continue;
    left = std::max(left, std::min(metrics.horizontalAdvance(DecodeText(row->left)) + 8, 3 * 156));
    right =
        std::max(right, std::min(metrics.horizontalAdvance(DecodeText(row->right)) + 8, 3 * right));
  }
  grid_->setColumnWidth(0, 70 - m);
  grid_->setColumnWidth(1, left);
  grid_->setColumnWidth(2, 60);
  grid_->setColumnWidth(3, right);
}

void CConditionWindow::resizeEvent(QResizeEvent* event) {
  CActionWindow::resizeEvent(event);
  SizeGridColumns();
  // The grid's viewport takes its new width only once the layout has run.
  QTimer::singleShot(0, this, [this] { SizeGridColumns(); });
}

// Keeps both minimum sizes for ResizeForView and starts the frame with the Basic one.
void CConditionWindow::SizeConditionFrame(QSize basic_minimum, QSize advanced_minimum,
                                          QSize initial) {
  basic_minimum_ = basic_minimum;
  advanced_minimum_ = advanced_minimum;
  SizeFrame(basic_minimum, initial);
}

// Call it after ShowAdvanced, because it measures the controls as they are now shown or hidden.
void CConditionWindow::ResizeForView(bool advanced) {
  // The frame grows by the expression's rows on entering the Advanced view and gives them back
  // on leaving it; its position and width stay. Entering, the expression gets the grid's height;
  // leaving, the grid keeps its own. The minimum is the view's, or what the controls shown need.
  auto* frame = qobject_cast<CMDIChildWnd*>(parentWidget());
  if (frame == nullptr || layout() == nullptr) return;
  // Applies the pending change of visibility, so that the heights and the minimum size read below
  // are current.
  layout()->activate();
  int spacing = std::max(layout()->spacing(), 0);
  int label = edit_label_->sizeHint().height() + 2 * spacing;
  // Example: with a grid 120 high, a label of 16 and a spacing of 6, the frame grows by 120 + 16 +
  // 12 = 148. Leaving, the hidden edit still reports its last height, and the same sum is taken
  // off.
  int rows = advanced ? std::max(grid_->height(), 60) + label : edit_->height() + label;
  int height = frame->height() + (advanced ? rows : -rows);
  // The difference between frame and window size adds the frame's border and title to what the
  // layout needs.
  QSize minimum = (advanced ? advanced_minimum_ : basic_minimum_)
                      .expandedTo(layout()->totalMinimumSize() + frame->size() - size());
  frame->SetMinTrackSize(minimum.width(), minimum.height());
  frame->resize(frame->width(), std::max(height, minimum.height()));
}

// Remembers the last row of the list as the added one. The pointer owns nothing; it serves to
// recognise the row when the condition is built or stored.
void CConditionWindow::AppendBlankRow() {
  grid_->InsertNewRow();
  added_row_ =
      state_.rows.IsEmpty() ? nullptr : state_.rows.GetObjectAt(state_.rows.GetCount() - 1);
}

const CObject* CConditionWindow::AddedRow() const {
  // The added row counts only while it is still among the rows.
  return FindObjectIndex(state_.rows, added_row_) >= 0 ? added_row_ : nullptr;
}

// Leaves out the same row as StoreCondition, so the text compared in OnAdvanced is the one that
// saving the rows would give.
std::string CConditionWindow::RowsCondition() const {
  const auto* added = dynamic_cast<const CExpressionInfo*>(AddedRow());
  return BuildConditionText(state_.rows, added != nullptr && IsBlank(*added) ? added : nullptr);
}

// An emptied Advanced text counts as none: the expression is then built from the rows, as in the
// Basic view.
void CConditionWindow::StoreRows(CText& expression, TExpressionInfoArray& records) {
  grid_->CommitEdits();
  std::string advanced_text = advanced_ ? edit_text_->Bytes() : std::string();
  StoreCondition(state_.rows, AddedRow(), advanced_text, expression, records);
}

void CConditionWindow::ShowAdvanced(bool on) {
  advanced_button_->setText(SmallEditorString(on ? sml::kBasic : sml::kAdvanced));
  // Must come before RowsCondition below, or the text of a cell still being edited would be
  // missing from the condition.
  grid_->CommitEdits();
  edit_label_->setVisible(on);
  edit_->setVisible(on);
  edit_->setEnabled(on);
  // The rows' condition is also handed to the edit as its expression_text. If it is empty, the
  // edit keeps what it has. Going back to Basic clears the edit.
  if (on) {
    std::string condition = RowsCondition();
    edit_->expression_text = DecodeText(condition);
    if (!condition.empty()) edit_text_->Load(condition);
  } else {
    edit_text_->Load(std::string());
  }
  // Only one of the two can be edited at a time, so rows and text cannot both change in the same
  // view.
  grid_->setEnabled(!on);
}

void CConditionWindow::OnAdvanced() {
  if (advanced_) {
    std::string text = edit_text_->Bytes();
    // Asks only when leaving would lose something: an empty text, or one equal to what the rows
    // spell, goes without a question. Any answer but yes keeps the Advanced view.
    if (!text.empty() && text != RowsCondition() &&
        ShowMessage(SmallEditorString(sml::kLoseExpression), MessageButtons::kYesNo,
                    MessageIcon::kQuestion) != Answer::kYes) {
      return;
    }
  }
  advanced_ = !advanced_;
  ShowAdvanced(advanced_);
  ResizeForView(advanced_);
  SetModified();
}

void CConditionWindow::OnActivateView(bool activate) {
  CActionWindow::OnActivateView(activate);
  if (activate) return;
  // The edit ends, but the focus stays where the user went.
  QPointer<QWidget> focus = QApplication::focusWidget();
  // Ending the edit can destroy the focused cell editor, which the guarded pointer above turns
  // into null. Focus is given back only to a widget outside this window.
  grid_->CommitEdits();
  if (focus != nullptr && !isAncestorOf(focus)) focus->setFocus(Qt::OtherFocusReason);
}

// Unless the expression had the focus last, the search starts in the grid, at the first column of
// the selected row; from the top, or with no selection, at row 0.
bool CConditionWindow::GetSearchStart(CActionMatch& match, bool from_top) {
  if (!HadFocusLast(edit_)) {
    int row = grid_->GetSelectedRow();
    match.SetTextField(kConjunctionField, from_top || row < 0 ? 0 : row);
    return true;
  }
  StartSearchIn(*edit_text_, match, kExpressionField, from_top);
  return true;
}

void CConditionWindow::SelectMatch(const CActionMatch& match) {
  int field = match.GetTextFieldId();
  if (field == kExpressionField) {
    SelectMatchIn(*edit_text_, match);
  } else if (field >= kConjunctionField && field <= kRightField) {
    grid_->SelectCell(match.GetTextFieldIndex(), field - kConjunctionField);
    grid_->setFocus();
  }
}

// The row index is checked because the rows may have changed since the match was found. The whole
// new field text is put in; the bare replacement is not needed.
void CConditionWindow::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                    const QString&) {
  int field = match.GetTextFieldId();
  if (field == kExpressionField) {
    ReplaceIn(*edit_text_, new_field_text);
  } else if (field >= kConjunctionField && field <= kRightField && match.GetTextFieldIndex() >= 0 &&
             match.GetTextFieldIndex() < grid_->RowCount()) {
    grid_->SetCellText(match.GetTextFieldIndex(), field - kConjunctionField, new_field_text);
    SetModified();
  }
}

// --- If/Else ------------------------------------------------------------------------------------

CIfElseActionWindow::CIfElseActionWindow()
    : CConditionWindow(new QLabel(SmallEditorString(sml::kIfLabel)),
                       new QLabel(SmallEditorString(sml::kIfExpressionLabel))),
      kind_list_(new QComboBox(this)) {
  // The order of the entries is part of the logic: entry plus kActionIf is the action's kind, and
  // entry plus Icon::kKindIf its picture.
  kind_list_->addItems({SmallEditorString(sml::kIf), SmallEditorString(sml::kElseIf),
                        SmallEditorString(sml::kElse)});
  auto* kind_label = new QLabel(SmallEditorString(sml::kAction));
  kind_label->setBuddy(kind_list_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Margin(), Margin(), Margin(), Margin());
  auto* kind_row = new QHBoxLayout;
  kind_row->addWidget(kind_label);
  kind_row->addWidget(kind_list_);
  kind_row->addStretch();
  layout->addLayout(kind_row);
  layout->addWidget(grid_label_);
  layout->addWidget(grid_, 1);
  layout->addWidget(advanced_button_, 0, Qt::AlignLeft);
  layout->addWidget(edit_label_);
  layout->addWidget(edit_, 1);
  // This signal comes only from a choice by the user, not from setCurrentIndex, so SetAction calls
  // UpdateActionKind itself and loading does not mark the action as modified here.
  connect(kind_list_, &QComboBox::activated, this, [this] {
    UpdateActionKind();
    SetModified();
  });
}

void CIfElseActionWindow::OnInitialUpdate() {
  // The Advanced view's least height leaves out the kind-list and the button rows.
  bool large = IsLargeFontMode();
  // In the normal font the two rows take 26 + 30 = 56, which leaves 396 - 56 = 340; in the large
  // font 27 + 32 = 59 leaves 444.
  int rows = (26 + (large ? 1 : 0)) + (large ? 32 : 30);
  SizeConditionFrame(large ? QSize(450, 275) : QSize(360, 220),
                     large ? QSize(450, 503 - rows) : QSize(360, 396 - rows),
                     large ? QSize(587, 275) : QSize(470, 220));
  (void)edit_->InitSmartEdit();
}

void CIfElseActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  int kind = item != nullptr ? item->Kind() : 0;
  // A null item or one of another kind leaves the controls as they were.
  if (kind < kActionIf || kind > kActionElse) return;
  kind_list_->setCurrentIndex(kind - kActionIf);
  if (auto* spec = dynamic_cast<TIfSpecification*>(Specification())) {
    // A stash belongs to the action shown before. If it stayed set, UpdateActionKind below would
    // put that action's text over the one just loaded.
    stashed_ = false;
    TExpressionInfoArray records;
    spec->GetExpressions(records);
    LoadRows(records, spec->Expression());
  } else {
    ShowAdvanced(false);
  }
  UpdateActionKind();
  // Else gets no blank row here; one is added if the user later switches to If or Else If and
  // there are still no rows.
  if (state_.add_row && kind != kActionElse) AppendBlankRow();
}

// Brings the controls in line with the chosen kind. Else sets the condition aside and empties the
// controls, and a change back to If or Else If restores it, so trying out Else loses nothing. With
// no entry chosen the controls are disabled, but nothing is stashed.
void CIfElseActionWindow::UpdateActionKind() {
  grid_->CommitEdits();
  int entry = kind_list_->currentIndex();
  if (entry == 0 || entry == 1) {
    grid_label_->setText(SmallEditorString(entry == 0 ? sml::kIfLabel : sml::kElseIfLabel));
    edit_label_->setText(
        SmallEditorString(entry == 0 ? sml::kIfExpressionLabel : sml::kElseIfExpressionLabel));
    grid_->setEnabled(!advanced_);
    edit_->setEnabled(advanced_);
    advanced_button_->setEnabled(true);
    if (stashed_) {
      stashed_ = false;
      // The row objects stayed in the list during Else, so showing them again is enough.
      if (state_.rows.IsEmpty()) {
        AppendBlankRow();
      } else {
        grid_->ReloadRows();
      }
      if (!stashed_text_.isEmpty()) edit_->SetText(stashed_text_);
    }
  } else {
    // The check of stashed_ matters when Else is chosen twice: a second stash would save the
    // emptied edit over the kept text.
    if (entry == 2 && !stashed_) {
      stashed_ = true;
      grid_->clear();  // the row objects stay in the list
      stashed_text_ = edit_->Text();
      edit_->SetText(QString());
    }
    grid_->setEnabled(false);
    edit_->setEnabled(false);
    advanced_button_->setEnabled(false);
  }
  // The frame shows the kind it edits.
  if (entry >= 0 && entry <= 2 && parentWidget() != nullptr) {
    parentWidget()->setWindowIcon(
        LoadIcon(static_cast<Icon>(static_cast<int>(Icon::kKindIf) + entry)));
  }
}

void CIfElseActionWindow::SaveAction() {
  CActionItem* item = GetActionItem();
  int entry = kind_list_->currentIndex();
  if (item == nullptr || entry < 0 || entry > 2) return;
  int kind = kActionIf + entry;
  CWinQueryDocument* document = GetAppFileDocument();
  // The kind is changed first, since this replaces the specification; the pointer for storing the
  // condition is fetched only afterwards.
  if (ChangeConditionKind(*item, kind, document != nullptr ? &document->Tree() : nullptr)) {
    SetActionType(kind);
    if (document != nullptr) document->UpdateAllViews(nullptr, kHintActionChanged);
  }
  auto* spec = dynamic_cast<TIfSpecification*>(item->Specification());
  // For Else the work ends here; the condition set aside in the window is not written.
  if (spec == nullptr || kind == kActionElse) return;
  // While the rows are stashed (Else chosen, then If again before a store) they are restored.
  if (stashed_) UpdateActionKind();
  CText expression;
  TExpressionInfoArray records;
  StoreRows(expression, records);
  spec->SetExpression(expression);
  spec->SetExpressions(&records);
}

// --- While --------------------------------------------------------------------------------------

CWhileLoopActionWindow::CWhileLoopActionWindow()
    : CConditionWindow(new QLabel(SmallEditorString(sml::kWhileLabel)),
                       new QLabel(SmallEditorString(sml::kWhileExpressionLabel))) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Margin(), Margin(), Margin(), Margin());
  layout->addWidget(grid_label_);
  layout->addWidget(grid_, 1);
  layout->addWidget(advanced_button_, 0, Qt::AlignLeft);
  layout->addWidget(edit_label_);
  layout->addWidget(edit_, 1);
}

void CWhileLoopActionWindow::OnInitialUpdate() {
  // The Advanced view's least height leaves out the button row.
  bool large = IsLargeFontMode();
  // Same scheme as in the If window, without a kind row: 336 - 30 = 306 in the normal font, 427 -
  // 32 = 395 in the large one.
  SizeConditionFrame(large ? QSize(450, 237) : QSize(360, 190),
                     large ? QSize(450, 427 - 32) : QSize(360, 336 - 30),
                     large ? QSize(587, 237) : QSize(470, 190));
  (void)edit_->InitSmartEdit();
}

void CWhileLoopActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  auto* spec = dynamic_cast<TWhileSpecification*>(Specification());
  if (spec == nullptr) return;
  TExpressionInfoArray records;
  spec->GetExpressions(records);
  LoadRows(records, spec->Expression());
  // Comes after LoadRows, which deletes all rows, and leaves an action without a condition one row
  // to type into.
  if (state_.add_row) AppendBlankRow();
}

void CWhileLoopActionWindow::SaveAction() {
  auto* spec = dynamic_cast<TWhileSpecification*>(Specification());
  if (spec == nullptr) return;
  CText expression;
  TExpressionInfoArray records;
  StoreRows(expression, records);
  spec->SetExpression(expression);
  spec->SetExpressions(&records);
}

// --- For ----------------------------------------------------------------------------------------

CForLoopActionWindow::CForLoopActionWindow() : direction_(new QComboBox) {
  // Entry 0 is up and entry 1 is down; loading, saving and the step label depend on this order.
  direction_->addItems({SmallEditorString(sml::kUp), SmallEditorString(sml::kDown)});
  step_label_ = new QLabel(SmallEditorString(sml::kIncrementBy));
  auto* group = new QGroupBox(SmallEditorString(sml::kRepeatFor), this);
  auto* form = new QFormLayout(group);
  const Str labels[] = {sml::kCounterVariable, sml::kStartValue, sml::kTo};
  QLineEdit* edits[4];
  // The edits are created in the order of the field numbers. In the form the direction stands
  // between start and end, but it is no text field and takes no number.
  for (int i = 0; i < 4; ++i) {
    edits[i] = new CSmartEdit;
    texts_[i] = new CPageText(edits[i]);
    connect(texts_[i], &CPageText::edited, this, [this] { SetModified(); });
  }
  form->addRow(SmallEditorString(labels[0]), edits[0]);
  form->addRow(SmallEditorString(labels[1]), edits[1]);
  form->addRow(SmallEditorString(sml::kCount), direction_);
  form->addRow(SmallEditorString(labels[2]), edits[2]);
  form->addRow(step_label_, edits[3]);
  step_label_->setBuddy(edits[3]);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Margin(), Margin(), Margin(), Margin());
  layout->addWidget(group);
  connect(direction_, &QComboBox::activated, this, [this](int entry) {
    // SetAction sets this label itself, because setting the index from code does not reach this
    // handler.
    step_label_->setText(SmallEditorString(entry == 0 ? sml::kIncrementBy : sml::kDecrementBy));
    SetModified();
  });
}

void CForLoopActionWindow::OnInitialUpdate() {
  QSize size = IsLargeFontMode() ? QSize(450, 250) : QSize(360, 200);
  SizeFrame(size);
  KeepFrameHeight();
}

TForSpecification* CForLoopActionWindow::Spec() const {
  return dynamic_cast<TForSpecification*>(Specification());
}

QLineEdit* CForLoopActionWindow::Edit(int field) const {
  CPageText* text = TextOf(field);
  return text != nullptr ? qobject_cast<QLineEdit*>(text->Edit()) : nullptr;
}

// Field 161 gives index 1, the start value. A number outside 160 to 163 gives null, so matches in
// other fields are ignored by the callers that test for it.
CPageText* CForLoopActionWindow::TextOf(int field) const {
  int index = field - kForVariableField;
  return index >= 0 && index < 4 ? texts_[index] : nullptr;
}

void CForLoopActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  TForSpecification* spec = Spec();
  if (spec == nullptr) return;
  ForLoopFields fields = LoadForLoop(*spec);
  texts_[0]->Load(fields.variable);
  texts_[1]->Load(fields.start);
  texts_[2]->Load(fields.end);
  texts_[3]->Load(fields.increment);
  direction_->setCurrentIndex(fields.down ? 1 : 0);
  step_label_->setText(SmallEditorString(fields.down ? sml::kDecrementBy : sml::kIncrementBy));
}

void CForLoopActionWindow::SaveAction() {
  TForSpecification* spec = Spec();
  if (spec == nullptr) return;
  ForLoopFields fields;
  fields.variable = texts_[0]->Bytes();
  fields.start = texts_[1]->Bytes();
  fields.end = texts_[2]->Bytes();
  fields.increment = texts_[3]->Bytes();
  // No selection, index -1, is saved as up.
  fields.down = direction_->currentIndex() > 0;
  StoreForLoop(fields, *spec);
}

// Starts in the edit that had the focus last, or in the variable if none had. The field stays
// within 160 to 163, so TextOf cannot return null here.
bool CForLoopActionWindow::GetSearchStart(CActionMatch& match, bool from_top) {
  int field = kForVariableField;
  for (int i = 0; i < 4; ++i) {
    if (HadFocusLast(texts_[i]->Edit())) field = kForVariableField + i;
  }
  StartSearchIn(*TextOf(field), match, field, from_top);
  return true;
}

void CForLoopActionWindow::SelectMatch(const CActionMatch& match) {
  if (CPageText* text = TextOf(match.GetTextFieldId())) SelectMatchIn(*text, match);
}

void CForLoopActionWindow::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                        const QString&) {
  if (CPageText* text = TextOf(match.GetTextFieldId())) ReplaceIn(*text, new_field_text);
}

}  // namespace velmo
