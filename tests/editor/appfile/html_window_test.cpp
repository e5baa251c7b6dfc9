#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QTest>

#include "core/text.h"
#include "editor/appfile/html_window.h"
#include "editor/common/snippet.h"
#include "editor/controls/smart_edit.h"
#include "model/actions/search_specification.h"
#include "model/query_specification.h"
#include "tests/editor/appfile/appfile_fixture.h"
#include "tests/editor/appfile/html_window_fixture.h"
#include "tests/editor/controls/control_fixture.h"
#include "tests/support/gui/input.h"

namespace velmo::test {
namespace {

using HtmlWindowTest = AppFileTest;

void SetResults(CActionItem& item, const std::string& bytes) {
  ASSERT_TRUE(WriteActionHtml(item, kHtmlResults, bytes));
}

std::string Results(const CActionItem& item) {
  std::string bytes;
  EXPECT_TRUE(ReadActionHtml(item, kHtmlResults, bytes));
  return bytes;
}

using HtmlWindowEditingTest = HtmlWindowInEditorTest;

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
  EXPECT_TRUE(file->IsModified());
  EXPECT_TRUE(action->Flags() & kFlagResultsHtml);

  Save("typed.vaf");
  EXPECT_FALSE(file->IsModified());
  EXPECT_EQ(SavedResults("typed.vaf", "Show"), "Caf\xC3\xA9\r<@VAR total>\r\xC3\x9Cnd");
  ASSERT_TRUE(Run(Command::kFileClose));
  QCoreApplication::processEvents();
  EXPECT_EQ(action->FindWindow(kHtmlResults), nullptr);
  CloseFiles();
}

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
  ASSERT_EQ(SavedResults("unedited.vaf", "Show"), stored);
  ASSERT_NE(OpenText(file, action, Command::kAttrResultsHtml, kHtmlResults), nullptr);
  EXPECT_FALSE(file->IsModified());
  // Saved with the window open, and again after it closed.
  QFile::remove(dir_.filePath("unedited.vaf"));
  ASSERT_TRUE(Run(Command::kFileSave));
  EXPECT_EQ(SavedResults("unedited.vaf", "Show"), stored);
  ASSERT_TRUE(Run(Command::kFileClose));
  QCoreApplication::processEvents();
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
    SetResults(*action, "caf\xE9\r");
    CHTMLWindow* window = OpenText(file, action, Command::kAttrResultsHtml, kHtmlResults);
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window->Edit(), Qt::Key_End, Qt::ControlModifier);
    TypeText(window->Edit(), QString::fromUtf8(c.typed));
    std::string name = "case" + std::to_string(++n) + ".vaf";
    Save(name.c_str());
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
  action->ClearFlags(kFlagNoResultsHtml);
  Save("bits.vaf");
  group->changed = other_group->changed = false;

  CHTMLWindow* window = OpenText(file, action, Command::kAttrNoResultsHtml, kHtmlNoResults);
  ASSERT_NE(window, nullptr);
  TypeText(window->Edit(), "x");
  EXPECT_TRUE(action->Flags() & kFlagNoResultsHtml);
  EXPECT_TRUE(file->IsModified());
  EXPECT_TRUE(group->changed);
  EXPECT_FALSE(other_group->changed);
  QTest::keyClick(window->Edit(), Qt::Key_Backspace);
  EXPECT_FALSE(action->Flags() & kFlagNoResultsHtml);
  CloseFiles();
}

TEST_F(HtmlWindowTest, ReloadingAnEmptiedTextClearsTheControl) {
  auto document = NewDocument();
  CActionItem* action = Add(document->Tree(), kActionResults);
  SetResults(*action, "old\rtext");
  document->SetModifiedFlag(false);
  CHTMLWindow window;
  window.BindToAction(kHtmlResults, document.get(), action);
  SetResults(*action, "");
  action->RefreshWindows();
  EXPECT_TRUE(window.Edit()->Text().isEmpty());
  window.OnCloseView();
  EXPECT_EQ(Results(*action), "");
  EXPECT_FALSE(document->IsModified());
}

TEST_F(HtmlWindowTest, TitlesNameTheFileTheActionAndTheText) {
  auto document = NewDocument();
  document->SetTitle("shop.vaf");
  CActionItem* results = Add(document->Tree(), kActionResults);
  CActionItem* search = Add(document->Tree(), kActionSearch);
  struct Case {
    CActionItem* item;
    int kind;
    std::string expected;
  };
  const Case cases[] = {
      {results, kHtmlResults, "shop.vaf : " + results->Name()},
      {results, kHtmlError, "shop.vaf : " + results->Name() + " : Error  HTML"},
      {search, kHtmlResults, "shop.vaf : " + search->Name() + " : Results  HTML"},
  };
  for (const Case& c : cases) {
    CHTMLWindow window;
    window.BindToAction(c.kind, document.get(), c.item);
    EXPECT_EQ(window.Title().toStdString(), c.expected);
    window.OnCloseView();
  }
  std::string unused;
  EXPECT_FALSE(ReadActionHtml(*search, kHtmlFormHeader, unused));
}

TEST_F(HtmlWindowTest, SnippetWindowWithoutFileEditsAndCannotSaveTheFile) {
  CSnippet snippet;
  snippet.SetText("<b>\xA5</b>");
  CHTMLWindow window;
  window.BindToSnippet(&snippet);
  EXPECT_EQ(window.Kind(), kHtmlSnippet);
  CommandState state;
  ASSERT_TRUE(window.UpdateCommand(Command::kFileSave, state));
  EXPECT_FALSE(state.enabled);
  EXPECT_TRUE(window.RunCommand(Command::kFileSave));
  window.Edit()->moveCursor(QTextCursor::End);
  TypeText(window.Edit(), "!");
  window.StoreText();
  EXPECT_EQ(snippet.GetText(), "<b>\xA5</b>!");
}

TEST_F(HtmlWindowTest, AnInsertedSnippetWrapsTheSelectionOrLeavesTheCaretAtItsPlaceholder) {
  const QString yen(kSelectionPlaceholder);
  struct Case {
    int from, to;  // the selection before
    QString snippet;
    QString text;
    int caret;  // where the caret ends
  };
  const Case cases[] = {
      {1, 1, "<b>" + yen + "</b>", "x<b></b>y", 4},
      {1, 1, "<p>\r\n" + yen + "\r\n</p>", "x<p>\n\n</p>y", 5},
      {0, 2, "<b>" + yen + "</b>", "<b>xy</b>", 9},  // after what was inserted
      {1, 1, "plain", "xplainy", 6},
  };
  for (const Case& c : cases) {
    CHTMLWindow window;
    window.Edit()->SetText("xy");
    QTextCursor cursor = window.Edit()->textCursor();
    cursor.setPosition(c.from);
    cursor.setPosition(c.to, QTextCursor::KeepAnchor);
    window.Edit()->setTextCursor(cursor);
    window.InsertText(c.snippet);
    EXPECT_EQ(window.Edit()->toPlainText(), c.text) << c.snippet.toStdString();
    EXPECT_EQ(window.Edit()->textCursor().position(), c.caret) << c.snippet.toStdString();
  }
}

TEST_F(HtmlWindowTest, OnlyASnippetWindowsContextMenuEndsWithInsertPlaceholder) {
  auto document = NewDocument();
  CActionItem* action = Add(document->Tree(), kActionResults);
  SetResults(*action, "ab");
  CSnippet snippet;
  snippet.SetText("ab");
  CHTMLWindow window;
  window.resize(300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::clipboard()->clear();
  QWidget* port = window.Edit()->viewport();

  window.BindToAction(kHtmlResults, document.get(), action);
  std::vector<MenuEntry> entries = RunContextMenu(port, {5, 5}, Command::kNone);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().id, Command::kEditInsertMetaTag);

  window.BindToSnippet(&snippet);
  QTextCursor cursor = window.Edit()->textCursor();
  cursor.setPosition(1, QTextCursor::KeepAnchor);
  window.Edit()->setTextCursor(cursor);
  entries = RunContextMenu(port, {5, 5}, Command::kEditInsertPlaceholder);
  EXPECT_EQ(entries, (std::vector<MenuEntry>{{Command::kEditUndo, false},
                                             {Command::kEditCut, true},
                                             {Command::kEditCopy, true},
                                             {Command::kEditPaste, false},
                                             {Command::kEditDelete, true},
                                             {Command::kEditSelectAll, true},
                                             {Command::kEditInsertMetaTag, true},
                                             {Command::kEditInsertPlaceholder, true}}));
  EXPECT_EQ(window.Edit()->toPlainText(), QString(kSelectionPlaceholder) + "b");
}

TEST_F(HtmlWindowTest, AReplacementHoldingThePlaceholderCharacterGoesInAsWritten) {
  auto document = NewDocument();
  CActionItem* action = Add(document->Tree(), kActionResults);
  SetResults(*action, "xay");
  CHTMLWindow window;
  window.BindToAction(kHtmlResults, document.get(), action);
  QTextCursor cursor = window.Edit()->textCursor();
  cursor.setPosition(1);
  cursor.setPosition(2, QTextCursor::KeepAnchor);
  window.Edit()->setTextCursor(cursor);
  window.ReplaceSel(QString(kSelectionPlaceholder));
  EXPECT_EQ(window.Edit()->toPlainText(), "x" + QString(kSelectionPlaceholder) + "y");
}

}  // namespace
}  // namespace velmo::test

namespace velmo::test {
namespace {

TEST_F(HtmlWindowTest, ColumnSnippetsNameTheSearchsSelectedColumns) {
  auto document = NewDocument();
  CActionItem* search = Add(document->Tree(), kActionSearch);
  CSearchColumnArray columns(3);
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
