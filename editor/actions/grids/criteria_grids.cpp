/*
 * Implements a grid of search criteria and a variant for group criteria, which puts a function
 * column in second place. Separator rows divide the criteria into groups: a criterion that comes
 * first or right below a separator stores "none" as its conjunction and shows a blank cell.
 * GetRowTexts applies this rule when a row is shown, and NormalizeConjunctions applies it again
 * after rows are deleted, dropped, reordered or otherwise changed. Base code asks for positions
 * after column 0 through methods such as OperatorColumn, because they differ between the two
 * layouts.
 */
#include "editor/actions/grids/criteria_grids.h"

#include "editor/actions/action_strings.h"
#include "editor/actions/operator_codes.h"
#include "editor/common/catalog.h"
#include "editor/controls/control_strings.h"
#include "editor/framework/text_codec.h"

namespace velmo {
namespace {

using grid::Shown;
using grid::TakeText;

// A marker kept in the records only; GetRowTexts shows it as a blank cell.
const std::string kNone = "none";
// The trailing blank is part of the stored text, so comparisons and assignments have to include
// it.
const std::string kAnd = "and ";

bool IsSeparatorRow(const CColumnBaseInfo& row) {
  return row.PseudoType() == TypeCode(kSeparatorColumn);
}

// Picks out the operators for which SetCellText fixes both flags and IsCellDisabled then locks
// them.
bool IsNullTest(const std::string& op) { return op == "inul" || op == "nnul"; }

}  // namespace

CCriteriaGridListCtrl::CCriteriaGridListCtrl(QWidget* parent) : CGridListCtrl(parent) {
  custom_column_entry = true;
  meta_tag_entry = true;
  separator_entry = true;
  insert_allowed = false;
  (void)ActionString(act::kHeaderColumn);
  InsertColumnsByIds({act::kHeaderBlank, act::kHeaderColumn, act::kHeaderOperator,
                      act::kHeaderValue, act::kHeaderIncludeEmpty, act::kHeaderQuoteValue},
                     {40, 130, 90, 130, 80, 80});
}

CCriteriaInfo* CCriteriaGridListCtrl::RowAt(int row) const {
  if (bound_list == nullptr || row < 0) return nullptr;
  return dynamic_cast<CCriteriaInfo*>(bound_list->GetObjectAt(static_cast<uint32_t>(row)));
}

bool CCriteriaGridListCtrl::IsSeparator(int row) const {
  const CCriteriaInfo* info = RowAt(row);
  return info != nullptr && IsSeparatorRow(*info);
}

// Lets a derived grid supply its own record type, which CreateRowObject then fills through
// FillRow.
std::unique_ptr<CCriteriaInfo> CCriteriaGridListCtrl::NewRow() const {
  return std::make_unique<CCriteriaInfo>();
}

void CCriteriaGridListCtrl::FillRow(CCriteriaInfo& row, const CColumnInfo& column) const {
  row.SetName(column.GetName());
  row.SetOwner(column.GetOwner());
  row.SetTable(column.GetTable());
  row.SetDataType(column.GetDataType());
  row.conjunction = kAnd;
  // A separator keeps only its conjunction. The other fields are emptied so that their cells stay
  // blank.
  if (column.GetDataType() == TypeCode(kSeparatorColumn)) {
    row.op.clear();
    row.value.clear();
    row.include_empty.clear();
    row.quote_value.clear();
    return;
  }
  row.op = "iseq";
  row.value.clear();
  // Number-like columns start unquoted, others quoted. The row's own type is read, so the data
  // type must have been copied before this.
  row.quote_value = IsNumberLikeType(row.PseudoType()) ? "false" : "true";
  row.include_empty = DefaultIncludeEmpty();
}

std::unique_ptr<CObject> CCriteriaGridListCtrl::CreateRowObject(const CColumnInfo* column) {
  if (column == nullptr) return nullptr;
  bool separator = column->GetDataType() == TypeCode(kSeparatorColumn);
  // Only a separator may come without a name. Duplicates are not checked, so one column can carry
  // several criteria.
  if (!separator && column->GetName().empty()) return nullptr;
  std::unique_ptr<CCriteriaInfo> row = NewRow();
  FillRow(*row, *column);
  return row;
}

std::optional<QStringList> CCriteriaGridListCtrl::GetRowTexts(const CObject* object) const {
  const auto* row = dynamic_cast<const CCriteriaInfo*>(object);
  if (row == nullptr) return std::nullopt;
  // Rows are shown in place, so their conjunctions follow their neighbours; a row not in the
  // list yet shows its own.
  auto* own = const_cast<CCriteriaInfo*>(row);
  int index = bound_list != nullptr ? FindObjectIndex(*bound_list, row) : -1;
  QString conjunction;
  bool after_separator = index > 0 && IsSeparator(index - 1);
  // With the rows A, separator, B, both A and B get "none" and a blank cell, while the separator
  // keeps its own conjunction to the group above.
  if (index == 0 || (after_separator && !IsSeparatorRow(*row))) {
    own->conjunction = kNone;
  } else {
    // A row that was first or below a separator and now stands elsewhere gets "and " back. The
    // next line reads the same object, so it already shows the new conjunction.
    if (row->conjunction == kNone && index > 0) own->conjunction = kAnd;
    if (row->conjunction != kNone) conjunction = Shown(row->conjunction);
  }
  QStringList texts{conjunction,       Shown(row->GetName()),     GetOperatorText(Shown(row->op)),
                    Shown(row->value), Shown(row->include_empty), Shown(row->quote_value)};
  return texts;
}

bool CCriteriaGridListCtrl::CanEditCell(int column, int row) const {
  if (row < 0) row = GetSelectedRow();
  int selected = 0;
  for (int r = 0; r < RowCount(); ++r) selected += topLevelItem(r)->isSelected() ? 1 : 0;
  if (selected > 1 || row < 0 || row >= RowCount()) return false;
  // The column name is fixed once the row exists; another column needs a new row.
  if (column < 0 || column >= ColumnCount() || column == NameColumn()) return false;
  if (column == 0 && row == 0) return false;
  if (IsCellDisabled(row, column)) return false;
  // A separator joins two groups, so its conjunction is the one cell that can be changed.
  if (IsSeparator(row)) return column == 0;
  // The conjunction of row 0 has been refused above, so row - 1 is not negative here.
  if (column == 0 && IsSeparator(row - 1)) return false;
  return true;
}

// Depends on the operator and type in the record, so choosing another operator can lock or open
// the flag cells of the same row. A null test locks both.
bool CCriteriaGridListCtrl::IsCellDisabled(int row, int column) const {
  const CCriteriaInfo* info = RowAt(row);
  if (info == nullptr) return false;
  const std::string& op = info->op;
  if (column == IncludeEmptyColumn()) {
    return op == "cont" || op == "swth" || IsNullTest(op) ||
           (op == "ewth" && IsTextLikeType(info->PseudoType()));
  }
  if (column == QuoteColumn()) {
    return IsNullTest(op) || info->PseudoType() == TypeCode("bool"_cc);
  }
  return false;
}

// Greys the operators that look inside text when the column holds none. SetCellText refuses LIKE
// operators for such columns as well, so the rule does not rest on the list alone.
void CCriteriaGridListCtrl::AdjustComboItems(int row, int column) {
  const CCriteriaInfo* info = RowAt(row);
  if (info == nullptr || column != OperatorColumn() || IsTextLikeType(info->PseudoType())) return;
  for (Str like : {ctl::kOperatorContains, ctl::kOperatorBeginsWith, ctl::kOperatorEndsWith}) {
    (void)ComboEditor().SetItemGrey(ActionString(like), true);
  }
}

// Every flag is cleared explicitly, so that rules for names left over from another edit cannot
// affect a criterion's value.
bool CCriteriaGridListCtrl::BeginEdit(int row, int column) {
  TextEditor().name_rules = false;
  TextEditor().no_leading_digit = false;
  TextEditor().blanks_to_underscores = false;
  TextEditor().length_limit = kCellBytes;
  return CGridListCtrl::BeginEdit(row, column);
}

// The name and value columns have no list here and leave choice_ids as it was.
void CCriteriaGridListCtrl::SetComboChoices(int column) {
  if (column == 0) {
    ComboEditor().choice_ids = grid::Conjunctions();
  } else if (column == OperatorColumn()) {
    ComboEditor().choice_ids = grid::CriteriaOperators();
  } else if (column == IncludeEmptyColumn() || column == QuoteColumn()) {
    ComboEditor().choice_ids = grid::Flags();
  }
  (void)ActionString(act::kAnd);
}

void CCriteriaGridListCtrl::SetCellText(int row, int column, const QString& text) {
  CCriteriaInfo* info = RowAt(row);
  if (info == nullptr) return;
  if (column == 0) {
    TakeText(info->conjunction, text);
  } else if (column == OperatorColumn()) {
    std::string code = EncodeText(GetOperatorCode(text));
    // If contains is chosen for a number column that has iseq, the cell shows the text of iseq
    // again and the record is not touched.
    if (IsLikeOperator(QString::fromStdString(code)) && !IsTextLikeType(info->PseudoType())) {
      // A LIKE operator on a column that holds no text: the old operator stays.
      CGridListCtrl::SetCellText(row, column, GetOperatorText(Shown(info->op)));
      return;
    }
    info->op = code;
    // A null test compares with no value, so both flags are fixed, in the record and in the cells.
    // Choosing another operator later opens the cells again but leaves the flags at these values.
    if (IsNullTest(code)) {
      info->include_empty = "true";
      info->quote_value = "false";
      CGridListCtrl::SetCellText(row, IncludeEmptyColumn(), QStringLiteral("true"));
      CGridListCtrl::SetCellText(row, QuoteColumn(), QStringLiteral("false"));
    }
    CGridListCtrl::SetCellText(row, column, GetOperatorText(Shown(info->op)));
    return;
  } else if (column == ValueColumn()) {
    TakeText(info->value, text);
  } else if (column == IncludeEmptyColumn()) {
    TakeText(info->include_empty, text);
  } else if (column == QuoteColumn()) {
    TakeText(info->quote_value, text);
  } else {
    return;
  }
  CGridListCtrl::SetCellText(row, column, text);
}

// If a separator is put between A and "or " B, B's conjunction becomes "none" with a blank cell.
// Once the separator is gone, B's blank cell is filled with "and "; the earlier "or " is not
// brought back.
void CCriteriaGridListCtrl::NormalizeConjunctions() {
  for (int row = 0; row < RowCount(); ++row) {
    CCriteriaInfo* info = RowAt(row);
    QTreeWidgetItem* item = topLevelItem(row);
    if (info == nullptr || item == nullptr) continue;
    bool above_is_separator = row > 0 && IsSeparator(row - 1);
    if (row == 0 || above_is_separator) {
      // The record is checked along with the cell, because a blank cell does not prove that the
      // record already holds "none".
      if (!item->text(0).isEmpty() || info->conjunction != kNone) {
        item->setText(0, {});
        info->conjunction = kNone;
      }
    } else if (item->text(0).isEmpty()) {
      item->setText(0, Shown(kAnd));
      info->conjunction = kAnd;
    }
  }
}

long CCriteriaGridListCtrl::OnDeleteSelection(int question_id) {
  long answer = CGridListCtrl::OnDeleteSelection(question_id);
  // Runs only when the base answers 0. Deleting a separator or the first row gives the rows below
  // new neighbours.
  if (answer == 0) NormalizeConjunctions();
  return answer;
}

long CCriteriaGridListCtrl::HandleMessage(const WindowMessage& message) {
  // The base goes first, so that the rows are in their final places when each one's neighbour
  // above is examined.
  long answer = CGridListCtrl::HandleMessage(message);
  // An inserted row announces itself as a change of content: a separator takes the conjunction
  // off the row below it.
  if (message.id == Msg::kDropItems || message.id == Msg::kItemsReordered ||
      message.id == Msg::kContentChanged) {
    NormalizeConjunctions();
  }
  return answer;
}

// Without a sheet every drop is refused, as the sheet decides which tables may be used.
bool CSearchCriteriaListCtrl::AcceptDroppedTablesForSheet(CTableDragList* payload) {
  return payload != nullptr && sheet != nullptr && sheet->CheckDroppedTables(payload);
}

// --- Group criteria ------------------------------------------------------------------------------

CSelSumCriteriaListCtrl::CSelSumCriteriaListCtrl(QWidget* parent)
    : CSearchCriteriaListCtrl(parent) {
  // The function column comes second, so every column from the name on stands one place further
  // right than in the base: the operator moves from 2 to 3.
  InsertColumnsByIds({act::kHeaderBlank, act::kHeaderFunc, act::kHeaderColumn, act::kHeaderOperator,
                      act::kHeaderValue, act::kHeaderIncludeEmpty, act::kHeaderQuoteValue},
                     {40, 60, 130, 90, 130, 80, 80});
}

std::unique_ptr<CCriteriaInfo> CSelSumCriteriaListCtrl::NewRow() const {
  return std::make_unique<CGroupCriteriaInfo>();
}

std::unique_ptr<CObject> CSelSumCriteriaListCtrl::CreateRowObject(const CColumnInfo* column) {
  if (column == nullptr) return nullptr;
  bool separator = column->GetDataType() == TypeCode(kSeparatorColumn);
  if (!separator && column->GetName().empty()) return nullptr;
  auto row = std::make_unique<CGroupCriteriaInfo>();
  row->SetName(column->GetName());
  row->SetOwner(column->GetOwner());
  row->SetTable(column->GetTable());
  row->SetDataType(column->GetDataType());
  row->conjunction = "and ";
  // A separator is returned before any function, operator or flag is set; it needs only its
  // conjunction.
  if (separator) return row;
  // The new criterion takes over the function that the select page uses for the same table and
  // column. Without a page, or when the page gives no function, it starts with MAX.
  std::string function = select_page != nullptr
                             ? select_page->ColumnFunction(row->GetTable(), row->GetName())
                             : std::string();
  row->function = function.empty() ? "MAX" : function;
  row->op = "iseq";
  row->include_empty = "false";
  row->quote_value = IsNumberLikeType(row->PseudoType()) ? "false" : "true";
  return row;
}

std::optional<QStringList> CSelSumCriteriaListCtrl::GetRowTexts(const CObject* object) const {
  // The base call also corrects the conjunction in the record, so it is needed for more than the
  // texts.
  std::optional<QStringList> texts = CCriteriaGridListCtrl::GetRowTexts(object);
  const auto* row = dynamic_cast<const CGroupCriteriaInfo*>(object);
  if (!texts || row == nullptr) return std::nullopt;
  // An empty function is shown as the text for NONE on a criterion, but as a blank cell on a
  // separator.
  QString function =
      row->function.empty() ? ActionString(act::kFunctionNone) : grid::Shown(row->function);
  // The base gives conjunction, name, operator, value and the flags; the function goes second.
  texts->insert(1, IsSeparatorRow(*row) ? QString() : function);
  return texts;
}

// The style is set again for each edit, because the same combo also serves the other columns.
bool CSelSumCriteriaListCtrl::BeginEdit(int row, int column) {
  SetComboStyle(column != 1);  // the function is chosen from a list only
  return CCriteriaGridListCtrl::BeginEdit(row, column);
}

void CSelSumCriteriaListCtrl::SetComboChoices(int column) {
  if (column == 1) {
    // Offers NONE as well, which SetCellText stores as an empty function.
    ComboEditor().choice_ids = grid::Functions(true);
    return;
  }
  CCriteriaGridListCtrl::SetComboChoices(column);
}

void CSelSumCriteriaListCtrl::SetCellText(int row, int column, const QString& text) {
  // RowAt returns the base record type; a row that is not a group criterion is ignored.
  auto* info = dynamic_cast<CGroupCriteriaInfo*>(RowAt(row));
  if (info == nullptr) return;
  if (column == 1) {
    if (text == ActionString(act::kFunctionNone)) {
      info->function.clear();
    } else {
      grid::TakeText(info->function, text);
    }
    ShowCellText(row, column, text);
    return;
  }
  if (column == OperatorColumn()) {
    // The group criteria store the chosen operator as it is.
    info->op = EncodeText(GetOperatorCode(text));
    ShowCellText(row, column, GetOperatorText(grid::Shown(info->op)));
    return;
  }
  // The conjunction, the value and both flags are stored by the base method.
  CCriteriaGridListCtrl::SetCellText(row, column, text);
}

void CSelSumCriteriaListCtrl::RenameCustomColumn(const std::string& old_name,
                                                 const std::string& new_name) {
  if (bound_list == nullptr) return;
  for (int row = 0; row < RowCount(); ++row) {
    CCriteriaInfo* info = RowAt(row);
    if (info == nullptr || !IsCustomOrMetaTagType(info->PseudoType())) continue;
    // The names are compared as QString, so that case is also ignored for letters outside ASCII.
    if (QString::fromStdString(info->GetName())
            .compare(QString::fromStdString(old_name), Qt::CaseInsensitive) != 0)
      continue;
    info->SetNameAsWritten(new_name);
    // The record is renamed in any case; the cell is refreshed only while the grid is visible.
    if (isVisible()) ShowCellText(row, NameColumn(), grid::Shown(info->GetName()));
  }
}

}  // namespace velmo
