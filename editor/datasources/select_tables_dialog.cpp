/*
 * Splits a data source's tables between two sorted lists, available and to use, and hands the
 * chosen table objects to the caller. SetTables fills the filters and the available list, then
 * applies the remembered choice; after that, double clicks, drops and keys move entries. The lists
 * hold only names: the table objects stay in the caller's list until accept looks each name up and
 * takes its table out. A name in use is left out whenever the available list is rebuilt, so it
 * does not show up on both sides.
 */
#include "editor/datasources/select_tables_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <optional>

#include "editor/common/catalog.h"
#include "editor/datasources/datasource_strings.h"
#include "editor/datasources/remembered_tables.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"

namespace velmo {
namespace {

constexpr int kAllChosenMax = 25;

// Null when the object at that index is of another class, so the loops over the list test the
// result before they use it.
CTableInfo* TableAt(const CObList& tables, uint32_t index) {
  return dynamic_cast<CTableInfo*>(tables.GetObjectAt(index));
}

// Both lists hold the catalog's own spellings, and tables whose names differ in case only are
// two tables.
bool ListHas(const QListWidget* list, const QString& text) {
  // Without the case flag a fixed-string match ignores case, and "orders" would be missing from
  // the available list while "Orders" is in use.
  return !list->findItems(text, Qt::MatchFixedString | Qt::MatchCaseSensitive).isEmpty();
}

// The index holds only until the list changes. accept therefore searches again for each name
// instead of collecting indexes first, since taking one table out can shift the others.
std::optional<uint32_t> FindTable(const CObList& tables, const QString& name,
                                  Qt::CaseSensitivity cs) {
  for (uint32_t i = 0; i < tables.GetCount(); ++i) {
    CTableInfo* table = TableAt(tables, i);
    if (table != nullptr && DecodeText(table->GetQualifiedName()).compare(name, cs) == 0) return i;
  }
  return std::nullopt;
}

}  // namespace

CSetTableListBox::CSetTableListBox(QWidget* parent) : QListWidget(parent) {
  setSortingEnabled(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
}

void CSetTableListBox::dragEnterEvent(QDragEnterEvent* event) {
  // A null source is a drag from another program, and this list as source is a drag within itself.
  // The parent test admits the sibling list of the same dialog, since both are made with the
  // dialog as parent.
  if (event->source() != nullptr && event->source() != this &&
      event->source()->parent() == parent()) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void CSetTableListBox::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() != nullptr && event->source() != this) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void CSetTableListBox::dropEvent(QDropEvent* event) {
  // The dialog moves the entries itself, so that the filters apply; the source keeps its items.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  // Carries no names: the dialog's slot moves whatever is selected in the other list.
  emit droppedFromOther();
}

CSelectTablesDlg::CSelectTablesDlg(std::string source, std::string user, QWidget* parent)
    : QDialog(parent),
      source_(std::move(source)),
      user_(std::move(user)),
      available_(new CSetTableListBox(this)),
      use_(new CSetTableListBox(this)),
      owner_(new QComboBox(this)),
      type_(new QComboBox(this)) {
  AddDataSourceStrings();
  setWindowTitle(QStringLiteral("Select Tables"));
  setObjectName(QStringLiteral("SelectTablesDlg"));
  available_->setObjectName(QStringLiteral("available"));
  use_->setObjectName(QStringLiteral("use"));
  owner_->setObjectName(QStringLiteral("owner"));
  type_->setObjectName(QStringLiteral("type"));
  auto* filters = new QGroupBox(QStringLiteral("Filters"), this);
  auto* filterForm = new QFormLayout(filters);
  filterForm->addRow(QStringLiteral("O&wner :"), owner_);
  filterForm->addRow(QStringLiteral("&Type :"), type_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CSelectTablesDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* availableLabel = new QLabel(QStringLiteral("&Available tables :"), this);
  availableLabel->setBuddy(available_);
  auto* useLabel = new QLabel(QStringLiteral("Tables to &use :"), this);
  useLabel->setBuddy(use_);
  auto* layout = new QGridLayout(this);
  layout->addWidget(availableLabel, 0, 0);
  layout->addWidget(useLabel, 0, 1);
  layout->addWidget(available_, 1, 0);
  layout->addWidget(use_, 1, 1);
  layout->addWidget(filters, 2, 0);
  layout->addWidget(buttons, 2, 1, Qt::AlignBottom);
  resize(560, 340);

  connect(owner_, &QComboBox::currentIndexChanged, this, &CSelectTablesDlg::FillAvailable);
  connect(type_, &QComboBox::currentIndexChanged, this, &CSelectTablesDlg::FillAvailable);
  connect(available_, &QListWidget::itemDoubleClicked, this, [this] {
    if (available_->selectedItems().size() == 1) MoveSelectedToUse();
  });
  connect(use_, &QListWidget::itemDoubleClicked, this, &CSelectTablesDlg::RemoveSelectedFromUse);
  connect(use_, &CSetTableListBox::droppedFromOther, this, &CSelectTablesDlg::MoveSelectedToUse);
  connect(available_, &CSetTableListBox::droppedFromOther, this,
          &CSelectTablesDlg::RemoveSelectedFromUse);
}

// The order matters: FillAvailable reads the filters' text, ApplyRememberedChoice takes its
// entries out of the filled available list, and the count below is tested on what is then left.
void CSelectTablesDlg::SetTables(CObList* tables) {
  tables_ = tables;
  FillFilters();
  FillAvailable();
  ApplyRememberedChoice();
  // With 25 tables listed and none in use, all 25 are moved; with 26 the use list stays empty and
  // the user picks.
  if (use_->count() == 0 && available_->count() <= kAllChosenMax) {
    available_->selectAll();
    MoveSelectedToUse();
  }
}

void CSelectTablesDlg::FillFilters() {
  // Refilling the boxes changes their current index, and each change would run FillAvailable on
  // half-filled filters. SetTables runs it once afterwards instead.
  QSignalBlocker ownerBlock(owner_);
  QSignalBlocker typeBlock(type_);
  owner_->clear();
  type_->clear();
  if (tables_ == nullptr) return;
  const QString all = LoadString(kStrAll);
  QStringList owners{all};
  QStringList types{all};
  for (uint32_t i = 0; i < tables_->GetCount(); ++i) {
    CTableInfo* table = TableAt(*tables_, i);
    if (table == nullptr) continue;
    QString owner = DecodeText(table->GetOwner());
    QString type = DecodeText(table->GetType());
    if (!owner.isEmpty() && !owners.contains(owner, Qt::CaseInsensitive)) owners.append(owner);
    if (!type.isEmpty() && !types.contains(type, Qt::CaseInsensitive)) types.append(type);
  }
  owners.sort(Qt::CaseInsensitive);
  types.sort(Qt::CaseInsensitive);
  owner_->addItems(owners);
  type_->addItems(types);
  // Sorting can put the entry for all anywhere among the names, so it is selected by its text and
  // not as index 0.
  owner_->setCurrentText(all);
  type_->setCurrentText(all);
}

void CSelectTablesDlg::FillAvailable() {
  const QString all = LoadString(kStrAll);
  const QString owner = owner_->currentText();
  const QString type = type_->currentText();
  available_->clear();
  if (tables_ == nullptr) return;
  for (uint32_t i = 0; i < tables_->GetCount(); ++i) {
    CTableInfo* table = TableAt(*tables_, i);
    if (table == nullptr) continue;
    if (owner != all && owner != DecodeText(table->GetOwner())) continue;
    if (type != all && type != DecodeText(table->GetType())) continue;
    QString name = DecodeText(table->GetQualifiedName());
    if (name.isEmpty() || ListHas(use_, name)) continue;
    available_->addItem(name);
  }
}

// Runs while both filters still show everything, so no filter can hide a remembered table. A name
// that the data source no longer has is skipped, and so drops out of the saved choice at the next
// OK.
void CSelectTablesDlg::ApplyRememberedChoice() {
  std::optional<std::vector<std::string>> remembered = ReadRememberedTables(source_, user_);
  if (!remembered) return;
  use_->clear();
  for (const std::string& name : *remembered) {
    // The table of that very name: a remembered name never chooses another table that it begins.
    // Its own spelling first, where names differ in case only.
    const QString text = DecodeText(name);
    QList<QListWidgetItem*> found =
        available_->findItems(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (found.isEmpty()) found = available_->findItems(text, Qt::MatchFixedString);
    if (found.isEmpty()) continue;
    QListWidgetItem* item = available_->takeItem(available_->row(found.front()));
    use_->addItem(item);
  }
}

void CSelectTablesDlg::MoveSelectedToUse() {
  QList<QListWidgetItem*> selected = available_->selectedItems();
  for (QListWidgetItem* item : selected) {
    // takeItem gives the item up without deleting it, and the use list becomes its owner. The row
    // is asked for per item because each removal shifts the rows below.
    use_->addItem(available_->takeItem(available_->row(item)));
  }
}

void CSelectTablesDlg::RemoveSelectedFromUse() {
  // Deleting a QListWidgetItem also takes it out of its list. That has to happen before
  // FillAvailable, which skips names still in use; a name that the filters exclude reappears only
  // once they admit it.
  qDeleteAll(use_->selectedItems());
  FillAvailable();
}

QStringList CSelectTablesDlg::UseNames() const {
  QStringList names;
  for (int i = 0; i < use_->count(); ++i) names.append(use_->item(i)->text());
  return names;
}

void CSelectTablesDlg::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::SelectAll)) {
    for (QListWidget* list :
         {static_cast<QListWidget*>(available_), static_cast<QListWidget*>(use_)}) {
      if (list->hasFocus()) {
        list->selectAll();
        return;
      }
    }
  }
  // Delete acts only with the focus in the use list; other keys go on to QDialog, which handles
  // Enter and Escape.
  if (event->key() == Qt::Key_Delete && use_->hasFocus()) {
    RemoveSelectedFromUse();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CSelectTablesDlg::accept() {
  std::vector<std::string> chosen;
  for (const QString& name : UseNames()) chosen.push_back(EncodeText(name));
  (void)SaveRememberedTables(source_, user_, chosen);
  // Made even when nothing is chosen, so that an accepted empty choice is an empty list and null
  // is left to mean Cancel.
  result_ = std::make_unique<CObList>();
  if (tables_ != nullptr) {
    for (const QString& name : UseNames()) {
      // The table of that very spelling, where names differ in case only ("Orders", "orders").
      std::optional<uint32_t> found = FindTable(*tables_, name, Qt::CaseSensitive);
      if (!found) found = FindTable(*tables_, name, Qt::CaseInsensitive);
      if (found) result_->AppendObject(tables_->RemoveAt(*found));
    }
  }
  QDialog::accept();
}

std::unique_ptr<CObList> RunSelectTablesDialog(const std::string& source, const std::string& user,
                                               CObList& tables, QWidget* parent) {
  // The dialog only borrows the list. Cancel leaves it as it was, since tables are removed in
  // accept alone; after OK it keeps the tables that were not chosen.
  CSelectTablesDlg dialog(source, user, parent);
  dialog.SetTables(&tables);
  if (RunModal(dialog) != QDialog::Accepted) return nullptr;
  return dialog.TakeResult();
}

}  // namespace velmo
