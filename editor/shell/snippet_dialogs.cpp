/*
 * Lets the user choose a name and a folder for a new snippet, and shows the properties of snippets
 * and snippet folders as selectable, read-only text. The dialog reads the folder tree from disk
 * once, on construction, and remembers the path behind each tree item. Typed names are filtered on
 * every edit, but whether a name is free in the chosen folder is settled by the snippet tree only
 * when OK is pressed. Folder paths end in a slash throughout.
 */
#include "editor/shell/snippet_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "editor/common/snippet.h"
#include "editor/framework/pictures.h"
#include "editor/framework/strings.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"
#include "editor/shell/builtin_snippets.h"
#include "editor/shell/snippet_view.h"

namespace velmo {
namespace {

// Counted in QString's UTF-16 units, so a character outside the basic plane uses up two.
constexpr int kMaxName = 255;
// One of these anywhere refuses the whole edit. Both slashes are among them, which keeps a typed
// name to a single path component.
const QString kRefused = QStringLiteral(":/\\~*<>");

QString Text(int id) { return LoadString(Str{id}); }

QLabel* ReadOnlyText(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setWordWrap(true);
  return label;
}

}  // namespace

CNewSnippetDialog::CNewSnippetDialog(CSnippetView* tree, const std::string& initial_folder,
                                     QWidget* parent)
    : QDialog(parent),
      tree_(tree),
      name_edit_(new QLineEdit(this)),
      folders_(new QTreeWidget(this)),
      folder_path_(initial_folder) {
  // The texts have to be in the string table before the first Text call below.
  AddSnippetStrings();
  setWindowTitle(Text(409));
  auto* layout = new QVBoxLayout(this);
  auto* name_label = new QLabel(Text(4098), this);
  name_label->setBuddy(name_edit_);
  layout->addWidget(name_label);
  layout->addWidget(name_edit_);
  auto* folder_label = new QLabel(Text(4099), this);
  folder_label->setBuddy(folders_);
  layout->addWidget(folder_label);
  layout->addWidget(folders_, 1);
  folders_->header()->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(320, 360);

  // Without a tree or a matching folder the name starts empty.
  if (!initial_folder.empty() && tree_ != nullptr) {
    if (CSnippetItem* folder = tree_->FindFolder(initial_folder)) {
      accepted_name_ = tree_->MakeUniqueName(folder, QString());
    }
  }
  name_edit_->setText(accepted_name_);
  // The proposed name is selected, so that typing replaces it.
  name_edit_->selectAll();
  // textEdited reports only the user's edits, so the setText calls here and in NameChanged do not
  // call NameChanged again.
  connect(name_edit_, &QLineEdit::textEdited, this, &CNewSnippetDialog::NameChanged);
  FillFolders();
}

void CNewSnippetDialog::FillFolders() {
  if (tree_ == nullptr) return;
  std::string root = tree_->MySnippetsPath();
  auto* top = new QTreeWidgetItem(QStringList{Text(2066)});
  top->setIcon(0, LoadIcon(Icon::kTreeFolder));
  folders_->addTopLevelItem(top);
  paths_[top] = root;
  AddFolder(top, root);
  folders_->expandAll();
  // The comparison is by exact text, so the initial folder is preselected only when it is spelled
  // as built here, closing slash included.
  for (const auto& [item, path] : paths_) {
    if (path == folder_path_) folders_->setCurrentItem(item);
  }
}

void CNewSnippetDialog::AddFolder(QTreeWidgetItem* parent, const std::string& path) {
  std::error_code error;
  // With the error code passed in, a folder that cannot be opened gives an empty range and simply
  // shows no subfolders.
  for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
    std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // Links are left out, so one that points back to a parent cannot make the recursion endless.
    if (!entry.is_directory(error) || entry.is_symlink(error)) continue;
    auto* item = new QTreeWidgetItem(parent, QStringList{DecodeText(name)});
    item->setIcon(0, LoadIcon(Icon::kTreeFolder));
    // The name's raw bytes go into the path and only the label is decoded. "/s/" and "html" give
    // "/s/html/", ready for the next level.
    std::string sub = path + name + "/";
    paths_[item] = sub;
    AddFolder(item, sub);
  }
}

void CNewSnippetDialog::NameChanged(const QString& text) {
  bool refused =
      std::any_of(text.begin(), text.end(), [](QChar c) { return kRefused.contains(c); });
  if (refused || text.size() > kMaxName) {
    QApplication::beep();
    // Moves the caret back by as much as the text grew: with "ab" accepted and "a:b" typed, the
    // caret goes from 2 to 1, where it stood before the colon.
    int caret =
        name_edit_->cursorPosition() - static_cast<int>(text.size() - accepted_name_.size());
    name_edit_->setText(accepted_name_);
    // The proposed name is selected, so that typing replaces it.
    name_edit_->selectAll();
    name_edit_->setCursorPosition(std::max(0, caret));
    return;
  }
  accepted_name_ = text;
}

// The proposed name does not pass through NameChanged, so the length limit is applied here as
// well.
QString CNewSnippetDialog::Name() const { return name_edit_->text().left(kMaxName); }

void CNewSnippetDialog::accept() {
  // With no current item the folder given to the constructor stays in force.
  if (QTreeWidgetItem* chosen = folders_->currentItem()) folder_path_ = paths_[chosen];
  CSnippetItem* folder = tree_ != nullptr ? tree_->FindFolder(folder_path_) : nullptr;
  // The null test comes first because IsNameAvailable is given the folder. On refusal
  // QDialog::accept is not reached, so the dialog stays open with the entries kept.
  if (folder == nullptr || !tree_->IsNameAvailable(folder, Name())) {
    ShowMessage(Text(2096), MessageButtons::kOk, MessageIcon::kWarning, this);
    name_edit_->setFocus();
    return;
  }
  QDialog::accept();
}

CSnippetProperties::CSnippetProperties(QWidget* parent)
    : QWidget(parent),
      name_(ReadOnlyText(this)),
      size_(ReadOnlyText(this)),
      location_(ReadOnlyText(this)) {
  AddSnippetStrings();
  setWindowTitle(Text(4100));
  auto* layout = new QFormLayout(this);
  layout->addRow(Text(4101), name_);
  auto* size_row = new QHBoxLayout;
  size_row->addWidget(size_);
  size_row->addWidget(new QLabel(Text(4106), this));
  size_row->addStretch(1);
  layout->addRow(Text(4105), size_row);
  layout->addRow(Text(4102), location_);
}

void CSnippetProperties::SetSnippet(const CSnippet* snippet) {
  // A null snippet leaves the texts of the previous one showing.
  if (snippet == nullptr) return;
  name_->setText(DecodeText(snippet->GetName()));
  size_->setText(QString::number(snippet->GetText().size()));
  // An empty path means there is no location to show, so a fixed text takes its place.
  location_->setText(snippet->GetPath().empty() ? Text(2103) : DecodeText(snippet->GetPath()));
}

QString CSnippetProperties::NameText() const { return name_->text(); }
QString CSnippetProperties::LocationText() const { return location_->text(); }

CSnippetFolderProperties::CSnippetFolderProperties(QWidget* parent)
    : QWidget(parent), name_(ReadOnlyText(this)), location_(ReadOnlyText(this)) {
  AddSnippetStrings();
  setWindowTitle(Text(4100));
  auto* layout = new QFormLayout(this);
  layout->addRow(Text(4101), name_);
  layout->addRow(Text(4102), location_);
}

// The label arrives ready for display, while the path is still encoded and is decoded here.
void CSnippetFolderProperties::SetFolder(const QString& label, const std::string& path) {
  name_->setText(label);
  location_->setText(path.empty() ? Text(2103) : DecodeText(path));
}

QString CSnippetFolderProperties::NameText() const { return name_->text(); }
QString CSnippetFolderProperties::LocationText() const { return location_->text(); }

}  // namespace velmo
