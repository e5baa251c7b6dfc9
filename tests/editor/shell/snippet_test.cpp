#include <gtest/gtest.h>

#include <QDir>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "core/text.h"
#include "editor/appfile/action_item.h"
#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/html_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/editor_services.h"
#include "editor/common/preferences_file.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/doc_template.h"
#include "editor/framework/user_profile.h"
#include "editor/shell/builtin_snippets.h"
#include "editor/shell/editor_parts.h"
#include "editor/shell/property_dlg.h"
#include "editor/shell/snippet_dialogs.h"
#include "editor/shell/snippet_view.h"
#include "editor/shell/workspace_wnd.h"
#include "engine/tags/character_tags.h"
#include "engine/tags/tag_handler.h"
#include "metatags/engine_tables.h"
#include "metatags/tag_iterator.h"
#include "metatags/tag_trie.h"
#include "model/actions/search_specification.h"
#include "tests/editor/shell/file_bytes.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/testhost/test_host.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;
using test::WriteBytes;

// What the engine makes of a tag name: a handler of its own acts on it, or the handler of the
// block it belongs to (an IF's ELSE, a closing tag's opening one). Names bound to the reserved-name
// handler do nothing and have no place in a snippet.
bool EngineActsOn(std::string name) {
  if (!FindTagIndex(name)) return false;
  if (name == "@ELSE" || name == "@ELSEIF" || name == "@ENDIF") name = "@IF";
  if (name.starts_with('/')) name.erase(0, 1);
  TagHandler handler = FindTagHandler(g_tagHandlers, name);
  return handler != nullptr && handler != &HandleReservedName;
}

TEST(BuiltinSnippetsTest, EveryTagOfEveryBuiltInSnippetIsKnownToTheEngine) {
  InitEngineTables();
  EXPECT_FALSE(EngineActsOn("@NOSUCHTAG"));
  EXPECT_FALSE(EngineActsOn("@SORT"));
  EXPECT_FALSE(EngineActsOn("/@NOSUCHTAG"));
  EXPECT_TRUE(EngineActsOn("/@ROWS"));
  std::vector<int> ids;
  for (int id = kFirstLibrarySnippet; id <= kLastLibrarySnippet; ++id) ids.push_back(id);
  for (int id = kFirstRecordBuilderSnippet; id <= kLastRecordBuilderSnippet; ++id)
    ids.push_back(id);
  for (int id = kFirstSearchBuilderSnippet; id <= kLastSearchBuilderSnippet; ++id)
    ids.push_back(id);
  int tags = 0, attributes = 0;
  for (int id : ids) {
    std::optional<std::string_view> resource = SnippetResource(id);
    ASSERT_TRUE(resource) << id;
    CSnippet snippet;
    ASSERT_TRUE(snippet.LoadFromResourceText(*resource)) << id;
    CText text(snippet.GetText().c_str());
    CTagIterator tags_of(text);
    // The scan must reach the last tag: a malformed tag would end it early.
    size_t last_tag = snippet.GetText().rfind("<@");
    size_t scanned_to = 0;
    while (tags_of.Next()) {
      scanned_to = tags_of.GetTagOffset() + static_cast<size_t>(tags_of.TagLength());
      std::string name(tags_of.TagName().GetString());
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      ++tags;
      EXPECT_TRUE(EngineActsOn(name)) << id << ": " << name;
      // A named attribute that the engine does not know would be ignored.
      for (int token = 1; token < tags_of.TokenCount(); ++token) {
        if (!tags_of.IsNameValue(token)) continue;
        ++attributes;
        std::string_view pair = tags_of.Token(token);
        std::string attribute(pair.substr(0, pair.find('=')));
        EXPECT_TRUE(std::any_of(g_attributeNames.begin(), g_attributeNames.end(),
                                [&](const auto& known) {
                                  return known != nullptr &&
                                         SameName(known->GetString(), attribute);
                                }))
            << id << ": " << name << " " << attribute;
      }
    }
    if (last_tag != std::string::npos) EXPECT_GT(scanned_to, last_tag) << id;
  }
  EXPECT_GT(tags, 150);
  EXPECT_GT(attributes, 100);
  FreeEngineTables();
}

TEST(BuiltinSnippetsTest, LibraryFillsEveryFolderWithItsCount) {
  std::map<int, int> placed;
  std::set<std::pair<int, std::string>> titles;
  for (int id = kFirstLibrarySnippet; id <= kLastLibrarySnippet; ++id) {
    CSnippet snippet;
    ASSERT_TRUE(snippet.LoadFromResourceText(*SnippetResource(id)));
    ++placed[snippet.GetGroup()];
    EXPECT_TRUE(titles.insert({snippet.GetGroup(), snippet.GetName()}).second) << id;
  }
  for (const StandardFolder& folder : StandardFolders()) {
    EXPECT_EQ(placed[folder.id], folder.snippets) << folder.id;
  }
  struct Example {
    int id;
    int group;
    const char* name;
    const char* text;
  };
  const Example examples[] = {
      {6000, 2091, "Path of Parent Directory", "<@APPFILEPATH>"},
      {6003, 2091, "SQL Generated for Last DB Action", "<@SQL>"},
      {6100, 2113, "Purge Variable", "<@PURGE NAME=\"\xA5\" SCOPE=\"\">"},
      {6150, 2119, "Line Break", "<BR>"},
      {6300, 0, "Form Footer", "</BODY>\r\n</HTML>"},
      {6404, 0, "Next_Previous Buttons", nullptr},
  };
  for (const Example& e : examples) {
    CSnippet snippet;
    ASSERT_TRUE(snippet.LoadFromResourceText(*SnippetResource(e.id)));
    EXPECT_EQ(snippet.GetGroup(), e.group);
    EXPECT_EQ(snippet.GetName(), e.name);
    if (e.text != nullptr) EXPECT_EQ(snippet.GetText(), e.text);
  }
}

TEST(BuiltinSnippetsTest, PagingShowsEachButtonOnlyWhereThereIsSuchAPage) {
  CSnippet paging;
  ASSERT_TRUE(paging.LoadFromResourceText(*SnippetResource(6404)));
  EXPECT_EQ(paging.GetText().find("<@NEXT"), std::string::npos);
  EXPECT_EQ(paging.GetText().find("<@PREV"), std::string::npos);
  // The place in the results as a search would leave it: first row, rows a page, rows found.
  struct Case {
    int start, max, total;
    const char* previous;  // the _start of the Previous form, or null for none
    const char* next;
  };
  const Case cases[] = {
      {1, 10, 25, nullptr, "11"},    {11, 10, 25, "1", "21"}, {21, 10, 25, "11", nullptr},
      {1, 10, 10, nullptr, nullptr}, {6, 10, 30, "1", "16"},
  };
  for (const Case& c : cases) {
    std::string page = paging.GetText();
    for (auto [tag, value] : {std::pair{"<@STARTROW>", c.start}, std::pair{"<@MAXROWS>", c.max},
                              std::pair{"<@TOTALROWS>", c.total}}) {
      for (size_t at = page.find(tag); at != std::string::npos; at = page.find(tag, at)) {
        page.replace(at, std::strlen(tag), std::to_string(value));
      }
    }
    std::string errors;
    std::string out = test::RunPage(page, "", "city=K%C3%B6ln&name=a%22b%26c", {}, errors);
    EXPECT_EQ(errors, "") << c.start;
    auto form = [&](const char* start) {
      return "_function=list&_start=" + std::string(start) + "&";
    };
    auto shown = [&](const char* start) { return out.find(form(start)) != std::string::npos; };
    EXPECT_EQ(out.find("Previous") != std::string::npos, c.previous != nullptr) << out;
    EXPECT_EQ(out.find("Next") != std::string::npos, c.next != nullptr) << out;
    if (c.previous != nullptr) EXPECT_TRUE(shown(c.previous)) << out;
    if (c.next != nullptr) EXPECT_TRUE(shown(c.next)) << out;
    if (c.previous == nullptr && c.next == nullptr) continue;
    // Each form posts the search fields again, their values encoded for the page.
    EXPECT_NE(out.find("<INPUT TYPE=\"HIDDEN\" NAME=\"city\" VALUE=\"K\xC3\xB6ln\">"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("<INPUT TYPE=\"HIDDEN\" NAME=\"name\" VALUE=\"a&quot;b&amp;c\">"),
              std::string::npos)
        << out;
  }
}

// Longer than a label edit waits after a second click.
int TreeRenameWait() { return CTreeCtrlEx::kEditDelayMs + 200; }

class SnippetTreeTest : public test::PartsEditorTest {
 protected:
  void SetUp() override {
    test::EditorTest::SetUp();
    ShowTree();
  }

  CSnippetView& Tree() { return *Frame().SnippetView(); }
  test::CScriptedUi& User() { return test::CScriptedUi::Get(); }
  QLineEdit* LabelEdit() {
    for (QLineEdit* edit : Tree().viewport()->findChildren<QLineEdit*>()) {
      if (edit->isVisible()) return edit;
    }
    return nullptr;
  }
  bool LabelEditOpen() { return LabelEdit() != nullptr; }
  std::string Mine() { return Tree().MySnippetsPath(); }
  CSnippetItem* MyFolder() { return Tree().MySnippetsFolder(); }

  CSnippetItem* Child(QTreeWidgetItem* folder, const QString& label) {
    for (int i = 0; i < folder->childCount(); ++i) {
      if (folder->child(i)->text(0) == label) return static_cast<CSnippetItem*>(folder->child(i));
    }
    return nullptr;
  }

  // The editor started again over the files the test wrote, its Snippets tab shown.
  void RestartAndShow() {
    Restart();
    ShowTree();
  }
  void ShowTree() {
    Frame().show();
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    ShowWorkspaceTab(CWorkspaceWnd::Tree::kSnippets);
  }
  QPoint PointOf(QTreeWidgetItem* item) {
    for (QTreeWidgetItem* at = item->parent(); at != nullptr; at = at->parent()) {
      at->setExpanded(true);
    }
    Tree().scrollToItem(item);
    QCoreApplication::processEvents();
    return Tree().visualItemRect(item).center();
  }
  // Clicks the items, the later ones with Ctrl.
  void Select(std::initializer_list<QTreeWidgetItem*> items) {
    // Back in the main window after a dialog or a message, as the window manager leaves the user
    // once the dialog has gone.
    QTest::qWait(20);
    if (QApplication::activeWindow() != &Frame()) {
      Frame().activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    }
    bool first = true;
    for (QTreeWidgetItem* item : items) {
      QTest::mouseClick(Tree().viewport(), Qt::LeftButton,
                        first ? Qt::NoModifier : Qt::ControlModifier, PointOf(item));
      first = false;
    }
    // A second click on an item waits for a label edit; the test goes on once it is past.
    QTest::qWait(CTreeCtrlEx::kEditDelayMs + 50);
    if (QLineEdit* edit = LabelEdit()) QTest::keyClick(edit, Qt::Key_Escape);
    QTest::qWait(20);
  }
  // Types the new name into the label edit of the item (Ctrl+Enter) and presses Enter.
  void Rename(QTreeWidgetItem* item, const QString& name) {
    Select({item});
    QTest::keyClick(&Tree(), Qt::Key_Return, Qt::ControlModifier);
    QLineEdit* edit = LabelEdit();
    ASSERT_NE(edit, nullptr);
    EndLabel(edit, name);
  }
  void EndLabel(QLineEdit* edit, const QString& name) {
    edit->selectAll();
    test::TypeText(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::qWait(20);  // the edit ends once its editor has gone
  }
  // Edit > Snippet > New... with the name typed and OK pressed; the new snippet's window opens.
  CSnippetItem* NewSnippet(QTreeWidgetItem* in, const QString& name) {
    Select({in});
    User().QueueDialog([name](QDialog& dialog) {
      auto& box = static_cast<CNewSnippetDialog&>(dialog);
      QTest::keyClick(box.NameEdit(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box.NameEdit(), name);
      EXPECT_TRUE(test::ClickButton(&box, "OK"));
      return box.result();
    });
    EXPECT_TRUE(Run(Command::kEditNewSnippet));
    CSnippetItem* folder = Tree().FolderOfItem(in);
    return folder != nullptr ? Child(folder, name) : nullptr;
  }

  CHTMLWindow* EditorOf(CSnippetItem* item) {
    return qobject_cast<CHTMLWindow*>(item->Snippet()->EditorWindow());
  }
  // Closes the window as its frame's close button does.
  static void CloseWindow(CHTMLWindow* window) {
    ASSERT_NE(window, nullptr);
    window->ParentFrame()->close();
    QCoreApplication::processEvents();
  }

  // Chooses an entry of the item's context menu, opened with a right click on it; whether the
  // entry was offered and could be chosen.
  bool ChooseFromMenu(QTreeWidgetItem* item, const QString& text) {
    for (const test::MenuEntrySeen& entry :
         test::RightClickMenu(Tree().viewport(), PointOf(item), {text})) {
      if (entry.text == text) return entry.enabled;
    }
    return false;
  }
  // Selects the snippet and opens its editor with Edit in its context menu.
  CHTMLWindow* OpenEditor(CSnippetItem* item) {
    Select({item});
    EXPECT_TRUE(ChooseFromMenu(item, QStringLiteral("Edit")));
    return EditorOf(item);
  }

  // Opens the snippet's editor (context Edit), types at its end and closes it.
  void EditAndClose(CSnippetItem* item, const QString& typed) {
    CHTMLWindow* window = OpenEditor(item);
    ASSERT_NE(window, nullptr);
    window->Edit()->setFocus();
    QTest::keyClick(window->Edit(), Qt::Key_End, Qt::ControlModifier);
    // Line by line, each new line started with Enter.
    const QStringList lines = typed.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(window->Edit(), Qt::Key_Return);
      test::TypeText(window->Edit(), lines[i]);
    }
    CloseWindow(window);
  }

  // Drops the tree's own selection on the item, as a drag within the tree ends.
  bool DropSelectionOn(QTreeWidgetItem* target, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QPoint at = PointOf(target);
    std::unique_ptr<QMimeData> data(Tree().SelectionMimeData());
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, keys);
    QCoreApplication::sendEvent(Tree().viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, keys);
    QCoreApplication::sendEvent(Tree().viewport(), &move);
    if (!move.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, keys);
    QCoreApplication::sendEvent(Tree().viewport(), &drop);
    return drop.isAccepted();
  }
  // Drops text from another program on the item.
  bool DropTextOn(QTreeWidgetItem* target, const QString& text) {
    QPoint at = PointOf(target);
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

TEST_F(SnippetTreeTest, AFreshProfileGetsItsFoldersAndTheBuildersFiles) {
  ASSERT_NE(MyFolder(), nullptr);
  EXPECT_EQ(MyFolder()->childCount(), 0);
  EXPECT_TRUE(fs::is_directory(Mine()));
  EXPECT_FALSE(fs::exists(Mine() + "Previous Snippets"));
  fs::path builders = UserProfileDirectory() / "Builder Snippets";
  EXPECT_TRUE(fs::exists(builders / "New Record" / "Form Header.txt"));
  EXPECT_TRUE(fs::exists(builders / "Search" / "Next_Previous Buttons.txt"));
  std::string header;
  ASSERT_TRUE(Tree().GetBuilderSnippet(6301, header));
  EXPECT_EQ(header.find('\n'), std::string::npos);
  EXPECT_NE(header.find("<TITLE>New Record</TITLE>\r</HEAD>\r<BODY>\r"), std::string::npos);
  // Five top folders, the configuration variables among them.
  EXPECT_EQ(Tree().topLevelItemCount(), 5);
  CSnippetItem* misc = Child(Child(Tree().ConfigurationFolder(), QStringLiteral("By Category")),
                             QStringLiteral("Mail"));
  ASSERT_NE(misc, nullptr);
  ASSERT_NE(Child(misc, QStringLiteral("mailServer")), nullptr);
  EXPECT_EQ(Child(misc, QStringLiteral("mailServer"))->Snippet()->GetText(),
            "<@ASSIGN NAME=\"mailServer\"  VALUE=\"\xA5\">");
}

TEST_F(SnippetTreeTest, EditedFilesSurviveTheNextStart) {
  fs::path header = UserProfileDirectory() / "Builder Snippets" / "Search" / "Form Header.txt";
  WriteBytes(header, "<H1>Our search</H1>");
  // Two records of the old preferences become files once; an edit made to one is kept.
  {
    CPreferencesFile preferences;
    ASSERT_TRUE(preferences.Open());
    for (const char* name : {"First", "Sec/ond"}) {
      std::string payload(36, '\0');
      std::copy(name, name + std::strlen(name), payload.begin());
      std::string text = std::string("text of ") + name;
      payload[32] = static_cast<char>(text.size());
      payload += text;
      ASSERT_TRUE(preferences.AppendBlob("SNPT"_cc, payload));
    }
    preferences.CloseFile();
  }
  Restart();
  fs::path previous = fs::path(Mine()) / "Previous Snippets";
  EXPECT_EQ(ReadBytes(previous / "Sec_ond.txt"), "text of Sec/ond");
  WriteBytes(previous / "First.txt", "my own edit");
  Restart();
  EXPECT_EQ(ReadBytes(previous / "First.txt"), "my own edit");
  std::string text;
  ASSERT_TRUE(g_pApp->GetBuilderSnippet(6402, text));
  EXPECT_EQ(text, "<H1>Our search</H1>");
}

TEST_F(SnippetTreeTest, ASnippetIsMadeEditedTwiceRenamedDraggedAndInsertedAroundASelection) {
  // A file in the Western code page, its placeholder the byte 0xA5: the editor keeps that form.
  WriteBytes(Mine() + "Bold.txt", "<B>\xA5</B>");
  RestartAndShow();
  CSnippetItem* made = Child(MyFolder(), QStringLiteral("Bold"));
  ASSERT_NE(made, nullptr);

  // Two edits, each saved as the editor closes: no line is added on the way.
  EditAndClose(made, QStringLiteral("\nsecond line"));
  EXPECT_EQ(ReadBytes(Mine() + "Bold.txt"), "<B>\xA5</B>\r\nsecond line");
  EditAndClose(made, QStringLiteral("\nthird"));
  EXPECT_EQ(ReadBytes(Mine() + "Bold.txt"), "<B>\xA5</B>\r\nsecond line\r\nthird");
  EXPECT_EQ(made->data(0, Qt::ToolTipRole).toString(),
            QString::fromUtf8("<B>\u00a5</B>  second line  third"));
  // Opened and closed without a change, the file keeps its bytes.
  EditAndClose(made, QString());
  EXPECT_EQ(ReadBytes(Mine() + "Bold.txt"), "<B>\xA5</B>\r\nsecond line\r\nthird");

  // Renamed while its editor is open: what was typed goes with it.
  CHTMLWindow* editor = OpenEditor(made);
  ASSERT_NE(editor, nullptr);
  editor->Edit()->setFocus();
  QTest::keyClick(editor->Edit(), Qt::Key_A, Qt::ControlModifier);
  test::TypeText(editor->Edit(), QString::fromUtf8("<B>\u00a5</B>"));
  Rename(made, QStringLiteral("Strong/Bold"));
  CSnippetItem* renamed = Child(MyFolder(), QStringLiteral("Strong_Bold"));
  ASSERT_NE(renamed, nullptr);
  EXPECT_FALSE(fs::exists(Mine() + "Bold.txt"));
  EXPECT_EQ(ReadBytes(Mine() + "Strong_Bold.txt"), "<B>\xA5</B>");
  EXPECT_EQ(EditorOf(renamed), editor);
  EXPECT_EQ(editor->Title(), QStringLiteral("Snippet : Strong_Bold"));
  CloseWindow(editor);

  // Dragged into a folder of My Snippets, it moves.
  QDir().mkpath(QString::fromStdString(Mine() + "Markup"));
  WriteBytes(Mine() + "Page.txt", "say hello now");
  RestartAndShow();
  CSnippetItem* folder = Child(MyFolder(), QStringLiteral("Markup"));
  renamed = Child(MyFolder(), QStringLiteral("Strong_Bold"));
  ASSERT_TRUE(folder != nullptr && renamed != nullptr);
  Select({renamed});
  ASSERT_TRUE(DropSelectionOn(folder));
  EXPECT_FALSE(fs::exists(Mine() + "Strong_Bold.txt"));
  EXPECT_EQ(ReadBytes(Mine() + "Markup/Strong_Bold.txt"), "<B>\xA5</B>");
  CSnippetItem* moved = Child(folder, QStringLiteral("Strong_Bold"));
  ASSERT_NE(moved, nullptr);

  // Inserted into an HTML window, it goes around the selection there.
  CSnippetItem* target = Child(MyFolder(), QStringLiteral("Page"));
  ASSERT_NE(target, nullptr);
  CHTMLWindow* window = OpenEditor(target);
  ASSERT_NE(window, nullptr);
  // "hello" chosen with the keyboard.
  window->Edit()->setFocus();
  QTest::keyClick(window->Edit(), Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < 4; ++i) QTest::keyClick(window->Edit(), Qt::Key_Right);
  for (int i = 0; i < 5; ++i) QTest::keyClick(window->Edit(), Qt::Key_Right, Qt::ShiftModifier);
  Select({moved});
  ASSERT_TRUE(Enabled(Command::kEditInsert));
  // A double click inserts it, and renames nothing afterwards.
  test::DoubleClick(Tree().viewport(), PointOf(moved));
  EXPECT_EQ(window->Edit()->Text(), QStringLiteral("say <B>hello</B> now"));
  QTest::qWait(TreeRenameWait());
  EXPECT_FALSE(LabelEditOpen());
  CloseWindow(window);
  EXPECT_EQ(ReadBytes(Mine() + "Page.txt"), "say <B>hello</B> now");
}

TEST_F(SnippetTreeTest, ADoubleClickOpensAFolderAndNeverStartsARename) {
  WriteBytes(Mine() + "Line.txt", "<HR>");
  RestartAndShow();
  CSnippetItem* snippet = Child(MyFolder(), QStringLiteral("Line"));
  ASSERT_NE(snippet, nullptr);
  // On an item not yet selected, then on the selected caret item that the first left.
  Select({MyFolder()});
  for (bool selected_first : {false, true}) {
    SCOPED_TRACE(selected_first);
    QPoint at = PointOf(snippet);
    EXPECT_EQ(snippet->isSelected(), selected_first);
    test::DoubleClick(Tree().viewport(), at);
    QTest::qWait(TreeRenameWait());
    EXPECT_FALSE(LabelEditOpen());
    EXPECT_EQ(Tree().currentItem(), snippet);
  }
  // A folder opens and closes.
  CSnippetItem* folder = MyFolder();
  QPoint at = PointOf(folder);
  const bool open = folder->isExpanded();
  test::DoubleClick(Tree().viewport(), at);
  EXPECT_NE(folder->isExpanded(), open);
  test::DoubleClick(Tree().viewport(), at);
  EXPECT_EQ(folder->isExpanded(), open);
  QTest::qWait(TreeRenameWait());
  EXPECT_FALSE(LabelEditOpen());
}

TEST_F(SnippetTreeTest, NamesStayInTheirFolderAndNeverReplaceAFile) {
  WriteBytes(Mine() + "a.txt", "A");
  WriteBytes(Mine() + "a_b.txt", "taken");
  RestartAndShow();
  CSnippetItem* a = Child(MyFolder(), QStringLiteral("a"));
  ASSERT_NE(a, nullptr);
  // "a/b" is the file a_b, which exists: refused, nothing overwritten.
  User().QueueAnswer(Answer::kOk);
  Rename(a, QStringLiteral("a/b"));
  EXPECT_EQ(User().Messages().back().text,
            QStringLiteral("That name is already in use. Please choose a unique name."));
  EXPECT_EQ(ReadBytes(Mine() + "a_b.txt"), "taken");
  EXPECT_EQ(ReadBytes(Mine() + "a.txt"), "A");
  // A file that appeared on disk meanwhile is not replaced by a new snippet of its name either.
  WriteBytes(Mine() + "late.txt", "someone else's");
  User().QueueAnswer(Answer::kOk);
  EXPECT_EQ(NewSnippet(MyFolder(), QStringLiteral("late")), nullptr);
  EXPECT_EQ(ReadBytes(Mine() + "late.txt"), "someone else's");

  // Folder names never lead out of the library.
  Select({MyFolder()});
  ASSERT_TRUE(Run(Command::kEditNewSnippetFolder));
  ASSERT_NE(LabelEdit(), nullptr);
  EndLabel(LabelEdit(), QStringLiteral("Untitled"));
  CSnippetItem* untitled = Child(MyFolder(), QStringLiteral("Untitled"));
  ASSERT_NE(untitled, nullptr);
  for (const char* name : {"../x", "..", "a\\b"}) {
    User().QueueAnswer(Answer::kOk);
    Rename(untitled, QString::fromUtf8(name));
  }
  EXPECT_FALSE(fs::exists(fs::path(Mine()).parent_path().parent_path() / "x"));
  EXPECT_TRUE(fs::is_directory(Mine() + "Untitled"));
  Select({MyFolder()});
  ASSERT_TRUE(Run(Command::kEditNewSnippetFolder));
  ASSERT_NE(LabelEdit(), nullptr);
  QTest::keyClick(LabelEdit(), Qt::Key_Escape);
  EXPECT_NE(Child(MyFolder(), QStringLiteral("Untitled1")), nullptr);
}

TEST_F(SnippetTreeTest, DropsThatWouldLoseOrLoopAreRefused) {
  ASSERT_TRUE(fs::create_directories(Mine() + "outer/inner"));
  WriteBytes(Mine() + "own.txt", "x");
  RestartAndShow();
  CSnippetItem* outer = Child(MyFolder(), QStringLiteral("outer"));
  CSnippetItem* inner = Child(outer, QStringLiteral("inner"));
  ASSERT_TRUE(outer != nullptr && inner != nullptr);
  // A folder goes neither into what it holds, nor onto itself or its own parent.
  Select({outer});
  EXPECT_FALSE(DropSelectionOn(inner));
  EXPECT_FALSE(DropSelectionOn(inner, Qt::ControlModifier));
  EXPECT_FALSE(DropSelectionOn(outer));
  EXPECT_FALSE(DropSelectionOn(MyFolder()));
  EXPECT_TRUE(fs::is_directory(Mine() + "outer/inner"));
  // A built-in snippet and a builder snippet dragged with a move are copied; the builder's file
  // stays where it is.
  CSnippetItem* standard =
      Child(Child(Child(Tree().StandardSnippetsFolder(), QStringLiteral("HTML")),
                  QStringLiteral("Presentation")),
            QStringLiteral("Line Break"));
  CSnippetItem* builder = Child(Child(Tree().BuilderSnippetsFolder(), QStringLiteral("Search")),
                                QStringLiteral("No Matches"));
  CSnippetItem* own = Child(MyFolder(), QStringLiteral("own"));
  ASSERT_TRUE(standard != nullptr && builder != nullptr && own != nullptr);
  Select({standard, builder, own});
  EXPECT_EQ(Tree().SelectedItems().size(), 3u);
  ASSERT_TRUE(DropSelectionOn(inner));
  EXPECT_EQ(ReadBytes(Mine() + "outer/inner/Line Break.txt"), "<BR>");
  EXPECT_TRUE(fs::exists(Mine() + "outer/inner/No Matches.txt"));
  EXPECT_TRUE(
      fs::exists(UserProfileDirectory() / "Builder Snippets" / "Search" / "No Matches.txt"));
  EXPECT_TRUE(fs::exists(Mine() + "outer/inner/own.txt"));
  EXPECT_FALSE(fs::exists(Mine() + "own.txt"));
  // Text dropped from an editor becomes a snippet to be named.
  outer = Child(MyFolder(), QStringLiteral("outer"));
  EXPECT_TRUE(DropTextOn(outer, QStringLiteral("dropped text")));
  ASSERT_NE(LabelEdit(), nullptr);
  QTest::keyClick(LabelEdit(), Qt::Key_Escape);
  EXPECT_EQ(ReadBytes(Mine() + "outer/Untitled.txt"), "dropped text");
}

TEST_F(SnippetTreeTest, DeletingAFolderAsksAndRemovesWhatItHolds) {
  WriteBytes(Mine() + "old/notes.doc", "not a snippet");
  WriteBytes(Mine() + "old/keep.txt", "snippet");
  RestartAndShow();
  CSnippetItem* old = Child(MyFolder(), QStringLiteral("old"));
  ASSERT_NE(old, nullptr);
  Select({old});
  User().QueueAnswer(Answer::kYes);  // delete the selection
  User().QueueAnswer(Answer::kNo);   // but not what the folder holds
  QTest::keyClick(&Tree(), Qt::Key_Delete);
  EXPECT_TRUE(fs::exists(Mine() + "old/notes.doc"));
  User().QueueAnswer(Answer::kYes);
  User().QueueAnswer(Answer::kYes);
  QTest::keyClick(&Tree(), Qt::Key_Delete);
  EXPECT_FALSE(fs::exists(Mine() + "old"));
  EXPECT_EQ(Child(MyFolder(), QStringLiteral("old")), nullptr);
}

TEST_F(SnippetTreeTest, DeletingAFolderWhileALabelInItIsEditedLeavesNoItemHalfGone) {
  WriteBytes(Mine() + "old/keep.txt", "snippet");
  RestartAndShow();
  CSnippetItem* old = Child(MyFolder(), QStringLiteral("old"));
  ASSERT_NE(old, nullptr);
  CSnippetItem* keep = Child(old, QStringLiteral("keep"));
  Select({keep});
  // The open label editor goes with its row; the focus moves and the commands are updated,
  // reading the selection while the items are removed. No input reaches this state today (every
  // click that changes the selection or opens a menu ends the label edit first, and Delete waits
  // for it), so the selection is made and the deletion run as the tree's own code would.
  ASSERT_TRUE(Run(Command::kEditRename));
  ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
  old->setSelected(true);
  test::CScriptedUi::Get().QueueAnswer(Answer::kYes);
  Tree().DeleteSelection();
  EXPECT_FALSE(fs::exists(Mine() + "old"));
  EXPECT_EQ(Child(MyFolder(), QStringLiteral("old")), nullptr);
  EXPECT_TRUE(Run(Command::kFileNew));
}

TEST_F(SnippetTreeTest, LinksAreNeitherListedNorFollowed) {
  fs::path outside = fs::path(Mine()).parent_path().parent_path() / "outside";
  WriteBytes(outside / "secret.txt", "outside");
  fs::create_directory_symlink(outside, Mine() + "link");
  WriteBytes(Mine() + "long.txt", std::string(40000, 'x'));
  Restart();
  EXPECT_EQ(Child(MyFolder(), QStringLiteral("link")), nullptr);
  CSnippetItem* big = Child(MyFolder(), QStringLiteral("long"));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->Snippet()->GetText().size(), 40000u);
  fs::remove(Mine() + "link");
}

TEST_F(SnippetTreeTest, NewSnippetProposesAFreeNameAndRefusesATakenOne) {
  WriteBytes(Mine() + "Untitled.txt", "");
  RestartAndShow();
  Select({MyFolder()});
  User().QueueDialog([this](QDialog& dialog) {
    auto& box = static_cast<CNewSnippetDialog&>(dialog);
    auto retype = [&box](const QString& name) {
      QTest::keyClick(box.NameEdit(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box.NameEdit(), name);
    };
    EXPECT_EQ(box.NameEdit()->text(), QStringLiteral("Untitled1"));
    EXPECT_EQ(box.NameEdit()->selectedText(), QStringLiteral("Untitled1"));
    // A taken name keeps the dialog open.
    retype(QStringLiteral("Untitled"));
    User().QueueAnswer(Answer::kOk);
    EXPECT_TRUE(test::ClickButton(&box, "OK"));
    EXPECT_FALSE(box.result() == QDialog::Accepted);
    retype(QStringLiteral("Fresh"));
    EXPECT_TRUE(test::ClickButton(&box, "OK"));
    return box.result();
  });
  ASSERT_TRUE(Run(Command::kEditNewSnippet));
  CSnippetItem* fresh = Child(MyFolder(), QStringLiteral("Fresh"));
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fs::exists(Mine() + "Fresh.txt"));
  CloseWindow(EditorOf(fresh));
}

// Under every folder but Column Snippets: the subfolders, then the snippets, each in the byte
// order of their labels, whatever order the disk lists them in or they were made in.
TEST_F(SnippetTreeTest, FoldersListSubfoldersThenSnippetsInByteOrder) {
  for (const char* file : {"b.txt", "Zed.htm", "a.txt", "_x.txt", "B.txt", "m/in.txt", "C/in.txt"})
    WriteBytes(Mine() + file, "text");
  RestartAndShow();
  for (const char* name : {"A", "c"}) {
    CSnippetItem* made = NewSnippet(MyFolder(), QString::fromLatin1(name));
    ASSERT_NE(made, nullptr) << name;
    CloseWindow(EditorOf(made));
  }
  QStringList mine;
  for (int i = 0; i < MyFolder()->childCount(); ++i) mine << MyFolder()->child(i)->text(0);
  EXPECT_EQ(mine.join(QLatin1Char(' ')).toStdString(), "C m A B Zed _x a b c");
  // The built-in folders are filled when the tree is first shown.
  ASSERT_TRUE(Tree().isVisible());
  int checked = 0;
  std::function<void(QTreeWidgetItem*)> check = [&](QTreeWidgetItem* folder) {
    for (int i = 1; i < folder->childCount(); ++i) {
      auto* before = static_cast<CSnippetItem*>(folder->child(i - 1));
      auto* after = static_cast<CSnippetItem*>(folder->child(i));
      EXPECT_TRUE(before->IsFolder() || !after->IsFolder()) << after->text(0).toStdString();
      if (before->IsFolder() == after->IsFolder())
        EXPECT_LE(before->text(0).toLatin1(), after->text(0).toLatin1());
    }
    for (int i = 0; i < folder->childCount(); ++i) check(folder->child(i));
    ++checked;
  };
  for (int i = 1; i < Tree().topLevelItemCount(); ++i) check(Tree().topLevelItem(i));
  EXPECT_GT(checked, 400);
}

TEST_F(SnippetTreeTest, TheSelectedSnippetOrFolderShowsItsPageInTheBar) {
  WriteBytes(Mine() + "Greeting.txt", "Hello");
  RestartAndShow();
  CPropertyDlg* bar = Frame().PropertiesBar();
  auto shown = [bar] { return bar->Sheet()->Pages(); };

  // View > Properties with the snippet chosen shows the bar.
  Select({Child(MyFolder(), QStringLiteral("Greeting"))});
  ASSERT_TRUE(Run(Command::kViewProperties));
  ASSERT_TRUE(Frame().IsPropertiesBarVisible());
  EXPECT_EQ(bar->windowTitle(), QStringLiteral("Snippet Properties"));
  ASSERT_EQ(shown().size(), 1u);
  auto* snippet = dynamic_cast<CSnippetProperties*>(shown().front());
  ASSERT_NE(snippet, nullptr);
  EXPECT_EQ(snippet->NameText(), QStringLiteral("Greeting"));

  Select({MyFolder()});
  EXPECT_EQ(bar->windowTitle(), QStringLiteral("Snippet Folder Properties"));
  ASSERT_EQ(shown().size(), 1u);
  auto* folder = dynamic_cast<CSnippetFolderProperties*>(shown().front());
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->NameText(), QStringLiteral("My Snippets"));

  Select({MyFolder(), Child(MyFolder(), QStringLiteral("Greeting"))});
  EXPECT_EQ(shown(), std::vector<QWidget*>{bar->Sheet()->Placeholder()});
}

TEST_F(SnippetTreeTest, ColumnSnippetsQuoteTheirNamesForTheColumnTag) {
  // A Search of a new file whose columns' names hold quotes; its Results HTML window opened as the
  // user opens it.
  ASSERT_TRUE(Run(Command::kFileNew));
  auto* file = qobject_cast<CWinQueryDocument*>(
      App().Template(TemplateId::kApplicationFile)->Documents().back());
  ASSERT_NE(file, nullptr);
  CActionItem* search = file->Tree().InsertNew(kActionSearch, "Find", file->Tree().Root(), 0);
  CSearchColumnArray columns(3);
  columns[0].column = "Price";
  columns[1].column = "it's";
  columns[2].column = "a\"b";
  static_cast<TSearchSpecification*>(search->Specification())->SetSelectColumns(&columns);
  auto* actions = dynamic_cast<CActionsWindow*>(file->FirstView());
  ASSERT_NE(actions, nullptr);
  QTest::mouseClick(actions->Tree()->viewport(), Qt::LeftButton, {},
                    actions->Tree()->visualItemRect(actions->Tree()->RowOf(search)).center());
  ASSERT_TRUE(Run(Command::kAttrResultsHtml));
  auto* window = dynamic_cast<CHTMLWindow*>(search->FindWindow(kHtmlResults));
  ASSERT_NE(window, nullptr);

  CSnippetItem* folder = Tree().ColumnSnippetsFolder();
  ASSERT_EQ(folder->childCount(), 3);
  auto text = [folder](int i) {
    return static_cast<CSnippetItem*>(folder->child(i))->Snippet()->GetText();
  };
  EXPECT_EQ(folder->child(1)->text(0), QStringLiteral("it's"));
  EXPECT_EQ(text(0), "<@COLUMN \"Price\">");
  EXPECT_EQ(text(1), "<@COLUMN \"it<@sq>s\">");
  EXPECT_EQ(text(2), "<@COLUMN \"a<@dq>b\">");
  EXPECT_TRUE(folder->isExpanded());
  // The window closed, the actions window active again: the folder empties.
  CloseWindow(window);
  EXPECT_EQ(folder->childCount(), 0);
  file->SetModifiedFlag(false);
}

TEST_F(SnippetTreeTest, FoldersAreRenamedAndMovedOnDiskWithWhatTheyHold) {
  WriteBytes(Mine() + "old/inside.txt", "kept");
  ASSERT_TRUE(fs::create_directories(Mine() + "taken"));
  ASSERT_TRUE(fs::create_directories(Mine() + "target"));
  RestartAndShow();
  CSnippetItem* old = Child(MyFolder(), QStringLiteral("old"));
  ASSERT_NE(old, nullptr);
  // A name in use is refused; the folder stays.
  User().QueueAnswer(Answer::kOk);
  Rename(old, QStringLiteral("taken"));
  EXPECT_TRUE(fs::exists(Mine() + "old/inside.txt"));
  Rename(Child(MyFolder(), QStringLiteral("old")), QStringLiteral("new name"));
  EXPECT_FALSE(fs::exists(Mine() + "old"));
  EXPECT_EQ(ReadBytes(Mine() + "new name/inside.txt"), "kept");
  CSnippetItem* renamed = Child(MyFolder(), QStringLiteral("new name"));
  ASSERT_NE(renamed, nullptr);
  ASSERT_NE(Child(renamed, QStringLiteral("inside")), nullptr);

  // Dragged onto another folder, it moves there, and a copy (Ctrl) leaves it in place.
  Select({renamed});
  ASSERT_TRUE(DropSelectionOn(Child(MyFolder(), QStringLiteral("target"))));
  EXPECT_EQ(ReadBytes(Mine() + "target/new name/inside.txt"), "kept");
  EXPECT_FALSE(fs::exists(Mine() + "new name"));
  CSnippetItem* moved =
      Child(Child(MyFolder(), QStringLiteral("target")), QStringLiteral("new name"));
  ASSERT_NE(moved, nullptr);
  Select({moved});
  ASSERT_TRUE(DropSelectionOn(Child(MyFolder(), QStringLiteral("taken")), Qt::ControlModifier));
  EXPECT_EQ(ReadBytes(Mine() + "taken/new name/inside.txt"), "kept");
  EXPECT_EQ(ReadBytes(Mine() + "target/new name/inside.txt"), "kept");
}

}  // namespace
}  // namespace velmo
