#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <vector>

#include "editor/framework/child_frame.h"
#include "editor/framework/command_table.h"
#include "editor/framework/command_target.h"

class QMdiArea;
class QMenu;
class QMdiSubWindow;

namespace velmo {

class CView;

// The main window: an MDI area in the middle, the one command table of the program, and the
// routing of commands to the focused control, the active view and frame, itself and the
// application.
class CMDIFrameWnd : public QMainWindow, public CCommandTarget {
  Q_OBJECT

 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  QMdiArea* MdiArea() const { return mdi_area_; }
  CCommandTable& CommandTable() { return *command_table_; }
  CMDIChildWnd* MDIGetActive() const;
  CView* GetActiveView() const;
  std::vector<CMDIChildWnd*> ChildFrames() const;

  // The menu that lists the open windows below its own items, the active one checked.
  void SetWindowMenu(QMenu* menu);

  // Closes the editor's window: documents are asked to save first. False when the user cancelled.
  virtual bool OnClose();
  // A child frame's destructor calls this before Qt's part of the frame goes, which may still
  // announce a change of the active window: a frame being destroyed is told nothing more.
  void ForgetChild(CMDIChildWnd* child);

 signals:
  // After a child frame became the active one or stopped being it.
  void childActivationChanged(CMDIChildWnd* frame, bool active);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Targets after the focus chain; the default is the active view, its frame, this window and
  // the application.
  virtual std::vector<CCommandTarget*> RoutingTargets() const;

 private:
  void ActiveChildChanged(QMdiSubWindow* window);
  void FillWindowList();

  QMdiArea* mdi_area_;
  std::unique_ptr<CCommandTable> command_table_;
  QPointer<CMDIChildWnd> last_active_;
  QMetaObject::Connection activation_;
  QPointer<QMenu> window_menu_;
  std::vector<QAction*> window_list_;
};

}  // namespace velmo
