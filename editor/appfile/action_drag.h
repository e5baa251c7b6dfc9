#pragma once

#include <QPoint>

class QWidget;

namespace velmo {

class CActionDragList;

// The drag protocol for actions, shared by the actions palette and the action trees. While the
// mouse moves, the source tells the window under the cursor; a drop is posted to that window and
// every ancestor, so that the target acts after the source has let the mouse go. Points are
// screen coordinates.

// WM_ACTION_DRAG_ENTER and WM_ACTION_DRAG_LEAVE go up the parent chain from the window under the
// point.
void ActionDragEnter(QPoint global);
void ActionDragLeave(QPoint global);
// WM_ACTION_DRAG_MOVE goes up the parent chain; true when a target took it.
bool ActionDragMove(QPoint global);
// One step of a drag from `last` to `now`: a move while the window under the cursor stays, else
// a leave and an enter.
void ActionDragStep(QPoint last, QPoint now);
// Posts WM_DROP_ACTIONS with the payload to the target and its ancestors; nothing without one.
// The payload is a program-wide list and outlives the deliveries.
void PostDropActions(QWidget* target, const CActionDragList* payload);

}  // namespace velmo
