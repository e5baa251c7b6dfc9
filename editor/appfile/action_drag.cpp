/*
 * Carries a drag of actions to the windows under the mouse: enter, leave and move are sent at
 * once, the drop is posted.
 */
#include "editor/appfile/action_drag.h"

#include "editor/appfile/action_item.h"
#include "editor/controls/drag_protocol.h"
#include "editor/framework/messages.h"

namespace velmo {
namespace {

// Zero when no window is under the point, so ActionDragMove then reports that nobody took it.
long SendUp(Msg id, QPoint global) {
  QWidget* target = WindowAt(global);
  if (target == nullptr) return 0;
  return SendMessageToParents(target, {id, 0, global});
}

}  // namespace

void ActionDragEnter(QPoint global) { (void)SendUp(Msg::kActionDragEnter, global); }

void ActionDragLeave(QPoint global) { (void)SendUp(Msg::kActionDragLeave, global); }

bool ActionDragMove(QPoint global) { return SendUp(Msg::kActionDragMove, global) == 1; }

void ActionDragStep(QPoint last, QPoint now) {
  // Compares the windows themselves, so passing between two children of one target also gives a
  // leave and an enter.
  if (WindowAt(last) == WindowAt(now)) {
    (void)ActionDragMove(now);
  } else {
    ActionDragLeave(last);
    ActionDragEnter(now);
  }
}

void PostDropActions(QWidget* target, const CActionDragList* payload) {
  if (target == nullptr || payload == nullptr) return;
  // The drop point comes from the payload, which must have it before the post.
  PostMessageToParents(target, {Msg::kDropActions, 0, QPoint(payload->x, payload->y), payload});
}

}  // namespace velmo
