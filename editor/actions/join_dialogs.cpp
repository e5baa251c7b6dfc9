/*
 * Runs the dialogs that ask about, define and list joins between tables. The join list keeps its
 * own copies of the joins, with one list row for each at the same index, and opens the definition
 * dialog for a new join or a change. That dialog works on plain text fields: SetJoin loads them,
 * FillTables matches them against the catalog and fills the controls, the signal handlers update
 * them as the user chooses, and GetJoin writes them back. The calls must come in that order, and
 * the dialog may run only when FillTables has returned true.
 */
#include "editor/actions/join_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include "editor/actions/action_strings.h"
#include "editor/actions/search_strings.h"
#include "editor/common/catalog.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/window_helpers.h"

namespace velmo {
namespace {
// The result is a row of the operator combo, so this order has to match the items added in the
// CJoinWindow constructor, the texts in Explanation and the codes in the combo's handler. An
// unknown code gives -1, which selects no row and shows an empty explanation.
int OperatorIndex(FourCC op) {
  if (op == kPlainJoin) return 0;
  if (op == kLeftOuterJoin) return 1;
  if (op == kRightOuterJoin) return 2;
  return -1;
}

QString Explanation(int index) {
  static const Str kTexts[] = {srch::kStandardJoin, srch::kLeftJoin, srch::kRightJoin};
  return index >= 0 && index < 3 ? SearchString(kTexts[index]) : QString();
}

// Exactly 26 characters still pass uncut. At 27 the first 25 stay and three dots follow, which
// makes 28, so the cut text is not a fixed-width field.
QString Shortened(const std::string& table, const std::string& column) {
  QString side = ToQString(table) + '.' + ToQString(column);
  return side.size() > 26 ? side.left(25) + QStringLiteral("...") : side;
}

}  // namespace

// Define and Later both close the dialog as accepted, so later_chosen is what tells them apart.
// Anything else that ends the dialog, such as Escape or closing the window, counts as kCancel.
JoinPromptAnswer RunJoinPrompt(const std::string& table, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(ActionString(act::kAppName));
  auto* icon = new QLabel(&dialog);
  icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32));
  auto* text = new QLabel(SearchString(srch::kPromptJoin).arg(ToQString(table)), &dialog);
  text->setWordWrap(true);
  auto* define = new QPushButton(SearchString(srch::kDefine), &dialog);
  auto* later = new QPushButton(SearchString(srch::kLater), &dialog);
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
  define->setDefault(true);
  bool later_chosen = false;
  QObject::connect(define, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(later, &QPushButton::clicked, &dialog, [&] {
    later_chosen = true;
    dialog.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  auto* layout = new QGridLayout(&dialog);
  layout->addWidget(icon, 0, 0, Qt::AlignTop);
  layout->addWidget(text, 0, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* button : {define, later, cancel}) buttons->addWidget(button);
  layout->addLayout(buttons, 1, 0, 1, 2);
  if (RunModal(dialog) != QDialog::Accepted) return JoinPromptAnswer::kCancel;
  return later_chosen ? JoinPromptAnswer::kLater : JoinPromptAnswer::kDefine;
}

QString JoinOperatorRowText(FourCC op) {
  if (op == kPlainJoin) return QStringLiteral(" =  ");
  if (op == kLeftOuterJoin) return QStringLiteral(" *= ");
  if (op == kRightOuterJoin) return QStringLiteral(" =* ");
  return {};
}

// For a plain join of orders.id and customers.id the row is "orders.id", a tab, " =  " and
// "customers.id". Each side is shortened by itself, so a long left side does not eat into the
// right one.
QString FormatJoinRow(const CJoinInfo& join) {
  return Shortened(join.table1, join.column1) + '\t' + JoinOperatorRowText(join.op) +
         Shortened(join.table2, join.column2);
}

// --- Join Definition ---------------------------------------------------------------------------

CJoinWindow::CJoinWindow(const std::vector<const CTableInfo*>& tables, QWidget* parent)
    : QDialog(parent),
      tables_(tables),
      table1_(new QComboBox(this)),
      columns1_(new QListWidget(this)),
      table2_(new QComboBox(this)),
      columns2_(new QListWidget(this)),
      operator_(new QComboBox(this)),
      side1_(new QLabel(this)),
      side2_(new QLabel(this)),
      explanation_(new QLabel(this)),
      ok_(new QPushButton(QStringLiteral("&OK"), this)) {
  // The constructor only builds and connects the controls. The table combos and column lists stay
  // empty until FillTables, which reads the names and operator that SetJoin stored.
  setWindowTitle(SearchString(srch::kJoinDefinition));
  for (Str text : {srch::kOperatorEqual, srch::kOperatorLeft, srch::kOperatorRight}) {
    operator_->addItem(SearchString(text));
  }
  for (QLabel* label : {side1_, side2_}) label->setAlignment(Qt::AlignCenter);
  explanation_->setWordWrap(true);
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
  ok_->setDefault(true);
  auto* layout = new QGridLayout(this);
  layout->addWidget(table1_, 0, 0);
  layout->addWidget(operator_, 0, 1);
  layout->addWidget(table2_, 0, 2);
  layout->addWidget(columns1_, 1, 0);
  layout->addWidget(explanation_, 1, 1);
  layout->addWidget(columns2_, 1, 2);
  layout->addWidget(side1_, 2, 0);
  layout->addWidget(side2_, 2, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons, 3, 0, 1, 3);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The activated signal comes from the user's choice and not from setCurrentIndex, so FillTables
  // can position the combo without losing the stored column. Clearing the column first makes
  // FillColumns fall back to the first column of the new table.
  connect(table1_, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    table1_text_ = ToUtf8(table1_->itemText(index));
    column1_text_.clear();
    FillColumns(1, index);
    UpdateOk();
  });
  connect(table2_, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    table2_text_ = ToUtf8(table2_->itemText(index));
    column2_text_.clear();
    FillColumns(2, index);
    UpdateOk();
  });
  // Row -1 means that the list has no current item, and the stored column is then kept. The name
  // is read from the user role because the item's own text may be cut.
  connect(columns1_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    column1_text_ = ToUtf8(columns1_->item(row)->data(Qt::UserRole).toString());
    UpdateExplanation(1);
  });
  connect(columns2_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    column2_text_ = ToUtf8(columns2_->item(row)->data(Qt::UserRole).toString());
    UpdateExplanation(2);
  });
  // This signal also follows changes made by code, so the selection in FillTables passes through
  // here. Index -1 is ignored, which leaves an operator code without a combo row unchanged in op_
  // until the user picks another.
  connect(operator_, &QComboBox::currentIndexChanged, this, [this](int index) {
    static const FourCC kCodes[] = {kPlainJoin, kLeftOuterJoin, kRightOuterJoin};
    if (index < 0 || index > 2) return;
    op_ = kCodes[index];
    explanation_->setText(Explanation(index));
  });
  resize(IsLargeFontMode() ? 620 : 500, IsLargeFontMode() ? 360 : 300);
  // The lists have their width only once the window is laid out: names are cut again then.
  columns1_->installEventFilter(this);
  columns2_->installEventFilter(this);
}

// The resize is only observed: the event goes on to the base class and then to the list, which
// still has to lay itself out.
bool CJoinWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && (watched == columns1_ || watched == columns2_)) {
    ElideColumnNames(static_cast<QListWidget*>(watched));
  }
  return QDialog::eventFilter(watched, event);
}

// Each pass starts from the full name in the user role, not from the text on show. A list that
// grows wider therefore gets back the characters an earlier pass cut off.
void CJoinWindow::ElideColumnNames(QListWidget* list) {
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    QString shown = item->data(Qt::UserRole).toString();
    ElideTextToWindow(list, shown, 0);
    item->setText(shown);
  }
}

// Without a join the names stay as they are, empty in a new dialog, and FillTables then picks
// defaults. The values are copied, so the caller's join does not change while the dialog runs.
void CJoinWindow::SetJoin(const CJoinInfo* join, bool lock_first_table) {
  if (join != nullptr) {
    table1_text_ = join->table1;
    column1_text_ = join->column1;
    table2_text_ = join->table2;
    column2_text_ = join->column2;
    op_ = join->op;
  }
  lock_first_ = lock_first_table;
}

// outer_join is derived from the operator here, so the two fields agree in every join this dialog
// writes.
void CJoinWindow::GetJoin(CJoinInfo* join) const {
  if (join == nullptr) return;
  join->table1 = table1_text_;
  join->column1 = column1_text_;
  join->table2 = table2_text_;
  join->column2 = column2_text_;
  join->op = op_;
  join->outer_join = op_ != kPlainJoin;
}

// The first column's qualified name is preferred, and the table's own is used only when the table
// has no columns. This text is both what the combos show and what a chosen table is stored as in
// the join.
QString CJoinWindow::TableText(const CTableInfo& table) {
  const auto& columns = table.Columns();
  return ToQString(columns.GetCount() != 0 ? columns.GetObjectAt(0)->GetQualifiedName()
                                           : table.GetQualifiedName());
}

// A stored name must be found in the catalog, and an empty one gets a default. Each failed lookup
// shows its own message, so the caller only has to give up on false.
bool CJoinWindow::FillTables() {
  if (tables_.empty()) return false;
  table1_->clear();
  table2_->clear();
  for (const CTableInfo* table : tables_) {
    table1_->addItem(TableText(*table));
    table2_->addItem(TableText(*table));
  }
  // Table names are matched without regard to case, while FillColumns compares column names
  // exactly. The result is the combo row, or -1 when nothing matches.
  auto find = [](QComboBox* combo, const std::string& text) {
    for (int i = 0; i < combo->count(); ++i) {
      if (combo->itemText(i).compare(ToQString(text), Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
  };
  // An unknown first table is refused as the second one is: a join on it cannot be defined here.
  int first = 0;
  if (!table1_text_.empty()) {
    first = find(table1_, table1_text_);
    if (first < 0) {
      ShowMessage(SearchString(srch::kTableNotFound).arg(ToQString(table1_text_)),
                  MessageButtons::kOk, MessageIcon::kError, this);
      return false;
    }
  } else {
    table1_text_ = ToUtf8(table1_->itemText(0));
  }
  table1_->setCurrentIndex(first);
  FillColumns(1, first);
  int second = 0;
  if (!table2_text_.empty()) {
    second = find(table2_, table2_text_);
    if (second < 0) {
      ShowMessage(SearchString(srch::kTableNotFound).arg(ToQString(table2_text_)),
                  MessageButtons::kOk, MessageIcon::kError, this);
      return false;
    }
  } else {
    // The default second table should differ from the first. With tables A and B and a first table
    // A, row 0 is A again, so row 1 is taken; with a first table B, row 0 already differs. A
    // single table leaves both sides equal, and UpdateOk then disables OK.
    if (table2_->count() > 1 && ToUtf8(table2_->itemText(0)) == table1_text_) second = 1;
    table2_text_ = ToUtf8(table2_->itemText(second));
  }
  table2_->setCurrentIndex(second);
  FillColumns(2, second);
  table1_->setEnabled(!lock_first_);
  int index = OperatorIndex(op_);
  operator_->setCurrentIndex(index);
  // The text is set here as well because the combo already stands on row 0 after its items were
  // added. Selecting row 0 for a plain join changes nothing and sends no signal.
  explanation_->setText(Explanation(index));
  UpdateOk();
  return true;
}

// The index serves both the combo and tables_, since FillTables adds one combo item for each table
// in the same order. Side 1 is the left table, any other value the right one.
void CJoinWindow::FillColumns(int side, int index) {
  if (index < 0 || index >= static_cast<int>(tables_.size())) return;
  QListWidget* list = side == 1 ? columns1_ : columns2_;
  std::string& column = side == 1 ? column1_text_ : column2_text_;
  // Clearing and refilling the list would otherwise run the row handler, which writes to the very
  // column text being matched below. Because the handler is silent, the label is updated by a
  // direct call at the end.
  QSignalBlocker block(list);
  list->clear();
  int chosen = -1;
  const auto& columns = tables_[index]->Columns();
  for (uint32_t i = 0; i < columns.GetCount(); ++i) {
    // The shown name may be shortened; the real one is what a join is matched and stored by.
    QString name = ToQString(columns.GetObjectAt(i)->GetName());
    auto* item = new QListWidgetItem(name, list);
    item->setData(Qt::UserRole, name);
    if (chosen < 0 && !column.empty() && name == ToQString(column)) chosen = static_cast<int>(i);
  }
  ElideColumnNames(list);
  // A column that this table does not have is dropped, and the first column takes its place. For a
  // table without columns the text stays empty and the row is -1.
  if (chosen < 0) column.clear();
  if (column.empty() && list->count() != 0) {
    chosen = 0;
    column = ToUtf8(list->item(0)->data(Qt::UserRole).toString());
  }
  list->setCurrentRow(chosen);
  UpdateExplanation(side);
}

// Fills the label under one column list. The name is split after the dot only when the whole does
// not fit on one line but the table and the column each do: "sales.customers.customer_number" may
// become "sales.customers." above "customer_number". With either name empty the label keeps its
// old text.
void CJoinWindow::UpdateExplanation(int side) {
  const std::string& table = side == 1 ? table1_text_ : table2_text_;
  const std::string& column = side == 1 ? column1_text_ : column2_text_;
  if (table.empty() || column.empty()) return;
  QLabel* label = side == 1 ? side1_ : side2_;
  QString text = ToQString(table) + '.' + ToQString(column);
  QString wrapped = text, table_only = ToQString(table), column_only = ToQString(column);
  if (WrapTextToWindow(label, wrapped) && !WrapTextToWindow(label, table_only) &&
      !WrapTextToWindow(label, column_only)) {
    text = ToQString(table) + QStringLiteral(".\n") + ToQString(column);
  }
  label->setText(text);
}

// A table cannot be joined to itself here. Only the two table names matter, so this runs after a
// table change and once at the end of FillTables, not after a column change.
void CJoinWindow::UpdateOk() { ok_->setEnabled(table1_text_ != table2_text_); }

// --- Joins ---------------------------------------------------------------------------------------

CJoinsWindow::CJoinsWindow(QWidget* parent)
    : QDialog(parent),
      list_(new QListWidget(this)),
      new_(new QPushButton(SearchString(srch::kNew), this)),
      modify_(new QPushButton(SearchString(srch::kModify), this)),
      delete_(new QPushButton(SearchString(srch::kDelete), this)) {
  setWindowTitle(SearchString(srch::kJoinsTitle));
  ok_ = new QPushButton(QStringLiteral("&OK"), this);
  QPushButton* ok = ok_;
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
  ok->setDefault(true);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_, 1);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {ok, cancel, new_, modify_, delete_}) buttons->addWidget(button);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(new_, &QPushButton::clicked, this, &CJoinsWindow::OnNew);
  connect(modify_, &QPushButton::clicked, this, &CJoinsWindow::OnModify);
  connect(delete_, &QPushButton::clicked, this, &CJoinsWindow::OnDelete);
  // A double click does not pass through the Modify button, so its condition of a connected data
  // source is tested again here.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    if (!ConnectedTables().empty()) OnModify();
  });
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  // Delete in the list deletes the selected join; with Ctrl held it asks nothing.
  for (QKeySequence key : {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Delete)}) {
    // The shortcut works only while the list itself has the focus. Ctrl+Delete needs its own entry
    // because a key sequence matches its modifiers exactly; OnDelete then reads the Ctrl state
    // itself.
    new QShortcut(key, list_, this, &CJoinsWindow::OnDelete, Qt::WidgetShortcut);
  }
  resize(IsLargeFontMode() ? 520 : 420, IsLargeFontMode() ? 230 : 190);
  UpdateButtons();
}

// Objects that are not joins are skipped in both the copies and the list, so row numbers keep
// matching indexes in joins_. The other methods rely on that.
void CJoinsWindow::SetJoins(const CObList& joins) {
  joins_.DeleteAll();
  list_->clear();
  for (uint32_t i = 0; i < joins.GetCount(); ++i) {
    auto* join = dynamic_cast<const CJoinInfo*>(joins.GetObjectAt(i));
    if (join == nullptr) continue;
    joins_.AppendObject(std::make_unique<CJoinInfo>(join));
    list_->addItem(FormatJoinRow(*join));
  }
  UpdateButtons();
}

// The pointers still belong to the data source's table list, so they should be used at once and
// not kept. The handlers here fetch them anew for each dialog.
std::vector<const CTableInfo*> CJoinsWindow::ConnectedTables() {
  std::vector<const CTableInfo*> tables;
  const CDSInfo* current = g_pApp != nullptr ? g_pApp->GetCurrentDataSource() : nullptr;
  if (current == nullptr || !current->IsConnected() || current->Tables() == nullptr) return tables;
  for (uint32_t i = 0; i < current->Tables()->GetCount(); ++i) {
    if (auto* table = dynamic_cast<const CTableInfo*>(current->Tables()->GetObjectAt(i))) {
      tables.push_back(table);
    }
  }
  return tables;
}

int CJoinsWindow::SelectedRow() const {
  // The list's current row alone is no choice: the list takes one with the focus, unselected.
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  return selected.isEmpty() ? -1 : list_->row(selected.front());
}

// New and Modify need catalog tables to choose from. Delete needs only a selected row, so joins
// can be removed without a connection.
void CJoinsWindow::UpdateButtons() {
  bool connected = !ConnectedTables().empty();
  bool selected = SelectedRow() >= 0 && joins_.GetCount() != 0;
  new_->setEnabled(connected);
  modify_->setEnabled(connected && selected);
  delete_->setEnabled(selected);
}

void CJoinsWindow::OnNew() {
  CJoinWindow dialog(ConnectedTables(), this);
  dialog.SetJoin(nullptr, false);
  if (!dialog.FillTables() || RunModal(dialog) != QDialog::Accepted) return;
  auto join = std::make_unique<CJoinInfo>();
  dialog.GetJoin(join.get());
  for (uint32_t i = 0; i < joins_.GetCount(); ++i) {
    // The comparison comes before anything is stored, so a duplicate is reported and dropped with
    // both lists unchanged.
    if (join->IsSameJoin(dynamic_cast<const CJoinInfo*>(joins_.GetObjectAt(i)))) {
      ShowMessage(SearchString(srch::kJoinExists), MessageButtons::kOk, MessageIcon::kError, this);
      return;
    }
  }
  // The row text has to be made first, because the move on the next line leaves join null.
  list_->addItem(FormatJoinRow(*join));
  joins_.AppendObject(std::move(join));
}

void CJoinsWindow::OnModify() {
  int row = SelectedRow();
  auto* join = row >= 0 ? dynamic_cast<CJoinInfo*>(joins_.GetObjectAt(row)) : nullptr;
  if (join == nullptr) return;
  CJoinWindow dialog(ConnectedTables(), this);
  dialog.SetJoin(join, false);
  if (!dialog.FillTables() || RunModal(dialog) != QDialog::Accepted) return;
  // The stored join is changed only now, after OK, so a cancelled dialog leaves it as it was. It
  // is changed in place, which keeps its row and index.
  dialog.GetJoin(join);
  list_->item(row)->setText(FormatJoinRow(*join));
  list_->setCurrentRow(row);
}

void CJoinsWindow::OnDelete() {
  int row = SelectedRow();
  if (row < 0 || row >= static_cast<int>(joins_.GetCount())) return;
  // The modifier is read from the keyboard, so Ctrl skips the question for a click on the Delete
  // button as well as for the shortcut.
  bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
  if (!ctrl && ShowMessage(SearchString(srch::kDeleteJoins), MessageButtons::kYesNo,
                           MessageIcon::kWarning, this, Answer::kNo) != Answer::kYes) {
    return;
  }
  // takeItem hands the item over to the caller, hence the delete. The join at the same index has
  // to go with it, or later rows would point to the wrong joins.
  delete list_->takeItem(row);
  (void)joins_.DeleteAt(static_cast<uint32_t>(row));
  // With no row chosen, a repeated Delete cannot hit the neighbouring join. The focus then goes to
  // OK, since the Delete button has just been disabled.
  list_->setCurrentRow(-1);
  UpdateButtons();
  ok_->setFocus();
}

}  // namespace velmo
