#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QDialog;
class QWidget;

namespace velmo {

// The buttons and icon of a message box, and the answer the user gave.
enum class MessageButtons { kOk, kOkCancel, kYesNo, kYesNoCancel, kRetryCancel };
enum class MessageIcon { kNone, kInformation, kWarning, kError, kQuestion };
enum class Answer { kOk = 1, kCancel = 2, kRetry = 4, kYes = 6, kNo = 7 };

struct FileDialogOptions {
  QString title;
  QString folder;
  QStringList filters;  // "Velmo Application Files (*.vaf)"
  QString selected_filter;
  QString default_suffix;
};

// Everything through which the editor waits for the user: message boxes, modal dialogs, file
// choosers and the opening of links. The editor calls only this seam, so tests can script the
// user's answers and see every question asked.
class CUserInterface {
 public:
  virtual ~CUserInterface() = default;

  virtual Answer MessageBox(QWidget* parent, const QString& text, MessageButtons buttons,
                            MessageIcon icon) = 0;
  // The same question with the button that Enter presses chosen by the caller, for questions whose
  // careless answer should be the harmless one.
  virtual Answer MessageBoxWithDefault(QWidget* parent, const QString& text, MessageButtons buttons,
                                       MessageIcon icon, Answer default_answer) {
    (void)default_answer;
    return MessageBox(parent, text, buttons, icon);
  }
  // Runs the dialog modally and returns its result (QDialog::Accepted or Rejected).
  virtual int RunModal(QDialog& dialog) = 0;
  // Empty when the user cancels.
  virtual QStringList GetOpenFileNames(QWidget* parent, const FileDialogOptions& options) = 0;
  virtual QString GetSaveFileName(QWidget* parent, const FileDialogOptions& options) = 0;
  // False when nothing could open the link.
  virtual bool OpenUrl(const QUrl& url) = 0;
};

// The seam in use; the real one unless a test installed its own.
CUserInterface& UserInterface();
// Installs a seam (null restores the real one); the caller keeps ownership.
void SetUserInterface(CUserInterface* seam);

// Shorthands with the editor's name as the caption.
Answer ShowMessage(const QString& text, MessageButtons buttons = MessageButtons::kOk,
                   MessageIcon icon = MessageIcon::kInformation, QWidget* parent = nullptr);
Answer ShowMessage(const QString& text, MessageButtons buttons, MessageIcon icon, QWidget* parent,
                   Answer default_answer);
int RunModal(QDialog& dialog);

}  // namespace velmo
