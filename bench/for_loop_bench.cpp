// A page of one <@FOR> loop of 300,000 passes, each writing its counter and an argument that
// needs HTML encoding, run as a whole process: velmo-testhost reading the page and writing what
// the engine made of it, against php-cli running the same loop. Both must write the same bytes;
// the engine's process should take at most the time of PHP's. The two run in turn, seven pairs,
// so that a change in the machine's load meets both sides of a pair alike; the counters give the
// medians of the two times and of the pairs' ratios.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace velmo {
namespace {

constexpr int kPairs = 7;

constexpr const char* kPage =
    "<@FOR STOP=300000><td><@CURROW><@ARG x ENCODING=MULTILINE></td></@FOR>";
constexpr const char* kQuery = "x=A%26B";

constexpr const char* kPhp = R"(<?php
ob_start();
$x = $argv[1];
for ($i = 1; $i <= 300000; ++$i) {
  echo '<td>', $i, nl2br(htmlspecialchars($x)), '</td>';
}
ob_end_flush();
)";

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs program with its standard input and output redirected to files; the seconds from the
// spawn to its exit, or a negative time when it could not run or failed.
double TimeProcess(std::vector<std::string> arguments, const std::filesystem::path& input,
                   const std::filesystem::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const auto began = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_ForLoopPage(benchmark::State& state) {
  char folderName[] = "/tmp/velmo-bench-XXXXXX";
  if (mkdtemp(folderName) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path folder(folderName);
  const std::filesystem::path page = folder / "loop.html";
  const std::filesystem::path script = folder / "loop.php";
  const std::filesystem::path engineOut = folder / "engine.out";
  const std::filesystem::path phpOut = folder / "php.out";
  std::ofstream(page, std::ios::binary) << kPage;
  std::ofstream(script, std::ios::binary) << kPhp;
  const std::vector<std::string> engine{VELMO_TESTHOST, "page", "--query", kQuery};
  const std::vector<std::string> php{"php", "-n", script.string(), "A&B"};

  std::vector<double> engineSeconds;
  std::vector<double> phpSeconds;
  std::vector<double> ratios;
  std::string error;
  for (auto _ : state) {
    for (int pair = 0; pair < kPairs && error.empty(); ++pair) {
      const double ours = TimeProcess(engine, page, engineOut);
      const double theirs = TimeProcess(php, "/dev/null", phpOut);
      if (ours <= 0) {
        error = "velmo-testhost did not run";
      } else if (theirs <= 0) {
        error = "php-cli did not run";
      } else if (Slurp(engineOut) != Slurp(phpOut)) {
        error = "the engine and PHP wrote different pages";
      } else {
        engineSeconds.push_back(ours);
        phpSeconds.push_back(theirs);
        ratios.push_back(ours / theirs);
      }
    }
    if (!error.empty()) break;
  }
  std::filesystem::remove_all(folder);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  state.counters["engine_ms"] = Median(engineSeconds) * 1e3;
  state.counters["php_ms"] = Median(phpSeconds) * 1e3;
  state.counters["ratio"] = Median(ratios);
}
BENCHMARK(BM_ForLoopPage)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace velmo
