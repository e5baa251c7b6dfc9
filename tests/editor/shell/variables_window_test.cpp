/*
 * Drives the variables dialog with simulated clicks and key presses and compares the tag that it
 * leaves in the editor it was opened from. The fixture makes a file with a few actions and opens a
 * Results HTML window. WithDialog() then empties that window, queues a callback that works in the
 * dialog, presses Ctrl+M and returns the text. The callback has to be queued before the key press,
 * because the dialog is over when the press returns. The format choice tests need no window and
 * call the functions behind the date and time list directly.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "editor/actions/file_editor.h"
#include "editor/appfile/action_kind.h"
#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/html_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/doc_template.h"
#include "editor/shell/variables_window.h"
#include "model/actions/assign_action.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

constexpr int kSearch = 1, kInsert = 2, kMail = 9, kScript = 11, kAssign = 13;

// Matches the text as the user sees it: the ampersand that marks a shortcut letter is taken out of
// a copy first, so "&Cancel" is found as "Cancel". Push buttons, radio buttons and check boxes all
// derive from QAbstractButton and are searched alike. The first match wins, and null means there
// is none.
QAbstractButton* Button(QWidget* dialog, const QString& text) {
  for (auto* button : dialog->findChildren<QAbstractButton*>()) {
    if (button->text().remove(QLatin1Char('&')) == text) return button;
  }
  return nullptr;
}

// A missing button fails the test, but the ASSERT only leaves this function; the caller goes on
// with its next step.
void Click(QWidget* dialog, const QString& text) {
  QAbstractButton* button = Button(dialog, text);
  ASSERT_NE(button, nullptr) << text.toStdString();
  // Six pixels from the left edge hits the indicator of a radio button or check box. Such a button
  // ignores a click in the empty part to the right of its label, so the centre of a wide one could
  // miss.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Moves a list's choice with the arrow keys, as a user does.
void Choose(QComboBox* list, int index) {
  list->setFocus();
  // Each press moves the choice by one row; from no choice (-1) to row 2 takes three times Down.
  // The limit of count() + 1 presses ends the loop when the list doesn't react or the index is out
  // of range, and the ASSERT below reports it.
  for (int tries = list->count() + 1; tries > 0 && list->currentIndex() != index; --tries) {
    QTest::keyClick(list, list->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
  }
  ASSERT_EQ(list->currentIndex(), index);
}

// Nothing is cleared first, so the text joins what the field already holds. The field must exist:
// Named() gives null for an unknown name.
void TypeInto(QWidget* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClicks(edit, text);
}

// The editor as main() starts it, with a new file that holds an Assign (total, an unnamed value,
// customer and total again), a Search, an Insert, a Mail and a Script. The dialog opens as the
// user opens it: Ctrl+M in the Search's Results HTML window.
class VariablesWindowTest : public test::PartsEditorTest {
 protected:
  void SetUp() override {
    PartsEditorTest::SetUp();
    file = NewFile();
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests can use `file`
    // and `window` without checking them again.
    ASSERT_NE(file, nullptr);
    CActionTreeModel& tree = file->Tree();
    CActionItem* assign = tree.InsertNew(kAssign, "Assign1", tree.Root(), 0);
    auto* items = dynamic_cast<TAssignSpecification*>(assign->Specification())->GetAssignItems();
    // The repeated and the empty name are there to be left out: the dialog is expected to list
    // just total and customer.
    items->resize(4);
    (*items)[0].name.Assign(std::string_view("total"));
    (*items)[1].name.Assign(std::string_view(""));
    (*items)[2].name.Assign(std::string_view("customer"));
    (*items)[3].name.Assign(std::string_view("total"));
    // Search1, Mail1 and Script1 are expected among the actions with results. Insert1 is there to
    // be left out.
    CActionItem* search = tree.InsertNew(kSearch, "Search1", tree.Root(), 1);
    tree.InsertNew(kInsert, "Insert1", tree.Root(), 2);
    tree.InsertNew(kMail, "Mail1", tree.Root(), 3);
    tree.InsertNew(kScript, "Script1", tree.Root(), 4);
    window = OpenResultsHtml(file, search);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    // With the flag cleared in each open file, the base class finds no unsaved changes when it
    // takes the editor down.
    for (CDocument* open : App().Template(TemplateId::kApplicationFile)->Documents()) {
      open->SetModifiedFlag(false);
    }
    PartsEditorTest::TearDown();
  }

  // File > New: the new file's actions window is active.
  CWinQueryDocument* NewFile() {
    EXPECT_TRUE(Run(Command::kFileNew));
    std::vector<CDocument*> files = App().Template(TemplateId::kApplicationFile)->Documents();
    // Takes the last document of the template as the new one. The result is null if there is none
    // or if it is of another class.
    return files.empty() ? nullptr : qobject_cast<CWinQueryDocument*>(files.back());
  }
  // The action's row clicked in its file's actions window, then Attributes > Results HTML.
  CHTMLWindow* OpenResultsHtml(CWinQueryDocument* in, CActionItem* item) {
    // The keys go to the main window, where the user works.
    Frame().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    auto* actions = dynamic_cast<CActionsWindow*>(in->FirstView());
    // The ASSERT macros can't be used in a function that returns a value, hence an EXPECT followed
    // by a return of its own.
    EXPECT_NE(actions, nullptr);
    if (actions == nullptr) return nullptr;
    CActionTreeCtrl* rows = actions->Tree();
    // The row's rectangle is in viewport coordinates, so the click goes to the viewport and not to
    // the tree itself. It must come before the command, which is meant for the clicked action.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualItemRect(rows->RowOf(item)).center());
    EXPECT_TRUE(Run(Command::kAttrResultsHtml));
    auto* html = dynamic_cast<CHTMLWindow*>(item->FindWindow(kHtmlResults));
    // The click puts the focus into the text, where the keys of the test go next. If no window
    // opened, the caller gets null.
    if (html != nullptr) QTest::mouseClick(html->Edit()->viewport(), Qt::LeftButton);
    return html;
  }
  // Empties the HTML window, presses Ctrl+M in it and lets `use` work in the dialog that opens;
  // what the window then holds.
  QString WithDialog(const std::function<void(CVariablesWindow&)>& use) {
    CSmartTextEdit* edit = window->Edit();
    // Back in the window after the last dialog, as the window manager leaves the user.
    if (QApplication::activeWindow() != &Frame()) {
      Frame().activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    }
    QTest::mouseClick(edit->viewport(), Qt::LeftButton);
    // Selecting all before Delete lets a test call this function repeatedly: each result holds the
    // tag of that one dialog and nothing of the one before.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    bool shown = false;
    // The callback's return value is the dialog's result, which `use` settles by pressing Insert
    // or Cancel. So `use` has to close the dialog itself.
    test::CScriptedUi::Get().QueueDialog([&](QDialog& dialog) {
      auto* meta = dynamic_cast<CVariablesWindow*>(&dialog);
      EXPECT_NE(meta, nullptr);
      // The braces make this an int, like dialog.result() below. A lambda without a declared
      // return type needs the same type in each return, and the bare enumerator has another.
      if (meta == nullptr) return int{QDialog::Rejected};
      shown = true;
      use(*meta);
      return dialog.result();
    });
    QTest::keyClick(edit, Qt::Key_M, Qt::ControlModifier);
    // Some tests make their checks only inside `use`. If Ctrl+M opened nothing, or another dialog,
    // they would pass without having checked anything but for this line.
    EXPECT_TRUE(shown);
    return edit->Text();
  }
  // The Insert button clicked; the dialog closes, accepted.
  static void Insert(CVariablesWindow& dialog) {
    // A click on a disabled button does nothing, so the state is checked first to show the cause
    // and not just a wrong result.
    EXPECT_TRUE(dialog.InsertButton()->isEnabled());
    QTest::mouseClick(dialog.InsertButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // Looks a field up by its Qt object name, such as "row", not by its label. Null if no field has
  // that name.
  static QLineEdit* Named(QWidget* dialog, const char* name) {
    return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
  }

  CWinQueryDocument* file = nullptr;
  // The window that WithDialog() works in. A test may point it at another file's window to see the
  // dialog from there.
  CHTMLWindow* window = nullptr;
};

// No category is chosen here, so this also shows that the dialog opens on the arguments, with
// Insert disabled until a name is typed.
TEST_F(VariablesWindowTest, ArgumentsNeedANameAndTakeTheirSource) {
  struct Case {
    const char* source;
    bool array;
    const char* tag;
  };
  // The case with the array box comes first on purpose for the check: the later two expect no
  // TYPE, so a box that stayed ticked from one dialog to the next would fail them.
  const Case cases[] = {
      {"Form field", true, "<@POSTARG customer TYPE=ARRAY>"},
      {"Either", false, "<@ARG customer>"},
      {"URL argument", false, "<@SEARCHARG customer>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    QString inserted = WithDialog([&](CVariablesWindow& dialog) {
      EXPECT_FALSE(dialog.InsertButton()->isEnabled());
      TypeInto(Named(&dialog, "argumentName"), QStringLiteral("customer"));
      Click(&dialog, QString::fromLatin1(c.source));
      if (c.array) Click(&dialog, QStringLiteral("Array of values"));
      Insert(dialog);
    });
    EXPECT_EQ(inserted.toStdString(), c.tag);
  }
}

TEST_F(VariablesWindowTest, VariablesComeFromAssignActionsAndTakeElementAndScope) {
  QString inserted = WithDialog([](CVariablesWindow& dialog) {
    Choose(dialog.CategoryList(), 1);
    // Four assigned names come down to two, in the order of their first use: the empty one is
    // dropped and the second total is merged with the first.
    ASSERT_EQ(dialog.VariableList()->count(), 2);
    EXPECT_EQ(dialog.VariableList()->itemText(0), QStringLiteral("total"));
    EXPECT_EQ(dialog.VariableList()->itemText(1), QStringLiteral("customer"));
    EXPECT_FALSE(dialog.InsertButton()->isEnabled());
    EXPECT_FALSE(Named(&dialog, "row")->isEnabled());

    Choose(dialog.VariableList(), 0);
    Click(&dialog, QStringLiteral("Array Element"));
    EXPECT_TRUE(Named(&dialog, "row")->isEnabled());
    // Only the row is given. The tag shows the open column as a star, which makes total[2,*].
    TypeInto(Named(&dialog, "row"), QStringLiteral("2"));
    Choose(dialog.findChild<QComboBox*>(QStringLiteral("scope")), 2);
    Insert(dialog);
  });
  EXPECT_EQ(inserted, QStringLiteral("<@VAR total[2,*] SCOPE=User>"));

  // A typed name stands as typed, even where it begins a listed one.
  for (const char* typed : {"count", "to", "Cust"}) {
    inserted = WithDialog([typed](CVariablesWindow& dialog) {
      Choose(dialog.CategoryList(), 1);
      // The text goes into the list's own line edit. "to" begins total and "Cust" begins customer
      // in another case, so a completion that filled in the rest would change the tag.
      TypeInto(dialog.VariableList()->lineEdit(), QString::fromLatin1(typed));
      Insert(dialog);
    });
    EXPECT_EQ(inserted.toStdString(), std::string("<@VAR ") + typed + ">");
  }
}

TEST_F(VariablesWindowTest, DatesTakeTheChosenPatternOrTheTypedOne) {
  EXPECT_EQ(WithDialog([](CVariablesWindow& dialog) {
              // Without a chosen or typed pattern the tag has no FORMAT part at all.
              Choose(dialog.CategoryList(), 2);
              Insert(dialog);
            }),
            QStringLiteral("<@CURRENTDATE>"));

  EXPECT_EQ(WithDialog([](CVariablesWindow& dialog) {
              Choose(dialog.CategoryList(), 2);
              Click(&dialog, QStringLiteral("Current time"));
              ASSERT_EQ(dialog.FormatList()->count(), 5);
              // An entry shows the pattern and a preview in brackets, but only the pattern, %H:%M,
              // may reach the tag.
              EXPECT_TRUE(dialog.FormatList()->itemText(4).startsWith(QStringLiteral("%H:%M (")));
              Choose(dialog.FormatList(), 4);
              Insert(dialog);
            }),
            QStringLiteral("<@CURRENTTIME FORMAT=\"%H:%M\">"));

  EXPECT_EQ(WithDialog([](CVariablesWindow& dialog) {
              Choose(dialog.CategoryList(), 2);
              Click(&dialog, QStringLiteral("Current timestamp"));
              EXPECT_EQ(dialog.FormatList()->count(), 12);
              QLineEdit* typed = dialog.FormatList()->lineEdit();
              typed->setFocus();
              // Selecting all first makes the typed pattern replace whatever the field holds.
              QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
              QTest::keyClicks(typed, QStringLiteral("%Y"));
              Insert(dialog);
            }),
            QStringLiteral("<@CURRENTTIMESTAMP FORMAT=\"%Y\">"));
}

TEST_F(VariablesWindowTest, TheFormatListShowsEveryEntryWhole) {
  WithDialog([](CVariablesWindow& dialog) {
    Choose(dialog.CategoryList(), 2);
    for (const char* kind : {"Current date", "Current time", "Current timestamp"}) {
      SCOPED_TRACE(kind);
      Click(&dialog, QString::fromLatin1(kind));
      QComboBox* formats = dialog.FormatList();
      // The list opened from the keyboard.
      formats->setFocus();
      QTest::keyClick(formats, Qt::Key_F4);
      QAbstractItemView* list = formats->view();
      // The open list is a top-level window of its own. Its width can be trusted only once it is
      // on the screen.
      ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
      for (int row = 0; row < formats->count(); ++row) {
        QModelIndex entry = list->model()->index(row, 0);
        // The size hint is the width that the entry needs. The viewport leaves out a scroll bar
        // that takes room, so an entry partly hidden by one fails as well.
        EXPECT_GE(list->viewport()->width(), list->sizeHintForIndex(entry).width())
            << formats->itemText(row).toStdString();
      }
      QTest::keyClick(list, Qt::Key_Escape);
      // Waits until the list is gone, so that the click on the next kind meets the dialog and not
      // an open popup.
      ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
    }
    Click(&dialog, QStringLiteral("Cancel"));
  });
}

TEST_F(VariablesWindowTest, RequestParametersAndActionResults) {
  EXPECT_EQ(WithDialog([](CVariablesWindow& dialog) {
              Choose(dialog.CategoryList(), 3);
              auto* parameters = dialog.findChild<QListWidget*>();
              ASSERT_NE(parameters, nullptr);
              test::ClickListItem(parameters, 3);
              Insert(dialog);
            }),
            QStringLiteral("<@CGIPARAM USER_AGENT>"));

  EXPECT_EQ(WithDialog([](CVariablesWindow& dialog) {
              Choose(dialog.CategoryList(), 4);
              ASSERT_EQ(dialog.ActionList()->count(), 3);  // Search1, Mail1, Script1
              EXPECT_FALSE(dialog.InsertButton()->isEnabled());
              // Insert stays disabled until an item number is typed. "x3" is no number, and the
              // tag then asks for item 1, neither x3 nor 3.
              TypeInto(dialog.ItemNumberEdit(), QStringLiteral("x3"));
              Insert(dialog);
            }),
            QStringLiteral("<@ACTIONRESULT Search1 1>"));
}

TEST_F(VariablesWindowTest, WithoutActionsNothingIsOfferedToPickFrom) {
  // A second file, that holds only an Insert: no variables, no action with results.
  CWinQueryDocument* other = NewFile();
  ASSERT_NE(other, nullptr);
  // WithDialog() now works in the second file. The first stays open with its variables and
  // actions, so the empty lists also show that a dialog offers only what its own file has.
  window =
      OpenResultsHtml(other, other->Tree().InsertNew(kInsert, "Insert1", other->Tree().Root(), 0));
  ASSERT_NE(window, nullptr);
  WithDialog([](CVariablesWindow& dialog) {
    EXPECT_EQ(dialog.VariableList()->count(), 0);
    Choose(dialog.CategoryList(), 4);
    EXPECT_FALSE(dialog.ActionList()->isEnabled());
    EXPECT_FALSE(dialog.ItemNumberEdit()->isEnabled());
    EXPECT_FALSE(dialog.InsertButton()->isEnabled());
    Click(&dialog, QStringLiteral("Cancel"));
  });
}

TEST(FormatChoicesTest, APatternThatCannotBePreviewedShiftsNoOther) {
  const char* const patterns[] = {"%H:%M:%S", "%Q", "%H:%M"};
  // A preview that fails for the middle pattern alone and answers "sample" for the others.
  auto preview = [](const std::string& pattern, const std::tm&,
                    std::string* error) -> std::optional<std::string> {
    if (pattern == "%Q") {
      *error = "FormatString failed";
      return std::nullopt;
    }
    return "sample";
  };
  std::vector<std::string> failures;
  std::vector<FormatChoice> choices = BuildFormatChoices(patterns, std::tm{}, &failures, preview);
  // Two of three patterns remain. The second choice must pair %H:%M with its own preview; counting
  // by the place in `patterns` would give it the failed one's.
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[1].pattern, "%H:%M");
  EXPECT_EQ(choices[1].label, "%H:%M (sample)");
  EXPECT_EQ(failures, std::vector<std::string>{"FormatString failed"});
}

TEST(FormatChoicesTest, EveryOfferedPatternPreviews) {
  std::tm moment{};
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 stand for December 2026. The hour 22
  // and the minute 5 show 24-hour time and the leading zero: 22:05.
  moment.tm_year = 126;
  moment.tm_mon = 11;
  moment.tm_mday = 28;
  moment.tm_hour = 22;
  moment.tm_min = 5;
  for (DateTimeKind kind : {DateTimeKind::kDate, DateTimeKind::kTime, DateTimeKind::kTimestamp}) {
    std::vector<std::string> failures;
    // No preview is passed, so the default one runs. Equal sizes mean that no pattern was dropped.
    EXPECT_EQ(BuildFormatChoices(DateTimePatterns(kind), moment, &failures).size(),
              DateTimePatterns(kind).size());
    EXPECT_TRUE(failures.empty());
  }
  EXPECT_EQ(PreviewDateTimeFormat("%Y-%m-%d %H:%M", moment), "2026-12-28 22:05");
}

TEST_F(VariablesWindowTest, CtrlMInsertsTheTagAtTheCursor) {
  CSmartTextEdit* edit = window->Edit();
  test::TypeText(edit, QStringLiteral("Hello !"));
  // Moves the cursor between the blank and the exclamation mark. WithDialog() can't be used here,
  // as it would empty the window first.
  QTest::keyClick(edit, Qt::Key_Left);
  test::CScriptedUi::Get().QueueDialog([](QDialog& shown) {
    auto* meta = dynamic_cast<CVariablesWindow*>(&shown);
    EXPECT_NE(meta, nullptr);
    if (meta == nullptr) return int{QDialog::Rejected};
    Choose(meta->CategoryList(), 3);
    QTest::mouseClick(meta->InsertButton(), Qt::LeftButton);
    return shown.result();
  });
  QTest::keyClick(edit, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(edit->Text(), QStringLiteral("Hello <@CGIPARAM USERNAME>!"));
}

// The same in a line of an action's editor, opened with Enter on the action's row.
TEST_F(VariablesWindowTest, CtrlMInALineOfAnActionEditorInsertsTheTagAtTheCursor) {
  CActionTreeModel& tree = file->Tree();
  CActionItem* item = tree.InsertNew(kActionFile, "File1", tree.Root(), 5);
  auto* actions = dynamic_cast<CActionsWindow*>(file->FirstView());
  ASSERT_NE(actions, nullptr);
  CActionTreeCtrl* rows = actions->Tree();
  Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                    rows->visualItemRect(rows->RowOf(item)).center());
  QTest::keyClick(rows, Qt::Key_Return);
  auto* editor = dynamic_cast<CFileActionWindow*>(item->EditorWindow());
  ASSERT_NE(editor, nullptr);
  QLineEdit* line = editor->FileEdit();
  // The line has to be a CSmartEdit: a plain QLineEdit opens no dialog on Ctrl+M.
  ASSERT_NE(dynamic_cast<CSmartEdit*>(line), nullptr);
  QTest::mouseClick(line, Qt::LeftButton);
  test::TypeText(line, QStringLiteral("Hello !"));
  QTest::keyClick(line, Qt::Key_Left);
  QStringList listed;
  test::CScriptedUi::Get().QueueDialog([&listed](QDialog& shown) {
    auto* meta = dynamic_cast<CVariablesWindow*>(&shown);
    EXPECT_NE(meta, nullptr);
    if (meta == nullptr) return int{QDialog::Rejected};
    // The editor's file is the one whose actions are offered.
    Choose(meta->CategoryList(), 4);
    for (int i = 0; i < meta->ActionList()->count(); ++i) listed << meta->ActionList()->itemText(i);
    // The visit to the actions must leave no trace: after the change back to the parameters the
    // tag is the same as in the HTML window.
    Choose(meta->CategoryList(), 3);
    QTest::mouseClick(meta->InsertButton(), Qt::LeftButton);
    return shown.result();
  });
  QTest::keyClick(line, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(line->text(), QStringLiteral("Hello <@CGIPARAM USERNAME>!"));
  // File1, which was just added, is not offered, and neither is Insert1.
  EXPECT_EQ(listed, (QStringList{"Search1", "Mail1", "Script1"}));
}

}  // namespace
}  // namespace velmo
