/*
 * Drives the page on which a search's selected columns, sort rows, group rows and group criteria
 * are edited. Its lists and grids are bound to the lists inside a CSearchEditState, so page and
 * state share one set of rows and a change made in the state shows after a reload. The select type
 * decides which controls are visible. Changes then cascade: functions of selected columns are
 * copied to the order rows, and columns that are deleted can take order and group rows with them.
 * Pending cell edits are committed before the type changes or the criteria grid is hidden, because
 * both steps work on the stored rows.
 */
#include "editor/actions/search_select_page.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "editor/actions/column_binding.h"
#include "editor/actions/search_list_boxes.h"
#include "editor/actions/search_strings.h"
#include "editor/actions/search_support.h"
#include "editor/common/catalog.h"
#include "editor/framework/window_helpers.h"

namespace velmo {

using search::RowsOf;
using search::SearchGrid;

// columns_ and summary_ are bound to the same list, state_.columns, and ApplySelectType shows one
// of them at a time. The page keeps a reference to the state and pointers to its lists, so the
// state must outlive it.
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
  // The order of the entries has to match the numeric values of SelectType, because the combo
  // index is cast to that type and back.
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
  // QComboBox emits activated for a choice by the user only, so the setCurrentIndex calls in
  // Reload and ChooseSelectType do not come back here.
  connect(type_, &QComboBox::activated, this, [this](int index) {
    ChooseSelectType(static_cast<SelectType>(index));
    SendMessageToParents(this, {Msg::kContentChanged});
  });
  connect(toggle_, &QPushButton::clicked, this, &CSelectionPage::ToggleGroupCriteria);
}

// The type is applied before the rows are reloaded, so the summary grid already has its no_none
// setting when its rows are rebuilt.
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

// Pending summary edits are committed first, since ChangeSelectType may clear the functions or
// fill in the empty ones. An open criteria pane is closed before that call too: closing it commits
// its cells while the having rows still exist, and the other two types delete those rows.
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
  // Group criteria need both conditions: the flag alone may not bring the grid up for a type that
  // has no groups.
  having_->setVisible(groups && group_criteria_shown_);
  summary_->no_none = type == SelectType::kAllRows;
  LayoutControls();
}

// The flag is flipped first because the button text, the message and LayoutControls all read the
// new value.
void CSelectionPage::ToggleGroupCriteria() {
  group_criteria_shown_ = !group_criteria_shown_;
  toggle_->setText(
      SearchString(group_criteria_shown_ ? srch::kHideGroupCriteria : srch::kShowGroupCriteria));
  if (group_criteria_shown_) {
    having_->show();
    having_->ReloadRows();
  } else {
    // Committing comes before hiding, so text still in an open cell reaches the having rows.
    having_->CommitEdits();
    having_->hide();
  }
  SendMessageToParents(this, {Msg::kShowGroupCriteria, group_criteria_shown_ ? 1 : 0});
  LayoutControls();
}

// For a CColumnInfo, GetQualifiedName gives the table with its owner and not the column, which is
// why it is compared with the row's GetQualifiedTable.
bool CSelectionPage::IsColumnSelected(const CColumnInfo& column) const {
  for (const CSearchColumnInfo* row : RowsOf<CSearchColumnInfo>(state_.columns)) {
    if (SameNoCase(row->GetQualifiedTable(), column.GetQualifiedName()) &&
        SameNoCase(row->GetName(), column.GetName())) {
      return true;
    }
  }
  return false;
}

// Returns true only when a row was appended. Grouping by price while SUM(price) is selected clears
// the function, so the selected column becomes plain price and the result is false.
bool CSelectionPage::EnsureSelectedForGroup(const CColumnInfo& column) {
  bool found = false;
  for (CSearchColumnInfo* row : RowsOf<CSearchColumnInfo>(state_.columns)) {
    if (SameNoCase(row->GetQualifiedTable(), column.GetQualifiedName()) &&
        SameNoCase(row->GetName(), column.GetName())) {
      // The loop runs on after a match: a column selected twice, say with MIN and with MAX, loses
      // both functions.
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
  // A custom or meta-tag text has no table, so its name is taken over as written together with its
  // type.
  if (IsCustomOrMetaTagType(column.GetDataType()) && column.GetTable().empty()) {
    row->SetNameAsWritten(column.GetName());
    row->SetDataType(column.GetDataType());
  } else {
    row->SetFromColumn(&column);
  }
  state_.columns.AppendObject(std::move(row));
  if (summary_->isVisible()) summary_->ReloadRows();
  return true;
}

// Each selected column with the group row's name and table gets MAX, whatever function it had. In
// a grouped query a column that is neither grouped nor aggregated is not valid SQL.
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

// Ties an order row to a selected column and takes over its function. When MIN(price) and
// MAX(price) are both selected, the row highlighted in the summary grid decides; otherwise the
// first match does. Without a match the order row stays as it was.
void CSelectionPage::LinkOrderRow(COrderInfo& order_row) {
  // The link is a plain pointer to a row that state_.columns owns. Once that row is deleted the
  // links must be rebuilt, which OnRowsDeleted does through RelinkOrderRows.
  auto link = [&](CSearchColumnInfo* row) {
    order_row.function = row->function;
    row->ordered = true;
    if (auto* linked = dynamic_cast<CSearchOrderInfo*>(&order_row)) linked->link = row;
  };
  auto same = [&](const CSearchColumnInfo* row) {
    return SameNoCase(row->GetName(), order_row.GetName()) &&
           SameNoCase(row->GetTable(), order_row.GetTable());
  };
  // The summary grid's selected rows first, then the list's order.
  if (summary_->isVisible()) {
    // Grid row i stands for object i of state_.columns, so the grid has to be in step with the
    // list when this runs.
    for (int i = 0; i < summary_->RowCount(); ++i) {
      auto* row = dynamic_cast<CSearchColumnInfo*>(state_.columns.GetObjectAt(i));
      if (row != nullptr && summary_->topLevelItem(i)->isSelected() && same(row)) {
        link(row);
        return;
      }
    }
  }
  for (CSearchColumnInfo* row : RowsOf<CSearchColumnInfo>(state_.columns)) {
    if (same(row)) {
      link(row);
      return;
    }
  }
}

void CSelectionPage::PropagateFunctionsToOrder() {
  PropagateOrderFunctions(state_.columns, state_.order);
  order_->ReloadItems();
}

void CSelectionPage::RenameCustomColumn(const std::string& old_text, const std::string& new_name) {
  // The old name may be a row's own, which the first list renames.
  const std::string old_name = old_text;
  // The text stays as written: its quotes are SQL.
  columns_->RenameCustomColumn(old_name, new_name);
  order_->RenameCustomColumn(old_name, new_name);
  group_->RenameCustomColumn(old_name, new_name);
  summary_->RenameCustomColumn(old_name, new_name);
  having_->RenameCustomColumn(old_name, new_name);
  summary_->ReloadRows();
}

// Carries a deletion on to the rows that depended on it. The order matters: dependent rows go
// first, then the links are rebuilt from what is left, and the tables and data source are looked
// at last.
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
    // Counting down keeps the indexes still to be visited valid when a row is deleted.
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
  RelinkOrderRows(state_.columns, state_.order);
  // Relinking may have given an order row another function, so the list is loaded again.
  order_->ReloadItems();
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

// The form that ISelectPage asks for; it converts the text and forwards to the QString form, so
// both reach the same five controls.
void CSelectionPage::SetDataSourceName(const std::string& name) {
  SetDataSourceName(ToQString(name));
}

// The search does not stop at the first match, so with MIN(price) followed by MAX(price) the
// answer is MAX. An empty result means either no such column or one without a function.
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

void CSelectionPage::AddGroupByColumn(const CSearchColumnInfo& row) {
  for (const CColumnBaseInfo* group : RowsOf<CColumnBaseInfo>(state_.group)) {
    if (SameNoCase(group->GetQualifiedTable(), row.GetQualifiedTable()) &&
        SameNoCase(group->GetName(), row.GetName())) {
      // Even without a new group row, a function that was just changed in the grid still has to
      // reach the order rows.
      PropagateFunctionsToOrder();
      return;
    }
  }
  auto group = std::make_unique<CColumnBaseInfo>();
  group->SetOwner(row.GetOwner());
  group->SetTable(row.GetTable());
  group->SetNameAsWritten(row.GetName());
  group->SetDataType(row.GetDataType());
  state_.group.AppendObject(std::move(group));
  group_->ReloadItems();
  PropagateFunctionsToOrder();
}

void CSelectionPage::RemoveGroupByColumn(const CSearchColumnInfo& row) {
  // A column selected again without a function still needs its GROUP BY: the query would not
  // run without it.
  for (const CSearchColumnInfo* other : RowsOf<CSearchColumnInfo>(state_.columns)) {
    // The row itself is left out by address, so the caller must pass the object held in
    // state_.columns and not a copy of it.
    if (other != &row && other->function.empty() && SameNoCase(other->GetTable(), row.GetTable()) &&
        SameNoCase(other->GetName(), row.GetName())) {
      PropagateFunctionsToOrder();
      return;
    }
  }
  for (uint32_t i = 0; i < state_.group.GetCount(); ++i) {
    auto* group = dynamic_cast<CColumnBaseInfo*>(state_.group.GetObjectAt(i));
    if (group != nullptr && SameNoCase(group->GetTable(), row.GetTable()) &&
        SameNoCase(group->GetName(), row.GetName())) {
      (void)state_.group.DeleteAt(i);
      group_->ReloadItems();
      break;
    }
  }
  PropagateFunctionsToOrder();
}

long CSelectionPage::HandleMessage(const WindowMessage& message) {
  if (message.id == Msg::kDeleteSelection) {
    // While a cell is being edited the focus may sit on a widget inside the summary grid, hence
    // the ancestor test.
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

// With small fonts and a width of 427, half is (427 - 27) / 2 = 200 and the right column starts at
// 9 + 200 + 9 = 218. It ends at 418, which leaves a margin of 9.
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
      // The strip for the criteria is 89 high with small fonts. The grid starts 80 above the lower
      // edge and is 71 high, so 9 stay free above and below it.
      if (group_criteria_shown_) {
        bottom = h - (large ? 110 : 89);
        having_->setGeometry(m, h - (large ? 99 : 80), w - 2 * m, large ? 88 : 71);
      }
      toggle_->adjustSize();
      toggle_->move(m, bottom - 40 + 8);
      // The grid's height is taken from the button's position, so the button has to be moved
      // first.
      summary_->setGeometry(m, top, half, toggle_->y() - m - top);
      // The lower bound of 20 keeps the height from going negative on a very small page.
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

}  // namespace velmo
