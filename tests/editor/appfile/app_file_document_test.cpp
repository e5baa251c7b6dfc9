#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <thread>

#include "model/actions/assign_action.h"
#include "model/query_document.h"
#include "model/query_specification.h"
#include "model/query_specification_server.h"
#include "tests/editor/appfile/appfile_fixture.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/test_paths.h"

namespace velmo::test {
namespace {

using ::testing::HasSubstr;

QString Sample(const char* name) {
  return QString::fromStdString(SourcePath(std::string("tests/data/") + name).string());
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

std::string LastMessage() {
  const auto& messages = CScriptedUi::Get().Messages();
  return messages.empty() ? std::string() : messages.back().text.toStdString();
}

// Every text field of every action, in file order.
std::vector<std::string> ActionTexts(const TQueryDocument& model) {
  std::vector<std::string> texts;
  TQueryNode* root = model.GetRootNode();
  for (TQueryNode* node = root; node != nullptr; node = node->NextInSubtree(root)) {
    if (node->spec == nullptr || node->spec->GetType() == "cntr"_cc) continue;
    int32_t id = 0, index = 0;
    for (int32_t at = node->spec->FirstTextField(id, index); at == 0;
         at = node->spec->NextTextField(id, index)) {
      CText text;
      (void)node->spec->GetTextField(text, id, index);
      texts.emplace_back(text.GetString(), text.GetLength() > 0 ? text.GetLength() - 1 : 0);
    }
  }
  return texts;
}

using AppFileDocumentTest = AppFileTest;

TEST_F(AppFileDocumentTest, SampleKeepsEveryTextByteForByte) {
  CWinQueryDocument document;
  ASSERT_TRUE(document.OnOpenDocument(Sample("sample.vaf")));
  ASSERT_GT(document.Tree().ItemCount(), 0u);
  auto reopened = SaveAndReopen(document, FilePath("copy.vaf"));
  CWinQueryDocument original;
  ASSERT_TRUE(original.OnOpenDocument(Sample("sample.vaf")));
  EXPECT_EQ(ActionTexts(*reopened->GetQueryDocument()), ActionTexts(*original.GetQueryDocument()));
  EXPECT_EQ(Shape(reopened->Tree().Root()), Shape(original.Tree().Root()));
}

TEST_F(AppFileDocumentTest, SavingWhatWasLoadedWritesTheSameBytes) {
  // The root's container is numbered before the loop's, which a reload must not renumber.
  auto made = NewDocument();
  Add(made->Tree(), kActionSearch, Add(made->Tree(), kActionWhile));
  ASSERT_TRUE(made->OnSaveDocument(FilePath("new.vaf")));
  CWinQueryDocument sample;
  ASSERT_TRUE(sample.OnOpenDocument(Sample("sample.vaf")));
  ASSERT_TRUE(sample.OnSaveDocument(FilePath("sample.vaf")));
  for (const char* name : {"new.vaf", "sample.vaf"}) {
    CWinQueryDocument loaded;
    ASSERT_TRUE(loaded.OnOpenDocument(FilePath(name)));
    ASSERT_TRUE(loaded.OnSaveDocument(FilePath("again.vaf")));
    EXPECT_EQ(ReadAll(FilePath("again.vaf")), ReadAll(FilePath(name))) << name;
  }
}

TEST_F(AppFileDocumentTest, TitleShowsTheModifiedMark) {
  auto document = NewDocument();
  document->SetModified(true);
  EXPECT_EQ(document->Title(), QStringLiteral("Untitled1 *"));
  EXPECT_EQ(document->GetPlainTitle(), QStringLiteral("Untitled1"));
  document->SetModified(false);
  EXPECT_EQ(document->Title(), QStringLiteral("Untitled1"));
  // Saving a new file offers its name without the mark.
  document->SetModified(true);
  CScriptedUi::Get().QueueSaveFile(FilePath("named.vaf"));
  ASSERT_TRUE(document->DoSave(QString()));
  ASSERT_EQ(CScriptedUi::Get().FileChoosers().size(), 1u);
  EXPECT_EQ(CScriptedUi::Get().FileChoosers().back().folder, QStringLiteral("Untitled1"));
}

TEST_F(AppFileDocumentTest, OldDocumentIsConvertedOnlyAfterTheQuestion) {
  const QString path = FilePath("My Query.qry");
  ASSERT_TRUE(QFile::copy(Sample("old.qry"), path));
  {
    CWinQueryDocument declined;
    CScriptedUi::Get().QueueAnswer(Answer::kNo);
    EXPECT_FALSE(declined.OnOpenDocument(path));
    EXPECT_EQ(declined.GetQueryDocument(), nullptr);
  }
  CWinQueryDocument document;
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  ASSERT_TRUE(document.OnOpenDocument(path));
  document.SetPathName(path, false);
  EXPECT_TRUE(document.IsModified());
  EXPECT_GT(document.Tree().ItemCount(), 0u);
  // Saved under a new name: the path is dropped and the title cleaned.
  EXPECT_TRUE(document.PathName().isEmpty());
  EXPECT_EQ(document.Title(), QStringLiteral("My_Query *"));
  auto reopened = SaveAndReopen(document, FilePath("converted.vaf"));
  EXPECT_EQ(Shape(reopened->Tree().Root()), Shape(document.Tree().Root()));
}

TEST_F(AppFileDocumentTest, DamagedFilesAreRefusedWithAMessage) {
  const QByteArray sample = ReadAll(Sample("sample.vaf"));
  ASSERT_FALSE(sample.isEmpty());
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* message;  // empty: silent
  };
  // A child whose container is renamed: the load stops part-way.
  QByteArray cut_tree = ReadAll(Sample("sample.vaf"));
  {
    auto document = NewDocument();
    CActionItem* group = Add(document->Tree(), kActionGroup);
    Add(document->Tree(), kActionSearch, group);
    Add(document->Tree(), kActionAssign);
    const QString path = FilePath("tree.vaf");
    ASSERT_TRUE(document->OnSaveDocument(path));
    cut_tree = ReadAll(path);
    QByteArray container = group->Container(0)->Name().GetString();
    qsizetype last = cut_tree.lastIndexOf(container);
    ASSERT_GT(last, 0);
    cut_tree[last + container.size() - 1] = 'X';
  }
  const Case cases[] = {
      {"empty.vaf", QByteArray(), ""},
      {"short.vaf", sample.left(sample.size() / 2), "does not understand the format"},
      {"text.vaf", QByteArray("just some text, not an application file"),
       "does not understand the format"},
      {"cut.vaf", cut_tree, "only part of its actions could be read"},
  };
  for (const Case& c : cases) {
    const QString path = FilePath(c.name);
    WriteAll(path, c.bytes);
    CScriptedUi::Get().Reset();
    if (*c.message != '\0') CScriptedUi::Get().QueueAnswer(Answer::kOk);
    CWinQueryDocument document;
    EXPECT_FALSE(document.OnOpenDocument(path)) << c.name;
    if (*c.message != '\0') {
      EXPECT_THAT(LastMessage(), HasSubstr(c.message)) << c.name;
    } else {
      EXPECT_TRUE(CScriptedUi::Get().Messages().empty()) << c.name;
    }
  }
}

// Files of other writers: the first action need not be a container, and containers may have
// names of any length.
TEST_F(AppFileDocumentTest, FilesWithoutTopContainerOrWithShortContainerNamesOpen) {
  TQueryDocument model;
  auto* top = new TQueryNode(CreateSpecification(kActionGroup, &model).release());
  top->spec->SetName("Outer");
  auto* block =
      new TQueryNode(TQuerySpecificationServer().CreateSpecification("cntr"_cc).release());
  block->spec->SetName("C");
  auto* inner = new TQueryNode(CreateSpecification(kActionSearch, &model).release());
  inner->spec->SetName("Inner");
  top->AppendChild(block);
  block->AppendChild(inner);
  model.SetRootNode(top);
  const QString path = FilePath("other.vaf");
  ASSERT_EQ(model.SaveFile(path.toStdString(), false), Status::Ok);

  CWinQueryDocument document;
  ASSERT_TRUE(document.OnOpenDocument(path));
  EXPECT_EQ(Shape(document.Tree().Root()), "Outer(Inner)");
  EXPECT_EQ(document.Tree().ContainerNumber(), 0);  // no name of the file reads as a number
  auto reopened = SaveAndReopen(document, FilePath("again.vaf"));
  EXPECT_EQ(Shape(reopened->Tree().Root()), "Outer(Inner)");
}

TEST_F(AppFileDocumentTest, TreeThatOnlyFailsValidationOpensSilently) {
  auto document = NewDocument();
  Add(document->Tree(), kActionBreak);
  Add(document->Tree(), kActionBranch);
  auto reopened = SaveAndReopen(*document, FilePath("loose.vaf"));
  EXPECT_EQ(Shape(reopened->Tree().Root()), "Break Branch");
  EXPECT_TRUE(CScriptedUi::Get().Messages().empty());
}

TEST_F(AppFileDocumentTest, FailedSaveReportsAndLosesNothing) {
  auto document = NewDocument();
  Add(document->Tree(), kActionSearch);
  const QString kept = FilePath("kept.vaf");
  ASSERT_TRUE(document->OnSaveDocument(kept));
  const QByteArray on_disk = ReadAll(kept);
  Add(document->Tree(), kActionAssign);
  ASSERT_TRUE(document->IsModified());

  const QString cases[] = {FilePath("no/such/folder/x.vaf"), FilePath("")};
  for (const QString& target : cases) {
    CScriptedUi::Get().QueueAnswer(Answer::kOk);
    EXPECT_FALSE(document->OnSaveDocument(target)) << target.toStdString();
    // Not a question of rights: the message says why, and that nothing was lost.
    EXPECT_THAT(LastMessage(), HasSubstr("Could not save"));
    EXPECT_THAT(LastMessage(), HasSubstr("your changes are still open"));
    EXPECT_THAT(LastMessage(), ::testing::Not(HasSubstr(": -")));
    EXPECT_TRUE(document->IsModified());
  }
  EXPECT_EQ(ReadAll(kept), on_disk);
  EXPECT_EQ(Shape(document->Tree().Root()), "Search Assign");
  // The run-only copy reports in the same way.
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  EXPECT_FALSE(document->SaveRunOnly(FilePath("no/such/folder/run.vaf")));
}

// The seam that answers the reload question and meanwhile activates the window again, as a
// message box does.
class ReentrantUi final : public CUserInterface {
 public:
  explicit ReentrantUi(CWinQueryDocument& document, Answer answer)
      : document_(document), answer_(answer) {}
  Answer MessageBox(QWidget*, const QString&, MessageButtons, MessageIcon) override {
    ++asked;
    document_.CheckFileOnDisk();
    return answer_;
  }
  int RunModal(QDialog&) override { return 0; }
  QStringList GetOpenFileNames(QWidget*, const FileDialogOptions&) override { return {}; }
  QString GetSaveFileName(QWidget*, const FileDialogOptions&) override { return {}; }
  bool OpenUrl(const QUrl&) override { return false; }
  int asked = 0;

 private:
  CWinQueryDocument& document_;
  Answer answer_;
};

class OutsideChangeTest : public AppFileTest {
 protected:
  void SetUp() override {
    AppFileTest::SetUp();
    path_ = FilePath("watched.vaf");
    auto writer = NewDocument();
    Add(writer->Tree(), kActionSearch);
    ASSERT_TRUE(writer->OnSaveDocument(path_));
    ASSERT_TRUE(document_.OnOpenDocument(path_));
    document_.SetPathName(path_, false);
  }
  void TearDown() override {
    SetUserInterface(&CScriptedUi::Get());
    AppFileTest::TearDown();
  }
  // Another program writes the file: two actions now, and a later modification time.
  void ChangeOnDisk(int kind) {
    auto writer = NewDocument();
    Add(writer->Tree(), kActionSearch);
    Add(writer->Tree(), kind);
    ASSERT_TRUE(writer->OnSaveDocument(FilePath("next.vaf")));
    QByteArray bytes = ReadAll(FilePath("next.vaf"));
    auto before = std::filesystem::last_write_time(path_.toStdString());
    WriteAll(path_, bytes);
    std::filesystem::last_write_time(path_.toStdString(), before + std::chrono::microseconds(1));
  }
  QString path_;
  CWinQueryDocument document_;
};

TEST_F(OutsideChangeTest, EachChangeAsksOnceAndReloadsOnYes) {
  document_.CheckFileOnDisk();  // unchanged: no question
  ChangeOnDisk(kActionAssign);  // a change a microsecond later is seen
  ReentrantUi ui(document_, Answer::kYes);
  SetUserInterface(&ui);
  document_.CheckFileOnDisk();
  EXPECT_EQ(ui.asked, 1);
  EXPECT_EQ(Shape(document_.Tree().Root()), "Search Assign");
  EXPECT_FALSE(document_.IsModified());
  document_.CheckFileOnDisk();
  EXPECT_EQ(ui.asked, 1);
  ChangeOnDisk(kActionScript);
  document_.CheckFileOnDisk();
  EXPECT_EQ(ui.asked, 2);
  EXPECT_EQ(Shape(document_.Tree().Root()), "Search Script");
}

TEST_F(OutsideChangeTest, NoKeepsTheEditsMarkedAndStopsAsking) {
  Add(document_.Tree(), kActionGroup);
  document_.SetModified(false);
  ChangeOnDisk(kActionAssign);
  ReentrantUi ui(document_, Answer::kNo);
  SetUserInterface(&ui);
  document_.CheckFileOnDisk();
  document_.CheckFileOnDisk();
  EXPECT_EQ(ui.asked, 1);
  EXPECT_EQ(Shape(document_.Tree().Root()), "Search Group");
  EXPECT_TRUE(document_.IsModified());
  ChangeOnDisk(kActionScript);
  document_.CheckFileOnDisk();
  EXPECT_EQ(ui.asked, 1);
}

TEST_F(OutsideChangeTest, ReloadThatFailsKeepsTheTree) {
  Add(document_.Tree(), kActionGroup);
  CActionItem* current = document_.Tree().Items().front();
  document_.SetCurrentAction(current);
  auto writer = NewDocument();
  ASSERT_TRUE(writer->SaveRunOnly(FilePath("run.vaf")));
  WriteAll(path_, ReadAll(FilePath("run.vaf")));
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  EXPECT_FALSE(document_.Reload());
  EXPECT_EQ(Shape(document_.Tree().Root()), "Search Group");
  EXPECT_EQ(document_.CurrentAction(), current);
  // A run-only file on disk stops the reload questions until the next save.
  document_.CheckFileOnDisk();
  EXPECT_TRUE(CScriptedUi::Get().Done());
}

TEST_F(AppFileDocumentTest, AssignedNamesAreListedOnce) {
  auto document = NewDocument();
  for (const char* name : {"user", "", "total"}) {
    CActionItem* assign = Add(document->Tree(), kActionAssign);
    auto* spec = static_cast<TAssignSpecification*>(assign->Specification());
    TAssignItem entry{};
    entry.name = name;
    spec->GetAssignItems()->push_back(entry);
    entry.name = "user";
    spec->GetAssignItems()->push_back(entry);
  }
  EXPECT_EQ(document->GetAssignedNames(), (std::vector<std::string>{"user", "total"}));
}

TEST_F(AppFileDocumentTest, CommandStatesFollowTheCurrentAction) {
  auto document = NewDocument();
  CActionItem* search = Add(document->Tree(), kActionSearch);
  CActionItem* group = Add(document->Tree(), kActionGroup);
  document->SetCurrentAction(search);
  EXPECT_TRUE(document->States().builder);
  EXPECT_TRUE(document->States().no_results);
  document->SetCurrentAction(group);
  EXPECT_FALSE(document->States().error);
  document->SetCurrentAction(search);
  document->TogglePush();
  EXPECT_TRUE(search->Flags() & kFlagPush);
  EXPECT_TRUE(search->Specification()->GetPush());
  document->TogglePush();
  EXPECT_FALSE(search->Flags() & kFlagPush);
  // Enabling by the selection.
  document->Tree().SetSelection({group});
  EXPECT_FALSE(document->Tree().CanOpen());
  EXPECT_TRUE(document->Tree().CanUngroup());
  document->Tree().SetSelection({search});
  EXPECT_TRUE(document->Tree().CanOpen());
  EXPECT_TRUE(document->Tree().IsSqlQueryEnabled());
  EXPECT_TRUE(document->Tree().CanSetDataSource());
  document->Tree().SetSelection({document->Tree().Root()});
  EXPECT_FALSE(document->Tree().CanDeleteSelection());
  // Deleting the current action leaves none.
  document->Tree().SetSelection({search});
  ASSERT_TRUE(document->Tree().DeleteSelection());
  EXPECT_EQ(document->CurrentAction(), nullptr);
}

}  // namespace
}  // namespace velmo::test
