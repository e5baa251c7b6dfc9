/*
 * Checks the single-line and multi-line edits, their snippet placeholder, and dragging,
 * indentation, fonts and menus, together with the combo box with grey items and the custom column
 * dialog. Text reaches the edits through typed keys, the clipboard, direct calls or drop events
 * built by hand. The clipboard and the preferences file outlive a single edit, so each test puts
 * them into the state it needs before it reads them.
 */
#include "editor/controls/smart_edit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include "editor/common/preferences_file.h"
#include "editor/controls/cell_editors.h"
#include "editor/controls/custom_column_dialog.h"
#include "editor/controls/page_text.h"
#include "tests/editor/controls/control_fixture.h"
#include "tests/support/gui/input.h"

namespace velmo::test {
namespace {

using SmartEditTest = ControlTest;

// A single character that marks, in inserted text, where the replaced selection goes.
const QString kYen(kSelectionPlaceholder);

// The selection "abc" takes the place of the placeholder, and the clipboard is rewritten with the
// result, so a second paste would insert "<B>abc</B>" again. With nothing selected the placeholder
// simply disappears: "ab".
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

TEST_F(SmartEditTest, AMultiLineTextRefusedForItsBytesLeavesTheCaretWhereItWas) {
  CSmartTextEdit edit;
  // The limit is 6 bytes. "ab\rcd" takes 5, as its line break counts as one, so three more
  // characters do not fit.
  CPageText text(&edit, 6);
  text.Load("ab\rcd");
  QTextCursor caret = edit.textCursor();
  // Between c and d. A refused insertion that spans lines has to bring the caret back here, not to
  // the end or the start.
  caret.setPosition(4);
  edit.setTextCursor(caret);
  edit.insertPlainText(QStringLiteral("x\ny"));
  EXPECT_EQ(text.Bytes(), "ab\rcd");
  EXPECT_EQ(edit.textCursor().position(), 4);
}

TEST_F(SmartEditTest, PastedAndInsertedTextLeavesTheCaretAtItsFirstPlaceholder) {
  struct Case {
    QString inserted;
    int from, to;  // the selection before
    QString text;
    int caret;
  };
  // The expected caret counts from the start of the edit. In the first case one character stands
  // before the insertion and one before the placeholder: 1 + 1 = 2. In the second, "\r\n" counts
  // as one position: 1 + 3 + 1 = 5, and the later placeholder is removed without drawing the
  // caret. In the third, the selection fills the placeholder and the caret goes to the end, 3 + 2
  // + 4 = 9.
  const Case cases[] = {
      {"a" + kYen + "b", 1, 1, "xaby", 2},
      {"<p>\r\n" + kYen + "\r\n</p>" + kYen, 1, 1, "x<p>\n\n</p>y", 5},
      {"<b>" + kYen + "</b>", 0, 2, "<b>xy</b>", 9},  // after what went in
      {"plain", 1, 1, "xplainy", 6},
  };
  for (bool paste : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.inserted.toStdString() + (paste ? " pasted" : " inserted"));
      CSmartTextEdit text;
      text.SetText("xy");
      QTextCursor cursor = text.textCursor();
      cursor.setPosition(c.from);
      cursor.setPosition(c.to, QTextCursor::KeepAnchor);
      text.setTextCursor(cursor);
      CSmartEdit line;
      line.setText("xy");
      line.setSelection(c.from, c.to - c.from);
      if (paste) {
        QApplication::clipboard()->setText(c.inserted);
        text.Paste();
        // Set again because the paste before has rewritten the clipboard with its expanded text,
        // which no longer holds the placeholder.
        QApplication::clipboard()->setText(c.inserted);
        line.Paste();
      } else {
        text.ReplaceSelection(c.inserted);
        line.ReplaceSelection(c.inserted);
      }
      EXPECT_EQ(text.toPlainText(), c.text);
      EXPECT_EQ(text.textCursor().position(), c.caret);
      // The single-line edit is compared only where the result has no line break.
      if (!c.text.contains('\n')) {
        EXPECT_EQ(line.text(), c.text);
        EXPECT_EQ(line.cursorPosition(), c.caret);
      }
    }
  }
}

// The text put in for the placeholder contains a placeholder itself. Expanding the result a second
// time would put the selection in again, so both the edit and the clipboard must hold "as", the
// placeholder and "b".
TEST_F(SmartEditTest, PasteExpandsTheClipboardOnceEvenWhenTheSelectionHoldsAPlaceholder) {
  CSmartTextEdit edit;
  edit.SetText("s" + kYen);
  edit.selectAll();
  QApplication::clipboard()->setText("a" + kYen + "b");
  edit.Paste();
  EXPECT_EQ(edit.toPlainText(), "as" + kYen + "b");
  EXPECT_EQ(QApplication::clipboard()->text(), "as" + kYen + "b");
}

// Searching again from the start of the inserted text would find the same placeholder over and
// over and not end. The return value tells whether there was one to expand.
TEST_F(SmartEditTest, PlaceholderScanGoesOnAfterTheInsertedSelection) {
  QString text = kYen + "-" + kYen;
  EXPECT_TRUE(ExpandSelectionPlaceholder(text, kYen + "s"));
  EXPECT_EQ(text, kYen + "s-" + kYen + "s");
  QString none = "plain";
  EXPECT_FALSE(ExpandSelectionPlaceholder(none, "s"));
}

// Ctrl+M runs the application's Insert Meta Tag dialog: InsertMetaTagCommandTest shows it with
// the editor started.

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
  // Moves only this copy of the cursor; the edit keeps "two" selected, since setTextCursor() is
  // not called again.
  cursor.setPosition(5);
  QPoint inside = edit.cursorRect(cursor).center();
  QMimeData data;
  data.setText("2");
  // The events are sent in the order of a real drag, the enter before the drop.
  QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit.viewport(), &enter);
  QDropEvent drop(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit.viewport(), &drop);
  EXPECT_EQ(edit.toPlainText(), "one 2 three");
}

// An edit whose selection can be handed out as a drag of it does.
class DraggingEdit : public CSmartTextEdit {
 public:
  using CSmartTextEdit::createMimeDataFromSelection;
};

// Drops the data on the edit at the character position, as the drag's end does; answers whether
// the drop was taken, and with which action.
Qt::DropAction DropAt(CSmartTextEdit& edit, int position, const QMimeData& data,
                      Qt::KeyboardModifiers keys = Qt::NoModifier) {
  // Works on a copy, so finding the position does not disturb the selection that is being dragged.
  QTextCursor cursor = edit.textCursor();
  cursor.setPosition(position);
  QPoint at = edit.cursorRect(cursor).center();
  // Offers both copying and moving, which leaves the choice to the edit and the keys held.
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, keys);
  QApplication::sendEvent(edit.viewport(), &enter);
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, keys);
  QApplication::sendEvent(edit.viewport(), &drop);
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

TEST_F(SmartEditTest, ItsOwnSelectionDraggedWithinTheEditMovesOrWithCtrlCopies) {
  struct Case {
    QString text;
    int from, to;  // the dragged selection
    int drop;
    Qt::KeyboardModifiers keys;
    QString result;  // empty: the drop is refused and nothing changes
    int selected;    // where the dragged text is selected afterwards
  };
  // Moving "one " from 0 to 13 first takes out 4 characters, so the text lands at 13 - 4 = 9.
  // Moving towards the start needs no such shift, and a copy stays at the drop position, 13. A
  // drop inside the selection is refused, with Ctrl too, and so is a move to its own end.
  const Case cases[] = {
      {"one two three", 0, 4, 13, Qt::NoModifier, "two threeone ", 9},
      {"one two three", 0, 4, 8, Qt::NoModifier, "two one three", 4},
      {"one two three", 8, 13, 0, Qt::NoModifier, "threeone two ", 0},
      {"one two three", 0, 4, 2, Qt::NoModifier, "", 0},
      {"one two three", 0, 4, 4, Qt::NoModifier, "", 0},
      {"one two three", 0, 4, 13, Qt::ControlModifier, "one two threeone ", 13},
      {"one two three", 0, 4, 2, Qt::ControlModifier, "", 0},
      // a snippet's placeholder is text like any other here, as are line breaks
      {"a" + kYen + "b\ncd", 0, 3, 6, Qt::NoModifier, "\ncda" + kYen + "b", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " to " + std::to_string(c.drop));
    DraggingEdit edit;
    edit.resize(300, 100);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    edit.setPlainText(c.text);
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(c.from);
    cursor.setPosition(c.to, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    // The data has to come from this very edit, as that is how a drop of its own selection differs
    // from foreign text.
    std::unique_ptr<QMimeData> data(edit.createMimeDataFromSelection());
    Qt::DropAction action = DropAt(edit, c.drop, *data, c.keys);
    if (c.result.isEmpty()) {
      EXPECT_EQ(action, Qt::IgnoreAction);
      EXPECT_EQ(edit.toPlainText(), c.text);
      continue;
    }
    // The action reported back must match what was done, as the source of a drag acts on it.
    EXPECT_EQ(action, c.keys & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction);
    EXPECT_EQ(edit.toPlainText(), c.result);
    EXPECT_EQ(edit.textCursor().selectionStart(), c.selected);
    EXPECT_EQ(edit.textCursor().selectionEnd(), c.selected + c.to - c.from);
    // One Undo puts the text back as it was; moved text is selected at its old place.
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.toPlainText(), c.text);
    if (!(c.keys & Qt::ControlModifier)) {
      EXPECT_EQ(edit.textCursor().selectionStart(), c.from);
      EXPECT_EQ(edit.textCursor().selectionEnd(), c.to);
    }
  }
}

TEST_F(SmartEditTest, SelectionDataOfAnotherEditIsDroppedLikeAnyText) {
  DraggingEdit source, target;
  source.setPlainText("abc");
  source.selectAll();
  target.resize(300, 100);
  target.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
  target.setPlainText("xy");
  QTextCursor cursor = target.textCursor();
  cursor.setPosition(1, QTextCursor::KeepAnchor);
  target.setTextCursor(cursor);
  // The target has handed out data of its own selection before.
  std::unique_ptr<QMimeData> own(target.createMimeDataFromSelection());
  std::unique_ptr<QMimeData> data(source.createMimeDataFromSelection());
  // The target has "x" selected and has made data for it, yet this drop must not move that "x".
  // The foreign "abc" goes in at position 2, and "xy" stays whole.
  EXPECT_NE(DropAt(target, 2, *data), Qt::IgnoreAction);
  EXPECT_EQ(target.toPlainText(), "xyabc");
}

TEST_F(SmartEditTest, TabAndAutoIndentWhenAsked) {
  CSmartTextEdit edit;
  edit.tab_inserts_tab = true;
  edit.auto_indent = true;
  QTest::keyClick(&edit, Qt::Key_Tab);
  QTest::keyClicks(&edit, "if");
  // Return repeats the leading tab of the line just left, so "x" starts under "if".
  QTest::keyClick(&edit, Qt::Key_Return);
  QTest::keyClicks(&edit, "x");
  EXPECT_EQ(edit.toPlainText(), "\tif\n\tx");
  // Text() gives line breaks as "\r\n", where toPlainText() gives "\n".
  EXPECT_EQ(edit.Text(), "\tif\r\n\tx");
}

TEST_F(SmartEditTest, EditorFontComesFromThePreferencesAndShortRecordsAreAbsent) {
  // Builds a font record of the given length: the face in the first 62 bytes, padded with zeros,
  // then the size in two bytes, the low one first. A record shorter than 64 bytes gets no size.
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
  // A size of 16 leaves the edit's font as it was, while a short record gives size 8, the same as
  // no record at all. The 62 letters fill the face field completely, so reading must stop at its
  // end. "Fraktur" is split in two literals because the hex escape would otherwise take in the "b"
  // that follows.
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
    // Clears what the case before has written, so that a missing record is really missing.
    ResetUserState();
    {
      CPreferencesFile file;
      ASSERT_TRUE(file.Open());
      if (c.present) ASSERT_TRUE(file.AppendBlob("FntP"_cc, c.payload));
      ASSERT_TRUE(file.AppendDword("TabS"_cc, 0));
      // The records have to be written and the file closed before LoadEditorPreferences() reads
      // them.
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
    // The stored tab size is 0 in each case, and the edit uses 4 instead.
    EXPECT_EQ(edit.TabSize(), 4);
  }
}

TEST_F(SmartEditTest, GreyItemsCannotBeChosen) {
  Recorder window;
  auto* combo = new CGreyItemsComboBox(&window);
  for (const char* text : {"=", "Contains", "<"}) combo->addItem(text);
  EXPECT_EQ(combo->SetItemGrey("Contains", true), 1);
  // A text that is not in the list is answered with -1.
  EXPECT_EQ(combo->SetItemGrey("missing", true), -1);
  window.show();
  combo->setFocus();
  // Chosen with the keys: the last item, then the grey one above it, which gives way.
  QTest::keyClick(combo, Qt::Key_End);
  EXPECT_EQ(combo->currentIndex(), 2);
  QTest::keyClick(combo, Qt::Key_Up);
  EXPECT_EQ(combo->currentIndex(), 2);
  QApplication::processEvents();
  // Only the End key made a choice; stepping onto the grey item and back sends no message.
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
  // The button follows the text both ways: emptying the edit disables OK again.
  QTest::keyClick(dialog.Edit(), Qt::Key_Delete);
  EXPECT_FALSE(ok->isEnabled());
}

TEST_F(SmartEditTest, ContextMenuCarriesTheEditCommands) {
  CSmartEdit edit;
  edit.setText("abc");
  edit.offer_expression_as_above = true;
  edit.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
  // An empty clipboard makes Paste unavailable. Undo is off because setText() clears the history,
  // and Cut, Copy and Delete are off because nothing is selected yet.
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
  // The two optional entries are gone, so 8 - 2 = 6 remain. The text is still selected from the
  // first menu, which is why Delete empties the edit.
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_TRUE(entries[1].enabled);  // Cut, with the text selected
  EXPECT_EQ(edit.text(), "");
}

}  // namespace
}  // namespace velmo::test
