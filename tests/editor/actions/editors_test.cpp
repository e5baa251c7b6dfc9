/*
 * Drives the Assign, transaction, Delete, Insert, Update and Direct DBMS editors with simulated
 * mouse and key input and checks what their grids show, what reaches the action's specification
 * and what a saved file holds. A test adds an action, often fills its specification directly,
 * opens the editor and makes it store, by closing it or by saving the file. Dialogs and message
 * boxes are answered from the CScriptedUi queue, so an answer has to be queued before the step
 * that brings the dialog up. Specifications are read after the store, because edits stay in the
 * editor until then.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include "core/text.h"
#include "editor/actions/action_editors.h"
#include "editor/actions/assign_editor.h"
#include "editor/actions/custom_sql_editor.h"
#include "editor/actions/dml_editors.h"
#include "editor/actions/transaction_editors.h"
#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/smart_edit.h"
#include "model/actions/change_actions.h"
#include "model/actions/custom_specification.h"
#include "model/actions/source_specification.h"
#include "model/actions/transaction_actions.h"
#include "tests/editor/actions/action_editor_fixture.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/testhost/test_host.h"

namespace velmo::test {
namespace {

using ActionEditorsTest = ActionEditorTest;

// A radio button answers a click on its circle and its text only.
void ClickRadio(QRadioButton* radio) {
  // Six pixels from the left at half height lies on the circle. Without a point, mouseClick hits
  // the middle of the widget, which in a button stretched wider than its text may be empty space
  // that ignores the click.
  QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

// Clicks the tab of a page of the Properties bar.
void ClickPageTab(QWidget* page) {
  // QTabWidget puts its pages into an inner stacked widget, so the page's direct parent is not the
  // sheet and the parents have to be walked. The indexOf test passes over a tab widget further out
  // that merely contains the page somewhere below one of its own pages.
  for (QWidget* w = page->parentWidget(); w != nullptr; w = w->parentWidget()) {
    auto* sheet = qobject_cast<QTabWidget*>(w);
    if (sheet == nullptr || sheet->indexOf(page) < 0) continue;
    QTabBar* bar = sheet->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(sheet->indexOf(page)).center());
    return;
  }
  // Reached when the walk ran out of parents. ADD_FAILURE marks the test as failed but does not
  // stop it, so the caller goes on with the page still hidden.
  ADD_FAILURE() << "the page is in no sheet";
}

// Builds an assignment with the fields the grid shows. The value is handed over with its length,
// so bytes above 127 or an embedded NUL get through; path, expires and secure keep their defaults
// until a test sets them.
TAssignItem Record(const char* scope, const char* name, const std::string& value) {
  TAssignItem item;
  item.scope = scope;
  item.name = name;
  item.value.AssignBytes(value.data(), static_cast<uint32_t>(value.size()));
  return item;
}

// Returns the results HTML of the item as a plain string. A null buffer is replaced by an empty
// literal, because std::string must not be built from a null pointer, and NUL bytes at the end are
// cut off so that the result compares equal to an ordinary literal.
std::string Results(const CActionItem& item) {
  CData html;
  item.Specification()->GetResultsHTML(html);
  std::string bytes(html.GetData() != nullptr ? html.GetData() : "", html.GetLength());
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes;
}

// Covers the two transaction editors. Each action is given its setting before the first save, so
// the baseline bytes hold it and an editor that stored something else on closing would change the
// file.
TEST_F(ActionEditorsTest, OpeningAndClosingEveryEditorLeavesTheFileByteForByte) {
  // Assign rebuilds its results HTML at every store (see small_editors_window_test.cpp).
  CActionItem* begin = Add(kActionTransOpen);
  static_cast<TTransOpenSpecification*>(begin->Specification())->SetIsolationLevel(1);
  CActionItem* end = Add(kActionTransClose);
  // Rollback is not what a new End Transaction shows, which is its first button. An editor that
  // failed to load the setting would therefore write a different end.
  static_cast<TTransCloseSpecification*>(end->Specification())
      ->SetEndAction(TTransCloseSpecification::kRollback);
  QByteArray before = SaveAndRead("before.vaf");

  // The second pass opens editors on what the first pass stored, which catches a change that
  // appears only once an editor has written the specification itself.
  for (int pass = 0; pass < 2; ++pass) {
    // Without a data source the Begin Transaction editor asks for one; cancelled, nothing changes.
    CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Rejected); });
    CloseEditor(Open<CBeginTransActionWindow>(TemplateId::kBeginTransaction, begin));
    auto* end_editor = Open<CEndTransActionWindow>(TemplateId::kEndTransaction, end);
    EXPECT_TRUE(end_editor->Second()->isChecked());
    ASSERT_TRUE(Run(Command::kFileSave));  // from the editor, which stores first
    CloseEditor(end_editor);
    // Both passes compare with the bytes saved before any editor was opened, not with the previous
    // pass, so a small drift cannot add up unseen.
    EXPECT_EQ(SaveAndRead("after.vaf"), before) << "pass " << pass;
  }
}

// Follows one editor from opening to closing: the dialog it asks with, its title, the link from
// the item to its window, and the moment at which a choice reaches the specification.
TEST_F(ActionEditorsTest, AnEditorIsTitledAndOnlyBroughtForwardWhenOpenAgain) {
  CActionItem* begin = Add(kActionTransOpen);
  // A new Begin Transaction asks for its data source as it opens.
  CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Rejected); });
  auto* editor = Open<CBeginTransActionWindow>(TemplateId::kBeginTransaction, begin);
  // An entry left in the queue would mean that the editor opened without asking for a data source.
  EXPECT_TRUE(CScriptedUi::Get().Done());
  ASSERT_EQ(CScriptedUi::Get().DialogTitles().size(), 1u);
  EXPECT_EQ(CScriptedUi::Get().DialogTitles()[0], "Data Source Selection");
  // The item points to its window as long as the editor is open; the last check of the test
  // expects the pointer to be null again after closing.
  EXPECT_EQ(begin->EditorWindow(), editor);
  EXPECT_EQ(editor->windowTitle(),
            document_->GetPlainTitle() + " : " + QString::fromStdString(begin->Name()));
  // A new action shows Read/Write exclusive.
  EXPECT_TRUE(editor->Second()->isChecked());
  // Opening the editor and cancelling its dialog must leave the document unmodified. The click
  // that follows sets the flag at once, although the specification still holds the old level until
  // the editor is closed.
  EXPECT_FALSE(document_->IsModified());
  ClickRadio(editor->First());
  EXPECT_TRUE(document_->IsModified());
  // The specification changes only when the editor stores.
  auto* spec = static_cast<TTransOpenSpecification*>(begin->Specification());
  EXPECT_EQ(spec->GetIsolationLevel(), TTransOpenSpecification::kReadWriteExclusive);
  CloseEditor(editor);
  EXPECT_EQ(spec->GetIsolationLevel(), TTransOpenSpecification::kReadUncommitted);
  EXPECT_EQ(begin->EditorWindow(), nullptr);
}

TEST_F(ActionEditorsTest, AssignmentsAreTypedIntoTheGridAndSavedMidEdit) {
  CActionItem* assign = Add(kActionAssign);
  // Adding the action may already have set the flag. Cleared here, it shows below that the row the
  // editor adds by itself counts as a change.
  document_->SetModifiedFlag(false);
  auto* editor = Open<CAssignActionWindow>(TemplateId::kAssign, assign);
  CAssignGridListCtrl* grid = editor->Grid();
  // A new Assign action gets one row, whose name is being edited.
  ASSERT_EQ(grid->RowCount(), 1);
  EXPECT_TRUE(document_->IsModified());
  ASSERT_TRUE(grid->TextEditor().IsOpen());
  QTest::keyClicks(&grid->TextEditor(), "total");
  // Tab ends the name edit and moves on to the value cell of the same row, which has an editor of
  // its own that takes several lines.
  QTest::keyClick(&grid->TextEditor(), Qt::Key_Tab);
  ASSERT_TRUE(grid->ValueEditor()->isVisible());
  QTest::keyClicks(grid->ValueEditor(), "1");
  QTest::keyClick(grid->ValueEditor(), Qt::Key_Return);  // a new line, not the end of the edit
  QTest::keyClicks(grid->ValueEditor(), "2");
  EXPECT_TRUE(grid->ValueEditor()->isVisible());
  // The file name has to be queued first, since this save asks for one. The value editor is still
  // open at this point, so the save itself has to take over the typed text.
  CScriptedUi::Get().QueueSaveFile(dir_.filePath(QStringLiteral("typed.vaf")));
  ASSERT_TRUE(Run(Command::kFileSave));

  auto* spec = static_cast<TAssignSpecification*>(assign->Specification());
  ASSERT_EQ(spec->AssignItems().size(), 1u);
  EXPECT_EQ(spec->AssignItems()[0].name.View(), "total");
  // The line break typed with Return is stored as a single carriage return, and the results HTML
  // checked next carries the same byte inside the quoted value.
  EXPECT_EQ(std::string(spec->AssignItems()[0].value.GetString()), "1\r2");
  EXPECT_EQ(Results(*assign), "<@ASSIGN 'total' '1\r2'>");
  EXPECT_EQ(grid->RowText(0, 2), "1  2");  // each white-space character shows as a blank

  // Esc in the name editor keeps the name.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(0, 1)).center());
  ASSERT_TRUE(grid->TextEditor().IsOpen());
  QTest::keyClicks(&grid->TextEditor(), "zz");
  // One click was enough to open the name editor, as the row was already the current one. Escape
  // drops the typed letters, and the cell shows the name from before.
  QTest::keyClick(&grid->TextEditor(), Qt::Key_Escape);
  EXPECT_EQ(grid->RowText(0, 1), "total");
  CloseEditor(editor);
}

// Tab in a value cell stores it and goes on to the next row's scope; Shift+Tab goes back to the
// row's name.
TEST_F(ActionEditorsTest, TabInAnAssignmentValueGoesOnToTheNextCell) {
  // Two rows are needed, because Tab in the value of the first has to land in the scope of the
  // second. In this grid column 0 is the scope, 1 the name and 2 the value.
  CActionItem* assign = Add(kActionAssign);
  auto* spec = static_cast<TAssignSpecification*>(assign->Specification());
  *spec->GetAssignItems() = {Record("Default", "a", "1"), Record("Default", "b", "2")};
  auto* editor = Open<CAssignActionWindow>(TemplateId::kAssign, assign);
  CAssignGridListCtrl* grid = editor->Grid();
  const QPoint value = grid->visualRect(grid->model()->index(0, 2)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, value);
  // The first click may do no more than select the row, in which case a second one on the same
  // cell opens the editor. The check avoids clicking into an editor that is already open.
  if (!grid->ValueEditor()->isVisible()) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, value);
  }
  ASSERT_TRUE(grid->ValueEditor()->isVisible());
  // The typed letter replaces the old text instead of being added to it: the cell goes from "1" to
  // "x", not to "1x".
  QTest::keyClicks(grid->ValueEditor(), "x");
  QTest::keyClick(grid->ValueEditor(), Qt::Key_Tab);
  EXPECT_FALSE(grid->ValueEditor()->isVisible());
  EXPECT_EQ(grid->RowText(0, 2), "x");
  ASSERT_TRUE(grid->ComboEditor().IsOpen());
  EXPECT_EQ(grid->CurrentRow(), 1);
  EXPECT_EQ(grid->CurrentColumn(), 0);
  // Two Tabs lead from the scope of the second row over its name to its value, from where
  // Shift+Tab has to return to the name.
  QTest::keyClick(&grid->ComboEditor(), Qt::Key_Tab);
  QTest::keyClick(&grid->TextEditor(), Qt::Key_Tab);
  ASSERT_TRUE(grid->ValueEditor()->isVisible());
  QTest::keyClick(grid->ValueEditor(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_FALSE(grid->ValueEditor()->isVisible());
  ASSERT_TRUE(grid->TextEditor().IsOpen());
  EXPECT_EQ(grid->TextEditor().text(), "b");
  QTest::keyClick(&grid->TextEditor(), Qt::Key_Escape);

  (void)SaveAndRead("tabbed.vaf");
  // The second value was opened and left without typing, so it must still be "2", while the first
  // has the text that Tab stored.
  ASSERT_EQ(spec->AssignItems().size(), 2u);
  EXPECT_EQ(std::string(spec->AssignItems()[0].value.GetString()), "x");
  EXPECT_EQ(std::string(spec->AssignItems()[1].value.GetString()), "2");
  CloseEditor(editor);
}

TEST_F(ActionEditorsTest, DroppedAndPastedAssignmentsBecomeRows) {
  CActionItem* assign = Add(kActionAssign);
  auto* spec = static_cast<TAssignSpecification*>(assign->Specification());
  *spec->GetAssignItems() = {Record("Default", "a", "1")};
  auto* editor = Open<CAssignActionWindow>(TemplateId::kAssign, assign);
  CAssignGridListCtrl* grid = editor->Grid();
  document_->SetModifiedFlag(false);

  // Plays the two events of a drop in the order Qt sends them. The drop event follows only when
  // the enter event was accepted, as in a real drag, and the returned flag tells whether the grid
  // was willing to take the text.
  auto drop = [grid](const QString& text) {
    QMimeData data;
    data.setText(text);
    QPoint at = grid->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &enter);
    bool accepted = enter.isAccepted();
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    if (accepted) QApplication::sendEvent(grid->viewport(), &dropped);
    return accepted;
  };
  // Text without a name is refused, and so is a scope the grid does not know. Both refusals happen
  // on entering, before anything could be added, so the document stays unmodified.
  EXPECT_FALSE(drop("VALUE=5"));
  EXPECT_FALSE(drop("NAME=x SCOPE=nowhere"));
  EXPECT_FALSE(document_->IsModified());
  // The quotes around the name are taken off, and the scope is shown in the spelling it was
  // dropped with.
  EXPECT_TRUE(drop("NAME=\"x\" SCOPE=user VALUE=5"));
  ASSERT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->RowText(1, 0), "user");
  EXPECT_EQ(grid->RowText(1, 1), "x");
  EXPECT_EQ(grid->RowText(1, 2), "5");
  EXPECT_TRUE(document_->IsModified());
  // The placeholder value asks for the value at once.
  EXPECT_TRUE(drop(QStringLiteral("NAME=y VALUE=\u00A5")));
  EXPECT_TRUE(grid->ValueEditor()->isVisible());
  // Escape leaves the value that was asked for empty; the last check of the test finds no
  // characters there, so the placeholder sign itself is not stored.
  QTest::keyClick(grid->ValueEditor(), Qt::Key_Escape);

  // "scope$name" pasted into the name editor fills both cells.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(0, 1)).center());
  // The drops made another row current. The first click therefore selects row 0 again, and this
  // second one opens the editor of its name.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(0, 1)).center());
  ASSERT_TRUE(grid->TextEditor().IsOpen());
  QApplication::clipboard()->setText(QStringLiteral("user$counter"));
  QTest::keyClick(&grid->TextEditor(), Qt::Key_V, Qt::ControlModifier);
  // Return commits the pasted text, which is split at the dollar sign: "user$counter" gives the
  // scope "user" and the name "counter", replacing "Default" and "a".
  QTest::keyClick(&grid->TextEditor(), Qt::Key_Return);
  EXPECT_EQ(grid->RowText(0, 0), "user");
  EXPECT_EQ(grid->RowText(0, 1), "counter");
  CloseEditor(editor);
  // One loaded row and the two accepted drops make three; the refused drops left nothing behind.
  ASSERT_EQ(spec->AssignItems().size(), 3u);
  EXPECT_EQ(spec->AssignItems()[0].scope.View(), "user");
  EXPECT_EQ(spec->AssignItems()[0].name.View(), "counter");
  EXPECT_EQ(spec->AssignItems()[2].value.GetCharCount(), 0u);
}

// A new End Transaction shows Commit, the first button. The second one is Rollback, so after
// closing IsCommit has to be false.
TEST_F(ActionEditorsTest, EndTransactionStoresTheChosenEnd) {
  CActionItem* end = Add(kActionTransClose);
  auto* editor = Open<CEndTransActionWindow>(TemplateId::kEndTransaction, end);
  EXPECT_TRUE(editor->First()->isChecked());
  ClickRadio(editor->Second());
  EXPECT_TRUE(document_->IsModified());
  CloseEditor(editor);
  EXPECT_FALSE(static_cast<TTransCloseSpecification*>(end->Specification())->IsCommit());
}

// Changes one cookie assignment through both pages of the Properties bar, then saves and runs the
// file to see that the stored fields produce the matching cookie header.
TEST_F(ActionEditorsTest, TheSelectedAssignmentIsEditedInTheProperties) {
  CActionItem* assign = Add(kActionAssign);
  auto* spec = static_cast<TAssignSpecification*>(assign->Specification());
  TAssignItem cookie = Record("Cookie", "session", "v");
  cookie.path = "/";
  *spec->GetAssignItems() = {Record("Default", "a", "1"), cookie};
  Frame().ShowPropertiesBar(true);
  auto* editor = Open<CAssignActionWindow>(TemplateId::kAssign, assign);
  CAssignGridListCtrl* grid = editor->Grid();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(1, 0)).center());
  CAssignGeneralPropertyPage* general = grid->GeneralPage();
  // The page holds the very item of the grid row, not a copy. That is why the letters typed into
  // the page below show in the grid without any commit.
  ASSERT_EQ(general->Item(), grid->ItemAt(1));
  EXPECT_EQ(general->NameEdit()->text(), "session");
  EXPECT_EQ(general->ScopeList()->currentText(), "Cookie");

  general->NameEdit()->setFocus();
  QTest::keyClick(general->NameEdit(), Qt::Key_End);
  QTest::keyClicks(general->NameEdit(), "_id");
  EXPECT_EQ(grid->RowText(1, 1), "session_id");
  EXPECT_TRUE(document_->IsModified());

  CAssignCookiePropertyPage* page = grid->CookiePage();
  // The general page is in front after the click on the row, so the cookie page has to be turned
  // to and exposed before its controls can be clicked.
  ClickPageTab(page);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
  // The record has no expiry, which the page shows as ending when the browser quits, and its path
  // "/" shows as the server's root.
  EXPECT_TRUE(page->WhenQuits()->isChecked());
  EXPECT_TRUE(page->ServerRoot()->isChecked());
  ClickRadio(page->After());
  QTest::keyClicks(page->Number(), "2");
  page->Unit()->setFocus();
  QTest::keyClick(page->Unit(), Qt::Key_Down);  // hours
  QTest::keyClick(page->Unit(), Qt::Key_Down);  // days
  QTest::mouseClick(page->Secure(), Qt::LeftButton, {}, QPoint(6, page->Secure()->height() / 2));
  CloseEditor(editor);
  Frame().ShowPropertiesBar(false);
  ASSERT_EQ(spec->AssignItems().size(), 2u);
  const TAssignItem& stored = spec->AssignItems()[1];
  EXPECT_EQ(stored.name.View(), "session_id");
  // The expiry is stored in minutes: 2 days are 2 × 24 × 60 = 2880.
  EXPECT_EQ(stored.expires.View(), "2880");
  EXPECT_EQ(stored.secure, 1);
  EXPECT_EQ(stored.path.View(), "/");

  // Saved and run, the action sets that cookie: secure, expiring, on the server's root.
  CActionItem* page_item = Add(kActionResults);
  // The page that follows the assignment consists of the tag that writes the cookie headers, so
  // the header can be read straight from the output of the run.
  CText html("<@SETCOOKIES>");
  page_item->Specification()->SetResultsHTML(&html);
  page_item->UpdateFlags();
  QString path = dir_.filePath(QStringLiteral("cookie.vaf"));
  ASSERT_TRUE(document_->DoSave(path));
  std::string errors;
  // The run computes the expiry from its own clock. Taking the time plus two days both before and
  // after the run gives a range the result has to fall into, however long the run takes.
  QDateTime before = QDateTime::currentDateTimeUtc().addDays(2);
  std::string output = RunFile(path.toStdString(), "", "", {}, errors);
  QDateTime after = QDateTime::currentDateTimeUtc().addDays(2);
  EXPECT_EQ(errors, "");
  // The group captures a date of 11 characters such as 05-Jan-2030, a blank and a time of 8
  // characters, which is the format parsed below.
  QRegularExpression header(QStringLiteral(
      "^Set-cookie: session_id=v; path=/; expires=\\w+, ([\\w-]{11} [\\d:]{8}) GMT; secure\r?\n"));
  QRegularExpressionMatch match = header.match(QString::fromStdString(output));
  ASSERT_TRUE(match.hasMatch()) << output;
  QDateTime expires =
      QDateTime::fromString(match.captured(1), QStringLiteral("dd-MMM-yyyy HH:mm:ss"));
  // fromString reads the digits as local time. Setting the zone afterwards keeps the digits and
  // declares them to be UTC; converting them instead would shift the time by the local offset.
  expires.setTimeZone(QTimeZone::utc());
  EXPECT_GE(expires.secsTo(after), 0) << output;
  // The header has whole seconds while the clock has milliseconds, so the expiry may lie just
  // under a second before the lower bound: 10:00:00 is written for a run at 10:00:00.950. One
  // second of tolerance covers that.
  EXPECT_LE(expires.secsTo(before), 1) << output;
}

TEST_F(ActionEditorsTest, AnEditorWhoseActionGoesStoresFirstAndForgetsIt) {
  CActionItem* assign = Add(kActionAssign);
  auto* editor = Open<CAssignActionWindow>(TemplateId::kAssign, assign);
  QTest::keyClicks(&editor->Grid()->TextEditor(), "gone");
  // The raw pointer dangles once the window is deleted, whereas QPointer turns null by itself and
  // can be tested afterwards.
  QPointer<CAssignActionWindow> alive(editor);
  // Deleted in the actions window with the mouse and Edit > Delete.
  auto* actions = qobject_cast<CActionsWindow*>(document_->FirstView());
  ASSERT_NE(actions, nullptr);
  QTreeWidget* tree = actions->Tree();
  QTreeWidgetItem* row = actions->Tree()->RowOf(assign);
  ASSERT_NE(row, nullptr);
  // A row outside the visible part of the tree would have a rectangle outside the viewport, and
  // the click would miss it.
  tree->scrollToItem(row);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
  // Leaving the editor ends the cell edit but leaves the focus in the actions window.
  EXPECT_TRUE(tree->hasFocus());
  // Answers the question that Edit > Delete asks before it removes the action.
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  ASSERT_TRUE(Run(Command::kEditDelete));
  QTest::qWait(20);  // the frame is deleted from the event loop
  EXPECT_TRUE(alive.isNull());
  // The deleted action keeps what was typed, for Undo.
  auto* spec = static_cast<TAssignSpecification*>(assign->Specification());
  // The name was typed but not confirmed with a key. It is in the specification all the same,
  // because leaving the editor ended the cell edit and the window stored before it went.
  ASSERT_EQ(spec->AssignItems().size(), 1u);
  EXPECT_EQ(spec->AssignItems()[0].name.View(), "gone");
}

// Builds a criterion. An empty column stands for a separator row and an empty table for a custom
// text. Conjunctions are padded to four characters, as in "and " and "or  ".
TCriteriaRecord Criterion(const char* conjunction, const char* column, const char* table) {
  TCriteriaRecord record;
  record.conjunction = conjunction;
  record.op = "iseq";
  record.column = column;
  record.table = table;
  // These two bytes show in the grid as the one character é. The table name in FillChange holds
  // that letter as the single byte E9, so both forms pass through the editors.
  record.value = "\xC3\xA9";
  record.includeEmpty = "true";
  record.quote = "false";
  return record;
}

// Builds a column value. The null flag is a parameter because the tests check that a flag of
// "true" survives a store, even beside a value that is not empty.
TValueRecord ValueRecord(const char* column, const char* value, const char* null_flag) {
  TValueRecord record;
  record.column = column;
  record.value = value;
  record.nullFlag = null_flag;
  record.reserved = "true";
  record.quote = "true";
  return record;
}

// Gives a Delete, Insert or Update a table, custom, meta-tag and separator rows and bytes above
// 127.
void FillChange(TSearchSpecification& spec) {
  std::vector<CText> tables(1);
  // The length is counted in bytes: two quotes, three letters and the byte E9 make 6.
  tables.front().AssignBytes("\"caf\xE9\"", 6);
  spec.SetTables(&tables);
  // An Update also passes the cast to TInsertSpecification, so it has to be let in by the second
  // test. A Delete ends up with criteria only, an Insert with values only and an Update with both.
  if (dynamic_cast<TInsertSpecification*>(&spec) == nullptr ||
      dynamic_cast<TUpdateSpecification*>(&spec) != nullptr) {
    // Five rows: a separator at the start, the column id, a separator inside, an expression and a
    // meta tag. A store drops the first separator and empties the "none" of the id row, which
    // leaves four.
    CCriteriaArray criteria = {Criterion("", "", ""), Criterion("none", "id", "\"caf\xE9\""),
                               Criterion("and ", "", ""), Criterion("", "UPPER(name)", ""),
                               Criterion("or  ", "<@ARG c>", "")};
    spec.SetCriteria(&criteria);
  }
  if (auto* insert = dynamic_cast<TInsertSpecification*>(&spec)) {
    CValueArray values = {ValueRecord("\"n\xE9\"", "<@ARG n>", "true"),
                          ValueRecord("'a'||x", "1", "false")};
    insert->SetValues(&values);
  }
}

// Opened and closed, each editor stores what it shows: the separator that began the criteria
// goes, a start row of "0" is the "1" it runs as. Opened and closed again, nothing changes.
TEST_F(ActionEditorsTest, ChangeEditorsStoreWhatTheyShowAndNothingMoreWhenOpenedAgain) {
  // The three change actions share the rows of FillChange. The Direct DBMS action gets SQL with a
  // carriage return and a byte above 127, both of which have to survive being shown in an edit and
  // read back.
  CActionItem* remove = Add(kActionDelete);
  CActionItem* insert = Add(kActionInsert);
  CActionItem* update = Add(kActionUpdate);
  for (CActionItem* item : {remove, insert, update}) {
    FillChange(*static_cast<TSearchSpecification*>(item->Specification()));
  }
  CActionItem* custom = Add(kActionCustom);
  auto* sql = static_cast<TCustomSpecification*>(custom->Specification());
  CText text("SELECT *\rFROM \"caf\xE9\"");
  sql->SetSQL(&text);
  text = CText("0");
  sql->SetStartRow(&text);
  QByteArray first = SaveAndRead("before.vaf");
  for (int pass = 0; pass < 2; ++pass) {
    auto* editor = Open<CDeleteActionWindow>(TemplateId::kDelete, remove);
    // On the first pass the grid still shows the leading separator; closing drops it, so the
    // second pass finds 5 - 1 = 4 rows.
    EXPECT_EQ(editor->CriteriaGrid()->RowCount(), pass == 0 ? 5 : 4);
    // The label shows the table name without its quotes and with the byte E9 decoded, which gives
    // café.
    EXPECT_EQ(editor->GetTableLabel(), QString::fromUtf8("caf\xC3\xA9").left(3) + QChar(0xE9));
    CloseEditor(editor);
    CloseEditor(Open<CInsertActionWindow>(TemplateId::kInsert, insert));
    // Without a data source the Direct DBMS editor asks for one; cancelled, nothing changes.
    CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Rejected); });
    auto* sql_editor = Open<CCustomSQLActionWindow>(TemplateId::kDirectDbms, custom);
    EXPECT_EQ(sql_editor->StartEdit()->text(), "1");
    EXPECT_TRUE(sql_editor->NoMaximum()->isChecked());
    CloseEditor(sql_editor);
    auto* update_editor = Open<CUpdateActionWindow>(TemplateId::kUpdate, update);
    // Here the store comes from a save while the editor is open, whereas the other editors of the
    // loop store by closing.
    ASSERT_TRUE(Run(Command::kFileSave));
    CloseEditor(update_editor);
    QByteArray saved = SaveAndRead("after.vaf");
    // The first store is expected to change the file, so what it wrote becomes the baseline. The
    // comparison below therefore has its effect on the second pass.
    if (pass == 0) first = saved;
    EXPECT_EQ(saved, first) << "pass " << pass;
  }
  const CCriteriaArray& criteria =
      *static_cast<TSearchSpecification*>(remove->Specification())->GetCriteriaArray();
  ASSERT_EQ(criteria.size(), 4u);
  EXPECT_EQ(criteria[0].column.View(), "id");
  // The row was filled with "none". As the first row after the dropped separator it has nothing to
  // be joined to, so an empty conjunction is stored.
  EXPECT_EQ(criteria[0].conjunction.View(), "");
  EXPECT_EQ(criteria[1].column.View(), "");  // the separator inside stays
  EXPECT_EQ(criteria[2].column.View(), "UPPER(name)");
  EXPECT_EQ(criteria[2].conjunction.View(), "");  // after a separator
  EXPECT_EQ(criteria[3].conjunction.View(), "or  ");
  CText start;
  sql->GetStartRow(start);
  EXPECT_EQ(std::string(start.GetString()), "1");
  CText stored;
  sql->GetSQL(stored);
  EXPECT_EQ(std::string(stored.GetString()), "SELECT *\rFROM \"caf\xE9\"");
  const CValueArray& values = static_cast<TInsertSpecification*>(insert->Specification())->Values();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].nullFlag.View(), "true");  // how the server writes an empty value
  EXPECT_EQ(values[1].column.View(), "'a'||x");
}

// An action bound to the file's default data source must not be turned into one with a binding of
// its own by opening and closing its editor. The document also has to stay unmodified, although
// the store on closing tidies the rows.
TEST_F(ActionEditorsTest, AnActionOnTheFilesDefaultDataSourceKeepsItsBinding) {
  CActionItem* remove = Add(kActionDelete);
  auto* spec = static_cast<TSearchSpecification*>(remove->Specification());
  spec->SetHostType(kDefaultHost);
  FillChange(*spec);
  auto* editor = Open<CDeleteActionWindow>(TemplateId::kDelete, remove);
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(document_->IsModified());
  CloseEditor(editor);
  EXPECT_EQ(spec->GetHostType(false), kDefaultHost);
  EXPECT_FALSE(document_->IsModified());
}

TEST_F(ActionEditorsTest, AColumnDraggedOnAnEmptyGridBindsTheActionAndASecondTableIsRefused) {
  // The tree of data sources has to be shown first, since the drags start there. Its first two
  // tables are customers and orders, and the children of a table are its columns.
  QTreeWidgetItem* node = ShowSqliteTables();
  ASSERT_NE(node, nullptr);
  CActionItem* insert = Add(kActionInsert);
  auto* editor = Open<CInsertActionWindow>(TemplateId::kInsert, insert);
  ASSERT_NE(editor, nullptr);
  CValueGridListCtrl* grid = editor->ValueGrid();
  // Every column is as wide as its title.
  for (int i = 0; i < grid->header()->count(); ++i) {
    QString title = grid->headerItem()->text(i);
    EXPECT_GE(grid->header()->sectionSize(i),
              grid->header()->fontMetrics().horizontalAdvance(title))
        << title.toStdString();
  }
  QTreeWidgetItem* customers = node->child(0);
  customers->setExpanded(true);
  // The grid is empty and the action has no data source, so this one drop has to add the row, set
  // the table and bind the action.
  DragFromTree(customers->child(1), grid->viewport(), QPoint(20, 20));
  ASSERT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(editor->GetTableLabel(), "customers");
  std::unique_ptr<CDSPref> bound =
      MakeDSPrefFromSpecification(*dynamic_cast<TSourceSpecification*>(insert->Specification()));
  // The binding is already in the specification while the editor is open. Unlike the rows, it does
  // not wait for a store.
  EXPECT_EQ(bound->GetHost(), OdbcTestEnvironment::kSqliteDsn);
  // The actions window shows it at once.
  auto* actions = qobject_cast<CActionsWindow*>(document_->FirstView());
  ASSERT_NE(actions, nullptr);
  QTreeWidgetItem* row = actions->Tree()->RowOf(insert);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text(CActionTreeCtrl::kColumnDataSource), OdbcTestEnvironment::kSqliteDsn);

  QTreeWidgetItem* orders = node->child(1);
  orders->setExpanded(true);
  // The refusal is a message box with an OK button; its answer has to be waiting before the drag
  // begins, as the box comes up during the drop.
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  DragFromTree(orders->child(1), grid->viewport(), QPoint(20, 20));
  EXPECT_EQ(grid->RowCount(), 1);
  ASSERT_EQ(CScriptedUi::Get().Messages().size(), 1u);
  EXPECT_EQ(CScriptedUi::Get().Messages()[0].text,
            "This action may be performed on only one table at a time.");
  CloseEditor(editor);
}

// Saves with a value cell still open for typing and checks the whole specification, since the save
// stores all rows and not just the edited one.
TEST_F(ActionEditorsTest, SavingDuringACellEditKeepsTheTypedValue) {
  CActionItem* update = Add(kActionUpdate);
  auto* spec = static_cast<TUpdateSpecification*>(update->Specification());
  FillChange(*spec);
  auto* editor = Open<CUpdateActionWindow>(TemplateId::kUpdate, update);
  CValueGridListCtrl* grid = editor->ValueGrid();
  ASSERT_EQ(grid->RowCount(), 2);
  QPoint cell = grid->visualRect(grid->model()->index(1, 1)).center();
  // The first click selects the row, the second opens the value cell. Row 1 is the custom
  // expression 'a'||x, whose value was loaded as "1".
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  ASSERT_TRUE(grid->TextEditor().IsOpen());
  QTest::keyClicks(&grid->TextEditor(), "7");
  CScriptedUi::Get().QueueSaveFile(dir_.filePath(QStringLiteral("typed.vaf")));
  ASSERT_TRUE(Run(Command::kFileSave));
  ASSERT_EQ(spec->Values().size(), 2u);
  EXPECT_EQ(spec->Values()[1].value.View(), "7");        // the open editor starts with all selected
  EXPECT_EQ(spec->Values()[1].column.View(), "'a'||x");  // a custom column stays unquoted
  EXPECT_EQ(spec->Values()[0].nullFlag.View(), "true");
  EXPECT_EQ(spec->GetCriteriaArray()->size(), 4u);  // without the separator that began them
  CloseEditor(editor);
}

// The row of a grid whose column cell shows the name; -1 when none does.
int RowNamed(CDragListCtrl* grid, int column, const QString& name) {
  // Rows are found by the text they show because a store can remove a separator and so shift the
  // indexes.
  for (int row = 0; row < grid->RowCount(); ++row) {
    if (grid->RowText(row, column) == name) return row;
  }
  return -1;
}

// Types into a cell as the user does: a click on the row's column name, which is not edited,
// selects the row; a click on a cell of the selected row edits it.
void EditCell(CGridListCtrl* grid, int row, int name_column, int column, const QString& text) {
  // The rectangle is computed anew for each click, so it is right even if selecting the row has
  // scrolled the grid.
  auto click = [grid, row](int at) {
    QPoint cell = grid->visualRect(grid->model()->index(row, at)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  };
  click(name_column);
  click(column);
  // A failed ASSERT leaves this helper but not the test that called it, which then goes on with
  // the cell unchanged.
  ASSERT_TRUE(grid->TextEditor().IsOpen());
  TypeText(&grid->TextEditor(), text);  // in place of the text, which starts selected
  QTest::keyClick(&grid->TextEditor(), Qt::Key_Return);
}

// Fault: the store compared the rows with those first loaded, so a value changed, saved and
// changed back was saved as the middle value.
TEST_F(ActionEditorsTest, AChangeEditorSavesAnEditUndoneAfterASave) {
  // For each kind of action one value is typed, saved and read back from the file, then set back
  // to what was loaded and saved again.
  struct Case {
    int kind;
    bool criteria;  // the edited cell is a criterion's value, else a column value
  } const cases[] = {{kActionDelete, true}, {kActionUpdate, false}, {kActionInsert, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CActionItem* item = Add(c.kind);
    auto* spec = static_cast<TSearchSpecification*>(item->Specification());
    FillChange(*spec);
    auto* editor = OpenFromTree<CDmlActionWindow>(document_, item);
    ASSERT_NE(editor, nullptr);
    // Both arms are cast to the common base, because the conditional operator needs one type for
    // the two grids.
    CGridListCtrl* grid = c.criteria ? static_cast<CGridListCtrl*>(editor->CriteriaGrid())
                                     : static_cast<CGridListCtrl*>(editor->ValueGrid());
    // The criteria grid has the name in column 1 and the value in column 3; the value grid has
    // them in columns 0 and 1.
    const int name_column = c.criteria ? 1 : 0;
    const int value_column = c.criteria ? 3 : 1;
    const QString name = c.criteria ? QStringLiteral("id") : QStringLiteral("'a'||x");
    const QString loaded = c.criteria ? QString(QChar(0xE9)) : QStringLiteral("1");
    // Criteria are looked up by column name, as the store removes the leading separator and moves
    // id from index 1 to 0. Values have no separators here, so the custom row stays at index 1.
    auto stored_value = [&](const TSearchSpecification& in) {
      if (c.criteria) {
        for (const TCriteriaRecord& record : *in.GetCriteriaArray()) {
          if (record.column.View() == "id") return std::string(record.value.View());
        }
        return std::string("<none>");
      }
      return std::string(dynamic_cast<const TInsertSpecification&>(in).Values()[1].value.View());
    };

    // The order matters: "7" has to be saved before the loaded text is typed again. The second
    // round fails if the store takes a row that equals its first loaded state for unchanged.
    for (const QString& typed : {QStringLiteral("7"), loaded}) {
      int row = RowNamed(grid, name_column, name);
      ASSERT_GE(row, 0);
      EditCell(grid, row, name_column, value_column, typed);
      SaveFromEditor(editor->findChild<QLabel*>("tableLabel"), "changes.vaf");
      CActionItem* reopened = nullptr;
      // Reads the saved file into a second item, so the checks see what is on disk and not the
      // specification of the editor that is still open.
      auto* again = Reopen<CDmlActionWindow>(item, &reopened);
      ASSERT_NE(again, nullptr);
      CGridListCtrl* shown = c.criteria ? static_cast<CGridListCtrl*>(again->CriteriaGrid())
                                        : static_cast<CGridListCtrl*>(again->ValueGrid());
      int again_row = RowNamed(shown, name_column, name);
      ASSERT_GE(again_row, 0);
      EXPECT_EQ(shown->RowText(again_row, value_column), typed);
      // Compared as UTF-8: for the Delete the second round types é, which gives the bytes C3 A9
      // again, the same as FillChange stored.
      EXPECT_EQ(stored_value(*static_cast<TSearchSpecification*>(reopened->Specification())),
                typed.toStdString());
      CloseReopened();
    }
    CloseEditor(editor);
  }
}

// Fault: after a store, deleting every row left the stored criteria, and the data source, in an
// action that named no table any more.
TEST_F(ActionEditorsTest, DeletingTheLastRowEmptiesTheActionAndReleasesItsDataSource) {
  QTreeWidgetItem* node = ShowSqliteTables();
  ASSERT_NE(node, nullptr);
  CActionItem* remove = Add(kActionDelete);
  auto* editor = Open<CDeleteActionWindow>(TemplateId::kDelete, remove);
  CCriteriaGridListCtrl* grid = editor->CriteriaGrid();
  QTreeWidgetItem* customers = node->child(0);
  customers->setExpanded(true);
  DragFromTree(customers->child(0), grid->viewport(), QPoint(20, 20));
  ASSERT_EQ(grid->RowCount(), 1);
  auto* spec = static_cast<TSearchSpecification*>(remove->Specification());
  EXPECT_FALSE(MakeDSPrefFromSpecification(*spec)->IsEmpty());
  SaveFromEditor(editor->findChild<QLabel*>("tableLabel"), "emptied.vaf");
  ASSERT_EQ(spec->GetCriteriaArray()->size(), 1u);

  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(0, 1)).center());
  // Deleting a row asks for confirmation, so the answer is queued before the key is pressed.
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  QTest::keyClick(grid->viewport(), Qt::Key_Delete);
  ASSERT_EQ(grid->RowCount(), 0);
  EXPECT_EQ(editor->GetTableLabel(), "");
  // The data source goes together with the last row, before any store, just as the drop had bound
  // it at once.
  EXPECT_TRUE(MakeDSPrefFromSpecification(*spec)->IsEmpty());
  SaveFromEditor(editor->findChild<QLabel*>("tableLabel"));
  CActionItem* reopened = nullptr;
  auto* again = Reopen<CDeleteActionWindow>(remove, &reopened);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->CriteriaGrid()->RowCount(), 0);
  EXPECT_EQ(again->GetTableLabel(), "");
  // The file has to agree with the editor: no table, no criteria and no data source may be left in
  // the action that was read back.
  auto* stored = static_cast<TSearchSpecification*>(reopened->Specification());
  std::vector<CText> tables;
  stored->GetTables(tables);
  EXPECT_TRUE(tables.empty());
  EXPECT_TRUE(stored->GetCriteriaArray()->empty());
  EXPECT_TRUE(MakeDSPrefFromSpecification(*stored)->IsEmpty());
  CloseReopened();
  CloseEditor(editor);
}

// Fault: the Insert editor closed an open cell editor when another window was activated; the
// Delete editor commits it then.
TEST_F(ActionEditorsTest, OnlyTheInsertEditorKeepsItsCellEditorOpenWhenAnotherWindowIsActivated) {
  CActionItem* insert = Add(kActionInsert);
  CActionItem* remove = Add(kActionDelete);
  CActionItem* end = Add(kActionTransClose);
  for (CActionItem* item : {insert, remove}) {
    FillChange(*static_cast<TSearchSpecification*>(item->Specification()));
  }
  auto* insert_editor = Open<CInsertActionWindow>(TemplateId::kInsert, insert);
  CValueGridListCtrl* values = insert_editor->ValueGrid();
  QPoint cell = values->visualRect(values->model()->index(1, 1)).center();
  QTest::mouseClick(values->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseClick(values->viewport(), Qt::LeftButton, {}, cell);
  ASSERT_TRUE(values->TextEditor().IsOpen());
  // The text is left unconfirmed on purpose: it has to survive two changes of window in the open
  // cell editor.
  TypeText(&values->TextEditor(), QStringLiteral("9"));

  auto* delete_editor = Open<CDeleteActionWindow>(TemplateId::kDelete, remove);
  EXPECT_TRUE(values->TextEditor().IsOpen());
  CCriteriaGridListCtrl* criteria = delete_editor->CriteriaGrid();
  int row = RowNamed(criteria, 1, QStringLiteral("id"));
  cell = criteria->visualRect(criteria->model()->index(row, 3)).center();
  QTest::mouseClick(criteria->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseClick(criteria->viewport(), Qt::LeftButton, {}, cell);
  ASSERT_TRUE(criteria->TextEditor().IsOpen());
  TypeText(&criteria->TextEditor(), QStringLiteral("8"));

  // The End Transaction editor is opened just to take the activation away from the Delete editor;
  // nothing is done in it.
  Open<CEndTransActionWindow>(TemplateId::kEndTransaction, end);
  EXPECT_FALSE(criteria->TextEditor().IsOpen());
  // The cell editor was closed by committing, not by cancelling, so the row shows the "8".
  EXPECT_EQ(criteria->RowText(row, 3), "8");
  EXPECT_TRUE(values->TextEditor().IsOpen());
  // Saved, the typed value goes in all the same.
  SaveFromEditor(insert_editor->findChild<QLabel*>("tableLabel"));
  EXPECT_EQ(static_cast<TInsertSpecification*>(insert->Specification())->Values()[1].value.View(),
            "9");
}

// In the Update editor a cell edit begun in one grid ends the other grid's, keeping its text.
TEST_F(ActionEditorsTest, AnUpdateEditsOneCellAtATime) {
  CActionItem* update = Add(kActionUpdate);
  FillChange(*static_cast<TSearchSpecification*>(update->Specification()));
  auto* editor = Open<CUpdateActionWindow>(TemplateId::kUpdate, update);
  CCriteriaGridListCtrl* criteria = editor->CriteriaGrid();
  int row = RowNamed(criteria, 1, QStringLiteral("id"));
  ASSERT_GE(row, 0);
  auto click = [](CGridListCtrl* grid, int at_row, int column) {
    QPoint cell = grid->visualRect(grid->model()->index(at_row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  };
  click(criteria, row, 1);
  click(criteria, row, 3);
  ASSERT_TRUE(criteria->TextEditor().IsOpen());
  TypeText(&criteria->TextEditor(), QStringLiteral("4"));
  CValueGridListCtrl* values = editor->ValueGrid();
  click(values, 0, 0);
  // The first click in the value grid selected its row; this one opens the value cell. By then the
  // criteria edit must be closed, with the typed "4" in its row.
  click(values, 0, 1);
  EXPECT_TRUE(values->TextEditor().IsOpen());
  EXPECT_FALSE(criteria->TextEditor().IsOpen());
  EXPECT_EQ(criteria->RowText(row, 3), "4");
  CloseEditor(editor);
}

// Both transaction editors stay open over two saves, and each round reads the saved file back into
// separate items.
TEST_F(ActionEditorsTest, ATransactionChoiceUndoneAfterASaveIsSavedUndone) {
  CActionItem* begin = Add(kActionTransOpen);
  CActionItem* end = Add(kActionTransClose);
  // The Begin Transaction editor asks for a data source whenever it opens without one. A rejection
  // is therefore queued for the first opening and again before each reopening.
  auto reject = [] {
    CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Rejected); });
  };
  reject();
  auto* begin_editor = Open<CBeginTransActionWindow>(TemplateId::kBeginTransaction, begin);
  auto* end_editor = Open<CEndTransActionWindow>(TemplateId::kEndTransaction, end);
  for (bool first : {true, false}) {
    // Read uncommitted and Rollback, then back to Read/Write exclusive and Commit.
    ClickRadio(first ? begin_editor->First() : begin_editor->Second());
    // The buttons are crossed because the defaults lie on opposite sides: Begin starts on its
    // second button, End on its first. With first set to true both leave their default, with false
    // both return to it.
    ClickRadio(first ? end_editor->Second() : end_editor->First());
    SaveFromEditor(end_editor, "transactions.vaf");
    reject();
    CActionItem* reopened = nullptr;
    auto* again = Reopen<CBeginTransActionWindow>(begin, &reopened);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->First()->isChecked(), first);
    EXPECT_EQ(again->Second()->isChecked(), !first);
    // The level is checked in the item read from the file, in addition to the buttons, so a wrong
    // store cannot be hidden by how the editor shows it.
    EXPECT_EQ(static_cast<TTransOpenSpecification*>(reopened->Specification())->GetIsolationLevel(),
              first ? TTransOpenSpecification::kReadUncommitted
                    : TTransOpenSpecification::kReadWriteExclusive);
    CloseReopened();
    // No rejection is queued here, since the End Transaction editor opens without asking for a
    // data source.
    auto* end_again = Reopen<CEndTransActionWindow>(end, &reopened);
    ASSERT_NE(end_again, nullptr);
    EXPECT_EQ(end_again->Second()->isChecked(), first);
    EXPECT_EQ(static_cast<TTransCloseSpecification*>(reopened->Specification())->IsCommit(),
              !first);
    CloseReopened();
  }
  CloseEditor(begin_editor);
  CloseEditor(end_editor);
}

}  // namespace
}  // namespace velmo::test
