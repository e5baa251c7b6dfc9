// The External and Branch windows as the user meets them: each case opens the window from the
// product, works it with real input and reads back what File > Save wrote.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "core/text.h"
#include "editor/actions/branch_editor.h"
#include "editor/actions/external_editor.h"
#include "editor/actions/grids/condition_grids.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/drag_tree_ctrl.h"
#include "editor/framework/pictures.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/project_file.h"
#include "editor/shell/project_view.h"
#include "editor/shell/workspace_wnd.h"
#include "model/actions/branch_actions.h"
#include "model/actions/external_actions.h"
#include "model/query_document.h"
#include "model/query_node.h"
#include "model/query_specification_server.h"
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

std::string Bytes(const CText& text) { return {text.GetString(), text.GetCharCount()}; }

// Chooses an entry of a drop-down list from the keyboard: the arrow keys, End for the last.
void Choose(QComboBox* list, int entry) {
  list->setFocus();
  if (entry == list->count() - 1) {
    QTest::keyClick(list, Qt::Key_End);
    return;
  }
  while (list->currentIndex() < entry) QTest::keyClick(list, Qt::Key_Down);
  while (list->currentIndex() > entry) QTest::keyClick(list, Qt::Key_Up);
}

void ClickRow(QTreeWidget* tree, QTreeWidgetItem* row) {
  tree->scrollToItem(row);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
}

QTreeWidgetItem* RowNamed(QTreeWidget* tree, const std::string& name) {
  QList<QTreeWidgetItem*> rows =
      tree->findItems(QString::fromStdString(name), Qt::MatchRecursive | Qt::MatchExactly);
  return rows.size() == 1 ? rows.front() : nullptr;
}

const TQuerySpecification* FindAction(const TQueryNode* node, const std::string& name) {
  for (; node != nullptr; node = node->nextSibling) {
    if (node->spec != nullptr && TextBytes(node->spec->Name()) == name) return node->spec;
    if (const TQuerySpecification* found = FindAction(node->firstChild, name)) return found;
  }
  return nullptr;
}

// The file a.vaf in the test's folder, with one Script action to branch to.
class OtherCasesTest : public ActionEditorTest {
 protected:
  void SetUp() override {
    ActionEditorTest::SetUp();
    path_ = dir_.filePath(QStringLiteral("a.vaf"));
    script_ = Add(kActionScript);
    Name();
  }
  void Name() { ASSERT_TRUE(document_->DoSave(path_)); }
  // A copy of a.vaf as it was last saved.
  QString CopyOfThisFile(const char* name) {
    QString path = dir_.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(QFile::copy(path_, path));
    return path;
  }
  void OpenProject(const std::vector<std::string>& files) {
    QString project = dir_.filePath(QStringLiteral("p.vep"));
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    std::string text = BuildProjectText("p.vep", files);
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    App().OpenProject(project);
  }
  // File > Save, then the action read back from the file.
  template <typename Action>
  const Action* SaveAndLoad(const CActionItem* item) {
    EXPECT_TRUE(Run(Command::kFileSave));
    TargetOpen result = TargetOpen::kMissing;
    saved_ = OpenTargetFile(path_, &result);
    EXPECT_EQ(result, TargetOpen::kOpened);
    if (saved_ == nullptr) return nullptr;
    auto* action = dynamic_cast<const Action*>(FindAction(saved_->GetRootNode(), item->Name()));
    EXPECT_NE(action, nullptr);
    return action;
  }

  QString path_;
  CActionItem* script_ = nullptr;
  std::unique_ptr<TQueryDocument> saved_;
};

// ---- External ---------------------------------------------------------------------------------

// Whatever it holds, the window opens on its type, with the type list focused.
TEST_F(OtherCasesTest, ExternalOpensWithTheTypeListFocused) {
  struct Case {
    FourCC type, platform;
    int entry;
  };
  for (Case c : {Case{"adll"_cc, "exev"_cc, 0}, Case{"aevt"_cc, "aevt"_cc, 1},
                 Case{"aevt"_cc, "aevx"_cc, 2}, Case{"jvvt"_cc, {}, 3}}) {
    CActionItem* item = Add(kActionExternal);
    if (c.entry != 0) {
      std::unique_ptr<TQuerySpecification> made =
          TQuerySpecificationServer().CreateSpecification(c.type);
      made->SetName(Text(item->Name()));
      if (auto* external = dynamic_cast<TExternalQuerySpecification*>(made.get())) {
        external->SetPlatform(c.platform);
      }
      item->SetSpecification(std::move(made));
    }
    auto* editor = Open<CExternalActionWindow>(TemplateId::kExternal, item);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TypeList()->currentIndex(), c.entry);
    EXPECT_TRUE(editor->TypeList()->hasFocus()) << c.entry;
    CloseEditor(editor);
  }
}

// Fault: an Apple event's keyword cell shows four characters; a click into it and away, without
// typing, cut a longer loaded keyword to those four, so that it was lost when the action was then
// turned into a command line.
TEST_F(OtherCasesTest, ExternalKeepsALongKeywordThatIsClickedButNotChanged) {
  struct Case {
    const char* typed;  // into the keyword cell; null: clicked, nothing typed
    const char* stored;
  } const cases[] = {{nullptr, "keyword"}, {"kw", "kw"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    CActionItem* item = Add(kActionExternal);
    std::unique_ptr<TQuerySpecification> made =
        TQuerySpecificationServer().CreateSpecification("aevt"_cc);
    made->SetName(Text(item->Name()));
    auto* loaded = dynamic_cast<TExternalQuerySpecification*>(made.get());
    ASSERT_NE(loaded, nullptr);
    loaded->SetPlatform("aevt"_cc);
    loaded->SetParameters({{Text("keyword"), Text("v")}});
    item->SetSpecification(std::move(made));
    auto* editor = Open<CExternalActionWindow>(TemplateId::kExternal, item);
    ASSERT_NE(editor, nullptr);
    CExternalActionListCtrl* grid = editor->Grid(ExternalFields::kAppleEvent);
    ASSERT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->RowText(0, 0), QStringLiteral("keyw"));
    // A click selects the row, a second one edits the cell; Enter leaves it.
    QPoint cell = grid->visualRect(grid->model()->index(0, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(grid->TextEditor().IsOpen());
    if (c.typed != nullptr) TypeText(&grid->TextEditor(), QString::fromLatin1(c.typed));
    QTest::keyClick(&grid->TextEditor(), Qt::Key_Return);
    ASSERT_TRUE(ChooseComboItem(editor->TypeList(), ExternalFields::kCommandLine));
    CloseEditor(editor);
    auto* stored = dynamic_cast<TExternalQuerySpecification*>(item->Specification());
    ASSERT_NE(stored, nullptr);
    CExternalParameterArray parameters;
    stored->GetParameters(parameters);
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(Bytes(parameters[0].name), c.stored);
    EXPECT_EQ(Bytes(parameters[0].value), "v");
  }
}

// ---- Branch -----------------------------------------------------------------------------------

// The tree shows an If's Else if and Else beside it, in this file and in another one, whose file
// nests each of them in the else-part of the action before it.
TEST_F(OtherCasesTest, BranchShowsAnIfChainSideBySideInEveryFile) {
  CActionTreeModel& tree = document_->Tree();
  CActionItem* group = tree.InsertNew(kActionGroup, "Group", tree.Root(), 0);
  CActionItem* when = tree.InsertNew(kActionIf, "If1", group, 0);
  tree.InsertNew(kActionScript, "InIf", when, 0);
  CActionItem* elseif = tree.InsertNew(kActionElseif, "Elif1", group, 1);
  tree.InsertNew(kActionScript, "InElif", elseif, 0);
  CActionItem* otherwise = tree.InsertNew(kActionElse, "Else1", group, 2);
  tree.InsertNew(kActionScript, "InElse", otherwise, 0);
  Name();
  QString other = CopyOfThisFile("b.vaf");
  CActionItem* item = Add(kActionBranch);
  auto* editor = Open<CBranchActionWindow>(TemplateId::kBranch, item);
  ASSERT_NE(editor, nullptr);
  // Each row shows its action's kind, as the actions window does.
  const struct {
    const char* action;
    const char* parent;
    Icon picture;
  } kParents[] = {{"If1", "Group", Icon::kKindIf},       {"InIf", "If1", Icon::kKindScript},
                  {"Elif1", "Group", Icon::kKindElseIf}, {"InElif", "Elif1", Icon::kKindScript},
                  {"Else1", "Group", Icon::kKindElse},   {"InElse", "Else1", Icon::kKindScript}};
  auto check = [&](const char* where) {
    for (const auto& c : kParents) {
      QTreeWidgetItem* row = RowNamed(editor->Tree(), c.action);
      ASSERT_NE(row, nullptr) << where << ": " << c.action;
      ASSERT_NE(row->parent(), nullptr) << where << ": " << c.action;
      EXPECT_EQ(row->parent()->text(0), c.parent) << where << ": " << c.action;
      EXPECT_EQ(row->icon(0).pixmap(16).toImage(), LoadIcon(c.picture).pixmap(16).toImage())
          << where << ": " << c.action;
    }
  };
  check("this file");
  CScriptedUi::Get().QueueOpenFiles({other});
  Choose(editor->FileList(), editor->FileList()->count() - 1);
  ASSERT_EQ(editor->FileList()->currentText(), "b.vaf");
  check("b.vaf");
  // An Else if of the other file is a destination like any other.
  ClickRow(editor->Tree(), RowNamed(editor->Tree(), "Elif1"));
  const auto* stored = SaveAndLoad<TBranchSpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->TargetAction()), "Elif1");
  CloseEditor(editor);
}

// "Other..." whose file is not taken puts the list back on the file chosen before and keeps the
// destination; as every choice in the list, it marks the file modified.
TEST_F(OtherCasesTest, BranchOtherFileNotTakenKeepsTheChoice) {
  QString run_only = dir_.filePath(QStringLiteral("run.vaf"));
  ASSERT_TRUE(document_->SaveRunOnly(run_only));
  QString junk = dir_.filePath(QStringLiteral("junk.vaf"));
  {
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no application file at all, only some words in it");
  }
  QString target = CopyOfThisFile("b.vaf");
  CActionItem* item = Add(kActionBranch);
  auto* spec = static_cast<TBranchSpecification*>(item->Specification());
  spec->SetFileName(Text(target.toStdString()));
  spec->SetTargetFile(Text("<@CGIPATH><@APPFILEPATH>b.vaf"));
  spec->SetTargetAction(Text(script_->Name()));
  Name();
  auto* editor = Open<CBranchActionWindow>(TemplateId::kBranch, item);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->FileList()->currentText(), "b.vaf");
  const struct {
    const char* what;
    QString chosen;  // empty: Cancel
    const char* message;
  } kCases[] = {
      {"cancel", QString(), nullptr},
      {"run-only", run_only,
       "This file is a \"Run-Only\" application file\nand can not be edited using Velmo Editor."},
      {"unknown format", junk, "Velmo Editor does not understand the format of this file."},
  };
  for (const auto& c : kCases) {
    ASSERT_TRUE(Run(Command::kFileSave));
    CScriptedUi::Get().Reset();
    CScriptedUi::Get().QueueOpenFiles(c.chosen.isEmpty() ? QStringList() : QStringList{c.chosen});
    if (c.message != nullptr) CScriptedUi::Get().QueueAnswer(Answer::kOk);
    Choose(editor->FileList(), editor->FileList()->count() - 1);
    EXPECT_EQ(editor->FileList()->currentText(), "b.vaf") << c.what;
    EXPECT_EQ(editor->GetDestinationName(), QString::fromStdString(script_->Name())) << c.what;
    EXPECT_TRUE(document_->IsModified()) << c.what;
    if (c.message != nullptr) {
      ASSERT_EQ(CScriptedUi::Get().Messages().size(), 1u) << c.what;
      EXPECT_EQ(CScriptedUi::Get().Messages()[0].text, c.message);
      EXPECT_EQ(CScriptedUi::Get().Messages()[0].icon, MessageIcon::kError);
    }
  }
  const auto* stored = SaveAndLoad<TBranchSpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->FileName()), target.toStdString());
  EXPECT_EQ(Bytes(stored->TargetAction()), script_->Name());
  CloseEditor(editor);
}

// A file taken out of the project while the editor has it chosen stays the target: the list
// keeps it as a file of its own, and the file still holds it.
TEST_F(OtherCasesTest, BranchKeepsAFileThatLeavesTheProject) {
  QString target = CopyOfThisFile("b.vaf");
  OpenProject({":a.vaf", ":b.vaf"});
  CActionItem* item = Add(kActionBranch);
  auto* editor = Open<CBranchActionWindow>(TemplateId::kBranch, item);
  ASSERT_NE(editor, nullptr);
  Choose(editor->FileList(), 1);
  ASSERT_EQ(editor->FileList()->currentText(), "b.vaf");
  ClickRow(editor->Tree(), RowNamed(editor->Tree(), script_->Name()));

  // Removed with the mouse and Edit > Delete in the project tree.
  Frame().ShowDockingBar(Frame().WorkspaceBar(), true);
  ASSERT_TRUE(Frame().WorkspaceBar()->ActivateTab(CWorkspaceWnd::Tree::kProject));
  CDragTreeCtrl* project = App().GetProjectView();
  ASSERT_NE(project, nullptr);
  QCoreApplication::processEvents();
  QList<QTreeWidgetItem*> rows =
      project->findItems(QStringLiteral("b.vaf"), Qt::MatchRecursive | Qt::MatchExactly);
  ASSERT_EQ(rows.size(), 1);
  ClickRow(project, rows.front());
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  ASSERT_TRUE(Run(Command::kEditDelete));
  ASSERT_EQ(App().ProjectFiles().size(), 1u);
  EXPECT_EQ(editor->FileList()->currentText(), "b.vaf");
  EXPECT_TRUE(editor->SameButton()->isChecked());
  EXPECT_EQ(editor->GetDestinationName(), QString::fromStdString(script_->Name()));

  QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(2, 2));
  const auto* stored = SaveAndLoad<TBranchSpecification>(item);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Bytes(stored->FileName()), target.toStdString());
  EXPECT_EQ(Bytes(stored->TargetFile()), "<@CGIPATH><@APPFILEPATH>b.vaf");
  EXPECT_EQ(Bytes(stored->TargetAction()), script_->Name());
  CloseEditor(editor);
  CScriptedUi::Get().QueueAnswer(Answer::kNo);  // the changed project is not saved
}

// Fault: files added to the project with File > Add Files to Project while a Branch editor was in
// front did not appear in its file list until the editor was activated again; only a file added
// from its own window's question did.
TEST_F(OtherCasesTest, BranchListsAFileAddedToTheProjectAtOnce) {
  CopyOfThisFile("b.vaf");
  QString added = CopyOfThisFile("c.vaf");
  OpenProject({":a.vaf", ":b.vaf"});
  CActionItem* item = Add(kActionBranch);
  auto* editor = Open<CBranchActionWindow>(TemplateId::kBranch, item);
  ASSERT_NE(editor, nullptr);
  Choose(editor->FileList(), 1);
  ASSERT_EQ(editor->FileList()->currentText(), "b.vaf");
  ClickRow(editor->Tree(), RowNamed(editor->Tree(), script_->Name()));
  QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(2, 2));
  CScriptedUi::Get().QueueOpenFiles({added});
  ASSERT_TRUE(Run(Command::kFileAddFilesToProject));
  ASSERT_EQ(App().ProjectFiles().size(), 3u);
  QStringList entries;
  for (int i = 0; i < editor->FileList()->count(); ++i) entries << editor->FileList()->itemText(i);
  EXPECT_EQ(entries, (QStringList{"(Current)", "b.vaf", "c.vaf", "Other..."}));
  EXPECT_EQ(editor->FileList()->currentText(), "b.vaf");
  EXPECT_EQ(editor->GetDestinationName(), QString::fromStdString(script_->Name()));
  CloseEditor(editor);
  CScriptedUi::Get().QueueAnswer(Answer::kNo);  // the changed project is not saved
}

// Fault: the parameter rows of an External action could not be put in another order: the grid
// took no drag at all, so the renumbering after a move was never reached.
TEST_F(OtherCasesTest, ExternalParametersAreReorderedByDraggingThem) {
  CActionItem* item = Add(kActionExternal);
  auto* loaded = dynamic_cast<TExternalQuerySpecification*>(item->Specification());
  ASSERT_NE(loaded, nullptr);
  loaded->SetParameters({{Text(""), Text("v1")}, {Text(""), Text("v2")}, {Text(""), Text("v3")}});
  auto* editor = Open<CExternalActionWindow>(TemplateId::kExternal, item);
  ASSERT_NE(editor, nullptr);
  CExternalActionListCtrl* grid = editor->Grid(ExternalFields::kDll);
  ASSERT_EQ(grid->RowCount(), 3);
  auto cell = [grid](int row) { return grid->visualRect(grid->model()->index(row, 0)).center(); };
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(2));
  DragWithMouse(grid->viewport(), cell(2), grid->viewport(), cell(0));
  QStringList shown;
  for (int row = 0; row < grid->RowCount(); ++row) {
    shown << grid->RowText(row, 0) + "=" + grid->RowText(row, 1);
  }
  EXPECT_EQ(shown, (QStringList{"1=v3", "2=v1", "3=v2"}));
  const auto* stored = SaveAndLoad<TExternalQuerySpecification>(item);
  ASSERT_NE(stored, nullptr);
  CExternalParameterArray parameters;
  stored->GetParameters(parameters);
  std::vector<std::string> values;
  for (const auto& parameter : parameters) values.push_back(Bytes(parameter.value));
  EXPECT_EQ(values, (std::vector<std::string>{"v3", "v1", "v2"}));
  CloseEditor(editor);
}

}  // namespace
}  // namespace velmo::test
