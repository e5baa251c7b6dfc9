/*
 * Puts the editor's questions to the user through one replaceable object. The free functions fetch
 * that object and forward to it: the installed seam if there is one, else a desktop implementation
 * built on Qt's dialogs. Both kinds of message box meet in one private function, which translates
 * buttons, icon and default into Qt's values and the result back into an answer. The installed
 * pointer is shared state without a lock and is not owned here.
 */
#include "editor/framework/user_interface.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "editor/framework/strings.h"

namespace velmo {
namespace {

class CDesktopInterface final : public CUserInterface {
 public:
  Answer MessageBox(QWidget* parent, const QString& text, MessageButtons buttons,
                    MessageIcon icon) override {
    return Ask(parent, text, buttons, icon, nullptr);
  }

  Answer MessageBoxWithDefault(QWidget* parent, const QString& text, MessageButtons buttons,
                               MessageIcon icon, Answer default_answer) override {
    return Ask(parent, text, buttons, icon, &default_answer);
  }

  int RunModal(QDialog& dialog) override { return dialog.exec(); }

  QStringList GetOpenFileNames(QWidget* parent, const FileDialogOptions& options) override {
    // Qt writes the filter the user ended on through this pointer, so it gets a copy: the caller's
    // options are const, and the final choice is dropped.
    QString selected = options.selected_filter;
    return QFileDialog::getOpenFileNames(parent, options.title, options.folder,
                                         options.filters.join(QStringLiteral(";;")), &selected);
  }

  QString GetSaveFileName(QWidget* parent, const FileDialogOptions& options) override {
    // A dialog object instead of the static call, which takes no default suffix: with the suffix
    // txt, a typed name "notes" comes back as "notes.txt".
    QFileDialog dialog(parent, options.title, options.folder,
                       options.filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(options.default_suffix);
    if (!options.selected_filter.isEmpty()) dialog.selectNameFilter(options.selected_filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
  }

  bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

 private:
  static QMessageBox::StandardButton ButtonFor(Answer answer) {
    switch (answer) {
      case Answer::kOk:
        return QMessageBox::Ok;
      case Answer::kCancel:
        return QMessageBox::Cancel;
      case Answer::kRetry:
        return QMessageBox::Retry;
      case Answer::kYes:
        return QMessageBox::Yes;
      case Answer::kNo:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
  }

  static Answer Ask(QWidget* parent, const QString& text, MessageButtons buttons, MessageIcon icon,
                    const Answer* default_answer) {
    // Without a parent the active window takes its place, so that the box still belongs to a
    // window and stays above it.
    QMessageBox box(parent != nullptr ? parent : QApplication::activeWindow());
    box.setWindowTitle(LoadString(Str::kAppName));
    box.setText(text);
    switch (icon) {
      case MessageIcon::kNone:
        break;
      case MessageIcon::kInformation:
        box.setIcon(QMessageBox::Information);
        break;
      case MessageIcon::kWarning:
        box.setIcon(QMessageBox::Warning);
        break;
      case MessageIcon::kError:
        box.setIcon(QMessageBox::Critical);
        break;
      case MessageIcon::kQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
      case MessageButtons::kOk:
        box.setStandardButtons(QMessageBox::Ok);
        break;
      case MessageButtons::kOkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
      case MessageButtons::kYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
      case MessageButtons::kYesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
      case MessageButtons::kRetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    }
    // Has to follow setStandardButtons: Qt looks the default up among the buttons the box already
    // has.
    if (default_answer != nullptr) box.setDefaultButton(ButtonFor(*default_answer));
    switch (box.exec()) {
      case QMessageBox::Ok:
        return Answer::kOk;
      case QMessageBox::Yes:
        return Answer::kYes;
      case QMessageBox::No:
        return Answer::kNo;
      case QMessageBox::Retry:
        return Answer::kRetry;
      // Cancel lands here together with any result that has no case above, so an unexpected result
      // reads as a refusal.
      default:
        return Answer::kCancel;
    }
  }
};

// Returning a reference lets one function serve both reading and replacing the pointer. Null
// stands for the desktop implementation.
CUserInterface*& Installed() {
  static CUserInterface* seam = nullptr;
  return seam;
}

}  // namespace

// The installed object is looked up on each call, so a change takes effect with the next question.
// A returned reference should not be kept across SetUserInterface.
CUserInterface& UserInterface() {
  static CDesktopInterface desktop;
  return Installed() != nullptr ? *Installed() : desktop;
}

void SetUserInterface(CUserInterface* seam) { Installed() = seam; }

Answer ShowMessage(const QString& text, MessageButtons buttons, MessageIcon icon, QWidget* parent) {
  return UserInterface().MessageBox(parent, text, buttons, icon);
}

Answer ShowMessage(const QString& text, MessageButtons buttons, MessageIcon icon, QWidget* parent,
                   Answer default_answer) {
  return UserInterface().MessageBoxWithDefault(parent, text, buttons, icon, default_answer);
}

int RunModal(QDialog& dialog) { return UserInterface().RunModal(dialog); }

}  // namespace velmo
