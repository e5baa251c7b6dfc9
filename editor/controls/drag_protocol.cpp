/*
 * Carries feedback and drops between the editor's windows and draws the two overlays that go with
 * them, the drag outline and the focus frame. The message functions find their target through
 * WindowAt, so a scroll area is addressed instead of its viewport; DragStep builds on them to
 * report leave and enter when the window changes. CDragFocusRect keeps its overlay from Show to
 * Hide and repositions it on each Move. On the receiving side, AcceptDropDataSource resolves the
 * dropped data source, compares it with the list's own and makes it current.
 */
#include "editor/controls/drag_protocol.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "editor/common/ds_pref.h"
#include "editor/common/editor_services.h"
#include "editor/common/table_drag_list.h"
#include "editor/controls/control_strings.h"
#include "editor/framework/messages.h"
#include "editor/framework/user_interface.h"

namespace velmo {
namespace {

// Paints the outline; it lets every mouse event through to what lies below.
class OutlineOverlay final : public QWidget {
 public:
  OutlineOverlay(QWidget* parent, int count) : QWidget(parent), count_(count) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    painter.setPen(pen);
    int step = 3;
    for (int i = 0; i < count_; ++i) {
      // For three outlines the rectangles start at (0,6), (3,3) and (6,0), each 6 pixels smaller
      // than the overlay. The further pixel comes off because drawRect paints its right and bottom
      // lines one pixel beyond the given size.
      QRect r(i * step, (count_ - 1 - i) * step, width() - (count_ - 1) * step - 1,
              height() - (count_ - 1) * step - 1);
      painter.drawRect(r);
    }
  }

 private:
  int count_;
};

// The frame 2 pixels around a control; it follows the control when that moves, grows or hides.
class FocusFrameOverlay final : public QWidget {
 public:
  FocusFrameOverlay(QWidget* parent, QWidget* control) : QWidget(parent), control_(control) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    control->installEventFilter(this);
  }
  void Place() {
    if (control_ == nullptr || parentWidget() == nullptr) return;
    // Control and frame are siblings, so the control's geometry is already in the right
    // coordinates. The cut keeps the frame inside the parent: at x 0 it starts at 1 instead of -2.
    setGeometry(control_->geometry()
                    .adjusted(-2, -2, 2, 2)
                    .intersected(parentWidget()->rect().adjusted(1, 1, -1, -1)));
    // Lying under the control, the frame shows only its rim.
    stackUnder(control_);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == control_) {
      if (event->type() == QEvent::Move || event->type() == QEvent::Resize) Place();
      // Showing the control again does not bring the frame back; that takes another ShowFocusFrame
      // call.
      if (event->type() == QEvent::Hide) hide();
    }
    // The filter only watches, so the control still receives its events.
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  QPointer<QWidget> control_;
};

}  // namespace

void ShowFocusFrame(QWidget* control, QPointer<QWidget>& frame, bool show) {
  QWidget* parent = control->parentWidget();
  if (!show || parent == nullptr) {
    // Deleting the overlay clears the QPointer, so the next call with show set builds a new one.
    delete frame.data();
    return;
  }
  if (frame == nullptr) frame = new FocusFrameOverlay(parent, control);
  // The cast is unchecked: frame must hold nothing but an overlay made here.
  auto* overlay = static_cast<FocusFrameOverlay*>(frame.data());
  overlay->Place();
  overlay->show();
}

QWidget* WindowAt(QPoint global) {
  QWidget* widget = QApplication::widgetAt(global);
  if (widget == nullptr) return nullptr;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget())) {
    if (area->viewport() == widget) return area;
  }
  return widget;
}

void DragEnterTarget(QPoint global) {
  if (QWidget* window = WindowAt(global)) {
    SendMessageToParents(window, {Msg::kDragEnter, 0, global});
  }
}

void DragLeaveTarget(QPoint global) {
  if (QWidget* window = WindowAt(global)) {
    SendMessageToParents(window, {Msg::kDragLeave, 0, global});
  }
}

bool DragMoveTarget(QPoint global) {
  QWidget* window = WindowAt(global);
  // No window under the point counts as not scrolled.
  return window != nullptr && SendMessage(window, {Msg::kDragMove, 0, global}) != 0;
}

void DropOnTarget(QWidget* target, const CTableDragList* payload) {
  if (target == nullptr) return;
  WindowMessage message{Msg::kDropItems, 0, payload != nullptr ? payload->point : QPoint()};
  if (payload != nullptr) message.payload = payload;
  PostMessageToParents(target, message);
}

QWidget* DragStep(QPoint last, QPoint now) {
  QWidget* before = WindowAt(last);
  QWidget* window = WindowAt(now);
  if (before != window) {
    // The leave is sent with the old point and the enter with the new one, since each looks up its
    // window from the point it is given.
    DragLeaveTarget(last);
    DragEnterTarget(now);
  }
  return window;
}

CDragFocusRect::CDragFocusRect() = default;

CDragFocusRect::~CDragFocusRect() { delete overlay_.data(); }

void CDragFocusRect::Show(QPoint client_point, QWidget* owner) {
  owner_ = owner;
  last_point_ = client_point;
  // A second Show without a Hide replaces the outline instead of leaving two.
  delete overlay_.data();
  if (owner == nullptr) return;
  QWidget* host = on_main_frame ? MessageMainWindow() : owner->window();
  if (host == nullptr) host = owner->window();
  // The overlay keeps the count it is created with, so several and several_count must be set
  // before Show.
  auto* overlay = new OutlineOverlay(host, Count());
  overlay_ = overlay;
  Place();
  overlay->show();
  overlay->raise();
}

void CDragFocusRect::Move(QPoint client_point) {
  if (owner_ == nullptr) return;
  // Shifting by the cursor's own movement keeps the rectangle at the same distance from it as at
  // the start.
  rectangle.translate(client_point - last_point_);
  last_point_ = client_point;
  Place();
}

void CDragFocusRect::Hide() {
  delete overlay_.data();
  // Without an owner, later calls of Move do nothing.
  owner_ = nullptr;
}

// Values out of range are brought back: 0 draws one outline, 5 draws three.
int CDragFocusRect::Count() const { return several ? std::clamp(several_count, 1, 3) : 1; }

bool CDragFocusRect::IsShown() const { return overlay_ != nullptr && overlay_->isVisible(); }

void CDragFocusRect::SetVisible(bool visible) {
  if (overlay_ != nullptr) overlay_->setVisible(visible);
}

void CDragFocusRect::Place() {
  if (overlay_ == nullptr || owner_ == nullptr) return;
  QWidget* host = overlay_->parentWidget();
  int extra = (Count() - 1) * 3;
  // The rectangle is mapped through screen coordinates because host and owner may be different
  // widgets. With three outlines the overlay starts 6 pixels higher and is 6 larger each way, so
  // that the lower left outline falls exactly on the rectangle.
  QPoint top_left = host->mapFromGlobal(owner_->mapToGlobal(rectangle.topLeft()));
  overlay_->setGeometry(QRect(top_left - QPoint(0, extra), rectangle.size() + QSize(extra, extra)));
}

const CDSPref* DroppedDataSource(const CDSPref* dropped) {
  // Only a bare name is looked up: a definition with a host or another type code is returned as it
  // came.
  if (dropped == nullptr || dropped->TypeCode() != FourCC() || !dropped->GetHost().empty() ||
      dropped->GetName().empty() || g_pApp == nullptr) {
    return dropped;
  }
  const CDSInfo* current = g_pApp->GetCurrentDataSource();
  // Names are compared without regard to case; if the current data source has another name, the
  // dropped one stands.
  if (current == nullptr ||
      QString::fromStdString(current->GetName())
              .compare(QString::fromStdString(dropped->GetName()), Qt::CaseInsensitive) != 0) {
    return dropped;
  }
  return current;
}

bool AcceptDropDataSource(QString& list_source, const CDSPref* dropped, QWidget* owner) {
  dropped = DroppedDataSource(dropped);
  if (dropped != nullptr) {
    QString name = QString::fromStdString(dropped->GetName());
    if (list_source.isEmpty()) {
      list_source = name;
    } else if (list_source.compare(name, Qt::CaseInsensitive) != 0) {
      ShowMessage(ControlString(ctl::kJoinTwoDataSources).arg(list_source, name),
                  MessageButtons::kOk, MessageIcon::kError, owner);
      // A refusal leaves both the list's name and the current data source as they were.
      return false;
    }
  }
  if (g_pApp != nullptr) {
    CDSPref current;
    current.CopyFrom(dropped);
    g_pApp->SetCurrentDataSource(&current);
  }
  return true;
}

}  // namespace velmo
