#pragma once

#include <QDockWidget>
#include <QPointer>

#include "editor/framework/command_target.h"

class QMenu;
class QTabWidget;

namespace velmo {

// The docking bar with tabs that hold the editor's three trees: "Data Sources" and "Snippets"
// from the start, and "Project", first, while a project is open. Commands reach the tree of the
// active tab first when the focus is inside the bar; switching tabs lets the newly shown tree put
// its own pages into the Properties bar.
class CWorkspaceWnd : public QDockWidget, public CCommandTarget {
  Q_OBJECT

 public:
  enum class Tree { kProject = 1, kDataSources = 2, kSnippets = 3 };

  explicit CWorkspaceWnd(QWidget* parent);

  // The windows of the trees; the application-file, data-source and snippet parts install their
  // own, plain empty trees stand in until then.
  void SetTree(Tree which, QWidget* tree);
  QWidget* TreeWindow(Tree which) const;

  bool HasTab(Tree which) const;
  // The project tab comes first and becomes active; removing it leaves the other two.
  void AddProjectTab();
  void RemoveProjectTab();
  bool ActivateTab(Tree which);
  QWidget* ActiveTree() const;
  QTabWidget* Tabs() const { return tabs_; }

  bool UpdateCommand(Command id, CommandState& state) override;
  bool RunCommand(Command id) override;

 signals:
  // The tree now shown, so it may fill the Properties bar.
  void activeTreeChanged(QWidget* tree);
  // Before the bar's own items are added: the active tree puts its items at the top.
  void buildContextMenu(QWidget* tree, QMenu* menu);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QWidget* MakePlaceholderTree(const QString& name);
  void FitTabs();
  QString Label(Tree which) const;

  QTabWidget* tabs_;
  QPointer<QWidget> trees_[3];
  QPointer<QWidget> last_routed_;
};

}  // namespace velmo
