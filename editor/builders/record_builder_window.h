#pragma once

// The Record Builder's window: the columns of the new-record form on the left, the options of
// the one selected column on the right, and Build Actions on its toolbar. Every choice goes
// straight into the document's form, which moves to and from the group action.

#include "editor/actions/action_window.h"
#include "editor/builders/builder_toolbar.h"
#include "editor/builders/record_builder.h"
#include "editor/controls/drag_list_box.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QMainWindow;
class QPushButton;
class QRadioButton;

namespace velmo {

class CPageText;
class TInsertGroupSpecification;

class CRecordBuilderDocument : public CActionWindowDoc {
  Q_OBJECT

 public:
  CRecordBuilderModel& Model() { return model_; }

 private:
  CRecordBuilderModel model_;
};

// The form's columns; moving and deleting items moves and deletes the columns.
class CNewRecordColsListBox : public CDragandDropListBox {
  Q_OBJECT

 public:
  explicit CNewRecordColsListBox(QWidget* parent);
  QString GetObjectText(const CObject* object) const override;
};

class CRecordBuilderWindow : public CActionWindow {
  Q_OBJECT

 public:
  explicit CRecordBuilderWindow(QWidget* parent = nullptr);

  void OnInitialUpdate() override;
  void SetAction(CActionItem* item) override;
  void SaveAction() override;
  void OnActivateView(bool activate) override;
  long HandleMessage(const WindowMessage& message) override;
  // Find and replace in the columns' titles, by the column's place in the list.
  bool GetSearchStart(CActionMatch& match, bool from_top) override;
  void SelectMatch(const CActionMatch& match) override;
  void ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                    const QString& replacement) override;

  // Build Actions: the checks, then the group's new chain and the URL.
  void BuildActions();
  // The selected user-entered column's field wizard; true when it ran.
  bool EditFieldProperties();
  void EditPageFormat();
  // Brings up the HTML window of one of the group's texts, opening it when needed.
  void OpenHtmlWindow(int kind);
  void EditButtonTitles();

  CRecordBuilderModel* Model() const;
  CNewRecordColsListBox* ColumnList() const { return list_; }
  CBuilderToolBar* ToolBar() const { return toolbar_; }

  QLineEdit* title = nullptr;
  CPageText* title_text = nullptr;
  QRadioButton* user_enters = nullptr;
  QRadioButton* fixed = nullptr;
  QLabel* kind_label = nullptr;
  QComboBox* kind = nullptr;
  QPlainTextEdit* value = nullptr;
  CPageText* value_text = nullptr;
  QCheckBox* required = nullptr;
  QPushButton* build = nullptr;

 private:
  TInsertGroupSpecification* Group() const;
  // The group takes the builder's data source (none when it has none).
  void BindGroupToDefinition();
  CNRFormColumnInfo* SelectedColumn() const;
  QString DefinitionName() const;
  void ReloadColumns();
  void ShowColumnOptions();
  void ShowKindControls(CNRFormColumnInfo& column);
  void FillKindList(bool fixed_value);
  void ClearColumnOptions();
  void EnableColumnOptions(bool enable);
  void OnKindChosen(int index);
  long OnDropItems();
  void OnColumnsDeleted();

  CBuilderToolBar* toolbar_ = nullptr;
  QMainWindow* host_ = nullptr;
  CNewRecordColsListBox* list_ = nullptr;
  bool filling_ = false;
};

}  // namespace velmo
