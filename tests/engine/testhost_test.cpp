/*
 * Checks the test host in two ways: in process through RunPage, and as the built command run by a
 * shell. In both, a page's output must stay apart from the error lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/engine/engine_fixture.h"
#include "tests/support/test_paths.h"

namespace velmo::test {
namespace {

TEST(TestHostTest, APageSeesTheQueryTheBodyAndThePresetSettings) {
  std::string errors;
  // b is in both the query and the body, and the query's x wins over the body's 2.
  EXPECT_EQ(RunPage("<@CGIPARAM a>/<@CGIPARAM b>/<@VAR dateFormat>", "a=1&b=x", "b=2&c=3",
                    {"dateFormat=%d"}, errors, &TestTagHandlers()),
            "1/x/%d");
  EXPECT_EQ(errors, "");

  // An unknown setting is reported but does not stop the page, whose own error follows it.
  EXPECT_EQ(RunPage("[<@VAR configPasswd>]", "", "", {"configPasswd=s", "bogus=1"}, errors,
                    &TestTagHandlers()),
            "[]");
  EXPECT_EQ(errors,
            "error: bogus is no setting of the system scope\n"
            "error -607: You cannot get the value of the configuration password. "
            "(configPasswd)\n");
}

TEST(TestHostTest, TheCommandWritesThePageAndItsErrorsApart) {
  // The process id keeps test runs at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("velmo-page-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the page is on disk before the
  // command reads it.
  std::ofstream(dir / "in.html") << "a <@NOSUCH x> b";
  const std::string command =
      BuildPath("bin/velmo-testhost").string() + " page --query 'a=1' --set nothing=1 < " +
      (dir / "in.html").string() + " > " + (dir / "out").string() + " 2> " + (dir / "err").string();
  // An unknown setting still exits with 0, unlike the unknown option below.
  ASSERT_EQ(std::system(command.c_str()), 0);
  auto read = [&dir](const char* name) {
    std::ifstream in(dir / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  EXPECT_EQ(read("out"), "a <@NOSUCH x> b");
  EXPECT_EQ(read("err"), "error: nothing is no setting of the system scope\n");
  EXPECT_NE(
      std::system((BuildPath("bin/velmo-testhost").string() + " page --bogus 2>/dev/null").c_str()),
      0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velmo::test
