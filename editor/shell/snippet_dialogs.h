#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <map>
#include <string>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmo {

class CSnippet;
class CSnippetView;

// New Snippet: a name and the My Snippets folder to make the snippet in. The name never holds a
// character that a file name may not (typing one beeps and is undone), and OK is refused while
// the chosen folder has an item of that name.
class CNewSnippetDialog : public QDialog {
  Q_OBJECT

 public:
  // initial_folder: the folder (ending in '/') selected at first; the name then starts as a
  // name not yet used there.
  CNewSnippetDialog(CSnippetView* tree, const std::string& initial_folder,
                    QWidget* parent = nullptr);

  const std::string& GetFolderPath() const { return folder_path_; }
  QString Name() const;
  QLineEdit* NameEdit() const { return name_edit_; }

  void accept() override;

 private:
  void FillFolders();
  void AddFolder(QTreeWidgetItem* parent, const std::string& path);
  void NameChanged(const QString& text);

  CSnippetView* tree_;
  QLineEdit* name_edit_;
  QTreeWidget* folders_;
  QString accepted_name_;
  std::string folder_path_;
  std::map<QTreeWidgetItem*, std::string> paths_;
};

// The Properties bar's page of a snippet: name, size of its text and location.
class CSnippetProperties : public QWidget {
  Q_OBJECT

 public:
  explicit CSnippetProperties(QWidget* parent = nullptr);
  void SetSnippet(const CSnippet* snippet);
  QString NameText() const;
  QString LocationText() const;

 private:
  QLabel* name_;
  QLabel* size_;
  QLabel* location_;
};

// The page of a snippet folder: name and location.
class CSnippetFolderProperties : public QWidget {
  Q_OBJECT

 public:
  explicit CSnippetFolderProperties(QWidget* parent = nullptr);
  // An empty path shows "Built In".
  void SetFolder(const QString& label, const std::string& path);
  QString NameText() const;
  QString LocationText() const;

 private:
  QLabel* name_;
  QLabel* location_;
};

}  // namespace velmo
