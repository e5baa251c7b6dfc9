/*
 * Maps Help commands to pages on disk and to web shortcuts, and has the user interface open them.
 * A page goes from PageName through PagePath to ShowHelpPage, which may first show an information
 * dialog governed by a registry value. A link goes from Rebuild, which fills links_ and numbers
 * the commands, through FindLink to OpenLink, which reads the address from the shortcut at that
 * moment. Rebuild must have run before a link command is found. A failure is gathered as text and
 * shown in a message box.
 */
#include "editor/shell/help_links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "editor/common/editor_helpers.h"
#include "editor/framework/registry.h"
#include "editor/framework/strings.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/user_profile.h"
#include "editor/shell/file_dialogs.h"
#include "editor/shell/shell_strings.h"

namespace velmo {
namespace {

struct HelpPage {
  Command id;
  const char* page;  // below help/, without ".htm"
};

// An id that has no row here yields no page, and ShowHelpPage then does nothing.
constexpr HelpPage kHelpPages[] = {
    {Command::kHelpHome, "home"},
    {Command::kHelpIndex, "indexf"},
    {Command::kHelpContents, "tocf"},
    {Command::kHelpBasics, "basicf"},
    {Command::kHelpActions, "actionf"},
    {Command::kHelpBuilders, "buildf"},
    {Command::kHelpSettings, "configf"},
    {Command::kHelpMetaTags, "metaff"},
    {Command::kHelpConfigurationVariables, "varff"},
    {Command::kHelpJavascript, "JavaScript/UserGuide/Indexf"},
};

// Both ends of the command range count, hence the + 1.
constexpr int kMaxLinks = Command::kHelpLinkLast - Command::kHelpLinkFirst + 1;

QString EditorKey() { return LoadString(Str::kEditorKey); }
QString ShowHelpValue() { return LoadString(Str::kShowHelpDialogValue); }

QString FileName(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

}  // namespace

CHelpLinks::CHelpLinks() : directory_(velmo::ProgramDirectory()) {}

std::optional<std::filesystem::path> CHelpLinks::PageName(Command id) {
  for (const HelpPage& page : kHelpPages) {
    if (page.id == id) return std::filesystem::path(page.page);
  }
  return std::nullopt;
}

std::filesystem::path CHelpLinks::PagePath(Command id) const {
  std::optional<std::filesystem::path> page = PageName(id);
  if (!page) return {};
  // The extension is appended to the string, so a page in subfolders keeps them: the JavaScript
  // page ends in JavaScript/UserGuide/Indexf.htm.
  return directory_ / ToUtf8(LoadString(Str::kHelpFolder)) / (page->string() + ".htm");
}

void CHelpLinks::ShowHelpPage(Command id, QWidget* owner) const {
  std::filesystem::path path = PagePath(id);
  if (path.empty()) return;
  CRegistry& registry = CRegistry::User();
  std::optional<uint32_t> show = registry.GetDword(ToUtf8(EditorKey()), ToUtf8(ShowHelpValue()));
  // A missing value counts as 1, so the dialog appears until the user turns it off. Leaving the
  // dialog other than by accepting it opens no page and stores nothing.
  if (show.value_or(1) != 0) {
    CHelpInfoDialog dialog(FileName(path), owner);
    if (RunModal(dialog) != QDialog::Accepted) return;
    // The value is written back only where the editor's key exists; it is never made here.
    if (registry.KeyExists(ToUtf8(EditorKey()))) {
      (void)registry.SetDword(ToUtf8(EditorKey()), ToUtf8(ShowHelpValue()),
                              dialog.DontShowAgain() ? 0 : 1);
    }
  }
  QString failure;
  if (!std::filesystem::is_regular_file(path)) {
    failure = ShellString(shell::kPageMissing).arg(FileName(path));
  } else if (!UserInterface().OpenUrl(QUrl::fromLocalFile(FileName(path)))) {
    failure = ShellString(shell::kNoProgramForPage).arg(FileName(path));
  }
  if (!failure.isEmpty()) {
    ShowMessage(LoadString(Str::kUnableToDisplayHelp) + failure, MessageButtons::kOk,
                MessageIcon::kInformation, owner);
  }
}

void CHelpLinks::Rebuild() {
  links_.clear();
  QDir folder(FileName(directory_ / ToUtf8(LoadString(Str::kLinksFolder))));
  const QFileInfoList files =
      folder.entryInfoList({QStringLiteral("*.url")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& file : files) {
    // Shortcuts beyond kMaxLinks in name order get no command, which keeps the ids inside the
    // range.
    if (static_cast<int>(links_.size()) == kMaxLinks) break;
    // The id follows from the position: the third shortcut gets kHelpLinkFirst + 2. After a
    // Rebuild the same id can stand for another link, and pointers from FindLink are no longer
    // valid.
    links_.push_back(Link{Command::kHelpLinkFirst + static_cast<int>(links_.size()),
                          file.completeBaseName(), ToUtf8(file.absoluteFilePath())});
  }
}

const CHelpLinks::Link* CHelpLinks::FindLink(Command id) const {
  for (const Link& link : links_) {
    if (link.id == id) return &link;
  }
  return nullptr;
}

void CHelpLinks::OpenLink(Command id, QWidget* owner) const {
  const Link* link = FindLink(id);
  if (link == nullptr) return;
  QString failure;
  std::optional<QUrl> url = ReadShortcutUrl(link->path, &failure);
  // When no address came back, failure already holds the reason, so this branch only covers an
  // address that could not be opened.
  if (url && !UserInterface().OpenUrl(*url)) {
    failure = ShellString(shell::kNoProgramForPage).arg(url->toDisplayString());
  }
  if (!failure.isEmpty()) {
    ShowMessage(LoadString(Str::kUnableToDisplayLink) + QLatin1Char(' ') + failure,
                MessageButtons::kOk, MessageIcon::kInformation, owner);
  }
}

std::optional<QUrl> CHelpLinks::ReadShortcutUrl(const std::filesystem::path& file, QString* error) {
  auto fail = [error](QString reason) -> std::optional<QUrl> {
    if (error != nullptr) *error = std::move(reason);
    return std::nullopt;
  };
  QFile shortcut(FileName(file));
  if (!shortcut.open(QIODevice::ReadOnly)) {
    return fail(QStringLiteral("%1: %2").arg(FileName(file), shortcut.errorString()));
  }
  // Shortcuts are small; a huge file is not one.
  constexpr qint64 kLimit = 64 * 1024;
  const QList<QByteArray> lines = shortcut.read(kLimit).split('\n');
  bool in_section = false;
  QString address;
  for (QByteArray line : lines) {
    // Trimming also drops the CR that splitting at LF leaves in files with CR LF line ends.
    line = line.trimmed();
    if (line.startsWith('[')) {
      // Another section header switches the flag off again, so a URL= line of a later section is
      // not taken.
      in_section = line.compare("[InternetShortcut]", Qt::CaseInsensitive) == 0;
    } else if (in_section && line.size() >= 4 &&
               line.left(4).compare("URL=", Qt::CaseInsensitive) == 0) {
      address = QString::fromUtf8(line.mid(4)).trimmed();
      // The first URL= line of the section decides, even when its value is empty.
      break;
    }
  }
  QFileInfo info(FileName(file));
  if (address.isEmpty())
    return fail(ShellString(shell::kLinkWithoutUrl).arg(info.completeBaseName()));
  QUrl url(address);
  QString scheme = url.scheme().toLower();
  // A file: address, for example, stops here and so never reaches OpenUrl.
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      url.host().isEmpty()) {
    return fail(ShellString(shell::kLinkNotWeb).arg(address));
  }
  return url;
}

}  // namespace velmo
