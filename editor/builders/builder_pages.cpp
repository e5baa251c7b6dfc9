#include "editor/builders/builder_pages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "editor/builders/builder_dialogs.h"
#include "editor/builders/record_form.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/table_drag_list.h"
#include "editor/framework/pictures.h"
#include "editor/framework/user_interface.h"

namespace velmo {
namespace {
struct OperatorRow {
  FourCC code;
  const char* text;
};
constexpr OperatorRow kOperators[] = {
    {"iseq"_cc, "="},           {"isnt"_cc, "!="},          {"gthn"_cc, ">"},
    {"lthn"_cc, "<"},           {"gteq"_cc, ">="},          {"lteq"_cc, "<="},
    {"cont"_cc, "Contains"},    {"swth"_cc, "Begins with"}, {"ewth"_cc, "Ends with"},
    {"usop"_cc, "User Enters"},
};

bool IsTextOperator(FourCC code) {
  return code == "cont"_cc || code == "swth"_cc || code == "ewth"_cc;
}
int OperatorIndex(FourCC code) {
  for (size_t i = 0; i < std::size(kOperators); ++i) {
    if (kOperators[i].code == code) return static_cast<int>(i);
  }
  return 0;
}

void SetItemEnabled(QComboBox* box, int index, bool enabled) {
  if (auto* model = qobject_cast<QStandardItemModel*>(box->model())) {
    if (QStandardItem* item = model->item(index)) item->setEnabled(enabled);
  }
}
bool IsItemEnabled(QComboBox* box, int index) {
  auto* model = qobject_cast<QStandardItemModel*>(box->model());
  QStandardItem* item = model != nullptr ? model->item(index) : nullptr;
  return item == nullptr || item->isEnabled();
}

QString ItemText(const TColumnInfo& column) { return ToQString(column.table + "." + column.name); }

// Long items ("Link to E-mail Address Stored in Column") must not push the column list aside:
// the boxes take the width the page gives them.
void CompactBoxes(QWidget* area) {
  for (QComboBox* box : area->findChildren<QComboBox*>()) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
  }
}

bool SameText(const std::string& a, const std::string& b) {
  return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) == 0;
}

void FillFieldTypes(QComboBox* box) {
  box->clear();
  for (int16_t type = kFieldText; type <= kFieldRadios; ++type) {
    box->addItem(QString::fromLatin1(FieldTypeText(type)), type);
  }
}

struct DisplayRow {
  FourCC code;
  const char* text;
};
constexpr DisplayRow kDisplays[] = {
    {kShowText, "Normal Text"},
    {kShowDetailLink, "Link to Detail"},
    {kShowUrlLink, "Link to URL Stored in Column"},
    {kShowMailLink, "Link to E-mail Address Stored in Column"},
    {kShowImageFile, "Image: File Name Stored in Column"},
    {kShowImageUrl, "Image: URL Stored in Column"},
    {kShowHtml, "HTML"},
};
constexpr DisplayRow kFormats[] = {
    {FourCC(), "No Formatting"},
    {"date"_cc, "Date"},
    {"time"_cc, "Time"},
    {"stmp"_cc, "Timestamp"},
    {"ncom"_cc, "Number with Commas"},
    {"nnco"_cc, "Number with No Commas"},
    {"ccom"_cc, "Currency with Commas"},
    {"cnco"_cc, "Currency with No Commas"},
};
bool IsNumberFormat(FourCC code) {
  return code == "ncom"_cc || code == "nnco"_cc || code == "ccom"_cc || code == "cnco"_cc;
}

}  // namespace

// --- The column list

CColsListBox::CColsListBox(TSizablePropPage* page, QWidget* parent)
    : CDragandDropListBox(parent), page_(page) {
  SetMultipleSelection(true);
  SetDragOutlineOnFrame(false);
}

int32_t CColsListBox::SelectedKey() const {
  std::vector<int32_t> keys = SelectedKeys();
  return keys.size() == 1 ? keys.front() : -1;
}

std::vector<int32_t> CColsListBox::SelectedKeys() const {
  std::vector<int32_t> keys;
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
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    if (*it < target) --target;
    moved.insert(moved.begin(), {item(*it)->text(), ItemData(*it)});
    delete takeItem(*it);
  }
  clearSelection();
  for (size_t i = 0; i < moved.size(); ++i) {
    int at = InsertItem(target + static_cast<int>(i), moved[i].first, moved[i].second);
    item(at)->setSelected(true);
  }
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
  CTableDragList& payload = TableDragList();
  payload.RemoveAll();
  payload.point = screen_point;
  // The columns come from the builder's data source, which the drop must not change.
  payload.source = page_->DataSource();
  CTableInfo* entry = nullptr;
  for (int32_t key : keys) {
    TColumnInfo* column = info->FindColumn(key);
    if (column == nullptr) continue;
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
  if (!page_->DeleteSelectedColumns()) return 0;
  return 0;
}

// --- The Order By list

COrderbyListBox::COrderbyListBox(QWidget* parent) : CDragandDropListBox(parent) {
  SetMultipleSelection(true);
  SetDragOutlineOnFrame(false);
  custom_column_entry = false;
}

void COrderbyListBox::Reload() {
  clear();
  if (records_ == nullptr) return;
  const QIcon up = LoadIcon(Icon::kSortAscending);
  const QIcon down = LoadIcon(Icon::kSortDescending);
  for (const TSortColumn& entry : records_->SortColumns()) {
    const TColumnInfo* column = records_->FindColumn(entry.key);
    if (column == nullptr) continue;
    int at = AddItem(ItemText(*column), static_cast<quintptr>(entry.key));
    item(at)->setIcon(entry.direction == 2 ? down : up);
  }
}

void COrderbyListBox::ToggleDirection(int index) {
  if (records_ == nullptr || index < 0 || index >= count()) return;
  TSortColumn* entry = records_->FindSortColumn(static_cast<int32_t>(ItemData(index)));
  if (entry == nullptr) return;
  entry->direction = entry->direction == 2 ? 1 : 2;
  Reload();
  item(index)->setSelected(true);
  if (on_changed) on_changed();
}

void COrderbyListBox::mousePressEvent(QMouseEvent* event) {
  // A click on an entry's picture turns its direction round; any click also selects.
  const QPoint point = event->position().toPoint();
  const int index = ItemFromPoint(point);
  if (event->button() == Qt::LeftButton && index >= 0 && point.x() > 0 && point.x() < 20) {
    ToggleDirection(index);
  }
  CDragandDropListBox::mousePressEvent(event);
}

long COrderbyListBox::OnDeleteSelection(int question_id) {
  (void)question_id;
  if (records_ == nullptr || selectedItems().isEmpty()) return 0;
  if (!(QApplication::keyboardModifiers() & Qt::ControlModifier) &&
      ShowMessage(QStringLiteral("Do you want to delete all of the selected columns?"),
                  MessageButtons::kYesNo, MessageIcon::kWarning, this) != Answer::kYes) {
    return 0;
  }
  for (int i = 0; i < count(); ++i) {
    if (item(i)->isSelected()) records_->RemoveSort(static_cast<int32_t>(ItemData(i)));
  }
  Reload();
  if (on_changed) on_changed();
  return 0;
}

void COrderbyListBox::MoveSelectedItems(int to_index) {
  if (records_ == nullptr || count() == 0) return;
  std::vector<TSortColumn> entries = records_->SortColumns();
  int target = to_index >= 0 && to_index <= count() ? to_index : count();
  std::vector<TSortColumn> moved, kept;
  for (int i = 0; i < count() && i < static_cast<int>(entries.size()); ++i) {
    if (item(i)->isSelected()) {
      moved.push_back(entries[i]);
      if (i < target) --target;
    } else {
      kept.push_back(entries[i]);
    }
  }
  if (moved.empty()) return;
  kept.insert(kept.begin() + std::min<size_t>(target, kept.size()), moved.begin(), moved.end());
  records_->sort = kept;
  Reload();
  for (size_t i = 0; i < moved.size(); ++i) item(target + static_cast<int>(i))->setSelected(true);
  if (on_changed) on_changed();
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
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!filling_) UpdateColumnOptions();
  });
}

void TSizablePropPage::RefreshControls() {
  ReloadColumnList();
  UpdateColumnOptions();
}

void TSizablePropPage::OnSetActive() {
  filling_ = true;
  list_->clearSelection();
  filling_ = false;
  UpdateColumnOptions();
}

void TSizablePropPage::SetDataSourceName(const QString& name) { list_->SetDataSourceName(name); }

const CDSPref* TSizablePropPage::DataSource() const {
  TSearchBuilderModel* model = host_->Model();
  return model != nullptr && !model->Definition().IsEmpty() ? &model->Definition() : nullptr;
}

TColumnInfo* TSizablePropPage::SelectedColumn() const {
  TInfoBase* info = GetInfo();
  int32_t key = list_->SelectedKey();
  return info != nullptr && key >= 0 ? info->FindColumn(key) : nullptr;
}

int32_t TSizablePropPage::InsertColumnItem(int32_t key, const TColumnInfo& column, int index) {
  return list_->InsertItem(index < 0 ? list_->count() : index, ItemText(column),
                           static_cast<quintptr>(key));
}

void TSizablePropPage::ReloadColumnList() {
  TInfoBase* info = GetInfo();
  if (info == nullptr) return;
  filling_ = true;
  list_->clear();
  for (int32_t key : info->KeyOrder()) {
    if (const TColumnInfo* column = info->FindColumn(key)) (void)InsertColumnItem(key, *column, -1);
  }
  filling_ = false;
}

void TSizablePropPage::StoreKeyOrder() {
  if (TInfoBase* info = GetInfo()) info->KeyOrder() = list_->Keys();
}

int TSizablePropPage::SearchStartIndex(bool from_top, int* position) const {
  QList<QListWidgetItem*> selected = list_->selectedItems();
  const bool one = !from_top && selected.size() == 1;
  *position = one ? std::max(0, TitleEdit()->cursorPosition()) : 0;
  if (one && TitleEdit()->hasSelectedText()) *position = TitleEdit()->selectionStart();
  return one ? list_->row(selected.front()) : 0;
}

void TSizablePropPage::SelectFieldMatch(FindField field, int index, int position, int length) {
  if (field != FindField::kMaximum) {
    if (index < 0 || index >= list_->count()) return;
    list_->clearSelection();
    list_->item(index)->setSelected(true);
    list_->scrollToItem(list_->item(index));
    UpdateColumnOptions();
  }
  QLineEdit* edit = FindEdit(field);
  if (edit == nullptr) return;
  edit->setFocus();
  edit->setSelection(position, length);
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
  if (stored == nullptr) return;
  *stored = ToUtf8(text);
  QLineEdit* edit = FindEdit(field);
  if (edit != nullptr && list_->SelectedKey() == key) {
    filling_ = true;
    edit->setText(text);
    filling_ = false;
  }
  Modified();
}

bool TSizablePropPage::CanRunBuilderCommand(Command id) const {
  if (GetInfo() == nullptr) return false;
  switch (id) {
    case Command::kBuilderHeaderHtml:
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

bool TSizablePropPage::CanMoveSelection(int step) const {
  const CDragandDropListBox* list = MovingList();
  const auto [first, last] = SelectedRange(*list);
  if (first < 0) return false;
  return step < 0 ? first > 0 : last < list->count() - 1;
}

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
  for (THtmlButton& button : info->buttons) buttons.push_back(&button);
  CButtonTitlesDlg dialog(std::move(buttons), this);
  if (RunModal(dialog) == QDialog::Accepted) Modified();
}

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
  if (!(QApplication::keyboardModifiers() & Qt::ControlModifier) &&
      ShowMessage(QStringLiteral("Do you want to delete all of the selected columns?"),
                  MessageButtons::kYesNo, MessageIcon::kWarning, this) != Answer::kYes) {
    return false;
  }
  filling_ = true;
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) (void)DeleteColumn(*it);
  filling_ = false;
  StoreKeyOrder();
  model->PruneTables();
  if (model->ResetIfEmpty()) {
    host_->ReleaseDataSource();
    list_->SetDataSourceName({});
  }
  UpdateColumnOptions();
  list_->setFocus();
  return true;
}

bool TSizablePropPage::TakesDropAt(QPoint screen_point) const {
  return list_->rect().contains(list_->mapFromGlobal(screen_point));
}

long TSizablePropPage::HandleMessage(const WindowMessage& message) {
  if (message.id != Msg::kDropItems) return 0;
  const CTableDragList* const* payload = message.Payload<const CTableDragList*>();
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
    if (rect().contains(mapFromGlobal(drop.point))) DropElsewhere(drop);
    return 0;
  }
  const bool first = list_->GetDataSourceName().isEmpty();
  if (!list_->CheckDropDataSource(drop.source)) return 0;
  if (first && !list_->GetDataSourceName().isEmpty()) {
    host_->ShowDataSourceName(list_->GetDataSourceName());
  }
  host_->AdoptDataSource(drop.source);
  const bool had_joins = model->HasJoins();
  // A further table is joined now, or later (Build Actions checks the joins), or refused.
  const bool accepted = model->AcceptTables(
      drop,
      [this](const std::string& table, CJoinInfo& join) { return host_->PromptJoin(table, join); });
  if (model->HasJoins() != had_joins) host_->JoinsChanged();
  if (accepted) {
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
  const TColumnInfo& shown = *made;
  const int32_t key = info->AddColumn(std::move(made));
  (void)InsertColumnItem(key, shown, index);
  return true;
}

void TSizablePropPage::InsertDroppedColumns(const CTableDragList& payload) {
  const QPoint point = list_->viewport()->mapFromGlobal(payload.point);
  if (!list_->viewport()->rect().contains(point)) return;
  const int under = list_->ItemFromPoint(point);
  int index = under;
  const int first = under >= 0 ? under : list_->count();
  filling_ = true;
  for (const auto& table : payload.Tables()) {
    for (const auto& column : table->Columns()) {
      // The next column goes behind the last one taken, not behind one the page refused.
      if (AddColumn(*column, index) && index >= 0) ++index;
    }
  }
  StoreKeyOrder();
  if (first < list_->count()) list_->item(first)->setSelected(true);
  filling_ = false;
  UpdateColumnOptions();
}

// --- The Search page

TSearchPropPage::TSearchPropPage(IBuilderPageHost* host, QWidget* parent)
    : TSizablePropPage(host, QStringLiteral("&Search Columns:"), parent) {
  setObjectName(QStringLiteral("Search"));
  auto* form = new QFormLayout(options_);
  title = new QLineEdit(options_);
  title->setMaxLength(kBuilderRecordTextLimit);
  form->addRow(QStringLiteral("Field &Title:"), title);
  op = new QComboBox(options_);
  for (const OperatorRow& row : kOperators) op->addItem(QString::fromLatin1(row.text));
  form->addRow(QStringLiteral("O&perator:"), op);
  auto* radios = new QHBoxLayout;
  user_enters = new QRadioButton(QStringLiteral("&User enters value"), options_);
  fixed = new QRadioButton(QStringLiteral("Fi&xed value"), options_);
  radios->addWidget(user_enters);
  radios->addWidget(fixed);
  form->addRow(radios);
  type_label = new QLabel(QStringLiteral("Field T&ype:"), options_);
  type = new QComboBox(options_);
  type_label->setBuddy(type);
  form->addRow(type_label, type);
  value = new QPlainTextEdit(options_);
  form->addRow(value);
  include_empty = new QCheckBox(QStringLiteral("In&clude in criteria if value is empty"), options_);
  form->addRow(include_empty);
  ColourEdits(options_);
  CompactBoxes(options_);

  connect(title, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (filling_) return;
    if (TColumnInfo* column = SelectedColumn()) {
      column->title = ToUtf8(text);
      Modified();
    }
  });
  connect(op, &QComboBox::activated, this, [this](int index) { OnOperatorChosen(index); });
  connect(fixed, &QRadioButton::clicked, this, [this] { OnFixedValue(); });
  connect(user_enters, &QRadioButton::clicked, this, [this] { OnUserEntersValue(); });
  connect(type, &QComboBox::activated, this, [this](int index) { OnFieldTypeChange(index); });
  connect(value, &QPlainTextEdit::textChanged, this, [this] {
    if (filling_) return;
    TColumnInfo* column = SelectedColumn();
    if (column == nullptr || column->user_enters != 0) return;
    std::string text = ToUtf8(value->toPlainText());
    if (text.size() > kBuilderRecordTextLimit) {
      // What the record cannot hold is not taken.
      text.resize(kBuilderRecordTextLimit);
      filling_ = true;
      value->setPlainText(ToQString(text));
      value->moveCursor(QTextCursor::End);
      filling_ = false;
    }
    column->fixed_value = text;
    Modified();
  });
  connect(include_empty, &QCheckBox::clicked, this, [this](bool on) {
    if (TColumnInfo* column = SelectedColumn()) {
      include_state_ = on ? 1 : 0;
      column->include_empty = include_state_;
      Modified();
    }
  });
  FillFieldTypes(type);
  ClearColumnOptions();
}

TInfoBase* TSearchPropPage::GetInfo() const {
  return host_->Model() != nullptr ? &host_->Model()->Search() : nullptr;
}

bool TSearchPropPage::DeleteColumn(int32_t key) {
  if (host_->Model() == nullptr) return false;
  host_->Model()->Search().criteria_elements.erase(key);
  return TSizablePropPage::DeleteColumn(key);
}

void TSearchPropPage::ClearColumnOptions() {
  filling_ = true;
  const bool one = list_->SelectedKey() >= 0;
  title->setEnabled(one);
  op->setEnabled(one);
  if (!one) {
    title->clear();
    value->clear();
    for (QWidget* control :
         std::initializer_list<QWidget*>{user_enters, fixed, type, value, include_empty}) {
      control->setEnabled(false);
    }
    op->setCurrentIndex(-1);
    type->setCurrentIndex(-1);
    include_empty->setChecked(false);
    user_enters->setAutoExclusive(false);
    user_enters->setChecked(false);
    fixed->setChecked(false);
    user_enters->setAutoExclusive(true);
  }
  filling_ = false;
}

void TSearchPropPage::GreyTextOperators(const TColumnInfo* column) {
  const bool text = column != nullptr && column->IsTextType();
  for (int i = 0; i < op->count(); ++i) {
    if (IsTextOperator(kOperators[i].code)) SetItemEnabled(op, i, text);
  }
}

void TSearchPropPage::UpdateColumnOptions() {
  ClearColumnOptions();
  TColumnInfo* column = SelectedColumn();
  if (column == nullptr) return;
  filling_ = true;
  title->setText(ToQString(column->title));
  FourCC code = column->op;
  if (code == "noop"_cc) code = column->IsTextType() ? "swth"_cc : "iseq"_cc;
  SetItemEnabled(op, OperatorIndex(kUserOperator), column->user_enters != 0);
  GreyTextOperators(column);
  op->setCurrentIndex(OperatorIndex(code));
  previous_operator_ = op->currentIndex();
  filling_ = false;
  UpdateValueControls(*column);
}

void TSearchPropPage::UpdateValueControls(TColumnInfo& column) {
  filling_ = true;
  GreyTextOperators(&column);
  const bool text_operator = IsTextOperator(kOperators[std::max(0, op->currentIndex())].code);
  user_enters->setEnabled(true);
  fixed->setEnabled(true);
  type->setEnabled(true);
  include_state_ = column.include_empty;
  if (column.user_enters != 0) {
    user_enters->setChecked(true);
    type_label->setText(QStringLiteral("Field T&ype:"));
    FillFieldTypes(type);
    type->setCurrentIndex(std::max(0, column.input_kind));
    value->clear();
    value->setEnabled(false);
    include_empty->setEnabled(!text_operator);
    if (text_operator) include_state_ = 0;
  } else {
    fixed->setChecked(true);
    type_label->setText(QStringLiteral("Va&lue:"));
    type->clear();
    for (int16_t source = kValueEntered; source <= kValueMethod; ++source) {
      type->addItem(QString::fromLatin1(ValueSourceText(source)), source);
    }
    type->setCurrentIndex(std::clamp<int>(column.value_source, 0, kValueMethod));
    const bool typed =
        column.value_source >= kValueEntered && column.value_source <= kValueSqlStatement;
    value->setEnabled(typed);
    value->setPlainText(typed ? ToQString(column.fixed_value) : QString());
    include_empty->setEnabled(false);
    include_state_ = text_operator ? 0 : 1;
  }
  include_empty->setChecked(include_state_ != 0);
  column.include_empty = include_state_;
  filling_ = false;
}

void TSearchPropPage::OnOperatorChosen(int index) {
  TColumnInfo* column = SelectedColumn();
  if (column == nullptr || index < 0 || index >= op->count()) return;
  if (!IsItemEnabled(op, index)) {
    // A greyed operator cannot be chosen: the previous one stays.
    op->setCurrentIndex(previous_operator_);
    return;
  }
  previous_operator_ = index;
  column->op = kOperators[index].code;
  UpdateValueControls(*column);
  Modified();
}

void TSearchPropPage::OnFixedValue() {
  TColumnInfo* column = SelectedColumn();
  if (column == nullptr || column->user_enters == 0) return;
  column->user_enters = 0;
  if (column->op == kUserOperator) column->op = "iseq"_cc;
  saved_include_state_ = include_state_;
  column->value_source = kValueEntered;
  UpdateColumnOptions();
  Modified();
}

void TSearchPropPage::OnUserEntersValue() {
  TColumnInfo* column = SelectedColumn();
  if (column == nullptr || column->user_enters != 0) return;
  column->user_enters = 1;
  column->value_source = kValueEntered;
  column->fixed_value.clear();
  column->include_empty = saved_include_state_;
  UpdateColumnOptions();
  Modified();
}

void TSearchPropPage::OnFieldTypeChange(int index) {
  TColumnInfo* column = SelectedColumn();
  if (column == nullptr || index < 0) return;
  if (column->user_enters != 0) {
    column->input_kind = index;
    // The field's wizard opens at once; even a cancelled one counts as an edit.
    (void)RunFieldWizard(index, column->text, column->checkbox, column->values, this);
  } else {
    column->value_source = index;
    column->fixed_value =
        index <= kValueSqlStatement ? std::string() : ValueSourceTag(static_cast<int16_t>(index));
  }
  Modified();
  UpdateValueControls(*column);
}

bool TSearchPropPage::CanEditFieldProperties() const {
  const TColumnInfo* column = SelectedColumn();
  return column != nullptr && column->user_enters != 0;
}

void TSearchPropPage::OnFieldProperties() {
  TColumnInfo* column = SelectedColumn();
  if (column == nullptr || column->user_enters == 0) return;
  if (RunFieldWizard(column->input_kind, column->text, column->checkbox, column->values, this)) {
    Modified();
  }
}

// --- Display and format

TDisplayOptions::TDisplayOptions(QWidget* parent, QFormLayout* form, bool with_detail_link)
    : with_detail_link_(with_detail_link) {
  display = new QComboBox(parent);
  for (const DisplayRow& row : kDisplays) {
    if (row.code == kShowDetailLink && !with_detail_link) continue;
    display->addItem(QString::fromLatin1(row.text), row.code.Value());
  }
  form->addRow(QStringLiteral("Dis&play As:"), display);
  image_path = new QLineEdit(parent);
  image_path->setMaxLength(kBuilderRecordTextLimit);
  form->addRow(QStringLiteral("&Image Path:"), image_path);
  format = new QComboBox(parent);
  for (const DisplayRow& row : kFormats) {
    format->addItem(QString::fromLatin1(row.text), row.code.Value());
  }
  form->addRow(QStringLiteral("&Format As:"), format);
  decimals = new QLineEdit(parent);
  decimals->setMaxLength(kBuilderDecimalsLimit);
  form->addRow(QStringLiteral("Deci&mals:"), decimals);
  line_breaks = new QCheckBox(QStringLiteral("Add HTML line brea&ks"), parent);
  form->addRow(line_breaks);
}

bool TDisplayOptions::TakesFormat(FourCC display_format) const {
  return display_format == kShowText || (with_detail_link_ && display_format == kShowDetailLink);
}

void TDisplayOptions::Connect(QObject* page, const std::function<TColumnInfo*()>& shown,
                              const std::function<void()>& edited) {
  auto edit = [this, shown, edited](auto change, bool reload) {
    TColumnInfo* column = shown();
    if (column == nullptr) return;
    change(*column);
    if (reload) Load(column);
    edited();
  };
  QObject::connect(display, &QComboBox::activated, page, [this, edit](int index) {
    edit(
        [this, index](TColumnInfo& column) {
          column.display_format = FourCC(display->itemData(std::max(0, index)).toUInt());
        },
        true);
  });
  QObject::connect(format, &QComboBox::activated, page, [this, edit](int index) {
    edit(
        [this, index](TColumnInfo& column) {
          const FourCC chosen(format->itemData(std::max(0, index)).toUInt());
          const bool currency = chosen == "ccom"_cc || chosen == "cnco"_cc;
          const bool was_currency =
              column.value_format == "ccom"_cc || column.value_format == "cnco"_cc;
          // Money shows two places unless the user says otherwise.
          if (currency && !was_currency) column.decimals = "2";
          column.value_format = chosen;
        },
        true);
  });
  QObject::connect(image_path, &QLineEdit::textEdited, page, [edit](const QString& text) {
    edit([&text](TColumnInfo& column) { column.image_path = ToUtf8(text); }, false);
  });
  QObject::connect(decimals, &QLineEdit::textEdited, page, [edit](const QString& text) {
    edit([&text](TColumnInfo& column) { column.decimals = ToUtf8(text); }, false);
  });
  QObject::connect(line_breaks, &QCheckBox::clicked, page, [edit](bool on) {
    edit([on](TColumnInfo& column) { column.multi_line_encoding = on ? 1 : 0; }, false);
  });
}

void TDisplayOptions::Clear() {
  display->setCurrentIndex(-1);
  format->setCurrentIndex(-1);
  image_path->clear();
  decimals->clear();
  line_breaks->setChecked(false);
  for (QWidget* control :
       std::initializer_list<QWidget*>{display, image_path, format, decimals, line_breaks}) {
    control->setEnabled(false);
  }
}

void TDisplayOptions::Load(TColumnInfo* column) {
  if (column == nullptr) {
    Clear();
    return;
  }
  const FourCC shown = column->display_format;
  const int index = display->findData(shown.Value());
  display->setEnabled(true);
  display->setCurrentIndex(std::max(0, index));
  image_path->setEnabled(shown == kShowImageFile);
  image_path->setText(shown == kShowImageFile ? ToQString(column->image_path) : QString());
  const bool formatted = TakesFormat(shown);
  format->setEnabled(formatted);
  if (formatted) {
    format->setCurrentIndex(std::max(0, format->findData(column->value_format.Value())));
  } else {
    format->setCurrentIndex(-1);
    column->value_format = FourCC();
  }
  const bool places = formatted && IsNumberFormat(column->value_format);
  decimals->setEnabled(places);
  decimals->setText(places ? ToQString(column->decimals) : QString());
  const bool breaks =
      (shown == kShowText || shown == kShowHtml) && column->value_format == FourCC();
  line_breaks->setEnabled(breaks);
  line_breaks->setChecked(breaks && column->multi_line_encoding != 0);
}

// --- The Record List page

TRecordsPropPage::TRecordsPropPage(IBuilderPageHost* host, QWidget* parent)
    : TSizablePropPage(host, QStringLiteral("&Display Columns:"), parent) {
  setObjectName(QStringLiteral("Record List"));
  // The Order By list stands below the display columns.
  auto* left = static_cast<QVBoxLayout*>(columns_->itemAt(0)->layout());
  auto* order_label = new QLabel(QStringLiteral("Order &By:"), this);
  left->addWidget(order_label);
  order_by = new COrderbyListBox(this);
  order_label->setBuddy(order_by);
  order_by->on_changed = [this] { Modified(); };
  left->addWidget(order_by, 1);

  auto* column = new QVBoxLayout(options_);
  auto* form = new QFormLayout;
  title = new QLineEdit(options_);
  title->setMaxLength(kBuilderRecordTextLimit);
  form->addRow(QStringLiteral("Field &Title:"), title);
  column->addLayout(form);
  display_owner_ = std::make_unique<TDisplayOptions>(options_, form, true);
  display = display_owner_.get();
  auto* maximum = new QGroupBox(QStringLiteral("Maximum Matches"), options_);
  auto* grid = new QFormLayout(maximum);
  limit = new QRadioButton(QStringLiteral("&Limit to:"), maximum);
  limit_count = new QLineEdit(maximum);
  limit_count->setValidator(new QIntValidator(1, 999999, limit_count));
  grid->addRow(limit, limit_count);
  no_maximum = new QRadioButton(QStringLiteral("&No Maximum"), maximum);
  grid->addRow(no_maximum);
  multiple_pages = new QCheckBox(QStringLiteral("Show &Multiple Pages If Limit Exceeded"), maximum);
  grid->addRow(multiple_pages);
  column->addWidget(maximum);
  column->addStretch();
  CompactBoxes(options_);

  connect(title, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (filling_) return;
    if (TColumnInfo* selected = SelectedColumn()) {
      selected->title = ToUtf8(text);
      Modified();
    }
  });
  display->Connect(
      this, [this] { return SelectedColumn(); }, [this] { Modified(); });
  connect(limit, &QRadioButton::clicked, this, [this] { OnLimitTo(); });
  connect(no_maximum, &QRadioButton::clicked, this, [this] { OnNoMaximum(); });
  connect(limit_count, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (host_->Model() == nullptr) return;
    // As typed: a text that is no number is no maximum yet.
    host_->Model()->Records().max_matches =
        std::max(0, static_cast<int>(std::strtol(ToUtf8(text).c_str(), nullptr, 10)));
    Modified();
  });
  connect(multiple_pages, &QCheckBox::clicked, this, [this](bool on) {
    if (host_->Model() == nullptr) return;
    host_->Model()->Records().show_multiple_pages = on ? 1 : 0;
    Modified();
  });
  UpdateColumnOptions();
}

TInfoBase* TRecordsPropPage::GetInfo() const {
  return host_->Model() != nullptr ? &host_->Model()->Records() : nullptr;
}

void TRecordsPropPage::SetDataSourceName(const QString& name) {
  TSizablePropPage::SetDataSourceName(name);
  order_by->SetDataSourceName(name);
}

void TRecordsPropPage::RefreshControls() {
  TSizablePropPage::RefreshControls();
  order_by->SetModel(host_->Model() != nullptr ? &host_->Model()->Records() : nullptr);
  order_by->Reload();
  TSearchBuilderModel* model = host_->Model();
  if (model == nullptr) return;
  filling_ = true;
  const TRecordsInfo& records = model->Records();
  const bool limited = records.max_matches > 0;
  limit->setChecked(limited);
  no_maximum->setChecked(!limited);
  limit_count->setText(limited ? QString::number(records.max_matches) : QString());
  limit_count->setEnabled(limited);
  multiple_pages->setChecked(limited && records.show_multiple_pages != 0);
  multiple_pages->setEnabled(limited);
  filling_ = false;
}

bool TRecordsPropPage::DeleteColumn(int32_t key) {
  const bool removed = TSizablePropPage::DeleteColumn(key);
  order_by->Reload();
  return removed;
}

void TRecordsPropPage::UpdateColumnOptions() {
  TColumnInfo* column = SelectedColumn();
  filling_ = true;
  title->setEnabled(column != nullptr);
  title->setText(column != nullptr ? ToQString(column->title) : QString());
  display->Load(column);
  filling_ = false;
}

void TRecordsPropPage::OnLimitTo() {
  if (host_->Model() == nullptr) return;
  limit_count->setEnabled(true);
  multiple_pages->setEnabled(true);
  limit_count->setFocus();
  limit_count->selectAll();
  Modified();
}

void TRecordsPropPage::OnNoMaximum() {
  if (host_->Model() == nullptr) return;
  TRecordsInfo& records = host_->Model()->Records();
  records.max_matches = 0;
  records.show_multiple_pages = 0;
  ShowNoMaximum();
  Modified();
}

void TRecordsPropPage::ShowNoMaximum() {
  filling_ = true;
  no_maximum->setChecked(true);
  limit_count->clear();
  limit_count->setEnabled(false);
  multiple_pages->setChecked(false);
  multiple_pages->setEnabled(false);
  filling_ = false;
}

void TRecordsPropPage::OnKillActive() {
  // A limit that was chosen but never given is no limit.
  TSearchBuilderModel* model = host_->Model();
  if (model != nullptr && model->Records().max_matches <= 0 && limit->isChecked()) {
    model->Records().show_multiple_pages = 0;
    ShowNoMaximum();
  }
}

QLineEdit* TRecordsPropPage::FindEdit(FindField field) const {
  switch (field) {
    case FindField::kTitle:
      return title;
    case FindField::kImagePath:
      return display->image_path;
    case FindField::kDecimals:
      return display->decimals;
    case FindField::kMaximum:
      return limit_count;
  }
  return nullptr;
}

void TRecordsPropPage::ReplaceField(FindField field, int index, const QString& text) {
  if (field != FindField::kMaximum) return TSizablePropPage::ReplaceField(field, index, text);
  if (host_->Model() == nullptr) return;
  // As typed: a text that is no number is no maximum.
  TRecordsInfo& records = host_->Model()->Records();
  records.max_matches =
      std::max(0, static_cast<int>(std::strtol(ToUtf8(text).c_str(), nullptr, 10)));
  RefreshControls();
  Modified();
}

CDragandDropListBox* TRecordsPropPage::MovingList() const {
  return order_by->hasFocus() ? static_cast<CDragandDropListBox*>(order_by) : list_;
}

bool TRecordsPropPage::TakesDropAt(QPoint screen_point) const {
  return !order_by->rect().contains(order_by->mapFromGlobal(screen_point)) &&
         TSizablePropPage::TakesDropAt(screen_point);
}

void TRecordsPropPage::DropElsewhere(const CTableDragList& payload) {
  const QPoint point = order_by->viewport()->mapFromGlobal(payload.point);
  if (!order_by->viewport()->rect().contains(point) || host_->Model() == nullptr) return;
  if (!order_by->CheckDropDataSource(payload.source)) return;
  TRecordsInfo& records = host_->Model()->Records();
  const int under = order_by->ItemFromPoint(point);
  size_t index = under >= 0 ? static_cast<size_t>(under) : records.sort.size();
  bool any = false;
  bool told_missing = false;
  // Records are sorted by the columns they show, each once.
  for (const auto& table : payload.Tables()) {
    for (const auto& column : table->Columns()) {
      int32_t key = 0;
      if (records.FindColumnByName(column->GetQualifiedName(), column->GetName(), &key) ==
          nullptr) {
        if (!told_missing) {
          ShowMessage(QStringLiteral("Columns dragged into the \"Order By\" list must\nalready be "
                                     "in the \"Display Columns\" list."),
                      MessageButtons::kOk, MessageIcon::kInformation, this);
          told_missing = true;
        }
        continue;
      }
      const bool sorted = std::any_of(records.sort.begin(), records.sort.end(), [&](auto& entry) {
        const TColumnInfo* by = records.FindColumn(entry.key);
        return by != nullptr && SameText(by->GetQualifiedTable(), column->GetQualifiedName()) &&
               SameText(by->name, column->GetName());
      });
      if (sorted) {
        ShowMessage(QStringLiteral("Columns dragged into the \"Order By\" list must be\nunique in "
                                   "the \"Order By\" list."),
                    MessageButtons::kOk, MessageIcon::kInformation, this);
        continue;
      }
      index = std::min(index, records.sort.size());
      records.sort.insert(records.sort.begin() + static_cast<std::ptrdiff_t>(index), {key, 1});
      ++index;
      any = true;
    }
  }
  order_by->Reload();
  order_by->setFocus();
  if (any) Modified();
}

// --- The Details page

TDetailsPropPage::TDetailsPropPage(IBuilderPageHost* host, QWidget* parent)
    : TSizablePropPage(host, QStringLiteral("&Display Columns:"), parent) {
  setObjectName(QStringLiteral("Record Detail"));
  auto* column = new QVBoxLayout(options_);
  auto* form = new QFormLayout;
  title = new QLineEdit(options_);
  title->setMaxLength(kBuilderRecordTextLimit);
  form->addRow(QStringLiteral("Field &Title:"), title);
  allow_update = new QCheckBox(QStringLiteral("Allow &Update :"), options_);
  field_type = new QComboBox(options_);
  FillFieldTypes(field_type);
  form->addRow(allow_update);
  form->addRow(QStringLiteral("Field T&ype:"), field_type);
  column->addLayout(form);
  display_owner_ = std::make_unique<TDisplayOptions>(options_, form, false);
  display = display_owner_.get();
  auto* record = new QGroupBox(QStringLiteral("Record Options "), this);
  auto* record_row = new QHBoxLayout(record);
  allow_delete = new QCheckBox(QStringLiteral("Allow Delete of &Record From:"), record);
  delete_table = new QComboBox(record);
  record_row->addWidget(allow_delete);
  record_row->addWidget(delete_table, 1);
  column->addStretch();
  CompactBoxes(this);
  // Deleting concerns the record, not a column: below the whole page.
  outer_->addWidget(record);

  connect(title, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (filling_) return;
    if (TColumnInfo* selected = SelectedColumn()) {
      selected->title = ToUtf8(text);
      Modified();
    }
  });
  connect(allow_update, &QCheckBox::clicked, this, [this](bool on) {
    TColumnInfo* selected = SelectedColumn();
    if (selected == nullptr) return;
    selected->allow_update = on ? 1 : 0;
    Modified();
    UpdateColumnOptions();
  });
  connect(field_type, &QComboBox::activated, this, [this](int index) {
    TColumnInfo* selected = SelectedColumn();
    if (selected == nullptr || index < 0) return;
    selected->input_kind = index;
    (void)RunFieldWizard(index, selected->text, selected->checkbox, selected->values, this, true);
    Modified();
  });
  display->Connect(
      this, [this] { return SelectedColumn(); }, [this] { Modified(); });
  connect(allow_delete, &QCheckBox::clicked, this, [this](bool on) {
    if (host_->Model() == nullptr) return;
    TDetailsInfo& details = host_->Model()->Details();
    details.allow_delete = on && details.HasColumns() ? 1 : 0;
    if (details.allow_delete != 0 && details.delete_table.empty()) {
      if (delete_table->currentIndex() < 0 && delete_table->count() > 0) {
        delete_table->setCurrentIndex(0);
      }
      details.delete_table = ToUtf8(delete_table->currentText());
    }
    delete_table->setEnabled(details.allow_delete != 0);
    Modified();
  });
  connect(delete_table, &QComboBox::activated, this, [this] {
    if (host_->Model() == nullptr) return;
    host_->Model()->Details().delete_table = ToUtf8(delete_table->currentText());
    Modified();
  });
  UpdateColumnOptions();
}

TInfoBase* TDetailsPropPage::GetInfo() const {
  return host_->Model() != nullptr ? &host_->Model()->Details() : nullptr;
}

void TDetailsPropPage::RefreshControls() {
  TSizablePropPage::RefreshControls();
  FillDeleteTables();
}

void TDetailsPropPage::FillDeleteTables() {
  if (host_->Model() == nullptr) return;
  const TDetailsInfo& details = host_->Model()->Details();
  std::vector<std::string> tables;
  details.CollectTables(tables);
  filling_ = true;
  delete_table->clear();
  for (const std::string& table : tables) delete_table->addItem(ToQString(table));
  // The choice is the table by its whole name.
  delete_table->setCurrentIndex(
      delete_table->findText(ToQString(details.delete_table), Qt::MatchFixedString));
  allow_delete->setEnabled(details.HasColumns());
  allow_delete->setChecked(details.allow_delete != 0);
  delete_table->setEnabled(details.allow_delete != 0);
  filling_ = false;
}

bool TDetailsPropPage::AddColumn(const CColumnInfo& column, int index) {
  TInfoBase* info = GetInfo();
  if (info == nullptr) return false;
  if (info->ContainsCatalogColumn(column)) {
    ShowMessage(QStringLiteral("Columns dragged into the list must be unique in the list."),
                MessageButtons::kOk, MessageIcon::kInformation, this);
    return false;
  }
  if (!TSizablePropPage::AddColumn(column, index)) return false;
  FillDeleteTables();
  return true;
}

bool TDetailsPropPage::DeleteColumn(int32_t key) {
  if (host_->Model() == nullptr) return false;
  host_->Model()->Details().input_fields.erase(key);
  const bool removed = TSizablePropPage::DeleteColumn(key);
  FillDeleteTables();
  return removed;
}

void TDetailsPropPage::UpdateColumnOptions() {
  TColumnInfo* column = SelectedColumn();
  filling_ = true;
  title->setEnabled(column != nullptr);
  title->setText(column != nullptr ? ToQString(column->title) : QString());
  allow_update->setEnabled(column != nullptr);
  allow_update->setChecked(column != nullptr && column->allow_update != 0);
  const bool updatable = column != nullptr && column->allow_update != 0;
  field_type->setEnabled(updatable);
  field_type->setCurrentIndex(updatable ? std::max(0, column->input_kind) : -1);
  // An updatable column is shown as its field: it drops the display options of the others.
  if (updatable) {
    column->display_format = kShowText;
    column->value_format = FourCC();
    column->decimals.clear();
    column->multi_line_encoding = 0;
    display->Clear();
  } else {
    display->Load(column);
  }
  filling_ = false;
  // Showing a column takes its title from the edit, which counts as an edit of the page.
  if (column != nullptr) Modified();
}

QLineEdit* TDetailsPropPage::FindEdit(FindField field) const {
  return field == FindField::kTitle       ? title
         : field == FindField::kImagePath ? display->image_path
         : field == FindField::kDecimals  ? display->decimals
                                          : nullptr;
}

bool TDetailsPropPage::CanEditFieldProperties() const {
  const TColumnInfo* column = SelectedColumn();
  return column != nullptr && column->allow_update != 0;
}

void TDetailsPropPage::OnFieldProperties() {
  TColumnInfo* column = SelectedColumn();
  if (column == nullptr || column->allow_update == 0) return;
  if (RunFieldWizard(column->input_kind, column->text, column->checkbox, column->values, this,
                     true)) {
    Modified();
  }
}

}  // namespace velmo
