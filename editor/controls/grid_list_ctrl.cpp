/*
 * Shows the objects of bound_list as rows and lets one cell at a time be edited in place, by a
 * combo or a plain text editor laid over it. Row i of the tree and object i of bound_list belong
 * together, so insertions and deletions change both at the same index. current_row_ and
 * current_column_ name the cell being worked on: BeginEdit sets them, EndEdit writes through them,
 * and the delegate reads them to decide whether the selection is drawn. Keys, clicks, scrolling
 * and messages lead to those two methods, while subclasses decide which cells can be edited and
 * what objects dropped columns become.
 */
#include "editor/controls/grid_list_ctrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "editor/common/column_rows.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/common/table_drag_list.h"
#include "editor/controls/context_menu.h"
#include "editor/controls/control_strings.h"
#include "editor/controls/custom_column_dialog.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"

namespace velmo {
namespace {

bool CtrlHeld() { return QApplication::keyboardModifiers() & Qt::ControlModifier; }

// Cells with grid lines; disabled cells grey; the selection shows only while no cell is current,
// so the edited cell stands out.
class GridDelegate final : public QStyledItemDelegate {
 public:
  // The grid is also the Qt parent, so the delegate goes with it and grid_ stays valid for the
  // delegate's whole life.
  explicit GridDelegate(CGridListCtrl* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (grid_->CurrentColumn() >= 0) {
      opt.state &= ~QStyle::State_Selected;
      opt.state &= ~QStyle::State_HasFocus;
    }
    if (!grid_->isEnabled() || grid_->IsCellDisabled(index.row(), index.column())) {
      opt.palette.setColor(QPalette::Text, QColor(150, 150, 150));
    }
    // The highlight is filled over the full cell before the rectangle is narrowed; drawn by the
    // base class alone it would leave bare strips at the sides.
    if (opt.state & QStyle::State_Selected) {
      painter->fillRect(option.rect, opt.palette.brush(QPalette::Highlight));
    }
    // Keeps the text off the grid lines: a cell from x 100 to 199 gets its text drawn from 102 to
    // 196.
    opt.rect.adjust(2, 0, -3, 0);
    QStyledItemDelegate::paint(painter, opt, index);
    painter->save();
    painter->setPen(grid_->palette().color(QPalette::Mid));
    // The lines use option.rect, not the narrowed one. A cell draws its bottom and right sides
    // only, as the left and top ones come from its neighbours.
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Room for the cell editors' frames.
    size.setHeight(std::max(size.height(), option.fontMetrics.height() * 3 / 2 + 4));
    return size;
  }

 private:
  CGridListCtrl* grid_;
};

// The definition that a grid's payload names: its data source's name only.
CDSPref& GridPayloadSource() {
  // One definition shared by all grids. The drag list keeps a pointer to it, so it has to outlive
  // BuildDropPayload, which clears and refills it for the next drag.
  static CDSPref source;
  return source;
}

}  // namespace

// The editors are children of the viewport, so cell rectangles, which are in viewport coordinates,
// serve as their geometry unchanged.
CGridListCtrl::CGridListCtrl(QWidget* parent)
    : CDragListCtrl(parent),
      combo_(new CHitsComboList(viewport())),
      edit_(new CHitsEditor(viewport())) {
  setItemDelegate(new GridDelegate(this));
  // Qt's own editing is off: cells open through BeginEdit only, which keeps current_row_ and
  // current_column_ true to the open editor.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A column that changes its width moves the open editor with its cell, and gives it the width.
  connect(header(), &QHeaderView::sectionResized, this,
          [this] { PostMessage(this, {Msg::kRepositionCellEditor}); });
  // While a cell is edited the focus is in one of these widgets, so Tab, Enter and Escape go there
  // and not to the grid's keyPressEvent. The combo's line edit takes keys by itself and needs its
  // own filter.
  edit_->installEventFilter(this);
  combo_->installEventFilter(this);
  combo_->lineEdit()->installEventFilter(this);
  Commands().Add(
      Command::kEditInsert,
      [this] {
        InsertNewRow();
        SendMessageToParents(this, {Msg::kContentChanged});
      },
      [this](CommandState& state) { state.enabled = insert_allowed; });
  Commands().Add(
      Command::kEditDelete,
      [this] {
        // Closing the editor saves its text while the row still exists, and gives the grid the
        // focus, without which OnDeleteSelection refuses.
        if (IsEditing()) EndEdit(true);
        (void)OnDeleteSelection(0);
      },
      [this](CommandState& state) { state.enabled = delete_allowed && GetSelectedRow() >= 0; });
  Commands().Add(
      Command::kEditCell,
      [this] {
        // CanEditCell takes the column first and the row second, the reverse of BeginEdit and
        // GetCellRect.
        if (!CanEditCell(current_column_, current_row_)) return;
        viewport()->update();
        BeginEdit(current_row_, current_column_);
      },
      [this](CommandState& state) {
        state.enabled = current_column_ >= 0 && CanEditCell(current_column_, current_row_);
      });
  Commands().Add(
      Command::kEditInsertMetaTag, [this] { InsertSpecialRow(Command::kEditInsertMetaTag); },
      [this](CommandState& state) { state.enabled = meta_tag_entry; });
  Commands().Add(
      Command::kEditInsertCustomColumn,
      [this] { InsertSpecialRow(Command::kEditInsertCustomColumn); },
      [this](CommandState& state) { state.enabled = custom_column_entry; });
  Commands().Add(
      Command::kEditInsertCriteriaSeparator,
      [this] { InsertSpecialRow(Command::kEditInsertCriteriaSeparator); },
      [this](CommandState& state) { state.enabled = separator_entry; });
}

CGridListCtrl::~CGridListCtrl() = default;

void CGridListCtrl::SetTableName(const QString& name) {
  // Only a change is announced: the parents that hear it set the name again.
  if (name == table_name_) return;
  table_name_ = name;
  if (parentWidget() != nullptr) PostMessage(parentWidget(), {Msg::kGridTableChanged});
}

bool CGridListCtrl::CheckDropDataSource(const CDSPref* dropped) {
  return AcceptDropDataSource(data_source_name_, dropped, this);
}

void CGridListCtrl::CommitEdits() {
  if (IsEditing()) EndEdit(true);
}

// Null refuses the column: a drop passes over it and InsertSpecialRow adds nothing.
std::unique_ptr<CObject> CGridListCtrl::CreateRowObject(const CColumnInfo*) { return nullptr; }

// Takes a payload of exactly one table. The first one accepted gives an unnamed grid its table
// name; later ones must match that name, plain or qualified, in any letter case, or the user is
// told and the drop is refused.
bool CGridListCtrl::AcceptDroppedTables(CTableDragList* payload) {
  if (payload == nullptr || payload->GetCount() != 1) return false;
  const CTableInfo* table = payload->GetAt(0);
  QString name = QString::fromStdString(table->GetName());
  QString qualified = QString::fromStdString(table->GetQualifiedName());
  if (!table_name_.isEmpty() && table_name_.compare(name, Qt::CaseInsensitive) != 0 &&
      table_name_.compare(qualified, Qt::CaseInsensitive) != 0) {
    ShowMessage(ControlString(ctl::kOneTableAtATime), MessageButtons::kOk, MessageIcon::kError,
                this);
    return false;
  }
  if (table_name_.isEmpty()) SetTableName(name);
  return true;
}

// The arguments are column, then row. The row may be -1, when mousePressEvent asks about the
// column in general, so an override must not use it as an index unchecked.
bool CGridListCtrl::CanEditCell(int, int) const { return false; }
bool CGridListCtrl::IsComboColumn(int) const { return true; }
// A negative column means that the grid has no custom text, and EditCustomText does nothing.
int CGridListCtrl::GetCustomTextColumn() const { return -1; }
void CGridListCtrl::AdjustComboItems(int, int) {}
bool CGridListCtrl::IsCellDisabled(int, int) const { return false; }
void CGridListCtrl::InsertNewRow() {}
void CGridListCtrl::AdoptDroppedDataSource(const CDSPref*, bool) {}
void CGridListCtrl::OnCustomTextChanged(const std::string&, const std::string&) {}
void CGridListCtrl::SetComboChoices(int) {}

// The current column decides which of the two editors is asked. Changing current_column_ while an
// editor is open would therefore make the grid lose track of it; end the edit first.
bool CGridListCtrl::IsEditing() const {
  if (current_column_ < 0) return false;
  return IsComboColumn(current_column_) ? combo_->IsOpen() : edit_->IsOpen();
}

bool CGridListCtrl::GetCellRect(QRect* rect, int row, int column) const {
  if (row < 0 || column < 0 || column >= ColumnCount() || row >= RowCount()) return false;
  QRect cell = visualRect(model()->index(row, column));
  // QRect::right() is the last pixel inside, so a viewport 300 wide cuts the cell at 299. An
  // editor over a partly hidden column then ends at the visible edge.
  cell.setRight(std::min(cell.right(), viewport()->width() - 1));
  *rect = cell;
  return true;
}

// Opens the editor that the column calls for. Scrolling comes before measuring because the
// rectangle is in viewport coordinates, and before opening because a vertical scroll closes an
// open editor. When no rectangle can be had, the current cell stays what it was.
bool CGridListCtrl::BeginEdit(int row, int column) {
  if (row < 0 || column < 0 || row >= RowCount()) return false;
  scrollToItem(topLevelItem(row));
  ScrollCellIntoView(row, column);
  QRect cell;
  if (!GetCellRect(&cell, row, column)) return false;
  current_row_ = row;
  current_column_ = column;
  if (IsComboColumn(column)) {
    // The choices are set before the combo is shown, and the cell's text only after
    // AdjustComboItems has had its turn at the list.
    SetComboChoices(column);
    if (!combo_->ShowEditor(true, combo_editable_, cell, viewport())) return false;
    AdjustComboItems(row, column);
    combo_->SetText(GetCellText(row, column));
    combo_->setFocus(Qt::OtherFocusReason);
    return true;
  }
  edit_->CreateEditor(viewport(), cell, GetCellText(row, column));
  return true;
}

// Closes the open editor, writing its text to the cell first if asked. The current cell is kept,
// so that MoveToNextCell can search on from it and Enter can open it again. While the combo has a
// dialog open nothing happens, and IsEditing still answers true afterwards.
void CGridListCtrl::EndEdit(bool commit) {
  if (current_column_ >= 0 && IsComboColumn(current_column_)) {
    if (!combo_->IsOpen() || combo_->dialog_open) return;
    if (commit && current_row_ >= 0) SetCellText(current_row_, current_column_, combo_->GetText());
    combo_->ShowEditor(false, combo_editable_, {}, viewport());
  } else {
    if (!edit_->IsOpen()) return;
    if (commit && current_row_ >= 0 && current_column_ >= 0) {
      SetCellText(current_row_, current_column_, edit_->text());
    }
    edit_->DestroyEditor();
  }
  // With the focus back on the grid, keys reach keyPressEvent and the focus test in
  // OnDeleteSelection passes.
  setFocus(Qt::OtherFocusReason);
  viewport()->update();
}

QString CGridListCtrl::GetCellText(int row, int column) const { return RowText(row, column); }

// Changes the shown text only; the row's object in bound_list is not written here. A row that does
// not exist is ignored.
void CGridListCtrl::SetCellText(int row, int column, const QString& text) {
  if (QTreeWidgetItem* item = topLevelItem(row)) item->setText(column, text);
}

long CGridListCtrl::OnCellEditorKillFocus() { return 0; }

// Searches from the current cell, row by row, without wrapping round. On success the current cell,
// the selection and the view move to the cell found; on failure all of them stay.
bool CGridListCtrl::FindNextEditableCell(int* row, int* column, bool forward) {
  int columns = ColumnCount();
  if (current_row_ < 0 || current_row_ >= RowCount() || current_column_ < 0 ||
      current_column_ >= columns)
    return false;
  int cells = RowCount() * columns;
  // Cells are numbered across the rows. With 4 columns, row 1 column 3 is 7; one step forward is
  // 8, which is row 2 column 0. The column check above also keeps the divisions below from
  // dividing by zero.
  int index = current_row_ * columns + current_column_;
  for (index += forward ? 1 : -1; index >= 0 && index < cells; index += forward ? 1 : -1) {
    int r = index / columns;
    int c = index % columns;
    if (!CanEditCell(c, r)) continue;
    if (r != current_row_) {
      SetItemSelected(current_row_, false);
      SetItemSelected(r, true);
      // NoUpdate moves the caret without touching the selection just set.
      setCurrentItem(topLevelItem(r), 0, QItemSelectionModel::NoUpdate);
    }
    current_row_ = r;
    current_column_ = c;
    scrollToItem(topLevelItem(r));
    ScrollCellIntoView(r, c);
    *row = r;
    *column = c;
    viewport()->update();
    return true;
  }
  return false;
}

// Saves the text before looking for the next cell. At the last editable cell the editor is closed,
// the text is kept and the answer is false.
bool CGridListCtrl::MoveToNextCell(bool forward) {
  if (!IsEditing()) return false;
  EndEdit(true);
  int row = 0;
  int column = 0;
  if (!FindNextEditableCell(&row, &column, forward)) return false;
  return BeginEdit(row, column);
}

// Reached through posted messages and queued calls, which may arrive after the editor has closed;
// it then does nothing.
bool CGridListCtrl::RepositionEditor() {
  if (!IsEditing()) return false;
  QRect cell;
  if (!GetCellRect(&cell, current_row_, current_column_)) return false;
  QWidget* editor = IsComboColumn(current_column_) ? static_cast<QWidget*>(combo_) : edit_;
  // A combo keeps at least its own height, even in a lower row. Below, the text editor also keeps
  // at least its present width: one 120 wide stays so over a cell of 80 and grows to 150 over a
  // cell of 150, while the combo follows the cell's width.
  if (IsComboColumn(current_column_)) cell.setHeight(std::max(cell.height(), combo_->height()));
  editor->setGeometry(cell.x(), cell.y(),
                      std::max(cell.width(), editor == edit_ ? edit_->width() : 0), cell.height());
  editor->raise();
  return true;
}

// Edits the text of the one selected row, if it is a custom column or a meta tag. Cancelling, an
// empty text or an unchanged one leaves the row as it is.
void CGridListCtrl::EditCustomText() {
  int text_column = GetCustomTextColumn();
  if (text_column < 0 || selectedItems().size() > 1 || bound_list == nullptr) return;
  int row = GetSelectedRow();
  if (row < 0 || static_cast<uint32_t>(row) >= bound_list->GetCount()) return;
  auto* column =
      dynamic_cast<CColumnBaseInfo*>(bound_list->GetObjectAt(static_cast<uint32_t>(row)));
  if (column == nullptr) return;
  int32_t kind = column->GetDataType();
  // A row with neither data type nor table is judged by GetRowKind instead, which a subclass may
  // answer in its own way.
  if (kind == kNoDataType && column->GetTable().empty()) kind = GetRowKind(column);
  if (kind != TypeCode(kCustomColumn) && kind != TypeCode(kMetaTagColumn)) return;
  CCustomColumnTextDlg dialog(this);
  dialog.SetText(GetCellText(row, text_column));
  if (RunModal(dialog) != QDialog::Accepted) return;
  QString text = dialog.GetText();
  if (text.isEmpty() || text == GetCellText(row, text_column)) return;
  // A copy, because the next step renames the object and OnCustomTextChanged is given both names.
  const std::string old_name = column->GetName();
  // The text is SQL: its quotes are the user's ('n/a' is a literal, not a column).
  column->SetNameAsWritten(EncodeText(text));
  // The name cell is no cell that a subclass takes typed text into: it is shown as it is.
  CGridListCtrl::SetCellText(row, text_column, text);
  OnCustomTextChanged(old_name, column->GetName());
  SendMessageToParents(this, {Msg::kContentChanged});
}

int32_t CGridListCtrl::GetRowKind(const CObject* row) const {
  const auto* column = dynamic_cast<const CColumnBaseInfo*>(row);
  return column == nullptr ? -1 : column->PseudoType();
}

// Brings the cell into view and moves an open editor after it. The move is queued, so it runs from
// the event loop once the current call has finished with the layout.
void CGridListCtrl::ScrollCellIntoView(int row, int column) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return;
  scrollTo(model()->index(row, column));
  QMetaObject::invokeMethod(
      this, [this] { RepositionEditor(); }, Qt::QueuedConnection);
}

// Finds the next editable cell with text, at or after the given one. row and column are both start
// and result: to go on, add 1 to the column. With 3 columns, (2, 3) is taken as (3, 0). A negative
// row starts at the first selected row.
bool CGridListCtrl::GetNextTextCell(int* row, int* column, QString* text) const {
  if (*row < 0) *row = GetSelectedRow();
  if (*row < 0) return false;
  if (*column >= ColumnCount()) {
    *column = 0;
    ++*row;
  }
  for (; *row < RowCount(); ++*row, *column = 0) {
    for (; *column < ColumnCount(); ++*column) {
      if (!CanEditCell(*column, *row)) continue;
      QString cell = GetCellText(*row, *column);
      if (!cell.isEmpty()) {
        *text = cell;
        return true;
      }
    }
  }
  return false;
}

// The topmost selected row, or -1 when none is selected.
int CGridListCtrl::GetSelectedRow() const {
  for (int i = 0; i < RowCount(); ++i) {
    if (topLevelItem(i)->isSelected()) return i;
  }
  return -1;
}

void CGridListCtrl::SelectCell(int row, int column) {
  if (row < 0 || row >= RowCount()) return;
  clearSelection();
  SetItemSelected(row, true);
  setCurrentItem(topLevelItem(row), 0, QItemSelectionModel::NoUpdate);
  current_row_ = row;
  // No cell is made current: the column is only scrolled to, and the delegate goes on drawing the
  // row as selected.
  current_column_ = -1;
  scrollToItem(topLevelItem(row));
  ScrollCellIntoView(row, column);
}

std::unique_ptr<CObject> CGridListCtrl::MakeRowObject(const CColumnInfo& column) {
  std::unique_ptr<CObject> object = CreateRowObject(&column);
  // A custom or meta-tag text keeps its quotes whatever a subclass's row does with names.
  auto* row = dynamic_cast<CColumnBaseInfo*>(object.get());
  if (row != nullptr && IsCustomOrMetaTagType(column.GetDataType())) {
    row->SetNameAsWritten(column.GetName());
  }
  return object;
}

// Adds the object and its row at the same index, or at the end when the index is out of range.
// bound_list must exist; the callers check it.
void CGridListCtrl::InsertRowObject(std::unique_ptr<CObject> object, int row) {
  // The texts are read first, as the object is handed over to bound_list two steps later. An
  // object without texts still gets an empty row, so that rows and objects keep matching.
  std::optional<QStringList> texts = GetRowTexts(object.get());
  if (row < 0 || row >= RowCount()) row = RowCount();
  bound_list->InsertObjectAt(static_cast<uint32_t>(row), std::move(object));
  InsertRow(texts.value_or(QStringList()), row);
}

// Asks for the text where the kind of row needs one and inserts it before the first selected row,
// or at the end when nothing is selected. A cancelled dialog changes nothing.
void CGridListCtrl::InsertSpecialRow(Command command) {
  if (bound_list == nullptr) return;
  CColumnInfo column;
  int row = GetSelectedRow();
  if (row < 0) row = RowCount();
  if (command == Command::kEditInsertMetaTag) {
    std::optional<QString> tag = RunMetaTagDialog(this);
    if (!tag) return;
    column.SetName(EncodeText(*tag));
    column.SetDataType(TypeCode(kMetaTagColumn));
  } else if (command == Command::kEditInsertCustomColumn) {
    CCustomColumnTextDlg dialog(this);
    if (RunModal(dialog) != QDialog::Accepted) return;
    column.SetName(EncodeText(dialog.GetText()));
    column.SetDataType(TypeCode(kCustomColumn));
  } else if (command == Command::kEditInsertCriteriaSeparator) {
    // A separator cannot be the first row; in an empty grid row is 0 too, so it is refused there
    // as well.
    if (row == 0) return;
    column.SetDataType(TypeCode(kSeparatorColumn));
  } else {
    return;
  }
  std::unique_ptr<CObject> object = MakeRowObject(column);
  if (object == nullptr) return;
  InsertRowObject(std::move(object), row);
  // A row's texts may follow its neighbours (a criterion after a separator has no conjunction):
  // the new row and the one it pushed down are shown as they now stand.
  for (int shown = row; shown <= row + 1 && shown < RowCount(); ++shown) {
    std::optional<QStringList> texts =
        GetRowTexts(bound_list->GetObjectAt(static_cast<uint32_t>(shown)));
    if (!texts) continue;
    // A row may have more or fewer texts than the grid has columns.
    for (int i = 0; i < std::min(ColumnCount(), static_cast<int>(texts->size())); ++i) {
      topLevelItem(shown)->setText(i, (*texts)[i]);
    }
  }
  current_row_ = row;
  scrollToItem(topLevelItem(row));
  SendMessageToParents(this, {Msg::kContentChanged});
}

// Turns the dropped columns into rows, starting at the row under the cursor. The answer is -1 when
// there is no bound_list or an inserted row had no texts, otherwise 0, for a refused drop too.
long CGridListCtrl::OnDropItems(const CTableDragList* payload) {
  // Saved first, because the insertions below shift rows and current_row_ would then name another
  // one.
  EndEdit(true);
  if (bound_list == nullptr) return -1;
  if (payload == nullptr) return 0;
  // Rows of another grid or list name their data source only: they bring the one it stands for.
  CDSPref source;
  source.CopyFrom(DroppedDataSource(payload->source));
  const CDSPref* dropped = payload->source != nullptr ? &source : nullptr;
  if (!CheckDropDataSource(dropped)) return 0;
  // Noted before any row is added, since AdoptDroppedDataSource is told whether the grid was
  // empty.
  bool was_empty = RowCount() == 0;
  // The payload is the program's one drag list; a subclass's rule may take tables out of it.
  if (!AcceptDroppedTables(const_cast<CTableDragList*>(payload))) return 0;
  // Only a drop that is taken gives the action its data source.
  if (dropped != nullptr && g_pApp != nullptr && g_pApp->IsDataSourceOpen(&source)) {
    AdoptDroppedDataSource(dropped, was_empty);
  }
  setFocus();
  // The payload's point is in screen coordinates. Below the last row no row is found and the drop
  // is appended.
  int row = RowAt(viewport()->mapFromGlobal(payload->point));
  if (row < 0) row = RowCount();
  drop_report_pending = true;
  bool made = false;
  long answer = 0;
  for (int t = 0; t < payload->GetCount(); ++t) {
    const auto& columns = payload->GetAt(t)->Columns();
    for (uint32_t c = 0; c < columns.GetCount(); ++c) {
      std::unique_ptr<CObject> object = MakeRowObject(*columns.GetObjectAt(c));
      if (object != nullptr) {
        if (!GetRowTexts(object.get())) answer = -1;
        // Say three columns are dropped on row 2 of 5 and the second is refused: the first becomes
        // row 2 and the third row 4, with the old row 2 between them. Past the end InsertRowObject
        // appends instead.
        InsertRowObject(std::move(object), row);
        made = true;
      }
      // A refused column keeps its place: the columns after it land where they would have.
      ++row;
    }
  }
  // One notice for the whole drop, sent when all its rows are in place.
  if (made) SendMessageToParents(this, {Msg::kContentChanged});
  return answer;
}

// Deletes the selected rows after a question, which holding Ctrl skips. The answer is -1 when the
// grid lacks the focus or the user declines, and 0 when rows were deleted or there was nothing to
// delete.
long CGridListCtrl::OnDeleteSelection(int question_id) {
  if (!hasFocus() && !viewport()->hasFocus()) return -1;
  if (!delete_allowed || GetSelectedRow() < 0) return 0;
  QString question = ControlString(question_id != 0 ? Str{question_id} : Str::kDeleteSelectedRows);
  // A Yes/No question whose first button, Yes, is the one Enter presses.
  if (!CtrlHeld() && ShowMessage(question, MessageButtons::kYesNo, MessageIcon::kWarning, this,
                                 Answer::kYes) != Answer::kYes)
    return -1;
  // The search starts again after each removal because the rows below move up: with rows 1 and 3
  // selected, the old row 3 is row 2 by the second round. takeTopLevelItem hands the item over, so
  // it has to be deleted here.
  for (int row = GetSelectedRow(); row >= 0; row = GetSelectedRow()) {
    delete takeTopLevelItem(row);
    if (bound_list != nullptr) bound_list->RemoveAt(static_cast<uint32_t>(row));
  }
  // The old indices now name other rows, or none.
  current_row_ = -1;
  current_column_ = -1;
  SendMessageToParents(this, {Msg::kContentChanged});
  SendMessageToParents(parentWidget(), {Msg::kDeleteSelection});
  return 0;
}

// Fills the program's one drag list with the selected rows and returns it, so the result holds
// only until the list is filled again. The list is emptied before the selection is checked: a null
// answer may leave it empty.
const CTableDragList* CGridListCtrl::BuildDropPayload(QPoint screen_point, bool) {
  if (bound_list == nullptr) return nullptr;
  CTableDragList& list = TableDragList();
  list.point = screen_point;
  list.RemoveAll();
  GridPayloadSource() = CDSPref();
  GridPayloadSource().SetText(DSText::kName, EncodeText(data_source_name_));
  list.source = &GridPayloadSource();
  int first = GetSelectedRow();
  if (first < 0) return nullptr;
  const auto* first_row =
      dynamic_cast<const CColumnBaseInfo*>(bound_list->GetObjectAt(static_cast<uint32_t>(first)));
  if (first_row == nullptr) return nullptr;
  CTableInfo table;
  // The first selected row names the table for the whole payload; columns of the other selected
  // rows go under the same entry. Quotes are stripped from copies, so the row keeps its own.
  std::string name = first_row->GetTable();
  std::string owner = first_row->GetOwner();
  StripQuotes(name);
  StripQuotes(owner);
  table.SetName(name);
  table.SetOwner(owner);
  CTableInfo* entry = list.AddTableCopy(&table);
  for (int row = first; row < RowCount(); ++row) {
    if (!topLevelItem(row)->isSelected()) continue;
    const auto* column =
        dynamic_cast<const CColumnBaseInfo*>(bound_list->GetObjectAt(static_cast<uint32_t>(row)));
    if (column == nullptr) continue;
    std::string column_name = column->GetName();
    StripQuotes(column_name);
    // The application's own description of the column is preferred. For a column it does not find,
    // one is made from what the row holds, with the name as written, quotes included.
    const CColumnInfo* found =
        g_pApp == nullptr ? nullptr
                          : g_pApp->FindColumn(QString::fromStdString(column->GetQualifiedTable()),
                                               QString::fromStdString(column_name));
    if (found != nullptr) {
      list.AddColumnCopy(entry, found);
    } else {
      CColumnInfo made;
      made.SetName(column->GetName());
      made.SetTable(column->GetTable());
      made.SetOwner(column->GetOwner());
      made.SetDataType(column->GetDataType());
      list.AddColumnCopy(entry, &made);
    }
  }
  return &list;
}

long CGridListCtrl::HandleMessage(const WindowMessage& message) {
  switch (message.id) {
    case Msg::kDropItems: {
      // The message carries a pointer to the list, so Payload gives a pointer to that pointer, and
      // both levels need a null check.
      const CTableDragList* const* payload = message.Payload<const CTableDragList*>();
      return OnDropItems(payload != nullptr ? *payload : nullptr);
    }
    case Msg::kDeleteSelection:
      // wparam is the id of the question to ask; 0 means the usual one.
      return OnDeleteSelection(message.wparam);
    case Msg::kCellEditorKillFocus:
      return OnCellEditorKillFocus();
    case Msg::kRepositionCellEditor:
      RepositionEditor();
      return 0;
    default:
      return CDragListCtrl::HandleMessage(message);
  }
}

// Serves the grid's own key presses and, through eventFilter, those of the open editor. True means
// that the key is used up.
bool CGridListCtrl::HandleEditKey(QKeyEvent* event) {
  bool editing = IsEditing();
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (event->modifiers() & Qt::ControlModifier) return false;
      if (editing) {
        bool backward = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // The result is ignored: Tab at the last editable cell closes the editor and is used up,
        // so the focus stays in the grid.
        MoveToNextCell(!backward);
        return true;
      }
      // Without an open editor Tab gives up the current cell, and the unused key can take the
      // focus out of the grid.
      current_column_ = -1;
      return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (editing) {
        EndEdit(true);
        return true;
      }
      // After Enter has closed an editor the cell is still current, so a second Enter opens it
      // again.
      if (current_row_ >= 0 && current_column_ >= 0) {
        BeginEdit(current_row_, current_column_);
        return true;
      }
      return false;
    case Qt::Key_Escape:
      if (editing) {
        EndEdit(false);
        return true;
      }
      return false;
    default:
      return false;
  }
}

// The filter sees a key before the editor does; otherwise Tab would move the focus on by Qt's tab
// order.
bool CGridListCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && HandleEditKey(static_cast<QKeyEvent*>(event)))
    return true;
  return CDragListCtrl::eventFilter(watched, event);
}

// -1 outside the rows or beyond the last column.
int CGridListCtrl::ColumnAt(QPoint viewport_point) const {
  if (RowAt(viewport_point) < 0) return -1;
  int column = columnAt(viewport_point.x());
  return column < ColumnCount() ? column : -1;
}

// A plain left click edits a cell only if its row was already the one selected row. With row 2
// selected, a click in row 3 goes to the base class; once row 3 is selected, a click in its column
// 1 calls BeginEdit(3, 1). A click that closes an editor opens no other.
void CGridListCtrl::mousePressEvent(QMouseEvent* event) {
  // Cleared first because the path that opens an editor returns without passing the press to the
  // base class.
  press_seen_by_view_ = false;
  bool closed = false;
  if (IsEditing()) {
    EndEdit(true);
    closed = true;
  } else {
    current_column_ = -1;
  }
  QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton && selectedItems().size() == 1 &&
      event->modifiers() == Qt::NoModifier) {
    current_row_ = GetSelectedRow();
    current_column_ = ColumnAt(point);
    if (RowAt(point) != current_row_ || closed) {
      current_column_ = -1;
    } else if (current_column_ >= 0 && CanEditCell(current_column_, -1)) {
      viewport()->update();
      BeginEdit(current_row_, current_column_);
      return;
    }
  } else if (selectedItems().size() != 1) {
    current_row_ = -1;
    current_column_ = -1;
  }
  CDragListCtrl::mousePressEvent(event);
  if (selectedItems().size() == 1) current_row_ = GetSelectedRow();
}

void CGridListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  CDragListCtrl::mouseDoubleClickEvent(event);
  EditCustomText();
}

void CGridListCtrl::keyPressEvent(QKeyEvent* event) {
  if (HandleEditKey(event)) return;
  CDragListCtrl::keyPressEvent(event);
}

void CGridListCtrl::contextMenuEvent(QContextMenuEvent* event) {
  if (IsEditing()) EndEdit(true);
  edit_entry_enabled_ = false;
  bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
  // The keyboard gives no mouse position, so the menu opens near the viewport's top left corner
  // and works on the row there.
  QPoint point = keyboard ? QPoint(5, 5) : viewport()->mapFromGlobal(event->globalPos());
  int row = RowAt(point);
  if (row >= 0) {
    // kEditCell acts on the current cell, so it has to be set before the menu runs. The column
    // becomes current only if the cell can be edited.
    current_row_ = row;
    current_column_ = -1;
    viewport()->repaint();
    int column = ColumnAt(point);
    if (column >= 0 && CanEditCell(column, row)) {
      current_column_ = column;
      edit_entry_enabled_ = true;
    }
  }
  QMenu menu(this);
  auto add = [&](Str text, bool enabled, Command command) {
    AddCommandEntry(menu, ControlString(text), command, enabled);
  };
  add(ctl::kMenuEdit, edit_entry_enabled_, Command::kEditCell);
  add(ctl::kMenuInsert, insert_allowed, Command::kEditInsert);
  add(ctl::kMenuDelete, GetSelectedRow() >= 0, Command::kEditDelete);
  if (meta_tag_entry || custom_column_entry || separator_entry) menu.addSeparator();
  if (meta_tag_entry) add(ctl::kInsertMetaTag, true, Command::kEditInsertMetaTag);
  if (custom_column_entry) add(ctl::kInsertCustomColumn, true, Command::kEditInsertCustomColumn);
  if (separator_entry)
    add(ctl::kInsertCriteriaSeparator, true, Command::kEditInsertCriteriaSeparator);
  ExecCommandMenu(menu, viewport()->mapToGlobal(point), this);
}

void CGridListCtrl::resizeEvent(QResizeEvent* event) {
  CDragListCtrl::resizeEvent(event);
  // Posted, so that the editor is placed after the resize has been dealt with.
  PostMessage(this, {Msg::kRepositionCellEditor});
}

void CGridListCtrl::scrollContentsBy(int dx, int dy) {
  CDragListCtrl::scrollContentsBy(dx, dy);
  // Vertical scrolling saves and closes the editor; horizontal scrolling leaves it open, and the
  // message below moves it along with its cell.
  if (dy != 0) EndEdit(true);
  PostMessage(this, {Msg::kRepositionCellEditor});
}

}  // namespace velmo
