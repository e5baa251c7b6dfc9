/*
 * Runs the main window around an MDI area: it follows the active child frame, offers it for
 * command routing, lists the open windows in a menu and settles saving before the window closes. A
 * change of activation reaches ActiveChildChanged, which tells the old view and frame, then the
 * new ones, and refreshes the commands. last_active_ remembers whom to tell at the next change, so
 * a frame being destroyed has to be taken out through ForgetChild.
 */
#include "editor/framework/mdi_frame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>

#include "editor/framework/application.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/view.h"

namespace velmo {

CMDIFrameWnd::CMDIFrameWnd()
    : mdi_area_(new QMdiArea(this)), command_table_(std::make_unique<CCommandTable>(this)) {
  mdi_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A window that closes hands the activation back to the one active before it (the builder
  // whose HTML window it was), not to the one made before it.
  mdi_area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  setCentralWidget(mdi_area_);
  // The lambda asks at routing time, so the active child is current and a derived class's
  // RoutingTargets is used.
  command_table_->SetExtraTargets([this] { return RoutingTargets(); });
  activation_ =
      connect(mdi_area_, &QMdiArea::subWindowActivated, this, &CMDIFrameWnd::ActiveChildChanged);
}

CMDIFrameWnd::~CMDIFrameWnd() {
  // The frames are destroyed after this body has run; their activation changes must not reach a
  // window that is no longer a CMDIFrameWnd.
  disconnect(activation_);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
  return qobject_cast<CMDIChildWnd*>(mdi_area_->activeSubWindow());
}

CView* CMDIFrameWnd::GetActiveView() const {
  CMDIChildWnd* child = MDIGetActive();
  return child == nullptr ? nullptr : child->View();
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::ChildFrames() const {
  std::vector<CMDIChildWnd*> frames;
  for (QMdiSubWindow* window : mdi_area_->subWindowList()) {
    if (auto* frame = qobject_cast<CMDIChildWnd*>(window)) frames.push_back(frame);
  }
  return frames;
}

std::vector<CCommandTarget*> CMDIFrameWnd::RoutingTargets() const {
  std::vector<CCommandTarget*> targets;
  if (CMDIChildWnd* child = MDIGetActive()) {
    if (child->View() != nullptr) targets.push_back(child->View());
    targets.push_back(child);
  }
  targets.push_back(const_cast<CMDIFrameWnd*>(this));
  if (CWinApp::Instance() != nullptr) targets.push_back(CWinApp::Instance());
  return targets;
}

void CMDIFrameWnd::SetWindowMenu(QMenu* menu) {
  window_menu_ = menu;
  connect(menu, &QMenu::aboutToShow, this, &CMDIFrameWnd::FillWindowList);
}

void CMDIFrameWnd::FillWindowList() {
  if (window_menu_ == nullptr) return;
  // The separator is kept in window_list_ too, so the whole old block goes before a new one is
  // built.
  for (QAction* action : window_list_) {
    window_menu_->removeAction(action);
    action->deleteLater();
  }
  window_list_.clear();
  std::vector<CMDIChildWnd*> frames = ChildFrames();
  if (frames.empty()) return;
  window_list_.push_back(window_menu_->addSeparator());
  int number = 0;
  for (CMDIChildWnd* frame : frames) {
    // Doubling keeps an ampersand literal: "R&D" becomes "R&&D", which the menu shows as "R&D"
    // instead of making D the mnemonic.
    QString title = frame->windowTitle().replace(QLatin1Char('&'), QStringLiteral("&&"));
    // Windows 1 to 9 get their digit as mnemonic ("&1 a.txt"); the tenth is plain "10 a.txt". The
    // title is inserted last, so a "%1" inside it is left alone.
    QString text = ++number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                 : QStringLiteral("%1 %2").arg(number).arg(title);
    QAction* action = window_menu_->addAction(text);
    action->setCheckable(true);
    action->setChecked(frame == MDIGetActive());
    // The frame may be destroyed while its menu entry still exists; the guarded pointer is then
    // null and choosing the entry does nothing.
    QPointer<CMDIChildWnd> target = frame;
    connect(action, &QAction::triggered, this, [this, target] {
      if (target == nullptr) return;
      if (target->isMinimized()) target->showNormal();
      mdi_area_->setActiveSubWindow(target);
    });
    window_list_.push_back(action);
  }
}

bool CMDIFrameWnd::OnClose() {
  CWinApp* app = CWinApp::Instance();
  // Saving is settled before CloseAllDocuments starts, so a cancelled prompt leaves the documents
  // open.
  if (app != nullptr && !app->SaveAllModified()) return false;
  if (app != nullptr) app->CloseAllDocuments();
  return true;
}

void CMDIFrameWnd::closeEvent(QCloseEvent* event) {
  if (!OnClose()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void CMDIFrameWnd::ForgetChild(CMDIChildWnd* child) {
  if (last_active_ == child) last_active_ = nullptr;
}

void CMDIFrameWnd::ActiveChildChanged(QMdiSubWindow* window) {
  auto* active = qobject_cast<CMDIChildWnd*>(window);
  if (active == last_active_) return;
  QPointer<CMDIChildWnd> previous = last_active_;
  // Stored before anyone is told, so a nested activation change is compared with the new frame,
  // not the old one.
  last_active_ = active;
  if (previous != nullptr) {
    if (previous->View() != nullptr) previous->View()->OnActivateView(false);
    previous->OnMDIActivate(false);
    emit childActivationChanged(previous, false);
  }
  if (active != nullptr) {
    if (active->View() != nullptr) active->View()->OnActivateView(true);
    active->OnMDIActivate(true);
    emit childActivationChanged(active, true);
  }
  // Comes last because the routing targets depend on the active child, and the notifications above
  // may change what handlers answer.
  command_table_->UpdateAll();
}

}  // namespace velmo
