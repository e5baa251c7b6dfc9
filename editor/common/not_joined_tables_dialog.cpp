/*
 * Lists table names in a modal-style message with a single OK button. The constructor builds the
 * widgets as children of the dialog, which deletes them with itself. SetTables puts a sorted copy
 * of the names into list_, and Tables reads them back from that widget, so it returns them in
 * sorted order and not as they were given.
 */
#include "editor/common/not_joined_tables_dialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmo {

CNotJoinedTablesDlg::CNotJoinedTablesDlg(QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("Velmo Editor"));
  setObjectName(QStringLiteral("NotJoinedTablesDlg"));
  auto* text = new QLabel(QStringLiteral("The query you are creating cannot be performed. "
                                         "Additional joins are required for the following tables:"),
                          this);
  text->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(list_);
  layout->addWidget(buttons);
}

void CNotJoinedTablesDlg::SetTables(const QStringList& tables) {
  // Alphabetical as a reader looks a name up, so an owner's lower-case prefix or a name's case
  // does not move it after every capital.
  QStringList sorted = tables;
  // Stable, so names that differ only in case, such as "Orders" and "ORDERS", keep the order they
  // came in.
  std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  // addItems appends, so without this a second call would add to the first list.
  list_->clear();
  list_->addItems(sorted);
}

QStringList CNotJoinedTablesDlg::Tables() const {
  QStringList tables;
  for (int i = 0; i < list_->count(); ++i) tables.append(list_->item(i)->text());
  return tables;
}

}  // namespace velmo
