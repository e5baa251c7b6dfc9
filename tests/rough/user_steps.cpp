/*
 * Turns random numbers from the session into input on the editor's windows. MainWindowStep and
 * InputStep roll a kind of action, gather the widgets that can take it with TargetsOf, and pass
 * them on to be typed into, clicked or dragged; the main window also gets commands, project
 * operations and changes of child window. Input is noted before it is sent, so a fault report
 * names it and the watchdog's clock starts afresh. The choices here draw on the session's one
 * random sequence, so an added, dropped or reordered Pick changes what a seed replays.
 */
#include "tests/rough/user_steps.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <array>

#include "editor/framework/command_table.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/project_view.h"
#include "tests/support/gui/input.h"

namespace velmo::rough {
namespace {

// Keys a user presses on their own: editing, moving, confirming, and the editor's shortcuts that
// stay inside the program (no key here quits it).
constexpr std::array kKeys{
    Qt::Key_Return,    Qt::Key_Enter,  Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Escape,
    Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left,  Qt::Key_Right,   Qt::Key_Up,
    Qt::Key_Down,      Qt::Key_Home,   Qt::Key_End,   Qt::Key_PageUp,  Qt::Key_PageDown,
    Qt::Key_F2,        Qt::Key_F4,     Qt::Key_Space, Qt::Key_Insert,  Qt::Key_A,
    Qt::Key_C,         Qt::Key_V,      Qt::Key_X,     Qt::Key_Z,       Qt::Key_N,
    Qt::Key_S,         Qt::Key_F,      Qt::Key_H,     Qt::Key_W,       Qt::Key_Q,
};

// Fragments of what a web developer types: names, tags, SQL, quotes, numbers, other scripts.
constexpr std::array kFragments{
    "customers",
    "Name",
    "<@VAR name=x>",
    "@@id",
    "<@ARG id>",
    "'",
    "\"",
    "\\",
    "100",
    "-1",
    "3.5",
    "SELECT * FROM customers",
    "a b",
    "\u00e9t\u00e9",
    "\u20ac",
    "\u00a5",
    "<b>",
    "</@IF>",
    "%",
    "_",
    "~|",
    "C:\\temp\\x.vaf",
    "../x",
    "\r\n",
    "\t",
    "0x7fffffff",
};

// The kinds of widget worth aiming at. Plain containers, labels and frames are left out, or most
// of the input would land where nothing reacts.
bool Aimable(QWidget* widget) {
  return qobject_cast<QAbstractItemView*>(widget) != nullptr ||
         qobject_cast<QAbstractButton*>(widget) != nullptr ||
         qobject_cast<QLineEdit*>(widget) != nullptr ||
         qobject_cast<QTextEdit*>(widget) != nullptr ||
         qobject_cast<QPlainTextEdit*>(widget) != nullptr ||
         qobject_cast<QComboBox*>(widget) != nullptr ||
         qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
         qobject_cast<QTabBar*>(widget) != nullptr ||
         qobject_cast<QMdiSubWindow*>(widget) != nullptr;
}

// Item views and text editors can be the start of a drag, and so can a tool button, but only one
// that sits directly on a toolbar.
bool Draggable(QWidget* widget) {
  if (qobject_cast<QAbstractItemView*>(widget) != nullptr) return true;
  if (qobject_cast<QTextEdit*>(widget) != nullptr) return true;
  if (qobject_cast<QPlainTextEdit*>(widget) != nullptr) return true;
  return qobject_cast<QToolButton*>(widget) != nullptr &&
         qobject_cast<QToolBar*>(widget->parentWidget()) != nullptr;
}

}  // namespace

// Collects the widgets below the given windows that can take input now. The windows themselves are
// not among them, as findChildren returns descendants only. The list may be empty, and it holds
// plain pointers, so it serves for one step and must be gathered again after input that may delete
// widgets.
std::vector<QWidget*> TargetsOf(const std::vector<QWidget*>& windows) {
  std::vector<QWidget*> targets;
  for (QWidget* window : windows) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      // A widget without area has no point to click, so an empty one is dropped along with the
      // hidden and disabled.
      if (!widget->isVisible() || !widget->isEnabled() || widget->width() <= 0 ||
          widget->height() <= 0) {
        continue;
      }
      // A dialog that a step opened is driven on its own, and menus by whoever opened them.
      if (widget->window() != window && widget->window()->isModal()) continue;
      if (qobject_cast<QMenu*>(widget->window()) != nullptr) continue;
      if (Aimable(widget)) targets.push_back(widget);
    }
  }
  return targets;
}

// One roll below 100 is cut into bands: 21 for commands, 3 for the project, 3 for tool buttons, 1
// for changing the child window, then 20 for keys, 12 for text, 22 for clicks and 18 for drags. A
// roll of 50, for example, types text. The bounds are cumulative, so widening one band narrows the
// next.
void UserSteps::MainWindowStep(CMainFrame& frame) {
  int kind = session_.Pick(100);
  if (kind < 21) return RunCommand(frame);
  if (kind < 24) return ProjectStep(frame);
  if (kind < 27) return ClickChildToolButton(frame);
  if (kind < 28) return ActivateChild(frame);
  std::vector<QWidget*> targets = TargetsOf({&frame});
  // The four kinds below pick from the list and need at least one widget in it.
  if (targets.empty()) return RunCommand(frame);
  if (kind < 48) return PressKey(targets);
  if (kind < 60) return TypeText(targets);
  if (kind < 82) return Click(targets);
  return Drag(targets);
}

// The same for a dialog, without commands: 30 for keys, 25 for text, 37 for clicks and 8 for
// drags. With nothing to aim at it does nothing, and the caller finishes the dialog.
void UserSteps::InputStep(QWidget& window) {
  std::vector<QWidget*> targets = TargetsOf({&window});
  if (targets.empty()) return;
  int kind = session_.Pick(100);
  if (kind < 30) return PressKey(targets);
  if (kind < 55) return TypeText(targets);
  if (kind < 92) return Click(targets);
  return Drag(targets);
}

void UserSteps::RunCommand(CMainFrame& frame) {
  CCommandTable& table = frame.CommandTable();
  std::vector<const CommandInfo*> enabled;
  for (const CommandInfo& info : CommandInfos()) {
    // Quitting ends the run; a run ends on its own count.
    if (info.id == Command::kAppExit) continue;
    // The state of each command is asked for anew, since the step before may have changed it. The
    // pointers kept here refer to the entries of the command table's own list, which must stay in
    // place until one is run.
    if (table.Update(info.id).enabled) enabled.push_back(&info);
  }
  if (enabled.empty()) return;
  const CommandInfo* chosen = session_.PickFrom(enabled);
  session_.Note(std::string("command ") + std::to_string(static_cast<int>(chosen->id)) + " " +
                chosen->text);
  (void)table.Run(chosen->id);
}

// In 15 of 100 cases files are dropped; otherwise a command from a fixed list is run, often after
// a fresh choice of files in the tree. Adding files stands in the list twice and so comes up in 2
// of 8 picks.
void UserSteps::ProjectStep(CMainFrame& frame) {
  if (session_.Chance(15)) return DropFiles(frame);
  if (session_.Chance(60)) SelectProjectFiles(frame);
  static constexpr std::array kProjectCommands{
      Command::kFileNewProject,
      Command::kFileOpenProject,
      Command::kFileAddFilesToProject,
      Command::kFileAddFilesToProject,
      Command::kFileSaveProject,
      Command::kFileCloseProject,
      Command::kFileRemoveFilesFromProject,
      Command::kProjectOpenSelected,
  };
  Command id = kProjectCommands[static_cast<size_t>(
      session_.Pick(static_cast<int>(kProjectCommands.size())))];
  CCommandTable& table = frame.CommandTable();
  // A disabled command ends the step without being counted; the selection made above stays.
  if (!table.Update(id).enabled) return;
  const CommandInfo* info = FindCommandInfo(id);
  ++project_operations_;
  session_.Note("project command " + std::to_string(static_cast<int>(id)) + " " +
                (info != nullptr ? info->text : ""));
  (void)table.Run(id);
}

void UserSteps::SelectProjectFiles(CMainFrame& frame) {
  CProjectView* project = frame.ProjectView();
  if (project == nullptr || project->RootItem() == nullptr) return;
  QTreeWidgetItem* root = project->RootItem();
  // Each choice starts from nothing selected. The root is selected in 10 of 100 cases, on top of
  // the files, so commands also meet a mixed selection. Choosing no file at all is possible too.
  project->clearSelection();
  if (session_.Chance(10)) root->setSelected(true);
  int chosen = 0;
  for (int i = 0; i < root->childCount(); ++i) {
    if (session_.Chance(40)) {
      root->child(i)->setSelected(true);
      ++chosen;
    }
  }
  session_.Note("project files chosen: " + std::to_string(chosen));
}

// Drops one to three files from the scratch folder on the project tree or the MDI area, by sending
// the drag events straight to the target. No real drag takes place, so no nested drag loop has to
// be steered.
void UserSteps::DropFiles(CMainFrame& frame) {
  QDir folder(QString::fromStdString(session_.Folder().string()));
  QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Name);
  if (files.isEmpty()) return;
  QList<QUrl> urls;
  int count = 1 + session_.Pick(3);
  for (int i = 0; i < count; ++i) {
    // Picks are independent, so the same file may appear twice in one drop.
    urls << QUrl::fromLocalFile(
        files[session_.Pick(static_cast<int>(files.size()))].absoluteFilePath());
  }
  CProjectView* project = frame.ProjectView();
  // The events go to the viewport, which is where a scroll area receives drops. Without a visible
  // project tree the MDI area is always the target.
  QWidget* target = project != nullptr && project->isVisible() && session_.Chance(70)
                        ? project->viewport()
                        : frame.MdiArea()->viewport();
  session_.Note("drop " + std::to_string(urls.size()) + " files on " +
                (target == frame.MdiArea()->viewport() ? "the window" : "the project"));
  QMimeData data;
  data.setUrls(urls);
  const QPointF at = QRectF(target->rect()).center();
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // Qt delivers a drop only to a widget that accepted the drag, so a refusal ends the operation
  // here, uncounted.
  if (!enter.isAccepted()) return;
  ++project_operations_;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

// Picks among the usable tool buttons of the active child window. Without a child or a button it
// runs a command, so the step is not lost.
void UserSteps::ClickChildToolButton(CMainFrame& frame) {
  QMdiSubWindow* child = frame.MdiArea()->activeSubWindow();
  if (child == nullptr) return RunCommand(frame);
  std::vector<QToolButton*> buttons;
  for (QToolButton* button : child->findChildren<QToolButton*>()) {
    if (button->isVisible() && button->isEnabled()) buttons.push_back(button);
  }
  if (buttons.empty()) return RunCommand(frame);
  QToolButton* button = session_.PickFrom(buttons);
  session_.Note("tool button \"" + button->text().toStdString() + "\" of " +
                child->windowTitle().toStdString());
  QTest::mouseClick(button, Qt::LeftButton);
}

void UserSteps::ActivateChild(CMainFrame& frame) {
  QList<QMdiSubWindow*> children = frame.MdiArea()->subWindowList();
  if (children.isEmpty()) return;
  QMdiSubWindow* child = children[session_.Pick(static_cast<int>(children.size()))];
  session_.Note("activate " + child->windowTitle().toStdString());
  // Goes through the MDI area and not through a click, so a child hidden behind others can be
  // chosen as well.
  frame.MdiArea()->setActiveSubWindow(child);
}

// Mostly stays with the widget that has the focus, so that several keys and texts in a row reach
// one field as real typing would. The focus must be among the given widgets, or keys could go to
// another window. Otherwise a random one is given the focus. The list must not be empty.
QWidget* UserSteps::FocusTarget(const std::vector<QWidget*>& widgets) {
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && session_.Chance(75) &&
      std::find(widgets.begin(), widgets.end(), focus) != widgets.end()) {
    return focus;
  }
  QWidget* widget = widgets[static_cast<size_t>(session_.Pick(static_cast<int>(widgets.size())))];
  widget->setFocus(Qt::MouseFocusReason);
  return widget;
}

void UserSteps::PressKey(const std::vector<QWidget*>& widgets) {
  QWidget* widget = FocusTarget(widgets);
  Qt::Key key = kKeys[static_cast<size_t>(session_.Pick(static_cast<int>(kKeys.size())))];
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  // Of ten rolls, 0 to 2 add Ctrl, 3 adds Shift, 4 adds both, and 5 to 9 leave the key plain.
  int roll = session_.Pick(10);
  if (roll < 3) modifiers = Qt::ControlModifier;
  if (roll == 3) modifiers = Qt::ShiftModifier;
  if (roll == 4) modifiers = Qt::ControlModifier | Qt::ShiftModifier;
  session_.Note(
      "key " +
      QKeySequence(static_cast<int>(key) | static_cast<int>(modifiers)).toString().toStdString() +
      " on " + widget->metaObject()->className());
  QTest::keyClick(widget, key, modifiers);
}

// Joins one to three pieces, each a fragment from the table or 1 to 12 random characters. No piece
// is empty, so the text never is.
QString UserSteps::RandomText() {
  QString text;
  int pieces = 1 + session_.Pick(3);
  for (int i = 0; i < pieces; ++i) {
    if (session_.Chance(50)) {
      text += QString::fromUtf8(
          kFragments[static_cast<size_t>(session_.Pick(static_cast<int>(kFragments.size())))]);
    } else {
      int length = 1 + session_.Pick(12);
      // Space plus 0 to 94 covers printable ASCII, from the space (32) to the tilde (126).
      for (int j = 0; j < length; ++j) text += QChar(' ' + session_.Pick(95));
    }
  }
  // Now and then more than a field holds.
  if (session_.Chance(3)) text = text.repeated(1 + 400 / static_cast<int>(text.size() + 1));
  return text;
}

void UserSteps::TypeText(const std::vector<QWidget*>& widgets) {
  QWidget* widget = FocusTarget(widgets);
  QString text = RandomText();
  session_.Note("type \"" + text.left(40).toStdString() + "\" into " +
                widget->metaObject()->className());
  // One character at a time: a Return or Tab among them may close the window typed into.
  QPointer<QWidget> alive(widget);
  for (QChar character : text) {
    if (alive == nullptr || !alive->isVisible()) break;
    // A carriage return and a line feed each press Return, so the fragment that holds both presses
    // it twice.
    if (character == QLatin1Char('\r') || character == QLatin1Char('\n')) {
      QTest::keyClick(widget, Qt::Key_Return);
    } else if (character == QLatin1Char('\t')) {
      QTest::keyClick(widget, Qt::Key_Tab);
    } else if (character.unicode() < 0x80) {
      QTest::keyClick(widget, static_cast<char>(character.unicode()));
    } else {
      // Characters beyond ASCII have no key to look up here, so they are sent as the text of an
      // unknown key.
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                          Qt::NoModifier);
    }
  }
}

// Item views and text editors take mouse input on their viewport, and a position within them
// counts from the viewport's corner. Points from PointIn are therefore only valid for the widget
// that this returns.
QWidget* UserSteps::Receiver(QWidget* widget) {
  if (auto* view = qobject_cast<QAbstractScrollArea*>(widget)) return view->viewport();
  return widget;
}

// Gives a point in the coordinates of the widget's receiver. For an item view it is mostly the
// middle of a visible cell, as a blind point would often miss the items; in the other cases, and
// when no cell is in sight, it is any point, blank areas included.
QPoint UserSteps::PointIn(QWidget* widget) {
  QWidget* receiver = Receiver(widget);
  if (auto* view = qobject_cast<QAbstractItemView*>(widget);
      view != nullptr && view->model() != nullptr && session_.Chance(80)) {
    std::vector<QRect> shown;
    std::vector<QModelIndex> pending{QModelIndex()};
    // Walks the model with a stack instead of recursion. The caps on rows, columns and rectangles
    // keep a large model from using up the step's time. The limit of 300 is tested between parents
    // only, so one parent with many cells can take the list past it.
    while (!pending.empty() && shown.size() < 300) {
      QModelIndex parent = pending.back();
      pending.pop_back();
      int rows = std::min(view->model()->rowCount(parent), 200);
      int columns = std::min(view->model()->columnCount(parent), 8);
      for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
          QModelIndex index = view->model()->index(row, column, parent);
          QRect rect = view->visualRect(index);
          // Items that are not laid out, such as those under a collapsed branch, have no valid
          // rectangle, and those scrolled away do not meet the viewport.
          if (rect.isValid() && receiver->rect().intersects(rect)) shown.push_back(rect);
          // Children hang from the first column by Qt's convention; asking the other columns too
          // could visit a branch more than once.
          if (column == 0 && view->model()->hasChildren(index)) pending.push_back(index);
        }
      }
    }
    // Cutting the cell to the viewport first keeps the point on screen: a cell from x 80 to 139 in
    // a viewport ending at 99 becomes 80 to 99, with its middle at 89.
    if (!shown.empty()) return session_.PickFrom(shown).intersected(receiver->rect()).center();
  }
  // The braces fix the order of the two picks, x before y; arguments in parentheses could be
  // evaluated either way and would break replay. The lower bound of 1 keeps Pick valid for a
  // receiver without width or height.
  return {session_.Pick(std::max(1, receiver->width())),
          session_.Pick(std::max(1, receiver->height()))};
}

void UserSteps::Click(const std::vector<QWidget*>& widgets) {
  QWidget* widget = widgets[static_cast<size_t>(session_.Pick(static_cast<int>(widgets.size())))];
  QWidget* receiver = Receiver(widget);
  QPoint at = PointIn(widget);
  // Of twenty rolls, 0 and 1 are right clicks, 3 is a click with Ctrl, 4 to 6 are double clicks,
  // and the rest are plain left clicks.
  int roll = session_.Pick(20);
  Qt::MouseButton button = roll < 2 ? Qt::RightButton : Qt::LeftButton;
  Qt::KeyboardModifiers modifiers = roll == 3 ? Qt::ControlModifier : Qt::NoModifier;
  bool twice = roll >= 4 && roll < 7;
  session_.Note(std::string(twice                       ? "double click"
                            : button == Qt::RightButton ? "right click"
                                                        : "click") +
                " on " + widget->metaObject()->className() + " at " + std::to_string(at.x()) + "," +
                std::to_string(at.y()));
  if (twice) {
    QTest::mouseDClick(receiver, button, modifiers, at);
  } else {
    QTest::mouseClick(receiver, button, modifiers, at);
  }
}

// The source must be draggable, while the target is any widget of the list, the source itself
// included. Without a source the step becomes a click.
void UserSteps::Drag(const std::vector<QWidget*>& widgets) {
  std::vector<QWidget*> sources;
  for (QWidget* widget : widgets) {
    if (Draggable(widget)) sources.push_back(widget);
  }
  if (sources.empty()) return Click(widgets);
  QWidget* source = session_.PickFrom(sources);
  QWidget* target = widgets[static_cast<size_t>(session_.Pick(static_cast<int>(widgets.size())))];
  // Both points are fixed before the mouse moves, each in its own receiver's coordinates, so they
  // are handed over together with those receivers.
  QPoint start = PointIn(source);
  QPoint end = PointIn(target);
  Qt::KeyboardModifiers modifiers = session_.Chance(15) ? Qt::ControlModifier : Qt::NoModifier;
  session_.Note(std::string("drag from ") + source->metaObject()->className() + " to " +
                target->metaObject()->className());
  test::DragWithMouse(Receiver(source), start, Receiver(target), end, 3 + session_.Pick(6),
                      modifiers);
}

}  // namespace velmo::rough
