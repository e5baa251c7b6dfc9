#pragma once

#include <QPointer>
#include <QStringList>
#include <utility>
#include <vector>

#include "editor/framework/user_interface.h"
#include "tests/rough/session.h"
#include "tests/rough/user_steps.h"

class QTimer;

namespace velmo::rough {

// The user of a rough run behind the editor's seam: message boxes get any answer they offer,
// modal dialogs a few steps of random input and then OK or Cancel, file choosers names inside the
// scratch folder. It also answers the menus and stray modal windows that open without the seam.
class RoughUser final : public CUserInterface {
 public:
  explicit RoughUser(Session& session);
  ~RoughUser() override;

  Answer MessageBox(QWidget* parent, const QString& text, MessageButtons buttons,
                    MessageIcon icon) override;
  int RunModal(QDialog& dialog) override;
  QStringList GetOpenFileNames(QWidget* parent, const FileDialogOptions& options) override;
  QString GetSaveFileName(QWidget* parent, const FileDialogOptions& options) override;
  bool OpenUrl(const QUrl& url) override;

  // True while a dialog of the seam is being driven.
  bool InDialog() const { return !dialogs_.empty(); }
  long DialogsRun() const { return dialogs_run_; }
  long MessagesAnswered() const { return messages_answered_; }
  // The error messages shown since the last call.
  QStringList TakeErrors() { return std::exchange(errors_, {}); }

 private:
  // Finishes a dialog as OK or Cancel would.
  void Finish(QDialog& dialog);
  // Answers an open menu (a choice or Escape) and closes modal windows the seam did not open.
  void AnswerStrays();

  Session& session_;
  UserSteps steps_;
  std::vector<QPointer<QDialog>> dialogs_;
  QTimer* strays_;
  QStringList errors_;
  int saves_ = 0;
  long dialogs_run_ = 0;
  long messages_answered_ = 0;
};

}  // namespace velmo::rough
