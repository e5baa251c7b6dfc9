/*
 * Drives the Find and Replace dialogs with key presses and mouse clicks and checks what they
 * select or change in a text control, an actions window, a whole file and a project. Each test
 * first builds its content, then passes a script to RunDialog, which clicks the widget that
 * decides the search scope, queues the script and runs the menu command, so that the script acts
 * while the dialog is up. Answers to message boxes have to be queued before the click that raises
 * them; the messages shown are read back afterwards. Stored text breaks its lines with \r while
 * the text controls report \n, so the expected strings depend on where a text is read.
 */
#include "editor/shell/find_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "core/text.h"
#include "editor/appfile/action_item.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/html_window.h"
#include "editor/appfile/pages/action_properties.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/template_ids.h"
#include "editor/controls/smart_edit.h"
#include "editor/datasources/sql_query_window.h"
#include "editor/shell/editor_parts.h"
#include "editor/shell/project_view.h"
#include "model/query_document.h"
#include "model/query_specification.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

// Passes the length along with the bytes, so the text does not depend on a terminating zero. UTF-8
// sequences in the literals go in byte by byte.
CText Bytes(const std::string& text) {
  CText out;
  out.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
  return out;
}

// Builds the string from pointer and count, so a zero byte inside the text would not cut it short.
std::string Text(const CText& text) { return {text.GetString(), text.GetCharCount()}; }

// Gives the HTML as the action stores it, with \r line breaks, unlike the text of an HTML window.
std::string ResultsOf(const CActionItem* item) {
  CText html;
  item->Specification()->GetResultsHTML(html);
  return Text(html);
}

class FindDialogTest : public test::EditorTest {
 protected:
  // The parts are registered before the base class starts the editor, and TearDown clears the
  // template factories only after the base has shut it down. Keep the two orders mirrored.
  void SetUp() override {
    RegisterEditorParts();
    EditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    // Tests leave changed files behind. Their modified flags are dropped before the editor shuts
    // down, so that closing finds no unsaved changes to ask about.
    for (CWinQueryDocument* document : Documents()) document->SetModifiedFlag(false);
    EXPECT_TRUE(test::CScriptedUi::Get().Done());
    EditorTest::TearDown();
    CAdminApplication::ClearTemplateFactories();
  }

  // Lists the open application files in the order of their template. A document made outside the
  // template, like the closed file of the project test, does not appear here.
  std::vector<CWinQueryDocument*> Documents() {
    std::vector<CWinQueryDocument*> out;
    for (CDocument* document : App().Template(TemplateId::kApplicationFile)->Documents()) {
      out.push_back(qobject_cast<CWinQueryDocument*>(document));
    }
    return out;
  }

  // Relies on the template listing its newest document last.
  CWinQueryDocument* NewFile() {
    EXPECT_TRUE(Run(Command::kFileNew));
    return Documents().back();
  }
  // Gives null for a document without a view, which AddResults allows for.
  static CActionsWindow* WindowOf(CWinQueryDocument* document) {
    return qobject_cast<CActionsWindow*>(document->FirstView());
  }
  // Appends a results action under the root, so actions stand in the tree in the order of the
  // calls, and the searches below expect their matches in that order. An empty comment or HTML is
  // set as an empty text.
  static CActionItem* AddResults(CWinQueryDocument* document, const std::string& name,
                                 const std::string& comment, const std::string& html) {
    CActionItem* root = document->Tree().Root();
    CActionItem* item =
        document->Tree().InsertNew(kActionResults, name, root, root->Children().size());
    item->Specification()->SetComment(Bytes(comment));
    CText text = Bytes(html);
    item->Specification()->SetResultsHTML(&text);
    // The kFlagResultsHtml bit that some tests check is read from the flags, so they are brought
    // up to date once the HTML is set.
    item->UpdateFlags();
    if (CActionsWindow* window = WindowOf(document)) window->UpdateRow(item);
    return item;
  }

  // The user clicks into the window (the file's action tree, a text, or the project tree when
  // neither is given) and chooses Edit > Find or Edit > Replace; the script drives the dialog
  // with real input while it is shown.
  template <typename Dialog>
  void RunDialog(bool replace, CActionsWindow* window, QWidget* edit,
                 std::function<void(Dialog&)> script) {
    // The command works on what has the focus, and clicks give the focus reliably only in the
    // active window.
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    // The widget clicked here decides the scope the dialog opens with: the action tree gives
    // kFile, a text control kCurrentWindow and the project tree kProject. The tests check this at
    // the start of their scripts.
    if (window != nullptr) {
      QTreeWidget* tree = window->Tree();
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                        tree->visualItemRect(tree->topLevelItem(0)).center());
    } else if (edit != nullptr) {
      // A QPlainTextEdit takes its mouse events on the viewport, other widgets on themselves. The
      // click near the top left corner also moves the caret away from the end, where typing left
      // it.
      auto* text = qobject_cast<QPlainTextEdit*>(edit);
      QTest::mouseClick(text != nullptr ? text->viewport() : edit, Qt::LeftButton, {},
                        QPoint(2, 2));
    } else {
      CProjectView* project = Frame().ProjectView();
      QTest::mouseClick(project->viewport(), Qt::LeftButton, {},
                        project->visualItemRect(project->topLevelItem(0)).center());
    }
    QApplication::processEvents();
    // Queued before the command runs, because the command is what shows the dialog. The script is
    // captured by value, so the queued handler owns its copy.
    test::CScriptedUi::Get().QueueDialog([script](QDialog& dialog) {
      // A dialog of another type fails the test here without the script being run on it.
      auto* typed = dynamic_cast<Dialog*>(&dialog);
      EXPECT_NE(typed, nullptr);
      if (typed != nullptr) script(*typed);
      // A script that pressed Cancel has closed the dialog already, so its own result is passed
      // on. A dialog still open is ended as rejected.
      return dialog.isVisible() ? QDialog::Rejected : dialog.result();
    });
    EXPECT_TRUE(Run(replace ? Command::kEditReplace : Command::kEditFind));
  }
  // Window > SQL Query: its statement text, a text of the product's, holding the typed text.
  QPlainTextEdit* SqlText(const QString& typed) {
    // Opens the window only if it is not open yet, so a loop over several cases keeps using the
    // same text control.
    if (!App().IsSqlQueryWindowOpen()) EXPECT_TRUE(Run(Command::kWindowSqlQuery));
    CDocTemplate* sql = App().Template(TemplateId::kSqlQuery);
    auto* view = dynamic_cast<CSQLQueryView*>(sql->Documents().front()->FirstView());
    QPlainTextEdit* text = view->TextPane();
    QTest::mouseClick(text->viewport(), Qt::LeftButton);
    // Select all and Delete clear what an earlier call typed.
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Delete);
    // Line breaks are typed as the Return key between the lines: "one\ntwo" becomes one, Return,
    // two. An empty string splits into one empty line, so nothing is typed and the text stays
    // cleared.
    const QStringList lines = typed.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(text, Qt::Key_Return);
      test::TypeText(text, lines[i]);
    }
    return text;
  }

  // Finds the edit by its object name. A failed ASSERT leaves only this helper, so the script goes
  // on with its next step.
  static void Type(QDialog& dialog, const char* name, const QString& text) {
    ASSERT_TRUE(test::RetypeNamedEdit(&dialog, name, text)) << name;
  }
  // Fails when the button is missing or disabled, so a click that could have no effect does not
  // pass unnoticed.
  static void Click(QDialog& dialog, const char* name) {
    ASSERT_TRUE(test::ClickNamedButton(&dialog, name)) << name << " is missing or greyed";
  }
  static QString Finished(const QString& text) {
    return QStringLiteral("Finished searching for \"%1\".").arg(text);
  }
  // Gives an empty string when no message was shown, so a comparison fails cleanly instead of
  // reading the back of an empty list.
  static QString LastMessage() {
    const auto& messages = test::CScriptedUi::Get().Messages();
    return messages.empty() ? QString() : messages.back().text;
  }

  // The directory and what the test saved in it are removed when the fixture is destroyed.
  QTemporaryDir dir_;
};

// QTextCursor separates the lines of a selection with U+2029, which is turned into \n so that
// plain literals can be compared.
QString SelectedIn(QPlainTextEdit* edit) {
  return edit->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Walks through five matches in a fixed order: the file's author, an action's name, a comment and
// two places in one HTML text. The sixth Find Next reports the end and the seventh begins again at
// the author.
TEST_F(FindDialogTest, FileSearchShowsEachMatchExactlyWhereItIs) {
  CWinQueryDocument* document = NewFile();
  CActionsWindow* window = WindowOf(document);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(document->GetQueryDocument(), nullptr);
  document->GetQueryDocument()->SetAuthor(Bytes("the Target author"));
  CActionItem* named = AddResults(document, "target_one", "", "");
  // The match starts at character 9: four letters, the line break, three letters and a space. In
  // bytes it would be 11, since two of the letters take two bytes each, so a mix-up of bytes and
  // characters shows.
  CActionItem* commented = AddResults(document, "Second", "line\r\xC3\xA9t\xC3\xA9 target!", "");
  // The matches start at characters 9 and 20. The tag, the break, two spaces, two letters and a
  // space make 9; TARGET ends at 15, and the closing tag and a break add 5.
  CActionItem* html =
      AddResults(document, "Third", "", "<p>\r  \xC3\xBC\xC3\xBC TARGET</p>\rtarget\r");
  document->SetModifiedFlag(false);

  RunDialog<CFindDialog>(false, window, nullptr, [&](CFindDialog& d) {
    EXPECT_EQ(d.GetScope(), CFindDialog::kFile);
    // Nothing has been typed yet, and an empty text cannot be searched for.
    EXPECT_FALSE(d.findChild<QAbstractButton*>("findNext")->isEnabled());
    Type(d, "findText", QStringLiteral("target"));

    // The file's author, in the file's General page.
    Click(d, "findNext");
    auto* properties = window->Properties();
    ASSERT_NE(properties, nullptr);
    ASSERT_NE(properties->FileGeneral(), nullptr);
    QLineEdit* author = nullptr;
    // The field is recognised by its content. The pointer is kept, because the end of the script
    // checks the same field again.
    for (auto* edit : properties->FileGeneral()->findChildren<QLineEdit*>()) {
      if (edit->text() == QStringLiteral("the Target author")) author = edit;
    }
    ASSERT_NE(author, nullptr);
    EXPECT_EQ(author->selectedText(), QStringLiteral("Target"));
    EXPECT_EQ(author->selectionStart(), 4);

    // An action's name: its row.
    Click(d, "findNext");
    EXPECT_EQ(window->QueryDocument()->Tree().Selection(), (std::vector<CActionItem*>{named}));

    // A comment after a line break and two-byte letters, in the action's General page.
    Click(d, "findNext");
    CPropertyActionPage* general = properties->Actions().General();
    ASSERT_NE(general, nullptr);
    // The page has to show the action that holds the match, not the one selected by the previous
    // step.
    EXPECT_EQ(general->ActionItem(), commented);
    EXPECT_EQ(SelectedIn(general->CommentsEdit()), QStringLiteral("target"));
    EXPECT_EQ(general->CommentsEdit()->textCursor().selectionStart(), 9);

    // Results HTML: its window opens and selects each match, whatever the case.
    Click(d, "findNext");
    auto* shown = dynamic_cast<CHTMLWindow*>(html->FindWindow(kHtmlResults));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(SelectedIn(shown->Edit()), QStringLiteral("TARGET"));
    EXPECT_EQ(shown->Edit()->textCursor().selectionStart(), 9);
    Click(d, "findNext");
    EXPECT_EQ(SelectedIn(shown->Edit()), QStringLiteral("target"));
    EXPECT_EQ(shown->Edit()->textCursor().selectionStart(), 20);

    // Past the last match: the message, and the next Find Next starts over.
    test::CScriptedUi::Get().QueueAnswer(Answer::kOk);
    Click(d, "findNext");
    EXPECT_EQ(LastMessage(), Finished("target"));
    Click(d, "findNext");
    EXPECT_EQ(author->selectedText(), QStringLiteral("Target"));
    EXPECT_TRUE(test::ClickButton(&d, "Cancel"));
  });
  // Looking changes nothing.
  EXPECT_FALSE(document->IsModified());
}

// Each case runs Replace All on a freshly typed text in the same SQL window. The cases are those
// where a replacement could be searched again or an empty match could repeat without end.
TEST_F(FindDialogTest, ReplaceAllInATextControlEndsAndReplacesEveryMatch) {
  struct Case {
    const char* text;
    const char* find;
    const char* replace;
    bool regex;
    const char* expected;
  };
  // In the first case the replacement contains the searched text, so the search has to go on
  // behind it: four letters become eight. In the third, x* matches xx, the empty place before the
  // minus sign, the last x and the empty end, which gives four replacements. The last case reuses
  // the captured digits through \1.
  const Case cases[] = {
      {"a banana", "a", "aa", false, "aa baanaanaa"},
      {"a banana", "A", "", false, " bnn"},
      {"xx-x", "x*", "<>", true, "<><>-<><>"},
      {"one\ntwo", "^", "> ", true, "> one\n> two"},
      {"k\xC3\xA4se 12 34", "([0-9]+)", "[\\1]", true, "k\xC3\xA4se [12] [34]"},
  };
  for (const Case& c : cases) {
    QPlainTextEdit* edit = SqlText(QString::fromUtf8(c.text));
    // Yes answers the question asked before replacing, OK the message at the end.
    test::CScriptedUi::Get().QueueAnswer(Answer::kYes);
    test::CScriptedUi::Get().QueueAnswer(Answer::kOk);
    RunDialog<CReplaceDialog>(true, nullptr, edit, [&](CReplaceDialog& d) {
      EXPECT_EQ(d.GetScope(), CFindDialog::kCurrentWindow);
      Type(d, "findText", QString::fromUtf8(c.find));
      Type(d, "replaceText", QString::fromUtf8(c.replace));
      auto* regex = d.findChild<QCheckBox*>("regularExpression");
      // The box may still hold the choice of the previous case, so it is clicked only when it
      // differs. The click goes to the left edge, because the middle of a wide check box can lie
      // outside the part that reacts.
      if (regex->isChecked() != c.regex) QTest::mouseClick(regex, Qt::LeftButton, {}, QPoint(5, 5));
      Click(d, "replaceAll");
      EXPECT_TRUE(test::ClickButton(&d, "Cancel"));
    });
    EXPECT_EQ(edit->toPlainText().toStdString(), c.expected) << c.text << " " << c.find;
    EXPECT_EQ(LastMessage(), QStringLiteral("Replaced all occurrences."));
    // Drops the recorded messages, so that the next case cannot pass on the message of this one.
    test::CScriptedUi::Get().Reset();
  }
}

// With regular expressions on, an empty text would match at every position. The test tries
// buttons, Enter and shortcut keys, and the text has to stay as it was.
TEST_F(FindDialogTest, WithoutATextToFindNothingIsReplaced) {
  QPlainTextEdit* edit = SqlText(QStringLiteral("cat"));
  RunDialog<CReplaceDialog>(true, nullptr, edit, [&](CReplaceDialog& d) {
    Type(d, "findText", QString());
    Type(d, "replaceText", QStringLiteral("x"));
    auto* regex = d.findChild<QCheckBox*>("regularExpression");
    if (!regex->isChecked()) QTest::mouseClick(regex, Qt::LeftButton, {}, QPoint(5, 5));
    for (const char* name : {"findNext", "replace", "replaceAll"}) {
      EXPECT_FALSE(d.findChild<QAbstractButton*>(QString::fromLatin1(name))->isEnabled()) << name;
    }
    // Neither Enter nor the keys of the greyed buttons replace: an empty expression would match
    // everywhere.
    QTest::keyClick(d.findChild<QLineEdit*>("replaceText"), Qt::Key_Return);
    QTest::keyClick(&d, Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(&d, Qt::Key_R, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(d.isVisible());
    // The counter-check: one typed letter enables the button, so it was the empty text that had
    // disabled it.
    Type(d, "findText", QStringLiteral("a"));
    EXPECT_TRUE(d.findChild<QAbstractButton*>(QStringLiteral("replaceAll"))->isEnabled());
    EXPECT_TRUE(test::ClickButton(&d, "Cancel"));
  });
  EXPECT_EQ(edit->toPlainText(), QStringLiteral("cat"));
  EXPECT_TRUE(test::CScriptedUi::Get().Messages().empty());
}

// In "cat Cat cat" the matches start at 0, 4 and 8. With Match case on, the first is replaced and
// the one at 8 is selected, passing over the capital one at 4.
TEST_F(FindDialogTest, ReplaceFindsFirstThenReplacesAndAnOptionChangeStartsOver) {
  QPlainTextEdit* edit = SqlText(QStringLiteral("cat Cat cat"));
  // Typing left the caret at the end; the search has to begin at the start of the text.
  QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
  RunDialog<CReplaceDialog>(true, nullptr, edit, [&](CReplaceDialog& d) {
    Type(d, "findText", QStringLiteral("cat"));
    Type(d, "replaceText", QStringLiteral("dog"));
    auto* match_case = d.findChild<QCheckBox*>("matchCase");
    QTest::mouseClick(match_case, Qt::LeftButton, {}, QPoint(5, 5));
    // A new search finds the first and replaces it; the next match is selected.
    Click(d, "replace");
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("dog Cat cat"));
    EXPECT_EQ(edit->textCursor().selectionStart(), 8);
    // Without Match case the search starts anew, from the selection: the selected match first.
    QTest::mouseClick(match_case, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(d.IsNewSearch());
    Click(d, "findNext");
    EXPECT_EQ(SelectedIn(edit), QStringLiteral("cat"));
    EXPECT_EQ(edit->textCursor().selectionStart(), 8);
    // The match is selected and the search is no longer new, so this click replaces at once,
    // without a Find Next before it.
    Click(d, "replace");
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("dog Cat dog"));
    EXPECT_TRUE(test::ClickButton(&d, "Cancel"));
  });
}

// Renaming through Replace has to obey the rules for action names: a space turns into an
// underscore, while a name that is taken, malformed or too long leaves the action as it was.
TEST_F(FindDialogTest, ReplaceKeepsActionNamesWithinTheRules) {
  CWinQueryDocument* document = NewFile();
  CActionsWindow* window = WindowOf(document);
  CActionItem* first = AddResults(document, "old_one", "", "");
  CActionItem* second = AddResults(document, "old_two", "", "");
  // Only there to be in the way: replacing old by new in "old_two" would give this name a second
  // time.
  AddResults(document, "new_two", "", "");
  RunDialog<CReplaceDialog>(true, window, nullptr, [&](CReplaceDialog& d) {
    Type(d, "findText", QStringLiteral("old"));
    // Scope 1 on the actions window searches the names.
    QTest::mouseClick(d.findChild<QRadioButton*>("currentWindow"), Qt::LeftButton, {},
                      QPoint(5, 5));
    Type(d, "replaceText", QStringLiteral("a b"));
    Click(d, "replace");  // finds old_one, renames it
    EXPECT_EQ(first->Name(), "a_b_one");
    // "new_two" exists, a minus sign breaks the rules, and a name
    // of 32 characters is too long: each is refused.
    for (const char* refused : {"new", "x-y", "abcdefghijklmnopqrstuvwxyzab"}) {
      Type(d, "replaceText", QString::fromLatin1(refused));
      Click(d, "replace");
      EXPECT_EQ(second->Name(), "old_two") << refused;
      // The search went on to the next action; start it again.
      QTest::mouseClick(d.findChild<QRadioButton*>("currentWindow"), Qt::LeftButton, {},
                        QPoint(5, 5));
      Click(d, "findNext");
    }
    EXPECT_TRUE(test::ClickButton(&d, "Cancel"));
  });
  EXPECT_TRUE(document->IsModified());
}

// One Replace All reaches the file's comments and the actions' names, comments and HTML. An HTML
// window that is already open has to show the new text too.
TEST_F(FindDialogTest, ReplaceAllInTheFileUpdatesTheTreeAndTheOpenWindows) {
  CWinQueryDocument* document = NewFile();
  CActionsWindow* window = WindowOf(document);
  document->GetQueryDocument()->SetComments(Bytes("a file"));
  CActionItem* emptied = AddResults(document, "Start", "say a", "a");
  CActionItem* doubled = AddResults(document, "Banana", "", "<b>a\ra</b>");
  // Cleared after the setup, so that the flag checked at the end comes from the replacement.
  document->SetModifiedFlag(false);
  ASSERT_NE(emptied->Flags() & kFlagResultsHtml, 0);
  App().OpenHtmlWindow(kHtmlResults, document, doubled);
  auto* html = dynamic_cast<CHTMLWindow*>(doubled->FindWindow(kHtmlResults));
  ASSERT_NE(html, nullptr);

  test::CScriptedUi::Get().QueueAnswer(Answer::kYes);
  test::CScriptedUi::Get().QueueAnswer(Answer::kOk);
  RunDialog<CReplaceDialog>(true, window, nullptr, [&](CReplaceDialog& d) {
    EXPECT_EQ(d.GetScope(), CFindDialog::kFile);
    Type(d, "findText", QStringLiteral("a"));
    Type(d, "replaceText", QStringLiteral("aa"));
    Click(d, "replaceAll");
    EXPECT_TRUE(test::ClickButton(&d, "Cancel"));
  });
  EXPECT_EQ(LastMessage(), QStringLiteral("Replaced all occurrences."));
  CText comments;
  document->GetQueryDocument()->GetComments(comments);
  EXPECT_EQ(Text(comments), "aa file");
  EXPECT_EQ(emptied->Comment(), "saay aa");
  EXPECT_EQ(ResultsOf(doubled), "<b>aa\raa</b>");
  EXPECT_EQ(doubled->Name(), "Baanaanaa");
  // The window shows the stored \r as \n.
  EXPECT_EQ(html->Edit()->toPlainText(), QStringLiteral("<b>aa\naa</b>"));
  EXPECT_TRUE(document->IsModified());
}

TEST_F(FindDialogTest, ReplaceAllInTheFileThatFindsNothingLeavesItUnmodified) {
  CWinQueryDocument* document = NewFile();
  CActionsWindow* window = WindowOf(document);
  AddResults(document, "Start", "say a", "a");
  document->SetModifiedFlag(false);
  // Only the question is answered here. The tests that do replace something queue an OK for the
  // closing message as well.
  test::CScriptedUi::Get().QueueAnswer(Answer::kYes);
  RunDialog<CReplaceDialog>(true, window, nullptr, [&](CReplaceDialog& d) {
    EXPECT_EQ(d.GetScope(), CFindDialog::kFile);
    Type(d, "findText", QStringLiteral("zebra"));
    Type(d, "replaceText", QStringLiteral("x"));
    Click(d, "replaceAll");
    EXPECT_TRUE(test::ClickButton(&d, "Cancel"));
  });
  EXPECT_FALSE(document->IsModified());
}

TEST_F(FindDialogTest, ReplaceAllToNothingClearsTheAttribute) {
  CWinQueryDocument* document = NewFile();
  CActionsWindow* window = WindowOf(document);
  CActionItem* item = AddResults(document, "Start", "", "gone");
  // Makes sure the flag was set beforehand, otherwise finding it cleared at the end would prove
  // nothing.
  ASSERT_NE(item->Flags() & kFlagResultsHtml, 0);
  test::CScriptedUi::Get().QueueAnswer(Answer::kYes);
  test::CScriptedUi::Get().QueueAnswer(Answer::kOk);
  RunDialog<CReplaceDialog>(true, window, nullptr, [&](CReplaceDialog& d) {
    Type(d, "findText", QStringLiteral("gone"));
    Type(d, "replaceText", QString());
    Click(d, "replaceAll");
    EXPECT_TRUE(test::ClickButton(&d, "Cancel"));
  });
  EXPECT_EQ(ResultsOf(item), "");
  EXPECT_EQ(item->Flags() & kFlagResultsHtml, 0);
}

// Replacing over a project has to reach files that are not open. The closed file is opened for it
// and keeps the change in its window, marked as modified.
TEST_F(FindDialogTest, RegexReplaceAllRunsOverAProjectWithAClosedFile) {
  // A file of the project that no window shows, written without one.
  QString closed_path = dir_.filePath(QStringLiteral("closed.vaf"));
  {
    // Made directly and not through the template, so it has no window and never counts as an open
    // file. It is gone at the end of the block, and only the saved file remains.
    CWinQueryDocument closed;
    closed.SetTitle(QStringLiteral("closed"));
    ASSERT_TRUE(closed.OnNewDocument());
    AddResults(&closed, "Closed", "", "<@COL 1>\r<@COL 22>");
    ASSERT_TRUE(closed.OnSaveDocument(closed_path));
  }
  CWinQueryDocument* open = NewFile();
  CActionItem* open_item = AddResults(open, "Open", "", "x <@COL 3> y");
  QString open_path = dir_.filePath(QStringLiteral("open.vaf"));
  ASSERT_TRUE(open->DoSave(open_path));

  test::CScriptedUi::Get().QueueSaveFile(dir_.filePath(QStringLiteral("p.vep")));
  CProjectView* project = Frame().ProjectView();
  ASSERT_TRUE(Run(Command::kFileNewProject));
  // The order matters: the open file becomes item 0 and the closed one item 1, which is looked up
  // by that index below.
  project->AddFile(open_path, open, true);
  project->AddFile(closed_path, nullptr, true);
  ASSERT_EQ(Documents().size(), 1u);

  test::CScriptedUi::Get().QueueAnswer(Answer::kYes);
  test::CScriptedUi::Get().QueueAnswer(Answer::kOk);
  RunDialog<CReplaceDialog>(true, nullptr, nullptr, [&](CReplaceDialog& d) {
    EXPECT_EQ(d.GetScope(), CFindDialog::kProject);
    Type(d, "findText", QStringLiteral("<@COL ([0-9]+)>"));
    Type(d, "replaceText", QStringLiteral("<@COLUMN \\1>"));
    // The dialog is used for the first time in this test, so the box is expected to be off and one
    // click turns it on.
    QTest::mouseClick(d.findChild<QCheckBox*>("regularExpression"), Qt::LeftButton, {},
                      QPoint(5, 5));
    Click(d, "replaceAll");
    EXPECT_TRUE(test::ClickButton(&d, "Cancel"));
  });
  EXPECT_EQ(LastMessage(), QStringLiteral("Replaced all occurrences."));
  EXPECT_EQ(ResultsOf(open_item), "x <@COLUMN 3> y");
  // The second document is the closed file, opened by the replacement.
  ASSERT_EQ(Documents().size(), 2u);
  CWinQueryDocument* reopened = project->Items()[1]->Window();
  ASSERT_NE(reopened, nullptr);
  CActionItem* found = reopened->Tree().FindItem("Closed");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(ResultsOf(found), "<@COLUMN 1>\r<@COLUMN 22>");
  EXPECT_TRUE(reopened->IsModified());
  // TearDown clears the modified flags of the files only, so the project is saved here.
  EXPECT_TRUE(project->SaveProjectNow());
}

}  // namespace
}  // namespace velmo
