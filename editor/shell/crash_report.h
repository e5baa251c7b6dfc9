#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <ctime>

namespace velmo {

// The option with which the editor starts as the reporter of another instance's crash:
// velmo-editor --crash-report SIGNAL ADDRESS.
inline constexpr char kCrashReportOption[] = "--crash-report";

// Catches the faults that end the process (segmentation fault, bus error, illegal instruction,
// arithmetic fault, abort, and std::terminate through abort). The handler does only
// async-signal-safe work: it starts `reporter` (the editor's own program unless given) with the
// crash-report option, waits for it, and ends the process with 128 plus the signal number.
void InstallCrashHandler(const char* reporter = nullptr);

// The report's lines, each ending in CR LF: date (the ctime text, whose own line feed stays),
// product, version, operating system (from uname), the signal and the faulting address.
QString BuildCrashReport(std::time_t when, const QString& version, int signal_number,
                         uint64_t address);

// The modal "Unhandled Exception" dialog with the report to copy and one button that ends the
// editor.
class CExceptionDialog : public QDialog {
  Q_OBJECT

 public:
  CExceptionDialog(const QString& report, QWidget* parent = nullptr);
  const QString& Report() const { return report_; }

 private:
  QString report_;
};

// The reporter's main: shows the dialog for the crash that the arguments describe.
int RunCrashReporter(int signal_number, uint64_t address);

}  // namespace velmo
