#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "core/status.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/file_property_pages.h"
#include "editor/controls/drag_tree_ctrl.h"
#include "editor/framework/command_target.h"
#include "editor/framework/messages.h"

class QMenu;

namespace velmo {

class TQueryDocument;

// One application file of the project.
class CProjectItem {
 public:
  CProjectItem(QString name, QString path);
  ~CProjectItem();

  const QString& Name() const { return name_; }
  const QString& Path() const { return path_; }

  // The file's own document while a window shows it, else the copy loaded for its properties.
  TQueryDocument* GetDocument() const;
  // The copy loaded to show and edit the properties of a file that no window shows.
  TQueryDocument* LoadedDocument() const { return loaded_.get(); }
  void SetLoadedDocument(std::unique_ptr<TQueryDocument> document);
  std::unique_ptr<TQueryDocument> TakeLoadedDocument();
  // True when the loaded copy's properties differ from the file's.
  bool LoadedDocumentEdited() const;
  void MarkLoadedDocumentSaved();

  CWinQueryDocument* Window() const { return window_; }
  void SetWindow(CWinQueryDocument* window) { window_ = window; }

  QTreeWidgetItem* TreeItem() const { return tree_item_; }
  void SetTreeItem(QTreeWidgetItem* item) { tree_item_ = item; }

 private:
  struct Properties;
  QString name_;
  QString path_;
  std::unique_ptr<TQueryDocument> loaded_;
  std::unique_ptr<Properties> loaded_as_;  // the loaded copy's properties as read from the file
  QPointer<CWinQueryDocument> window_;     // forgotten when the file's window closes
  QTreeWidgetItem* tree_item_ = nullptr;
};

// The project tree on the workspace bar's Project tab: one project at a time, kept in a project
// file (".vep"), one item for the project and one for each of its application files, sorted by
// name while the project keeps its own order. It opens its files, shows their properties even
// while they are closed, and hands its files to Find and Replace and to the Branch editor.
class CProjectView : public CDragTreeCtrl, public CCommandTarget, public CMessageTarget {
  Q_OBJECT

 public:
  explicit CProjectView(QWidget* parent = nullptr);
  ~CProjectView() override;

  bool IsOpen() const { return !name_.isEmpty(); }
  // The project file; it stays set after the project is closed.
  const QString& PathName() const { return path_; }
  const std::vector<std::unique_ptr<CProjectItem>>& Items() const { return items_; }
  bool IsModified() const { return modified_; }
  // True while the tree has the application open one of its files.
  bool IsOpeningFile() const { return opening_file_; }

  // File > New Project, File > Open Project; false when cancelled or failed.
  bool NewProject();
  bool OpenProjectDialog();
  // Opens a project file (a project that is open is closed first); a failure is reported.
  bool ReadProject(const QString& path);
  // Writes what changed; false when the user cancels or the project file cannot be written (the
  // failure is reported and the project stays modified).
  bool SaveProject();
  // File > Save Project: writes without asking; the next save asks again only after a write.
  bool SaveProjectNow();
  // False when the user cancels the save question or the save fails; the project then stays open.
  bool CloseProject();
  // Writes the project file as the project stands, modified or not; a failure is reported.
  bool WriteProjectFile();

  void AddFilesDialog();
  // Adds one file, after asking unless told not to; window is the file's open document, if any.
  void AddFile(const QString& path, CWinQueryDocument* window, bool no_question);
  void OpenSelectedFiles();
  // Asks, then removes the selected files; 0 when removed, -1 otherwise.
  long RemoveSelectedFiles();
  // A window that shows the file at the path opened (or null: closed).
  void SetItemWindow(const QString& path, CWinQueryDocument* window);

  // The document whose properties the Properties bar shows for the item: the open file's, or a
  // copy loaded from the file; null for a file that cannot be loaded whole.
  TQueryDocument* PropertiesDocument(CProjectItem* item);

  void UpdatePropertiesBar();
  void OnProperties();
  void BuildContextMenu(QMenu* menu);
  bool IsSingleFileSelected() const;
  CProjectItem* ItemOf(QTreeWidgetItem* item) const;
  QTreeWidgetItem* RootItem() const { return root_; }

  long HandleMessage(const WindowMessage& message) override;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void AddCommands();
  // Writes the project file as the project stands, without a word to the user.
  Status WriteProjectText() const;
  void InsertRoot();
  void InsertFileItem(CProjectItem* item);
  // Appends the item when no item has its name; false (the item dropped) otherwise. Reading
  // keeps every entry of the file, names held twice included, so that a save keeps them all.
  bool AppendItem(std::unique_ptr<CProjectItem> item, bool reading = false);
  void RemoveItem(CProjectItem* item);
  void ExpandRoot();
  // Fills the file pages for the single selected file; false when there is nothing to show.
  bool FillFilePages();
  bool LoadItemDocument(CProjectItem* item);
  std::vector<CProjectItem*> SelectedFileItems() const;

  QString name_;
  QString path_;
  std::vector<std::unique_ptr<CProjectItem>> items_;
  QTreeWidgetItem* root_ = nullptr;
  unsigned name_counter_ = 1;
  bool modified_ = false;
  bool ask_before_saving_ = true;
  bool opening_file_ = false;
  // The file pages, made when a file's properties are first shown.
  std::unique_ptr<IFilePropertyPages> pages_;
};

}  // namespace velmo
