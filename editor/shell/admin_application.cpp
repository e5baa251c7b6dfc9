/*
 * Runs the editor as an application: it ties commands to handlers, builds the main frame and the
 * document templates, and opens files, projects and action editors in them. InitInstance does the
 * start-up, while a file named on the command line waits for OnIdle, until the splash window has
 * gone. The rest of the editor reaches this object through g_pApp; many methods just look up a
 * view of the main frame and forward to it, and do nothing or answer null, false or empty when it
 * is missing. Template factories have to be registered before InitInstance, which reads them once.
 */
#include "editor/shell/admin_application.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <map>

#include "data/drivers/data_source.h"
#include "data/drivers/odbc_data_source.h"
#include "editor/actions/action_window.h"
#include "editor/appfile/action_item.h"
#include "editor/appfile/action_kind.h"
#include "editor/appfile/action_tree_model.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/html_window.h"
#include "editor/appfile/pages/action_pages.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/catalog.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/preferences_file.h"
#include "editor/common/snippet.h"
#include "editor/controls/smart_edit.h"
#include "editor/datasources/data_source_dialog.h"
#include "editor/datasources/data_source_view.h"
#include "editor/datasources/sql_query_window.h"
#include "editor/datasources/type_managers.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/child_frames.h"
#include "editor/framework/document.h"
#include "editor/framework/strings.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/view.h"
#include "editor/shell/convert_text_file.h"
#include "editor/shell/crash_report.h"
#include "editor/shell/file_dialogs.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/preferences_window.h"
#include "editor/shell/project_view.h"
#include "editor/shell/shell_strings.h"
#include "editor/shell/snippet_view.h"
#include "editor/shell/variables_window.h"
#include "metatags/engine_tables.h"
#include "model/actions/source_specification.h"

namespace velmo {
namespace {

// A path that File > Open and the command line hand to the project, not to a window.
bool IsProjectPath(const QString& path) {
  // The comparison is case-sensitive, so a project file with its extension in another case takes
  // the document path instead.
  return path.endsWith(QLatin1Char('.') + LoadString(Str::kProjectExtension), Qt::CaseSensitive);
}

constexpr int kSplashMilliseconds = 3000;
constexpr int kRecentFiles = 4;

// clang-format off
constexpr TemplateDefinition kTemplates[] = {
    {TemplateId::kApplicationFile,
     "\nUntitled\nVelmo Application File\nVelmo Application Files (*.vaf)\n.vaf\n"
     "VelmoApplicationFile\nVelmo Application File"},
    {TemplateId::kBranch, "\nBranch Action\nBranch Action"},
    {TemplateId::kSearch, "\nSearch Action\nSearch Action"},
    {TemplateId::kDelete, "\nDelete Action\nDelete Action"},
    {TemplateId::kInsert, "\nInsert Action\nInsert Action"},
    {TemplateId::kUpdate, "\nUpdate Action\nUpdate Action"},
    {TemplateId::kDirectDbms, "\nDirect DBMS Action\nDirect DBMS Action"},
    {TemplateId::kExternal, "\nExternal Action\nExternal Action"},
    {TemplateId::kMail, "\nMail Action\nMail Action"},
    {TemplateId::kSearchBuilder, "\nSearch Builder\nSearch Builder"},
    {TemplateId::kRecordBuilder, "\nNew Record Builder\nNew Record Builder"},
    {TemplateId::kScript, "\nScript Action\nScript Action"},
    {TemplateId::kBeginTransaction, "\nBegin Transaction Action\nBegin Transaction Action"},
    {TemplateId::kEndTransaction, "\nEnd Transaction Action\nEnd Transaction Action"},
    {TemplateId::kFile, "\nFile Action\nFile Action"},
    {TemplateId::kWhile, "\nWhile Loop Action\nWhile Loop Action"},
    {TemplateId::kFor, "\nFor Loop Action\nFor Loop Action"},
    {TemplateId::kIfElse, "\nIf/Else Action\nIf/Else Action"},
    {TemplateId::kAssign, "\nAssign Action\nAssign Action"},
    {TemplateId::kHtmlWindow, "\nHTML Window\nHTML Window"},
    {TemplateId::kSqlQuery, "\nSQL Query"},
};
// clang-format on

std::map<TemplateId, CDocTemplate::Factories>& Factories() {
  // Created on first use, so factories can be registered before there is an application object.
  // CreateTemplates reads the map once; a later entry has no effect on templates already made.
  static std::map<TemplateId, CDocTemplate::Factories> factories;
  return factories;
}

// Change... of an action's Data Source page: the Data Source Selection dialog on the action's own
// definition, the file's default allowed; the choice is written into the action.
bool ChooseActionDataSource(CActionItem* item) {
  if (item == nullptr || !item->UsesDataSource()) return false;
  auto* source = dynamic_cast<TSourceSpecification*>(item->Specification());
  if (source == nullptr) return false;
  std::unique_ptr<CDSPref> definition = MakeDSPrefFromSpecification(*source);
  FourCC answer = SelectDataSource(
      nullptr, definition.get(), 0, true,
      CWinApp::Instance() != nullptr ? CWinApp::Instance()->MainWindow() : nullptr);
  // Up to here the dialog has worked on a separate definition, so any other answer leaves the
  // action as it was.
  if (answer != kSelectOk && answer != kSelectDefault) return false;
  ApplyDSPrefToSpecification(*definition, *source);
  // An item without a document still keeps the new choice; there is just nothing to mark as
  // modified or redraw.
  if (CWinQueryDocument* document = DocumentOfItem(item)) {
    document->SetModifiedFlag(true);
    CActionTreeModel::MarkParentsModified(item);
    document->UpdateAllViews(nullptr, kHintActionChanged);
  }
  // The workspace follows the choice: SetCurrentDataSource passes the definition on to the data
  // source view.
  if (g_pApp != nullptr) g_pApp->SetCurrentDataSource(definition.get());
  return true;
}

// The one action of a drop on the SQL Query window, as that window sees it.
void ShowItemSQL(CActionItem* item, CSQLQueryView& view) {
  if (item == nullptr) return;
  // Comes before the specification is read, so that edits committed by this call appear in the SQL
  // shown.
  item->CommitEdits();
  // An item without a specification counts as a tool; the null test comes first, so its kind is
  // not looked at.
  SqlActionKind kind = item->Specification() == nullptr ? SqlActionKind::kTool
                       : IsSqlKind(item->Kind())        ? SqlActionKind::kSqlAction
                                                        : SqlActionKind::kOther;
  (void)view.ShowActionSQL(kind, item->Specification());
}

}  // namespace

std::span<const TemplateDefinition> TemplateDefinitions() { return kTemplates; }

CAdminApplication::CAdminApplication() {
  // Cleared by the destructor only if it still points here, so another application object that has
  // taken over the pointer is left alone.
  g_pApp = this;
  Commands().Add(
      Command::kWindowSqlQuery,
      [this] {
        // One command both opens and closes the window. Its check mark comes from the template's
        // list of open documents and not from a flag, so there is no second state to keep in step.
        if (IsSqlQueryWindowOpen())
          CloseSqlQueryWindow();
        else
          OpenSqlQueryWindow();
      },
      [this](CommandState& state) {
        state.enabled = sql_template_ != nullptr;
        state.checked = IsSqlQueryWindowOpen();
      });
  Commands().Add(
      Command::kFileNew, [this] { OnFileNew(); },
      [this](CommandState& state) { state.enabled = !DocTemplates().empty(); });
  AddFileAndHelpCommands();
  // The hooks set from here on live outside this object; the destructor replaces each with an
  // empty one.
  SetMetaTagDialogRunner(RunInsertMetaTagDialog);
  CPropertyActionPage2::SetDataSourceChooser(ChooseActionDataSource);
  CSQLQueryView::SetDroppedActionsHandler([](const WindowMessage& message, CSQLQueryView& view) {
    const auto* payload = message.Payload<const CActionDragList*>();
    // Only one action at a time shows its SQL.
    if (payload == nullptr || *payload == nullptr || (*payload)->Count() != 1) return false;
    ShowItemSQL((*payload)->GetAt(0), view);
    return true;
  });
}

void CAdminApplication::AddFileAndHelpCommands() {
  Commands().Add(
      Command::kFileOpen, [this] { OnFileOpen(); },
      [this](CommandState& state) { state.enabled = MainWindow() != nullptr; });
  Commands().Add(Command::kHelpAbout, [this] { OnAppAbout(); });
  Commands().Add(
      Command::kFileConvertTextFile, [this] { OnConvertTextFile(); },
      [this](CommandState& state) { state.enabled = MainWindow() != nullptr; });
  Commands().Add(Command::kEditPreferences, [this] { (void)RunPreferencesDialog(); });
  for (Command page :
       {Command::kHelpHome, Command::kHelpIndex, Command::kHelpContents, Command::kHelpBasics,
        Command::kHelpActions, Command::kHelpBuilders, Command::kHelpSettings,
        Command::kHelpMetaTags, Command::kHelpConfigurationVariables, Command::kHelpJavascript}) {
    // The page is captured by value, as the loop variable is gone when the command runs.
    Commands().Add(page, [this, page] { help_links_.ShowHelpPage(page, MainWindow()); });
  }
  Commands().AddRange(
      Command::kHelpLinkFirst, Command::kHelpLinkLast,
      [this](Command id) { help_links_.OpenLink(id, MainWindow()); },
      [this](Command id, CommandState& state) {
        const CHelpLinks::Link* link = help_links_.FindLink(id);
        state.visible = link != nullptr;
        if (link != nullptr) {
          // Qt reads a single & in an action's text as the mark of a shortcut key, so a name such
          // as "Q&A" has to become "Q&&A" to be shown as written.
          state.text = QString(link->name).replace(QLatin1Char('&'), QStringLiteral("&&"));
        }
      });
}

CDocument* CAdminApplication::OpenDocumentFile(const QString& path) {
  if (IsProjectPath(path)) {
    OpenProject(path);
    // Null here means handed over to the project, not failed; OpenStartFile tests for a project
    // path before it reports anything.
    return nullptr;
  }
  // The file's window tells the open project about itself.
  return CWinApp::OpenDocumentFile(path);
}

void CAdminApplication::OnFileOpen() {
  FileDialogOptions options;
  options.title = ShellString(shell::kOpenTitle);
  // Each template with a filter name and an extension offers its files, then all of the
  // editor's files, then all files.
  auto filter = [](const QString& name, QString patterns) {
    // Drops a pattern already in the name: "Forms (*.frm)" is cut at " (" to "Forms". Without one,
    // indexOf gives -1 and left returns the whole name. The semicolons in "*.a;*.b" become the
    // spaces that Qt expects between patterns.
    QString label = name.left(name.indexOf(QStringLiteral(" ("))).trimmed();
    return QStringLiteral("%1 (%2)").arg(label,
                                         patterns.replace(QLatin1Char(';'), QLatin1Char(' ')));
  };
  for (const auto& registered : DocTemplates()) {
    QString name = registered->GetDocString(CDocTemplate::DocString::kFilterName);
    QString extension = registered->GetDocString(CDocTemplate::DocString::kFilterExt);
    if (!name.isEmpty() && !extension.isEmpty()) {
      options.filters << filter(name, QLatin1Char('*') + extension);
    }
  }
  options.filters << filter(LoadString(Str::kAllEditorFiles),
                            LoadString(Str::kAllEditorFilesPattern))
                  << LoadString(Str::kAllFiles);
  // The list cannot be empty, since the two general filters are added whatever the templates
  // offer.
  options.selected_filter = options.filters.front();
  QStringList paths = UserInterface().GetOpenFileNames(MainWindow(), options);
  // A cancelled dialog gives an empty list, which OpenBatch ignores.
  OpenBatch(paths);
}

void CAdminApplication::OnAppAbout() {
  CAboutDlg dialog(ShellString(shell::kVersion).arg(GetFileVersion()), MainWindow());
  RunModal(dialog);
}

CAdminApplication::~CAdminApplication() {
  splash_.Close();
  // These templates go before the main frame, whose address CreateTemplates gave them.
  editor_templates_.clear();
  sql_template_.reset();
  html_template_.reset();
  main_frame_.reset();
  SetMetaTagDialogRunner({});
  // The place finder captures this object and must not outlive it.
  CMDIChildActionWnd::SetPlaceFinder({});
  CPropertyActionPage2::SetDataSourceChooser({});
  CSQLQueryView::SetDroppedActionsHandler({});
  if (g_pApp == this) g_pApp = nullptr;
}

void CAdminApplication::SetTemplateFactories(TemplateId id, CDocTemplate::Factories factories) {
  Factories()[id] = std::move(factories);
}

void CAdminApplication::ClearTemplateFactories() { Factories().clear(); }

bool CAdminApplication::InitInstance(const QString& command_line) {
  command_line_ = command_line;
  InstallCrashHandler();
  SetRegistryKey(QStringLiteral("Nordwick\\Velmo3\\3.0\\Editor"));
  SetProfileName(QStringLiteral("Profile"));
  LoadStdProfileSettings(kRecentFiles);

  main_frame_ = std::make_unique<CMainFrame>();
  // A failure ends start-up before any template is made, so nothing set up below may be relied on
  // when the result is false.
  if (!main_frame_->LoadFrame()) return false;
  // Until this is set, the commands that open and convert files stay disabled, and the methods
  // that open editor windows return without effect.
  SetMainWindow(main_frame_.get());
  connect(main_frame_.get(), &CMainFrame::filesDropped, this, &CAdminApplication::OpenBatch);
  StartDataSources();
  InstallDataSourceView();
  BuildLinksMenu();
  main_frame_->show();
  splash_.Show(main_frame_.get(), kSplashMilliseconds);

  // Needs the main frame, which each template made is given as its frame window.
  CreateTemplates();
  // An action's editor opens where that action's editor was last closed: the action being
  // opened, else the current action of the current file.
  CMDIChildActionWnd::SetPlaceFinder([this]() -> std::optional<QRect> {
    // Set by OpenActionEditor while it creates a window; at other times the pointer is null and
    // the current action decides.
    CActionItem* item = opening_item_;
    if (item == nullptr) {
      CWinQueryDocument* file = GetCurrentQueryDocument();
      item = file != nullptr ? file->CurrentAction() : nullptr;
    }
    if (item == nullptr) return std::nullopt;
    return item->frame_rect;
  });
  CPreferencesFile().ConvertOldFile();
  // SQL that the editor shows and runs (the SQL Query window) carries its values inline.
  g_bindParameters = false;
  // The editor parses and builds meta tags with the engine's names.
  InitEngineTables();
  // Comes last because idle work opens the start file, which needs the templates and the engine
  // tables to be in place.
  StartIdleProcessing();
  return true;
}

void CAdminApplication::CreateTemplates() {
  for (const TemplateDefinition& definition : kTemplates) {
    auto found = Factories().find(definition.id);
    std::unique_ptr<CDocTemplate> made;
    // An identifier without registered factories gives no template. The application file template
    // is then not added at all, while the others are stored as null, which switches off the
    // windows that depend on them.
    if (found != Factories().end()) {
      made = std::make_unique<CDocTemplate>(static_cast<int>(definition.id),
                                            QString::fromUtf8(definition.document_string),
                                            found->second);
      made->SetFrameWindow(main_frame_.get());
    }
    switch (definition.id) {
      case TemplateId::kApplicationFile:
        // Goes into the list that File > Open reads its filters from; the templates below are kept
        // out of it, as their windows are opened without a path.
        if (made) AddDocTemplate(std::move(made));
        break;
      case TemplateId::kHtmlWindow:
        html_template_ = std::move(made);
        break;
      case TemplateId::kSqlQuery:
        sql_template_ = std::move(made);
        break;
      default:
        // May store null; Template skips such entries.
        editor_templates_.push_back(std::move(made));
        break;
    }
  }
}

// The two single windows are held in members of their own; the other identifiers are searched
// among the registered templates, then among the editors. Null means that the identifier has no
// template.
CDocTemplate* CAdminApplication::Template(TemplateId id) const {
  if (id == TemplateId::kHtmlWindow) return html_template_.get();
  if (id == TemplateId::kSqlQuery) return sql_template_.get();
  for (const auto& registered : DocTemplates()) {
    if (registered->Id() == static_cast<int>(id)) return registered.get();
  }
  for (const auto& editor : editor_templates_) {
    if (editor != nullptr && editor->Id() == static_cast<int>(id)) return editor.get();
  }
  return nullptr;
}

int CAdminApplication::ExitInstance() {
  splash_.Close();
  // Data sources stop before the connection table that they may share is cleared.
  StopDataSources();
  // The shared ODBC connection table goes; a data source still open closes its own connection.
  ClearODBCConnectionPool();
  FreeEngineTables();
  return 0;
}

bool CAdminApplication::OnIdle(long count) {
  // A true result asks for another idle pass. While the splash window is up, further passes are
  // needed to notice that its time has run out.
  bool more = CWinApp::OnIdle(count);
  if (splash_.IsShown() && splash_.CheckTimeout()) more = true;
  if (splash_pending_) {
    more = true;
    if (!splash_.IsShown() && MainWindow() != nullptr) {
      // Cleared before the file is opened: opening can show a modal dialog, whose event loop may
      // bring another idle pass, and that pass must not open the file again.
      splash_pending_ = false;
      if (!command_line_.isEmpty()) OpenStartFile();
    }
  }
  return more;
}

void CAdminApplication::OpenStartFile() {
  // A project reports its own failures, a damaged file its own; a name that is not there at all
  // would otherwise open nothing without a word.
  if (OpenDocumentFile(command_line_) == nullptr && !IsProjectPath(command_line_) &&
      !QFileInfo::exists(command_line_)) {
    ShowMessage(ShellString(shell::kStartFileMissing).arg(command_line_), MessageButtons::kOk,
                MessageIcon::kError, MainWindow());
  }
}

CMainFrame* CAdminApplication::MainFrame() const { return main_frame_.get(); }

IMainFrameServices* CAdminApplication::GetMainFrame() const { return main_frame_.get(); }

void CAdminApplication::OpenBatch(const QStringList& paths) {
  if (paths.isEmpty()) return;
  // -1 stands for no answer yet, 1 for convert and 0 for do not convert. AskConvertOldDocument
  // stores an answer for the files that follow and looks at the batch size to decide whether it
  // may.
  convert_answer_ = -1;
  batch_size_ = static_cast<int>(paths.size());
  for (const QString& path : paths) OpenDocumentFile(path);
  // The answer belongs to this batch only; later opens ask again.
  convert_answer_ = -1;
  batch_size_ = 0;
}

CWinQueryDocument* CAdminApplication::GetCurrentQueryDocument() const {
  // Without a main window the answer is null, even if a document is still recorded.
  return MainWindow() == nullptr ? nullptr : current_document_;
}

void CAdminApplication::SetCurrentQueryDocument(CWinQueryDocument* document) {
  // The pointer is not owned and does not notice the document's end, so whoever records a document
  // has to replace it before that document is destroyed.
  current_document_ = document;
}

QWidget* CAdminApplication::OpenActionEditor(int template_id, CActionItem* item) {
  if (MainWindow() == nullptr) return nullptr;
  auto id = static_cast<TemplateId>(template_id);
  // These templates are not action editors; their windows are opened in other ways.
  if (id == TemplateId::kApplicationFile || id == TemplateId::kHtmlWindow ||
      id == TemplateId::kSqlQuery) {
    return nullptr;
  }
  CDocTemplate* editor = Template(id);
  if (editor == nullptr) return nullptr;
  // The place finder reads this during the call, as the new window is bound to its item only
  // afterwards. It is reset at once, else later action windows would open where this action's
  // editor was.
  opening_item_ = item;
  CDocument* document = editor->OpenDocumentFile({}, true);
  opening_item_ = nullptr;
  if (document == nullptr) return nullptr;
  QWidget* view = document->FirstView();
  // A view of another class is returned without being bound.
  if (auto* action_editor = dynamic_cast<CActionWindow*>(view)) {
    BindActionEditor(action_editor, item, DocumentOfItem(item));
  }
  return view;
}

CHTMLWindow* CAdminApplication::NewHtmlWindow() {
  if (html_template_ == nullptr || MainWindow() == nullptr) return nullptr;
  // No path is given: the window gets its content from the caller, which binds it to an action or
  // a snippet.
  CDocument* document = html_template_->OpenDocumentFile({}, true);
  if (document == nullptr) return nullptr;
  return qobject_cast<CHTMLWindow*>(document->FirstView());
}

void CAdminApplication::OpenHtmlWindow(int html_kind, CWinQueryDocument* document,
                                       CActionItem* item) {
  if (item == nullptr) return;
  if (CHTMLWindow* window = NewHtmlWindow()) {
    // Bound before it is shown, so that the window does not appear without its content.
    window->BindToAction(html_kind, document, item);
    window->ShowAndActivate();
  }
}

void CAdminApplication::OpenSnippetWindow(CSnippet* snippet) {
  if (snippet == nullptr) return;
  if (CHTMLWindow* window = NewHtmlWindow()) {
    window->BindToSnippet(snippet);
    // The snippet and its window are linked both ways, and the main frame is told as well. The
    // frame needs no test here, as NewHtmlWindow gives null without a main window.
    snippet->SetEditorWindow(window);
    main_frame_->AddSnippetWindow(window);
    window->ShowAndActivate();
  }
}

void CAdminApplication::OpenProject(const QString& path) {
  if (CProjectView* project = GetProjectView()) (void)project->ReadProject(path);
}

bool CAdminApplication::IsOpeningProjectFile() const {
  CProjectView* project = GetProjectView();
  return project != nullptr && project->IsOpeningFile();
}

std::vector<CWinQueryDocument*> CAdminApplication::OpenApplicationFiles() const {
  std::vector<CWinQueryDocument*> files;
  if (CDocTemplate* files_template = Template(TemplateId::kApplicationFile)) {
    for (CDocument* document : files_template->Documents()) {
      // Documents of another class are left out.
      if (auto* file = dynamic_cast<CWinQueryDocument*>(document)) files.push_back(file);
    }
  }
  return files;
}

void CAdminApplication::OfferAddFileToProject(const QString& path, QWidget* window) {
  CProjectView* project = GetProjectView();
  if (project == nullptr || !project->IsOpen()) return;
  auto* view = dynamic_cast<CView*>(window);
  // When the window is no view, or its document is of another class, the path is passed on with a
  // null document.
  project->AddFile(
      path, view != nullptr ? dynamic_cast<CWinQueryDocument*>(view->Document()) : nullptr, false);
}

bool CAdminApplication::RunPreferencesDialog() {
  CPreferencesWindow dialog(MainWindow());
  return RunModal(dialog) == QDialog::Accepted;
}

void CAdminApplication::OnConvertTextFile() { ConvertTextFiles(UserInterface(), MainWindow()); }
void CAdminApplication::ShowFindDialog(const QString& text, QWidget* action_editor, QWidget* edit,
                                       QWidget* file_window) {
  if (CMainFrame* frame = MainFrame()) {
    // A widget of another class becomes null in these casts, so the frame gets a pointer just for
    // the kinds of window it expects.
    frame->ShowFindDialog(text, qobject_cast<CActionWindow*>(action_editor), edit,
                          qobject_cast<CActionsWindow*>(file_window));
  }
}

void CAdminApplication::ShowReplaceDialog(const QString& text, QWidget* action_editor,
                                          QWidget* edit, QWidget* file_window) {
  if (CMainFrame* frame = MainFrame()) {
    frame->ShowReplaceDialog(text, qobject_cast<CActionWindow*>(action_editor), edit,
                             qobject_cast<CActionsWindow*>(file_window));
  }
}
bool CAdminApplication::GetBuilderSnippet(int id, std::string& text) const {
  CSnippetView* snippets = GetSnippetView();
  return snippets != nullptr && snippets->GetBuilderSnippet(id, text);
}

CSnippetView* CAdminApplication::GetSnippetView() const {
  return main_frame_ == nullptr ? nullptr : main_frame_->SnippetView();
}

CProjectView* CAdminApplication::GetProjectView() const {
  // Null before InitInstance has made the frame and after the destructor has dropped it, so
  // callers test the result.
  return main_frame_ == nullptr ? nullptr : main_frame_->ProjectView();
}

void CAdminApplication::InstallDataSourceView() {
  CWorkspaceWnd* workspace = main_frame_->WorkspaceBar();
  if (workspace == nullptr) return;
  auto* view = new CDataSourceView(workspace);
  workspace->SetTree(CWorkspaceWnd::Tree::kDataSources, view);
  // The signal names the tree it concerns, which may be another one, hence the comparison. Passing
  // the view as the context object ends the connection when the view is destroyed.
  connect(workspace, &CWorkspaceWnd::buildContextMenu, view, [view](QWidget* tree, QMenu* menu) {
    if (tree == view) view->BuildContextMenu(menu);
  });
  connect(workspace, &CWorkspaceWnd::activeTreeChanged, view, [view](QWidget* tree) {
    if (tree == view) view->ShowProperties();
  });
}

CDataSourceView* CAdminApplication::GetDataSourceView() const {
  if (main_frame_ == nullptr || main_frame_->WorkspaceBar() == nullptr) return nullptr;
  // Fetched through the workspace each time; the cast gives null if another widget fills that
  // place.
  return dynamic_cast<CDataSourceView*>(
      main_frame_->WorkspaceBar()->TreeWindow(CWorkspaceWnd::Tree::kDataSources));
}

CDSInfo* CAdminApplication::GetCurrentDataSource() const {
  CDataSourceView* view = GetDataSourceView();
  return view != nullptr ? view->CurrentDataSource() : nullptr;
}

bool CAdminApplication::OpenDataSource(CDSPref* definition) {
  CDataSourceView* view = GetDataSourceView();
  return view != nullptr && view->OpenDataSource(definition);
}

bool CAdminApplication::OpenActionDataSource(TSourceSpecification* action) {
  if (action == nullptr) return false;
  // The definition is built from the action for this call and freed on return, so the callee must
  // copy whatever it keeps.
  std::unique_ptr<CDSPref> definition = MakeDSPrefFromSpecification(*action);
  return definition != nullptr && OpenDataSource(definition.get());
}

void CAdminApplication::SetCurrentDataSource(const CDSPref* definition) {
  if (CDataSourceView* view = GetDataSourceView()) view->SetCurrentDataSource(definition);
}

void CAdminApplication::SetCurrentActionDataSource(TSourceSpecification* action) {
  if (action == nullptr) return;
  std::unique_ptr<CDSPref> definition = MakeDSPrefFromSpecification(*action);
  if (definition != nullptr) SetCurrentDataSource(definition.get());
}

bool CAdminApplication::IsDataSourceOpen(CDSPref* definition) const {
  CDataSourceView* view = GetDataSourceView();
  return view != nullptr && view->IsDataSourceConnected(definition);
}

CTableInfo* CAdminApplication::FindTable(const QString& name) const {
  CDataSourceView* view = GetDataSourceView();
  // The name is handed over as UTF-8, the default of EncodeText.
  return view != nullptr ? view->FindTable(EncodeText(name)) : nullptr;
}

CColumnInfo* CAdminApplication::FindColumn(const QString& table, const QString& column) const {
  CDataSourceView* view = GetDataSourceView();
  return view != nullptr ? view->FindColumn(EncodeText(table), EncodeText(column)) : nullptr;
}

QString CAdminApplication::FindTableName(const QString& name) const {
  CTableInfo* table = FindTable(name);
  // Gives the name as the table itself holds it, which need not be spelled like the one asked for;
  // empty when no table was found.
  return table != nullptr ? DecodeText(table->GetName()) : QString();
}

void CAdminApplication::ShowActionInSqlQuery(CActionItem* item) {
  if (sql_template_ == nullptr || item == nullptr) return;
  for (CDocument* document : sql_template_->Documents()) {
    if (auto* view = dynamic_cast<CSQLQueryView*>(document->FirstView())) {
      // The first window with an SQL view takes the action; with none open the request is dropped.
      ShowItemSQL(item, *view);
      return;
    }
  }
}

std::vector<IEditorServices::ProjectFile> CAdminApplication::ProjectFiles() const {
  std::vector<ProjectFile> files;
  if (CProjectView* project = GetProjectView()) {
    for (const auto& item : project->Items()) files.push_back({item->Name(), item->Path()});
  }
  return files;
}

void CAdminApplication::OpenSqlQueryWindow() {
  // A request while a window is open changes nothing, which keeps this method from opening a
  // second one.
  if (sql_template_ == nullptr || MainWindow() == nullptr || IsSqlQueryWindowOpen()) return;
  if (CDocument* document = sql_template_->OpenDocumentFile({}, true)) {
    document->SetTitle(LoadString(Str::kSqlQuery));
  }
}

void CAdminApplication::CloseSqlQueryWindow() {
  if (sql_template_ == nullptr) return;
  for (CDocument* document : sql_template_->Documents()) {
    if (CView* view = document->FirstView(); view != nullptr && view->ParentFrame() != nullptr) {
      view->ParentFrame()->close();
    }
  }
}

bool CAdminApplication::IsSqlQueryWindowOpen() const {
  return sql_template_ != nullptr && !sql_template_->Documents().empty();
}

void CAdminApplication::SetDataSourceStatusText(const QString& name) {
  if (main_frame_ == nullptr) return;
  // An empty name clears the field. The two-argument arg fills both places in one pass, so a name
  // that itself contains %1 is shown unchanged.
  main_frame_->SetDataSourceText(
      name.isEmpty() ? QString()
                     : QStringLiteral("%1: %2").arg(LoadString(Str::kDataSource), name));
}

void CAdminApplication::SetStatusText(const QString& text) {
  if (main_frame_ != nullptr) main_frame_->SetMessageText(text);
}

void CAdminApplication::ShowDockingBar(QWidget* bar, bool show) {
  if (main_frame_ != nullptr) main_frame_->ShowDockingBar(bar, show);
}

bool CAdminApplication::AskConvertOldDocument() {
  if (convert_answer_ != -1) return convert_answer_ == 1;
  CConvertDlg dialog(batch_size_, MainWindow());
  // With three files and the first accepted for all, batch_size_ is 3 and convert_answer_ becomes
  // 1, so the other two return true at the top without a dialog. With one file, or outside a batch
  // where the size is 0, nothing is kept and the next file asks again.
  bool convert = RunModal(dialog) == QDialog::Accepted;
  // Only within a batch: the answer is forgotten when the batch ends.
  if (dialog.ApplyToAll() && batch_size_ > 1) convert_answer_ = convert ? 1 : 0;
  return convert;
}

void CAdminApplication::BuildLinksMenu() {
  help_links_.Rebuild();
  if (main_frame_ == nullptr) return;
  // The web links are the last submenu of the menu bar's last menu, Help.
  QList<QAction*> titles = main_frame_->menuBar()->actions();
  // Calling back() on an empty list is undefined, hence the test.
  QMenu* help = titles.isEmpty() ? nullptr : titles.back()->menu();
  QMenu* links = nullptr;
  if (help != nullptr) {
    for (QAction* item : help->actions()) {
      // Each submenu found replaces the one before, so the last one remains.
      if (item->menu() != nullptr) links = item->menu();
    }
  }
  if (links == nullptr) return;
  // Emptied first, so that building the menu again does not double the links.
  links->clear();
  for (const CHelpLinks::Link& link : help_links_.Links()) {
    // A link whose identifier has no action in the command table is left out.
    if (QAction* action = main_frame_->CommandTable().Action(link.id)) links->addAction(action);
  }
  // Lets the state handler of the link commands fill in each entry's text and hide identifiers
  // without a link.
  main_frame_->CommandTable().UpdateAll();
}

// QStringLiteral needs a string literal, so the macro has to expand to quoted text.
QString CAdminApplication::GetFileVersion() const { return QStringLiteral(VELMO_FILE_VERSION); }

}  // namespace velmo
