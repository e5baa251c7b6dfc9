#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "core/text.h"
#include "editor/actions/action_editors.h"
#include "editor/actions/branch_editor.h"
#include "editor/appfile/action_kind.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/pages/file_pages.h"
#include "editor/appfile/pages/project_file_pages.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/editor_services.h"
#include "editor/common/file_property_pages.h"
#include "editor/shell/editor_parts.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/project_file.h"
#include "editor/shell/project_view.h"
#include "editor/shell/property_dlg.h"
#include "editor/shell/workspace_wnd.h"
#include "model/data_file.h"
#include "model/query_document.h"
#include "model/query_specification_server.h"
#include "tests/editor/shell/file_bytes.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/test_paths.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;
using test::WriteBytes;

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

void Load(TQueryDocument& document, const fs::path& path) {
  TDataFile file;
  ASSERT_EQ(file.Open(path, TDataFile::kReadWhole), Status::Ok) << path;
  TQuerySpecificationServer factory;
  EXPECT_EQ(document.Load(&file, &factory, nullptr, false), Status::Ok) << path;
  (void)file.Close();
}

std::string TitleOf(const fs::path& path) {
  TQueryDocument document;
  Load(document, path);
  CText title;
  document.GetTitle(title);
  return title.GetString();
}

TEST(ProjectFileTest, StoredPathsAreRelativeToTheProjectAndReadBack) {
  struct Case {
    const char* project;
    const char* file;
    const char* stored;
  };
  const Case cases[] = {
      {"/web/shop/shop.vep", "/web/shop/cart.vaf", ":cart.vaf"},
      {"/web/shop/shop.vep", "/web/shop/admin/users.vaf", ":admin\\users.vaf"},
      {"/web/shop/shop.vep", "/web/shop/a/b/c/deep.vaf", ":a\\b\\c\\deep.vaf"},
      {"/web/shop/shop.vep", "/web/common/lib.vaf", "::common\\lib.vaf"},
      {"/web/shop/shop.vep", "/top.vaf", ":::top.vaf"},
      {"/web/shop/shop.vep", "D:\\Data\\a.vaf", "D:Data:a.vaf"},
      {"C:\\Web\\Shop\\shop.vep", "C:\\Web\\Shop\\cart.vaf", ":cart.vaf"},
      {"C:\\Web\\Shop\\shop.vep", "C:\\Web\\Common\\lib.vaf", "::Common\\lib.vaf"},
      {"C:\\Web\\Shop\\shop.vep", "D:\\Data\\a.vaf", "D:Data:a.vaf"},
      {"", "/web/a.vaf", "/web/a.vaf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToStoredPath(c.project, c.file), c.stored) << c.project << " " << c.file;
    if (*c.project != '\0') {
      EXPECT_EQ(FromStoredPath(c.project, c.stored), c.file) << c.project << " " << c.stored;
    }
  }
}

TEST(ProjectFileTest, TextHasItsHeaderLinesCrLfAndOneNul) {
  std::string text = BuildProjectText("shop.vep", {":cart.vaf", "::common\\lib.vaf"});
  EXPECT_EQ(text,
            std::string("#Nordwick Velmo Editor Project File - Name=\"shop.vep\"\r\n"
                        "#Nordwik Velmo Editor Generated File\r\n\r\n"
                        "#Begin Source File\r\nSOURCE=:cart.vaf\r\n#End Source File\r\n"
                        "#Begin Source File\r\nSOURCE=::common\\lib.vaf\r\n#End Source File\r\n") +
                std::string(1, '\0'));
  EXPECT_EQ(ParseProjectText(text), (std::vector<std::string>{":cart.vaf", "::common\\lib.vaf"}));
}

TEST(ProjectFileTest, ReadsLfLinesALastLineWithoutEndAndStopsAtANul) {
  struct Case {
    std::string text;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"#h\nSOURCE=:a.vaf\n#End\nSOURCE=:b.vaf\n", {":a.vaf", ":b.vaf"}},
      {"#h\r\nSOURCE=:a.vaf\r\nSOURCE=:last,one.vaf", {":a.vaf", ":last,one.vaf"}},
      {std::string("#h\r\nSOURCE=:a.vaf\r\n\0SOURCE=:hidden.vaf\r\n", 40), {":a.vaf"}},
      {"#h\r\nSOURCE=:folder\\\r\nSOURCE=:after.vaf\r\n", {}},
      {"SOURCE=:first.vaf\r\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseProjectText(c.text), c.paths) << c.text;
}

TEST(ProjectFileTest, OnlyApplicationFilesJoin) {
  EXPECT_TRUE(IsApplicationFilePath("/a/b.vaf"));
  EXPECT_TRUE(IsApplicationFilePath("/a/b.VAF"));
  EXPECT_TRUE(IsApplicationFilePath("/a,b/c.vaf"));
  EXPECT_FALSE(IsApplicationFilePath("/a/b.vaf.txt"));
  EXPECT_FALSE(IsApplicationFilePath("/a/vaf"));
}

class ProjectTest : public test::EditorTest {
 protected:
  // The editor as main() starts it.
  static void SetUpTestSuite() { RegisterEditorParts(); }
  static void TearDownTestSuite() {
    CAdminApplication::ClearTemplateFactories();
    SetFilePropertyPagesFactory({});
  }

  void SetUp() override {
    test::EditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    root_ = fs::path(dir_.path().toStdString());
  }

  CProjectView& Project() { return *Frame().ProjectView(); }
  // Double-clicks the item in the Project tab, as the user opens a file of the project.
  void DoubleClickItem(QTreeWidgetItem* item) {
    Frame().ShowDockingBar(Frame().WorkspaceBar(), true);
    Frame().WorkspaceBar()->ActivateTab(CWorkspaceWnd::Tree::kProject);
    for (QTreeWidgetItem* at = item->parent(); at != nullptr; at = at->parent()) {
      at->setExpanded(true);
    }
    Project().scrollToItem(item);
    QCoreApplication::processEvents();
    test::DoubleClick(Project().viewport(), Project().visualItemRect(item).center());
  }

  // A copy of the sample file with its own title.
  fs::path MakeFile(const fs::path& relative, const std::string& title) {
    fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    TQueryDocument document;
    Load(document, test::SourcePath("tests/data/minimal.vaf"));
    document.SetTitle(CText(title.c_str()));
    EXPECT_EQ(document.SaveFile(path, false), Status::Ok);
    return path;
  }

  bool NewProject(const fs::path& path) {
    test::CScriptedUi::Get().QueueSaveFile(Q(path));
    return Project().NewProject();
  }

  CProjectItem* ItemNamed(const QString& name) {
    for (const auto& item : Project().Items()) {
      if (item->Name() == name) return item.get();
    }
    return nullptr;
  }

  QTemporaryDir dir_;
  fs::path root_;
};

TEST_F(ProjectTest, FilesAboveAndBelowSurviveSavingMovingAndReopening) {
  std::vector<fs::path> files = {
      MakeFile("web/shop/cart.vaf", "cart"),
      MakeFile("web/shop/admin/users/list.vaf", "list"),
      MakeFile("web/common/lib.vaf", "lib"),
      MakeFile("top.vaf", "top"),
  };
  ASSERT_TRUE(NewProject(root_ / "web/shop/shop.vep"));
  EXPECT_TRUE(Frame().WorkspaceBar()->HasTab(CWorkspaceWnd::Tree::kProject));
  for (const fs::path& file : files) Project().AddFile(Q(file), nullptr, true);
  ASSERT_EQ(Project().Items().size(), 4u);
  ASSERT_TRUE(Project().SaveProjectNow());
  EXPECT_FALSE(Project().IsModified());
  std::string text = ReadBytes(root_ / "web/shop/shop.vep");
  EXPECT_NE(text.find("SOURCE=:admin\\users\\list.vaf\r\n"), std::string::npos);
  EXPECT_NE(text.find("SOURCE=:::top.vaf\r\n"), std::string::npos);
  ASSERT_TRUE(Project().CloseProject());
  EXPECT_FALSE(Frame().WorkspaceBar()->HasTab(CWorkspaceWnd::Tree::kProject));

  // The whole tree moves; the project finds every file in its new place.
  fs::path moved = root_ / "moved";
  fs::create_directories(moved);
  for (const char* part : {"web", "top.vaf"}) fs::rename(root_ / part, moved / part);
  ASSERT_TRUE(Project().ReadProject(Q(moved / "web/shop/shop.vep")));
  ASSERT_EQ(Project().Items().size(), 4u);
  for (const auto& item : Project().Items()) {
    EXPECT_TRUE(fs::exists(item->Path().toStdString())) << item->Path().toStdString();
    EXPECT_EQ(item->Path().toStdString().rfind(moved.string(), 0), 0u);
  }
  EXPECT_EQ(ItemNamed("list.vaf")->Path(), Q(moved / "web/shop/admin/users/list.vaf"));
  EXPECT_TRUE(App().RecentFiles().contains(Q(moved / "web/shop/shop.vep")));
  // Reading and closing again changes nothing on disk.
  ASSERT_TRUE(Project().CloseProject());
  EXPECT_EQ(ReadBytes(moved / "web/shop/shop.vep"), text);
}

TEST_F(ProjectTest, EditingAClosedFilesTitleWritesThatFileAlone) {
  fs::path a = MakeFile("one/a.vaf", "A");
  fs::path b = MakeFile("two/b.vaf", "B");
  fs::path other = MakeFile("three/a.vaf", "other A");
  ASSERT_TRUE(NewProject(root_ / "p.vep"));
  Project().AddFile(Q(a), nullptr, true);
  Project().AddFile(Q(b), nullptr, true);
  ASSERT_TRUE(Project().SaveProjectNow());
  std::string b_bytes = ReadBytes(b);
  std::string other_bytes = ReadBytes(other);

  // b's properties are only looked at; a's title is edited.
  ASSERT_NE(Project().PropertiesDocument(ItemNamed("b.vaf")), nullptr);
  TQueryDocument* document = Project().PropertiesDocument(ItemNamed("a.vaf"));
  ASSERT_NE(document, nullptr);
  document->SetTitle(CText("A, edited"));
  // A file of the same name elsewhere opens without taking the item's window.
  ASSERT_NE(App().OpenDocumentFile(Q(other)), nullptr);
  EXPECT_EQ(ItemNamed("a.vaf")->Window(), nullptr);
  EXPECT_NE(ItemNamed("a.vaf")->LoadedDocument(), nullptr);

  ASSERT_TRUE(Project().SaveProject());
  EXPECT_EQ(TitleOf(a), "A, edited");
  EXPECT_EQ(ReadBytes(b), b_bytes);
  EXPECT_EQ(ReadBytes(other), other_bytes);

  // Opening the file itself hands the loaded copy's properties to its window.
  document->SetTitle(CText("A, edited twice"));
  auto* opened = dynamic_cast<CWinQueryDocument*>(App().OpenDocumentFile(Q(a)));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(ItemNamed("a.vaf")->Window(), opened);
  EXPECT_EQ(ItemNamed("a.vaf")->LoadedDocument(), nullptr);
  CText shown;
  opened->GetQueryDocument()->GetTitle(shown);
  EXPECT_STREQ(shown.GetString(), "A, edited twice");
  EXPECT_TRUE(opened->IsModified());
  opened->SetModifiedFlag(false);
  test::CScriptedUi::Get().QueueAnswer(Answer::kNo);  // keep the window open
  ASSERT_TRUE(Project().CloseProject());
}

// The file pages are made when a file's properties are first shown, and bound to the file that
// is selected each time.
TEST_F(ProjectTest, TheSelectedFilesPropertiesShowInTheBar) {
  fs::path a = MakeFile("a.vaf", "A");
  fs::path b = MakeFile("b.vaf", "B");
  ASSERT_TRUE(NewProject(root_ / "p.vep"));
  Project().AddFile(Q(a), nullptr, true);
  Project().AddFile(Q(b), nullptr, true);
  ASSERT_TRUE(Project().SaveProjectNow());
  Frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
  Frame().ShowPropertiesBar(true);
  ASSERT_TRUE(Frame().IsPropertiesBarVisible());
  CPropertyDlg* bar = Frame().PropertiesBar();
  auto select = [this](std::initializer_list<const char*> names) {
    Project().clearSelection();
    for (const char* name : names)
      ItemNamed(QString::fromLatin1(name))->TreeItem()->setSelected(true);
  };
  for (const char* name : {"a.vaf", "b.vaf"}) {
    select({name});
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Application File Properties"));
    ASSERT_EQ(bar->Sheet()->Pages().size(), 3u) << name;
    auto* general = dynamic_cast<CPropertyFilePage1*>(bar->Sheet()->Pages().front());
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->TitleEdit()->text(), QString::fromLatin1(name).left(1).toUpper());
  }
  select({"a.vaf", "b.vaf"});
  EXPECT_EQ(bar->Sheet()->Pages(), std::vector<QWidget*>{bar->Sheet()->Placeholder()});
  ASSERT_TRUE(Project().CloseProject());
}

TEST_F(ProjectTest, AnItemKnowsItsFilesWindowFromOpeningToClosing) {
  fs::path a = MakeFile("a.vaf", "A");
  fs::path b = MakeFile("b.vaf", "B");
  ASSERT_TRUE(NewProject(root_ / "p.vep"));
  Project().AddFile(Q(a), nullptr, true);
  Project().AddFile(Q(b), nullptr, true);
  ASSERT_TRUE(Project().SaveProjectNow());
  ASSERT_TRUE(Project().CloseProject());

  // b opens with no project; reading the project finds its window.
  auto* b_window = dynamic_cast<CWinQueryDocument*>(App().OpenDocumentFile(Q(b)));
  ASSERT_NE(b_window, nullptr);
  ASSERT_TRUE(Project().ReadProject(Q(root_ / "p.vep")));
  EXPECT_EQ(ItemNamed("b.vaf")->Window(), b_window);
  EXPECT_EQ(ItemNamed("a.vaf")->Window(), nullptr);

  // a opens while the project is open, by whatever way (here the project's own Open).
  DoubleClickItem(ItemNamed("a.vaf")->TreeItem());
  auto* a_window = qobject_cast<CWinQueryDocument*>(Frame().GetActiveView()->Document());
  ASSERT_NE(a_window, nullptr);
  EXPECT_EQ(a_window->PathName(), Q(a));
  EXPECT_EQ(ItemNamed("a.vaf")->Window(), a_window);

  // Closing the window unbinds the item at once, while the document still waits to be deleted.
  ASSERT_TRUE(Frame().GetActiveView()->ParentFrame()->close());
  EXPECT_EQ(ItemNamed("a.vaf")->Window(), nullptr);
  EXPECT_EQ(ItemNamed("b.vaf")->Window(), b_window);
  test::CScriptedUi::Get().QueueAnswer(Answer::kNo);  // keep b's window open
  ASSERT_TRUE(Project().CloseProject());
}

TEST_F(ProjectTest, CancelKeepsTheProjectOpenAndFailuresAreShown) {
  fs::path a = MakeFile("a.vaf", "A");
  ASSERT_TRUE(NewProject(root_ / "p.vep"));
  Project().AddFile(Q(a), nullptr, true);
  ASSERT_TRUE(Project().IsModified());

  test::CScriptedUi::Get().QueueAnswer(Answer::kCancel);
  EXPECT_FALSE(Project().CloseProject());
  EXPECT_TRUE(Project().IsOpen());
  test::CScriptedUi::Get().QueueAnswer(Answer::kCancel);
  EXPECT_FALSE(Frame().OnClose());
  EXPECT_TRUE(Project().IsOpen());

  // A project that cannot be opened says so and stays in the recent files, to be tried again.
  test::CScriptedUi::Get().QueueAnswer(Answer::kYes);
  test::CScriptedUi::Get().Reset();
  test::CScriptedUi::Get().QueueAnswer(Answer::kYes);  // save the modified project first
  test::CScriptedUi::Get().QueueAnswer(Answer::kOk);   // the open failure
  EXPECT_FALSE(Project().ReadProject(Q(root_ / "missing.vep")));
  EXPECT_FALSE(Project().IsOpen());
  ASSERT_EQ(test::CScriptedUi::Get().Messages().size(), 2u);
  EXPECT_TRUE(test::CScriptedUi::Get().Messages()[1].text.contains(QStringLiteral("missing.vep")));
  EXPECT_TRUE(App().RecentFiles().contains(Q(root_ / "missing.vep")));
  EXPECT_NE(ReadBytes(root_ / "p.vep").find("SOURCE=:a.vaf"), std::string::npos);
}

TEST_F(ProjectTest, NamesAreUniqueAndOnlyApplicationFilesJoin) {
  fs::path a = MakeFile("one/a.vaf", "A");
  fs::path same = MakeFile("two/a.vaf", "A2");
  fs::path upper = MakeFile("two/A.vaf", "A3");
  WriteBytes(root_ / "notes.txt", "x");
  ASSERT_TRUE(NewProject(root_ / "p.vep"));
  Project().AddFile(Q(a), nullptr, true);
  test::CScriptedUi::Get().QueueAnswer(Answer::kOk);
  Project().AddFile(Q(same), nullptr, true);
  Project().AddFile(Q(upper), nullptr, true);
  Project().AddFile(Q(root_ / "notes.txt"), nullptr, true);
  ASSERT_EQ(Project().Items().size(), 2u);
  EXPECT_EQ(test::CScriptedUi::Get().Messages().back().text,
            QStringLiteral("A file with this name already exists in the project."));

  // After Save Project on an unchanged project, the next save does not ask.
  ASSERT_TRUE(Project().SaveProjectNow());
  ASSERT_FALSE(Project().IsModified());
  ASSERT_TRUE(Project().SaveProjectNow());
  Project().AddFile(Q(root_ / "two/none.vaf"), nullptr, true);
  ASSERT_TRUE(Project().IsModified());
  ASSERT_TRUE(Project().SaveProject());
  EXPECT_FALSE(Project().IsModified());

  // Removing asks, and the project then misses the file.
  Project().RootItem()->child(0)->setSelected(true);
  test::CScriptedUi::Get().QueueAnswer(Answer::kYes);
  EXPECT_EQ(Project().RemoveSelectedFiles(), 0);
  EXPECT_EQ(Project().Items().size(), 2u);
  ASSERT_TRUE(Project().SaveProjectNow());
}

TEST_F(ProjectTest, AFileThatCannotOpenIsOfferedForRemovalWithoutTheDocumentsOwnMessage) {
  fs::path runonly = root_ / "locked.vaf";
  fs::copy_file(test::SourcePath("tests/data/sample-runonly.vaf"), runonly);
  ASSERT_TRUE(NewProject(root_ / "p.vep"));
  Project().AddFile(Q(runonly), nullptr, true);
  test::CScriptedUi::Get().Reset();
  test::CScriptedUi::Get().QueueAnswer(Answer::kYes);
  DoubleClickItem(Project().RootItem()->child(0));
  ASSERT_EQ(test::CScriptedUi::Get().Messages().size(), 1u);
  EXPECT_TRUE(test::CScriptedUi::Get().Messages()[0].text.startsWith(
      QStringLiteral("The file, locked.vaf, does not exist or is \"Run-Only\".")));
  EXPECT_TRUE(Project().Items().empty());
  ASSERT_TRUE(Project().SaveProjectNow());
}

using ProjectBranchTest = ProjectTest;

TEST_F(ProjectBranchTest, ABranchEditorInFrontListsFilesAsTheyJoinAndLeave) {
  fs::path a = MakeFile("a.vaf", "A");
  ASSERT_TRUE(NewProject(root_ / "p.vep"));
  ASSERT_TRUE(Run(Command::kFileNew));
  auto* document = qobject_cast<CWinQueryDocument*>(Frame().GetActiveView()->Document());
  ASSERT_NE(document, nullptr);
  CActionItem* root = document->Tree().Root();
  CActionItem* branch = document->Tree().InsertNew(kActionBranch, "Branch", root, 0);
  App().SetCurrentQueryDocument(document);
  auto* editor = dynamic_cast<CBranchActionWindow*>(
      App().OpenActionEditor(static_cast<int>(TemplateId::kBranch), branch));
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(Frame().GetActiveView(), editor);
  auto listed = [editor] { return editor->FileList()->findText(QStringLiteral("a.vaf")) >= 0; };
  EXPECT_FALSE(listed());

  Project().AddFile(Q(a), nullptr, true);
  EXPECT_TRUE(listed());
  Project().clearSelection();
  ItemNamed("a.vaf")->TreeItem()->setSelected(true);
  test::CScriptedUi::Get().QueueAnswer(Answer::kYes);
  EXPECT_EQ(Project().RemoveSelectedFiles(), 0);
  EXPECT_FALSE(listed());
  document->SetModifiedFlag(false);
  test::CScriptedUi::Get().QueueAnswer(Answer::kNo);  // the project is not saved
}

}  // namespace
}  // namespace velmo
