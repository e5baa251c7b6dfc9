#pragma once

#include <QDialog>

#include "editor/common/editor_preferences.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace velmo {

// Edit > Preferences: how the web server is called, the text editors' font, tab size and
// indentation, system tables, and the help dialog. It reads the preferences file and the
// registry when made and writes both on OK; Cancel changes nothing.
class CPreferencesWindow : public QDialog {
  Q_OBJECT

 public:
  explicit CPreferencesWindow(QWidget* parent = nullptr);

  void accept() override;

  // The installed font families, read once per process.
  static const QStringList& InstalledFonts();

  QLineEdit* ServerAddressEdit() const { return server_address_; }
  QLineEdit* CgiPathEdit() const { return cgi_path_; }
  QRadioButton* PluginButton() const { return plugin_; }
  QRadioButton* CgiButton() const { return cgi_; }
  QComboBox* FontList() const { return font_; }
  QComboBox* SizeList() const { return size_; }
  QLineEdit* TabSizeEdit() const { return tab_size_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadSettings();
  void ChooseCgi();
  void ChoosePlugin();

  QLineEdit* server_address_ = nullptr;
  QRadioButton* plugin_ = nullptr;
  QRadioButton* cgi_ = nullptr;
  QLineEdit* cgi_path_ = nullptr;
  QCheckBox* display_url_ = nullptr;
  QComboBox* font_ = nullptr;
  QComboBox* size_ = nullptr;
  QLineEdit* tab_size_ = nullptr;
  QCheckBox* auto_indent_ = nullptr;
  QCheckBox* include_system_tables_ = nullptr;
  QCheckBox* show_help_ = nullptr;

  QString remembered_cgi_path_;
  bool cgi_selected_ = true;
  bool file_read_ = false;
};

}  // namespace velmo
