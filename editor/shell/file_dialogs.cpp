/*
 * Builds three small modal dialogs in code: the question before a document is converted, the note
 * that tells where a help page lies, and the About box. Each constructor lays out its controls
 * from top to bottom and ties the standard buttons to accept and reject, so the caller learns the
 * answer from the dialog's result. The two check boxes are read through their accessors, which
 * don't depend on which button closed the dialog.
 */
#include "editor/shell/file_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/framework/pictures.h"
#include "editor/framework/strings.h"
#include "editor/shell/shell_strings.h"

namespace velmo {

CConvertDlg::CConvertDlg(int batch_size, QWidget* parent) : QDialog(parent) {
  setWindowTitle(LoadString(Str::kAppName));
  auto* layout = new QVBoxLayout(this);
  auto* question = new QLabel(ShellString(shell::kConvertQuestion), this);
  question->setWordWrap(true);
  question->setMinimumWidth(question->fontMetrics().averageCharWidth() * 48);
  layout->addWidget(question);
  apply_to_all_ = new QCheckBox(ShellString(shell::kApplyToAll), this);
  // With one file the box stays visible but greyed and unchecked, so ApplyToAll() gives false;
  // from two files on it can be ticked.
  apply_to_all_->setEnabled(batch_size > 1);
  layout->addWidget(apply_to_all_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, this);
  buttons->button(QDialogButtonBox::Yes)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

bool CConvertDlg::ApplyToAll() const { return apply_to_all_->isChecked(); }

CHelpInfoDialog::CHelpInfoDialog(const QString& page_path, QWidget* parent) : QDialog(parent) {
  setWindowTitle(ShellString(shell::kHelpInfoTitle));
  auto* layout = new QVBoxLayout(this);
  std::string text = LoadString(Str::kHelpDialogText).toStdString();
  // The page path goes where the text names the file.
  std::string path = page_path.toStdString();
  // The marker is %s, which QString::arg doesn't know, so it is replaced by hand. Just the first
  // one is filled, and a text without the marker is shown as it stands.
  if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
  auto* edit = new QPlainTextEdit(this);
  edit->setObjectName(QStringLiteral("helpText"));
  edit->setReadOnly(true);
  edit->setPlainText(QString::fromStdString(text));
  edit->setMinimumSize(edit->fontMetrics().averageCharWidth() * 56,
                       edit->fontMetrics().lineSpacing() * 10);
  layout->addWidget(edit);
  dont_show_ = new QCheckBox(ShellString(shell::kDontShowAgain), this);
  layout->addWidget(dont_show_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

bool CHelpInfoDialog::DontShowAgain() const { return dont_show_->isChecked(); }

CAboutDlg::CAboutDlg(const QString& version, QWidget* parent) : QDialog(parent) {
  setWindowTitle(ShellString(shell::kAboutTitle));
  setAutoFillBackground(true);
  // The background and the text colour are set together: under a dark theme, white alone could
  // leave light text on a white ground.
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  setPalette(white);
  auto* layout = new QVBoxLayout(this);
  auto* picture = new QLabel(this);
  QSize size(288, 378);
  picture->setFixedSize(size);
  // The device pixel ratio goes along so that the picture can be made for the screen's real
  // resolution while the label keeps its size of 288 by 378.
  picture->setPixmap(LoadPicture(Icon::kSplash, size, devicePixelRatioF()));
  layout->addWidget(picture, 0, Qt::AlignHCenter);
  auto* version_label = new QLabel(version, this);
  version_label->setObjectName(QStringLiteral("version"));
  version_label->setAlignment(Qt::AlignCenter);
  layout->addWidget(version_label);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

}  // namespace velmo
