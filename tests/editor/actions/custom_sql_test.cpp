#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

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

void Set(TCustomSpecification& spec, const char* sql, const char* max, const char* start) {
  CText text(sql);
  spec.SetSQL(&text);
  text = CText(max);
  spec.SetMaxMatches(&text);
  text = CText(start);
  spec.SetStartRow(&text);
}

std::string Get(const TCustomSpecification& spec, void (TCustomSpecification::*get)(CData&) const) {
  CText text;
  (spec.*get)(text);
  return std::string(text.GetString(), text.GetCharCount());
}

TEST(CustomSql, StartRowsShowAsTheyRunAndUnchangedTextsKeepTheirBytes) {
  struct Case {
    const char *start, *shown;
  } const cases[] = {{"", "1"},    {"0", "1"},   {" 000 ", "1"},
                     {"05", "05"}, {"12", "12"}, {"<@ARG s>", "<@ARG s>"}};
  for (const Case& c : cases) {
    TCustomSpecification spec;
    Set(spec, "SELECT *\rFROM caf\xE9", "", c.start);
    CCustomSqlTexts loaded = LoadCustomSqlTexts(spec);
    EXPECT_EQ(loaded.start_row.toStdString(), c.shown) << c.start;
    EXPECT_EQ(loaded.sql.count(u'\n'), 1);
    StoreCustomSqlTexts(loaded, loaded, spec);
    EXPECT_EQ(Get(spec, &TCustomSpecification::GetStartRow), c.start);
    EXPECT_EQ(Get(spec, &TCustomSpecification::GetSQL), "SELECT *\rFROM caf\xE9");
  }
}

TEST(CustomSql, ChangedTextsAreStoredWithCRLineEndsAndNoLengthLimit) {
  TCustomSpecification spec;
  Set(spec, "SELECT 1", "10", "1");
  CCustomSqlTexts loaded = LoadCustomSqlTexts(spec);
  CCustomSqlTexts now = loaded;
  now.sql = QStringLiteral("SELECT a\nFROM t");
  now.max_matches = QString(300, u'9');
  StoreCustomSqlTexts(loaded, now, spec);
  EXPECT_EQ(Get(spec, &TCustomSpecification::GetSQL), "SELECT a\rFROM t");
  EXPECT_EQ(Get(spec, &TCustomSpecification::GetMaxMatches), std::string(300, '9'));
  EXPECT_EQ(Get(spec, &TCustomSpecification::GetStartRow), "1");
}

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
  static void PutCaret(CSQLEdit* edit, int position) {
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(position);
    edit->setTextCursor(cursor);
  }

  CActionItem* item_ = nullptr;
};

TEST_F(CustomSqlWindowTest, InsertSwitchesToOverwritingAndEnterThenKeepsTheLines) {
  CCustomSQLActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CSQLEdit* edit = editor->SqlEdit();
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Insert);
  EXPECT_FALSE(edit->InsertMode());
  PutCaret(edit, 7);
  QTest::keyClicks(edit, "xyz");  // replaces "ab", then appends at the line's end
  EXPECT_EQ(edit->toPlainText(), "SELECT xyz\nFROM t");
  QTest::keyClick(edit, Qt::Key_Return);  // to the next line, which stays whole
  EXPECT_EQ(edit->textCursor().position(), 11);
  EXPECT_EQ(edit->toPlainText(), "SELECT xyz\nFROM t");
  QTest::keyClick(edit, Qt::Key_Return);  // the last line, before its end: nothing
  EXPECT_EQ(edit->toPlainText(), "SELECT xyz\nFROM t");
  edit->moveCursor(QTextCursor::End);
  QTest::keyClick(edit, Qt::Key_Return);  // at its end: a new line
  EXPECT_EQ(edit->toPlainText(), "SELECT xyz\nFROM t\n");
  // Shift+Insert is Paste, not the switch.
  QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_FALSE(edit->InsertMode());
  QTest::keyClick(edit, Qt::Key_Insert);
  PutCaret(edit, 0);
  QTest::keyClicks(edit, "--");
  EXPECT_EQ(edit->toPlainText(), "--SELECT xyz\nFROM t\n");

  // A double click selects the word under it.
  QRect ab = edit->cursorRect(QTextCursor(edit->document()->findBlockByNumber(1)));
  QTest::mouseDClick(edit->viewport(), Qt::LeftButton, {}, ab.center() + QPoint(2, 0));
  EXPECT_EQ(edit->textCursor().selectedText(), "FROM");
  editor->CloseFrame();
  CText sql;
  Spec().GetSQL(sql);
  EXPECT_EQ(std::string(sql.GetString()), "--SELECT xyz\rFROM t\r");
}

TEST_F(CustomSqlWindowTest, DraggedTablesGoInWhereTheyAreDroppedAndBindTheDataSource) {
  QTreeWidgetItem* node = ShowSqliteTables();
  ASSERT_NE(node, nullptr);
  CDataSourceView* view = App().GetDataSourceView();
  CCustomSQLActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CSQLEdit* edit = editor->SqlEdit();
  view->clearSelection();
  node->child(0)->setSelected(true);
  node->child(1)->setSelected(true);
  // Dropped after "FROM ", on the second line.
  QTextCursor at(edit->document()->findBlockByNumber(1));
  at.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 5);
  QPoint drop = edit->cursorRect(at).center() + QPoint(1, 0);
  DragFromTree(node->child(1), edit->viewport(), drop);
  EXPECT_EQ(edit->toPlainText(), "SELECT ab\nFROM customers,orderst");
  std::unique_ptr<CDSPref> bound =
      MakeDSPrefFromSpecification(*dynamic_cast<TSourceSpecification*>(&Spec()));
  EXPECT_EQ(bound->GetHost(), OdbcTestEnvironment::kSqliteDsn);
  EXPECT_TRUE(document_->IsModified());

  // On the Results page the names go nowhere; the source is still taken.
  editor->Sheet()->setCurrentIndex(1);
  DragFromTree(node->child(1), editor->Sheet(), QPoint(40, 40));
  EXPECT_EQ(edit->toPlainText(), "SELECT ab\nFROM customers,orderst");
  editor->CloseFrame();
}

// Matches count bytes; the edits count characters, so a match after "é" lies one place earlier.
TEST_F(CustomSqlWindowTest, FindSelectsExactlyTheMatchAfterAnAccentedLetter) {
  Set(Spec(), "SELECT 'caf\xC3\xA9'\rFROM t WHERE x", "", "<@ARG \xC3\xA9t\xC3\xA9> 5");
  CCustomSQLActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CActionMatch match;
  ASSERT_TRUE(editor->GetSearchStart(match, true));
  const std::string sql = "SELECT 'caf\xC3\xA9'\rFROM t WHERE x";
  match.SetMatch(static_cast<int32_t>(sql.find("FROM")), 4);
  editor->SelectMatch(match);
  EXPECT_EQ(editor->SqlEdit()->textCursor().selectedText(), "FROM");
  // A search from the selection starts at its first byte.
  CActionMatch next;
  ASSERT_TRUE(editor->GetSearchStart(next, false));
  EXPECT_EQ(next.GetPosition(), static_cast<int32_t>(sql.find("FROM")));

  CActionMatch start;
  start.SetTextField(142, -1);  // the start row's field
  start.SetMatch(static_cast<int32_t>(std::string("<@ARG \xC3\xA9t\xC3\xA9> ").size()), 1);
  editor->SelectMatch(start);
  EXPECT_EQ(editor->StartEdit()->selectedText(), "5");
  editor->CloseFrame();
}

}  // namespace
}  // namespace velmo::test
