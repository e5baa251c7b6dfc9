/*
 * Implements the shared behaviour of the action editors: a view bound to one CActionItem, and a
 * file-less document that forwards commands to the application file. BindActionEditor connects the
 * two, after which the view loads from the item's specification and SaveAction carries edits back.
 * Every path that hands the action to something else, such as saving, Find, the SQL Query window
 * or an HTML window, calls SaveAction first. Closing stores once more and then drops the item, so
 * methods that can run later check item_ for null.
 */
#include "editor/actions/action_window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

#include "editor/actions/action_strings.h"
#include "editor/appfile/action_tree_model.h"
#include "editor/appfile/pages/action_pages.h"
#include "editor/appfile/pages/action_properties.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/common/main_frame_services.h"
#include "editor/controls/context_menu.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/source_specification.h"
#include "model/query_specification.h"

namespace velmo {
namespace {

// Null while there is no application object, so callers test the result before using it.
IMainFrameServices* MainFrame() { return g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr; }

}  // namespace

// --- CActionWindowDoc ----------------------------------------------------------------------------

CActionWindowDoc::CActionWindowDoc() {
  // Ties a command to the flag that enables it and the HTML kind it opens. The flag is a member
  // pointer, so its value is read at each state query, not when the command is registered.
  struct Forward {
    Command id;
    bool CActionWindowDoc::*flag;
    int html_kind;
  };
  for (Forward forward :
       {Forward{Command::kAttrResultsHtml, &CActionWindowDoc::results_, kHtmlResults},
        Forward{Command::kAttrNoResultsHtml, &CActionWindowDoc::no_results_, kHtmlNoResults},
        Forward{Command::kAttrErrorHtml, &CActionWindowDoc::error_, kHtmlError}}) {
    Commands().Add(
        forward.id,
        [this, forward] {
          // The enabled state looks only at the flag for the kind, so the handler itself must
          // check that a file and an item are bound.
          if (app_file_ == nullptr || item_ == nullptr) return;
          // The editor's pending changes reach the action before its HTML window lists them.
          if (CView* view = FirstView()) {
            if (auto* editor = dynamic_cast<CActionWindow*>(view)) editor->SaveAction();
          }
          // ShowHTML receives only the HTML kind, so the action has to be made current first.
          app_file_->SetCurrentAction(item_);
          app_file_->ShowHTML(forward.html_kind);
        },
        [this, forward](CommandState& state) { state.enabled = this->*forward.flag; });
  }
  Commands().Add(
      Command::kAttrPush,
      [this] {
        if (app_file_ == nullptr || item_ == nullptr) return;
        app_file_->SetCurrentAction(item_);
        app_file_->TogglePush();
      },
      [this](CommandState& state) {
        // The check mark follows the specification even when the command is disabled. Without a
        // specification it is set to false rather than left unset, so the menu entry stays
        // checkable.
        state.enabled = push_;
        TQuerySpecification* spec = item_ != nullptr ? item_->Specification() : nullptr;
        state.checked = spec != nullptr && spec->GetPush();
      });
  Commands().Add(
      Command::kFileSaveAsRunOnly,
      [this] {
        if (app_file_ != nullptr) app_file_->OnFileSaveAsRunOnly();
      },
      [this](CommandState& state) { state.enabled = app_file_ != nullptr; });
  Commands().Add(Command::kEditPreferences, [this] {
    if (app_file_ != nullptr) app_file_->OnEditPreferences();
  });
}

// Takes all four flags from the application file's own rule for the kind, so an editor and the
// application file agree on which commands apply. Each flag is overwritten, and nothing remains
// from an earlier kind.
void CActionWindowDoc::SetActionType(int kind) {
  CWinQueryDocument::CommandStates commands = CWinQueryDocument::StatesOfKind(kind);
  results_ = commands.results;
  no_results_ = commands.no_results;
  error_ = commands.error;
  push_ = commands.push;
}

// --- CActionWindow -------------------------------------------------------------------------------

CActionWindow::CActionWindow(QWidget* parent)
    : CView(parent), pages_(std::make_unique<CActionPropertyPages>()) {
  // Nothing is bound yet during construction. The state functions therefore read item_, app_file_
  // and kind_ each time they are asked.
  Commands().Add(
      Command::kActionSqlQuery, [this] { OnSqlQuery(); },
      [this](CommandState& state) {
        state.enabled = app_file_ != nullptr && item_ != nullptr && IsSqlKind(kind_);
      });
  Commands().Add(Command::kViewProperties, [this] { OnViewProperties(); });
  Commands().Add(Command::kEditFind, [this] { OnFind(false); });
  Commands().Add(Command::kEditReplace, [this] { OnFind(true); });
  Commands().Add(
      Command::kDataSourceSet, [this] { OnSetDataSource(); },
      [this](CommandState& state) {
        state.enabled = item_ != nullptr && item_->UsesDataSource() && HasDataSourceChooser();
      });
  for (Command save : {Command::kFileSave, Command::kFileSaveAs}) {
    Commands().Add(
        save,
        [this, save] {
          // Pending edits reach the action before the file is written.
          SaveAction();
          if (app_file_ != nullptr) (void)app_file_->RunCommand(save);
        },
        [this](CommandState& state) { state.enabled = app_file_ != nullptr; });
  }
  Commands().Add(Command::kFileClose, [this] { CloseFrame(); });
  // Find starts in the editor's control that had the focus last.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // A null widget or one outside this editor leaves the remembered control alone. When focus
    // goes from a text field to the Find dialog, last_focus_ still names the field.
    if (now != nullptr && isAncestorOf(now)) last_focus_ = now;
  });
}

// The pages leave the bar before pages_ is destroyed. After a normal close item_ is already null;
// the second step covers a view destroyed without OnCloseView, so that the item keeps no dangling
// pointer.
CActionWindow::~CActionWindow() {
  ReleasePropertyPages();
  if (item_ != nullptr && item_->EditorWindow() == this) item_->SetEditorWindow(nullptr);
}

TQuerySpecification* CActionWindow::Specification() const {
  return item_ != nullptr ? item_->Specification() : nullptr;
}

// Null has three causes: no item, a kind without a data source, or a specification of another
// type. Callers treat them alike.
TSourceSpecification* CActionWindow::SourceSpecification() const {
  if (item_ == nullptr || !item_->UsesDataSource()) return nullptr;
  return dynamic_cast<TSourceSpecification*>(item_->Specification());
}

CActionWindowDoc* CActionWindow::EditorDocument() const {
  return dynamic_cast<CActionWindowDoc*>(Document());
}

// The item must be set before SourceSpecification is called, because that reads item_. A null item
// falls back to kActionResults and opens no data source.
void CActionWindow::SetAction(CActionItem* item) {
  item_ = item;
  kind_ = item != nullptr ? item->Kind() : kActionResults;
  if (TSourceSpecification* source = SourceSpecification(); source != nullptr && g_pApp) {
    (void)g_pApp->OpenActionDataSource(source);
  }
}

void CActionWindow::SetActionType(int kind) {
  if (CActionWindowDoc* document = EditorDocument()) document->SetActionType(kind);
}

void CActionWindow::SetDataSourceName(const QString& name) {
  if (g_pApp != nullptr) g_pApp->SetDataSourceStatusText(name);
}

QString CActionWindow::GetDataSourceName() const {
  TSourceSpecification* source = SourceSpecification();
  if (source == nullptr) return {};
  std::unique_ptr<CDSPref> definition = MakeDSPrefFromSpecification(*source);
  if (definition == nullptr) return {};
  std::string name = definition->GetName();
  // With an empty name and the host "db1" the result is "db1".
  if (name.empty()) name = definition->GetHost();
  return DecodeText(name);
}

bool CActionWindow::GetSearchStart(CActionMatch&, bool) { return false; }

void CActionWindow::ShowDataSource() { SetDataSourceName(GetDataSourceName()); }

void CActionWindow::SetAppFileDocument(CWinQueryDocument* document) {
  app_file_ = document;
  if (CActionWindowDoc* own = EditorDocument()) own->SetAppFileDocument(document);
}

QString CActionWindow::Title() const {
  if (item_ == nullptr) return {};
  QString name = DecodeText(item_->Name());
  QString file = app_file_ != nullptr ? app_file_->GetPlainTitle() : QString();
  // Cuts the title at the modified mark, so "orders *" with an action named "Find" gives "orders :
  // Find".
  if (int mark = file.indexOf(QStringLiteral(" *")); mark >= 0) file.truncate(mark);
  return file.isEmpty() ? name : file + QStringLiteral(" : ") + name;
}

void CActionWindow::UpdateTitle() {
  QString title = Title();
  if (title.isEmpty()) return;
  if (CDocument* own = Document()) own->SetTitle(title);
  setWindowTitle(title);
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->setWindowTitle(title);
}

// Marks both the item's ancestors in the tree and the file. Once the editor has let go of its
// item, only the file is marked.
void CActionWindow::SetModified() {
  if (item_ != nullptr) CActionTreeModel::MarkParentsModified(item_);
  if (app_file_ != nullptr) app_file_->SetModifiedFlag(true);
}

void CActionWindow::DataSourceChanged() {
  SetModified();
  ShowDataSource();
  UpdatePropertiesBar();
  if (app_file_ != nullptr) app_file_->UpdateAllViews(nullptr, kHintActionChanged);
}

std::vector<QWidget*> CActionWindow::GetPropertyPages() { return pages_->Build(item_); }

void CActionWindow::UpdatePropertiesBar() {
  IMainFrameServices* frame = MainFrame();
  if (frame == nullptr || !frame->IsPropertiesBarVisible() || item_ == nullptr) return;
  frame->ShowPropertiesPages(GetPropertyPages(), ActionString(act::kActionProperties));
}

void CActionWindow::ReleasePropertyPages() {
  // Whether the bar is visible or not, it stops showing pages that are about to go.
  if (pages_ != nullptr && pages_->IsShown()) {
    if (IMainFrameServices* frame = MainFrame()) frame->RemovePropertyPages();
  }
}

void CActionWindow::OnViewProperties() {
  QWidget* focus = QApplication::focusWidget();
  // The focused control gets the first chance to show properties of its own. An answer of 1 means
  // it did, and the action's pages are then left alone.
  if (focus != nullptr && isAncestorOf(focus) && SendMessage(focus, {Msg::kShowProperties}) == 1) {
    return;
  }
  IMainFrameServices* frame = MainFrame();
  if (frame == nullptr || item_ == nullptr) return;
  frame->TogglePropertiesPages(GetPropertyPages(), ActionString(act::kActionProperties));
}

void CActionWindow::OnSqlQuery() {
  if (g_pApp == nullptr || item_ == nullptr) return;
  if (!g_pApp->IsSqlQueryWindowOpen()) g_pApp->OpenSqlQueryWindow();
  // The store comes before the hand-over, because the SQL Query window is given the item and not
  // the editor's controls.
  SaveAction();
  g_pApp->ShowActionInSqlQuery(item_);
}

void CActionWindow::OnSetDataSource() {
  // A false result from the chooser ends the command here, with the data source not reopened and
  // the displays left as they were.
  if (item_ == nullptr || !RunDataSourceChooser(item_)) return;
  if (TSourceSpecification* source = SourceSpecification(); source != nullptr && g_pApp) {
    (void)g_pApp->OpenActionDataSource(source);
  }
  ShowDataSource();
  UpdatePropertiesBar();
}

bool CActionWindow::HadFocusLast(const QWidget* widget) const {
  const QWidget* last = last_focus_.data();
  // The equality test is needed because isAncestorOf is false for the widget itself. last_focus_
  // is a QPointer, so a control deleted meanwhile reads as null and gives false.
  return widget != nullptr && last != nullptr && (last == widget || widget->isAncestorOf(last));
}

void CActionWindow::OnFind(bool replace) {
  if (g_pApp == nullptr) return;
  QString title = app_file_ != nullptr ? app_file_->GetPlainTitle() : QString();
  if (int mark = title.indexOf(QStringLiteral(" *")); mark >= 0) title.truncate(mark);
  QWidget* scope = app_file_ != nullptr ? app_file_->FirstView() : nullptr;
  // The editor's fields are searched in the action: pending edits go there first.
  SaveAction();
  QWidget* edit = last_focus_.data();
  if (replace) {
    g_pApp->ShowReplaceDialog(title, this, edit, scope);
  } else {
    g_pApp->ShowFindDialog(title, this, edit, scope);
  }
}

void CActionWindow::ShowActionMenu(QPoint screen_point) {
  QMenu menu(this);
  struct Entry {
    Str text;
    Command id;
  };
  const Entry entries[] = {
      {act::kMenuResultsHtml, Command::kAttrResultsHtml},
      {act::kMenuNoResultsHtml, Command::kAttrNoResultsHtml},
      {act::kMenuErrorHtml, Command::kAttrErrorHtml},
      {act::kMenuPush, Command::kAttrPush},
      {act::kMenuJoins, Command::kAttrJoins},
      {Str{0}, Command::kNone},
      {act::kMenuSetDataSource, Command::kDataSourceSet},
      {act::kMenuSqlQuery, Command::kActionSqlQuery},
      {Str{0}, Command::kNone},
      {act::kMenuProperties, Command::kViewProperties},
  };
  for (const Entry& entry : entries) {
    // A row with kNone is a separator, and its zero text id is never looked up.
    if (entry.id == Command::kNone) {
      menu.addSeparator();
      continue;
    }
    CommandState state;
    // Entries whose command is unknown or disabled stay in the menu, greyed, so its layout is the
    // same for each kind of action.
    bool known = UpdateCommand(entry.id, state);
    QAction* action =
        AddCommandEntry(menu, ActionString(entry.text), entry.id, known && state.enabled);
    if (state.checked) {
      action->setCheckable(true);
      action->setChecked(*state.checked);
    }
  }
  ExecCommandMenu(menu, screen_point, this);
}

void CActionWindow::contextMenuEvent(QContextMenuEvent* event) {
  ShowActionMenu(event->globalPos());
  event->accept();
}

void CActionWindow::CloseFrame() { CloseViewFrame(this); }

void CActionWindow::ShowAndActivate() { ActivateViewFrame(this); }

// Makes this editor's action, data source and file the current ones. For a kind without a data
// source the name stays empty, which clears the text left by the editor active before.
void CActionWindow::OnActivateView(bool activate) {
  if (!activate) return;
  QString name;
  if (TSourceSpecification* source = SourceSpecification()) {
    if (g_pApp != nullptr) g_pApp->SetCurrentActionDataSource(source);
    name = GetDataSourceName();
  }
  if (g_pApp != nullptr) g_pApp->SetDataSourceStatusText(name);
  if (app_file_ == nullptr) return;
  app_file_->SetCurrentAction(item_);
  // Asks once per change on disk, after this handler: a reload closes this editor.
  QTimer::singleShot(0, app_file_, [document = app_file_] { document->CheckFileOnDisk(); });
  if (g_pApp != nullptr) g_pApp->SetCurrentQueryDocument(app_file_);
}

// SaveAction is virtual, so it has to run here: called from the base destructor it would no longer
// reach the derived editor's override.
void CActionWindow::OnCloseView() {
  // The controls are alive here: the store comes first, then the item forgets the editor.
  SaveAction();
  ReleasePropertyPages();
  if (item_ == nullptr) return;
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    // The geometry is kept on the item, which outlives this window.
    item_->frame_rect = frame->geometry();
  }
  if (item_->EditorWindow() == this) item_->SetEditorWindow(nullptr);
  // The item may go right after its windows closed (a reload, a delete): forget it.
  item_ = nullptr;
}

long CActionWindow::HandleMessage(const WindowMessage& message) {
  switch (message.id) {
    case Msg::kContentChanged:
      SetModified();
      return 0;
    case Msg::kReloadFile:
      // The reload closes this editor, so it runs once the handler has returned.
      if (app_file_ != nullptr) {
        // The file document is the timer's context object, so the call is dropped if the document
        // is destroyed first. The pointer is captured by value because this editor may be gone by
        // then.
        QTimer::singleShot(0, app_file_, [document = app_file_] { (void)document->Reload(); });
      }
      return 0;
    default:
      return 0;
  }
}

// Each expandedTo takes the larger width and the larger height separately. A minimum of 300 by 200
// with 320 by 180 needed becomes 320 by 200, and an initial size of 400 by 150 then gives 400 by
// 200.
void CActionWindow::SizeFrame(QSize minimum, QSize initial) {
  auto* frame = qobject_cast<CMDIChildWnd*>(parentWidget());
  if (frame == nullptr) return;
  // The stated sizes are the least; the controls in this font may need more.
  QSize needed = frame->minimumSizeHint();
  if (layout() != nullptr) needed = needed.expandedTo(layout()->minimumSize() + QSize(0, 30));
  minimum = minimum.expandedTo(needed);
  frame->SetMinTrackSize(minimum.width(), minimum.height());
  QSize size = initial.isValid() ? initial.expandedTo(minimum) : minimum;
  // The minimum is set before this return, so it also applies to a frame that reopens with its
  // stored geometry.
  if (frame->InitialGeometry()) return;  // the frame reopens where the user left it
  frame->resize(size);
}

void CActionWindow::KeepFrameHeight() {
  if (auto* frame = qobject_cast<CMDIChildWnd*>(parentWidget())) {
    // Takes the height at the moment of the call, so any resizing has to be done before it.
    frame->SetMaxTrackSize(0, frame->height());
  }
}

// A null item is accepted and treated as kActionResults; a null view ends the call at once.
void BindActionEditor(CActionWindow* view, CActionItem* item, CWinQueryDocument* document) {
  if (view == nullptr) return;
  if (CActionWindowDoc* own = view->EditorDocument()) own->SetAction(item);
  // Loading may already change the file (an Assign action without items gets its first row).
  view->SetAppFileDocument(document);
  view->SetAction(item);
  view->SetActionType(item != nullptr ? item->Kind() : kActionResults);
  int kind = item != nullptr ? item->Kind() : kActionResults;
  if (kind != kActionAssign) view->UpdatePropertiesBar();
  if (item != nullptr) item->SetEditorWindow(view);
  view->ShowAndActivate();
  // The title is built from the item's name and the file's title, so both must be bound by now.
  view->UpdateTitle();
  // The test relies on the numeric order of the kinds: those from kActionSearch to
  // kActionTransOpen must stay contiguous for it to hold.
  if (kind >= kActionSearch && kind <= kActionTransOpen) view->ShowDataSource();
}

}  // namespace velmo
