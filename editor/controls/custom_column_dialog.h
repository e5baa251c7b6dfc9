#pragma once

#include <QDialog>

class QPushButton;

namespace velmo {

class CSmartTextEdit;

// "Custom Column Entry": the free text of a custom column. OK only with a text.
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
  QPushButton* ok_;
};

}  // namespace velmo
