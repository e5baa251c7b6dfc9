/*
 * Wires up the editor at startup by handing CAdminApplication a set of factories for each template
 * and CToolBarManager a function that makes the actions palette. The application file, HTML window
 * and SQL query templates are named one by one, while the action editors and builders come as
 * lists of template ids with their factories. Nothing here opens a window itself.
 */
#include "editor/shell/editor_parts.h"

#include "editor/actions/action_editors.h"
#include "editor/appfile/actions_palette.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/html_window.h"
#include "editor/appfile/meta_tag_actions.h"
#include "editor/appfile/pages/project_file_pages.h"
#include "editor/builders/search_builder_window.h"
#include "editor/datasources/sql_query_window.h"
#include "editor/shell/admin_application.h"
#include "editor/shell/toolbars.h"

namespace velmo {

void RegisterEditorParts() {
  CAdminApplication::SetTemplateFactories(TemplateId::kApplicationFile, ApplicationFileFactories());
  CAdminApplication::SetTemplateFactories(TemplateId::kHtmlWindow, HtmlWindowFactories());
  InstallFilePropertyPages();
  InstallMetaTagActionFinder();
  CToolBarManager::SetActionsFactory(
      [](const QString& title, QWidget* parent) { return new CActionsPalette(title, parent); });
  for (auto& [id, factories] : ActionEditorTemplates()) {
    CAdminApplication::SetTemplateFactories(id, std::move(factories));
  }
  for (auto& [id, factories] : BuilderEditorTemplates()) {
    CAdminApplication::SetTemplateFactories(id, std::move(factories));
  }
  CAdminApplication::SetTemplateFactories(TemplateId::kSqlQuery, SqlQueryFactories());
}

}  // namespace velmo
