/*
 * Edits one ODBC data source in a form and stores it through COdbcInstaller. To modify an existing
 * source, the caller hands it to SetEntry before showing the dialog; without that call the form
 * makes a new one. The controls hold the working state, which Entry gathers into an
 * OdbcDataSourceEntry when accept needs it. What SetEntry loaded stays in old_, so that accept can
 * tell a renamed or moved source from an unchanged one and remove the old entry after writing the
 * new.
 */
#include "editor/datasources/odbc_data_source_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editor/datasources/datasource_strings.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"

namespace velmo {

COdbcDataSourceDlg::COdbcDataSourceDlg(QWidget* parent)
    : QDialog(parent),
      driver_(new QComboBox(this)),
      name_(new QLineEdit(this)),
      user_(new QRadioButton(QStringLiteral("&User data source"), this)),
      system_(new QRadioButton(QStringLiteral("S&ystem data source"), this)),
      rows_(new QTableWidget(0, 2, this)) {
  AddDataSourceStrings();
  setWindowTitle(LoadString(kStrOdbcDataSourceTitle));
  setObjectName(QStringLiteral("OdbcDataSourceDlg"));
  driver_->setObjectName(QStringLiteral("driver"));
  driver_->setEditable(true);  // a driver library may be named by its path
  // When the drivers cannot be read the list comes back empty, and a driver can still be typed.
  for (const std::string& driver : COdbcInstaller::InstalledDrivers()) {
    driver_->addItem(DecodeText(driver));
  }
  name_->setObjectName(QStringLiteral("name"));
  user_->setObjectName(QStringLiteral("user"));
  system_->setObjectName(QStringLiteral("system"));
  // Both radio buttons have the same parent, so Qt unchecks one when the other is checked.
  // SetEntry relies on this and checks only one of them.
  user_->setChecked(true);
  rows_->setObjectName(QStringLiteral("keywords"));
  rows_->setHorizontalHeaderLabels({QStringLiteral("Keyword"), QStringLiteral("Value")});
  rows_->horizontalHeader()->setStretchLastSection(true);
  rows_->verticalHeader()->hide();

  auto* add = new QPushButton(QStringLiteral("&Add"), this);
  add->setObjectName(QStringLiteral("add"));
  auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
  remove->setObjectName(QStringLiteral("remove"));
  connect(add, &QPushButton::clicked, this, [this] {
    AddRow({}, {});
    // The new row becomes the current one, so that Tab goes on to its own value.
    const int row = rows_->rowCount() - 1;
    rows_->setCurrentCell(row, 0);
    rows_->editItem(rows_->item(row, 0));
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    // currentRow is -1 while no cell is current.
    int row = rows_->currentRow();
    if (row >= 0) rows_->removeRow(row);
  });
  // Remove takes the current row, so it is offered only while there is one.
  remove->setEnabled(false);
  connect(rows_, &QTableWidget::currentCellChanged, remove,
          [this, remove] { remove->setEnabled(rows_->currentRow() >= 0); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // UpdateOk dereferences ok_, so it is set before the text signals that call UpdateOk are
  // connected.
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &COdbcDataSourceDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(name_, &QLineEdit::textChanged, this, &COdbcDataSourceDlg::UpdateOk);
  connect(driver_, &QComboBox::currentTextChanged, this, &COdbcDataSourceDlg::UpdateOk);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Driver:"), driver_);
  form->addRow(QStringLiteral("Data Source &Name:"), name_);
  auto* kind = new QHBoxLayout;
  kind->addWidget(user_);
  kind->addWidget(system_);
  form->addRow(QString(), kind);
  auto* rowButtons = new QHBoxLayout;
  rowButtons->addStretch();
  rowButtons->addWidget(add);
  rowButtons->addWidget(remove);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(rows_);
  layout->addLayout(rowButtons);
  layout->addWidget(buttons);
  resize(440, 360);
  // No signal has run yet, so the first state is set here: the name is empty and OK starts
  // disabled.
  UpdateOk();
}

// Both cells get an item even for empty texts, because the Add button's handler opens the editor
// on the item of column 0. The table owns the items.
void COdbcDataSourceDlg::AddRow(const QString& key, const QString& value) {
  int row = rows_->rowCount();
  rows_->insertRow(row);
  rows_->setItem(row, 0, new QTableWidgetItem(key));
  rows_->setItem(row, 1, new QTableWidgetItem(value));
}

void COdbcDataSourceDlg::SetEntry(const OdbcDataSourceEntry& entry) {
  modifying_ = true;
  old_ = entry;
  QString driver = DecodeText(entry.driver);
  // A driver that is not in the list, such as a library path, goes into the edit field only and is
  // not added to the list.
  if (int index = driver_->findText(driver); index >= 0) {
    driver_->setCurrentIndex(index);
  } else {
    driver_->setEditText(driver);
  }
  name_->setText(DecodeText(entry.name));
  (entry.system ? system_ : user_)->setChecked(true);
  // Drops the rows of an earlier entry, which AddRow would otherwise append to; the column headers
  // stay.
  rows_->setRowCount(0);
  for (const auto& [key, value] : entry.attributes) AddRow(DecodeText(key), DecodeText(value));
  UpdateOk();
}

// Driver, name and keywords are trimmed, but values are taken as typed: a row with " Server " and
// " db1 " gives the pair "Server" and " db1 ".
OdbcDataSourceEntry COdbcDataSourceDlg::Entry() const {
  OdbcDataSourceEntry entry;
  entry.driver = EncodeText(driver_->currentText().trimmed());
  entry.name = EncodeText(name_->text().trimmed());
  entry.system = system_->isChecked();
  for (int row = 0; row < rows_->rowCount(); ++row) {
    auto text = [&](int column) {
      QTableWidgetItem* item = rows_->item(row, column);
      return item != nullptr ? EncodeText(item->text()) : std::string();
    };
    // Trimming needs a QString, hence the way through DecodeText and back. A row with a value but
    // no keyword is kept, so that Write refuses it with a message instead of the value silently
    // vanishing.
    std::string key = EncodeText(DecodeText(text(0)).trimmed());
    // A row left empty is no keyword.
    if (key.empty() && text(1).empty()) continue;
    entry.attributes.emplace_back(std::move(key), text(1));
  }
  return entry;
}

void COdbcDataSourceDlg::UpdateOk() {
  // Trims as Entry does, so a name of blanks only counts as missing.
  ok_->setEnabled(!name_->text().trimmed().isEmpty() &&
                  !driver_->currentText().trimmed().isEmpty());
}

void COdbcDataSourceDlg::accept() {
  OdbcDataSourceEntry entry = Entry();
  // User and system sources live in different files, so changing only that choice also leaves an
  // old entry behind. Renaming "Sales" to "Orders", or switching "Sales" from user to system, both
  // count as moved.
  const bool moved = modifying_ && (entry.name != old_.name || entry.system != old_.system);
  // Never overwrite another data source: only the one being modified may be replaced.
  OdbcDataSourceEntry existing;
  // An unchanged name is not looked up, since that would find the very entry being modified.
  if ((!modifying_ || entry.name != old_.name) && COdbcInstaller::Read(entry.name, existing)) {
    ShowMessage(LoadString(kStrOdbcNameTaken).arg(DecodeText(entry.name)), MessageButtons::kOk,
                MessageIcon::kError, this);
    return;
  }
  // The write comes before the removal, so a moved source whose new entry fails to be written
  // still has its old one.
  if (!COdbcInstaller::Write(entry)) {
    ShowMessage(DecodeText(COdbcInstaller::LastError()), MessageButtons::kOk, MessageIcon::kError,
                this);
    return;
  }
  if (moved && !COdbcInstaller::Remove(old_.name, old_.system)) {
    ShowMessage(DecodeText(COdbcInstaller::LastError()), MessageButtons::kOk, MessageIcon::kError,
                this);
  }
  QDialog::accept();
}

}  // namespace velmo
