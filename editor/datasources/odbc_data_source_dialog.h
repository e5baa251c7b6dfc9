#pragma once

#include <QDialog>

#include "editor/datasources/odbc_installer.h"

class QComboBox;
class QPushButton;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace velmo {

// "ODBC Data Source": the driver, the name, user or system, and the driver's keywords with their
// values. OK writes the data source through the installer (removing its old entry when the name
// or the file changed) and closes only when that worked; otherwise it shows why and stays open.
class COdbcDataSourceDlg : public QDialog {
  Q_OBJECT

 public:
  explicit COdbcDataSourceDlg(QWidget* parent = nullptr);

  // The data source to modify; without one the dialog makes a new one.
  void SetEntry(const OdbcDataSourceEntry& entry);
  // What the controls hold now.
  OdbcDataSourceEntry Entry() const;

  void accept() override;

 private:
  void AddRow(const QString& key, const QString& value);
  void UpdateOk();

  QComboBox* driver_;
  QLineEdit* name_;
  QRadioButton* user_;
  QRadioButton* system_;
  QTableWidget* rows_;
  QPushButton* ok_ = nullptr;
  bool modifying_ = false;
  OdbcDataSourceEntry old_;
};

}  // namespace velmo
