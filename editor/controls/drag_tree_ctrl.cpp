/*
 * Provides two trees with their own mouse handling in place of Qt's. CDragTreeCtrl runs whole
 * drags: a press on an icon or label arms an item, the next move starts the drag and sends
 * feedback to other windows, and the release hands over to the virtual DropWithin or DropAt.
 * CTreeCtrlEx keeps its own selection from a caret and an anchor, starts label edits by timer and
 * merely emits beginDrag. In both, a press on a selected item puts off the selection change until
 * the release, so that several items can be dragged together.
 */
#include "editor/controls/drag_tree_ctrl.h"

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <QWindow>

#include "editor/controls/drag_protocol.h"
#include "editor/controls/item_view_double_click.h"

namespace velmo {
namespace {

// The window of the tool tip on show, or null when none is.
QWidget* ShownToolTip() {
  if (!QToolTip::isVisible()) return nullptr;
  // QToolTip does not give out its window, so it is searched for among the top-level widgets.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowType() == Qt::ToolTip && widget->inherits("QLabel"))
      return widget;
  }
  return nullptr;
}

// The picture under the cursor while items are dragged: the first item's icon, stacked three
// times for several items.
QPixmap DragPicture(const QIcon& icon, bool several, qreal ratio) {
  // For several items the picture is 22 by 22, with the icon at (6,0), (3,3) and (0,6), drawn in
  // that order so that the lower left one lies on top.
  int size = 16;
  int extra = several ? 6 : 0;
  // The pixmap is created in device pixels, and with the ratio set the painter works in logical
  // ones: at a ratio of 1.5 the 22 become 33.
  QPixmap picture(QSize(size + extra, size + extra) * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  QPixmap one = icon.pixmap(QSize(size, size), ratio);
  for (int i = several ? 2 : 0; i >= 0; --i) painter.drawPixmap(i * 3, extra - i * 3, one);
  return picture;
}

}  // namespace

CDragTreeCtrl::CDragTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setHeaderHidden(true);
}

// The drag image is a child of the main window or of this tree's window, so it has to be deleted
// here.
CDragTreeCtrl::~CDragTreeCtrl() { delete drag_image_.data(); }

void CDragTreeCtrl::ClearSelection() { clearSelection(); }

// An item already selected, or a press with Ctrl or Shift, is left to the caller, so that a larger
// selection is not lost.
void CDragTreeCtrl::SelectItemAtPoint(QPoint point, Qt::KeyboardModifiers modifiers) {
  QTreeWidgetItem* item = itemAt(point);
  if (item == nullptr || item->isSelected() ||
      modifiers & (Qt::ControlModifier | Qt::ShiftModifier))
    return;
  clearSelection();
  setCurrentItem(item);
}

void CDragTreeCtrl::DragEnterTarget(QPoint client) {
  // The qualified name is needed: inside the class the plain one means this method, which would
  // call itself.
  velmo::DragEnterTarget(viewport()->mapToGlobal(client));
}

void CDragTreeCtrl::DragLeaveTarget(QPoint client) {
  velmo::DragLeaveTarget(viewport()->mapToGlobal(client));
}

bool CDragTreeCtrl::DragMoveTarget(QPoint client) {
  return velmo::DragMoveTarget(viewport()->mapToGlobal(client));
}

void CDragTreeCtrl::DropOnTarget(QWidget* target, const WindowMessage& message) {
  if (target != nullptr) PostMessageToParents(target, message);
}

// Drops do nothing in this class; derived trees override this for a drop inside the tree and
// DropAt, which gets a screen point, for the others.
void CDragTreeCtrl::DropWithin(QPoint) {}

void CDragTreeCtrl::DropAt(QPoint) {}

QRect CDragTreeCtrl::IconRect(QTreeWidgetItem* item) const {
  if (item == nullptr || item->icon(0).isNull()) return {};
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // The row's rectangle is limited to the first column, where the icon is.
  option.rect = visualItemRect(item).intersected(visualRect(indexFromItem(item, 0)));
  // The style leaves room only for parts whose feature flags are set, so both icon and text are
  // announced.
  option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
  option.icon = item->icon(0);
  option.text = item->text(0);
  return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

QRect CDragTreeCtrl::LabelRect(QTreeWidgetItem* item) const {
  if (item == nullptr) return {};
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(indexFromItem(item, 0));
  option.features |= QStyleOptionViewItem::HasDisplay;
  if (!item->icon(0).isNull()) {
    option.features |= QStyleOptionViewItem::HasDecoration;
    option.icon = item->icon(0);
  }
  option.text = item->text(0);
  option.font = item->font(0);
  QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
  int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  // The style's text area can reach to the end of the column; it is narrowed to the text itself,
  // so that the empty space behind a label is no drag handle. A text of 60 pixels with a margin of
  // 3 gives at most 66.
  int width = QFontMetrics(option.font).horizontalAdvance(option.text) + 2 * margin;
  text.setWidth(std::min(width, text.width()));
  return text;
}

bool CDragTreeCtrl::OnDragHandle(QTreeWidgetItem* item, QPoint client) const {
  QRect label = LabelRect(item);
  // No item gives an empty label, which is no handle.
  if (label.isEmpty()) return false;
  QRect icon = IconRect(item);
  // The handle begins 5 pixels left of the icon, or of the label when there is no icon, and ends
  // with the label.
  int left = (icon.isEmpty() ? label.left() : std::min(icon.left(), label.left())) - 5;
  return client.x() >= left && client.x() <= label.right() && client.y() >= label.top() &&
         client.y() <= label.bottom();
}

bool CDragTreeCtrl::StartDrag(QPoint client) {
  button_down_ = false;
  // The drag image takes its icon from candidate_, so a drag cannot start without one.
  if (!drag_allowed || candidate_ == nullptr) return false;
  HideItemTip();
  dragging_ = true;
  select_alone_on_release_ = false;
  ShowDragImage(client);
  last_point_ = client;
  DragEnterTarget(client);
  return true;
}

void CDragTreeCtrl::ShowDragImage(QPoint client) {
  QWidget* host = MessageMainWindow() != nullptr ? MessageMainWindow() : window();
  // The picture is made on the first call of a drag and only moved afterwards; the release deletes
  // it, so the next drag gets its own.
  if (drag_image_ == nullptr) {
    auto* label = new QLabel(host);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setPixmap(
        DragPicture(candidate_->icon(0), selectedItems().size() > 1, devicePixelRatioF()));
    label->adjustSize();
    drag_image_ = label;
  }
  // The offset keeps the picture below and to the right of the cursor.
  QPoint at = host->mapFromGlobal(viewport()->mapToGlobal(client)) + QPoint(12, 12);
  drag_image_->move(at);
  drag_image_->show();
  drag_image_->raise();
}

void CDragTreeCtrl::mousePressEvent(QMouseEvent* event) {
  button_down_ = true;
  Qt::KeyboardModifiers modifiers = event->modifiers();
  bool ctrl = modifiers & Qt::ControlModifier;
  bool shift = modifiers & Qt::ShiftModifier;
  modifier_at_press_ = ctrl || shift;
  QPoint point = event->position().toPoint();
  QTreeWidgetItem* item = itemAt(point);
  candidate_ = nullptr;
  // A press with Shift extends the selection and never arms a drag.
  if (drag_allowed && !shift && event->button() == Qt::LeftButton && OnDragHandle(item, point))
    candidate_ = item;
  // Ctrl on a selected item may begin a drag of the whole selection or be a click that deselects
  // it; which one is known only at the release.
  reselected_on_press_ = ctrl && candidate_ != nullptr && candidate_->isSelected();
  select_alone_on_release_ = false;
  press_seen_by_view_ = false;
  if (event->button() != Qt::LeftButton) {
    press_seen_by_view_ = true;
    QTreeWidget::mousePressEvent(event);
    return;
  }
  if (reselected_on_press_) {
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);  // its deselection waits
  } else if (!modifier_at_press_ && item != nullptr && item->isSelected()) {
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    // The other selected items stay for a possible drag; a release without one leaves this item
    // selected alone.
    select_alone_on_release_ = true;
  } else {
    SelectItemAtPoint(point, modifiers);
    press_seen_by_view_ = true;
    QTreeWidget::mousePressEvent(event);
  }
}

void CDragTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (press_seen_by_view_ || event->button() != Qt::LeftButton ||
      !TellDoubleClick(this, event->position().toPoint())) {
    QTreeWidget::mouseDoubleClickEvent(event);
  }
}

void CDragTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
  QPoint point = event->position().toPoint();
  if (dragging_) {
    ShowDragImage(point);
    QPoint before = viewport()->mapToGlobal(last_point_);
    QPoint now = viewport()->mapToGlobal(point);
    // Both points are compared as windows under the cursor: move feedback goes out while the
    // window stays the same, leave and enter when it changes.
    if (WindowAt(before) == WindowAt(now)) {
      (void)DragMoveTarget(point);
    } else {
      DragLeaveTarget(last_point_);
      DragEnterTarget(point);
    }
    last_point_ = point;
    return;
  }
  // No start distance applies here: the first move with the button down over an armed item starts
  // the drag.
  if (candidate_ != nullptr && (event->buttons() & Qt::LeftButton) && StartDrag(point)) return;
  // Left-button moves that start no drag are dropped, since Qt would sweep the selection along
  // with them.
  if (!(event->buttons() & Qt::LeftButton)) QTreeWidget::mouseMoveEvent(event);
}

bool CDragTreeCtrl::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip:
      if (!dragging_) ShowItemTip(static_cast<QHelpEvent*>(event)->pos());
      // Answering true keeps Qt from showing a tip of its own, also during a drag, when none is
      // shown.
      return true;
    case QEvent::Leave:
      HideItemTip();
      break;
    default:
      break;
  }
  return QTreeWidget::viewportEvent(event);
}

void CDragTreeCtrl::ShowItemTip(QPoint client) {
  QModelIndex index = indexAt(client);
  QTreeWidgetItem* item = itemFromIndex(index);
  QString tip;
  QRect cell;
  if (item != nullptr) {
    cell = visualRect(index);
    tip = item->toolTip(index.column());
    // An item's own tip comes first; without one, the text is shown only when its cell cuts it
    // off.
    if (tip.isEmpty()) {
      QStyleOptionViewItem option;
      initViewItemOption(&option);
      option.rect = cell;
      int needed = itemDelegateForIndex(index)->sizeHint(option, index).width();
      // Only the visible part of the cell counts: a cell from 40 to 199 in a viewport 150 wide has
      // room for 110.
      int room = std::min(cell.right() + 1, viewport()->width()) - cell.left();
      if (needed > room) tip = item->text(index.column());
    }
  }
  if (tip.isEmpty()) {
    HideItemTip();
    return;
  }
  // A valid index marks a tip as shown from here, and HideItemTip hides no other.
  tip_index_ = index;
  QPoint at = viewport()->mapToGlobal(cell.topLeft());
  QToolTip::showText(at, tip, viewport(), cell);
  // The tool tip sits below and right of the point it is given, over the next rows; an item tip
  // belongs over its own item, so that the whole label stands where the cut one is.
  if (QWidget* label = ShownToolTip()) {
    // The tip is centred on its row: 24 pixels high over a row of 20, it starts 2 above it.
    QPoint place(at.x(), at.y() + (cell.height() - label->height()) / 2);
    if (QScreen* screen = label->screen()) {
      QRect room = screen->availableGeometry();
      // The left and top limits are applied last, so a tip too large for the screen still shows
      // its beginning.
      place.setX(std::max(room.left(), std::min(place.x(), room.right() + 1 - label->width())));
      place.setY(std::max(room.top(), std::min(place.y(), room.bottom() + 1 - label->height())));
    }
    // Lying under the pointer, the tip must let it through to the tree: otherwise the tree
    // sees the pointer leave and takes the tip away at once.
    if (QWindow* window = label->windowHandle())
      window->setFlag(Qt::WindowTransparentForInput, true);
    label->move(place);
  }
}

void CDragTreeCtrl::HideItemTip() {
  if (!tip_index_.isValid()) return;
  tip_index_ = QPersistentModelIndex();
  QToolTip::hideText();
}

void CDragTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
  button_down_ = false;
  QPoint point = event->position().toPoint();
  QTreeWidgetItem* item = itemAt(point);
  if (dragging_) {
    DragLeaveTarget(point);
    delete drag_image_.data();
    dragging_ = false;
    // Inside the tree, Ctrl makes the release a DropAt, as a release outside is; otherwise it is a
    // DropWithin or, back on the dragged item, a plain click.
    if (viewport()->rect().contains(point)) {
      QRect icon = IconRect(item);
      int icon_left = icon.isEmpty() ? LabelRect(item).left() : icon.left();
      if (event->modifiers() & Qt::ControlModifier) {
        DropAt(viewport()->mapToGlobal(point));
      } else if (item != candidate_ || point.x() < icon_left) {
        // This covers a release on another item, on empty space, or left of the dragged item's own
        // icon.
        if (move_allowed) DropWithin(point);
      } else {
        // The mouse came back to the item it started from, so the item ends up selected alone.
        clearSelection();
        setCurrentItem(item);
      }
    } else {
      DropAt(viewport()->mapToGlobal(point));
    }
  } else if (item != nullptr) {
    // Here the deselection put off by the Ctrl press takes place, provided the mouse is still on
    // the same item.
    if (reselected_on_press_ && item == candidate_) {
      item->setSelected(false);
    } else if (select_alone_on_release_) {
      clearSelection();
      setCurrentItem(item);
    }
  }
  // Cleared only now, because the branches above compare the item under the mouse with it.
  candidate_ = nullptr;
  reselected_on_press_ = false;
  select_alone_on_release_ = false;
  QTreeWidget::mouseReleaseEvent(event);
}

void CDragTreeCtrl::keyPressEvent(QKeyEvent* event) {
  // Keys are swallowed during a drag, so that they cannot change the selection being dragged;
  // Backspace is swallowed at other times too.
  if (dragging_ || event->key() == Qt::Key_Backspace) return;
  QTreeWidget::keyPressEvent(event);
}

CTreeCtrlEx::CTreeCtrlEx(QWidget* parent) : QTreeWidget(parent) {
  setSelectionMode(QAbstractItemView::NoSelection);  // the selection is ours
  setHeaderHidden(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Collapsing deselects what it hides, because counting, walking and clearing the selection visit
  // only visible items and would miss the rest.
  connect(this, &QTreeWidget::itemCollapsed, this, &CTreeCtrlEx::DeselectBelow);
}

std::vector<QTreeWidgetItem*> CTreeCtrlEx::VisibleItems() const {
  std::vector<QTreeWidgetItem*> items;
  // itemBelow passes over the children of collapsed items, so the result is in screen order, on
  // which SelectRange depends.
  for (QTreeWidgetItem* item = topLevelItem(0); item != nullptr; item = itemBelow(item))
    items.push_back(item);
  return items;
}

int CTreeCtrlEx::GetSelectedCount() const {
  int count = 0;
  for (QTreeWidgetItem* item : VisibleItems()) count += item->isSelected() ? 1 : 0;
  return count;
}

QTreeWidgetItem* CTreeCtrlEx::GetFirstSelectedItem() const {
  for (QTreeWidgetItem* item : VisibleItems()) {
    if (item->isSelected()) return item;
  }
  return nullptr;
}

QTreeWidgetItem* CTreeCtrlEx::GetNextSelectedItem(QTreeWidgetItem* item) const {
  // Starting from GetFirstSelectedItem, repeated calls walk the selection from top to bottom until
  // null.
  for (QTreeWidgetItem* next = itemBelow(item); next != nullptr; next = itemBelow(next)) {
    if (next->isSelected()) return next;
  }
  return nullptr;
}

void CTreeCtrlEx::ClearSelection(bool keep_caret) {
  for (QTreeWidgetItem* item : VisibleItems()) item->setSelected(false);
  // Without keep_caret the tree has no current item until one is set again.
  if (!keep_caret) setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
}

bool CTreeCtrlEx::SelectRange(QTreeWidgetItem* anchor, QTreeWidgetItem* item) {
  std::vector<QTreeWidgetItem*> items = VisibleItems();
  auto a = std::find(items.begin(), items.end(), anchor);
  auto b = std::find(items.begin(), items.end(), item);
  // An end that is null or hidden in a collapsed branch leaves selection and caret untouched.
  if (a == items.end() || b == items.end()) return false;
  setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
  // The anchor may lie below the item: anchor 4 and item 1 select 1 to 4. Whatever lies outside
  // the range is deselected.
  auto [first, last] = std::minmax(a, b);
  for (auto it = items.begin(); it != items.end(); ++it) {
    bool inside = it >= first && it <= last;
    if ((*it)->isSelected() != inside) (*it)->setSelected(inside);
  }
  return true;
}

void CTreeCtrlEx::SelectItemByClick(QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers) {
  if (item == nullptr) return;
  // Read before the caret moves, since a first Shift click takes the old caret as its anchor.
  QTreeWidgetItem* old_caret = currentItem();
  if (modifiers & Qt::ShiftModifier) {
    // Shift clicks keep an existing anchor, so each new one spans its range from the same item.
    if (anchor_ == nullptr) anchor_ = old_caret != nullptr ? old_caret : item;
    SelectRange(anchor_, item);
  } else if (modifiers & Qt::ControlModifier) {
    bool was_selected = item->isSelected();
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    item->setSelected(!was_selected);
    if (anchor_ == nullptr) anchor_ = item;
  } else {
    ClearSelection(false);
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    item->setSelected(true);
    anchor_ = item;
  }
  // Sent after caret, anchor and selection are in place, even when the click left the selection as
  // it was.
  emit itemSelectionChanged();
}

void CTreeCtrlEx::DeselectBelow(QTreeWidgetItem* item) {
  for (int i = 0; i < item->childCount(); ++i) {
    item->child(i)->setSelected(false);
    // Goes down through all levels, since selected items may lie deeper than the direct children.
    DeselectBelow(item->child(i));
  }
}

void CTreeCtrlEx::mousePressEvent(QMouseEvent* event) {
  QPoint point = event->position().toPoint();
  QTreeWidgetItem* item = itemAt(point);
  if (event->button() == Qt::RightButton && item != nullptr &&
      point.x() >= visualItemRect(item).left()) {
    // A right click on an item makes it the caret, so that the context menu, which stands for the
    // selection, is the item's; a selection of several stays as it is, and so does the caret.
    setFocus(Qt::MouseFocusReason);
    if (GetSelectedCount() < 2) SelectItemByClick(item, Qt::NoModifier);
    return;
  }
  if (item == nullptr || event->button() != Qt::LeftButton) {
    QTreeWidget::mousePressEvent(event);
    return;
  }
  if (point.x() < visualItemRect(item).left()) {  // the expand button and the lines
    QTreeWidget::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  pressed_item_ = item;
  press_point_ = point;
  // The click is kept with its modifiers for the release; acting now would break up a selection
  // about to be dragged.
  if (item->isSelected()) {
    pending_click_ = true;
    pending_modifiers_ = event->modifiers();
    if (item == currentItem() && event->modifiers() == Qt::NoModifier) {
      // A timer still running is stopped first, so that only the latest one can open the label
      // edit.
      if (edit_timer_ != 0) killTimer(edit_timer_);
      edit_timer_ = startTimer(kEditDelayMs);
      edit_item_ = item;
    }
    return;
  }
  if (edit_item_ == item) {
    edit_item_ = nullptr;
    pending_click_ = false;
    pressed_item_ = nullptr;
    return;
  }
  // A press on another item calls off a waiting label edit: its timer still fires but finds no
  // item.
  edit_item_ = nullptr;
  SelectItemByClick(item, event->modifiers());
  pending_click_ = false;
}

void CTreeCtrlEx::mouseMoveEvent(QMouseEvent* event) {
  QPoint point = event->position().toPoint();
  if (pressed_item_ != nullptr && (event->buttons() & Qt::LeftButton)) {
    QPoint moved = point - press_point_;
    // Each axis is measured by itself: with a start distance of 10, a move of 8 across and 8 down
    // is not yet a drag.
    if (std::abs(moved.x()) > QApplication::startDragDistance() ||
        std::abs(moved.y()) > QApplication::startDragDistance()) {
      // Dropping the waiting click keeps the whole selection for the drag.
      pending_click_ = false;
      if (edit_timer_ != 0) killTimer(std::exchange(edit_timer_, 0));
      edit_item_ = nullptr;
      // pressed_item_ is emptied as the signal goes out, so one press starts at most one drag.
      emit beginDrag(std::exchange(pressed_item_, nullptr), point);
    }
    return;
  }
  QTreeWidget::mouseMoveEvent(event);
}

void CTreeCtrlEx::mouseReleaseEvent(QMouseEvent* event) {
  // The click put off by the press is carried out now. A plain click on the caret with an edit
  // waiting changes nothing if it is the only selected item; among several it is selected alone,
  // and the edit still follows.
  if (pending_click_) {
    // A second click on the caret waits for its label edit; it selects nothing new.
    if (edit_item_ == nullptr || pending_modifiers_ != Qt::NoModifier ||
        pressed_item_ != currentItem())
      SelectItemByClick(pressed_item_, pending_modifiers_);
    else if (GetSelectedCount() > 1)
      SelectItemByClick(pressed_item_, pending_modifiers_);
    pending_click_ = false;
  }
  pressed_item_ = nullptr;
  QTreeWidget::mouseReleaseEvent(event);
}

void CTreeCtrlEx::mouseDoubleClickEvent(QMouseEvent* event) {
  if (edit_timer_ != 0) killTimer(std::exchange(edit_timer_, 0));
  edit_item_ = nullptr;
  // A press on a label is this tree's alone (above); Qt's handler would take the double click
  // for another one and arm the label edit again.
  QPoint point = event->position().toPoint();
  QTreeWidgetItem* item = itemAt(point);
  if (item != nullptr && event->button() == Qt::LeftButton &&
      point.x() >= visualItemRect(item).left() && TellDoubleClick(this, point)) {
    return;
  }
  QTreeWidget::mouseDoubleClickEvent(event);
}

void CTreeCtrlEx::timerEvent(QTimerEvent* event) {
  // Timers other than the label edit's belong to Qt's own handling.
  if (event->timerId() != edit_timer_) {
    QTreeWidget::timerEvent(event);
    return;
  }
  killTimer(std::exchange(edit_timer_, 0));
  if (QTreeWidgetItem* item = std::exchange(edit_item_, nullptr)) {
    // editItem opens no editor on an item that is not editable, hence the flag; since the edit
    // triggers are off, setting it lets no other input start an edit.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    editItem(item, 0);
  }
}

void CTreeCtrlEx::keyPressEvent(QKeyEvent* event) {
  bool up = event->key() == Qt::Key_Up;
  bool down = event->key() == Qt::Key_Down;
  if ((up || down) && (event->modifiers() & Qt::ShiftModifier)) {
    QTreeWidgetItem* caret = currentItem();
    QTreeWidgetItem* next = caret == nullptr ? nullptr : up ? itemAbove(caret) : itemBelow(caret);
    // At either end of the tree, or without a caret, there is nowhere to go and the selection
    // stays.
    if (next == nullptr) return;
    bool was_selected = next->isSelected();
    setCurrentItem(next, 0, QItemSelectionModel::NoUpdate);
    // Moving onto an unselected item extends the selection; moving onto a selected one takes the
    // item left behind out of it. With items 2 to 4 selected and the caret on 4, Shift+Up puts the
    // caret on 3 and deselects 4.
    if (!was_selected) {
      next->setSelected(true);
    } else {
      caret->setSelected(false);  // the selection shrinks back
    }
    emit itemSelectionChanged();
    return;
  }
  if (up || down) {
    QTreeWidgetItem* caret = currentItem();
    // Without a caret, either arrow starts at the first item.
    QTreeWidgetItem* next = caret == nullptr ? topLevelItem(0)
                            : up             ? itemAbove(caret)
                                             : itemBelow(caret);
    // A plain arrow acts as a plain click on the neighbour, so it also moves the anchor there.
    if (next != nullptr) SelectItemByClick(next, Qt::NoModifier);
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

}  // namespace velmo
