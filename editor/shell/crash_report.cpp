/*
 * Turns a fatal signal into a report the user can read, using a second process because the
 * faulting one can no longer be relied on. InstallCrashHandler must run first: it stores the
 * reporter's path and registers OnFatalSignal. On a fault the handler forks, starts the reporter
 * with the signal number and address as decimal text, and waits for it to end. RunCrashReporter
 * takes the same two values, builds the text and shows it in CExceptionDialog.
 */
#include "editor/shell/crash_report.h"

#include <signal.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <cstring>
#include <exception>

#include "editor/framework/pictures.h"
#include "editor/framework/strings.h"

namespace velmo {
namespace {

constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Everything the handler needs is prepared here, before any fault.
char g_reporter[4096];
char g_signal_text[24];
char g_address_text[24];
// The handler runs here, so that a fault from a stack overflow can still be reported.
alignas(16) char g_signal_stack[64 * 1024];

// Writes a number in decimal without the C library (safe inside a signal handler).
void FormatDecimal(uint64_t value, char* out) {
  // The 20 digits of the largest 64-bit value and the terminator fit in 24 bytes, here and in the
  // output buffers.
  char digits[24];
  int n = 0;
  // Digits come out lowest first, so 120 is stored as 0, 2, 1 and then copied backwards. Testing
  // after the first pass makes zero give "0".
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  out[n] = '\0';
}

// Works only with static buffers and the stack, since the heap may be damaged or locked at the
// time of the fault. The process ends with 128 plus the signal, so 11 gives 139, and _exit skips
// exit handlers and static destructors.
void OnFatalSignal(int signal_number, siginfo_t* info, void*) {
  FormatDecimal(static_cast<uint64_t>(signal_number), g_signal_text);
  FormatDecimal(info == nullptr ? 0 : reinterpret_cast<uintptr_t>(info->si_addr), g_address_text);
  pid_t child = ::fork();
  if (child == 0) {
    char option[sizeof kCrashReportOption];
    std::memcpy(option, kCrashReportOption, sizeof option);
    char* arguments[] = {g_reporter, option, g_signal_text, g_address_text, nullptr};
    ::execv(g_reporter, arguments);
    ::_exit(127);
  }
  if (child > 0) {
    int status = 0;
    // A signal arriving during the wait interrupts it with EINTR, so the wait is repeated until
    // the reporter has ended.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::_exit(128 + signal_number);
}

QString OperatingSystem() {
  utsname name{};
  if (::uname(&name) != 0) return {};
  return QStringLiteral("%1, %2, %3, %4")
      .arg(QString::fromLocal8Bit(name.sysname), QString::fromLocal8Bit(name.release),
           QString::fromLocal8Bit(name.version), QString::fromLocal8Bit(name.machine));
}

}  // namespace

void InstallCrashHandler(const char* reporter) {
  if (reporter != nullptr) {
    // The last byte of the zeroed buffer is never written, so a longer path is cut but still
    // terminated.
    std::strncpy(g_reporter, reporter, sizeof g_reporter - 1);
  } else {
    ssize_t n = ::readlink("/proc/self/exe", g_reporter, sizeof g_reporter - 1);
    // readlink adds no terminator. If it fails the path stays empty, execv fails and the child
    // exits with 127.
    g_reporter[n > 0 ? n : 0] = '\0';
  }
  stack_t stack{};
  stack.ss_sp = g_signal_stack;
  stack.ss_size = sizeof g_signal_stack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kFatalSignals) ::sigaction(signal_number, &action, nullptr);
  // An uncaught exception thus raises SIGABRT and goes through OnFatalSignal too.
  std::set_terminate([] { std::abort(); });
}

QString BuildCrashReport(std::time_t when, const QString& version, int signal_number,
                         uint64_t address) {
  char date[32] = {};
  ::ctime_r(&when, date);
  QString report;
  report += QStringLiteral("Date: %1\r\n").arg(QString::fromLatin1(date));
  report += QStringLiteral("Product: Velmo Editor\r\n");
  report += QStringLiteral("Version: %1\r\n").arg(version);
  report += QStringLiteral("Operating System: %1\r\n").arg(OperatingSystem());
  // Both numbers are written in hexadecimal: signal 11 appears as 0xb.
  report += QStringLiteral("Unhandled exception: 0x%1\r\n").arg(signal_number, 0, 16);
  report += QStringLiteral("Address:0x%1\r\n").arg(address, 0, 16);
  return report;
}

CExceptionDialog::CExceptionDialog(const QString& report, QWidget* parent)
    : QDialog(parent), report_(report) {
  setWindowTitle(LoadString(Str::kUnhandledException));
  setWindowIcon(LoadIcon(Icon::kApplication));
  auto* layout = new QVBoxLayout(this);
  auto* explanation =
      new QLabel(LoadString(Str::kCrashExplanation).arg(LoadString(Str::kSupportAddress)), this);
  explanation->setWordWrap(true);
  layout->addWidget(explanation);
  auto* text = new QPlainTextEdit(this);
  text->setObjectName(QStringLiteral("report"));
  text->setReadOnly(true);
  // Only a copy is changed for display; report_ keeps its CRLF line ends.
  text->setPlainText(QString(report).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  layout->addWidget(text, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* exit =
      buttons->addButton(LoadString(Str::kExitEditor), QDialogButtonBox::AcceptRole);
  exit->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(440, 300);
  setMinimumSize(360, 240);
}

// Needs an existing QApplication, and returns 0 however the dialog is closed.
int RunCrashReporter(int signal_number, uint64_t address) {
  CExceptionDialog dialog(BuildCrashReport(std::time(nullptr), QStringLiteral(VELMO_FILE_VERSION),
                                           signal_number, address));
  dialog.exec();
  return 0;
}

}  // namespace velmo
