// main() of the test programs with windows: a QApplication on the off-screen platform (unless the
// environment names another), the user's settings and profile in a fresh temporary folder, and
// the scripted user in place of every dialog.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string_view>

#include "editor/framework/registry.h"
#include "editor/framework/user_interface.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

std::filesystem::path& Root() {
  static std::filesystem::path root;
  return root;
}

}  // namespace

std::filesystem::path TestSettingsRoot() { return Root(); }

}  // namespace velmo::test

int main(int argc, char** argv) {
  // A test that starts the editor's application installs its crash handler, which would start
  // this program as the reporter of a crash; it has nothing to show then.
  if (argc > 1 && std::string_view(argv[1]) == "--crash-report") return 0;
  std::string pattern = (std::filesystem::temp_directory_path() / "velmo-gui-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 2;
  velmo::test::Root() = pattern;
  for (const char* folder : {"config", "data", "profile", "odbc"}) {
    std::filesystem::create_directories(velmo::test::Root() / folder);
  }
  ::setenv("XDG_CONFIG_HOME", (velmo::test::Root() / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (velmo::test::Root() / "data").c_str(), 1);
  ::setenv("USERPROFILE", (velmo::test::Root() / "profile").c_str(), 1);
  // The editor lists the ODBC data sources as it starts: never the machine's. Tests of data
  // sources put their own files in place before the first ODBC call (OdbcTestEnvironment).
  ::setenv("ODBCSYSINI", (velmo::test::Root() / "odbc").c_str(), 1);
  ::setenv("VELMO_TEST_ODBC_FOLDER", (velmo::test::Root() / "odbc").c_str(), 1);
  ::setenv("ODBCINI", (velmo::test::Root() / "odbc" / "odbc.ini").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

  QApplication app(argc, argv);
  velmo::SetUserInterface(&velmo::test::CScriptedUi::Get());
  testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  velmo::SetUserInterface(nullptr);
  std::error_code error;
  std::filesystem::remove_all(velmo::test::Root(), error);
  return result;
}
