#pragma once

#include <vector>

#include "editor/common/meta_tag_builder.h"

class QWidget;

namespace velmo {

// The actions of the application file that a control belongs to, as the Insert Meta Tag dialog
// offers them: the control lies in the file's actions window, in an HTML window on one of its
// actions, or in the editor of one of its actions. A control anywhere else (a snippet's window,
// the SQL Query window) belongs to no file and is offered none.
std::vector<MetaTagAction> MetaTagActionsOf(const QWidget* origin);

// Makes MetaTagActionsOf the Insert Meta Tag dialog's source of actions.
void InstallMetaTagActionFinder();

}  // namespace velmo
