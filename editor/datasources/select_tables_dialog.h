#pragma once

#include <QDialog>
#include <QListWidget>
#include <memory>
#include <string>

#include "editor/common/row_object.h"

class QComboBox;

namespace velmo {

// A list of the Select Tables dialog: sorted, several entries selectable, and entries dragged
// onto the other list of the dialog are moved there by the dialog.
class CSetTableListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit CSetTableListBox(QWidget* parent = nullptr);

 signals:
  // Entries of the other list were dropped here.
  void droppedFromOther();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

// "Select Tables": out of all tables of a data source, the ones the editor loads and shows. The
// choice is remembered per data source and user in the preferences file, and the next run starts
// from it; without a remembered choice, 25 tables or fewer all start chosen.
class CSelectTablesDlg : public QDialog {
  Q_OBJECT

 public:
  CSelectTablesDlg(std::string source, std::string user, QWidget* parent = nullptr);

  // The tables to choose from (CTableInfo objects), not owned; set before the dialog runs.
  void SetTables(CObList* tables);
  // After OK: the chosen tables, taken out of the input list. Null before OK.
  std::unique_ptr<CObList> TakeResult() { return std::move(result_); }

  CSetTableListBox* AvailableList() const { return available_; }
  CSetTableListBox* UseList() const { return use_; }
  QComboBox* OwnerFilter() const { return owner_; }
  QComboBox* TypeFilter() const { return type_; }

  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillFilters();
  void FillAvailable();
  void ApplyRememberedChoice();
  void MoveSelectedToUse();
  void RemoveSelectedFromUse();
  QStringList UseNames() const;

  std::string source_;
  std::string user_;
  CObList* tables_ = nullptr;
  std::unique_ptr<CObList> result_;
  CSetTableListBox* available_;
  CSetTableListBox* use_;
  QComboBox* owner_;
  QComboBox* type_;
};

// Runs the dialog over the tables: the chosen ones, or null when cancelled.
std::unique_ptr<CObList> RunSelectTablesDialog(const std::string& source, const std::string& user,
                                               CObList& tables, QWidget* parent);

}  // namespace velmo
