/*
 * Turns mouse events on the toolbar's buttons into a drag of an action tool onto another window.
 * The event filter sees a press, move or release before the button does: a press notes the tool, a
 * move past the drag distance starts the drag, later moves carry the picture along, and the
 * release posts the payload to the window at the cursor. A release without a drag goes on to the
 * button as a click.
 */
#include "editor/appfile/actions_palette.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include "editor/appfile/action_drag.h"
#include "editor/appfile/action_item.h"
#include "editor/controls/drag_protocol.h"
#include "editor/framework/messages.h"

namespace velmo {
namespace {

// Where the picture sits from the cursor while a tool is dragged.
constexpr QPoint kDragOffset(12, 12);

// Gives the offset from the Select command: Select itself is 0, the command three ids later is 3,
// and an id outside the tool range is -1.
int ToolIndex(const QToolButton* button) {
  const QAction* action = button != nullptr ? button->defaultAction() : nullptr;
  if (action == nullptr) return -1;
  int id = action->data().toInt();
  int first = static_cast<int>(Command::kActionSelect);
  int last = static_cast<int>(Command::kActionToolLast);
  return id >= first && id <= last ? id - first : -1;
}

}  // namespace

CActionsPalette::CActionsPalette(const QString& title, QWidget* parent)
    : CFixedToolbar(title, parent) {}

// The picture is a child of the host window, which may have destroyed it already; the QPointer is
// null then and the delete does nothing.
CActionsPalette::~CActionsPalette() { delete drag_image_.data(); }

QToolButton* CActionsPalette::ToolButton(Command tool) const {
  for (QAction* action : actions()) {
    if (action->data().toInt() == static_cast<int>(tool)) {
      return qobject_cast<QToolButton*>(widgetForAction(action));
    }
  }
  return nullptr;
}

void CActionsPalette::actionEvent(QActionEvent* event) {
  // The base class goes first, because the button for a new action exists only after it has
  // handled the event.
  CFixedToolbar::actionEvent(event);
  if (event->type() != QEvent::ActionAdded) return;
  if (QWidget* button = widgetForAction(event->action())) button->installEventFilter(this);
}

bool CActionsPalette::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<QToolButton*>(watched);
  if (button == nullptr) return CFixedToolbar::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      dragging_ = false;
      pressed_ = ToolIndex(button);
      // Select (0) and buttons that are no tool (-1) do not arm a drag; the press still goes on to
      // the button.
      button_down_ = pressed_ > 0;
      press_point_ = mouse->globalPosition().toPoint();
      break;
    }
    case QEvent::MouseMove: {
      if (!button_down_) break;
      auto* mouse = static_cast<QMouseEvent*>(event);
      QPoint global = mouse->globalPosition().toPoint();
      if (!dragging_) {
        // The distance is the sum of both axes: with a start distance of 10, a move by (4, 5)
        // counts 9 and stays a click, while (6, 4) starts the drag.
        if ((global - press_point_).manhattanLength() < QApplication::startDragDistance()) {
          return true;
        }
        BeginDrag(button, global);
        return true;
      }
      MoveDragImage(global);
      ActionDragStep(last_point_, global);
      last_point_ = global;
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!button_down_) break;
      auto* mouse = static_cast<QMouseEvent*>(event);
      button_down_ = false;
      if (!dragging_) break;  // a click: the tool's command makes it the current tool
      EndDrag(button, mouse->globalPosition().toPoint(), mouse->modifiers() & Qt::ControlModifier);
      // The button does not see this release, so the tool's command does not run after a drag.
      return true;
    }
    default:
      break;
  }
  return CFixedToolbar::eventFilter(watched, event);
}

void CActionsPalette::BeginDrag(QToolButton* button, QPoint global) {
  dragging_ = true;
  button->setDown(false);
  QWidget* host = MessageMainWindow() != nullptr ? MessageMainWindow() : window();
  delete drag_image_.data();
  drag_image_ = new QLabel(host);
  drag_image_->setAttribute(Qt::WA_TransparentForMouseEvents);
  drag_image_->setPixmap(button->icon().pixmap(QSize(16, 16), devicePixelRatioF()));
  drag_image_->adjustSize();
  MoveDragImage(global);
  drag_image_->show();
  last_point_ = global;
  // Override cursors stack, so this one needs exactly the one restore in EndDrag.
  QApplication::setOverrideCursor(Qt::DragCopyCursor);
  ActionDragEnter(global);
}

void CActionsPalette::MoveDragImage(QPoint global) {
  if (drag_image_ == nullptr) return;
  QWidget* host = drag_image_->parentWidget();
  drag_image_->move(host->mapFromGlobal(global) + kDragOffset);
  drag_image_->raise();
}

void CActionsPalette::EndDrag(QToolButton* button, QPoint global, bool ctrl) {
  ActionDragLeave(global);
  delete drag_image_.data();
  dragging_ = false;
  button->setDown(false);
  QApplication::restoreOverrideCursor();
  QWidget* target = WindowAt(global);
  if (target == nullptr || target == this || isAncestorOf(target)) return;
  PostDropActions(target, MakeDragPayload(global, ctrl));
}

const CActionDragList* CActionsPalette::MakeDragPayload(QPoint global, bool ctrl) {
  CActionDragList& payload = PalettePayload();
  // Emptied before the checks, so that a null result leaves no tool from an earlier drag in the
  // shared payload.
  payload.RemoveAll();
  const ActionKindInfo* info = FindActionKind(pressed_);
  if (pressed_ <= 0 || info == nullptr) return nullptr;
  payload.x = global.x();
  payload.y = global.y();
  payload.open = !ctrl;
  payload.AddTool(info->kind, info->name);
  return &payload;
}

}  // namespace velmo
