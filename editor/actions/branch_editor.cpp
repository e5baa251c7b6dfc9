/*
 * Lets the user pick the file a branch goes to, the action in it, the server path and whether to
 * return. SetAction loads the specification into the controls through LoadDestination;
 * OnFileChosen and RefreshFileList refill the file list or the tree later, and SaveAction writes
 * the controls back. The file list's index is the shared key: 0 is this file, then come the
 * project's files, then other_files_, and the last entry asks for another file. The destination's
 * name lives in the tree's selection or, when no row can be selected, in remembered_, while
 * destination_ carries it across a refill. The flags filling_, prompts_ and refreshing_ silence
 * selection handling, dialogs and nested refreshes.
 */
#include "editor/actions/branch_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/text.h"
#include "editor/actions/edit_matches.h"
#include "editor/actions/small_editor_strings.h"
#include "editor/appfile/action_kind.h"
#include "editor/appfile/action_tree_model.h"
#include "editor/appfile/appfile_strings.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/controls/page_text.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/pictures.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/branch_actions.h"
#include "model/data_file.h"
#include "model/find/text_match.h"
#include "model/query_document.h"
#include "model/query_node.h"
#include "model/query_specification_server.h"

namespace velmo {
namespace {

// The id GetSearchStart gives the server path's text; SelectMatch and ReplaceMatch ignore matches
// that carry another one.
constexpr int kServerPathField = 100;

// Paths are the file system's bytes.
QString PathString(const std::string& bytes) { return QString::fromLocal8Bit(bytes); }
std::string PathBytes(const QString& path) { return path.toLocal8Bit().toStdString(); }

int Margin() { return IsLargeFontMode() ? 11 : 9; }

}  // namespace

// Splits at the last slash of either kind: "C:\app\a.vaf" gives "C:\app" and "a.vaf". A path whose
// last separator is its first or last character, or that has none, fails and leaves the outputs
// alone. Either output may be null.
bool SplitBranchPath(const QString& path, QString* dir, QString* name) {
  qsizetype at = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  if (at <= 0 || at + 1 >= path.size()) return false;
  if (dir != nullptr) *dir = path.left(at);
  if (name != nullptr) *name = path.mid(at + 1);
  return true;
}

// Finds what stands before the file's name in a server path: "/cgi/a.vaf" with the file
// "C:\app\a.vaf" gives "/cgi/". A server path that is just the name has no prefix and fails, as
// does one that ends in another name; prefix is then left unchanged.
bool ExtractServerDir(const QString& server_path, const QString& file_path, QString* prefix) {
  QString name;
  if (server_path.isEmpty() || !SplitBranchPath(file_path, nullptr, &name)) return false;
  const QString same = QString::fromLatin1(kSameDirectoryPrefix);
  if (server_path == same + name) {
    *prefix = same;
    return true;
  }
  if (server_path.size() > name.size() && server_path.endsWith(name, Qt::CaseInsensitive)) {
    *prefix = server_path.left(server_path.size() - name.size());
    return true;
  }
  return false;
}

// The result starts as kMissing, so a file that cannot be opened needs no further step. The other
// outcomes are told apart by the status of the load.
std::unique_ptr<TQueryDocument> OpenTargetFile(const QString& path, TargetOpen* result) {
  *result = TargetOpen::kMissing;
  TDataFile file;
  if (file.Open(PathBytes(path), TDataFile::kReadWhole) != Status::Ok) return nullptr;
  auto document = std::make_unique<TQueryDocument>();
  TQuerySpecificationServer factory;
  Status status = document->Load(&file, &factory, nullptr, false);
  (void)file.Close();
  if (status == kRunOnlyRefused) {
    *result = TargetOpen::kRunOnly;
    return nullptr;
  }
  // A document with a corrupt structure still counts as opened, so its actions can be offered as
  // destinations.
  if (status != Status::Ok && status != Status::CorruptStructure) {
    *result = TargetOpen::kUnknownFormat;
    return nullptr;
  }
  *result = TargetOpen::kOpened;
  return document;
}

// --- The window ---------------------------------------------------------------------------------

CBranchActionWindow::CBranchActionWindow()
    : file_list_(new QComboBox),
      tree_(new QTreeWidget),
      same_(new QRadioButton(SmallEditorString(sml::kSameAsThisFile))),
      other_(new QRadioButton(SmallEditorString(sml::kOtherPath))),
      return_(new QCheckBox(SmallEditorString(sml::kReturnAfterBranch))) {
  auto* prefix_edit = new CSmartEdit;
  prefix_ = new CPageText(prefix_edit);
  tree_->setHeaderHidden(true);
  auto* tree_label = new QLabel(SmallEditorString(sml::kActionTree));
  tree_label->setBuddy(tree_);
  auto* file_label = new QLabel(SmallEditorString(sml::kApplicationFile));
  file_label->setBuddy(file_list_);
  auto* group = new QGroupBox(SmallEditorString(sml::kServerPath));
  auto* group_layout = new QVBoxLayout(group);
  group_layout->addWidget(same_);
  auto* other_row = new QHBoxLayout;
  other_row->addWidget(other_);
  other_row->addWidget(prefix_edit, 1);
  group_layout->addLayout(other_row);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Margin(), Margin(), Margin(), Margin());
  layout->addWidget(tree_label);
  layout->addWidget(tree_, 1);
  layout->addWidget(file_label);
  layout->addWidget(file_list_);
  layout->addWidget(group);
  layout->addWidget(return_);

  connect(file_list_, &QComboBox::activated, this, [this] { OnFileChosen(); });
  // The prefix edit's enabled state doubles as the record of which button was in force. Clicking
  // the button that already applies therefore changes nothing and does not mark the action
  // modified.
  connect(same_, &QRadioButton::clicked, this, [this] {
    if (!prefix_->Edit()->isEnabled()) return;
    prefix_->Edit()->setEnabled(false);
    prefix_->Load(std::string());
    SetModified();
  });
  connect(other_, &QRadioButton::clicked, this, [this] {
    if (prefix_->Edit()->isEnabled()) return;
    prefix_->Edit()->setEnabled(true);
    SetModified();
  });
  connect(prefix_, &CPageText::edited, this, [this] { SetModified(); });
  connect(return_, &QCheckBox::clicked, this, [this] { SetModified(); });
  connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] {
    // Selections made by code come through here as well; filling_ keeps them from changing
    // remembered_ or marking the action modified.
    if (filling_) return;
    QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    if (!selected.isEmpty() && IsValidDestination(selected.front())) {
      remembered_ = RowNameBytes(selected.front());
    } else {
      // Choosing a row that cannot be a destination, such as the file's own row, drops the
      // remembered name and the selection. The guard stops clearSelection from entering this
      // handler again.
      remembered_.clear();
      if (!selected.isEmpty()) {
        filling_ = true;
        tree_->clearSelection();
        filling_ = false;
      }
    }
    SetModified();
  });
}

CBranchActionWindow::~CBranchActionWindow() = default;

void CBranchActionWindow::OnInitialUpdate() {
  SizeFrame(IsLargeFontMode() ? QSize(300, 325) : QSize(240, 260),
            IsLargeFontMode() ? QSize(450, 375) : QSize(360, 300));
}

QLineEdit* CBranchActionWindow::PrefixEdit() const {
  return qobject_cast<QLineEdit*>(prefix_->Edit());
}

TBranchSpecification* CBranchActionWindow::Spec() const {
  return dynamic_cast<TBranchSpecification*>(Specification());
}

QString CBranchActionWindow::ThisFilePath() const {
  return GetAppFileDocument() != nullptr ? GetAppFileDocument()->PathName() : QString();
}

// An empty path does not match, even while ThisFilePath() is empty itself.
bool CBranchActionWindow::IsThisFile(const QString& path) const {
  return !path.isEmpty() && path.compare(ThisFilePath(), Qt::CaseInsensitive) == 0;
}

// Gives an empty path for this file's entry and for the last one. With project_count_ 3, entries 1
// to 3 are project files and entry 5 is other_files_[1].
QString CBranchActionWindow::FilePathAt(int index) const {
  if (index <= 0 || index >= file_list_->count() - 1) return {};
  if (index > project_count_) return other_files_.value(index - project_count_ - 1);
  QString name = file_list_->itemText(index);
  if (g_pApp == nullptr) return {};
  // Project entries are sorted by name in the list, so their position says nothing about the order
  // in ProjectFiles() and the shown name is the key.
  for (const auto& file : g_pApp->ProjectFiles()) {
    if (file.name.compare(name, Qt::CaseInsensitive) == 0) return file.path;
  }
  return {};
}

QString CBranchActionWindow::SelectedFilePath() const {
  return FilePathAt(file_list_->currentIndex());
}

// Differs from SelectedFilePath() for entry 0, where this gives the document's own path and the
// other an empty one. SaveAction stores the empty form.
QString CBranchActionWindow::TargetFilePath() const {
  return file_list_->currentIndex() == 0 ? ThisFilePath() : SelectedFilePath();
}

bool CBranchActionWindow::IsInProject(const QString& path) const {
  if (g_pApp == nullptr) return false;
  for (const auto& file : g_pApp->ProjectFiles()) {
    if (file.path.compare(path, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Looks for a project file of the same name at a different path, which is how LoadDestination
// follows a file that has moved. A file at exactly this path is passed over.
QString CBranchActionWindow::FindProjectFileByName(const QString& path) const {
  QString name;
  if (g_pApp == nullptr || !SplitBranchPath(path, nullptr, &name)) return {};
  for (const auto& file : g_pApp->ProjectFiles()) {
    QString file_name;
    if (file.path.compare(path, Qt::CaseInsensitive) != 0 &&
        SplitBranchPath(file.path, nullptr, &file_name) &&
        file_name.compare(name, Qt::CaseInsensitive) == 0) {
      return file.path;
    }
  }
  return {};
}

// Gives 0 for this file and -1 for a path without an entry. A match in other_files_ wins over one
// among the project's files.
int CBranchActionWindow::FindFileIndex(const QString& path) const {
  if (IsThisFile(path)) return 0;
  int index = -1;
  if (g_pApp != nullptr) {
    for (const auto& file : g_pApp->ProjectFiles()) {
      if (IsThisFile(file.path) || file.path.compare(path, Qt::CaseInsensitive) != 0) continue;
      index = file_list_->findText(file.name, Qt::MatchFixedString);
      break;
    }
  }
  for (qsizetype i = 0; i < other_files_.size(); ++i) {
    if (other_files_[i].compare(path, Qt::CaseInsensitive) == 0) {
      return project_count_ + 1 + static_cast<int>(i);
    }
  }
  return index;
}

// Puts the list back on the file that was in force, or on this file if that one has no entry.
// Setting the index from code does not emit activated, so OnFileChosen does not run.
void CBranchActionWindow::SelectCurrentFileEntry() {
  int index = FindFileIndex(current_path_);
  file_list_->setCurrentIndex(index < 0 ? 0 : index);
  UpdateServerPathControls();
}

// Joins the chosen prefix and the file's name, so "/apps/" and "a.vaf" give "/apps/a.vaf". This
// file's entry has no server path.
QString CBranchActionWindow::ServerPath() const {
  int index = file_list_->currentIndex();
  if (index <= 0 || index >= file_list_->count() - 1) return {};
  QString prefix;
  if (same_->isChecked()) prefix = QString::fromLatin1(kSameDirectoryPrefix);
  if (other_->isChecked()) prefix = prefix_->Shown();
  return prefix + file_list_->itemText(index);
}

// Rebuilds the list in the order FilePathAt and FindFileIndex count on, and leaves it on entry 0;
// callers select the wanted entry afterwards.
void CBranchActionWindow::FillFileList() {
  file_list_->clear();
  file_list_->addItem(SmallEditorString(sml::kCurrentFile));
  project_count_ = 0;
  QString own_title = GetAppFileDocument() != nullptr ? GetAppFileDocument()->GetPlainTitle() : "";
  if (g_pApp != nullptr) {
    for (const auto& file : g_pApp->ProjectFiles()) {
      // Entry 0 already stands for this file, so a project file with its title or its path gets no
      // entry of its own.
      if (file.name.compare(own_title, Qt::CaseInsensitive) == 0 || IsThisFile(file.path)) continue;
      int at = 1;
      // Finds the sorted place among the project entries added so far; the bound keeps the scan
      // inside that block.
      while (at <= project_count_ &&
             file_list_->itemText(at).compare(file.name, Qt::CaseInsensitive) < 0) {
        ++at;
      }
      file_list_->insertItem(at, file.name);
      ++project_count_;
    }
  }
  for (const QString& path : other_files_) {
    QString name;
    if (SplitBranchPath(path, nullptr, &name)) file_list_->addItem(name);
  }
  file_list_->addItem(SmallEditorString(sml::kOtherFile));
  file_list_->setCurrentIndex(0);
}

// Opens the target and, if it is missing and both ask and prompts_ allow it, lets the user locate
// it until it opens or the user gives up. The path then comes back as the one chosen. On failure
// the list returns to current_path_'s entry and the result is null.
std::unique_ptr<TQueryDocument> CBranchActionWindow::OpenTargetDocument(QString& path, bool ask) {
  TargetOpen result = TargetOpen::kMissing;
  std::unique_ptr<TQueryDocument> document = OpenTargetFile(path, &result);
  while (result == TargetOpen::kMissing && prompts_ && ask) {
    // Off while a dialog is up, so that a call made meanwhile does not put up another.
    prompts_ = false;
    Answer answer = ShowMessage(SmallEditorString(sml::kLookForFile).replace("%s", path),
                                MessageButtons::kYesNo, MessageIcon::kQuestion);
    prompts_ = true;
    if (answer != Answer::kYes) break;
    QString chosen = ChooseFile();
    if (chosen.isEmpty()) break;
    path = chosen;
    document = OpenTargetFile(path, &result);
  }
  if (result == TargetOpen::kOpened) return document;
  SelectCurrentFileEntry();
  if (result == TargetOpen::kRunOnly && prompts_) {
    prompts_ = false;
    (void)ShowMessage(LoadString(kStrRunOnlyFile), MessageButtons::kOk, MessageIcon::kError);
    prompts_ = true;
  } else if (result == TargetOpen::kUnknownFormat && prompts_) {
    prompts_ = false;
    (void)ShowMessage(LoadString(kStrUnknownFormat), MessageButtons::kOk, MessageIcon::kError);
    prompts_ = true;
  }
  return nullptr;
}

// Loads the whole document and throws it away. It has OpenTargetDocument's side effects: path may
// change, and a failure moves the list's selection.
bool CBranchActionWindow::CanOpenFile(QString& path, bool ask) {
  return OpenTargetDocument(path, ask) != nullptr;
}

QString CBranchActionWindow::ChooseFile() {
  FileDialogOptions options;
  options.filters = {
      LoadString(kStrAppFileFilter).section(QLatin1Char('|'), 0, 0) + QStringLiteral(" (*.vaf)"),
      QStringLiteral("All Files (*)")};
  options.default_suffix = QStringLiteral("vaf");
  // Saved and restored rather than set to true, so a caller that had prompts off still has them
  // off afterwards.
  bool prompts = prompts_;
  prompts_ = false;
  QStringList chosen = UserInterface().GetOpenFileNames(this, options);
  prompts_ = prompts;
  return chosen.isEmpty() ? QString() : chosen.front();
}

namespace {

// A row of the tree shows an action's name and keeps its bytes; a row of this file's tree also
// knows its action.
constexpr int kNameBytesRole = Qt::UserRole;
// Holds the action's address as a number. RowNameBytes looks it up in the document's tree before
// using it, since the action may be gone by then.
constexpr int kActionRole = Qt::UserRole + 1;

// The picture of an action's kind, as the actions window shows it.
QIcon KindPicture(int kind) {
  // A kind outside the range gets the picture for results. The icons from kKindSearch on must keep
  // the order of the action kinds, because the picture is found by offset.
  if (kind < kActionSearch || kind > kActionInsertGroup) kind = kActionResults;
  return LoadIcon(static_cast<Icon>(static_cast<int>(Icon::kKindSearch) + kind - kActionSearch));
}

QTreeWidgetItem* NewRow(QTreeWidgetItem* parent, const std::string& name, int kind) {
  auto* row = new QTreeWidgetItem(parent, {DecodeText(name)});
  // The shown text is decoded; the bytes are kept beside it so that saving writes the name as it
  // was stored.
  row->setData(0, kNameBytesRole, QByteArray::fromStdString(name));
  row->setIcon(0, KindPicture(kind));
  return row;
}

// The action's type, which AddNodeRows reads from a parent row to recognise an If or Else if.
constexpr int kTypeRole = Qt::UserRole + 2;

// Adds an action under its parent row; containers leave their actions to the action above. The
// file nests an Else if or Else in the else-part of the action before it in the chain; the tree
// shows the chain's actions side by side, under the parent of the If that begins it.
void AddNodeRows(const TQueryNode* node, QTreeWidgetItem* row) {
  for (const TQueryNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
    QTreeWidgetItem* parent = row;
    if (child->spec != nullptr && !child->spec->IsContainer()) {
      CText name;
      child->spec->GetName(name);
      FourCC type = child->spec->GetType();
      QTreeWidgetItem* under = row;
      if (type == "elif"_cc || type == "else"_cc) {
        // For an If holding an Else if that holds an Else, the Else if goes under the If's parent.
        // The Else then finds "elif" on its row and goes under that same parent, so all three end
        // up side by side.
        FourCC before{row->data(0, kTypeRole).toUInt()};
        if ((before == "if  "_cc || before == "elif"_cc) && row->parent() != nullptr) {
          under = row->parent();
        }
      }
      parent = NewRow(under, TextBytes(name), KindOfType(type));
      // Must be set before the recursion below, which reads it from this row.
      parent->setData(0, kTypeRole, type.Value());
    }
    AddNodeRows(child, parent);
  }
}

// Builds the rows from this document's live items. The action being edited is disabled, and
// IsValidDestination then refuses it and the rows beneath it, so a branch cannot be aimed at
// itself.
void AddItemRows(const CActionItem* item, QTreeWidgetItem* row, const CActionItem* own) {
  for (const CActionItem* child : item->Children()) {
    QTreeWidgetItem* child_row = NewRow(row, child->Name(), child->Kind());
    child_row->setData(0, kActionRole, QVariant::fromValue(reinterpret_cast<quintptr>(child)));
    if (child == own) child_row->setDisabled(true);
    AddItemRows(child, child_row, own);
  }
}

}  // namespace

// Refills the tree for the selected file and leaves nothing selected. It clears remembered_, so
// callers must set destination_ before the call and restore the selection or remembered_ after it.
void CBranchActionWindow::FillDestinationTree() {
  filling_ = true;
  tree_->clear();
  remembered_.clear();
  int index = file_list_->currentIndex();
  QTreeWidgetItem* root = nullptr;
  if (index == 0) {
    CWinQueryDocument* document = GetAppFileDocument();
    root = new QTreeWidgetItem(tree_, {document != nullptr ? document->GetPlainTitle() : ""});
    if (document != nullptr) AddItemRows(document->Tree().Root(), root, GetActionItem());
  } else {
    QString path = FilePathAt(index);
    if (path.isEmpty()) {
      filling_ = false;
      return;
    }
    std::unique_ptr<TQueryDocument> target = OpenTargetDocument(path, true);
    // The index is read again because a failed open may have put the list back on another entry.
    root = new QTreeWidgetItem(tree_, {file_list_->itemText(file_list_->currentIndex())});
    if (target != nullptr && target->GetRootNode() != nullptr) {
      AddNodeRows(target->GetRootNode(), root);
    } else if (!destination_.empty()) {
      // The stored destination still shows, so that it can be kept.
      NewRow(root, destination_, kActionResults);
    }
  }
  root->setIcon(0, LoadIcon(Icon::kTreeApplicationFile));
  tree_->expandAll();
  tree_->clearSelection();
  filling_ = false;
}

// The top row stands for the file, not an action. Ancestors are checked too, so that actions
// inside a disabled one are refused with it.
bool CBranchActionWindow::IsValidDestination(const QTreeWidgetItem* item) const {
  if (item == nullptr || item->parent() == nullptr) return false;
  for (const QTreeWidgetItem* at = item; at != nullptr; at = at->parent()) {
    if (at->isDisabled()) return false;
  }
  return true;
}

QTreeWidgetItem* CBranchActionWindow::FindItem(const QString& name) const {
  QTreeWidgetItemIterator it(tree_);
  for (; *it != nullptr; ++it) {
    if ((*it)->parent() != nullptr && (*it)->text(0).compare(name, Qt::CaseInsensitive) == 0) {
      return *it;
    }
  }
  return nullptr;
}

std::string CBranchActionWindow::RowNameBytes(const QTreeWidgetItem* row) const {
  // An action of this file renamed since the tree was filled is still the one the row shows.
  auto* action = reinterpret_cast<const CActionItem*>(row->data(0, kActionRole).value<quintptr>());
  CWinQueryDocument* document = GetAppFileDocument();
  if (action != nullptr && document != nullptr && document->Tree().Contains(action)) {
    return action->Name();
  }
  return row->data(0, kNameBytesRole).toByteArray().toStdString();
}

// Falls back to remembered_ when no valid row is selected, which keeps a stored destination that
// the tree does not contain.
std::string CBranchActionWindow::DestinationBytes() const {
  QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  if (!selected.isEmpty() && IsValidDestination(selected.front())) {
    return RowNameBytes(selected.front());
  }
  return remembered_;
}

QString CBranchActionWindow::GetDestinationName() const { return DecodeText(DestinationBytes()); }

// Selects the first row with this name without marking the action modified. An empty name clears
// remembered_; a name that is not found leaves it alone, and the caller decides what to keep.
bool CBranchActionWindow::SelectDestination(const QString& name) {
  filling_ = true;
  tree_->clearSelection();
  filling_ = false;
  if (name.isEmpty()) {
    remembered_.clear();
    return false;
  }
  QTreeWidgetItem* item = FindItem(name);
  if (item == nullptr) return false;
  filling_ = true;
  tree_->scrollToItem(item);
  item->setSelected(true);
  tree_->setCurrentItem(item);
  filling_ = false;
  // Set by hand, because the selection handler did nothing while filling_ was on.
  remembered_ = RowNameBytes(item);
  return true;
}

void CBranchActionWindow::UpdateServerPathControls() {
  bool other_file = file_list_->currentIndex() > 0;
  same_->setEnabled(other_file);
  other_->setEnabled(other_file);
  if (!other_file) {
    // An auto-exclusive group does not let its checked button be unchecked. Taking same_ out for a
    // moment allows both to be cleared, since this file has no server path.
    same_->setAutoExclusive(false);
    same_->setChecked(false);
    other_->setChecked(false);
    same_->setAutoExclusive(true);
    prefix_->Load(std::string());
  } else if (!other_->isChecked()) {
    (prefix_->Shown().isEmpty() ? same_ : other_)->setChecked(true);
  }
  // Keeps the edit in step with the button, which the click handlers rely on.
  prefix_->Edit()->setEnabled(other_->isChecked());
}

void CBranchActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  LoadDestination();
}

// Settles the target's path first, then fills the list, the tree and the server path controls, and
// selects the destination last, since each step reads what the one before has set.
void CBranchActionWindow::LoadDestination() {
  TBranchSpecification* spec = Spec();
  if (spec == nullptr) return;
  other_files_.clear();
  current_path_ = PathString(TextBytes(spec->FileName()));
  destination_ = TextBytes(spec->TargetAction());
  QString prefix = OtherServerPrefix(*spec);
  if (!current_path_.isEmpty() && !IsThisFile(current_path_)) {
    QString project_path = FindProjectFileByName(current_path_);
    QString path = current_path_;
    // The user is asked at this point only if the project has no file of that name; otherwise the
    // project's path is tried first, below.
    if (CanOpenFile(path, project_path.isEmpty())) {
      current_path_ = path;  // the user may have located it elsewhere
    } else if (!project_path.isEmpty() && CanOpenFile(project_path, true)) {
      // The file moved; the project knows where it is now.
      current_path_ = project_path;
      spec->SetFileName(BytesText(PathBytes(project_path)));
      SetModified();
    }
    prefix_->Load(PathBytes(prefix));
    // Has to come before FillFileList, which would otherwise give a file outside the project no
    // entry.
    if (!IsInProject(current_path_)) other_files_.append(current_path_);
  } else {
    prefix_->Load(std::string());
  }
  return_->setChecked(spec->GetWithReturn() != 0);
  FillFileList();
  if (int index = FindFileIndex(current_path_); index > 0) file_list_->setCurrentIndex(index);
  // The target was already opened or asked about above; filling the tree opens it again and should
  // not repeat the questions.
  prompts_ = false;
  FillDestinationTree();
  prompts_ = true;
  UpdateServerPathControls();
  // The list shows this file, so a path that found no entry is dropped. OnFileChosen takes an
  // empty current_path_ for this file.
  if (!IsThisFile(current_path_) && file_list_->currentIndex() == 0) current_path_.clear();
  tree_->setFocus();
  if (!destination_.empty() && !SelectDestination(DecodeText(destination_))) {
    // Kept until the user chooses another.
    remembered_ = destination_;
    (void)ShowMessage(
        SmallEditorString(sml::kDestinationMissing).replace("%s", DecodeText(destination_)),
        MessageButtons::kOk, MessageIcon::kWarning);
  }
}

// Empty both for the same directory and for a server path that does not end in the file's name, so
// an empty result does not tell the two apart.
QString CBranchActionWindow::OtherServerPrefix(const TBranchSpecification& spec) const {
  QString prefix;
  if (!ExtractServerDir(DecodeText(TextBytes(spec.TargetFile())),
                        PathString(TextBytes(spec.FileName())), &prefix) ||
      prefix.compare(QString::fromLatin1(kSameDirectoryPrefix), Qt::CaseInsensitive) == 0) {
    return {};
  }
  return prefix;
}

// Tells whether the controls still show what is stored, which lets SaveAction leave an unusual
// server path untouched. It compares the selection with the stored file name, so it must run
// before that name is replaced.
bool CBranchActionWindow::ShowsStoredServerPath(const TBranchSpecification& spec) const {
  QString stored_file = PathString(TextBytes(spec.FileName()));
  if (file_list_->currentIndex() == 0) return stored_file.isEmpty() || IsThisFile(stored_file);
  if (SelectedFilePath().compare(stored_file, Qt::CaseInsensitive) != 0) return false;
  QString prefix = OtherServerPrefix(spec);
  if (!prefix.isEmpty()) return other_->isChecked() && prefix_->Shown() == prefix;
  return same_->isChecked();
}

// Keeps the destination's name while the file stays the same and drops it when the target changes.
// The file is settled first, then the tree and the controls follow.
void CBranchActionWindow::OnFileChosen() {
  std::string kept = DestinationBytes();
  int index = file_list_->currentIndex();
  if (index == file_list_->count() - 1) {
    QString path = ChooseFile();
    bool opened = !path.isEmpty() && CanOpenFile(path, true);
    // A file that already has an entry is selected there; -1 means it needs a new one.
    int found = opened ? FindFileIndex(path) : -1;
    if (!opened) {
      SelectCurrentFileEntry();
    } else if (found == -1) {
      kept.clear();
      QString name;
      if (SplitBranchPath(path, nullptr, &name)) {
        // Places the name in order among the entries after the project's files. With
        // project_count_ 3, an entry at 5 goes to other_files_[1], which keeps list and paths
        // parallel.
        int at = project_count_ + 1;
        while (at < file_list_->count() - 1 &&
               file_list_->itemText(at).compare(name, Qt::CaseInsensitive) < 0) {
          ++at;
        }
        file_list_->insertItem(at, name);
        file_list_->setCurrentIndex(at);
        other_files_.insert(std::min<qsizetype>(at - project_count_ - 1, other_files_.size()),
                            path);
      }
    } else {
      file_list_->setCurrentIndex(found);
      if (path.compare(current_path_, Qt::CaseInsensitive) != 0) kept.clear();
    }
  } else if (index == 0) {
    if (ThisFilePath().compare(current_path_, Qt::CaseInsensitive) != 0 &&
        !current_path_.isEmpty()) {
      kept.clear();
    }
  } else {
    // A file that does not open has put the list back on the current file's entry.
    QString path = FilePathAt(index);
    if (CanOpenFile(path, true) && path.compare(current_path_, Qt::CaseInsensitive) != 0) {
      kept.clear();
    }
  }
  // Set before the fill, which clears remembered_ and shows destination_ if the file does not
  // open.
  destination_ = kept;
  prompts_ = false;
  FillDestinationTree();
  prompts_ = true;
  UpdateServerPathControls();
  if (SelectDestination(DecodeText(destination_))) {
    tree_->setFocus();
  } else {
    remembered_ = destination_;
  }
  // Updated last, as the comparisons above and a failed open need the previous path.
  current_path_ = TargetFilePath();
  SetModified();
}

// Rebuilds list and tree when the window is activated, so that changes to the project or to this
// file's actions show, and puts the target and destination back.
void CBranchActionWindow::RefreshFileList() {
  if (Spec() == nullptr || refreshing_) return;
  // Prompts are on here, so filling the tree may show a dialog. An activation during it must not
  // start a second refresh.
  refreshing_ = true;
  std::string kept = DestinationBytes();
  if (kept.empty()) kept = destination_;
  QString path = TargetFilePath();
  if (path.isEmpty()) path = current_path_;
  // A file taken out of the project stays the target, now as a file of its own.
  if (!path.isEmpty() && !IsThisFile(path) && !IsInProject(path) &&
      !other_files_.contains(path, Qt::CaseInsensitive)) {
    other_files_.append(path);
  }
  FillFileList();
  int index = FindFileIndex(path);
  if (index > 0 && index < file_list_->count() - 1) file_list_->setCurrentIndex(index);
  destination_ = kept;
  FillDestinationTree();
  UpdateServerPathControls();
  // Without an entry for the target the tree shows this file, where an action of the same name
  // would be the wrong one. The name is then kept without selecting a row.
  if (index == -1 || !SelectDestination(DecodeText(kept))) remembered_ = kept;
  refreshing_ = false;
}

void CBranchActionWindow::OnActivateView(bool activate) {
  CActionWindow::OnActivateView(activate);
  if (activate && !refreshing_ && GetActionItem() != nullptr) RefreshFileList();
}

void CBranchActionWindow::SaveAction() {
  TBranchSpecification* spec = Spec();
  if (spec == nullptr) return;
  // A server path that shows as the file list and prefix show it stays as it is: one that is no
  // prefix followed by the file's name, or one under "(Current)", would otherwise point elsewhere.
  if (!ShowsStoredServerPath(*spec)) spec->SetTargetFile(BytesText(EncodeText(ServerPath())));
  // Comes after ShowsStoredServerPath, which needs the old file name. It is empty when the target
  // is this file.
  spec->SetFileName(BytesText(PathBytes(SelectedFilePath())));
  spec->SetTargetAction(BytesText(DestinationBytes()));
  spec->SetWithReturn(return_->isChecked() ? 1 : 0);
}

bool CBranchActionWindow::GetSearchStart(CActionMatch& match, bool from_top) {
  StartSearchIn(*prefix_, match, kServerPathField, from_top);
  return true;
}

void CBranchActionWindow::SelectMatch(const CActionMatch& match) {
  // The edit shows the prefix only; a match in the file-name part is not shown.
  if (match.GetTextFieldId() != kServerPathField) return;
  int prefix_bytes = static_cast<int>(prefix_->Bytes().size());
  // Positions count bytes. With the prefix "/apps/", 6 bytes long, a match at 1 of length 4 ends
  // at 5 and is selected; one at 4 of length 4 ends at 8, in the file name, and is not.
  if (match.GetPosition() + match.GetLength() > prefix_bytes || !other_->isChecked()) return;
  SelectMatchIn(*prefix_, match);
}

void CBranchActionWindow::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                       const QString&) {
  if (match.GetTextFieldId() != kServerPathField || !other_->isChecked()) return;
  // Only a change inside the prefix is made; the file name is the list's.
  QString name = file_list_->itemText(file_list_->currentIndex());
  // The new text is the whole server path, so it must still end in the file's name. "/prod/a.vaf"
  // leaves "/prod/" for the prefix.
  if (!new_field_text.endsWith(name)) return;
  int prefix_bytes = static_cast<int>(prefix_->Bytes().size());
  if (match.GetPosition() + match.GetLength() > prefix_bytes) return;
  ReplaceIn(*prefix_, new_field_text.left(new_field_text.size() - name.size()));
}

}  // namespace velmo
