/*
 * Covers crash handling in three steps: the text that BuildCrashReport makes, the signal handler
 * that starts a reporter program, and the dialog that shows the text. The handler can only be
 * tested by a real crash, so the test forks and lets the child fault. The parent learns the
 * outcome from the exit status and from a file written by a small shell script that acts as the
 * reporter.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <sstream>

#include "editor/shell/crash_report.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

TEST(CrashReportTest, ReportLinesInOrder) {
  std::time_t when = 0;
  QString report = BuildCrashReport(when, QStringLiteral("3.0"), 11, 0xdeadbeef);
  QStringList lines = report.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 7);  // six lines, each ending in CR LF
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Date: ")));
  EXPECT_TRUE(lines[0].endsWith(QLatin1Char('\n')));  // ctime's own line feed stays
  EXPECT_EQ(lines[1], QStringLiteral("Product: Velmo Editor"));
  EXPECT_EQ(lines[2], QStringLiteral("Version: 3.0"));
  EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Operating System: Linux, ")));
  // The signal number is printed in hexadecimal without padding, so 11 becomes 0xb.
  EXPECT_EQ(lines[4], QStringLiteral("Unhandled exception: 0xb"));
  EXPECT_EQ(lines[5], QStringLiteral("Address:0xdeadbeef"));
  EXPECT_EQ(lines[6], QString());
}

// Recurses until the stack runs out.
int Deeper(int depth) {
  // This gives the function a way to return. At more than 1 KB a call, a stack of 8 MB, for
  // example, ends after about 8000 calls, long before depth could turn negative.
  if (depth < 0) return 0;
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  // Adding after the call keeps it from being a tail call, which could be turned into a loop that
  // uses no stack.
  return Deeper(depth + 1) + frame[0];
}

void WriteFaultyNull() {
  // The address lies in the first page, which is not mapped, and being non-zero it can be
  // recognised in the report.
  volatile int* nowhere = reinterpret_cast<volatile int*>(16);
  *nowhere = 1;
}

void OverflowTheStack() { (void)Deeper(0); }

TEST(CrashReportTest, SegmentationFaultStartsTheReporterAndExitsWithTheSignal) {
  // The second fault leaves no room on the normal stack, so it is reported only if the handler
  // runs on a stack of its own.
  for (auto [name, fault] :
       {std::pair{"null", &WriteFaultyNull}, std::pair{"stack overflow", &OverflowTheStack}}) {
    auto folder = test::TestSettingsRoot() / "profile";
    auto script = folder / "reporter.sh";
    auto out = folder / "reported.txt";
    {
      std::ofstream file(script);
      file << "#!/bin/sh\necho \"$1 $2 $3\" > '" << out.string() << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    // Without this the second round could read the line that the first one left.
    std::filesystem::remove(out);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reaches _exit(0) only if the fault did not end it, and the status check below then
    // fails.
    if (child == 0) {
      InstallCrashHandler(script.c_str());
      fault();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must exit by itself and not be killed by the signal; for signal 11 the status is
    // 128 + 11 = 139.
    ASSERT_TRUE(WIFEXITED(status)) << name;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGSEGV) << name;
    std::ifstream reported(out);
    std::string line;
    std::getline(reported, line);
    std::string expected = std::string(kCrashReportOption) + " " + std::to_string(SIGSEGV);
    EXPECT_EQ(line.substr(0, expected.size()), expected) << name;
    // The address is known only for the write through the bad pointer; where the stack runs out
    // differs from run to run.
    if (fault == &WriteFaultyNull) EXPECT_EQ(line, expected + " 16");
  }
}

TEST(CrashReportTest, DialogShowsTheReportAndItsButtonEndsIt) {
  CExceptionDialog dialog(QStringLiteral("Date: x\n\r\nProduct: Velmo Editor\r\n"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Unhandled Exception"));
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("report"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Product: Velmo Editor")));
  QPushButton* exit = nullptr;
  for (auto* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("Exit Velmo Editor")) exit = button;
  }
  ASSERT_NE(exit, nullptr);
  QTest::mouseClick(exit, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace velmo
