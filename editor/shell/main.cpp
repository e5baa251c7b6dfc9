#include <QApplication>
#include <QStringList>

#include "editor/appfile/actions_palette.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/html_window.h"
#include "editor/appfile/pages/project_file_pages.h"
#include "editor/framework/pictures.h"
#include "editor/shell/admin_application.h"
#include "editor/shell/crash_report.h"
#include "editor/shell/toolbars.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velmo Editor"));
  QApplication::setOrganizationName(QStringLiteral("Nordwick"));
  QApplication::setWindowIcon(velmo::LoadIcon(velmo::Icon::kApplication));

  QStringList arguments = QApplication::arguments();
  if (arguments.size() == 4 && arguments[1] == QLatin1String(velmo::kCrashReportOption)) {
    return velmo::RunCrashReporter(arguments[2].toInt(), arguments[3].toULongLong());
  }

  velmo::CAdminApplication::SetTemplateFactories(velmo::TemplateId::kApplicationFile,
                                                 velmo::ApplicationFileFactories());
  velmo::CAdminApplication::SetTemplateFactories(velmo::TemplateId::kHtmlWindow,
                                                 velmo::HtmlWindowFactories());
  velmo::InstallFilePropertyPages();
  velmo::CToolBarManager::SetActionsFactory([](const QString& title, QWidget* parent) {
    return new velmo::CActionsPalette(title, parent);
  });
  velmo::CAdminApplication editor;
  arguments.removeFirst();
  if (!editor.InitInstance(arguments.join(QLatin1Char(' ')))) return 1;
  int result = QApplication::exec();
  return editor.ExitInstance() != 0 ? 1 : result;
}
