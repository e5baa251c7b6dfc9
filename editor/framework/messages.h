#pragma once

#include <QPoint>
#include <any>

class QWidget;

namespace velmo {

// The editor's private window messages. The numbers are kept (a block above the system's first
// user message) because several have always been known by them; numbers without a name have no
// sender and no handler.
enum class Msg : int {
  kDropTreeItems = 0x400 + 1000,      // the drag tree's default drop; nobody handles it
  kDropItems = 0x400 + 1001,          // payload: const CTableDragList*, may be absent
  kShowGroupCriteria = 0x400 + 1003,  // wparam 1 shown, 0 hidden
  kDeleteSelection = 0x400 + 1005,    // wparam: the confirmation string id, 0 for the default
  kOpenMetaTagDialog = 0x400 + 1006,
  kGridTableChanged = 0x400 + 1009,
  kLayoutActivePage = 0x400 + 1010,
  kDragEnter = 0x400 + 1011,  // point: screen position
  kDragLeave = 0x400 + 1012,
  kRestoreText = 0x400 + 1013,  // wparam 0 or 1
  kOpenSelectedAction = 0x400 + 1014,
  kItemsReordered = 0x400 + 1015,
  kCellEditorKillFocus = 0x400 + 1016,
  kContentChanged = 0x400 + 1017,
  kPreferencesChanged = 0x400 + 1018,
  kRenameItem = 0x400 + 1019,
  kReloadFile = 0x400 + 1022,
  kActionDragEnter = 0x400 + 1023,  // point: screen position
  kActionDragLeave = 0x400 + 1024,
  kDragMove = 0x400 + 1025,        // point: screen position
  kActionDragMove = 0x400 + 1026,  // point: screen position
  kRepositionCellEditor = 0x400 + 1027,
  kDeferredSetFocus = 0x400 + 1028,
  kUpdateRowStatus = 0x400 + 1029,
  kGreyItemChosen = 0x400 + 1030,
  kComboItemChosen = 0x400 + 1031,
  kDropActions = 0x400 + 1032,  // payload: const CActionDragList*
  kShowProperties = 0x400 + 1033,
  kAssignEditDone = 0x400 + 1034,
};

// One private message with its typed payload. A receiver asks for the payload by type and gets
// null when the message carries anything else, so a wrong payload can never be misread.
struct WindowMessage {
  Msg id;
  int wparam = 0;
  QPoint point;      // screen coordinates, for the drag messages
  std::any payload;  // a pointer to a program-wide object, or a value

  template <typename T>
  const T* Payload() const {
    return std::any_cast<T>(&payload);
  }
};

// A window that answers private messages. The answer 1 ends an upward send; handlers that let the
// message climb on answer 0 (or -1 to refuse). Unhandled messages are answered 0.
class CMessageTarget {
 public:
  virtual ~CMessageTarget() = default;
  virtual long HandleMessage(const WindowMessage& message) = 0;
};

// The window at which upward deliveries stop; set by the application when its main window exists.
void SetMessageMainWindow(QWidget* window);
QWidget* MessageMainWindow();

// Sends to one window and returns its answer (0 when it has no handler).
long SendMessage(QWidget* window, const WindowMessage& message);

// Sends to the window, then to each parent (the owner, for a dialog) in turn, until one answers 1
// or the main window has answered; returns that answer, or 0 when the chain ends first.
long SendMessageToParents(QWidget* window, const WindowMessage& message);

// Posts to one window: it is delivered from the event loop after the caller has returned, and
// dropped when the window is gone by then.
void PostMessage(QWidget* window, WindowMessage message);

// Posts to the window and to each ancestor up to and including the main window. Every window of
// the chain receives the same message; a pointer payload must outlive the last delivery.
void PostMessageToParents(QWidget* window, const WindowMessage& message);

}  // namespace velmo
