#include "editor/builders/builder_url.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

#include "editor/builders/builder_dialogs.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_preferences.h"
#include "editor/framework/strings.h"
#include "editor/framework/user_interface.h"

namespace velmo {
namespace {

constexpr const char* kPlaceholderHost = "your.server";

void ReplaceBlanks(std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ') {
      out += "%20";
    } else {
      out.push_back(c);
    }
  }
  text = std::move(out);
}

}  // namespace

// --- The URL of the built actions ---------------------------------------------------------------

std::string MakeBuilderFileName(const std::string& title) {
  std::string name = title;
  if (name.ends_with(" *")) name.resize(name.size() - 2);
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  if (name.find("Untitled_nbd") != std::string::npos) name = "Untitled";
  return name + ".vaf";
}

std::string MakeBuilderURL(const std::string& file_name, const std::string& server,
                           const std::string& cgi_path) {
  std::string file = file_name.substr(file_name.find_last_of("\\/") + 1);
  ReplaceBlanks(file);
  std::string path = cgi_path;
  ReplaceBlanks(path);
  return "http://" + (server.empty() ? std::string(kPlaceholderHost) : server) + path +
         "/<path to application file>/" + file;
}

void ShowBuilderURL(const std::string& file_name, const std::string& /*function_text*/) {
  EditorPreferences preferences;
  (void)ReadEditorPreferences(preferences);
  // Without a 'Call' record the URL is shown, and the path is the Preferences dialog's default.
  const bool show = preferences.call_found ? preferences.display_url : true;
  std::string path =
      preferences.call_found ? preferences.cgi_path : ToUtf8(LoadString(Str::kCgiPath));
  if (!show) return;
  const std::string url = MakeBuilderURL(file_name, preferences.server_address, path);
  // The dialog's OK keeps the URL to itself; any other close copies it.
  CURLDlg dialog(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
  const bool ok = RunModal(dialog) == QDialog::Accepted;
  const bool dont_show_again = dialog.DontShowAgain();
  if (!ok && !url.empty()) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
      clipboard->setText(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
    }
  }
  // Only the flag changes; the path stays as the Preferences dialog keeps it.
  (void)WriteBuilderURLChoice(!dont_show_again, path);
}

}  // namespace velmo
