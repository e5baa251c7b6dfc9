#pragma once

#include <QPoint>

class QAbstractItemView;

namespace velmo {

// Qt's item views tell a double click only on the item whose press their own handler saw; any
// other double click they take for a fresh press. The editor's lists and trees handle many
// presses alone (to keep a selection for dragging, or to edit a label later), so they tell such a
// double click themselves, as Qt does: doubleClicked, then activated, and a tree's item with
// children opens or closes. False when no item lies at the point (viewport coordinates).
bool TellDoubleClick(QAbstractItemView* view, QPoint point);

}  // namespace velmo
