// velmo-rough [--seed N] [--steps N] [--reload-every N]: starts the whole editor as main() does,
// on a scratch profile and scratch ODBC files with an SQLite data source, and uses it at random:
// commands, keys, text, clicks and drags, project operations, dialogs answered either way. It
// starts with two files and a project open. Every few hundred steps each open file and the open
// project are saved, closed, reopened and saved again (ReloadCheck). A fault, a hang of a step, or
// a file that fails to reload ends the run with its seed and step.
#include <stdlib.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/framework/doc_template.h"
#include "editor/framework/document.h"
#include "editor/shell/admin_application.h"
#include "editor/shell/editor_parts.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/project_file.h"
#include "tests/rough/reload_check.h"
#include "tests/rough/rough_user.h"
#include "tests/rough/session.h"
#include "tests/rough/user_steps.h"
#include "tests/support/odbc_test_env.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;

namespace velmo::rough {
namespace {

struct Options {
  uint64_t seed = 1;
  long steps = 3000;
  long reload_every = 250;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string name = argv[i];
    char* end = nullptr;
    unsigned long long value = std::strtoull(argv[i + 1], &end, 10);
    if (end == argv[i + 1] || *end != '\0') return false;
    if (name == "--seed") {
      options.seed = value;
    } else if (name == "--steps") {
      options.steps = static_cast<long>(value);
    } else if (name == "--reload-every" && value > 0) {
      options.reload_every = static_cast<long>(value);
    } else {
      return false;
    }
  }
  return argc % 2 == 1;
}

// The user's settings, profile and files, all in one new folder; the editor sees nothing else.
fs::path MakeScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "velmo-rough-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  fs::path root = pattern;
  for (const char* folder : {"config", "data", "profile", "files"}) {
    fs::create_directories(root / folder);
  }
  ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  ::setenv("USERPROFILE", (root / "profile").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  for (const char* sample : {"sample.vaf", "minimal.vaf", "old.qry", "sample-runonly.vaf"}) {
    fs::copy_file(test::SourcePath(std::string("tests/data/") + sample), root / "files" / sample);
  }
  return root;
}

// A project of the samples, one that is run-only and one that is missing, so that opening them
// from the project meets both failures.
bool MakeProject(const fs::path& path) {
  std::vector<std::string> stored;
  for (const char* file : {"sample.vaf", "minimal.vaf", "sample-runonly.vaf", "missing.vaf"}) {
    stored.push_back(ToStoredPath(path.string(), (path.parent_path() / file).string()));
  }
  std::string text = BuildProjectText(path.filename().string(), stored);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && written;
}

// The off-screen platform says so for every window that asks for what it lacks.
void DropPlatformNotices(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("This plugin does not support"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// Two related tables with keys, so that data-source trees, editors and builders have columns.
bool MakeDatabase() {
  using test::OdbcTestEnvironment;
  std::string problem = OdbcTestEnvironment::Run(
      OdbcTestEnvironment::kSqliteDsn, "", "",
      "CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(40), city VARCHAR(30), "
      "born DATE, credit DECIMAL(10,2));"
      "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES "
      "customers(id), placed TIMESTAMP, total REAL, note TEXT);"
      "INSERT INTO customers VALUES (1, 'Ada', 'Oslo', '1990-02-03', 10.5);"
      "INSERT INTO customers VALUES (2, 'Bo''s', NULL, NULL, 0);"
      "INSERT INTO orders VALUES (1, 1, '2024-01-02 03:04:05', 9.5, 'first');");
  if (!problem.empty()) std::fprintf(stderr, "rough: the database: %s\n", problem.c_str());
  return problem.empty();
}

// Leaves the editor as a user who discards what is left unsaved.
void Quit(CAdminApplication& app) {
  for (int attempt = 0; attempt < 5 && app.MainFrame()->isVisible(); ++attempt) {
    for (const auto& doc_template : app.DocTemplates()) {
      for (CDocument* document : doc_template->Documents()) document->SetModifiedFlag(false);
    }
    app.MainFrame()->close();
    SettleEvents();
  }
  (void)app.ExitInstance();
}

int Run(const Options& options, const fs::path& root) {
  Session session(options.seed, root / "files");
  RoughUser user(session);
  SetUserInterface(&user);
  RegisterEditorParts();
  auto app = std::make_unique<CAdminApplication>();
  if (!app->InitInstance({})) session.Fail("the editor did not start");
  ReportFaults();
  CMainFrame* frame = app->MainFrame();
  (void)QTest::qWaitForWindowExposed(frame);
  app->Splash().Close();
  app->OnIdle(0);
  for (const char* sample : {"sample.vaf", "minimal.vaf"}) {
    (void)app->OpenDocumentFile(QString::fromStdString((root / "files" / sample).string()));
  }
  const fs::path project = root / "files" / "samples.vep";
  if (!MakeProject(project)) session.Fail("the sample project cannot be written");
  (void)app->OpenDocumentFile(QString::fromStdString(project.string()));

  UserSteps steps(session);
  ReloadCheck check(session, user);
  auto started = std::chrono::steady_clock::now();
  for (long step = 1; step <= options.steps; ++step) {
    session.BeginStep(step, "step");
    if (!frame->isVisible()) session.Fail("the main window has gone");
    steps.MainWindowStep(*frame);
    SettleEvents();
    // The idle pass and the command states run on timers, as they would between a user's moves.
    if (step % 10 == 0) QTest::qWait(20);
    if (step % options.reload_every == 0) check.Run(*app);
  }
  session.BeginStep(options.steps, "quitting");
  Quit(*app);
  app.reset();
  SetUserInterface(nullptr);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "rough: seed %llu: %ld steps, %ld dialogs, %ld messages, %ld project operations, %ld files "
      "and %ld projects reloaded, %.0f s\n",
      static_cast<unsigned long long>(options.seed), options.steps, user.DialogsRun(),
      user.MessagesAnswered(), steps.ProjectOperations(), check.FilesChecked(),
      check.ProjectsChecked(), seconds);
  return 0;
}

}  // namespace
}  // namespace velmo::rough

int main(int argc, char** argv) {
  velmo::rough::Options options;
  if (!velmo::rough::ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: velmo-rough [--seed N] [--steps N] [--reload-every N]\n");
    return 2;
  }
  fs::path root = velmo::rough::MakeScratchFolder();
  if (root.empty()) return 2;
  // The driver manager reads its files' places once: the test environment sets them first.
  (void)velmo::test::OdbcTestEnvironment::Get();
  if (!velmo::rough::MakeDatabase()) return 2;
  velmo::rough::KeepFaultHandlers();
  int result = 0;
  {
    qInstallMessageHandler(velmo::rough::DropPlatformNotices);
    QApplication application(argc, argv);
    result = velmo::rough::Run(options, root);
  }
  std::error_code error;
  fs::remove_all(root, error);
  return result;
}
