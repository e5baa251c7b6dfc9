#include "editor/controls/smart_edit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include "editor/common/preferences_file.h"
#include "editor/controls/cell_editors.h"
#include "editor/controls/custom_column_dialog.h"
#include "tests/editor/controls/control_fixture.h"
#include "tests/support/gui/input.h"

namespace velmo::test {
namespace {

using SmartEditTest = ControlTest;

const QString kYen(kSelectionPlaceholder);

TEST_F(SmartEditTest, PasteExpandsThePlaceholderAndLeavesTheExpandedTextOnTheClipboard) {
  CSmartEdit edit;
  edit.setText("xxabcxx");
  edit.setSelection(2, 3);
  QApplication::clipboard()->setText("<B>" + kYen + "</B>");
  edit.Paste();
  EXPECT_EQ(edit.text(), "xx<B>abc</B>xx");
  EXPECT_EQ(QApplication::clipboard()->text(), "<B>abc</B>");

  CSmartTextEdit text;
  QApplication::clipboard()->setText("a" + kYen + "b");
  text.Paste();
  EXPECT_EQ(text.toPlainText(), "ab");
}

TEST_F(SmartEditTest, PlaceholderScanGoesOnAfterTheInsertedSelection) {
  QString text = kYen + "-" + kYen;
  EXPECT_TRUE(ExpandSelectionPlaceholder(text, kYen + "s"));
  EXPECT_EQ(text, kYen + "s-" + kYen + "s");
  QString none = "plain";
  EXPECT_FALSE(ExpandSelectionPlaceholder(none, "s"));
}

TEST_F(SmartEditTest, InsertMetaTagTakesTheDialogsTag) {
  Recorder window;
  auto* edit = new CSmartEdit(&window);
  SetMetaTagDialogRunner([](QWidget*) { return std::optional<QString>("<@VAR x>"); });
  edit->setText("ab");
  edit->setCursorPosition(1);
  edit->RunCommand(Command::kEditInsertMetaTag);
  EXPECT_EQ(edit->text(), "a<@VAR x>b");
  EXPECT_EQ(window.Count(Msg::kContentChanged), 1);
  SetMetaTagDialogRunner(nullptr);
  edit->RunCommand(Command::kEditInsertMetaTag);
  EXPECT_EQ(edit->text(), "a<@VAR x>b");
}

TEST_F(SmartEditTest, TextDroppedInsideTheSelectionReplacesIt) {
  CSmartTextEdit edit;
  edit.resize(300, 100);
  edit.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
  edit.setPlainText("one two three");
  QTextCursor cursor = edit.textCursor();
  cursor.setPosition(4);
  cursor.setPosition(7, QTextCursor::KeepAnchor);
  edit.setTextCursor(cursor);
  cursor.setPosition(5);
  QPoint inside = edit.cursorRect(cursor).center();
  QMimeData data;
  data.setText("2");
  QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit.viewport(), &enter);
  QDropEvent drop(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit.viewport(), &drop);
  EXPECT_EQ(edit.toPlainText(), "one 2 three");
}

TEST_F(SmartEditTest, TabAndAutoIndentWhenAsked) {
  CSmartTextEdit edit;
  edit.tab_inserts_tab = true;
  edit.auto_indent = true;
  QTest::keyClick(&edit, Qt::Key_Tab);
  QTest::keyClicks(&edit, "if");
  QTest::keyClick(&edit, Qt::Key_Return);
  QTest::keyClicks(&edit, "x");
  EXPECT_EQ(edit.toPlainText(), "\tif\n\tx");
  EXPECT_EQ(edit.Text(), "\tif\r\n\tx");
}

TEST_F(SmartEditTest, EditorFontComesFromThePreferencesAndShortRecordsAreAbsent) {
  auto font_record = [](const std::string& face, int size, size_t length) {
    std::string payload(length, '\0');
    std::copy(face.begin(), face.end(), payload.begin());
    if (length >= 64) {
      payload[62] = char(size & 0xFF);
      payload[63] = char(size >> 8);
    }
    return payload;
  };
  struct Case {
    std::string payload;
    bool present;
    int expected_size;
    QString family;  // empty: not checked
  };
  for (const Case& c :
       {Case{font_record("Serif", 12, 64), true, 12, "Serif"},
        Case{font_record("Serif", 16, 64), true, -1},  // out of range: kept
        Case{font_record("Serif", 12, 40), true, 8},   // short: absent
        Case{{}, false, 8},
        // the face as the Preferences dialog writes it, and a face field without its NUL
        Case{font_record("Fraktur \xc3\x9c"
                         "bung",
                         10, 64),
             true, 10, QString::fromUtf8("Fraktur Übung")},
        Case{font_record(std::string(62, 'F'), 9, 64), true, 9, QString(62, 'F')}}) {
    ResetUserState();
    {
      CPreferencesFile file;
      ASSERT_TRUE(file.Open());
      if (c.present) ASSERT_TRUE(file.AppendBlob("FntP"_cc, c.payload));
      ASSERT_TRUE(file.AppendDword("TabS"_cc, 0));
      file.CloseFile();
    }
    CSmartTextEdit edit;
    QFont before = edit.font();
    edit.tab_stops_from_preferences = true;
    edit.LoadEditorPreferences();
    if (c.expected_size < 0) {
      EXPECT_EQ(edit.font(), before);
    } else {
      EXPECT_EQ(edit.font().pointSize(), c.expected_size);
    }
    if (!c.family.isEmpty()) EXPECT_EQ(edit.font().family(), c.family);
    EXPECT_EQ(edit.TabSize(), 4);
  }
}

TEST_F(SmartEditTest, GreyItemsCannotBeChosen) {
  Recorder window;
  auto* combo = new CGreyItemsComboBox(&window);
  for (const char* text : {"=", "Contains", "<"}) combo->addItem(text);
  EXPECT_EQ(combo->SetItemGrey("Contains", true), 1);
  EXPECT_EQ(combo->SetItemGrey("missing", true), -1);
  combo->setCurrentIndex(2);
  emit combo->activated(2);
  combo->setCurrentIndex(1);
  emit combo->activated(1);
  EXPECT_EQ(combo->currentIndex(), 2);
  QApplication::processEvents();
  EXPECT_EQ(window.Count(Msg::kComboItemChosen), 1);
}

TEST_F(SmartEditTest, CustomColumnDialogNeedsAText) {
  CCustomColumnTextDlg dialog;
  auto* ok = FindButton(&dialog, "OK");
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(ok->isEnabled());
  QTest::keyClicks(dialog.Edit(), "a + b");
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_EQ(dialog.GetText(), "a + b");
  dialog.Edit()->selectAll();
  QTest::keyClick(dialog.Edit(), Qt::Key_Delete);
  EXPECT_FALSE(ok->isEnabled());
}

TEST_F(SmartEditTest, ContextMenuCarriesTheEditCommands) {
  CSmartEdit edit;
  edit.setText("abc");
  edit.offer_expression_as_above = true;
  edit.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
  QApplication::clipboard()->clear();
  std::vector<MenuEntry> entries = RunContextMenu(&edit, {5, 5}, Command::kEditSelectAll);
  EXPECT_EQ(entries, (std::vector<MenuEntry>{{Command::kEditUndo, false},
                                             {Command::kEditCut, false},
                                             {Command::kEditCopy, false},
                                             {Command::kEditPaste, false},
                                             {Command::kEditDelete, false},
                                             {Command::kEditSelectAll, true},
                                             {Command::kEditInsertMetaTag, true},
                                             {Command::kEditInsertExpressionAsAbove, false}}));
  EXPECT_EQ(edit.selectedText(), "abc");

  edit.no_meta_tag_command = true;
  edit.offer_expression_as_above = false;
  entries = RunContextMenu(&edit, {5, 5}, Command::kEditDelete);
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_TRUE(entries[1].enabled);  // Cut, with the text selected
  EXPECT_EQ(edit.text(), "");
}

}  // namespace
}  // namespace velmo::test
