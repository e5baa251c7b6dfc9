/*
 * Hosts one view in an MDI child window, limits the window's size and guards its closing. A close
 * passes from the document's consent through the view to Qt, and last to the document template.
 */
#include "editor/framework/child_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenu>
#include <algorithm>

#include "editor/framework/command_table.h"
#include "editor/framework/doc_template.h"
#include "editor/framework/document.h"
#include "editor/framework/mdi_frame.h"
#include "editor/framework/view.h"

namespace velmo {

namespace {

// Commands without a key are skipped, so they cannot match an empty shortcut.
bool IsCommandKey(const QKeySequence& key) {
  return std::any_of(CommandInfos().begin(), CommandInfos().end(), [&](const CommandInfo& info) {
    return *info.keys != '\0' && QKeySequence(QString::fromLatin1(info.keys)) == key;
  });
}

}  // namespace

CMDIChildWnd::CMDIChildWnd() {
  setAttribute(Qt::WA_DeleteOnClose);
  // The keys are the commands': Qt gives the frame's own Close the platform's close key (Ctrl+W
  // here), and a key that two actions claim triggers neither.
  if (QMenu* menu = systemMenu()) {
    for (QAction* action : menu->actions()) {
      QList<QKeySequence> keys = action->shortcuts();
      keys.removeIf(IsCommandKey);
      action->setShortcuts(keys);
    }
  }
}

CMDIChildWnd::~CMDIChildWnd() {
  // The cast gives null when the window has no such frame above it, or when that frame is already
  // being destroyed.
  if (auto* frame = qobject_cast<CMDIFrameWnd*>(window())) frame->ForgetChild(this);
}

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
  // Zero or less means no limit: a maximum of 800 by 0 caps only the width.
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
  // Fetched once, before the view is closed, because it is needed again at the end.
  CDocument* document = Document();
  if (document != nullptr && !document->CanCloseFrame(this)) {
    event->ignore();
    return;
  }
  if (view_ != nullptr) view_->OnCloseView();
  QMdiSubWindow::closeEvent(event);
  // Qt's handler closes the inner widget, which can still refuse; the template must then not be
  // told.
  if (!event->isAccepted()) return;
  if (document != nullptr && document->DocTemplate() != nullptr) {
    document->DocTemplate()->FrameClosed(this);
  }
}

}  // namespace velmo
