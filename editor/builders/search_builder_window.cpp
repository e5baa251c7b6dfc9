#include "editor/builders/search_builder_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "editor/appfile/action_tree_model.h"
#include "editor/appfile/win_query_document.h"
#include "editor/builders/builder_options.h"
#include "editor/builders/record_builder_window.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/controls/property_sheet.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/builder_groups.h"
#include "model/find/text_match.h"

namespace velmo {

// --- The sheet client

TMDIPropSheetClient::TMDIPropSheetClient(QWidget* parent) : CActionWindow(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The command bar, with the view's main button always in sight at its end.
  top_ = new QHBoxLayout;
  top_->setContentsMargins(0, 0, 4, 0);
  toolbar_ = new QToolBar(this);
  top_->addWidget(toolbar_, 1);
  layout->addLayout(top_);
}

void TMDIPropSheetClient::CreateSheet() {
  sheet_ = new TPubPropertySheet(GetSheetTitle(), this, 0);
  static_cast<QVBoxLayout*>(layout())->addWidget(sheet_, 1);
  if (!AddPages()) sheet_->hide();
}

void TMDIPropSheetClient::OnInitialUpdate() {
  const bool large = IsLargeFontMode();
  SizeFrame(QSize(530, large ? 420 : 400), large ? QSize(662, 500) : QSize(530, 400));
}

// --- The Search Builder's view

TSrchBldrPropClient::TSrchBldrPropClient(QWidget* parent) : TMDIPropSheetClient(parent) {
  CreateSheet();
  toolbar_->setObjectName(QStringLiteral("Search Builder"));
  using PageText = TSizablePropPage::PageText;
  auto page = [this] { return dynamic_cast<TSizablePropPage*>(sheet_->currentWidget()); };
  std::vector<std::pair<QAction*, PageText>> texts;
  auto add_text = [&](const char* caption, PageText text) {
    QAction* action = toolbar_->addAction(QString::fromLatin1(caption), this, [this, page, text] {
      if (TSizablePropPage* active = page()) OpenHtmlWindow(active->HtmlKind(text));
    });
    texts.emplace_back(action, text);
  };
  add_text("Header HTML...", PageText::kHeader);
  add_text("Footer HTML...", PageText::kFooter);
  toolbar_->addAction(QStringLiteral("Page Format..."), this, [page] {
    if (TSizablePropPage* active = page()) active->EditPageFormat();
  });
  toolbar_->addAction(QStringLiteral("Button Titles..."), this, [page] {
    if (TSizablePropPage* active = page()) active->EditButtonTitles();
  });
  toolbar_->addSeparator();
  add_text("No Results HTML", PageText::kNoResults);
  add_text("Delete Response HTML", PageText::kDeleteResponse);
  add_text("Update Response HTML", PageText::kUpdateResponse);
  toolbar_->addSeparator();
  QAction* field = toolbar_->addAction(QStringLiteral("Field Properties..."), this, [page] {
    if (TSizablePropPage* active = page()) active->OnFieldProperties();
  });
  // The commands follow the page shown and its selected column.
  auto update = [page, field, texts] {
    TSizablePropPage* active = page();
    field->setEnabled(active != nullptr && active->CanEditFieldProperties());
    for (const auto& [action, text] : texts) {
      action->setEnabled(active != nullptr && active->HtmlKind(text) != 0);
    }
  };
  connect(sheet_, &QTabWidget::currentChanged, this, update);
  for (TSizablePropPage* each :
       std::initializer_list<TSizablePropPage*>{search_, records_, details_}) {
    connect(each->ColumnList(), &QListWidget::itemSelectionChanged, this, update);
  }
  update();
  build_ = new QPushButton(QStringLiteral("Build Actions"), this);
  build_->setMinimumWidth(IsLargeFontMode() ? 100 : 80);
  top_->addWidget(build_);
  connect(build_, &QPushButton::clicked, this, [this] { BuildActions(); });
}

bool TSrchBldrPropClient::AddPages() {
  search_ = new TSearchPropPage(this, sheet_);
  records_ = new TRecordsPropPage(this, sheet_);
  details_ = new TDetailsPropPage(this, sheet_);
  (void)sheet_->AddPage(search_, QStringLiteral("Search"));
  (void)sheet_->AddPage(records_, QStringLiteral("Record List"));
  (void)sheet_->AddPage(details_, QStringLiteral("Record Detail"));
  return true;
}

TSearchBuilderModel* TSrchBldrPropClient::Model() const {
  auto* document = qobject_cast<TSearchBuilder*>(EditorDocument());
  return document != nullptr ? &document->Model() : nullptr;
}

TSearchGroupSpecification* TSrchBldrPropClient::Group() const {
  return dynamic_cast<TSearchGroupSpecification*>(Specification());
}

QString TSrchBldrPropClient::DefinitionName() const {
  TSearchBuilderModel* model = Model();
  if (model == nullptr) return {};
  const std::string& name = model->Definition().GetName();
  return QString::fromStdString(name.empty() ? model->Definition().GetHost() : name);
}

void TSrchBldrPropClient::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  TSearchBuilderModel* model = Model();
  TSearchGroupSpecification* group = Group();
  if (model == nullptr || group == nullptr) return;
  model->on_changed = nullptr;
  model->LoadFromGroup(*group, item->fresh);
  item->fresh = false;
  sheet_->RefreshPages();
  sheet_->SetDataSourceName(DefinitionName());
}

void TSrchBldrPropClient::SaveAction() {
  TSearchBuilderModel* model = Model();
  TSearchGroupSpecification* group = Group();
  if (model == nullptr || group == nullptr) return;
  if (!model->Definition().IsEmpty()) ApplyDSPrefToSpecification(model->Definition(), *group);
  model->SaveToGroup(*group);
}

void TSrchBldrPropClient::OnActivateView(bool activate) {
  CActionWindow::OnActivateView(activate);
  TSearchBuilderModel* model = Model();
  if (g_pApp == nullptr || model == nullptr) return;
  if (activate) {
    if (!model->Definition().IsEmpty()) g_pApp->SetCurrentDataSource(&model->Definition());
    g_pApp->SetDataSourceStatusText(DefinitionName());
    if (sheet_->currentWidget() != nullptr) sheet_->currentWidget()->setFocus();
  } else {
    g_pApp->SetDataSourceStatusText({});
  }
}

namespace {

// The group's text fields of the pages' column titles.
constexpr int32_t kSearchTitles = 5003;
constexpr int32_t kListTitles = 5013;
constexpr int32_t kDetailTitles = 5024;

}  // namespace

bool TSrchBldrPropClient::GetSearchStart(CActionMatch& match, bool from_top) {
  static constexpr int32_t kFields[] = {kSearchTitles, kListTitles, kDetailTitles};
  const int page = std::clamp(sheet_->currentIndex(), 0, 2);
  auto* active = dynamic_cast<TSizablePropPage*>(sheet_->widget(page));
  if (active == nullptr) return false;
  int position = 0;
  const int index = active->SearchStartIndex(from_top, &position);
  match.SetTextField(kFields[page], index);
  match.SetMatch(position, 0);
  return true;
}

void TSrchBldrPropClient::SelectMatch(const CActionMatch& match) {
  const int32_t field = match.GetTextFieldId();
  const int page = field == kSearchTitles                                 ? 0
                   : field >= kListTitles && field <= kListTitles + 3     ? 1
                   : field >= kDetailTitles && field <= kDetailTitles + 2 ? 2
                                                                          : -1;
  if (page < 0) return;
  sheet_->setCurrentIndex(page);
  // Only the titles are shown in an edit that can select the found text.
  if (field != kSearchTitles && field != kListTitles && field != kDetailTitles) return;
  static_cast<TSizablePropPage*>(sheet_->widget(page))
      ->SelectTitleMatch(match.GetTextFieldIndex(), match.GetPosition(), match.GetLength());
}

void TSrchBldrPropClient::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                       const QString& replacement) {
  (void)replacement;
  const int32_t field = match.GetTextFieldId();
  TSizablePropPage* page = field == kSearchTitles   ? static_cast<TSizablePropPage*>(search_)
                           : field == kListTitles   ? static_cast<TSizablePropPage*>(records_)
                           : field == kDetailTitles ? static_cast<TSizablePropPage*>(details_)
                                                    : nullptr;
  if (page != nullptr) page->ReplaceTitle(match.GetTextFieldIndex(), new_field_text);
}

void TSrchBldrPropClient::OpenHtmlWindow(int kind) {
  CActionItem* item = GetActionItem();
  if (kind == 0 || item == nullptr || g_pApp == nullptr) return;
  // The window edits the group's text, which must hold what the pages hold.
  SaveAction();
  if (IActionItemWindow* open = item->FindWindow(kind)) {
    open->ShowAndActivate();
    return;
  }
  g_pApp->OpenHtmlWindow(kind, GetAppFileDocument(), item);
}

void TSrchBldrPropClient::AdoptDataSource(const CDSPref* definition) {
  TSearchBuilderModel* model = Model();
  if (model == nullptr || definition == nullptr || !model->Definition().IsEmpty()) return;
  model->Definition().Assign(*definition);
  if (TSearchGroupSpecification* group = Group()) {
    ApplyDSPrefToSpecification(model->Definition(), *group);
  }
}

void TSrchBldrPropClient::JoinsChanged() {
  CActionItem* item = GetActionItem();
  TSearchBuilderModel* model = Model();
  if (item == nullptr || model == nullptr) return;
  if (model->HasJoins()) {
    item->SetFlags(kFlagJoins);
  } else {
    item->ClearFlags(kFlagJoins);
  }
  if (CWinQueryDocument* file = GetAppFileDocument()) file->SetModifiedFlag(true);
}

void TSrchBldrPropClient::ReleaseDataSource() {
  TSearchBuilderModel* model = Model();
  if (model == nullptr) return;
  model->Definition() = CDSPref();
  sheet_->SetDataSourceName({});
}

void TSrchBldrPropClient::ShowDataSourceName(const QString& name) {
  sheet_->SetDataSourceName(name);
}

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
  const bool built = model->RunBuildActions(
      group, [&tree](const std::string& name) { return tree.NameExists(name); },
      [&tree, item] { return tree.ClearBuilderGroup(item); }, actions);
  // The checks may have changed the pages (detail links); they show what the model holds.
  sheet_->RefreshPages();
  if (!built) return;
  tree.InsertBuilderActions(MakeBuilderItems(tree, std::move(actions)), item);
  // The group's own file changed, whichever file is current.
  file->SetModifiedFlag(true);
  model->ShowURL(file->Title().toStdString());
}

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
