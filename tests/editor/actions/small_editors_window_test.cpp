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
#include "editor/actions/branch_editor.h"
#include "editor/actions/condition_editors.h"
#include "editor/actions/external_editor.h"
#include "editor/actions/file_editor.h"
#include "editor/actions/grids/condition_grids.h"
#include "editor/actions/text_editors.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/pictures.h"
#include "editor/shell/project_file.h"
#include "model/actions/branch_actions.h"
#include "model/actions/condition_actions.h"
#include "model/actions/external_actions.h"
#include "model/actions/file_action.h"
#include "model/actions/loop_actions.h"
#include "model/actions/mail_action.h"
#include "model/actions/script_action.h"
#include "tests/editor/actions/action_editor_fixture.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

CText Text(const std::string& bytes) {
  CText text;
  text.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return text;
}

std::string Bytes(const CText& text) { return {text.GetString(), text.GetCharCount()}; }

using SmallEditorsTest = ActionEditorTest;

TEST_F(SmallEditorsTest, OpeningAndClosingEachEditorLeavesTheFileByteForByte) {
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
  for_spec->SetDirection(0);      // neither up nor down
  for_spec->SetStart(Text("0"));  // an empty start or step becomes "1", as a new For shows
  for_spec->SetIncrement(Text("2"));
  CActionItem* script = Add(kActionScript);
  CText scope = Text("IMMED");
  CText code = Text("a = 1;\rb = '" + high + "';\r");
  static_cast<TScriptSpecification*>(script->Specification())->SetScope(&scope);
  static_cast<TScriptSpecification*>(script->Specification())->SetScript(&code);
  CActionItem* mail = Add(kActionEmail);
  static_cast<TEmailSpecification*>(mail->Specification())->SetBody(Text("one\rtwo " + high));
  CActionItem* read = Add(kActionFile);
  auto* read_spec = static_cast<TFileQuerySpecification*>(read->Specification());
  read_spec->SetFileName(Text(kTemporaryFileName));
  read_spec->SetContent(Text("%V,%V"));
  CActionItem* write = Add(kActionFile);
  auto* write_spec = static_cast<TFileQuerySpecification*>(write->Specification());
  write_spec->SetMode(TFileQuerySpecification::kCreate);
  write_spec->SetContent(Text("line\r\nnext"));
  write_spec->SetMacFileType(Text("TEXT"));
  write_spec->SetMacCreator(Text("R*ch"));
  CActionItem* external = Add(kActionExternal);
  auto plain = std::make_unique<TExternalQuerySpecification>();  // 'plat' 'mac '
  plain->SetTarget(Text("tool " + high));
  external->SetSpecification(std::move(plain));
  CActionItem* branch = Add(kActionBranch);
  auto* branch_spec = static_cast<TBranchSpecification*>(branch->Specification());
  branch_spec->SetTargetAction(Text("nowhere"));
  branch_spec->SetTargetFile(Text("somewhere"));
  QByteArray before = SaveAndRead("before.vaf");

  auto same = [&](const char* what) { EXPECT_EQ(SaveAndRead("step.vaf"), before) << what; };
  for (int pass = 0; pass < 2; ++pass) {
    Open<CIfElseActionWindow>(TemplateId::kIfElse, if_item)->CloseFrame();
    same("if");
    auto* loop = Open<CWhileLoopActionWindow>(TemplateId::kWhile, while_item);
    EXPECT_EQ(loop->Grid()->RowCount(), 1);  // a blank row is offered
    loop->CloseFrame();
    same("while");
    Open<CForLoopActionWindow>(TemplateId::kFor, for_item)->CloseFrame();
    same("for");
    auto* script_editor = Open<CScriptActionWindow>(TemplateId::kScript, script);
    EXPECT_EQ(script_editor->ScopeList()->currentIndex(), 1);
    script_editor->CloseFrame();
    same("script");
    Open<CTEmailActionWindow>(TemplateId::kMail, mail)->CloseFrame();
    same("mail");
    auto* read_editor = Open<CFileActionWindow>(TemplateId::kFile, read);
    EXPECT_EQ(read_editor->RangeButton(FileActionFields::kBytes)->isChecked(), true);
    read_editor->CloseFrame();
    same("read");
    Open<CFileActionWindow>(TemplateId::kFile, write)->CloseFrame();
    same("write");
    Open<CExternalActionWindow>(TemplateId::kExternal, external)->CloseFrame();
    same("external");
    CScriptedUi::Get().QueueAnswer(Answer::kOk);  // the missing destination's warning
    auto* branch_editor = Open<CBranchActionWindow>(TemplateId::kBranch, branch);
    ASSERT_TRUE(Run(Command::kFileSave));  // from an open editor, which stores first
    branch_editor->CloseFrame();
    EXPECT_EQ(SaveAndRead("after.vaf"), before) << "pass " << pass;
  }
  EXPECT_EQ(Bytes(static_cast<TWhileSpecification*>(while_item->Specification())->Expression()),
            "");
}

TEST_F(SmallEditorsTest, TheKindChangesToElseIfElseAndBackKeepingTheCommonFields) {
  CActionItem* item = Add(kActionIf);
  item->Specification()->SetComment(Text("why"));
  auto* editor = Open<CIfElseActionWindow>(TemplateId::kIfElse, item);
  ASSERT_EQ(editor->Grid()->RowCount(), 1);
  ASSERT_TRUE(editor->Grid()->TextEditor().IsOpen());  // the offered row
  QTest::keyClicks(&editor->Grid()->TextEditor(), "x");
  QTest::keyClick(&editor->Grid()->TextEditor(), Qt::Key_Return);
  editor->Grid()->SetCellText(0, 3, "1");
  editor->KindList()->setCurrentIndex(1);
  emit editor->KindList()->activated(1);
  editor->SaveAction();
  EXPECT_EQ(item->Kind(), kActionElseif);
  ASSERT_NE(dynamic_cast<TElseifSpecification*>(item->Specification()), nullptr);
  EXPECT_EQ(Bytes(static_cast<TIfSpecification*>(item->Specification())->Expression()),
            "('x'='1')");

  auto shows = [&](Icon icon) {
    return editor->parentWidget()->windowIcon().pixmap(16).toImage() ==
           LoadIcon(icon).pixmap(16).toImage();
  };
  EXPECT_TRUE(shows(Icon::kKindElseIf));
  editor->KindList()->setCurrentIndex(2);
  emit editor->KindList()->activated(2);
  EXPECT_TRUE(shows(Icon::kKindElse));
  EXPECT_FALSE(shows(Icon::kKindIf));
  EXPECT_FALSE(editor->Grid()->isEnabled());
  EXPECT_EQ(editor->Grid()->RowCount(), 0);
  editor->SaveAction();
  EXPECT_EQ(item->Kind(), kActionElse);
  EXPECT_EQ(item->ContainerCount(), 1u);

  // Back to If: the rows come back and a second container is added.
  editor->KindList()->setCurrentIndex(0);
  emit editor->KindList()->activated(0);
  EXPECT_EQ(editor->Grid()->RowCount(), 1);
  editor->CloseFrame();
  EXPECT_EQ(item->Kind(), kActionIf);
  EXPECT_EQ(item->ContainerCount(), 2u);
  auto* spec = dynamic_cast<TIfSpecification*>(item->Specification());
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(Bytes(spec->Expression()), "('x'='1')");
  CText comment;
  spec->GetComment(comment);
  EXPECT_EQ(Bytes(comment), "why");
}

TEST_F(SmallEditorsTest, TheConditionGridFillsTheWindowAfterShrinkingAndGrowing) {
  CActionItem* item = Add(kActionWhile);
  auto* loop = Open<CWhileLoopActionWindow>(TemplateId::kWhile, item);
  ASSERT_NE(loop, nullptr);
  QWidget* frame = loop->parentWidget();
  frame->resize(frame->minimumSize());
  QCoreApplication::processEvents();
  frame->showMaximized();
  QCoreApplication::processEvents();
  QHeaderView* header = loop->Grid()->header();
  int used = header->sectionPosition(3) + header->sectionSize(3);
  EXPECT_GE(used, loop->Grid()->viewport()->width() - 4);
  frame->showNormal();
  loop->CloseFrame();
}

TEST_F(SmallEditorsTest, ForAndFileFramesWidenButKeepTheirHeight) {
  CActionItem* loop = Add(kActionFor);
  CActionItem* file = Add(kActionFile);
  for (CActionWindow* editor :
       {static_cast<CActionWindow*>(Open<CForLoopActionWindow>(TemplateId::kFor, loop)),
        static_cast<CActionWindow*>(Open<CFileActionWindow>(TemplateId::kFile, file))}) {
    ASSERT_NE(editor, nullptr);
    QWidget* frame = editor->parentWidget();
    const QSize opened = frame->size();
    frame->resize(opened.width() + 200, opened.height() + 150);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->size(), QSize(opened.width() + 200, opened.height()));
    EXPECT_EQ(frame->minimumHeight(), opened.height());
    editor->CloseFrame();
  }
}

TEST_F(SmallEditorsTest, ExternalGoesThroughItsFourTypes) {
  CActionItem* item = Add(kActionExternal);
  auto* editor = Open<CExternalActionWindow>(TemplateId::kExternal, item);
  EXPECT_EQ(editor->TypeList()->currentIndex(), 0);
  QTest::keyClicks(editor->TargetEdit(0), "lib.dll");
  struct Step {
    int entry;
    FourCC type;
  };
  for (Step step :
       {Step{2, "aevt"_cc}, Step{1, "aevt"_cc}, Step{3, "jvvt"_cc}, Step{0, "adll"_cc}}) {
    editor->TypeList()->setCurrentIndex(step.entry);
    emit editor->TypeList()->activated(step.entry);
    editor->SaveAction();
    EXPECT_EQ(item->Specification()->GetType(), step.type) << step.entry;
    if (step.entry == 3) {
      auto* java = dynamic_cast<TJavaQuerySpecification*>(item->Specification());
      ASSERT_NE(java, nullptr);
      EXPECT_EQ(Bytes(java->ClassName()), "lib.dll");
    } else {
      auto* external = dynamic_cast<TExternalQuerySpecification*>(item->Specification());
      ASSERT_NE(external, nullptr);
      CText target;
      external->GetTarget(target);
      EXPECT_EQ(Bytes(target), "lib.dll");
      const FourCC platforms[] = {"exev"_cc, "aevt"_cc, "aevx"_cc};
      EXPECT_EQ(external->GetPlatform(), platforms[step.entry]);
    }
  }
  // The target takes no more than its stored bytes.
  QTest::keyClicks(editor->TargetEdit(0), QString(80, QLatin1Char('x')));
  EXPECT_EQ(editor->TargetEdit(0)->text().size(), CExternalActionWindow::kTargetBytes);
  editor->CloseFrame();
}

TEST_F(SmallEditorsTest, FileGoesThroughItsThreeOperations) {
  CActionItem* item = Add(kActionFile);
  auto* editor = Open<CFileActionWindow>(TemplateId::kFile, item);
  auto* spec = static_cast<TFileQuerySpecification*>(item->Specification());
  EXPECT_TRUE(editor->RangeButton(FileActionFields::kEntire)->isChecked());
  QTest::keyClicks(editor->FileEdit(), "data.txt");
  QTest::keyClicks(editor->VariableEdit(), "v");
  editor->SaveAction();
  EXPECT_EQ(spec->GetMode(), TFileQuerySpecification::kRead);
  EXPECT_EQ(Bytes(spec->FileName()), "data.txt");
  EXPECT_EQ(Bytes(spec->Content()), "%0.$");

  editor->OperationList()->setCurrentIndex(1);
  emit editor->OperationList()->activated(1);
  EXPECT_TRUE(editor->WriteControls()->isVisible());
  EXPECT_FALSE(editor->ReadControls()->isVisible());
  EXPECT_EQ(editor->FileList()->currentText(), "data.txt");
  editor->DataEdit()->setFocus();
  QTest::keyClicks(editor->DataEdit(), "a");
  QTest::keyClick(editor->DataEdit(), Qt::Key_Return);
  QTest::keyClicks(editor->DataEdit(), "b");
  editor->IfExistsButton(1)->click();
  editor->SaveAction();
  EXPECT_EQ(spec->GetMode(), TFileQuerySpecification::kWrite);
  EXPECT_EQ(Bytes(spec->Content()), "a\r\nb");
  EXPECT_EQ(Bytes(spec->MacCreator()), "R*ch");

  editor->OperationList()->setCurrentIndex(2);
  emit editor->OperationList()->activated(2);
  EXPECT_FALSE(editor->WriteControls()->isVisible());
  editor->CloseFrame();
  EXPECT_EQ(spec->GetMode(), TFileQuerySpecification::kDelete);
  EXPECT_EQ(Bytes(spec->FileName()), "data.txt");
  EXPECT_EQ(Bytes(spec->Content()), "a\r\nb");  // the other operations' fields stay
}

TEST_F(SmallEditorsTest, BranchCopesWithAMissingAndARunOnlyFile) {
  // A target that exists, with two actions.
  CActionItem* target = Add(kActionScript);
  (void)target;
  QString saved = dir_.filePath(QStringLiteral("self.vaf"));
  ASSERT_TRUE(document_->DoSave(saved));
  QString target_path = dir_.filePath(QStringLiteral("target.vaf"));
  ASSERT_TRUE(QFile::copy(saved, target_path));
  QString run_only = dir_.filePath(QStringLiteral("run.vaf"));
  ASSERT_TRUE(document_->SaveRunOnly(run_only));

  CActionItem* item = Add(kActionBranch);
  auto* spec = static_cast<TBranchSpecification*>(item->Specification());
  spec->SetFileName(Text(dir_.filePath(QStringLiteral("gone.vaf")).toStdString()));
  spec->SetTargetFile(Text("<@CGIPATH><@APPFILEPATH>gone.vaf"));
  spec->SetTargetAction(Text("Script"));
  // Asked whether to look for it: No. The stored destination still shows and is kept.
  CScriptedUi::Get().QueueAnswer(Answer::kNo);
  auto* editor = Open<CBranchActionWindow>(TemplateId::kBranch, item);
  EXPECT_EQ(editor->GetDestinationName(), "Script");
  editor->SaveAction();
  EXPECT_EQ(Bytes(spec->TargetFile()), "<@CGIPATH><@APPFILEPATH>gone.vaf");
  EXPECT_EQ(Bytes(spec->TargetAction()), "Script");

  // Other... with a run-only file is refused and the list goes back.
  int other = editor->FileList()->count() - 1;
  CScriptedUi::Get().QueueOpenFiles({run_only});
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  editor->FileList()->setCurrentIndex(other);
  emit editor->FileList()->activated(other);
  EXPECT_NE(editor->FileList()->currentIndex(), other);

  // Other... with a real file lists its actions.
  other = editor->FileList()->count() - 1;
  CScriptedUi::Get().QueueOpenFiles({target_path});
  editor->FileList()->setCurrentIndex(other);
  emit editor->FileList()->activated(other);
  EXPECT_EQ(editor->FileList()->currentText(), "target.vaf");
  ASSERT_TRUE(editor->SelectDestination(QStringLiteral("Script")));
  editor->SameButton()->click();
  editor->CloseFrame();
  EXPECT_EQ(Bytes(spec->FileName()), target_path.toStdString());
  EXPECT_EQ(Bytes(spec->TargetFile()), "<@CGIPATH><@APPFILEPATH>target.vaf");
  EXPECT_EQ(Bytes(spec->TargetAction()), "Script");
}

TEST_F(SmallEditorsTest, BranchInsideTheFileFollowsARenamedDestination) {
  CActionItem* destination = Add(kActionScript);
  CActionItem* item = Add(kActionBranch);
  auto* spec = static_cast<TBranchSpecification*>(item->Specification());
  spec->SetTargetAction(Text(destination->Name()));
  auto* editor = Open<CBranchActionWindow>(TemplateId::kBranch, item);
  EXPECT_EQ(editor->FileList()->currentIndex(), 0);
  EXPECT_FALSE(editor->SameButton()->isEnabled());
  EXPECT_EQ(editor->GetDestinationName(), QString::fromStdString(destination->Name()));
  destination->SetName("Renamed");
  editor->CloseFrame();
  EXPECT_EQ(Bytes(spec->TargetAction()), "Renamed");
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
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    std::string text = BuildProjectText("shop.vep", {":self.vaf", ":lib\\moved.vaf"});
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  App().OpenProject(project);
  ASSERT_EQ(App().ProjectFiles().size(), 2u);

  CActionItem* item = Add(kActionBranch);
  auto* spec = static_cast<TBranchSpecification*>(item->Specification());
  spec->SetFileName(Text(dir_.filePath(QStringLiteral("old/moved.vaf")).toStdString()));
  spec->SetTargetFile(Text("/srv/moved.vaf"));
  spec->SetTargetAction(Text("Script"));
  auto* editor = Open<CBranchActionWindow>(TemplateId::kBranch, item);
  // Found by its name in the project, silently; the other files of the project are listed.
  EXPECT_EQ(Bytes(spec->FileName()), moved.toStdString());
  EXPECT_TRUE(document_->IsModified());
  EXPECT_EQ(editor->FileList()->currentText(), "moved.vaf");
  EXPECT_TRUE(editor->OtherButton()->isChecked());
  EXPECT_EQ(editor->PrefixEdit()->text(), "/srv/");
  EXPECT_EQ(editor->GetDestinationName(), "Script");
  editor->CloseFrame();
  EXPECT_EQ(Bytes(spec->TargetFile()), "/srv/moved.vaf");
  EXPECT_EQ(Bytes(spec->TargetAction()), "Script");
}

}  // namespace
}  // namespace velmo::test
