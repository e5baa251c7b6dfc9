#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "editor/framework/user_interface.h"

namespace velmo::test {

// The user as a test scripts them: message boxes take the queued answers in order, modal dialogs
// run the queued scripts while they are shown, file choosers give the queued names. Whatever is
// asked without a script fails the test and is answered Cancel. Everything asked is recorded.
class CScriptedUi final : public CUserInterface {
 public:
  struct Message {
    QString text;
    MessageButtons buttons;
    MessageIcon icon;
    // The answer Enter gives, when the question chose one.
    std::optional<Answer> default_answer;
  };
  // Drives a dialog that is shown; returns the dialog's result when it is still open afterwards.
  using DialogScript = std::function<int(QDialog& dialog)>;

  static CScriptedUi& Get();

  void QueueAnswer(Answer answer) { answers_.push_back(answer); }
  void QueueDialog(DialogScript script) { dialogs_.push_back(std::move(script)); }
  void QueueOpenFiles(QStringList files) { open_files_.push_back(std::move(files)); }
  void QueueSaveFile(QString file) { save_files_.push_back(std::move(file)); }
  void SetOpenUrlResult(bool result) { open_url_result_ = result; }

  const std::vector<Message>& Messages() const { return messages_; }
  const std::vector<QString>& DialogTitles() const { return dialog_titles_; }
  // What each file chooser was asked to show, in order.
  const std::vector<FileDialogOptions>& FileChoosers() const { return file_choosers_; }
  const std::vector<QUrl>& OpenedUrls() const { return urls_; }
  // True when every queued answer and script was used.
  bool Done() const;
  // Forgets the queues and the records.
  void Reset();

  Answer MessageBox(QWidget* parent, const QString& text, MessageButtons buttons,
                    MessageIcon icon) override;
  Answer MessageBoxWithDefault(QWidget* parent, const QString& text, MessageButtons buttons,
                               MessageIcon icon, Answer default_answer) override;
  int RunModal(QDialog& dialog) override;
  QStringList GetOpenFileNames(QWidget* parent, const FileDialogOptions& options) override;
  QString GetSaveFileName(QWidget* parent, const FileDialogOptions& options) override;
  bool OpenUrl(const QUrl& url) override;

 private:
  Answer Ask(const QString& text, MessageButtons buttons, MessageIcon icon,
             std::optional<Answer> default_answer);

  std::deque<Answer> answers_;
  std::deque<DialogScript> dialogs_;
  std::deque<QStringList> open_files_;
  std::deque<QString> save_files_;
  bool open_url_result_ = true;
  std::vector<Message> messages_;
  std::vector<QString> dialog_titles_;
  std::vector<FileDialogOptions> file_choosers_;
  std::vector<QUrl> urls_;
};

// The folders that stand for the user's settings and profile in this test program.
std::filesystem::path TestSettingsRoot();

// Empties the user's settings store and profile folder and forgets the scripted user's state; each
// windowed test starts so.
void ResetUserState();

}  // namespace velmo::test
