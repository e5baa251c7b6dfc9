#pragma once

// The toolbar of a builder window: the builder's Attributes commands as pictures and Build
// Actions as a push button at its end. The bar sits in a small main window of its own inside the
// builder's view, so that it can be torn off and docked again; a torn-off bar is shown only while
// its builder window is the active one.

#include <QToolBar>
#include <initializer_list>
#include <map>

#include "editor/framework/command_ids.h"

class QMainWindow;
class QPushButton;

namespace velmo {

class CCommandTarget;

class CBuilderToolBar : public QToolBar {
  Q_OBJECT

 public:
  // The commands in order, kNone for a separator; the window that handles them is the target.
  CBuilderToolBar(const QString& title, CCommandTarget* target,
                  std::initializer_list<Command> commands, QWidget* parent = nullptr);

  QPushButton* BuildButton() const { return build_; }
  // The button of a command; null for one the bar does not carry.
  QAction* CommandAction(Command id) const;
  // Asks the target about every command and greys what it refuses.
  void UpdateButtons();
  // A torn-off bar goes with its window: shown while the window is active, hidden otherwise.
  void UpdateFloatingToolBar(bool active);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  CCommandTarget* target_;
  std::map<Command, QAction*> actions_;
  QPushButton* build_;
};

// The view's content under its toolbar: a main window without a frame of its own that holds the
// bar (docked at the top, or at the sides where `sides` allows) and the content in its middle.
QMainWindow* HostUnderToolBar(QWidget* parent, CBuilderToolBar* toolbar, QWidget* content,
                              Qt::ToolBarAreas sides);

}  // namespace velmo
