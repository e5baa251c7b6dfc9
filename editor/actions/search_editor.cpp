/*
 * Ties the Search editor's window, its three-page sheet and the action's specification together.
 * SetAction loads the specification into the shared state and fills the pages; SaveAction ends
 * open edits, commits the Results page and stores the state back. The sheet keeps the list of
 * tables in use and asks for a join when a drop brings in a new one, and the window releases the
 * data source once the state is empty. Find works through GetSearchStart, SelectMatch and
 * ReplaceMatch, which count positions in UTF-8 bytes, while the edits count characters.
 */
#include "editor/actions/search_editor.h"

#include <QLineEdit>

#include "editor/actions/column_binding.h"
#include "editor/actions/criterion_records.h"
#include "editor/actions/join_dialogs.h"
#include "editor/actions/search_strings.h"
#include "editor/actions/search_support.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/catalog.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/common/snippet.h"
#include "editor/common/table_drag_list.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/search_specification.h"
#include "model/find/text_match.h"

namespace velmo {
namespace {

using search::RowsOf;

// The Results page's text fields as Find numbers them.
constexpr int32_t kMaxMatchesField = 150;
constexpr int32_t kStartRowField = 151;

// Selects a match's bytes in an edit that shows the field's text.
void SelectBytes(QLineEdit& edit, const CActionMatch& match) {
  // A match is measured in bytes and a selection in characters. If the text is "é5" and the match
  // is the "5" at byte 2, the selection has to start at character 1. Negative positions and
  // lengths count as 0.
  std::string bytes = ToUtf8(edit.text());
  auto start = static_cast<size_t>(std::max(match.GetPosition(), 0));
  auto length = static_cast<size_t>(std::max(match.GetLength(), 0));
  int from = ShownPosition(bytes, start);
  int to = ShownPosition(bytes, start + length);
  edit.setSelection(from, to - from);
}

// The name a <@COLUMN> tag names: its first argument, or its NAME=, without quotes.
std::string ColumnTagName(const std::string& tag) {
  // The search starts behind "<@". In <@COLUMN NAME="city" FORMAT=x> the first blank is at 8, the
  // argument starts at 9, NAME= moves that to 14, and the quoted part gives city. A tag without
  // arguments or without its closing quote gives an empty name.
  size_t start = tag.find_first_of(" \t\r\n", 2);
  if (start == std::string::npos) return {};
  start = tag.find_first_not_of(" \t\r\n", start);
  if (start == std::string::npos) return {};
  if (SameNoCase(tag.substr(start, 5), "NAME=")) start += 5;
  if (start >= tag.size()) return {};
  if (tag[start] == '"' || tag[start] == '\'') {
    size_t end = tag.find(tag[start], start + 1);
    return end == std::string::npos ? std::string() : tag.substr(start + 1, end - start - 1);
  }
  // An unquoted name ends at white space or '>', or runs to the end of the text when neither
  // follows.
  size_t end = tag.find_first_of(" \t\r\n>", start);
  return tag.substr(start, end - start);
}

}  // namespace

CSearchActionSheet::CSearchActionSheet(CSearchActionWindow* window, CSearchEditState& state)
    : TPubPropertySheet(SearchString(srch::kSearch), window, 0),
      window_(window),
      state_(state),
      select_(new CSelectionPage(this, state)),
      criteria_(new CCriteriaPage(this, state)),
      results_(new CResultsPage(this, state)) {
  AddPage(select_, SearchString(srch::kSelect));
  AddPage(criteria_, SearchString(srch::kCriteria));
  AddPage(results_, SearchString(srch::kResults));
  connect(this, &QTabWidget::currentChanged, this, [this] {
    // Leaving the Select page hides its group criteria again.
    if (currentWidget() != select_ && select_->GroupCriteriaShown()) select_->ToggleGroupCriteria();
  });
}

// Only adds, and ignores case, so a table already listed keeps its first spelling and its place.
// Removal is left to PruneTables.
void CSearchActionSheet::AddJoinTables() {
  for (const CJoinInfo* join : RowsOf<CJoinInfo>(state_.joins)) {
    for (const std::string* table : {&join->table1, &join->table2}) {
      if (!table->empty() && !StringListContainsNoCase(used_, ToQString(*table)))
        used_ << ToQString(*table);
    }
  }
}

// Needs the state loaded already, because it reads the joins and rows from there. With joins, the
// tables they name make up the list; without any, the specification's first table alone starts it.
void CSearchActionSheet::InitTableList(const TSearchSpecification& spec,
                                       const IActionCatalog* catalog) {
  used_.clear();
  if (state_.joins.GetCount() != 0) {
    AddJoinTables();
    return;
  }
  std::vector<CText> tables;
  if (spec.GetTables(tables) == 0) return;
  std::string first(tables[0].GetString(), tables[0].GetCharCount());
  // The name may be stored with quotes, which are taken off before the catalog lookup.
  StripQuotes(first);
  const CTableInfo* table = catalog != nullptr ? catalog->FindTable(first) : nullptr;
  if (table != nullptr && table->Columns().GetCount() != 0) {
    // The name is read from the table's first column, the same form CheckDroppedTables uses, so
    // that a later drop of this table compares equal.
    used_ << ToQString(table->Columns().GetObjectAt(0)->GetQualifiedName());
  } else {
    // Offline the rows still say which table the query starts from.
    std::vector<std::string> names = state_.UsedTables();
    if (!names.empty()) used_ << ToQString(names.front());
  }
}

bool CSearchActionSheet::IsTableJoined(const QString& name) const {
  for (const CJoinInfo* join : RowsOf<CJoinInfo>(state_.joins)) {
    if (ToQString(join->table1).compare(name, Qt::CaseInsensitive) == 0 ||
        ToQString(join->table2).compare(name, Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}

// A table stays if a join or a row still names it, in whatever case. One that was accepted for a
// later join but has no rows yet goes too. The order is kept because the first entry is offered as
// the partner of a new join.
void CSearchActionSheet::PruneTables() {
  std::vector<std::string> names = state_.UsedTables();
  QStringList kept;
  for (const QString& table : used_) {
    bool used = IsTableJoined(table);
    for (const std::string& name : names) used = used || SameNoCase(name, ToUtf8(table));
    if (used) kept << table;
  }
  used_ = kept;
}

// The result tells whether the state is empty, not whether tables were removed;
// ReleaseDataSourceIfEmpty goes on only when it is true.
bool CSearchActionSheet::ResetIfEmpty() {
  if (!state_.IsEmpty()) return false;
  used_.clear();
  return true;
}

// Text in an open cell is not in the state until its edit ends, so this has to run before the
// state is stored.
void CSearchActionSheet::EndCellEditing() {
  select_->EndCellEditing();
  criteria_->Grid()->CommitEdits();
}

// Decides for each dropped table whether it may join the query, and takes refused ones out of the
// payload. A table is accepted if it is the first, is already in use, is to be joined later, or
// gets a join now. False means that nothing is left to insert.
bool CSearchActionSheet::CheckDroppedTables(CTableDragList* payload) {
  if (payload == nullptr) return false;
  // Set before the catalog is fetched, so both refer to the source the tables come from.
  if (payload->source != nullptr) window_->SetDataSourceName(ToQString(payload->source->GetName()));
  std::unique_ptr<IActionCatalog> catalog = window_->ActionCatalog();
  // Runs backwards because RemoveAt moves the later entries down: taking out table 2 leaves 1 and
  // 0 where the loop expects them.
  for (int t = payload->GetCount() - 1; t >= 0; --t) {
    const CTableInfo* table = payload->GetAt(t);
    std::string name = table->Columns().GetCount() != 0
                           ? table->Columns().GetObjectAt(0)->GetQualifiedName()
                           : table->GetQualifiedName();
    // OnJoins replaces the joins without adding their tables here, so they are merged before the
    // test. Otherwise a table that a new join already reaches would prompt again.
    AddJoinTables();
    bool accepted = false;
    // The first table needs no partner. If two tables are dropped on an empty query, the one at
    // index 1 is taken without a question and the one at index 0 brings up the join prompt.
    if (used_.isEmpty()) {
      used_ << ToQString(name);
      accepted = true;
    } else if (StringListContainsNoCase(used_, ToQString(name))) {
      // Without a catalog, or if the catalog does not know the table, it is refused with a
      // message.
      accepted = true;
    } else if (catalog == nullptr || catalog->FindTable(name) == nullptr) {
      ShowMessage(SearchString(srch::kTableNotFound).arg(ToQString(name)), MessageButtons::kOk,
                  MessageIcon::kError, this);
    } else {
      switch (RunJoinPrompt(name, this)) {
        case JoinPromptAnswer::kCancel:
          break;
        case JoinPromptAnswer::kLater:
          // No join is made here; Report looks for unjoined tables when the action is saved or
          // closed.
          used_ << ToQString(name);
          accepted = true;
          break;
        case JoinPromptAnswer::kDefine: {
          auto join = std::make_unique<CJoinInfo>();
          join->table1 = name;
          // The new join is proposed between the dropped table and the first one in use; the
          // dialog can change it.
          join->table2 = ToUtf8(used_.front());
          std::vector<const CTableInfo*> tables;
          if (const CDSInfo* current = g_pApp->GetCurrentDataSource();
              current != nullptr && current->Tables() != nullptr) {
            for (uint32_t i = 0; i < current->Tables()->GetCount(); ++i) {
              if (auto* known =
                      dynamic_cast<const CTableInfo*>(current->Tables()->GetObjectAt(i))) {
                tables.push_back(known);
              }
            }
          }
          CJoinWindow dialog(tables, this);
          dialog.SetJoin(join.get(), true);
          // If the tables cannot be filled in or the dialog is cancelled, the join is discarded
          // with its pointer and the table is refused.
          if (dialog.FillTables() && RunModal(dialog) == QDialog::Accepted) {
            dialog.GetJoin(join.get());
            state_.joins.AppendObject(std::move(join));
            used_ << ToQString(name);
            accepted = true;
          }
          // The flag follows the number of joins in the state, so it is also right after a
          // cancelled dialog.
          if (CWinQueryDocument* document = window_->GetAppFileDocument()) {
            if (state_.joins.GetCount() != 0) {
              document->SetActionFlags(kFlagJoins);
            } else {
              document->ClearActionFlags(kFlagJoins);
            }
          }
          break;
        }
      }
    }
    if (!accepted) payload->RemoveAt(t);
  }
  return payload->GetCount() != 0;
}

// --- Window --------------------------------------------------------------------------------------

CSearchActionWindow::CSearchActionWindow() : sheet_(new CSearchActionSheet(this, state_)) {
  // Joins can be edited only while the window has an action whose data source is set.
  Commands().Add(
      Command::kAttrJoins, [this] { OnJoins(); },
      [this](CommandState& state) {
        state.enabled = GetActionItem() != nullptr && GetActionItem()->IsDataSourceEmpty() == 0;
      });
}

CSearchActionWindow::~CSearchActionWindow() = default;

// Null when the window has no specification or one of another kind; the callers here test for
// that.
TSearchSpecification* CSearchActionWindow::Spec() const {
  return dynamic_cast<TSearchSpecification*>(Specification());
}

std::unique_ptr<IActionCatalog> CSearchActionWindow::ActionCatalog() const {
  TSearchSpecification* spec = Spec();
  return spec != nullptr ? CatalogOfAction(*spec) : nullptr;
}

void CSearchActionWindow::OnInitialUpdate() {
  bool large = IsLargeFontMode();
  SizeFrame(large ? QSize(388, 268) : QSize(311, 215), large ? QSize(583, 312) : QSize(467, 250));
}

void CSearchActionWindow::resizeEvent(QResizeEvent* event) {
  CActionWindow::resizeEvent(event);
  int top = IsLargeFontMode() ? 6 : 5;
  sheet_->setGeometry(2, top, width() - 4, height() - top - 2);
}

// The order matters: the state is loaded first because InitTableList reads its joins and rows, and
// the pages are reloaded last because they show that state. Without a Search specification the old
// state and pages stay as they were.
void CSearchActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  TSearchSpecification* spec = Spec();
  if (spec == nullptr) return;
  std::unique_ptr<IActionCatalog> catalog = ActionCatalog();
  state_.Load(*spec, catalog.get());
  sheet_->InitTableList(*spec, catalog.get());
  QString name = GetDataSourceName();
  sheet_->GetSelectionPage()->SetDataSourceName(name);
  sheet_->GetCriteriaPage()->SetDataSourceName(name);
  sheet_->GetSelectionPage()->Reload();
  sheet_->GetCriteriaPage()->Reload();
  sheet_->GetResultsPage()->Reload();
}

void CSearchActionWindow::SetDataSourceName(const QString& name) {
  CActionWindow::SetDataSourceName(name);
  sheet_->GetSelectionPage()->SetDataSourceName(name);
  sheet_->GetCriteriaPage()->SetDataSourceName(name);
}

// Open edits and the Results page go into the state first, since Store reads only from there.
void CSearchActionWindow::SaveAction() {
  TSearchSpecification* spec = Spec();
  if (spec == nullptr) return;
  // An open cell edit is part of what the user typed.
  sheet_->EndCellEditing();
  // The page is not being left, so for a summary the start row and switches held in the state are
  // not overwritten by the disabled controls.
  sheet_->GetResultsPage()->Commit(false);
  uint32_t criteria = state_.criteria.GetCount();
  // The temporary catalog lives until the end of this statement, long enough for the call that
  // uses it.
  state_.Store(*spec, ActionCatalog().get());
  // The store drops separators at either end; the grid never shows a row that went.
  if (state_.criteria.GetCount() != criteria) sheet_->GetCriteriaPage()->Reload();
}

// The reports come once per save and once on close, never from the stores that Find, the SQL
// Query window or an HTML window make.
void CSearchActionWindow::CommitForSave() {
  SaveAction();
  Report();
}

void CSearchActionWindow::OnCloseView() {
  SaveAction();
  Report();
  CActionWindow::OnCloseView();
}

std::string CSearchActionWindow::FindUnknownColumnReference() const {
  TSearchSpecification* spec = Spec();
  if (spec == nullptr) return {};
  CData data;
  spec->GetResultsHTML(data);
  // A null data pointer is turned into an empty text, as a std::string must not be built from
  // null.
  std::string html =
      data.GetData() != nullptr ? std::string(data.GetData(), data.GetLength()) : std::string();
  CObList snippets;
  BuildColumnSnippets(*spec, snippets);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < snippets.GetCount(); ++i) {
    if (auto* snippet = dynamic_cast<const CSnippet*>(snippets.GetObjectAt(i))) {
      // Known names and the names in the HTML are read by the same function, so quotes and NAME=
      // make no difference to the comparison.
      names.push_back(ColumnTagName(snippet->GetTextBlock()));
    }
  }
  // Only the column a tag names counts: FORMAT, ENCODING and the like are the tag's own business.
  // Searched byte for byte: the HTML's other bytes may be of any encoding.
  std::string upper = html;
  // Only ASCII letters change and no byte is added or removed, so an offset found in the
  // upper-case copy is valid in the HTML itself.
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (size_t at = 0;;) {
    size_t start = upper.find("<@COLUMN", at);
    if (start == std::string::npos) return {};
    size_t end = html.find('>', start);
    if (end == std::string::npos) return {};
    // Cut from the HTML, not from the copy, so the returned tag keeps its own spelling.
    std::string tag = html.substr(start, end - start + 1);
    std::string name = ColumnTagName(tag);
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& known) { return SameNoCase(known, name); })) {
      return tag;
    }
    at = end + 1;
  }
}

void CSearchActionWindow::Report() {
  if (Spec() == nullptr) return;
  QStringList tables;
  for (const std::string& name : state_.UsedTables()) tables << ToQString(name);
  std::string unknown = FindUnknownColumnReference();
  // A single table needs no join, so the check starts at two.
  if (tables.size() >= 2) (void)CheckTablesJoined(tables, &state_.joins, this);
  if (!unknown.empty()) {
    ShowMessage(SearchString(srch::kUnknownColumnReferences), MessageButtons::kOk,
                MessageIcon::kError, this);
  }
}

// The state changes only when the dialog is accepted. Its joins are then copied, since the
// dialog's own list does not outlast this method.
void CSearchActionWindow::OnJoins() {
  CJoinsWindow dialog(this);
  dialog.SetJoins(state_.joins);
  if (RunModal(dialog) != QDialog::Accepted) return;
  state_.joins.DeleteAll();
  for (const CJoinInfo* join : RowsOf<CJoinInfo>(dialog.GetJoins())) {
    state_.joins.AppendObject(std::make_unique<CJoinInfo>(join));
  }
  // A table that only a removed join named leaves the list, so dropping it later asks for a join
  // again.
  sheet_->PruneTables();
  if (CWinQueryDocument* document = GetAppFileDocument()) {
    if (state_.joins.GetCount() == 0) {
      // Removing the last join can leave the state empty, in which case the data source goes as
      // well.
      ReleaseDataSourceIfEmpty();
      document->ClearActionFlags(kFlagJoins);
    } else {
      document->SetActionFlags(kFlagJoins);
    }
    document->SetModified(true);
  }
}

// Does nothing unless the whole state is empty, so it can be called after any removal. The pages
// lose the name first; the notification is sent only if the action still had a source to give up.
void CSearchActionWindow::ReleaseDataSourceIfEmpty() {
  if (!sheet_->ResetIfEmpty()) return;
  sheet_->GetSelectionPage()->SetDataSourceName(QString());
  sheet_->GetCriteriaPage()->SetDataSourceName(QString());
  // Nothing uses the data source any more: columns of another one may come next.
  CActionItem* item = GetActionItem();
  if (item == nullptr || item->IsDataSourceEmpty() != 0) return;
  item->SetDataSource(nullptr);
  DataSourceChanged();
}

void CSearchActionWindow::OnActivateView(bool activate) {
  CActionWindow::OnActivateView(activate);
  // When the window loses activation, an unfinished cell edit is ended so that its text reaches
  // the state.
  if (!activate) sheet_->EndCellEditing();
}

long CSearchActionWindow::HandleMessage(const WindowMessage& message) {
  switch (message.id) {
    case Msg::kShowGroupCriteria:
      if (auto* frame = qobject_cast<CMDIChildWnd*>(parentWidget())) {
        // A maximised or minimised frame has no edge to move: it is restored first.
        if (frame->isMaximized() || frame->isMinimized()) frame->showNormal();
        // The frame grows by 89 pixels, or 110 in the large font, when the group criteria appear,
        // and shrinks by the same amount when wparam is 0.
        int grow = (IsLargeFontMode() ? 110 : 89) * (message.wparam != 0 ? 1 : -1);
        // The group criteria need room of their own: the least height grows with them.
        int height = frame->height() + grow;
        // The new height was taken beforehand because raising the minimum can itself enlarge the
        // frame: at 215 high, reading it afterwards could give 304 + 89 instead of 304. When
        // shrinking, the minimum must drop before the resize or it would hold the frame open.
        frame->SetMinTrackSize(frame->minimumWidth(), frame->minimumHeight() + grow);
        frame->resize(frame->width(), height);
      }
      return 0;
    case Msg::kDeleteSelection:
      ReleaseDataSourceIfEmpty();
      return 0;
    default:
      return CActionWindow::HandleMessage(message);
  }
}

// On the Results page Find starts in the start row only if that edit had the focus last, otherwise
// in the maximum. From the other pages it starts in the criteria: at the current row if their grid
// is showing, else at row 0.
bool CSearchActionWindow::GetSearchStart(CActionMatch& match, bool from_top) {
  if (sheet_->currentWidget() == sheet_->GetResultsPage()) {
    bool start = !from_top && HadFocusLast(sheet_->GetResultsPage()->StartRow());
    QLineEdit* edit =
        start ? sheet_->GetResultsPage()->StartRow() : sheet_->GetResultsPage()->Maximum();
    match.SetTextField(start ? kStartRowField : kMaxMatchesField, -1);
    int at = edit->selectionStart() < 0 ? edit->cursorPosition() : edit->selectionStart();
    // The characters before the selection or cursor are converted to count bytes: behind the "é"
    // of "é5" the position is 2, not 1.
    match.SetMatch(from_top ? 0 : static_cast<int32_t>(ToUtf8(edit->text().left(at)).size()), 0);
    return true;
  }
  int index = 0;
  if (!from_top && sheet_->currentWidget() == sheet_->GetCriteriaPage()) {
    // The grid may have no current row; a negative index becomes 0.
    index = std::max(0, sheet_->GetCriteriaPage()->Grid()->CurrentRow());
  }
  match.SetTextField(kFirstCriteriaField, index);
  return true;
}

void CSearchActionWindow::SelectMatch(const CActionMatch& match) {
  int field = match.GetTextFieldId();
  if (field == kMaxMatchesField || field == kStartRowField) {
    // Showing the page reloads its edits from the state, so the switch comes before the match's
    // bytes are counted in the text.
    sheet_->setCurrentWidget(sheet_->GetResultsPage());
    QLineEdit* edit = field == kMaxMatchesField ? sheet_->GetResultsPage()->Maximum()
                                                : sheet_->GetResultsPage()->StartRow();
    edit->setFocus();
    SelectBytes(*edit, match);
    return;
  }
  sheet_->setCurrentWidget(sheet_->GetCriteriaPage());
  int column = CriteriaFieldColumn(field);
  sheet_->GetCriteriaPage()->Grid()->SelectCell(match.GetTextFieldIndex(), column);
}

// Replaces only on the page that is showing, which SelectMatch brings up; for another page or
// field nothing happens.
void CSearchActionWindow::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                       const QString& replacement) {
  int field = match.GetTextFieldId();
  if (sheet_->currentWidget() == sheet_->GetResultsPage() &&
      (field == kMaxMatchesField || field == kStartRowField)) {
    QLineEdit* edit = field == kMaxMatchesField ? sheet_->GetResultsPage()->Maximum()
                                                : sheet_->GetResultsPage()->StartRow();
    SelectBytes(*edit, match);
    // insert() replaces the selection just made, so the rest of the text stays; the commit then
    // brings the state in line.
    edit->insert(replacement);
    sheet_->GetResultsPage()->Commit(false);
    return;
  }
  if (sheet_->currentWidget() == sheet_->GetCriteriaPage() && field >= kFirstCriteriaField &&
      field <= kLastCriteriaField) {
    // A conjunction's match goes into the conjunction cell, column 0.
    int column = CriteriaFieldColumn(field);
    // A cell receives the whole new field text, unlike the edits above, which receive just the
    // replacement.
    sheet_->GetCriteriaPage()->Grid()->SetCellText(match.GetTextFieldIndex(), column,
                                                   new_field_text);
  }
}

}  // namespace velmo
