/*
 * Edits one HTML text of an action, or one snippet, in a window of its own. A table ties each kind
 * of text to its title, picture, flag bit and accessors; ReadActionHtml and WriteActionHtml work
 * through it, and the window loads and stores action texts with them. Binding loads the text,
 * typing changes the control and the item's marks, and StoreText writes the text back on save and
 * on close. The item or snippet can point back to its window, so Unbind has to run before the
 * binding changes or the window goes.
 */
#include "editor/appfile/html_window.h"

#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <array>

#include "core/text.h"
#include "editor/appfile/action_tree_model.h"
#include "editor/appfile/appfile_strings.h"
#include "editor/appfile/pages/action_properties.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/catalog.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/common/main_frame_services.h"
#include "editor/common/snippet.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/pictures.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/builder_groups.h"
#include "model/actions/search_specification.h"
#include "model/find/text_match.h"
#include "model/query_specification.h"

namespace velmo {
namespace {

using Getter = void (*)(const TQuerySpecification&, CData&);
using Setter = void (*)(TQuerySpecification&, const CData&);

// One editable text: the kind that names it, the action kind it belongs to (0: every action), the
// window's title text and frame picture, and the bit of the item's flag word that tells whether it
// is present.
struct HtmlText {
  int html_kind;
  // Also guards the casts in the accessors: a row whose accessors use As must name the action kind
  // of that specification class.
  int action_kind;
  Str title;
  Icon icon;
  // 0 when no bit tracks the text; typing then leaves the item's flags and row alone.
  uint16_t flag;
  // Plain function pointers, so the lambdas in the table cannot capture anything.
  Getter get;
  Setter set;
};

// The cast is unchecked. It holds because TextOf compares the row's action kind with the item's
// before an accessor is handed out.
template <typename T>
const T& As(const TQuerySpecification& spec) {
  return static_cast<const T&>(spec);
}
template <typename T>
T& As(TQuerySpecification& spec) {
  return static_cast<T&>(spec);
}

using Search = TSearchGroupSpecification;
using Record = TInsertGroupSpecification;

// FindHtmlText takes the first row that matches, so a kind may appear once only. The setters
// differ below, some taking a pointer and some a reference; the lambdas give them one shape.
const std::array kHtmlTexts{
    HtmlText{kHtmlResults, 0, kStrResultsHtml, Icon::kResultsHtml, kFlagResultsHtml,
             [](const TQuerySpecification& s, CData& o) { s.GetResultsHTML(o); },
             [](TQuerySpecification& s, const CData& t) { s.SetResultsHTML(&t); }},
    HtmlText{kHtmlNoResults, 0, kStrNoResultsHtml, Icon::kNoResultsHtml, kFlagNoResultsHtml,
             [](const TQuerySpecification& s, CData& o) { s.GetNoResultsHTML(o); },
             [](TQuerySpecification& s, const CData& t) { s.SetNoResultsHTML(&t); }},
    HtmlText{kHtmlError, 0, kStrErrorHtml, Icon::kErrorHtml, kFlagErrorHtml,
             [](const TQuerySpecification& s, CData& o) { s.GetErrorHTML(o); },
             [](TQuerySpecification& s, const CData& t) { s.SetErrorHTML(&t); }},
    HtmlText{kHtmlSearchHeader, kActionSearchGroup, kStrHeaderHtml, Icon::kHeaderHtml, 0,
             [](const TQuerySpecification& s, CData& o) { As<Search>(s).GetSearchHeaderHTML(o); },
             [](TQuerySpecification& s, const CData& t) { As<Search>(s).SetSearchHeaderHTML(t); }},
    HtmlText{kHtmlSearchFooter, kActionSearchGroup, kStrFooterHtml, Icon::kFooterHtml, 0,
             [](const TQuerySpecification& s, CData& o) { As<Search>(s).GetSearchFooterHTML(o); },
             [](TQuerySpecification& s, const CData& t) { As<Search>(s).SetSearchFooterHTML(t); }},
    HtmlText{
        kHtmlSearchNoResults, kActionSearchGroup, kStrNoResultsHtml, Icon::kNoResultsHtml, 0,
        [](const TQuerySpecification& s, CData& o) { As<Search>(s).GetSearchNoResultsHTML(o); },
        [](TQuerySpecification& s, const CData& t) { As<Search>(s).SetSearchNoResultsHTML(t); }},
    HtmlText{kHtmlListHeader, kActionSearchGroup, kStrHeaderHtml, Icon::kHeaderHtml, 0,
             [](const TQuerySpecification& s, CData& o) { As<Search>(s).GetListHeaderHTML(o); },
             [](TQuerySpecification& s, const CData& t) { As<Search>(s).SetListHeaderHTML(t); }},
    HtmlText{kHtmlListFooter, kActionSearchGroup, kStrFooterHtml, Icon::kFooterHtml, 0,
             [](const TQuerySpecification& s, CData& o) { As<Search>(s).GetListFooterHTML(o); },
             [](TQuerySpecification& s, const CData& t) { As<Search>(s).SetListFooterHTML(t); }},
    HtmlText{kHtmlDetailHeader, kActionSearchGroup, kStrHeaderHtml, Icon::kHeaderHtml, 0,
             [](const TQuerySpecification& s, CData& o) { As<Search>(s).GetDetailHeaderHTML(o); },
             [](TQuerySpecification& s, const CData& t) { As<Search>(s).SetDetailHeaderHTML(t); }},
    HtmlText{kHtmlDetailFooter, kActionSearchGroup, kStrFooterHtml, Icon::kFooterHtml, 0,
             [](const TQuerySpecification& s, CData& o) { As<Search>(s).GetDetailFooterHTML(o); },
             [](TQuerySpecification& s, const CData& t) { As<Search>(s).SetDetailFooterHTML(t); }},
    HtmlText{
        kHtmlDeleteResponse, kActionSearchGroup, kStrDeleteResponseHtml, Icon::kDeleteResponseHtml,
        0, [](const TQuerySpecification& s, CData& o) { As<Search>(s).GetDeleteResponseHTML(o); },
        [](TQuerySpecification& s, const CData& t) { As<Search>(s).SetDeleteResponseHTML(t); }},
    HtmlText{
        kHtmlUpdateResponse, kActionSearchGroup, kStrUpdateResponseHtml, Icon::kUpdateResponseHtml,
        0, [](const TQuerySpecification& s, CData& o) { As<Search>(s).GetUpdateResponseHTML(o); },
        [](TQuerySpecification& s, const CData& t) { As<Search>(s).SetUpdateResponseHTML(t); }},
    HtmlText{kHtmlFormHeader, kActionInsertGroup, kStrHeaderHtml, Icon::kHeaderHtml, 0,
             [](const TQuerySpecification& s, CData& o) { As<Record>(s).GetHeaderHTML(o); },
             [](TQuerySpecification& s, const CData& t) { As<Record>(s).SetHeaderHTML(t); }},
    HtmlText{kHtmlFormFooter, kActionInsertGroup, kStrFooterHtml, Icon::kFooterHtml, 0,
             [](const TQuerySpecification& s, CData& o) { As<Record>(s).GetFooterHTML(o); },
             [](TQuerySpecification& s, const CData& t) { As<Record>(s).SetFooterHTML(t); }},
    HtmlText{kHtmlNewRecordResponse, kActionInsertGroup, kStrNewRecordResponse,
             Icon::kNewRecordResponseHtml, 0,
             [](const TQuerySpecification& s, CData& o) { As<Record>(s).GetResponseHTML(o); },
             [](TQuerySpecification& s, const CData& t) { As<Record>(s).SetResponseHTML(t); }},
};

// Null for a kind without a row, such as kHtmlSnippet; callers test for it.
const HtmlText* FindHtmlText(int html_kind) {
  for (const HtmlText& text : kHtmlTexts) {
    if (text.html_kind == html_kind) return &text;
  }
  return nullptr;
}

// The text entry for the item, when the item's action has that text.
const HtmlText* TextOf(const CActionItem& item, int html_kind) {
  const HtmlText* text = FindHtmlText(html_kind);
  if (text == nullptr || item.Specification() == nullptr) return nullptr;
  // A list header asked of a search action gives null, while the error text, whose row has kind 0,
  // passes for every action with a specification.
  if (text->action_kind != 0 && text->action_kind != item.Kind()) return nullptr;
  return text;
}

}  // namespace

// The bytes come out as stored, with bare CR line ends. False means that the action has no such
// text; an empty text gives true with empty bytes.
bool ReadActionHtml(const CActionItem& item, int html_kind, std::string& bytes) {
  bytes.clear();
  const HtmlText* text = TextOf(item, html_kind);
  if (text == nullptr) return false;
  CData data;
  text->get(*item.Specification(), data);
  if (data.GetLength() > 0) bytes.assign(data.GetData(), data.GetLength());
  // Texts keep their terminator in their length.
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return true;
}

// Expects the stored form, bare CR line ends, which the caller has to produce first. Nothing
// changes when it returns false.
bool WriteActionHtml(CActionItem& item, int html_kind, const std::string& bytes) {
  const HtmlText* text = TextOf(item, html_kind);
  if (text == nullptr) return false;
  CText stored;
  stored.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  text->set(*item.Specification(), stored);
  return true;
}

namespace {

// Orders and Id give Orders.Id; an empty table gives Id alone. The arguments are copies because
// the quotes are stripped in place.
std::string Qualified(std::string table, std::string name) {
  StripQuotes(table);
  StripQuotes(name);
  return table.empty() ? name : table + "." + name;
}

}  // namespace

// A search action gives the columns it selects; an insert group gives every column that the
// catalog lists for its table. Other kinds, and a table that is not found, give an empty list.
std::vector<std::string> ColumnSnippetNames(CActionItem& item) {
  std::vector<std::string> names;
  TQuerySpecification* spec = item.Specification();
  if (spec == nullptr) return names;
  if (item.Kind() != kActionSearch && item.Kind() != kActionInsertGroup) return names;
  // An open editor may hold edits that the specification lacks, so they are committed before the
  // columns are read. Asking for the names can thus change the specification.
  if (IActionItemWindow* editor = item.EditorWindow()) editor->CommitEdits();
  if (item.Kind() == kActionSearch) {
    CSearchColumnArray columns;
    static_cast<TSearchSpecification*>(spec)->GetSelectColumns(columns);
    for (const TSearchColumnRecord& column : columns) {
      names.push_back(
          Qualified(std::string(column.table.View()), std::string(column.column.View())));
    }
    return names;
  }
  TInsertColumnInfoArray columns;
  static_cast<TInsertGroupSpecification*>(spec)->GetInsertColumns(columns);
  if (columns.empty() || g_pApp == nullptr) return names;
  // The first column's table and owner stand for the whole group.
  std::string table(columns.front().table.View());
  std::string owner(columns.front().owner.View());
  // Owner dbo and table Orders look up dbo.Orders; without an owner it is Orders. The owner serves
  // the lookup only, and the names below carry just the table.
  std::string lookup = owner.empty() ? table : owner + "." + table;
  const CTableInfo* info = g_pApp->FindTable(QString::fromStdString(lookup));
  if (info == nullptr) return names;
  for (uint32_t i = 0; i < info->Columns().GetCount(); ++i) {
    std::string name = info->Columns().GetObjectAt(i)->GetName();
    StripQuotes(name);
    // A name that was wrapped in a meta tag is listed without the table prefix.
    if (UnwrapMetaTag(name)) {
      names.push_back(name);
    } else {
      names.push_back(Qualified(table, name));
    }
  }
  return names;
}

CHTMLWindow::CHTMLWindow(QWidget* parent) : CView(parent), edit_(new CSmartTextEdit(this)) {
  AddAppFileStrings();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit_);
  // Focus given to the view goes on to the text control.
  setFocusProxy(edit_);
  edit_->auto_indent_allowed = true;
  edit_->tab_inserts_tab = true;
  edit_->tab_stops_from_preferences = true;
  // Programmatic changes arrive here too, which is why LoadText raises loading_ around its own.
  connect(edit_, &QPlainTextEdit::textChanged, this, &CHTMLWindow::OnTextChanged);
}

// Unbind calls into the item and the snippet, so a bound one must still be alive here. The text
// itself is stored earlier, in OnCloseView.
CHTMLWindow::~CHTMLWindow() { Unbind(); }

void CHTMLWindow::BindToAction(int html_kind, CWinQueryDocument* document, CActionItem* item) {
  // Has to come before kind_ changes: the old item knows this window under the old kind.
  Unbind();
  kind_ = html_kind;
  document_ = document;
  item_ = item;
  if (item_ != nullptr) item_->AddWindow(kind_, this);
  UpdateTitle();
  // The frame shows which text it edits.
  if (const HtmlText* text = FindHtmlText(kind_)) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
      frame->setWindowIcon(LoadIcon(text->icon));
    }
  }
  LoadText();
  // A null item leaves the window unbound, with an empty text and no names.
  column_names_ = item_ != nullptr ? ColumnSnippetNames(*item_) : std::vector<std::string>();
  if (IMainFrameServices* frame = g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr) {
    frame->SetColumnSnippets(column_names_);
  }
}

// A search action's columns can change while the window is open, so they are read again at each
// call; an insert group keeps the list made when it was bound. The reference is to a member that
// the next call may overwrite.
const std::vector<std::string>& CHTMLWindow::ColumnSnippets() {
  if (item_ == nullptr) {
    column_names_.clear();
  } else if (item_->Kind() == kActionSearch) {
    column_names_ = ColumnSnippetNames(*item_);
  }
  return column_names_;
}

// A snippet window has no item and no document, and the other methods tell the two uses apart by
// snippet_.
void CHTMLWindow::BindToSnippet(CSnippet* snippet) {
  Unbind();
  kind_ = kHtmlSnippet;
  snippet_ = snippet;
  edit_->offer_insert_placeholder = true;
  UpdateTitle();
  LoadText();
}

void CHTMLWindow::Unbind() {
  // Only this window's own registration is removed; another window registered under the same kind
  // stays. A second call finds null pointers and does nothing more to them.
  if (item_ != nullptr && item_->FindWindow(kind_) == this) item_->RemoveWindow(kind_);
  // The snippet is edited here no longer: the next Edit opens a new window.
  if (snippet_ != nullptr && snippet_->EditorWindow() == this) snippet_->SetEditorWindow(nullptr);
  item_ = nullptr;
  snippet_ = nullptr;
  document_ = nullptr;
  column_names_.clear();
  edit_->offer_insert_placeholder = false;
}

QString CHTMLWindow::Title() const {
  if (snippet_ != nullptr) {
    return LoadString(kStrSnippetTitle).arg(DecodeText(snippet_->GetName()));
  }
  QString title = document_ != nullptr ? document_->GetPlainTitle() : QString();
  // Drops the modified mark: "shop.vaf *" becomes "shop.vaf". With an action Find and its
  // no-results text, the full title is "shop.vaf : Find : No Results HTML".
  if (int mark = title.indexOf(QStringLiteral(" *")); mark >= 0) title.truncate(mark);
  auto append = [&title](const QString& part) {
    title = title.isEmpty() ? part : title + QStringLiteral(" : ") + part;
  };
  if (item_ != nullptr) append(DecodeText(item_->Name()));
  const HtmlText* text = FindHtmlText(kind_);
  // The results text of a Results action goes by the action's name alone, giving "shop.vaf :
  // Find".
  bool plain_results = item_ != nullptr && item_->Kind() == kActionResults && kind_ == kHtmlResults;
  if (text != nullptr && !plain_results) append(LoadString(text->title));
  return title;
}

void CHTMLWindow::UpdateTitle() {
  QString title = Title();
  // With nothing to name, the earlier caption stays.
  if (title.isEmpty()) return;
  setWindowTitle(title);
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->setWindowTitle(title);
}

void CHTMLWindow::LoadText() {
  std::string bytes;
  if (snippet_ != nullptr) {
    // Snippet texts end their lines in CR LF or LF already; only a bare CR needs its LF, so that
    // loading never adds a line.
    std::string text = snippet_->GetText();
    // "a", CR, "b" gains an LF after the CR, as does a CR at the very end; CR LF passes through
    // unchanged.
    for (size_t i = 0; i < text.size(); ++i) {
      bytes += text[i];
      if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) bytes += '\n';
    }
  } else if (item_ != nullptr) {
    (void)ReadActionHtml(*item_, kind_, bytes);
    ConvertCRToCRLF(bytes);
  }
  // Keeps OnTextChanged from treating the load as an edit and marking the file modified.
  loading_ = true;
  // An empty text empties the control too, so that a reload never keeps the old text.
  edit_->SetText(DecodeText(bytes, &encoding_));
  edit_->document()->setModified(false);
  loading_ = false;
  // Read back from the control, not taken from the bytes, so that any change the control makes to
  // line ends does not look like an edit to StoreText.
  stored_text_ = edit_->Text();
  had_text_ = !stored_text_.isEmpty();
}

void CHTMLWindow::StoreText() {
  QString text = edit_->Text();
  // An unedited text is not written again. After ReplaceSel it is written even when it equals the
  // loaded one.
  if (text == stored_text_ && !replaced_) return;
  replaced_ = false;
  stored_text_ = text;
  // Uses the encoding that LoadText found, so the text goes back the way it came.
  std::string bytes = EncodeText(text, encoding_);
  if (snippet_ != nullptr) {
    // A snippet is saved at once, whereas an action's text only reaches the model and waits for
    // the document to be saved.
    snippet_->SetText(bytes);
    (void)snippet_->Save();
  } else if (item_ != nullptr) {
    ConvertCRLFToCR(bytes);
    (void)WriteActionHtml(*item_, kind_, bytes);
  }
}

void CHTMLWindow::ReplaceSel(const QString& text) {
  replaced_ = true;
  // The replacement goes in as it was written: a placeholder character in it is text here.
  edit_->insertPlainText(text);
}

// Unlike ReplaceSel, this goes through the control's own ReplaceSelection and does not force the
// next StoreText to write.
void CHTMLWindow::InsertText(const QString& text) { edit_->ReplaceSelection(text); }

void CHTMLWindow::OnTextChanged() {
  if (loading_) return;
  // Snippets have no flags or file to mark; StoreText finds their edits by comparing texts.
  if (item_ == nullptr) return;
  bool has_text = !edit_->document()->isEmpty();
  // Only a step between empty and non-empty matters here: the first character typed into an empty
  // error text sets its flag and refreshes the row, the second does neither.
  if (has_text != had_text_) {
    had_text_ = has_text;
    const HtmlText* text = FindHtmlText(kind_);
    if (text != nullptr && text->flag != 0) {
      if (has_text) {
        item_->SetFlags(text->flag);
      } else {
        item_->ClearFlags(text->flag);
      }
      if (document_ != nullptr) document_->NotifyItemChanged(item_);
    }
  }
  if (document_ != nullptr) {
    // The edit belongs to this window's action, whichever action is current in the file.
    document_->SetModifiedFlag(true);
    CActionTreeModel::MarkParentsModified(item_);
  }
}

void CHTMLWindow::CloseFrame() { CloseViewFrame(this); }

void CHTMLWindow::ShowAndActivate() {
  ActivateViewFrame(this);
  edit_->setFocus();
}

void CHTMLWindow::OnInitialUpdate() {
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    // Large fonts get a quarter more in each direction: 400 by 300 becomes 500 by 375.
    const bool large = IsLargeFontMode();
    frame->setMinimumSize(large ? QSize(100, 75) : QSize(80, 60));
    frame->resize(large ? QSize(500, 375) : QSize(400, 300));
  }
  (void)edit_->InitSmartEdit();
  edit_->LoadEditorPreferences();
}

void CHTMLWindow::OnActivateView(bool activate) {
  if (!activate) return;
  // Loaded at each activation, so preferences changed in the meantime take effect when the user
  // returns.
  if (item_ != nullptr || snippet_ != nullptr) edit_->LoadEditorPreferences();
  if (document_ != nullptr && g_pApp != nullptr) g_pApp->SetCurrentQueryDocument(document_);
  ShowActionProperties();
}

void CHTMLWindow::ShowActionProperties() {
  if (item_ == nullptr) return;
  // Made on first use and kept until OnCloseView.
  if (pages_ == nullptr) pages_ = std::make_unique<CActionPropertyPages>();
  pages_->ShowGeneral(item_);
}

void CHTMLWindow::OnCloseView() {
  // Must precede Unbind, which clears the pointers that StoreText writes through.
  StoreText();
  // The page goes with the window: the bar stops showing it first.
  pages_.reset();
  Unbind();
}

// The match counts bytes of the stored text, while the cursor counts characters as shown, so both
// ends are converted. This fits only while the control shows that same text.
void CHTMLWindow::SelectFoundText(const CActionMatch& match) {
  if (item_ == nullptr || match.GetPosition() < 0) return;
  std::string bytes;
  if (!ReadActionHtml(*item_, kind_, bytes)) return;
  auto from = static_cast<size_t>(match.GetPosition());
  int start = ShownPosition(bytes, from);
  // Each end is converted on its own, since bytes and shown characters need not match one to one.
  // A negative length counts as 0 and only places the cursor.
  int end = ShownPosition(bytes, from + static_cast<size_t>(std::max(match.GetLength(), 0)));
  QTextCursor cursor = edit_->textCursor();
  // Qt counts the final paragraph mark as a character: "abc" has a count of 4, and its last cursor
  // position is 3. Going beyond that would be rejected.
  cursor.setPosition(std::min(start, edit_->document()->characterCount() - 1));
  cursor.setPosition(std::min(end, edit_->document()->characterCount() - 1),
                     QTextCursor::KeepAnchor);
  edit_->setTextCursor(cursor);
  edit_->ensureCursorVisible();
}

bool CHTMLWindow::UpdateCommand(Command id, CommandState& state) {
  switch (id) {
    case Command::kFileSave:
    case Command::kFileSaveAs:
    case Command::kFileSaveAsRunOnly:
      state.enabled = snippet_ == nullptr;
      return true;
    case Command::kFileClose:
    case Command::kEditFind:
    case Command::kEditReplace:
      state.enabled = true;
      return true;
    default:
      // The control gets the first chance at the remaining commands, and the view handles what it
      // declines; RunCommand keeps the same order.
      return edit_->UpdateCommand(id, state) || CView::UpdateCommand(id, state);
  }
}

bool CHTMLWindow::RunCommand(Command id) {
  switch (id) {
    case Command::kFileSave:
    case Command::kFileSaveAs:
    case Command::kFileSaveAsRunOnly:
      // Returns true so that the command counts as handled and goes no further.
      if (snippet_ != nullptr) return true;
      // The document saves the model, so the text in the control has to reach it first.
      StoreText();
      if (document_ == nullptr) return true;
      if (id == Command::kFileSaveAsRunOnly) {
        document_->OnFileSaveAsRunOnly();
        return true;
      }
      return document_->RunCommand(id);
    case Command::kFileClose:
      // This is the window's own document, not document_, so the application file keeps its
      // modified state. OnCloseView still stores the text.
      if (CDocument* own = Document()) own->SetModifiedFlag(false);
      CloseFrame();
      return true;
    case Command::kEditFind:
    case Command::kEditReplace: {
      if (g_pApp == nullptr) return true;
      QString title = document_ != nullptr ? document_->GetPlainTitle() : QString();
      if (IMainFrameServices* frame = g_pApp->GetMainFrame()) {
        frame->SetFindText(edit_->textCursor().selectedText());
      }
      // The file's first view; null for a snippet, whose title is empty as well.
      QWidget* scope = document_ != nullptr ? document_->FirstView() : nullptr;
      if (id == Command::kEditFind) {
        g_pApp->ShowFindDialog(title, nullptr, edit_, scope);
      } else {
        g_pApp->ShowReplaceDialog(title, nullptr, edit_, scope);
      }
      return true;
    }
    default:
      return edit_->RunCommand(id) || CView::RunCommand(id);
  }
}

// The window starts out unbound and empty; BindToAction or BindToSnippet has to follow before it
// shows a text.
CDocTemplate::Factories HtmlWindowFactories() {
  return {[] { return std::make_unique<CHTMLWindowDoc>(); }, [] { return new CMDIChildWnd(); },
          [] { return new CHTMLWindow(); }};
}

}  // namespace velmo
