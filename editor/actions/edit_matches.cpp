/*
 * Carries search starts, selections and replacement text between a match, which counts bytes, and
 * an edit widget, which counts characters. A QLineEdit and a QPlainTextEdit each have their own
 * branch; another kind of widget gives a start of 0 and takes no replacement.
 */
#include "editor/actions/edit_matches.h"

#include <QLineEdit>
#include <QTextCursor>

#include "editor/common/editor_helpers.h"
#include "editor/controls/page_text.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/text_codec.h"
#include "model/find/text_match.h"

namespace velmo {

int SelectionStart(const CPageText& text) {
  QWidget* edit = text.Edit();
  if (auto* line = qobject_cast<QLineEdit*>(edit)) {
    return text.BytePosition(line->hasSelectedText() ? line->selectionStart()
                                                     : line->cursorPosition());
  }
  if (auto* multi = qobject_cast<QPlainTextEdit*>(edit)) {
    return text.BytePosition(multi->textCursor().selectionStart());
  }
  return 0;
}

void StartSearchIn(const CPageText& text, CActionMatch& match, int field, bool from_top) {
  // The index -1 says that the field is a single text and not a row of a grid.
  match.SetTextField(field, -1);
  match.SetMatch(from_top ? 0 : SelectionStart(text), 0);
}

void SelectMatchIn(CPageText& text, const CActionMatch& match) {
  text.Edit()->setFocus();
  text.SelectBytes(match.GetPosition(), match.GetLength());
}

void ReplaceIn(CPageText& text, const QString& new_field_text) {
  QWidget* edit = text.Edit();
  if (auto* line = qobject_cast<QLineEdit*>(edit)) {
    // Inserting over the selection keeps the line edit's undo history, which setText would clear.
    line->selectAll();
    line->insert(new_field_text);
    return;
  }
  if (auto* multi = qobject_cast<QPlainTextEdit*>(edit)) {
    std::string bytes = EncodeText(new_field_text);
    ConvertCRToCRLF(bytes);
    QTextCursor cursor = multi->textCursor();
    cursor.select(QTextCursor::Document);
    cursor.insertText(DecodeText(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }
}

}  // namespace velmo
