/*
 * Connects the tree control of an application file with its document, its property pages, the
 * action editors and the menu commands. Operations on the tree go to the model that the tree
 * control holds; around them this view marks the document modified, refreshes rows and keeps the
 * property pages on the selection. Tree, pages and document are tied together in OnInitialUpdate
 * and parted in OnCloseView, which is why null tests for the document, model and pages recur
 * throughout. Find and Replace reach names, comments and other texts through numeric field ids.
 */
#include "editor/appfile/actions_window.h"

#include <QApplication>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/appfile/appfile_strings.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/editor_services.h"
#include "editor/common/main_frame_services.h"
#include "editor/framework/application.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/child_frames.h"
#include "editor/framework/mdi_frame.h"
#include "editor/framework/text_codec.h"
#include "model/find/text_match.h"
#include "model/query_document.h"
#include "model/query_specification.h"

namespace velmo {
namespace {

constexpr QSize kFrameSize(468, 456);

constexpr int kNameField = 1;
constexpr int kCommentField = 2;
constexpr int kFirstFileField = 11;
constexpr int kFileCommentsField = 14;
constexpr size_t kMaxActionName = 31;

// An action's name as Replace may give it: blanks become underscores; only ASCII letters, digits
// and '_' are kept, and at most 31 bytes.
bool ApplyNameRules(std::string& name) {
  // The limit counts bytes: 31 ASCII characters pass, 32 fail. "Get Orders" becomes "Get_Orders",
  // while the bytes of an accented UTF-8 letter lie outside the ASCII ranges and refuse the name.
  // The string may be partly rewritten when the result is false, so the caller passes a copy.
  if (name.empty() || name.size() > kMaxActionName) return false;
  for (char& c : name) {
    if (c == ' ') c = '_';
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

IMainFrameServices* MainFrame() { return g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr; }

}  // namespace

CActionsWindow::CActionsWindow() : tree_(new CActionTreeCtrl(this)) {
  AddAppFileStrings();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tree_);
  setFocusProxy(tree_);
  tree_->on_open = [this](CActionItem* item) { OpenAction(item); };
  tree_->on_selection_changed = [this] {
    if (properties_ != nullptr && tree_->Model() != nullptr) {
      properties_->SyncProperties(tree_->Model()->Selection());
    }
  };
  AddCommands();
}

// The tree is a child widget, deleted by the base class after this class's members are gone. It is
// detached here, while properties_ still exists for the selection callback.
CActionsWindow::~CActionsWindow() { tree_->SetDocument(nullptr); }

CWinQueryDocument* CActionsWindow::QueryDocument() const {
  return qobject_cast<CWinQueryDocument*>(Document());
}

void CActionsWindow::OnInitialUpdate() {
  CWinQueryDocument* document = QueryDocument();
  if (document == nullptr) return;
  // The pages are made before the tree is filled, so that a selection change during the filling
  // already finds them.
  properties_ = std::make_unique<CAppFileProperties>(document, this);
  tree_->SetDocument(document);
  tree_->PopulateTree();
  connect(document, &CDocument::titleChanged, this,
          [this](const QString& title) { tree_->SetRootLabel(title); });
  connect(document, &CWinQueryDocument::treeReloaded, this, &CActionsWindow::RebuildFromModel);
  connect(document, &CWinQueryDocument::itemChanged, this,
          [this](CActionItem* item) { tree_->UpdateRow(item); });
  if (CMDIChildWnd* frame = ParentFrame()) frame->resize(kFrameSize);
  if (g_pApp != nullptr) g_pApp->SetCurrentQueryDocument(document);
  // The open project's item of this file now has its window.
  if (IMainFrameServices* main = MainFrame())
    main->SetProjectItemWindow(document->PathName(), document);
  tree_->setFocus(Qt::OtherFocusReason);
}

void CActionsWindow::OnActivateView(bool activate) {
  CWinQueryDocument* document = QueryDocument();
  if (!activate) {
    (void)tree_->EndLabelEdit();
    return;
  }
  if (document == nullptr) return;
  if (g_pApp != nullptr) {
    g_pApp->SetCurrentQueryDocument(document);
    g_pApp->SetDataSourceStatusText(QString());
  }
  // An HTML window may have changed the attributes meanwhile.
  tree_->viewport()->update();
  document->CheckFileOnDisk();
}

// The order matters: the label edit ends while the tree still has its model, the editors close
// before the pages are released because OtherWindowRemains counts visible frames, and the tree
// loses its document last. The loop walks a list returned by value, not the model's own links.
void CActionsWindow::OnCloseView() {
  (void)tree_->EndLabelEdit();
  IMainFrameServices* main = MainFrame();
  if (CWinQueryDocument* document = QueryDocument()) {
    for (CActionItem* item : document->Tree().Items()) item->CloseWindows();
    if (main != nullptr) main->SetProjectItemWindow(document->PathName(), nullptr);
  }
  if (properties_ != nullptr && main != nullptr) properties_->Release(OtherWindowRemains());
  tree_->SetDocument(nullptr);
}

bool CActionsWindow::OtherWindowRemains() const {
  CWinApp* app = CWinApp::Instance();
  CMDIFrameWnd* main = app != nullptr ? app->MainWindow() : nullptr;
  if (main == nullptr) return false;
  // The editors of this file were closed a moment ago and are hidden by now.
  std::vector<CMDIChildWnd*> frames = main->ChildFrames();
  // This window's own frame is still listed and must not count, nor must hidden ones. With only
  // this frame and two just closed editors in the list the result is false; one visible frame of
  // another file makes it true.
  return std::any_of(frames.begin(), frames.end(), [own = ParentFrame()](CMDIChildWnd* frame) {
    return frame != own && !frame->isHidden();
  });
}

void CActionsWindow::OnUpdate(CView* sender, int hint) {
  CView::OnUpdate(sender, hint);
  tree_->RefreshRows();
}

void CActionsWindow::SetModified(bool modified) {
  if (CWinQueryDocument* document = QueryDocument()) document->SetModified(modified);
}

void CActionsWindow::RebuildFromModel() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  tree_->PopulateTree();
  QApplication::restoreOverrideCursor();
}

void CActionsWindow::SetFileComments(const std::string& text) {
  CWinQueryDocument* document = QueryDocument();
  if (document == nullptr || document->GetQueryDocument() == nullptr) return;
  document->GetQueryDocument()->SetComments(CText(text.c_str()));
  tree_->UpdateRow(document->Tree().Root());
  document->SetModified(true);
}

// Serves other fields besides the comment: ReplaceFoundText ends here after any text it changed
// through an action's specification. The item's ancestors are marked as changed along with the
// document.
void CActionsWindow::UpdateComment(CActionItem* item) {
  CWinQueryDocument* document = QueryDocument();
  if (document == nullptr || item == nullptr) return;
  tree_->UpdateRow(item);
  document->SetModified(true);
  CActionTreeModel::MarkParentsModified(item);
}

void CActionsWindow::SelectAction(CActionItem* item) {
  CWinQueryDocument* document = QueryDocument();
  if (document == nullptr || item == nullptr || !document->Tree().Contains(item)) return;
  if (tree_->RowOf(item) == nullptr) return;
  tree_->SelectItems({item});
}

std::vector<CActionItem*> CActionsWindow::GetActionItems() const {
  CWinQueryDocument* document = QueryDocument();
  return document != nullptr ? document->Tree().Items() : std::vector<CActionItem*>{};
}

TQueryDocument* CActionsWindow::GetQueryDocument() const {
  CWinQueryDocument* document = QueryDocument();
  return document != nullptr ? document->GetQueryDocument() : nullptr;
}

bool CActionsWindow::StoreActions() {
  CWinQueryDocument* document = QueryDocument();
  return document != nullptr && document->GetQueryDocument() != nullptr && document->StoreActions();
}

void CActionsWindow::SetCurrentAction(CActionItem* item) {
  CWinQueryDocument* document = QueryDocument();
  if (document == nullptr || !document->Tree().Contains(item)) return;
  SelectAction(item);
  document->SetCurrentAction(item);
}

void CActionsWindow::ShowActionProperties(CActionItem* item) {
  // The pages are made on demand, so a caller may use properties_ right after this call, as
  // SelectFoundText does.
  if (properties_ == nullptr)
    properties_ = std::make_unique<CAppFileProperties>(QueryDocument(), this);
  properties_->ShowActionProperties(item);
}

void CActionsWindow::ClearProperties() {
  if (properties_ == nullptr) return;
  if (properties_->Actions().IsShown() || properties_->FileGeneral() != nullptr) {
    if (IMainFrameServices* frame = g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr) {
      frame->ClearPropertiesBar();
    }
  }
}

void CActionsWindow::SelectFoundText(CActionItem* item, const CActionMatch& match) {
  // The id decides the route: 1 selects the row, 2 shows the action's page, 11 to 13 lead to the
  // first file page and 14 to the second. Id 12, for example, passes the range test, shows the
  // file's pages and is marked on the first; id 5 is ignored.
  int field = match.GetTextFieldId();
  if (field == kNameField) {
    SelectAction(item);
    return;
  }
  if (field == kCommentField) {
    ShowActionProperties(item);
    if (CPropertyActionPage* page = properties_->Actions().General()) page->SelectFoundText(&match);
    return;
  }
  if (field < kFirstFileField || field > kFileCommentsField) return;
  if (properties_ == nullptr)
    properties_ = std::make_unique<CAppFileProperties>(QueryDocument(), this);
  properties_->ShowFileProperties();
  if (field == kFileCommentsField) {
    if (CPropertyFilePage2* page = properties_->FileComments()) page->SelectFoundText(&match);
  } else if (CPropertyFilePage1* page = properties_->FileGeneral()) {
    page->SelectFoundText(&match);
  }
}

bool CActionsWindow::ReplaceFoundText(CActionItem* item, const CActionMatch& match,
                                      const std::string& new_text) {
  CWinQueryDocument* document = QueryDocument();
  if (document == nullptr) return false;
  int field = match.GetTextFieldId();
  // File fields are handled first because they need no item. Zero from SetTextField means success;
  // any other result ends the call before the pages or the modified flag are touched.
  if (field >= kFirstFileField && field <= kFileCommentsField) {
    TQueryDocument* model = document->GetQueryDocument();
    if (model == nullptr || model->SetTextField(CText(new_text.c_str()), field, 0) != 0) {
      return false;
    }
    if (field == kFileCommentsField) SetFileComments(new_text);
    if (properties_ != nullptr) {
      if (CPropertyFilePage1* page = properties_->FileGeneral()) page->LoadFromDocument();
      if (CPropertyFilePage2* page = properties_->FileComments()) page->LoadFromDocument();
    }
    document->SetModified(true);
    return true;
  }
  if (item == nullptr || !document->Tree().Contains(item) || item->Specification() == nullptr) {
    return false;
  }
  if (field == kNameField) {
    std::string name = new_text;
    // The new name goes through the model, which refuses an empty name or one that another item
    // already has, ignoring case; writing the text field directly would bypass that check. Either
    // refusal beeps and leaves the item's name as it was.
    if (!ApplyNameRules(name) || !document->Tree().Rename(item, name)) {
      QApplication::beep();
      return false;
    }
    tree_->UpdateRow(item);
    item->RetitleWindows();
    document->SetModified(true);
    CActionTreeModel::MarkParentsModified(item);
    return true;
  }
  TQuerySpecification* spec = item->Specification();
  if (spec->SetTextField(CText(new_text.c_str()), field, match.GetTextFieldIndex()) != 0) {
    return false;
  }
  // The page is loaded again only when it shows this very item; doing so for another item would
  // switch the page to a different action. A change of any other field is passed to the item's
  // open windows instead.
  if (field == kCommentField && properties_ != nullptr) {
    if (CPropertyActionPage* page = properties_->Actions().General();
        page != nullptr && page->ActionItem() == item) {
      page->SetActionItem(item);
    }
  } else if (field != kCommentField) {
    item->RefreshWindows();
  }
  UpdateComment(item);
  return true;
}

void CActionsWindow::UpdateRow(CActionItem* item) {
  if (item != nullptr) tree_->UpdateRow(item);
}

long CActionsWindow::HandleMessage(const WindowMessage& message) {
  switch (message.id) {
    case Msg::kOpenSelectedAction:
      OpenSelectedAction();
      return 0;
    case Msg::kContentChanged:
      if (CWinQueryDocument* document = QueryDocument()) document->SetModified(true);
      return 0;
    case Msg::kShowProperties:
      // View > Properties with the focus on the tree.
      if (properties_ == nullptr || tree_->Model() == nullptr) return 0;
      properties_->ToggleProperties(tree_->Model()->Selection());
      // 1 is returned only when the properties were toggled; without pages or a model the answer
      // is 0, as for unknown messages.
      return 1;
    default:
      return 0;
  }
}

void CActionsWindow::SetDataSourceOfSelection() {
  CWinQueryDocument* document = QueryDocument();
  CActionTreeModel* model = tree_->Model();
  // False from the model means that the first action's source was not changed, so the modified
  // flag and the rows stay as they are. After a success the pages are synchronised with the
  // unchanged selection, because what they show may be out of date.
  if (document == nullptr || model == nullptr || !model->SetDataSourceOfSelection()) return;
  document->SetModified(true);
  tree_->RefreshRows();
  if (properties_ != nullptr) properties_->SyncProperties(model->Selection());
}

void CActionsWindow::OpenSelectedAction() {
  (void)tree_->EndLabelEdit();
  // The label edit has ended before the selection is read. SelectedItem is null unless exactly one
  // item is selected, and OpenAction ignores null.
  if (CActionTreeModel* model = tree_->Model()) OpenAction(model->SelectedItem());
}

void CActionsWindow::OpenAction(CActionItem* item) {
  CWinQueryDocument* document = QueryDocument();
  if (document == nullptr || item == nullptr || item == document->Tree().Root()) return;
  if (IActionItemWindow* editor = item->EditorWindow()) {
    editor->ShowAndActivate();
    document->SetCurrentAction(item);
    return;
  }
  if (item->Specification() == nullptr) {
    // An item can reach this point without a specification; it gets one of its kind now, before it
    // becomes the current action and its editor opens.
    item->SetSpecification(CreateSpecification(item->Kind(), document->GetQueryDocument()));
  }
  document->SetCurrentAction(item);
  // Results are shown as HTML by the document and get no editor. The call takes no item; the
  // action was made current just before.
  if (item->Kind() == kActionResults) {
    document->ShowResultsHTML();
    return;
  }
  const ActionKindInfo* info = FindActionKind(item->Kind());
  if (info == nullptr || info->editor == 0 || g_pApp == nullptr) return;
  QWidget* window = g_pApp->OpenActionEditor(info->editor, item);
  // The cast crosses from QWidget to the item window interface. It gives null both when no window
  // came back and when the window lacks the interface, and the status bar then names the kind.
  // Registering the editor on the item is what lets the next call find it and bring it to the
  // front.
  if (auto* editor = dynamic_cast<IActionItemWindow*>(window)) {
    item->SetEditorWindow(editor);
    editor->UpdateTitle();
    return;
  }
  g_pApp->SetStatusText(LoadString(kStrNoEditor).arg(QString::fromUtf8(info->name)));
}

// --- Commands ------------------------------------------------------------------------------------

void CActionsWindow::AddEditCommand(Command id, std::function<bool()> enabled,
                                    std::function<void()> run) {
  // Running needs a document, and the enabled test is evaluated only when the tree has a model.
  // The predicates handed in can therefore use the model without a null test of their own.
  Commands().Add(
      id,
      [this, id, run = std::move(run)] {
        CWinQueryDocument* document = QueryDocument();
        if (document == nullptr) return;
        run();
        if (id != Command::kEditCopy) document->SetModified(true);
      },
      [this, enabled = std::move(enabled)](CommandState& state) {
        state.enabled = tree_->Model() != nullptr && enabled();
      });
}

void CActionsWindow::AddAttributeCommand(Command id, int html_kind) {
  Commands().Add(
      id,
      [this, html_kind] {
        CWinQueryDocument* document = QueryDocument();
        if (document == nullptr) return;
        document->ShowHTML(html_kind);
      },
      [this, html_kind](CommandState& state) {
        CWinQueryDocument* document = QueryDocument();
        const CWinQueryDocument::CommandStates* states =
            document != nullptr ? &document->States() : nullptr;
        // Two kinds are compared by name and every other one falls to the error state:
        // kHtmlNoResults reads no_results, kHtmlError reads error. A further kind would need its
        // own comparison here.
        state.enabled = states != nullptr && (html_kind == kHtmlResults     ? states->results
                                              : html_kind == kHtmlNoResults ? states->no_results
                                                                            : states->error);
      });
}

void CActionsWindow::AddCommands() {
  // Asks the tree at each call and keeps no pointer, because the model arrives with SetDocument,
  // after these commands are registered, and goes again when the window closes. The handlers
  // outlive this method, so they capture the local lambdas by value.
  auto model = [this] { return tree_->Model(); };
  auto root_unselected = [model] {
    const auto& selection = model()->Selection();
    // A selected root disables Delete, Copy and Cut even beside other rows: with the root and one
    // action selected the result is false.
    return std::find(selection.begin(), selection.end(), model()->Root()) == selection.end() &&
           model()->CanDeleteSelection();
  };
  AddEditCommand(Command::kEditDelete, root_unselected, [this] {
    // The modifier is read when the command runs: with Ctrl held the argument is false, otherwise
    // true.
    tree_->EditDelete(!(QApplication::keyboardModifiers() & Qt::ControlModifier));
  });
  AddEditCommand(Command::kEditCopy, root_unselected, [model] { model()->CopySelection(); });
  AddEditCommand(Command::kEditCut, root_unselected, [model] { (void)model()->CutSelection(); });
  AddEditCommand(
      Command::kEditPaste, [model] { return model()->CanPaste(); },
      [this, model] {
        (void)model()->Paste();
        tree_->setFocus(Qt::OtherFocusReason);
      });
  AddEditCommand(
      Command::kEditUndo, [model] { return model()->CanUndo(); }, [model] { model()->Undo(); });
  AddEditCommand(
      Command::kEditSelectAll, [model] { return model()->ItemCount() > 0; },
      [this] { tree_->SelectAllActions(); });

  // These commands are added without AddEditCommand, so their state functions must test the model
  // themselves. The Group and Ungroup handlers use it untested and count on running only while
  // enabled.
  Commands().Add(
      Command::kEditRename, [this] { tree_->BeginLabelEdit(); },
      [model](CommandState& state) { state.enabled = model() != nullptr && model()->CanRename(); });
  Commands().Add(
      Command::kEditGroup, [model] { (void)model()->GroupSelection(); },
      [model](CommandState& state) { state.enabled = model() != nullptr && model()->CanGroup(); });
  Commands().Add(
      Command::kEditUngroup, [model] { (void)model()->UngroupSelection(); },
      [model](CommandState& state) {
        state.enabled = model() != nullptr && model()->CanUngroup();
      });
  Commands().Add(
      Command::kActionOpen, [this] { OpenSelectedAction(); },
      [model](CommandState& state) { state.enabled = model() != nullptr && model()->CanOpen(); });
  Commands().Add(
      Command::kActionSqlQuery,
      [model] {
        if (g_pApp == nullptr) return;
        if (!g_pApp->IsSqlQueryWindowOpen()) g_pApp->OpenSqlQueryWindow();
        g_pApp->ShowActionInSqlQuery(model()->SelectedItem());
      },
      [model](CommandState& state) {
        state.enabled = model() != nullptr && model()->IsSqlQueryEnabled();
      });
  Commands().Add(
      Command::kDataSourceSet, [this] { SetDataSourceOfSelection(); },
      [model](CommandState& state) {
        state.enabled = model() != nullptr && model()->CanSetDataSource();
      });
  // One routine serves both commands and is copied into each handler, since the local variable
  // ends with this method. An empty plain title is replaced by the window title.
  auto find = [this](bool replace) {
    CWinQueryDocument* document = QueryDocument();
    if (document == nullptr || g_pApp == nullptr) return;
    QString title = document->GetPlainTitle();
    if (title.isEmpty()) title = windowTitle();
    if (replace) {
      g_pApp->ShowReplaceDialog(title, nullptr, nullptr, this);
    } else {
      g_pApp->ShowFindDialog(title, nullptr, nullptr, this);
    }
  };
  Commands().Add(Command::kEditFind, [find] { find(false); });
  Commands().Add(Command::kEditReplace, [find] { find(true); });

  AddAttributeCommand(Command::kAttrResultsHtml, kHtmlResults);
  AddAttributeCommand(Command::kAttrNoResultsHtml, kHtmlNoResults);
  AddAttributeCommand(Command::kAttrErrorHtml, kHtmlError);
  Commands().Add(
      Command::kAttrPush,
      [this] {
        CWinQueryDocument* document = QueryDocument();
        if (document == nullptr) return;
        document->TogglePush();
      },
      [this](CommandState& state) {
        CWinQueryDocument* document = QueryDocument();
        CActionItem* current = document != nullptr ? document->CurrentAction() : nullptr;
        // Enabling follows the document's states, while the check mark comes from the current
        // action's specification, which may not exist yet; the mark is off then.
        state.enabled = document != nullptr && document->States().push;
        state.checked = current != nullptr && current->Specification() != nullptr &&
                        current->Specification()->GetPush();
      });
  // View > Properties, also from the tree's context menu: the action's pages or the file's.
  Commands().Add(
      Command::kViewProperties,
      [this, model] {
        if (properties_ != nullptr && model() != nullptr) {
          properties_->ToggleProperties(model()->Selection());
        }
      },
      [model](CommandState& state) {
        // Exactly one selected row is needed, and the root counts as one. The check mark follows
        // the visibility of the main frame's bar, whichever window filled it.
        state.enabled = model() != nullptr && model()->Selection().size() == 1;
        IMainFrameServices* frame = g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr;
        state.checked = frame != nullptr && frame->IsPropertiesBarVisible();
      });
  // Joins belong to the Search editor.
  Commands().Add(
      Command::kAttrJoins, [] {}, [](CommandState& state) { state.enabled = false; });
}

// Each call of a factory makes a new object, so opened files do not share a document, frame or
// view. The document comes in a unique_ptr, the other two as plain pointers.
CDocTemplate::Factories ApplicationFileFactories() {
  return {
      [] { return std::make_unique<CWinQueryDocument>(); },
      [] { return new CMDIChildQueryDocWnd(); },
      [] { return new CActionsWindow(); },
  };
}

}  // namespace velmo
