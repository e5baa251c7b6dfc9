/*
 * Answers the editor's questions from queues that a test fills beforehand, so that nothing waits
 * for a person. Boxes, dialogs and choosers are recorded first and then take the front entry of
 * their queue; an empty queue adds a test failure and yields a refusal. One shared instance serves
 * the whole program, so ResetUserState clears it together with the folders on disk.
 */
#include "tests/support/gui/scripted_ui.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>

#include "editor/framework/registry.h"

namespace velmo::test {

CScriptedUi& CScriptedUi::Get() {
  static CScriptedUi ui;
  return ui;
}

bool CScriptedUi::Done() const {
  return answers_.empty() && dialogs_.empty() && open_files_.empty() && save_files_.empty();
}

// Assigning a fresh object also puts the OpenUrl result back to true. The address stays the same,
// so the pointer that main gave to SetUserInterface remains valid.
void CScriptedUi::Reset() { *this = CScriptedUi(); }

Answer CScriptedUi::MessageBox(QWidget*, const QString& text, MessageButtons buttons,
                               MessageIcon icon) {
  return Ask(text, buttons, icon, std::nullopt);
}

Answer CScriptedUi::MessageBoxWithDefault(QWidget*, const QString& text, MessageButtons buttons,
                                          MessageIcon icon, Answer default_answer) {
  return Ask(text, buttons, icon, default_answer);
}

Answer CScriptedUi::Ask(const QString& text, MessageButtons buttons, MessageIcon icon,
                        std::optional<Answer> default_answer) {
  messages_.push_back(Message{text, buttons, icon, default_answer});
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected message box: " << text.toStdString();
    return Answer::kCancel;
  }
  Answer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

int CScriptedUi::RunModal(QDialog& dialog) {
  dialog_titles_.push_back(dialog.windowTitle());
  if (dialogs_.empty()) {
    ADD_FAILURE() << "unexpected dialog: " << dialog.windowTitle().toStdString();
    return QDialog::Rejected;
  }
  // Taken off the queue before it runs, so that a dialog opened from within the script gets the
  // next one.
  DialogScript script = std::move(dialogs_.front());
  dialogs_.pop_front();
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  int result = script(dialog);
  // A script that leaves the dialog open sets the result by its return value. If it closed the
  // dialog itself, say by accepting it, that value is ignored and dialog.result() counts.
  if (dialog.isVisible()) {
    dialog.done(result);
    return result;
  }
  return dialog.result();
}

QStringList CScriptedUi::GetOpenFileNames(QWidget*, const FileDialogOptions& options) {
  dialog_titles_.push_back(options.title);
  file_choosers_.push_back(options);
  if (open_files_.empty()) {
    ADD_FAILURE() << "unexpected file chooser: " << options.title.toStdString();
    return {};
  }
  QStringList files = std::move(open_files_.front());
  open_files_.pop_front();
  return files;
}

QString CScriptedUi::GetSaveFileName(QWidget*, const FileDialogOptions& options) {
  dialog_titles_.push_back(options.title);
  file_choosers_.push_back(options);
  if (save_files_.empty()) {
    ADD_FAILURE() << "unexpected save chooser: " << options.title.toStdString();
    return {};
  }
  QString file = std::move(save_files_.front());
  save_files_.pop_front();
  return file;
}

bool CScriptedUi::OpenUrl(const QUrl& url) {
  urls_.push_back(url);
  return open_url_result_;
}

void ResetUserState() {
  std::error_code error;
  for (const char* folder : {"config", "data", "profile"}) {
    std::filesystem::remove_all(TestSettingsRoot() / folder, error);
    std::filesystem::create_directories(TestSettingsRoot() / folder, error);
  }
  // Comes after the folders are emptied, so that the reload finds none of the old files.
  CRegistry::User().Reload();
  CScriptedUi::Get().Reset();
}

}  // namespace velmo::test
