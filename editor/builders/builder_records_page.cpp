/*
 * Keeps the record list's page in step with its model: the sort entries and their direction, the
 * options of the selected display column, and the limit on matches. User changes go straight into
 * the TRecordsInfo of the host's model and are then reported through Modified, for the Order By
 * list by way of on_changed. Sort entries refer to display columns by key, so the Order By list is
 * rebuilt after a change to either. RefreshControls hands that list its model pointer and has to
 * run again when the host's model changes. A max_matches of 0 stands for no maximum throughout.
 */
#include "editor/builders/builder_records_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "editor/builders/builder_dialogs.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/table_drag_list.h"
#include "editor/controls/page_text.h"
#include "editor/framework/pictures.h"
#include "editor/framework/user_interface.h"

namespace velmo {
// --- The Order By list

COrderbyListBox::COrderbyListBox(QWidget* parent) : CDragandDropListBox(parent) {
  SetMultipleSelection(true);
  SetDragOutlineOnFrame(false);
  custom_column_entry = false;
}

// Rebuilds the items from the sort entries. The selection is lost on the way, so callers that need
// it select again afterwards. Each item carries its entry's key, by which ToggleDirection and
// OnDeleteSelection find the entry.
void COrderbyListBox::Reload() {
  clear();
  if (records_ == nullptr) return;
  const QIcon up = LoadIcon(Icon::kSortAscending);
  const QIcon down = LoadIcon(Icon::kSortDescending);
  for (const TSortColumn& entry : records_->SortColumns()) {
    const TColumnInfo* column = records_->FindColumn(entry.key);
    // A sort entry whose column is not among the display columns gets no item.
    if (column == nullptr) continue;
    int at = AddItem(ColumnItemText(*column), static_cast<quintptr>(entry.key));
    // Direction 2 shows the descending picture; any other value counts as ascending.
    item(at)->setIcon(entry.direction == 2 ? down : up);
  }
}

// Turns direction 1 into 2 and 2 into 1. Reload replaces the items, so the entry is selected again
// by its index, which a change of direction leaves as it was.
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
  // The picture is taken to cover x from 1 to 19: a click at 12 toggles the entry, one at 20 only
  // selects it.
  if (event->button() == Qt::LeftButton && index >= 0 && point.x() > 0 && point.x() < 20) {
    ToggleDirection(index);
  }
  // The base comes last because ToggleDirection rebuilds the items; the selection it makes then
  // falls on the new ones.
  CDragandDropListBox::mousePressEvent(event);
}

// Removes the selected entries from the sort order only; the display columns stay. Holding Ctrl
// skips the question.
long COrderbyListBox::OnDeleteSelection(int question_id) {
  (void)question_id;
  if (records_ == nullptr || selectedItems().isEmpty()) return 0;
  if (!(QApplication::keyboardModifiers() & Qt::ControlModifier) &&
      ShowMessage(QStringLiteral("Do you want to delete all of the selected columns?"),
                  MessageButtons::kYesNo, MessageIcon::kWarning, this) != Answer::kYes) {
    return 0;
  }
  // The loop changes the model alone. The items stay until Reload, so their indexes and keys hold
  // while it runs.
  for (int i = 0; i < count(); ++i) {
    if (item(i)->isSelected()) records_->RemoveSort(static_cast<int32_t>(ItemData(i)));
  }
  Reload();
  if (on_changed) on_changed();
  return 0;
}

// Splits the entries into moved and kept, then puts the moved ones back as one block in their
// former relative order, even if they were not adjacent. A to_index outside 0 to count() means the
// end of the list.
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
  // With nothing selected the model stays untouched and no change is reported.
  if (moved.empty()) return;
  kept.insert(kept.begin() + std::min<size_t>(target, kept.size()), moved.begin(), moved.end());
  records_->sort = kept;
  Reload();
  for (size_t i = 0; i < moved.size(); ++i) item(target + static_cast<int>(i))->setSelected(true);
  if (on_changed) on_changed();
}

// --- The Record List page

TRecordsPropPage::TRecordsPropPage(IBuilderPageHost* host, QWidget* parent)
    : TSizablePropPage(host, QStringLiteral("&Display Columns:"), parent) {
  setObjectName(QStringLiteral("Record List"));
  // The Order By list stands below the display columns.
  auto* left = static_cast<QVBoxLayout*>(columns_->itemAt(0)->layout());
  // The cast above holds only while the base page keeps a QVBoxLayout as the first item of
  // columns_.
  auto* order_label = new QLabel(QStringLiteral("Order &By:"), this);
  left->addWidget(order_label);
  order_by = new COrderbyListBox(this);
  order_label->setBuddy(order_by);
  // The list does not know the host, so its changes reach the builder through this callback.
  order_by->on_changed = [this] { Modified(); };
  left->addWidget(order_by, 1);

  auto* column = new QVBoxLayout(options_);
  auto* form = new QFormLayout;
  title_text = AddTitleEdit(form, options_);
  title = static_cast<QLineEdit*>(title_text->Edit());
  column->addLayout(form);
  display_owner_ = std::make_unique<TDisplayOptions>(options_, form, true);
  display = display_owner_.get();
  auto* maximum = new QGroupBox(QStringLiteral("Maximum Matches"), options_);
  auto* grid = new QFormLayout(maximum);
  limit = new QRadioButton(QStringLiteral("&Limit to:"), maximum);
  limit_count = new QLineEdit(maximum);
  // The validator limits what can be typed, but an emptied edit still gets through and is stored
  // as 0.
  limit_count->setValidator(new QIntValidator(1, 999999, limit_count));
  limit_text_ = new CPageText(limit_count);
  grid->addRow(limit, limit_count);
  no_maximum = new QRadioButton(QStringLiteral("&No Maximum"), maximum);
  grid->addRow(no_maximum);
  multiple_pages = new QCheckBox(QStringLiteral("Show &Multiple Pages If Limit Exceeded"), maximum);
  grid->addRow(multiple_pages);
  column->addWidget(maximum);
  column->addStretch();
  CompactBoxes(options_);

  // The handlers look up the column or the model when the signal comes instead of capturing it,
  // because the selection and the document can change while the page lives.
  connect(title_text, &CPageText::edited, this, [this] {
    if (TColumnInfo* selected = SelectedColumn()) {
      selected->title = title_text->Bytes();
      Modified();
    }
  });
  display->Connect(
      this, [this] { return SelectedColumn(); }, [this] { Modified(); });
  // Qt sends clicked and textEdited for the user's actions but not for setChecked, setText or
  // clear, so filling the controls does not run these handlers.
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
  // Has to follow the creation of the title and display controls, which it fills. No column is
  // selected yet, so the title starts blank and disabled.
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
  // Without a model the list gets null and Reload empties it, so it does not go on using records
  // that are gone.
  order_by->SetModel(host_->Model() != nullptr ? &host_->Model()->Records() : nullptr);
  order_by->Reload();
  TSearchBuilderModel* model = host_->Model();
  if (model == nullptr) return;
  filling_ = true;
  const TRecordsInfo& records = model->Records();
  // A max_matches of 25 checks the limit, shows 25 and enables the multiple pages box. With 0 the
  // count is emptied and that box is unticked, whatever show_multiple_pages holds.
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
  // Comes after the base call, so that the lookup in Reload sees the columns as they are after the
  // deletion.
  order_by->Reload();
  return removed;
}

void TRecordsPropPage::UpdateColumnOptions() {
  TColumnInfo* column = SelectedColumn();
  filling_ = true;
  title->setEnabled(column != nullptr);
  title_text->Load(column != nullptr ? column->title : std::string());
  display->Load(column);
  filling_ = false;
}

// Leaves max_matches alone: coming from no maximum it stays 0 until a number is typed, and
// OnKillActive settles the case where none was.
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

// Sets the controls only; the callers clear the record's values. Checking no_maximum also unchecks
// limit, since radio buttons with one parent exclude each other.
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
  // If the limit was clicked and its count left empty, max_matches is still 0 and the page falls
  // back to no maximum. With 10 typed the condition fails and nothing changes.
  if (model != nullptr && model->Records().max_matches <= 0 && limit->isChecked()) {
    model->Records().show_multiple_pages = 0;
    ShowNoMaximum();
  }
}

CPageText* TRecordsPropPage::FindEdit(FindField field) const {
  switch (field) {
    case FindField::kTitle:
      return title_text;
    case FindField::kImagePath:
      return display->image_path_text;
    case FindField::kDecimals:
      return display->decimals_text;
    case FindField::kMaximum:
      return limit_text_;
  }
  return nullptr;
}

void TRecordsPropPage::ReplaceField(FindField field, int index, const QString& text) {
  // The index matters only for the fields of a column; the maximum belongs to the whole record
  // list.
  if (field != FindField::kMaximum) return TSizablePropPage::ReplaceField(field, index, text);
  if (host_->Model() == nullptr) return;
  // As typed: a text that is no number is no maximum.
  TRecordsInfo& records = host_->Model()->Records();
  records.max_matches =
      std::max(0, static_cast<int>(std::strtol(ToUtf8(text).c_str(), nullptr, 10)));
  // The new value can also switch the radio buttons, so the whole page is refreshed: "50" checks
  // the limit, while "abc" gives 0 and with it no maximum.
  RefreshControls();
  Modified();
}

CDragandDropListBox* TRecordsPropPage::MovingList() const {
  // The cast gives both branches one type, as the two list classes have only their base in common.
  return order_by->hasFocus() ? static_cast<CDragandDropListBox*>(order_by) : list_;
}

// Points over the Order By list, its frame included, are refused here, so that a drop there is not
// taken as a new display column.
bool TRecordsPropPage::TakesDropAt(QPoint screen_point) const {
  return !order_by->rect().contains(order_by->mapFromGlobal(screen_point)) &&
         TSizablePropPage::TakesDropAt(screen_point);
}

void TRecordsPropPage::DropElsewhere(const CTableDragList& payload) {
  const QPoint point = order_by->viewport()->mapFromGlobal(payload.point);
  if (!order_by->viewport()->rect().contains(point) || host_->Model() == nullptr) return;
  if (!order_by->CheckDropDataSource(payload.source)) return;
  TRecordsInfo& records = host_->Model()->Records();
  // A drop on an item goes in before it; a drop below the last item goes to the end.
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
        // Told once per drop, however many columns are missing. The other columns of the same drop
        // are still taken.
        if (!told_missing) {
          ShowMessage(QStringLiteral("Columns dragged into the \"Order By\" list must\nalready be "
                                     "in the \"Display Columns\" list."),
                      MessageButtons::kOk, MessageIcon::kInformation, this);
          told_missing = true;
        }
        continue;
      }
      // Compared by table and name, not by key, because the display list may hold one column
      // several times under different keys. The check sees entries added earlier in this loop, so
      // a column that comes twice in one drop is caught too.
      const bool sorted = std::any_of(records.sort.begin(), records.sort.end(), [&](auto& entry) {
        const TColumnInfo* by = records.FindColumn(entry.key);
        return by != nullptr && SameNoCase(by->GetQualifiedTable(), column->GetQualifiedName()) &&
               SameNoCase(by->name, column->GetName());
      });
      if (sorted) {
        ShowMessage(QStringLiteral("Columns dragged into the \"Order By\" list must be\nunique in "
                                   "the \"Order By\" list."),
                    MessageButtons::kOk, MessageIcon::kInformation, this);
        continue;
      }
      index = std::min(index, records.sort.size());
      // New entries start ascending. Advancing the index keeps the dropped columns in their order:
      // with three entries and two columns dropped on item 1, they take places 1 and 2, and the
      // old entry 1 moves to 3.
      records.sort.insert(records.sort.begin() + static_cast<std::ptrdiff_t>(index), {key, 1});
      ++index;
      any = true;
    }
  }
  order_by->Reload();
  order_by->setFocus();
  if (any) Modified();
}

}  // namespace velmo
