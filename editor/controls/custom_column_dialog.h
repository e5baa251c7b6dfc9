#pragma once

#include <QDialog>

class QPushButton;

namespace velmo {

class CPageText;
class CSmartTextEdit;

// "Custom Column Entry": the free text of a custom column. OK only with a text. Typing stops at
// what a column field of the action's records holds, and line breaks are stored as a CR.
class CCustomColumnTextDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CCustomColumnTextDlg(QWidget* parent = nullptr);

  void SetText(const QString& text);
  QString GetText() const { return text_; }
  CSmartTextEdit* Edit() const { return edit_; }

 private:
  QString text_;
  CSmartTextEdit* edit_;
  CPageText* page_text_;
  QPushButton* ok_;
};

}  // namespace velmo
