#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "editor/common/meta_tag_builder.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace velmo {

// Insert Meta Tag: builds one tag from a few choices (an argument, a variable, the current date
// or time with a previewed format, a request parameter, an action's result item). The caller
// reads the tag after the dialog was accepted and puts it in place of the selection.
class CVariablesWindow : public QDialog {
  Q_OBJECT

 public:
  explicit CVariablesWindow(QWidget* parent = nullptr);

  // The application file's actions: Assign actions give the variable names, the actions with
  // results the Action Result Item list.
  void SetActionList(std::span<const MetaTagAction> actions);

  // The tag built when the dialog was accepted; empty before.
  const QString& GetMetaTag() const { return tag_; }

  void accept() override;

  // The choice that the controls show now.
  MetaTagChoice Choice() const;

  QComboBox* CategoryList() const { return category_; }
  QPushButton* InsertButton() const { return insert_; }
  QComboBox* FormatList() const { return format_; }
  QComboBox* VariableList() const { return variable_; }
  QComboBox* ActionList() const { return action_; }
  QLineEdit* ItemNumberEdit() const { return item_number_; }

 private:
  QWidget* MakeArgumentPage();
  QWidget* MakeVariablePage();
  QWidget* MakeDatePage();
  QWidget* MakeParameterPage();
  QWidget* MakeActionPage();
  void ShowCategory();
  void EnableArrayElement();
  void FillFormatList();
  void UpdateInsert();

  QComboBox* category_ = nullptr;
  QStackedWidget* pages_ = nullptr;

  QLineEdit* argument_name_ = nullptr;
  QRadioButton* single_value_ = nullptr;
  QRadioButton* array_of_values_ = nullptr;
  QRadioButton* either_ = nullptr;
  QRadioButton* form_field_ = nullptr;
  QRadioButton* url_argument_ = nullptr;

  QComboBox* variable_ = nullptr;
  QComboBox* scope_ = nullptr;
  QCheckBox* array_element_ = nullptr;
  QLineEdit* row_ = nullptr;
  QLineEdit* column_ = nullptr;

  QRadioButton* current_date_ = nullptr;
  QRadioButton* current_time_ = nullptr;
  QRadioButton* current_timestamp_ = nullptr;
  QComboBox* format_ = nullptr;

  QListWidget* parameter_ = nullptr;

  QComboBox* action_ = nullptr;
  QLineEdit* item_number_ = nullptr;

  QPushButton* insert_ = nullptr;
  QString tag_;
};

// Runs the dialog for a control with the actions around it; the tag, or none when cancelled.
// The shell installs it as the controls' Insert Meta Tag dialog.
std::optional<QString> RunInsertMetaTagDialog(QWidget* origin);

}  // namespace velmo
