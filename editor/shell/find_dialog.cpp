/*
 * Runs Find and Replace over three scopes: the current window, one file, or every file of the
 * project. One engine and one match are shared by all the searches, and the position between two
 * presses of Find Next is kept in the action index, the project file index, the current action and
 * new_search_. The project search calls the file search for each file, which goes through the
 * file's own texts and then its actions, and shows each hit in the window that edits the field.
 * Replace works on the match that the last search left, then searches on. SetSearchTarget must
 * name the windows before Run, because InitDialog picks the scope from them.
 */
#include "editor/shell/find_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <utility>

#include "editor/actions/action_window.h"
#include "editor/appfile/action_item.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/html_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/common/main_frame_services.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"
#include "editor/shell/admin_application.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/project_view.h"
#include "editor/shell/shell_strings.h"
#include "model/query_document.h"
#include "model/query_specification.h"

namespace velmo {
namespace {

constexpr int kNameField = 1;
constexpr int kCommentField = 2;
// Both ends belong to the range of ids for a file's own texts. SearchFileTexts takes an id inside
// it in match_ as the place to go on from, and another id as the sign to begin with the document's
// first field.
constexpr int kFirstFileField = 11;
constexpr int kLastFileField = 14;
constexpr int kLongestShownPattern = 31;

// The HTML kinds whose text an HTML window edits: an action's three and the builders' pages.
bool IsHtmlField(int field) {
  switch (field) {
    case kHtmlResults:
    case kHtmlNoResults:
    case kHtmlError:
    case kHtmlSearchHeader:
    case kHtmlSearchFooter:
    case kHtmlSearchNoResults:
    case kHtmlListHeader:
    case kHtmlListFooter:
    case kHtmlDetailHeader:
    case kHtmlDetailFooter:
    case kHtmlDeleteResponse:
    case kHtmlUpdateResponse:
    case kHtmlFormHeader:
    case kHtmlFormFooter:
    case kHtmlNewRecordResponse:
      return true;
    default:
      return false;
  }
}

// A text control's text as Find searches it: UTF-8, lines ending in LF.
QString ControlText(QWidget* edit) {
  if (auto* line = qobject_cast<QLineEdit*>(edit)) return line->text();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) {
    // The raw text holds one character for each position in the document, and the separator is
    // swapped one for one, so an index into this string is also a cursor position. A conversion
    // that added or dropped characters would shift each later selection.
    return plain->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  }
  if (auto* rich = qobject_cast<QTextEdit*>(edit)) {
    return rich->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  }
  return {};
}

int SelectionStart(QWidget* edit) {
  if (auto* line = qobject_cast<QLineEdit*>(edit)) {
    // Without a selection QLineEdit gives -1 as the selection's start, so the cursor's position
    // stands in for it.
    return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
  }
  if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
    return plain->textCursor().selectionStart();
  if (auto* rich = qobject_cast<QTextEdit*>(edit)) return rich->textCursor().selectionStart();
  return 0;
}

void SelectInControl(QWidget* edit, int from, int to) {
  if (auto* line = qobject_cast<QLineEdit*>(edit)) {
    line->setSelection(from, to - from);
    return;
  }
  auto select = [from, to](auto* text_edit) {
    QTextCursor cursor = text_edit->textCursor();
    // characterCount() includes the paragraph separator that ends the document, so the last valid
    // position is one less: "hello" counts 6 and ends at 5, an empty document counts 1 and ends at
    // 0. QTextCursor refuses a position beyond that, hence the two limits below.
    int last = text_edit->document()->characterCount() - 1;
    cursor.setPosition(std::min(from, last));
    cursor.setPosition(std::min(to, last), QTextCursor::KeepAnchor);
    text_edit->setTextCursor(cursor);
    text_edit->ensureCursorVisible();
  };
  if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) select(plain);
  if (auto* rich = qobject_cast<QTextEdit*>(edit)) select(rich);
}

bool IsReadOnly(QWidget* edit) {
  if (auto* line = qobject_cast<QLineEdit*>(edit)) return line->isReadOnly();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) return plain->isReadOnly();
  if (auto* rich = qobject_cast<QTextEdit*>(edit)) return rich->isReadOnly();
  // A widget of another kind counts as read-only, which keeps ReplaceInCurrentWindow from trying
  // to write into it.
  return true;
}

// Replaces the selection, undoably and announced as an edit.
void ReplaceInControl(QWidget* edit, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(edit)) {
    line->insert(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) {
    plain->textCursor().insertText(text);
  } else if (auto* rich = qobject_cast<QTextEdit*>(edit)) {
    rich->textCursor().insertText(text);
  }
}

// The HTML window whose text control this is.
CHTMLWindow* HtmlWindowOf(QWidget* edit) {
  for (QWidget* widget = edit; widget != nullptr; widget = widget->parentWidget()) {
    if (auto* window = qobject_cast<CHTMLWindow*>(widget)) {
      // An HTML window may hold other inputs than its text. For those the answer is null, and the
      // caller treats them as plain controls.
      return window->Edit() == edit ? window : nullptr;
    }
  }
  return nullptr;
}

// Where a position of the engine's CR LF text falls in the stored text: every CR there gained
// the LF after it.
int32_t StoredPosition(const std::string& crlf, int32_t position) {
  auto end =
      static_cast<size_t>(std::clamp<int32_t>(position - 1, 0, static_cast<int32_t>(crlf.size())));
  return position - static_cast<int32_t>(std::count(crlf.begin(), crlf.begin() + end, '\r'));
}

// The way back from StoredPosition: one is added for each CR before the position. In "a\rb" the b
// at 2 becomes 3 in the engine's text. The limit on the count keeps a position past the end from
// reading outside the string.
int32_t EnginePosition(const std::string& stored, int32_t position) {
  auto end =
      static_cast<size_t>(std::clamp<int32_t>(position, 0, static_cast<int32_t>(stored.size())));
  return position + static_cast<int32_t>(std::count(stored.begin(), stored.begin() + end, '\r'));
}

}  // namespace

CFindDialog::CFindDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Find"));
  find_edit_ = new QLineEdit(this);
  find_edit_->setObjectName(QStringLiteral("findText"));
  auto* find_label = new QLabel(tr("Fi&nd:"), this);
  find_label->setBuddy(find_edit_);
  match_case_box_ = new QCheckBox(tr("Match &case"), this);
  match_case_box_->setObjectName(QStringLiteral("matchCase"));
  regex_box_ = new QCheckBox(tr("Re&gular expression"), this);
  regex_box_->setObjectName(QStringLiteral("regularExpression"));
  start_top_box_ = new QCheckBox(tr("Start at &top"), this);
  start_top_box_->setObjectName(QStringLiteral("startAtTop"));
  current_radio_ = new QRadioButton(tr("Current &window"), this);
  current_radio_->setObjectName(QStringLiteral("currentWindow"));
  file_radio_ = new QRadioButton(tr("Fil&e"), this);
  file_radio_->setObjectName(QStringLiteral("file"));
  project_radio_ = new QRadioButton(tr("All files in &project"), this);
  project_radio_->setObjectName(QStringLiteral("allFiles"));
  find_next_ = new QPushButton(tr("&Find Next"), this);
  find_next_->setObjectName(QStringLiteral("findNext"));
  find_next_->setDefault(true);
  cancel_ = new QPushButton(tr("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("cancel"));

  auto* scope = new QGroupBox(tr("Search"), this);
  auto* scope_layout = new QVBoxLayout(scope);
  scope_layout->addWidget(current_radio_);
  scope_layout->addWidget(file_radio_);
  scope_layout->addWidget(project_radio_);

  auto* grid = new QGridLayout;
  grid->addWidget(find_label, 0, 0);
  grid->addWidget(find_edit_, 0, 1);
  auto* options = new QVBoxLayout;
  options->addWidget(match_case_box_);
  options->addWidget(regex_box_);
  options->addWidget(start_top_box_);
  options->addStretch();
  auto* middle = new QHBoxLayout;
  middle->addLayout(options);
  middle->addWidget(scope);
  // Row 1 stays empty here; CReplaceDialog puts its "Replace with" row there.
  grid->addLayout(middle, 2, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(find_next_);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  // CReplaceDialog finds this column through the grid cell (0, 2) and inserts its buttons after
  // the first one. Moving the column or changing the order of its buttons means changing that
  // constructor too.
  grid->addLayout(buttons, 0, 2, 3, 1);
  setLayout(grid);
  setMinimumWidth(420);

  connect(find_edit_, &QLineEdit::textChanged, this, [this] { OnFindTextChanged(); });
  // clicked comes from the user alone, not from setChecked, so InitDialog can set the radio
  // buttons without running OnScope.
  connect(current_radio_, &QRadioButton::clicked, this, [this] { OnScope(kCurrentWindow); });
  connect(file_radio_, &QRadioButton::clicked, this, [this] { OnScope(kFile); });
  connect(project_radio_, &QRadioButton::clicked, this, [this] { OnScope(kProject); });
  // A search that goes on must search as it began: another option starts a new one.
  for (QCheckBox* box : {match_case_box_, regex_box_}) {
    connect(box, &QCheckBox::toggled, this, [this] { new_search_ = true; });
  }
  connect(find_next_, &QPushButton::clicked, this, [this] { FindNext(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

CFindDialog::~CFindDialog() = default;

void CFindDialog::SetSearchTarget(const QString& file_title, bool project_allowed,
                                  CMainFrame* frame, CActionWindow* editor, QWidget* edit,
                                  CActionsWindow* file_window) {
  file_title_ = file_title;
  project_allowed_ = project_allowed;
  frame_ = frame;
  editor_ = editor;
  edit_ = edit;
  file_window_ = file_window;
  ResetSearch();
}

// Forgets the place of the search but keeps the options and the text. An index of -1 means that
// the pass over the actions or the project's files hasn't begun, which is different from 0, the
// first one being searched. "Start at top" is offered for the current window alone, since the file
// and project searches don't read it. The shown window is left alone, so a later hit elsewhere can
// still close it.
void CFindDialog::ResetSearch() {
  wrap_to_top_ = false;
  action_index_ = -1;
  project_file_index_ = -1;
  new_search_ = true;
  current_action_ = nullptr;
  search_window_ = nullptr;
  start_top_box_->setEnabled(scope_ == kCurrentWindow);
}

int CFindDialog::Run() {
  InitDialog();
  return RunModal(*this);
}

QString CFindDialog::FileCaption() const {
  QString caption = tr("Fil&e");
  if (!file_title_.isEmpty()) {
    // A single ampersand would mark a shortcut key, so those in the title are doubled: the title
    // "R&D" gives "Fil&e R&&D", shown as "File R&D".
    caption +=
        QLatin1Char(' ') + QString(file_title_).replace(QLatin1Char('&'), QStringLiteral("&&"));
  }
  return caption;
}

void CFindDialog::InitDialog() {
  match_case_box_->setChecked(match_case_);
  regex_box_->setChecked(regular_expression_);
  start_top_box_->setChecked(start_at_top_);
  if (!window_rect_.isEmpty()) setGeometry(window_rect_);
  shown_window_ = nullptr;
  action_index_ = -1;
  project_file_index_ = -1;
  new_search_ = true;
  if (frame_ != nullptr) find_text_ = frame_->FindText();
  {
    // Without the blocker, filling the field would run OnFindTextChanged and write the text
    // straight back to the frame. The Find Next button is therefore enabled by hand further down.
    QSignalBlocker block(find_edit_);
    find_edit_->setText(find_text_);
  }
  find_edit_->selectAll();
  find_edit_->setFocus();
  project_radio_->setEnabled(project_allowed_);
  file_radio_->setText(FileCaption());
  file_radio_->setEnabled(true);
  current_radio_->setEnabled(true);
  // A file title means that there is a file to search: the current window is preferred if it has
  // an editor or a text control, otherwise the file is. Without a title the File choice is greyed,
  // and a text control gives the current window. With no control either, the project is chosen if
  // it is allowed, and the current window is greyed too.
  if (!file_title_.isEmpty()) {
    scope_ = (editor_ != nullptr || edit_ != nullptr) ? kCurrentWindow : kFile;
  } else {
    file_radio_->setEnabled(false);
    if (edit_ != nullptr) {
      scope_ = kCurrentWindow;
    } else if (project_allowed_) {
      current_radio_->setEnabled(false);
      scope_ = kProject;
    }
  }
  current_radio_->setChecked(scope_ == kCurrentWindow);
  file_radio_->setChecked(scope_ == kFile);
  project_radio_->setChecked(scope_ == kProject);
  find_next_->setEnabled(!find_text_.isEmpty());
  // Must follow the choice of scope_, because ResetSearch enables "Start at top" according to it.
  ResetSearch();
}

// Accepting and rejecting a QDialog both end here, so the position, the options and the text are
// kept for the next Run whichever way the dialog is closed.
void CFindDialog::done(int result) {
  window_rect_ = geometry();
  ReadControls();
  QDialog::done(result);
}

void CFindDialog::ReadControls() {
  match_case_ = match_case_box_->isChecked();
  regular_expression_ = regex_box_->isChecked();
  start_at_top_ = start_top_box_->isChecked();
  find_text_ = find_edit_->text();
}

void CFindDialog::SetPatternFromControls() {
  engine_.SetPattern(BytesText(EncodeText(find_text_)), !match_case_, regular_expression_);
}

// The frame gets each change at once, so the next InitDialog starts with this text. The search
// begins anew, and a pending jump to the top is dropped because it belonged to the text that had
// run out.
void CFindDialog::OnFindTextChanged() {
  ReadControls();
  find_next_->setEnabled(!find_text_.isEmpty());
  if (frame_ != nullptr) frame_->SetFindText(find_text_);
  new_search_ = true;
  wrap_to_top_ = false;
}

void CFindDialog::OnScope(int scope) {
  scope_ = scope;
  ResetSearch();
}

// Each search leaves new_search_ true when it runs out of text and false when it stands on a match
// it has shown. The flag is thus both the order to start afresh and the sign, after the switch,
// that the message is due.
void CFindDialog::FindNext() {
  ReadControls();
  SetPatternFromControls();
  switch (scope_) {
    case kCurrentWindow:
      search_window_ = file_window_;
      CurrentWindowSearch();
      break;
    case kFile:
      search_window_ = file_window_;
      FileSearch();
      break;
    default:
      ProjectSearch();
      break;
  }
  if (!new_search_) return;
  QApplication::beep();
  QString shown = find_text_;
  // A text of 40 characters is cut to 31 and three dots; one of exactly 31 is shown whole.
  if (shown.size() > kLongestShownPattern) shown = shown.left(kLongestShownPattern) + "...";
  ShowMessage(ShellString(shell::kFinishedSearching).arg(shown), MessageButtons::kOk,
              MessageIcon::kInformation, this);
  new_search_ = true;
  // The next press in the current window starts at the top instead of at the selection.
  // CurrentWindowSearch uses the flag up, so the jump happens once and not at every later search.
  wrap_to_top_ = true;
  action_index_ = -1;
  project_file_index_ = -1;
  current_action_ = nullptr;
}

// Turns match_ from the engine's text into what the windows count in. Both ends are converted, not
// the start and length, because the match itself may span line ends: "\r\n" at 1 with length 2 in
// "a\r\nb" gives the ends 1 and 2, hence a stored length of 1. Where the lines were left as given,
// or the position is negative, the numbers pass unchanged. match_ itself isn't touched, since
// FindNext goes on from it.
CActionMatch CFindDialog::StoredMatch(bool editor_index) const {
  CActionMatch stored = match_;
  if (engine_.GetLineEndMode() == LineEndMode::CrLf && match_.GetPosition() >= 0) {
    CText raw;
    engine_.GetText(raw, true);
    std::string crlf = TextBytes(raw);
    int32_t from = StoredPosition(crlf, match_.GetPosition());
    int32_t to = StoredPosition(crlf, match_.GetPosition() + match_.GetLength());
    stored.SetMatch(from, to - from);
  }
  // The editors count the rows of a field from 0, the model from 1.
  if (editor_index) {
    stored.SetTextField(match_.GetTextFieldId(), match_.GetTextFieldIndex() - 1);
  }
  return stored;
}

// Takes the first target that exists: the action editor, then the text control, then the names in
// the file window's list. Each way ends with found_ set, and with new_search_ true if there was no
// match.
void CFindDialog::CurrentWindowSearch() {
  found_ = false;
  if (editor_ != nullptr) {
    // What was typed in the editor must reach the action before the search, which reads the
    // specification and not the controls.
    editor_->SaveAction();
    current_action_ = editor_->GetActionItem();
    TQuerySpecification* spec =
        current_action_ != nullptr ? current_action_->Specification() : nullptr;
    if (spec == nullptr) {
      new_search_ = true;
      return;
    }
    spec->SetSearchEngine(&engine_);
    int32_t result = 0;
    if (new_search_) {
      new_search_ = false;
      ReadControls();
      match_.Reset();
      bool from_top = start_at_top_ || std::exchange(wrap_to_top_, false);
      int32_t id = 0, index = 0, start = 0;
      // The editor gives its place with rows counted from 0, hence the one added for the model.
      // Its position counts in the stored text and is converted to the engine's, with a negative
      // one taken as 0. If the editor gives no place, the three zeros stand, the same values with
      // which SearchAction begins an action.
      if (editor_->GetSearchStart(match_, from_top)) {
        id = match_.GetTextFieldId();
        index = match_.GetTextFieldIndex() + 1;
        CText stored;
        if (spec->GetTextField(stored, id, index) == 0) {
          start = EnginePosition(TextBytes(stored), std::max(match_.GetPosition(), 0));
        }
        // From the top, the field and row that the editor named still hold, but the offset inside
        // the field doesn't.
        if (from_top) start = 0;
      }
      engine_.SetLineEndMode(LineEndMode::CrLf);
      result = spec->FindInTextFields(match_, id, index, start);
    } else {
      result = spec->FindNextInTextFields(match_);
    }
    found_ = result == 0;
    if (found_) {
      editor_->SelectMatch(StoredMatch(true));
    } else {
      new_search_ = true;
    }
    // The specification borrows the engine just for this call; each path that lends it takes it
    // back before returning.
    spec->ClearSearchEngine();
    return;
  }
  if (edit_ != nullptr) {
    // The control's text already has the line ends that its positions count. Turning them into CR
    // LF would move each match after the first line away from its place in the control.
    engine_.SetLineEndMode(LineEndMode::AsGiven);
    if (new_search_) {
      QString text = ControlText(edit_);
      bool from_top = start_at_top_ || std::exchange(wrap_to_top_, false);
      int start = from_top ? 0 : SelectionStart(edit_);
      // The control counts UTF-16 units and the engine counts bytes of UTF-8, so the text before
      // the start is encoded and measured. In "né x" the position 3, the x, is byte 4, because é
      // takes two bytes.
      int32_t byte_start = static_cast<int32_t>(text.left(start).toUtf8().size());
      found_ = engine_.Find(match_, BytesText(text.toStdString()), byte_start);
      new_search_ = false;
    } else {
      found_ = engine_.FindNext(match_);
    }
    if (found_) {
      SelectInEdit();
    } else {
      new_search_ = true;
    }
    return;
  }
  SearchNames();
}

// The reverse of the conversion in CurrentWindowSearch: the bytes before each end are decoded and
// counted in UTF-16 units, so byte 4 of "né x" selects from 3. An offset past the text is cut to
// its end. An empty match gives two equal ends and just places the cursor.
void CFindDialog::SelectInEdit() {
  CText subject;
  engine_.GetText(subject, true);
  std::string bytes = TextBytes(subject);
  auto from = static_cast<size_t>(match_.GetPosition());
  auto to = from + static_cast<size_t>(std::max(match_.GetLength(), 0));
  auto shown = [&bytes](size_t at) {
    std::string_view prefix(bytes.data(), std::min(at, bytes.size()));
    return static_cast<int>(
        QString::fromUtf8(prefix.data(), static_cast<qsizetype>(prefix.size())).size());
  };
  SelectInControl(edit_, shown(from), shown(to));
}

// Steps through the file's actions and stops at names alone, since the list shows no other text to
// point at. After a hit current_action_ stays set, so the next press looks for a second match in
// the same action before it moves on. Leaving the loop at the end of the list sets new_search_,
// which tells FindNext that the search is over.
void CFindDialog::SearchNames() {
  found_ = false;
  if (search_window_ == nullptr) {
    new_search_ = true;
    return;
  }
  std::vector<CActionItem*> items = search_window_->GetActionItems();
  for (;;) {
    if (current_action_ == nullptr) {
      if (action_index_ == -1) {
        engine_.SetText(CText());
        engine_.SetLineEndMode(LineEndMode::CrLf);
        action_index_ = 0;
      } else {
        ++action_index_;
      }
      if (action_index_ >= static_cast<int>(items.size())) {
        new_search_ = true;
        return;
      }
      current_action_ = items[static_cast<size_t>(action_index_)];
    }
    TQuerySpecification* spec = current_action_->Specification();
    bool counted = false;
    if (spec != nullptr) {
      spec->SetSearchEngine(&engine_);
      int32_t result = 0;
      if (new_search_) {
        ReadControls();
        engine_.SetLineEndMode(LineEndMode::CrLf);
        match_.Reset();
        result = spec->FindInTextFields(match_, 0, 0, 0);
        new_search_ = false;
      } else {
        result = spec->FindNextInTextFields(match_);
      }
      // A match in another field ends the work on this action. This relies on the name being
      // searched first: once the match lies past it, the name has no more.
      counted = result == 0 && match_.GetTextFieldId() == kNameField;
      spec->ClearSearchEngine();
    }
    if (counted) {
      search_window_->SelectAction(current_action_);
      found_ = true;
      return;
    }
    // The next action must start at its first field instead of going on from the match of this
    // one.
    new_search_ = true;
    current_action_ = nullptr;
  }
}

// While action_index_ is -1 the file's own texts are still being searched, and each press enters
// SearchFileTexts again. When they run out, the same call goes on with action 0, so no press is
// lost between the two parts. A hit leaves current_action_ set, and the next call resumes inside
// that action.
void CFindDialog::FileSearch() {
  found_ = false;
  if (search_window_ == nullptr) {
    new_search_ = true;
    return;
  }
  if (action_index_ == -1 && SearchFileTexts()) {
    found_ = true;
    return;
  }
  bool found = false;
  for (;;) {
    if (current_action_ == nullptr) {
      if (action_index_ == -1) {
        (void)search_window_->StoreActions();
        engine_.SetText(CText());
        engine_.SetLineEndMode(LineEndMode::CrLf);
        action_index_ = 0;
        // The match may still come from the file's own texts, so the first action has to begin a
        // new search.
        new_search_ = true;
      } else {
        ++action_index_;
      }
      std::vector<CActionItem*> items = search_window_->GetActionItems();
      if (action_index_ >= static_cast<int>(items.size())) break;
      current_action_ = items[static_cast<size_t>(action_index_)];
    }
    if (SearchAction(current_action_)) {
      found = true;
      break;
    }
    current_action_ = nullptr;
  }
  found_ = found;
  if (!found) new_search_ = true;
}

bool CFindDialog::SearchFileTexts() {
  TQueryDocument* document = search_window_->GetQueryDocument();
  if (document == nullptr) return false;
  // match_ itself remembers the place between calls, so no further index is needed. Code that
  // resets it while the file's texts are being searched sends the search back to the first of
  // them.
  int32_t id = match_.GetTextFieldId(), index = 0;
  bool fresh = false;
  if (id < kFirstFileField || id > kLastFileField) {
    (void)document->FirstTextField(id, index);
    match_.SetMatch(0, 0);
    fresh = true;
  }
  // The file's own texts are short and shown in single edits: searched as stored.
  engine_.SetLineEndMode(LineEndMode::AsGiven);
  for (;;) {
    CText text;
    (void)document->GetTextField(text, id, 0);
    int32_t start = 0;
    if (!fresh) {
      // Goes on behind the last match: one at 5 with length 3 continues at 8. An empty match at 5
      // continues at 6, because starting at 5 again would find the same one forever.
      start = match_.GetPosition() + match_.GetLength() + (match_.GetLength() == 0 ? 1 : 0);
    }
    bool found = !text.IsEmpty() && engine_.Find(match_, text, start);
    // Set even without a hit, and after Find, so that match_ names the field that was just
    // searched when the next call reads it.
    match_.SetTextField(id, 0);
    if (found) {
      new_search_ = false;
      if (shown_window_ != search_window_) LeaveShownWindow();
      search_window_->SelectFoundText(nullptr, match_);
      shown_window_ = search_window_.data();
      return true;
    }
    if (document->NextTextField(id, index) != 0) {
      match_.Reset();
      return false;
    }
    match_.SetMatch(0, 0);
    fresh = true;
  }
}

// Searches one action, from its first field or on from match_, and shows a hit. It returns false
// when the action has no more matches, and the caller then moves to the next one. Edits are
// committed first, since the specification is what is searched.
bool CFindDialog::SearchAction(CActionItem* item) {
  item->CommitEdits();
  TQuerySpecification* spec = item->Specification();
  if (spec == nullptr) {
    new_search_ = true;
    return false;
  }
  spec->SetSearchEngine(&engine_);
  int32_t result = 0;
  if (new_search_) {
    ReadControls();
    engine_.SetLineEndMode(LineEndMode::CrLf);
    match_.Reset();
    result = spec->FindInTextFields(match_, 0, 0, 0);
    new_search_ = false;
  } else {
    result = spec->FindNextInTextFields(match_);
  }
  spec->ClearSearchEngine();
  if (result != 0) {
    new_search_ = true;
    return false;
  }
  QWidget* window = ShowMatchWindow(item);
  if (window == nullptr) {
    new_search_ = true;
    return true;
  }
  // A window that also holds the new match stays open, so several hits in one editor don't close
  // and open it. When the match lies elsewhere, the new window is already up before the old one is
  // left.
  if (window != shown_window_) LeaveShownWindow();
  SelectInWindow(window, item);
  shown_window_ = window;
  return true;
}

// Picks the window by the field of the match: the action's row for a name, its properties for a
// comment, an HTML window for the HTML fields, and the action's editor for the rest. A window that
// is already open is brought forward instead of being opened twice. The result can be null when no
// HTML window came up.
QWidget* CFindDialog::ShowMatchWindow(CActionItem* item) {
  int field = match_.GetTextFieldId();
  if (field == kNameField) {
    search_window_->SelectAction(item);
    return search_window_;
  }
  if (field == kCommentField) {
    search_window_->SetCurrentAction(item);
    search_window_->ShowActionProperties(item);
    return search_window_;
  }
  if (IsHtmlField(field)) {
    if (IActionItemWindow* open = item->FindWindow(field)) {
      open->ShowAndActivate();
    } else if (g_pApp != nullptr) {
      CWinQueryDocument* document = search_window_->QueryDocument();
      g_pApp->OpenHtmlWindow(field, document, item);
    }
    // Asked for again, because the window may have been opened just above.
    return dynamic_cast<CHTMLWindow*>(item->FindWindow(field));
  }
  if (IActionItemWindow* editor = item->EditorWindow()) {
    editor->ShowAndActivate();
  } else {
    search_window_->OpenAction(item);
  }
  if (auto* editor = dynamic_cast<CActionWindow*>(item->EditorWindow())) return editor;
  // A kind without an editor of its own: its row shows where the match is.
  search_window_->SelectAction(item);
  return search_window_;
}

void CFindDialog::SelectInWindow(QWidget* window, CActionItem* item) {
  if (auto* editor = qobject_cast<CActionWindow*>(window)) {
    // The action editor counts rows from 0, while the other two windows take the model's index.
    editor->SelectMatch(StoredMatch(true));
  } else if (auto* html = qobject_cast<CHTMLWindow*>(window)) {
    html->SelectFoundText(StoredMatch(false));
  } else if (auto* actions = qobject_cast<CActionsWindow*>(window)) {
    actions->SelectFoundText(item, StoredMatch(false));
  }
}

// The member is emptied before the window is closed, so it doesn't name a window on its way out.
// An actions window stays open, because it is the file itself; just its properties are cleared.
void CFindDialog::LeaveShownWindow() {
  QWidget* shown = shown_window_.data();
  shown_window_ = nullptr;
  if (shown == nullptr) return;
  if (auto* editor = qobject_cast<CActionWindow*>(shown)) {
    editor->CloseFrame();
  } else if (auto* html = qobject_cast<CHTMLWindow*>(shown)) {
    html->CloseFrame();
  } else if (auto* actions = qobject_cast<CActionsWindow*>(shown)) {
    actions->ClearProperties();
  }
}

// Gives the file's actions window and opens the file if it has none yet. After opening, the item
// is asked again, and the returned document serves if the item still has no window. The result is
// null without an application or a path, or when the document's first view is of another kind, and
// both callers then skip the file.
CActionsWindow* CFindDialog::ProjectFileWindow(CProjectItem* item) {
  auto first_view = [](CDocument* document) -> CActionsWindow* {
    return document != nullptr ? qobject_cast<CActionsWindow*>(document->FirstView()) : nullptr;
  };
  if (CActionsWindow* window = first_view(item->Window())) return window;
  auto* app = dynamic_cast<CAdminApplication*>(g_pApp);
  if (app == nullptr || item->Path().isEmpty()) return nullptr;
  CDocument* opened = app->OpenDocumentFile(item->Path());
  if (CActionsWindow* window = first_view(item->Window())) return window;
  return first_view(opened);
}

// Runs FileSearch on one file after another. project_file_index_ moves on only when a file has no
// more matches, so the next press returns to the file of the last hit and FileSearch finds its own
// place there.
void CFindDialog::ProjectSearch() {
  found_ = false;
  if (project_file_index_ == -1) {
    engine_.SetText(CText());
    engine_.SetLineEndMode(LineEndMode::CrLf);
    project_file_index_ = 0;
  }
  CProjectView* project = g_pApp != nullptr ? g_pApp->GetProjectView() : nullptr;
  if (project == nullptr || project->Items().empty()) {
    new_search_ = true;
    return;
  }
  while (project_file_index_ < static_cast<int>(project->Items().size())) {
    CProjectItem* item = project->Items()[static_cast<size_t>(project_file_index_)].get();
    search_window_ = ProjectFileWindow(item);
    if (search_window_ != nullptr) {
      FileSearch();
      if (found_) return;
    }
    ++project_file_index_;
    // These are the marks by which FileSearch knows that a file is new. Left as they were, the
    // next file would begin in the middle of its actions or skip its own texts.
    action_index_ = -1;
    current_action_ = nullptr;
    match_.Reset();
    new_search_ = true;
  }
  new_search_ = true;
}

// Replace.

CReplaceDialog::CReplaceDialog(QWidget* parent) : CFindDialog(parent) {
  setWindowTitle(tr("Replace"));
  replace_edit_ = new QLineEdit(this);
  replace_edit_->setObjectName(QStringLiteral("replaceText"));
  auto* replace_label = new QLabel(tr("Rep&lace with:"), this);
  replace_label->setBuddy(replace_edit_);
  replace_ = new QPushButton(tr("&Replace"), this);
  replace_->setObjectName(QStringLiteral("replace"));
  replace_all_ = new QPushButton(tr("Replace &All"), this);
  replace_all_->setObjectName(QStringLiteral("replaceAll"));
  // Both casts depend on the layouts that the CFindDialog constructor built: a grid as the
  // dialog's layout, and a vertical box in its third column.
  auto* grid = static_cast<QGridLayout*>(layout());
  grid->addWidget(replace_label, 1, 0);
  grid->addWidget(replace_edit_, 1, 1);
  auto* buttons = static_cast<QVBoxLayout*>(grid->itemAtPosition(0, 2)->layout());
  buttons->insertWidget(1, replace_);
  buttons->insertWidget(2, replace_all_);
  setTabOrder(find_edit_, replace_edit_);

  connect(replace_edit_, &QLineEdit::textChanged, this, [this] {
    ReadControls();
    replace_text_ = replace_edit_->text();
    if (frame_ != nullptr) frame_->SetReplaceText(replace_text_);
  });
  // After a match was found, the Replace button is the next thing to press.
  disconnect(find_next_, &QPushButton::clicked, nullptr, nullptr);
  connect(find_next_, &QPushButton::clicked, this, [this] {
    FindNext();
    if (found_) replace_->setFocus();
  });
  connect(replace_, &QPushButton::clicked, this, [this] { Replace(); });
  connect(replace_all_, &QPushButton::clicked, this, [this] { ReplaceAll(); });
  connect(find_edit_, &QLineEdit::textChanged, this, [this] { UpdateReplaceButtons(); });
}

void CReplaceDialog::InitDialog() {
  CFindDialog::InitDialog();
  if (frame_ != nullptr) replace_text_ = frame_->ReplaceText();
  QSignalBlocker block(replace_edit_);
  replace_edit_->setText(replace_text_);
  UpdateReplaceButtons();
}

// An empty regular expression matches between every two characters: Replace All would put the
// replacement everywhere.
void CReplaceDialog::UpdateReplaceButtons() {
  bool text = !find_edit_->text().isEmpty();
  replace_->setEnabled(text);
  replace_all_->setEnabled(text);
}

// Without a current match it first looks for one and replaces it in the same press. Then it
// searches on, so the following match is already selected for the next press. That second search
// calls the scope's function directly and not FindNext, so running out of matches here brings no
// message. The replacement has to come before the search, which moves match_.
void CReplaceDialog::Replace() {
  ReadControls();
  if (find_text_.isEmpty()) return;
  replace_text_ = replace_edit_->text();
  if (new_search_) {
    FindNext();
    if (!found_) return;
  }
  engine_.SetReplaceText(BytesText(EncodeText(replace_text_)));
  switch (scope_) {
    case kCurrentWindow:
      ReplaceInCurrentWindow();
      search_window_ = file_window_;
      CurrentWindowSearch();
      break;
    case kFile:
      ReplaceInWindow(shown_window_);
      search_window_ = file_window_;
      FileSearch();
      break;
    default:
      ReplaceInWindow(shown_window_);
      ProjectSearch();
      break;
  }
  if (search_window_ != nullptr) search_window_->SetModified(true);
}

void CReplaceDialog::ReplaceInCurrentWindow() {
  if (editor_ != nullptr) {
    // new_search_ means that the pattern or the place has changed since the match was found, so
    // that match is no longer the one to replace.
    if (!new_search_) ReplaceInWindow(editor_);
    return;
  }
  if (edit_ != nullptr) {
    // The match is replaced in the engine's text as well as in the control, because the next
    // FindNext goes on in the engine's text without reading the control again. The control's part
    // relies on the match still being selected, as SelectInEdit left it.
    if (!found_ || IsReadOnly(edit_) || !engine_.ReplaceMatch(match_)) return;
    CText replacement;
    (void)engine_.GetReplaceText(replacement);
    QString text = QString::fromUtf8(replacement.GetString(),
                                     static_cast<qsizetype>(replacement.GetCharCount()));
    if (CHTMLWindow* html = HtmlWindowOf(edit_)) {
      // An HTML window takes the replacement through its own method instead of having its text
      // control changed directly.
      html->ReplaceSel(text);
    } else {
      ReplaceInControl(edit_, text);
    }
    return;
  }
  ReplaceInWindow(search_window_);
}

void CReplaceDialog::ReplaceInWindow(QWidget* window) {
  // The window that showed the match may have been closed since.
  if (window == nullptr || !found_) return;
  // Taken before ReplaceMatch, because the windows still hold the old text and need the place of
  // the match in it. For the same reason the position and length in editor_match are overwritten
  // further down, where StoredMatch serves just for the row counted from 0.
  CActionMatch shown_match = StoredMatch(false);
  if (!engine_.ReplaceMatch(match_)) return;
  CText new_text, replacement;
  engine_.GetText(new_text, false);
  (void)engine_.GetReplaceText(replacement);
  if (auto* editor = qobject_cast<CActionWindow*>(window)) {
    CActionMatch editor_match = StoredMatch(true);
    editor_match.SetMatch(shown_match.GetPosition(), shown_match.GetLength());
    editor->ReplaceMatch(editor_match, DecodeText(TextBytes(new_text)),
                         DecodeText(TextBytes(replacement)));
  } else if (auto* html = qobject_cast<CHTMLWindow*>(window)) {
    // The HTML window needs just the replacement, since the match is selected in it; the actions
    // window gets the whole new text of the field.
    html->ReplaceSel(DecodeText(TextBytes(replacement)));
  } else if (auto* actions = qobject_cast<CActionsWindow*>(window)) {
    (void)actions->ReplaceFoundText(current_action_, shown_match, TextBytes(new_text));
  }
}

void CReplaceDialog::ReplaceAll() {
  ReadControls();
  if (find_text_.isEmpty()) return;
  replace_text_ = replace_edit_->text();
  // Both texts go into one call of arg, which fills the markers in a single pass. In two calls, a
  // "%2" inside the text to find would be taken for the second marker.
  if (ShowMessage(ShellString(shell::kReplaceAllQuestion).arg(find_text_, replace_text_),
                  MessageButtons::kYesNo, MessageIcon::kInformation, this) != Answer::kYes) {
    return;
  }
  SetPatternFromControls();
  engine_.SetReplaceText(BytesText(EncodeText(replace_text_)));
  bool replaced = false;
  switch (scope_) {
    case kCurrentWindow:
      search_window_ = file_window_;
      replaced = ReplaceAllInCurrentWindow();
      break;
    case kFile:
      search_window_ = file_window_;
      replaced = ReplaceAllInFile(search_window_);
      break;
    default:
      replaced = ReplaceAllInProject();
      break;
  }
  if (!replaced) return;
  QApplication::beep();
  ShowMessage(ShellString(shell::kReplacedAll), MessageButtons::kOk, MessageIcon::kInformation,
              this);
  // In the project scope ReplaceAllInFile has marked each changed file itself, and search_window_
  // doesn't stand for all of them.
  if (scope_ != kProject && search_window_ != nullptr) search_window_->SetModified(true);
}

// Repeats the search and the single replacement until nothing is found. The first round starts at
// the top, and the later ones go on from the last match.
bool CReplaceDialog::ReplaceAllInCurrentWindow() {
  new_search_ = true;
  ReadControls();
  bool start_at_top = start_at_top_;
  // The box is set along with the member because CurrentWindowSearch may read the controls again,
  // which would bring back the user's setting. Both are restored after the loop.
  start_top_box_->setChecked(true);
  start_at_top_ = true;
  bool replaced = false;
  for (;;) {
    CurrentWindowSearch();
    if (!found_) break;
    ReplaceInCurrentWindow();
    replaced = true;
  }
  start_top_box_->setChecked(start_at_top);
  start_at_top_ = start_at_top;
  return replaced;
}

// Works in three parts: the file's own texts, each action's name, and the action's other fields.
// The first two are changed through the window, which is given the new text; the last are changed
// in the specification, and the windows are brought up to date afterwards. It returns true if
// anything was replaced.
bool CReplaceDialog::ReplaceAllInFile(CActionsWindow* window) {
  if (window == nullptr) return false;
  bool replaced = false;
  if (TQueryDocument* document = window->GetQueryDocument()) {
    engine_.SetLineEndMode(LineEndMode::AsGiven);
    int32_t id = 0, index = 0;
    for (int32_t more = document->FirstTextField(id, index); more == 0;
         more = document->NextTextField(id, index)) {
      CText text;
      (void)document->GetTextField(text, id, 0);
      CActionMatch match;
      // Find comes first because it gives the engine the text and the first match from which
      // ReplaceAll works. A text that is empty or has no match is passed over.
      if (text.IsEmpty() || !engine_.Find(match, text, 0) || !engine_.ReplaceAll(match)) continue;
      CText changed;
      engine_.GetText(changed, false);
      match.SetTextField(id, 0);
      // The call stands to the left of the ||, so it runs even when something was replaced before.
      // The other way round, the first success would stop all later replacements.
      replaced = window->ReplaceFoundText(nullptr, match, TextBytes(changed)) || replaced;
    }
  }
  (void)window->StoreActions();
  engine_.SetText(CText());
  engine_.SetLineEndMode(LineEndMode::CrLf);
  for (CActionItem* item : window->GetActionItems()) {
    TQuerySpecification* spec = item->Specification();
    if (spec == nullptr) continue;
    new_search_ = true;
    CActionMatch name_match;
    if (engine_.Find(name_match, spec->Name(), 0)) {
      window->SelectAction(item);
      if (engine_.ReplaceAll(name_match)) {
        CText name;
        engine_.GetText(name, false);
        name_match.SetTextField(kNameField, 0);
        replaced = window->ReplaceFoundText(item, name_match, TextBytes(name)) || replaced;
      }
    }
    item->CommitEdits();
    // The name is done: the rest of the action's texts begin with the field after it.
    int32_t id = kNameField, index = 0;
    if (spec->NextTextField(id, index) != 0) continue;
    spec->SetSearchEngine(&engine_);
    match_.Reset();
    if (spec->FindInTextFields(match_, id, index, 0) == 0) {
      // An open editor has texts of its own, which SaveAction puts into the action. Left open, it
      // could later write the old text over the replaced one.
      if (IActionItemWindow* editor = item->EditorWindow()) editor->CloseFrame();
      CText comment;
      spec->GetComment(comment);
      (void)spec->ReplaceAllInTextFields(match_);
      replaced = true;
      CText now;
      spec->GetComment(now);
      // Kept to see whether the row needs drawing again. A replacement can empty an HTML text, for
      // instance when the whole text matches and the replacement is empty; its flag is then
      // cleared so that the action no longer claims to have that page.
      uint16_t before = item->Flags();
      CText html;
      spec->GetResultsHTML(html);
      if (html.IsEmpty()) item->ClearFlags(kFlagResultsHtml);
      spec->GetNoResultsHTML(html);
      if (html.IsEmpty()) item->ClearFlags(kFlagNoResultsHtml);
      spec->GetErrorHTML(html);
      if (html.IsEmpty()) item->ClearFlags(kFlagErrorHtml);
      item->UpdateFlags();
      if (TextBytes(now) != TextBytes(comment) || item->Flags() != before) window->UpdateRow(item);
      if (TextBytes(now) != TextBytes(comment)) window->UpdateComment(item);
      item->RefreshWindows();
    }
    spec->ClearSearchEngine();
  }
  // A pass that changed nothing leaves the file as it was.
  if (replaced) window->SetModified(true);
  new_search_ = true;
  return replaced;
}

bool CReplaceDialog::ReplaceAllInProject() {
  CProjectView* project = g_pApp != nullptr ? g_pApp->GetProjectView() : nullptr;
  if (project == nullptr) return false;
  bool replaced = false;
  for (size_t i = 0; i < project->Items().size(); ++i) {
    CActionsWindow* window = ProjectFileWindow(project->Items()[i].get());
    // The call again comes before the ||, so that each file is worked through whatever the earlier
    // ones gave.
    if (window != nullptr) replaced = ReplaceAllInFile(window) || replaced;
  }
  // The indexes and the match belong to texts that have just changed, so the next search has to
  // begin with the first file.
  ResetSearch();
  return replaced;
}

}  // namespace velmo
