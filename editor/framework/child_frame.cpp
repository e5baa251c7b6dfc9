#include "editor/framework/child_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenu>

#include "editor/framework/doc_template.h"
#include "editor/framework/document.h"
#include "editor/framework/view.h"

namespace velmo {

CMDIChildWnd::CMDIChildWnd() {
  setAttribute(Qt::WA_DeleteOnClose);
  // Qt gives the window menu's Close the platform's close keys, Ctrl+W among them, which is
  // File > Close's; a key with two owners runs neither, so the window menu lets it go.
  if (QMenu* menu = systemMenu()) {
    const QKeySequence file_close(Qt::CTRL | Qt::Key_W);
    for (QAction* action : menu->actions()) {
      QList<QKeySequence> keys = action->shortcuts();
      if (keys.removeAll(file_close) > 0) action->setShortcuts(keys);
    }
  }
}

CMDIChildWnd::~CMDIChildWnd() = default;

CDocument* CMDIChildWnd::Document() const { return view_ == nullptr ? nullptr : view_->Document(); }

void CMDIChildWnd::SetMinTrackSize(int width, int height) {
  min_width_ = width;
  min_height_ = height;
  ApplyTrackSizes();
}

void CMDIChildWnd::SetMaxTrackSize(int width, int height) {
  max_width_ = width;
  max_height_ = height;
  ApplyTrackSizes();
}

void CMDIChildWnd::ApplyTrackSizes() {
  setMinimumSize(std::max(min_width_, 0), std::max(min_height_, 0));
  setMaximumSize(max_width_ > 0 ? max_width_ : QWIDGETSIZE_MAX,
                 max_height_ > 0 ? max_height_ : QWIDGETSIZE_MAX);
}

void CMDIChildWnd::SetView(CView* view) {
  view_ = view;
  setWidget(view);
  // The view's own minimum must not override the frame's tracking sizes.
  ApplyTrackSizes();
}

void CMDIChildWnd::closeEvent(QCloseEvent* event) {
  CDocument* document = Document();
  if (document != nullptr && !document->CanCloseFrame(this)) {
    event->ignore();
    return;
  }
  if (view_ != nullptr) view_->OnCloseView();
  QMdiSubWindow::closeEvent(event);
  if (!event->isAccepted()) return;
  if (document != nullptr && document->DocTemplate() != nullptr) {
    document->DocTemplate()->FrameClosed(this);
  }
}

}  // namespace velmo
