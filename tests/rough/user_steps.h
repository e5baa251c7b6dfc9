#pragma once

#include <QPoint>
#include <QString>
#include <vector>

#include "tests/rough/session.h"

class QWidget;

namespace velmo {
class CMainFrame;
}

namespace velmo::rough {

// The random input of a user, confined to some windows: keys and text for the focused control,
// clicks, double clicks and context menus anywhere, and drags between lists, trees, grids,
// palettes and text. Each step names itself to the session first.
class UserSteps {
 public:
  explicit UserSteps(Session& session) : session_(session) {}

  // One step on the main window: a command of its menus or toolbars, a project operation, a
  // button of the active window's own toolbar, a change of the active window, or input.
  void MainWindowStep(CMainFrame& frame);
  // One step of input inside `window` (a dialog), without its menus.
  void InputStep(QWidget& window);
  // How many project commands and drops of files were made.
  long ProjectOperations() const { return project_operations_; }

 private:
  void RunCommand(CMainFrame& frame);
  // Files chosen in the project tree, then one of the project's commands; or files dropped on the
  // tree or on the window from outside.
  void ProjectStep(CMainFrame& frame);
  void SelectProjectFiles(CMainFrame& frame);
  void DropFiles(CMainFrame& frame);
  void ClickChildToolButton(CMainFrame& frame);
  void ActivateChild(CMainFrame& frame);
  void PressKey(const std::vector<QWidget*>& widgets);
  void TypeText(const std::vector<QWidget*>& widgets);
  void Click(const std::vector<QWidget*>& widgets);
  void Drag(const std::vector<QWidget*>& widgets);

  // Where a point of a widget is picked: on a shown item of a list or tree mostly, else anywhere.
  QPoint PointIn(QWidget* receiver);
  // The widget that receives a widget's mouse events (an item view's viewport).
  static QWidget* Receiver(QWidget* widget);
  QWidget* FocusTarget(const std::vector<QWidget*>& widgets);
  QString RandomText();

  Session& session_;
  long project_operations_ = 0;
};

// The visible, enabled widgets of the given top-level windows that a user can aim at.
std::vector<QWidget*> TargetsOf(const std::vector<QWidget*>& windows);

}  // namespace velmo::rough
