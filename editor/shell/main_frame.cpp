/*
 * Builds the editor's main window and connects its commands to whatever the user is working in.
 * The constructor registers command handlers that look up the focused control, toolbar or tree
 * each time they run; LoadFrame then creates the menus, bars, trees and property bar, and the
 * first show event restores the saved layout over them. Windows share the frame's word-wrap state,
 * its one property bar and the Find and Replace dialogs. OnClose stores the user's work and
 * settings in a fixed order, and dropped files leave the frame through the filesDropped signal.
 */
#include "editor/shell/main_frame.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "editor/appfile/html_window.h"
#include "editor/common/editor_services.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/child_frames.h"
#include "editor/framework/messages.h"
#include "editor/framework/pictures.h"
#include "editor/framework/registry.h"
#include "editor/framework/strings.h"
#include "editor/framework/user_profile.h"
#include "editor/shell/find_dialog.h"
#include "editor/shell/project_view.h"
#include "editor/shell/snippet_view.h"

namespace velmo {
namespace {

std::string Bytes(const QString& text) { return text.toUtf8().toStdString(); }

// The focused control seen as a text control, when it is one.
struct EditControl {
  QLineEdit* line = nullptr;
  QTextEdit* rich = nullptr;
  QPlainTextEdit* plain = nullptr;

  // The three classes do not derive from one another, so at most one pointer is set. A null focus
  // or some other widget leaves all three null, and the object can still be queried.
  explicit EditControl(QWidget* focus)
      : line(qobject_cast<QLineEdit*>(focus)),
        rich(qobject_cast<QTextEdit*>(focus)),
        plain(qobject_cast<QPlainTextEdit*>(focus)) {}

  bool IsEdit() const { return line != nullptr || rich != nullptr || plain != nullptr; }
  // False also for a widget that is no text control, so callers that need a writable control test
  // IsEdit as well.
  bool ReadOnly() const {
    return line ? line->isReadOnly() : rich ? rich->isReadOnly() : plain && plain->isReadOnly();
  }
  bool HasSelection() const {
    return line   ? line->hasSelectedText()
           : rich ? rich->textCursor().hasSelection()
                  : plain && plain->textCursor().hasSelection();
  }
  bool HasText() const {
    return line   ? !line->text().isEmpty()
           : rich ? !rich->document()->isEmpty()
                  : plain && !plain->document()->isEmpty();
  }
  bool CanUndo() const {
    return line   ? line->isUndoAvailable()
           : rich ? rich->document()->isUndoAvailable()
                  : plain && plain->document()->isUndoAvailable();
  }
  // Calls fn with the control's real type, so one generic lambda serves all three classes as long
  // as each has the method it uses. Without a text control nothing is called.
  template <typename Fn>
  void Apply(Fn fn) const {
    if (line)
      fn(line);
    else if (rich)
      fn(rich);
    else if (plain)
      fn(plain);
  }
};

QAbstractItemView* ItemView(QWidget* focus) { return qobject_cast<QAbstractItemView*>(focus); }

bool HasSelectedItems(QAbstractItemView* view) {
  return view != nullptr && view->selectionModel() != nullptr &&
         view->selectionModel()->hasSelection();
}

// Counts only the rows directly below the view's root: a tree with two top items of five children
// each gives 2.
int RowCount(QAbstractItemView* view) {
  return view == nullptr || view->model() == nullptr ? 0
                                                     : view->model()->rowCount(view->rootIndex());
}

// A drag of the file manager's: it names at least one local file.
bool HoldsLocalFiles(const QMimeData* data) {
  if (data == nullptr) return false;
  const QList<QUrl> urls = data->urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

bool IsMultiSelection(QAbstractItemView* view) {
  return view != nullptr && (view->selectionMode() == QAbstractItemView::MultiSelection ||
                             view->selectionMode() == QAbstractItemView::ExtendedSelection);
}

}  // namespace

CMainFrame::CMainFrame() : toolbars_(this) {
  setWindowTitle(LoadString(Str::kAppName));
  setWindowIcon(LoadIcon(Icon::kApplication));
  // Files are dropped on the frame; the MDI area's viewport takes drops of its own, so it is
  // watched as well.
  setAcceptDrops(true);
  MdiArea()->setAcceptDrops(true);
  MdiArea()->viewport()->setAcceptDrops(true);
  MdiArea()->viewport()->installEventFilter(this);
  AddEditCommands();
  AddViewCommands();
  AddTreeCommands();
  // Each window brings its own menu state: the Help menu's web links are rebuilt when windows
  // are activated, and for most also when they are deactivated.
  connect(this, &CMDIFrameWnd::childActivationChanged, this,
          [this](CMDIChildWnd* frame, bool active) {
            // A query-document window rebuilds the links only when it is activated, other windows
            // on both changes. The null test covers activations while no application object is
            // set.
            bool query_document = dynamic_cast<CMDIChildQueryDocWnd*>(frame) != nullptr;
            if ((active || !query_document) && g_pApp != nullptr) g_pApp->BuildLinksMenu();
            if (active) ShowColumnSnippets();
          });
}

CMainFrame::~CMainFrame() = default;

QString CMainFrame::EditorKey() { return LoadString(Str::kEditorKey); }

// The layout is kept per user. An empty key means that the user's name is unknown, and SaveLayout
// and RestoreLayout then do nothing.
QString CMainFrame::LayoutKey() {
  std::optional<std::string> user = UserName();
  if (!user) return {};
  return EditorKey() + QStringLiteral("\\Workspace Manager\\") + QString::fromStdString(*user);
}

// Bars and docks must be created here, before the frame is first shown: RestoreLayout runs in that
// first show event and can only arrange bars that already exist.
bool CMainFrame::LoadFrame() {
  CommandTable().FillMenuBar(menuBar(), MainMenu());
  for (QAction* title : menuBar()->actions()) {
    // The Window menu is recognised by its exact title, ampersand included; after a change of that
    // title in the menu table SetWindowMenu would no longer be called.
    if (title->text() == QStringLiteral("&Window")) SetWindowMenu(title->menu());
  }

  auto* status = new QStatusBar(this);
  message_pane_ = new QLabel(LoadString(Str::kReady), status);
  data_source_pane_ = new QLabel(status);
  // The stretch factor gives the message pane the spare width, while the data source pane stays at
  // its own size on the right.
  status->addWidget(message_pane_, 1);
  status->addPermanentWidget(data_source_pane_);
  setStatusBar(status);

  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  toolbars_.CreateDefaultBars(CommandTable());

  workspace_ = new CWorkspaceWnd(this);
  project_view_ = new CProjectView(workspace_);
  workspace_->SetTree(CWorkspaceWnd::Tree::kProject, project_view_);
  snippet_view_ = new CSnippetView(workspace_);
  workspace_->SetTree(CWorkspaceWnd::Tree::kSnippets, snippet_view_);
  // The workspace names the tree by its widget, so one connection serves both views; a tree that
  // is neither adds nothing to the menu here.
  connect(workspace_, &CWorkspaceWnd::buildContextMenu, this, [this](QWidget* tree, QMenu* menu) {
    if (tree == project_view_) project_view_->BuildContextMenu(menu);
    if (tree == snippet_view_) snippet_view_->BuildContextMenu(menu);
  });
  connect(workspace_, &CWorkspaceWnd::activeTreeChanged, this, [this](QWidget* tree) {
    if (tree == project_view_) project_view_->UpdatePropertiesBar();
    // The snippet view fills the property bar only while the bar is visible; the project view is
    // told in either case.
    if (tree == snippet_view_ && IsPropertiesBarVisible()) snippet_view_->UpdatePropertiesBar(true);
  });
  addDockWidget(Qt::RightDockWidgetArea, workspace_);
  resizeDocks({workspace_}, {180}, Qt::Horizontal);
  // Stays hidden until a project tab is shown, the user turns it on or a saved layout brings it
  // back.
  workspace_->hide();

  properties_ = new CPropertyDlg(this);
  properties_->SetTitle(LoadString(Str::kProperties));
  addDockWidget(Qt::RightDockWidgetArea, properties_);
  // Hidden before it floats: a floating bar that is not hidden is put on the screen at once.
  properties_->hide();
  properties_->setFloating(true);

  // Sets the flag directly and calls no listener; windows made later read the current state
  // themselves or register for changes.
  ReadWordWrap();
  // The first start fills most of the screen; later starts restore the user's layout.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect room = screen->availableGeometry();
    // On a screen with 1920 x 1080 free the caps win and the frame is 1200 x 860; with 1280 x 800
    // free nine tenths win and it is 1152 x 720.
    resize(std::min(1200, room.width() * 9 / 10), std::min(860, room.height() * 9 / 10));
    move(room.center() - rect().center());
  }
  return true;
}

QStatusBar* CMainFrame::GetStatusBar() const { return statusBar(); }

void CMainFrame::SetMessageText(const QString& text) {
  if (message_pane_ != nullptr) message_pane_->setText(text);
  // Painted at once, so that the text is seen even if the caller goes on with long work before the
  // event loop runs again.
  if (message_pane_ != nullptr) message_pane_->repaint();
}

void CMainFrame::SetDataSourceText(const QString& text) {
  if (data_source_pane_ != nullptr) data_source_pane_->setText(text);
}

// The new state is stored before the listeners hear of it, so one that asks the frame gets the new
// value. The registry is written only when the frame closes.
void CMainFrame::SetWordWrap(bool on) {
  if (word_wrap_ == on) return;
  word_wrap_ = on;
  // The loop runs over a copy, since a listener that adds or removes a listener would otherwise
  // invalidate the iteration.
  for (IWordWrapNotify* listener : std::vector<IWordWrapNotify*>(word_wrap_listeners_)) {
    listener->WordWrapChanged(on);
  }
}

// A listener is held once; a second registration returns false and changes nothing. The frame does
// not own listeners, so each must be removed before it is destroyed.
bool CMainFrame::AddWordWrapListener(IWordWrapNotify* listener) {
  if (std::find(word_wrap_listeners_.begin(), word_wrap_listeners_.end(), listener) !=
      word_wrap_listeners_.end()) {
    return false;
  }
  word_wrap_listeners_.push_back(listener);
  return true;
}

bool CMainFrame::RemoveWordWrapListener(IWordWrapNotify* listener) {
  return std::erase(word_wrap_listeners_, listener) > 0;
}

// The newest window goes to the front, so OnClose closes the windows in reverse order of opening.
// The entries are guarded pointers that turn null when a window is destroyed.
void CMainFrame::AddSnippetWindow(QWidget* window) {
  snippet_windows_.insert(snippet_windows_.begin(), window);
}

bool CMainFrame::RemoveSnippetWindow(QWidget* window) {
  return std::erase_if(snippet_windows_,
                       [window](const QPointer<QWidget>& w) { return w == window; }) > 0;
}

namespace {

// A selection of several lines gives its first: a text edit's selection ends its paragraphs in
// U+2029 and its lines in U+2028, other controls in CR or LF.
QString FirstLine(const QString& text) {
  static const QRegularExpression line_end(QStringLiteral("[\r\n\u2028\u2029]"));
  // For "one", line end, "two" the index is 3 and "one" remains. Without a line end the index is
  // -1, for which left() returns the whole text; a text that starts with a line end gives an empty
  // one.
  return text.left(text.indexOf(line_end));
}

}  // namespace

void CMainFrame::SetFindText(const QString& text) { find_text_ = FirstLine(text); }

void CMainFrame::SetReplaceText(const QString& text) { replace_text_ = FirstLine(text); }

// Bars are told apart by a dynamic property rather than by name or title. Only direct children of
// the frame are searched, so a bar must carry the property and have the frame as parent to be
// found.
CFixedToolbar* CMainFrame::FindToolbar(ToolbarKind kind) const {
  for (auto* bar : findChildren<CFixedToolbar*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (bar->property("velmoToolbarKind").toInt() == static_cast<int>(kind)) return bar;
  }
  return nullptr;
}

QWidget* CMainFrame::FindToolbarWindow(int which) const {
  return FindToolbar(static_cast<ToolbarKind>(which));
}

void CMainFrame::ShowDockingBar(QWidget* bar, bool show) {
  if (bar == nullptr) return;
  bar->setVisible(show);
  // Docks may be tabbed on one another, so a bar that is made visible is also brought to the front
  // of its tabs.
  if (show) bar->raise();
}

void CMainFrame::ShowPropertiesBar(bool show) {
  if (properties_ == nullptr) return;
  // Only the first showing chooses a place, 100 pixels right of and below the frame's corner: with
  // the frame at (360, 110) the bar goes to (460, 210). Later showings leave it where the user put
  // it. RestoreLayout sets the same flag when the saved layout already shows the bar.
  if (show && !properties_placed_) {
    properties_placed_ = true;
    properties_->setFloating(true);
    properties_->adjustSize();
    properties_->move(mapToGlobal(QPoint(100, 100)));
  }
  ShowDockingBar(properties_, show);
}

bool CMainFrame::IsPropertiesBarVisible() const {
  return properties_ != nullptr && properties_->isVisible();
}

// The plain toggle, used when the focused window does not answer kShowProperties itself. It shows
// the bar without a page of any window.
void CMainFrame::ToggleProperties() {
  if (IsPropertiesBarVisible()) {
    ShowPropertiesBar(false);
    return;
  }
  ShowPropertiesBar(true);
  properties_->SetTitle(LoadString(Str::kProperties));
  properties_->ShowPage(nullptr);
}

void CMainFrame::ShowPropertiesPages(const std::vector<QWidget*>& pages, const QString& title) {
  // Pages offered while the bar is hidden are dropped, not remembered, so a window must offer them
  // again once the bar is shown.
  if (!IsPropertiesBarVisible()) return;
  properties_->SetTitle(title);
  properties_->ShowPages(pages);
}

void CMainFrame::ShowPropertiesPage(QWidget* page, const QString& title) {
  if (!IsPropertiesBarVisible()) return;
  properties_->SetTitle(title);
  properties_->ShowPage(page);
}

void CMainFrame::TogglePropertiesPages(const std::vector<QWidget*>& pages, const QString& title) {
  // The bar is flipped first. If that hid it, the next call returns at once; if it showed it, the
  // pages go in. The order matters, because pages offered to a hidden bar are ignored.
  ShowPropertiesBar(!IsPropertiesBarVisible());
  ShowPropertiesPages(pages, title);
}

void CMainFrame::TogglePropertiesPage(QWidget* page, const QString& title) {
  ShowPropertiesBar(!IsPropertiesBarVisible());
  ShowPropertiesPage(page, title);
}

void CMainFrame::RemovePropertyPages() {
  // Pages belong to the windows that made them: they are handed back, never deleted here.
  if (properties_ != nullptr) properties_->Sheet()->ShowPlaceholder();
}

// Unlike RemovePropertyPages, this also fits the bar to the placeholder it now shows.
void CMainFrame::ClearPropertiesBar() {
  if (properties_ == nullptr) return;
  properties_->Sheet()->ShowPlaceholder();
  properties_->SizeForPage(properties_->Sheet()->currentWidget());
}

// The project scope does not depend on the Project tab being shown: a project whose tab the user
// has switched away from, or whose bar is hidden, can still be searched.
bool CMainFrame::ProjectHoldsFiles() const {
  return project_view_ != nullptr && project_view_->IsOpen() && !project_view_->Items().empty();
}

bool CMainFrame::PrepareFind(CFindDialog* dialog, const QString& file_title, CActionWindow* editor,
                             QWidget* edit, CActionsWindow* file_window) {
  bool project = ProjectHoldsFiles();
  // With no file, editor, text control or project there is nothing to search: the dialog keeps its
  // old target and the caller must not run it. One of the four is enough.
  if (!project && file_title.isEmpty() && editor == nullptr && edit == nullptr) return false;
  dialog->SetSearchTarget(file_title, project, this, editor, edit, file_window);
  return true;
}

CFindDialog* CMainFrame::FindDialog() {
  if (find_dialog_ == nullptr) find_dialog_ = new CFindDialog(this);
  return find_dialog_;
}

// Made on first use and kept as a child of the frame. Replace has a dialog object of its own, so
// its options and search position are separate from those of Find.
CReplaceDialog* CMainFrame::ReplaceDialog() {
  if (replace_dialog_ == nullptr) replace_dialog_ = new CReplaceDialog(this);
  return replace_dialog_;
}

void CMainFrame::ShowFindDialog(const QString& file_title, CActionWindow* editor, QWidget* edit,
                                CActionsWindow* file_window) {
  if (PrepareFind(FindDialog(), file_title, editor, edit, file_window)) (void)find_dialog_->Run();
}

void CMainFrame::ShowReplaceDialog(const QString& file_title, CActionWindow* editor, QWidget* edit,
                                   CActionsWindow* file_window) {
  if (PrepareFind(ReplaceDialog(), file_title, editor, edit, file_window)) {
    (void)replace_dialog_->Run();
  }
}

// The handlers ask for the focused widget when they run, not when they are registered, so one set
// of commands serves whichever control has the focus at that time.
void CMainFrame::AddEditCommands() {
  auto focus = [] { return QApplication::focusWidget(); };
  CCommandMap& map = Commands();

  // Find from the frame: in the focused text control, else in the project's files.
  auto text_control = [focus]() -> QWidget* {
    QWidget* widget = focus();
    bool text = qobject_cast<QLineEdit*>(widget) != nullptr ||
                qobject_cast<QPlainTextEdit*>(widget) != nullptr ||
                qobject_cast<QTextEdit*>(widget) != nullptr;
    return text ? widget : nullptr;
  };
  // The id is captured by value because the handlers outlive the loop variable.
  for (Command id : {Command::kEditFind, Command::kEditReplace}) {
    map.Add(
        id,
        [this, id, text_control] {
          if (id == Command::kEditFind) {
            ShowFindDialog(QString(), nullptr, text_control(), nullptr);
          } else {
            ShowReplaceDialog(QString(), nullptr, text_control(), nullptr);
          }
        },
        [this, text_control](CommandState& s) {
          s.enabled = text_control() != nullptr || ProjectHoldsFiles();
        });
  }

  map.Add(
      Command::kEditUndo, [focus] { EditControl(focus()).Apply([](auto* e) { e->undo(); }); },
      [focus](CommandState& s) { s.enabled = EditControl(focus()).CanUndo(); });
  map.Add(
      Command::kEditCut, [focus] { EditControl(focus()).Apply([](auto* e) { e->cut(); }); },
      [focus](CommandState& s) {
        EditControl edit(focus());
        // Cut changes the text and so needs a writable control; Copy below is also offered in a
        // read-only one.
        s.enabled = edit.IsEdit() && !edit.ReadOnly() && edit.HasSelection();
      });
  map.Add(
      Command::kEditCopy, [focus] { EditControl(focus()).Apply([](auto* e) { e->copy(); }); },
      [focus](CommandState& s) {
        EditControl edit(focus());
        s.enabled = edit.IsEdit() && edit.HasSelection();
      });
  map.Add(
      Command::kEditPaste, [focus] { EditControl(focus()).Apply([](auto* e) { e->paste(); }); },
      [focus](CommandState& s) {
        EditControl edit(focus());
        const QMimeData* data = QApplication::clipboard()->mimeData();
        s.enabled = edit.IsEdit() && !edit.ReadOnly() && data != nullptr && data->hasText();
      });
  map.Add(
      Command::kEditDelete,
      [focus] {
        QWidget* target = focus();
        EditControl edit(target);
        if (edit.IsEdit()) {
          // A Delete key press lets the control apply its own rule: it removes the selection, or
          // the character after the cursor when nothing is selected. That is why the command is
          // enabled by text alone, without a selection. sendEvent returns after delivery, so the
          // events can live on the stack.
          QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
          QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
          QApplication::sendEvent(target, &press);
          QApplication::sendEvent(target, &release);
        } else {
          // A widget that is no text control gets a message and decides itself how to delete; the
          // command is offered only when it is an item view with a selection.
          SendMessage(target, {Msg::kDeleteSelection});
        }
      },
      [focus](CommandState& s) {
        QWidget* target = focus();
        EditControl edit(target);
        if (edit.IsEdit()) {
          s.enabled = !edit.ReadOnly() && edit.HasText();
          return;
        }
        s.enabled = HasSelectedItems(ItemView(target));
      });
  map.Add(
      Command::kEditSelectAll,
      [focus] {
        QWidget* target = focus();
        EditControl edit(target);
        if (edit.IsEdit()) {
          edit.Apply([](auto* e) { e->selectAll(); });
        } else if (QAbstractItemView* view = ItemView(target)) {
          view->selectAll();
        }
      },
      [focus](CommandState& s) {
        QWidget* target = focus();
        EditControl edit(target);
        QAbstractItemView* view = ItemView(target);
        // In an item view Select All needs a mode that allows several selected items and at least
        // one row.
        s.enabled = edit.IsEdit() ? edit.HasText() : IsMultiSelection(view) && RowCount(view) > 0;
      });
  map.Add(
      Command::kEditRenameItem, [focus] { PostMessage(focus(), {Msg::kRenameItem}); },
      [focus](CommandState& s) {
        QAbstractItemView* view = ItemView(focus());
        // RowCount above 0 means that the view has a model, and with it a selection model, so that
        // pointer is not tested. The count is of cells, not rows: a selected row of three columns
        // gives 3 and disables the command.
        s.enabled = view != nullptr && RowCount(view) > 0 &&
                    view->selectionModel()->selectedIndexes().size() == 1;
      });
}

void CMainFrame::AddViewCommands() {
  CCommandMap& map = Commands();
  auto toggle_bar = [this](ToolbarKind kind) {
    // Each call returns a handler bound to one kind. The bar is looked up on each run, so the
    // handlers can be registered in the constructor, before LoadFrame creates the bars.
    return [this, kind] {
      if (CFixedToolbar* bar = FindToolbar(kind)) bar->setVisible(!bar->isVisible());
    };
  };
  auto bar_visible = [this](ToolbarKind kind) {
    return [this, kind](CommandState& s) {
      CFixedToolbar* bar = FindToolbar(kind);
      s.enabled = bar != nullptr;
      s.checked = bar != nullptr && bar->isVisible();
    };
  };
  map.Add(Command::kViewToolbar, toggle_bar(ToolbarKind::kStandard),
          bar_visible(ToolbarKind::kStandard));
  map.Add(Command::kViewActionsBar, toggle_bar(ToolbarKind::kActions),
          bar_visible(ToolbarKind::kActions));
  map.Add(Command::kViewAttributesBar, toggle_bar(ToolbarKind::kAttributes),
          bar_visible(ToolbarKind::kAttributes));
  map.Add(
      Command::kViewStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
      [this](CommandState& s) { s.checked = statusBar()->isVisible(); });
  map.Add(
      Command::kViewWorkspace,
      [this] {
        if (workspace_ == nullptr) return;
        ShowDockingBar(workspace_, !workspace_->isVisible());
      },
      [this](CommandState& s) { s.checked = workspace_ != nullptr && workspace_->isVisible(); });
  map.Add(
      Command::kViewProperties,
      [this] {
        // The focused window is asked first; an answer of 1 means that it has dealt with the
        // command, and only otherwise does the frame toggle the bar.
        if (SendMessage(QApplication::focusWidget(), {Msg::kShowProperties}) != 1) {
          ToggleProperties();
        }
      },
      [this](CommandState& s) { s.checked = IsPropertiesBarVisible(); });
  map.Add(
      Command::kViewWordWrap, [this] { SetWordWrap(!word_wrap_); },
      [this](CommandState& s) { s.checked = word_wrap_; });

  map.Add(Command::kWindowCascade, [this] { MdiArea()->cascadeSubWindows(); });
  map.Add(Command::kWindowTile, [this] { MdiArea()->tileSubWindows(); });
  map.Add(Command::kWindowArrangeIcons, [this] { ArrangeIcons(); });

  // The tools act as a radio group: running one stores its id, and only the command whose id is
  // stored is shown checked.
  map.AddRange(
      Command::kActionSelect, Command::kActionToolLast, [this](Command id) { current_tool_ = id; },
      [this](Command id, CommandState& s) { s.checked = id == current_tool_; });
}

void CMainFrame::AddTreeCommands() {
  // The DataSource menu works on the data-source tree wherever the focus is, while the tree is
  // shown; the project and snippet commands go to their trees. Each tree says, through its own
  // handlers, what it can do.
  auto forward = [this](CWorkspaceWnd::Tree which, bool only_when_visible) {
    auto tree = [this, which]() -> CCommandTarget* {
      // The cast goes from the tree's widget to its command interface. A tree that is not set, or
      // has no such interface, gives null, which disables its commands.
      return workspace_ == nullptr ? nullptr
                                   : dynamic_cast<CCommandTarget*>(workspace_->TreeWindow(which));
    };
    auto shown = [this, which, only_when_visible] {
      QWidget* window = workspace_ == nullptr ? nullptr : workspace_->TreeWindow(which);
      return window != nullptr && (!only_when_visible || window->isVisible());
    };
    return std::pair{[tree, shown](Command id) {
                       if (CCommandTarget* target = tree(); target != nullptr && shown())
                         target->RunCommand(id);
                     },
                     [tree, shown](Command id, CommandState& state) {
                       CCommandTarget* target = tree();
                       // UpdateCommand is evaluated before state.enabled is read, so the tree's
                       // own verdict counts. A tree that returns false for the command disables
                       // it, whatever it left in the state.
                       state.enabled = target != nullptr && shown() &&
                                       target->UpdateCommand(id, state) && state.enabled;
                     }};
  };
  // The editor does not browse DAL data sources: New > DAL... is never offered.
  Commands().Add(
      Command::kDataSourceNewDal, [] {},
      [](CommandState& state) {
        state.enabled = false;
        state.visible = false;
      });
  auto [data_run, data_update] = forward(CWorkspaceWnd::Tree::kDataSources, true);
  Commands().AddRange(Command::kDataSourceNewOdbc, Command::kDataSourcePrimaryKey, data_run,
                      data_update);
  // Snippet and project commands pass false and so work while their tree is hidden; a new project,
  // for instance, can be started before the workspace bar has been shown.
  auto [snippet_run, snippet_update] = forward(CWorkspaceWnd::Tree::kSnippets, false);
  Commands().AddRange(Command::kEditNewSnippet, Command::kEditNewSnippetFolder, snippet_run,
                      snippet_update);
  auto [project_run, project_update] = forward(CWorkspaceWnd::Tree::kProject, false);
  Commands().AddRange(Command::kFileNewProject, Command::kFileCloseProject, project_run,
                      project_update);
  // These two ids are registered one by one, each as a range of a single command.
  for (Command id : {Command::kFileRemoveFilesFromProject, Command::kProjectOpenSelected}) {
    Commands().AddRange(id, id, project_run, project_update);
  }
}

void CMainFrame::ShowProjectTab(bool show) {
  if (workspace_ == nullptr) return;
  if (show) {
    workspace_->AddProjectTab();
    ShowDockingBar(workspace_, true);
  } else {
    // Only the tab goes; the workspace bar stays as visible as it was, since it may hold other
    // trees.
    workspace_->RemoveProjectTab();
  }
}

void CMainFrame::SetProjectItemWindow(const QString& path, CWinQueryDocument* window) {
  if (workspace_ == nullptr || project_view_ == nullptr) return;
  // Without a project tab the call is ignored, so windows can report themselves whether or not a
  // project is open.
  if (!workspace_->HasTab(CWorkspaceWnd::Tree::kProject)) return;
  project_view_->SetItemWindow(path, window);
}

void CMainFrame::ArrangeIcons() {
  // Minimised windows line up along the bottom of the MDI area, left to right.
  int x = 0;
  int bottom = MdiArea()->viewport()->height();
  for (CMDIChildWnd* frame : ChildFrames()) {
    if (!frame->isMinimized()) continue;
    // With a viewport 700 high and two minimised frames of 160 x 30, the first goes to (0, 670)
    // and the second to (160, 670). The row does not wrap at the right edge.
    frame->move(x, bottom - frame->height());
    x += frame->width();
  }
}

void CMainFrame::ReadWordWrap() {
  // Creating the key here also matters to the Help pages: CHelpLinks::ShowHelpPage stores its
  // "don't show again" choice only where this key exists.
  CRegistry& registry = CRegistry::User();
  (void)registry.CreateKey(Bytes(EditorKey()));
  auto value = registry.GetDword(Bytes(EditorKey()), Bytes(LoadString(Str::kWordWrapValue)));
  // A missing value means that word wrap is off.
  word_wrap_ = value.has_value() && *value != 0;
}

void CMainFrame::WriteWordWrap() const {
  (void)CRegistry::User().SetDword(Bytes(EditorKey()), Bytes(LoadString(Str::kWordWrapValue)),
                                   word_wrap_ ? 1 : 0);
}

void CMainFrame::SaveLayout() const {
  QString key = LayoutKey();
  if (key.isEmpty()) return;
  CRegistry& registry = CRegistry::User();
  // Qt identifies bars in this data by their object names, so a renamed bar no longer finds its
  // saved place.
  QByteArray state = saveState();
  QByteArray geometry = saveGeometry();
  (void)registry.SetBinary(Bytes(key), "State", std::string_view(state.data(), state.size()));
  (void)registry.SetBinary(Bytes(key), "Geometry",
                           std::string_view(geometry.data(), geometry.size()));
  // The status bar is no dock or toolbar, so the state above leaves it out.
  (void)registry.SetDword(Bytes(key), "StatusBar", statusBar()->isHidden() ? 0 : 1);
}

void CMainFrame::RestoreLayout() {
  QString key = LayoutKey();
  if (key.isEmpty()) return;
  CRegistry& registry = CRegistry::User();
  auto state = registry.GetBinary(Bytes(key), "State");
  auto geometry = registry.GetBinary(Bytes(key), "Geometry");
  // A layout that does not restore leaves the default one.
  if (geometry) restoreGeometry(QByteArray::fromStdString(*geometry));
  // The state follows the geometry, so that the docks are laid out in the window's restored size.
  if (state) restoreState(QByteArray::fromStdString(*state));
  if (auto status = registry.GetDword(Bytes(key), "StatusBar"))
    statusBar()->setVisible(*status != 0);
  // A bar that the layout already shows has its place; without the flag the next ShowPropertiesBar
  // would move it to the default one.
  if (properties_ != nullptr && properties_->isVisible()) properties_placed_ = true;
}

void CMainFrame::showEvent(QShowEvent* event) {
  // The layout is restored as the window first appears, so that floating bars appear with it.
  CMDIFrameWnd::showEvent(event);
  // Show events come again whenever the frame is hidden and shown, and a second restore would undo
  // what the user has rearranged since.
  if (layout_restored_) return;
  layout_restored_ = true;
  RestoreLayout();
  // Floating bars restored before the frame was on screen would stay behind it; they are shown
  // again once the frame is, so that they float above it.
  QTimer::singleShot(0, this, [this] {
    for (QDockWidget* dock : findChildren<QDockWidget*>()) {
      if (dock->isFloating() && dock->isVisible()) {
        dock->hide();
        dock->show();
      }
    }
  });
}

void CMainFrame::ShowColumnSnippets() {
  // The Column Snippets folder offers the columns of the action whose HTML is being edited.
  auto* window = dynamic_cast<CHTMLWindow*>(GetActiveView());
  // A window of another kind gives an empty list, which empties the folder, so no columns of an
  // earlier action remain on offer.
  SetColumnSnippets(window != nullptr ? window->ColumnSnippets() : std::vector<std::string>());
}

void CMainFrame::SetColumnSnippets(const std::vector<std::string>& names) {
  if (snippet_view_ == nullptr) return;
  snippet_view_->ClearColumnSnippets();
  if (!names.empty()) snippet_view_->SetColumnSnippets(names);
}

// The order matters: the project is saved first because it can still stop the closing before
// anything else has been closed, and the layout last because it needs the bars in place. A false
// result keeps the editor open.
bool CMainFrame::OnClose() {
  // A project whose save the user cancels, or that cannot be written, keeps the editor open.
  if (project_view_ != nullptr && !project_view_->SaveProject()) return false;
  // Each snippet window closes with its frame, so that it stores what the user typed first.
  for (const QPointer<QWidget>& window : std::vector<QPointer<QWidget>>(snippet_windows_)) {
    // The loop uses a copy, since a closing window may take itself off the list; the guarded
    // pointers are null for windows destroyed in the meantime.
    if (window == nullptr) continue;
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (frame != nullptr) {
      // The MDI frame is closed rather than the view inside it, which would leave an empty frame
      // behind.
      frame->close();
    } else {
      window->close();
    }
  }
  snippet_windows_.clear();
  // Stored before the base class is asked, so the setting is kept even if the closing is refused
  // there.
  WriteWordWrap();
  if (!CMDIFrameWnd::OnClose()) return false;
  // The layout is saved while every bar still stands.
  SaveLayout();
  // The pages shown are handed back, so that what waits for leaving a page is stored now.
  RemovePropertyPages();
  return true;
}

// Handles drops on the MDI area's viewport, which would otherwise not reach the frame's own drag
// handlers below. Returning true ends the event's processing; events of other objects and drags
// without local files go on to the base class.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched != MdiArea()->viewport()) return CMDIFrameWnd::eventFilter(watched, event);
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
    // QDragEnterEvent derives from QDragMoveEvent, so this one cast fits both event types.
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (HoldsLocalFiles(drag->mimeData())) {
      drag->acceptProposedAction();
      return true;
    }
  } else if (event->type() == QEvent::Drop) {
    DropFiles(static_cast<QDropEvent*>(event));
    return true;
  }
  return CMDIFrameWnd::eventFilter(watched, event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Unless the enter event is accepted, Qt sends neither the moves nor the drop.
  if (HoldsLocalFiles(event->mimeData())) event->acceptProposedAction();
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
  if (HoldsLocalFiles(event->mimeData())) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) { DropFiles(event); }

void CMainFrame::DropFiles(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Web addresses in a mixed drag are skipped: two files and one link give a list of two paths.
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  // The frame is restored and activated before the signal goes out, so that whatever the receiver
  // opens or asks appears in a visible window.
  if (isMinimized()) showNormal();
  activateWindow();
  emit filesDropped(files);
}

}  // namespace velmo
