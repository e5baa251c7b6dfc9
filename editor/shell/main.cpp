/*
 * Runs the editor as a Qt application, or, when started with the crash-report option and two
 * numbers, only the crash reporter.
 */
#include <QApplication>
#include <QStringList>

#include "editor/framework/pictures.h"
#include "editor/shell/admin_application.h"
#include "editor/shell/crash_report.h"
#include "editor/shell/editor_parts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velmo Editor"));
  QApplication::setOrganizationName(QStringLiteral("Nordwick"));
  QApplication::setWindowIcon(velmo::LoadIcon(velmo::Icon::kApplication));

  QStringList arguments = QApplication::arguments();
  // The program's own name is the first of the four arguments.
  if (arguments.size() == 4 && arguments[1] == QLatin1String(velmo::kCrashReportOption)) {
    return velmo::RunCrashReporter(arguments[2].toInt(), arguments[3].toULongLong());
  }

  velmo::RegisterEditorParts();
  velmo::CAdminApplication editor;
  arguments.removeFirst();
  if (!editor.InitInstance(arguments.join(QLatin1Char(' ')))) return 1;
  int result = QApplication::exec();
  // A non-zero ExitInstance overrides the event loop's result with 1.
  return editor.ExitInstance() != 0 ? 1 : result;
}
