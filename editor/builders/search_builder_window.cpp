/*
 * Shows a builder's pages as tabs under a tool bar and connects them to the document's model and
 * to the group in the action tree. Opening an item loads the group into the model and then
 * refreshes the pages; storing goes from the model back to the group. Commands and search results
 * are passed to the page they concern. Changes of the data source go to the group at once, apart
 * from the saving of the pages. Building first commits open editors, then lets the model make the
 * actions, and last puts them into the tree.
 */
#include "editor/builders/search_builder_window.h"

#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/actions/join_dialogs.h"
#include "editor/appfile/action_tree_model.h"
#include "editor/appfile/win_query_document.h"
#include "editor/builders/builder_options.h"
#include "editor/builders/record_builder_window.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/controls/property_sheet.h"
#include "editor/datasources/data_source_dialog.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/builder_groups.h"
#include "model/find/text_match.h"

namespace velmo {

// --- The sheet client

TMDIPropSheetClient::TMDIPropSheetClient(QWidget* parent) : CActionWindow(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

// To be called from the constructor of the derived view, as it uses that view's AddPages; during
// the base constructor the derived version would not be reached yet. Tool bar and sheet exist
// before AddPages runs, since the pages are created on the sheet.
void TMDIPropSheetClient::CreateSheet(std::initializer_list<Command> toolbar_commands) {
  toolbar_ = new CBuilderToolBar(GetSheetTitle(), this, toolbar_commands, this);
  sheet_ = new TPubPropertySheet(GetSheetTitle(), nullptr, 0);
  // The bar stays at the top of the window, or floats on its own.
  host_ = HostUnderToolBar(this, toolbar_, sheet_, Qt::TopToolBarArea);
  layout()->addWidget(host_);
  if (!AddPages()) sheet_->hide();
}

void TMDIPropSheetClient::OnInitialUpdate() {
  const bool large = IsLargeFontMode();
  SizeFrame(QSize(530, large ? 420 : 400), large ? QSize(662, 500) : QSize(530, 400));
}

void TMDIPropSheetClient::OnActivateView(bool activate) {
  CActionWindow::OnActivateView(activate);
  // The tool bar is missing until CreateSheet has run. A floating bar is told whether its window
  // is active.
  if (toolbar_ != nullptr) toolbar_->UpdateFloatingToolBar(activate);
}

// --- The Search Builder's view

TSrchBldrPropClient::TSrchBldrPropClient(QWidget* parent) : TMDIPropSheetClient(parent) {
  using C = Command;
  CreateSheet({C::kBuilderHeaderHtml, C::kBuilderFooterHtml, C::kBuilderPageFormat,
               C::kBuilderButtonTitles, C::kNone, C::kBuilderNoResultsHtml,
               C::kBuilderDeleteResponseHtml, C::kBuilderUpdateResponseHtml, C::kNone,
               C::kBuilderFieldProperties});
  // The Attributes commands of the pages go to the page shown.
  Commands().AddRange(
      C::kBuilderHeaderHtml, C::kBuilderMoveDown,
      [this](Command id) {
        // The page is looked up when the command runs, not when it is registered, so the command
        // reaches the tab shown at that moment.
        if (TSizablePropPage* page = ActivePage()) page->RunBuilderCommand(id);
      },
      [this](Command id, CommandState& state) {
        // With no page shown the command is disabled; otherwise the page itself decides.
        TSizablePropPage* page = ActivePage();
        state.enabled = page != nullptr && page->CanRunBuilderCommand(id);
      });
  Commands().Add(
      C::kAttrJoins, [this] { OnJoins(); },
      [this](CommandState& state) {
        // Joins can be edited only once the builder has a data source.
        state.enabled =
            GetActionItem() != nullptr && Model() != nullptr && !Model()->Definition().IsEmpty();
      });
  Commands().Add(C::kBuilderSetUpDataSource, [this] { OnSetUpDataSource(); });
  Commands().Add(C::kBuilderBuildActions, [this] { BuildActions(); });
  // Selecting another column can change which commands a page allows, so the buttons are updated.
  // The page pointers are set by AddPages, which CreateSheet has already called.
  for (TSizablePropPage* each :
       std::initializer_list<TSizablePropPage*>{search_, records_, details_}) {
    connect(each->ColumnList(), &QListWidget::itemSelectionChanged, toolbar_,
            &CBuilderToolBar::UpdateButtons);
  }
  // When the signal arrives, shown_page_ still holds the index of the page being left. That page
  // is told first, then the index is moved on, and only then is the new page activated.
  connect(sheet_, &QTabWidget::currentChanged, this, [this](int index) {
    if (auto* left = dynamic_cast<TSizablePropPage*>(sheet_->widget(shown_page_))) {
      left->OnKillActive();
    }
    shown_page_ = index;
    if (TSizablePropPage* page = ActivePage()) page->OnSetActive();
    toolbar_->UpdateButtons();
  });
}

// Gives null before the sheet exists and when the current tab is no builder page, so callers test
// the result.
TSizablePropPage* TSrchBldrPropClient::ActivePage() const {
  return sheet_ != nullptr ? dynamic_cast<TSizablePropPage*>(sheet_->currentWidget()) : nullptr;
}

// The order of the tabs is fixed: GetSearchStart and PageField rely on 0 for Search, 1 for Record
// List and 2 for Record Detail.
bool TSrchBldrPropClient::AddPages() {
  search_ = new TSearchPropPage(this, sheet_);
  records_ = new TRecordsPropPage(this, sheet_);
  details_ = new TDetailsPropPage(this, sheet_);
  (void)sheet_->AddPage(search_, QStringLiteral("Search"));
  (void)sheet_->AddPage(records_, QStringLiteral("Record List"));
  (void)sheet_->AddPage(details_, QStringLiteral("Record Detail"));
  return true;
}

// Null when the window has no Search Builder document. The model belongs to the document; callers
// use the pointer and do not keep it.
TSearchBuilderModel* TSrchBldrPropClient::Model() const {
  auto* document = qobject_cast<TSearchBuilder*>(EditorDocument());
  return document != nullptr ? &document->Model() : nullptr;
}

// The group is the specification of the item being edited, and null when that is of another type.
TSearchGroupSpecification* TSrchBldrPropClient::Group() const {
  return dynamic_cast<TSearchGroupSpecification*>(Specification());
}

QString TSrchBldrPropClient::DefinitionName() const {
  TSearchBuilderModel* model = Model();
  if (model == nullptr) return {};
  return ToQString(model->Definition().GetShownName());
}

// Runs when the view is given an item. The base class gets the item first, since the group is then
// asked for through it.
void TSrchBldrPropClient::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  TSearchBuilderModel* model = Model();
  TSearchGroupSpecification* group = Group();
  if (model == nullptr || group == nullptr) return;
  // Detached before loading, so that a callback set earlier does not run while the model is only
  // partly filled.
  model->on_changed = nullptr;
  // The fresh mark is used once: the first load writes the starting texts to the group, and
  // clearing it makes every later load read the group instead.
  model->LoadFromGroup(*group, item->fresh);
  item->fresh = false;
  sheet_->RefreshPages();
  sheet_->SetDataSourceName(DefinitionName());
  toolbar_->UpdateButtons();
}

// Copies the pages from the model to the group, and does nothing when either is missing.
// OpenHtmlWindow also relies on it.
void TSrchBldrPropClient::SaveAction() {
  TSearchBuilderModel* model = Model();
  TSearchGroupSpecification* group = Group();
  if (model == nullptr || group == nullptr) return;
  // The group took the data source when the builder took or released it.
  model->SaveToGroup(*group);
}

void TSrchBldrPropClient::OnActivateView(bool activate) {
  TMDIPropSheetClient::OnActivateView(activate);
  TSearchBuilderModel* model = Model();
  if (g_pApp == nullptr || model == nullptr) return;
  if (activate) {
    // An empty definition does not replace the application's current data source, but the status
    // text is set in both cases.
    if (!model->Definition().IsEmpty()) g_pApp->SetCurrentDataSource(&model->Definition());
    g_pApp->SetDataSourceStatusText(DefinitionName());
    if (sheet_->currentWidget() != nullptr) sheet_->currentWidget()->setFocus();
  } else {
    // Cleared on leaving, so the status line does not go on naming this builder's source.
    g_pApp->SetDataSourceStatusText({});
  }
}

namespace {

constexpr int32_t kSearchTitles = TSearchGroupSpecification::kSearchColumnTitleField;
constexpr int32_t kListTitles = TSearchGroupSpecification::kListColumnTitleField;
constexpr int32_t kDetailTitles = TSearchGroupSpecification::kDetailColumnTitleField;

}  // namespace

bool TSrchBldrPropClient::GetSearchStart(CActionMatch& match, bool from_top) {
  static constexpr int32_t kFields[] = {kSearchTitles, kListTitles, kDetailTitles};
  // The tab index is -1 when no tab is current; clamping turns that into 0 and keeps the index
  // within kFields.
  const int page = std::clamp(sheet_->currentIndex(), 0, 2);
  auto* active = dynamic_cast<TSizablePropPage*>(sheet_->widget(page));
  if (active == nullptr) return false;
  int position = 0;
  const int index = active->SearchStartIndex(from_top, &position);
  match.SetTextField(kFields[page], index);
  // Length 0 marks a place to start from, not a text already found.
  match.SetMatch(position, 0);
  return true;
}

namespace {

using FindField = TSizablePropPage::FindField;

// The page (0 Search, 1 Record List, 2 Details) and the field of a group's text field; page -1
// for a field that no page shows.
std::pair<int, FindField> PageField(int32_t field) {
  if (field == kSearchTitles) return {0, FindField::kTitle};
  // Field numbers of a page are consecutive and in the order of FindField, so the distance from
  // the first gives the field: kListTitles + 2 is page 1, field 2. The list has four such fields,
  // the details page three, and the search page only titles.
  if (field >= kListTitles && field <= kListTitles + 3) {
    return {1, static_cast<FindField>(field - kListTitles)};
  }
  if (field >= kDetailTitles && field <= kDetailTitles + 2) {
    return {2, static_cast<FindField>(field - kDetailTitles)};
  }
  return {-1, FindField::kTitle};
}

}  // namespace

void TSrchBldrPropClient::SelectMatch(const CActionMatch& match) {
  const auto [page, field] = PageField(match.GetTextFieldId());
  if (page < 0) return;
  // The tab is switched first, so the match is selected on a page the user can see.
  sheet_->setCurrentIndex(page);
  // The cast is unchecked and relies on AddPages having put only builder pages at these positions.
  static_cast<TSizablePropPage*>(sheet_->widget(page))
      ->SelectFieldMatch(field, match.GetTextFieldIndex(), match.GetPosition(), match.GetLength());
}

void TSrchBldrPropClient::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                       const QString& replacement) {
  (void)replacement;
  // The page takes the complete new text of the field, so the replaced piece alone is not needed.
  // The shown tab is left as it is.
  const auto [page, field] = PageField(match.GetTextFieldId());
  if (page < 0) return;
  static_cast<TSizablePropPage*>(sheet_->widget(page))
      ->ReplaceField(field, match.GetTextFieldIndex(), new_field_text);
}

void TSrchBldrPropClient::OpenHtmlWindow(int kind) {
  CActionItem* item = GetActionItem();
  if (kind == 0 || item == nullptr || g_pApp == nullptr) return;
  // The window edits the group's text, which must hold what the pages hold.
  SaveAction();
  // An item has at most one window opened here per kind; if it is already there, it is brought to
  // the front instead.
  if (IActionItemWindow* open = item->FindWindow(kind)) {
    open->ShowAndActivate();
    return;
  }
  g_pApp->OpenHtmlWindow(kind, GetAppFileDocument(), item);
}

// Takes a data source only while the builder has none, so the first one stays until it is released
// or the user sets up another.
void TSrchBldrPropClient::AdoptDataSource(const CDSPref* definition) {
  TSearchBuilderModel* model = Model();
  if (model == nullptr || definition == nullptr || !model->Definition().IsEmpty()) return;
  model->Definition().Assign(*definition);
  BindGroupToDefinition();
}

// Brings the group in line with the model's definition, also when that has just been emptied. This
// is why SaveAction need not store the data source.
void TSrchBldrPropClient::BindGroupToDefinition() {
  TSearchBuilderModel* model = Model();
  TSearchGroupSpecification* group = Group();
  if (model == nullptr || group == nullptr) return;
  ApplyDSPrefToSpecification(model->Definition(), *group);
  // The action tree shows the group's data source.
  CActionItem* item = GetActionItem();
  if (CWinQueryDocument* file = GetAppFileDocument(); file != nullptr && item != nullptr) {
    file->NotifyItemChanged(item);
  }
}

void TSrchBldrPropClient::JoinsChanged() {
  CActionItem* item = GetActionItem();
  TSearchBuilderModel* model = Model();
  if (item == nullptr || model == nullptr) return;
  // The mark is set or cleared from what the model holds now, so the order and number of calls do
  // not matter.
  if (model->HasJoins()) {
    item->SetFlags(kFlagJoins);
  } else {
    item->ClearFlags(kFlagJoins);
  }
  // The group's own file, whichever file is current; its tree shows the joins mark.
  if (CWinQueryDocument* file = GetAppFileDocument()) {
    file->NotifyItemChanged(item);
    file->SetModifiedFlag(true);
  }
}

// The empty definition is also passed to the group, so that both let go of the source. After that
// AdoptDataSource can take a new one.
void TSrchBldrPropClient::ReleaseDataSource() {
  TSearchBuilderModel* model = Model();
  if (model == nullptr) return;
  model->Definition() = CDSPref();
  BindGroupToDefinition();
  sheet_->SetDataSourceName({});
}

// Asks how a newly used table is to be joined. The join passed in is written only when the answer
// is kDefine; on the other two it keeps its value.
JoinAnswer TSrchBldrPropClient::PromptJoin(const std::string& table, CJoinInfo& join) {
  switch (RunJoinPrompt(table, this)) {
    case JoinPromptAnswer::kCancel:
      return JoinAnswer::kCancel;
    case JoinPromptAnswer::kLater:
      return JoinAnswer::kLater;
    case JoinPromptAnswer::kDefine:
      break;
  }
  // The new table is the first side and stays so; the other side is a table already used.
  CJoinWindow dialog(CJoinsWindow::ConnectedTables(), this);
  dialog.SetJoin(&join, true);
  // Having no tables to offer counts as cancelling, just like closing the dialog without
  // accepting.
  if (!dialog.FillTables() || RunModal(dialog) != QDialog::Accepted) return JoinAnswer::kCancel;
  dialog.GetJoin(&join);
  return JoinAnswer::kDefine;
}

void TSrchBldrPropClient::OnSetUpDataSource() {
  TSearchBuilderModel* model = Model();
  if (model == nullptr) return;
  // The choice goes into a separate object, so cancelling leaves the model's definition untouched.
  // Unlike AdoptDataSource, an accepted choice replaces an existing source.
  CDSPref chosen;
  if (SelectDataSource(&model->Definition(), &chosen, 0, false, this) != kSelectOk) return;
  model->Definition().Assign(chosen);
  BindGroupToDefinition();
  sheet_->SetDataSourceName(DefinitionName());
  if (g_pApp != nullptr) {
    g_pApp->SetCurrentDataSource(&model->Definition());
    g_pApp->SetDataSourceStatusText(DefinitionName());
  }
  SetModified();
}

void TSrchBldrPropClient::OnJoins() {
  TSearchBuilderModel* model = Model();
  if (model == nullptr) return;
  CJoinsWindow dialog(this);
  dialog.SetJoins(model->Joins());
  if (RunModal(dialog) != QDialog::Accepted) return;
  // Reached only after the dialog was accepted. The joins are replaced as a whole, and the model
  // gets its own copies of those in the dialog.
  model->Joins().DeleteAll();
  const CObList& chosen = dialog.GetJoins();
  for (uint32_t i = 0; i < chosen.GetCount(); ++i) {
    if (auto* join = dynamic_cast<const CJoinInfo*>(chosen.GetObjectAt(i))) {
      model->Joins().AppendObject(std::make_unique<CJoinInfo>(join));
    }
  }
  // The tables are adjusted after the joins have been replaced, as both calls have to work from
  // the new list.
  model->AddJoinTables();
  model->PruneTables();
  JoinsChanged();
  // When the model reports that it is empty, the data source is given up too, which leaves the
  // builder free for another one.
  if (model->ResetIfEmpty()) ReleaseDataSource();
}

void TSrchBldrPropClient::ShowDataSourceName(const QString& name) {
  sheet_->SetDataSourceName(name);
}

// Builds the actions from the pages and puts them into the tree under this item. Nothing happens
// unless model, group, item and file are all there.
void TSrchBldrPropClient::BuildActions() {
  TSearchBuilderModel* model = Model();
  TSearchGroupSpecification* group = Group();
  CActionItem* item = GetActionItem();
  CWinQueryDocument* file = GetAppFileDocument();
  if (model == nullptr || group == nullptr || item == nullptr || file == nullptr) return;
  // Open editors of the group's actions store first, this one included.
  item->CommitEdits();
  for (CActionItem* child : item->Children()) child->CommitEdits();
  CActionTreeModel& tree = file->Tree();
  TBuiltActions actions;
  // The model reaches the tree only through these two functions: one tells whether a name is
  // taken, the other clears what the builder's group holds. The results are collected in actions
  // and are not in the tree yet.
  const bool built = model->RunBuildActions(
      group, [&tree](const std::string& name) { return tree.NameExists(name); },
      [&tree, item] { return tree.ClearBuilderGroup(item); }, actions);
  // The checks may have changed the pages (detail links); they show what the model holds.
  sheet_->RefreshPages();
  // After a failed or cancelled build the pages are already refreshed, but no actions are inserted
  // and the file is not marked as changed here.
  if (!built) return;
  // The built actions are moved into the new items, so the local object must not be used after
  // this.
  tree.InsertBuilderActions(MakeBuilderItems(tree, std::move(actions)), item);
  // The group's own file changed, whichever file is current.
  file->SetModifiedFlag(true);
  model->ShowURL(file->Title().toStdString());
}

// Gives the functions that create document, frame and view for each builder. Nothing is created
// until they are called; documents come as unique_ptr, frames and views as plain pointers.
std::vector<std::pair<TemplateId, CDocTemplate::Factories>> BuilderEditorTemplates() {
  return {
      {TemplateId::kSearchBuilder,
       {[] { return std::make_unique<TSearchBuilder>(); }, [] { return new CMDIChildActionWnd(); },
        [] { return new TSrchBldrPropClient(); }}},
      {TemplateId::kRecordBuilder,
       {[] { return std::make_unique<CRecordBuilderDocument>(); },
        [] { return new CMDIChildActionWnd(); }, [] { return new CRecordBuilderWindow(); }}},
  };
}

}  // namespace velmo
