// The real editor, killed at random moments while it saves a large file: whatever the moment,
// the file on disk is the old one or the new one, byte for byte. The editor runs on a display of
// its own (Xvfb) and is told to save as a user would, with Ctrl+S.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/text.h"
#include "model/actions/structural_actions.h"
#include "model/query_document.h"
#include "model/query_specification_server.h"
#include "tests/support/test_paths.h"

namespace velmo::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Starts a program with the given environment additions; its output goes to `log`.
pid_t Start(const std::vector<std::string>& command, const std::vector<std::string>& environment,
            const fs::path& log) {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
  std::FILE* out = std::fopen(log.c_str(), "a");
  if (out != nullptr) {
    ::dup2(::fileno(out), STDOUT_FILENO);
    ::dup2(::fileno(out), STDERR_FILENO);
  }
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// Runs a command to its end; its standard output, or nothing when it failed.
std::string Output(const std::string& command) {
  std::string text;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    if (::pclose(pipe) != 0) return {};
  }
  return text;
}

// A file of many actions with long result HTML.
void MakeLargeFile(const fs::path& path) {
  std::vector<TQuerySpecification*> actions;
  auto* top = new TContainerSpecification;
  top->SetName("Top");
  actions.push_back(top);
  std::string html(6000, 'x');
  for (int i = 0; i < 1500; ++i) {
    auto action = TQuerySpecificationServer().CreateSpecification("srch"_cc);
    action->SetName(("Search" + std::to_string(i)).c_str());
    action->SetParentName("Top");
    html.replace(0, 12, fmt::format("<p>{:08}", i));
    CText text(html.c_str());
    action->SetResultsHTML(&text);
    actions.push_back(action.release());
  }
  TQueryDocument document;
  document.SetRootNode(BuildActionTree(actions));
  ASSERT_EQ(document.SaveFile(path, false), Status::Ok);
  // Bytes after the last section, which a reader passes over and a save drops: the new file
  // differs from the old one.
  std::ofstream(path, std::ios::binary | std::ios::app) << std::string(4096, '\0');
}

class KillDuringSaveTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velmo-kill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    log_ = root_ / "log.txt";
    // Xvfb names the display it took on the descriptor it is given.
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    xvfb_ = ::fork();
    if (xvfb_ == 0) {
      ::close(pipe_ends[0]);
      std::string fd = std::to_string(pipe_ends[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipe_ends[1]);
    // Xvfb ends when it cannot write there any more: the reading end stays open. The number may
    // come in more than one piece; the line ends it.
    display_pipe_ = pipe_ends[0];
    std::string number;
    char c = 0;
    while (::read(display_pipe_, &c, 1) == 1 && c != '\n') number += c;
    ASSERT_FALSE(number.empty()) << "Xvfb did not start (package xvfb)";
    display_ = ":" + number;
    file_ = root_ / "large.vaf";
    MakeLargeFile(file_);
  }

  void TearDown() override {
    if (xvfb_ > 0) {
      ::kill(xvfb_, SIGTERM);
      Wait(xvfb_);
    }
    if (display_pipe_ >= 0) ::close(display_pipe_);
    // A failure keeps the folder, with the editor's output, for a look.
    std::error_code error;
    if (!HasFailure()) fs::remove_all(root_, error);
  }

  // Starts the editor on the file with fresh settings, and waits until the file is open (it is
  // then the first recent file). Returns the editor's process.
  pid_t StartEditor() {
    for (const char* folder : {"config", "data", "profile", "odbc"}) {
      fs::remove_all(root_ / folder);
      fs::create_directories(root_ / folder);
    }
    WriteFile(root_ / "odbc" / "odbc.ini", "");
    pid_t editor = Start(
        {BuildPath("bin/velmo-editor").string(), file_.string()},
        {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb",
         "XDG_CONFIG_HOME=" + (root_ / "config").string(),
         "XDG_DATA_HOME=" + (root_ / "data").string(),
         "USERPROFILE=" + (root_ / "profile").string(), "ODBCSYSINI=" + (root_ / "odbc").string(),
         "ODBCINI=" + (root_ / "odbc" / "odbc.ini").string()},
        log_);
    fs::path registry = root_ / "config" / "Nordwick" / "registry";
    auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
      if (ReadFile(registry).find("large.vaf") != std::string::npos) return editor;
      std::this_thread::sleep_for(milliseconds(50));
    }
    ADD_FAILURE() << "the editor did not open the file; see " << log_;
    ::kill(editor, SIGKILL);
    Wait(editor);
    return 0;
  }

  // Gives the editor's main window the focus and presses Ctrl+S there. A window that goes while
  // xdotool walks the windows (the splash closing) makes the search fail: it is tried again.
  bool PressSave() {
    std::string prefix = "DISPLAY=" + display_ + " xdotool ";
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(milliseconds(250));
      std::string window =
          Output(prefix + "search --onlyvisible --name '^Velmo Editor$' 2>/dev/null | head -1");
      if (window.empty()) continue;
      window.pop_back();
      if (std::system((prefix + "windowfocus --sync " + window + " key ctrl+s").c_str()) == 0) {
        return true;
      }
    }
    return false;
  }

  fs::path root_;
  fs::path log_;
  fs::path file_;
  std::string display_;
  pid_t xvfb_ = 0;
  int display_pipe_ = -1;
};

TEST_F(KillDuringSaveTest, LeavesTheOldFileOrTheNewOneWhole) {
  const std::string old_bytes = ReadFile(file_);
  ASSERT_GT(old_bytes.size(), 8'000'000u);

  // Once to the end: what the editor writes, and how long from the key to the new file.
  pid_t editor = StartEditor();
  ASSERT_NE(editor, 0);
  ASSERT_TRUE(PressSave());
  auto pressed = Clock::now();
  std::string new_bytes;
  while (Clock::now() - pressed < std::chrono::seconds(60)) {
    // The new file takes the old one's place whole, by a rename.
    if (std::string now = ReadFile(file_); now != old_bytes) {
      new_bytes = std::move(now);
      break;
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  auto save_time = std::chrono::duration_cast<milliseconds>(Clock::now() - pressed);
  ::kill(editor, SIGKILL);
  Wait(editor);
  ASSERT_FALSE(new_bytes.empty()) << "the editor did not save; see " << log_;

  const char* tries_text = std::getenv("VELMO_KILL_TRIES");
  int tries = tries_text != nullptr ? std::atoi(tries_text) : 8;
  std::mt19937 random(static_cast<unsigned>(std::random_device{}()));
  std::uniform_int_distribution<int> delay(0, static_cast<int>(save_time.count() * 3 / 2) + 1);
  int kept_old = 0, found_new = 0;
  for (int i = 0; i < tries; ++i) {
    WriteFile(file_, old_bytes);
    editor = StartEditor();
    ASSERT_NE(editor, 0);
    int wait = delay(random);
    ASSERT_TRUE(PressSave());
    std::this_thread::sleep_for(milliseconds(wait));
    ::kill(editor, SIGKILL);
    Wait(editor);
    std::string now = ReadFile(file_);
    ASSERT_TRUE(now == old_bytes || now == new_bytes)
        << "try " << i << ", killed " << wait << " ms after the key: the file has " << now.size()
        << " bytes, neither the old " << old_bytes.size() << " nor the new " << new_bytes.size();
    (now == old_bytes ? kept_old : found_new)++;
  }
  std::printf(
      "kill during save: %d tries, %d kept the old file, %d found the new one (a save takes "
      "%lld ms from the key)\n",
      tries, kept_old, found_new, static_cast<long long>(save_time.count()));
}

}  // namespace
}  // namespace velmo::test
