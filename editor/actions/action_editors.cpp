/*
 * Pairs each action template id with the factories that build its editor. ActionEditorFactories
 * supplies the same document class, CActionWindowDoc, and the same frame class,
 * CMDIChildActionWnd, for every row, so rows differ only in their view class. The included editor
 * headers supply the view classes named in the table.
 */
#include "editor/actions/action_editors.h"

#include "editor/actions/assign_editor.h"
#include "editor/actions/branch_editor.h"
#include "editor/actions/condition_editors.h"
#include "editor/actions/custom_sql_editor.h"
#include "editor/actions/dml_editors.h"
#include "editor/actions/external_editor.h"
#include "editor/actions/file_editor.h"
#include "editor/actions/search_editor.h"
#include "editor/actions/text_editors.h"
#include "editor/actions/transaction_editors.h"

namespace velmo {

// Returns the list by value and creates no window: a document, frame or view comes into being only
// when the caller runs the matching factory.
std::vector<std::pair<TemplateId, CDocTemplate::Factories>> ActionEditorTemplates() {
  // A row's view class must be complete here and constructible without arguments, because its
  // factory runs new View().
  return {
      {TemplateId::kSearch, ActionEditorFactories<CSearchActionWindow>()},
      {TemplateId::kDelete, ActionEditorFactories<CDeleteActionWindow>()},
      {TemplateId::kInsert, ActionEditorFactories<CInsertActionWindow>()},
      {TemplateId::kUpdate, ActionEditorFactories<CUpdateActionWindow>()},
      {TemplateId::kDirectDbms, ActionEditorFactories<CCustomSQLActionWindow>()},
      {TemplateId::kAssign, ActionEditorFactories<CAssignActionWindow>()},
      {TemplateId::kBeginTransaction, ActionEditorFactories<CBeginTransActionWindow>()},
      {TemplateId::kEndTransaction, ActionEditorFactories<CEndTransActionWindow>()},
      {TemplateId::kIfElse, ActionEditorFactories<CIfElseActionWindow>()},
      {TemplateId::kWhile, ActionEditorFactories<CWhileLoopActionWindow>()},
      {TemplateId::kFor, ActionEditorFactories<CForLoopActionWindow>()},
      {TemplateId::kScript, ActionEditorFactories<CScriptActionWindow>()},
      {TemplateId::kMail, ActionEditorFactories<CTEmailActionWindow>()},
      {TemplateId::kFile, ActionEditorFactories<CFileActionWindow>()},
      {TemplateId::kExternal, ActionEditorFactories<CExternalActionWindow>()},
      {TemplateId::kBranch, ActionEditorFactories<CBranchActionWindow>()},
  };
}

}  // namespace velmo
