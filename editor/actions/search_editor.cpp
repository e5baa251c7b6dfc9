#include "editor/actions/search_editor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "editor/actions/action_strings.h"
#include "editor/actions/column_binding.h"
#include "editor/actions/criterion_records.h"
#include "editor/actions/join_dialogs.h"
#include "editor/actions/search_strings.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/catalog.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/common/snippet.h"
#include "editor/common/table_drag_list.h"
#include "editor/controls/custom_column_dialog.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/search_specification.h"
#include "model/find/text_match.h"

namespace velmo {
namespace {

QString Q(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
std::string B(const QString& text) { return text.toUtf8().toStdString(); }

bool SameNoCase(const std::string& a, const std::string& b) {
  return Q(a).compare(Q(b), Qt::CaseInsensitive) == 0;
}

// The Results page's text fields as Find numbers them.
constexpr int32_t kMaxMatchesField = 150;
constexpr int32_t kStartRowField = 151;

// A custom or meta-tag row of a list's class, and the column it stands for.
template <typename Row>
std::unique_ptr<Row> SpecialRow(const std::string& name, int32_t type) {
  auto row = std::make_unique<Row>();
  row->SetNameAsWritten(name);
  row->SetDataType(type);
  return row;
}

CColumnInfo SpecialColumn(const std::string& name, int32_t type) {
  CColumnInfo column;
  column.SetName(name);
  column.SetDataType(type);
  return column;
}

bool CtrlHeld() { return QGuiApplication::keyboardModifiers() & Qt::ControlModifier; }

void Inform(Str text, QWidget* parent) {
  ShowMessage(SearchString(text), MessageButtons::kOk, MessageIcon::kInformation, parent);
}

template <typename Row>
std::vector<Row*> RowsOf(const CObList& list) {
  std::vector<Row*> rows;
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    if (auto* row = dynamic_cast<Row*>(list.GetObjectAt(i))) rows.push_back(row);
  }
  return rows;
}

bool IsSpecialType(int32_t type) {
  return type == TypeCode(kCustomColumn) || type == TypeCode(kMetaTagColumn);
}

// The four bars of an ORDER BY row: widening downwards when ascending.
QIcon DirectionIcon(bool ascending) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(112, 112, 112));
  for (int i = 0; i < 4; ++i) {
    int width = ascending ? 4 + 3 * i : 13 - 3 * i;
    painter.drawRect(2, 2 + 3 * i, width, 2);
  }
  return QIcon(pixmap);
}

// The action's data source becomes the dropped one, but only a connected definition: a row
// dragged from another list carries a name alone.
void AdoptConnectedSource(CSearchActionWindow* window, const CDSPref* source) {
  TSearchSpecification* spec = window != nullptr ? window->Spec() : nullptr;
  if (spec == nullptr || source == nullptr || g_pApp == nullptr ||
      !g_pApp->IsDataSourceOpen(const_cast<CDSPref*>(source))) {
    return;
  }
  ApplyDSPrefToSpecification(*source, *spec);
  window->DataSourceChanged();
  window->SetDataSourceName(Q(source->GetName()));
}

bool ActionHasNoSource(CSearchActionWindow* window) {
  TSearchSpecification* spec = window != nullptr ? window->Spec() : nullptr;
  return spec != nullptr && spec->GetHostType(false) == kNoHostType;
}

// The grids of the Search pages adopt a connected dropped data source like the list boxes.
template <typename Grid>
class SearchGrid : public Grid {
 public:
  SearchGrid(CSearchActionSheet* sheet, QWidget* parent) : Grid(parent), sheet_(sheet) {
    this->sheet = sheet;
  }
  void AdoptDroppedDataSource(const CDSPref* source, bool grid_was_empty) override {
    CSearchActionWindow* window = sheet_->Window();
    if (grid_was_empty || ActionHasNoSource(window)) AdoptConnectedSource(window, source);
  }

 private:
  CSearchActionSheet* sheet_;
};

// Selects a match's bytes in an edit that shows the field's text.
void SelectBytes(QLineEdit& edit, const CActionMatch& match) {
  std::string bytes = B(edit.text());
  auto start = static_cast<size_t>(std::max(match.GetPosition(), 0));
  auto length = static_cast<size_t>(std::max(match.GetLength(), 0));
  int from = ShownPosition(bytes, start);
  int to = ShownPosition(bytes, start + length);
  edit.setSelection(from, to - from);
}

// The name a <@COLUMN> tag names: its first argument, or its NAME=, without quotes.
std::string ColumnTagName(const std::string& tag) {
  size_t start = tag.find_first_of(" \t\r\n", 2);
  if (start == std::string::npos) return {};
  start = tag.find_first_not_of(" \t\r\n", start);
  if (start == std::string::npos) return {};
  if (SameNoCase(tag.substr(start, 5), "NAME=")) start += 5;
  if (start >= tag.size()) return {};
  if (tag[start] == '"' || tag[start] == '\'') {
    size_t end = tag.find(tag[start], start + 1);
    return end == std::string::npos ? std::string() : tag.substr(start + 1, end - start - 1);
  }
  size_t end = tag.find_first_of(" \t\r\n>", start);
  return tag.substr(start, end - start);
}

}  // namespace

// --- List boxes ----------------------------------------------------------------------------------

CSearchActionListBox::CSearchActionListBox(CSelectionPage* page, QWidget* parent)
    : CDragandDropListBox(parent), page_(page) {
  custom_column_entry = true;
  meta_tag_entry = true;
  SetDragOutlineOnFrame(false);
  SetMultipleSelection(true);
}

QString CSearchActionListBox::GetObjectText(const CObject* object) const {
  const auto* row = dynamic_cast<const CColumnBaseInfo*>(object);
  if (row == nullptr) return {};
  return grid::Shown(row->GetTable().empty() ? row->GetName()
                                             : row->GetTable() + "." + row->GetName());
}

long CSearchActionListBox::HandleMessage(const WindowMessage& message) {
  if (message.id == Msg::kDropItems) {
    const CTableDragList* const* payload = message.Payload<const CTableDragList*>();
    if (payload == nullptr || *payload == nullptr) return 0;
    return OnDropColumns(const_cast<CTableDragList*>(*payload));
  }
  long answer = CDragandDropListBox::HandleMessage(message);
  if (message.id == Msg::kDeleteSelection && answer == 0) page_->OnRowsDeleted(this);
  return answer;
}

bool CSearchActionListBox::UniqueIn(const CColumnInfo& column) const {
  if (bound_list == nullptr) return true;
  for (const CColumnBaseInfo* row : RowsOf<CColumnBaseInfo>(*bound_list)) {
    if (row->GetQualifiedTable() == column.GetQualifiedName() &&
        SameNoCase(row->GetName(), column.GetName())) {
      return false;
    }
  }
  return true;
}

void CSearchActionListBox::InsertRows(std::vector<std::unique_ptr<CObject>> rows,
                                      QPoint screen_point) {
  if (bound_list == nullptr || rows.empty()) return;
  int index = screen_point.isNull() ? -1 : GetDropIndex(screen_point);
  if (index < 0 || index > count()) index = count();
  clearSelection();
  setFocus();
  int at = index;
  for (auto& row : rows) {
    QString text = GetObjectText(row.get());
    quintptr data = GetObjectData(row.get());
    if (at >= static_cast<int>(bound_list->GetCount())) {
      bound_list->AppendObject(std::move(row));
    } else {
      bound_list->InsertObjectAt(static_cast<uint32_t>(at), std::move(row));
    }
    InsertItem(at, text, data);
    ++at;
  }
  ReloadItems();
  if (QListWidgetItem* first = item(index)) first->setSelected(true);
  SendMessageToParents(this, {Msg::kContentChanged});
}

void CSearchActionListBox::InsertSpecialItem(Command command) {
  std::string name;
  int32_t type = 0;
  if (command == Command::kEditInsertMetaTag) {
    std::optional<QString> tag = RunMetaTagDialog(this);
    if (!tag) return;
    name = B(*tag);
    type = TypeCode(kMetaTagColumn);
  } else if (command == Command::kEditInsertCustomColumn) {
    CCustomColumnTextDlg dialog(this);
    if (RunModal(dialog) != QDialog::Accepted) return;
    name = B(dialog.GetText());
    type = TypeCode(kCustomColumn);
  } else {
    return;
  }
  if (name.empty()) return;
  std::unique_ptr<CColumnBaseInfo> row = MakeSpecialRow(name, type);
  if (row == nullptr || bound_list == nullptr) return;
  int index = -1;
  for (int i = 0; i < count() && index < 0; ++i) {
    if (item(i)->isSelected()) index = i;
  }
  if (index < 0) index = count();
  if (index >= static_cast<int>(bound_list->GetCount())) {
    bound_list->AppendObject(std::move(row));
  } else {
    bound_list->InsertObjectAt(static_cast<uint32_t>(index), std::move(row));
  }
  ReloadItems();
  clearSelection();
  if (QListWidgetItem* added = item(index)) added->setSelected(true);
  SendMessageToParents(this, {Msg::kContentChanged});
}

void CSearchActionListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  CDragandDropListBox::mouseDoubleClickEvent(event);
  QList<QListWidgetItem*> selected = selectedItems();
  if (selected.size() != 1 || bound_list == nullptr) return;
  auto* row =
      dynamic_cast<CColumnBaseInfo*>(bound_list->GetObjectAt(QListWidget::row(selected.front())));
  if (row == nullptr || !IsSpecialType(GetPseudoColumnType(row))) return;
  CCustomColumnTextDlg dialog(this);
  dialog.SetText(Q(row->GetName()));
  if (RunModal(dialog) != QDialog::Accepted) return;
  std::string text = B(dialog.GetText());
  if (!text.empty() && text != row->GetName()) page_->RenameCustomColumn(row->GetName(), text);
  SendMessageToParents(this, {Msg::kContentChanged});
}

void CSearchActionListBox::RenameCustomColumn(const std::string& old_name,
                                              const std::string& new_name) {
  if (bound_list == nullptr) return;
  for (CColumnBaseInfo* row : RowsOf<CColumnBaseInfo>(*bound_list)) {
    if (IsSpecialType(GetPseudoColumnType(row)) && SameNoCase(row->GetName(), old_name)) {
      row->SetNameAsWritten(new_name);
    }
  }
  if (isVisible()) ReloadItems();
}

long CSelColumnsListBox::OnDropColumns(CTableDragList* payload) {
  if (!CheckDropDataSource(payload->source)) return 0;
  CSearchActionWindow* window = page_->Sheet()->Window();
  if (count() == 0 || ActionHasNoSource(window)) AdoptConnectedSource(window, payload->source);
  if (!page_->Sheet()->CheckDroppedTables(payload)) return 0;
  std::vector<std::unique_ptr<CObject>> rows;
  for (int t = 0; t < payload->GetCount(); ++t) {
    const auto& columns = payload->GetAt(t)->Columns();
    for (uint32_t c = 0; c < columns.GetCount(); ++c) {
      const CColumnInfo* column = columns.GetObjectAt(c);
      if (column->GetName().empty() || column->GetDataType() == TypeCode(kSeparatorColumn))
        continue;
      auto row = std::make_unique<CSearchColumnInfo>();
      row->SetFromColumn(column);
      rows.push_back(std::move(row));
    }
  }
  InsertRows(std::move(rows), payload->point);
  return 0;
}

std::unique_ptr<CColumnBaseInfo> CSelColumnsListBox::MakeSpecialRow(const std::string& name,
                                                                    int32_t type) {
  return SpecialRow<CSearchColumnInfo>(name, type);
}

const CTableDragList* CSelColumnsListBox::BuildDropPayload(QPoint screen_point, bool) {
  if (bound_list == nullptr || selectedItems().isEmpty()) return nullptr;
  static CDSPref source;
  source.SetText(DSText::kName, B(GetDataSourceName()));
  CTableDragList& payload = TableDragList();
  payload.RemoveAll();
  payload.point = screen_point;
  payload.source = &source;
  CTableInfo table;
  bool first = true;
  for (int i = 0; i < count(); ++i) {
    if (!item(i)->isSelected()) continue;
    auto* row = dynamic_cast<CColumnBaseInfo*>(bound_list->GetObjectAt(i));
    if (row == nullptr) continue;
    if (first) {
      table.SetName(row->GetTable());
      table.SetOwner(row->GetOwner());
      payload.AddTable(&table);
      first = false;
    }
    CColumnInfo column;
    column.SetOwner(row->GetOwner());
    column.SetTable(row->GetTable());
    column.SetName(row->GetName());
    column.SetDataType(row->GetDataType());
    payload.AddColumn(&table, &column);
  }
  return &payload;
}

CSelOrderbyListBox::CSelOrderbyListBox(CSelectionPage* page, QWidget* parent)
    : CSearchActionListBox(page, parent) {
  setIconSize(QSize(16, 16));
}

QString CSelOrderbyListBox::GetObjectText(const CObject* object) const {
  const auto* row = dynamic_cast<const COrderInfo*>(object);
  if (row == nullptr) return {};
  QString text = CSearchActionListBox::GetObjectText(object);
  if (row->function.empty()) return text;
  return row->function == "COUNT" ? QStringLiteral("%1(DISTINCT %2)").arg(Q(row->function), text)
                                  : QStringLiteral("%1(%2)").arg(Q(row->function), text);
}

void CSelOrderbyListBox::ReloadItems(int top_index) {
  CSearchActionListBox::ReloadItems(top_index);
  if (bound_list == nullptr) return;
  for (int i = 0; i < count(); ++i) {
    if (auto* row = dynamic_cast<COrderInfo*>(bound_list->GetObjectAt(i))) {
      item(i)->setIcon(DirectionIcon(row->IsAscending()));
    }
  }
}

long CSelOrderbyListBox::OnDropColumns(CTableDragList* payload) {
  if (GetDataSourceName().isEmpty()) {
    Inform(srch::kOrderNeedsSelected, this);
    return 0;
  }
  if (!CheckDropDataSource(payload->source) || payload->GetCount() == 0) return 0;
  bool duplicate = false, not_selected = false;
  std::vector<std::unique_ptr<CObject>> rows;
  for (int t = 0; t < payload->GetCount(); ++t) {
    const auto& columns = payload->GetAt(t)->Columns();
    for (uint32_t c = 0; c < columns.GetCount(); ++c) {
      const CColumnInfo* column = columns.GetObjectAt(c);
      if (column->GetName().empty() || column->GetDataType() == TypeCode(kSeparatorColumn))
        continue;
      if (!UniqueIn(*column)) {
        duplicate = true;
      } else if (!page_->IsColumnSelected(*column)) {
        not_selected = true;
      } else {
        auto row = std::make_unique<COrderInfo>();
        row->SetFromColumn(column);
        page_->LinkOrderRow(*row);
        rows.push_back(std::move(row));
      }
    }
  }
  InsertRows(std::move(rows), payload->point);
  if (not_selected) Inform(srch::kOrderNeedsSelected, this);
  if (duplicate) Inform(srch::kOrderUnique, this);
  return 0;
}

std::unique_ptr<CColumnBaseInfo> CSelOrderbyListBox::MakeSpecialRow(const std::string& name,
                                                                    int32_t type) {
  CColumnInfo column = SpecialColumn(name, type);
  if (!UniqueIn(column)) {
    Inform(srch::kOrderUnique, this);
    return nullptr;
  }
  // A meta tag may choose the order by itself; a custom column must be selected.
  if (type == TypeCode(kCustomColumn) && !page_->IsColumnSelected(column)) {
    Inform(srch::kOrderNeedsSelected, this);
    return nullptr;
  }
  auto row = SpecialRow<COrderInfo>(name, type);
  page_->LinkOrderRow(*row);
  return row;
}

void CSelOrderbyListBox::mousePressEvent(QMouseEvent* event) {
  CSearchActionListBox::mousePressEvent(event);
  if (bound_list == nullptr || count() == 0 || event->button() != Qt::LeftButton) return;
  int x = event->position().toPoint().x();
  int index = ItemFromPoint(event->position().toPoint());
  if (x < 1 || x > 19 || index < 0) return;
  auto* row = dynamic_cast<COrderInfo*>(bound_list->GetObjectAt(index));
  if (row == nullptr) return;
  row->SetAscending(!row->IsAscending());
  item(index)->setIcon(DirectionIcon(row->IsAscending()));
  item(index)->setSelected(true);
  SendMessageToParents(this, {Msg::kContentChanged});
}

CSelGroupbyListBox::CSelGroupbyListBox(CSelectionPage* page, QWidget* parent)
    : CSearchActionListBox(page, parent) {
  reorder_allowed = false;
}

long CSelGroupbyListBox::OnDropColumns(CTableDragList* payload) {
  if (!CheckDropDataSource(payload->source)) return 0;
  CSearchActionWindow* window = page_->Sheet()->Window();
  if (count() == 0 && ActionHasNoSource(window)) AdoptConnectedSource(window, payload->source);
  if (!page_->Sheet()->CheckDroppedTables(payload)) return 0;
  bool duplicate = false;
  std::vector<std::unique_ptr<CObject>> rows;
  for (int t = 0; t < payload->GetCount(); ++t) {
    const auto& columns = payload->GetAt(t)->Columns();
    for (uint32_t c = 0; c < columns.GetCount(); ++c) {
      const CColumnInfo* column = columns.GetObjectAt(c);
      if (column->GetName().empty() || column->GetDataType() == TypeCode(kSeparatorColumn))
        continue;
      bool listed = !UniqueIn(*column);
      for (const auto& row : rows) {
        auto* pending = dynamic_cast<CColumnBaseInfo*>(row.get());
        if (pending->GetQualifiedTable() == column->GetQualifiedName() &&
            SameNoCase(pending->GetName(), column->GetName())) {
          listed = true;
        }
      }
      if (listed) {
        duplicate = true;
        continue;
      }
      auto row = std::make_unique<CColumnBaseInfo>();
      row->SetFromColumn(column);
      rows.push_back(std::move(row));
      page_->EnsureSelectedForGroup(*column);
    }
  }
  InsertRows(std::move(rows), payload->point);
  page_->Reload();
  if (duplicate) Inform(srch::kGroupUnique, this);
  return 0;
}

std::unique_ptr<CColumnBaseInfo> CSelGroupbyListBox::MakeSpecialRow(const std::string& name,
                                                                    int32_t type) {
  CColumnInfo column = SpecialColumn(name, type);
  if (!UniqueIn(column)) {
    Inform(srch::kGroupUnique, this);
    return nullptr;
  }
  page_->EnsureSelectedForGroup(column);
  return SpecialRow<CColumnBaseInfo>(name, type);
}

long CSelGroupbyListBox::OnDeleteSelection(int) {
  if (bound_list == nullptr || selectedItems().isEmpty()) return 0;
  if (!CtrlHeld() && ShowMessage(SearchString(srch::kDeleteColumns), MessageButtons::kYesNo,
                                 MessageIcon::kWarning, this) != Answer::kYes) {
    return -1;
  }
  for (int i = count() - 1; i >= 0; --i) {
    if (!item(i)->isSelected()) continue;
    if (auto* row = dynamic_cast<CColumnBaseInfo*>(bound_list->GetObjectAt(i))) {
      page_->SetMaxForGroupColumn(*row);
    }
    (void)bound_list->DeleteAt(static_cast<uint32_t>(i));
    delete takeItem(i);
  }
  page_->OnRowsDeleted(this);
  SendMessageToParents(this, {Msg::kContentChanged});
  return 0;
}

// --- Select page ---------------------------------------------------------------------------------

CSelectionPage::CSelectionPage(CSearchActionSheet* sheet, CSearchEditState& state)
    : sheet_(sheet),
      state_(state),
      type_label_(new QLabel(SearchString(srch::kSelectType), this)),
      type_(new QComboBox(this)),
      columns_label_(new QLabel(SearchString(srch::kSelectColumns), this)),
      columns_(new CSelColumnsListBox(this, this)),
      summary_(new SearchGrid<CSelSumColumnListCtrl>(sheet, this)),
      order_label_(new QLabel(SearchString(srch::kOrderByColumns), this)),
      order_(new CSelOrderbyListBox(this, this)),
      group_label_(new QLabel(SearchString(srch::kGroupByColumns), this)),
      group_(new CSelGroupbyListBox(this, this)),
      toggle_(new QPushButton(SearchString(srch::kShowGroupCriteria), this)),
      having_(new SearchGrid<CSelSumCriteriaListCtrl>(sheet, this)) {
  for (Str text : {srch::kNormal, srch::kSummariesOfGroups, srch::kSummaryOfAllRows}) {
    type_->addItem(SearchString(text));
  }
  type_label_->setBuddy(type_);
  columns_label_->setBuddy(columns_);
  order_label_->setBuddy(order_);
  group_label_->setBuddy(group_);
  columns_->bound_list = &state_.columns;
  summary_->bound_list = &state_.columns;
  summary_->select_page = this;
  order_->bound_list = &state_.order;
  group_->bound_list = &state_.group;
  having_->bound_list = &state_.having;
  having_->select_page = this;
  having_->hide();
  connect(type_, &QComboBox::activated, this, [this](int index) {
    ChooseSelectType(static_cast<SelectType>(index));
    SendMessageToParents(this, {Msg::kContentChanged});
  });
  connect(toggle_, &QPushButton::clicked, this, &CSelectionPage::ToggleGroupCriteria);
}

void CSelectionPage::Reload() {
  type_->setCurrentIndex(static_cast<int>(state_.GetSelectType()));
  ApplySelectType();
  columns_->ReloadItems();
  summary_->ReloadRows();
  order_->ReloadItems();
  group_->ReloadItems();
  having_->ReloadRows();
}

void CSelectionPage::EndCellEditing() {
  summary_->CommitEdits();
  having_->CommitEdits();
}

void CSelectionPage::ChooseSelectType(SelectType type) {
  summary_->CommitEdits();
  if (type != SelectType::kGroups && group_criteria_shown_) ToggleGroupCriteria();
  state_.ChangeSelectType(type);
  type_->setCurrentIndex(static_cast<int>(type));
  ApplySelectType();
  Reload();
}

void CSelectionPage::ApplySelectType() {
  SelectType type = state_.GetSelectType();
  bool normal = type == SelectType::kNormal, groups = type == SelectType::kGroups;
  columns_->setVisible(normal);
  order_label_->setVisible(normal || groups);
  order_->setVisible(normal || groups);
  group_label_->setVisible(groups);
  group_->setVisible(groups);
  toggle_->setVisible(groups);
  summary_->setVisible(!normal);
  having_->setVisible(groups && group_criteria_shown_);
  summary_->no_none = false;
  LayoutControls();
}

void CSelectionPage::ToggleGroupCriteria() {
  group_criteria_shown_ = !group_criteria_shown_;
  toggle_->setText(
      SearchString(group_criteria_shown_ ? srch::kHideGroupCriteria : srch::kShowGroupCriteria));
  if (group_criteria_shown_) {
    having_->show();
    having_->ReloadRows();
  } else {
    having_->CommitEdits();
    having_->hide();
  }
  SendMessageToParents(this, {Msg::kShowGroupCriteria, group_criteria_shown_ ? 1 : 0});
  LayoutControls();
}

bool CSelectionPage::IsColumnSelected(const CColumnInfo& column) const {
  for (const CSearchColumnInfo* row : RowsOf<CSearchColumnInfo>(state_.columns)) {
    if (SameNoCase(row->GetQualifiedTable(), column.GetQualifiedName()) &&
        SameNoCase(row->GetName(), column.GetName())) {
      return true;
    }
  }
  return false;
}

bool CSelectionPage::EnsureSelectedForGroup(const CColumnInfo& column) {
  bool found = false;
  for (CSearchColumnInfo* row : RowsOf<CSearchColumnInfo>(state_.columns)) {
    if (SameNoCase(row->GetQualifiedTable(), column.GetQualifiedName()) &&
        SameNoCase(row->GetName(), column.GetName())) {
      row->function.clear();
      found = true;
    }
  }
  if (found) {
    summary_->ReloadRows();
    PropagateFunctionsToOrder();
    return false;
  }
  auto row = std::make_unique<CSearchColumnInfo>();
  if (IsSpecialType(column.GetDataType()) && column.GetTable().empty()) {
    row->SetNameAsWritten(column.GetName());
    row->SetDataType(column.GetDataType());
  } else {
    row->SetFromColumn(&column);
  }
  state_.columns.AppendObject(std::move(row));
  if (summary_->isVisible()) summary_->ReloadRows();
  return true;
}

void CSelectionPage::SetMaxForGroupColumn(const CColumnBaseInfo& group_row) {
  bool any = false;
  for (CSearchColumnInfo* row : RowsOf<CSearchColumnInfo>(state_.columns)) {
    if (SameNoCase(row->GetTable(), group_row.GetTable()) &&
        SameNoCase(row->GetName(), group_row.GetName())) {
      row->function = "MAX";
      any = true;
    }
  }
  if (any) {
    summary_->ReloadRows();
    PropagateFunctionsToOrder();
  }
}

void CSelectionPage::LinkOrderRow(COrderInfo& order_row) {
  for (CSearchColumnInfo* row : RowsOf<CSearchColumnInfo>(state_.columns)) {
    if (SameNoCase(row->GetName(), order_row.GetName()) &&
        SameNoCase(row->GetTable(), order_row.GetTable())) {
      order_row.function = row->function;
      row->ordered = true;
      return;
    }
  }
}

void CSelectionPage::PropagateFunctionsToOrder() {
  for (CSearchColumnInfo* column : RowsOf<CSearchColumnInfo>(state_.columns)) {
    if (!column->ordered) continue;
    for (COrderInfo* row : RowsOf<COrderInfo>(state_.order)) {
      if (SameNoCase(column->GetName(), row->GetName()) &&
          SameNoCase(column->GetTable(), row->GetTable())) {
        row->function = column->function;
      }
    }
  }
  order_->ReloadItems();
}

void CSelectionPage::RenameCustomColumn(const std::string& old_name, const std::string& new_name) {
  // The text stays as written: its quotes are SQL.
  columns_->RenameCustomColumn(old_name, new_name);
  order_->RenameCustomColumn(old_name, new_name);
  group_->RenameCustomColumn(old_name, new_name);
  summary_->RenameCustomColumn(old_name, new_name);
  having_->RenameCustomColumn(old_name, new_name);
  summary_->ReloadRows();
}

void CSelectionPage::OnRowsDeleted(QWidget* list) {
  auto selected_match = [this](const CColumnBaseInfo& row) {
    for (const CSearchColumnInfo* column : RowsOf<CSearchColumnInfo>(state_.columns)) {
      if (SameNoCase(column->GetTable(), row.GetTable()) &&
          SameNoCase(column->GetName(), row.GetName())) {
        return true;
      }
    }
    return false;
  };
  // Order rows of columns that went go too; meta-tag rows choose their order themselves.
  if (list == columns_ || list == summary_) {
    for (int i = static_cast<int>(state_.order.GetCount()) - 1; i >= 0; --i) {
      auto* row = dynamic_cast<COrderInfo*>(state_.order.GetObjectAt(i));
      if (row != nullptr && GetPseudoColumnType(row) != TypeCode(kMetaTagColumn) &&
          !selected_match(*row)) {
        (void)state_.order.DeleteAt(static_cast<uint32_t>(i));
      }
    }
    order_->ReloadItems();
  }
  if (list == summary_) {
    for (int i = static_cast<int>(state_.group.GetCount()) - 1; i >= 0; --i) {
      auto* row = dynamic_cast<CColumnBaseInfo*>(state_.group.GetObjectAt(i));
      if (row != nullptr && !selected_match(*row)) {
        (void)state_.group.DeleteAt(static_cast<uint32_t>(i));
      }
    }
    group_->ReloadItems();
  }
  if (list == group_ && summary_->isVisible()) summary_->ReloadRows();
  // The order links follow the rows that are left.
  for (CSearchColumnInfo* column : RowsOf<CSearchColumnInfo>(state_.columns)) {
    column->ordered = false;
    for (const COrderInfo* row : RowsOf<COrderInfo>(state_.order)) {
      if (SameNoCase(column->GetName(), row->GetName()) &&
          SameNoCase(column->GetTable(), row->GetTable()) &&
          SameNoCase(column->function, row->function)) {
        column->ordered = true;
      }
    }
  }
  sheet_->PruneTables();
  sheet_->Window()->ReleaseDataSourceIfEmpty();
}

void CSelectionPage::SetDataSourceName(const QString& name) {
  columns_->SetDataSourceName(name);
  order_->SetDataSourceName(name);
  group_->SetDataSourceName(name);
  summary_->SetDataSourceName(name);
  having_->SetDataSourceName(name);
}

void CSelectionPage::SetDataSourceName(const std::string& name) { SetDataSourceName(Q(name)); }

std::string CSelectionPage::ColumnFunction(const std::string& table,
                                           const std::string& name) const {
  std::string function;
  for (const CSearchColumnInfo* row : RowsOf<CSearchColumnInfo>(state_.columns)) {
    if (SameNoCase(row->GetTable(), table) && SameNoCase(row->GetName(), name)) {
      function = row->function;
    }
  }
  return function;
}

void CSelectionPage::ColumnFunctionChanged(CSearchColumnInfo* row) {
  if (row == nullptr) return;
  // NONE makes the column a group-by column; another function takes it out of the list.
  bool listed = false;
  for (int i = static_cast<int>(state_.group.GetCount()) - 1; i >= 0; --i) {
    auto* group = dynamic_cast<CColumnBaseInfo*>(state_.group.GetObjectAt(i));
    if (group != nullptr && SameNoCase(group->GetQualifiedTable(), row->GetQualifiedTable()) &&
        SameNoCase(group->GetName(), row->GetName())) {
      listed = true;
      if (row->function != "NONE") (void)state_.group.DeleteAt(static_cast<uint32_t>(i));
    }
  }
  if (row->function == "NONE") {
    row->function.clear();
    if (!listed) {
      auto group = std::make_unique<CColumnBaseInfo>();
      group->SetOwner(row->GetOwner());
      group->SetTable(row->GetTable());
      group->SetNameAsWritten(row->GetName());
      group->SetDataType(row->GetDataType());
      state_.group.AppendObject(std::move(group));
    }
  }
  group_->ReloadItems();
  PropagateFunctionsToOrder();
}

long CSelectionPage::HandleMessage(const WindowMessage& message) {
  if (message.id == Msg::kDeleteSelection) {
    if (QWidget* focus = QApplication::focusWidget();
        focus == summary_ || focus == having_ || summary_->isAncestorOf(focus)) {
      OnRowsDeleted(summary_);
    }
  }
  return 0;
}

void CSelectionPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutControls();
}

void CSelectionPage::LayoutControls() {
  bool large = IsLargeFontMode();
  int w = width(), h = height();
  int m = large ? 11 : 9, s = large ? 6 : 5;
  int half = large ? (w - 33) / 2 : (w - 27) / 2;
  type_label_->adjustSize();
  type_label_->move(m, m + 3);
  type_->move(type_label_->geometry().right() + 6, large ? 7 : 5);
  type_->resize(std::max(type_->sizeHint().width(), 170), type_->sizeHint().height());
  int labels_y = type_->geometry().bottom() + (large ? 22 : 18) - 8;
  columns_label_->adjustSize();
  columns_label_->move(m, labels_y);
  order_label_->adjustSize();
  int right_x = m + half + (large ? 13 : 9);
  order_label_->move(right_x, labels_y);
  int top = columns_label_->geometry().bottom() + s;
  switch (state_.GetSelectType()) {
    case SelectType::kNormal:
      columns_->setGeometry(m, top, half, h - m - top);
      order_->setGeometry(right_x, top, half, (h - m - top) * 2 / 3);
      break;
    case SelectType::kGroups: {
      int bottom = h;
      if (group_criteria_shown_) {
        bottom = h - (large ? 110 : 89);
        having_->setGeometry(m, h - (large ? 99 : 80), w - 2 * m, large ? 88 : 71);
      }
      toggle_->adjustSize();
      toggle_->move(m, bottom - 40 + 8);
      summary_->setGeometry(m, top, half, toggle_->y() - m - top);
      int order_height = std::max(20, (bottom - top - 40) / 2);
      order_->setGeometry(right_x, top, half, order_height);
      group_label_->adjustSize();
      group_label_->move(right_x, order_->geometry().bottom() + m);
      int group_top = group_label_->geometry().bottom() + s;
      group_->setGeometry(right_x, group_top, half, std::max(20, bottom - m - group_top));
      break;
    }
    case SelectType::kAllRows:
      summary_->setGeometry(m, top, (w - 3 * m) / 2, h - m - top);
      break;
  }
}

// --- Criteria page -------------------------------------------------------------------------------

CCriteriaPage::CCriteriaPage(CSearchActionSheet* sheet, CSearchEditState& state)
    : sheet_(sheet),
      state_(state),
      label_(new QLabel(SearchString(srch::kMatchingCriteria), this)),
      grid_(new SearchGrid<CSearchCriteriaListCtrl>(sheet, this)) {
  grid_->bound_list = &state_.criteria;
}

void CCriteriaPage::Reload() { grid_->ReloadRows(); }

void CCriteriaPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutControls();
}

void CCriteriaPage::LayoutControls() {
  bool large = IsLargeFontMode();
  int m = large ? 11 : 9, right = large ? 13 : 11;
  label_->setGeometry(m, m, width() - m - right, label_->sizeHint().height());
  int top = label_->geometry().bottom() + (large ? 6 : 5);
  grid_->setGeometry(m, top, width() - m - right, height() - top - right);
}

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
  auto* buttons = new QButtonGroup(this);
  buttons->addButton(no_maximum_);
  buttons->addButton(limit_to_);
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
  if (loading_) return;
  Commit();
  SendMessageToParents(this, {Msg::kContentChanged});
}

void CResultsPage::Reload() {
  loading_ = true;
  bool limited = !state_.max_matches.empty();
  (limited ? limit_to_ : no_maximum_)->setChecked(true);
  maximum_->setText(Q(state_.max_matches));
  maximum_->setEnabled(limited);
  bool normal = state_.GetSelectType() == SelectType::kNormal;
  start_->setEnabled(normal);
  start_->setText(normal ? Q(state_.start_row) : QString());
  distinct_->setEnabled(normal);
  total_->setEnabled(normal);
  distinct_->setChecked(normal && state_.distinct);
  total_->setChecked(normal && state_.count_total);
  loading_ = false;
}

void CResultsPage::Commit() {
  // A text the user did not touch keeps its bytes, also those the edit cannot show.
  if (maximum_->isModified() || maximum_->text() != Q(state_.max_matches)) {
    state_.max_matches = limit_to_->isChecked() ? B(maximum_->text()) : std::string();
  }
  if (no_maximum_->isChecked()) state_.max_matches.clear();
  if (state_.GetSelectType() == SelectType::kNormal) {
    if (start_->text() != Q(state_.start_row)) state_.start_row = B(start_->text());
    state_.distinct = distinct_->isChecked();
    state_.count_total = total_->isChecked();
  }
}

void CResultsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Reload();
}

void CResultsPage::hideEvent(QHideEvent* event) {
  if (limit_to_->isChecked() && maximum_->text().isEmpty()) {
    no_maximum_->setChecked(true);
    maximum_->setEnabled(false);
  }
  Commit();
  QWidget::hideEvent(event);
}

// --- Sheet ---------------------------------------------------------------------------------------

CSearchActionSheet::CSearchActionSheet(CSearchActionWindow* window, CSearchEditState& state)
    : TPubPropertySheet(SearchString(srch::kSearch), window, 0),
      window_(window),
      state_(state),
      select_(new CSelectionPage(this, state)),
      criteria_(new CCriteriaPage(this, state)),
      results_(new CResultsPage(this, state)) {
  AddPage(select_, SearchString(srch::kSelect));
  AddPage(criteria_, SearchString(srch::kCriteria));
  AddPage(results_, SearchString(srch::kResults));
  connect(this, &QTabWidget::currentChanged, this, [this] {
    // Leaving the Select page hides its group criteria again.
    if (currentWidget() != select_ && select_->GroupCriteriaShown()) select_->ToggleGroupCriteria();
  });
}

void CSearchActionSheet::AddJoinTables() {
  for (const CJoinInfo* join : RowsOf<CJoinInfo>(state_.joins)) {
    for (const std::string* table : {&join->table1, &join->table2}) {
      if (!table->empty() && !StringListContainsNoCase(used_, Q(*table))) used_ << Q(*table);
    }
  }
}

void CSearchActionSheet::InitTableList(const TSearchSpecification& spec,
                                       const IActionCatalog* catalog) {
  used_.clear();
  if (state_.joins.GetCount() != 0) {
    AddJoinTables();
    return;
  }
  std::vector<CText> tables;
  if (spec.GetTables(tables) == 0) return;
  std::string first(tables[0].GetString(), tables[0].GetCharCount());
  StripQuotes(first);
  const CTableInfo* table = catalog != nullptr ? catalog->FindTable(first) : nullptr;
  if (table != nullptr && table->Columns().GetCount() != 0) {
    used_ << Q(table->Columns().GetObjectAt(0)->GetQualifiedName());
  } else {
    // Offline the rows still say which table the query starts from.
    std::vector<std::string> names = state_.UsedTables();
    if (!names.empty()) used_ << Q(names.front());
  }
}

bool CSearchActionSheet::IsTableJoined(const QString& name) const {
  for (const CJoinInfo* join : RowsOf<CJoinInfo>(state_.joins)) {
    if (Q(join->table1).compare(name, Qt::CaseInsensitive) == 0 ||
        Q(join->table2).compare(name, Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}

void CSearchActionSheet::PruneTables() {
  std::vector<std::string> names = state_.UsedTables();
  QStringList kept;
  for (const QString& table : used_) {
    bool used = IsTableJoined(table);
    for (const std::string& name : names) used = used || SameNoCase(name, B(table));
    if (used) kept << table;
  }
  used_ = kept;
}

bool CSearchActionSheet::ResetIfEmpty() {
  if (!state_.IsEmpty()) return false;
  used_.clear();
  return true;
}

void CSearchActionSheet::EndCellEditing() {
  select_->EndCellEditing();
  criteria_->Grid()->CommitEdits();
}

bool CSearchActionSheet::CheckDroppedTables(CTableDragList* payload) {
  if (payload == nullptr) return false;
  if (payload->source != nullptr) window_->SetDataSourceName(Q(payload->source->GetName()));
  std::unique_ptr<IActionCatalog> catalog = window_->ActionCatalog();
  for (int t = payload->GetCount() - 1; t >= 0; --t) {
    const CTableInfo* table = payload->GetAt(t);
    std::string name = table->Columns().GetCount() != 0
                           ? table->Columns().GetObjectAt(0)->GetQualifiedName()
                           : table->GetQualifiedName();
    AddJoinTables();
    bool accepted = false;
    if (used_.isEmpty()) {
      used_ << Q(name);
      accepted = true;
    } else if (StringListContainsNoCase(used_, Q(name))) {
      accepted = true;
    } else if (catalog == nullptr || catalog->FindTable(name) == nullptr) {
      ShowMessage(SearchString(srch::kTableNotFound).arg(Q(name)), MessageButtons::kOk,
                  MessageIcon::kError, this);
    } else {
      switch (RunJoinPrompt(name, this)) {
        case JoinPromptAnswer::kCancel:
          break;
        case JoinPromptAnswer::kLater:
          used_ << Q(name);
          accepted = true;
          break;
        case JoinPromptAnswer::kDefine: {
          auto join = std::make_unique<CJoinInfo>();
          join->table1 = name;
          join->table2 = B(used_.front());
          std::vector<const CTableInfo*> tables;
          if (const CDSInfo* current = g_pApp->GetCurrentDataSource();
              current != nullptr && current->Tables() != nullptr) {
            for (uint32_t i = 0; i < current->Tables()->GetCount(); ++i) {
              if (auto* known =
                      dynamic_cast<const CTableInfo*>(current->Tables()->GetObjectAt(i))) {
                tables.push_back(known);
              }
            }
          }
          CJoinWindow dialog(tables, this);
          dialog.SetJoin(join.get(), true);
          if (dialog.FillTables() && RunModal(dialog) == QDialog::Accepted) {
            dialog.GetJoin(join.get());
            state_.joins.AppendObject(std::move(join));
            used_ << Q(name);
            accepted = true;
          }
          if (CWinQueryDocument* document = window_->GetAppFileDocument()) {
            if (state_.joins.GetCount() != 0) {
              document->SetActionFlags(kFlagJoins);
            } else {
              document->ClearActionFlags(kFlagJoins);
            }
          }
          break;
        }
      }
    }
    if (!accepted) payload->RemoveAt(t);
  }
  return payload->GetCount() != 0;
}

// --- Window --------------------------------------------------------------------------------------

CSearchActionWindow::CSearchActionWindow() : sheet_(new CSearchActionSheet(this, state_)) {
  Commands().Add(
      Command::kAttrJoins, [this] { OnJoins(); },
      [this](CommandState& state) {
        state.enabled = GetActionItem() != nullptr && !ActionHasNoSource(this);
      });
}

CSearchActionWindow::~CSearchActionWindow() = default;

TSearchSpecification* CSearchActionWindow::Spec() const {
  return dynamic_cast<TSearchSpecification*>(Specification());
}

std::unique_ptr<IActionCatalog> CSearchActionWindow::ActionCatalog() const {
  TSearchSpecification* spec = Spec();
  return spec != nullptr ? CatalogOfAction(*spec) : nullptr;
}

void CSearchActionWindow::OnInitialUpdate() {
  bool large = IsLargeFontMode();
  SizeFrame(large ? QSize(388, 268) : QSize(311, 215), large ? QSize(583, 312) : QSize(467, 250));
}

void CSearchActionWindow::resizeEvent(QResizeEvent* event) {
  CActionWindow::resizeEvent(event);
  int top = IsLargeFontMode() ? 6 : 5;
  sheet_->setGeometry(2, top, width() - 4, height() - top - 2);
}

void CSearchActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  TSearchSpecification* spec = Spec();
  if (spec == nullptr) return;
  std::unique_ptr<IActionCatalog> catalog = ActionCatalog();
  state_.Load(*spec, catalog.get());
  sheet_->InitTableList(*spec, catalog.get());
  QString name = GetDataSourceName();
  sheet_->GetSelectionPage()->SetDataSourceName(name);
  sheet_->GetCriteriaPage()->SetDataSourceName(name);
  sheet_->GetSelectionPage()->Reload();
  sheet_->GetCriteriaPage()->Reload();
  sheet_->GetResultsPage()->Reload();
}

void CSearchActionWindow::SetDataSourceName(const QString& name) {
  CActionWindow::SetDataSourceName(name);
  sheet_->GetSelectionPage()->SetDataSourceName(name);
  sheet_->GetCriteriaPage()->SetDataSourceName(name);
}

void CSearchActionWindow::SaveAction() {
  TSearchSpecification* spec = Spec();
  if (spec == nullptr) return;
  // An open cell edit is part of what the user typed.
  sheet_->EndCellEditing();
  sheet_->GetResultsPage()->Commit();
  state_.Store(*spec, ActionCatalog().get());
}

// The reports come once per save and once on close, never from the stores that Find, the SQL
// Query window or an HTML window make.
void CSearchActionWindow::CommitForSave() {
  SaveAction();
  Report();
}

void CSearchActionWindow::OnCloseView() {
  SaveAction();
  Report();
  CActionWindow::OnCloseView();
}

std::string CSearchActionWindow::FindUnknownColumnReference() const {
  TSearchSpecification* spec = Spec();
  if (spec == nullptr) return {};
  CData data;
  spec->GetResultsHTML(data);
  std::string html =
      data.GetData() != nullptr ? std::string(data.GetData(), data.GetLength()) : std::string();
  CObList snippets;
  BuildColumnSnippets(*spec, snippets);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < snippets.GetCount(); ++i) {
    if (auto* snippet = dynamic_cast<const CSnippet*>(snippets.GetObjectAt(i))) {
      names.push_back(ColumnTagName(snippet->GetTextBlock()));
    }
  }
  // Only the column a tag names counts: FORMAT, ENCODING and the like are the tag's own business.
  // Searched byte for byte: the HTML's other bytes may be of any encoding.
  std::string upper = html;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (size_t at = 0;;) {
    size_t start = upper.find("<@COLUMN", at);
    if (start == std::string::npos) return {};
    size_t end = html.find('>', start);
    if (end == std::string::npos) return {};
    std::string tag = html.substr(start, end - start + 1);
    std::string name = ColumnTagName(tag);
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& known) { return SameNoCase(known, name); })) {
      return tag;
    }
    at = end + 1;
  }
}

void CSearchActionWindow::Report() {
  if (Spec() == nullptr) return;
  QStringList tables;
  for (const std::string& name : state_.UsedTables()) tables << Q(name);
  std::string unknown = FindUnknownColumnReference();
  if (tables.size() >= 2) (void)CheckTablesJoined(tables, &state_.joins, this);
  if (!unknown.empty()) {
    ShowMessage(SearchString(srch::kUnknownColumnReferences), MessageButtons::kOk,
                MessageIcon::kError, this);
  }
}

void CSearchActionWindow::OnJoins() {
  CJoinsWindow dialog(this);
  dialog.SetJoins(state_.joins);
  if (RunModal(dialog) != QDialog::Accepted) return;
  state_.joins.DeleteAll();
  for (const CJoinInfo* join : RowsOf<CJoinInfo>(dialog.GetJoins())) {
    state_.joins.AppendObject(std::make_unique<CJoinInfo>(join));
  }
  sheet_->PruneTables();
  if (CWinQueryDocument* document = GetAppFileDocument()) {
    if (state_.joins.GetCount() == 0) {
      ReleaseDataSourceIfEmpty();
      document->ClearActionFlags(kFlagJoins);
    } else {
      document->SetActionFlags(kFlagJoins);
    }
    document->SetModified(true);
  }
}

void CSearchActionWindow::ReleaseDataSourceIfEmpty() {
  if (!sheet_->ResetIfEmpty()) return;
  sheet_->GetSelectionPage()->SetDataSourceName(QString());
  sheet_->GetCriteriaPage()->SetDataSourceName(QString());
}

void CSearchActionWindow::OnActivateView(bool activate) {
  CActionWindow::OnActivateView(activate);
  if (!activate) sheet_->EndCellEditing();
}

long CSearchActionWindow::HandleMessage(const WindowMessage& message) {
  switch (message.id) {
    case Msg::kShowGroupCriteria:
      if (auto* frame = parentWidget()) {
        int grow = IsLargeFontMode() ? 110 : 89;
        frame->resize(frame->width(), frame->height() + (message.wparam != 0 ? grow : -grow));
      }
      return 0;
    case Msg::kDeleteSelection:
      ReleaseDataSourceIfEmpty();
      return 0;
    default:
      return CActionWindow::HandleMessage(message);
  }
}

bool CSearchActionWindow::GetSearchStart(CActionMatch& match, bool from_top) {
  if (sheet_->currentWidget() == sheet_->GetResultsPage()) {
    bool start = !from_top && sheet_->GetResultsPage()->StartRow()->hasFocus();
    QLineEdit* edit =
        start ? sheet_->GetResultsPage()->StartRow() : sheet_->GetResultsPage()->Maximum();
    match.SetTextField(start ? kStartRowField : kMaxMatchesField, -1);
    int at = edit->selectionStart() < 0 ? edit->cursorPosition() : edit->selectionStart();
    match.SetMatch(from_top ? 0 : static_cast<int32_t>(B(edit->text().left(at)).size()), 0);
    return true;
  }
  int index = 0;
  if (!from_top && sheet_->currentWidget() == sheet_->GetCriteriaPage()) {
    index = std::max(0, sheet_->GetCriteriaPage()->Grid()->CurrentRow());
  }
  match.SetTextField(kFirstCriteriaField, index);
  return true;
}

void CSearchActionWindow::SelectMatch(const CActionMatch& match) {
  int field = match.GetTextFieldId();
  if (field == kMaxMatchesField || field == kStartRowField) {
    sheet_->setCurrentWidget(sheet_->GetResultsPage());
    QLineEdit* edit = field == kMaxMatchesField ? sheet_->GetResultsPage()->Maximum()
                                                : sheet_->GetResultsPage()->StartRow();
    edit->setFocus();
    SelectBytes(*edit, match);
    return;
  }
  sheet_->setCurrentWidget(sheet_->GetCriteriaPage());
  int column = CriteriaFieldColumn(field);
  sheet_->GetCriteriaPage()->Grid()->SelectCell(match.GetTextFieldIndex(), column);
}

void CSearchActionWindow::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                       const QString& replacement) {
  int field = match.GetTextFieldId();
  if (sheet_->currentWidget() == sheet_->GetResultsPage() &&
      (field == kMaxMatchesField || field == kStartRowField)) {
    QLineEdit* edit = field == kMaxMatchesField ? sheet_->GetResultsPage()->Maximum()
                                                : sheet_->GetResultsPage()->StartRow();
    SelectBytes(*edit, match);
    edit->insert(replacement);
    sheet_->GetResultsPage()->Commit();
    return;
  }
  if (sheet_->currentWidget() == sheet_->GetCriteriaPage() && field >= kFirstCriteriaField &&
      field <= kLastCriteriaField) {
    // A conjunction's match goes into the conjunction cell, column 0.
    int column = CriteriaFieldColumn(field);
    sheet_->GetCriteriaPage()->Grid()->SetCellText(match.GetTextFieldIndex(), column,
                                                   new_field_text);
  }
}

}  // namespace velmo
