/*
 * Drives the action editors with mouse and keyboard as a user would and compares what they leave
 * in the specification or in the saved file. One group opens and closes editors and expects
 * unchanged bytes; the SavedFileTest cases save through File > Save, read the file back into a
 * second document and look the action up by name. That second document owns the action returned,
 * so it is valid only until the next save and load. SavedFileTest needs Name() before its first
 * save, and answers for message boxes and file dialogs have to be queued before the step that
 * raises them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "core/text.h"
#include "editor/actions/action_editors.h"
#include "editor/actions/assign_editor.h"
#include "editor/actions/branch_editor.h"
#include "editor/actions/condition_editors.h"
#include "editor/actions/external_editor.h"
#include "editor/actions/file_editor.h"
#include "editor/actions/grids/condition_grids.h"
#include "editor/actions/text_editors.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/cell_editors.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/pictures.h"
#include "editor/shell/project_file.h"
#include "model/actions/assign_action.h"
#include "model/actions/branch_actions.h"
#include "model/actions/condition_actions.h"
#include "model/actions/external_actions.h"
#include "model/actions/file_action.h"
#include "model/actions/loop_actions.h"
#include "model/actions/mail_action.h"
#include "model/actions/script_action.h"
#include "model/query_document.h"
#include "model/query_node.h"
#include "tests/editor/actions/action_editor_fixture.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

// The unnamed namespace keeps this helper local to the translation unit, so a function of the same
// name in another test source does not clash at link time.
CText Text(const std::string& bytes) {
  CText text;
  text.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return text;
}

std::string Bytes(const CText& text) { return {text.GetString(), text.GetCharCount()}; }

// Unpacks the code from the most significant byte down, independent of the machine's byte order: a
// value of 0x41424344 gives "ABCD".
std::string CodeBytes(FourCC code) {
  uint32_t value = code.Value();
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

using SmallEditorsTest = ActionEditorTest;

// A radio button answers a click on its circle and its text only.
void ClickRadio(QAbstractButton* radio) {
  // A point 6 pixels from the left edge lies on the circle. The default click position is the
  // middle of the widget, which can lie beyond a short text.
  QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

// Chooses an entry of a drop-down list from the keyboard, as a user who tabbed to it does: the
// arrow keys from the entry shown, End for the last.
void Choose(QComboBox* list, int entry) {
  list->setFocus();
  // End reaches the last entry in one step, so the entries in between are not chosen on the way.
  // In an editable list the key would move the text cursor instead, which is why such a list takes
  // the arrow keys below.
  if (entry == list->count() - 1 && !list->isEditable()) {
    QTest::keyClick(list, Qt::Key_End);
    return;
  }
  while (list->currentIndex() < entry) QTest::keyClick(list, Qt::Key_Down);
  while (list->currentIndex() > entry) QTest::keyClick(list, Qt::Key_Up);
}

// Clicks a row of a tree with the mouse.
void ClickRow(QTreeWidget* tree, QTreeWidgetItem* row) {
  // Scrolling comes first because the rectangle of a row out of view gives no point that can be
  // clicked. The rectangle is in viewport coordinates, so the click goes to the viewport and not
  // to the tree.
  tree->scrollToItem(row);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
}

// Replaces an edit's text from the keyboard: everything selected, then typed over.
void Retype(QWidget* edit, const QString& text) {
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  // Typing an empty string sends no key at all and would leave the selected text in place, so
  // emptying an edit needs the Delete key.
  if (text.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Delete);
  } else {
    QTest::keyClicks(edit, text);
  }
}

// A click that selects a grid row, and one more that opens the cell's editor; a cell of the one
// selected row opens at the first.
void OpenCell(CGridListCtrl* grid, int row, int column) {
  QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
  // A second click is sent only while no editor is open; otherwise it would land in the cell
  // editor that the first click has opened.
  if (grid->IsEditing()) return;
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Types over a text cell and ends the edit with Enter.
void TypeInCell(CGridListCtrl* grid, int row, int column, const QString& text) {
  OpenCell(grid, row, column);
  // A failed ASSERT leaves this helper only, not the test that called it; the row and column are
  // printed because the calls look alike.
  ASSERT_TRUE(grid->TextEditor().IsOpen()) << row << ", " << column;
  QTest::keyClick(&grid->TextEditor(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&grid->TextEditor(), text);
  QTest::keyClick(&grid->TextEditor(), Qt::Key_Return);
}

// Searches depth first, a node before its children and the children before the next sibling, and
// returns the first action of that name. Nodes without a specification are passed over but their
// children are still searched. A null node gives null, which ends the recursion.
const TQuerySpecification* FindAction(const TQueryNode* node, const std::string& name) {
  for (; node != nullptr; node = node->nextSibling) {
    if (node->spec != nullptr && TextBytes(node->spec->Name()) == name) return node->spec;
    if (const TQuerySpecification* found = FindAction(node->firstChild, name)) return found;
  }
  return nullptr;
}

// What the file on disk holds: File > Save from the focused editor writes it, then it is read
// back as the editor reads an application file.
class SavedFileTest : public SmallEditorsTest {
 protected:
  // The base set-up runs first because the path is built from its temporary directory.
  void SetUp() override {
    SmallEditorsTest::SetUp();
    path_ = dir_.filePath(QStringLiteral("saved.vaf"));
  }
  // Gives the file its path, so that File > Save writes it without asking.
  void Name() { ASSERT_TRUE(document_->DoSave(path_)); }
  // Saves, reads the file back and returns the item's action from the copy, or null if the file
  // cannot be opened or the action has another class. The caller does not own the result: it
  // belongs to saved_, and the next call destroys it. The cast also serves as a check of the class
  // that was written.
  template <typename Action>
  const Action* SaveAndLoad(const CActionItem* item) {
    EXPECT_TRUE(Run(Command::kFileSave));
    TargetOpen result = TargetOpen::kMissing;
    saved_ = OpenTargetFile(path_, &result);
    EXPECT_EQ(result, TargetOpen::kOpened);
    if (saved_ == nullptr) return nullptr;
    // The lookup uses the name the item has now, so the name should be unique in the document; the
    // first match is taken.
    auto* action = dynamic_cast<const Action*>(FindAction(saved_->GetRootNode(), item->Name()));
    EXPECT_NE(action, nullptr);
    return action;
  }
  // File > Close from the editor, then the action opened again.
  template <typename Editor>
  Editor* Reopen(Editor* editor, TemplateId id, CActionItem* item) {
    // The editor passed in is gone after the close, so callers continue with the pointer returned.
    // The item must have lost its window by then, or the open would not prove that the fields were
    // loaded anew.
    CloseEditor(editor);
    EXPECT_EQ(item->EditorWindow(), nullptr);
    return Open<Editor>(id, item);
  }

  QString path_;
  // Keeps the document last read back alive for as long as the test looks at an action inside it.
  std::unique_ptr<TQueryDocument> saved_;
};

// What the store steps keep of an action that no control can show differently: opening and
// closing each editor leaves the file byte for byte.
TEST_F(SmallEditorsTest, OpeningAndClosingKeepsWhatTheControlsShowAsStored) {
  // Mixes single bytes 0xE9, which are not valid UTF-8 before a "t", with the valid pair C3 A9. An
  // editor that decoded the text as one encoding and wrote it in another would change at least one
  // of them.
  const std::string high = "\xE9t\xE9 \xC3\xA9";
  CActionItem* if_item = Add(kActionIf);
  auto* if_spec = static_cast<TIfSpecification*>(if_item->Specification());
  TExpressionRecord record;
  record.left = "a";
  record.op = "iseq";
  record.right = "B";
  TExpressionInfoArray records = {record};
  if_spec->SetExpressions(&records);
  if_spec->SetExpression(Text("('A'='B')"));    // by hand: letter case differs
  CActionItem* while_item = Add(kActionWhile);  // an empty condition: false
  CActionItem* for_item = Add(kActionFor);
  auto* for_spec = static_cast<TForSpecification*>(for_item->Specification());
  // Start and step are given values because an empty start would be stored as the "1" the editor
  // shows, and the file would no longer match.
  for_spec->SetStart(Text("0"));
  for_spec->SetIncrement(Text("2"));
  CActionItem* script = Add(kActionScript);
  // The scope is in small letters on purpose: the editor writes "immed", so a scope in capitals
  // would come back changed.
  CText scope = Text("immed");
  // The script and the mail body use a bare CR as line end, while the data of the Write below uses
  // CR LF. Each editor has to return the kind it was given.
  CText code = Text("a = 1;\rb = '" + high + "';\r");
  static_cast<TScriptSpecification*>(script->Specification())->SetScope(&scope);
  static_cast<TScriptSpecification*>(script->Specification())->SetScript(&code);
  CActionItem* mail = Add(kActionEmail);
  static_cast<TEmailSpecification*>(mail->Specification())->SetBody(Text("one\rtwo " + high));
  CActionItem* read = Add(kActionFile);
  auto* read_spec = static_cast<TFileQuerySpecification*>(read->Specification());
  read_spec->SetFileName(Text(kTemporaryFileName));
  read_spec->SetContent(Text("%V,%V"));  // a read template of no form of its own
  CText variable = Text("data");
  read_spec->AddVariable(variable);
  CActionItem* write = Add(kActionFile);
  auto* write_spec = static_cast<TFileQuerySpecification*>(write->Specification());
  write_spec->SetMode(TFileQuerySpecification::kCreate);
  write_spec->SetContent(Text("line\r\nnext"));
  // Type and creator are filled in beforehand because the Write form shows defaults for them, and
  // storing those into empty fields would alter the file.
  write_spec->SetMacFileType(Text("TEXT"));
  write_spec->SetMacCreator(Text("R*ch"));
  CActionItem* external = Add(kActionExternal);
  auto dll = std::make_unique<TNTQuerySpecification>();
  dll->SetPlatform("exev"_cc);
  dll->SetTarget(Text("tool " + high));
  // The parameter's name has to survive the visit as well as its value, so the store may not
  // rebuild the list from the values alone.
  dll->SetParameters({{Text("unseen name"), Text("1")}});
  external->SetSpecification(std::move(dll));
  CActionItem* branch = Add(kActionBranch);
  auto* branch_spec = static_cast<TBranchSpecification*>(branch->Specification());
  // The file name stays empty, which makes the list show the current file, while a target file is
  // stored all the same. The store must leave that hidden text alone.
  branch_spec->SetTargetAction(Text("nowhere"));
  branch_spec->SetTargetFile(Text("somewhere"));  // under "(Current)"
  // The reference is taken before the first editor opens, so a change made merely by opening one
  // is caught too.
  QByteArray before = SaveAndRead("before.vaf");

  // Compares the whole file and not just one action, so an editor that disturbs a neighbouring
  // action fails here as well; the label names the editor that was closed last.
  auto same = [&](const char* what) { EXPECT_EQ(SaveAndRead("step.vaf"), before) << what; };
  // The second pass starts from what the first one stored, which catches a change that shows up
  // only when stored text is loaded again.
  for (int pass = 0; pass < 2; ++pass) {
    CloseEditor(Open<CIfElseActionWindow>(TemplateId::kIfElse, if_item));
    same("if");
    auto* loop = Open<CWhileLoopActionWindow>(TemplateId::kWhile, while_item);
    // The blank row exists in the grid only. The comparison after closing, and the check of the
    // expression at the end of the test, show that it never becomes a condition.
    EXPECT_EQ(loop->Grid()->RowCount(), 1);  // a blank row is offered
    CloseEditor(loop);
    same("while");
    CloseEditor(Open<CForLoopActionWindow>(TemplateId::kFor, for_item));
    same("for");
    auto* script_editor = Open<CScriptActionWindow>(TemplateId::kScript, script);
    EXPECT_EQ(script_editor->ScopeList()->currentIndex(), 1);
    CloseEditor(script_editor);
    same("script");
    CloseEditor(Open<CTEmailActionWindow>(TemplateId::kMail, mail));
    same("mail");
    auto* read_editor = Open<CFileActionWindow>(TemplateId::kFile, read);
    EXPECT_TRUE(read_editor->RangeButton(FileActionFields::kBytes)->isChecked());
    EXPECT_EQ(read_editor->FileEdit()->text(), kTemporaryFileName);
    CloseEditor(read_editor);
    same("read");
    CloseEditor(Open<CFileActionWindow>(TemplateId::kFile, write));
    same("write");
    CloseEditor(Open<CExternalActionWindow>(TemplateId::kExternal, external));
    same("external");
    // The answer is queued before the window opens because the warning appears while it is
    // opening.
    CScriptedUi::Get().QueueAnswer(Answer::kOk);  // the missing destination's warning
    auto* branch_editor = Open<CBranchActionWindow>(TemplateId::kBranch, branch);
    // Saving here makes the open Branch editor store without being closed, the other path by which
    // fields reach the specification.
    ASSERT_TRUE(Run(Command::kFileSave));  // from an open editor, which stores first
    CloseEditor(branch_editor);
    EXPECT_EQ(SaveAndRead("after.vaf"), before) << "pass " << pass;
  }
  EXPECT_EQ(Bytes(static_cast<TWhileSpecification*>(while_item->Specification())->Expression()),
            "");
}

// Assign: each store writes the rows and the tags they stand for; the cookie's SECURE attribute
// ends with its blank.
TEST_F(SavedFileTest, AssignStoresTheRowsAsTheyStandAfterEachSave) {
  CActionItem* item = Add(kActionAssign);
  auto* spec = static_cast<TAssignSpecification*>(item->Specification());
  TAssignItem cookie;
  cookie.scope = "Cookie";
  cookie.name = "session";
  cookie.path = "/";
  TAssignItem plain;
  plain.scope = "Default";
  plain.name = "a";
  plain.value = CText("1");
  *spec->GetAssignItems() = {plain, cookie};
  // This text does not match the rows, so finding tags built from the rows after the first save
  // proves that the store replaces it.
  CText html("hand written");
  spec->SetResultsHTML(&html);
  Name();
  auto* editor = Open<CAssignActionWindow>(TemplateId::kAssign, item);
  CAssignGridListCtrl* grid = editor->Grid();
  grid->setFocus();
  // Saves on each call and returns the tags from the file. Missing data becomes an empty literal
  // since std::string must not be given a null pointer, and trailing zero bytes are cut off so
  // that the comparison sees the text alone.
  auto saved = [&] {
    const auto* action = SaveAndLoad<TAssignSpecification>(item);
    CData results;
    if (action != nullptr) action->GetResultsHTML(results);
    std::string bytes(results.GetData() != nullptr ? results.GetData() : "", results.GetLength());
    while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    return bytes;
  };
  // The row of scope Default is written in a short form with name and value only; the cookie row
  // spells out its scope, name, value, path and SECURE attribute.
  const std::string cookie_tag =
      "<@ASSIGN SCOPE=Cookie NAME='session' VALUE=''  PATH=\"/\"  SECURE=\"no\" >";
  EXPECT_EQ(saved(), "<@ASSIGN 'a' '1'>" + cookie_tag);  // rebuilt although nothing changed

  OpenCell(grid, 0, 2);
  ASSERT_TRUE(grid->ValueEditor()->isVisible());
  QTest::keyClicks(grid->ValueEditor(), "2");  // over the whole value, which opens selected
  // The value editor is still open when the save runs, since no Enter was typed. The store must
  // therefore take the pending text along.
  EXPECT_EQ(saved(), "<@ASSIGN 'a' '2'>" + cookie_tag);
  OpenCell(grid, 0, 2);
  QTest::keyClicks(grid->ValueEditor(), "1");
  EXPECT_EQ(saved(), "<@ASSIGN 'a' '1'>" + cookie_tag);
  // The last call of the lambda left its document in saved_, so the rows can be checked in the
  // same file without another save.
  ASSERT_NE(saved_, nullptr);
  const auto* action =
      dynamic_cast<const TAssignSpecification*>(FindAction(saved_->GetRootNode(), item->Name()));
  ASSERT_NE(action, nullptr);
  ASSERT_EQ(action->AssignItems().size(), 2u);
  EXPECT_EQ(TextBytes(action->AssignItems()[0].value), "1");

  editor = Reopen(editor, TemplateId::kAssign, item);
  EXPECT_EQ(editor->Grid()->RowText(0, 2), "1");
  EXPECT_EQ(editor->Grid()->RowText(1, 1), "session");
  CloseEditor(editor);
}

TEST_F(SavedFileTest, IfRowsAndKindAreStoredAsShownAfterEachSave) {
  CActionItem* item = Add(kActionIf);
  // The comment lies outside the fields this test edits. It is checked at the end, after the
  // specification has changed its class three times, from If to Else if to Else and back.
  item->Specification()->SetComment(Text("why"));
  Name();
  auto* editor = Open<CIfElseActionWindow>(TemplateId::kIfElse, item);
  CExpressionGridListCtrl* grid = editor->Grid();
  ASSERT_EQ(grid->RowCount(), 1);
  ASSERT_TRUE(grid->TextEditor().IsOpen());  // the offered row
  // No Enter follows, so the text is still in the cell editor when the user clicks elsewhere. The
  // click has to commit it to the grid without pulling the focus back.
  QTest::keyClicks(&grid->TextEditor(), "x");
  // Going to the actions window ends the edit there and leaves the focus where the user went.
  auto* actions = qobject_cast<CActionsWindow*>(document_->FirstView());
  ASSERT_NE(actions, nullptr);
  ClickRow(actions->Tree(), actions->Tree()->RowOf(item));
  EXPECT_TRUE(actions->Tree()->hasFocus());
  EXPECT_FALSE(grid->TextEditor().IsOpen());
  EXPECT_EQ(grid->RowText(0, 1), "x");
  // Column 1 holds the left operand and column 3 the right one. The operator is left as offered,
  // which gives the = in the stored text.
  TypeInCell(grid, 0, 3, "1");
  const auto* stored = SaveAndLoad<TIfSpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->Expression()), "('x'='1')");
  // The value goes from 1 to 2 and back with a save after each step, so a store that worked only
  // once, or that compared with the text first loaded, would fail.
  TypeInCell(grid, 0, 3, "2");
  stored = SaveAndLoad<TIfSpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->Expression()), "('x'='2')");
  TypeInCell(grid, 0, 3, "1");
  stored = SaveAndLoad<TIfSpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->Expression()), "('x'='1')");
  TExpressionInfoArray rows;
  stored->GetExpressions(rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].right.View(), "1");

  // Else if, saved; the frame shows its kind.
  Choose(editor->KindList(), 1);
  // The icons are compared as rendered images because QIcon has no equality operator; both are
  // drawn at 16 pixels so that the images have the same size.
  auto shows = [&](Icon icon) {
    return editor->parentWidget()->windowIcon().pixmap(16).toImage() ==
           LoadIcon(icon).pixmap(16).toImage();
  };
  EXPECT_TRUE(shows(Icon::kKindElseIf));
  ASSERT_NE(SaveAndLoad<TElseifSpecification>(item), nullptr);
  EXPECT_EQ(item->Kind(), kActionElseif);

  // Else empties and disables the grid; saved, the action is an Else with one container.
  Choose(editor->KindList(), 2);
  EXPECT_TRUE(shows(Icon::kKindElse));
  // An Else has no condition, so the grid is emptied on screen. The editor still has to remember
  // the rows, because choosing If again brings them back.
  EXPECT_FALSE(grid->isEnabled());
  EXPECT_EQ(grid->RowCount(), 0);
  ASSERT_NE(SaveAndLoad<TElseSpecification>(item), nullptr);
  EXPECT_EQ(item->ContainerCount(), 1u);

  // Back to If: the rows come back and a second container is added.
  Choose(editor->KindList(), 0);
  EXPECT_EQ(grid->RowCount(), 1);
  stored = SaveAndLoad<TIfSpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->Expression()), "('x'='1')");
  // The number of containers follows the kind when the action is stored: 1 after the Else was
  // saved and 2 again after the If.
  EXPECT_EQ(item->ContainerCount(), 2u);
  CText comment;
  stored->GetComment(comment);
  EXPECT_EQ(Bytes(comment), "why");

  editor = Reopen(editor, TemplateId::kIfElse, item);
  EXPECT_EQ(editor->KindList()->currentIndex(), 0);
  EXPECT_EQ(editor->Grid()->RowText(0, 1), "x");
  EXPECT_EQ(editor->Grid()->RowText(0, 3), "1");
  CloseEditor(editor);
}

// A row added under the offered row, which stays blank, leads in the file as in the expression,
// so the If reopens in the Basic view with that row first.
TEST_F(SavedFileTest, IfRowAddedUnderTheBlankOfferedRowLeads) {
  CActionItem* item = Add(kActionIf);
  Name();
  auto* editor = Open<CIfElseActionWindow>(TemplateId::kIfElse, item);
  CExpressionGridListCtrl* grid = editor->Grid();
  ASSERT_TRUE(grid->TextEditor().IsOpen());  // the offered row
  // Escape ends the edit and leaves the offered row blank, and Insert then adds a second row below
  // it.
  QTest::keyClick(&grid->TextEditor(), Qt::Key_Escape);
  QTest::keyClick(grid, Qt::Key_Insert);
  ASSERT_EQ(grid->RowCount(), 2);
  ASSERT_TRUE(grid->TextEditor().IsOpen());
  QTest::keyClicks(&grid->TextEditor(), "x");
  QTest::keyClick(&grid->TextEditor(), Qt::Key_Return);
  // In the grid the row stands second and so shows a conjunction. On storing, the blank row above
  // is dropped, this one becomes the leader, and its "and " has to go from both the expression and
  // the record.
  EXPECT_EQ(grid->RowText(1, 0), "and ");
  const auto* stored = SaveAndLoad<TIfSpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->Expression()), "('x'='')");
  TExpressionInfoArray rows;
  stored->GetExpressions(rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].conjunction.View(), "");

  editor = Reopen(editor, TemplateId::kIfElse, item);
  // This caption means the Basic view. It comes up only if the text built from the stored row
  // equals the stored expression, so a conjunction left in the record would have opened the
  // Advanced view.
  EXPECT_EQ(editor->AdvancedButton()->text(), "&Advanced >>");
  ASSERT_EQ(editor->Grid()->RowCount(), 1);
  EXPECT_EQ(editor->Grid()->RowText(0, 0), "");
  EXPECT_EQ(editor->Grid()->RowText(0, 1), "x");
  CloseEditor(editor);
}

TEST_F(SmallEditorsTest, TheConditionGridFillsTheWindowAfterShrinkingAndGrowing) {
  CActionItem* item = Add(kActionWhile);
  auto* loop = Open<CWhileLoopActionWindow>(TemplateId::kWhile, item);
  ASSERT_NE(loop, nullptr);
  QWidget* frame = loop->parentWidget();
  frame->resize(frame->minimumSize());
  // The resize reaches the grid through events, so they are processed after each change of size,
  // before the header is measured.
  QCoreApplication::processEvents();
  frame->showMaximized();
  QCoreApplication::processEvents();
  QHeaderView* header = loop->Grid()->header();
  // The right edge of column 3 is its position plus its width. It may fall short of the viewport
  // by at most 4 pixels: with a viewport of 600 the columns must reach 596.
  int used = header->sectionPosition(3) + header->sectionSize(3);
  EXPECT_GE(used, loop->Grid()->viewport()->width() - 4);
  frame->showNormal();
  CloseEditor(loop);
}

TEST_F(SmallEditorsTest, ForAndFileFramesWidenButKeepTheirHeight) {
  CActionItem* loop = Add(kActionFor);
  CActionItem* file = Add(kActionFile);
  // Both editors are opened while the list is built, before the first pass of the loop. The casts
  // give the two entries one common type, which the list needs.
  for (CActionWindow* editor :
       {static_cast<CActionWindow*>(Open<CForLoopActionWindow>(TemplateId::kFor, loop)),
        static_cast<CActionWindow*>(Open<CFileActionWindow>(TemplateId::kFile, file))}) {
    ASSERT_NE(editor, nullptr);
    QWidget* frame = editor->parentWidget();
    const QSize opened = frame->size();
    // Asks for 200 more in width and 150 more in height. Only the width may be granted, and the
    // minimum height must equal the opening height so that the frame cannot shrink either.
    frame->resize(opened.width() + 200, opened.height() + 150);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->size(), QSize(opened.width() + 200, opened.height()));
    EXPECT_EQ(frame->minimumHeight(), opened.height());
    CloseEditor(editor);
  }
}

// The offered row of an empty While is no condition: not in the Advanced view, not in the file;
// a hand-written expression is stored as typed, and reopens in the Advanced view.
TEST_F(SavedFileTest, WhileStoresAnEmptyConditionAsEmptyInEitherView) {
  CActionItem* item = Add(kActionWhile);
  Name();
  auto* editor = Open<CWhileLoopActionWindow>(TemplateId::kWhile, item);
  ASSERT_EQ(editor->Grid()->RowCount(), 1);
  QTest::keyClick(&editor->Grid()->TextEditor(), Qt::Key_Escape);
  // Switching views turns the rows into text. The blank offered row must add nothing, so the edit
  // is empty and does not show a comparison of two empty strings.
  QTest::mouseClick(editor->AdvancedButton(), Qt::LeftButton);
  ASSERT_TRUE(editor->ExpressionEdit()->isVisible());
  EXPECT_EQ(editor->ExpressionEdit()->toPlainText(), "");
  const auto* stored = SaveAndLoad<TWhileSpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->Expression()), "");

  editor->ExpressionEdit()->setFocus();
  QTest::keyClicks(editor->ExpressionEdit(), "<@VAR n> < 3");
  stored = SaveAndLoad<TWhileSpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->Expression()), "<@VAR n> < 3");
  // The only row of the grid is the blank offered one, so the typed expression is stored with no
  // records beside it. When it is loaded again the text matches no rows, and the Advanced view
  // opens.
  TExpressionInfoArray rows;
  stored->GetExpressions(rows);
  EXPECT_TRUE(rows.empty());
  editor = Reopen(editor, TemplateId::kWhile, item);
  EXPECT_TRUE(editor->ExpressionEdit()->isVisible());
  EXPECT_EQ(editor->ExpressionEdit()->toPlainText(), "<@VAR n> < 3");
  CloseEditor(editor);
}

// A new External action opens as a DLL call, and the file holds the DLL call that the server
// runs ('adll'), not the type code it was made with.
TEST_F(SavedFileTest, ExternalStoresTheTypeItShows) {
  CActionItem* item = Add(kActionExternal);
  Name();
  auto* editor = Open<CExternalActionWindow>(TemplateId::kExternal, item);
  EXPECT_EQ(editor->TypeList()->currentIndex(), 0);
  Retype(editor->TargetEdit(0), QStringLiteral("lib.so"));
  // One check for three of the types: type code and platform change with the choice, the target
  // must not. The lambda returns nothing, as an ASSERT inside it requires, and a failure ends the
  // lambda and not the test.
  auto check = [&](FourCC type, FourCC platform, const char* where) {
    const auto* stored = SaveAndLoad<TExternalQuerySpecification>(item);
    ASSERT_NE(stored, nullptr) << where;
    EXPECT_EQ(stored->GetType(), type) << where;
    EXPECT_EQ(stored->GetPlatform(), platform) << where;
    CText target;
    stored->GetTarget(target);
    EXPECT_EQ(Bytes(target), "lib.so") << where;
  };
  check("adll"_cc, "exev"_cc, "new");
  Choose(editor->TypeList(), 2);  // the text carries over as the command
  check("aevt"_cc, "aevx"_cc, "command line");
  Choose(editor->TypeList(), 1);
  check("aevt"_cc, "aevt"_cc, "apple event");
  Choose(editor->TypeList(), 3);
  // Java is checked apart from the others because its text is stored as the class name and not as
  // the target.
  const auto* java = SaveAndLoad<TJavaQuerySpecification>(item);
  ASSERT_NE(java, nullptr);
  EXPECT_EQ(Bytes(java->ClassName()), "lib.so");
  Choose(editor->TypeList(), 0);
  check("adll"_cc, "exev"_cc, "back");
  // The target takes no more than its stored bytes.
  QTest::keyClicks(editor->TargetEdit(0), QString(80, QLatin1Char('x')));
  EXPECT_EQ(editor->TargetEdit(0)->text().size(), CExternalActionWindow::kTargetBytes);
  // The name is restored first, because closing the editor stores whatever the edit shows.
  Retype(editor->TargetEdit(0), QStringLiteral("lib.so"));

  editor = Reopen(editor, TemplateId::kExternal, item);
  EXPECT_EQ(editor->TypeList()->currentIndex(), 0);
  EXPECT_EQ(editor->TargetEdit(0)->text(), "lib.so");
  CloseEditor(editor);
}

// An event code holds four bytes: a character that would not fit whole is refused.
TEST_F(SavedFileTest, ExternalEventCodeNeverCutsACharacter) {
  CActionItem* item = Add(kActionExternal);
  Name();
  auto* editor = Open<CExternalActionWindow>(TemplateId::kExternal, item);
  Choose(editor->TypeList(), 1);
  QLineEdit* code = editor->EventCodeEdit();
  // The message comes up in the middle of typing, so its answer has to be waiting before the first
  // key.
  CScriptedUi::Get().QueueAnswer(Answer::kOk);  // "Cannot add any more characters here."
  Retype(code, QString());
  // In UTF-8 the first letter takes two bytes and the t one, three in all. The last letter would
  // need bytes four and five, so it is refused whole and one message appears.
  TypeText(code, QStringLiteral("\u00e9t\u00e9"));
  EXPECT_EQ(code->text(), QStringLiteral("\u00e9t"));
  ASSERT_EQ(CScriptedUi::Get().Messages().size(), 1u);
  const auto* stored = SaveAndLoad<TExternalQuerySpecification>(item);
  ASSERT_NE(stored, nullptr);
  // The three bytes are filled up with a blank to four. That blank is part of the stored code and
  // so shows in the edit when the action is opened again.
  EXPECT_EQ(CodeBytes(stored->GetEventCode()), "\xc3\xa9t ");
  editor = Reopen(editor, TemplateId::kExternal, item);
  EXPECT_EQ(editor->EventCodeEdit()->text(), QStringLiteral("\u00e9t "));
  CloseEditor(editor);
}

TEST_F(SavedFileTest, FileGoesThroughItsThreeOperations) {
  CActionItem* item = Add(kActionFile);
  Name();
  auto* editor = Open<CFileActionWindow>(TemplateId::kFile, item);
  EXPECT_TRUE(editor->RangeButton(FileActionFields::kEntire)->isChecked());
  EXPECT_EQ(editor->ThroughList()->currentText(), "EOF");
  Retype(editor->FileEdit(), QStringLiteral("data.txt"));
  Retype(editor->VariableEdit(), QStringLiteral("v"));
  const auto* stored = SaveAndLoad<TFileQuerySpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetMode(), TFileQuerySpecification::kRead);
  EXPECT_EQ(Bytes(stored->FileName()), "data.txt");
  // An untouched range is stored as the entire file, so a new action holds an explicit range text
  // after its first save.
  EXPECT_EQ(Bytes(stored->Content()), "%0.$");

  // First 20 bytes, saved; the whole file again, saved.
  ClickRadio(editor->RangeButton(FileActionFields::kFirst));
  Retype(editor->RangeEdit(FileActionFields::kFirst), QStringLiteral("20"));
  stored = SaveAndLoad<TFileQuerySpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->Content()), "%0.20");
  ClickRadio(editor->RangeButton(FileActionFields::kEntire));
  stored = SaveAndLoad<TFileQuerySpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->Content()), "%0.$");

  // Write shows the same name; typed line ends of the data are CR LF.
  Choose(editor->OperationList(), 1);
  EXPECT_TRUE(editor->WriteControls()->isVisible());
  EXPECT_FALSE(editor->ReadControls()->isVisible());
  // The name typed for Read carries over to the Write form, which shows it in a list of its own.
  EXPECT_EQ(editor->FileList()->currentText(), "data.txt");
  editor->DataEdit()->setFocus();
  QTest::keyClicks(editor->DataEdit(), "a");
  QTest::keyClick(editor->DataEdit(), Qt::Key_Return);
  QTest::keyClicks(editor->DataEdit(), "b");
  // Choice 1 stands for kWrite; the saved mode is checked below.
  ClickRadio(editor->IfExistsButton(1));
  stored = SaveAndLoad<TFileQuerySpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetMode(), TFileQuerySpecification::kWrite);
  EXPECT_EQ(Bytes(stored->Content()), "a\r\nb");
  // The creator was never typed. It is the default shown by the Write form, stored together with
  // the rest.
  EXPECT_EQ(Bytes(stored->MacCreator()), "R*ch");

  // A name typed over "Temporary File" is the name stored.
  Choose(editor->FileList(), 0);
  stored = SaveAndLoad<TFileQuerySpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->FileName()), kTemporaryFileName);
  Retype(editor->FileList()->lineEdit(), QStringLiteral("out.txt"));
  stored = SaveAndLoad<TFileQuerySpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->FileName()), "out.txt");

  // Delete keeps the other operations' fields.
  Choose(editor->OperationList(), 2);
  EXPECT_FALSE(editor->WriteControls()->isVisible());
  EXPECT_EQ(editor->FileEdit()->text(), "out.txt");
  stored = SaveAndLoad<TFileQuerySpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetMode(), TFileQuerySpecification::kDelete);
  EXPECT_EQ(Bytes(stored->FileName()), "out.txt");
  // The content is still the data of the Write: a Delete changes the mode and the name and leaves
  // the other fields for a later change of operation.
  EXPECT_EQ(Bytes(stored->Content()), "a\r\nb");

  editor = Reopen(editor, TemplateId::kFile, item);
  EXPECT_EQ(editor->OperationList()->currentIndex(), FileActionFields::kDelete);
  // The stored content is the text a, line end, b, which is no range text, so the Read form that
  // is out of sight falls back to its own default.
  EXPECT_EQ(editor->ThroughList()->currentText(), "EOF");  // no Bytes range: its own text
  EXPECT_EQ(editor->FileEdit()->text(), "out.txt");
  CloseEditor(editor);
}

// An emptied "Store file name in local variable" leaves the stored variable.
TEST_F(SavedFileTest, FileWriteKeepsTheNameVariableWhenItIsEmptied) {
  CActionItem* item = Add(kActionFile);
  auto* spec = static_cast<TFileQuerySpecification*>(item->Specification());
  spec->SetMode(TFileQuerySpecification::kAppend);
  spec->SetFileName(Text(kTemporaryFileName));
  spec->SetFileNameVariable(Text("name"));
  Name();
  auto* editor = Open<CFileActionWindow>(TemplateId::kFile, item);
  QLineEdit* variable = editor->NameVariableEdit();
  EXPECT_EQ(variable->text(), "name");
  // The edit really is empty on screen here, yet the save that follows keeps "name". An empty
  // field counts as no change, while another text, as typed next, is stored.
  Retype(variable, QString());
  const auto* stored = SaveAndLoad<TFileQuerySpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->FileNameVariable()), "name");
  Retype(variable, QStringLiteral("other"));
  stored = SaveAndLoad<TFileQuerySpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->FileNameVariable()), "other");
  Retype(variable, QStringLiteral("name"));
  stored = SaveAndLoad<TFileQuerySpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->FileNameVariable()), "name");
  EXPECT_EQ(Bytes(stored->FileName()), kTemporaryFileName);
  editor = Reopen(editor, TemplateId::kFile, item);
  EXPECT_EQ(editor->NameVariableEdit()->text(), "name");
  // The temporary file is recognised again from the reserved name in the file, so the list shows
  // entry 0.
  EXPECT_EQ(editor->FileList()->currentIndex(), 0);
  CloseEditor(editor);
}

// Data typed with a line break shows one line break when it is opened again, and keeps its bytes.
TEST_F(SavedFileTest, FileWriteDataReopensWithTheLineBreaksTyped) {
  CActionItem* item = Add(kActionFile);
  Name();
  auto* editor = Open<CFileActionWindow>(TemplateId::kFile, item);
  Choose(editor->OperationList(), 1);
  editor->DataEdit()->setFocus();
  // The line break comes first in the data, where a loader that trimmed or doubled breaks would be
  // noticed at once.
  QTest::keyClick(editor->DataEdit(), Qt::Key_Return);
  QTest::keyClicks(editor->DataEdit(), "x y");
  const auto* stored = SaveAndLoad<TFileQuerySpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->Content()), "\r\nx y");

  editor = Reopen(editor, TemplateId::kFile, item);
  // The two bytes CR LF must show as one line break; taken separately they would show as two. The
  // save that follows, with nothing typed, must write the pair back unchanged.
  EXPECT_EQ(editor->DataEdit()->toPlainText(), "\nx y");
  stored = SaveAndLoad<TFileQuerySpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->Content()), "\r\nx y");
  // Ctrl+End puts the cursor behind the y, so the new break is added at the end of the data and
  // the result ends in a second CR LF.
  QTest::keyClick(editor->DataEdit(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(editor->DataEdit(), Qt::Key_Return);
  stored = SaveAndLoad<TFileQuerySpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->Content()), "\r\nx y\r\n");
  CloseEditor(editor);
}

// For, Script and Mail: a choice or text changed, saved, changed back and saved is what the file
// holds; an older For direction and a scope in capitals are stored as the lists show them.
TEST_F(SavedFileTest, ForScriptAndMailStoreWhatTheyShowAfterEachSave) {
  CActionItem* loop = Add(kActionFor);
  // Direction 0 is neither 1 nor -1. It shows as Up, and the first save stores 1 although the user
  // has changed nothing.
  static_cast<TForSpecification*>(loop->Specification())->SetDirection(0);
  CActionItem* script = Add(kActionScript);
  CText scope = Text("IMMED");
  static_cast<TScriptSpecification*>(script->Specification())->SetScope(&scope);
  CActionItem* mail = Add(kActionEmail);
  Name();

  auto* for_editor = Open<CForLoopActionWindow>(TemplateId::kFor, loop);
  // This edit is the start value, as the 10 typed into it later comes back from Start(). It shows
  // "1" because the new loop's start is empty.
  EXPECT_EQ(for_editor->Edit(161)->text(), "1");
  const auto* for_saved = SaveAndLoad<TForSpecification>(loop);
  ASSERT_NE(for_saved, nullptr);
  EXPECT_EQ(for_saved->GetDirection(), 1);  // as "Up" shows it
  EXPECT_EQ(Bytes(for_saved->Start()), "1");
  Choose(for_editor->DirectionList(), 1);
  Retype(for_editor->Edit(161), QStringLiteral("10"));
  for_saved = SaveAndLoad<TForSpecification>(loop);
  ASSERT_NE(for_saved, nullptr);
  EXPECT_EQ(for_saved->GetDirection(), -1);
  EXPECT_EQ(Bytes(for_saved->Start()), "10");
  Choose(for_editor->DirectionList(), 0);
  Retype(for_editor->Edit(161), QStringLiteral("1"));
  for_saved = SaveAndLoad<TForSpecification>(loop);
  ASSERT_NE(for_saved, nullptr);
  EXPECT_EQ(for_saved->GetDirection(), 1);
  EXPECT_EQ(Bytes(for_saved->Start()), "1");
  for_editor = Reopen(for_editor, TemplateId::kFor, loop);
  EXPECT_EQ(for_editor->DirectionList()->currentIndex(), 0);
  CloseEditor(for_editor);

  auto* script_editor = Open<CScriptActionWindow>(TemplateId::kScript, script);
  EXPECT_EQ(script_editor->ScopeList()->currentIndex(), 1);
  // Returns the scope as the file holds it and saves on each call, so a choice made just before is
  // stored first. A missing action gives an empty string, and trailing zero bytes are cut off.
  auto scope_of = [&] {
    const auto* stored = SaveAndLoad<TScriptSpecification>(script);
    CData data;
    if (stored != nullptr) stored->GetScope(data);
    std::string bytes(data.GetData() != nullptr ? data.GetData() : "", data.GetLength());
    while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    return bytes;
  };
  // Capitals count as the immediate choice on loading, and the store writes that choice in its own
  // spelling, so "IMMED" becomes "immed" on the first save.
  EXPECT_EQ(scope_of(), "immed");
  Choose(script_editor->ScopeList(), 0);
  EXPECT_EQ(scope_of(), "local");
  Choose(script_editor->ScopeList(), 1);
  EXPECT_EQ(scope_of(), "immed");
  script_editor = Reopen(script_editor, TemplateId::kScript, script);
  EXPECT_EQ(script_editor->ScopeList()->currentIndex(), 1);
  CloseEditor(script_editor);

  auto* mail_editor = Open<CTEmailActionWindow>(TemplateId::kMail, mail);
  Retype(mail_editor->Edit(4), QStringLiteral("Hello"));
  const auto* mail_saved = SaveAndLoad<TEmailSpecification>(mail);
  ASSERT_NE(mail_saved, nullptr);
  EXPECT_EQ(Bytes(mail_saved->Subject()), "Hello");
  // Emptying the subject has to reach the file, unlike the name variable of a file Write, where an
  // emptied field leaves the stored text.
  Retype(mail_editor->Edit(4), QString());
  mail_saved = SaveAndLoad<TEmailSpecification>(mail);
  ASSERT_NE(mail_saved, nullptr);
  EXPECT_EQ(Bytes(mail_saved->Subject()), "");
  mail_editor = Reopen(mail_editor, TemplateId::kMail, mail);
  EXPECT_EQ(static_cast<QLineEdit*>(mail_editor->Edit(4))->text(), "");
  CloseEditor(mail_editor);
}

TEST_F(SavedFileTest, BranchCopesWithAMissingAndARunOnlyFile) {
  // A target that exists, with two actions.
  CActionItem* target = Add(kActionScript);
  (void)target;
  QString saved = dir_.filePath(QStringLiteral("self.vaf"));
  // Saved and copied before the Branch is added, so the target file does not contain the Branch
  // itself. The later Name() gives the document its final path.
  ASSERT_TRUE(document_->DoSave(saved));
  QString target_path = dir_.filePath(QStringLiteral("target.vaf"));
  ASSERT_TRUE(QFile::copy(saved, target_path));
  QString run_only = dir_.filePath(QStringLiteral("run.vaf"));
  // The run-only copy is made from the same document, so what sets it apart from target.vaf, which
  // is accepted further down, is how it was saved.
  ASSERT_TRUE(document_->SaveRunOnly(run_only));

  CActionItem* item = Add(kActionBranch);
  auto* spec = static_cast<TBranchSpecification*>(item->Specification());
  // The action keeps two paths: FileName is the file on this computer, which the editor opens, and
  // TargetFile is the path written for the server. Here the first names a file that does not
  // exist.
  spec->SetFileName(Text(dir_.filePath(QStringLiteral("gone.vaf")).toStdString()));
  spec->SetTargetFile(Text("<@CGIPATH><@APPFILEPATH>gone.vaf"));
  spec->SetTargetAction(Text("Script"));
  Name();
  // Asked whether to look for it: No. The stored destination still shows and is kept.
  CScriptedUi::Get().QueueAnswer(Answer::kNo);
  auto* editor = Open<CBranchActionWindow>(TemplateId::kBranch, item);
  EXPECT_EQ(editor->GetDestinationName(), "Script");
  const auto* stored = SaveAndLoad<TBranchSpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->TargetFile()), "<@CGIPATH><@APPFILEPATH>gone.vaf");
  EXPECT_EQ(Bytes(stored->TargetAction()), "Script");

  // Other... with a run-only file is refused and the list goes back.
  int other = editor->FileList()->count() - 1;
  // Two answers are queued for one choice: the file picked in the dialog, and the OK for the
  // refusal that follows.
  CScriptedUi::Get().QueueOpenFiles({run_only});
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  Choose(editor->FileList(), other);
  EXPECT_NE(editor->FileList()->currentIndex(), other);

  // Other... with a real file lists its actions.
  other = editor->FileList()->count() - 1;
  CScriptedUi::Get().QueueOpenFiles({target_path});
  Choose(editor->FileList(), other);
  EXPECT_EQ(editor->FileList()->currentText(), "target.vaf");
  QList<QTreeWidgetItem*> rows =
      editor->Tree()->findItems(QStringLiteral("Script"), Qt::MatchRecursive);
  ASSERT_EQ(rows.size(), 1);
  ClickRow(editor->Tree(), rows.front());
  EXPECT_EQ(editor->GetDestinationName(), "Script");
  // With the same directory chosen, the server path is the two placeholder tags followed by the
  // bare file name; the full local path goes to FileName only.
  ClickRadio(editor->SameButton());
  stored = SaveAndLoad<TBranchSpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->FileName()), target_path.toStdString());
  EXPECT_EQ(Bytes(stored->TargetFile()), "<@CGIPATH><@APPFILEPATH>target.vaf");
  EXPECT_EQ(Bytes(stored->TargetAction()), "Script");

  // A prefix of its own, saved, and the same directory again.
  ClickRadio(editor->OtherButton());
  // The prefix is put in front of the file name as typed, "/srv/" and "target.vaf" giving
  // "/srv/target.vaf", so it has to bring its own slash.
  Retype(editor->PrefixEdit(), QStringLiteral("/srv/"));
  stored = SaveAndLoad<TBranchSpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->TargetFile()), "/srv/target.vaf");
  ClickRadio(editor->SameButton());
  stored = SaveAndLoad<TBranchSpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->TargetFile()), "<@CGIPATH><@APPFILEPATH>target.vaf");

  editor = Reopen(editor, TemplateId::kBranch, item);
  EXPECT_EQ(editor->FileList()->currentText(), "target.vaf");
  // The choice of button is not kept as such: a stored server path with the placeholder prefix in
  // front of the name opens with this button checked.
  EXPECT_TRUE(editor->SameButton()->isChecked());
  EXPECT_EQ(editor->GetDestinationName(), "Script");
  CloseEditor(editor);
}

TEST_F(SmallEditorsTest, BranchInsideTheFileFollowsARenamedDestination) {
  CActionItem* destination = Add(kActionScript);
  CActionItem* item = Add(kActionBranch);
  auto* spec = static_cast<TBranchSpecification*>(item->Specification());
  spec->SetTargetAction(Text(destination->Name()));
  auto* editor = Open<CBranchActionWindow>(TemplateId::kBranch, item);
  EXPECT_EQ(editor->FileList()->currentIndex(), 0);
  // A destination in the same file needs no server path, so the choice of a prefix is disabled.
  EXPECT_FALSE(editor->SameButton()->isEnabled());
  EXPECT_EQ(editor->GetDestinationName(), QString::fromStdString(destination->Name()));

  // Renamed in the actions window while the editor is open.
  auto* actions = qobject_cast<CActionsWindow*>(document_->FirstView());
  ASSERT_NE(actions, nullptr);
  ClickRow(actions->Tree(), actions->Tree()->RowOf(destination));
  ASSERT_TRUE(Run(Command::kEditRename));
  // Renaming opens an edit in the row of the tree, and that edit has the focus, so it is reached
  // through the focus widget.
  QWidget* label = QApplication::focusWidget();
  ASSERT_NE(label, nullptr);
  QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(label, "Renamed");
  QTest::keyClick(label, Qt::Key_Return);
  ASSERT_EQ(destination->Name(), "Renamed");
  // Saved while the editor's tree still shows the old name, the file holds the new one.
  (void)SaveAndRead("renamed.vaf");
  TargetOpen result = TargetOpen::kMissing;
  std::unique_ptr<TQueryDocument> saved =
      OpenTargetFile(dir_.filePath(QStringLiteral("renamed.vaf")), &result);
  ASSERT_NE(saved, nullptr);
  const auto* stored =
      dynamic_cast<const TBranchSpecification*>(FindAction(saved->GetRootNode(), item->Name()));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->TargetAction()), "Renamed");
  CloseEditor(editor);
  EXPECT_EQ(Bytes(spec->TargetAction()), "Renamed");
  // The file name stays empty, which marks the destination as one in the document itself.
  EXPECT_EQ(Bytes(spec->FileName()), "");
}

TEST_F(SmallEditorsTest, BranchTakesAMovedFileFromTheProject) {
  CActionItem* target = Add(kActionScript);
  (void)target;
  QString saved = dir_.filePath(QStringLiteral("self.vaf"));
  ASSERT_TRUE(document_->DoSave(saved));
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("lib")));
  QString moved = dir_.filePath(QStringLiteral("lib/moved.vaf"));
  ASSERT_TRUE(QFile::copy(saved, moved));
  QString project = dir_.filePath(QStringLiteral("shop.vep"));
  {
    // The block ends the life of the file object before the project is opened, so the text is
    // flushed and the file closed by then.
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    std::string text = BuildProjectText("shop.vep", {":self.vaf", ":lib\\moved.vaf"});
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  App().OpenProject(project);
  ASSERT_EQ(App().ProjectFiles().size(), 2u);

  CActionItem* item = Add(kActionBranch);
  auto* spec = static_cast<TBranchSpecification*>(item->Specification());
  // This path does not exist; only its last part, moved.vaf, matches a file of the project, the
  // one now in the lib directory.
  spec->SetFileName(Text(dir_.filePath(QStringLiteral("old/moved.vaf")).toStdString()));
  spec->SetTargetFile(Text("/srv/moved.vaf"));
  spec->SetTargetAction(Text("Script"));
  auto* editor = Open<CBranchActionWindow>(TemplateId::kBranch, item);
  // Found by its name in the project, silently; the other files of the project are listed.
  EXPECT_EQ(Bytes(spec->FileName()), moved.toStdString());
  EXPECT_TRUE(document_->IsModified());
  EXPECT_EQ(editor->FileList()->currentText(), "moved.vaf");
  EXPECT_TRUE(editor->OtherButton()->isChecked());
  // The prefix is what remains of "/srv/moved.vaf" once the file name is taken off. Closing puts
  // the two together again, so the server path is unchanged although the local path has moved.
  EXPECT_EQ(editor->PrefixEdit()->text(), "/srv/");
  EXPECT_EQ(editor->GetDestinationName(), "Script");
  CloseEditor(editor);
  EXPECT_EQ(Bytes(spec->TargetFile()), "/srv/moved.vaf");
  EXPECT_EQ(Bytes(spec->TargetAction()), "Script");
}

}  // namespace
}  // namespace velmo::test
