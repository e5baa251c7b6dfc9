#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace velmo {

// Tells the user which tables of a query still need a join before it can run.
class CNotJoinedTablesDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CNotJoinedTablesDlg(QWidget* parent = nullptr);

  // The tables to list, sorted.
  void SetTables(const QStringList& tables);
  QStringList Tables() const;

 private:
  QListWidget* list_;
};

}  // namespace velmo
