/*
 * Shows a column list whose rows mirror, index for index, the objects of bound_list, and acts as
 * both source and target of the drag protocol. A left press arms a row, a move past the start
 * distance begins the drag, and later moves carry the outline along and give feedback to the
 * window under the cursor. The release either moves rows and objects together here or posts a
 * payload to another window. Feedback from sources arrives through HandleMessage and sets the
 * insertion point and line flag, which paintEvent reads. Columns must exist before rows are
 * inserted, because InsertRow cuts its texts to the column count.
 */
#include "editor/controls/drag_list_ctrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "editor/controls/item_view_double_click.h"

namespace velmo {

CDragListCtrl::CDragListCtrl(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setTextElideMode(Qt::ElideRight);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  setColumnCount(0);
}

// The focus frame is a child of this control's parent, so Qt's cleanup of the control's own
// children would not remove it.
CDragListCtrl::~CDragListCtrl() { delete frame_.data(); }

bool CDragListCtrl::InsertColumns(const QStringList& titles, const std::vector<int>& widths) {
  if (titles.isEmpty() || static_cast<size_t>(titles.size()) != widths.size()) return false;
  setColumnCount(static_cast<int>(titles.size()));
  setHeaderLabels(titles);
  for (int i = 0; i < titles.size(); ++i) setColumnWidth(i, widths[static_cast<size_t>(i)]);
  column_count_ = static_cast<int>(titles.size());
  return true;
}

bool CDragListCtrl::InsertColumnsByIds(const std::vector<Str>& title_ids,
                                       const std::vector<int>& widths) {
  QStringList titles;
  for (Str id : title_ids) titles << (static_cast<int>(id) == 0 ? QString() : LoadString(id));
  return InsertColumns(titles, widths);
}

void CDragListCtrl::InsertRow(const QStringList& texts, int row) {
  // Surplus texts are dropped and missing ones leave blank cells: five texts for three columns
  // fill three, two texts leave the third cell empty.
  int n = std::min(column_count_, static_cast<int>(texts.size()));
  auto* item = new QTreeWidgetItem();
  for (int i = 0; i < n; ++i) item->setText(i, texts[i]);
  if (row < 0 || row > RowCount()) row = RowCount();
  insertTopLevelItem(row, item);
}

void CDragListCtrl::ReloadRows() {
  if (bound_list == nullptr) return;
  clear();
  for (uint32_t i = 0; i < bound_list->GetCount(); ++i) {
    std::optional<QStringList> texts = GetRowTexts(bound_list->GetObjectAt(i));
    // A row whose texts are refused stays empty, so that rows and objects stay in step.
    InsertRow(texts.value_or(QStringList()), RowCount());
  }
}

void CDragListCtrl::MoveSelectedRows(int to_row) {
  // A move needs drag_item_, which BeginRowDrag sets; a drop on the dragged row itself changes
  // nothing.
  if (bound_list == nullptr || RowCount() == 0 || drag_item_ < 0 || to_row == drag_item_) return;
  int total = RowCount();
  std::vector<int> moved;
  for (int i = 0; i < total; ++i) {
    if (topLevelItem(i)->isSelected()) moved.push_back(i);
  }
  if (moved.empty()) return;
  // moved was collected in ascending order, which the binary search below relies on. A target of
  // -1, as RowAt gives below the last row, becomes the end of the list.
  if (to_row < 0 || to_row >= total) to_row = total;
  while (to_row < total && std::ranges::binary_search(moved, to_row)) ++to_row;
  // The target index is recounted without the rows about to leave. With rows A B C D E, B and D
  // selected and to_row 3, the target steps past D to 4; two moved rows lie before it, so the
  // block goes in at 2 and the result is A C B D E.
  int before =
      to_row - static_cast<int>(std::ranges::count_if(moved, [&](int i) { return i < to_row; }));
  std::vector<std::unique_ptr<CObject>> objects;
  std::vector<QTreeWidgetItem*> items;
  // Taking rows out from the highest index down keeps the lower indices valid; inserting at the
  // front of both vectors restores the original order.
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    if (static_cast<uint32_t>(*it) < bound_list->GetCount()) {
      objects.insert(objects.begin(), bound_list->RemoveAt(static_cast<uint32_t>(*it)));
    } else {
      // A row without an object keeps an empty place, so that objects[k] and items[k] still belong
      // together.
      objects.insert(objects.begin(), nullptr);
    }
    items.insert(items.begin(), takeTopLevelItem(*it));
  }
  for (size_t k = 0; k < items.size(); ++k) {
    int at = before + static_cast<int>(k);
    if (objects[k] != nullptr) {
      bound_list->InsertObjectAt(static_cast<uint32_t>(at), std::move(objects[k]));
    }
    insertTopLevelItem(at, items[k]);
    items[k]->setSelected(false);
  }
  // Parents hear of the change only once rows and objects are in step again.
  SendMessageToParents(this, {Msg::kContentChanged});
}

void CDragListCtrl::SetItemSelected(int row, bool select) {
  if (row < 0) {
    for (int i = 0; i < RowCount(); ++i) topLevelItem(i)->setSelected(select);
  } else if (QTreeWidgetItem* item = topLevelItem(row)) {
    item->setSelected(select);
  }
  viewport()->update();
}

int CDragListCtrl::RowAt(QPoint viewport_point) const {
  QTreeWidgetItem* item = itemAt(viewport_point);
  return item == nullptr ? -1 : indexOfTopLevelItem(item);
}

QString CDragListCtrl::RowText(int row, int column) const {
  // A row outside the list has no item and gives an empty string, as does a negative column.
  QTreeWidgetItem* item = topLevelItem(row);
  return item == nullptr || column < 0 ? QString() : item->text(column);
}

// The base class refuses the texts of each object, so ReloadRows makes blank rows until a derived
// class overrides this.
std::optional<QStringList> CDragListCtrl::GetRowTexts(const CObject*) const { return std::nullopt; }

// Without a payload EndRowDrag posts no drop.
const CTableDragList* CDragListCtrl::BuildDropPayload(QPoint, bool) { return nullptr; }

// Of these answers DragMoveTarget reads the one to kDragMove: anything but zero tells the source
// that the list scrolled.
long CDragListCtrl::HandleMessage(const WindowMessage& message) {
  switch (message.id) {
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

// The line marks where a drop would insert: along the top of the row under the point, or at the
// bottom of the last row when the point is on none. An empty list gives an empty rectangle, which
// paintEvent skips.
QRect CDragListCtrl::InsertionLine(QPoint client) const {
  int row = RowAt(client);
  if (row >= 0) {
    QRect r = visualItemRect(topLevelItem(row));
    return QRect(0, r.top(), viewport()->width(), 2);
  }
  if (RowCount() == 0) return {};
  QRect last = visualItemRect(topLevelItem(RowCount() - 1));
  return QRect(0, last.bottom() - 1, viewport()->width(), 3);
}

long CDragListCtrl::OnDragEnter(QPoint screen_point) {
  if (!drops_allowed) return 0;
  insertion_point_ = viewport()->mapFromGlobal(screen_point);
  line_shown_ = true;
  viewport()->update();
  return 0;
}

long CDragListCtrl::OnDragLeave() {
  if (!drops_allowed) return 0;
  line_shown_ = false;
  viewport()->update();
  return 0;
}

long CDragListCtrl::OnDragMove(QPoint screen_point) {
  if (!drops_allowed) return 0;
  long answer = 0;
  bool was_shown = line_shown_;
  insertion_point_ = viewport()->mapFromGlobal(screen_point);
  int row = RowAt(insertion_point_);
  QScrollBar* bar = verticalScrollBar();
  int top = RowAt(QPoint(1, 1));
  if (row >= 1) {
    // A point one row lower that leaves the client area finds no row there.
    int height = visualItemRect(topLevelItem(row)).height();
    // With rows 20 pixels high in a viewport of 100, a point at y 85 probes y 105, which lies
    // outside and so counts as the bottom edge. The last row is excluded, as nothing follows it.
    QPoint below = insertion_point_ + QPoint(0, height);
    bool at_bottom =
        row < RowCount() - 1 && (!viewport()->rect().contains(below) || RowAt(below) < 0);
    bool at_top = row == top;
    if ((at_bottom || at_top) && was_shown) {
      // Scroll on every second move at an edge, so the line can be seen between the steps.
      int old = bar->value();
      // The line goes before the view scrolls; being off, it also makes the next move at the edge
      // skip scrolling and turn it on again.
      line_shown_ = false;
      scrollToItem(topLevelItem(at_bottom ? row + 1 : row - 1));
      if (bar->value() != old) {
        answer = 1;
      } else {
        // The scroll bar was already at its limit, so nothing moved and the line stays.
        line_shown_ = true;
      }
    } else {
      line_shown_ = true;
    }
  } else if (row == 0 && top == 0) {
    // Row 0 at the top of the view leaves nothing to scroll to, so only the line is shown.
    line_shown_ = true;
  }
  viewport()->update();
  return answer;
}

bool CDragListCtrl::BeginRowDrag(int row, QPoint viewport_point) {
  if (!drag_allowed) {
    dragging_ = false;
    return false;
  }
  dragging_ = true;
  drag_item_ = row;
  outline_.several = selectedItems().size() > 1;
  QRect bounds = visualItemRect(topLevelItem(row));
  // A row can be wider than the view when its columns are, so the outline is cut to the visible
  // part.
  bounds.setLeft(std::max(bounds.left(), 0));
  bounds.setRight(std::min(bounds.right(), viewport()->width() - 1));
  outline_.rectangle = bounds;
  // Show places the outline from rectangle and counts its frames from several, so both are set
  // before it.
  outline_.Show(viewport_point, viewport());
  last_point_ = viewport()->mapToGlobal(viewport_point);
  DragEnterTarget(last_point_);
  return true;
}

void CDragListCtrl::EndRowDrag(QPoint global, bool ctrl) {
  dragging_ = false;
  // The leave goes to the window under the last point handled, which is the one that last had an
  // enter or a move.
  DragLeaveTarget(last_point_);
  outline_.Hide();
  if (!drops_allowed) return;
  QWidget* target = WindowAt(global);
  if (target == this) {
    int to_row = RowAt(viewport()->mapFromGlobal(global));
    if (drag_item_ >= 0 && to_row != drag_item_) {
      // With Ctrl held, a drop on the list itself travels as a posted payload, as it would to
      // another window; without it the rows move directly.
      if (ctrl) {
        if (const CTableDragList* payload = BuildDropPayload(global, true))
          DropOnTarget(this, payload);
      } else if (reorder_allowed) {
        MoveSelectedRows(to_row);
        viewport()->repaint();
        SendMessageToParents(this, {Msg::kItemsReordered});
      }
    }
    setFocus();
  } else if (target != nullptr) {
    if (const CTableDragList* payload = BuildDropPayload(global, ctrl))
      DropOnTarget(target, payload);
  }
}

void CDragListCtrl::mousePressEvent(QMouseEvent* event) {
  drag_candidate_ = -1;
  select_on_release_ = -1;
  int row = RowAt(event->position().toPoint());
  bool plain = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
  press_seen_by_view_ = false;
  if (plain && row >= 0 && topLevelItem(row)->isSelected() && selectedItems().size() > 1) {
    // The selection stays for a drag; a release without one selects the row alone.
    select_on_release_ = row;
    // NoUpdate moves the caret and leaves the selection alone.
    setCurrentItem(topLevelItem(row), 0, QItemSelectionModel::NoUpdate);
  } else {
    press_seen_by_view_ = true;
    QTreeWidget::mousePressEvent(event);
  }
  // Checked after Qt's handler has run, because that may just have selected the row; a Ctrl click
  // that deselects it arms nothing.
  if (event->button() == Qt::LeftButton && row >= 0 && topLevelItem(row)->isSelected()) {
    drag_candidate_ = row;
    press_point_ = event->position().toPoint();
  }
}

void CDragListCtrl::mouseMoveEvent(QMouseEvent* event) {
  QPoint point = event->position().toPoint();
  if (!dragging_ && drag_candidate_ >= 0 && (event->buttons() & Qt::LeftButton) &&
      (point - press_point_).manhattanLength() >= QApplication::startDragDistance()) {
    // The drag begins at the press point, so the rest of this event carries the outline over the
    // distance already covered.
    BeginRowDrag(drag_candidate_, press_point_);
    drag_candidate_ = -1;
  }
  if (!dragging_) {
    // Moves with the left button down are kept from Qt, whose handler would extend the selection
    // across the rows passed.
    if (!(event->buttons() & Qt::LeftButton)) QTreeWidget::mouseMoveEvent(event);
    return;
  }
  QPoint global = event->globalPosition().toPoint();
  outline_.Move(viewport()->mapFromGlobal(global));
  QWidget* before = WindowAt(last_point_);
  QWidget* window = DragStep(last_point_, global);
  // When the window changed, DragStep has already sent leave and enter, so a move message goes out
  // only while it stays the same.
  if (window != nullptr && window == before) {
    QPoint client = window->mapFromGlobal(global);
    // The outline gives way only near the upper and lower edges, and only when the target answers
    // that it scrolled there.
    if (client.y() < 40 || client.y() > window->height() - 25) {
      outline_hidden_ = DragMoveTarget(global);
    } else {
      (void)DragMoveTarget(global);
      outline_hidden_ = false;
    }
  }
  outline_.SetVisible(!outline_hidden_);
  last_point_ = global;
}

void CDragListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  drag_candidate_ = -1;
  int pending = std::exchange(select_on_release_, -1);
  if (dragging_) {
    EndRowDrag(event->globalPosition().toPoint(), event->modifiers() & Qt::ControlModifier);
    return;
  }
  // The row count is checked again because the rows may have changed since the press.
  if (pending >= 0 && pending < RowCount()) {
    clearSelection();
    SetItemSelected(pending, true);
  }
  QTreeWidget::mouseReleaseEvent(event);
}

void CDragListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (press_seen_by_view_ || event->button() != Qt::LeftButton ||
      !TellDoubleClick(this, event->position().toPoint())) {
    QTreeWidget::mouseDoubleClickEvent(event);
  }
}

void CDragListCtrl::keyPressEvent(QKeyEvent* event) {
  // With Ctrl held the deletion asks nothing.
  const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_Delete && (held == Qt::NoModifier || held == Qt::ControlModifier)) {
    // The deletion is left to whoever handles the message; this control removes nothing by itself.
    SendMessage(this, {Msg::kDeleteSelection});
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void CDragListCtrl::paintEvent(QPaintEvent* event) {
  // The rows are painted first so that the line lies over them.
  QTreeWidget::paintEvent(event);
  if (!line_shown_ || !drops_allowed) return;
  QRect line = InsertionLine(insertion_point_);
  if (line.isEmpty()) return;
  QPainter painter(viewport());
  painter.fillRect(line, palette().color(QPalette::Text));
}

void CDragListCtrl::focusInEvent(QFocusEvent* event) {
  QTreeWidget::focusInEvent(event);
  ShowFocusFrame(this, frame_, true);
}

void CDragListCtrl::focusOutEvent(QFocusEvent* event) {
  QTreeWidget::focusOutEvent(event);
  ShowFocusFrame(this, frame_, false);
}

}  // namespace velmo
