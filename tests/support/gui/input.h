#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

class QAbstractButton;
class QComboBox;
class QListWidget;
class QTableWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace velmo::test {

// Presses the left button at a point of `source`, moves with the button held in `steps` steps to
// a point of `target` (another window, or the same one), and releases there. Every event goes to
// the source, as to a window that has captured the mouse; their global positions tell where the
// cursor is. Modifiers (Ctrl for a copy) are held throughout.
void DragWithMouse(QWidget* source, QPoint start, QWidget* target, QPoint end, int steps = 8,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Moves with the left button held to a point of `target`, without pressing or releasing.
void MoveWithButtonHeld(QWidget* source, QWidget* target, QPoint end,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Double-clicks the left button at a point of `widget` as Qt delivers a double click: press,
// release, double click, release. A widget that closes on the way gets no more events.
void DoubleClick(QWidget* widget, QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Opens the combo's list with the mouse and clicks the entry with the text; false when there is
// no such entry or the list did not open or close.
bool ChooseInCombo(QComboBox* combo, const QString& text);

// Types the text key by key, accented letters and other characters without a key of their own
// included.
void TypeText(QWidget* widget, const QString& text);

// The button of a window (a dialog, a page) whose text, without its '&', is the given one; null
// when there is none.
QAbstractButton* FindButton(QWidget* window, const QString& text);
// Clicks that button with the mouse; false when there is none or it is greyed.
bool ClickButton(QWidget* window, const QString& text);

// By object name: replaces the text of a window's line edit as the keyboard does (select all,
// Delete, type), and clicks a button with the mouse; false when there is none (or it is greyed).
bool RetypeNamedEdit(QWidget* window, const char* name, const QString& text);
bool ClickNamedButton(QWidget* window, const char* name);

// Chooses an item of a drop-down list as the user does: opens the list with F4 and clicks the
// item in it (closing the list with Esc when the click left it open). Whether the box then shows
// that item: false for a greyed box or item.
bool ChooseComboItem(QComboBox* box, int index);

// Clicks an item of a list with the mouse (with Ctrl, say, to add it to the selection).
void ClickListItem(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Replaces the text of a table cell as the user does: double-clicks the cell to edit it (unless
// it is being edited already), selects all with Ctrl+A, types the text and presses Enter. Whether
// the cell's item now shows the text.
bool RetypeTableCell(QTableWidget* table, int row, int column, const QString& text);

// Clicks an item of a tree with the mouse (with Ctrl, say, to add it to the selection), once its
// parents are open and it has been scrolled into view.
void ClickTreeItem(QTreeWidget* tree, QTreeWidgetItem* item,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Clicks the tab with the text (without its '&'); false when there is none.
bool ClickTab(QTabWidget* tabs, const QString& text);

// An entry of a context menu as it was offered: its text without '&', whether it could be chosen,
// and the texts of its submenu's entries.
struct MenuEntrySeen {
  QString text;
  bool enabled = false;
  QStringList submenu;
};

// Right-clicks a point of `widget` as the mouse does, through its window, so that the press opens
// the context menu wherever the platform opens it. While the menu is open its entries are read and
// the one at `choose` (entry texts without '&', {"New", "ODBC..."} into a submenu) is chosen with
// the keyboard, or the menu is closed when `choose` is empty or names no enabled entry. What the
// menu offered, separators left out; empty when no menu opened.
std::vector<MenuEntrySeen> RightClickMenu(QWidget* widget, QPoint point,
                                          const QStringList& choose = {});

// Clicks a check box or radio button on its indicator, where a click always reaches it.
void ClickIndicator(QAbstractButton* button);

// Replaces the text of a table cell with one that cannot be typed, such as one with a line break:
// the text is put on the clipboard, the cell opened with a double click (unless it is being
// edited already), its text selected with Ctrl+A and replaced with Ctrl+V, then Enter. Whether
// the cell's item then shows the text.
bool PasteIntoTableCell(QTableWidget* table, int row, int column, const QString& text);

// As DragWithMouse, but the cursor goes through each point of `path` (points of `target`) with
// one move each, as a hand that holds the cursor near an edge moves it by a pixel or so; the
// release comes at the last point. Every event goes to the source.
void DragWithMouseAlong(QWidget* source, QPoint start, QWidget* target,
                        const std::vector<QPoint>& path,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace velmo::test

class QMenuBar;

namespace velmo::test {

// Opens the menu of the menu bar whose title (without '&') is given, with a click on the title.
// While it is open its entries are read, separators and hidden entries left out, and the one at
// `choose` ({"New", "ODBC..."} into a submenu) is chosen with the keyboard, or the menu is closed
// when `choose` is empty or names no enabled entry. What the menu offered; empty when none opened.
std::vector<MenuEntrySeen> ChooseFromMenuBar(QMenuBar* bar, const QString& title,
                                             const QStringList& choose = {});

}  // namespace velmo::test

namespace velmo::test {

// A point on the text of a tree item's label (its first column), where the user presses to drag
// the item: the middle of the text, or a few pixels into it when it is short.
QPoint TreeLabelPoint(QTreeWidget* tree, QTreeWidgetItem* item);

}  // namespace velmo::test
