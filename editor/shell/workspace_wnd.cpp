/*
 * Keeps three tree widgets in fixed slots and shows them as tabs of a docking bar. A slot and a
 * tab are separate things: a tree can sit in its slot without a tab, as the project tree does
 * until AddProjectTab runs. Commands and the context menu go to the tree of the current tab first,
 * and the bar handles what that tree does not take. Listeners hear through activeTreeChanged when
 * another tree comes to the front or starts to receive commands.
 */
#include "editor/shell/workspace_wnd.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

#include "editor/controls/context_menu.h"
#include "editor/framework/pictures.h"
#include "editor/framework/strings.h"

namespace velmo {
namespace {

// The enum counts from 1 and the array from 0, so kProject (1) is slot 0 and kSnippets (3) is slot
// 2.
int Index(CWorkspaceWnd::Tree which) { return static_cast<int>(which) - 1; }

Icon TabIcon(CWorkspaceWnd::Tree which) {
  switch (which) {
    case CWorkspaceWnd::Tree::kProject:
      return Icon::kTreeProject;
    case CWorkspaceWnd::Tree::kDataSources:
      return Icon::kTreeDataSources;
    case CWorkspaceWnd::Tree::kSnippets:
      return Icon::kTreeSnippet;
  }
  return Icon::kNone;
}

}  // namespace

CWorkspaceWnd::CWorkspaceWnd(QWidget* parent)
    : QDockWidget(LoadString(Str::kWorkspace), parent), tabs_(new QTabWidget(this)) {
  // QMainWindow saves and restores a dock's position under its object name, so changing this name
  // loses the saved position.
  setObjectName(QStringLiteral("Workspace"));
  setAllowedAreas(Qt::AllDockWidgetAreas);
  tabs_->setTabPosition(QTabWidget::South);
  tabs_->setDocumentMode(true);
  setWidget(tabs_);
  trees_[Index(Tree::kProject)] = MakePlaceholderTree(QStringLiteral("ProjectTree"));
  trees_[Index(Tree::kDataSources)] = MakePlaceholderTree(QStringLiteral("DataSourceTree"));
  trees_[Index(Tree::kSnippets)] = MakePlaceholderTree(QStringLiteral("SnippetTree"));
  // The project slot is filled above but gets no tab here.
  for (Tree which : {Tree::kDataSources, Tree::kSnippets}) {
    tabs_->addTab(trees_[Index(which)], LoadIcon(TabIcon(which)), Label(which));
  }
  tabs_->setCurrentIndex(0);
  // Every tab label stays whole: the bar is never narrower than its tabs.
  tabs_->tabBar()->setUsesScrollButtons(false);
  tabs_->tabBar()->setElideMode(Qt::ElideNone);
  FitTabs();
  // Connected after the tabs are in place, so building them emits no activeTreeChanged.
  connect(tabs_, &QTabWidget::currentChanged, this,
          [this] { emit activeTreeChanged(ActiveTree()); });
}

// The editor installs its real trees at once; a plain empty page holds each tab until then, so
// that no tree is built only to be thrown away.
QWidget* CWorkspaceWnd::MakePlaceholderTree(const QString& name) {
  auto* placeholder = new QWidget(this);
  placeholder->setObjectName(name);
  placeholder->hide();
  return placeholder;
}

// Has to run again whenever a tab comes or goes, because the bar has no scroll buttons to reach
// tabs that do not fit.
void CWorkspaceWnd::FitTabs() { setMinimumWidth(tabs_->tabBar()->sizeHint().width() + 8); }

QString CWorkspaceWnd::Label(Tree which) const {
  switch (which) {
    case Tree::kProject:
      return LoadString(Str::kProjectTab);
    case Tree::kDataSources:
      return LoadString(Str::kDataSourcesTab);
    case Tree::kSnippets:
      return LoadString(Str::kSnippetsTab);
  }
  return {};
}

void CWorkspaceWnd::SetTree(Tree which, QWidget* tree) {
  QWidget* old = trees_[Index(which)];
  // Stays -1 when the old tree has no tab; the new one is then only stored in the slot and hidden.
  // The new tree must not be null.
  int index = old == nullptr ? -1 : tabs_->indexOf(old);
  tree->setParent(this);
  trees_[Index(which)] = tree;
  if (index >= 0) {
    // Removing the current tab makes a neighbour current, so the state is noted first and restored
    // after the insertion.
    bool current = tabs_->currentIndex() == index;
    tabs_->removeTab(index);
    tabs_->insertTab(index, tree, LoadIcon(TabIcon(which)), Label(which));
    if (current) tabs_->setCurrentIndex(index);
  } else {
    tree->hide();
  }
  // removeTab does not delete the page. Deletion waits for the event loop, since the old tree may
  // still be handling an event.
  if (old != nullptr && old != tree) old->deleteLater();
}

QWidget* CWorkspaceWnd::TreeWindow(Tree which) const { return trees_[Index(which)]; }

bool CWorkspaceWnd::HasTab(Tree which) const {
  QWidget* tree = trees_[Index(which)];
  // The slots are QPointers, so a tree destroyed elsewhere reads as null here and counts as having
  // no tab.
  return tree != nullptr && tabs_->indexOf(tree) >= 0;
}

void CWorkspaceWnd::AddProjectTab() {
  if (!HasTab(Tree::kProject) && trees_[Index(Tree::kProject)] != nullptr) {
    // Inserting at 0 moves Data Sources to 1 and Snippets to 2. When the tab already exists, only
    // the activation below happens.
    tabs_->insertTab(0, trees_[Index(Tree::kProject)], LoadIcon(TabIcon(Tree::kProject)),
                     Label(Tree::kProject));
    FitTabs();
  }
  tabs_->setCurrentIndex(0);
}

void CWorkspaceWnd::RemoveProjectTab() {
  if (!HasTab(Tree::kProject)) return;
  tabs_->removeTab(tabs_->indexOf(trees_[Index(Tree::kProject)]));
  // The tree stays alive in its slot, so the next AddProjectTab shows the same widget again.
  trees_[Index(Tree::kProject)]->hide();
  FitTabs();
}

bool CWorkspaceWnd::ActivateTab(Tree which) {
  if (!HasTab(which)) return false;
  tabs_->setCurrentWidget(trees_[Index(which)]);
  return true;
}

QWidget* CWorkspaceWnd::ActiveTree() const { return tabs_->currentWidget(); }

bool CWorkspaceWnd::UpdateCommand(Command id, CommandState& state) {
  // A placeholder is a plain QWidget and no command target. The cast then gives null, as it does
  // without a current tab, and the bar answers itself.
  if (auto* tree = dynamic_cast<CCommandTarget*>(ActiveTree());
      tree != nullptr && tree->UpdateCommand(id, state)) {
    return true;
  }
  return CCommandTarget::UpdateCommand(id, state);
}

bool CWorkspaceWnd::RunCommand(Command id) {
  QWidget* active = ActiveTree();
  // Switching tabs does not touch last_routed_, so the first command sent to a newly shown tree
  // announces it once more, before the command runs.
  if (active != last_routed_) {
    last_routed_ = active;
    emit activeTreeChanged(active);
  }
  if (auto* tree = dynamic_cast<CCommandTarget*>(active); tree != nullptr && tree->RunCommand(id)) {
    return true;
  }
  return CCommandTarget::RunCommand(id);
}

void CWorkspaceWnd::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  emit buildContextMenu(ActiveTree(), &menu);
  if (!menu.isEmpty()) menu.addSeparator();
  QAction* docking = menu.addAction(QLatin1Char('&') + LoadString(Str::kAllowDocking));
  docking->setCheckable(true);
  docking->setChecked(allowedAreas() == Qt::AllDockWidgetAreas);
  QAction* hide_bar = menu.addAction(QLatin1Char('&') + LoadString(Str::kHide));
  // A menu opened by key has no useful mouse position, so it appears just inside the top left
  // corner of the bar.
  QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5))
                                                             : event->globalPos();
  // The menu runs its own event loop, in which the tree may be deleted. The QPointer then turns
  // null and the command is dropped.
  QPointer<QWidget> tree = ActiveTree();
  QAction* chosen = menu.exec(at);
  // The tree's own entries carry their commands; the tree runs them, as its keys do.
  if (Command id = EntryCommand(chosen); id != Command::kNone) {
    if (auto* target = dynamic_cast<CCommandTarget*>(tree.data())) target->RunCommand(id);
    return;
  }
  if (chosen == docking) {
    bool allow = allowedAreas() != Qt::AllDockWidgetAreas;
    setAllowedAreas(allow ? Qt::AllDockWidgetAreas : Qt::NoDockWidgetArea);
    // Forbidding all areas does not undock a docked bar, so it is floated here. Allowing them
    // again leaves it where it floats.
    if (!allow) setFloating(true);
  } else if (chosen == hide_bar) {
    hide();
  }
}

}  // namespace velmo
