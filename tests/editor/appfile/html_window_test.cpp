/*
 * Checks which bytes an HTML window reads from and writes to an action or a snippet, and how its
 * title, context menu and snippet insertion behave. Most tests put raw bytes into an action with
 * SetResults, open the text, type into it and compare the bytes read back from the saved file. The
 * snippet tests go through the snippet tree instead, where a snippet must be picked before a
 * command can edit it. The column name test at the end works on a plain document and opens no
 * window.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QTest>

#include "core/text.h"
#include "editor/appfile/html_window.h"
#include "editor/common/snippet.h"
#include "editor/controls/smart_edit.h"
#include "editor/shell/snippet_view.h"
#include "model/actions/search_specification.h"
#include "model/query_specification.h"
#include "tests/editor/appfile/appfile_fixture.h"
#include "tests/editor/appfile/html_window_fixture.h"
#include "tests/support/gui/input.h"

namespace velmo::test {
namespace {

using HtmlWindowTest = AppFileTest;

// A failed ASSERT leaves only this helper. The calling test is marked as failed but goes on with
// the action as it was.
void SetResults(CActionItem& item, const std::string& bytes) {
  ASSERT_TRUE(WriteActionHtml(item, kHtmlResults, bytes));
}

// EXPECT is used because ASSERT cannot stand in a function that returns a value. After a failed
// read the caller gets whatever the string holds.
std::string Results(const CActionItem& item) {
  std::string bytes;
  EXPECT_TRUE(ReadActionHtml(item, kHtmlResults, bytes));
  return bytes;
}

using HtmlWindowEditingTest = HtmlWindowInEditorTest;

// The text starts out empty, so there is no stored encoding to keep, and the typed letters are
// saved as UTF-8 although both accented ones would fit Windows-1252.
TEST_F(HtmlWindowEditingTest, TypedHtmlIsSavedWithBareCarriageReturnsWhileTheWindowIsOpen) {
  CWinQueryDocument* file = NewFile();
  ASSERT_NE(file, nullptr);
  CActionItem* action = file->Tree().InsertNew(kActionResults, "Show", file->Tree().Root(), 0);
  CHTMLWindow* window = OpenText(file, action, Command::kAttrResultsHtml, kHtmlResults);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(action->FindWindow(kHtmlResults), window);

  TypeText(window->Edit(), QString::fromUtf8("Café"));
  QTest::keyClick(window->Edit(), Qt::Key_Return);
  TypeText(window->Edit(), "<@VAR total>");
  QTest::keyClick(window->Edit(), Qt::Key_Return);
  TypeText(window->Edit(), QString::fromUtf8("Ünd"));
  // Both the file's modified flag and the action's presence bit are expected from the typing
  // alone, before any save.
  EXPECT_TRUE(file->IsModified());
  EXPECT_TRUE(action->Flags() & kFlagResultsHtml);

  // The window is still open here, so saving must pick up its text without waiting for the close.
  Save("typed.vaf");
  EXPECT_FALSE(file->IsModified());
  EXPECT_EQ(SavedResults("typed.vaf", "Show"), "Caf\xC3\xA9\r<@VAR total>\r\xC3\x9Cnd");
  ASSERT_TRUE(Run(Command::kFileClose));
  QCoreApplication::processEvents();
  EXPECT_EQ(action->FindWindow(kHtmlResults), nullptr);
  CloseFiles();
}

// The stored literal is split behind its first escape because the letter b after it would
// otherwise be read as one more hex digit.
TEST_F(HtmlWindowEditingTest, UneditedTextIsNeverWrittenBack) {
  // Windows-1252 with a no-break space, mixed line ends: not one byte may change.
  const std::string stored =
      "a\xA0"
      "b\r\nc\nd\r\t<@COL 1>\r";
  CWinQueryDocument* file = NewFile();
  ASSERT_NE(file, nullptr);
  CActionItem* action = file->Tree().InsertNew(kActionResults, "Show", file->Tree().Root(), 0);
  SetResults(*action, stored);
  Save("unedited.vaf");
  // This first round trip shows that saving and reading alone keep the bytes, so a later
  // difference can only come from the window.
  ASSERT_EQ(SavedResults("unedited.vaf", "Show"), stored);
  ASSERT_NE(OpenText(file, action, Command::kAttrResultsHtml, kHtmlResults), nullptr);
  EXPECT_FALSE(file->IsModified());
  // Saved with the window open, and again after it closed.
  QFile::remove(dir_.filePath("unedited.vaf"));
  ASSERT_TRUE(Run(Command::kFileSave));
  EXPECT_EQ(SavedResults("unedited.vaf", "Show"), stored);
  ASSERT_TRUE(Run(Command::kFileClose));
  QCoreApplication::processEvents();
  // Deleted once more, now to check what the close of the window left in the action.
  QFile::remove(dir_.filePath("unedited.vaf"));
  ASSERT_TRUE(Run(Command::kFileSave));
  EXPECT_EQ(SavedResults("unedited.vaf", "Show"), stored);
  CloseFiles();
}

TEST_F(HtmlWindowEditingTest, EditedWindows1252TextStaysWindows1252WhenItFits) {
  struct Case {
    const char* typed;
    std::string expected;
  };
  const Case cases[] = {
      {"\xC3\xA8", "caf\xE9\r\xE8"},                  // è fits Windows-1252
      {"\xE2\x82\xAC", "caf\xE9\r\x80"},              // so does the euro sign
      {"\xE2\x86\x92", "caf\xC3\xA9\r\xE2\x86\x92"},  // an arrow does not: UTF-8
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CWinQueryDocument* file = NewFile();
    ASSERT_NE(file, nullptr);
    CActionItem* action = file->Tree().InsertNew(kActionResults, "Show", file->Tree().Root(), 0);
    // The byte E9 followed by a carriage return is not valid UTF-8, which marks the stored text as
    // Windows-1252.
    SetResults(*action, "caf\xE9\r");
    CHTMLWindow* window = OpenText(file, action, Command::kAttrResultsHtml, kHtmlResults);
    ASSERT_NE(window, nullptr);
    // The caret goes behind the final carriage return, so the typed character starts a second
    // line.
    QTest::keyClick(window->Edit(), Qt::Key_End, Qt::ControlModifier);
    TypeText(window->Edit(), QString::fromUtf8(c.typed));
    std::string name = "case" + std::to_string(++n) + ".vaf";
    Save(name.c_str());
    // In the arrow's case the whole text changes its encoding: the stored letter turns from E9
    // into C3 A9, so the result never mixes the two encodings.
    EXPECT_EQ(SavedResults(name.c_str(), "Show"), c.expected);
    CloseFiles();
  }
}

TEST_F(HtmlWindowEditingTest, PresenceBitFollowsTheTextAndTheEditMarksItsOwnActionsParents) {
  CWinQueryDocument* file = NewFile();
  ASSERT_NE(file, nullptr);
  CActionTreeModel& tree = file->Tree();
  CActionItem* group = tree.InsertNew(kActionGroup, "Group", tree.Root(), 0);
  CActionItem* action = tree.InsertNew(kActionScript, "Run", group, 0);
  CActionItem* other_group = tree.InsertNew(kActionGroup, "Other", tree.Root(), 1);
  tree.InsertNew(kActionResults, "Elsewhere", other_group, 0);
  // The bit is cleared first so that finding it set later can only be the work of the typing.
  action->ClearFlags(kFlagNoResultsHtml);
  Save("bits.vaf");
  // Building the tree may have marked the groups, so both marks are reset after the save. From
  // here on only the edit can set them.
  group->changed = other_group->changed = false;

  CHTMLWindow* window = OpenText(file, action, Command::kAttrNoResultsHtml, kHtmlNoResults);
  ASSERT_NE(window, nullptr);
  TypeText(window->Edit(), "x");
  // The bit is checked after a single keystroke with no save between, and again after Backspace
  // has emptied the text. It follows the content, not the fact that an edit took place.
  EXPECT_TRUE(action->Flags() & kFlagNoResultsHtml);
  EXPECT_TRUE(file->IsModified());
  EXPECT_TRUE(group->changed);
  // The mark climbs from the edited action to its own group; a sibling group stays untouched.
  EXPECT_FALSE(other_group->changed);
  QTest::keyClick(window->Edit(), Qt::Key_Backspace);
  EXPECT_FALSE(action->Flags() & kFlagNoResultsHtml);
  CloseFiles();
}

TEST_F(HtmlWindowEditingTest, ReloadingAnEmptiedTextClearsTheControl) {
  CWinQueryDocument* file = NewFile();
  ASSERT_NE(file, nullptr);
  CActionItem* action = file->Tree().InsertNew(kActionResults, "Show", file->Tree().Root(), 0);
  SetResults(*action, "old\rtext");
  file->SetModifiedFlag(false);
  CHTMLWindow* window = OpenText(file, action, Command::kAttrResultsHtml, kHtmlResults);
  ASSERT_NE(window, nullptr);
  ASSERT_FALSE(window->Edit()->Text().isEmpty());
  // The text is emptied in the action, behind the open window. RefreshWindows then has to clear
  // the control, and not take an empty text as nothing to load.
  SetResults(*action, "");
  action->RefreshWindows();
  EXPECT_TRUE(window->Edit()->Text().isEmpty());
  ASSERT_TRUE(Run(Command::kFileClose));
  QCoreApplication::processEvents();
  // The close must not write the old text back, and the reload must not count as an edit.
  EXPECT_EQ(Results(*action), "");
  EXPECT_FALSE(file->IsModified());
  CloseFiles();
}

TEST_F(HtmlWindowEditingTest, TitlesNameTheFileTheActionAndTheText) {
  CWinQueryDocument* file = NewFile();
  ASSERT_NE(file, nullptr);
  CActionItem* results = file->Tree().InsertNew(kActionResults, "Show", file->Tree().Root(), 0);
  CActionItem* search = file->Tree().InsertNew(kActionSearch, "Find", file->Tree().Root(), 1);
  // Saved first because the titles begin with the file's name.
  Save("shop.vaf");
  struct Case {
    CActionItem* item;
    Command command;
    int kind;
    std::string expected;
  };
  // For a results action the Results text is the main one and its title ends with the action's
  // name. Its Error text, and the Results text of a search, add the name of the text, with two
  // spaces before HTML.
  const Case cases[] = {
      {results, Command::kAttrResultsHtml, kHtmlResults, "shop.vaf : Show"},
      {results, Command::kAttrErrorHtml, kHtmlError, "shop.vaf : Show : Error  HTML"},
      {search, Command::kAttrResultsHtml, kHtmlResults, "shop.vaf : Find : Results  HTML"},
  };
  for (const Case& c : cases) {
    CHTMLWindow* window = OpenText(file, c.item, c.command, c.kind);
    ASSERT_NE(window, nullptr) << c.expected;
    EXPECT_EQ(window->Title().toStdString(), c.expected);
    // Each window is closed before the next opens, so the close command always meets the window
    // under test.
    ASSERT_TRUE(Run(Command::kFileClose));
    QCoreApplication::processEvents();
  }
  // Opening a text writes nothing of it.
  std::string unused;
  EXPECT_FALSE(ReadActionHtml(*search, kHtmlFormHeader, unused));
  CloseFiles();
}

// A snippet of My Snippets, made there and shown in the snippet tree.
class HtmlSnippetWindowTest : public HtmlWindowInEditorTest {
 protected:
  CSnippetView& Snippets() { return *Frame().SnippetView(); }
  CSnippetItem* MakeSnippet(const char* name, const std::string& text) {
    return Snippets().CreateSnippet(Snippets().MySnippetsPath(), name, text);
  }
  // Clicks the snippet in the tree on its tab, as the user picks it.
  void Pick(CSnippetItem* item) {
    // The click lands in the main window, which the window manager activates.
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    Frame().ShowDockingBar(Frame().WorkspaceBar(), true);
    ASSERT_TRUE(ClickTab(Frame().WorkspaceBar()->Tabs(), "Snippets"));
    ClickTreeItem(&Snippets(), item);
  }
  // Snippet > Edit on the picked snippet.
  CHTMLWindow* Edit(CSnippetItem* item) {
    // The edit command works on the snippet picked in the tree, so the pick has to come first.
    Pick(item);
    EXPECT_TRUE(Run(Command::kSnippetEdit));
    // The cast gives null for a window of another type; the callers check the result before using
    // it.
    return qobject_cast<CHTMLWindow*>(item->Snippet()->EditorWindow());
  }
};

TEST_F(HtmlSnippetWindowTest, SnippetWindowWithoutFileEditsAndCannotSaveTheFile) {
  CSnippetItem* item = MakeSnippet("Bold", "<b>\xA5</b>");
  ASSERT_NE(item, nullptr);
  CHTMLWindow* window = Edit(item);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Kind(), kHtmlSnippet);
  // A snippet window belongs to no application file, so there is nothing for File > Save to act
  // on.
  EXPECT_FALSE(Enabled(Command::kFileSave));
  QTest::keyClick(window->Edit(), Qt::Key_End, Qt::ControlModifier);
  TypeText(window->Edit(), "!");
  ASSERT_TRUE(Run(Command::kFileClose));
  QCoreApplication::processEvents();
  // The close writes the text back into the snippet. The placeholder keeps its single byte A5 and
  // the typed character follows it.
  EXPECT_EQ(item->Snippet()->GetText(), "<b>\xA5</b>!");
}

TEST_F(HtmlSnippetWindowTest, AnInsertedSnippetWrapsTheSelectionOrLeavesTheCaretAtItsPlaceholder) {
  const std::string yen = "\xA5";
  struct Case {
    int from, to;  // the selection before
    std::string snippet;
    QString text;
    int caret;  // where the caret ends
  };
  // Starting from xy, a caret at 1 plus the 3 characters of the opening tag gives 4. In the second
  // case the line end counts as one character in the control, so 1 + 3 + 1 gives 5. With xy
  // selected, the selection takes the placeholder's place and the caret ends at 3 + 2 + 4 = 9.
  // Without a placeholder it ends behind the insertion, at 1 + 5 = 6.
  const Case cases[] = {
      {1, 1, "<b>" + yen + "</b>", "x<b></b>y", 4},
      {1, 1, "<p>\r\n" + yen + "\r\n</p>", "x<p>\n\n</p>y", 5},
      {0, 2, "<b>" + yen + "</b>", "<b>xy</b>", 9},  // after what was inserted
      {1, 1, "plain", "xplainy", 6},
  };
  CWinQueryDocument* file = NewFile();
  ASSERT_NE(file, nullptr);
  CActionItem* action = file->Tree().InsertNew(kActionResults, "Show", file->Tree().Root(), 0);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.snippet);
    CSnippetItem* item = MakeSnippet(("s" + std::to_string(++n)).c_str(), c.snippet);
    ASSERT_NE(item, nullptr);
    CHTMLWindow* window = OpenText(file, action, Command::kAttrResultsHtml, kHtmlResults);
    ASSERT_NE(window, nullptr);
    window->Edit()->setFocus();
    // The action's window stays open from case to case, so everything is selected and overwritten
    // to start each one from xy again.
    QTest::keyClick(window->Edit(), Qt::Key_A, Qt::ControlModifier);
    TypeText(window->Edit(), "xy");
    // The selection made with the keys: Home, then Shift+Right as far as it reaches.
    QTest::keyClick(window->Edit(), Qt::Key_Home);
    for (int i = 0; i < c.from; ++i) QTest::keyClick(window->Edit(), Qt::Key_Right);
    // When from equals to, this loop does not run and only a caret is left, with no selection.
    for (int i = c.from; i < c.to; ++i) {
      QTest::keyClick(window->Edit(), Qt::Key_Right, Qt::ShiftModifier);
    }
    // A double click on the snippet inserts it into the HTML window in front.
    Pick(item);
    DoubleClick(Snippets().viewport(), Snippets().visualItemRect(item).center());
    EXPECT_EQ(window->Edit()->toPlainText(), c.text);
    EXPECT_EQ(window->Edit()->textCursor().position(), c.caret);
  }
  CloseFiles();
}

TEST_F(HtmlSnippetWindowTest, OnlyASnippetWindowsContextMenuEndsWithInsertPlaceholder) {
  CWinQueryDocument* file = NewFile();
  ASSERT_NE(file, nullptr);
  CActionItem* action = file->Tree().InsertNew(kActionResults, "Show", file->Tree().Root(), 0);
  SetResults(*action, "ab");
  // With an empty clipboard Paste must appear greyed, whatever the clipboard held before the test.
  QApplication::clipboard()->clear();
  CHTMLWindow* window = OpenText(file, action, Command::kAttrResultsHtml, kHtmlResults);
  ASSERT_NE(window, nullptr);
  std::vector<MenuEntrySeen> entries = RightClickMenu(window->Edit()->viewport(), {5, 5});
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().text, "Insert Meta Tag...");

  CSnippetItem* item = MakeSnippet("Pair", "ab");
  ASSERT_NE(item, nullptr);
  CHTMLWindow* snippet = Edit(item);
  ASSERT_NE(snippet, nullptr);
  // Selects the first letter, which enables Cut, Copy and Delete and gives Insert Placeholder
  // something to replace.
  QTest::keyClick(snippet->Edit(), Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(snippet->Edit(), Qt::Key_Right, Qt::ShiftModifier);
  // The last argument names the entry to choose, so the call both records the menu and carries out
  // the command.
  entries = RightClickMenu(snippet->Edit()->viewport(), {5, 5}, {"Insert Placeholder"});
  QStringList texts;
  for (const MenuEntrySeen& entry : entries) {
    texts << entry.text + (entry.enabled ? "" : " (greyed)");
  }
  // Undo is greyed because nothing has been edited yet when the menu opens.
  EXPECT_EQ(texts, (QStringList{"Undo (greyed)", "Cut", "Copy", "Paste (greyed)", "Delete",
                                "Select All", "Insert Meta Tag...", "Insert Placeholder"}));
  // The placeholder replaced the selected a, and the b after it stayed.
  EXPECT_EQ(snippet->Edit()->toPlainText(), QString(kSelectionPlaceholder) + "b");
  CloseFiles();
}

// Inserted the way a snippet is, the replacement would have its placeholder exchanged for the
// selected a, and the text would stay xay. Replace has to put in the character itself.
TEST_F(HtmlWindowEditingTest, AReplacementHoldingThePlaceholderCharacterGoesInAsWritten) {
  CWinQueryDocument* file = NewFile();
  ASSERT_NE(file, nullptr);
  CActionItem* action = file->Tree().InsertNew(kActionResults, "Show", file->Tree().Root(), 0);
  SetResults(*action, "xay");
  CHTMLWindow* window = OpenText(file, action, Command::kAttrResultsHtml, kHtmlResults);
  ASSERT_NE(window, nullptr);
  window->Edit()->setFocus();
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "findText", "a"));
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "replaceText", QString(kSelectionPlaceholder)));
    // Find Next selects the match first; Replace then acts on that selection.
    EXPECT_TRUE(ClickNamedButton(&dialog, "findNext"));
    EXPECT_TRUE(ClickNamedButton(&dialog, "replace"));
    return int(QDialog::Rejected);
  });
  ASSERT_TRUE(Run(Command::kEditReplace));
  EXPECT_EQ(window->Edit()->toPlainText(), "x" + QString(kSelectionPlaceholder) + "y");
  CloseFiles();
}

}  // namespace
}  // namespace velmo::test

namespace velmo::test {
namespace {

TEST_F(HtmlWindowTest, ColumnSnippetsNameTheSearchsSelectedColumns) {
  auto document = NewDocument();
  CActionItem* search = Add(document->Tree(), kActionSearch);
  CSearchColumnArray columns(3);
  // The quotes around the table and column names are part of the stored values, and the snippet
  // name is expected without them. The second column has no table, so its name stands alone.
  columns[0].column = "\"name\"";
  columns[0].table = "\"people\"";
  columns[1].column = "total";
  columns[2].column = "city";
  columns[2].table = "towns";
  static_cast<TSearchSpecification*>(search->Specification())->SetSelectColumns(&columns);
  EXPECT_EQ(ColumnSnippetNames(*search),
            (std::vector<std::string>{"people.name", "total", "towns.city"}));
  // A Record Builder without insert columns, and any other action, offer none.
  EXPECT_TRUE(ColumnSnippetNames(*Add(document->Tree(), kActionInsertGroup)).empty());
  EXPECT_TRUE(ColumnSnippetNames(*Add(document->Tree(), kActionResults)).empty());
}

}  // namespace
}  // namespace velmo::test
