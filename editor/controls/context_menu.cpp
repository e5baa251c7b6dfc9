/*
 * Stores a command id in each menu entry's data, and after the menu closes runs the chosen command
 * on a target that may be gone by then.
 */
#include "editor/controls/context_menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

#include "editor/framework/command_target.h"

namespace velmo {

QAction* AddCommandEntry(QMenu& menu, const QString& text, Command id, bool enabled) {
  QAction* action = menu.addAction(text);
  action->setData(static_cast<int>(id));
  action->setEnabled(enabled);
  return action;
}

void ExecCommandMenu(QMenu& menu, QPoint at, CCommandTarget* target) {
  QPointer<QWidget> focus = QApplication::focusWidget();
  // The menu runs its own event loop, in which the control that opened it may be destroyed.
  auto* target_object = dynamic_cast<QObject*>(target);
  // A target that is no QObject can't be watched and has to outlive the menu.
  QPointer<QObject> target_alive = target_object;
  Command id = EntryCommand(menu.exec(at));
  if (target_object != nullptr && target_alive == nullptr) return;
  // The focus goes back before the command runs, since a handler may act only while its control
  // has the focus.
  if (focus != nullptr && QApplication::focusWidget() != focus)
    focus->setFocus(Qt::PopupFocusReason);
  if (id != Command::kNone && target != nullptr) (void)target->RunCommand(id);
}

Command EntryCommand(const QAction* action) {
  // A menu closed without a choice yields a null action.
  if (action == nullptr || action->isSeparator() || !action->data().isValid())
    return Command::kNone;
  return static_cast<Command>(action->data().toInt());
}

}  // namespace velmo
