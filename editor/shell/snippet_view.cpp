/*
 * Keeps a tree of snippets in step with directories below the profile folder, next to folders of
 * built-in texts that have no directory. The constructor loads what lies on disk; the two large
 * built-in folders are filled only when the view is first shown or one of them is asked for.
 * Commands, keys, label edits and drops all end in the same create, rename, move and delete
 * methods, which change the disk first and the tree only once that has worked. folder_map_ and
 * file_map_ lead from a path to its item, so each such method must keep them current. Renaming,
 * moving and deleting destroy items, so an item pointer must not be used after them.
 */
#include "editor/shell/snippet_view.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QTimer>
#include <cerrno>

#include "core/rename_file.h"
#include "editor/appfile/html_window.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/common/main_frame_services.h"
#include "editor/common/preferences_file.h"
#include "editor/controls/context_menu.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/pictures.h"
#include "editor/framework/strings.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/user_profile.h"
#include "editor/shell/admin_application.h"
#include "editor/shell/builtin_snippets.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/shell_strings.h"
#include "editor/shell/snippet_dialogs.h"

namespace velmo {
namespace fs = std::filesystem;
namespace {

// Marks a drag of this tree's own selection.
const QString kTreeDragFormat = QStringLiteral("application/x-velmo-snippet-selection");
// A cleaned name is appended to a folder path, so with the slash refused it stays a single path
// component.
constexpr std::string_view kFileNameRefused = ":/\\~*<>";
// The limit DropText hands to FitText; a longer drop is shortened, not refused.
constexpr size_t kMaxDroppedText = 32768;
constexpr int kTipLength = 80;

QString Text(int id) { return LoadString(Str{id}); }
// Paths and sort keys are made of these bytes, so a label goes through here before it is joined to
// a path or compared in sorting.
std::string Bytes(const QString& text) { return EncodeText(text); }

// Turns the characters that no snippet file name may hold into '_', with a beep for each.
std::string CleanSnippetName(std::string name) {
  for (char& c : name) {
    if (kFileNameRefused.find(c) != std::string_view::npos) {
      // For example "a/b:c" becomes "a_b_c" with two beeps; the length of the name does not
      // change.
      c = '_';
      QApplication::beep();
    }
  }
  return name;
}

// A folder name stays in its folder: no separators, not "." or "..".
bool IsFolderNameAllowed(const QString& name) {
  // Unlike a snippet name, a folder name is not cleaned: EndLabelEdit shows a message and keeps
  // the old label.
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Only the start of the extension is compared, so "note.html" passes as well as "note.htm". Case
// counts: "NOTE.TXT" does not pass.
bool IsSnippetFileName(const fs::path& path) {
  std::string extension = path.extension().string();
  return extension.rfind(".txt", 0) == 0 || extension.rfind(".htm", 0) == 0;
}

// symlink_status looks at the name itself, not at what a link points to. A path that does not
// exist gives false.
bool IsSymlink(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() == fs::file_type::symlink;
}

// Makes the file when no file of that name exists; false otherwise. Nothing is ever replaced.
bool CreateNewFile(const std::string& path) {
  // O_EXCL makes the test and the creation one step, so no file can slip in between them. It also
  // fails on a symbolic link of that name, even a dangling one.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  // The file is left empty; callers fill it with SaveAs, which then overwrites nothing but this
  // new file.
  return true;
}

// The tip of a snippet: its first characters, CR and LF shown as blanks.
QString SnippetTip(const std::string& text) {
  // Decoded before it is cut, so that the cut counts characters of the QString and not bytes.
  QString tip = DecodeText(text);
  // The dots are part of the limit: 77 characters are shown whole, while 78 become the first 77
  // and "...", 80 in all.
  if (tip.size() > kTipLength - 3) tip = tip.left(kTipLength - 3) + QStringLiteral("...");
  tip.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return tip;
}

// A folder's children stay in order: its subfolders, then its snippets, each sorted by the bytes
// of their labels. A new item goes after the last of its kind whose label is not greater.
int InsertionPoint(const QTreeWidgetItem* parent, bool folder, const std::string& label) {
  // Binary search over the half-open range from low to high. It needs children for which the test
  // holds to come before those for which it does not, and returns the first of the latter, or high
  // when there is none.
  auto first_not = [parent](int low, int high, auto&& before) {
    while (low < high) {
      int middle = low + (high - low) / 2;
      if (before(static_cast<const CSnippetItem*>(parent->child(middle))))
        low = middle + 1;
      else
        high = middle;
    }
    return low;
  };
  // This is both the number of subfolders and the index of the first snippet. With folders A and C
  // and snippets b and d it is 2; a new folder B then goes to 1 and a new snippet c to 3.
  int folders = first_not(0, parent->childCount(),
                          [](const CSnippetItem* child) { return child->IsFolder(); });
  // "Not greater" rather than "less" puts a label after those equal to it.
  auto not_greater = [&label](const CSnippetItem* child) { return Bytes(child->text(0)) <= label; };
  return folder ? first_not(0, folders, not_greater)
                : first_not(folders, parent->childCount(), not_greater);
}

// Label edits end through the tree: the typed label is handed over, never written into the item.
class LabelDelegate : public QStyledItemDelegate {
 public:
  explicit LabelDelegate(CSnippetView* view) : QStyledItemDelegate(view), view_(view) {}

  // Every start of a label edit comes through here, so returning null refuses it for items that
  // may not be renamed. The old label is recorded before the editor opens, for EndLabelEdit to
  // compare with.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QTreeWidgetItem* item = ItemOf(index);
    if (item == nullptr || !view_->CanEditLabel(item)) return nullptr;
    view_->BeginLabelEdit(item);
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
  // The base method is not called, so the item keeps its old label until the rename has succeeded
  // on disk.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr) return;
    // The rename replaces the item, so it happens once the editor has gone.
    QPersistentModelIndex at(index);
    // Copied now, because the editor no longer exists when the timer fires.
    QString text = line->text();
    QPointer<CSnippetView> view(view_);
    // The persistent index turns invalid if the item is removed before the timer fires, and the
    // typed label is then dropped.
    QTimer::singleShot(0, view_, [view, at, text] {
      if (view == nullptr || !at.isValid()) return;
      view->EndLabelEdit(view->itemFromIndex(at), text);
    });
  }
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    QStyledItemDelegate::destroyEditor(editor, index);
    // A null item makes EndLabelEdit do no more than clear editing_. After Escape this is the only
    // call that does so; after a committed label it changes nothing further.
    QTimer::singleShot(0, view_, [view = QPointer<CSnippetView>(view_)] {
      if (view != nullptr) view->EndLabelEdit(nullptr, QString());
    });
  }

 private:
  QTreeWidgetItem* ItemOf(const QModelIndex& index) const { return view_->itemFromIndex(index); }
  CSnippetView* view_;
};

}  // namespace

// An empty path marks a folder with no directory behind it. Otherwise the path ends in '/', so
// that a name can be appended directly. The new item belongs to the caller until it is put into a
// tree.
CSnippetItem* CSnippetItem::Folder(const QString& label, std::string path) {
  auto* item = new CSnippetItem;
  item->setText(0, label);
  item->setIcon(0, LoadIcon(Icon::kTreeFolder));
  item->path_ = std::move(path);
  return item;
}

// The item takes over the snippet. Its name must be read before the move, which leaves the
// parameter null.
CSnippetItem* CSnippetItem::ForSnippet(std::unique_ptr<CSnippet> snippet) {
  auto* item = new CSnippetItem;
  item->setText(0, DecodeText(snippet->GetName()));
  item->setIcon(0, LoadIcon(Icon::kTreeSnippet));
  item->snippet_ = std::move(snippet);
  return item;
}

CSnippetItem::~CSnippetItem() = default;

QVariant CSnippetItem::data(int column, int role) const {
  // The tip follows the text, which its editor may have changed since.
  if (role == Qt::ToolTipRole && snippet_ != nullptr) return SnippetTip(snippet_->GetText());
  return QTreeWidgetItem::data(column, role);
}

CSnippetView::CSnippetView(QWidget* parent, fs::path profile)
    : CTreeCtrlEx(parent), profile_(profile.empty() ? UserProfileDirectory() : std::move(profile)) {
  AddSnippetStrings();
  setObjectName(QStringLiteral("SnippetView"));
  header()->hide();
  setItemDelegate(new LabelDelegate(this));
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  std::error_code error;
  fs::create_directories(profile_, error);
  AddCommands();
  connect(this, &CTreeCtrlEx::beginDrag, this,
          [this](QTreeWidgetItem* item, QPoint) { StartDrag(item); });
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    IMainFrameServices* frame = g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr;
    // While rebuilding_ is set, items are being destroyed and made again, and the selection passes
    // through states the bar must not show.
    if (!rebuilding_ && frame != nullptr && frame->IsPropertiesBarVisible()) {
      UpdatePropertiesBar(true);
    }
  });
  Build();
}

// The property pages are owned by this view, so the frame has to let go of them before the members
// are destroyed.
CSnippetView::~CSnippetView() {
  IMainFrameServices* frame = g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr;
  if (frame != nullptr) frame->RemovePropertyPages();
  // Set before the items go, so that selection changes caused by clear() do not refresh the bar.
  // Clearing here, not in the base destructor, means the members those signals use still exist.
  rebuilding_ = true;
  clear();
}

// Ends in '/' like the keys of folder_map_. With profile "/p" and the folder string "X" the result
// is "/p/X/".
std::string CSnippetView::MySnippetsPath() const {
  return (profile_ / Bytes(Text(2066))).string() + "/";
}

// Top folders appear in the order in which they are added here. If the My Snippets directory
// cannot be made, my_folder_ stays null; IsInsideMySnippets then answers false throughout, which
// turns off renaming, deleting and dropping, while the other folders are still built.
void CSnippetView::Build() {
  column_folder_ = CSnippetItem::Folder(Text(2065), {});
  addTopLevelItem(column_folder_);

  std::string mine = MySnippetsPath();
  std::error_code error;
  fs::create_directories(mine, error);
  if (!fs::is_directory(mine, error)) {
    ShowMessage(Text(2098).arg(DecodeText(mine)), MessageButtons::kOk, MessageIcon::kError,
                window());
  } else {
    // Comes before the load, so that files written by the conversion are already on disk when
    // LoadFolder reads the directory.
    ConvertPreviousSnippets();
    my_folder_ = LoadFolder(invisibleRootItem(), Text(2066), mine);
    if (my_folder_ != nullptr) my_folder_->setIcon(0, LoadIcon(Icon::kTreeMySnippets));
  }
  standard_folder_ = InsertFolder(invisibleRootItem(), Text(StandardFolders().front().id), {});
  standard_folder_->setIcon(0, LoadIcon(Icon::kTreeStandardSnippets));
  BuildBuilderSnippets();
  config_folder_ = InsertFolder(invisibleRootItem(), Text(2072), {});
  config_folder_->setIcon(0, LoadIcon(Icon::kTreeConfigurationVariables));
}

// Filled before it is handed out, so a caller gets the full folder even if the view was never
// shown.
CSnippetItem* CSnippetView::StandardSnippetsFolder() {
  FillLibrary();
  return standard_folder_;
}

CSnippetItem* CSnippetView::ConfigurationFolder() {
  FillLibrary();
  return config_folder_;
}

void CSnippetView::showEvent(QShowEvent* event) {
  FillLibrary();
  CTreeCtrlEx::showEvent(event);
}

// The two folders are filled apart from the tree, which then takes each whole: an item added to a
// folder of the tree costs a round of the tree's model notifications.
void CSnippetView::FillLibrary() {
  if (library_filled_) return;
  // Set before the work, so that a call arriving during the fill returns at once.
  library_filled_ = true;
  // Both positions are read before either folder is taken. The later one is taken first and put
  // back last, so neither step shifts the other: with positions 2 and 4, taking 4 leaves 2 valid,
  // and inserting at 2 makes 4 the end again.
  int standard_at = indexOfTopLevelItem(standard_folder_);
  int config_at = indexOfTopLevelItem(config_folder_);
  takeTopLevelItem(config_at);
  takeTopLevelItem(standard_at);
  BuildStandardSnippets();
  BuildConfigurationVariables();
  insertTopLevelItem(standard_at, standard_folder_);
  insertTopLevelItem(config_at, config_folder_);
}

// Writes snippet records of the preferences file as .txt files into a subfolder of My Snippets. It
// runs each time the tree is built, so it must leave files from an earlier run alone.
void CSnippetView::ConvertPreviousSnippets() {
  std::string folder = MySnippetsPath() + Bytes(Text(2068)) + "/";
  std::error_code error;
  fs::create_directories(folder, error);
  // Without the subfolder the conversion is left out silently and the rest of the tree is still
  // built.
  if (!fs::is_directory(folder, error)) return;
  CPreferencesFile preferences;
  bool found = false;
  if (preferences.Open()) {
    preferences.Rewind();
    while (std::optional<std::string> record = preferences.FindBlob("SNPT"_cc)) {
      CSnippet snippet;
      if (!snippet.LoadFromPreferenceRecord(*record)) continue;
      found = true;
      // Two records may clean to the same file name, such as "a/b" and "a_b". The first one makes
      // the file and the second then finds it taken.
      std::string path = folder + CleanSnippetName(snippet.GetName()) + ".txt";
      // The records stay in the preferences file; a file made from one earlier, and maybe
      // edited since, is kept.
      if (CreateNewFile(path)) (void)snippet.SaveAs(path);
    }
    preferences.CloseFile();
  }
  if (!found) fs::remove(folder, error);  // only while it is empty
}

CSnippetItem* CSnippetView::InsertFolder(QTreeWidgetItem* parent, const QString& label,
                                         const std::string& path) {
  CSnippetItem* item = CSnippetItem::Folder(label, path);
  // Folders without a directory are not registered, so FindFolder finds only those that exist on
  // disk.
  if (!path.empty()) folder_map_[path] = item;
  // The five top folders keep the order in which they are made.
  if (parent == invisibleRootItem()) {
    addTopLevelItem(item);
    return item;
  }
  parent->insertChild(InsertionPoint(parent, true, Bytes(label)), item);
  return item;
}

CSnippetItem* CSnippetView::InsertSnippet(QTreeWidgetItem* parent,
                                          std::unique_ptr<CSnippet> snippet) {
  // Read before the snippet is moved into its item; it is the key for file_map_ below.
  std::string path = snippet->GetPath();
  CSnippetItem* item = CSnippetItem::ForSnippet(std::move(snippet));
  int at = 0;
  std::string key = Bytes(item->text(0));
  // Passes over every subfolder and every snippet whose label is not greater, and stops at the
  // first snippet that is. The new item so lands behind the folders and behind equal labels, or at
  // the end.
  while (at < parent->childCount()) {
    auto* child = static_cast<CSnippetItem*>(parent->child(at));
    if (!child->IsFolder() && Bytes(child->text(0)) > key) break;
    ++at;
  }
  parent->insertChild(at, item);
  // A snippet with an empty path was not read from a file and cannot be found by FindSnippet.
  if (!path.empty()) file_map_[path] = item;
  return item;
}

CSnippetItem* CSnippetView::LoadFolder(QTreeWidgetItem* parent, const QString& label,
                                       const std::string& path) {
  // Override cursors stack up, so each level of the recursion sets one and restores one.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CSnippetItem* folder = InsertFolder(parent, label, path);
  std::error_code error;
  // Symbolic links are not followed: the library holds only what lies below its folders.
  for (const auto& entry : fs::directory_iterator(path, error)) {
    std::string name = entry.path().filename().string();
    // The link test has to come before is_directory and is_regular_file, because those two follow
    // a link and would answer for its target. Names that start with a dot are never shown.
    if (name.empty() || name[0] == '.' || entry.is_symlink(error)) continue;
    if (entry.is_directory(error)) {
      // The label is decoded, but the path is built from the raw name, so it still matches the
      // disk if decoding changed something.
      LoadFolder(folder, DecodeText(name), path + name + "/");
    } else if (entry.is_regular_file(error) && IsSnippetFileName(entry.path())) {
      auto snippet = std::make_unique<CSnippet>();
      // A file that cannot be loaded gets no item and stays untouched on disk.
      if (snippet->LoadFromFile(entry.path().string())) InsertSnippet(folder, std::move(snippet));
    }
  }
  QApplication::restoreOverrideCursor();
  return folder;
}

void CSnippetView::BuildStandardSnippets() {
  for (const StandardFolder& folder : StandardFolders()) {
    // A parent has to stand before its children in StandardFolders(), since at() throws for an id
    // not yet entered. Parent 0 means the top folder itself, which Build has already made.
    folder_ids_[folder.id] = folder.parent == 0
                                 ? standard_folder_
                                 : InsertFolder(folder_ids_.at(folder.parent), Text(folder.id), {});
  }
  for (int id = kFirstLibrarySnippet; id <= kLastLibrarySnippet; ++id) {
    std::optional<std::string_view> resource = SnippetResource(id);
    auto snippet = std::make_unique<CSnippet>();
    // The range of ids may have gaps; an id without a resource, or with one that does not parse,
    // is passed over.
    if (!resource || !snippet->LoadFromResourceText(*resource)) continue;
    auto folder = folder_ids_.find(snippet->GetGroup());
    // A snippet whose group has no folder is left out of the tree.
    if (folder == folder_ids_.end()) continue;
    InsertSnippet(folder->second, std::move(snippet));
  }
}

void CSnippetView::BuildBuilderSnippets() {
  std::string root = (profile_ / Bytes(Text(2069))).string() + "/";
  std::string record = root + Bytes(Text(2071)) + "/";
  std::string search = root + Bytes(Text(2070)) + "/";
  std::error_code error;
  // The root comes first, then the two folders below it. If one cannot be made, builder_folder_
  // stays null and builder_map_ empty, so GetBuilderSnippet answers false for every id.
  for (const std::string& folder : {root, record, search}) {
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) return;
  }
  builder_folder_ = InsertFolder(invisibleRootItem(), Text(2069), root);
  builder_folder_->setIcon(0, LoadIcon(Icon::kTreeBuilderSnippets));
  // Inserted with their paths before any snippet is added, because CreateSnippet looks up its
  // folder in folder_map_.
  CSnippetItem* record_folder = InsertFolder(builder_folder_, Text(2071), record);
  CSnippetItem* search_folder = InsertFolder(builder_folder_, Text(2070), search);
  folder_ids_[2069] = builder_folder_;
  folder_ids_[2071] = record_folder;
  folder_ids_[2070] = search_folder;
  auto add = [this](int first, int last, CSnippetItem* folder) {
    for (int id = first; id <= last; ++id) {
      std::optional<std::string_view> resource = SnippetResource(id);
      // Holds the built-in name and text only, to find the file or to write it; the snippet shown
      // is always the one kept on disk.
      CSnippet scratch;
      if (!resource || !scratch.LoadFromResourceText(*resource)) continue;
      std::string path = folder->FolderPath() + scratch.GetName() + ".txt";
      CSnippetItem* item = nullptr;
      auto snippet = std::make_unique<CSnippet>();
      // A symbolic link of that name is not read. CreateSnippet then refuses it as well, since the
      // name is taken, and the id stays unmapped.
      if (!IsSymlink(path) && snippet->LoadFromFile(path)) {
        item = InsertSnippet(folder, std::move(snippet));
      } else {
        // Missing: written once from the built-in text; the user's edits are kept afterwards.
        item = CreateSnippet(folder->FolderPath(), scratch.GetName(), scratch.GetText());
      }
      // The map borrows the snippet from its item. DropItem therefore has to erase the entry
      // before the item is destroyed.
      if (item != nullptr) builder_map_[id] = item->Snippet();
    }
  };
  add(kFirstRecordBuilderSnippet, kLastRecordBuilderSnippet, record_folder);
  add(kFirstSearchBuilderSnippet, kLastSearchBuilderSnippet, search_folder);
}

// Builds the variables twice, grouped by category and by scope, with a different text template for
// each. The scope's label goes into the text as well, so the same name can give different snippets
// below the two folders.
void CSnippetView::BuildConfigurationVariables() {
  CSnippetItem* by_category = InsertFolder(config_folder_, Text(2073), {});
  CSnippetItem* by_scope = InsertFolder(config_folder_, Text(2074), {});
  // The names are packed into one string with tabs between them; empty parts are dropped.
  auto names_of = [](Str names) {
    return LoadString(names).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
  };
  QStringList categories = LoadString(Str{2075}).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
  int index = 0;
  for (const velmo::ConfigurationFolder& category : ConfigurationCategories()) {
    // The category labels come from one tab-separated string, matched by position. If it has fewer
    // entries than there are categories, the remaining ones use their own label.
    QString label = index < categories.size() ? categories[index] : LoadString(category.label);
    ++index;
    CSnippetItem* folder = InsertFolder(by_category, label, {});
    for (const QString& name : names_of(category.names)) {
      QString text = Text(4103).arg(name);
      InsertSnippet(folder, std::make_unique<CSnippet>(Bytes(name), text.toLatin1().toStdString()));
    }
  }
  for (const velmo::ConfigurationFolder& scope : ConfigurationScopes()) {
    QString label = LoadString(scope.label);
    CSnippetItem* folder = InsertFolder(by_scope, label, {});
    for (const QString& name : names_of(scope.names)) {
      // One call with both arguments fills them in together, so a percent sign followed by a digit
      // in the name is not taken for the place of the label.
      QString text = Text(4104).arg(name, label);
      InsertSnippet(folder, std::make_unique<CSnippet>(Bytes(name), text.toLatin1().toStdString()));
    }
  }
}

bool CSnippetView::GetBuilderSnippet(int id, std::string& text) const {
  auto found = builder_map_.find(id);
  // On false the caller's text is left as it was.
  if (found == builder_map_.end()) return false;
  text = found->second->GetText();
  // Only the caller's copy is converted; the snippet keeps its line ends.
  ConvertCRLFToCR(text);
  return true;
}

// Appends to what is there, so ClearColumnSnippets has to come first when a new list replaces an
// old one.
void CSnippetView::SetColumnSnippets(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::string copy = name;
    // Removes one pair of equal quotes around the name. The size test keeps a lone quote from
    // counting as both its own start and its own end.
    if (copy.size() >= 2 && (copy.front() == '"' || copy.front() == '\'') &&
        copy.back() == copy.front()) {
      copy = copy.substr(1, copy.size() - 2);
    }
    std::string quoted;
    // Quotes inside the name are replaced by tokens, so the finished text holds no quote that
    // comes from the name.
    for (char c : copy) {
      if (c == '"') {
        quoted += "<@dq>";
      } else if (c == '\'') {
        quoted += "<@sq>";
      } else {
        quoted += c;
      }
    }
    std::string text = Bytes(Text(4097).arg(DecodeText(quoted)));
    // The label keeps the name exactly as given, with its quotes; only the text uses the stripped
    // form.
    auto snippet = std::make_unique<CSnippet>(name, text);
    // Added at the end, not through InsertSnippet, so the columns keep the order of the list
    // instead of being sorted.
    column_folder_->addChild(CSnippetItem::ForSnippet(std::move(snippet)));
  }
  if (column_folder_->childCount() > 0) ExpandWithAncestors(column_folder_);
}

// Deleting a QTreeWidgetItem takes it out of its parent, which is what lets this loop end.
void CSnippetView::ClearColumnSnippets() {
  while (column_folder_->childCount() > 0) delete column_folder_->child(0);
}

// Returns the new item, or null if the folder is unknown, the name is empty or the file cannot be
// written. folder_path must equal the key in folder_map_ byte for byte, with the '/' at its end.
CSnippetItem* CSnippetView::CreateSnippet(const std::string& folder_path, std::string name,
                                          const std::string& text) {
  name = CleanSnippetName(std::move(name));
  CSnippetItem* folder = FindFolder(folder_path);
  if (folder == nullptr || name.empty()) return nullptr;
  // The name was cleaned above, so folder "/p/X/" and name "a:b" give "/p/X/a_b.txt".
  std::string path = folder_path + name + ".txt";
  auto snippet = std::make_unique<CSnippet>(name, text);
  // Claims the name before writing, so an existing file is reported and not overwritten.
  if (!CreateNewFile(path)) {
    ShowMessage(ShellString(shell::kSnippetSaveFailed).arg(DecodeText(path)), MessageButtons::kOk,
                MessageIcon::kError, window());
    return nullptr;
  }
  if (!snippet->SaveAs(path)) {
    std::error_code error;
    // The file was made a moment ago by this call, so removing it loses nothing of the user's and
    // frees the name.
    fs::remove(path, error);
    ShowMessage(ShellString(shell::kSnippetSaveFailed).arg(DecodeText(path)), MessageButtons::kOk,
                MessageIcon::kError, window());
    return nullptr;
  }
  CSnippetItem* item = InsertSnippet(folder, std::move(snippet));
  ExpandWithAncestors(folder);
  return item;
}

// The folder must not be null: IsNameAvailable answers false for null whatever the name, and the
// loop would not end.
QString CSnippetView::MakeUniqueName(QTreeWidgetItem* folder, QString name) const {
  if (name.isEmpty()) name = Text(4096);
  QString base = name;
  // The number is added to the base each time, not to the last attempt: with Note and Note1 taken,
  // the result is Note2 and not Note12.
  for (int n = 1; !IsNameAvailable(folder, name); ++n) name = base + QString::number(n);
  return name;
}

bool CSnippetView::IsNameAvailable(QTreeWidgetItem* folder, const QString& name) const {
  if (name.isEmpty() || folder == nullptr) return false;
  // Compares with subfolders and snippets alike, and by exact case. Only the tree is asked; a file
  // that is not shown is noticed later, when it is created on disk.
  for (int i = 0; i < folder->childCount(); ++i) {
    if (folder->child(i)->text(0) == name) return false;
  }
  return true;
}

// A copy of the selection, so callers may change the selection while they go through it. The
// pointers last only until an item is deleted; loops that delete turn them into persistent indexes
// first.
std::vector<CSnippetItem*> CSnippetView::SelectedItems() const {
  std::vector<CSnippetItem*> items;
  for (QTreeWidgetItem* item = GetFirstSelectedItem(); item != nullptr;
       item = GetNextSelectedItem(item)) {
    items.push_back(static_cast<CSnippetItem*>(item));
  }
  return items;
}

// Appends to text without clearing it. True means that something is selected: a selection of
// folders alone gives true and adds nothing.
bool CSnippetView::GetSelectedSnippetsText(std::string& text) const {
  std::vector<CSnippetItem*> items = SelectedItems();
  if (items.empty()) return false;
  for (CSnippetItem* item : items) {
    if (!item->IsFolder()) text += item->Snippet()->GetText();
  }
  return true;
}

// An item counts as inside itself. Callers that mean only what lies below a folder exclude the
// folder on their own, as the deletion code does with my_folder_.
bool CSnippetView::IsInside(const QTreeWidgetItem* item, const QTreeWidgetItem* folder) {
  for (const QTreeWidgetItem* at = item; at != nullptr; at = at->parent()) {
    if (at == folder) return true;
  }
  return false;
}

bool CSnippetView::IsInsideMySnippets(const QTreeWidgetItem* item) const {
  return my_folder_ != nullptr && IsInside(item, my_folder_);
}

// The path has to end in '/', as the keys do; without it nothing is found.
CSnippetItem* CSnippetView::FindFolder(const std::string& path) const {
  auto found = folder_map_.find(path);
  return found == folder_map_.end() ? nullptr : found->second;
}

CSnippetItem* CSnippetView::FindSnippet(const std::string& path) const {
  auto found = file_map_.find(path);
  return found == file_map_.end() ? nullptr : found->second;
}

// A folder answers with itself and a snippet with its parent, which gives the place where
// something new beside the selection belongs.
CSnippetItem* CSnippetView::FolderOfItem(QTreeWidgetItem* item) const {
  auto* snippet_item = static_cast<CSnippetItem*>(item);
  if (snippet_item == nullptr) return nullptr;
  if (snippet_item->IsFolder()) return snippet_item;
  return static_cast<CSnippetItem*>(snippet_item->parent());
}

void CSnippetView::ExpandWithAncestors(QTreeWidgetItem* item) {
  for (QTreeWidgetItem* at = item; at != nullptr; at = at->parent()) at->setExpanded(true);
}

void CSnippetView::AddCommands() {
  CCommandMap& map = Commands();
  auto renamable = [this] {
    std::vector<CSnippetItem*> items = SelectedItems();
    return items.size() == 1 && CanEditLabel(items.front());
  };
  // One selected item outside My Snippets, or the My Snippets folder itself, disables the deletion
  // of the whole selection.
  auto deletable = [this] {
    std::vector<CSnippetItem*> items = SelectedItems();
    return !items.empty() && std::all_of(items.begin(), items.end(), [this](CSnippetItem* item) {
      return IsInsideMySnippets(item) && item != my_folder_;
    });
  };
  // Asks for the frame's active view on each call, so the state follows the window the user is
  // working in.
  auto html_window_active = [] {
    auto* app = dynamic_cast<CAdminApplication*>(g_pApp);
    return app != nullptr && app->MainFrame() != nullptr &&
           dynamic_cast<CHTMLWindow*>(app->MainFrame()->GetActiveView()) != nullptr;
  };
  map.Add(Command::kEditNewSnippet, [this] { NewSnippet(); });
  map.Add(Command::kEditNewSnippetFolder, [this] { NewFolder(); });
  map.Add(
      Command::kEditRename, [this] { RenameSelected(); },
      [renamable](CommandState& s) { s.enabled = renamable(); });
  map.Add(
      Command::kEditRenameItem, [this] { RenameSelected(); },
      [renamable](CommandState& s) { s.enabled = renamable(); });
  map.Add(
      Command::kSnippetDelete,
      [this, deletable] {
        // Tested here too, because HandleMessage runs this command without asking for its state
        // first.
        if (!deletable()) return;
        if (ShowMessage(Text(2104), MessageButtons::kYesNo, MessageIcon::kQuestion, window()) ==
            Answer::kYes) {
          DeleteSelection();
        }
      },
      [deletable](CommandState& s) { s.enabled = deletable(); });
  map.Add(
      Command::kEditDelete,
      [this] {
        // While a label is being edited, Delete must not remove the item whose label it is.
        if (editing_) return;
        if (ShowMessage(Text(2104), MessageButtons::kYesNo, MessageIcon::kQuestion, window()) ==
            Answer::kYes) {
          DeleteSelection();
        }
      },
      [deletable](CommandState& s) { s.enabled = deletable(); });
  map.Add(
      Command::kEditCopy,
      [this] {
        // While a label is edited, Copy copies from the label.
        if (auto* label = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            editing_ && label != nullptr && isAncestorOf(label)) {
          label->copy();
          return;
        }
        CopyToClipboard();
      },
      [this](CommandState& s) {
        QTreeWidgetItem* first = GetFirstSelectedItem();
        s.enabled = first != nullptr && !static_cast<CSnippetItem*>(first)->IsFolder();
      });
  map.Add(
      Command::kEditInsert, [this] { InsertIntoHtmlWindow(); },
      [html_window_active](CommandState& s) { s.enabled = html_window_active(); });
  map.Add(
      Command::kSnippetEdit,
      [this] {
        for (CSnippetItem* item : SelectedItems()) {
          if (!item->IsFolder()) EditSnippet(item);
        }
      },
      [this](CommandState& s) {
        std::vector<CSnippetItem*> items = SelectedItems();
        s.enabled = !items.empty();
        for (CSnippetItem* item : items) {
          // One snippet outside the two folders kept on disk is enough to disable the command;
          // folders in the selection do not count.
          if (!item->IsFolder() && !IsInsideMySnippets(item) &&
              (builder_folder_ == nullptr || !IsInside(item, builder_folder_))) {
            s.enabled = false;
          }
        }
      });
  map.Add(Command::kSnippetProperties, [this] { UpdatePropertiesBar(false); });
  map.Add(Command::kViewProperties, [this] { UpdatePropertiesBar(false); });
}

void CSnippetView::NewSnippet() {
  std::string initial;
  if (QTreeWidgetItem* first = GetFirstSelectedItem()) {
    if (CSnippetItem* folder = FolderOfItem(first)) initial = folder->FolderPath();
  }
  // The builder folders have paths too, but new snippets are only made in My Snippets, so such a
  // start folder is dropped.
  if (!initial.empty() && !IsInsideMySnippets(FindFolder(initial))) initial.clear();
  CNewSnippetDialog dialog(this, initial, window());
  // An accepted dialog without a folder is treated like a cancelled one.
  if (RunModal(dialog) != QDialog::Accepted || dialog.GetFolderPath().empty()) return;
  if (CSnippetItem* item = CreateSnippet(dialog.GetFolderPath(), Bytes(dialog.Name()), {})) {
    ClearSelection(false);
    item->setSelected(true);
    setCurrentItem(item);
    EditSnippet(item);
  }
}

// Makes the directory under a free default name first and then opens the label for editing. The
// name typed arrives as an ordinary rename through EndLabelEdit.
void CSnippetView::NewFolder() {
  if (my_folder_ == nullptr) return;
  QTreeWidgetItem* first = GetFirstSelectedItem();
  CSnippetItem* parent =
      first != nullptr && IsInsideMySnippets(first) ? FolderOfItem(first) : my_folder_;
  if (auto* app = dynamic_cast<CAdminApplication*>(g_pApp);
      app != nullptr && app->MainFrame() != nullptr) {
    CWorkspaceWnd* bar = app->MainFrame()->WorkspaceBar();
    if (bar != nullptr) {
      // The tree is brought to the front before the label editor opens in it.
      app->MainFrame()->ShowDockingBar(bar, true);
      bar->ActivateTab(CWorkspaceWnd::Tree::kSnippets);
    }
  }
  if (parent->FolderPath().empty()) return;
  if (parent->childCount() > 0) ExpandWithAncestors(parent);
  QString name = MakeUniqueName(parent, QString());
  std::string path = parent->FolderPath() + Bytes(name);
  std::error_code error;
  // symlink_status lets a dangling link count as existing too. create_directory also returns false
  // for a directory that is already there, so a name taken in the meantime is reported as well.
  if (fs::exists(fs::symlink_status(path, error)) || !fs::create_directory(path, error)) {
    ShowMessage(Text(2098).arg(DecodeText(path)), MessageButtons::kOk, MessageIcon::kError,
                window());
    return;
  }
  // The directory was made without the final '/', but the map key needs it.
  CSnippetItem* item = InsertFolder(parent, name, path + "/");
  ExpandWithAncestors(parent);
  // Only its label is edited: the selection stays, so that New Folder again makes the next
  // folder beside this one.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  scrollToItem(item);
  // The directory exists already, so Escape leaves the folder under its default name.
  editItem(item, 0);
}

// The My Snippets folder is excluded because its directory name comes from MySnippetsPath: under
// another name the next start would not find it.
bool CSnippetView::CanEditLabel(QTreeWidgetItem* item) const {
  return item != nullptr && item != my_folder_ && IsInsideMySnippets(item);
}

void CSnippetView::RenameSelected() {
  std::vector<CSnippetItem*> items = SelectedItems();
  if (items.size() != 1 || !CanEditLabel(items.front())) return;
  items.front()->setFlags(items.front()->flags() | Qt::ItemIsEditable);
  editItem(items.front(), 0);
}

// editing_ turns off the Delete key and command and sends Copy to the label; EndLabelEdit clears
// it again.
void CSnippetView::BeginLabelEdit(QTreeWidgetItem* item) {
  editing_ = true;
  old_label_ = item->text(0);
}

void CSnippetView::EndLabelEdit(QTreeWidgetItem* item, const QString& text) {
  editing_ = false;
  if (item == nullptr) return;  // the editor went without a new label (Escape)
  auto* snippet_item = static_cast<CSnippetItem*>(item);
  QTreeWidgetItem* folder = item->parent();
  // Must come before the test for a free name, in which the item's own label would count as taken.
  if (text == old_label_) return;
  if (text.isEmpty()) {
    QApplication::beep();
    return;
  }
  if (snippet_item->IsFolder()) {
    if (!IsFolderNameAllowed(text)) {
      ShowMessage(ShellString(shell::kSnippetNameRefused), MessageButtons::kOk,
                  MessageIcon::kWarning, window());
      return;
    }
    if (!IsNameAvailable(folder, text)) {
      ShowMessage(Text(2096), MessageButtons::kOk, MessageIcon::kWarning, window());
      return;
    }
    RenameFolder(snippet_item, text);
    return;
  }
  // The name a file gets is what counts: "a/b" is a_b, and must be free as a_b.
  QString cleaned = DecodeText(CleanSnippetName(Bytes(text)));
  // Compared again after cleaning: typing "a/b" over the label a_b gives a_b, which would
  // otherwise be reported as taken by the item itself.
  if (cleaned == old_label_) return;
  if (!IsNameAvailable(folder, cleaned)) {
    ShowMessage(Text(2096), MessageButtons::kOk, MessageIcon::kWarning, window());
    return;
  }
  RenameSnippet(snippet_item, cleaned);
}

void CSnippetView::RenameSnippet(CSnippetItem* item, const QString& name) {
  CSnippet* snippet = item->Snippet();
  // Stores what was typed in an open editor before the name changes.
  StoreEditor(snippet);
  // Kept because SetName changes the snippet's path, while file_map_ still has it under the old
  // one.
  std::string old_path = snippet->GetPath();
  if (!snippet->SetName(Bytes(name))) {
    ShowMessage(ShellString(shell::kSnippetRenameFailed).arg(name), MessageButtons::kOk,
                MessageIcon::kError, window());
    return;
  }
  // The same snippet goes under its new label, so an open editor stays with it.
  rebuilding_ = true;
  QTreeWidgetItem* folder = item->parent();
  // Taken out of the item first, or deleting the item would destroy the snippet along with it.
  std::unique_ptr<CSnippet> kept = item->TakeSnippet();
  file_map_.erase(old_path);
  for (auto& [id, builder] : builder_map_) {
    if (builder == snippet) builder = kept.get();
  }
  delete item;
  // A new item is inserted, not the old one relabelled, so that it lands at its sorted place. The
  // caller's item pointer is invalid from here on.
  CSnippetItem* inserted = InsertSnippet(folder, std::move(kept));
  rebuilding_ = false;
  if (auto* window = qobject_cast<CHTMLWindow*>(snippet->EditorWindow())) window->UpdateTitle();
  // Selected after rebuilding_ is cleared, so that a visible Properties bar is refreshed with the
  // new item.
  setCurrentItem(inserted);
  inserted->setSelected(true);
}

void CSnippetView::RenameFolder(CSnippetItem* item, const QString& name) {
  std::string old_path = item->FolderPath();
  // Without the final '/' parent_path gives the folder above. "/p/X/old/" is trimmed to
  // "/p/X/old", its parent is "/p/X", and the name "new" gives "/p/X/new".
  std::string trimmed = old_path.substr(0, old_path.size() - 1);
  std::string new_path = fs::path(trimmed).parent_path().string() + "/" + Bytes(name);
  // Snippets open for editing keep what was typed.
  for (const auto& [path, snippet_item] : file_map_) {
    // The '/' that ends old_path keeps "/p/X/ab/" from matching files below "/p/X/abc/". Storing
    // has to come before the directory is renamed: DropItem stores again later, when the snippets
    // still hold their old paths, and must find nothing left to write.
    if (path.rfind(old_path, 0) == 0) StoreEditor(snippet_item->Snippet());
  }
  RenameResult result = RenameNoReplace(trimmed, new_path);
  if (result != RenameResult::kOk) {
    ShowFolderError(static_cast<int>(result), new_path);
    return;
  }
  rebuilding_ = true;
  QTreeWidgetItem* parent = item->parent();
  // All paths below the folder have changed, so its items and their map entries are dropped and
  // read afresh from the new directory. Editors open on its snippets are closed by this.
  DropItem(item);
  CSnippetItem* loaded = LoadFolder(parent, name, new_path + "/");
  rebuilding_ = false;
  setCurrentItem(loaded);
  loaded->setSelected(true);
}

// The error is a RenameResult passed as a number. Only the first message names the path.
void CSnippetView::ShowFolderError(int error, const std::string& path) {
  switch (static_cast<RenameResult>(error)) {
    case RenameResult::kDenied:
    case RenameResult::kExists:
      ShowMessage(Text(2098).arg(DecodeText(path)), MessageButtons::kOk, MessageIcon::kError,
                  window());
      break;
    case RenameResult::kMissing:
      ShowMessage(Text(2099), MessageButtons::kOk, MessageIcon::kError, window());
      break;
    default:
      ShowMessage(Text(2097), MessageButtons::kOk, MessageIcon::kError, window());
      break;
  }
}

void CSnippetView::StoreEditor(CSnippet* snippet) {
  if (snippet == nullptr) return;
  if (auto* window = qobject_cast<CHTMLWindow*>(snippet->EditorWindow())) window->StoreText();
}

// Takes an item and all below it out of the tree, the maps and the editors, and destroys them.
// Nothing on disk is deleted; callers do that, or the rename, beforehand.
void CSnippetView::DropItem(QTreeWidgetItem* item) {
  auto* snippet_item = static_cast<CSnippetItem*>(item);
  while (item->childCount() > 0) DropItem(item->child(item->childCount() - 1));
  if (!snippet_item->IsFolder()) {
    // What was typed is stored first; an unchanged text writes nothing.
    if (auto* window = qobject_cast<CHTMLWindow*>(snippet_item->Snippet()->EditorWindow())) {
      window->StoreText();
      window->CloseFrame();
    }
  }
  if (snippet_item->IsFolder()) {
    // The maps are cleaned while the item can still tell its path; after the delete they would
    // hold dangling pointers.
    folder_map_.erase(snippet_item->FolderPath());
  } else if (!snippet_item->Snippet()->GetPath().empty()) {
    file_map_.erase(snippet_item->Snippet()->GetPath());
  }
  for (auto it = builder_map_.begin(); it != builder_map_.end();) {
    // An id whose snippet goes is unmapped, so GetBuilderSnippet answers false and does not read a
    // destroyed snippet.
    it = it->second == snippet_item->Snippet() && !snippet_item->IsFolder() ? builder_map_.erase(it)
                                                                            : std::next(it);
  }
  // Out of the tree before it is destroyed: a removal may move the focus (from a label being
  // edited), and the command states that follow read the selection.
  if (QTreeWidgetItem* parent = item->parent()) {
    parent->removeChild(item);
  } else {
    takeTopLevelItem(indexOfTopLevelItem(item));
  }
  delete item;
}

bool CSnippetView::DeleteSnippet(CSnippetItem* item) {
  CSnippet* snippet = item->Snippet();
  // Closed without StoreText, unlike in DropItem: what was typed goes with the file.
  if (auto* window = qobject_cast<CHTMLWindow*>(snippet->EditorWindow())) window->CloseFrame();
  std::error_code error;
  // fs::remove is also false when there was no file. In either case the item stays in the tree.
  if (!fs::remove(snippet->GetPath(), error)) return false;
  DropItem(item);
  return true;
}

// Deletes what is in the directory but not the directory itself, which the caller removes next.
// The items go one by one with their files, so after a failure halfway the tree still shows what
// is left.
bool CSnippetView::EmptyFolderOnDisk(CSnippetItem* folder) {
  std::error_code error;
  std::vector<fs::directory_entry> entries;
  for (const auto& entry : fs::directory_iterator(folder->FolderPath(), error)) {
    // Collected first, because removing entries while the directory is being read may upset the
    // iteration.
    entries.push_back(entry);
  }
  for (const auto& entry : entries) {
    std::string name = entry.path().filename().string();
    // is_directory follows links, so without the second test the contents of a linked directory
    // would be deleted.
    if (entry.is_directory(error) && !entry.is_symlink(error)) {
      std::string sub = folder->FolderPath() + name + "/";
      CSnippetItem* child = FindFolder(sub);
      if (child != nullptr) {
        // parent_path only strips the final '/' here: "/p/X/sub/" becomes "/p/X/sub". The
        // directory has to be empty by then.
        if (!EmptyFolderOnDisk(child) || !fs::remove(fs::path(sub).parent_path(), error)) {
          return false;
        }
        // A directory without an item, such as one whose name starts with a dot, is removed whole;
        // remove_all reports failure as -1.
        DropItem(child);
      } else if (fs::remove_all(entry.path(), error) == static_cast<std::uintmax_t>(-1)) {
        return false;
      }
      continue;
    }
    // A symbolic link goes itself; what it names stays where it is.
    if (CSnippetItem* snippet = FindSnippet(entry.path().string());
        snippet != nullptr && !entry.is_symlink(error)) {
      // Goes through DeleteSnippet so that its editor and item disappear together with the file.
      if (!DeleteSnippet(snippet)) return false;
    } else if (!fs::remove(entry.path(), error)) {
      return false;
    }
  }
  return true;
}

// True also when the user answers No, so true does not mean that the folder is gone.
bool CSnippetView::DeleteFolder(CSnippetItem* item, bool ask) {
  // Folders without a directory stop here, before an empty path could reach the file system.
  if (item->FolderPath().empty()) return false;
  std::error_code error;
  bool holds = false;
  for (const auto& entry : fs::directory_iterator(item->FolderPath(), error)) {
    std::string name = entry.path().filename().string();
    // Entries starting with a dot are not shown in the tree and raise no question, but they are
    // deleted with the folder.
    if (!name.empty() && name[0] != '.') holds = true;
  }
  if (holds && ask &&
      ShowMessage(Text(2101).arg(DecodeText(item->FolderPath())), MessageButtons::kYesNo,
                  MessageIcon::kQuestion, window()) != Answer::kYes) {
    return true;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The directory is removed only if it could be emptied, and the item is dropped only if the
  // directory is gone.
  bool removed =
      EmptyFolderOnDisk(item) && fs::remove(fs::path(item->FolderPath()).parent_path(), error);
  QApplication::restoreOverrideCursor();
  if (removed) {
    DropItem(item);
  } else {
    ShowMessage(Text(2100), MessageButtons::kOk, MessageIcon::kError, window());
  }
  return removed;
}

void CSnippetView::DeleteSelection() {
  // Items are looked up again before each step: deleting a folder deletes what it holds.
  std::vector<QPersistentModelIndex> pending;
  for (CSnippetItem* item : SelectedItems()) pending.emplace_back(indexFromItem(item));
  for (const QPersistentModelIndex& index : pending) {
    // Invalid when the item has gone with a folder deleted earlier in this loop, as when a folder
    // and a snippet in it are both selected.
    if (!index.isValid()) continue;
    auto* item = static_cast<CSnippetItem*>(itemFromIndex(index));
    // Tested for each item, because the key path with Ctrl or Shift and the Delete command both
    // arrive here directly.
    if (item == nullptr || !IsInsideMySnippets(item) || item == my_folder_) continue;
    if (item->IsFolder()) {
      DeleteFolder(item, true);
    } else {
      (void)DeleteSnippet(item);
    }
  }
}

void CSnippetView::EditSnippet(CSnippetItem* item) {
  if (item == nullptr || item->IsFolder()) return;
  CSnippet* snippet = item->Snippet();
  // A snippet has at most one editor opened from here: an existing window is brought forward
  // instead.
  if (auto* window = qobject_cast<CHTMLWindow*>(snippet->EditorWindow())) {
    window->ShowAndActivate();
    return;
  }
  if (g_pApp != nullptr) g_pApp->OpenSnippetWindow(snippet);
}

void CSnippetView::InsertIntoHtmlWindow() {
  auto* app = dynamic_cast<CAdminApplication*>(g_pApp);
  if (app == nullptr || app->MainFrame() == nullptr) return;
  auto* window = dynamic_cast<CHTMLWindow*>(app->MainFrame()->GetActiveView());
  std::string text;
  if (window == nullptr || !GetSelectedSnippetsText(text)) return;
  window->InsertText(DecodeText(text));
  // The focus moves from the tree into the editor, so typing goes on behind the inserted text.
  window->Edit()->setFocus();
}

void CSnippetView::CopyToClipboard() {
  std::string text;
  if (!GetSelectedSnippetsText(text)) return;
  QApplication::clipboard()->setText(DecodeText(text));
}

// With refresh the bar follows the selection; without it the call comes from a command and toggles
// the page. No selection, or more than one item, has no page of its own.
void CSnippetView::UpdatePropertiesBar(bool refresh) {
  IMainFrameServices* frame = g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr;
  if (frame == nullptr) return;
  std::vector<CSnippetItem*> items = SelectedItems();
  if (items.size() == 1) {
    CSnippetItem* item = items.front();
    QWidget* page = nullptr;
    QString title;
    // The pages are made when the bar first shows one of them.
    if (item->IsFolder()) {
      // The page is kept and reused for later selections. It stays owned by this view, which is
      // why the destructor asks the frame to remove the pages.
      if (folder_page_ == nullptr) folder_page_ = std::make_unique<CSnippetFolderProperties>();
      folder_page_->SetFolder(item->text(0), item->FolderPath());
      page = folder_page_.get();
      title = Text(63705);
    } else {
      if (snippet_page_ == nullptr) snippet_page_ = std::make_unique<CSnippetProperties>();
      snippet_page_->SetSnippet(item->Snippet());
      page = snippet_page_.get();
      title = Text(63689);
    }
    if (refresh) {
      frame->ShowPropertiesPage(page, title);
    } else {
      frame->TogglePropertiesPage(page, title);
    }
    return;
  }
  if (refresh) {
    frame->ClearPropertiesBar();
  } else {
    frame->ToggleProperties();
  }
}

void CSnippetView::BuildContextMenu(QMenu* menu) {
  std::vector<CSnippetItem*> items = SelectedItems();
  if (items.empty()) return;
  // Asks the command's own state function, so the menu entry and the command cannot disagree.
  auto state = [this](Command id) {
    CommandState s;
    return UpdateCommand(id, s) && s.enabled;
  };
  auto entry = [&](int text, Command id) { AddCommandEntry(*menu, Text(text), id, state(id)); };
  if (!items.front()->IsFolder()) {
    entry(2054, Command::kSnippetEdit);
    menu->addSeparator();
    entry(2053, Command::kEditCopy);
    entry(2056, Command::kEditInsert);
  } else {
    // The two New commands are registered without a state function, so their entries are enabled
    // by where the first selected folder lies.
    bool mine = IsInsideMySnippets(items.front());
    AddCommandEntry(*menu, Text(2052), Command::kEditNewSnippetFolder, mine);
    AddCommandEntry(*menu, Text(2051), Command::kEditNewSnippet, mine);
  }
  entry(2049, Command::kSnippetDelete);
  menu->addSeparator();
  entry(2055, Command::kEditRename);
  menu->addSeparator();
  QAction* properties =
      AddCommandEntry(*menu, LoadString(Str{2050}), Command::kSnippetProperties, true);
  IMainFrameServices* frame = g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr;
  properties->setCheckable(true);
  properties->setChecked(frame != nullptr && frame->IsPropertiesBarVisible());
}

Qt::DropAction CSnippetView::DropEffect(QTreeWidgetItem* target, bool from_tree, bool copy_key,
                                        bool has_text) const {
  auto* folder = static_cast<CSnippetItem*>(target);
  // Only folders in My Snippets take a drop; the builder folders are refused although they have
  // directories.
  if (folder == nullptr || !folder->IsFolder() || !IsInsideMySnippets(folder) ||
      folder->FolderPath().empty()) {
    return Qt::IgnoreAction;
  }
  if (!from_tree) return has_text ? Qt::CopyAction : Qt::IgnoreAction;
  Qt::DropAction effect = Qt::IgnoreAction;
  for (CSnippetItem* item : SelectedItems()) {
    // An item dropped on itself or on the folder it already lies in has nowhere to go.
    if (item == target || item->parent() == target) return Qt::IgnoreAction;
    // No folder goes into itself or anything below it.
    if (item->IsFolder() && IsInside(target, item)) return Qt::IgnoreAction;
    // Without the copy key, the first selected item from My Snippets settles it as a move. An item
    // from elsewhere, or any item with the key held, is noted as a copy and the loop goes on.
    if (IsInsideMySnippets(item) && !copy_key) return Qt::MoveAction;
    effect = Qt::CopyAction;
  }
  return effect;
}

bool CSnippetView::DropSelection(CSnippetItem* target, Qt::DropAction effect) {
  // Asks again with the copy key worked back from the effect, so the selection is tested against
  // the target before anything is changed.
  if (DropEffect(target, true, effect == Qt::CopyAction, false) == Qt::IgnoreAction) {
    ShowMessage(ShellString(shell::kFolderIntoItself), MessageButtons::kOk, MessageIcon::kWarning,
                window());
    return false;
  }
  std::vector<QPersistentModelIndex> pending;
  for (CSnippetItem* item : SelectedItems()) pending.emplace_back(indexFromItem(item));
  // The target is held by index as well, and looked up anew for each item, because moving folders
  // removes and rebuilds parts of the tree.
  QPersistentModelIndex target_index(indexFromItem(target));
  bool done = false;
  for (const QPersistentModelIndex& index : pending) {
    if (!index.isValid() || !target_index.isValid()) continue;
    auto* item = static_cast<CSnippetItem*>(itemFromIndex(index));
    auto* folder = static_cast<CSnippetItem*>(itemFromIndex(target_index));
    // Only what belongs to My Snippets moves; everything else is copied.
    bool move = effect == Qt::MoveAction && IsInsideMySnippets(item);
    if (item->IsFolder()) {
      done = move ? MoveFolder(item, folder) : CopyFolder(item, folder);
      continue;
    }
    // The copy is made from the snippet's text, so what was typed in an open editor has to be
    // stored there first.
    StoreEditor(item->Snippet());
    QString name = MakeUniqueName(folder, item->text(0));
    CSnippetItem* copy =
        CreateSnippet(folder->FolderPath(), Bytes(name), item->Snippet()->GetText());
    done = copy != nullptr;
    // A snippet is moved by copying it and then deleting the original, in this order, so a failed
    // copy loses nothing.
    if (done && move) (void)DeleteSnippet(item);
  }
  if (done && target_index.isValid()) {
    QTreeWidgetItem* folder = itemFromIndex(target_index);
    ClearSelection(false);
    folder->setSelected(true);
    setCurrentItem(folder);
  }
  return done;
}

// Renames the whole directory, so files that the tree does not show move along with it. CopyFolder
// goes through the tree and copies only what is shown.
bool CSnippetView::MoveFolder(CSnippetItem* item, CSnippetItem* target) {
  QString name = MakeUniqueName(target, item->text(0));
  std::string old_path = item->FolderPath();
  for (const auto& [path, snippet_item] : file_map_) {
    // Before the rename for the same reason as in RenameFolder: afterwards the snippets' paths no
    // longer exist.
    if (path.rfind(old_path, 0) == 0) StoreEditor(snippet_item->Snippet());
  }
  std::string from = old_path.substr(0, old_path.size() - 1);
  // Moving "/p/X/a/" into "/p/X/b/" renames "/p/X/a" to "/p/X/b/a", or to "/p/X/b/a1" if b already
  // has an item called a.
  std::string to = target->FolderPath() + Bytes(name);
  RenameResult result = RenameNoReplace(from, to);
  if (result != RenameResult::kOk) {
    ShowFolderError(static_cast<int>(result), to);
    return false;
  }
  rebuilding_ = true;
  DropItem(item);
  LoadFolder(target, name, to + "/");
  rebuilding_ = false;
  return true;
}

// Works from the items and not from the disk, so built-in folders without a directory can be
// copied into My Snippets too.
bool CSnippetView::CopyFolder(CSnippetItem* item, CSnippetItem* target) {
  QString name = MakeUniqueName(target, item->text(0));
  std::string path = target->FolderPath() + Bytes(name);
  std::error_code error;
  if (fs::exists(fs::symlink_status(path, error)) || !fs::create_directory(path, error)) {
    ShowMessage(Text(2098).arg(DecodeText(path)), MessageButtons::kOk, MessageIcon::kError,
                window());
    return false;
  }
  // Registered before its children are copied, because CreateSnippet finds the folder by its path.
  CSnippetItem* copy = InsertFolder(target, name, path + "/");
  // The children are taken first: the copy may lie below the original's parent.
  std::vector<CSnippetItem*> children;
  children.reserve(item->childCount());
  for (int i = 0; i < item->childCount(); ++i) {
    children.push_back(static_cast<CSnippetItem*>(item->child(i)));
  }
  bool ok = true;
  for (CSnippetItem* child : children) {
    if (child->IsFolder()) {
      // The call stands to the left of ok, so the remaining children are still copied after one
      // has failed, and the failure is remembered.
      ok = CopyFolder(child, copy) && ok;
    } else {
      StoreEditor(child->Snippet());
      ok = CreateSnippet(copy->FolderPath(), child->Snippet()->GetName(),
                         child->Snippet()->GetText()) != nullptr &&
           ok;
    }
  }
  return ok;
}

bool CSnippetView::DropText(CSnippetItem* target, const std::string& text) {
  if (DropEffect(target, false, false, true) == Qt::IgnoreAction) return false;
  QString name = MakeUniqueName(target, QString());
  CSnippetItem* item =
      // Cut between two characters, never inside one.
      CreateSnippet(target->FolderPath(), Bytes(name), std::string(FitText(text, kMaxDroppedText)));
  if (item == nullptr) return false;
  ClearSelection(false);
  item->setSelected(true);
  setCurrentItem(item);
  // The snippet is on disk already under a default name; editing its label only offers to rename
  // it, and Escape keeps it.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  editItem(item, 0);
  return true;
}

QMimeData* CSnippetView::SelectionMimeData() const {
  auto* data = new QMimeData;
  std::string text;
  bool snippets = false;
  for (CSnippetItem* item : SelectedItems()) {
    if (item->IsFolder()) continue;
    snippets = true;
    text += item->Snippet()->GetText();
  }
  // A drag of folders alone carries no text, so a target that takes only text is offered nothing.
  if (snippets) data->setText(DecodeText(text));
  // The view's address serves as a mark and is only compared, never used as a pointer. A drag from
  // another tree has a different one and counts as foreign.
  data->setData(kTreeDragFormat, QByteArray::number(reinterpret_cast<quintptr>(this)));
  return data;
}

void CSnippetView::StartDrag(QTreeWidgetItem* item) {
  auto* snippet_item = static_cast<CSnippetItem*>(item);
  if (snippet_item == nullptr || snippet_item->parent() == nullptr) return;  // top folders stay
  dragging_ = true;
  auto* drag = new QDrag(this);
  drag->setMimeData(SelectionMimeData());
  drag->setPixmap(item->icon(0).pixmap(16, 16));
  // exec() returns once the drag has ended. Its result is not needed, since DropSelection has by
  // then moved or copied the items.
  drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
  dragging_ = false;
}

CSnippetItem* CSnippetView::ItemAtPoint(QPoint point) const {
  return static_cast<CSnippetItem*>(itemAt(point));
}

namespace {

bool FromThisTree(const QMimeData* data, const CSnippetView* view) {
  return data->hasFormat(kTreeDragFormat) &&
         data->data(kTreeDragFormat) == QByteArray::number(reinterpret_cast<quintptr>(view));
}

}  // namespace

// Accepts anything that might be dropped somewhere in the tree; whether the folder under the
// pointer takes it is decided in dragMoveEvent.
void CSnippetView::dragEnterEvent(QDragEnterEvent* event) {
  if (FromThisTree(event->mimeData(), this) || event->mimeData()->hasText()) {
    event->accept();
    return;
  }
  event->ignore();
}

void CSnippetView::dragMoveEvent(QDragMoveEvent* event) {
  CSnippetItem* target = ItemAtPoint(event->position().toPoint());
  bool copy_key = event->modifiers() & Qt::ControlModifier;
  Qt::DropAction effect = DropEffect(target, FromThisTree(event->mimeData(), this), copy_key,
                                     event->mimeData()->hasText());
  if (drop_highlight_ != nullptr && drop_highlight_ != target) {
    drop_highlight_->setBackground(0, QBrush());
  }
  drop_highlight_ = nullptr;
  if (effect == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  drop_highlight_ = target;
  // The target is not null here, because DropEffect answers IgnoreAction for null.
  target->setBackground(0, palette().highlight().color().lighter(160));
  event->setDropAction(effect);
  event->accept();
}

void CSnippetView::dragLeaveEvent(QDragLeaveEvent* event) {
  if (drop_highlight_ != nullptr) drop_highlight_->setBackground(0, QBrush());
  drop_highlight_ = nullptr;
  CTreeCtrlEx::dragLeaveEvent(event);
}

void CSnippetView::dropEvent(QDropEvent* event) {
  // Cleared before the drop is carried out, because a move can destroy the highlighted item.
  if (drop_highlight_ != nullptr) drop_highlight_->setBackground(0, QBrush());
  drop_highlight_ = nullptr;
  CSnippetItem* target = ItemAtPoint(event->position().toPoint());
  if (target == nullptr || !target->IsFolder()) {
    event->ignore();
    return;
  }
  bool from_tree = FromThisTree(event->mimeData(), this);
  bool copy_key = event->modifiers() & Qt::ControlModifier;
  // Worked out anew at the moment of the drop, since the copy key may have changed after the last
  // move of the pointer.
  Qt::DropAction effect = DropEffect(target, from_tree, copy_key, event->mimeData()->hasText());
  if (effect == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  bool done = from_tree ? DropSelection(target, effect)
                        : DropText(target, Bytes(event->mimeData()->text()));
  if (!done) {
    event->ignore();
    return;
  }
  // A move has been carried out here already; the source deletes nothing.
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void CSnippetView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && !editing_) {
    CommandState state;
    if (UpdateCommand(Command::kSnippetDelete, state) && state.enabled) {
      // Ctrl or Shift skips the question that the command asks. DeleteFolder still asks before it
      // deletes a folder with visible contents.
      if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        DeleteSelection();
      } else {
        RunCommand(Command::kSnippetDelete);
      }
    }
    // Accepted even when nothing can be deleted, so the base class does not act on the key.
    event->accept();
    return;
  }
  CTreeCtrlEx::keyPressEvent(event);
}

void CSnippetView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base class handles the click first. What is inserted is then the text of the whole
  // selection, not just that of the item clicked.
  CTreeCtrlEx::mouseDoubleClickEvent(event);
  CSnippetItem* item = ItemAtPoint(event->position().toPoint());
  if (item != nullptr && !item->IsFolder()) InsertIntoHtmlWindow();
}

// Returns 1 for a message handled here and 0 for any other. The deletion runs as a command, so it
// asks first.
long CSnippetView::HandleMessage(const WindowMessage& message) {
  switch (message.id) {
    case Msg::kDeleteSelection:
      RunCommand(Command::kSnippetDelete);
      return 1;
    case Msg::kRenameItem:
      RenameSelected();
      return 1;
    case Msg::kShowProperties:
      UpdatePropertiesBar(false);
      return 1;
    default:
      return 0;
  }
}

}  // namespace velmo
