#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "editor/common/main_frame_services.h"
#include "editor/framework/command_target.h"
#include "editor/framework/strings.h"

namespace velmo {

// The Insert Meta Tag dialog lives above the controls; the shell installs the function that runs
// it for a control (null restores "no dialog"). It answers the built tag, or none when the user
// cancelled.
using MetaTagDialogRunner = std::function<std::optional<QString>(QWidget* origin)>;
void SetMetaTagDialogRunner(MetaTagDialogRunner runner);
std::optional<QString> RunMetaTagDialog(QWidget* origin);

// The snippet placeholder: inserted text holds it where the current selection goes.
inline constexpr QChar kSelectionPlaceholder{0x00A5};

// Puts the selection in place of every placeholder of the text, scanning on after each inserted
// selection (so a selection holding the placeholder goes in unchanged); true when one was found.
bool ExpandSelectionPlaceholder(QString& text, const QString& selection);

// Where the caret goes once the text has replaced the selection, counted from the start of what
// was inserted: at the text's first placeholder when nothing was selected (a CR LF before it
// counts as one character, as in the controls), else -1, after the inserted text.
qsizetype PlaceholderCaret(const QString& text, const QString& selection);

// The text of a multi-line edit with CR LF line breaks, and the text put into one.
QString PlainEditText(const QPlainTextEdit& edit);
void SetPlainEditText(QPlainTextEdit& edit, const QString& text);

// The editor's one-line text field in which the user writes meta tags, SQL or names: its own
// context menu, Insert Meta Tag, the selection placeholder on paste and drop, and the Edit
// commands while it has the focus.
class CSmartEdit : public QLineEdit, public CCommandTarget {
  Q_OBJECT

 public:
  explicit CSmartEdit(QWidget* parent = nullptr);

  bool no_meta_tag_command = false;
  bool offer_expression_as_above = false;
  QString expression_text;

  // Replaces the selection with the text, its placeholders expanded first; undoable. With
  // nothing selected the caret ends at the first placeholder.
  virtual void ReplaceSelection(QString text);
  // Pastes the clipboard's text as ReplaceSelection inserts it; the clipboard keeps the expanded
  // text.
  virtual void Paste();
  void InsertMetaTag();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void InsertExpanded(const QString& text, qsizetype caret);
};

// The multi-line form: the same behaviour, plus a tab key that inserts tabs, auto-indent, the
// editor font from the preferences file, and View > Word Wrap, which it follows while it lives.
// Its own selection dragged within it moves (Ctrl: copies) as one undo step; text from anywhere
// else goes in at the drop point, or in place of the selection when dropped inside it.
class CSmartTextEdit : public QPlainTextEdit, public CCommandTarget, public IWordWrapNotify {
  Q_OBJECT

 public:
  explicit CSmartTextEdit(QWidget* parent = nullptr);
  ~CSmartTextEdit() override;
  // Follows View > Word Wrap from now on, when the main frame exists; 0 when it already does.
  int InitSmartEdit();
  void WordWrapChanged(bool on) override { SetWordWrap(on); }

  bool no_meta_tag_command = false;
  bool offer_expression_as_above = false;
  QString expression_text;
  bool tab_stops_from_preferences = false;
  bool auto_indent_allowed = false;
  bool auto_indent = false;
  bool tab_inserts_tab = false;
  // The context menu ends with Insert Placeholder, which puts the placeholder in place of the
  // selection (the windows that edit a snippet set it).
  bool offer_insert_placeholder = false;

  virtual void ReplaceSelection(QString text);
  virtual void Paste();
  void InsertMetaTag();
  // Undoes the last edit; a drag that moved text leaves it selected at its old place again.
  void Undo();
  // Wraps long lines at the window's edge, or scrolls sideways.
  void SetWordWrap(bool wrap);
  // The font 'FntP', the tab size 'TabS' and the auto-indent switch 'Inde' of the preferences
  // file, each as its option allows. A record too short for what it holds counts as absent.
  void LoadEditorPreferences();
  // Only the font of the preferences file, and only when it names a face.
  void LoadEditorFont();
  // Only sizes 8 to 15 are applied; an empty face is the system font at 8 points.
  void SetEditFont(const QString& face, int size);
  int TabSize() const { return tab_size_; }
  // A new line that starts with the current line's leading tabs.
  void AutoIndentNewLine();
  // The text with the line ends of stored texts (CR LF), no-break spaces kept.
  QString Text() const;
  void SetText(const QString& text);
  bool isUndoAvailable() const { return document()->isUndoAvailable(); }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The selection as one text, its line breaks as LF.
  QString SelectedText() const;
  void InsertExpanded(const QString& text, qsizetype caret);
  // Moves or copies the selection to the position, as one undo step, and selects it there; false
  // for a drop inside the selection, which changes nothing.
  bool DropOwnSelection(int position, bool copy);

  // The mark of the data last made from the selection: a drop that carries it is a drag of the
  // selection within this edit.
  mutable QByteArray selection_mark_;
  // Start and length of the text that the last edit, a drag, moved away from there.
  std::optional<std::pair<int, int>> moved_from_;
  QString font_face_;
  int font_size_ = 0;
  int tab_size_ = 0;
  bool listening_ = false;
};

// A combo box whose edit part is a smart edit.
class CSmartComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit CSmartComboBox(QWidget* parent = nullptr);
  // Makes the edit part a smart edit once; 0 when it already is, else 1.
  int SubclassEdit();
  CSmartEdit* SmartEdit() const { return edit_; }

 private:
  CSmartEdit* edit_ = nullptr;
};

// A combo box with items that cannot be chosen: they are drawn grey, and choosing one goes back
// to the previous choice with a beep. Choosing a normal item posts WM_COMBO_ITEM_CHOSEN to the
// parent.
class CGreyItemsComboBox : public CSmartComboBox {
  Q_OBJECT

 public:
  explicit CGreyItemsComboBox(QWidget* parent = nullptr);
  // -1 when no item has exactly that text.
  int SetItemGrey(const QString& text, bool grey);
  bool IsItemGrey(int index) const;
  void AddItemFromId(Str id, bool grey);

 protected:
  virtual void OnItemChosen(int index);

 private:
  int previous_ = 0;
};

}  // namespace velmo
