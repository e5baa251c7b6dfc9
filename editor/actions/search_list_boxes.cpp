/*
 * Fills the Select page's column lists from drops, typed custom columns and meta tags, and keeps
 * each list in step with the object list bound to it: item i shows object i. A drop is checked for
 * its data source, turned into rows of the list's own class and passed to InsertRows; typed
 * entries go through MakeSpecialRow instead, which may refuse. Work that concerns several lists,
 * such as renaming, deleting or selecting a grouped column, goes through the page. Changes are
 * announced to the parents with a content message.
 */
#include "editor/actions/search_list_boxes.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include "editor/actions/column_binding.h"
#include "editor/actions/search_select_page.h"
#include "editor/actions/search_state.h"
#include "editor/actions/search_strings.h"
#include "editor/actions/search_support.h"
#include "editor/common/catalog.h"
#include "editor/common/ds_pref.h"
#include "editor/common/table_drag_list.h"
#include "editor/controls/custom_column_dialog.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/window_helpers.h"

namespace velmo {
namespace {

using search::ActionHasNoSource;
using search::AdoptConnectedSource;
using search::RowsOf;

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

// The dropped columns that can become rows: named ones, no separators.
std::vector<const CColumnInfo*> DroppedColumns(const CTableDragList& payload) {
  // The result points into the payload, so it is valid only while the payload is unchanged. Tables
  // must be refused before this is called.
  std::vector<const CColumnInfo*> columns;
  for (int t = 0; t < payload.GetCount(); ++t) {
    const auto& table_columns = payload.GetAt(t)->Columns();
    for (uint32_t c = 0; c < table_columns.GetCount(); ++c) {
      const CColumnInfo* column = table_columns.GetObjectAt(c);
      if (!column->GetName().empty() && column->GetDataType() != TypeCode(kSeparatorColumn)) {
        columns.push_back(column);
      }
    }
  }
  return columns;
}

bool CtrlHeld() { return QGuiApplication::keyboardModifiers() & Qt::ControlModifier; }

void Inform(Str text, QWidget* parent) {
  ShowMessage(SearchString(text), MessageButtons::kOk, MessageIcon::kInformation, parent);
}

// The four bars of an ORDER BY row: widening downwards when ascending.
QIcon DirectionIcon(bool ascending) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(112, 112, 112));
  for (int i = 0; i < 4; ++i) {
    // Ascending gives widths of 4, 7, 10 and 13, descending 13, 10, 7 and 4; the bars start at
    // heights 2, 5, 8 and 11.
    int width = ascending ? 4 + 3 * i : 13 - 3 * i;
    painter.drawRect(2, 2 + 3 * i, width, 2);
  }
  return QIcon(pixmap);
}

}  // namespace

CSearchActionListBox::CSearchActionListBox(CSelectionPage* page, QWidget* parent)
    : CDragandDropListBox(parent), page_(page) {
  custom_column_entry = true;
  meta_tag_entry = true;
  SetDragOutlineOnFrame(false);
  SetMultipleSelection(true);
}

// A row with a table shows as "orders.id", one without a table, such as a custom column, by its
// name alone. An object that is no column row gives an empty text.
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
    // The drop handlers take a changeable payload because CheckDroppedTables removes refused
    // tables from it.
    return OnDropColumns(const_cast<CTableDragList*>(*payload));
  }
  return CDragandDropListBox::HandleMessage(message);
}

long CSearchActionListBox::OnDeleteSelection(int question_id) {
  // The counts are compared because the user can decline the question, and then nothing must
  // follow.
  const int before = count();
  long answer = CDragandDropListBox::OnDeleteSelection(question_id);
  // However the rows went (the Delete key, Edit > Delete), the page's other lists follow.
  if (count() != before) page_->OnRowsDeleted(this);
  return answer;
}

// A row is the same column if its table matches exactly and its name matches without regard to
// case. Here the column's qualified name stands for its table. Without a bound list there is
// nothing to collide with.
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

// Takes ownership of the rows and puts them in one block at the drop point. A null point, or one
// that hits no valid place, appends them.
void CSearchActionListBox::InsertRows(std::vector<std::unique_ptr<CObject>> rows,
                                      QPoint screen_point) {
  if (bound_list == nullptr || rows.empty()) return;
  int index = screen_point.isNull() ? -1 : GetDropIndex(screen_point);
  if (index < 0 || index > count()) index = count();
  clearSelection();
  setFocus();
  int at = index;
  for (auto& row : rows) {
    // Text and data are read before the row is moved into the list, as the pointer is empty
    // afterwards.
    QString text = GetObjectText(row.get());
    quintptr data = GetObjectData(row.get());
    if (at >= static_cast<int>(bound_list->GetCount())) {
      bound_list->AppendObject(std::move(row));
    } else {
      bound_list->InsertObjectAt(static_cast<uint32_t>(at), std::move(row));
    }
    // The item goes to the same index as its object. Two rows dropped at 1 into a list of three
    // take 1 and 2, and the old row 1 becomes row 3.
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
    name = ToUtf8(*tag);
    type = TypeCode(kMetaTagColumn);
  } else if (command == Command::kEditInsertCustomColumn) {
    CCustomColumnTextDlg dialog(this);
    if (RunModal(dialog) != QDialog::Accepted) return;
    name = ToUtf8(dialog.GetText());
    type = TypeCode(kCustomColumn);
  } else {
    return;
  }
  if (name.empty()) return;
  std::unique_ptr<CColumnBaseInfo> row = MakeSpecialRow(name, type);
  // Null means the list refused the entry, and the lists that refuse have already told the user
  // why.
  if (row == nullptr || bound_list == nullptr) return;
  int index = -1;
  // The new row goes in front of the first selected one, or to the end when nothing is selected.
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
  // Done after the reload, so that the selection is set on the items now in the list.
  clearSelection();
  if (QListWidgetItem* added = item(index)) added->setSelected(true);
  SendMessageToParents(this, {Msg::kContentChanged});
}

void CSearchActionListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  CDragandDropListBox::mouseDoubleClickEvent(event);
  QList<QListWidgetItem*> selected = selectedItems();
  // Only a single selected row can be edited, and only if it is a custom column or meta tag;
  // ordinary columns ignore the double click.
  if (selected.size() != 1 || bound_list == nullptr) return;
  auto* row =
      dynamic_cast<CColumnBaseInfo*>(bound_list->GetObjectAt(QListWidget::row(selected.front())));
  if (row == nullptr || !IsCustomOrMetaTagType(GetPseudoColumnType(row))) return;
  CCustomColumnTextDlg dialog(this);
  dialog.SetText(ToQString(row->GetName()));
  if (RunModal(dialog) != QDialog::Accepted) return;
  std::string text = ToUtf8(dialog.GetText());
  // The rename goes through the page because another list can hold a row for the same custom
  // column. An empty or unchanged text renames nothing.
  if (!text.empty() && text != row->GetName()) page_->RenameCustomColumn(row->GetName(), text);
  SendMessageToParents(this, {Msg::kContentChanged});
}

void CSearchActionListBox::RenameCustomColumn(const std::string& old_name,
                                              const std::string& new_name) {
  if (bound_list == nullptr) return;
  for (CColumnBaseInfo* row : RowsOf<CColumnBaseInfo>(*bound_list)) {
    // An ordinary column that happens to have the same name is left alone.
    if (IsCustomOrMetaTagType(GetPseudoColumnType(row)) && SameNoCase(row->GetName(), old_name)) {
      row->SetNameAsWritten(new_name);
    }
  }
  if (isVisible()) ReloadItems();
}

long CSelColumnsListBox::OnDropColumns(CTableDragList* payload) {
  if (!CheckDropDataSource(payload->source)) return 0;
  CSearchActionWindow* window = page_->Sheet()->Window();
  if (count() == 0 || ActionHasNoSource(window)) AdoptConnectedSource(window, payload->source);
  // Refused tables leave the payload here, so the columns are collected only afterwards. This list
  // makes no test for duplicates: a column may be selected more than once.
  if (!page_->Sheet()->CheckDroppedTables(payload)) return 0;
  std::vector<std::unique_ptr<CObject>> rows;
  for (const CColumnInfo* column : DroppedColumns(*payload)) {
    auto row = std::make_unique<CSearchColumnInfo>();
    row->SetFromColumn(column);
    rows.push_back(std::move(row));
  }
  InsertRows(std::move(rows), payload->point);
  return 0;
}

std::unique_ptr<CColumnBaseInfo> CSelColumnsListBox::MakeSpecialRow(const std::string& name,
                                                                    int32_t type) {
  return SpecialRow<CSearchColumnInfo>(name, type);
}

// Describes the selected rows as a drag, so that they can be dropped on the order and group lists.
// Null means there is nothing to drag.
const CTableDragList* CSelColumnsListBox::BuildDropPayload(QPoint screen_point, bool) {
  if (bound_list == nullptr || selectedItems().isEmpty()) return nullptr;
  // The payload keeps a pointer to the source after this method returns, so the object must be
  // static. The payload is shared as well: each new drag empties and refills it.
  static CDSPref source;
  source.SetText(DSText::kName, ToUtf8(GetDataSourceName()));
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
    // One table entry, named after the first selected row, holds the dragged columns; each column
    // still carries its own owner and table, which the receiving lists compare.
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
  // A row with a function shows as "SUM(orders.total)"; COUNT alone adds the keyword, as in
  // "COUNT(DISTINCT orders.id)".
  if (row->function.empty()) return text;
  return row->function == "COUNT"
             ? QStringLiteral("%1(DISTINCT %2)").arg(ToQString(row->function), text)
             : QStringLiteral("%1(%2)").arg(ToQString(row->function), text);
}

void CSelOrderbyListBox::ReloadItems(int top_index) {
  // The icons are set after the base class has reloaded the items, by matching each item with the
  // object at the same index.
  CSearchActionListBox::ReloadItems(top_index);
  if (bound_list == nullptr) return;
  for (int i = 0; i < count(); ++i) {
    if (auto* row = dynamic_cast<COrderInfo*>(bound_list->GetObjectAt(i))) {
      item(i)->setIcon(DirectionIcon(row->IsAscending()));
    }
  }
}

long CSelOrderbyListBox::OnDropColumns(CTableDragList* payload) {
  // Ordering needs selected columns, so while the list has no data source the drop is refused and
  // no source is adopted.
  if (GetDataSourceName().isEmpty()) {
    Inform(srch::kOrderNeedsSelected, this);
    return 0;
  }
  if (!CheckDropDataSource(payload->source) || payload->GetCount() == 0) return 0;
  bool duplicate = false, not_selected = false;
  std::vector<std::unique_ptr<CObject>> rows;
  for (const CColumnInfo* column : DroppedColumns(*payload)) {
    // A duplicate is reported as such, and only other columns are tested for being selected.
    if (!UniqueIn(*column)) {
      duplicate = true;
    } else if (!page_->IsColumnSelected(*column)) {
      not_selected = true;
    } else {
      auto row = std::make_unique<CSearchOrderInfo>();
      row->SetFromColumn(column);
      // The row is linked before insertion because InsertRows reads its text, which includes the
      // function.
      page_->LinkOrderRow(*row);
      rows.push_back(std::move(row));
    }
  }
  // Columns that pass are inserted even if others in the same drop fail. The messages come
  // afterwards, at most one of each kind however many columns were refused.
  InsertRows(std::move(rows), payload->point);
  if (not_selected) Inform(srch::kOrderNeedsSelected, this);
  if (duplicate) Inform(srch::kOrderUnique, this);
  return 0;
}

std::unique_ptr<CColumnBaseInfo> CSelOrderbyListBox::MakeSpecialRow(const std::string& name,
                                                                    int32_t type) {
  // A temporary column without a table lets a typed entry pass through the same tests as a dropped
  // one.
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
  auto row = SpecialRow<CSearchOrderInfo>(name, type);
  page_->LinkOrderRow(*row);
  return row;
}

void CSelOrderbyListBox::mousePressEvent(QMouseEvent* event) {
  // The base class handles the press first, so the click selects as usual before the direction
  // changes.
  CSearchActionListBox::mousePressEvent(event);
  if (bound_list == nullptr || count() == 0 || event->button() != Qt::LeftButton) return;
  int x = event->position().toPoint().x();
  int index = ItemFromPoint(event->position().toPoint());
  // Only pixels 1 to 19, the strip around the 16-pixel icon, switch the direction; a click further
  // right just selects.
  if (x < 1 || x > 19 || index < 0) return;
  auto* row = dynamic_cast<COrderInfo*>(bound_list->GetObjectAt(index));
  if (row == nullptr) return;
  row->SetAscending(!row->IsAscending());
  // The user's direction replaces a loaded meta tag.
  if (auto* loaded = dynamic_cast<CSearchOrderInfo*>(row)) loaded->direction_tag.clear();
  // Only this item's picture changes, so the list is not reloaded and its selection stays.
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
  // A source is adopted only while the list is empty and the action has none, so existing group
  // rows keep theirs.
  if (count() == 0 && ActionHasNoSource(window)) AdoptConnectedSource(window, payload->source);
  if (!page_->Sheet()->CheckDroppedTables(payload)) return 0;
  bool duplicate = false;
  std::vector<std::unique_ptr<CObject>> rows;
  for (const CColumnInfo* column : DroppedColumns(*payload)) {
    bool listed = !UniqueIn(*column);
    // UniqueIn sees only rows already in the bound list, so a column that comes twice in one drop
    // has to be looked for among the pending rows too.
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
    // A grouped column must also be selected; the page sees to that for each accepted column.
    page_->EnsureSelectedForGroup(*column);
  }
  InsertRows(std::move(rows), payload->point);
  // The selected columns may have changed along with the grouping, so the whole page is shown
  // anew.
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
  // Unlike the order list, this one does not refuse a column that is not selected yet but has it
  // selected. It is called after the duplicate test, so a refused entry changes nothing.
  page_->EnsureSelectedForGroup(column);
  return SpecialRow<CColumnBaseInfo>(name, type);
}

// Replaces the base class's deletion, because the page must see each row before it goes. The
// result is -1 if the user declines and 0 otherwise, also when nothing was selected.
long CSelGroupbyListBox::OnDeleteSelection(int) {
  if (bound_list == nullptr || selectedItems().isEmpty()) return 0;
  // Holding Ctrl skips the question.
  if (!CtrlHeld() && ShowMessage(SearchString(srch::kDeleteColumns), MessageButtons::kYesNo,
                                 MessageIcon::kWarning, this) != Answer::kYes) {
    return -1;
  }
  // From the end to the start, so that a removal does not shift the rows still to be looked at.
  for (int i = count() - 1; i >= 0; --i) {
    if (!item(i)->isSelected()) continue;
    if (auto* row = dynamic_cast<CColumnBaseInfo*>(bound_list->GetObjectAt(i))) {
      // The row is read here, so this has to come before DeleteAt destroys it.
      page_->SetMaxForGroupColumn(*row);
    }
    (void)bound_list->DeleteAt(static_cast<uint32_t>(i));
    // takeItem gives up ownership of the item, so it is deleted here; item and object go together
    // to keep the indexes equal.
    delete takeItem(i);
  }
  // The base class's method, which normally tells the page, is not called here.
  page_->OnRowsDeleted(this);
  SendMessageToParents(this, {Msg::kContentChanged});
  return 0;
}

}  // namespace velmo
