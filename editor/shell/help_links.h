#pragma once

#include <QString>
#include <QUrl>
#include <filesystem>
#include <optional>
#include <vector>

#include "editor/framework/command_ids.h"

class QWidget;

namespace velmo {

// The Help menu's pages and its web links. Pages are "help/<name>.htm" beside the program; links
// are the internet shortcuts ("*.url") of "links/" beside it, up to 26, each a command from
// kHelpLinkFirst on.
class CHelpLinks {
 public:
  struct Link {
    Command id;
    QString name;  // the file's base name, as the menu shows it
    std::filesystem::path path;
  };

  CHelpLinks();

  // The folder that holds help/ and links/: the program's own, unless a test sets another.
  void SetProgramDirectory(std::filesystem::path directory) { directory_ = std::move(directory); }
  const std::filesystem::path& ProgramDirectory() const { return directory_; }

  // The page of a Help command; none for a command that names no page.
  static std::optional<std::filesystem::path> PageName(Command id);
  std::filesystem::path PagePath(Command id) const;

  // Shows where the page is first (unless the user asked not to be told again), then opens it;
  // a page that is missing or cannot be shown is reported.
  void ShowHelpPage(Command id, QWidget* owner) const;

  // Finds the links again, in name order.
  void Rebuild();
  const std::vector<Link>& Links() const { return links_; }
  const Link* FindLink(Command id) const;
  // Opens the web address the link's shortcut names; anything but http and https is refused.
  void OpenLink(Command id, QWidget* owner) const;

  // The "URL=" line of an internet shortcut's [InternetShortcut] section; none, with the reason,
  // when the file cannot be read or names no web address.
  static std::optional<QUrl> ReadShortcutUrl(const std::filesystem::path& file, QString* error);

 private:
  std::filesystem::path directory_;
  std::vector<Link> links_;
};

}  // namespace velmo
