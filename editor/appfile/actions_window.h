#pragma once

#include <memory>
#include <string>

#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/pages/action_properties.h"
#include "editor/appfile/pages/file_pages.h"
#include "editor/framework/doc_template.h"
#include "editor/framework/messages.h"
#include "editor/framework/view.h"

namespace velmo {

class CActionMatch;
class CWinQueryDocument;
class TQueryDocument;

// The first view of an application file: its action tree, filling the window. It routes the
// ApplicationFile, Edit and Attributes commands to the tree and the document, opens an action's
// editor or HTML window, and offers to reload the file when another program changed it, each
// time the window is activated.
class CActionsWindow : public CView, public CMessageTarget, public IFilePagesWindow {
  Q_OBJECT

 public:
  CActionsWindow();
  ~CActionsWindow() override;

  CWinQueryDocument* QueryDocument() const;
  CActionTreeCtrl* Tree() const { return tree_; }

  // Opens the action's editor, or brings an open one forward; a Results action opens its
  // Results HTML window. Actions without an editor open nothing.
  void OpenAction(CActionItem* item);
  void OpenSelectedAction();
  // DataSource > Set Data Source: the selected actions get the data source that the first one's
  // choice gives; the file is modified when that choice changed something.
  void SetDataSourceOfSelection();
  // After a reload: every row again, from the new model.
  void RebuildFromModel();
  // IFilePagesWindow: the file's comments, in the model and in the file's row; the file is
  // modified.
  void SetFileComments(const std::string& text) override;
  void SetModified(bool modified) override;
  // The Properties bar of the file's actions; null before the first display.
  CAppFileProperties* Properties() const { return properties_.get(); }
  // An action's comment changed (the Properties bar): its row shows it, the file is modified and
  // the action's ancestors are marked changed.
  void UpdateComment(CActionItem* item);
  // Selects the action's row alone, opening its ancestors and scrolling it into view (Find).
  void SelectAction(CActionItem* item);

  // What Find and Replace walk: the actions in tree order, the file's model, and the texts that
  // this window shows. Match positions are bytes of the stored texts (bare CR line ends).
  std::vector<CActionItem*> GetActionItems() const;
  TQueryDocument* GetQueryDocument() const;
  bool StoreActions();
  void SetCurrentAction(CActionItem* item);
  void ShowActionProperties(CActionItem* item);
  void ClearProperties();
  // Field 2 selects in the action's General page, 11 to 14 in the file's pages.
  void SelectFoundText(CActionItem* item, const CActionMatch& match);
  // Field 1 renames the action to new_text when it keeps the name rules (blanks become
  // underscores; letters, digits and '_'; 31 bytes) and no other action has it; 2 sets the
  // comment; 11 to 14 the file's own texts; any other field is stored into the action and its
  // windows reload. False when nothing changed.
  bool ReplaceFoundText(CActionItem* item, const CActionMatch& match, const std::string& new_text);
  // The row shows the item's comment and attributes again.
  void UpdateRow(CActionItem* item);

  void OnInitialUpdate() override;
  void OnActivateView(bool activate) override;
  void OnCloseView() override;
  // A page changed an action's texts: the rows show them again.
  void OnUpdate(CView* sender, int hint) override;

  long HandleMessage(const WindowMessage& message) override;

 private:
  void AddCommands();
  // An Edit command on the tree; every one but Copy changes the file.
  void AddEditCommand(Command id, std::function<bool()> enabled, std::function<void()> run);
  void AddAttributeCommand(Command id, int html_kind);
  // True when another child window of the main frame stays open after this one.
  bool OtherWindowRemains() const;

  CActionTreeCtrl* tree_;
  std::unique_ptr<CAppFileProperties> properties_;
};

// The classes of the application-file template: the document, its frame and this view.
CDocTemplate::Factories ApplicationFileFactories();

}  // namespace velmo
