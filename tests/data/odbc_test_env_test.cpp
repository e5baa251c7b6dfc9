/*
 * Starts a helper program that runs a private database server, kills the helper with SIGKILL, and
 * checks through /proc that the server's processes and folder disappear. The process ids are
 * collected while the server still runs, because the parent links that tie them together do not
 * outlast their parent. Two pipes join the test to the helper: it reports its folder as one line
 * on standard output, and its standard input stays open until it is dead, so that the kill and not
 * an end of input ends it.
 */
#include "tests/support/odbc_test_env.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "tests/support/test_paths.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

// The process and its children, from the process table.
std::set<pid_t> ProcessTree(pid_t root) {
  // The root is in the set from the start, even without an entry in /proc. One pass finds direct
  // children only; grandchildren are not followed.
  std::set<pid_t> tree{root};
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process may end between the listing and this read; the line then stays empty and the entry
    // is skipped below.
    std::getline(stat, line);
    // pid (command) state ppid ...; the command may hold blanks and parentheses.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    // For "812 (a) b) S 700" the scan starts behind the last parenthesis and yields S and 700.
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == root) {
      tree.insert(static_cast<pid_t>(std::stoi(name)));
    }
  }
  return tree;
}

bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  // A process that has ended but is not yet reaped is gone all the same.
  return close != std::string::npos && line.find(" Z ", close) != close + 1;
}

// A test program whose private server runs is killed outright: within seconds no process of the
// server is left, and the program's folder is gone.
TEST(OdbcTestServerTest, EndsWithAKilledProgram) {
  int input[2];
  int output[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(output), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  // The child must not keep the test's ends: holding the write end of its own standard input, it
  // could never see that input end.
  posix_spawn_file_actions_addclose(&actions, input[1]);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  const std::string program = test::BuildPath("bin/velmo-test-postgres").string();
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t holder = 0;
  ASSERT_EQ(posix_spawn(&holder, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  // With this copy open, the read below would wait for ever if the helper died before writing its
  // line.
  close(output[1]);

  std::string folder;
  char byte = 0;
  while (read(output[0], &byte, 1) == 1 && byte != '\n') folder += byte;
  close(output[0]);
  ASSERT_FALSE(folder.empty()) << "the server did not start";
  std::ifstream pidFile(fs::path(folder) / "pg" / "postmaster.pid");
  pid_t server = 0;
  ASSERT_TRUE(pidFile >> server);
  const std::set<pid_t> processes = ProcessTree(server);
  // Without a worker the test would watch the server process alone and prove little.
  ASSERT_GT(processes.size(), 1u) << "the server has no workers";

  ASSERT_EQ(kill(holder, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  close(input[1]);
  auto left = [&] {
    std::set<pid_t> alive;
    for (pid_t pid : processes) {
      if (Alive(pid)) alive.insert(pid);
    }
    return alive;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // Polls every 50 ms and leaves as soon as both conditions hold; the 15 seconds count only on
  // failure.
  while ((!left().empty() || fs::exists(folder)) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(left(), std::set<pid_t>{});
  EXPECT_FALSE(fs::exists(folder)) << folder;
}

}  // namespace
}  // namespace velmo
