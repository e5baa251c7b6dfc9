/*
 * Delivers messages to widgets that implement CMessageTarget, either at once or through the event
 * loop, to one widget or up its parent chain as far as the registered main window.
 */
#include "editor/framework/messages.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace velmo {
namespace {

// The guarded pointer turns null when the main window is destroyed; walks then end at the topmost
// parent.
QPointer<QWidget>& MainWindowSlot() {
  static QPointer<QWidget> window;
  return window;
}

}  // namespace

void SetMessageMainWindow(QWidget* window) { MainWindowSlot() = window; }

QWidget* MessageMainWindow() { return MainWindowSlot().data(); }

// A null window or one that is no CMessageTarget answers 0, so parent walks pass over it.
long SendMessage(QWidget* window, const WindowMessage& message) {
  auto* target = dynamic_cast<CMessageTarget*>(window);
  return target == nullptr ? 0 : target->HandleMessage(message);
}

long SendMessageToParents(QWidget* window, const WindowMessage& message) {
  QWidget* main = MessageMainWindow();
  QPointer<QWidget> current = window;
  while (current != nullptr) {
    long answer = SendMessage(current, message);
    // Only an answer of 1 ends the walk early; other values are discarded until the main window,
    // whose answer is returned as it is.
    if (answer == 1 || current == main) return answer;
    if (current == nullptr) break;  // the handler closed its own window
    current = current->parentWidget();
  }
  return 0;
}

void PostMessage(QWidget* window, WindowMessage message) {
  if (window == nullptr) return;
  QPointer<QWidget> guard = window;
  QMetaObject::invokeMethod(
      window,
      [guard, message = std::move(message)] {
        if (guard != nullptr) SendMessage(guard, message);
      },
      Qt::QueuedConnection);
}

// Unlike the sending walk, no answer can stop this one: nothing has been handled yet, so each
// widget up to the main window gets its own queued copy.
void PostMessageToParents(QWidget* window, const WindowMessage& message) {
  QWidget* main = MessageMainWindow();
  for (QWidget* current = window; current != nullptr; current = current->parentWidget()) {
    PostMessage(current, message);
    if (current == main) break;
  }
}

}  // namespace velmo
