/*
 * Edits two kinds of record lists: the comparisons of a condition, which BuildConditionText joins
 * into one expression, and parameters whose first column depends on the mode. A new row goes into
 * bound_list and the tree together and is opened for editing at once. Deleting or reordering rows
 * changes their positions, so once the base class has done its part, the conjunctions or the row
 * numbers are put right.
 */
#include "editor/actions/grids/condition_grids.h"

#include "editor/actions/action_strings.h"
#include "editor/actions/operator_codes.h"
#include "editor/common/editor_helpers.h"
#include "editor/framework/text_codec.h"

namespace velmo {
namespace {

int SelectedCount(const QTreeWidget& tree) {
  int selected = 0;
  for (int r = 0; r < tree.topLevelItemCount(); ++r) {
    selected += tree.topLevelItem(r)->isSelected() ? 1 : 0;
  }
  return selected;
}

// These two operators test the left value alone, so the right cell is disabled for them and
// BuildConditionText leaves the right value out.
bool TakesNoRightOperand(const std::string& op) { return op == "iemp" || op == "nemp"; }

}  // namespace

// --- Conditions ----------------------------------------------------------------------------------

CExpressionGridListCtrl::CExpressionGridListCtrl(QWidget* parent) : CGridListCtrl(parent) {
  drops_allowed = false;
  (void)ActionString(act::kHeaderValue);
  // Column 0, with the blank header, is the conjunction; 1 is the left value, 2 the operator and 3
  // the right value.
  InsertColumnsByIds(
      {act::kHeaderBlank, act::kHeaderValue, act::kHeaderOperator, act::kHeaderValue},
      {40, 150, 90, 150});
}

CExpressionInfo* CExpressionGridListCtrl::RowAt(int row) const {
  if (bound_list == nullptr || row < 0) return nullptr;
  return dynamic_cast<CExpressionInfo*>(bound_list->GetObjectAt(static_cast<uint32_t>(row)));
}

std::optional<QStringList> CExpressionGridListCtrl::GetRowTexts(const CObject* object) const {
  const auto* row = dynamic_cast<const CExpressionInfo*>(object);
  if (row == nullptr) return std::nullopt;
  // Showing a row also corrects the conjunction in its record, hence the cast. Both pointers name
  // the same object, so the texts below already contain the correction. A row not found in the
  // list keeps what it has.
  auto* own = const_cast<CExpressionInfo*>(row);
  int index = bound_list != nullptr ? FindObjectIndex(*bound_list, row) : -1;
  if (index == 0) {
    own->conjunction.clear();
  } else if (index > 0 && row->conjunction.empty()) {
    own->conjunction = "and ";
  }
  return QStringList{grid::Shown(row->conjunction), grid::Shown(row->left),
                     GetOperatorText(grid::Shown(row->op)), grid::Shown(row->right)};
}

bool CExpressionGridListCtrl::CanEditCell(int column, int row) const {
  if (row < 0) row = GetSelectedRow();
  if (SelectedCount(*this) > 1 || column < 0 || column >= ColumnCount()) return false;
  if (row < 0 || row >= RowCount() || IsCellDisabled(row, column)) return false;
  // The first row has nothing before it to be joined to, so its conjunction cell stays closed.
  return !(column == 0 && row == 0);
}

bool CExpressionGridListCtrl::IsCellDisabled(int row, int column) const {
  const CExpressionInfo* info = RowAt(row);
  return info != nullptr && column == 3 && TakesNoRightOperand(info->op);
}

void CExpressionGridListCtrl::InsertNewRow() {
  if (bound_list == nullptr) return;
  if (IsEditing()) EndEdit(true);
  auto row = std::make_unique<CExpressionInfo>();
  // Counted before the new record is appended, so the first row of an empty list gets no
  // conjunction.
  if (bound_list->GetCount() > 0) row->conjunction = "and ";
  QStringList texts{grid::Shown(row->conjunction), {}, GetOperatorText(QStringLiteral("iseq")), {}};
  // The record is appended before the tree row is inserted, so that RowAt can already find it
  // under the new row number.
  bound_list->AppendObject(std::move(row));
  InsertRow(texts, RowCount());
  int added = RowCount() - 1;
  // The old selection has to go first, because CanEditCell refuses to edit while more than one row
  // is selected.
  SetItemSelected(-1, false);
  SetItemSelected(added, true);
  BeginEdit(added, 1);
}

bool CExpressionGridListCtrl::BeginEdit(int row, int column) {
  TextEditor().name_rules = false;
  TextEditor().length_limit = kCellBytes;
  return CGridListCtrl::BeginEdit(row, column);
}

void CExpressionGridListCtrl::SetComboChoices(int column) {
  if (column == 0) {
    ComboEditor().choice_ids = grid::Conjunctions();
  } else if (column == 2) {
    ComboEditor().choice_ids = grid::ExpressionOperators();
  }
}

void CExpressionGridListCtrl::SetCellText(int row, int column, const QString& text) {
  CExpressionInfo* info = RowAt(row);
  if (info == nullptr) return;
  switch (column) {
    case 0:
      grid::TakeText(info->conjunction, text);
      break;
    case 1:
      grid::TakeText(info->left, text);
      break;
    case 2:
      // The combo hands over the display text, but the record keeps the operator's code. The cell
      // is then filled from the stored code, so both agree.
      info->op = EncodeText(GetOperatorCode(text));
      CGridListCtrl::SetCellText(row, column, GetOperatorText(grid::Shown(info->op)));
      return;
    case 3:
      grid::TakeText(info->right, text);
      break;
    default:
      return;
  }
  CGridListCtrl::SetCellText(row, column, text);
}

// Changes only cells that break the rule. If the first of three rows is deleted, the next one
// loses its "or " and the last keeps its own; a former first row moved down gets "and ".
void CExpressionGridListCtrl::NormalizeConjunctions() {
  for (int row = 0; row < RowCount(); ++row) {
    CExpressionInfo* info = RowAt(row);
    QTreeWidgetItem* item = topLevelItem(row);
    if (info == nullptr || item == nullptr) continue;
    if (row == 0) {
      item->setText(0, {});
      info->conjunction.clear();
    } else if (item->text(0).isEmpty()) {
      item->setText(0, QStringLiteral("and "));
      info->conjunction = "and ";
    }
  }
}

long CExpressionGridListCtrl::OnDeleteSelection(int question_id) {
  long answer = CGridListCtrl::OnDeleteSelection(question_id);
  if (answer == 0) NormalizeConjunctions();
  return answer;
}

long CExpressionGridListCtrl::HandleMessage(const WindowMessage& message) {
  // The base runs first, so that the rows already stand in their new order when the conjunctions
  // are checked.
  long answer = CGridListCtrl::HandleMessage(message);
  if (message.id == Msg::kItemsReordered) NormalizeConjunctions();
  return answer;
}

std::string CExpressionGridListCtrl::GetConditionText() const {
  return bound_list != nullptr ? BuildConditionText(*bound_list) : std::string();
}

// Objects of other types are passed over. The row to skip is recognized by its address, so an
// equal row elsewhere in the list is still written; a null skip leaves nothing out.
std::string BuildConditionText(const CObList& rows, const CObject* skip) {
  std::string condition;
  bool skipped = false;
  for (const auto& object : rows) {
    const auto* info = dynamic_cast<const CExpressionInfo*>(object.get());
    if (info == nullptr) continue;
    if (info == skip) {
      // True only if no text has been built yet. With rows A, or B, and C, skipping A gives (B)
      // and (C), without B's "or"; skipping B gives (A) and (C).
      skipped = condition.empty();
      continue;
    }
    // Quoting works on copies, so the records keep the text as it was entered.
    std::string left = info->left;
    std::string right = info->right;
    QuoteTagValueString(left);
    QuoteTagValueString(right);
    std::string comparison;
    // The test for empty relies on a length of 0 counting as false: a left value y becomes
    // !LEN('y'), and the opposite test LEN('y').
    if (info->op == "iemp") {
      comparison = "!LEN(" + left + ")";
    } else if (info->op == "nemp") {
      comparison = "LEN(" + left + ")";
    } else {
      comparison = left;
      comparison += EncodeText(GetOperatorText(grid::Shown(info->op)));
      comparison += right;
    }
    // Conjunctions are stored with a trailing blank. "and " is cut to "and" and then set between
    // single blanks.
    std::string conjunction = info->conjunction;
    while (!conjunction.empty() && conjunction.back() == ' ') conjunction.pop_back();
    // A row that follows a left-out first row leads.
    if (!conjunction.empty() && !(skipped && condition.empty()))
      condition += " " + conjunction + " ";
    condition += "(" + comparison + ")";
  }
  return condition;
}

// --- External parameters -------------------------------------------------------------------------

CExternalActionListCtrl::CExternalActionListCtrl(int mode, QWidget* parent)
    : CGridListCtrl(parent), mode_(mode) {
  // Rows are reordered by dragging them inside the grid; nothing is dragged in or out.
  (void)ActionString(act::kHeaderName);
  InsertColumnsByIds({act::kHeaderName, act::kHeaderValue}, {110, 220});
}

TExternalParam* CExternalActionListCtrl::RowAt(int row) const {
  if (bound_list == nullptr || row < 0) return nullptr;
  return dynamic_cast<TExternalParam*>(bound_list->GetObjectAt(static_cast<uint32_t>(row)));
}

std::optional<QStringList> CExternalActionListCtrl::GetRowTexts(const CObject* object) const {
  const auto* row = dynamic_cast<const TExternalParam*>(object);
  if (row == nullptr) return std::nullopt;
  QString first;
  if (Numbered()) {
    int index = bound_list != nullptr ? FindObjectIndex(*bound_list, row) : -1;
    // The number comes from the position: index 2 shows 3. A row not in the list yet gets the
    // number after the last, so 4 in a grid of three rows.
    first = QString::number(index >= 0 ? index + 1 : RowCount() + 1);
  } else if (mode_ == kAppleEvent) {
    first = grid::Shown(row->name.substr(0, 4));
  } else {
    // Showing the row also replaces the spaces in the stored name, hence the cast.
    auto* own = const_cast<TExternalParam*>(row);
    SpacesToUnderscores(own->name);
    first = grid::Shown(row->name);
  }
  return QStringList{first, grid::Shown(row->value)};
}

bool CExternalActionListCtrl::CanEditCell(int column, int row) const {
  if (row < 0) row = GetSelectedRow();
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return false;
  // A number follows from the row's position, so only the value can be edited in the numbered
  // modes.
  return column == 1 || !Numbered();
}

void CExternalActionListCtrl::InsertNewRow() {
  if (bound_list == nullptr) return;
  if (IsEditing()) EndEdit(true);
  bound_list->AppendObject(std::make_unique<TExternalParam>());
  InsertRow({Numbered() ? QString::number(RowCount() + 1) : QString(), {}}, RowCount());
  int added = RowCount() - 1;
  SetItemSelected(-1, false);
  SetItemSelected(added, true);
  // Editing starts in the first cell the user may change: the value in numbered modes, otherwise
  // the name.
  BeginEdit(added, Numbered() ? 1 : 0);
}

bool CExternalActionListCtrl::BeginEdit(int row, int column) {
  CHitsEditor& editor = TextEditor();
  // All three flags are set for every edit, because the same editor serves both columns and would
  // otherwise carry the rules for a Unix name over to a value.
  editor.name_rules = column == 0 && mode_ == kUnix;
  editor.blanks_to_underscores = editor.name_rules;
  editor.no_leading_digit = editor.name_rules;
  if (!CGridListCtrl::BeginEdit(row, column)) return false;
  // The limit is set only after the base has accepted the edit; a refused edit leaves the old
  // limit in place.
  if (column == 0) {
    editor.length_limit = mode_ == kAppleEvent ? 4 : kNameBytes;
  } else {
    editor.length_limit = kValueBytes;
  }
  return true;
}

void CExternalActionListCtrl::SetCellText(int row, int column, const QString& text) {
  TExternalParam* info = RowAt(row);
  if (info == nullptr) return;
  if (column == 0) {
    if (Numbered()) return;
    // A keyword is shown as its first four characters; left as shown, a longer one stays whole.
    const bool unchanged = mode_ == kAppleEvent && text == grid::Shown(info->name.substr(0, 4));
    // A stored "abcdef" is shown as "abcd". Leaving "abcd" in the cell keeps all six characters,
    // while entering "abce" replaces the whole name with those four.
    if (!unchanged) grid::TakeText(info->name, text);
  } else if (column == 1) {
    grid::TakeText(info->value, text);
  } else {
    return;
  }
  CGridListCtrl::SetCellText(row, column, text);
}

// The numbers exist only in the tree, not in the records, so only cell texts need to change.
void CExternalActionListCtrl::RenumberRows() {
  if (!Numbered()) return;
  for (int row = 0; row < RowCount(); ++row) {
    topLevelItem(row)->setText(0, QString::number(row + 1));
  }
}

long CExternalActionListCtrl::OnDeleteSelection(int question_id) {
  long answer = CGridListCtrl::OnDeleteSelection(question_id);
  if (answer == 0) RenumberRows();
  return answer;
}

long CExternalActionListCtrl::HandleMessage(const WindowMessage& message) {
  // Renumbering has to wait until the base has finished handling the message.
  long answer = CGridListCtrl::HandleMessage(message);
  if (message.id == Msg::kItemsReordered) RenumberRows();
  return answer;
}

}  // namespace velmo
