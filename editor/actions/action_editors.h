#pragma once

#include <utility>
#include <vector>

#include "editor/common/template_ids.h"
#include "editor/framework/doc_template.h"

namespace velmo {

// The editor templates of the action kinds that have an editor here, for the application to
// register before it makes its templates. Opening an action of such a kind opens its editor.
std::vector<std::pair<TemplateId, CDocTemplate::Factories>> ActionEditorTemplates();

}  // namespace velmo
