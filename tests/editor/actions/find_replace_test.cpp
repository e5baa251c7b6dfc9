/*
 * Drives the Replace dialog against the script, file, search and update editors and checks what
 * gets selected and rewritten. Each test fills an action's specification, opens its editor, and
 * hands Replace a script that presses the dialog's buttons while the editor's controls can be
 * inspected. The specification is read back only after the editor is closed, since that is when
 * the edited text is expected to have reached it.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <functional>

#include "core/text.h"
#include "editor/actions/dml_editors.h"
#include "editor/actions/file_editor.h"
#include "editor/actions/grids/criteria_grids.h"
#include "editor/actions/search_editor.h"
#include "editor/actions/text_editors.h"
#include "editor/controls/smart_edit.h"
#include "editor/shell/find_dialog.h"
#include "model/actions/change_actions.h"
#include "model/actions/file_action.h"
#include "model/actions/script_action.h"
#include "model/actions/search_specification.h"
#include "tests/editor/actions/action_editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

CText Text(const std::string& bytes) {
  CText text;
  text.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return text;
}

// Trailing NULs are dropped so that a comparison holds whether or not the stored data carries a
// terminator. Null data becomes an empty string, provided its length is zero.
std::string Bytes(const CData& data) {
  std::string bytes(data.GetData() != nullptr ? data.GetData() : "", data.GetLength());
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes;
}

// The conjunction is left unset, so a caller that builds a second row has to fill it in.
TCriteriaRecord Criterion(const char* column, const char* value) {
  TCriteriaRecord record;
  record.column = column;
  record.table = "orders";
  record.op = "iseq";
  record.value = value;
  record.includeEmpty = "false";
  record.quote = "true";
  return record;
}

class FindReplaceTest : public ActionEditorTest {
 protected:
  // Edit > Replace from the editor, as its menu item runs it; the script drives the dialog.
  void Replace(CActionWindow* editor, const std::function<void(CReplaceDialog&)>& script) {
    editor->setFocus();
    // The script is queued before the command runs, because the command is what opens the dialog.
    CScriptedUi::Get().QueueDialog([script](QDialog& dialog) {
      auto* replace = dynamic_cast<CReplaceDialog*>(&dialog);
      // A fatal assertion cannot be used here, since it returns without a value and this lambda
      // must return an int. The null check below does the guarding, and the dialog is still
      // dismissed when the cast fails.
      EXPECT_NE(replace, nullptr);
      if (replace != nullptr) {
        Type(dialog, "findText", QStringLiteral("needle"));
        Type(dialog, "replaceText", QStringLiteral("pin"));
        script(*replace);
      }
      // Rejecting the dialog does not undo replacements, which the buttons have already made in
      // the editor.
      return int(QDialog::Rejected);
    });
    ASSERT_TRUE(Run(Command::kEditReplace));
    EXPECT_TRUE(CScriptedUi::Get().Done());
  }
  static void Type(QDialog& dialog, const char* name, const QString& text) {
    ASSERT_TRUE(RetypeNamedEdit(&dialog, name, text)) << name;
  }
  // A fatal failure here leaves only this helper, so the calling script carries on with its next
  // step.
  static void Click(QDialog& dialog, const char* name) {
    ASSERT_TRUE(ClickNamedButton(&dialog, name)) << name << " is missing or greyed";
  }
};

TEST_F(FindReplaceTest, TheThirdLineOfAScriptIsFoundAndReplacedInTheEdit) {
  CActionItem* item = Add(kActionScript);
  auto* spec = static_cast<TScriptSpecification*>(item->Specification());
  // The specification separates lines with \r while the edit reports \n, so the text is converted
  // on opening and again on closing.
  CText code = Text("a = 1;\rb = 2;\rc = needle;\r");
  spec->SetScript(&code);
  auto* editor = Open<CScriptActionWindow>(TemplateId::kScript, item);
  ASSERT_NE(editor, nullptr);
  CSmartTextEdit* edit = editor->ScriptEdit();
  Replace(editor, [&](CReplaceDialog& dialog) {
    Click(dialog, "findNext");
    QTextCursor cursor = edit->textCursor();
    EXPECT_EQ(cursor.selectedText(), "needle");
    // Block numbers start at zero, so 2 is the third line.
    EXPECT_EQ(cursor.block().blockNumber(), 2);
    Click(dialog, "replace");
    EXPECT_EQ(edit->toPlainText(), "a = 1;\nb = 2;\nc = pin;\n");
  });
  CloseEditor(editor);
  CData stored;
  spec->GetScript(stored);
  EXPECT_EQ(Bytes(stored), "a = 1;\rb = 2;\rc = pin;\r");
}

// Fault: once the search had run out, the next Find Next started again at the last match, which
// the edit still selects, so it never came back to the first one.
TEST_F(FindReplaceTest, FindNextAfterTheLastMatchStartsAgainAtTheTop) {
  CActionItem* item = Add(kActionScript);
  auto* spec = static_cast<TScriptSpecification*>(item->Specification());
  CText code = Text("needle = 1;\rneedle = 2;\r");
  spec->SetScript(&code);
  auto* editor = Open<CScriptActionWindow>(TemplateId::kScript, item);
  ASSERT_NE(editor, nullptr);
  CSmartTextEdit* edit = editor->ScriptEdit();
  Replace(editor, [&](CReplaceDialog& dialog) {
    std::vector<int> lines;
    for (int i = 0; i < 4; ++i) {
      // The answer must be waiting before the third click, as that click raises the message.
      if (i == 2) CScriptedUi::Get().QueueAnswer(Answer::kOk);
      Click(dialog, "findNext");
      lines.push_back(edit->textCursor().hasSelection() ? edit->textCursor().block().blockNumber()
                                                        : -1);
    }
    // The third ran out: the message, the selection left where it was.
    EXPECT_EQ(lines, (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(CScriptedUi::Get().Messages().back().text,
              QStringLiteral("Finished searching for \"needle\"."));
  });
  CloseEditor(editor);
}

TEST_F(FindReplaceTest, AWritesFileNameIsReplacedInItsFileList) {
  CActionItem* item = Add(kActionFile);
  auto* spec = static_cast<TFileQuerySpecification*>(item->Specification());
  spec->SetMode(TFileQuerySpecification::kWrite);
  // The accented letter takes two bytes but is one character, so "needle" starts at byte 6 and
  // character 5. A byte offset used as a cursor position would select "eedle." instead.
  spec->SetFileName(Text("caf\xc3\xa9/needle.txt"));
  auto* editor = Open<CFileActionWindow>(TemplateId::kFile, item);
  ASSERT_NE(editor, nullptr);
  QLineEdit* edit = editor->FileList()->lineEdit();
  Replace(editor, [&](CReplaceDialog& dialog) {
    Click(dialog, "startAtTop");
    Click(dialog, "findNext");
    EXPECT_EQ(edit->selectedText(), "needle");
    Click(dialog, "replace");
    EXPECT_EQ(edit->text(), QString::fromUtf8("caf\xc3\xa9/pin.txt"));
  });
  CloseEditor(editor);
  // The count has to be in bytes for this to match: the expected name has 12 characters but 13
  // bytes.
  EXPECT_EQ(std::string(spec->FileName().GetString(), spec->FileName().GetCharCount()),
            "caf\xc3\xa9/pin.txt");
}

TEST_F(FindReplaceTest, ASearchIsSearchedInItsHiddenCriteriaAndResultsPages) {
  CActionItem* item = Add(kActionSearch);
  auto* spec = static_cast<TSearchSpecification*>(item->Specification());
  std::vector<CText> tables{Text("orders")};
  spec->SetTables(&tables);
  CSearchColumnArray select(1);
  select[0].column = "id";
  select[0].table = "orders";
  spec->SetSelectColumns(&select);
  // Only the second row contains the search text; the first shows that other rows are passed over
  // and left unchanged.
  CCriteriaArray criteria{Criterion("id", "1"), Criterion("name", "<@ARG needle>")};
  criteria[1].conjunction = "and ";
  spec->SetCriteria(&criteria);
  // Here "needle" starts at byte 12 but character 10, because two letters take two bytes each.
  CText maximum = Text("\xc3\xa9t\xc3\xa9 <@ARG needle>");  // bytes above 127 before the match
  spec->SetMaxMatches(&maximum);
  auto* editor = Open<CSearchActionWindow>(TemplateId::kSearch, item);
  ASSERT_NE(editor, nullptr);
  CSearchActionSheet* sheet = editor->Sheet();
  // Starting on the Select page means the later page changes must come from the search itself.
  ASSERT_EQ(sheet->currentWidget(), sheet->GetSelectionPage());
  Replace(editor, [&](CReplaceDialog& dialog) {
    // With the Select page shown the search begins in the criteria.
    Click(dialog, "findNext");
    // On failure this returns from the script only, so the editor is still closed below.
    ASSERT_EQ(sheet->currentWidget(), sheet->GetCriteriaPage());
    CSearchCriteriaListCtrl* grid = sheet->GetCriteriaPage()->Grid();
    EXPECT_EQ(grid->CurrentRow(), 1);
    Click(dialog, "replace");
    EXPECT_EQ(grid->GetCellText(1, 3), "<@ARG pin>");
    // Replace went on to the next match, the maximum on the Results page.
    ASSERT_EQ(sheet->currentWidget(), sheet->GetResultsPage());
    QLineEdit* limit = sheet->GetResultsPage()->Maximum();
    EXPECT_EQ(limit->selectedText(), "needle");
    Click(dialog, "replace");
    EXPECT_EQ(limit->text(), QString::fromUtf8("\xc3\xa9t\xc3\xa9 <@ARG pin>"));
  });
  CloseEditor(editor);
  // The size is asserted first because the next lines index both rows.
  ASSERT_EQ(spec->GetCriteriaArray()->size(), 2u);
  EXPECT_EQ((*spec->GetCriteriaArray())[1].value.View(), "<@ARG pin>");
  EXPECT_EQ((*spec->GetCriteriaArray())[0].value.View(), "1");
  CData stored;
  spec->GetMaxMatches(stored);
  EXPECT_EQ(Bytes(stored), "\xc3\xa9t\xc3\xa9 <@ARG pin>");
}

TEST_F(FindReplaceTest, AnUpdateIsSearchedFromItsCriteriaToItsValues) {
  CActionItem* item = Add(kActionUpdate);
  auto* spec = static_cast<TUpdateSpecification*>(item->Specification());
  std::vector<CText> tables{Text("orders")};
  spec->SetTables(&tables);
  // The criterion and the value both contain the search text, so the order in which they are
  // visited shows in the results.
  CCriteriaArray criteria{Criterion("id", "needle")};
  spec->SetCriteria(&criteria);
  TValueRecord value;
  value.column = "name";
  value.value = "<@ARG needle>";
  value.nullFlag = "false";
  value.quote = "true";
  CValueArray values{value};
  spec->SetValues(&values);
  auto* editor = Open<CUpdateActionWindow>(TemplateId::kUpdate, item);
  ASSERT_NE(editor, nullptr);
  // With the focus here, a search that began at the focused grid would reach the value before the
  // criterion.
  editor->ValueGrid()->setFocus();
  Replace(editor, [&](CReplaceDialog& dialog) {
    // From the top the search begins in the criteria, although the values have the focus.
    Click(dialog, "startAtTop");
    Click(dialog, "findNext");
    EXPECT_EQ(editor->CriteriaGrid()->CurrentRow(), 0);
    Click(dialog, "replace");
    EXPECT_EQ(editor->CriteriaGrid()->GetCellText(0, 3), "pin");
    // No Find Next is needed in between: the first Replace has already moved on to the match in
    // the values.
    Click(dialog, "replace");
    EXPECT_EQ(editor->ValueGrid()->GetCellText(0, 1), "<@ARG pin>");
  });
  CloseEditor(editor);
  EXPECT_EQ((*spec->GetCriteriaArray())[0].value.View(), "pin");
  EXPECT_EQ(spec->Values()[0].value.View(), "<@ARG pin>");
}

}  // namespace
}  // namespace velmo::test
