#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/appfile/action_tree_model.h"
#include "editor/framework/document.h"
#include "model/query_document.h"

namespace velmo {

class TQueryDocument;

// The document of one application file: it owns the file in memory (the model) and the action
// tree that the windows edit, opens and saves the file, refuses run-only files, converts files of
// the previous version after asking, writes run-only copies, keeps the title with its modified
// mark and notices when another program changed the file.
//
// Saving hands the tree to the model and writes the whole file beside the old one before
// replacing it, so a failed save leaves the file on disk whole and the document modified.
class CWinQueryDocument : public CDocument {
  Q_OBJECT

 public:
  CWinQueryDocument();
  ~CWinQueryDocument() override;

  bool OnNewDocument() override;
  bool OnOpenDocument(const QString& path) override;
  bool OnSaveDocument(const QString& path) override;
  bool SaveModified() override;
  // Adds " *" while modified; after a conversion the path is dropped and the title cleaned.
  void SetTitle(const QString& title) override;
  void SetModifiedFlag(bool modified = true) override;
  // Marks the ancestors of the current action as changed when setting.
  void SetModified(bool modified);
  QString GetPlainTitle() const { return plain_title_; }
  QString SuggestedFileName() const override { return plain_title_; }

  TQueryDocument* GetQueryDocument() const { return model_.get(); }
  CActionTreeModel& Tree() { return tree_; }

  // File > Save As Run-Only: asks for a path and writes a run-only copy there. Path, title and
  // modified mark stay.
  void OnFileSaveAsRunOnly();
  // Writes a run-only copy; false (after the message) when it could not be written.
  bool SaveRunOnly(const QString& path);
  // Edit > Preferences from a window of this file: after OK, every open editor of its actions
  // is told that the preferences changed.
  void OnEditPreferences();

  // The action that the Attributes commands apply to, and their states by its kind.
  CActionItem* CurrentAction() const { return current_; }
  void SetCurrentAction(CActionItem* item);
  struct CommandStates {
    bool results = false, no_results = false, error = false, push = false, builder = false,
         data_source = false;
  };
  // The states an action of the kind gives the commands while it is current.
  static CommandStates StatesOfKind(int kind);
  const CommandStates& States() const { return states_; }
  void TogglePush();
  // Brings the current action's HTML window of the kind forward, or opens one.
  void ShowResultsHTML() { ShowHTML(kHtmlResults); }
  void ShowHTML(int html_kind);
  // Every distinct, non-empty variable name that the file's Assign actions assign.
  std::vector<std::string> GetAssignedNames() const;
  void SetActionFlags(uint16_t bits);
  void ClearActionFlags(uint16_t bits);
  // Tells the views that an action's row shows something new (its attributes, its texts).
  void NotifyItemChanged(CActionItem* item) { emit itemChanged(item); }

  // Changes on disk. CheckFileOnDisk runs on every activation of the file's window: a change
  // that was not asked about yet asks once whether to reload.
  void RecordFileTime(const QString& path);
  bool IsModifiedOnDisk(QString& path) const;
  void CheckFileOnDisk();
  // Reopens the file; the tree is rebuilt only when the new load succeeded.
  bool Reload();
  bool IsRunOnlyRefused() const { return run_only_refused_; }
  QString GetFileTimeText() const;

  const std::string& GetFormText() const { return form_text_; }
  void SetFormText(const std::string& text) { form_text_ = text; }

  // Every open window stores its edits and the tree goes to the model (before a save and before
  // Find walks the file); false when the tree cannot be made into one. Saving, the windows may
  // report what they found.
  bool StoreActions(bool saving = false);

 signals:
  // A file was opened into the tree: every item is new, the old ones are gone.
  void treeReloaded();
  void itemChanged(CActionItem* item);

 private:
  // Loads the file into a new model; null after a refusal (reported) or a declined conversion.
  std::unique_ptr<TQueryDocument> LoadModel(const QString& path);
  bool WriteModel(const QString& path, bool run_only);
  void ReportSaveFailure(const QString& path, int status);
  void AttachTree();

  std::unique_ptr<TQueryDocument> model_;
  CActionTreeModel tree_;
  CActionItem* current_ = nullptr;
  CommandStates states_;
  std::string form_text_;  // bytes, as the model keeps them
  QString plain_title_;
  bool titled_ = false;
  QString last_run_only_path_;
  int64_t file_time_ = 0;
  int64_t asked_time_ = 0;  // the change on disk that was asked about last
  bool asking_ = false;     // the reload question is open
  bool reload_declined_ = false;
  bool run_only_refused_ = false;
  bool converted_ = false;
};

}  // namespace velmo
