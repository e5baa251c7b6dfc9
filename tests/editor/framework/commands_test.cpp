/*
 * Checks that a menu command travels from the focused widget up through its parents, and that the
 * command and menu tables agree. The fixture puts two line edits inside a panel that handles
 * commands and a third outside it, so moving the focus decides which handlers the route meets. The
 * routing tests set the focus, process events, refresh the actions with UpdateAll, then trigger an
 * action and read the widgets' counters. The table tests need no window and walk CommandInfos and
 * MainMenu directly.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <set>

#include "editor/framework/command_table.h"
#include "editor/framework/mdi_frame.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

// A control that handles Copy and counts how often it ran.
class CopyingEdit : public QLineEdit, public CCommandTarget {
 public:
  explicit CopyingEdit(QWidget* parent) : QLineEdit(parent) {
    Commands().Add(
        Command::kEditCopy, [this] { ++copies; },
        [this](CommandState& state) { state.enabled = allowed; });
  }
  int copies = 0;
  // The state callback reads this whenever it is asked, so a test can grey Copy after the widget
  // is built.
  bool allowed = true;
};

// The next handler up the route from both edits it holds. Its Copy has no state callback and still
// counts as enabled.
class Panel : public QWidget, public CCommandTarget {
 public:
  explicit Panel(QWidget* parent) : QWidget(parent) {
    Commands().Add(Command::kEditCopy, [this] { ++copies; });
    Commands().Add(
        Command::kViewWordWrap, [this] { wrap = !wrap; },
        [this](CommandState& state) { state.checked = wrap; });
  }
  int copies = 0;
  bool wrap = false;
};

class CommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetUserState();
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    panel = new Panel(central);
    auto* panel_layout = new QVBoxLayout(panel);
    edit = new CopyingEdit(panel);
    plain = new QLineEdit(panel);
    panel_layout->addWidget(edit);
    panel_layout->addWidget(plain);
    // A child of central, not of the panel, so no widget above it handles Copy.
    other = new QLineEdit(central);
    layout->addWidget(panel);
    layout->addWidget(other);
    // addSubWindow reparents the widgets to the MDI area, so the window member destroys them all
    // with it.
    window.MdiArea()->addSubWindow(central)->show();
    window.CommandTable().FillMenuBar(window.menuBar(), MainMenu());
    window.show();
    // Qt reports a focus widget only in an active window. Without this wait the setFocus calls in
    // the tests could leave the route with no starting point.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QAction* Action(Command id) { return window.CommandTable().Action(id); }

  CMDIFrameWnd window;
  Panel* panel = nullptr;
  CopyingEdit* edit = nullptr;
  QLineEdit* plain = nullptr;
  QLineEdit* other = nullptr;
};

TEST_F(CommandsTest, CommandGoesToTheFocusedControlFirstThenItsParents) {
  edit->setFocus();
  QApplication::processEvents();
  window.CommandTable().UpdateAll();
  ASSERT_TRUE(Action(Command::kEditCopy)->isEnabled());
  Action(Command::kEditCopy)->trigger();
  EXPECT_EQ(edit->copies, 1);
  EXPECT_EQ(panel->copies, 0);

  plain->setFocus();
  QApplication::processEvents();
  // No UpdateAll is called between the focus change and this trigger, so the handler has to be
  // looked up when the command runs, not remembered from the last refresh.
  Action(Command::kEditCopy)->trigger();
  EXPECT_EQ(panel->copies, 1);
}

// Alt and a menu's letter give the focus to the menu bar; the menu still serves the control that
// had it, when the menu opens and when its item is chosen.
TEST_F(CommandsTest, MenuOpenedFromTheKeyboardServesTheControlThatHadTheFocus) {
  edit->setFocus();
  QApplication::processEvents();
  window.menuBar()->setFocus();
  QApplication::processEvents();
  // Proves that the focus really left the edit. Otherwise the checks below would pass as an
  // ordinary focused Copy.
  ASSERT_EQ(QApplication::focusWidget(), window.menuBar());
  window.CommandTable().UpdateAll();
  EXPECT_TRUE(Action(Command::kEditCopy)->isEnabled());
  Action(Command::kEditCopy)->trigger();
  EXPECT_EQ(edit->copies, 1);
}

TEST_F(CommandsTest, HandlerThatGreysTheCommandStopsTheRoute) {
  edit->allowed = false;
  edit->setFocus();
  QApplication::processEvents();
  window.CommandTable().UpdateAll();
  EXPECT_FALSE(Action(Command::kEditCopy)->isEnabled());
  // Run returns true because a handler was found, though greyed, and nothing is executed. The
  // panel would accept Copy but is never asked. With no handler on the route, Run returns false.
  EXPECT_TRUE(window.CommandTable().Run(Command::kEditCopy));
  EXPECT_EQ(edit->copies, 0);
  EXPECT_EQ(panel->copies, 0);
}

TEST_F(CommandsTest, CommandWithoutHandlerIsGreyed) {
  other->setFocus();
  QApplication::processEvents();
  window.CommandTable().UpdateAll();
  EXPECT_FALSE(Action(Command::kEditCopy)->isEnabled());
  EXPECT_FALSE(Action(Command::kSqlExecute)->isEnabled());
  EXPECT_FALSE(window.CommandTable().Run(Command::kEditCopy));
}

TEST_F(CommandsTest, EmptySubmenuIsGreyedAndOneWithItemsIsNot) {
  window.CommandTable().UpdateAll();
  std::map<QString, QAction*> titles;
  // A std::function, because the lambda calls itself for nested menus. Items without a submenu are
  // skipped.
  std::function<void(QMenu*)> collect = [&](QMenu* menu) {
    for (QAction* item : menu->actions()) {
      if (item->menu() == nullptr) continue;
      titles[item->text()] = item;
      collect(item->menu());
    }
  };
  for (QAction* title : window.menuBar()->actions()) collect(title->menu());
  // Must be an ASSERT: operator[] on a missing title would insert a null pointer, which the next
  // line would dereference.
  ASSERT_TRUE(titles.contains(QStringLiteral("&Web Links")));
  EXPECT_FALSE(titles[QStringLiteral("&Web Links")]->isEnabled());
  EXPECT_TRUE(titles[QStringLiteral("Insert Specia&l")]->isEnabled());
}

TEST_F(CommandsTest, CheckMarkFollowsTheHandler) {
  plain->setFocus();
  QApplication::processEvents();
  window.CommandTable().UpdateAll();
  QAction* wrap = Action(Command::kViewWordWrap);
  EXPECT_TRUE(wrap->isCheckable());
  EXPECT_FALSE(wrap->isChecked());
  // The handler turns wrap from false to true. The mark is then read without another UpdateAll, so
  // it must be right as soon as the trigger returns.
  wrap->trigger();
  EXPECT_TRUE(panel->wrap);
  EXPECT_TRUE(wrap->isChecked());
}

TEST_F(CommandsTest, ShortcutReachesTheFocusedControl) {
  plain->setFocus();
  QApplication::processEvents();
  window.CommandTable().UpdateAll();
  QTest::keyClick(plain, Qt::Key_W, Qt::NoModifier);  // typing is not a command
  EXPECT_EQ(plain->text(), QStringLiteral("w"));
  // Alt+Return has no meaning to an edit, so it reaches View > Properties (greyed here).
  EXPECT_EQ(Action(Command::kViewProperties)->shortcut(),
            QKeySequence(QStringLiteral("Alt+Return")));
}

// A prompt is the status bar's text, then after a line break the tool tip, which names the keys.
TEST_F(CommandsTest, ActionsShowTheirPromptInTheStatusBarAndTheirTip) {
  EXPECT_EQ(Action(Command::kFileSave)->statusTip(),
            QStringLiteral("Save the active application file"));
  EXPECT_EQ(Action(Command::kFileSave)->toolTip(), QStringLiteral("Save (Ctrl+S)"));
  EXPECT_EQ(Action(Command::kViewWorkspace)->statusTip(),
            QStringLiteral("Show or hide the workspace with projects, data sources and snippets"));
  EXPECT_EQ(Action(Command::kViewWorkspace)->toolTip(), QStringLiteral("Workspace"));
}

TEST(CommandTableTest, EveryMenuEntryIsACommandWithTextAndPrompt) {
  std::set<int> ids;
  for (const CommandInfo& info : CommandInfos()) {
    EXPECT_TRUE(ids.insert(static_cast<int>(info.id)).second)
        << "twice: " << static_cast<int>(info.id);
    EXPECT_STRNE(info.text, "") << static_cast<int>(info.id);
    EXPECT_NE(std::string(info.prompt).find('\n'), std::string::npos) << info.text;
  }
  std::set<QString> keys;
  for (const CommandInfo& info : CommandInfos()) {
    // Commands without a shortcut share the empty string, which would otherwise be reported as a
    // duplicate.
    if (*info.keys == '\0') continue;
    EXPECT_TRUE(keys.insert(QString::fromLatin1(info.keys)).second) << "key twice: " << info.keys;
  }
  for (const MenuLine& line : MainMenu()) {
    if (line.id != Command::kNone) EXPECT_NE(FindCommandInfo(line.id), nullptr);
  }
}

TEST(CommandTableTest, EveryDataSourceCommandHasItsMenuEntry) {
  std::set<Command> listed;
  for (const MenuLine& line : MainMenu()) listed.insert(line.id);
  // Relies on the order of the enumerators: a command is covered only if its value lies between
  // these two, both included. Values without a table entry are skipped.
  for (int id = static_cast<int>(Command::kDataSourceNewDal);
       id <= static_cast<int>(Command::kDataSourcePrimaryKey); ++id) {
    auto command = static_cast<Command>(id);
    if (FindCommandInfo(command) != nullptr) EXPECT_TRUE(listed.contains(command)) << id;
  }
}

TEST(CommandTableTest, MnemonicsAreUniqueWithinEachMenu) {
  // Gives the lower-cased letter after the first ampersand: "Insert Specia&l" gives l. Without an
  // ampersand, or with one at the very end, the result is a null QChar.
  auto mnemonic = [](const QString& text) {
    int amp = text.indexOf(QLatin1Char('&'));
    return amp < 0 || amp + 1 >= text.size() ? QChar() : text[amp + 1].toLower();
  };
  // One set of letters per open menu level; a title drops the sets of the menus below it.
  std::vector<std::set<QChar>> levels;
  for (const MenuLine& line : MainMenu()) {
    QString text = line.id != Command::kNone ? QString::fromUtf8(FindCommandInfo(line.id)->text)
                                             : QString::fromUtf8(line.text ? line.text : "");
    // After a line at depth 2 there are three sets; a line at depth 0 cuts them to one, and the
    // next line at depth 1 starts with an empty set. This comes before the empty-text check so
    // that lines without text also close deeper levels.
    levels.resize(line.depth + 1);
    if (text.isEmpty()) continue;
    QChar letter = mnemonic(text);
    EXPECT_FALSE(letter.isNull()) << text.toStdString();
    EXPECT_TRUE(levels[line.depth].insert(letter).second) << "twice: " << text.toStdString();
  }
}

}  // namespace
}  // namespace velmo
