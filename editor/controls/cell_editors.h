#pragma once

#include <QRect>
#include <vector>

#include "editor/controls/smart_edit.h"
#include "editor/framework/messages.h"

namespace velmo {

// The in-place text editor of grid cells and tree labels. Owners set the character rules and the
// length limit before it opens; what the user types is checked against them, and text a program
// puts in is taken as it is.
class CHitsEditor : public CSmartEdit {
  Q_OBJECT

 public:
  explicit CHitsEditor(QWidget* parent = nullptr);

  int length_limit = 0;  // bytes; 0 for none
  bool blanks_to_underscores = false;
  bool no_leading_digit = false;
  bool name_rules = false;  // letters, digits, '_'; a blank becomes '_'

  // Shows the editor over a cell of the parent with the text; the text is adopted unchecked and
  // counts as no change. The editor takes the focus with the whole text selected.
  void CreateEditor(QWidget* parent, const QRect& cell, const QString& text);
  // Hides the editor; the object lives on for the next cell.
  void DestroyEditor();
  // Shown over its cell, also while a hidden page holds the grid.
  bool IsOpen() const { return !isHidden(); }

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void CheckTyping(const QString& typed);
  void Widen();

  QString accepted_;
};

// The in-place combo editor of grid cells: the choices of a column, each a string-table text.
// A comparison code is shown as its operator's text. Choosing a grey item takes the current text
// back. Sent WM_OPEN_METATAG_DIALOG with wparam 1 it runs the Insert Meta Tag dialog and takes the
// built tag as its text.
class CHitsComboList : public CGreyItemsComboBox, public CMessageTarget {
  Q_OBJECT

 public:
  explicit CHitsComboList(QWidget* parent = nullptr);

  std::vector<Str> choice_ids;
  bool dialog_open = false;  // the Insert Meta Tag dialog runs from here

  // Shows the combo over a cell (false without choices or a usable rectangle) or hides it.
  bool ShowEditor(bool show, bool editable, QRect cell, QWidget* grid);
  void SetText(const QString& text);
  QString GetText() const { return current_text_; }
  // Shown over its cell, also while a hidden page holds the grid.
  bool IsOpen() const { return !isHidden(); }

  long HandleMessage(const WindowMessage& message) override;

 protected:
  void OnItemChosen(int index) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QString current_text_;
};

}  // namespace velmo
