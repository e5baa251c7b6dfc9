/*
 * Drives the HTML text window inside the editor's main frame and checks the parts around it: the
 * frame's icon, the Properties bar, the Insert Meta Tag dialog, the column snippets and Find. Each
 * test makes a file, inserts actions into its tree and opens one action's text through a menu
 * command. Where a command brings up a dialog, a handler is queued in CScriptedUi first, and what
 * it collected is checked once the command has returned. At the end the modified flag is cleared
 * and the document closed, since nothing here is saved to disk.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "editor/appfile/actions_window.h"
#include "editor/appfile/html_window.h"
#include "editor/appfile/meta_tag_actions.h"
#include "editor/appfile/pages/action_pages.h"
#include "editor/appfile/win_query_document.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/pictures.h"
#include "editor/shell/editor_parts.h"
#include "editor/shell/property_dlg.h"
#include "editor/shell/snippet_view.h"
#include "editor/shell/variables_window.h"
#include "model/actions/assign_action.h"
#include "model/actions/search_specification.h"
#include "tests/editor/appfile/html_window_fixture.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

using HtmlWindowFrameTest = HtmlWindowInEditorTest;

TEST_F(HtmlWindowFrameTest, ClosingTheFrameWritesTheTextBackWithoutAQuestion) {
  CWinQueryDocument* file = NewFile();
  ASSERT_NE(file, nullptr);
  CActionItem* action = file->Tree().InsertNew(kActionResults, "Show", file->Tree().Root(), 0);
  CHTMLWindow* window = OpenText(file, action, Command::kAttrResultsHtml, kHtmlResults);
  ASSERT_NE(window, nullptr);
  // The frame's picture tells the texts apart.
  auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
  EXPECT_EQ(image(window->ParentFrame()->windowIcon()), image(LoadIcon(Icon::kResultsHtml)));
  // Without this second comparison the first would also pass if both icons came out alike, for
  // instance as two blank pictures.
  EXPECT_NE(image(window->ParentFrame()->windowIcon()), image(LoadIcon(Icon::kErrorHtml)));
  QTest::keyClicks(window->Edit(), "<p>");
  QTest::keyClick(window->Edit(), Qt::Key_Return);
  QTest::keyClicks(window->Edit(), "<@VAR x>");
  // Nothing has been saved at this point, so the close itself has to carry the typed text into the
  // action.
  ASSERT_TRUE(Run(Command::kFileClose));
  QCoreApplication::processEvents();
  // An empty message list shows that the close asked nothing.
  EXPECT_TRUE(CScriptedUi::Get().Messages().empty());
  std::string bytes;
  ASSERT_TRUE(ReadActionHtml(*action, kHtmlResults, bytes));
  // The Return key is stored as one carriage return, without a line feed: 3 bytes of tag, 1 of
  // line end and 8 of meta tag make 12.
  EXPECT_EQ(bytes, "<p>\r<@VAR x>");
  EXPECT_EQ(action->FindWindow(kHtmlResults), nullptr);
  // The window's own document must be gone as well, or the template would still list it after the
  // frame has closed.
  EXPECT_TRUE(App().Template(TemplateId::kHtmlWindow)->Documents().empty());
  file->SetModifiedFlag(false);
  file->OnCloseDocument();
}

TEST_F(HtmlWindowFrameTest, TheWindowShowsItsActionsGeneralPageUntilItCloses) {
  CWinQueryDocument* file = NewFile();
  ASSERT_NE(file, nullptr);
  CActionItem* action = file->Tree().InsertNew(kActionResults, "Show", file->Tree().Root(), 0);
  // This command toggles the bar, so the test depends on it being hidden at the start. The
  // visibility check after opening the text catches the opposite case.
  ASSERT_TRUE(Run(Command::kViewProperties));
  CHTMLWindow* window = OpenText(file, action, Command::kAttrResultsHtml, kHtmlResults);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Frame().IsPropertiesBarVisible());
  CPropertyDlgSheet* sheet = Frame().PropertiesBar()->Sheet();
  // The cast yields null for a page of another type, so the check below also covers the kind of
  // page.
  auto* page = dynamic_cast<CPropertyActionPage*>(sheet->widget(0));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(sheet->count(), 1);
  EXPECT_EQ(page->ActionItem(), action);
  EXPECT_EQ(Frame().PropertiesBar()->Title(), "Action Properties");
  ASSERT_TRUE(Run(Command::kFileClose));
  QCoreApplication::processEvents();
  // The actions window, in front again, shows the page of its own selection.
  EXPECT_EQ(action->FindWindow(kHtmlResults), nullptr);
  // The page is fetched again because the sheet exchanges its pages when another window comes to
  // the front; the earlier pointer may no longer be the page on show. The sheet itself belongs to
  // the bar and stays.
  auto* shown = dynamic_cast<CPropertyActionPage*>(sheet->widget(0));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->ActionItem(), action);
  file->SetModifiedFlag(false);
  file->OnCloseDocument();
}

TEST_F(HtmlWindowFrameTest, InsertMetaTagOffersTheFilesVariablesAndResultActions) {
  CWinQueryDocument* file = NewFile();
  ASSERT_NE(file, nullptr);
  CActionTreeModel& tree = file->Tree();
  CActionItem* assign = tree.InsertNew(kActionAssign, "Set", tree.Root(), 0);
  auto* items = static_cast<TAssignSpecification*>(assign->Specification())->GetAssignItems();
  // One name is empty and one is a duplicate. The dialog is expected to skip both and keep the
  // order of first appearance, which leaves total and count.
  for (const char* name : {"total", "", "count", "total"}) {
    items->emplace_back();
    items->back().name = name;
  }
  // Of the four actions only the search and the script are expected among the result actions; the
  // assignment and the group are left out. The script is listed although the open text is its own.
  tree.InsertNew(kActionSearch, "Find", tree.Root(), 1);
  tree.InsertNew(kActionGroup, "Group", tree.Root(), 2);
  CActionItem* show = tree.InsertNew(kActionScript, "Run", tree.Root(), 3);
  CHTMLWindow* window = OpenText(file, show, Command::kAttrResultsHtml, kHtmlResults);
  ASSERT_NE(window, nullptr);

  QStringList variables, actions;
  // The handler runs while the command below is executing. It copies the lists into the locals
  // captured by reference, because the dialog's controls should not be read after it has ended.
  CScriptedUi::Get().QueueDialog([&](QDialog& dialog) {
    auto& tags = dynamic_cast<CVariablesWindow&>(dialog);
    for (int i = 0; i < tags.VariableList()->count(); ++i) {
      variables << tags.VariableList()->itemText(i);
    }
    for (int i = 0; i < tags.ActionList()->count(); ++i) {
      actions << tags.ActionList()->itemText(i);
    }
    tags.CategoryList()->setFocus();
    // Arrow keys move the category to index 4 from either side. The limit of 10 steps turns a list
    // that ignores the keys into a failed check instead of an endless loop.
    for (int step = 0; step < 10 && tags.CategoryList()->currentIndex() != 4; ++step) {
      QTest::keyClick(tags.CategoryList(),
                      tags.CategoryList()->currentIndex() < 4 ? Qt::Key_Down : Qt::Key_Up);
    }
    EXPECT_EQ(tags.CategoryList()->currentIndex(), 4);
    // Selecting the old number first makes the typed 2 replace it; otherwise the digit would be
    // added to what is there.
    tags.ItemNumberEdit()->selectAll();
    QTest::keyClicks(tags.ItemNumberEdit(), "2");
    QTest::mouseClick(tags.InsertButton(), Qt::LeftButton);
    return QDialog::Accepted;
  });
  window->Edit()->setFocus();
  ASSERT_TRUE(Run(Command::kEditInsertMetaTag));
  EXPECT_EQ(variables, QStringList({"total", "count"}));
  EXPECT_EQ(actions, QStringList({"Find", "Run"}));
  // The test chooses no action, so the tag names Find, the first in the list, followed by the
  // typed item number.
  EXPECT_EQ(window->Edit()->Text(), "<@ACTIONRESULT Find 2>");
  ASSERT_TRUE(Run(Command::kFileClose));
  QCoreApplication::processEvents();
  file->SetModifiedFlag(false);
  file->OnCloseDocument();
}

TEST_F(HtmlWindowFrameTest, OpeningASearchsResultsHtmlListsItsColumnsAtOnce) {
  CWinQueryDocument* file = NewFile();
  ASSERT_NE(file, nullptr);
  CActionItem* search = file->Tree().InsertNew(kActionSearch, "Find", file->Tree().Root(), 0);
  CSearchColumnArray columns(2);
  columns[0].column = "name";
  columns[0].table = "people";
  // This column has no table, so its label is the bare column name, without a leading dot.
  columns[1].column = "total";
  static_cast<TSearchSpecification*>(search->Specification())->SetSelectColumns(&columns);
  ClickRow(file, search);
  ASSERT_TRUE(Run(Command::kAttrResultsHtml));
  auto* window = dynamic_cast<CHTMLWindow*>(search->FindWindow(kHtmlResults));
  ASSERT_NE(window, nullptr);
  // The test processes no events of its own between the command and this check, so a list filled
  // only later would fail here.
  EXPECT_EQ(ColumnSnippetLabels(), (QStringList{"people.name", "total"}));

  // Back in the actions window the folder is empty; the HTML window fills it again.
  ASSERT_TRUE(Run(Command::kFileClose));
  QCoreApplication::processEvents();
  EXPECT_TRUE(ColumnSnippetLabels().isEmpty());
  file->SetModifiedFlag(false);
  file->OnCloseDocument();
}

TEST_F(HtmlWindowFrameTest, FindFromSeveralSelectedLinesLooksForTheFirstLine) {
  CWinQueryDocument* file = NewFile();
  ASSERT_NE(file, nullptr);
  CActionItem* action = file->Tree().InsertNew(kActionResults, "Show", file->Tree().Root(), 0);
  ClickRow(file, action);
  ASSERT_TRUE(Run(Command::kAttrResultsHtml));
  auto* window = dynamic_cast<CHTMLWindow*>(action->FindWindow(kHtmlResults));
  ASSERT_NE(window, nullptr);
  window->Edit()->setFocus();
  TypeText(window->Edit(), "<p>total");
  QTest::keyClick(window->Edit(), Qt::Key_Return);
  TypeText(window->Edit(), "more</p>");
  // Ctrl+Home and three steps right put the caret behind the opening tag. Shift+Down then extends
  // the selection into the second line, so it holds total, a line break and the beginning of the
  // next line.
  QTest::keyClick(window->Edit(), Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(window->Edit(), Qt::Key_Right);
  QTest::keyClick(window->Edit(), Qt::Key_Right);
  QTest::keyClick(window->Edit(), Qt::Key_Right);
  QTest::keyClick(window->Edit(), Qt::Key_Down, Qt::ShiftModifier);
  QString offered;
  // If the dialog has no edit called findText, the string stays empty and the comparison below
  // fails.
  CScriptedUi::Get().QueueDialog([&offered](QDialog& dialog) {
    if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("findText"))) {
      offered = edit->text();
    }
    return QDialog::Rejected;
  });
  ASSERT_TRUE(Run(Command::kEditFind));
  EXPECT_EQ(offered, "total");
  window->ParentFrame()->close();
  QCoreApplication::processEvents();
  file->SetModifiedFlag(false);
  file->OnCloseDocument();
}

}  // namespace
}  // namespace velmo::test
