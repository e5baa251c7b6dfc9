/*
 * Implements two grids whose rows are objects in bound_list: one gives columns a value and a quote
 * flag, the other gives them an aggregate function. CreateRowObject turns a column description
 * into a row object, GetRowTexts turns the object into cell texts, and SetCellText writes an
 * edited cell back to the object before the base class shows it. Tree row numbers serve directly
 * as indexes into bound_list, so the two must stay in the same order. The aggregate grid also
 * keeps the select page's group-by columns in step with the chosen functions.
 */
#include "editor/actions/grids/column_grids.h"

#include "editor/actions/action_strings.h"
#include "editor/actions/operator_codes.h"
#include "editor/common/catalog.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/table_drag_list.h"
#include "editor/framework/user_interface.h"

namespace velmo {
namespace {

int SelectedCount(const QTreeWidget& tree) {
  int selected = 0;
  for (int r = 0; r < tree.topLevelItemCount(); ++r) {
    selected += tree.topLevelItem(r)->isSelected() ? 1 : 0;
  }
  return selected;
}

}  // namespace

// --- Values --------------------------------------------------------------------------------------

CValueGridListCtrl::CValueGridListCtrl(QWidget* parent) : CGridListCtrl(parent) {
  custom_column_entry = true;
  meta_tag_entry = true;
  insert_allowed = false;
  (void)ActionString(act::kHeaderColumn);
  // The order fixes the column numbers used below: 0 is the name, 1 the value, 2 the quote flag.
  InsertColumnsByIds({act::kHeaderColumn, act::kHeaderValue, act::kHeaderQuoteValue},
                     {150, 180, 80});
}

// The test for a negative row protects the cast: -1 would become 4294967295 as an index. The
// result is also null when the object is not a CValueInfo, so callers must test it.
CValueInfo* CValueGridListCtrl::RowAt(int row) const {
  if (bound_list == nullptr || row < 0) return nullptr;
  return dynamic_cast<CValueInfo*>(bound_list->GetObjectAt(static_cast<uint32_t>(row)));
}

std::unique_ptr<CObject> CValueGridListCtrl::CreateRowObject(const CColumnInfo* column) {
  if (column == nullptr || bound_list == nullptr) return nullptr;
  // Tested before the empty name, so that a separator without a name still gets its message.
  if (column->GetDataType() == TypeCode(kSeparatorColumn)) {
    ShowMessage(ActionString(act::kColumnTypeRefused), MessageButtons::kOk, MessageIcon::kError,
                this);
    return nullptr;
  }
  if (column->GetName().empty()) return nullptr;
  for (uint32_t i = 0; i < bound_list->GetCount(); ++i) {
    const auto* row = dynamic_cast<const CValueInfo*>(bound_list->GetObjectAt(i));
    if (row == nullptr) continue;
    // An owner missing on either side matches any owner. A listed a.t.c and a new t.c count as the
    // same column, while a.t.c and b.t.c are two columns.
    bool same_owner = row->GetOwner().empty() || column->GetOwner().empty() ||
                      SameNoCase(row->GetOwner(), column->GetOwner());
    if (SameNoCase(row->GetTable(), column->GetTable()) &&
        SameNoCase(row->GetName(), column->GetName()) && same_owner) {
      // The first duplicate clears the flag and shows the message; later ones are refused silently
      // until the flag is set again.
      if (drop_report_pending) {
        drop_report_pending = false;
        ShowMessage(ActionString(act::kColumnsMustBeUnique), MessageButtons::kOk,
                    MessageIcon::kInformation, this);
      }
      return nullptr;
    }
  }
  auto row = std::make_unique<CValueInfo>();
  row->SetFromColumn(column);
  // Flags are kept as the texts "true" and "false". The type is read from the row, so
  // SetFromColumn has to run first.
  row->quote_value = IsNumberLikeType(row->PseudoType()) ? "false" : "true";
  return row;
}

std::optional<QStringList> CValueGridListCtrl::GetRowTexts(const CObject* object) const {
  const auto* row = dynamic_cast<const CValueInfo*>(object);
  if (row == nullptr) return std::nullopt;
  return QStringList{grid::Shown(row->GetName()), grid::Shown(row->value),
                     grid::Shown(row->quote_value)};
}

bool CValueGridListCtrl::CanEditCell(int column, int row) const {
  // A negative row stands for the selected one; if that is negative too, the next test refuses the
  // edit.
  if (row < 0) row = GetSelectedRow();
  if (row < 0 || row >= RowCount() || SelectedCount(*this) > 1) return false;
  return (column == 1 || column == 2) && !IsCellDisabled(row, column);
}

bool CValueGridListCtrl::IsCellDisabled(int row, int column) const {
  const CValueInfo* info = RowAt(row);
  return info != nullptr && column == 2 && info->PseudoType() == TypeCode("bool"_cc);
}

// The editor is set up before the base call, so that the value is not held to the rules for names
// when the edit starts.
bool CValueGridListCtrl::BeginEdit(int row, int column) {
  TextEditor().name_rules = false;
  TextEditor().length_limit = kCellBytes;
  return CGridListCtrl::BeginEdit(row, column);
}

void CValueGridListCtrl::SetComboChoices(int column) {
  // IsComboColumn also answers true for column 0, but CanEditCell refuses that column, so only the
  // quote flag gets choices.
  if (column == 2) ComboEditor().choice_ids = grid::Flags();
}

void CValueGridListCtrl::SetCellText(int row, int column, const QString& text) {
  CValueInfo* info = RowAt(row);
  if (info == nullptr) return;
  if (column == 1) {
    grid::TakeText(info->value, text);
  } else if (column == 2) {
    grid::TakeText(info->quote_value, text);
  } else {
    return;
  }
  CGridListCtrl::SetCellText(row, column, text);
}

// --- Aggregate columns ---------------------------------------------------------------------------

CSelSumColumnListCtrl::CSelSumColumnListCtrl(QWidget* parent) : CGridListCtrl(parent) {
  custom_column_entry = true;
  meta_tag_entry = true;
  insert_allowed = false;
  SetComboStyle(false);
  (void)ActionString(act::kHeaderFunction);
  InsertColumnsByIds({act::kHeaderFunction, act::kHeaderColumn}, {80, 200});
}

CSearchColumnInfo* CSelSumColumnListCtrl::RowAt(int row) const {
  if (bound_list == nullptr || row < 0) return nullptr;
  return dynamic_cast<CSearchColumnInfo*>(bound_list->GetObjectAt(static_cast<uint32_t>(row)));
}

// Unlike the value grid, this one does not look for duplicates, so a column can be listed several
// times with different functions. Separators are refused without a message.
std::unique_ptr<CObject> CSelSumColumnListCtrl::CreateRowObject(const CColumnInfo* column) {
  if (column == nullptr || column->GetName().empty() ||
      column->GetDataType() == TypeCode(kSeparatorColumn)) {
    return nullptr;
  }
  auto row = std::make_unique<CSearchColumnInfo>();
  row->SetFromColumn(column);
  // An empty function stands for NONE, which SetCellText pairs with a group-by column; a new row
  // starts with an aggregate instead.
  row->function = "MAX";
  return row;
}

std::optional<QStringList> CSelSumColumnListCtrl::GetRowTexts(const CObject* object) const {
  const auto* row = dynamic_cast<const CSearchColumnInfo*>(object);
  if (row == nullptr) return std::nullopt;
  QString function =
      row->function.empty() ? ActionString(act::kFunctionNone) : grid::Shown(row->function);
  QString name = grid::Shown(row->GetName());
  if (!row->GetTable().empty()) name = grid::Shown(row->GetTable()) + QLatin1Char('.') + name;
  return QStringList{function, name};
}

bool CSelSumColumnListCtrl::AcceptDroppedTablesForSheet(CTableDragList* payload) {
  if (payload == nullptr || sheet == nullptr || !sheet->CheckDroppedTables(payload)) return false;
  // Only a drop into an empty grid names the data source; later drops leave the name as it is.
  if (payload->source != nullptr && RowCount() == 0 && select_page != nullptr) {
    select_page->SetDataSourceName(payload->source->GetName());
  }
  return true;
}

bool CSelSumColumnListCtrl::CanEditCell(int column, int row) const {
  if (row < 0) row = GetSelectedRow();
  return column == 0 && row >= 0 && row < RowCount() && SelectedCount(*this) <= 1;
}

void CSelSumColumnListCtrl::SetComboChoices(int column) {
  if (column == 0) ComboEditor().choice_ids = grid::Functions(!no_none);
}

void CSelSumColumnListCtrl::SetCellText(int row, int column, const QString& text) {
  CSearchColumnInfo* info = RowAt(row);
  // Empty text is ignored, because an empty function in the record means NONE and that has to be
  // chosen by its own text.
  if (info == nullptr || column != 0 || text.isEmpty()) return;
  bool none = text == ActionString(act::kFunctionNone);
  if (none) {
    info->function.clear();
  } else {
    grid::TakeText(info->function, text);
  }
  CGridListCtrl::SetCellText(row, column, text);
  // A column without a function becomes a group-by column, and one with a function stops being
  // one. The record is already updated here, so the page is handed the new state.
  if (select_page != nullptr) {
    if (none) {
      select_page->AddGroupByColumn(*info);
    } else {
      select_page->RemoveGroupByColumn(*info);
    }
  }
  SendMessageToParents(this, {Msg::kContentChanged});
}

// Changes every matching row, since a column may be listed more than once. Ordinary columns keep
// their names even when they match.
void CSelSumColumnListCtrl::RenameCustomColumn(const std::string& old_name,
                                               const std::string& new_name) {
  for (int row = 0; row < RowCount(); ++row) {
    CSearchColumnInfo* info = RowAt(row);
    if (info == nullptr || !IsCustomOrMetaTagType(info->PseudoType()) ||
        !SameNoCase(info->GetName(), old_name)) {
      continue;
    }
    info->SetNameAsWritten(new_name);
    // A hidden grid has only its records changed. The base method is called directly because the
    // override in this class ignores column 1.
    if (isVisible()) CGridListCtrl::SetCellText(row, 1, grid::Shown(info->GetName()));
  }
}

}  // namespace velmo
