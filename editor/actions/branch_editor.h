#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "editor/actions/action_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmo {

class CPageText;
class TBranchSpecification;
class TQueryDocument;

// The prefix that stands for the directory of the branching file.
inline constexpr const char* kSameDirectoryPrefix = "<@CGIPATH><@APPFILEPATH>";

// The file name of a path, split at its last separator ('\' or '/'); false unless both parts are
// non-empty and the separator is not the first character.
bool SplitBranchPath(const QString& path, QString* dir, QString* name);
// The server directory prefix that 'dnam' holds in front of the file's name: the same-directory
// prefix, another prefix, or none (false) when 'dnam' does not end with the name.
bool ExtractServerDir(const QString& server_path, const QString& file_path, QString* prefix);

// How a target file opened.
enum class TargetOpen { kOpened, kMissing, kRunOnly, kUnknownFormat };
// Loads an application file read-only; no run-only file.
std::unique_ptr<TQueryDocument> OpenTargetFile(const QString& path, TargetOpen* result);

// Branch: the file to branch to, the action in it, the server path, and whether to return.
class CBranchActionWindow : public CActionWindow {
  Q_OBJECT

 public:
  CBranchActionWindow();
  ~CBranchActionWindow() override;
  void OnInitialUpdate() override;
  void OnActivateView(bool activate) override;
  void SetAction(CActionItem* item) override;
  void SaveAction() override;
  void RefreshFromAction() override { LoadDestination(); }
  bool GetSearchStart(CActionMatch& match, bool from_top) override;
  void SelectMatch(const CActionMatch& match) override;
  void ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                    const QString& replacement) override;

  void LoadDestination();
  void RefreshFileList();

  QComboBox* FileList() const { return file_list_; }
  QTreeWidget* Tree() const { return tree_; }
  QRadioButton* SameButton() const { return same_; }
  QRadioButton* OtherButton() const { return other_; }
  QLineEdit* PrefixEdit() const;
  // The name the tree shows as chosen: the selected valid item's, else the remembered one; an
  // action of this file by its name now.
  QString GetDestinationName() const;
  std::string DestinationBytes() const;
  bool SelectDestination(const QString& name);

 private:
  TBranchSpecification* Spec() const;
  QString ThisFilePath() const;
  bool IsThisFile(const QString& path) const;
  QString FilePathAt(int index) const;
  QString SelectedFilePath() const;
  QString TargetFilePath() const;
  bool IsInProject(const QString& path) const;
  QString FindProjectFileByName(const QString& path) const;
  int FindFileIndex(const QString& path) const;
  void SelectCurrentFileEntry();
  QString ServerPath() const;
  void FillFileList();
  void FillDestinationTree();
  bool CanOpenFile(QString& path, bool ask);
  std::unique_ptr<TQueryDocument> OpenTargetDocument(QString& path, bool ask);
  void UpdateServerPathControls();
  void OnFileChosen();
  QString ChooseFile();
  bool IsValidDestination(const QTreeWidgetItem* item) const;
  QTreeWidgetItem* FindItem(const QString& name) const;
  std::string RowNameBytes(const QTreeWidgetItem* row) const;
  // The prefix of the action's 'dnam' that "Other:" shows; empty for none or the same directory.
  QString OtherServerPrefix(const TBranchSpecification& spec) const;
  // The file list and the server-path controls show what the action's 'fnam' and 'dnam' show.
  bool ShowsStoredServerPath(const TBranchSpecification& spec) const;

  QComboBox* file_list_;
  QTreeWidget* tree_;
  QRadioButton* same_;
  QRadioButton* other_;
  CPageText* prefix_;
  QCheckBox* return_;
  QString current_path_;
  std::string destination_;
  std::string remembered_;
  QStringList other_files_;
  int project_count_ = 0;
  bool prompts_ = true;
  bool refreshing_ = false;
  bool filling_ = false;
};

}  // namespace velmo
