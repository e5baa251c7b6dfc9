#pragma once

// The builders' small modal dialogs: the field wizards (list items, a text field, a check box),
// the page format of a generated table and the titles of a form's buttons. Each edits its target
// only when the user presses OK; Cancel leaves it as it was.

#include <QDialog>
#include <array>
#include <vector>

#include "editor/builders/builder_options.h"
#include "editor/builders/search_builder.h"
#include "editor/framework/messages.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace velmo {

class CBoldItemListBox;
class CPageText;

// The edits inside an area show whether they take input: white while enabled, grey (200, 200,
// 200) while disabled.
void ColourEdits(QWidget* area);
// The Field Title edit of a column's options as a row of the form, its typing held to what the
// record keeps; the edit is the text's Edit().
CPageText* AddTitleEdit(QFormLayout* form, QWidget* parent);

// The items of a drop-down list, list box or radio group.
class CListWizardDlg : public QDialog, public CMessageTarget {
  Q_OBJECT

 public:
  // `values` holds CFieldValue items.
  CListWizardDlg(CObList& values, QWidget* parent = nullptr);

  void accept() override;
  // The Delete key in the list deletes the selected items, as "&Delete" does.
  long HandleMessage(const WindowMessage& message) override;

  // The item text: name, a tab, value; a name of 26 characters or more shows 25 of each and "...".
  static QString FormatItem(const CFieldValue& item);

  QLineEdit* name = nullptr;
  QLineEdit* value = nullptr;
  QCheckBox* selected = nullptr;
  CBoldItemListBox* list = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* add = nullptr;
  QPushButton* remove = nullptr;

  void OnNew();
  void OnDelete();

 private:
  void RefillList();
  void OnListSelChange();
  void OnSelectedClick();

  CObList& target_;
  CPageText* name_text_ = nullptr;
  CPageText* value_text_ = nullptr;
  std::vector<CFieldValue> items_;
  int current_ = -1;
  bool filling_ = false;
};

// A text field: default value, width, height, maximum length, scrolling.
class CEditWizardDlg : public QDialog {
  Q_OBJECT

 public:
  CEditWizardDlg(CTextOptions& options, bool hide_default_value, QWidget* parent = nullptr);
  void accept() override;

  QLineEdit* default_value = nullptr;
  QSpinBox* max_length = nullptr;
  QSpinBox* width = nullptr;
  QSpinBox* height = nullptr;
  QCheckBox* scrolling = nullptr;

 private:
  void OnScrollingField();
  CTextOptions& target_;
  CPageText* default_text_ = nullptr;
};

// A check box: the value it sends and whether it starts checked.
class CCheckboxWizardDlg : public QDialog {
  Q_OBJECT

 public:
  CCheckboxWizardDlg(CCheckboxValues& values, QWidget* parent = nullptr);
  void accept() override;

  QLineEdit* checked_value = nullptr;
  QCheckBox* initially_checked = nullptr;
  QPushButton* ok = nullptr;

 private:
  CCheckboxValues& target_;
  CPageText* checked_text_ = nullptr;
};

// The table settings of one generated page.
class CPageFormatDlg : public QDialog {
  Q_OBJECT

 public:
  CPageFormatDlg(CPageFormat& format, QWidget* parent = nullptr);
  void accept() override;

  QComboBox* border = nullptr;
  QComboBox* border_color = nullptr;
  QComboBox* background = nullptr;
  QComboBox* spacing = nullptr;
  QComboBox* padding = nullptr;

 private:
  CPageFormat& target_;
  // The five boxes' texts, in the order above.
  std::array<CPageText*, 5> texts_{};
};

// The captions of a form's buttons, one row each (at most three).
class CButtonTitlesDlg : public QDialog {
  Q_OBJECT

 public:
  CButtonTitlesDlg(std::vector<THtmlButton*> buttons, QWidget* parent = nullptr);
  void accept() override;

  std::vector<QLineEdit*> captions;

 private:
  std::vector<THtmlButton*> buttons_;
};

// The URL that calls a builder's actions, once they are built. OK closes it; "Copy URL and
// Close" closes it as cancelled, and the caller copies the URL.
class CURLDlg : public QDialog {
  Q_OBJECT

 public:
  CURLDlg(const QString& url, QWidget* parent = nullptr);
  bool DontShowAgain() const;

  QLineEdit* url = nullptr;
  QCheckBox* dont_show_again = nullptr;
  QPushButton* copy = nullptr;
};

// The wizard of a field type (0 text, 3 check box, 1, 2 and 4 lists) on the field's options;
// false for any other type. True whenever a dialog ran, whichever button closed it. A detail page
// shows the record's value in its fields, so there a text field has no default value and no
// list item is preselected.
bool RunFieldWizard(int field_type, CTextOptions& text, CCheckboxValues& checkbox, CObList& values,
                    QWidget* parent, bool on_detail_page = false);

}  // namespace velmo
