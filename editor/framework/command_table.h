#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "editor/framework/command_ids.h"
#include "editor/framework/command_target.h"
#include "editor/framework/pictures.h"

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace velmo {

// One command as menus, toolbars and the status bar present it.
struct CommandInfo {
  Command id;
  const char* text;    // menu text; '&' marks the mnemonic
  const char* keys;    // portable key sequence ("Ctrl+N"), empty for none
  Icon icon;           // kNone for a command shown without a picture
  const char* prompt;  // status-bar prompt, then "\n" and the tool tip
};

// Every command of the editor, once.
std::span<const CommandInfo> CommandInfos();
const CommandInfo* FindCommandInfo(Command id);

// One line of a menu: a command, a separator (kNone without text) or a submenu title (kNone with
// text); depth 0 lines are the menu bar's titles.
struct MenuLine {
  int depth;
  Command id;
  const char* text = nullptr;
};

// The main window's menu bar.
std::span<const MenuLine> MainMenu();

// The buttons of a toolbar; kNone is a separator.
struct ToolbarLine {
  Command id;
};

// The QActions of one main window, made from the table, and the routing of their commands. A
// command goes to the targets from the focused control outwards (its parents, then the extra
// targets such as the active view, its frame, the main window and the application). Menus and
// toolbars are refreshed when the focus moves, when a menu opens and on a short timer; a command
// that no target handles is greyed.
class CCommandTable : public QObject {
  Q_OBJECT

 public:
  using ExtraTargets = std::function<std::vector<CCommandTarget*>()>;

  // The actions are added to the window, so that their shortcuts work anywhere inside it.
  explicit CCommandTable(QWidget* window);
  ~CCommandTable() override;

  QAction* Action(Command id) const;

  // Targets after the focus chain, in order (the main window usually supplies them).
  void SetExtraTargets(ExtraTargets targets) { extra_targets_ = std::move(targets); }

  // Builds menus from a table into a menu bar or a menu.
  void FillMenuBar(QMenuBar* bar, std::span<const MenuLine> lines);
  void FillMenu(QMenu* menu, std::span<const MenuLine> lines);
  void FillToolbar(QToolBar* toolbar, std::span<const ToolbarLine> buttons);

  // The targets a command would visit now, in order.
  std::vector<CCommandTarget*> Chain() const;

  // Asks the chain about one command or all of them and applies the answers to the actions.
  CommandState Update(Command id);
  void UpdateAll();

  // Routes a command as if its menu item had been chosen; false when nobody handled it.
  bool Run(Command id);

 private:
  QAction* MakeAction(const CommandInfo& info);

  // The widget that had the focus before a menu bar or a menu took it: Alt and a menu's letter
  // move the focus into the menu bar, and its commands still belong to that widget.
  QWidget* RoutedFocus() const;

  QPointer<QWidget> window_;
  QPointer<QWidget> last_focus_;
  std::map<Command, QAction*> actions_;
  std::vector<QPointer<QMenu>> submenus_;
  ExtraTargets extra_targets_;
  QTimer refresh_;
};

}  // namespace velmo
