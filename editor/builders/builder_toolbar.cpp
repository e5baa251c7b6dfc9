/*
 * Builds a toolbar from a list of command ids and sends each click to a command target, then asks
 * that target again which commands are enabled. Clicks, a repeating timer and the show event all
 * end in UpdateButtons, so the enabled state is polled rather than pushed. The bar keeps a plain
 * pointer to the target, which has to stay valid while the bar can still receive any of these.
 */
#include "editor/builders/builder_toolbar.h"

#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

#include "editor/framework/command_table.h"
#include "editor/framework/command_target.h"
#include "editor/framework/pictures.h"
#include "editor/framework/window_helpers.h"

namespace velmo {

CBuilderToolBar::CBuilderToolBar(const QString& title, CCommandTarget* target,
                                 std::initializer_list<Command> commands, QWidget* parent)
    : QToolBar(title, parent), target_(target) {
  setObjectName(title);
  setIconSize(QSize(16, 16));
  for (Command id : commands) {
    // kNone and an id without command info both end up as a separator, and neither gets an entry
    // in the action map.
    const CommandInfo* info = id != Command::kNone ? FindCommandInfo(id) : nullptr;
    if (info == nullptr) {
      addSeparator();
      continue;
    }
    // The prompt holds two parts split by a newline: "Insert a row\nInsert" gives the status tip
    // "Insert a row" and the action text "Insert".
    const QString prompt = QString::fromUtf8(info->prompt);
    QAction* action = addAction(LoadIcon(info->icon), prompt.section(QLatin1Char('\n'), 1));
    action->setStatusTip(prompt.section(QLatin1Char('\n'), 0, 0));
    action->setData(static_cast<int>(id));
    connect(action, &QAction::triggered, this, [this, id] {
      (void)target_->RunCommand(id);
      UpdateButtons();
    });
    actions_[id] = action;
  }
  addSeparator();
  build_ = new QPushButton(QStringLiteral("Build Actions"), this);
  build_->setMinimumWidth(IsLargeFontMode() ? 100 : 80);
  build_->setFixedHeight(22);
  addWidget(build_);
  connect(build_, &QPushButton::clicked, this, [this] {
    (void)target_->RunCommand(Command::kBuilderBuildActions);
    UpdateButtons();
  });
  // The state of the commands follows the window's selection; a short timer keeps up with it.
  auto* refresh = new QTimer(this);
  refresh->setInterval(250);
  connect(refresh, &QTimer::timeout, this, [this] {
    // A hidden bar skips the polling; showEvent catches up as soon as it appears.
    if (isVisible()) UpdateButtons();
  });
  refresh->start();
}

QAction* CBuilderToolBar::CommandAction(Command id) const {
  auto found = actions_.find(id);
  return found != actions_.end() ? found->second : nullptr;
}

void CBuilderToolBar::UpdateButtons() {
  for (auto& [id, action] : actions_) {
    CommandState state;
    // A command the target does not handle is greyed even if its state says enabled. The build
    // button is not in the map, so this loop leaves it alone.
    const bool handled = target_->UpdateCommand(id, state);
    const bool enabled = handled && state.enabled;
    if (action->isEnabled() != enabled) action->setEnabled(enabled);
  }
}

void CBuilderToolBar::UpdateFloatingToolBar(bool active) {
  if (isFloating()) setVisible(active);
}

void CBuilderToolBar::showEvent(QShowEvent* event) {
  QToolBar::showEvent(event);
  UpdateButtons();
}

QMainWindow* HostUnderToolBar(QWidget* parent, CBuilderToolBar* toolbar, QWidget* content,
                              Qt::ToolBarAreas sides) {
  auto* host = new QMainWindow(parent);
  // A main window is a window of its own unless it is told to be a part of its parent.
  host->setWindowFlags(Qt::Widget);
  // The new parent takes ownership of the bar, as setCentralWidget does of the content, so
  // deleting the host deletes both.
  toolbar->setParent(host);
  toolbar->setAllowedAreas(sides | Qt::TopToolBarArea);
  host->addToolBar(Qt::TopToolBarArea, toolbar);
  host->setCentralWidget(content);
  // A main window starts hidden, even inside another window, and so do widgets taken from
  // another parent.
  toolbar->show();
  content->show();
  host->show();
  return host;
}

}  // namespace velmo
