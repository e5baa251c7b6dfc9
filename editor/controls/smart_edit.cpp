/*
 * Implements the text fields that expand a selection placeholder in whatever is pasted, dropped or
 * inserted by command, and the combo boxes built around them. Both edits register the same Edit
 * commands and build the same context menu through templates. Inserted text takes one path: the
 * caret position is worked out from the unexpanded text, the placeholders are replaced by the
 * selection, and InsertExpanded puts in the result. The multi-line edit also handles drags of its
 * own selection, remembering where moved text came from so that Undo can select it there again.
 */
#include "editor/controls/smart_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "editor/common/editor_preferences.h"
#include "editor/common/editor_services.h"
#include "editor/common/preferences_file.h"
#include "editor/controls/context_menu.h"
#include "editor/controls/control_strings.h"
#include "editor/framework/command_table.h"
#include "editor/framework/messages.h"
#include "editor/framework/text_codec.h"

namespace velmo {
namespace {

// Only text is taken in, no files: Qt counts a list of files as text, and the window system
// offers one as text too, which would put their URLs in.
bool HoldsText(const QMimeData* data) {
  if (data == nullptr || !data->hasFormat(QStringLiteral("text/plain"))) return false;
  // Ordinary text has no URLs, and all_of is true for an empty list, so the empty case must be let
  // through first. A list is refused only when every URL is a local file; one web link among them
  // makes it count as text.
  const QList<QUrl> urls = data->urls();
  return urls.isEmpty() ||
         !std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

// The clipboard's text; empty when it holds none (files copied elsewhere, say).
QString ClipboardText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return HoldsText(data) ? data->text() : QString();
}

MetaTagDialogRunner& Runner() {
  // A static inside the function is built at the first call, so the runner can be installed from
  // any other start-up code without depending on the order of initialisation.
  static MetaTagDialogRunner runner;
  return runner;
}

// The Edit commands that every smart edit answers while it has the focus.
template <typename Edit>
void AddEditCommands(CCommandMap& commands, Edit* edit, const std::function<bool()>& has_selection,
                     const std::function<void()>& remove, std::function<void()> select_all) {
  commands.Add(
      Command::kEditUndo,
      [edit] {
        // The multi-line edit has an Undo of its own that also restores the selection after a
        // drag. The one-line edit has none and falls back to Qt's undo.
        if constexpr (requires { edit->Undo(); }) {
          edit->Undo();
        } else {
          edit->undo();
        }
      },
      [edit](CommandState& s) { s.enabled = edit->isUndoAvailable(); });
  commands.Add(
      Command::kEditCut, [edit] { edit->cut(); },
      [has_selection](CommandState& s) { s.enabled = has_selection(); });
  commands.Add(
      Command::kEditCopy, [edit] { edit->copy(); },
      [has_selection](CommandState& s) { s.enabled = has_selection(); });
  commands.Add(
      Command::kEditPaste, [edit] { edit->Paste(); },
      [](CommandState& s) { s.enabled = !ClipboardText().isEmpty(); });
  commands.Add(Command::kEditDelete, remove,
               [has_selection](CommandState& s) { s.enabled = has_selection(); });
  commands.Add(Command::kEditSelectAll, std::move(select_all));
  commands.Add(Command::kEditInsertMetaTag, [edit] { edit->InsertMetaTag(); });
  // The expression goes through ReplaceSelection, so placeholders in it are expanded with the
  // current selection like those of pasted text.
  commands.Add(
      Command::kEditInsertExpressionAsAbove,
      [edit] { edit->ReplaceSelection(edit->expression_text); },
      [edit](CommandState& s) { s.enabled = !edit->expression_text.isEmpty(); });
}

// The context menu of both smart edits.
template <typename Edit>
void RunEditMenu(Edit* edit, QContextMenuEvent* event, bool has_selection, bool has_text) {
  QMenu menu(edit);
  auto add = [&](Str text, Command id, bool enabled) {
    AddCommandEntry(menu, ControlString(text), id, enabled);
  };
  add(ctl::kMenuUndo, Command::kEditUndo, edit->isUndoAvailable());
  menu.addSeparator();
  add(ctl::kMenuCut, Command::kEditCut, has_selection);
  add(ctl::kMenuCopy, Command::kEditCopy, has_selection);
  add(ctl::kMenuPaste, Command::kEditPaste, !ClipboardText().isEmpty());
  add(ctl::kMenuDelete, Command::kEditDelete, has_selection);
  menu.addSeparator();
  add(ctl::kMenuSelectAll, Command::kEditSelectAll, has_text);
  if (!edit->no_meta_tag_command) {
    menu.addSeparator();
    add(ctl::kMenuInsertMetaTag, Command::kEditInsertMetaTag, true);
  }
  if (edit->offer_expression_as_above) {
    add(ctl::kInsertExpressionAsAbove, Command::kEditInsertExpressionAsAbove,
        !edit->expression_text.isEmpty());
  }
  // Only the multi-line edit has this option; the requires test drops the block when the template
  // is built for the one-line edit, where the member would not compile.
  if constexpr (requires { edit->offer_insert_placeholder; }) {
    if (edit->offer_insert_placeholder) {
      const CommandInfo* info = FindCommandInfo(Command::kEditInsertPlaceholder);
      AddCommandEntry(menu, QString::fromUtf8(info->text), Command::kEditInsertPlaceholder, true);
    }
  }
  // A menu opened from the keyboard has no useful mouse position, so it opens just inside the
  // edit's top left corner.
  QPoint at = event->reason() == QContextMenuEvent::Keyboard ? edit->mapToGlobal(QPoint(5, 5))
                                                             : event->globalPos();
  ExecCommandMenu(menu, at, edit);
}

// The clipboard's text expanded for an insertion over the selection, which the clipboard keeps,
// and where the caret goes after it (PlaceholderCaret); none when the clipboard holds no text.
std::optional<std::pair<QString, qsizetype>> ExpandClipboard(const QString& selection) {
  QString text = ClipboardText();
  if (text.isEmpty()) return std::nullopt;
  // The caret must be worked out before the expansion, which removes the placeholder it looks for.
  // The clipboard is written only when something was replaced, because setText discards its other
  // formats. A later paste then inserts the same expanded text, whatever is selected by then.
  qsizetype caret = PlaceholderCaret(text, selection);
  if (ExpandSelectionPlaceholder(text, selection)) QApplication::clipboard()->setText(text);
  return std::pair{text, caret};
}

// The format that marks the data made from a text edit's selection.
constexpr auto kSelectionMarkFormat = "application/x-velmo-edit-selection";

}  // namespace

void SetMetaTagDialogRunner(MetaTagDialogRunner runner) { Runner() = std::move(runner); }

std::optional<QString> RunMetaTagDialog(QWidget* origin) {
  // Calling an empty std::function would throw, so with no runner installed the answer is the same
  // as for a cancelled dialog.
  if (!Runner()) return std::nullopt;
  return Runner()(origin);
}

bool ExpandSelectionPlaceholder(QString& text, const QString& selection) {
  bool found = false;
  for (qsizetype at = text.indexOf(kSelectionPlaceholder); at >= 0;
       at = text.indexOf(kSelectionPlaceholder, at)) {
    // The placeholder is one character, and the search goes on behind what replaced it. With P as
    // the placeholder and "ab" selected, "(P, P)" becomes "(ab, P)" with at moving from 1 to 3,
    // then "(ab, ab)". An empty selection just removes the placeholders, so the loop still ends.
    text.replace(at, 1, selection);
    at += selection.size();
    found = true;
  }
  return found;
}

qsizetype PlaceholderCaret(const QString& text, const QString& selection) {
  if (!selection.isEmpty()) return -1;
  qsizetype at = text.indexOf(kSelectionPlaceholder);
  if (at < 0) return -1;
  // Each CR LF before the placeholder takes one off the index. With P as the placeholder, "a", CR
  // LF, P has it at index 3, and the result is 2, the position after "a" and one line break.
  return at - text.left(at).count(QLatin1String("\r\n"));
}

CSmartEdit::CSmartEdit(QWidget* parent) : QLineEdit(parent) {
  setAcceptDrops(true);
  // The delete command is enabled only with a selection because del() without one would remove the
  // character right of the caret.
  AddEditCommands(
      Commands(), this, [this] { return hasSelectedText(); }, [this] { del(); },
      [this] { selectAll(); });
}

void CSmartEdit::ReplaceSelection(QString text) {
  // The caret comes first here too, since the next line takes the placeholders out of the text.
  qsizetype caret = PlaceholderCaret(text, selectedText());
  ExpandSelectionPlaceholder(text, selectedText());
  InsertExpanded(text, caret);
}

void CSmartEdit::Paste() {
  if (auto expanded = ExpandClipboard(selectedText())) {
    InsertExpanded(expanded->first, expanded->second);
  }
}

void CSmartEdit::InsertExpanded(const QString& text, qsizetype caret) {
  // The start is read before insert() replaces the selection. selectionStart() is -1 when nothing
  // is selected, so the caret position stands in for it. An insertion at 3 with a caret offset of
  // 2 ends with the caret at 5; a negative offset leaves it after the text.
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  insert(text);
  if (caret >= 0) setCursorPosition(start + static_cast<int>(caret));
}

void CSmartEdit::InsertMetaTag() {
  std::optional<QString> tag = RunMetaTagDialog(this);
  if (!tag) return;
  // The parents are told only once the user has accepted a tag, and before the text changes. The
  // tag is inserted as it is, with no placeholder expansion.
  SendMessageToParents(this, {Msg::kContentChanged});
  insert(*tag);
}

void CSmartEdit::contextMenuEvent(QContextMenuEvent* event) {
  RunEditMenu(this, event, hasSelectedText(), !text().isEmpty());
}

void CSmartEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (HoldsText(event->mimeData())) event->acceptProposedAction();
}

void CSmartEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (!HoldsText(event->mimeData())) return;
  setFocus();
  event->acceptProposedAction();
}

void CSmartEdit::dropEvent(QDropEvent* event) {
  if (!HoldsText(event->mimeData())) return;
  QString text = event->mimeData()->text();
  if (text.isEmpty()) return;
  int at = cursorPositionAt(event->position().toPoint());
  // Both ends count as inside: with 2 to 5 selected, a drop at 2 or 5 replaces the selection and
  // one at 6 does not. Setting the caret for a drop outside clears the selection, so the old text
  // stays and placeholders expand to nothing.
  bool inside =
      hasSelectedText() && at >= selectionStart() && at <= selectionStart() + selectedText().size();
  if (!inside) setCursorPosition(at);
  ReplaceSelection(text);
  event->acceptProposedAction();
}

void CSmartEdit::keyPressEvent(QKeyEvent* event) {
  // The paste key is caught here because QLineEdit would insert the clipboard's text without
  // expanding it.
  if (event->matches(QKeySequence::Paste)) {
    Paste();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

CSmartTextEdit::CSmartTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
  AddEditCommands(
      Commands(), this, [this] { return textCursor().hasSelection(); },
      [this] { textCursor().removeSelectedText(); }, [this] { selectAll(); });
  Commands().Add(
      Command::kEditInsertPlaceholder, [this] { insertPlainText(QString(kSelectionPlaceholder)); },
      [this](CommandState& s) { s.enabled = offer_insert_placeholder; });
  // Any change of the document makes the remembered drag out of date. Code that needs moved_from_
  // must therefore set it after its own edits, or copy it before them.
  connect(document(), &QTextDocument::contentsChanged, this, [this] { moved_from_.reset(); });
  InitSmartEdit();
}

CSmartTextEdit::~CSmartTextEdit() {
  IMainFrameServices* frame = g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr;
  if (listening_ && frame != nullptr) frame->RemoveWordWrapListener(this);
}

int CSmartTextEdit::InitSmartEdit() {
  IMainFrameServices* frame = g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr;
  // A call without a main frame does nothing and may be repeated later. Once listening_ is set,
  // further calls change nothing, so the edit is not registered twice.
  if (listening_ || frame == nullptr) return 0;
  SetWordWrap(frame->IsWordWrap());
  listening_ = frame->AddWordWrapListener(this);
  return 1;
}

QString CSmartTextEdit::SelectedText() const {
  QString selection = textCursor().selectedText();
  // Qt separates the blocks of a selection with U+2029. One LF in its place keeps the length the
  // same, so positions worked out from this text still fit the document.
  selection.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return selection;
}

void CSmartTextEdit::ReplaceSelection(QString text) {
  QString selection = SelectedText();
  qsizetype caret = PlaceholderCaret(text, selection);
  ExpandSelectionPlaceholder(text, selection);
  InsertExpanded(text, caret);
}

void CSmartTextEdit::Paste() {
  if (auto expanded = ExpandClipboard(SelectedText())) {
    InsertExpanded(expanded->first, expanded->second);
  }
}

void CSmartTextEdit::InsertExpanded(const QString& text, qsizetype caret) {
  // The start is read while the selection still exists; without one it is the caret's position.
  // The document counts a line break as one position, which is why CR LF becomes LF below and why
  // the caret offset counts it as one.
  const int start = textCursor().selectionStart();
  insertPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  if (caret < 0) return;
  QTextCursor cursor = textCursor();
  cursor.setPosition(start + static_cast<int>(caret));
  setTextCursor(cursor);
}

void CSmartTextEdit::InsertMetaTag() {
  std::optional<QString> tag = RunMetaTagDialog(this);
  if (!tag) return;
  SendMessageToParents(this, {Msg::kContentChanged});
  insertPlainText(*tag);
}

void CSmartTextEdit::Undo() {
  // The copy is taken first because undo() changes the document, and that resets moved_from_. A
  // move of 3 characters away from position 4 is then shown by selecting 4 to 7.
  std::optional<std::pair<int, int>> moved = moved_from_;
  undo();
  if (!moved) return;
  QTextCursor cursor = textCursor();
  cursor.setPosition(moved->first);
  cursor.setPosition(moved->first + moved->second, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void CSmartTextEdit::SetWordWrap(bool wrap) {
  setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

namespace {

// The face and size of the preferences' font; an empty face and 8 without one.
std::pair<QString, int> ReadFaceAndSize(CPreferencesFile& file) {
  std::optional<EditorFont> font = ReadEditorFont(file);
  if (!font) return {QString(), 8};
  return {DecodeText(font->face), font->size};
}

}  // namespace

void CSmartTextEdit::LoadEditorFont() {
  CPreferencesFile file;
  if (!file.Open()) return;
  auto [face, size] = ReadFaceAndSize(file);
  file.CloseFile();
  // Without a face the current font stays, whereas LoadEditorPreferences passes an empty face on
  // and so gets the system font.
  if (!face.isEmpty()) SetEditFont(face, size);
}

void CSmartTextEdit::LoadEditorPreferences() {
  CPreferencesFile file;
  if (!file.Open()) return;
  auto [face, size] = ReadFaceAndSize(file);
  // The font is set before the tab size because the tab stops are measured with its metrics.
  SetEditFont(face, size);
  if (tab_stops_from_preferences) {
    file.Rewind();
    std::optional<int32_t> tabs = file.FindDword("TabS"_cc);
    // A missing, zero or negative tab size becomes 4. With an average character width of 7, the
    // stops are then 28 apart.
    int value = tabs && *tabs > 0 ? *tabs : 4;
    // The tab size counts average characters of the edit's font (four dialog units each), so
    // the stops follow a new font too.
    setTabStopDistance(fontMetrics().averageCharWidth() * value);
    tab_size_ = value;
  }
  if (auto_indent_allowed) {
    file.Rewind();
    int16_t indent_type = 0;
    std::optional<int32_t> indent = file.FindDword("Inde"_cc, &indent_type);
    // The value counts only when the lookup reports type 1; otherwise auto_indent keeps what it
    // had. Any value but 0 turns it on.
    if (indent && indent_type == 1) auto_indent = *indent != 0;
  }
  file.CloseFile();
}

void CSmartTextEdit::SetEditFont(const QString& face, int size) {
  const QString& chosen = face;
  if (chosen.isEmpty()) size = 8;
  // Face names are compared without case. font_size_ starts at 0, so the first call with a size in
  // range always counts as a change, even for the empty face.
  bool changed = chosen.compare(font_face_, Qt::CaseInsensitive) != 0 || size != font_size_;
  if (size >= 8 && size <= 15 && changed) {
    QFont font =
        chosen.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont(chosen);
    font.setPointSize(size);
    font.setWeight(QFont::Medium);
    setFont(font);
  }
  // The request is remembered even when its size kept it from being applied, so these fields hold
  // the last request and not necessarily the font on screen.
  font_face_ = chosen;
  font_size_ = size;
}

void CSmartTextEdit::AutoIndentNewLine() {
  // Only tabs at the very start of the line are copied, up to the first other character: a line
  // with two tabs and a word gives a line break and two tabs. Leading spaces are not carried over.
  QString line = textCursor().block().text();
  QString tabs;
  while (tabs.size() < line.size() && line[tabs.size()] == QLatin1Char('\t')) tabs += '\t';
  insertPlainText(QLatin1Char('\n') + tabs);
}

QString PlainEditText(const QPlainTextEdit& edit) {
  // The raw text is used because toPlainText() would turn no-break spaces into ordinary ones. Both
  // kinds of separator must become LF before LF becomes CR LF, or some breaks would be left in
  // another form.
  QString text = edit.document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  return text;
}

void SetPlainEditText(QPlainTextEdit& edit, const QString& text) {
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // setPlainText also clears the undo history, so the text put in cannot be undone.
  edit.setPlainText(shown);
}

QString CSmartTextEdit::Text() const { return PlainEditText(*this); }

void CSmartTextEdit::SetText(const QString& text) { SetPlainEditText(*this, text); }

void CSmartTextEdit::contextMenuEvent(QContextMenuEvent* event) {
  RunEditMenu(this, event, textCursor().hasSelection(), !document()->isEmpty());
}

void CSmartTextEdit::keyPressEvent(QKeyEvent* event) {
  // With the option off, or with Shift held, the key goes on to QPlainTextEdit.
  if (event->key() == Qt::Key_Tab && tab_inserts_tab && !(event->modifiers() & Qt::ShiftModifier)) {
    insertPlainText(QStringLiteral("\t"));
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && auto_indent) {
    AutoIndentNewLine();
    return;
  }
  // Qt's own paste would expand the placeholders through insertFromMimeData but not write the
  // expanded text back to the clipboard. Its own undo would not select moved text again.
  if (event->matches(QKeySequence::Paste)) {
    Paste();
    return;
  }
  if (event->matches(QKeySequence::Undo)) {
    Undo();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

bool CSmartTextEdit::canInsertFromMimeData(const QMimeData* source) const {
  return HoldsText(source);
}

void CSmartTextEdit::insertFromMimeData(const QMimeData* source) {
  // Insertions that Qt starts itself come through here and get the same placeholder expansion.
  if (HoldsText(source)) ReplaceSelection(source->text());
}

QMimeData* CSmartTextEdit::createMimeDataFromSelection() const {
  QMimeData* data = QPlainTextEdit::createMimeDataFromSelection();
  // Each selection handed out gets a new mark, so that only the latest one counts as this edit's.
  static quint64 marks = 0;
  // The counter is shared by all edits of the process, so a selection dragged from one edit cannot
  // match the mark of another. Copying and cutting make marks too, not only dragging.
  selection_mark_ = QByteArray::number(++marks);
  data->setData(QLatin1String(kSelectionMarkFormat), selection_mark_);
  return data;
}

bool CSmartTextEdit::DropOwnSelection(int position, bool copy) {
  const QString text = SelectedText();
  QTextCursor cursor = textCursor();
  const int start = cursor.selectionStart();
  const int end = cursor.selectionEnd();
  // With 2 to 5 selected, a drop at 3 is refused either way. A move to 2 or 5 would put the text
  // back where it was and is refused too, while a copy there is allowed.
  if (position > start && position < end) return false;
  if (!copy && position >= start && position <= end) return false;
  cursor.beginEditBlock();
  if (!copy) {
    cursor.removeSelectedText();
    // Removing the selection shifts what lies behind it. In "abcdef" with "bc" selected and a drop
    // at 5, the removal leaves "adef", the position becomes 3, and the result is "adebcf". A drop
    // before the selection needs no shift.
    if (position > end) position -= end - start;
  }
  cursor.setPosition(position);
  cursor.insertText(text);
  cursor.endEditBlock();
  // This has to follow endEditBlock(), because the change it reports resets moved_from_.
  if (!copy) moved_from_ = std::pair{start, static_cast<int>(text.size())};
  // The text stays selected at its new place.
  cursor.setPosition(position);
  cursor.setPosition(position + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  return true;
}

void CSmartTextEdit::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (!HoldsText(data) || data->text().isEmpty()) return;
  QTextCursor at = cursorForPosition(event->position().toPoint());
  setFocus();
  // The drop is handled here, so the control's drop caret is taken away as when a drag leaves.
  QDragLeaveEvent leave;
  QPlainTextEdit::dragLeaveEvent(&leave);
  // Qt leaves taking the dragged text away from its old place to the edit that it was dropped on.
  if (!selection_mark_.isEmpty() && textCursor().hasSelection() &&
      data->data(QLatin1String(kSelectionMarkFormat)) == selection_mark_) {
    bool copy = (event->modifiers() & Qt::ControlModifier) != 0;
    if (!DropOwnSelection(at.position(), copy)) {
      // A refused drop is ignored, so the drag does not count as a move and the selection stays.
      event->ignore();
      return;
    }
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
    return;
  }
  QString text = data->text();
  QTextCursor current = textCursor();
  bool inside = current.hasSelection() && at.position() >= current.selectionStart() &&
                at.position() <= current.selectionEnd();
  // A drop outside the selection moves the caret there and so clears it; one inside or at its ends
  // replaces it, and the placeholders then take the replaced text.
  if (!inside) setTextCursor(at);
  ReplaceSelection(text);
  event->acceptProposedAction();
}

CSmartComboBox::CSmartComboBox(QWidget* parent) : QComboBox(parent) {}

int CSmartComboBox::SubclassEdit() {
  if (edit_ != nullptr) return 0;
  setEditable(true);
  edit_ = new CSmartEdit(this);
  // The combo box takes ownership of the edit and deletes the one it had. It must stay editable
  // afterwards, since Qt deletes the edit when that is turned off and edit_ would still point to
  // it.
  setLineEdit(edit_);
  return 1;
}

CGreyItemsComboBox::CGreyItemsComboBox(QWidget* parent) : CSmartComboBox(parent) {
  // activated is sent only for choices by the user, so the setCurrentIndex() in OnItemChosen does
  // not lead back here.
  connect(this, &QComboBox::activated, this, [this](int index) { OnItemChosen(index); });
}

int CGreyItemsComboBox::SetItemGrey(const QString& text, bool grey) {
  int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) return -1;
  setItemData(index, grey ? 1 : 0, Qt::UserRole);
  // An empty QVariant removes the colour, so the item is drawn in the normal one again. With
  // duplicate texts only the first match is changed.
  setItemData(index, grey ? QVariant(QColor(150, 150, 150)) : QVariant(), Qt::ForegroundRole);
  return index;
}

// An index out of range has no data, which reads as 0, so it counts as not grey.
bool CGreyItemsComboBox::IsItemGrey(int index) const { return itemData(index).toInt() == 1; }

void CGreyItemsComboBox::AddItemFromId(Str id, bool grey) {
  addItem(LoadString(id), grey ? 1 : 0);
  if (grey) setItemData(count() - 1, QColor(150, 150, 150), Qt::ForegroundRole);
}

void CGreyItemsComboBox::OnItemChosen(int index) {
  if (index < 0) return;
  if (IsItemGrey(index)) {
    // The combo box has already switched to the grey item, so the earlier choice is put back.
    // previous_ changes only when a normal item is chosen and starts at 0, so a grey first choice
    // goes back to the first item.
    if (previous_ >= 0) setCurrentIndex(previous_);
    QApplication::beep();
    return;
  }
  previous_ = index;
  if (parentWidget() != nullptr) PostMessage(parentWidget(), {Msg::kComboItemChosen});
}

}  // namespace velmo
