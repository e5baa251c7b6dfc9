#pragma once

#include <QDialog>
#include <string>

#include "core/four_cc.h"
#include "editor/common/ds_pref.h"
#include "editor/datasources/type_managers.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmo {

class CBitmapListBox;

// The answers of SelectDataSource.
inline constexpr FourCC kSelectOk = "ok  "_cc;
inline constexpr FourCC kSelectDefault = "mdef"_cc;  // the file's default data source
inline constexpr FourCC kSelectCancel = "canl"_cc;
inline constexpr FourCC kSelectNone = "none"_cc;  // cancelled in mode 1

// "Data Source Selection": every ODBC and Oracle data source, and the login to connect with. OK
// closes only once a test connection with that login succeeded; the definition then holds the
// chosen entry's type, name, host, database and DBMS name and the typed login, and keeps its other
// fields.
class CDataSourceDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CDataSourceDlg(QWidget* parent = nullptr);

  // The definition to start from (preselecting its entry) and, after OK, the choice.
  CDSPref& Definition() { return definition_; }
  void SetAllowDefault(bool allow) { allow_default_ = allow; }
  bool EndedByDefault() const { return ended_by_default_; }
  // Fills the list and preselects; called before the dialog runs.
  void Initialize();
  // The default choice: the file's default data source.
  void ChooseDefault();

  CBitmapListBox* List() const { return list_; }
  QLineEdit* UserEdit() const { return user_; }
  QLineEdit* PasswordEdit() const { return password_; }
  QPushButton* OkButton() const { return ok_; }

  void accept() override;
  void reject() override;

 private:
  void SelectionChanged();
  void EnableControls(bool selected);
  bool TestSelected();
  FourCC SelectedType() const;
  void SetToDefault();

  CDSPref definition_;
  TDSrcTypeManagerList managers_;
  CBitmapListBox* list_;
  QLabel* user_label_;
  QLineEdit* user_;
  QLabel* password_label_;
  QLineEdit* password_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* more_;
  int initial_index_ = -1;
  bool allow_default_ = false;
  bool ended_by_default_ = false;
};

// Lets the user choose a data source into target, starting from target (or, when it is empty,
// from fallback). kSelectOk or kSelectDefault when target received the choice; otherwise
// kSelectCancel (kSelectNone in mode 1) and target unchanged. A null target answers kSelectCancel.
FourCC SelectDataSource(const CDSPref* fallback, CDSPref* target, int mode, bool allowDefault,
                        QWidget* parent = nullptr);

}  // namespace velmo
