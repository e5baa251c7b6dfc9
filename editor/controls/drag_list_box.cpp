/*
 * Implements a list whose rows can be dragged to a new place or onto another window, with its own
 * mouse tracking in place of Qt's drag and drop. A press only notes the row, the first move starts
 * the drag and shows an outline, and the release reorders the rows or hands a payload to the
 * window under the pointer. While bound_list is set, row i stands for object i, and reloading,
 * moving and deleting keep both in the same order. As a drop target the list receives drag
 * messages, remembers the pointer's position and paints an insertion line from it. Delete key,
 * menu entry and command all end in OnDeleteSelection().
 */
#include "editor/controls/drag_list_box.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "editor/common/ds_pref.h"
#include "editor/common/editor_services.h"
#include "editor/controls/context_menu.h"
#include "editor/controls/control_strings.h"
#include "editor/controls/item_view_double_click.h"
#include "editor/framework/user_interface.h"

namespace velmo {
namespace {

bool CtrlHeld() { return QApplication::keyboardModifiers() & Qt::ControlModifier; }

}  // namespace

CDragandDropListBox::CDragandDropListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  // The view's own drag and drop stays off because the mouse handlers below do that work.
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setUniformItemSizes(false);
  // Edit > Delete reaches the list as its Delete key does, so that its owner hears of it alike.
  Commands().Add(
      Command::kEditDelete, [this] { (void)SendMessage(this, {Msg::kDeleteSelection}); },
      [this](CommandState& state) { state.enabled = !selectedItems().isEmpty(); });
  Commands().Add(Command::kEditInsertMetaTag,
                 [this] { InsertSpecialItem(Command::kEditInsertMetaTag); });
  Commands().Add(Command::kEditInsertCustomColumn,
                 [this] { InsertSpecialItem(Command::kEditInsertCustomColumn); });
}

CDragandDropListBox::~CDragandDropListBox() { delete frame_.data(); }

void CDragandDropListBox::SetMultipleSelection(bool multiple) {
  setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                            : QAbstractItemView::SingleSelection);
}

bool CDragandDropListBox::IsSingleSelection() const {
  return selectionMode() == QAbstractItemView::SingleSelection;
}

int CDragandDropListBox::AddItem(const QString& text, quintptr item_data) {
  auto* item = new QListWidgetItem(text);
  item->setData(Qt::UserRole, QVariant::fromValue<quintptr>(item_data));
  addItem(item);
  return count() - 1;
}

// An index outside the rows, count() included, appends. The result is the row actually used, and
// bound_list is not touched.
int CDragandDropListBox::InsertItem(int index, const QString& text, quintptr item_data) {
  if (index < 0 || index >= count()) return AddItem(text, item_data);
  auto* item = new QListWidgetItem(text);
  item->setData(Qt::UserRole, QVariant::fromValue<quintptr>(item_data));
  insertItem(index, item);
  return index;
}

// Returns 0 for a missing row as well as for a row whose data is 0.
quintptr CDragandDropListBox::ItemData(int index) const {
  QListWidgetItem* it = item(index);
  return it == nullptr ? 0 : it->data(Qt::UserRole).value<quintptr>();
}

// Here "to" counts rows as they stand before the move, and the row lands in front of that one.
// With A B C D, moving 0 to 2 takes A out and inserts it at 1, giving B A C D. A negative or too
// large "to" appends.
void CDragandDropListBox::MoveString(int from, int to) {
  if (from < 0 || from >= count()) return;
  int last = count() - 1;
  QListWidgetItem* moved = takeItem(from);
  if (to > last || to < 0) {
    addItem(moved);
  } else {
    insertItem(from < to ? to - 1 : to, moved);
  }
}

// Removes only the first row with this data, and leaves bound_list alone.
bool CDragandDropListBox::DeleteItemByData(quintptr item_data) {
  for (int i = 0; i < count(); ++i) {
    if (ItemData(i) == item_data) {
      delete takeItem(i);
      return true;
    }
  }
  return false;
}

int CDragandDropListBox::ItemFromPoint(QPoint client_point) const {
  QListWidgetItem* it = itemAt(client_point);
  return it == nullptr ? -1 : row(it);
}

// Returns the row at the point, count() for the free area below the last row, or -1 elsewhere and
// in an empty list. For count() the rectangle is that of the last row; for -1 item_rect keeps its
// old content.
int CDragandDropListBox::ItemRectFromPoint(QPoint client_point, QRect* item_rect) const {
  int index = ItemFromPoint(client_point);
  QRect client = viewport()->rect();
  if (index >= 0) {
    if (item_rect != nullptr) *item_rect = visualItemRect(item(index)).intersected(client);
    return index;
  }
  if (count() > 0 && client.contains(client_point) &&
      client_point.y() > visualItemRect(item(count() - 1)).bottom()) {
    if (item_rect != nullptr) *item_rect = visualItemRect(item(count() - 1));
    return count();
  }
  return -1;
}

// Unlike ItemRectFromPoint() this gives -1 below the last row, which MoveSelectedItems() takes as
// the end of the list.
int CDragandDropListBox::GetDropIndex(QPoint screen_point) const {
  return ItemFromPoint(viewport()->mapFromGlobal(screen_point));
}

bool CDragandDropListBox::CheckDropDataSource(const CDSPref* dropped) {
  return AcceptDropDataSource(data_source_name_, dropped, this);
}

// Adds one row per object without skipping any, which is what lets other methods use a row number
// as an index into bound_list.
void CDragandDropListBox::ReloadItems(int top_index) {
  if (bound_list == nullptr) return;
  clear();
  for (uint32_t i = 0; i < bound_list->GetCount(); ++i) {
    const CObject* object = bound_list->GetObjectAt(i);
    AddItem(GetObjectText(object), GetObjectData(object));
  }
  if (top_index > 0 && count() > 0)
    scrollToItem(item(std::min(top_index, count() - 1)), QAbstractItemView::PositionAtTop);
}

// Moves the selected rows and their objects together as one block. With A B C D E, B and D
// selected and to_index 3, the target D is itself selected, so to_index becomes 4; two moved rows
// lie before it, so the block starts at 2 and the result is A C B D E.
void CDragandDropListBox::MoveSelectedItems(int to_index) {
  if (bound_list == nullptr || count() == 0 || to_index == drag_item_) return;
  int total = count();
  std::vector<int> moved;
  for (int i = 0; i < total; ++i) {
    if (item(i)->isSelected()) moved.push_back(i);
  }
  if (moved.empty()) return;
  if (to_index < 0 || to_index >= total) to_index = total;
  // The block goes in front of the first item that stays, so a drop on a selected item keeps
  // every object.
  while (to_index < total && std::ranges::binary_search(moved, to_index)) ++to_index;
  // Turns to_index into a position in the list as it will be once the moved rows are out.
  int before = to_index -
               static_cast<int>(std::ranges::count_if(moved, [&](int i) { return i < to_index; }));
  std::vector<std::unique_ptr<CObject>> objects;
  std::vector<QListWidgetItem*> items;
  // Taking rows from the highest down keeps the lower indexes valid; inserting each at the front
  // restores their order.
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    objects.insert(objects.begin(), bound_list->RemoveAt(static_cast<uint32_t>(*it)));
    items.insert(items.begin(), takeItem(*it));
  }
  for (size_t k = 0; k < items.size(); ++k) {
    int at = before + static_cast<int>(k);
    if (objects[k] != nullptr)
      bound_list->InsertObjectAt(static_cast<uint32_t>(at), std::move(objects[k]));
    insertItem(at, items[k]);
  }
  // Sent only after rows and objects agree again, since a receiver may read either.
  SendMessageToParents(this, {Msg::kContentChanged});
  clearSelection();
  if (IsSingleSelection()) {
    setCurrentRow(before);
  } else {
    for (size_t k = 0; k < items.size(); ++k) items[k]->setSelected(true);
    // NoUpdate moves the current row without disturbing the selection just restored.
    setCurrentItem(items.front(), QItemSelectionModel::NoUpdate);
  }
}

const CTableDragList* CDragandDropListBox::BuildDropPayload(QPoint, bool) { return nullptr; }

QString CDragandDropListBox::GetObjectText(const CObject*) const { return {}; }

quintptr CDragandDropListBox::GetObjectData(const CObject*) const { return 0; }

void CDragandDropListBox::InsertSpecialItem(Command) {}

// Returns -1 when the deletion is refused, for want of focus or permission or by the user's
// answer, and 0 otherwise, even with nothing selected. An unbound list removes nothing itself and
// passes the message on to its parents.
long CDragandDropListBox::OnDeleteSelection(int question_id) {
  if (!hasFocus() || !delete_allowed) return -1;
  if (bound_list == nullptr) {
    SendMessageToParents(parentWidget(), {Msg::kDeleteSelection});
    return 0;
  }
  QString question = ControlString(question_id != 0 ? Str{question_id} : Str::kDeleteSelectedRows);
  std::vector<int> rows;
  for (int i = 0; i < count(); ++i) {
    if (item(i)->isSelected()) rows.push_back(i);
  }
  if (rows.empty()) return 0;
  if (!CtrlHeld() &&
      ShowMessage(question, MessageButtons::kYesNo, MessageIcon::kWarning, this) != Answer::kYes)
    return -1;
  // Goes from the highest row down so that the remaining indexes stay valid. RemoveAt() hands over
  // ownership, so dropping its result destroys the object.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    bound_list->RemoveAt(static_cast<uint32_t>(*it));
    delete takeItem(*it);
  }
  // Selects the row that moved up into the first gap, or the last one: with rows 3 and 4 of five
  // deleted, min(3, 2) gives row 2.
  if (IsSingleSelection() && count() > 0) setCurrentRow(std::min(rows.front(), count() - 1));
  SendMessageToParents(this, {Msg::kContentChanged});
  SendMessageToParents(parentWidget(), {Msg::kDeleteSelection});
  return 0;
}

long CDragandDropListBox::HandleMessage(const WindowMessage& message) {
  switch (message.id) {
    case Msg::kDeleteSelection:
      // For this message wparam is the string id of the question to ask, 0 for the standard one.
      return OnDeleteSelection(message.wparam);
    case Msg::kDragEnter:
      return OnDragEnter(message.point);
    case Msg::kDragLeave:
      return OnDragLeave();
    case Msg::kDragMove:
      return OnDragMove(message.point);
    default:
      return 0;
  }
}

// The line lies on the top edge of the row under the pointer, or at the bottom of the last row
// when the pointer is below it. Without a row it is empty and paintEvent() draws nothing.
QRect CDragandDropListBox::InsertionLine(QPoint client_point) const {
  QRect item_rect;
  int index = ItemRectFromPoint(client_point, &item_rect);
  if (index < 0) return {};
  if (index == count())
    return QRect(item_rect.left(), item_rect.bottom() - 1, item_rect.width(), 3);
  return QRect(item_rect.left(), item_rect.top(), item_rect.width(), 2);
}

// Stores just the point; the line is worked out at painting time, so it fits the rows even after a
// scroll.
void CDragandDropListBox::SetLine(std::optional<QPoint> point) {
  insertion_point_ = point;
  viewport()->update();
}

long CDragandDropListBox::OnDragEnter(QPoint screen_point) {
  if (drops_accepted) SetLine(viewport()->mapFromGlobal(screen_point));
  return 0;
}

long CDragandDropListBox::OnDragLeave() {
  if (drops_accepted) SetLine(std::nullopt);
  return 0;
}

// Scrolls one step per message. In a viewport 200 high with rows of 20, a pointer at y 185 scrolls
// down, since 185 + 20 exceeds 200; a pointer on the topmost visible row scrolls up. Row 0 has
// nothing above it and is left out.
long CDragandDropListBox::OnDragMove(QPoint screen_point) {
  if (!drops_accepted) return 0;
  QPoint point = viewport()->mapFromGlobal(screen_point);
  int index = ItemFromPoint(point);
  if (index > 0) {
    int height = visualItemRect(item(index)).height();
    QScrollBar* bar = verticalScrollBar();
    if (index < count() - 1 && point.y() + height > viewport()->height()) {
      bar->setValue(bar->value() + 1);
    } else if (indexAt(QPoint(1, 1)).row() == index) {
      bar->setValue(bar->value() - 1);
    }
  }
  SetLine(point);
  return 0;
}

void CDragandDropListBox::mousePressEvent(QMouseEvent* event) {
  selected_count_ = 0;
  press_seen_by_view_ = false;
  QPoint point = event->position().toPoint();
  int index = ItemRectFromPoint(point, nullptr);
  // Other buttons, Shift and the free area start no drag, so the view handles these presses in its
  // usual way.
  if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::ShiftModifier) || index < 0 ||
      index == count()) {
    press_seen_by_view_ = true;
    QListWidget::mousePressEvent(event);
    return;
  }
  drag_item_ = index;
  outline_.rectangle = visualItemRect(item(index));
  dragging_ = false;
  outline_hidden_ = false;
  select_on_release_ = true;
  if (IsSingleSelection()) {
    selected_count_ = 1;
    if (currentRow() == index && item(index)->isSelected()) select_on_release_ = false;
    setCurrentRow(index);
  } else if (item(index)->isSelected()) {
    // The view is not told of a press on a selected row, as it would reduce a multiple selection
    // before it could be dragged. The false here makes a Ctrl click without a drag deselect the
    // row on release.
    select_on_release_ = false;
    setCurrentItem(item(index), QItemSelectionModel::NoUpdate);
  } else {
    press_seen_by_view_ = true;
    QListWidget::mousePressEvent(event);
    selected_count_ = static_cast<int>(selectedItems().size());
  }
  press_point_ = event->globalPosition().toPoint();
  pressed_ = true;
}

// There is no minimum distance: the first move after a tracked press starts the drag, and the
// target is entered at the press point so that its messages begin where the drag did.
void CDragandDropListBox::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) {
    QListWidget::mouseMoveEvent(event);
    return;
  }
  QPoint global = event->globalPosition().toPoint();
  if (!dragging_) {
    last_point_ = press_point_;
    DragEnterTarget(press_point_);
    dragging_ = true;
    // One outline per dragged item, three at most.
    int dragged = static_cast<int>(selectedItems().size());
    outline_.several = dragged > 1;
    outline_.several_count = std::min(dragged, 3);
    outline_.on_main_frame = outline_on_frame_;
    outline_.Show(viewport()->mapFromGlobal(press_point_), viewport());
  }
  outline_.Move(viewport()->mapFromGlobal(global));
  QWidget* before = WindowAt(last_point_);
  QWidget* window = DragStep(last_point_, global);
  // A move is sent only if the pointer is still in the window it was in before this step.
  if (window != nullptr && window == before) {
    QPoint client = window->mapFromGlobal(global);
    // In a window 200 high this holds for y below 40 or above 175.
    bool near_edge = client.y() < 40 || client.y() > window->height() - 25;
    bool scrolled = DragMoveTarget(global);
    if (qobject_cast<QAbstractItemView*>(window) != nullptr && near_edge)
      outline_hidden_ = scrolled;
  }
  last_point_ = global;
  outline_.SetVisible(!outline_hidden_);
}

void CDragandDropListBox::mouseReleaseEvent(QMouseEvent* event) {
  // This release closes a double click already reported and must not be taken as a click or a
  // drop.
  if (std::exchange(release_ends_double_click_, false)) return;
  if (!pressed_) {
    QListWidget::mouseReleaseEvent(event);
    return;
  }
  if (dragging_) {
    // Drag feedback ends before anything is dropped, so the target's insertion line is cleared
    // before its rows may change.
    DragLeaveTarget(last_point_);
    outline_.Hide();
  }
  pressed_ = false;
  QPoint global = event->globalPosition().toPoint();
  QWidget* target = WindowAt(global);
  bool ctrl = event->modifiers() & Qt::ControlModifier;
  int drop_index = GetDropIndex(global);
  bool moved = false;
  bool dropped_on_self = false;
  if (target == this) {
    // A drag that ends on another row copies with Ctrl and otherwise reorders, if allowed. Ending
    // on the pressed row counts as a click.
    if (drag_item_ >= 0 && drop_index != drag_item_ && dragging_) {
      if (ctrl) {
        DropOnTarget(this, BuildDropPayload(global, true));
        dropped_on_self = true;
      } else if (reorder_allowed) {
        MoveSelectedItems(drop_index);
        moved = true;
        viewport()->repaint();
        SendMessageToParents(this, {Msg::kItemsReordered});
      }
      select_on_release_ = true;
    }
    // Does what the press put off: a plain click narrows a multiple selection to the pressed row,
    // and a Ctrl click sets the state chosen at the press. After a reorder the moved rows stay
    // selected.
    if (!moved && !IsSingleSelection() && drag_item_ >= 0 && drag_item_ < count()) {
      if (ctrl) {
        item(drag_item_)->setSelected(select_on_release_ || dropped_on_self);
      } else {
        clearSelection();
        item(drag_item_)->setSelected(true);
      }
    }
    setFocus();
  } else if (target != nullptr) {
    DropOnTarget(target, BuildDropPayload(global, ctrl));
  }
  dragging_ = false;
  // Emitted after every tracked release, even if the selection is the same as before.
  emit selectionChangedByUser();
  drag_item_ = drop_index;
}

void CDragandDropListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // If the view got the press, it also gets the double click; otherwise the double click is
  // reported through TellDoubleClick().
  if (press_seen_by_view_ || event->button() != Qt::LeftButton) {
    QListWidget::mouseDoubleClickEvent(event);
    return;
  }
  // The release that follows belongs to the double click, not to a press of this list.
  release_ends_double_click_ = TellDoubleClick(this, event->position().toPoint());
}

void CDragandDropListBox::keyPressEvent(QKeyEvent* event) {
  // With Ctrl held the deletion asks nothing.
  const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
  // The keypad flag is masked out so that Del on the keypad works too; Delete with Shift or Alt
  // goes to the view.
  if (event->key() == Qt::Key_Delete && (held == Qt::NoModifier || held == Qt::ControlModifier)) {
    SendMessage(this, {Msg::kDeleteSelection});
    return;
  }
  QListWidget::keyPressEvent(event);
}

void CDragandDropListBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  AddCommandEntry(menu, ControlString(ctl::kMenuEdit), Command::kEditCell, false);
  AddCommandEntry(menu, ControlString(ctl::kMenuInsert), Command::kEditInsert, false);
  AddCommandEntry(menu, ControlString(ctl::kMenuDelete), Command::kEditDelete,
                  !selectedItems().isEmpty());
  if (meta_tag_entry || custom_column_entry) menu.addSeparator();
  if (meta_tag_entry) {
    AddCommandEntry(menu, ControlString(ctl::kInsertMetaTag), Command::kEditInsertMetaTag, true);
  }
  if (custom_column_entry) {
    AddCommandEntry(menu, ControlString(ctl::kInsertCustomColumn), Command::kEditInsertCustomColumn,
                    true);
  }
  // A menu opened from the keyboard has no useful mouse position and appears near the viewport's
  // corner.
  QPoint at = event->reason() == QContextMenuEvent::Keyboard ? viewport()->mapToGlobal(QPoint(5, 5))
                                                             : event->globalPos();
  // Must precede the menu: ExecCommandMenu() gives the focus back to whichever widget held it, and
  // OnDeleteSelection() refuses to act without it.
  setFocus();
  ExecCommandMenu(menu, at, this);
}

void CDragandDropListBox::paintEvent(QPaintEvent* event) {
  // The rows are painted first, so the insertion line ends up on top of them.
  QListWidget::paintEvent(event);
  if (!insertion_point_) return;
  QRect line = InsertionLine(*insertion_point_);
  if (line.isEmpty()) return;
  QPainter painter(viewport());
  painter.fillRect(line, palette().color(QPalette::Text));
}

void CDragandDropListBox::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  if (focus_frame) ShowFocusFrame(this, frame_, true);
}

void CDragandDropListBox::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  // Hides the frame without asking focus_frame, so clearing that flag while the list has the focus
  // leaves no frame behind.
  ShowFocusFrame(this, frame_, false);
}

}  // namespace velmo
