/*
 * Moves the statement, the row maximum and the start row of an action between its specification
 * and three edits on two tabs. SetAction loads the stored bytes into the CPageText objects behind
 * the edits, and SaveAction reads them back from there and stores all three. Find addresses the
 * edits by field number and counts positions in bytes, so each search start and match is converted
 * between bytes and shown characters. A drop of tables can change the action's data source and
 * then inserts the table names into the statement.
 */
#include "editor/actions/custom_sql_editor.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "core/text.h"
#include "editor/common/editor_services.h"
#include "editor/common/table_drag_list.h"
#include "editor/controls/page_text.h"
#include "editor/controls/property_sheet.h"
#include "editor/datasources/data_source_view.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/custom_specification.h"
#include "model/find/text_match.h"

namespace velmo {
namespace {

// The number of bytes that a shown text takes in its field.
int ByteCount(const QString& shown) { return static_cast<int>(EncodeText(shown).size()); }

// Where a match's bytes lie in the text that an edit shows.
std::pair<int, int> ShownRange(const QString& shown, const CActionMatch& match) {
  // The match counts encoded bytes while the edits count shown characters, so the text is encoded
  // again to translate both ends. Clamping at 0 keeps a negative position or length from turning
  // into a huge size_t.
  std::string bytes = EncodeText(shown);
  auto start = static_cast<size_t>(std::max(match.GetPosition(), 0));
  auto length = static_cast<size_t>(std::max(match.GetLength(), 0));
  return {ShownPosition(bytes, start), ShownPosition(bytes, start + length)};
}

constexpr int32_t kSqlField = 140;
constexpr int32_t kMaxField = 141;
constexpr int32_t kStartField = 142;

std::string Bytes(const CData& data) {
  // std::string must not be built from a null pointer, so null data is read as an empty literal.
  // The loop below cuts NULs only at the end: "10" followed by two NULs becomes "10", while a NUL
  // in the middle stays.
  std::string bytes(data.GetData() != nullptr ? data.GetData() : "", data.GetLength());
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes;
}

// The setter comes in as a member pointer, so the three fields share one conversion from bytes to
// CText.
void Store(const std::string& bytes, void (TCustomSpecification::*set)(const CData*),
           TCustomSpecification& spec) {
  CText stored;
  stored.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  (spec.*set)(&stored);
}

// The range covers tab, line feed, vertical tab, form feed and carriage return. Plain comparisons
// depend on no locale and take bytes above 0x7F as not blank.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// This looks at single UTF-16 units. Both halves of a surrogate pair are above 0x80, so a
// character made of two units is never split at the edge of a word.
bool IsSqlWordChar(QChar c) {
  return c.unicode() >= 0x80 || c == u'_' || (c.unicode() < 0x80 && c.isLetterOrNumber());
}

}  // namespace

CCustomSqlTexts LoadCustomSqlTexts(const TCustomSpecification& spec) {
  CCustomSqlTexts texts;
  CText text;
  spec.GetSQL(text);
  texts.sql = Bytes(text);
  spec.GetMaxMatches(text);
  texts.max_matches = Bytes(text);
  spec.GetStartRow(text);
  std::string start = Bytes(text);
  size_t begin = 0;
  size_t end = start.size();
  while (begin < end && IsBlank(start[begin])) ++begin;
  while (end > begin && IsBlank(start[end - 1])) --end;
  // Trimming has to come before the test for zeros, because a blank would count as a character
  // other than '0'. That test also succeeds for an empty string: " 00 " and "" both become "1",
  // while " 010 " becomes "010".
  start = start.substr(begin, end - begin);
  // Retrieval starts at the first match also for a start of zero: the edit says so.
  bool zeros = start.find_first_not_of('0') == std::string::npos;
  texts.start_row = zeros ? std::string("1") : start;
  return texts;
}

// No field is skipped: an empty member is written as an empty text over what the specification
// held, so the caller fills in everything that is to survive.
void StoreCustomSqlTexts(const CCustomSqlTexts& texts, TCustomSpecification& spec) {
  Store(texts.sql, &TCustomSpecification::SetSQL, spec);
  Store(texts.max_matches, &TCustomSpecification::SetMaxMatches, spec);
  Store(texts.start_row, &TCustomSpecification::SetStartRow, spec);
}

std::pair<int, int> SqlWordAt(const QString& text, int position) {
  if (position < 0 || position >= text.size()) return {position, position};
  QChar at = text[position];
  if (at == u'\n' || at == u'\r') return {position, position};
  if (!IsSqlWordChar(at)) return {position, position + 1};
  // The character at the position belongs to the word here, so the run is never empty. In "a.b1 =
  // 2" position 3 gives {2, 4}; the dot at position 1 has already been returned alone as {1, 2}.
  int start = position;
  while (start > 0 && IsSqlWordChar(text[start - 1])) --start;
  int end = position;
  while (end < text.size() && IsSqlWordChar(text[end])) ++end;
  return {start, end};
}

CSQLEdit::CSQLEdit(QWidget* parent) : CSmartTextEdit(parent) {}

void CSQLEdit::keyPressEvent(QKeyEvent* event) {
  // Shift+Insert and Ctrl+Insert are left to the base class, where they are the paste and copy
  // keys.
  if (event->key() == Qt::Key_Insert && !(event->modifiers() & Qt::ShiftModifier) &&
      !(event->modifiers() & Qt::ControlModifier)) {
    setOverwriteMode(!overwriteMode());
    return;
  }
  if (overwriteMode() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers() == Qt::NoModifier) {
    QTextCursor cursor = textCursor();
    // Overwriting never splits a line: Enter goes to the next one, and only on the last line, at
    // its end or over a selection, does it add a line.
    if (cursor.block().next().isValid()) {
      // NextBlock goes to the start of the next line. The move does not keep the anchor, so a
      // selection is dropped and its text stays.
      cursor.movePosition(QTextCursor::NextBlock);
      setTextCursor(cursor);
      return;
    }
    if (!cursor.hasSelection() && !cursor.atBlockEnd()) return;
  }
  CSmartTextEdit::keyPressEvent(event);
}

void CSQLEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    CSmartTextEdit::mouseDoubleClickEvent(event);
    return;
  }
  // The plain text has one character for each line break, as the document does, so its indexes
  // serve as cursor positions. The base class is not called for the left button, which keeps Qt's
  // own word selection from replacing this one.
  QString text = document()->toPlainText();
  auto [start, end] = SqlWordAt(text, cursorForPosition(event->position().toPoint()).position());
  if (start == end) return;
  QTextCursor cursor(document());
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  ensureCursorVisible();
}

void CSQLEdit::MoveCaretToPoint(QPoint point) {
  setTextCursor(cursorForPosition(point));
  ensureCursorVisible();
}

void CSQLEdit::InsertTextAtPoint(QPoint screen_point, const QString& text) {
  QTextCursor at = cursorForPosition(viewport()->mapFromGlobal(screen_point));
  QTextCursor current = textCursor();
  // Both ends count as inside: with 5 to 9 selected, a drop at 9 replaces the selection and a drop
  // at 10 inserts there. Setting the cursor drops the selection, so it is left alone when
  // insertPlainText is to replace it.
  bool inside = current.hasSelection() && at.position() >= current.selectionStart() &&
                at.position() <= current.selectionEnd();
  if (!inside) setTextCursor(at);
  setFocus();
  insertPlainText(text);
}

long CSQLEdit::HandleMessage(const WindowMessage& message) {
  if (message.id != Msg::kDragMove) return 0;
  // The caret shows where the dragged names will go.
  setFocus();
  MoveCaretToPoint(viewport()->mapFromGlobal(message.point));
  return 0;
}

CCustomSQLActionWindow::CCustomSQLActionWindow()
    : sheet_(new TPubPropertySheet(QStringLiteral("Custom SQL"), this, 0)),
      sql_(new CSQLEdit()),
      no_max_(new QRadioButton(QStringLiteral("&No Maximum"))),
      limit_(new QRadioButton(QStringLiteral("&Limit To:"))),
      max_(new CSmartEdit()),
      start_(new CSmartEdit()),
      sql_text_(new CPageText(sql_)),
      max_text_(new CPageText(max_)),
      start_text_(new CPageText(start_)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 4, 2, 2);
  layout->addWidget(sheet_);
  int m = IsLargeFontMode() ? 11 : 9;

  auto* sql_page = new QWidget();
  auto* sql_layout = new QVBoxLayout(sql_page);
  sql_layout->setContentsMargins(m, m, m + 1, m);
  sql_layout->addWidget(sql_);
  sheet_->addTab(sql_page, QStringLiteral("SQL"));

  auto* results = new QWidget();
  auto* results_layout = new QVBoxLayout(results);
  results_layout->setContentsMargins(m, m, m, m);
  auto* group = new QGroupBox(QStringLiteral("Number of rows to retrieve"));
  auto* group_layout = new QGridLayout(group);
  group_layout->addWidget(no_max_, 0, 0);
  group_layout->addWidget(limit_, 1, 0);
  group_layout->addWidget(max_, 1, 1);
  results_layout->addWidget(group);
  auto* start_label = new QLabel(QStringLiteral("&Start retrieval at match number:"));
  start_label->setBuddy(start_);
  results_layout->addWidget(start_label);
  results_layout->addWidget(start_);
  results_layout->addStretch(1);
  sheet_->addTab(results, QStringLiteral("Results"));
  setFocusProxy(sql_);

  for (CPageText* text : {sql_text_, max_text_, start_text_}) {
    connect(text, &CPageText::edited, this, [this] { SetModified(); });
  }
  // Leaving the Results page with no maximum typed is choosing No Maximum.
  connect(sheet_, &QTabWidget::currentChanged, this, [this](int page) {
    // The action is not marked as modified here: the maximum was empty before, and empty already
    // means no maximum.
    if (page != 1 && limit_->isChecked() && max_->text().isEmpty()) ShowLimit(false);
  });
  // clicked is emitted for the user's clicks but not for setChecked, so the ShowLimit call made
  // while an action loads does not mark it as modified.
  connect(limit_, &QRadioButton::clicked, this, [this] {
    ShowLimit(true);
    max_->setFocus();
    SetModified();
  });
  connect(no_max_, &QRadioButton::clicked, this, [this] {
    // The state of the buttons is not stored. Clearing the text is what records the choice.
    max_->clear();
    ShowLimit(false);
    SetModified();
  });
}

void CCustomSQLActionWindow::OnInitialUpdate() {
  bool large = IsLargeFontMode();
  SizeFrame(large ? QSize(375, 206) : QSize(300, 165), large ? QSize(450, 275) : QSize(360, 220));
  (void)sql_->InitSmartEdit();
  sql_->LoadEditorFont();
}

QTabWidget* CCustomSQLActionWindow::Sheet() const { return sheet_; }

void CCustomSQLActionWindow::OnActivateView(bool activate) {
  // The font may have changed in the preferences meanwhile.
  if (activate && GetActionItem() != nullptr) sql_->LoadEditorFont();
  CActionWindow::OnActivateView(activate);
}

long CCustomSQLActionWindow::HandleMessage(const WindowMessage& message) {
  if (message.id != Msg::kDropItems) return CActionWindow::HandleMessage(message);
  // The payload is itself a pointer, so the lookup gives a pointer to a pointer and both levels
  // are tested before use.
  const CTableDragList* const* payload = message.Payload<const CTableDragList*>();
  if (payload == nullptr || *payload == nullptr || GetActionItem() == nullptr) return 0;
  const CDSPref* source = (*payload)->source;
  // A definition that is not connected (a row dragged from a grid) would unbind the action.
  if (source != nullptr && g_pApp != nullptr &&
      g_pApp->IsDataSourceOpen(const_cast<CDSPref*>(source))) {
    GetActionItem()->SetDataSource(const_cast<CDSPref*>(source));
    DataSourceChanged();
  }
  // The names come from the selection in the data source view; of the payload only the source and
  // the drop point are used. Two tables a and b are inserted as "a,b". With the Results page in
  // front no text is inserted, though the data source may already have changed above.
  CDataSourceView* view = g_pApp != nullptr ? g_pApp->GetDataSourceView() : nullptr;
  QString names = view != nullptr ? view->GetSelectedTableNames().join(u',') : QString();
  if (!names.isEmpty() && sheet_->currentIndex() == 0) {
    sql_->InsertTextAtPoint((*payload)->point, names);
  }
  return 0;
}

// The result is null when the action has no specification of this class, and the callers then
// return without touching the edits.
TCustomSpecification* CCustomSQLActionWindow::Spec() const {
  return dynamic_cast<TCustomSpecification*>(Specification());
}

// Both buttons are set because Qt does not let the checked button of an exclusive group be
// unchecked directly. With Limit To checked, ShowLimit(false) takes effect through the second
// call, which checks the other button.
void CCustomSQLActionWindow::ShowLimit(bool limited) {
  limit_->setChecked(limited);
  no_max_->setChecked(!limited);
  max_->setEnabled(limited);
}

void CCustomSQLActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  TCustomSpecification* spec = Spec();
  if (spec == nullptr) return;
  CCustomSqlTexts texts = LoadCustomSqlTexts(*spec);
  sql_text_->Load(texts.sql);
  max_text_->Load(texts.max_matches);
  start_text_->Load(texts.start_row);
  // The choice is derived from the text alone, so any maximum that is not empty, even "0", selects
  // Limit To.
  ShowLimit(!texts.max_matches.empty());
  sql_->setFocus();
  // An action without a data source asks for one as it opens; the chosen one is opened.
  (void)item->ChooseDataSource(1);
}

void CCustomSQLActionWindow::SaveAction() {
  TCustomSpecification* spec = Spec();
  if (spec == nullptr) return;
  CCustomSqlTexts texts;
  texts.sql = sql_text_->Bytes();
  texts.max_matches = max_text_->Bytes();
  // When the start edit is disabled, start_row stays empty and the store writes that empty text.
  if (start_->isEnabled()) texts.start_row = start_text_->Bytes();
  StoreCustomSqlTexts(texts, *spec);
}

bool CCustomSQLActionWindow::GetSearchStart(CActionMatch& match, bool from_top) {
  if (sheet_->currentIndex() == 0) {
    match.SetTextField(kSqlField, -1);
    // Matches count the field's bytes; a line break is one character here and one CR there.
    int start = sql_->textCursor().selectionStart();
    match.SetMatch(from_top ? 0 : ByteCount(sql_->toPlainText().left(start)), 0);
    return true;
  }
  CSmartEdit* edit = HadFocusLast(start_) ? start_ : max_;
  match.SetTextField(edit == start_ ? kStartField : kMaxField, -1);
  // selectionStart() is -1 when nothing is selected, and the caret then wins. With 2 to 5 selected
  // from left to right the caret is at 5, so the search goes on behind the selection.
  int start = std::max(edit->selectionStart(), edit->cursorPosition());
  match.SetMatch(from_top ? 0 : ByteCount(edit->text().left(start)), 0);
  return true;
}

void CCustomSQLActionWindow::SelectMatch(const CActionMatch& match) {
  int32_t field = match.GetTextFieldId();
  if (field == kSqlField) {
    // The page comes to the front first, since an edit on a hidden page cannot take the focus.
    sheet_->setCurrentIndex(0);
    auto [from, to] = ShownRange(sql_->toPlainText(), match);
    QTextCursor cursor(sql_->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    sql_->setTextCursor(cursor);
    sql_->ensureCursorVisible();
    sql_->setFocus();
  } else if (field == kMaxField || field == kStartField) {
    sheet_->setCurrentIndex(1);
    CSmartEdit* edit = field == kMaxField ? max_ : start_;
    auto [from, to] = ShownRange(edit->text(), match);
    // QLineEdit takes a start and a length here, unlike the two positions that the text cursor
    // above takes.
    edit->setSelection(from, to - from);
    edit->setFocus();
  }
}

void CCustomSQLActionWindow::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                          const QString&) {
  int32_t field = match.GetTextFieldId();
  // A field is replaced only while its page is in front; otherwise the function returns before it
  // marks the action as modified.
  if (field == kSqlField && sheet_->currentIndex() == 0) {
    QString text = new_field_text;
    // The pairs go first: if single CRs were replaced before them, each CR LF would turn into two
    // line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QTextCursor cursor(sql_->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);  // one undo step
  } else if ((field == kMaxField || field == kStartField) && sheet_->currentIndex() == 1) {
    CSmartEdit* edit = field == kMaxField ? max_ : start_;
    // Inserting over the selected text keeps the edit's undo history, which setText would clear.
    edit->selectAll();
    edit->insert(new_field_text);
    // The buttons follow the new text, so a replacement that empties the maximum also selects No
    // Maximum.
    if (field == kMaxField) ShowLimit(!new_field_text.isEmpty());
  } else {
    return;
  }
  SetModified();
}

}  // namespace velmo
