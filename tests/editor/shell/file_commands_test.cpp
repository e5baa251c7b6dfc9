/*
 * Runs the file and help commands of the editor with scripted answers, then looks at the documents
 * opened, the messages shown and the addresses handed on. A test queues file choices and dialog
 * answers first and runs the command after, since the command takes them while it runs. The
 * recorded titles, messages and addresses add up over a test, so later counts include the earlier
 * ones. One temporary folder serves both as the user's folder and as the program directory where
 * help pages and links are looked up. The HelpPagesTest cases need no editor and check the help
 * pages themselves.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cctype>
#include <cstring>
#include <fstream>
#include <set>

#include "editor/common/file_property_pages.h"
#include "editor/framework/document.h"
#include "editor/framework/registry.h"
#include "editor/framework/strings.h"
#include "editor/framework/view.h"
#include "editor/shell/editor_parts.h"
#include "editor/shell/file_dialogs.h"
#include "editor/shell/help_links.h"
#include "editor/shell/workspace_wnd.h"
#include "engine/tags/character_tags.h"
#include "engine/tags/page_tags.h"
#include "engine/tags/tag_handler.h"
#include "metatags/engine_tables.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/test_paths.h"

namespace velmo {
namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Bytes(const QString& text) { return text.toStdString(); }

QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Numbers below 10 get a leading zero, so that name order is number order: "Site 09" comes before
// "Site 10", while "Site 9" would come after it.
std::string LinkName(int i) { return "Site " + std::string(i < 10 ? "0" : "") + std::to_string(i); }

// A check box takes clicks on its box and its text only.
void ClickCheckBox(QCheckBox* box) {
  ASSERT_NE(box, nullptr);
  // Six pixels from the left edge at half height hits the box itself, even when the layout has
  // stretched the widget far beyond its text, where a click in the middle would miss.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The editor as main() starts it, with the files of a user's folder.
class FileCommandsTest : public test::PartsEditorTest {
 protected:
  void SetUp() override {
    test::EditorTest::SetUp();
    // Help pages and web links are searched below this directory, so each test decides which of
    // them exist by writing them or not.
    App().HelpLinks().SetProgramDirectory(Bytes(folder.path()));
  }
  void TearDown() override {
    // Converted documents are new and unsaved; the test leaves them without a question.
    for (CDocument* document : App().Template(TemplateId::kApplicationFile)->Documents()) {
      document->SetModifiedFlag(false);
    }
    test::EditorTest::TearDown();
  }
  std::filesystem::path Folder() const { return Bytes(folder.path()); }

  // A document of the previous version, or a current application file, in the user's folder.
  QString OldDocument(const std::string& name) const {
    // copy_file throws when the target exists, so a name can be made only once in a test. Later
    // batches name the same file through Q(Folder() / name) instead.
    std::filesystem::copy_file(test::SourcePath("tests/data/old.qry"), Folder() / name);
    return QString::fromStdString((Folder() / name).string());
  }
  QString CurrentFile(const std::string& name) const {
    std::filesystem::copy_file(test::SourcePath("tests/data/minimal.vaf"), Folder() / name);
    return QString::fromStdString((Folder() / name).string());
  }
  int OpenFiles() {
    return static_cast<int>(App().Template(TemplateId::kApplicationFile)->Documents().size());
  }

  // Answers the conversion question, checking whether "Apply to all" is offered.
  static test::CScriptedUi::DialogScript Answer(bool yes, bool apply_to_all, bool offered) {
    // The script runs when the dialog appears, long after this function has returned, so it must
    // hold its three settings by value.
    return [=](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Velmo Editor"));
      auto* box = dialog.findChild<QCheckBox*>();
      EXPECT_NE(box, nullptr);
      // A fatal assertion cannot be used in a function that returns a value, so a missing box is
      // recorded above and the dialog is rejected by hand. The braces make this result an int, the
      // same type as the return at the end, as the lambda's deduced return type requires.
      if (box == nullptr) return int{QDialog::Rejected};
      // The box is present in every case; a batch of one only has it disabled. It must also start
      // unticked, so that an earlier tick does not carry over to the next question.
      EXPECT_EQ(box->isEnabled(), offered);
      EXPECT_FALSE(box->isChecked());
      if (apply_to_all) ClickCheckBox(box);
      EXPECT_TRUE(test::ClickButton(&dialog, yes ? QStringLiteral("Yes") : QStringLiteral("No")));
      return dialog.result();
    };
  }

  QTemporaryDir folder;
  test::CScriptedUi& ui = test::CScriptedUi::Get();
};

TEST_F(FileCommandsTest, OpenAsksOnceForTheOldDocumentOfABatchWithApplyToAllOffered) {
  // The batch holds two files, which is enough for "Apply to all" to be offered, although only one
  // of them needs the question.
  ui.QueueOpenFiles({OldDocument("old.qry"), CurrentFile("new.vaf")});
  ui.QueueDialog(Answer(true, false, true));
  ASSERT_TRUE(Run(Command::kFileOpen));
  EXPECT_EQ(ui.DialogTitles().size(), 2u);  // the file chooser and one question
  EXPECT_EQ(OpenFiles(), 2);                // the converted document and the current file
}

TEST_F(FileCommandsTest, ApplyToAllDecidesTheRestOfItsBatchOnly) {
  ui.QueueOpenFiles({OldDocument("a.qry"), OldDocument("b.qry"), OldDocument("c.qry")});
  // One answer is queued for three old documents: the ticked No also covers b.qry and c.qry, and
  // neither of them may ask again.
  ui.QueueDialog(Answer(false, true, true));
  ASSERT_TRUE(Run(Command::kFileOpen));
  EXPECT_EQ(OpenFiles(), 0);                // No, for all three
  EXPECT_EQ(ui.DialogTitles().size(), 2u);  // the file chooser and one question

  // Without the tick the next one is asked about again.
  ui.QueueOpenFiles({Q(Folder() / "a.qry"), Q(Folder() / "b.qry")});
  ui.QueueDialog(Answer(true, false, true));
  // Yes for a.qry and No for b.qry leave one document open.
  ui.QueueDialog(Answer(false, false, true));
  ASSERT_TRUE(Run(Command::kFileOpen));
  EXPECT_EQ(OpenFiles(), 1);
  // The titles count from the start of the test: two from the first batch, then a file chooser and
  // two questions, which makes five.
  EXPECT_EQ(ui.DialogTitles().size(), 5u);

  // A later batch is asked again, and a batch of one is not offered to apply its answer to others.
  ui.QueueOpenFiles({Q(Folder() / "c.qry")});
  // The last argument is false because a single file has no others to apply the answer to.
  ui.QueueDialog(Answer(true, false, false));
  ASSERT_TRUE(Run(Command::kFileOpen));
  // The document converted from a.qry is still open, and the one from c.qry is the second.
  EXPECT_EQ(OpenFiles(), 2);
}

TEST_F(FileCommandsTest, CancelledOpenOpensNothing) {
  // An empty list is what a cancelled file chooser gives. The command still counts as run, so Run
  // returns true.
  ui.QueueOpenFiles({});
  ASSERT_TRUE(Run(Command::kFileOpen));
  EXPECT_EQ(OpenFiles(), 0);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(FileCommandsTest, OnlyALowerCaseVepIsAProject) {
  // The project window takes it, and says that there is no such project.
  ui.QueueAnswer(Answer::kOk);
  // No such file was made, so the message naming this path shows that the project window was the
  // one to receive it.
  ui.QueueOpenFiles({Q(Folder() / "site.vep")});
  ASSERT_TRUE(Run(Command::kFileOpen));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_TRUE(ui.Messages().back().text.contains(Q(Folder() / "site.vep")));
  EXPECT_EQ(OpenFiles(), 0);
  // In capitals it reaches the project window through the application file's window.
  QString capitals = Q(Folder() / "SITE.VEP");
  // A real project is made and closed through the commands and then renamed, so that the name in
  // capitals leads to contents that can be opened.
  ui.QueueSaveFile(Q(Folder() / "made.vep"));
  ASSERT_TRUE(Run(Command::kFileNewProject));
  ASSERT_TRUE(Run(Command::kFileCloseProject));
  std::filesystem::rename(Folder() / "made.vep", Folder() / "SITE.VEP");
  ui.QueueOpenFiles({capitals});
  ASSERT_TRUE(Run(Command::kFileOpen));
  // No application file stays open from the detour, and the project tab shows where the file ended
  // up.
  EXPECT_EQ(OpenFiles(), 0);
  EXPECT_TRUE(Frame().WorkspaceBar()->HasTab(CWorkspaceWnd::Tree::kProject));
}

TEST_F(FileCommandsTest, HelpTellsWhereThePageIsUntilAskedNotTo) {
  WriteFile(Folder() / "help" / "home.htm", "<html></html>");
  std::filesystem::path page = Folder() / "help" / "home.htm";
  ui.QueueDialog([&](QDialog& dialog) {
    auto* text = dialog.findChild<QPlainTextEdit*>();
    EXPECT_TRUE(text != nullptr && text->toPlainText().contains(QString::fromStdString(page)));
    // Ticking the box before OK is what stores the 0 that is read back below; the next call then
    // opens the page without the dialog.
    ClickCheckBox(dialog.findChild<QCheckBox*>());
    EXPECT_TRUE(test::ClickButton(&dialog, QStringLiteral("OK")));
    return dialog.result();
  });
  ASSERT_TRUE(Run(Command::kHelpHome));
  ASSERT_EQ(ui.OpenedUrls().size(), 1u);
  EXPECT_EQ(ui.OpenedUrls()[0], QUrl::fromLocalFile(QString::fromStdString(page)));
  EXPECT_EQ(CRegistry::User().GetDword(Bytes(LoadString(Str::kEditorKey)), "ShowHelpDialog"), 0u);

  // Asked not to show it again, the page opens at once, here from its key.
  Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  // No dialog is queued for this second call, so the page has to open without one.
  QTest::keyClick(&Frame(), Qt::Key_F1);
  EXPECT_EQ(ui.OpenedUrls().size(), 2u);
}

TEST_F(FileCommandsTest, HelpDialogCancelledOpensNothing) {
  WriteFile(Folder() / "help" / "tocf.htm", "<html></html>");
  ui.QueueDialog([](QDialog&) { return int{QDialog::Rejected}; });
  ASSERT_TRUE(Run(Command::kHelpContents));
  EXPECT_TRUE(ui.OpenedUrls().empty());
  // Cancelling stores nothing at all. The missing value differs from a stored 0, so the dialog
  // will be shown again next time.
  EXPECT_EQ(CRegistry::User().GetDword(Bytes(LoadString(Str::kEditorKey)), "ShowHelpDialog"),
            std::nullopt);
}

TEST_F(FileCommandsTest, MissingOrUnopenablePagesAreReported) {
  // With the dialog turned off, the commands go straight to opening the page, and the only
  // messages are those of the two failures below.
  ASSERT_TRUE(CRegistry::User().SetDword(Bytes(LoadString(Str::kEditorKey)), "ShowHelpDialog", 0));
  // One answer is queued for each failure: first a page that does not exist, then a page that
  // exists but cannot be opened.
  ui.QueueAnswer(Answer::kOk);
  ui.QueueAnswer(Answer::kOk);
  ASSERT_TRUE(Run(Command::kHelpJavascript));
  EXPECT_TRUE(ui.OpenedUrls().empty());
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_TRUE(ui.Messages()[0].text.startsWith(QStringLiteral("Unable to display help. ")));
  EXPECT_TRUE(ui.Messages()[0].text.contains(QStringLiteral("JavaScript/UserGuide/Indexf.htm")));

  WriteFile(Folder() / "help" / "metaff.htm", "<html></html>");
  ui.SetOpenUrlResult(false);
  ASSERT_TRUE(Run(Command::kHelpMetaTags));
  ASSERT_EQ(ui.Messages().size(), 2u);
  EXPECT_TRUE(ui.Messages()[1].text.contains(QStringLiteral("No program")));
  // The scripted interface is one object shared by all tests, so the refusal is taken back before
  // the next one uses it.
  ui.SetOpenUrlResult(true);
}

// The links are read from the folder beside the program, which the test sets, when the Help menu
// is built.
class WebLinksTest : public FileCommandsTest {
 protected:
  // Help > Web Links as the user opens it: whether it could be chosen, and its links.
  test::MenuEntrySeen LinksEntry() {
    std::vector<test::MenuEntrySeen> help =
        test::ChooseFromMenuBar(Frame().menuBar(), QStringLiteral("Help"));
    for (const test::MenuEntrySeen& entry : help) {
      if (entry.text == QStringLiteral("Web Links")) return entry;
    }
    // This kind of failure does not return by itself, so it can be used in a function with a
    // result; the caller goes on with an empty, disabled entry.
    ADD_FAILURE() << "no Web Links in the Help menu";
    return {};
  }
  // Chooses the link from Help > Web Links.
  void ChooseLink(const QString& name) {
    test::ChooseFromMenuBar(Frame().menuBar(), QStringLiteral("Help"),
                            {QStringLiteral("Web Links"), name});
  }
  void WriteLink(const std::string& name, const std::string& bytes) {
    // The file name without .url becomes the text of the menu entry, so a test can choose a link
    // by the name it wrote.
    WriteFile(Folder() / "links" / (name + ".url"), bytes);
  }
};

TEST_F(WebLinksTest, NoShortcutsLeaveTheMenuEmptyAndGreyed) {
  // The links folder was never made in this test, so a missing folder has to count as no links.
  App().BuildLinksMenu();
  test::MenuEntrySeen links = LinksEntry();
  EXPECT_TRUE(links.submenu.isEmpty());
  EXPECT_FALSE(links.enabled);
}

TEST_F(WebLinksTest, AtMostTwentySixLinksInNameOrder) {
  // Thirty links are written, "Site 00" to "Site 29"; the first 26 by name stay, and "Site 26" to
  // "Site 29" are left out.
  for (int i = 0; i < 30; ++i) {
    WriteLink(LinkName(i), "[InternetShortcut]\r\nURL=https://example.com/" + LinkName(i) + "\r\n");
  }
  // A file without the .url ending must not appear in the menu, nor take the place of a link.
  WriteFile(Folder() / "links" / "notes.txt", "not a link");
  // The menu reads the folder when it is built, so it has to be built again after the files are
  // written.
  App().BuildLinksMenu();
  test::MenuEntrySeen links = LinksEntry();
  QStringList names = links.submenu;
  ASSERT_EQ(names.size(), 26);
  EXPECT_EQ(names.front(), QStringLiteral("Site 00"));
  EXPECT_EQ(names.back(), QStringLiteral("Site 25"));
  EXPECT_TRUE(links.enabled);

  ChooseLink(QStringLiteral("Site 03"));
  ASSERT_EQ(ui.OpenedUrls().size(), 1u);
  // The address holds a blank. QUrl accepts it in its default tolerant mode, so the link is
  // compared as a QUrl and not as text.
  EXPECT_EQ(ui.OpenedUrls()[0], QUrl(QStringLiteral("https://example.com/Site 03")));
}

TEST_F(WebLinksTest, OnlyWebAddressesOpen) {
  struct Case {
    const char* name;
    const char* contents;
    bool opens;
  };
  // A link opens only when its URL stands in the InternetShortcut section and is a web address.
  // The wrong section, a file or script address, a missing URL and a plain command line each give
  // a message and open nothing.
  const Case cases[] = {
      {"A web", "[InternetShortcut]\nURL=http://www.example.com/\n", true},
      {"B other section", "[Other]\nURL=http://www.example.com/\n", false},
      {"C program", "[InternetShortcut]\nURL=file:///usr/bin/xterm\n", false},
      {"D script", "[InternetShortcut]\nURL=javascript:alert(1)\n", false},
      {"E empty", "[InternetShortcut]\n", false},
      {"F command", "[InternetShortcut]\nURL=/bin/sh -c 'rm -rf ~'\n", false},
  };
  for (const Case& link : cases) {
    WriteLink(link.name, link.contents);
    // Each refused link shows one message. The answers can all be queued beforehand because they
    // are alike, and the link that opens must not take one.
    if (!link.opens) ui.QueueAnswer(Answer::kOk);
  }
  App().BuildLinksMenu();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Both lists keep growing through the loop, so each round compares with the sizes taken just
    // before its click. Exactly one of the two grows by one.
    size_t urls = ui.OpenedUrls().size();
    size_t messages = ui.Messages().size();
    ChooseLink(QString::fromLatin1(cases[i].name));
    EXPECT_EQ(ui.OpenedUrls().size(), urls + (cases[i].opens ? 1 : 0));
    EXPECT_EQ(ui.Messages().size(), messages + (cases[i].opens ? 0 : 1));
    if (!cases[i].opens) {
      EXPECT_TRUE(
          ui.Messages().back().text.startsWith(QStringLiteral("Unable to display web link.")));
    }
  }
}

TEST_F(FileCommandsTest, AboutShowsTheVersion) {
  ui.QueueDialog([this](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Velmo Editor"));
    auto* version = dialog.findChild<QLabel*>(QStringLiteral("version"));
    EXPECT_TRUE(version != nullptr && version->text().contains(App().GetFileVersion()));
    EXPECT_TRUE(test::ClickButton(&dialog, QStringLiteral("OK")));
    return dialog.result();
  });
  ASSERT_TRUE(Run(Command::kHelpAbout));
}

TEST(HelpPagesTest, EveryHelpItemOpensAPageThatExists) {
  // The pages as they lie in the sources and as the build puts them beside the program.
  for (const std::filesystem::path& folder :
       {test::SourcePath("resources"), test::BuildPath("bin")}) {
    CHelpLinks links;
    links.SetProgramDirectory(folder);
    for (Command id :
         {Command::kHelpHome, Command::kHelpIndex, Command::kHelpContents, Command::kHelpBasics,
          Command::kHelpActions, Command::kHelpBuilders, Command::kHelpSettings,
          Command::kHelpMetaTags, Command::kHelpConfigurationVariables, Command::kHelpJavascript}) {
      // Each command is mapped to a path below the program directory, so a page that was renamed
      // or not copied by the build fails here under its own name.
      std::filesystem::path page = links.PagePath(id);
      EXPECT_TRUE(std::filesystem::is_regular_file(page)) << page;
      std::ifstream in(page);
      // The extra parentheses around the first iterator keep this from being read as the
      // declaration of a function.
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The closing tag shows that the page is complete and not empty or cut off.
      EXPECT_NE(text.find("</html>"), std::string::npos) << page;
      // Every link between the pages leads to one that exists.
      for (size_t at = text.find("href=\""); at != std::string::npos;
           at = text.find("href=\"", at + 1)) {
        // The 6 is the length of href=" itself. With at = 10 and the closing quote at 25, the
        // target starts at 16 and is 25 - 10 - 6 = 9 characters long, such as "a.htm#top".
        std::string target = text.substr(at + 6, text.find('"', at + 6) - at - 6);
        // The anchor is cut off, so "a.htm#top" leaves "a.htm". Without a # the search gives npos
        // and the whole target stays.
        target = target.substr(0, target.find('#'));
        // A link to a place in the same page, such as "#top", is empty by now and needs no file.
        if (target.empty()) continue;
        // Targets are taken relative to the page's own folder, so a page can link only to other
        // local files; an address on the web would fail here.
        EXPECT_TRUE(std::filesystem::is_regular_file(page.parent_path() / target))
            << page << " -> " << target;
      }
    }
  }
}

// The words of a help page between markup, upper-cased: "&lt;@ROWS&gt;" gives "@ROWS".
std::set<std::string> PageWords(const std::filesystem::path& page) {
  std::ifstream in(page);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> words;
  std::string word;
  auto part_of_word = [](char c) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold. The slash counts as part of a word, so a closing tag gives "/P" and not "P".
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '@' || c == '_' || c == '/';
  };
  // The loop runs one step past the last character, so that a word touching the end of the text is
  // stored too. The size test comes first in the condition and keeps that step from reading a
  // character.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && part_of_word(text[i])) {
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
      continue;
    }
    // Several separators in a row leave the word empty, and it is not stored. The names of markup
    // tags and entities do get in, which does not matter because the set is only searched for
    // known names.
    if (!word.empty()) words.insert(word);
    word.clear();
  }
  return words;
}

TEST(HelpPagesTest, TheMetaTagAndVariablePagesNameEverythingTheEngineKnows) {
  // Both loops below read the global engine tables, so these must be filled first; they are freed
  // again at the end of the test.
  InitEngineTables();
  CHelpLinks links;
  links.SetProgramDirectory(test::SourcePath("resources"));
  std::set<std::string> tags = PageWords(links.PagePath(Command::kHelpMetaTags));
  int described = 0;
  for (int i = 0; i < kTagNameCount; ++i) {
    // Not every slot has a name, and an empty one must be skipped before its text is read.
    if (g_tagNames[static_cast<size_t>(i)] == nullptr) continue;
    std::string name = g_tagNames[static_cast<size_t>(i)]->GetString();
    // Names and handlers share one index, so the handler tells whether the name at that place does
    // anything that needs describing.
    TagHandler handler = g_tagHandlers[static_cast<size_t>(i)];
    // Reserved names do nothing; @ERRORS and @HTML give a fixed text in place of a value.
    if (handler == nullptr || handler == &HandleReservedName || handler == &HandleErrors ||
        handler == &HandleHtml) {
      continue;
    }
    ++described;
    EXPECT_EQ(tags.count(name), 1u) << name;
  }
  // Without a lower bound the test would also pass when the tables were empty and the loop had
  // checked nothing.
  EXPECT_GT(described, 100);
  std::set<std::string> variables = PageWords(links.PagePath(Command::kHelpConfigurationVariables));
  for (const auto& name : g_configVariableNames) {
    // The table also holds the header the server sends with a user reference.
    if (name == nullptr || name->IsEmpty() || std::strchr(name->GetString(), ' ') != nullptr)
      continue;
    // PageWords stores its words in capitals, so the variable's name is converted in the same way
    // before the search; the message keeps the name as the table has it.
    std::string upper = name->GetString();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(variables.count(upper), 1u) << name->GetString();
  }
  FreeEngineTables();
}

}  // namespace
}  // namespace velmo
