/*
 * Sets up a toolbar that docks on any side and shows 16 by 16 icons without text.
 */
#include "editor/framework/fixed_toolbar.h"

namespace velmo {

CFixedToolbar::CFixedToolbar(const QString& title, QWidget* parent) : QToolBar(title, parent) {
  setAllowedAreas(Qt::AllToolBarAreas);
  setIconSize(QSize(16, 16));
  setToolButtonStyle(Qt::ToolButtonIconOnly);
}

}  // namespace velmo
