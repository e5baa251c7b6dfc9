#pragma once

#include <QPointer>
#include <QString>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/common/snippet.h"
#include "editor/controls/drag_tree_ctrl.h"
#include "editor/framework/command_target.h"
#include "editor/framework/messages.h"

class QMenu;
class QMimeData;

namespace velmo {

class CSnippetFolderProperties;
class CSnippetProperties;

// One item of the snippet tree: a folder (with the path of its directory, ending in '/', or none
// for the built-in folders) or a snippet, which the item owns.
class CSnippetItem : public QTreeWidgetItem {
 public:
  static CSnippetItem* Folder(const QString& label, std::string path);
  static CSnippetItem* ForSnippet(std::unique_ptr<CSnippet> snippet);
  ~CSnippetItem() override;
  // A snippet's tip is the start of its text as it is now.
  QVariant data(int column, int role) const override;

  bool IsFolder() const { return snippet_ == nullptr; }
  CSnippet* Snippet() const { return snippet_.get(); }
  std::unique_ptr<CSnippet> TakeSnippet() { return std::move(snippet_); }
  // The folder's directory, ending in '/'; empty for folders without one.
  const std::string& FolderPath() const { return path_; }

 private:
  CSnippetItem() = default;
  std::unique_ptr<CSnippet> snippet_;
  std::string path_;
};

// The snippet library on the workspace bar's Snippets tab. Five folders: the column snippets of
// the action being edited, the user's own snippets (files below the profile's "My Snippets", any
// depth), the built-in snippets, the builders' snippets (files the user may edit, written from the
// built-in texts when missing) and a snippet for every configuration variable.
//
// Only My Snippets changes, and Builder Snippets can be edited. Every change is made on disk
// first and the tree follows. Names never leave their folder, and no file or folder is ever
// replaced by a rename, a copy or a new snippet: a name that is taken is refused.
class CSnippetView : public CTreeCtrlEx, public CCommandTarget, public CMessageTarget {
  Q_OBJECT

 public:
  // The library lives below the profile directory (the user's, unless a test gives another).
  explicit CSnippetView(QWidget* parent = nullptr, std::filesystem::path profile = {});
  ~CSnippetView() override;

  std::string MySnippetsPath() const;

  CSnippetItem* ColumnSnippetsFolder() const { return column_folder_; }
  CSnippetItem* MySnippetsFolder() const { return my_folder_; }
  // The built-in folders, filled on the way.
  CSnippetItem* StandardSnippetsFolder();
  CSnippetItem* BuilderSnippetsFolder() const { return builder_folder_; }
  CSnippetItem* ConfigurationFolder();

  // The builders' text of a snippet id, with bare CR line ends; false when there is none.
  bool GetBuilderSnippet(int id, std::string& text) const;
  // The column snippets of the action an HTML window shows; names as given, in order.
  void SetColumnSnippets(const std::vector<std::string>& names);
  void ClearColumnSnippets();

  // Makes a file snippet in the folder; null (after a message) when the file cannot be written or
  // a file of that name exists.
  CSnippetItem* CreateSnippet(const std::string& folder_path, std::string name,
                              const std::string& text);
  // A name not yet used in the folder: "Untitled" for an empty one, then with 1, 2, ... appended.
  QString MakeUniqueName(QTreeWidgetItem* folder, QString name) const;
  bool IsNameAvailable(QTreeWidgetItem* folder, const QString& name) const;
  // The texts of the selected snippets in the order the tree shows them; false for none.
  bool GetSelectedSnippetsText(std::string& text) const;
  void EditSnippet(CSnippetItem* item);
  void UpdatePropertiesBar(bool refresh);
  void BuildContextMenu(QMenu* menu);
  // Deletes the selected snippets and folders (folders with what they hold, after asking).
  void DeleteSelection();

  // The commands, as the menus and keys run them.
  void NewSnippet();
  void NewFolder();
  void RenameSelected();
  void InsertIntoHtmlWindow();
  void CopyToClipboard();

  // Dropping: the effect a drop on the item would have, and the drop itself. from_tree means the
  // selection of this tree is dragged; otherwise text is.
  Qt::DropAction DropEffect(QTreeWidgetItem* target, bool from_tree, bool copy_key,
                            bool has_text) const;
  bool DropSelection(CSnippetItem* target, Qt::DropAction effect);
  bool DropText(CSnippetItem* target, const std::string& text);
  // What a drag of the selection carries: the snippets' text, and a mark that it comes from here.
  QMimeData* SelectionMimeData() const;

  // Label editing: whether the item's label may be edited, and the end of an edit (the label
  // is never taken as typed: renaming makes the item again).
  bool CanEditLabel(QTreeWidgetItem* item) const;
  void BeginLabelEdit(QTreeWidgetItem* item);
  void EndLabelEdit(QTreeWidgetItem* item, const QString& text);
  bool IsEditingLabel() const { return editing_; }

  static bool IsInside(const QTreeWidgetItem* item, const QTreeWidgetItem* folder);
  bool IsInsideMySnippets(const QTreeWidgetItem* item) const;
  CSnippetItem* FindFolder(const std::string& path) const;
  CSnippetItem* FindSnippet(const std::string& path) const;
  CSnippetItem* FolderOfItem(QTreeWidgetItem* item) const;
  std::vector<CSnippetItem*> SelectedItems() const;

  long HandleMessage(const WindowMessage& message) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Build();
  void AddCommands();
  void ConvertPreviousSnippets();
  // Standard Snippets and Configuration Variables hold only built-in texts: they are filled once,
  // when the tree is first shown or either folder is asked for.
  void FillLibrary();
  void BuildStandardSnippets();
  void BuildBuilderSnippets();
  void BuildConfigurationVariables();
  CSnippetItem* InsertFolder(QTreeWidgetItem* parent, const QString& label,
                             const std::string& path);
  CSnippetItem* InsertSnippet(QTreeWidgetItem* parent, std::unique_ptr<CSnippet> snippet);
  // Loads a directory and everything below it as a folder item under the parent.
  CSnippetItem* LoadFolder(QTreeWidgetItem* parent, const QString& label, const std::string& path);
  // Deletes an item and what it holds from the tree and the maps (never from the disk).
  void DropItem(QTreeWidgetItem* item);
  bool DeleteSnippet(CSnippetItem* item);
  bool DeleteFolder(CSnippetItem* item, bool ask);
  bool EmptyFolderOnDisk(CSnippetItem* folder);
  void RenameSnippet(CSnippetItem* item, const QString& name);
  void RenameFolder(CSnippetItem* item, const QString& name);
  bool MoveFolder(CSnippetItem* item, CSnippetItem* target);
  bool CopyFolder(CSnippetItem* item, CSnippetItem* target);
  void ShowFolderError(int error, const std::string& path);
  // Writes what an open editor of the snippet holds, so that nothing typed is lost.
  static void StoreEditor(CSnippet* snippet);
  void StartDrag(QTreeWidgetItem* item);
  CSnippetItem* ItemAtPoint(QPoint point) const;
  void ExpandWithAncestors(QTreeWidgetItem* item);

  std::filesystem::path profile_;
  std::map<std::string, CSnippetItem*> folder_map_;
  std::map<std::string, CSnippetItem*> file_map_;
  std::map<int, CSnippetItem*> folder_ids_;
  std::map<int, CSnippet*> builder_map_;
  CSnippetItem* column_folder_ = nullptr;
  CSnippetItem* my_folder_ = nullptr;
  CSnippetItem* standard_folder_ = nullptr;
  CSnippetItem* builder_folder_ = nullptr;
  CSnippetItem* config_folder_ = nullptr;
  QString old_label_;
  bool editing_ = false;
  bool rebuilding_ = false;
  bool library_filled_ = false;
  bool dragging_ = false;
  QTreeWidgetItem* drop_highlight_ = nullptr;
  std::unique_ptr<CSnippetProperties> snippet_page_;
  std::unique_ptr<CSnippetFolderProperties> folder_page_;
};

}  // namespace velmo
