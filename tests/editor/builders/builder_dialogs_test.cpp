/*
 * Drives the builders' dialogs with simulated clicks and key presses and checks what ends up in
 * the caller's values. A test makes a values object, builds a dialog on it, works the widgets and
 * reads the object back after OK or Cancel, since the dialogs hold their edits back until OK. The
 * scripted UI answers the questions a dialog asks, so an answer has to be queued before the click
 * or key that raises the question. The dialogs work on objects owned by the test, which are
 * declared first and so outlive them.
 */
#include "editor/builders/builder_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <functional>

#include "editor/builders/builder_display_options.h"
#include "editor/controls/owner_drawn_list_boxes.h"
#include "editor/controls/page_text.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

class BuilderDialogsTest : public testing::Test {
 protected:
  void SetUp() override { ResetUserState(); }
  // Scripted input left over fails the test here, so a confirmation that no longer appears is
  // noticed even when the test's own checks pass.
  void TearDown() override { EXPECT_TRUE(CScriptedUi::Get().Done()); }
};

// Shows a dialog as its command does, so that it takes the user's clicks and keys.
void Show(QDialog& dialog) {
  dialog.show();
  // Clicks sent before the window is exposed could miss it. The assertion ends this helper alone;
  // the calling test goes on.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}
void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
// OK, clicked in the dialog shown again.
void Accept(QDialog& dialog) {
  Show(dialog);
  EXPECT_TRUE(ClickButton(&dialog, QStringLiteral("OK")));
}
// Replaces an edit's text from the keyboard.
void Retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  // With everything selected, one Delete empties the edit whatever it held, so an empty `text`
  // leaves the edit empty. The tests below clear fields that way.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  TypeText(edit, text);
}

// `i` must be in range and the object a CFieldValue, because the result of the cast is
// dereferenced at once.
const CFieldValue& At(const CObList& values, uint32_t i) {
  return *dynamic_cast<const CFieldValue*>(values.GetObjectAt(i));
}

TEST_F(BuilderDialogsTest, ListWizardEditsCopiesAndWritesThemOnlyOnOk) {
  CObList values;
  CListWizardDlg empty(values);
  Show(empty);
  // A dialog opened on an empty list keeps OK disabled until the first item is added.
  EXPECT_FALSE(empty.ok->isEnabled());
  Click(empty.add);
  EXPECT_TRUE(empty.ok->isEnabled());
  EXPECT_EQ(empty.name->text(), QStringLiteral("Untitled"));
  EXPECT_EQ(empty.value->text(), QStringLiteral("Untitled"));
  // The added item is the current one, so these edits change it without a click in the list.
  Retype(empty.name, QStringLiteral("New York"));
  Retype(empty.value, QStringLiteral("NY"));
  ClickIndicator(empty.selected);
  Click(empty.add);
  ClickIndicator(empty.selected);
  ASSERT_TRUE(ClickButton(&empty, QStringLiteral("Cancel")));
  EXPECT_EQ(values.GetCount(), 0u);  // Cancel changes nothing

  values.AppendObject(std::make_unique<CFieldValue>("Boston", "BOS", 1));
  values.AppendObject(std::make_unique<CFieldValue>("Chicago", "CHI", 0));
  CListWizardDlg dialog(values);
  Show(dialog);
  EXPECT_EQ(dialog.list->count(), 2);
  // Selecting the second clears the first: at most one item starts selected.
  ClickListItem(dialog.list, 1);
  ClickIndicator(dialog.selected);
  Click(dialog.add);
  Retype(dialog.name, QStringLiteral("Denver"));
  Click(dialog.ok);
  ASSERT_EQ(values.GetCount(), 3u);
  // Boston came in with flag 1 and Chicago with 0; the click on the indicator swapped them, and OK
  // wrote both back.
  EXPECT_EQ(At(values, 0).selected, 0);
  EXPECT_EQ(At(values, 1).selected, 1);
  EXPECT_EQ(At(values, 2).name, "Denver");

  // Thirty characters are cut to 25 plus three dots. The value then gets dots too, although it is
  // one character long; the short pair below gets none.
  CFieldValue longer(std::string(30, 'n'), "v");
  EXPECT_EQ(CListWizardDlg::FormatItem(longer),
            QString(25, QLatin1Char('n')) + QStringLiteral("...\tv..."));
  EXPECT_EQ(CListWizardDlg::FormatItem(CFieldValue("a", "b")), QStringLiteral("a\tb"));
}

TEST_F(BuilderDialogsTest, ListWizardAsksBeforeDeleting) {
  CObList values;
  values.AppendObject(std::make_unique<CFieldValue>("a", "1"));
  CListWizardDlg dialog(values);
  Show(dialog);
  ClickListItem(dialog.list, 0);
  CScriptedUi::Get().QueueAnswer(Answer::kNo);
  Click(dialog.remove);
  EXPECT_EQ(dialog.list->count(), 1);
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  // The item is still current after No, so this second click needs no new selection.
  Click(dialog.remove);
  EXPECT_EQ(dialog.list->count(), 0);
  // OK works on a list emptied by deleting, unlike one that was empty when the dialog opened.
  Click(dialog.ok);
  EXPECT_EQ(values.GetCount(), 0u);
}

TEST_F(BuilderDialogsTest, TheDeleteKeyInTheListWizardDeletesItsItems) {
  CObList values;
  values.AppendObject(std::make_unique<CFieldValue>("a", "1"));
  values.AppendObject(std::make_unique<CFieldValue>("b", "2"));
  QWidget behind;
  CListWizardDlg dialog(values, &behind);
  dialog.show();
  dialog.activateWindow();
  // Waits for activation, not just exposure as Show does, since keyboard focus and shortcuts in Qt
  // depend on the active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  ClickListItem(dialog.list, 0);
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  QTest::keyClick(dialog.list, Qt::Key_Delete);
  // Has to stop the test on failure, because the next line dereferences item 0.
  ASSERT_EQ(dialog.list->count(), 1);
  EXPECT_EQ(dialog.list->item(0)->text(), QStringLiteral("b\t2"));
  Click(dialog.ok);
  EXPECT_EQ(values.GetCount(), 1u);
}

// Each edit of the builders that fills a field of a fixed record, with the text it stores.
struct RecordEdit {
  const char* name;
  QLineEdit* edit;
  // Presses OK where the edit's dialog needs it, then reads the field from the object behind it.
  std::function<std::string()> stored;
  // Includes one byte that text cannot fill: 128 leaves room for 127.
  size_t field_bytes;
};

TEST_F(BuilderDialogsTest, TypingStopsAtTheBytesOfTheRecordField) {
  CObList values;
  CListWizardDlg list(values);
  Show(list);
  // The name and value edits need a current item to write to, and `item` below reads index 0 of
  // `values`.
  Click(list.add);
  CTextOptions text;
  CEditWizardDlg edit(text, false);
  CCheckboxValues box;
  CCheckboxWizardDlg check(box);
  CPageFormat format;
  CPageFormatDlg page(format);
  QWidget options_page;
  auto* form = new QFormLayout(&options_page);
  CPageText* title = AddTitleEdit(form, &options_page);
  TDisplayOptions image(&options_page, form, true);
  TDisplayOptions number(&options_page, form, true);
  TColumnInfo image_column("t", "c", 10, "char"_cc, 0);
  image_column.display_format = kShowImageFile;
  TColumnInfo number_column("t", "n", 10, "long"_cc, 0);
  number_column.value_format = "ncom"_cc;
  image.Connect(
      &options_page, [&] { return &image_column; }, [] {});
  number.Connect(
      &options_page, [&] { return &number_column; }, [] {});
  image.Load(&image_column);
  number.Load(&number_column);
  // Makes a reader for one member. It looks the item up on each call instead of keeping a pointer,
  // so it sees whatever object the list holds after OK.
  auto item = [&values](auto member) {
    return [&values, member] {
      return dynamic_cast<const CFieldValue*>(values.GetObjectAt(0))->*member;
    };
  };
  // The dialog entries press OK before reading. The title and the two display options are read
  // straight after typing, so for them the text must arrive without any OK.
  const RecordEdit edits[] = {
      {"item name", list.name,
       [&] {
         Accept(list);
         return item(&CFieldValue::name)();
       },
       128},
      {"item value", list.value,
       [&] {
         Accept(list);
         return item(&CFieldValue::value)();
       },
       128},
      {"default value", edit.default_value,
       [&] {
         Accept(edit);
         return text.default_text;
       },
       128},
      {"checked value", check.checked_value,
       [&] {
         Accept(check);
         return box.checked_value;
       },
       128},
      {"border", page.border->lineEdit(),
       [&] {
         Accept(page);
         return format.border;
       },
       128},
      {"background", page.background->lineEdit(),
       [&] {
         Accept(page);
         return format.background_color;
       },
       128},
      {"title", static_cast<QLineEdit*>(title->Edit()), [&] { return title->Bytes(); }, 128},
      {"image path", image.image_path, [&] { return image_column.image_path; }, 128},
      {"decimals", number.decimals, [&] { return number_column.decimals; }, 32},
  };
  // One, two and three bytes a character: what is stored is whole characters, as many as fit.
  for (const QString& character :
       {QStringLiteral("x"), QStringLiteral("\u00e9"), QStringLiteral("\u20ac")}) {
    const std::string bytes = character.toStdString();
    for (const RecordEdit& field : edits) {
      SCOPED_TRACE(std::string(field.name) + " typing " + bytes);
      // An earlier OK closed the dialog this edit sits in, so its window is shown again before
      // typing.
      field.edit->window()->show();
      field.edit->selectAll();
      QTest::keyClick(field.edit, Qt::Key_Delete);
      TypeText(field.edit, QString(200, character.front()));
      // For 128 bytes this gives 127 of the one-byte character, 63 of the two-byte one (126 bytes)
      // and 42 of the three-byte one (126 bytes). For 32 bytes it gives 31, 15 and 10 characters.
      std::string expected;
      while (expected.size() + bytes.size() < field.field_bytes) expected += bytes;
      EXPECT_EQ(field.stored(), expected);
    }
  }
}

TEST_F(BuilderDialogsTest, LoadedTextsAreNeitherCutNorReencoded) {
  const std::string longer(200, 'a');
  const std::string windows_1252 = "Caf\xE9";  // not UTF-8: kept as the file has it
  CObList values;
  values.AppendObject(std::make_unique<CFieldValue>(longer, windows_1252));
  CTextOptions text;
  text.default_text = longer;
  CCheckboxValues box;
  box.checked_value = windows_1252;
  CPageFormat format;
  format.border_color = longer;

  CListWizardDlg list(values);
  Show(list);
  ClickListItem(list.list, 0);
  EXPECT_EQ(list.name->text().size(), 200);
  // The byte E9 is displayed as its Windows-1252 letter, yet saving must give back E9 and not the
  // two bytes of UTF-8.
  EXPECT_EQ(list.value->text(), QStringLiteral("Caf\u00e9"));
  CEditWizardDlg edit(text, false);
  CCheckboxWizardDlg check(box);
  CPageFormatDlg page(format);
  EXPECT_EQ(page.border_color->currentText().size(), 200);
  // Typing more into an over-long text is refused; the text stays whole.
  edit.default_value->end(false);
  // The cursor stands at the end with nothing selected; a selection would be replaced by the key
  // and make room for it.
  QTest::keyClicks(edit.default_value, QStringLiteral("b"));
  EXPECT_EQ(edit.default_value->text().size(), 200);
  // OK on untouched texts writes back the loaded bytes, though 200 is past the 127 that typing
  // allows.
  Accept(list);
  Accept(edit);
  Accept(check);
  Accept(page);
  const auto* item = dynamic_cast<const CFieldValue*>(values.GetObjectAt(0));
  EXPECT_EQ(item->name, longer);
  EXPECT_EQ(item->value, windows_1252);
  EXPECT_EQ(text.default_text, longer);
  EXPECT_EQ(box.checked_value, windows_1252);
  EXPECT_EQ(format.border_color, longer);
}

TEST_F(BuilderDialogsTest, TextCheckBoxPageAndButtonDialogsWriteOnOk) {
  CTextOptions text;
  CEditWizardDlg edit(text, false);
  Show(edit);
  // Width 1 to 500, height 1 to 100: a digit more is not taken.
  auto type_number = [](QSpinBox* box, const char* digits) {
    box->setFocus();
    // Selects the number in the box, so that the first digit replaces it instead of joining it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QLatin1String(digits));
  };
  type_number(edit.width, "501");
  // 5 and 0 give 50; a further 1 would make 501, past the maximum, so that key is refused and 50
  // stays.
  EXPECT_EQ(edit.width->value(), 50);
  type_number(edit.width, "500");
  EXPECT_FALSE(edit.height->isEnabled());
  // Scrolling makes the field multi-line: the height can now be set and the maximum length cannot.
  ClickIndicator(edit.scrolling);
  EXPECT_TRUE(edit.height->isEnabled());
  EXPECT_FALSE(edit.max_length->isEnabled());
  type_number(edit.height, "101");
  EXPECT_EQ(edit.height->value(), 10);
  type_number(edit.height, "100");
  Retype(edit.default_value, QStringLiteral("Boston"));
  ASSERT_TRUE(ClickButton(&edit, QStringLiteral("OK")));
  EXPECT_EQ(text.GetSize(), 500);
  EXPECT_EQ(text.GetRows(), 100);
  EXPECT_EQ(text.multi_line, 1);
  EXPECT_EQ(text.default_text, "Boston");

  CCheckboxValues box;
  CCheckboxWizardDlg check(box);
  Show(check);
  Retype(check.checked_value, QString());
  // OK is disabled while the checked value is empty and works again after one character.
  EXPECT_FALSE(check.ok->isEnabled());
  TypeText(check.checked_value, QStringLiteral("Y"));
  ClickIndicator(check.initially_checked);
  Click(check.ok);
  EXPECT_EQ(box.checked_value, "Y");
  EXPECT_EQ(box.checked_by_default, 1);

  CPageFormat format;
  format.border.clear();
  CPageFormatDlg page(format);
  Show(page);
  // An empty border is shown as "none", and OK stores that word although the box was not touched.
  EXPECT_EQ(page.border->currentText(), QStringLiteral("none"));
  Retype(page.background->lineEdit(), QStringLiteral("#ffeedd"));
  ASSERT_TRUE(ClickButton(&page, QStringLiteral("OK")));
  EXPECT_EQ(format.border, "none");
  EXPECT_EQ(format.background_color, "#ffeedd");

  THtmlButton find{"&Find:", "Find", THtmlButton::kSearch};
  THtmlButton reset{"&Reset Values:", "Reset Values", THtmlButton::kReset};
  // The dialog takes pointers and changes the two buttons in place; `captions` follows the order
  // given here.
  CButtonTitlesDlg titles({&find, &reset});
  Show(titles);
  Retype(titles.captions[0], QStringLiteral("Search"));
  Retype(titles.captions[1], QString());  // an emptied caption keeps the old one
  ASSERT_TRUE(ClickButton(&titles, QStringLiteral("OK")));
  EXPECT_EQ(find.caption, "Search");
  EXPECT_EQ(reset.caption, "Reset Values");
}

}  // namespace
}  // namespace velmo::test
