#pragma once

#include <QString>

namespace velmo {

class CActionMatch;
class CPageText;

// Find and Replace in an edit that shows one text field of an action.
// The byte position in the field where the edit's selection starts.
int SelectionStart(const CPageText& text);
// Where a search of the field begins: the start, or the edit's selection.
void StartSearchIn(const CPageText& text, CActionMatch& match, int field, bool from_top);
void SelectMatchIn(CPageText& text, const CActionMatch& match);
// Puts the field's whole new text into the edit as one undoable change.
void ReplaceIn(CPageText& text, const QString& new_field_text);

}  // namespace velmo
