/*
 * Checks how a custom SQL action is loaded into its editor, changed there and stored again. The
 * first two tests call the text conversion and word selection directly, without a window. The
 * others drive the real window with simulated clicks, keys and drags, then compare the widgets
 * with the specification held by the action item, which the fixture fills before the window opens.
 * Dialogs are answered from a script queue, so an answer has to be queued before the step that
 * raises the dialog. Specification text breaks lines with \r, while the edit shows \n, so expected
 * strings differ by side.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <functional>

#include "core/text.h"
#include "editor/actions/custom_sql_editor.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/datasources/data_source_view.h"
#include "model/actions/custom_specification.h"
#include "model/find/text_match.h"
#include "tests/editor/actions/action_editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo::test {
namespace {

// One CText serves all three setters in turn. The strings go in as raw bytes, so callers choose
// the encoding and write line breaks as \r.
void Set(TCustomSpecification& spec, const char* sql, const char* max, const char* start) {
  CText text(sql);
  spec.SetSQL(&text);
  text = CText(max);
  spec.SetMaxMatches(&text);
  text = CText(start);
  spec.SetStartRow(&text);
}

// Takes the getter as a member pointer, so one helper reads any of the text fields. The result is
// built from pointer and count, not from a terminator.
std::string Get(const TCustomSpecification& spec, void (TCustomSpecification::*get)(CData&) const) {
  CText text;
  (spec.*get)(text);
  return std::string(text.GetString(), text.GetCharCount());
}

// A blank or zero start row becomes "1", with surrounding spaces ignored: " 000 " gives "1" and "
// 5 " gives "5". Other text is kept as typed, so "05" keeps its zero and a tag passes through
// unevaluated.
TEST(CustomSql, StartRowsShowAsTheyRunAndAreStoredAsShown) {
  struct Case {
    const char *start, *shown;
  } const cases[] = {{"", "1"},    {"0", "1"},   {" 000 ", "1"},          {" 5 ", "5"},
                     {"05", "05"}, {"12", "12"}, {"<@ARG s>", "<@ARG s>"}};
  for (const Case& c : cases) {
    TCustomSpecification spec;
    // The lone byte E9 is not valid UTF-8 and the break is a bare \r. Both must survive the round
    // trip byte for byte, even when the start row is rewritten.
    Set(spec, "SELECT *\rFROM caf\xE9", "10", c.start);
    CCustomSqlTexts loaded = LoadCustomSqlTexts(spec);
    EXPECT_EQ(loaded.start_row, c.shown) << c.start;
    StoreCustomSqlTexts(loaded, spec);
    EXPECT_EQ(Get(spec, &TCustomSpecification::GetStartRow), c.shown) << c.start;
    EXPECT_EQ(Get(spec, &TCustomSpecification::GetSQL), "SELECT *\rFROM caf\xE9");
    EXPECT_EQ(Get(spec, &TCustomSpecification::GetMaxMatches), "10");
  }
}

// Positions count QString characters, so the two UTF-8 bytes of "é" take one place: "café" covers
// 19 to 22 and the line break is at 23. The break and the end of the text, 30, both give an empty
// selection.
TEST(CustomSql, ADoubleClickSelectsOneSqlWordOrOneOtherCharacter) {
  const QString text = QString::fromUtf8("SELECT o.cust_id2, caf\xC3\xA9\nFROM t");
  struct Case {
    int at;
    const char* selected;
  } const cases[] = {{0, "SELECT"}, {3, "SELECT"},       {7, "o"},
                     {8, "."},      {12, "cust_id2"},    {17, ","},
                     {18, " "},     {21, "caf\xC3\xA9"}, {22, "caf\xC3\xA9"},
                     {23, ""},      {24, "FROM"},        {29, "t"},
                     {30, ""}};
  for (const Case& c : cases) {
    // The pair is a half-open range, so its length is end - start and an empty selection has both
    // equal.
    auto [start, end] = SqlWordAt(text, c.at);
    EXPECT_EQ(text.mid(start, end - start), QString::fromUtf8(c.selected)) << c.at;
  }
}

class CustomSqlWindowTest : public ActionEditorTest {
 protected:
  void SetUp() override {
    ActionEditorTest::SetUp();
    item_ = Add(kActionCustom);
    Set(Spec(), "SELECT ab\rFROM t", "", "");
  }
  TCustomSpecification& Spec() {
    return *dynamic_cast<TCustomSpecification*>(item_->Specification());
  }
  // Opens the editor; the action has no data source, and the question is cancelled.
  CCustomSQLActionWindow* Open() {
    CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Rejected); });
    return ActionEditorTest::Open<CCustomSQLActionWindow>(TemplateId::kDirectDbms, item_);
  }
  // Clicks into the edit just before the character at the position.
  static void ClickAt(CSQLEdit* edit, int position) {
    // A separate cursor is used only to measure the position; the edit's own cursor moves through
    // the click itself.
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    QRect at = edit->cursorRect(cursor);
    // cursorRect is in viewport coordinates, so the click goes to the viewport. One pixel to the
    // right lands just inside the character, still nearest to the gap before it.
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, at.center() + QPoint(1, 0));
  }
  static void ClickTab(CCustomSQLActionWindow* editor, int page) {
    QTabBar* bar = editor->Sheet()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
  }
  // A radio button answers a click on its circle and its text only.
  static void ClickRadio(QRadioButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
  }
  // Uses real key events because QLineEdit emits textEdited for typing but not for setText. The
  // old text is selected and deleted first, so nothing of it remains.
  static void Retype(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }

  CActionItem* item_ = nullptr;
};

TEST_F(CustomSqlWindowTest, InsertSwitchesToOverwritingAndEnterThenKeepsTheLines) {
  CCustomSQLActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CSQLEdit* edit = editor->SqlEdit();
  // Position 7 is the "a" of "ab", right after "SELECT ".
  ClickAt(edit, 7);
  QTest::keyClick(edit, Qt::Key_Insert);
  EXPECT_FALSE(edit->InsertMode());
  QTest::keyClicks(edit, "xyz");  // replaces "ab", then appends at the line's end
  EXPECT_EQ(edit->toPlainText(), "SELECT xyz\nFROM t");
  QTest::keyClick(edit, Qt::Key_Return);  // to the next line, which stays whole
  // "SELECT xyz" fills places 0 to 9 and the break is at 10, so the second line starts at 11.
  EXPECT_EQ(edit->textCursor().position(), 11);
  EXPECT_EQ(edit->toPlainText(), "SELECT xyz\nFROM t");
  QTest::keyClick(edit, Qt::Key_Return);  // the last line, before its end: nothing
  EXPECT_EQ(edit->toPlainText(), "SELECT xyz\nFROM t");
  QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Return);  // at its end: a new line
  EXPECT_EQ(edit->toPlainText(), "SELECT xyz\nFROM t\n");
  // Shift+Insert is Paste, not the switch.
  QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_FALSE(edit->InsertMode());
  // Back to inserting: otherwise the "--" typed at the top would replace "SE" instead of pushing
  // it along.
  QTest::keyClick(edit, Qt::Key_Insert);
  QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClicks(edit, "--");
  EXPECT_EQ(edit->toPlainText(), "--SELECT xyz\nFROM t\n");

  // A double click selects the word under it.
  QRect from = edit->cursorRect(QTextCursor(edit->document()->findBlockByNumber(1)));
  QTest::mouseDClick(edit->viewport(), Qt::LeftButton, {}, from.center() + QPoint(2, 0));
  EXPECT_EQ(edit->textCursor().selectedText(), "FROM");
  CloseEditor(editor);
  EXPECT_EQ(Get(Spec(), &TCustomSpecification::GetSQL), "--SELECT xyz\rFROM t\r");
}

TEST_F(CustomSqlWindowTest, DraggedTablesGoInWhereTheyAreDroppedAndBindTheDataSource) {
  QTreeWidgetItem* node = ShowSqliteTables();
  ASSERT_NE(node, nullptr);
  CDataSourceView* view = App().GetDataSourceView();
  CCustomSQLActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CSQLEdit* edit = editor->SqlEdit();
  // Both tables selected in the data-source view: a click, then a Ctrl+click.
  for (int i = 0; i < 2; ++i) {
    // The item must be scrolled into view first, or its rectangle could lie outside the viewport
    // and the click would miss it.
    view->scrollToItem(node->child(i));
    QTest::mouseClick(view->viewport(), Qt::LeftButton,
                      i == 0 ? Qt::KeyboardModifiers() : Qt::ControlModifier,
                      view->visualItemRect(node->child(i)).center());
  }
  ASSERT_TRUE(node->child(0)->isSelected() && node->child(1)->isSelected());
  // Dropped after "FROM ", on the second line.
  QTextCursor at(edit->document()->findBlockByNumber(1));
  at.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 5);
  QPoint drop = edit->cursorRect(at).center() + QPoint(1, 0);
  DragFromTree(node->child(1), edit->viewport(), drop);
  // The drag starts on one table but carries both selected names, joined by a comma without a
  // space. They land directly before the old "t", hence "orderst".
  EXPECT_EQ(edit->toPlainText(), "SELECT ab\nFROM customers,orderst");
  // Read while the editor is still open, so the drop itself must have bound the source, not the
  // closing of the window.
  std::unique_ptr<CDSPref> bound =
      MakeDSPrefFromSpecification(*dynamic_cast<TSourceSpecification*>(&Spec()));
  EXPECT_EQ(bound->GetHost(), OdbcTestEnvironment::kSqliteDsn);
  EXPECT_TRUE(document_->IsModified());

  // On the Results page the names go nowhere; the source is still taken.
  ClickTab(editor, 1);
  ASSERT_EQ(editor->Sheet()->currentIndex(), 1);
  DragFromTree(node->child(1), editor->Sheet(), QPoint(40, 40));
  EXPECT_EQ(edit->toPlainText(), "SELECT ab\nFROM customers,orderst");
  CloseEditor(editor);
}

// Matches count bytes; the edits count characters, so a match after "é" lies one place earlier.
TEST_F(CustomSqlWindowTest, FindSelectsExactlyTheMatchAfterAnAccentedLetter) {
  // In bytes "FROM" starts at 15, in characters at 14; an unconverted offset would select "ROM ".
  // In the start row two accented letters come first, so "5Z" moves from byte 13 to character 11.
  Set(Spec(), "SELECT 'caf\xC3\xA9'\rFROM t WHERE x", "", "<@ARG \xC3\xA9t\xC3\xA9> 5Z");
  CCustomSQLActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  // The check runs inside the dialog handler, while the find dialog is still up. The handler
  // borrows text and check by reference, so it must run before this lambda returns.
  auto find = [&](const QString& text, const std::function<void()>& check) {
    CScriptedUi::Get().QueueDialog([&](QDialog& dialog) {
      EXPECT_TRUE(RetypeNamedEdit(&dialog, "findText", text));
      EXPECT_TRUE(ClickNamedButton(&dialog, "findNext"));
      check();
      return int(QDialog::Rejected);
    });
    // Each search starts from the SQL edit. "5Z" occurs only in the start row, so the second
    // search has to turn to the other page by itself.
    editor->SqlEdit()->setFocus();
    // A failed ASSERT here leaves only the lambda; the test goes on to the next search.
    ASSERT_TRUE(Run(Command::kEditFind));
    EXPECT_TRUE(CScriptedUi::Get().Done());
  };
  find(QStringLiteral("FROM"),
       [&] { EXPECT_EQ(editor->SqlEdit()->textCursor().selectedText(), "FROM"); });
  find(QStringLiteral("5Z"), [&] {
    EXPECT_EQ(editor->Sheet()->currentIndex(), 1);
    EXPECT_EQ(editor->StartEdit()->selectedText(), "5Z");
  });
  CloseEditor(editor);
}

TEST_F(CustomSqlWindowTest, LimitToWithoutANumberIsNoMaximumOnceThePageIsLeft) {
  CCustomSQLActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  ClickTab(editor, 1);
  EXPECT_TRUE(editor->NoMaximum()->isChecked());
  EXPECT_FALSE(editor->MaxEdit()->isEnabled());
  // Opening the window and turning to the page must not count as a change, even though an empty
  // start row is shown as "1".
  EXPECT_FALSE(document_->IsModified());
  ClickRadio(editor->LimitTo());
  EXPECT_TRUE(editor->MaxEdit()->isEnabled());
  EXPECT_TRUE(document_->IsModified());
  // Leaving the page with the maximum still empty is what turns the choice back to no maximum; the
  // click on the radio button alone does not.
  ClickTab(editor, 0);
  ClickTab(editor, 1);
  EXPECT_TRUE(editor->NoMaximum()->isChecked());
  EXPECT_FALSE(editor->MaxEdit()->isEnabled());
  CloseEditor(editor);
  EXPECT_EQ(Get(Spec(), &TCustomSpecification::GetMaxMatches), "");
}

// What the editor shows is what is stored, however often the user changes it and saves.
TEST_F(CustomSqlWindowTest, AnEditUndoneAfterASaveIsSavedUndone) {
  // The stored "0" is loaded as "1", which is why retyping "1" later returns the field to its
  // first shown text.
  Set(Spec(), "SELECT ab\rFROM t", "", "0");
  CCustomSQLActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CSQLEdit* edit = editor->SqlEdit();
  ClickAt(edit, 2);
  QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(edit, " WHERE x = 1");
  ClickTab(editor, 1);
  ClickRadio(editor->LimitTo());
  QLineEdit* max = editor->MaxEdit();
  ASSERT_TRUE(max->isEnabled());
  QTest::keyClicks(max, "25");
  const QString long_start(300, u'7');  // longer than the field once was: kept whole
  Retype(editor->StartEdit(), long_start);
  // Saves without closing, so the same editor goes on being edited after the save.
  SaveFromEditor(edit->viewport());
  {
    CActionItem* reopened = nullptr;
    CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Rejected); });
    // The saved action is opened in a second window while the first stays open. Its item and
    // widgets are used only until CloseReopened.
    auto* again = Reopen<CCustomSQLActionWindow>(item_, &reopened);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->SqlEdit()->toPlainText(), "SELECT ab\nFROM t WHERE x = 1");
    EXPECT_TRUE(again->LimitTo()->isChecked());
    EXPECT_EQ(again->StartEdit()->text(), long_start);
    auto& stored = *dynamic_cast<TCustomSpecification*>(reopened->Specification());
    EXPECT_EQ(Get(stored, &TCustomSpecification::GetMaxMatches), "25");
    CloseReopened();
  }

  // Back to what was first loaded, and saved again.
  ClickTab(editor, 0);
  QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
  // " WHERE x = 1" is 12 characters with its leading space, so 12 backspaces restore the text
  // exactly.
  for (int i = 0; i < 12; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
  ClickTab(editor, 1);
  ClickRadio(editor->NoMaximum());
  EXPECT_FALSE(max->isEnabled());
  Retype(editor->StartEdit(), QStringLiteral("1"));
  // All fields now match what was first loaded, but the last save holds the longer SQL, "25" and
  // the sevens. A store that skipped fields equal to their first loaded text would leave those
  // behind.
  SaveFromEditor(edit->viewport());
  CActionItem* reopened = nullptr;
  CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Rejected); });
  auto* again = Reopen<CCustomSQLActionWindow>(item_, &reopened);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->SqlEdit()->toPlainText(), "SELECT ab\nFROM t");
  EXPECT_TRUE(again->NoMaximum()->isChecked());
  EXPECT_EQ(again->StartEdit()->text(), "1");
  auto& stored = *dynamic_cast<TCustomSpecification*>(reopened->Specification());
  EXPECT_EQ(Get(stored, &TCustomSpecification::GetSQL), "SELECT ab\rFROM t");
  // Choosing no maximum stores an empty text, so the "25" from the earlier save must be gone.
  EXPECT_EQ(Get(stored, &TCustomSpecification::GetMaxMatches), "");
  EXPECT_EQ(Get(stored, &TCustomSpecification::GetStartRow), "1");  // the start it runs with
  CloseReopened();
  CloseEditor(editor);
}

}  // namespace
}  // namespace velmo::test
