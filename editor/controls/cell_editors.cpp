/*
 * Runs the two editors that float over a grid cell, a line edit and a combo box, which are hidden
 * and shown again rather than created for each cell. Both keep the current text in a member beside
 * what the widget displays, so that a refused or abandoned change can be put back. What the user
 * types or picks updates that member first and is then reported to the parents as kContentChanged,
 * while a text set by the program raises no such message. Loss of the focus is reported as
 * kCellEditorKillFocus, but only from a visible editor.
 */
#include "editor/controls/cell_editors.h"

#include <QApplication>
#include <QFocusEvent>

#include "editor/controls/control_strings.h"
#include "editor/framework/messages.h"
#include "editor/framework/text_codec.h"

namespace velmo {
namespace {

// Only ASCII letters count, so an "é" is refused under name_rules.
bool IsLetter(QChar c) { return c.isLetter() && c.unicode() < 0x80; }
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

CHitsEditor::CHitsEditor(QWidget* parent) : CSmartEdit(parent) {
  hide();
  // textEdited comes from the user's editing alone, so the setText() calls here never run
  // CheckTyping() again.
  connect(this, &QLineEdit::textEdited, this, &CHitsEditor::CheckTyping);
}

void CHitsEditor::CreateEditor(QWidget* parent, const QRect& cell, const QString& text) {
  // setParent() hides a widget, so show() has to come after it.
  if (parentWidget() != parent) setParent(parent);
  accepted_ = text;
  setText(text);
  setGeometry(cell);
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
  selectAll();
}

void CHitsEditor::DestroyEditor() {
  // Hiding moves the focus away; the owner must not take that as the end of an edit.
  blockSignals(true);
  hide();
  blockSignals(false);
}

// Finds the first character that differs from accepted_ and checks from there to the end, the
// unchanged tail included. With name_rules, accepted "ab" and typed "a b", the check starts at 1,
// turns the blank into "_" and accepts "a_b". Cutting characters off the end leaves nothing to
// check.
void CHitsEditor::CheckTyping(const QString& typed) {
  if (typed == accepted_) return;
  qsizetype first = 0;
  while (first < typed.size() && first < accepted_.size() && typed[first] == accepted_[first])
    ++first;
  QString text = typed;
  bool refused = false;
  if (first < typed.size()) {
    for (qsizetype i = first; i < text.size() && !refused; ++i) {
      QChar c = text[i];
      if (name_rules) {
        if (c == QLatin1Char(' ')) {
          text[i] = QLatin1Char('_');
        } else if (IsDigit(c)) {
          refused = no_leading_digit && i == 0;
        } else {
          refused = !(IsLetter(c) || c == QLatin1Char('_'));
        }
      } else if (blanks_to_underscores && c == QLatin1Char(' ')) {
        text[i] = QLatin1Char('_');
      }
    }
  }
  // The limit bounds what typing adds: a text loaded longer than it may still be shortened.
  if (!refused && length_limit > 0) {
    // Counts encoded bytes, not characters. With a limit of 10 and a loaded text of 14 bytes,
    // deleting down to 13 passes, while typing up to 15 is refused.
    size_t bytes = EncodeText(text).size();
    refused = bytes > static_cast<size_t>(length_limit) && bytes > EncodeText(accepted_).size();
  }
  if (refused) {
    QApplication::beep();
    setText(accepted_);
    setCursorPosition(static_cast<int>(first));
    return;
  }
  if (text != typed) {
    // Blanks are replaced one for one, so the old cursor position still fits; setText() alone
    // would leave the cursor at the end.
    int cursor = cursorPosition();
    setText(text);
    setCursorPosition(cursor);
  }
  accepted_ = text;
  Widen();
  SendMessageToParents(this, {Msg::kContentChanged});
}

// Only ever grows the editor, and at most to 4 pixels past the parent's right edge: at x 150 in a
// parent 200 wide the limit is 54.
void CHitsEditor::Widen() {
  QWidget* parent = parentWidget();
  if (parent == nullptr) return;
  int needed = fontMetrics().horizontalAdvance(text()) + 12;
  needed = std::min(needed, parent->width() - x() + 4);
  if (needed > width()) resize(needed, height());
}

void CHitsEditor::focusOutEvent(QFocusEvent* event) {
  CSmartEdit::focusOutEvent(event);
  // When a focused widget is hidden, isVisible() is already false by the time the focus moves on,
  // so DestroyEditor() sends no message.
  if (isVisible()) SendMessageToParents(this, {Msg::kCellEditorKillFocus});
}

CHitsComboList::CHitsComboList(QWidget* parent) : CGreyItemsComboBox(parent) {
  hide();
  SubclassEdit();
  connect(SmartEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    current_text_ = text;
    SendMessageToParents(this, {Msg::kContentChanged});
  });
}

// Refills the list from choice_ids at each showing, which replaces what the edit displays but
// leaves current_text_ alone; SetText() therefore belongs after this call.
bool CHitsComboList::ShowEditor(bool show, bool editable, QRect cell, QWidget* grid) {
  if (choice_ids.empty()) return false;
  if (!show) {
    blockSignals(true);
    hide();
    blockSignals(false);
    if (grid != nullptr) grid->update();
    return true;
  }
  if (cell.isEmpty() || cell.width() < 30) return false;
  if (parentWidget() != grid) setParent(grid);
  lineEdit()->setReadOnly(!editable);
  clear();
  for (Str id : choice_ids) addItem(ControlString(id), 0);
  cell.setHeight(std::max(cell.height(), sizeHint().height()));
  setGeometry(cell.adjusted(0, 0, 2, 0));
  setMaxVisibleItems(static_cast<int>(choice_ids.size()));
  QComboBox::show();
  raise();
  return true;
}

// Stores the display text, so after SetText("swth") GetText() returns "Begins with". The edit text
// is set last because a change of index overwrites it; a text that is no choice gives index -1 and
// is still shown.
void CHitsComboList::SetText(const QString& text) {
  current_text_ = OperatorDisplayText(text);
  int index = findText(current_text_, Qt::MatchExactly);
  blockSignals(true);
  setCurrentIndex(index);
  setEditText(current_text_);
  blockSignals(false);
}

void CHitsComboList::OnItemChosen(int index) {
  if (index >= 0 && IsItemGrey(index)) {
    // With wparam 0 HandleMessage() runs no dialog and only puts current_text_ back into the list
    // and the edit.
    PostMessage(this, {Msg::kOpenMetaTagDialog, 0});
  } else if (index >= 0) {
    current_text_ = itemText(index);
    SendMessageToParents(this, {Msg::kContentChanged});
  }
  setEditText(current_text_);
}

long CHitsComboList::HandleMessage(const WindowMessage& message) {
  if (message.id != Msg::kOpenMetaTagDialog) return 0;
  if (message.wparam == 1) {
    // The dialog takes the focus; the grid must not end the edit meanwhile.
    dialog_open = true;
    std::optional<QString> tag = RunMetaTagDialog(this);
    dialog_open = false;
    if (tag && *tag != current_text_) {
      current_text_ = *tag;
      SendMessageToParents(this, {Msg::kContentChanged});
    }
  }
  // Reached with and without the dialog: a cancelled dialog returns no tag, and the previous text
  // is shown again.
  blockSignals(true);
  setCurrentIndex(findText(current_text_, Qt::MatchExactly));
  setEditText(current_text_);
  blockSignals(false);
  return 0;
}

void CHitsComboList::focusOutEvent(QFocusEvent* event) {
  CGreyItemsComboBox::focusOutEvent(event);
  if (isVisible() && !dialog_open) SendMessageToParents(this, {Msg::kCellEditorKillFocus});
}

}  // namespace velmo
