#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;

namespace velmo {

// The question asked before a document of the previous major version is converted. "Apply to
// all" is offered only when more than one file is being opened.
class CConvertDlg : public QDialog {
  Q_OBJECT

 public:
  CConvertDlg(int batch_size, QWidget* parent = nullptr);

  bool ApplyToAll() const;

 private:
  QCheckBox* apply_to_all_ = nullptr;
};

// Tells where the help page is before it is opened, for systems without a browser for it.
class CHelpInfoDialog : public QDialog {
  Q_OBJECT

 public:
  CHelpInfoDialog(const QString& page_path, QWidget* parent = nullptr);

  bool DontShowAgain() const;

 private:
  QCheckBox* dont_show_ = nullptr;
};

// Help > About: the picture and the program's version.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  CAboutDlg(const QString& version, QWidget* parent = nullptr);
};

}  // namespace velmo
