// Cases that once went wrong in the shell's windows, grouped per window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/actions_palette.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/html_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/file_property_pages.h"
#include "editor/common/preferences_file.h"
#include "editor/framework/document.h"
#include "editor/framework/registry.h"
#include "editor/framework/user_profile.h"
#include "editor/framework/view.h"
#include "editor/shell/editor_parts.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/preferences_window.h"
#include "editor/shell/project_file.h"
#include "editor/shell/project_view.h"
#include "editor/shell/property_dlg.h"
#include "editor/shell/snippet_view.h"
#include "editor/shell/workspace_wnd.h"
#include "model/actions/source_specification.h"
#include "tests/editor/shell/file_bytes.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/test_paths.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

class ProjectCasesTest : public test::PartsEditorTest {
 protected:
  void SetUp() override {
    test::EditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    root_ = fs::path(dir_.path().toStdString());
  }

  CProjectView& Project() { return *Frame().ProjectView(); }

  QTemporaryDir dir_;
  fs::path root_;
};

// A ':' is an ordinary character of a file name here; the project must bring back the file that
// was added, never another one.
TEST_F(ProjectCasesTest, FileNamesWithAColonComeBackAsTheyWereAdded) {
  struct Case {
    const char* file;
    const char* stored;
  };
  const Case cases[] = {
      {"a:b.vaf", "SOURCE=:.\\a:b.vaf\r\n"},
      {"sub/c:d.vaf", "SOURCE=:sub\\c:d.vaf\r\n"},
      {"x:y/c.vaf", "SOURCE=:x:y\\c.vaf\r\n"},
  };
  fs::path project = root_ / "shop/shop.vep";
  fs::create_directories(project.parent_path());
  test::CScriptedUi::Get().QueueSaveFile(Q(project));
  ASSERT_TRUE(Run(Command::kFileNewProject));
  QStringList chosen;
  for (const Case& c : cases) {
    fs::path file = root_ / "shop" / c.file;
    fs::create_directories(file.parent_path());
    fs::copy_file(test::SourcePath("tests/data/minimal.vaf"), file);
    chosen << Q(file);
  }
  test::CScriptedUi::Get().QueueOpenFiles(chosen);
  ASSERT_TRUE(Run(Command::kFileAddFilesToProject));
  ASSERT_TRUE(Run(Command::kFileSaveProject));
  std::string text = test::ReadBytes(project);
  ASSERT_TRUE(Run(Command::kFileCloseProject));

  test::CScriptedUi::Get().QueueOpenFiles({Q(project)});
  ASSERT_TRUE(Run(Command::kFileOpenProject));
  ASSERT_EQ(Project().Items().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_NE(text.find(c.stored), std::string::npos) << text;
    fs::path file = root_ / "shop" / c.file;
    bool found = false;
    for (const auto& item : Project().Items()) found = found || item->Path() == Q(file);
    EXPECT_TRUE(found);
  }
  ASSERT_TRUE(Run(Command::kFileCloseProject));
}

// A project file that names two files of one name (written by hand or by another program) keeps
// both through a save.
TEST_F(ProjectCasesTest, ReadingKeepsEveryEntryAndASaveWritesThemAllBack) {
  fs::path project = root_ / "p.vep";
  test::WriteBytes(project, BuildProjectText("p.vep", {":x\\a.vaf", ":y\\a.vaf", ":notes.txt"}));
  test::CScriptedUi::Get().QueueOpenFiles({Q(project)});
  ASSERT_TRUE(Run(Command::kFileOpenProject));
  std::vector<QString> paths;
  for (const auto& item : Project().Items()) paths.push_back(item->Path());
  EXPECT_EQ(paths, (std::vector<QString>{Q(root_ / "x/a.vaf"), Q(root_ / "y/a.vaf"),
                                         Q(root_ / "notes.txt")}));
  // Adding a third a.vaf is still refused; another file joins, and the save keeps every entry.
  test::CScriptedUi::Get().QueueOpenFiles({Q(root_ / "z/a.vaf"), Q(root_ / "b.vaf")});
  ASSERT_TRUE(Run(Command::kFileAddFilesToProject));
  EXPECT_EQ(Project().Items().size(), 4u);
  ASSERT_TRUE(Run(Command::kFileSaveProject));
  EXPECT_EQ(test::ReadBytes(project),
            BuildProjectText("p.vep", {":x\\a.vaf", ":y\\a.vaf", ":notes.txt", ":b.vaf"}));
  ASSERT_TRUE(Run(Command::kFileCloseProject));
}

// Close Project, New Project and quitting after Yes to the save question, while the project file
// cannot be written: the failure is shown and the project stays open with its added file.
TEST_F(ProjectCasesTest, AProjectThatCannotBeWrittenStaysOpenAndModified) {
  enum class Step { kClose, kNew, kQuit };
  for (Step step : {Step::kClose, Step::kNew, Step::kQuit}) {
    SCOPED_TRACE(static_cast<int>(step));
    fs::path folder = root_ / "p";
    fs::create_directories(folder);
    fs::copy_file(test::SourcePath("tests/data/minimal.vaf"), root_ / "a.vaf",
                  fs::copy_options::overwrite_existing);
    test::CScriptedUi::Get().QueueSaveFile(Q(folder / "p.vep"));
    ASSERT_TRUE(Run(Command::kFileNewProject));
    test::CScriptedUi::Get().QueueOpenFiles({Q(root_ / "a.vaf")});
    ASSERT_TRUE(Run(Command::kFileAddFilesToProject));
    ASSERT_TRUE(Project().IsModified());
    // The project's folder goes away, so nothing can be written beside the file.
    fs::remove_all(folder);

    test::CScriptedUi::Get().Reset();
    test::CScriptedUi::Get().QueueAnswer(Answer::kYes);  // save the modified project
    test::CScriptedUi::Get().QueueAnswer(Answer::kOk);   // the write failure
    switch (step) {
      case Step::kClose:
        EXPECT_TRUE(Run(Command::kFileCloseProject));
        break;
      case Step::kNew:
        test::CScriptedUi::Get().QueueSaveFile(Q(root_ / "other.vep"));
        EXPECT_TRUE(Run(Command::kFileNewProject));
        break;
      case Step::kQuit:
        EXPECT_FALSE(Frame().close());
        EXPECT_TRUE(Frame().isVisible());
        break;
    }
    ASSERT_EQ(test::CScriptedUi::Get().Messages().size(), 2u);
    EXPECT_TRUE(test::CScriptedUi::Get().Messages()[1].text.contains(QStringLiteral("p.vep")));
    EXPECT_TRUE(Project().IsOpen());
    EXPECT_TRUE(Project().IsModified());
    EXPECT_EQ(Project().Items().size(), 1u);
    EXPECT_FALSE(fs::exists(root_ / "other.vep"));

    // Once the folder is back, the same Yes writes the project with its file.
    fs::create_directories(folder);
    test::CScriptedUi::Get().QueueAnswer(Answer::kYes);
    ASSERT_TRUE(Run(Command::kFileCloseProject));
    ASSERT_FALSE(Project().IsOpen());
    EXPECT_NE(test::ReadBytes(folder / "p.vep").find("SOURCE=::a.vaf"), std::string::npos);
    fs::remove_all(folder);
  }
}

// The editor started with a file on its command line, as main() starts it.
class StartCasesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEditorParts(); }
  static void TearDownTestSuite() {
    CAdminApplication::ClearTemplateFactories();
    SetFilePropertyPagesFactory({});
  }
  void SetUp() override {
    test::ResetUserState();
    ASSERT_TRUE(dir_.isValid());
    root_ = fs::path(dir_.path().toStdString());
  }
  void TearDown() override {
    if (app_ != nullptr) {
      app_->MainFrame()->close();
      app_->ExitInstance();
      app_.reset();
    }
    EXPECT_TRUE(test::CScriptedUi::Get().Done());
  }

  QTemporaryDir dir_;
  fs::path root_;
  std::unique_ptr<CAdminApplication> app_;
};

TEST_F(StartCasesTest, AFileThatIsNotThereIsReportedOnce) {
  struct Case {
    const char* name;
    bool exists;
    const char* message;  // what the one message holds; null for none
  };
  const Case cases[] = {
      {"missing.vaf", false, "missing.vaf, named on the command line, does not exist"},
      {"missing.vep", false, "missing.vep could not be opened"},
      {"there.vaf", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path path = root_ / c.name;
    if (c.exists) fs::copy_file(test::SourcePath("tests/data/minimal.vaf"), path);
    test::CScriptedUi::Get().Reset();
    if (c.message != nullptr) test::CScriptedUi::Get().QueueAnswer(Answer::kOk);
    app_ = std::make_unique<CAdminApplication>();
    ASSERT_TRUE(app_->InitInstance(Q(path)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app_->MainFrame()));
    QTest::keyClick(app_->MainFrame(), Qt::Key_Space);  // the splash goes
    app_->OnIdle(0);
    app_->OnIdle(1);
    const auto& messages = test::CScriptedUi::Get().Messages();
    if (c.message == nullptr) {
      EXPECT_TRUE(messages.empty());
      ASSERT_NE(app_->MainFrame()->GetActiveView(), nullptr);
      EXPECT_EQ(app_->MainFrame()->GetActiveView()->Document()->PathName(), Q(path));
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_TRUE(messages[0].text.contains(QString::fromLatin1(c.message)))
          << messages[0].text.toStdString();
      EXPECT_EQ(app_->MainFrame()->GetActiveView(), nullptr);
    }
    app_->MainFrame()->close();
    app_->ExitInstance();
    app_.reset();
  }
}

class SnippetCasesTest : public test::PartsEditorTest {
 protected:
  CSnippetView& Tree() { return *Frame().SnippetView(); }

  // Drops text from another program on the item, as a drag from outside ends.
  bool DropTextOn(QTreeWidgetItem* target, const QString& text) {
    if (!Tree().isVisible()) ShowWorkspaceTab(CWorkspaceWnd::Tree::kSnippets);
    Tree().scrollToItem(target);
    QPoint at = Tree().visualItemRect(target).center();
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Tree().viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Tree().viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Tree().viewport(), &drop);
    return drop.isAccepted();
  }
};

// A long dropped text is kept up to the snippet's limit, and cut between characters.
TEST_F(SnippetCasesTest, ALongDroppedTextIsCutBetweenCharacters) {
  struct Case {
    QString text;
    const char* file;  // each drop gets the next free name
    std::string stored;
  };
  const Case cases[] = {
      {QString(32767, QLatin1Char('a')) + QChar(0xE9), "Untitled.txt", std::string(32767, 'a')},
      {QString(32768, QLatin1Char('a')) + QStringLiteral("bc"), "Untitled1.txt",
       std::string(32768, 'a')},
      {QStringLiteral("short \u00e9"), "Untitled2.txt", "short \xc3\xa9"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(DropTextOn(Tree().MySnippetsFolder(), c.text));
    // The new snippet waits for its name; Escape keeps "Untitled".
    if (QWidget* editor = QApplication::focusWidget()) QTest::keyClick(editor, Qt::Key_Escape);
    std::string stored = test::ReadBytes(fs::path(Tree().MySnippetsPath()) / c.file);
    EXPECT_EQ(stored.size(), c.stored.size()) << c.file;
    EXPECT_TRUE(stored == c.stored) << c.file;
  }
}

// The main frame and the child frames of the started editor, with the windows as the user opens
// them.
class FrameCasesTest : public test::PartsEditorTest {
 protected:
  void SetUp() override {
    test::EditorTest::SetUp();
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  }
  void TearDown() override {
    for (CDocument* document : App().Template(TemplateId::kApplicationFile)->Documents()) {
      document->SetModifiedFlag(false);
    }
    test::EditorTest::TearDown();
  }
  CWinQueryDocument* NewFileWith(std::initializer_list<const char*> names) {
    EXPECT_TRUE(Run(Command::kFileNew));
    auto* file = qobject_cast<CWinQueryDocument*>(Frame().GetActiveView()->Document());
    int at = 0;
    for (const char* name : names)
      file->Tree().InsertNew(kActionAssign, name, file->Tree().Root(), at++);
    return file;
  }
  static CActionItem* Item(CWinQueryDocument* file, const char* name) {
    for (CActionItem* item : file->Tree().Items()) {
      if (item->Name() == name) return item;
    }
    return nullptr;
  }
  // A double click on the action's row, as the user opens its editor; the editor's frame.
  QMdiSubWindow* Open(CWinQueryDocument* file, const char* name) {
    auto* window = dynamic_cast<CActionsWindow*>(file->FirstView());
    CActionTreeCtrl* tree = window->Tree();
    QTreeWidgetItem* row = tree->RowOf(Item(file, name));
    test::DoubleClick(tree->viewport(), tree->visualItemRect(row).center());
    QApplication::processEvents();
    auto* editor = dynamic_cast<QWidget*>(Item(file, name)->EditorWindow());
    return editor != nullptr ? qobject_cast<QMdiSubWindow*>(editor->parentWidget()) : nullptr;
  }
  // Drags the frame by its caption by the offset, then closes it; where it was closed.
  static QRect MoveAndClose(QMdiSubWindow* frame, QPoint offset) {
    QPoint caption(frame->width() / 2, 8);
    test::DragWithMouse(frame, caption, frame->parentWidget(),
                        frame->geometry().topLeft() + caption + offset);
    QRect closed_at = frame->geometry();
    frame->close();
    QApplication::processEvents();
    return closed_at;
  }
};

// An editor reopens where its own action's editor was closed, whichever file's window the user
// worked in last; an action whose editor was never open takes the default place.
TEST_F(FrameCasesTest, AnEditorReopensAtItsOwnActionsPlace) {
  struct Case {
    const char* action;
    bool closed_before;  // its editor was moved and closed earlier
  };
  const Case cases[] = {{"first", true}, {"second", false}};
  CWinQueryDocument* file = NewFileWith({"first", "second"});
  QMdiSubWindow* frame = Open(file, "first");
  ASSERT_NE(frame, nullptr);
  const QRect first_place = MoveAndClose(frame, QPoint(60, 45));
  // Another file's editor, closed somewhere else, leaves that file current.
  CWinQueryDocument* other = NewFileWith({"elsewhere"});
  QMdiSubWindow* other_frame = Open(other, "elsewhere");
  ASSERT_NE(other_frame, nullptr);
  const QRect other_place = MoveAndClose(other_frame, QPoint(130, 5));
  ASSERT_NE(other_place, first_place);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    QMdiSubWindow* reopened = Open(file, c.action);
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened->geometry(), other_place);
    if (c.closed_before) EXPECT_EQ(reopened->geometry(), first_place);
  }
}

// Quitting closes the snippets' windows as their own close does: what the user typed is stored.
TEST_F(FrameCasesTest, QuittingStoresWhatWasTypedInEverySnippetWindow) {
  struct Case {
    const char* snippet;
    const char* typed;
  };
  const Case cases[] = {{"first", "one"}, {"second", "two"}};
  const fs::path mine = UserProfileDirectory() / "My Snippets";
  for (const Case& c : cases) test::WriteBytes(mine / (std::string(c.snippet) + ".txt"), "<B>");
  Restart();
  Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  ASSERT_TRUE(Run(Command::kViewWorkspace));
  CSnippetView* tree = Frame().SnippetView();
  QTabBar* tabs = Frame().WorkspaceBar()->Tabs()->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {},
                    tabs->tabRect(Frame().WorkspaceBar()->Tabs()->indexOf(tree)).center());
  QTreeWidgetItem* folder = tree->MySnippetsFolder();
  test::DoubleClick(tree->viewport(), tree->visualItemRect(folder).center());
  QApplication::processEvents();
  ASSERT_EQ(folder->childCount(), 2);
  for (int i = 0; i < folder->childCount(); ++i) {
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(folder->child(i)).center());
    ASSERT_TRUE(Run(Command::kSnippetEdit));  // the context menu's Edit
    auto* window = qobject_cast<CHTMLWindow*>(Frame().GetActiveView());
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window->Edit()->viewport(), Qt::LeftButton);
    QTest::keyClick(window->Edit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(window->Edit(), QString::fromLatin1(cases[i].typed));
  }
  EXPECT_TRUE(Frame().close());
  for (const Case& c : cases) {
    EXPECT_EQ(test::ReadBytes(mine / (std::string(c.snippet) + ".txt")),
              std::string("<B>") + c.typed)
        << c.snippet;
  }
}

using PreferencesCasesTest = FrameCasesTest;

// A preferences file that cannot be opened shows the defaults, and OK writes nothing over it; the
// user is told that the settings were not kept, and the help switch is still written.
TEST_F(PreferencesCasesTest, SettingsThatCannotBeKeptAreReported) {
  const fs::path file = CPreferencesFile::DefaultPath();
  fs::remove(file);
  fs::create_directories(file / "in the way");  // no file can be opened there
  test::CScriptedUi& ui = test::CScriptedUi::Get();
  ui.QueueAnswer(Answer::kOk);
  ui.QueueDialog([](QDialog& dialog) {
    auto& preferences = dynamic_cast<CPreferencesWindow&>(dialog);
    EXPECT_EQ(preferences.TabSizeEdit()->text(), QStringLiteral("4"));
    QTest::mouseClick(preferences.TabSizeEdit(), Qt::LeftButton);
    QTest::keyClick(preferences.TabSizeEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(preferences.TabSizeEdit(), QStringLiteral("9"));
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
      if (box->text().remove(QLatin1Char('&')) == QStringLiteral("Show help dialog")) {
        test::ClickIndicator(box);
      }
    }
    EXPECT_TRUE(test::ClickButton(&dialog, QStringLiteral("OK")));
    return dialog.result();
  });
  ASSERT_TRUE(Run(Command::kEditPreferences));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].icon, MessageIcon::kWarning);
  EXPECT_TRUE(
      ui.Messages()[0].text.startsWith(QStringLiteral("The preferences could not be saved.")));
  EXPECT_TRUE(fs::is_directory(file / "in the way"));
  EXPECT_EQ(CRegistry::User().GetDword(CMainFrame::EditorKey().toStdString(), "ShowHelpDialog"),
            0u);
  fs::remove_all(file);
}

// Entries that older project files wrote with ':' between folders still read as folders.
TEST(ProjectFileCasesTest, ColonsPartFoldersOnlyWhereNoBackslashDoes) {
  struct Case {
    const char* stored;
    const char* path;
  };
  const Case cases[] = {
      {":admin:users.vaf", "/web/shop/admin/users.vaf"},
      {":.\\a:b.vaf", "/web/shop/a:b.vaf"},
      {"::common\\a:b.vaf", "/web/common/a:b.vaf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromStoredPath("/web/shop/shop.vep", c.stored), c.path) << c.stored;
  }
}

// Cases of the project tree, the snippet tree and the Properties bar's pages, run against the
// windows as the editor opens them.

// A project that cannot be opened or made is reported as what happened, and no project is open.
// The path that failed to open stays in the recent files, to be tried again.
TEST_F(ProjectCasesTest, AProjectThatCannotBeOpenedOrMadeIsReportedAsSuch) {
  struct Case {
    bool create;
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {false, "gone.vep", "gone.vep could not be opened"},
      {true, "no-folder/new.vep", "new.vep could not be created."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QString path = Q(root_ / c.file);
    auto& ui = test::CScriptedUi::Get();
    ui.Reset();
    if (c.create) {
      ui.QueueSaveFile(path);
    } else {
      ui.QueueOpenFiles({path});
    }
    ui.QueueAnswer(Answer::kOk);
    EXPECT_TRUE(Run(c.create ? Command::kFileNewProject : Command::kFileOpenProject));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_TRUE(ui.Messages()[0].text.contains(QString::fromLatin1(c.message)))
        << ui.Messages()[0].text.toStdString();
    EXPECT_EQ(ui.Messages()[0].icon, MessageIcon::kError);
    EXPECT_FALSE(Project().IsOpen());
    EXPECT_FALSE(Frame().WorkspaceBar()->HasTab(CWorkspaceWnd::Tree::kProject));
    EXPECT_EQ(App().RecentFiles().contains(path), !c.create);
  }
}

// New Folder starts the new folder's label edit and leaves the selection where it was: from a
// snippet of My Snippets, twice, it makes Untitled and then Untitled1 beside it.
TEST_F(SnippetCasesTest, NewFolderTwiceMakesTwoFoldersSideBySide) {
  test::WriteBytes(fs::path(Tree().MySnippetsPath()) / "a.txt", "A");
  Restart();
  Frame().show();
  Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  ShowWorkspaceTab(CWorkspaceWnd::Tree::kSnippets);
  CSnippetItem* mine = Tree().MySnippetsFolder();
  ASSERT_EQ(mine->childCount(), 1);
  QTreeWidgetItem* a = mine->child(0);
  mine->setExpanded(true);
  QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, Tree().visualItemRect(a).center());
  ASSERT_TRUE(a->isSelected());
  const char* expected[] = {"Untitled", "Untitled1"};
  for (const char* name : expected) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Run(Command::kEditNewSnippetFolder));
    auto* label = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromLatin1(name));
    QTest::keyClick(label, Qt::Key_Return);
    QTest::qWait(20);  // the edit ends once its editor has gone
    EXPECT_TRUE(fs::is_directory(fs::path(Tree().MySnippetsPath()) / name));
    EXPECT_TRUE(a->isSelected());
  }
  EXPECT_EQ(Tree().SelectedItems(), std::vector<CSnippetItem*>{static_cast<CSnippetItem*>(a)});
}

// A right click makes the item under the cursor the selected one, so that the context menu and
// its Delete are that item's; with several selected, the selection stays.
TEST_F(SnippetCasesTest, ARightClickChoosesTheItemUnlessSeveralAreSelected) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    test::WriteBytes(fs::path(Tree().MySnippetsPath()) / name, "text");
  }
  Restart();
  Frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
  ShowWorkspaceTab(CWorkspaceWnd::Tree::kSnippets);
  CSnippetItem* mine = Tree().MySnippetsFolder();
  mine->setExpanded(true);
  auto click = [this](QTreeWidgetItem* item, Qt::MouseButton button,
                      Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseClick(Tree().viewport(), button, keys, Tree().visualItemRect(item).center());
  };
  auto selected = [this] {
    QStringList labels;
    for (CSnippetItem* item : Tree().SelectedItems()) labels << item->text(0);
    return labels.join(QLatin1Char(' ')).toStdString();
  };
  QTreeWidgetItem* a = mine->child(0);
  QTreeWidgetItem* b = mine->child(1);
  QTreeWidgetItem* c = mine->child(2);
  struct Case {
    std::vector<QTreeWidgetItem*> chosen;  // clicked in turn, the later ones with Ctrl
    QTreeWidgetItem* right;
    const char* selected;
  };
  const Case cases[] = {
      {{a}, b, "b"},
      {{}, c, "c"},
      {{a, b}, c, "a b"},
      {{a}, mine, "My Snippets"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.selected);
    Tree().ClearSelection(false);
    for (size_t i = 0; i < k.chosen.size(); ++i) {
      click(k.chosen[i], Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
    click(k.right, Qt::RightButton);
    EXPECT_EQ(selected(), k.selected);
  }
}

// The actions window of a new file, with actions made by the palette's tools and the
// Properties bar shown.
class PropertyPageCasesTest : public test::PartsEditorTest {
 protected:
  void SetUp() override {
    test::EditorTest::SetUp();
    ASSERT_TRUE(Run(Command::kFileNew));
    window_ = dynamic_cast<CActionsWindow*>(Frame().GetActiveView());
    ASSERT_NE(window_, nullptr);
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    tree_ = window_->Tree();
    ASSERT_TRUE(Run(Command::kViewProperties));
    ASSERT_TRUE(Frame().IsPropertiesBarVisible());
  }
  void TearDown() override {
    window_->QueryDocument()->SetModifiedFlag(false);
    test::EditorTest::TearDown();
  }
  CActionTreeModel& Model() { return window_->QueryDocument()->Tree(); }
  // Clicks the palette's tool of the kind, then the tree below its last row.
  CActionItem* AddAction(int kind) {
    auto* palette = dynamic_cast<CActionsPalette*>(Frame().FindToolbar(ToolbarKind::kActions));
    QTest::mouseClick(
        palette->ToolButton(static_cast<Command>(static_cast<int>(Command::kActionSelect) + kind)),
        Qt::LeftButton);
    const CActionItem* last = Model().Root();
    while (!last->Children().empty()) last = last->Children().back();
    QPoint at(40, tree_->visualItemRect(tree_->RowOf(last)).bottom() + 30);
    QTest::mouseMove(tree_->viewport(), at);
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, at);
    return Model().SelectedItem();
  }
  void Click(const CActionItem* item) {
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {},
                      tree_->visualItemRect(tree_->RowOf(item)).center());
  }
  // Clicks the tab of the bar's page with the caption.
  QWidget* ShowPage(const QString& caption) {
    CPropertyDlgSheet* sheet = Frame().PropertiesBar()->Sheet();
    for (int i = 0; i < sheet->count(); ++i) {
      if (sheet->tabText(i) != caption) continue;
      QTest::mouseClick(sheet->tabBar(), Qt::LeftButton, {}, sheet->tabBar()->tabRect(i).center());
      return sheet->widget(i);
    }
    return nullptr;
  }

  CActionsWindow* window_ = nullptr;
  CActionTreeCtrl* tree_ = nullptr;
};

// The Data Source page names the type of the action's own data source; an action on the file's
// default data source shows no type, not the one of the action shown before it.
TEST_F(PropertyPageCasesTest, TheDataSourcePageShowsOnlyTheActionsOwnType) {
  struct Case {
    bool own;  // false: the file's default data source
    FourCC type;
    const char* host;
    const char* shown;
    bool host_shown;
  };
  const Case cases[] = {
      {true, "odbc"_cc, "", "ODBC", false},         {false, "odbc"_cc, "", "", true},
      {true, "oci "_cc, "orahost", "Oracle", true}, {false, "odbc"_cc, "", "", true},
      {true, "dal "_cc, "dalhost", "DAL", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    CActionItem* search = AddAction(kActionSearch);
    ASSERT_NE(search, nullptr);
    if (c.own) {
      CDSPref pref;
      pref.SetTypeCode(c.type);
      pref.SetText(DSText::kName, "shop");
      pref.SetText(DSText::kHost, c.host);
      ApplyDSPrefToSpecification(pref,
                                 *dynamic_cast<TSourceSpecification*>(search->Specification()));
    }
    Click(Model().Root());
    Click(search);
    QWidget* page = ShowPage(QStringLiteral("Data Source"));
    ASSERT_NE(page, nullptr);
    QStringList shown;
    for (QLabel* label : page->findChildren<QLabel*>()) {
      if (label->isVisible()) shown << label->text();
    }
    EXPECT_EQ(shown.contains(QStringLiteral("Host:")), c.host_shown)
        << shown.join('|').toStdString();
    // The Type row's value follows its label.
    int type_at = static_cast<int>(shown.indexOf(QStringLiteral("Type:")));
    ASSERT_GE(type_at, 1) << shown.join('|').toStdString();
    EXPECT_EQ(shown[type_at - 1], QString::fromLatin1(c.shown)) << shown.join('|').toStdString();
  }
}

}  // namespace
}  // namespace velmo
