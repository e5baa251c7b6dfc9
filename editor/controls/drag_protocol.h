#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

class QWidget;

namespace velmo {

class CDSPref;
class CTableDragList;

// The editor's own drag protocol between its windows. A source never calls a target: while the
// mouse moves it sends the feedback messages to whatever window lies under the cursor, and a drop
// is posted to that window and every ancestor, so that targets act after the source has released
// the mouse. All points are screen coordinates.

// The window under a screen point: the deepest widget there, or the scroll area whose viewport it
// is; null over no window of the editor.
QWidget* WindowAt(QPoint global);

// WM_DRAG_ENTER and WM_DRAG_LEAVE go up the parent chain from the window under the point.
void DragEnterTarget(QPoint global);
void DragLeaveTarget(QPoint global);
// WM_DRAG_MOVE goes to that window only; true when it answered that it scrolled.
bool DragMoveTarget(QPoint global);
// Posts WM_DROP_ITEMS with the payload to the target and every ancestor; a null payload is
// posted as none. Nothing without a target.
void DropOnTarget(QWidget* target, const CTableDragList* payload);

// A list or a grid names the data source of the rows it drags by its name only. A drop of such
// rows stands for the data source of that name that the editor has current, so that a receiver
// can bind its action to it as to one dragged from the data-source tree; any other definition
// stands for itself.
const CDSPref* DroppedDataSource(const CDSPref* dropped);

// The data source of a list or grid that takes drops: the first drop names it, a drop from
// another is refused with a message over `owner`. An accepted one becomes the current data source.
bool AcceptDropDataSource(QString& list_source, const CDSPref* dropped, QWidget* owner);

// Where a drag step stands against the window under the cursor. Every source follows the same
// rule: enter and leave when the window changes, move while it stays. Returns the window.
QWidget* DragStep(QPoint last, QPoint now);

// The black frame drawn on the parent 2 pixels around a control while it has the focus; frame
// holds it between the calls.
void ShowFocusFrame(QWidget* control, QPointer<QWidget>& frame, bool show);

// The outline that follows the cursor while rows are dragged: a rectangle (three, offset by 3
// pixels, for several rows) drawn over the main window, or over the owner's parent when the main
// window is not the place. It never takes the mouse.
class CDragFocusRect {
 public:
  CDragFocusRect();
  ~CDragFocusRect();
  CDragFocusRect(const CDragFocusRect&) = delete;
  CDragFocusRect& operator=(const CDragFocusRect&) = delete;

  QRect rectangle{0, 0, 40, 16};  // in the owner's coordinates
  bool several = false;
  // How many outlines `several` draws: three, or two for a list that drags two items.
  int several_count = 3;
  bool on_main_frame = true;

  void Show(QPoint client_point, QWidget* owner);
  void Move(QPoint client_point);
  void Hide();
  bool IsShown() const;
  // Shows or hides without forgetting the owner (while a target scrolls under it).
  void SetVisible(bool visible);
  QWidget* Owner() const { return owner_; }

 private:
  void Place();
  int Count() const;

  QPointer<QWidget> owner_;
  QPoint last_point_;
  QPointer<QWidget> overlay_;
};

}  // namespace velmo
