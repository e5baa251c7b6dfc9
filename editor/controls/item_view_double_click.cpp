/*
 * Replays a double click on the item at a point, holding it by a persistent index because the
 * slots run between the steps may remove it.
 */
#include "editor/controls/item_view_double_click.h"

#include <QPersistentModelIndex>
#include <QTreeView>

namespace velmo {

bool TellDoubleClick(QAbstractItemView* view, QPoint point) {
  QPersistentModelIndex index = view->indexAt(point);
  if (!index.isValid()) return false;
  // Receivers may change the model; each step looks at what is left.
  emit view->doubleClicked(index);
  if (!index.isValid()) return true;
  emit view->activated(index);
  auto* tree = qobject_cast<QTreeView*>(view);
  if (!index.isValid() || tree == nullptr || !tree->itemsExpandable() ||
      !tree->expandsOnDoubleClick()) {
    return true;
  }
  // Children hang off column 0, so a double click in another column still toggles the row.
  QModelIndex first = index.sibling(index.row(), 0);
  if (view->model()->hasChildren(first)) tree->setExpanded(first, !tree->isExpanded(first));
  return true;
}

}  // namespace velmo
