/*
 * Keeps one application file in two forms: model_, which is read from and written to disk, and
 * tree_, whose items the windows edit. Opening loads a fresh model and fills the tree from it;
 * saving goes the other way, as StoreActions commits the windows' edits and builds the model's
 * nodes from the tree before WriteModel writes them. Changes in the tree come back through
 * callbacks that set the modified flag, and that flag feeds the title. The recorded file time is
 * compared with the disk to notice changes made elsewhere.
 */
#include "editor/appfile/win_query_document.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <algorithm>

#include "core/error_table.h"
#include "editor/appfile/appfile_strings.h"
#include "editor/common/editor_services.h"
#include "editor/framework/messages.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/view.h"
#include "model/actions/assign_action.h"
#include "model/convert/message_queue.h"
#include "model/convert/v3_document_converter.h"
#include "model/data_file.h"
#include "model/query_document.h"
#include "model/query_specification.h"
#include "model/query_specification_server.h"

namespace velmo {
namespace {

// Compared for equality in LoadModel: a file of exactly this version goes through the converter.
constexpr uint32_t kPreviousFormat = 0x01000001;
// SetTitle both appends and strips this mark, so it can be handed a title that already has it
// without doubling it.
const QString kModifiedMark = QStringLiteral(" *");

std::filesystem::path ToPath(const QString& path) { return path.toStdString(); }

std::string ToBytes(const QString& text) { return text.toStdString(); }

bool ProjectFile(const QString& path) {
  return path.endsWith(QStringLiteral(".vep"), Qt::CaseInsensitive);
}

}  // namespace

// The command states of each kind: results, no results, error, push, builder, data source.
CWinQueryDocument::CommandStates CWinQueryDocument::StatesOfKind(int kind) {
  // The values fill CommandStates by position, so a reordered field there changes every row here.
  // An Insert action, for example, gets all but no_results and builder.
  switch (kind) {
    case kActionSearch:
      return {true, true, true, true, true, true};
    case kActionInsert:
    case kActionUpdate:
    case kActionDelete:
      return {true, false, true, true, false, true};
    case kActionCustom:
      return {true, true, true, true, false, true};
    case kActionResults:
    case kActionEmail:
      return {true, false, true, true, false, false};
    case kActionScript:
    case kActionExternal:
      return {true, true, true, true, false, false};
    case kActionTransOpen:
    case kActionTransClose:
    case kActionFile:
    case kActionAssign:
    case kActionIf:
    case kActionElseif:
    case kActionWhile:
    case kActionFor:
    case kActionBranch:
      return {false, false, true, false, false, false};
    case kActionSearchGroup:
    case kActionInsertGroup:
      return {false, false, false, false, true, true};
    default:
      return {};
  }
}

CWinQueryDocument::CWinQueryDocument() {
  AddAppFileStrings();
  Commands().Add(Command::kFileSaveAsRunOnly, [this] { OnFileSaveAsRunOnly(); });
  Commands().Add(Command::kEditPreferences, [this] { OnEditPreferences(); });
  AttachTree();
}

// The callbacks capture this document. They are cut before the members are destroyed, so that
// nothing the tree does while going down can call into a half-destroyed object.
CWinQueryDocument::~CWinQueryDocument() {
  tree_.on_changed = nullptr;
  tree_.on_removed = nullptr;
}

void CWinQueryDocument::AttachTree() {
  tree_.on_changed = [this] { SetModified(true); };
  tree_.on_removed = [this](CActionItem* item) {
    // current_ is a plain pointer to an item of the tree; dropping it here keeps it from outliving
    // the item, and clears the command states with it.
    if (item == current_) SetCurrentAction(nullptr);
  };
}

bool CWinQueryDocument::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return false;
  model_ = std::make_unique<TQueryDocument>();
  tree_.Reset(ToBytes(GetPlainTitle()));
  tree_.AddContainers(*tree_.Root());
  tree_.SetDocument(model_.get());
  return true;
}

std::unique_ptr<TQueryDocument> CWinQueryDocument::LoadModel(const QString& path) {
  TDataFile file;
  // A missing, unreadable or empty file opens nothing, silently.
  if (file.Open(ToPath(path), TDataFile::kReadWhole) != Status::Ok) return nullptr;
  auto model = std::make_unique<TQueryDocument>();
  TQuerySpecificationServer factory;
  Status status = model->Load(&file, &factory, nullptr, false);
  (void)file.Close();
  // While a project file is being opened, the run-only and unknown-format refusals make no
  // message. Damage and a failed conversion are reported even then.
  bool quiet = g_pApp != nullptr && g_pApp->IsOpeningProjectFile();
  if (status == kRunOnlyRefused) {
    // Besides the refusal itself, this stops CheckFileOnDisk from asking about the file. A
    // successful save clears it.
    run_only_refused_ = true;
    if (!quiet) ShowMessage(LoadString(kStrRunOnlyFile), MessageButtons::kOk, MessageIcon::kError);
    return nullptr;
  }
  if (status == Status::CorruptFileStructure) {
    // Only part of the actions could be read: opening it would let the next save lose the rest.
    ShowMessage(LoadString(kStrDamagedFile).arg(path), MessageButtons::kOk, MessageIcon::kError);
    return nullptr;
  }
  // A tree that only fails validation opens, so that unfinished work can be completed.
  if (status != Status::Ok && status != Status::CorruptStructure) {
    if (!quiet) {
      ShowMessage(LoadString(kStrUnknownFormat), MessageButtons::kOk, MessageIcon::kError);
    }
    return nullptr;
  }
  if (model->GetFileVersion() == kPreviousFormat) {
    bool convert = g_pApp != nullptr
                       ? g_pApp->AskConvertOldDocument()
                       : ShowMessage(LoadString(kStrConvertOld).arg(path), MessageButtons::kYesNo,
                                     MessageIcon::kQuestion) == Answer::kYes;
    if (!convert) return nullptr;
    MessageQueue queue;
    CV3DocumentConverter converter(&queue);
    Status converted = converter.ConvertDocument(model.get());
    // The converter's messages are not shown.
    MessageObject message;
    while (queue.TakeFirst(message)) {
    }
    if (converted != Status::Ok) {
      ShowMessage(LoadString(kStrConvertFailed), MessageButtons::kOk, MessageIcon::kError);
      return nullptr;
    }
    // Remembered past this call: OnOpenDocument marks the document modified because of it, and the
    // next non-empty SetTitle uses it up.
    converted_ = true;
  }
  return model;
}

// Everything that can fail comes before the first change to the members that hold the file, so a
// refused or declined load leaves the old model and tree in place.
bool CWinQueryDocument::OnOpenDocument(const QString& path) {
  if (ProjectFile(path)) {
    if (g_pApp != nullptr) g_pApp->OpenProject(path);
    // False although the project may have opened: this document itself has received no file.
    return false;
  }
  std::unique_ptr<TQueryDocument> model = LoadModel(path);
  if (model == nullptr) return false;
  // Windows on the old actions close before their items go.
  SetCurrentAction(nullptr);
  model_ = std::move(model);
  CText form;
  model_->GetFormText(form);
  if (!form.IsEmpty()) form_text_ = form.GetString();
  QString title = plain_title_.isEmpty() ? QFileInfo(path).fileName() : plain_title_;
  tree_.SetDocument(model_.get());
  tree_.LoadFromModel(*model_, ToBytes(title));
  tree_.SetDocument(model_.get());
  bool converted = converted_;
  // The base version is called on purpose. The override would set the title again from
  // plain_title_ and, after a conversion, spend converted_ on it here.
  CDocument::SetModifiedFlag(converted);
  // From here on the file counts as unchanged on disk, and clearing asked_time_ lets any later
  // change be asked about.
  RecordFileTime(path);
  asked_time_ = 0;
  emit treeReloaded();
  return true;
}

// Edits still held by open windows are committed first, since BuildModelTree sees only what the
// items contain. On false the model keeps its former root and form text.
bool CWinQueryDocument::StoreActions(bool saving) {
  for (CActionItem* item : tree_.Items()) {
    if (saving) {
      item->CommitForSave();
    } else {
      item->CommitEdits();
    }
  }
  TQueryNode* root = tree_.BuildModelTree();
  if (root == nullptr) return false;
  model_->SetRootNode(root);
  model_->SetFormText(CText(form_text_.c_str()));
  return true;
}

bool CWinQueryDocument::WriteModel(const QString& path, bool run_only) {
  if (model_ == nullptr) model_ = std::make_unique<TQueryDocument>();
  if (!StoreActions(true)) {
    ReportSaveFailure(path, static_cast<int>(Status::CorruptStructure));
    return false;
  }
  // A run-only copy is written with Debug Mode off. The setting is put back before the status is
  // looked at, so the open document keeps it whether or not the write succeeded.
  bool debug = model_->IsDebugMode();
  if (run_only) model_->SetDebugMode(false);
  Status status = model_->SaveFile(ToPath(path), run_only);
  if (run_only) model_->SetDebugMode(debug);
  if (status != Status::Ok) {
    ReportSaveFailure(path, static_cast<int>(status));
    return false;
  }
  return true;
}

void CWinQueryDocument::ReportSaveFailure(const QString& path, int status) {
  QFileInfo info(path);
  QFileInfo folder(info.absolutePath());
  // A missing folder is no question of rights; the other message names what went wrong.
  bool denied = info.exists() ? !info.isWritable() : folder.exists() && !folder.isWritable();
  if (denied) {
    ShowMessage(LoadString(kStrNoAccess).arg(path), MessageButtons::kOk, MessageIcon::kError);
    return;
  }
  const ErrorTableEntry* entry = FindErrorTableEntry(status);
  // A status without a table entry is shown as its bare number.
  QString reason = entry != nullptr ? QString::fromUtf8(entry->message) : QString::number(status);
  ShowMessage(LoadString(kStrSaveFailed).arg(path, reason), MessageButtons::kOk,
              MessageIcon::kError);
}

bool CWinQueryDocument::OnSaveDocument(const QString& path) {
  // Read before writing, so that only the first save of a file without a path leads to the offer
  // to add it to a project.
  bool had_path = !PathName().isEmpty();
  if (!WriteModel(path, false)) return false;
  run_only_refused_ = false;
  SetModified(false);
  // Without the new time, the document's own save would look like a change by another program at
  // the next CheckFileOnDisk.
  RecordFileTime(path);
  if (!had_path && g_pApp != nullptr) g_pApp->OfferAddFileToProject(path, FirstView());
  return true;
}

bool CWinQueryDocument::SaveRunOnly(const QString& path) {
  if (path.isEmpty()) return false;
  // Kept even if the write fails, so the next dialog starts from the same place.
  last_run_only_path_ = path;
  return WriteModel(path, true);
}

void CWinQueryDocument::OnFileSaveAsRunOnly() {
  FileDialogOptions options;
  options.folder = last_run_only_path_;
  options.filters << LoadString(kStrRunOnlyFilterPrefix) + LoadString(kStrAppFileFilter)
                  << LoadString(Str::kAllFiles);
  options.default_suffix = QStringLiteral("vaf");
  QString path = UserInterface().GetSaveFileName(nullptr, options);
  // The result can be dropped, as WriteModel has already reported a failure.
  if (!path.isEmpty()) (void)SaveRunOnly(path);
}

void CWinQueryDocument::OnEditPreferences() {
  if (g_pApp == nullptr || !g_pApp->RunPreferencesDialog()) return;
  for (CActionItem* item : tree_.Items()) {
    // The cast gives null for an action with no open editor, which is skipped.
    if (auto* editor = dynamic_cast<QWidget*>(item->EditorWindow())) {
      PostMessage(editor, {Msg::kPreferencesChanged});
    }
  }
}

// True means the caller may go on: nothing to save, changes given up with No, or saved. Cancel and
// a save that did not succeed return false.
bool CWinQueryDocument::SaveModified() {
  if (!IsModified()) return true;
  QString name = PathName().isEmpty() ? plain_title_ : PathName();
  if (name.isEmpty()) name = QStringLiteral("Untitled");
  Answer answer = ShowMessage(LoadString(Str::kSaveChanges).arg(name), MessageButtons::kYesNoCancel,
                              MessageIcon::kQuestion);
  if (answer == Answer::kCancel) return false;
  if (answer == Answer::kNo) return true;
  return DoFileSave();
}

void CWinQueryDocument::SetTitle(const QString& title) {
  if (title.isEmpty()) {
    CDocument::SetTitle(title);
    return;
  }
  // For a converted and modified file, "Sales Report.qry *" first loses the mark, then the
  // extension, and its blank becomes an underscore; plain_title_ is "Sales_Report" and the title
  // shown is "Sales_Report *".
  QString plain = title.endsWith(kModifiedMark) ? title.chopped(kModifiedMark.size()) : title;
  if (converted_) {
    // A converted file is saved under a new name: the next Save asks for one.
    SetPathName(QString(), false);
    if (plain.endsWith(QStringLiteral(".qry"), Qt::CaseInsensitive)) plain.chop(4);
    plain.replace(QLatin1Char(' '), QLatin1Char('_'));
    converted_ = false;
  }
  plain_title_ = plain;
  CDocument::SetTitle(IsModified() ? plain + kModifiedMark : plain);
  // The first non-empty title skips the tree and the windows; later ones rename the root row and
  // every action's windows.
  if (titled_) {
    tree_.SetRootTitle(ToBytes(CDocument::Title()));
    for (CActionItem* item : tree_.Items()) item->RetitleWindows();
  }
  titled_ = true;
}

void CWinQueryDocument::SetModifiedFlag(bool modified) {
  CDocument::SetModifiedFlag(modified);
  // The mark is part of the title, so each change of the flag sets the title again. SetTitle calls
  // only the base class's SetTitle, so the two do not loop.
  if (!plain_title_.isEmpty()) SetTitle(plain_title_);
}

void CWinQueryDocument::SetModified(bool modified) {
  SetModifiedFlag(modified);
  if (modified && current_ != nullptr) CActionTreeModel::MarkParentsModified(current_);
}

void CWinQueryDocument::SetCurrentAction(CActionItem* item) {
  current_ = item;
  states_ = item != nullptr ? StatesOfKind(item->Kind()) : CommandStates{};
}

// The specification holds the setting that is saved; the item's flag mirrors it for the row, so
// both must change together.
void CWinQueryDocument::TogglePush() {
  if (current_ == nullptr || current_->Specification() == nullptr) return;
  TQuerySpecification* spec = current_->Specification();
  spec->SetPush(!spec->GetPush());
  SetModified(true);
  if (spec->GetPush()) {
    current_->SetFlags(kFlagPush);
  } else {
    current_->ClearFlags(kFlagPush);
  }
  NotifyItemChanged(current_);
}

// An open window of this kind is reused, so repeated commands do not pile up windows for one
// action.
void CWinQueryDocument::ShowHTML(int html_kind) {
  if (current_ == nullptr) return;
  if (IActionItemWindow* window = current_->FindWindow(html_kind)) {
    window->ShowAndActivate();
  } else if (g_pApp != nullptr) {
    g_pApp->OpenHtmlWindow(html_kind, this, current_);
  }
}

std::vector<std::string> CWinQueryDocument::GetAssignedNames() const {
  std::vector<std::string> names;
  for (CActionItem* item : tree_.Items()) {
    if (item->Kind() != kActionAssign || item->Specification() == nullptr) continue;
    // The check of Kind above is what makes this static_cast valid.
    auto* assign = static_cast<TAssignSpecification*>(item->Specification());
    for (const TAssignItem& entry : *assign->GetAssignItems()) {
      std::string name(entry.name.View());
      // Names keep the order of their first appearance: x, y, an empty name and x again give x, y.
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
      }
    }
  }
  return names;
}

void CWinQueryDocument::SetActionFlags(uint16_t bits) {
  if (current_ == nullptr) return;
  current_->SetFlags(bits);
  NotifyItemChanged(current_);
}

void CWinQueryDocument::ClearActionFlags(uint16_t bits) {
  if (current_ == nullptr) return;
  current_->ClearFlags(bits);
  NotifyItemChanged(current_);
}

void CWinQueryDocument::RecordFileTime(const QString& path) {
  int64_t time = TDataFile::GetModificationTime(ToPath(path));
  // Zero means that no time could be read; the last known time then stays.
  if (time != 0) file_time_ = time;
}

// Fills path in any case, even when the answer is false. Any different time counts, an older one
// too, as when a backup is copied over the file. A file whose time cannot be read does not count
// as changed.
bool CWinQueryDocument::IsModifiedOnDisk(QString& path) const {
  path = PathName();
  if (path.isEmpty()) return false;
  int64_t time = TDataFile::GetModificationTime(ToPath(path));
  return time != 0 && time != file_time_;
}

void CWinQueryDocument::CheckFileOnDisk() {
  // The question itself activates windows; it must not ask again while it is open.
  if (asking_ || run_only_refused_ || reload_declined_) return;
  QString path;
  if (!IsModifiedOnDisk(path)) return;
  int64_t time = TDataFile::GetModificationTime(ToPath(path));
  if (time == asked_time_) return;
  // Noted before the question opens, so the same change is not asked about twice; a further write
  // to the file has another time.
  asked_time_ = time;
  asking_ = true;
  // Whatever the answer, the editor's version differs from the file's now.
  SetModified(true);
  Answer answer = ShowMessage(LoadString(kStrReloadChanged).arg(path), MessageButtons::kYesNo,
                              MessageIcon::kWarning);
  asking_ = false;
  if (answer == Answer::kYes) {
    (void)Reload();
  } else {
    // After No, this document asks no more, not even about later changes.
    reload_declined_ = true;
  }
}

// A failed load returns before the flag is cleared, so the document stays marked as modified.
bool CWinQueryDocument::Reload() {
  QString path = PathName();
  if (path.isEmpty() || !OnOpenDocument(path)) return false;
  SetModified(false);
  return true;
}

QString CWinQueryDocument::GetFileTimeText() const {
  if (file_time_ == 0) return {};
  // The time is kept in nanoseconds and Qt takes milliseconds: 1,500,000,000 becomes 1500, one and
  // a half seconds after the epoch.
  return QLocale().toString(QDateTime::fromMSecsSinceEpoch(file_time_ / 1000000),
                            QLocale::ShortFormat);
}

}  // namespace velmo
