/*
 * Drives Qt widgets with simulated mouse and keyboard input for GUI tests and judges the outcome
 * from the widgets' own state. Drags and double clicks are built event by event through Send,
 * which addresses one chosen widget wherever the cursor is; clicks and key presses go through
 * QTest. Item helpers first scroll the item into view, then click the view's viewport, since item
 * rectangles are in viewport coordinates. Both menu functions hand the open popup to ReadMenu and
 * then to ChooseMenuPath, in that order, because choosing closes it. Events are processed inside
 * these calls, so a widget can vanish between two steps.
 */
#include "tests/support/gui/input.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>

namespace velmo::test {
namespace {

// `button` is the one whose state changes and `buttons` those held after the event: Left and Left
// for a press, none and Left for a move, Left and none for a release.
void Send(QWidget* receiver, QEvent::Type type, QPoint global, Qt::MouseButton button,
          Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  // The local position is worked out from the global one at each event, so it stays right when the
  // receiver has moved since the last.
  QPointF local = receiver->mapFromGlobal(QPointF(global));
  QMouseEvent event(type, local, local, QPointF(global), button, buttons, modifiers);
  QApplication::sendEvent(receiver, &event);
  // Queued work runs before the next step, which may destroy the receiver. Callers that send more
  // than one event therefore hold it in a QPointer, and nothing here touches it after this.
  QApplication::processEvents();
}

}  // namespace

void DragWithMouse(QWidget* source, QPoint start, QWidget* target, QPoint end, int steps,
                   Qt::KeyboardModifiers modifiers) {
  // The target is aimed at before the press, which may close it (an open cell editor); a source
  // that a step of the drag closes gets no more events.
  QPoint from = source->mapToGlobal(start);
  QPoint to = target->mapToGlobal(end);
  QPointer<QWidget> alive(source);
  Send(source, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
  for (int i = 1; i <= steps && alive != nullptr; ++i) {
    // Multiplying before dividing makes the last move land exactly on `to`. From x 100 to x 180 in
    // 8 steps the moves are at 110, 120 and so on to 180. With `steps` at 0 there is no move, just
    // the press and the release.
    QPoint at = from + (to - from) * i / steps;
    // The real cursor is moved too, so that code asking QCursor::pos() during the drag sees the
    // same place as the event tells.
    QCursor::setPos(at);
    Send(source, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
  }
  if (alive == nullptr) return;
  Send(source, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

void MoveWithButtonHeld(QWidget* source, QWidget* target, QPoint end,
                        Qt::KeyboardModifiers modifiers) {
  // This is a single move event that reports the left button as held, so it belongs between a
  // press and a release that the caller sends.
  QPoint to = target->mapToGlobal(end);
  QCursor::setPos(to);
  Send(source, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
}

void DoubleClick(QWidget* widget, QPoint point, Qt::KeyboardModifiers modifiers) {
  QPoint global = widget->mapToGlobal(point);
  QPointer<QWidget> alive(widget);
  const QEvent::Type steps[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
  for (QEvent::Type type : steps) {
    if (alive == nullptr) return;
    // In the double-click event the button is down again, as in the press; the two releases report
    // no button held.
    bool down = type != QEvent::MouseButtonRelease;
    Send(widget, type, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, modifiers);
  }
}

bool ChooseInCombo(QComboBox* combo, const QString& text) {
  // The text must match an entry in full; with duplicates the first one is taken.
  int index = combo->findText(text);
  if (index < 0) return false;
  // An editable combo opens from its arrow at the right end.
  QPoint point = combo->isEditable() ? QPoint(combo->width() - 6, combo->height() / 2)
                                     : combo->rect().center();
  QTest::mouseClick(combo, Qt::LeftButton, {}, point);
  QAbstractItemView* view = combo->view();
  if (!QTest::qWaitFor([&] { return view->isVisible(); }, 2000)) return false;
  // The list ignores a release that comes as fast as a double click after it opened.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  // The index is built from the combo's own column and root, since its list may show one column or
  // branch of a larger model.
  QModelIndex item = view->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
  view->scrollTo(item);
  QPoint center = view->visualRect(item).center();
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, center);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, center);
  // The closing of the list is the sign that the click was taken; the combo's current entry is not
  // compared, as ChooseComboItem does.
  return QTest::qWaitFor([&] { return !view->isVisible(); }, 2000);
}

QAbstractButton* FindButton(QWidget* window, const QString& text) {
  // The search covers children at any depth, hidden ones included, and the first match wins.
  // text() returns a copy, so removing the '&' leaves the button's label as it is.
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (button->text().remove(QLatin1Char('&')) == text) return button;
  }
  return nullptr;
}

bool ClickButton(QWidget* window, const QString& text) {
  QAbstractButton* button = FindButton(window, text);
  // A greyed button would swallow the click, so this is checked first; true means that the click
  // was sent, not that it had some effect.
  if (button == nullptr || !button->isEnabled()) return false;
  QTest::mouseClick(button, Qt::LeftButton);
  return true;
}

bool RetypeNamedEdit(QWidget* window, const char* name, const QString& text) {
  auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name));
  if (edit == nullptr) return false;
  edit->selectAll();
  // Deleting by key makes the edit report a change by the user, and it empties the edit even when
  // `text` is empty and no key follows.
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
  return true;
}

bool ClickNamedButton(QWidget* window, const char* name) {
  auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
  if (button == nullptr || !button->isEnabled()) return false;
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  return true;
}

void TypeText(QWidget* widget, const QString& text) {
  for (QChar ch : text) {
    // The character travels as the event's text with an unknown key code, so it needs no key of
    // its own.
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

bool ChooseComboItem(QComboBox* box, int index) {
  if (box == nullptr || !box->isEnabled() || index < 0 || index >= box->count()) return false;
  box->setFocus();
  QTest::keyClick(box, Qt::Key_F4);
  QAbstractItemView* view = box->view();
  if (!QTest::qWaitFor([view] { return view->isVisible(); })) return false;
  const QModelIndex item = view->model()->index(index, box->modelColumn(), box->rootModelIndex());
  view->scrollTo(item);
  const QPoint point = view->visualRect(item).center();
  QTest::mouseMove(view->viewport(), point);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
  // A click on a greyed item leaves the list open. Esc then closes it, so that no popup is left to
  // catch the input of later steps.
  if (!QTest::qWaitFor([view] { return !view->isVisible(); }, 500)) {
    QTest::keyClick(view, Qt::Key_Escape);
    (void)QTest::qWaitFor([view] { return !view->isVisible(); });
  }
  // With the box at 0 and a greyed item 2 asked for, the index is still 0 after Esc and the result
  // is false.
  return box->currentIndex() == index;
}

void ClickListItem(QListWidget* list, int row, Qt::KeyboardModifiers modifiers) {
  QListWidgetItem* item = list->item(row);
  // A row out of range has no item, and the call then ends without a click or any sign to the
  // caller.
  if (item == nullptr) return;
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                    list->visualItemRect(item).center());
}

bool RetypeTableCell(QTableWidget* table, int row, int column, const QString& text) {
  QTableWidgetItem* item = table->item(row, column);
  if (item == nullptr) return false;
  table->scrollToItem(item);
  // A cell that is being edited already (as a row just added) is typed into as it stands.
  const QModelIndex index = table->model()->index(row, column);
  // The view returns the open editor as the cell's index widget, so null means that the cell is
  // not being edited.
  if (table->indexWidget(index) == nullptr) {
    DoubleClick(table->viewport(), table->visualItemRect(item).center());
  }
  auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(index));
  if (editor == nullptr) return false;
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  TypeText(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  // The editor hands its text to the cell once the key has been handled.
  return QTest::qWaitFor(
      [&] {
        // The item is looked up again at each poll, because taking the text may replace the item
        // or move its row.
        QTableWidgetItem* now = table->item(row, column);
        return now != nullptr && now->text() == text;
      },
      1000);
}

void ClickTreeItem(QTreeWidget* tree, QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers) {
  // An item under a closed parent has no rectangle to click, so every ancestor is expanded first.
  for (QTreeWidgetItem* at = item->parent(); at != nullptr; at = at->parent()) {
    at->setExpanded(true);
  }
  tree->scrollToItem(item);
  // Lets the view finish the layout and scrolling before the item's rectangle is read.
  QCoreApplication::processEvents();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers,
                    tree->visualItemRect(item).center());
  QCoreApplication::processEvents();
}

bool ClickTab(QTabWidget* tabs, const QString& text) {
  QTabBar* bar = tabs->tabBar();
  for (int i = 0; i < bar->count(); ++i) {
    if (bar->tabText(i).remove(QLatin1Char('&')) != text) continue;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    // The first tab with the text decides; a disabled one stays unselected after the click and
    // gives false.
    return tabs->currentIndex() == i;
  }
  return false;
}

namespace {

QString Plain(const QAction* action) { return action->text().remove(QLatin1Char('&')); }

// The entry of an open menu that the user sees with that text (without '&').
QAction* EntryWithText(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator() && action->isVisible() && Plain(action) == text) return action;
  }
  return nullptr;
}

// What an open menu shows: its entries, separators and hidden ones left out, with their submenus'.
std::vector<MenuEntrySeen> ReadMenu(QMenu* menu) {
  std::vector<MenuEntrySeen> seen;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || !action->isVisible()) continue;
    MenuEntrySeen entry{Plain(action), action->isEnabled(), {}};
    // Submenus are read one level deep, by text alone; whether their entries are enabled is not
    // recorded.
    if (action->menu() != nullptr) {
      for (QAction* sub : action->menu()->actions()) {
        if (!sub->isSeparator() && sub->isVisible()) entry.submenu << Plain(sub);
      }
    }
    seen.push_back(entry);
  }
  return seen;
}

// Chooses the entry at `path` in an open menu with the keyboard (Right into a submenu, Return on
// the last); when the path names no enabled entry, every open level is closed instead.
void ChooseMenuPath(QMenu* menu, const QStringList& path) {
  // For {"New", "ODBC..."} the first pass makes "New" active, opens its submenu with Right and
  // goes on there; the second makes "ODBC..." active and presses Return. An empty path skips the
  // loop and goes straight to closing.
  QMenu* at = menu;
  for (int i = 0; i < path.size(); ++i) {
    QAction* entry = EntryWithText(at, path[i]);
    // Leaving the loop, rather than the function, lets the closing below run. A context menu left
    // open would keep its own loop going, and the press in RightClickMenu would not return.
    if (entry == nullptr || !entry->isEnabled()) break;
    at->setActiveAction(entry);
    if (i + 1 < path.size()) {
      if (entry->menu() == nullptr) break;
      QTest::keyClick(at, Qt::Key_Right);
      at = entry->menu();
      continue;
    }
    // The entry's action runs inside this key press, so a modal dialog that it opens holds up the
    // caller until something closes the dialog.
    QTest::keyClick(at, Qt::Key_Return);
    return;
  }
  while (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) open->close();
}

}  // namespace

std::vector<MenuEntrySeen> RightClickMenu(QWidget* widget, QPoint point,
                                          const QStringList& choose) {
  std::vector<MenuEntrySeen> seen;
  // The menu runs its own loop inside the press; it is read and answered from there.
  QTimer::singleShot(0, [&seen, choose] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    seen = ReadMenu(menu);
    ChooseMenuPath(menu, choose);
  });
  QWindow* window = widget->window()->windowHandle();
  if (window == nullptr) return seen;
  // The press goes to the native window, so the point is taken from the widget's coordinates
  // through global ones to the window's.
  QPoint in_window = window->mapFromGlobal(widget->mapToGlobal(point));
  QTest::mousePress(window, Qt::RightButton, {}, in_window);
  QTest::mouseRelease(window, Qt::RightButton, {}, in_window);
  QCoreApplication::processEvents();
  return seen;
}

void ClickIndicator(QAbstractButton* button) {
  // The centre of a wide button can lie beyond its label, where a click does nothing. For a button
  // 20 pixels high the point is (6, 10).
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

bool PasteIntoTableCell(QTableWidget* table, int row, int column, const QString& text) {
  // The clipboard is overwritten before the cell is looked up and is not restored, so its old
  // content is gone even when the result is false.
  QApplication::clipboard()->setText(text);
  QTableWidgetItem* item = table->item(row, column);
  if (item == nullptr) return false;
  const QModelIndex index = table->model()->index(row, column);
  if (table->indexWidget(index) == nullptr) {
    DoubleClick(table->viewport(), table->visualItemRect(item).center());
  }
  auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(index));
  if (editor == nullptr) return false;
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Return);
  // The editor hands its text to the cell once the key has been handled.
  return QTest::qWaitFor(
      [&] {
        QTableWidgetItem* now = table->item(row, column);
        return now != nullptr && now->text() == text;
      },
      1000);
}

void DragWithMouseAlong(QWidget* source, QPoint start, QWidget* target,
                        const std::vector<QPoint>& path, Qt::KeyboardModifiers modifiers) {
  // Without a point there is no place to release, so nothing is sent, not even the press.
  if (path.empty()) return;
  QPointer<QWidget> alive(source);
  Send(source, QEvent::MouseButtonPress, source->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
       modifiers);
  for (QPoint point : path) {
    if (alive == nullptr) return;
    // Each point is mapped when its turn comes, so the path follows a target that moves during the
    // drag; DragWithMouse fixes both ends before the press.
    QPoint at = target->mapToGlobal(point);
    QCursor::setPos(at);
    Send(source, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
  }
  if (alive == nullptr) return;
  Send(source, QEvent::MouseButtonRelease, target->mapToGlobal(path.back()), Qt::LeftButton,
       Qt::NoButton, modifiers);
}

}  // namespace velmo::test

namespace velmo::test {

std::vector<MenuEntrySeen> ChooseFromMenuBar(QMenuBar* bar, const QString& title,
                                             const QStringList& choose) {
  QAction* heading = nullptr;
  for (QAction* action : bar->actions()) {
    // The loop does not stop at a match, so of two menus with the same title the last is opened.
    if (Plain(action) == title) heading = action;
  }
  if (heading == nullptr || heading->menu() == nullptr) return {};
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(heading).center());
  // A menu bar opens its menu without a nested loop, so the popup can be read right after the
  // click, with no timer as in RightClickMenu.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr) return {};
  std::vector<MenuEntrySeen> seen = ReadMenu(menu);
  ChooseMenuPath(menu, choose);
  QCoreApplication::processEvents();
  return seen;
}

}  // namespace velmo::test

namespace velmo::test {

QPoint TreeLabelPoint(QTreeWidget* tree, QTreeWidgetItem* item) {
  QRect cell = tree->visualItemRect(item);
  int left = cell.left() + 4;
  if (!item->icon(0).isNull()) {
    // A tree whose icon size was never set reports an invalid one, and 16 by 16 is assumed.
    QSize icon = tree->iconSize().isValid() ? tree->iconSize() : QSize(16, 16);
    left += icon.width() + 4;
  }
  int text = QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
  // With the cell at x 20 and a 16 pixel icon the text is taken to start at 44. A text 40 wide
  // gives x 50, six pixels in; one 8 wide gives 48, its middle.
  return {left + std::min(text / 2, 6), cell.center().y()};
}

}  // namespace velmo::test
