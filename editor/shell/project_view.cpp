/*
 * Shows one project as a tree with its application files under a project item, and reads, changes,
 * saves and closes it. Each file is an item that can hold a window on the file, or a copy loaded
 * only so that the Properties bar can edit it; the pages work on whichever document the item
 * gives. Text from the project file is parsed into full paths, which become items and tree rows,
 * and saving turns the items back into stored paths. SetItemWindow joins the two kinds of
 * document: when a window opens on a file, edits made in the loaded copy move into it and the copy
 * goes. Closing saves first, then clears the bar, the windows, the rows and the items, in that
 * order.
 */
#include "editor/shell/project_view.h"

#include <QDateTime>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>

#include "core/replace_file.h"
#include "core/text.h"
#include "editor/actions/branch_editor.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/common/main_frame_services.h"
#include "editor/controls/context_menu.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/pictures.h"
#include "editor/framework/strings.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/view.h"
#include "editor/shell/admin_application.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/project_file.h"
#include "editor/shell/shell_strings.h"
#include "model/data_file.h"
#include "model/query_document.h"
#include "model/query_specification_server.h"

namespace velmo {
namespace {

// A file that reports this version gets no property pages, even when its load succeeds; see
// LoadItemDocument.
constexpr uint32_t kPreviousFormat = 0x01000001;

QString ProjectExtension() { return LoadString(Str::kProjectExtension); }

// Two filters joined by ";;", which the callers split again into the list that the file dialog
// options take.
QString FileFilter(Str filter) {
  return ShellString(filter) + QStringLiteral(";;") + LoadString(Str::kAllFiles);
}

// A Branch editor in front lists the project's files: it shows them again.
void RefreshBranchEditor() {
  // A null application, frame or active view simply ends the work here, since dynamic_cast of a
  // null pointer gives null.
  auto* app = dynamic_cast<CAdminApplication*>(g_pApp);
  if (app == nullptr || app->MainFrame() == nullptr) return;
  if (auto* branch = dynamic_cast<CBranchActionWindow*>(app->MainFrame()->GetActiveView())) {
    branch->RefreshFileList();
  }
}

}  // namespace

// The properties that the Properties bar edits, in the order a window takes them over.
struct CProjectItem::Properties {
  bool debug = false;
  CText author, title, version, comments, signature;

  // Copies the values out of the document, so that a later comparison sees what was edited since.
  // A property added to the pages needs a place here and in operator==, or its edits are not
  // noticed and not saved, and in SetItemWindow, or they are lost when a window opens.
  static Properties Of(const TQueryDocument& document) {
    Properties p;
    p.debug = document.IsDebugMode();
    document.GetAuthor(p.author);
    document.GetTitle(p.title);
    document.GetVersion(p.version);
    document.GetComments(p.comments);
    document.GetASTSignature(p.signature);
    return p;
  }
  bool operator==(const Properties& o) const {
    return debug == o.debug && author.EqualsEx(o.author, true) && title.EqualsEx(o.title, true) &&
           version.EqualsEx(o.version, true) && comments.EqualsEx(o.comments, true) &&
           signature.EqualsEx(o.signature, true);
  }
};

CProjectItem::CProjectItem(QString name, QString path)
    : name_(std::move(name)), path_(std::move(path)) {}

// Defined here, where Properties is a complete type: the unique_ptr that holds the snapshot cannot
// delete an incomplete one.
CProjectItem::~CProjectItem() = default;

// The loaded copy goes before the window's document, so SetItemWindow has to drop the copy once a
// window shows the file. Null when the item has neither.
TQueryDocument* CProjectItem::GetDocument() const {
  if (loaded_ != nullptr) return loaded_.get();
  return window_ != nullptr ? window_->GetQueryDocument() : nullptr;
}

// The snapshot is taken together with the document, so a copy just loaded counts as unedited. A
// null document clears both.
void CProjectItem::SetLoadedDocument(std::unique_ptr<TQueryDocument> document) {
  loaded_ = std::move(document);
  loaded_as_ = loaded_ ? std::make_unique<Properties>(Properties::Of(*loaded_)) : nullptr;
}

// Leaves the item without a copy and without a snapshot; from then on GetDocument gives the
// window's document. The caller owns the result.
std::unique_ptr<TQueryDocument> CProjectItem::TakeLoadedDocument() {
  loaded_as_.reset();
  return std::move(loaded_);
}

// Compares values and keeps no flag: a title changed from "A" to "B" and back to "A" counts as
// unedited, and SaveProject does not write the file.
bool CProjectItem::LoadedDocumentEdited() const {
  return loaded_ != nullptr && loaded_as_ != nullptr && !(Properties::Of(*loaded_) == *loaded_as_);
}

void CProjectItem::MarkLoadedDocumentSaved() {
  if (loaded_ != nullptr) loaded_as_ = std::make_unique<Properties>(Properties::Of(*loaded_));
}

// Rows cannot be moved by dragging, but files dropped from outside are taken. Both the tree and
// its viewport accept drops, because a scrolling Qt view receives its drag events through the
// viewport.
CProjectView::CProjectView(QWidget* parent) : CDragTreeCtrl(parent) {
  setObjectName(QStringLiteral("ProjectView"));
  header()->hide();
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  move_allowed = false;
  AddCommands();
  connect(this, &QTreeWidget::itemSelectionChanged, this, &CProjectView::UpdatePropertiesBar);
  // The project item cannot be folded away.
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    if (item == root_) item->setExpanded(true);
  });
}

// The frame gives up the pages in the destructor's body, which runs before the members are
// destroyed. Without pages there is nothing to take back, and at shutdown the application or its
// frame may be gone already.
CProjectView::~CProjectView() {
  if (pages_ != nullptr && g_pApp != nullptr && g_pApp->GetMainFrame() != nullptr) {
    g_pApp->GetMainFrame()->RemovePropertyPages();
  }
}

// New and Open carry no state rule and so work without a project. Adding, saving and closing
// follow IsOpen, while opening and removing need at least one selected file row; the project item
// alone does not enable them.
void CProjectView::AddCommands() {
  CCommandMap& map = Commands();
  auto open = [this](CommandState& s) { s.enabled = IsOpen(); };
  map.Add(Command::kFileNewProject, [this] { (void)NewProject(); });
  map.Add(Command::kFileOpenProject, [this] { (void)OpenProjectDialog(); });
  map.Add(
      Command::kFileAddFilesToProject, [this] { AddFilesDialog(); }, open);
  map.Add(
      Command::kFileSaveProject, [this] { (void)SaveProjectNow(); }, open);
  map.Add(
      Command::kFileCloseProject, [this] { (void)CloseProject(); }, open);
  map.Add(
      Command::kFileRemoveFilesFromProject, [this] { (void)RemoveSelectedFiles(); },
      [this](CommandState& s) { s.enabled = !SelectedFileItems().empty(); });
  map.Add(
      Command::kProjectOpenSelected, [this] { OpenSelectedFiles(); },
      [this](CommandState& s) { s.enabled = !SelectedFileItems().empty(); });
  map.Add(Command::kViewProperties, [this] { OnProperties(); });
}

// The dialog comes before the close, so cancelling it leaves the open project as it was. False
// also when the user keeps the old project or the new file cannot be written.
bool CProjectView::NewProject() {
  FileDialogOptions options;
  options.title = ShellString(shell::kCreateProjectTitle);
  options.filters = FileFilter(shell::kProjectFilter).split(QStringLiteral(";;"));
  options.default_suffix = ProjectExtension();
  // The counter moves on with each call, also a cancelled one, so the next suggestion has another
  // number.
  options.folder = QStringLiteral("Project%1.%2").arg(name_counter_++).arg(ProjectExtension());
  QString path = UserInterface().GetSaveFileName(window(), options);
  if (path.isEmpty()) return false;
  if (IsOpen() && !CloseProject()) return false;
  // Path and name must stand before the write, since WriteProjectText takes both from the members.
  // The close has emptied the items, so the new file holds its heading and no entries.
  path_ = path;
  name_ = QFileInfo(path).fileName();
  if (WriteProjectText() != Status::Ok) {
    name_.clear();
    // No project is open: the message must not say that one stays open.
    ShowMessage(ShellString(shell::kProjectCreateFailed).arg(path), MessageButtons::kOk,
                MessageIcon::kError, window());
    return false;
  }
  InsertRoot();
  modified_ = false;
  if (g_pApp != nullptr && g_pApp->GetMainFrame() != nullptr) {
    g_pApp->GetMainFrame()->ShowProjectTab(true);
  }
  return true;
}

bool CProjectView::OpenProjectDialog() {
  FileDialogOptions options;
  options.title = ShellString(shell::kOpenProjectTitle);
  options.filters = FileFilter(shell::kProjectFilter).split(QStringLiteral(";;"));
  options.default_suffix = ProjectExtension();
  QStringList chosen = UserInterface().GetOpenFileNames(window(), options);
  if (chosen.isEmpty()) return false;
  return ReadProject(chosen.front());
}

// The open project is closed first, with its questions, so a path that then fails to open leaves
// no project open.
bool CProjectView::ReadProject(const QString& path) {
  if (IsOpen() && !CloseProject()) return false;
  QFile file(path);
  // ExistingOnly keeps ReadWrite from creating a missing file. Asking for write access at this
  // point refuses a project that could not be saved later.
  if (path.isEmpty() || !file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
    // Still offered to the recent files, so that it can be tried again once it is there.
    if (auto* app = dynamic_cast<CAdminApplication*>(g_pApp)) app->AddToRecentFileList(path);
    ShowMessage(ShellString(shell::kProjectOpenFailed).arg(path, file.errorString()),
                MessageButtons::kOk, MessageIcon::kError, window());
    return false;
  }
  QByteArray bytes = file.readAll();
  file.close();
  path_ = path;
  name_ = QFileInfo(path).fileName();
  InsertRoot();
  for (const std::string& stored : ParseProjectText(std::string_view(bytes.data(), bytes.size()))) {
    std::string full = FromStoredPath(ToUtf8(path_), stored);
    (void)AppendItem(
        std::make_unique<CProjectItem>(ToQString(ProjectEntryName(full)), ToQString(full)), true);
  }
  ExpandRoot();
  // Files that are open already get their windows.
  if (auto* app = dynamic_cast<CAdminApplication*>(g_pApp)) {
    // Open files that are not in this project find no item in SetItemWindow and are passed over.
    for (CWinQueryDocument* document : app->OpenApplicationFiles()) {
      SetItemWindow(document->PathName(), document);
    }
    app->AddToRecentFileList(path);
  }
  modified_ = false;
  if (g_pApp != nullptr && g_pApp->GetMainFrame() != nullptr) {
    g_pApp->GetMainFrame()->ShowProjectTab(true);
  }
  return true;
}

// True means that the caller may go on, also after the answer No; false means Cancel or a failed
// write of the project. Edited properties are written first and without a question, even when the
// project's own list is unchanged.
bool CProjectView::SaveProject() {
  // Properties edited for files that no window shows live in their loaded copies.
  for (const auto& item : items_) {
    if (!item->LoadedDocumentEdited()) continue;
    if (item->LoadedDocument()->SaveFile(ToUtf8(item->Path()), false) == Status::Ok) {
      item->MarkLoadedDocumentSaved();
    } else {
      ShowMessage(ShellString(shell::kPropertiesWriteFailed).arg(item->Path()), MessageButtons::kOk,
                  MessageIcon::kError, window());
    }
  }
  if (path_.isEmpty() || !modified_) return true;
  if (ask_before_saving_) {
    Answer answer = ShowMessage(ShellString(shell::kSaveModifiedProject),
                                MessageButtons::kYesNoCancel, MessageIcon::kWarning, window());
    if (answer == Answer::kCancel) return false;
    // No gives up the changes to the list: with the flag cleared, the close that follows does not
    // ask again.
    if (answer == Answer::kNo) {
      modified_ = false;
      return true;
    }
  }
  // A project that could not be written stays open and modified: closing it would lose its files.
  if (!WriteProjectFile()) return false;
  ask_before_saving_ = true;
  modified_ = false;
  return true;
}

bool CProjectView::SaveProjectNow() {
  // No question until the next completed write, also when there is nothing to write now.
  ask_before_saving_ = false;
  return SaveProject();
}

// Entries are written in the order of the items, which is the order they were added in, not the
// sorted order of the tree. Shows no message, so that NewProject and WriteProjectFile can each
// give their own.
Status CProjectView::WriteProjectText() const {
  std::vector<std::string> stored;
  stored.reserve(items_.size());
  for (const auto& item : items_)
    stored.push_back(ToStoredPath(ToUtf8(path_), ToUtf8(item->Path())));
  return ReplaceFile(ToUtf8(path_), BuildProjectText(ToUtf8(name_), stored));
}

bool CProjectView::WriteProjectFile() {
  if (WriteProjectText() == Status::Ok) return true;
  ShowMessage(ShellString(shell::kProjectWriteFailed).arg(path_), MessageButtons::kOk,
              MessageIcon::kError, window());
  return false;
}

// True when no project is open afterwards, also when none was open before. Saving comes first
// because it needs the name and the items, and its false stops the close with everything still in
// place.
bool CProjectView::CloseProject() {
  if (!IsOpen()) return true;
  if (!SaveProject()) return false;
  name_.clear();
  IMainFrameServices* frame = g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr;
  // The pages may be bound to a loaded copy that items_.clear() destroys below, so the bar is
  // cleared while the copy still exists.
  if (frame != nullptr && pages_ != nullptr) frame->ClearPropertiesBar();
  bool asked = false;
  for (const auto& item : items_) {
    CWinQueryDocument* window = item->Window();
    if (window == nullptr) continue;
    // The question comes once, at the first item with a window. Any answer but Yes leaves the
    // windows open, and the project closes all the same.
    if (!asked) {
      asked = true;
      if (ShowMessage(ShellString(shell::kCloseOpenedFiles), MessageButtons::kYesNo,
                      MessageIcon::kWarning, this->window()) != Answer::kYes) {
        break;
      }
    }
    // Each window closes as the user would close it, asking about its unsaved changes.
    if (CView* view = window->FirstView(); view != nullptr && view->ParentFrame() != nullptr) {
      view->ParentFrame()->close();
    }
  }
  // clear() deletes the tree items, the root among them, so root_ is reset at once. The project
  // items, which still point to their rows, go next.
  clear();
  root_ = nullptr;
  items_.clear();
  if (frame != nullptr) frame->ShowProjectTab(false);
  return true;
}

void CProjectView::InsertRoot() {
  QString label = name_;
  QString suffix = QLatin1Char('.') + ProjectExtension();
  // With the extension "vep", "shop.vep" is shown as "shop Project". A name that starts with the
  // suffix stays whole, as the label would otherwise be empty.
  if (int at = label.indexOf(suffix); at > 0) label.truncate(at);
  root_ = new QTreeWidgetItem(QStringList{QStringLiteral("%1 Project").arg(label)});
  root_->setIcon(0, LoadIcon(Icon::kTreeProject));
  insertTopLevelItem(0, root_);
}

void CProjectView::InsertFileItem(CProjectItem* item) {
  auto* tree_item = new QTreeWidgetItem(QStringList{item->Name()});
  tree_item->setIcon(0, LoadIcon(Icon::kTreeApplicationFile));
  tree_item->setToolTip(0, item->Path());
  int at = 0;
  // Keeps the rows sorted without regard to case, a new row after its equals. With "Cart.vaf" and
  // "users.vaf" present, "lib.vaf" passes the first, stops at the second and goes in at 1.
  while (at < root_->childCount() &&
         root_->child(at)->text(0).compare(item->Name(), Qt::CaseInsensitive) <= 0) {
    ++at;
  }
  root_->insertChild(at, tree_item);
  item->SetTreeItem(tree_item);
}

// Takes the item in any case: when refused, it is destroyed on return. Outside reading, a file
// whose name is already in the project is refused even from another folder; entries read from a
// project file skip that test, so two of one name both stay. Setting modified_ is left to the
// callers.
bool CProjectView::AppendItem(std::unique_ptr<CProjectItem> item, bool reading) {
  if (item->Name().isEmpty() || root_ == nullptr) return false;
  for (const auto& existing : items_) {
    if (!reading && existing->Name() == item->Name()) return false;
  }
  InsertFileItem(item.get());
  items_.push_back(std::move(item));
  return true;
}

void CProjectView::ExpandRoot() {
  if (root_ != nullptr && !root_->isExpanded()) root_->setExpanded(true);
}

void CProjectView::AddFilesDialog() {
  if (!IsOpen()) return;
  FileDialogOptions options;
  options.title = ShellString(shell::kAddFilesTitle);
  options.filters = FileFilter(shell::kApplicationFilesFilter).split(QStringLiteral(";;"));
  options.default_suffix = QStringLiteral("vaf");
  bool added = false;
  for (const QString& path : UserInterface().GetOpenFileNames(window(), options)) {
    // The whole path counts: a ',' is an ordinary character of a file name.
    if (!IsApplicationFilePath(ToUtf8(path))) continue;
    if (AppendItem(
            std::make_unique<CProjectItem>(ToQString(ProjectEntryName(ToUtf8(path))), path))) {
      modified_ = true;
      added = true;
    }
  }
  ExpandRoot();
  if (added) RefreshBranchEditor();
}

// The window is the one that shows the file, or null when none does. Files without the application
// extension are passed over without a message; a name already present gets one.
void CProjectView::AddFile(const QString& path, CWinQueryDocument* window, bool no_question) {
  if (!IsOpen()) return;
  if (!no_question && ShowMessage(LoadString(Str::kAddFileToProject), MessageButtons::kYesNo,
                                  MessageIcon::kQuestion, this->window()) != Answer::kYes) {
    return;
  }
  QString name = ToQString(ProjectEntryName(ToUtf8(path)));
  if (!name.isEmpty() && IsApplicationFilePath(ToUtf8(path))) {
    auto item = std::make_unique<CProjectItem>(name, path);
    item->SetWindow(window);
    if (AppendItem(std::move(item))) {
      RefreshBranchEditor();
    } else {
      ShowMessage(ShellString(shell::kFileExistsInProject), MessageButtons::kOk,
                  MessageIcon::kError, this->window());
    }
    ExpandRoot();
  }
  modified_ = true;
}

void CProjectView::OpenSelectedFiles() {
  auto* app = dynamic_cast<CAdminApplication*>(g_pApp);
  if (app == nullptr) return;
  // The list is a copy of pointers, and RemoveItem destroys only the item it is given, so the loop
  // may remove the current one and go on.
  for (CProjectItem* item : SelectedFileItems()) {
    // True only for the length of the call, so code that runs inside it can tell an opening
    // started from this tree.
    opening_file_ = true;
    CDocument* opened = app->OpenDocumentFile(item->Path());
    opening_file_ = false;
    if (opened != nullptr) continue;
    if (ShowMessage(ShellString(shell::kRemoveMissingFile).arg(item->Name()),
                    MessageButtons::kYesNo, MessageIcon::kQuestion, window()) == Answer::kYes) {
      RemoveItem(item);
    }
    modified_ = true;
  }
}

// Gives -1 when nothing was removed, for want of a selection or of a Yes, and 0 after a removal.
long CProjectView::RemoveSelectedFiles() {
  std::vector<CProjectItem*> selected = SelectedFileItems();
  if (selected.empty()) return -1;
  if (ShowMessage(ShellString(shell::kRemoveSelectedFiles), MessageButtons::kYesNo,
                  MessageIcon::kWarning, window()) != Answer::kYes) {
    setFocus();
    return -1;
  }
  for (CProjectItem* item : selected) RemoveItem(item);
  clearSelection();
  modified_ = true;
  RefreshBranchEditor();
  setFocus();
  return 0;
}

void CProjectView::RemoveItem(CProjectItem* item) {
  // A bar that shows this item's loaded copy is cleared before the copy is destroyed with the
  // item. Pages bound to a window's document may stay, because the item does not own that one.
  if (pages_ != nullptr && pages_->Document() != nullptr &&
      pages_->Document() == item->LoadedDocument() && g_pApp != nullptr &&
      g_pApp->GetMainFrame() != nullptr) {
    g_pApp->GetMainFrame()->ClearPropertiesBar();
  }
  // Deleting a QTreeWidgetItem also takes it out of its tree. It has to go before the project
  // item, which holds the pointer to it.
  delete item->TreeItem();
  std::erase_if(items_, [item](const auto& owned) { return owned.get() == item; });
}

void CProjectView::SetItemWindow(const QString& path, CWinQueryDocument* window) {
  if (path.isEmpty()) return;  // a new file belongs to no project yet
  // The path decides: two folders may hold files of one name.
  QString wanted = QFileInfo(path).absoluteFilePath();
  CProjectItem* item = nullptr;
  for (const auto& candidate : items_) {
    if (QFileInfo(candidate->Path()).absoluteFilePath() == wanted) {
      item = candidate.get();
      break;
    }
  }
  if (item == nullptr) return;
  item->SetWindow(window);
  TQueryDocument* loaded = item->LoadedDocument();
  TQueryDocument* shown = window != nullptr ? window->GetQueryDocument() : nullptr;
  // With a null window only the item's pointer changes. Without a loaded copy there are no edits
  // to carry over.
  if (loaded == nullptr || shown == nullptr) return;
  bool carried = false;
  // Sets a property only where the two documents differ, and remembers that one did; an unedited
  // copy of the same file thus does not mark the window as modified.
  auto carry = [&carried](auto get, auto set) {
    if (get()) {
      set();
      carried = true;
    }
  };
  carry([&] { return loaded->IsDebugMode() != shown->IsDebugMode(); },
        [&] { shown->SetDebugMode(loaded->IsDebugMode()); });
  using Getter = void (TQueryDocument::*)(CText&) const;
  using Setter = void (TQueryDocument::*)(const CText&);
  // Getter and setter pairs let one loop treat the five texts alike. The debug flag is no text and
  // is carried on its own above.
  const std::pair<Getter, Setter> texts[] = {
      {&TQueryDocument::GetAuthor, &TQueryDocument::SetAuthor},
      {&TQueryDocument::GetTitle, &TQueryDocument::SetTitle},
      {&TQueryDocument::GetVersion, &TQueryDocument::SetVersion},
      {&TQueryDocument::GetComments, &TQueryDocument::SetComments},
      {&TQueryDocument::GetASTSignature, &TQueryDocument::SetASTSignature},
  };
  for (const auto& text : texts) {
    CText from, to;
    (loaded->*text.first)(from);
    (shown->*text.first)(to);
    carry([&] { return !from.EqualsEx(to, true); }, [&] { (shown->*text.second)(from); });
  }
  // The carried values are not in the file yet, so the window has to ask about them when it
  // closes.
  if (carried) window->SetModified(true);
  // The old copy lives on in this local until the function ends, so the pages are bound to the
  // window's document before the one they showed is destroyed.
  std::unique_ptr<TQueryDocument> old = item->TakeLoadedDocument();
  if (pages_ != nullptr && pages_->Document() == old.get()) {
    pages_->Bind(shown, window, item->Name(), QString());
  }
}

std::vector<CProjectItem*> CProjectView::SelectedFileItems() const {
  std::vector<CProjectItem*> selected;
  // In tree order, which is the order the user sees.
  if (root_ == nullptr) return selected;
  for (int i = 0; i < root_->childCount(); ++i) {
    if (!root_->child(i)->isSelected()) continue;
    if (CProjectItem* item = ItemOf(root_->child(i))) selected.push_back(item);
  }
  return selected;
}

// Null for the project item and for a row that belongs to no item. Callers rely on that to tell
// files from the root.
CProjectItem* CProjectView::ItemOf(QTreeWidgetItem* tree_item) const {
  if (tree_item == nullptr || tree_item == root_) return nullptr;
  for (const auto& item : items_) {
    if (item->TreeItem() == tree_item) return item.get();
  }
  return nullptr;
}

bool CProjectView::IsSingleFileSelected() const {
  QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.size() == 1 && selected.front() != root_ && ItemOf(selected.front()) != nullptr;
}

// On failure the item is left as it was. On success it owns the document, and the file is closed
// again.
bool CProjectView::LoadItemDocument(CProjectItem* item) {
  TDataFile file;
  if (file.Open(ToUtf8(item->Path()), TDataFile::kReadWhole) != Status::Ok) return false;
  auto document = std::make_unique<TQueryDocument>();
  TQuerySpecificationServer factory;
  Status status = document->Load(&file, &factory, nullptr, false);
  (void)file.Close();
  // Only a whole file may be written back: a load that stopped part-way, a run-only file or one
  // that still needs converting shows no pages. A tree that only fails validation is whole.
  if ((status != Status::Ok && status != Status::CorruptStructure) ||
      document->GetFileVersion() == kPreviousFormat) {
    return false;
  }
  item->SetLoadedDocument(std::move(document));
  return true;
}

// Reads the file only when the item has neither a copy nor a window, so selecting it again does
// not read it again. A failed load is not remembered, and the next selection tries once more.
TQueryDocument* CProjectView::PropertiesDocument(CProjectItem* item) {
  if (item == nullptr) return nullptr;
  if (item->GetDocument() == nullptr && !LoadItemDocument(item)) return nullptr;
  return item->GetDocument();
}

// False unless exactly one file row is selected and its document can be had. The pages are made at
// the first need and bound anew for each selection.
bool CProjectView::FillFilePages() {
  if (!IsSingleFileSelected()) return false;
  if (pages_ == nullptr) pages_ = MakeFilePropertyPages();
  if (pages_ == nullptr) return false;
  CProjectItem* item = ItemOf(selectedItems().front());
  if (PropertiesDocument(item) == nullptr) return false;
  QString modified;
  if (QFileInfo info(item->Path()); !item->Path().isEmpty() && info.exists()) {
    modified = QLocale().toString(info.lastModified(), QLocale::ShortFormat);
  }
  // The window goes along only when the document is its own, following the order in GetDocument.
  // With a null window the edits stay in the loaded copy, which SaveProject writes.
  pages_->Bind(item->GetDocument(), item->LoadedDocument() != nullptr ? nullptr : item->Window(),
               item->Name(), modified);
  return true;
}

void CProjectView::UpdatePropertiesBar() {
  IMainFrameServices* frame = g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr;
  // With the bar hidden, a change of selection loads no file. OnProperties fills the pages when
  // the bar is asked for.
  if (frame == nullptr || !frame->IsPropertiesBarVisible()) return;
  if (FillFilePages()) {
    frame->ShowPropertiesPages(pages_->Pages(), ShellString(shell::kFilePropertiesTitle));
  } else {
    frame->ClearPropertiesBar();
  }
}

void CProjectView::OnProperties() {
  IMainFrameServices* frame = g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr;
  if (frame == nullptr) return;
  // Pages are filled only when the bar is about to appear. A visible bar, or a selection without
  // pages, gets the plain toggle.
  if (!frame->IsPropertiesBarVisible() && FillFilePages()) {
    frame->TogglePropertiesPages(pages_->Pages(), ShellString(shell::kFilePropertiesTitle));
  } else {
    frame->ToggleProperties();
  }
}

void CProjectView::BuildContextMenu(QMenu* menu) {
  // With several files selected, only the project item or nothing, the menu offers just adding
  // files, greyed without an open project.
  if (IsSingleFileSelected()) {
    AddCommandEntry(*menu, ShellString(shell::kMenuOpen), Command::kProjectOpenSelected, true);
    AddCommandEntry(*menu, ShellString(shell::kMenuRemoveFile),
                    Command::kFileRemoveFilesFromProject, true);
    menu->addSeparator();
    AddCommandEntry(*menu, ShellString(shell::kMenuProperties), Command::kViewProperties, true);
  } else {
    AddCommandEntry(*menu, ShellString(shell::kMenuAddFiles), Command::kFileAddFilesToProject,
                    IsOpen());
  }
}

long CProjectView::HandleMessage(const WindowMessage& message) {
  switch (message.id) {
    case Msg::kDeleteSelection:
      return RemoveSelectedFiles();
    case Msg::kShowProperties:
      OnProperties();
      return 1;
    default:
      return 0;
  }
}

void CProjectView::mouseDoubleClickEvent(QMouseEvent* event) {
  CDragTreeCtrl::mouseDoubleClickEvent(event);
  // Opens the selection, not the row under the pointer: with only the project item selected,
  // nothing is opened.
  OpenSelectedFiles();
}

void CProjectView::dragEnterEvent(QDragEnterEvent* event) {
  if (IsOpen() && event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
    return;
  }
  CDragTreeCtrl::dragEnterEvent(event);
}

void CProjectView::dragMoveEvent(QDragMoveEvent* event) {
  // Qt asks again while the pointer moves, so the answer given on entry has to be repeated here
  // for the drop to arrive.
  if (IsOpen() && event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
    return;
  }
  CDragTreeCtrl::dragMoveEvent(event);
}

void CProjectView::dropEvent(QDropEvent* event) {
  if (!IsOpen() || !event->mimeData()->hasUrls()) {
    CDragTreeCtrl::dropEvent(event);
    return;
  }
  event->acceptProposedAction();
  for (const QUrl& url : event->mimeData()->urls()) {
    // Dropping counts as consent, so no question is asked for each file. Links that name no local
    // file are skipped, and AddFile sorts out other extensions.
    if (url.isLocalFile()) AddFile(url.toLocalFile(), nullptr, true);
  }
}

}  // namespace velmo
