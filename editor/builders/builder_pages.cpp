/*
 * Runs the column list of a builder page and the commands, drops and searches that work on it.
 * Each list row carries a column's key as its item data, while the page's TInfoBase owns the
 * columns and their order; after rows are moved, added or deleted, StoreKeyOrder copies the list's
 * order back. A drop enters through HandleMessage, is checked against the data source and the
 * joins, and then becomes new columns and rows. While filling_ is set, the list's selection signal
 * does not refresh the options, so code that sets it refreshes them itself where needed.
 */
#include "editor/builders/builder_pages.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/actions/edit_matches.h"
#include "editor/builders/builder_dialogs.h"
#include "editor/builders/builder_records_page.h"
#include "editor/builders/record_form.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/table_drag_list.h"
#include "editor/controls/page_text.h"
#include "editor/framework/pictures.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"

namespace velmo {

QString ColumnItemText(const TColumnInfo& column) {
  return ToQString(column.table + "." + column.name);
}

// Long items ("Link to E-mail Address Stored in Column") must not push the column list aside:
// the boxes take the width the page gives them.
void CompactBoxes(QWidget* area) {
  for (QComboBox* box : area->findChildren<QComboBox*>()) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
  }
}

void FillFieldTypes(QComboBox* box) {
  box->clear();
  // Relies on the field types being consecutive numbers from kFieldText to kFieldRadios. The type
  // goes along as item data, so a box is best read by its data and not by its row.
  for (int16_t type = kFieldText; type <= kFieldRadios; ++type) {
    box->addItem(QString::fromLatin1(FieldTypeText(type)), type);
  }
}

// --- The column list

CColsListBox::CColsListBox(TSizablePropPage* page, QWidget* parent)
    : CDragandDropListBox(parent), page_(page) {
  SetMultipleSelection(true);
  SetDragOutlineOnFrame(false);
}

// Gives -1 both for no selection and for several selected rows, so the options apply to a single
// column.
int32_t CColsListBox::SelectedKey() const {
  std::vector<int32_t> keys = SelectedKeys();
  return keys.size() == 1 ? keys.front() : -1;
}

std::vector<int32_t> CColsListBox::SelectedKeys() const {
  std::vector<int32_t> keys;
  // Walking the rows gives the keys in list order, whatever order the user clicked them in.
  for (int i = 0; i < count(); ++i) {
    if (item(i)->isSelected()) keys.push_back(static_cast<int32_t>(ItemData(i)));
  }
  return keys;
}

std::vector<int32_t> CColsListBox::Keys() const {
  std::vector<int32_t> keys;
  keys.reserve(static_cast<size_t>(count()));
  for (int i = 0; i < count(); ++i) keys.push_back(static_cast<int32_t>(ItemData(i)));
  return keys;
}

// `to_index` counts rows as they stand before anything is taken out; a value out of range means
// the end. With A B C D, B and C selected and index 4, the target drops to 2 as the two rows
// leave, and the result is A D B C.
void CColsListBox::MoveSelectedItems(int to_index) {
  if (count() == 0) return;
  int target = to_index >= 0 && to_index <= count() ? to_index : count();
  std::vector<int> selected;
  for (int i = 0; i < count(); ++i) {
    if (item(i)->isSelected()) selected.push_back(i);
  }
  if (selected.empty()) return;
  // The block goes in front of the item at the target, in its order.
  std::vector<std::pair<QString, quintptr>> moved;
  // Going from the bottom up keeps the row numbers still to be handled valid while items are
  // removed.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    // A row removed above the target moves the target up by one.
    if (*it < target) --target;
    moved.insert(moved.begin(), {item(*it)->text(), ItemData(*it)});
    // takeItem hands the item over to the caller, so it is deleted here, after its text and key
    // have been saved.
    delete takeItem(*it);
  }
  clearSelection();
  for (size_t i = 0; i < moved.size(); ++i) {
    int at = InsertItem(target + static_cast<int>(i), moved[i].first, moved[i].second);
    item(at)->setSelected(true);
  }
  // Without this the info would keep the old order, and the next ReloadColumnList would undo the
  // move.
  page_->StoreKeyOrder();
  (void)SendMessageToParents(this, WindowMessage{Msg::kContentChanged});
}

const CTableDragList* CColsListBox::BuildDropPayload(QPoint screen_point, bool ctrl_held) {
  (void)ctrl_held;
  // Only the Record List page's display columns go elsewhere: onto its Order By list.
  if (dynamic_cast<TRecordsPropPage*>(page_) == nullptr) return nullptr;
  TInfoBase* info = page_->GetInfo();
  std::vector<int32_t> keys = SelectedKeys();
  if (info == nullptr || keys.empty()) return nullptr;
  // The payload is one shared object, so the contents of the previous drag have to go first.
  CTableDragList& payload = TableDragList();
  payload.RemoveAll();
  payload.point = screen_point;
  // The columns come from the builder's data source, which the drop must not change.
  payload.source = page_->DataSource();
  CTableInfo* entry = nullptr;
  for (int32_t key : keys) {
    TColumnInfo* column = info->FindColumn(key);
    if (column == nullptr) continue;
    // The first column found makes the table entry. Later columns are added under the same entry,
    // and each copy carries its own table and owner.
    if (entry == nullptr) {
      CTableInfo table;
      table.SetName(column->table);
      table.SetOwner(column->owner);
      entry = payload.AddTableCopy(&table);
    }
    CColumnInfo copy;
    copy.SetName(column->name);
    copy.SetTable(column->table);
    copy.SetOwner(column->owner);
    copy.SetDataType(static_cast<int32_t>(column->data_type.Value()));
    copy.SetLength(column->length);
    copy.SetPrimaryKey(column->key);
    payload.AddColumnCopy(entry, &copy);
  }
  return &payload;
}

long CColsListBox::OnDeleteSelection(int question_id) {
  (void)question_id;
  // The question to the user is asked inside DeleteSelectedColumns, so question_id is not needed.
  if (!page_->DeleteSelectedColumns()) return 0;
  return 0;
}

// --- The page base

TSizablePropPage::TSizablePropPage(IBuilderPageHost* host, const QString& list_label,
                                   QWidget* parent)
    : QWidget(parent), host_(host) {
  outer_ = new QVBoxLayout(this);
  columns_ = new QHBoxLayout;
  outer_->addLayout(columns_, 1);
  auto* left = new QVBoxLayout;
  auto* label = new QLabel(list_label, this);
  list_ = new CColsListBox(this, this);
  label->setBuddy(list_);
  left->addWidget(label);
  left->addWidget(list_, 1);
  columns_->addLayout(left, 35);
  options_ = new QGroupBox(QStringLiteral(" Column Options "), this);
  columns_->addWidget(options_, 65);
  // "table.column" stays readable beside the options.
  list_->setMinimumWidth(150);
  connect(list_, &CDragandDropListBox::selectionChangedByUser, this,
          [this] { UpdateColumnOptions(); });
  // This signal also fires when code changes the selection; filling_ holds it back during
  // rebuilds, when rows and columns may not match yet.
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!filling_) UpdateColumnOptions();
  });
}

// The reload mutes the selection signal, so the options have to be refreshed explicitly
// afterwards.
void TSizablePropPage::RefreshControls() {
  ReloadColumnList();
  UpdateColumnOptions();
}

void TSizablePropPage::OnSetActive() {
  // Clearing is muted so that the options are refreshed once, by the call below, even if nothing
  // was selected.
  filling_ = true;
  list_->clearSelection();
  filling_ = false;
  UpdateColumnOptions();
}

void TSizablePropPage::SetDataSourceName(const QString& name) { list_->SetDataSourceName(name); }

// Points into the model's own definition, so it must not be kept beyond the model. Null stands for
// no model or an empty definition.
const CDSPref* TSizablePropPage::DataSource() const {
  TSearchBuilderModel* model = host_->Model();
  return model != nullptr && !model->Definition().IsEmpty() ? &model->Definition() : nullptr;
}

// Null unless exactly one row is selected and its key is still known to the info; callers must
// expect that.
TColumnInfo* TSizablePropPage::SelectedColumn() const {
  TInfoBase* info = GetInfo();
  int32_t key = list_->SelectedKey();
  return info != nullptr && key >= 0 ? info->FindColumn(key) : nullptr;
}

// A negative index appends. The result is the row that the list reports for the new item.
int32_t TSizablePropPage::InsertColumnItem(int32_t key, const TColumnInfo& column, int index) {
  return list_->InsertItem(index < 0 ? list_->count() : index, ColumnItemText(column),
                           static_cast<quintptr>(key));
}

void TSizablePropPage::ReloadColumnList() {
  TInfoBase* info = GetInfo();
  // Without an info the list keeps its present rows instead of being emptied.
  if (info == nullptr) return;
  filling_ = true;
  list_->clear();
  for (int32_t key : info->KeyOrder()) {
    // A key in the order that has no column gets no row.
    if (const TColumnInfo* column = info->FindColumn(key)) (void)InsertColumnItem(key, *column, -1);
  }
  filling_ = false;
}

void TSizablePropPage::StoreKeyOrder() {
  // The list decides the order here: its keys replace the stored ones as a whole.
  if (TInfoBase* info = GetInfo()) info->KeyOrder() = list_->Keys();
}

// A search goes on from the cursor only with one selected row and from_top false; it then starts
// in that row at the title's selection start. Otherwise it starts at row 0, position 0.
int TSizablePropPage::SearchStartIndex(bool from_top, int* position) const {
  QList<QListWidgetItem*> selected = list_->selectedItems();
  const bool one = !from_top && selected.size() == 1;
  *position = one ? SelectionStart(*TitleEdit()) : 0;
  return one ? list_->row(selected.front()) : 0;
}

void TSizablePropPage::SelectFieldMatch(FindField field, int index, int position, int length) {
  // kMaximum names no column field, so the row is neither checked nor selected for it.
  if (field != FindField::kMaximum) {
    if (index < 0 || index >= list_->count()) return;
    list_->clearSelection();
    list_->item(index)->setSelected(true);
    list_->scrollToItem(list_->item(index));
    // The edits must show the matched column before the bytes are selected below; otherwise the
    // selection would be made in the previous column's text.
    UpdateColumnOptions();
  }
  CPageText* edit = FindEdit(field);
  if (edit == nullptr) return;
  edit->Edit()->setFocus();
  edit->SelectBytes(position, length);
}

void TSizablePropPage::ReplaceField(FindField field, int index, const QString& text) {
  TInfoBase* info = GetInfo();
  if (info == nullptr || index < 0 || index >= list_->count()) return;
  const auto key = static_cast<int32_t>(list_->ItemData(index));
  TColumnInfo* column = info->FindColumn(key);
  if (column == nullptr) return;
  std::string* stored = field == FindField::kTitle       ? &column->title
                        : field == FindField::kImagePath ? &column->image_path
                        : field == FindField::kDecimals  ? &column->decimals
                                                         : nullptr;
  // Title, image path and decimals can be replaced; for another field nothing changes and the page
  // is not marked modified.
  if (stored == nullptr) return;
  // The text keeps the encoding it had, so that what was not replaced keeps its bytes.
  TextEncoding loaded = TextEncoding::kUtf8;
  (void)DecodeText(*stored, &loaded);
  *stored = EncodeText(text, loaded);
  CPageText* edit = FindEdit(field);
  // The edit shows this column only when it is the single selected one. In other cases the stored
  // text changes and the edit is left alone.
  if (edit != nullptr && list_->SelectedKey() == key) edit->Load(*stored);
  Modified();
}

bool TSizablePropPage::CanRunBuilderCommand(Command id) const {
  // Without an info no builder command is available, which also protects the button check below
  // from a null pointer.
  if (GetInfo() == nullptr) return false;
  switch (id) {
    case Command::kBuilderHeaderHtml:
      // An HtmlKind of 0 means that this page has no such text.
      return HtmlKind(PageText::kHeader) != 0;
    case Command::kBuilderFooterHtml:
      return HtmlKind(PageText::kFooter) != 0;
    case Command::kBuilderNoResultsHtml:
      return HtmlKind(PageText::kNoResults) != 0;
    case Command::kBuilderDeleteResponseHtml:
      return HtmlKind(PageText::kDeleteResponse) != 0;
    case Command::kBuilderUpdateResponseHtml:
      return HtmlKind(PageText::kUpdateResponse) != 0;
    case Command::kBuilderPageFormat:
      return true;
    case Command::kBuilderButtonTitles:
      return !GetInfo()->buttons.empty();
    case Command::kBuilderFieldProperties:
      return CanEditFieldProperties();
    case Command::kBuilderMoveUp:
      return CanMoveSelection(-1);
    case Command::kBuilderMoveDown:
      return CanMoveSelection(1);
    default:
      return false;
  }
}

void TSizablePropPage::RunBuilderCommand(Command id) {
  // The same test that enables a command guards its execution, so the cases below can rely on the
  // info being there.
  if (!CanRunBuilderCommand(id)) return;
  switch (id) {
    case Command::kBuilderHeaderHtml:
      return host_->OpenHtmlWindow(HtmlKind(PageText::kHeader));
    case Command::kBuilderFooterHtml:
      return host_->OpenHtmlWindow(HtmlKind(PageText::kFooter));
    case Command::kBuilderNoResultsHtml:
      return host_->OpenHtmlWindow(HtmlKind(PageText::kNoResults));
    case Command::kBuilderDeleteResponseHtml:
      return host_->OpenHtmlWindow(HtmlKind(PageText::kDeleteResponse));
    case Command::kBuilderUpdateResponseHtml:
      return host_->OpenHtmlWindow(HtmlKind(PageText::kUpdateResponse));
    case Command::kBuilderPageFormat:
      return EditPageFormat();
    case Command::kBuilderButtonTitles:
      return EditButtonTitles();
    case Command::kBuilderFieldProperties:
      return OnFieldProperties();
    case Command::kBuilderMoveUp:
      return MoveSelection(-1);
    case Command::kBuilderMoveDown:
      return MoveSelection(1);
    default:
      return;
  }
}

namespace {

// The first and last selected rows of a list; -1 for both without a selection.
std::pair<int, int> SelectedRange(const QListWidget& list) {
  int first = -1, last = -1;
  for (int i = 0; i < list.count(); ++i) {
    if (!list.item(i)->isSelected()) continue;
    if (first < 0) first = i;
    last = i;
  }
  return {first, last};
}

}  // namespace

// The outermost selected rows decide. In a list of five with rows 0 and 3 selected, moving up is
// refused because row 0 is at the top, while moving down is allowed.
bool TSizablePropPage::CanMoveSelection(int step) const {
  const CDragandDropListBox* list = MovingList();
  const auto [first, last] = SelectedRange(*list);
  if (first < 0) return false;
  return step < 0 ? first > 0 : last < list->count() - 1;
}

// The target is a row number before removal, which is why moving down uses last + 2: with A B C
// and B selected that is 3, the end, and gives A C B. A scattered selection becomes one block.
void TSizablePropPage::MoveSelection(int step) {
  if (!CanMoveSelection(step)) return;
  CDragandDropListBox* list = MovingList();
  const auto [first, last] = SelectedRange(*list);
  // The selected items go as a block in front of the item before the first, or behind the item
  // after the last.
  list->MoveSelectedItems(step < 0 ? first - 1 : last + 2);
  list->setFocus();
}

void TSizablePropPage::EditPageFormat() {
  TInfoBase* info = GetInfo();
  if (info == nullptr) return;
  CPageFormatDlg dialog(info->format, this);
  if (RunModal(dialog) == QDialog::Accepted) Modified();
}

void TSizablePropPage::EditButtonTitles() {
  TInfoBase* info = GetInfo();
  if (info == nullptr || info->buttons.empty()) return;
  std::vector<THtmlButton*> buttons;
  // The dialog gets pointers to the info's own buttons and not copies, so they must stay in place
  // until it closes.
  for (THtmlButton& button : info->buttons) buttons.push_back(&button);
  CButtonTitlesDlg dialog(std::move(buttons), this);
  if (RunModal(dialog) == QDialog::Accepted) Modified();
}

// Takes the row out of the list first and the column out of the info last; the result tells
// whether the info had it. The stored key order is left to the caller, as DeleteSelectedColumns
// does with StoreKeyOrder.
bool TSizablePropPage::DeleteColumn(int32_t key) {
  TInfoBase* info = GetInfo();
  if (info == nullptr) return false;
  (void)list_->DeleteItemByData(static_cast<quintptr>(key));
  Modified();
  return info->RemoveColumn(key);
}

bool TSizablePropPage::DeleteSelectedColumns() {
  TSearchBuilderModel* model = host_->Model();
  std::vector<int32_t> keys = list_->SelectedKeys();
  if (model == nullptr || keys.empty()) return false;
  // Holding Ctrl skips the question. Any answer but Yes leaves list and model as they were.
  if (!(QApplication::keyboardModifiers() & Qt::ControlModifier) &&
      ShowMessage(QStringLiteral("Do you want to delete all of the selected columns?"),
                  MessageButtons::kYesNo, MessageIcon::kWarning, this) != Answer::kYes) {
    return false;
  }
  // Each removed row can change the selection; muting keeps the options from being refreshed
  // halfway through the deletion.
  filling_ = true;
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) (void)DeleteColumn(*it);
  filling_ = false;
  StoreKeyOrder();
  // Has to come after the loop, since what the model can drop depends on the columns that are
  // left.
  model->PruneTables();
  if (model->ResetIfEmpty()) {
    host_->ReleaseDataSource();
    // An empty name makes the next drop count as the first one in OnDropItems, so its data source
    // name is shown again.
    list_->SetDataSourceName({});
  }
  UpdateColumnOptions();
  list_->setFocus();
  return true;
}

bool TSizablePropPage::TakesDropAt(QPoint screen_point) const {
  // The drop point is in screen coordinates and must be converted to the list's own before the
  // comparison.
  return list_->rect().contains(list_->mapFromGlobal(screen_point));
}

long TSizablePropPage::HandleMessage(const WindowMessage& message) {
  if (message.id != Msg::kDropItems) return 0;
  const CTableDragList* const* payload = message.Payload<const CTableDragList*>();
  // A message without a payload is passed on as null, which OnDropItems turns down.
  return OnDropItems(payload != nullptr ? *payload : nullptr);
}

long TSizablePropPage::OnDropItems(const CTableDragList* payload) {
  TSearchBuilderModel* model = host_->Model();
  // The drop is the program's one payload, which the document may cut down.
  if (payload == nullptr || model == nullptr || payload != &TableDragList() || !isVisible()) {
    return 0;
  }
  CTableDragList& drop = TableDragList();
  if (!TakesDropAt(drop.point)) {
    // A drop on the page but beside the list goes to DropElsewhere, which lets a page take it in
    // another control.
    if (rect().contains(mapFromGlobal(drop.point))) DropElsewhere(drop);
    return 0;
  }
  // Read before CheckDropDataSource, because that call may give the list its name; comparing
  // before and after shows whether the host has a new name to display.
  const bool first = list_->GetDataSourceName().isEmpty();
  if (!list_->CheckDropDataSource(drop.source)) return 0;
  if (first && !list_->GetDataSourceName().isEmpty()) {
    host_->ShowDataSourceName(list_->GetDataSourceName());
  }
  host_->AdoptDataSource(drop.source);
  // Compared after AcceptTables, so the host hears when joins appear or vanish, but not when one
  // is added to others.
  const bool had_joins = model->HasJoins();
  // A further table is joined now, or later (Build Actions checks the joins), or refused.
  const bool accepted = model->AcceptTables(
      drop,
      [this](const std::string& table, CJoinInfo& join) { return host_->PromptJoin(table, join); });
  if (model->HasJoins() != had_joins) host_->JoinsChanged();
  if (accepted) {
    // Old selections go first, so that afterwards the first dropped column alone is selected and
    // shown in the options.
    list_->clearSelection();
    InsertDroppedColumns(drop);
    Modified();
  }
  list_->setFocus();
  return 0;
}

bool TSizablePropPage::AddColumn(const CColumnInfo& column, int index) {
  TInfoBase* info = GetInfo();
  if (info == nullptr) return false;
  // A column may be shown twice on the Record List (as text and as a link, say); the search
  // selects it once.
  auto made = std::make_unique<TColumnInfo>(column);
  // Refers to the object and not to the pointer, so it outlives the move below; `made` itself is
  // null from then on. This relies on the info keeping the object.
  const TColumnInfo& shown = *made;
  const int32_t key = info->AddColumn(std::move(made));
  (void)InsertColumnItem(key, shown, index);
  return true;
}

void TSizablePropPage::InsertDroppedColumns(const CTableDragList& payload) {
  const QPoint point = list_->viewport()->mapFromGlobal(payload.point);
  // A point on the list's frame or scroll bar lies outside the viewport and inserts nothing.
  if (!list_->viewport()->rect().contains(point)) return;
  const int under = list_->ItemFromPoint(point);
  // Over a row the columns go in front of it: three dropped on row 2 land in rows 2, 3 and 4. Over
  // blank space the index is negative and stays so, which appends each one.
  int index = under;
  const int first = under >= 0 ? under : list_->count();
  filling_ = true;
  for (const auto& table : payload.Tables()) {
    for (const auto& column : table->Columns()) {
      // The next column goes behind the last one taken, not behind one the page refused.
      if (AddColumn(*column, index) && index >= 0) ++index;
    }
  }
  // The columns were added to the info one by one without a position, so the order is taken from
  // the list once all rows are in.
  StoreKeyOrder();
  // `first` is the row of the first new column. If none was added at the end of the list, it
  // equals the count and there is no such row to select.
  if (first < list_->count()) list_->item(first)->setSelected(true);
  filling_ = false;
  UpdateColumnOptions();
}

}  // namespace velmo
