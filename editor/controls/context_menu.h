#pragma once

#include <QPoint>
#include <QString>

#include "editor/framework/command_ids.h"

class QAction;
class QMenu;

namespace velmo {

class CCommandTarget;

// Adds a context-menu entry that carries its command's id.
QAction* AddCommandEntry(QMenu& menu, const QString& text, Command id, bool enabled);
// Shows the menu at the screen point and, once it has closed (so that the focus is back on the
// control), runs the chosen entry's command on the target: the menu and the keys share one
// handler.
void ExecCommandMenu(QMenu& menu, QPoint at, CCommandTarget* target);
// The command an entry carries; kNone for separators and other entries.
Command EntryCommand(const QAction* action);

}  // namespace velmo
