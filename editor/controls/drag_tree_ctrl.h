#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>

#include "editor/framework/messages.h"

namespace velmo {

// The base of the editor's dragging trees (actions, data sources, project, branch destinations):
// several items can be selected, with a range anchor, and the selection can be dragged with a
// picture under the cursor. While dragging it tells the windows under the cursor, as every drag
// source does; what a drop does is the subclass's (DropWithin inside the tree, DropAt elsewhere or
// with Ctrl).
//
// A plain click selects one item; Ctrl toggles and Shift extends. A press on a selected item keeps
// the selection, so that it can be dragged; released without moving it selects the item alone
// (with Ctrl: deselects it).
class CDragTreeCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CDragTreeCtrl(QWidget* parent = nullptr);
  ~CDragTreeCtrl() override;

  bool drag_allowed = true;
  bool move_allowed = true;  // a drop inside the tree moves items (DropWithin)

  void ClearSelection();
  // A plain press on an unselected item makes it the only selected item and the caret.
  void SelectItemAtPoint(QPoint point, Qt::KeyboardModifiers modifiers);
  bool IsDragging() const { return dragging_; }
  // The item whose tip is shown: hovering an item whose label the tree cuts off, or that has a
  // tool tip of its own, shows the whole label (or that tip) over it.
  QTreeWidgetItem* TipItem() const { return itemFromIndex(tip_index_); }

 protected:
  // Protocol messages to the windows under the cursor (client points of the tree).
  virtual void DragEnterTarget(QPoint client);
  virtual void DragLeaveTarget(QPoint client);
  virtual bool DragMoveTarget(QPoint client);
  // Posts the tree's own drop message to the target and its ancestors.
  virtual void DropOnTarget(QWidget* target, const WindowMessage& message);
  virtual void DropWithin(QPoint client);
  virtual void DropAt(QPoint screen);

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;

  // Where the item's icon and its label's text are drawn in the first column (viewport
  // coordinates); the icon's is empty for an item without one.
  QRect IconRect(QTreeWidgetItem* item) const;
  QRect LabelRect(QTreeWidgetItem* item) const;

 private:
  bool StartDrag(QPoint client);
  // A press here picks the item up: on its label, or on its icon and up to 5 pixels before it.
  bool OnDragHandle(QTreeWidgetItem* item, QPoint client) const;
  // Shows the tip of the item at the point, or hides the one shown.
  void ShowItemTip(QPoint client);
  void HideItemTip();
  void ShowDragImage(QPoint client);

  QTreeWidgetItem* candidate_ = nullptr;
  QPersistentModelIndex tip_index_;  // forgotten when its item goes
  QPoint last_point_;                // client
  bool dragging_ = false;
  bool button_down_ = false;
  bool modifier_at_press_ = false;
  bool reselected_on_press_ = false;
  bool select_alone_on_release_ = false;
  bool press_seen_by_view_ = false;  // the last press went to Qt's handler too
  QPointer<QWidget> drag_image_;
};

// The snippet tree's base: several items selected, the label of the selected caret item edited
// after a second click (half a second, unless it was a double click), and a begin-drag notice once
// the mouse moves farther than the system's drag distance with the button held.
class CTreeCtrlEx : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CTreeCtrlEx(QWidget* parent = nullptr);

  // Only items that can be seen take part: hidden ones are deselected when their parent closes.
  int GetSelectedCount() const;
  QTreeWidgetItem* GetFirstSelectedItem() const;
  QTreeWidgetItem* GetNextSelectedItem(QTreeWidgetItem* item) const;
  void SelectItemByClick(QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers);
  // Selects the visible items from one to the other; false when either cannot be seen.
  bool SelectRange(QTreeWidgetItem* anchor, QTreeWidgetItem* item);
  void ClearSelection(bool keep_caret);
  static constexpr int kEditDelayMs = 500;

 signals:
  // The user started dragging the item from the point (viewport coordinates).
  void beginDrag(QTreeWidgetItem* item, QPoint point);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  std::vector<QTreeWidgetItem*> VisibleItems() const;
  void DeselectBelow(QTreeWidgetItem* item);

  int edit_timer_ = 0;
  QTreeWidgetItem* edit_item_ = nullptr;
  bool pending_click_ = false;
  Qt::KeyboardModifiers pending_modifiers_;
  QPoint press_point_;
  QTreeWidgetItem* pressed_item_ = nullptr;
  QTreeWidgetItem* anchor_ = nullptr;
};

}  // namespace velmo
