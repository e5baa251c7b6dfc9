/*
 * Builds a modal-style settings dialog, fills it from the stored editor preferences and writes the
 * choices back when the user confirms. The constructor makes the widgets and then calls
 * LoadSettings; accept collects their values again. Most settings travel in an EditorPreferences
 * value, while the help option lives in the user's registry. The CGI path has state of its own: a
 * remembered copy, updated when the field loses focus, lets the user switch between the two
 * calling methods without retyping it.
 */
#include "editor/shell/preferences_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "editor/common/editor_helpers.h"
#include "editor/framework/registry.h"
#include "editor/framework/strings.h"
#include "editor/framework/user_interface.h"
#include "editor/shell/shell_strings.h"

namespace velmo {
namespace {

constexpr const char* kSizes[] = {"8", "9", "10", "11", "12", "15"};
// Both constants are indexes into kSizes, which fills the size box in the same order, so adding or
// moving a size means adjusting them.
constexpr int kInitialSize = 3;      // "11"
constexpr int kSizeWithoutFace = 0;  // "8"

QString ShowHelpValue() { return LoadString(Str::kShowHelpDialogValue); }

}  // namespace

// The font families are queried on the first call and kept until the program ends, so a font
// installed meanwhile does not appear. The first call needs a running GUI application object.
const QStringList& CPreferencesWindow::InstalledFonts() {
  static const QStringList fonts = QFontDatabase::families();
  return fonts;
}

CPreferencesWindow::CPreferencesWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(ShellString(shell::kPreferencesTitle));
  // Two columns: the server on the left, the editors and options on the right.
  auto* outer = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  auto* layout = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(layout);
  columns->addLayout(right);
  outer->addLayout(columns);

  auto* server = new QGroupBox(QStringLiteral("WWW Server Address"), this);
  auto* server_layout = new QVBoxLayout(server);
  auto* server_label =
      new QLabel(QStringLiteral("Address of the web server that runs your application files\n"
                                "(e.g. http://www.example.com):"),
                 server);
  server_address_ = new QLineEdit(server);
  server_label->setBuddy(server_address_);
  server_layout->addWidget(server_label);
  server_layout->addWidget(server_address_);
  layout->addWidget(server);

  auto* calling = new QGroupBox(QStringLiteral("Velmo Server Calling Method"), this);
  auto* calling_layout = new QVBoxLayout(calling);
  // The two radio buttons exclude each other because they share the parent group box; moving one
  // to another parent would break that.
  plugin_ =
      new QRadioButton(QStringLiteral("Server &plug-in, extension or script-mapped CGI"), calling);
  cgi_ = new QRadioButton(QStringLiteral("C&GI"), calling);
  auto* cgi_label =
      new QLabel(QStringLiteral("&Velmo CGI path relative to the Web server root directory \n"
                                "(e.g. /cgi-bin/vmcgi.exe):"),
                 calling);
  cgi_path_ = new QLineEdit(calling);
  cgi_label->setBuddy(cgi_path_);
  cgi_path_->installEventFilter(this);
  calling_layout->addWidget(plugin_);
  calling_layout->addWidget(cgi_);
  calling_layout->addWidget(cgi_label);
  calling_layout->addWidget(cgi_path_);
  display_url_ = new QCheckBox(
      QStringLiteral("&Display URL for application files created using builders"), calling);
  calling_layout->addWidget(display_url_);
  layout->addWidget(calling);
  // clicked fires on user action but not on setChecked, so LoadSettings can select a button
  // without running these handlers.
  connect(cgi_, &QRadioButton::clicked, this, &CPreferencesWindow::ChooseCgi);
  connect(plugin_, &QRadioButton::clicked, this, &CPreferencesWindow::ChoosePlugin);

  auto* editors = new QGroupBox(QStringLiteral("HTML and SQL editors"), this);
  auto* editors_layout = new QGridLayout(editors);
  font_ = new QComboBox(editors);
  font_->setInsertPolicy(QComboBox::InsertAlphabetically);
  size_ = new QComboBox(editors);
  for (const char* size : kSizes) size_->addItem(QString::fromLatin1(size));
  tab_size_ = new QLineEdit(editors);
  // The pattern admits digits only, and also an empty field, which accept turns into 0.
  tab_size_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), tab_size_));
  tab_size_->setMaximumWidth(tab_size_->fontMetrics().averageCharWidth() * 8);
  auto_indent_ = new QCheckBox(QStringLiteral("A&uto indent"), editors);
  // The buddy link makes the label's mnemonic move the focus to its field.
  auto add_row = [editors, editors_layout](int row, const QString& text, QWidget* field) {
    auto* label = new QLabel(text, editors);
    label->setBuddy(field);
    editors_layout->addWidget(label, row, 0);
    editors_layout->addWidget(field, row, 1);
  };
  add_row(0, QStringLiteral("&Font:"), font_);
  add_row(1, QStringLiteral("&Size:"), size_);
  add_row(2, QStringLiteral("Ta&b size:"), tab_size_);
  editors_layout->addWidget(auto_indent_, 3, 1);
  editors_layout->setColumnStretch(1, 1);
  right->addWidget(editors);

  auto* options = right;
  auto* data_sources = new QGroupBox(QStringLiteral("Data source options"), this);
  include_system_tables_ = new QCheckBox(QStringLiteral("&Include system tables"), data_sources);
  (new QVBoxLayout(data_sources))->addWidget(include_system_tables_);
  auto* help = new QGroupBox(QStringLiteral("Help options"), this);
  show_help_ = new QCheckBox(QStringLiteral("Show &help dialog"), help);
  (new QVBoxLayout(help))->addWidget(show_help_);
  options->addWidget(data_sources);
  options->addWidget(help);
  options->addStretch();
  layout->addStretch();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
  // QDialog::accept is virtual, so this connection reaches the override below, which saves before
  // closing.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  outer->addWidget(buttons);

  // Must come last, since it writes to nearly all the widgets made above.
  LoadSettings();
}

void CPreferencesWindow::LoadSettings() {
  font_->addItems(InstalledFonts());
  // Sorting can move the current item, so the first row is selected again afterwards. It stays
  // selected when the wanted face is not installed.
  font_->model()->sort(0);
  font_->setCurrentIndex(0);
  size_->setCurrentIndex(kInitialSize);

  EditorPreferences preferences;
  // The result is kept because accept must not write a file that could not be read here.
  file_read_ = ReadEditorPreferences(preferences);
  remembered_cgi_path_ = QString::fromStdString(preferences.cgi_path);
  // An empty path has two meanings: with call_found set it stands for the plug-in method, without
  // it nothing was chosen yet and the default path is offered.
  if (remembered_cgi_path_.isEmpty() && !preferences.call_found) {
    remembered_cgi_path_ = LoadString(Str::kCgiPath);
  }
  cgi_path_->setText(remembered_cgi_path_);
  if (remembered_cgi_path_.isEmpty()) {
    plugin_->setChecked(true);
    cgi_selected_ = false;
    cgi_path_->setEnabled(false);
  } else {
    // cgi_selected_ is left alone here and must already be true, otherwise ChoosePlugin would
    // return early.
    cgi_->setChecked(true);
  }

  // Without a stored face the editors use the system font.
  QString face = preferences.font_face.empty() ? QApplication::font().family()
                                               : QString::fromStdString(preferences.font_face);
  // MatchFixedString ignores case, so a stored "arial" finds "Arial".
  if (int found = font_->findText(face, Qt::MatchFixedString); found >= 0) {
    font_->setCurrentIndex(found);
  }
  // Without a stored face the stored size is ignored and "8" is shown. Otherwise the first entry
  // starting with the number wins: 12 selects "12", while 14 matches nothing and leaves "11".
  if (preferences.font_face.empty()) {
    size_->setCurrentIndex(kSizeWithoutFace);
  } else if (int found =
                 size_->findText(QString::number(preferences.font_size), Qt::MatchStartsWith);
             found >= 0) {
    size_->setCurrentIndex(found);
  }

  server_address_->setText(preferences.server_address.empty()
                               ? LoadString(Str::kServerAddress)
                               : QString::fromStdString(preferences.server_address));
  // Zero and negative sizes show as 4, so a field saved empty as 0 comes back as 4 if read back
  // unchanged.
  tab_size_->setText(QString::number(preferences.tab_size <= 0 ? 4 : preferences.tab_size));

  std::optional<uint32_t> show =
      CRegistry::User().GetDword(ToUtf8(LoadString(Str::kEditorKey)), ToUtf8(ShowHelpValue()));
  // A missing registry value counts as on; only a stored 0 clears the box.
  show_help_->setChecked(show.value_or(1) != 0);
  display_url_->setChecked(preferences.display_url);
  auto_indent_->setChecked(preferences.auto_indent);
  include_system_tables_->setChecked(preferences.include_system_tables);
}

void CPreferencesWindow::ChooseCgi() {
  // Clicking a radio button that is already checked emits clicked again; returning here keeps that
  // from replacing the text in the field.
  if (cgi_selected_) return;
  cgi_path_->setEnabled(true);
  // If the user had emptied the path before leaving the field, the default path is offered instead
  // of a blank one.
  cgi_path_->setText(remembered_cgi_path_.isEmpty() ? LoadString(Str::kCgiPath)
                                                    : remembered_cgi_path_);
  cgi_path_->setFocus();
  cgi_selected_ = true;
}

void CPreferencesWindow::ChoosePlugin() {
  if (!cgi_selected_) return;
  // The path is remembered, so that choosing CGI again brings it back.
  cgi_path_->clear();
  cgi_path_->setEnabled(false);
  cgi_selected_ = false;
}

// Copies the path when its field loses focus. ChoosePlugin relies on this copy being taken before
// it clears the field: type /a, leave the field, choose the plug-in and then CGI, and /a returns.
// The event is passed on, so the field still handles its focus change.
bool CPreferencesWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cgi_path_ && event->type() == QEvent::FocusOut) {
    remembered_cgi_path_ = cgi_path_->text();
  }
  return QDialog::eventFilter(watched, event);
}

void CPreferencesWindow::accept() {
  EditorPreferences preferences;
  preferences.display_url = display_url_->isChecked();
  preferences.include_system_tables = include_system_tables_->isChecked();
  preferences.auto_indent = auto_indent_->isChecked();
  // No separate flag for the calling method is set here; an empty path is what marks the plug-in
  // choice.
  preferences.cgi_path = ToUtf8(cgi_path_->text());
  preferences.font_face = ToUtf8(font_->currentText());
  preferences.font_size = size_->currentText().toInt();
  preferences.server_address = ToUtf8(server_address_->text());
  preferences.tab_size = tab_size_->text().toInt();
  // Without a readable file the dialog showed the defaults; they are not written over it, and the
  // user is told that the settings were not kept.
  if (!file_read_ || !WriteEditorPreferences(preferences)) {
    ShowMessage(ShellString(shell::kPreferencesNotSaved), MessageButtons::kOk,
                MessageIcon::kWarning, this);
  }

  CRegistry& registry = CRegistry::User();
  std::string key = ToUtf8(LoadString(Str::kEditorKey));
  // The help option is saved independently of the preferences file, and only under an existing
  // key; the key is not created here and a failed write is ignored.
  if (registry.KeyExists(key)) {
    (void)registry.SetDword(key, ToUtf8(ShowHelpValue()), show_help_->isChecked() ? 1 : 0);
  }
  QDialog::accept();
}

}  // namespace velmo
