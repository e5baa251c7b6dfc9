#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "core/text.h"
#include "editor/actions/action_editors.h"
#include "editor/actions/branch_editor.h"
#include "editor/appfile/action_kind.h"
#include "editor/appfile/actions_palette.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/pages/file_pages.h"
#include "editor/appfile/pages/project_file_pages.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/editor_services.h"
#include "editor/common/file_property_pages.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/view.h"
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

class ProjectTest : public test::PartsEditorTest {
 protected:
  void SetUp() override {
    test::EditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    root_ = fs::path(dir_.path().toStdString());
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  }

  CProjectView& Project() { return *Frame().ProjectView(); }
  test::CScriptedUi& User() { return test::CScriptedUi::Get(); }

  // The Project tab shown, with the item in view.
  QPoint ItemPoint(QTreeWidgetItem* item) {
    if (!Frame().WorkspaceBar()->isVisible() ||
        Frame().WorkspaceBar()->Tabs()->currentWidget() !=
            Frame().WorkspaceBar()->TreeWindow(CWorkspaceWnd::Tree::kProject)) {
      ShowWorkspaceTab(CWorkspaceWnd::Tree::kProject);
    }
    for (QTreeWidgetItem* at = item->parent(); at != nullptr; at = at->parent()) {
      at->setExpanded(true);
    }
    Project().scrollToItem(item);
    QCoreApplication::processEvents();
    return Project().visualItemRect(item).center();
  }
  // Clicks the item (with Ctrl: adds it to the selection).
  void ClickItem(QTreeWidgetItem* item, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QPoint at = ItemPoint(item);
    QTest::mouseClick(Project().viewport(), Qt::LeftButton, keys, at);
  }
  // Double-clicks the item, as the user opens a file of the project.
  void DoubleClickItem(QTreeWidgetItem* item) {
    QPoint at = ItemPoint(item);
    test::DoubleClick(Project().viewport(), at);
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

  // File > New Project, naming the file in the save dialog.
  bool NewProject(const fs::path& path) {
    User().QueueSaveFile(Q(path));
    return Run(Command::kFileNewProject) && Project().IsOpen() && Project().PathName() == Q(path);
  }
  // File > Open Project.
  bool OpenProject(const fs::path& path) {
    User().QueueOpenFiles({Q(path)});
    return Run(Command::kFileOpenProject) && Project().IsOpen();
  }
  // File > Add Files to Project, choosing the files in the dialog.
  void AddFiles(const std::vector<fs::path>& files) {
    QStringList names;
    for (const fs::path& file : files) names << Q(file);
    User().QueueOpenFiles(names);
    ASSERT_TRUE(Run(Command::kFileAddFilesToProject));
  }
  // Files dragged from a file manager and dropped on the project tree.
  void DropFiles(const std::vector<fs::path>& files) {
    QList<QUrl> urls;
    for (const fs::path& file : files) urls << QUrl::fromLocalFile(Q(file));
    QMimeData data;
    data.setUrls(urls);
    QPoint at = ItemPoint(Project().RootItem());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Project().viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Project().viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Project().viewport(), &drop);
  }
  // File > Open of an application file.
  CWinQueryDocument* OpenFile(const fs::path& path) {
    User().QueueOpenFiles({Q(path)});
    EXPECT_TRUE(Run(Command::kFileOpen));
    for (CWinQueryDocument* file : App().OpenApplicationFiles()) {
      if (file->PathName() == Q(path)) return file;
    }
    return nullptr;
  }
  // The General page that the Properties bar shows for the file clicked in the project tree.
  CPropertyFilePage1* FilePage(CProjectItem* item) {
    Frame().activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &Frame(); }));
    ClickItem(item->TreeItem());
    // View > Properties shows the bar, with the pages of the chosen file.
    if (!Frame().IsPropertiesBarVisible()) EXPECT_TRUE(Run(Command::kViewProperties));
    CPropertyDlgSheet* sheet = Frame().PropertiesBar()->Sheet();
    return sheet->count() == 3 ? dynamic_cast<CPropertyFilePage1*>(sheet->widget(0)) : nullptr;
  }
  // Types a new title for the file into its General page in the Properties bar.
  void TypeTitle(CProjectItem* item, const QString& title) {
    CPropertyFilePage1* page = FilePage(item);
    ASSERT_NE(page, nullptr);
    page->TitleEdit()->setFocus();
    page->TitleEdit()->selectAll();
    test::TypeText(page->TitleEdit(), title);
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
  AddFiles(files);
  ASSERT_EQ(Project().Items().size(), 4u);
  ASSERT_TRUE(Run(Command::kFileSaveProject));
  EXPECT_FALSE(Project().IsModified());
  std::string text = ReadBytes(root_ / "web/shop/shop.vep");
  EXPECT_NE(text.find("SOURCE=:admin\\users\\list.vaf\r\n"), std::string::npos);
  EXPECT_NE(text.find("SOURCE=:::top.vaf\r\n"), std::string::npos);
  ASSERT_TRUE(Run(Command::kFileCloseProject));
  EXPECT_FALSE(Project().IsOpen());
  EXPECT_FALSE(Frame().WorkspaceBar()->HasTab(CWorkspaceWnd::Tree::kProject));

  // The whole tree moves; the project finds every file in its new place.
  fs::path moved = root_ / "moved";
  fs::create_directories(moved);
  for (const char* part : {"web", "top.vaf"}) fs::rename(root_ / part, moved / part);
  ASSERT_TRUE(OpenProject(moved / "web/shop/shop.vep"));
  ASSERT_EQ(Project().Items().size(), 4u);
  for (const auto& item : Project().Items()) {
    EXPECT_TRUE(fs::exists(item->Path().toStdString())) << item->Path().toStdString();
    EXPECT_EQ(item->Path().toStdString().rfind(moved.string(), 0), 0u);
  }
  EXPECT_EQ(ItemNamed("list.vaf")->Path(), Q(moved / "web/shop/admin/users/list.vaf"));
  EXPECT_TRUE(App().RecentFiles().contains(Q(moved / "web/shop/shop.vep")));
  // Reading and closing again changes nothing on disk.
  ASSERT_TRUE(Run(Command::kFileCloseProject));
  EXPECT_EQ(ReadBytes(moved / "web/shop/shop.vep"), text);
}

TEST_F(ProjectTest, EditingAClosedFilesTitleWritesThatFileAlone) {
  fs::path a = MakeFile("one/a.vaf", "A");
  fs::path b = MakeFile("two/b.vaf", "B");
  fs::path other = MakeFile("three/a.vaf", "other A");
  ASSERT_TRUE(NewProject(root_ / "p.vep"));
  AddFiles({a, b});
  ASSERT_TRUE(Run(Command::kFileSaveProject));
  std::string b_bytes = ReadBytes(b);
  std::string other_bytes = ReadBytes(other);

  // b's properties are only looked at; a's title is edited.
  CPropertyFilePage1* page = FilePage(ItemNamed("b.vaf"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->TitleEdit()->text(), QStringLiteral("B"));
  TypeTitle(ItemNamed("a.vaf"), QStringLiteral("A, edited"));
  // A file of the same name elsewhere opens without taking the item's window.
  ASSERT_NE(OpenFile(other), nullptr);
  EXPECT_EQ(ItemNamed("a.vaf")->Window(), nullptr);
  EXPECT_NE(ItemNamed("a.vaf")->LoadedDocument(), nullptr);

  ASSERT_TRUE(Run(Command::kFileSaveProject));
  EXPECT_EQ(TitleOf(a), "A, edited");
  EXPECT_EQ(ReadBytes(b), b_bytes);
  EXPECT_EQ(ReadBytes(other), other_bytes);

  // Opening the file itself hands the loaded copy's properties to its window.
  TypeTitle(ItemNamed("a.vaf"), QStringLiteral("A, edited twice"));
  DoubleClickItem(ItemNamed("a.vaf")->TreeItem());
  CWinQueryDocument* opened = ItemNamed("a.vaf")->Window();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->PathName(), Q(a));
  EXPECT_EQ(ItemNamed("a.vaf")->LoadedDocument(), nullptr);
  CText shown;
  opened->GetQueryDocument()->GetTitle(shown);
  EXPECT_STREQ(shown.GetString(), "A, edited twice");
  EXPECT_TRUE(opened->IsModified());
  opened->SetModifiedFlag(false);
  User().QueueAnswer(Answer::kNo);  // keep the windows open
  ASSERT_TRUE(Run(Command::kFileCloseProject));
  EXPECT_FALSE(Project().IsOpen());
}

// The file pages are made when a file's properties are first shown, and bound to the file that
// is selected each time.
TEST_F(ProjectTest, TheSelectedFilesPropertiesShowInTheBar) {
  fs::path a = MakeFile("a.vaf", "A");
  fs::path b = MakeFile("b.vaf", "B");
  ASSERT_TRUE(NewProject(root_ / "p.vep"));
  AddFiles({a, b});
  ASSERT_TRUE(Run(Command::kFileSaveProject));
  CPropertyDlg* bar = Frame().PropertiesBar();
  for (const char* name : {"a.vaf", "b.vaf"}) {
    CPropertyFilePage1* general = FilePage(ItemNamed(QString::fromLatin1(name)));
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Application File Properties"));
    ASSERT_NE(general, nullptr) << name;
    EXPECT_EQ(general->TitleEdit()->text(), QString::fromLatin1(name).left(1).toUpper());
  }
  ClickItem(ItemNamed("a.vaf")->TreeItem(), Qt::ControlModifier);
  ASSERT_TRUE(ItemNamed("a.vaf")->TreeItem()->isSelected());
  ASSERT_TRUE(ItemNamed("b.vaf")->TreeItem()->isSelected());
  EXPECT_EQ(bar->Sheet()->Pages(), std::vector<QWidget*>{bar->Sheet()->Placeholder()});
  ASSERT_TRUE(Run(Command::kFileCloseProject));
}

// The project tree shows the pages of a file that may have no window: an edit goes into that
// file's own document, and marks a window modified only when the file has one open.
TEST_F(ProjectTest, FilePagesEditTheFilesDocumentAndMarkOnlyItsOpenWindow) {
  fs::path a = MakeFile("a.vaf", "A");
  fs::path b = MakeFile("b.vaf", "B");
  ASSERT_TRUE(NewProject(root_ / "p.vep"));
  AddFiles({a, b});
  ASSERT_TRUE(Run(Command::kFileSaveProject));
  DoubleClickItem(ItemNamed("b.vaf")->TreeItem());
  CWinQueryDocument* b_window = ItemNamed("b.vaf")->Window();
  ASSERT_NE(b_window, nullptr);
  ASSERT_FALSE(b_window->IsModified());
  auto append = [this](const char* name) {
    CPropertyFilePage1* page = FilePage(ItemNamed(QString::fromLatin1(name)));
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->TitleEdit(), Qt::LeftButton);
    QTest::keyClick(page->TitleEdit(), Qt::Key_End);
    test::TypeText(page->TitleEdit(), QStringLiteral("!"));
  };
  auto title = [](TQueryDocument* document) {
    CText text;
    if (document != nullptr) document->GetTitle(text);
    return std::string(text.GetString(), text.GetCharCount());
  };

  append("a.vaf");
  EXPECT_EQ(title(ItemNamed("a.vaf")->LoadedDocument()), "A!");
  EXPECT_FALSE(b_window->IsModified());
  append("b.vaf");
  EXPECT_EQ(title(b_window->GetQueryDocument()), "B!");
  EXPECT_TRUE(b_window->IsModified());
  EXPECT_EQ(title(ItemNamed("a.vaf")->LoadedDocument()), "A!");

  b_window->SetModifiedFlag(false);
  ASSERT_TRUE(Run(Command::kFileSaveProject));
  EXPECT_EQ(TitleOf(a), "A!");
  User().QueueAnswer(Answer::kNo);  // keep b's window open
  ASSERT_TRUE(Run(Command::kFileCloseProject));
}

TEST_F(ProjectTest, AnItemKnowsItsFilesWindowFromOpeningToClosing) {
  fs::path a = MakeFile("a.vaf", "A");
  fs::path b = MakeFile("b.vaf", "B");
  ASSERT_TRUE(NewProject(root_ / "p.vep"));
  AddFiles({a, b});
  ASSERT_TRUE(Run(Command::kFileSaveProject));
  ASSERT_TRUE(Run(Command::kFileCloseProject));

  // b opens with no project; opening the project finds its window.
  CWinQueryDocument* b_window = OpenFile(b);
  ASSERT_NE(b_window, nullptr);
  ASSERT_TRUE(OpenProject(root_ / "p.vep"));
  EXPECT_EQ(ItemNamed("b.vaf")->Window(), b_window);
  EXPECT_EQ(ItemNamed("a.vaf")->Window(), nullptr);

  // a opens while the project is open, by whatever way (here the project's own Open).
  DoubleClickItem(ItemNamed("a.vaf")->TreeItem());
  auto* a_window = qobject_cast<CWinQueryDocument*>(Frame().GetActiveView()->Document());
  ASSERT_NE(a_window, nullptr);
  EXPECT_EQ(a_window->PathName(), Q(a));
  EXPECT_EQ(ItemNamed("a.vaf")->Window(), a_window);
  // A second double click activates that window; no second one opens.
  DoubleClickItem(ItemNamed("a.vaf")->TreeItem());
  EXPECT_EQ(App().OpenApplicationFiles().size(), 2u);

  // Closing the window unbinds the item at once, while the document still waits to be deleted.
  ASSERT_TRUE(Frame().GetActiveView()->ParentFrame()->close());
  EXPECT_EQ(ItemNamed("a.vaf")->Window(), nullptr);
  EXPECT_EQ(ItemNamed("b.vaf")->Window(), b_window);
  User().QueueAnswer(Answer::kNo);  // keep b's window open
  ASSERT_TRUE(Run(Command::kFileCloseProject));
}

TEST_F(ProjectTest, CancelKeepsTheProjectOpenAndFailuresAreShown) {
  fs::path a = MakeFile("a.vaf", "A");
  ASSERT_TRUE(NewProject(root_ / "p.vep"));
  AddFiles({a});
  ASSERT_TRUE(Project().IsModified());

  User().QueueAnswer(Answer::kCancel);
  EXPECT_TRUE(Run(Command::kFileCloseProject));
  EXPECT_TRUE(Project().IsOpen());
  User().QueueAnswer(Answer::kCancel);
  EXPECT_FALSE(Frame().close());
  EXPECT_TRUE(Project().IsOpen());

  // A project that cannot be opened says so and stays in the recent files, to be tried again.
  User().Reset();
  User().QueueAnswer(Answer::kYes);  // save the modified project first
  User().QueueAnswer(Answer::kOk);   // the open failure
  EXPECT_FALSE(OpenProject(root_ / "missing.vep"));
  ASSERT_EQ(User().Messages().size(), 2u);
  EXPECT_EQ(User().Messages()[0].text, QStringLiteral("Do you want to save the modified project?"));
  EXPECT_EQ(User().Messages()[0].buttons, MessageButtons::kYesNoCancel);
  EXPECT_TRUE(User().Messages()[1].text.contains(QStringLiteral("missing.vep")));
  EXPECT_TRUE(App().RecentFiles().contains(Q(root_ / "missing.vep")));
  EXPECT_NE(ReadBytes(root_ / "p.vep").find("SOURCE=:a.vaf"), std::string::npos);
}

TEST_F(ProjectTest, NamesAreUniqueAndOnlyApplicationFilesJoin) {
  fs::path a = MakeFile("one/a.vaf", "A");
  fs::path same = MakeFile("two/a.vaf", "A2");
  fs::path upper = MakeFile("two/A.vaf", "A3");
  WriteBytes(root_ / "notes.txt", "x");
  ASSERT_TRUE(NewProject(root_ / "p.vep"));
  // Chosen in Add Files, a name taken and a file of another kind are passed over silently.
  AddFiles({a, same, root_ / "notes.txt"});
  EXPECT_EQ(Project().Items().size(), 1u);
  EXPECT_TRUE(User().Messages().empty());
  // Dropped, a taken name is refused with a message; a name in other letters is another name.
  User().QueueAnswer(Answer::kOk);
  DropFiles({same, upper, root_ / "notes.txt"});
  ASSERT_EQ(Project().Items().size(), 2u);
  EXPECT_EQ(User().Messages().back().text,
            QStringLiteral("A file with this name already exists in the project."));

  // After Save Project on an unchanged project, the next save does not ask.
  ASSERT_TRUE(Run(Command::kFileSaveProject));
  ASSERT_FALSE(Project().IsModified());
  ASSERT_TRUE(Run(Command::kFileSaveProject));
  AddFiles({MakeFile("two/none.vaf", "N")});
  ASSERT_TRUE(Project().IsModified());
  User().Reset();
  ASSERT_TRUE(Run(Command::kFileCloseProject));
  EXPECT_TRUE(User().Messages().empty());
  ASSERT_TRUE(OpenProject(root_ / "p.vep"));
  EXPECT_EQ(Project().Items().size(), 3u);

  // Removing asks, and the project then misses the file; the file itself stays.
  ClickItem(Project().RootItem()->child(0));
  User().QueueAnswer(Answer::kYes);
  ASSERT_TRUE(Run(Command::kFileRemoveFilesFromProject));
  EXPECT_EQ(
      User().Messages().back().text,
      QStringLiteral("Are you sure you want to remove the selected file(s) from the project?"));
  EXPECT_EQ(Project().Items().size(), 2u);
  EXPECT_TRUE(fs::exists(upper));
  ASSERT_TRUE(Run(Command::kFileSaveProject));
}

TEST_F(ProjectTest, AFileThatCannotOpenIsOfferedForRemovalWithoutTheDocumentsOwnMessage) {
  fs::path runonly = root_ / "locked.vaf";
  fs::copy_file(test::SourcePath("tests/data/sample-runonly.vaf"), runonly);
  ASSERT_TRUE(NewProject(root_ / "p.vep"));
  AddFiles({runonly});
  User().Reset();
  User().QueueAnswer(Answer::kYes);
  DoubleClickItem(Project().RootItem()->child(0));
  ASSERT_EQ(User().Messages().size(), 1u);
  EXPECT_TRUE(User().Messages()[0].text.startsWith(
      QStringLiteral("The file, locked.vaf, does not exist or is \"Run-Only\".")));
  EXPECT_TRUE(Project().Items().empty());
  ASSERT_TRUE(Run(Command::kFileSaveProject));
}

using ProjectBranchTest = ProjectTest;

TEST_F(ProjectBranchTest, ABranchEditorInFrontListsFilesAsTheyJoinAndLeave) {
  fs::path a = MakeFile("a.vaf", "A");
  ASSERT_TRUE(NewProject(root_ / "p.vep"));
  ASSERT_TRUE(Run(Command::kFileNew));
  auto* actions = dynamic_cast<CActionsWindow*>(Frame().GetActiveView());
  ASSERT_NE(actions, nullptr);
  // The palette's Branch tool clicked into the tree makes the action and opens its editor.
  auto* palette = dynamic_cast<CActionsPalette*>(Frame().FindToolbar(ToolbarKind::kActions));
  ASSERT_NE(palette, nullptr);
  QTest::mouseClick(palette->ToolButton(static_cast<Command>(
                        static_cast<int>(Command::kActionSelect) + kActionBranch)),
                    Qt::LeftButton);
  QWidget* rows = actions->Tree()->viewport();
  QPoint below(40, actions->Tree()->visualItemRect(actions->Tree()->topLevelItem(0)).bottom() + 30);
  QTest::mouseMove(rows, below);
  QTest::mouseClick(rows, Qt::LeftButton, {}, below);
  auto* editor = dynamic_cast<CBranchActionWindow*>(Frame().GetActiveView());
  ASSERT_NE(editor, nullptr);
  auto listed = [editor] { return editor->FileList()->findText(QStringLiteral("a.vaf")) >= 0; };
  EXPECT_FALSE(listed());

  DropFiles({a});
  EXPECT_TRUE(listed());
  ClickItem(ItemNamed("a.vaf")->TreeItem());
  ASSERT_EQ(Frame().GetActiveView(), editor);
  User().QueueAnswer(Answer::kYes);
  ASSERT_TRUE(Run(Command::kFileRemoveFilesFromProject));
  EXPECT_FALSE(listed());
  actions->QueryDocument()->SetModifiedFlag(false);
  User().QueueAnswer(Answer::kNo);  // the project is not saved
}

}  // namespace
}  // namespace velmo
