/*
 * Answers at random whatever the editor asks of its user. Calls through CUserInterface are settled
 * on the spot from the session's random source, and RunModal drives a dialog with UserSteps until
 * it closes. What opens without that interface, such as a menu or a foreign modal window, is met
 * by a timer that calls AnswerStrays. The two share dialogs_, the stack of dialogs being driven,
 * by which the timer knows which windows to leave alone.
 */
#include "tests/rough/rough_user.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <set>

namespace velmo::rough {
namespace {

// Deeper than this a dialog opened from a dialog is cancelled at once.
constexpr size_t kDialogDepth = 3;

// Lists just the answers that the box offers, so a random pick cannot return one the caller does
// not expect. The last return serves a value outside the enumeration.
std::vector<Answer> AnswersOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::kOk:
      return {Answer::kOk};
    case MessageButtons::kOkCancel:
      return {Answer::kOk, Answer::kCancel};
    case MessageButtons::kYesNo:
      return {Answer::kYes, Answer::kNo};
    case MessageButtons::kYesNoCancel:
      return {Answer::kYes, Answer::kNo, Answer::kCancel};
    case MessageButtons::kRetryCancel:
      return {Answer::kRetry, Answer::kCancel};
  }
  return {Answer::kCancel};
}

// Looks for the button by its role in a button box first, then among the plain push buttons by
// default state or caption. Null means neither search found one, and the caller then accepts or
// rejects the dialog directly.
QAbstractButton* ButtonOfRole(QDialog& dialog, bool accept) {
  for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
    for (QAbstractButton* button : box->buttons()) {
      QDialogButtonBox::ButtonRole role = box->buttonRole(button);
      bool accepting = role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole;
      bool rejecting = role == QDialogButtonBox::RejectRole || role == QDialogButtonBox::NoRole;
      if ((accept && accepting) || (!accept && rejecting)) return button;
    }
  }
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    // The ampersand marks the shortcut letter: "&Cancel" has to compare equal to "Cancel".
    QString text = button->text().remove(QLatin1Char('&'));
    if (accept && (button->isDefault() || text == QLatin1String("OK"))) return button;
    if (!accept && text == QLatin1String("Cancel")) return button;
  }
  return nullptr;
}

// The file patterns of chooser filters such as "Velmo Application Files (*.vaf)".
QStringList PatternsOf(const QStringList& filters) {
  QStringList patterns;
  // "Velmo Application Files (*.vaf)" gives "*.vaf". From "*.*" it gives "*" twice, as an asterisk
  // cannot be part of the suffix.
  static const QRegularExpression kPattern(QStringLiteral("\\*(\\.[A-Za-z0-9]+)?"));
  for (const QString& filter : filters) {
    auto matches = kPattern.globalMatch(filter);
    while (matches.hasNext()) patterns << matches.next().captured(0);
  }
  if (patterns.isEmpty()) patterns << QStringLiteral("*");
  return patterns;
}

}  // namespace

// The timer also fires inside the nested event loop of a menu or dialog that blocks its caller,
// which is where AnswerStrays is needed.
RoughUser::RoughUser(Session& session) : session_(session), steps_(session), strays_(new QTimer) {
  strays_->setInterval(50);
  QObject::connect(strays_, &QTimer::timeout, [this] { AnswerStrays(); });
  strays_->start();
}

// The timer's handler holds a pointer to this object, so the timer must not outlive it.
RoughUser::~RoughUser() { delete strays_; }

Answer RoughUser::MessageBox(QWidget*, const QString& text, MessageButtons buttons,
                             MessageIcon icon) {
  ++messages_answered_;
  std::vector<Answer> answers = AnswersOf(buttons);
  Answer answer = session_.PickFrom(answers);
  if (icon == MessageIcon::kError) errors_.push_back(text);
  session_.Note("message \"" + text.left(60).toStdString() + "\" answered " +
                std::to_string(static_cast<int>(answer)));
  return answer;
}

int RoughUser::RunModal(QDialog& dialog) {
  ++dialogs_run_;
  if (dialogs_.size() >= kDialogDepth) return QDialog::Rejected;
  dialogs_.emplace_back(&dialog);
  session_.Note("dialog \"" + dialog.windowTitle().toStdString() + "\" (" +
                dialog.metaObject()->className() + ")");
  // A dialog that is hidden without being accepted or rejected then reports Cancel, not a result
  // left from an earlier use.
  dialog.setResult(QDialog::Rejected);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  QApplication::processEvents();
  // Between 0 and 9 inputs; with 0 the dialog is finished as it opened. An input may close it,
  // which ends the loop early.
  int inputs = session_.Pick(10);
  for (int i = 0; i < inputs && dialog.isVisible(); ++i) {
    steps_.InputStep(dialog);
    QApplication::processEvents();
  }
  if (dialog.isVisible()) Finish(dialog);
  // A dialog that refused what it was given (and said so) is left as Cancel leaves it.
  if (dialog.isVisible()) dialog.reject();
  dialogs_.pop_back();
  return dialog.result();
}

void RoughUser::Finish(QDialog& dialog) {
  bool accept = session_.Chance(60);
  session_.Note(std::string(accept ? "OK" : "Cancel") + " on \"" +
                dialog.windowTitle().toStdString() + "\"");
  QAbstractButton* button = ButtonOfRole(dialog, accept);
  // A button that cannot be clicked, say an OK that is disabled, is passed over and the dialog is
  // told directly.
  if (button != nullptr && button->isEnabled() && button->isVisible()) {
    QTest::mouseClick(button, Qt::LeftButton);
  } else if (accept) {
    dialog.accept();
  } else {
    dialog.reject();
  }
  QApplication::processEvents();
}

QStringList RoughUser::GetOpenFileNames(QWidget*, const FileDialogOptions& options) {
  session_.Note("open chooser \"" + options.title.toStdString() + "\"");
  if (session_.Chance(15)) return {};
  QDir folder(QString::fromStdString(session_.Folder().string()));
  // Sorted by name, so that the same pick means the same file when a seed is replayed.
  QFileInfoList files = folder.entryInfoList(PatternsOf(options.filters), QDir::Files, QDir::Name);
  if (files.isEmpty()) return {};
  QStringList chosen;
  // One file in 85 of 100 cases, otherwise 2 or 3 picks. A file picked twice is listed once, so 3
  // picks may still give one path.
  int count = session_.Chance(85) ? 1 : 2 + session_.Pick(2);
  for (int i = 0; i < count; ++i) {
    QString path = files[session_.Pick(static_cast<int>(files.size()))].absoluteFilePath();
    if (!chosen.contains(path)) chosen << path;
  }
  return chosen;
}

QString RoughUser::GetSaveFileName(QWidget*, const FileDialogOptions& options) {
  session_.Note("save chooser \"" + options.title.toStdString() + "\"");
  if (session_.Chance(10)) return {};
  QString suffix = options.default_suffix;
  if (suffix.isEmpty()) {
    QString pattern = PatternsOf(options.filters).first();
    // "*.vaf" has more than 2 characters and gives "vaf"; a bare "*" names no suffix and gives
    // "txt".
    suffix = pattern.size() > 2 ? pattern.mid(2) : QStringLiteral("txt");
  }
  QDir folder(QString::fromStdString(session_.Folder().string()));
  // Now and then an existing file is chosen, to be written over. When there is none of this
  // suffix, a new name is made up below.
  if (session_.Chance(20)) {
    QFileInfoList existing =
        folder.entryInfoList({QStringLiteral("*.") + suffix}, QDir::Files, QDir::Name);
    if (!existing.isEmpty()) {
      return existing[session_.Pick(static_cast<int>(existing.size()))].absoluteFilePath();
    }
  }
  return folder.filePath(QStringLiteral("saved-%1.%2").arg(++saves_).arg(suffix));
}

// Opens nothing: the link is noted, and the editor is told of success in 80 of 100 cases.
bool RoughUser::OpenUrl(const QUrl& url) {
  session_.Note("open link " + url.toString().toStdString());
  return session_.Chance(80);
}

void RoughUser::AnswerStrays() {
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    int entries = 0;
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator() && action->isEnabled() && action->isVisible()) ++entries;
    }
    // The test for no entries comes first, as Pick needs a count above 0.
    if (entries == 0 || session_.Chance(25)) {
      session_.Note("menu closed");
      QTest::keyClick(menu, Qt::Key_Escape);
      return;
    }
    int downs = 1 + session_.Pick(entries);
    session_.Note("menu entry " + std::to_string(downs));
    for (int i = 0; i < downs; ++i) QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    return;
  }
  if (QWidget* popup = QApplication::activePopupWidget()) {
    session_.Note(std::string("popup closed: ") + popup->metaObject()->className());
    QTest::keyClick(popup, session_.Chance(50) ? Qt::Key_Escape : Qt::Key_Return);
    return;
  }
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) return;
  // RunModal is still giving input to these; closing one here would cut it short.
  for (const QPointer<QDialog>& dialog : dialogs_) {
    if (dialog == modal) return;
  }
  static std::set<std::string> told;
  std::string name = std::string(modal->metaObject()->className()) + " \"" +
                     modal->windowTitle().toStdString() + "\"";
  if (told.insert(name).second) {
    std::fprintf(stderr, "rough: a modal window opened outside the seam: %s\n", name.c_str());
  }
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->reject();
  } else {
    modal->close();
  }
}

}  // namespace velmo::rough
