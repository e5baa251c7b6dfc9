#include "editor/actions/action_editors.h"

#include "editor/actions/assign_editor.h"
#include "editor/actions/custom_sql_editor.h"
#include "editor/actions/dml_editors.h"
#include "editor/actions/transaction_editors.h"

namespace velmo {

std::vector<std::pair<TemplateId, CDocTemplate::Factories>> ActionEditorTemplates() {
  return {
      {TemplateId::kDelete, ActionEditorFactories<CDeleteActionWindow>()},
      {TemplateId::kInsert, ActionEditorFactories<CInsertActionWindow>()},
      {TemplateId::kUpdate, ActionEditorFactories<CUpdateActionWindow>()},
      {TemplateId::kDirectDbms, ActionEditorFactories<CCustomSQLActionWindow>()},
      {TemplateId::kAssign, ActionEditorFactories<CAssignActionWindow>()},
      {TemplateId::kBeginTransaction, ActionEditorFactories<CBeginTransActionWindow>()},
      {TemplateId::kEndTransaction, ActionEditorFactories<CEndTransActionWindow>()},
  };
}

}  // namespace velmo
