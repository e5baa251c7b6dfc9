#pragma once

#include <QPointer>

#include "editor/framework/command_ids.h"
#include "editor/framework/fixed_toolbar.h"

class QLabel;
class QToolButton;

namespace velmo {

class CActionDragList;

// The Actions toolbar: Select and one tool per action kind. A click makes the tool the main
// frame's current one (the next click in an action tree inserts its kind); dragging a tool onto
// a window drops a new action of its kind there. Holding Ctrl at the release drops it without
// opening its editor.
class CActionsPalette : public CFixedToolbar {
  Q_OBJECT

 public:
  CActionsPalette(const QString& title, QWidget* parent);
  ~CActionsPalette() override;

  bool IsDragging() const { return dragging_; }
  // The tool's button; null for a command without one.
  QToolButton* ToolButton(Command tool) const;
  // The palette payload for a drop of the pressed tool at a screen point; null when no action
  // tool was pressed.
  const CActionDragList* MakeDragPayload(QPoint global, bool ctrl);

 protected:
  void actionEvent(QActionEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BeginDrag(QToolButton* button, QPoint global);
  void MoveDragImage(QPoint global);
  void EndDrag(QToolButton* button, QPoint global, bool ctrl);

  int pressed_ = -1;  // 0 Select, 1-24 the kinds, -1 none
  bool button_down_ = false;
  bool dragging_ = false;
  QPoint press_point_;  // global
  QPoint last_point_;   // global
  QPointer<QLabel> drag_image_;
};

}  // namespace velmo
