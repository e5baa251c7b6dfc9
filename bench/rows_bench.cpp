// A result table of 100,000 rows of five cells that need HTML encoding, written by <@ROWS> and,
// as a yardstick, by the same loop in php-cli over the same cells. Both must write the same bytes;
// the engine should take at most the time that PHP takes. PHP reads the table from a file first
// and then builds the page whenever it is asked to, so its start-up and reading do not count. The
// two build the page in turn, seven pairs, so that a change in the machine's load meets both sides
// of a pair alike; the counters give the medians of the two times and of the pairs' ratios.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "data/variables/array.h"
#include "engine/request/request_context.h"
#include "metatags/engine_tables.h"
#include "tests/support/testhost/test_host.h"

extern char** environ;

namespace velmo {
namespace {

constexpr uint32_t kRows = 100'000;
constexpr uint32_t kColumns = 5;

// Cells of every kind a result holds: numbers, names with markup characters, quotes, empty ones.
std::string Cell(uint32_t row, uint32_t column) {
  switch (column) {
    case 1:
      return std::to_string(row);
    case 2:
      return "Name " + std::to_string(row * 7 % 1000) + " & Sons <Ltd>";
    case 3:
      return "\"quoted\" " + std::to_string(row % 97);
    case 4:
      return row % 10 == 0 ? std::string() : "a<b>c&d " + std::to_string(row % 13);
    default:
      return "plain text of row " + std::to_string(row);
  }
}

constexpr const char* kPage =
    "<table>\n<@ROWS ARRAY=t><tr><td><@COL 1></td><td><@COL 2></td><td><@COL 3></td>"
    "<td><@COL 4></td><td><@COL 5></td></tr>\n</@ROWS></table>\n";

constexpr int kPairs = 7;

// The same table: the cells one a line, a row's cells apart by tabs (no cell holds either). Each
// line on its input asks for one page; it answers with the seconds the page took, and writes the
// first page to a file.
constexpr const char* kPhp = R"(<?php
gc_disable();
$rows = [];
foreach (file($argv[1], FILE_IGNORE_NEW_LINES) as $line) $rows[] = explode("\t", $line);
$written = false;
while (fgets(STDIN) !== false) {
  $start = hrtime(true);
  $out = "<table>\n";
  foreach ($rows as $r) {
    $out .= "<tr>";
    foreach ($r as $cell) $out .= "<td>" . htmlspecialchars($cell, ENT_COMPAT) . "</td>";
    $out .= "</tr>\n";
  }
  $out .= "</table>\n";
  $seconds = (hrtime(true) - $start) / 1e9;
  if (!$written) file_put_contents($argv[2], $out);
  $written = true;
  echo $seconds, "\n";
}
)";

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// php-cli holding the table, building the page on request.
class PhpTable {
 public:
  explicit PhpTable(const std::filesystem::path& folder) : result_(folder / "rows.html") {
    const std::filesystem::path script = folder / "rows.php";
    const std::filesystem::path table = folder / "rows.tsv";
    std::ofstream(script, std::ios::binary) << kPhp;
    {
      std::ofstream out(table, std::ios::binary);
      for (uint32_t r = 1; r <= kRows; ++r) {
        for (uint32_t c = 1; c <= kColumns; ++c) out << (c > 1 ? "\t" : "") << Cell(r, c);
        out << '\n';
      }
    }
    // A php-cli that has died must fail the benchmark, not end it with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    int request[2];
    int answer[2];
    if (pipe(request) != 0) return;
    if (pipe(answer) != 0) {
      close(request[0]);
      close(request[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, request[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, answer[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, request[1]);
    posix_spawn_file_actions_addclose(&actions, answer[0]);
    std::string arguments[] = {
        "php", "-n", "-d", "memory_limit=1G", script.string(), table.string(), result_.string()};
    char* argv[std::size(arguments) + 1] = {};
    for (size_t k = 0; k < std::size(arguments); ++k) argv[k] = arguments[k].data();
    if (posix_spawnp(&pid_, "php", &actions, nullptr, argv, environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(request[0]);
    close(answer[1]);
    requests_ = fdopen(request[1], "w");
    answers_ = fdopen(answer[0], "r");
  }
  ~PhpTable() {
    if (requests_ != nullptr) std::fclose(requests_);
    if (answers_ != nullptr) std::fclose(answers_);
    if (pid_ != 0) waitpid(pid_, nullptr, 0);
  }
  PhpTable(const PhpTable&) = delete;
  PhpTable& operator=(const PhpTable&) = delete;

  // The seconds that PHP took for one page; negative when php-cli did not answer.
  double BuildPage() {
    if (pid_ == 0 || requests_ == nullptr || answers_ == nullptr) return -1;
    if (std::fputs("page\n", requests_) < 0 || std::fflush(requests_) != 0) return -1;
    double seconds = -1;
    if (std::fscanf(answers_, "%lf", &seconds) != 1) return -1;
    return seconds;
  }
  std::string Page() const { return Slurp(result_); }

 private:
  std::filesystem::path result_;
  pid_t pid_ = 0;
  FILE* requests_ = nullptr;
  FILE* answers_ = nullptr;
};

void BM_RowsTable(benchmark::State& state) {
  InitEngineTables();
  test::TestServer server;
  ArrayHeap array("t", "", nullptr, kRows, kColumns);
  for (uint32_t r = 1; r <= kRows; ++r) {
    for (uint32_t c = 1; c <= kColumns; ++c) {
      const std::string cell = Cell(r, c);
      (void)array.SetElement(r, c, cell.data(), static_cast<int32_t>(cell.size()));
    }
  }

  char folderName[] = "/tmp/velmo-bench-XXXXXX";
  if (mkdtemp(folderName) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path folder(folderName);
  PhpTable php(folder);

  std::vector<double> engineSeconds;
  std::vector<double> phpSeconds;
  std::vector<double> ratios;
  std::string page;
  std::string error;
  for (auto _ : state) {
    for (int pair = 0; pair < kPairs && error.empty(); ++pair) {
      const double theirs = php.BuildPage();
      if (theirs <= 0) {
        error = "php-cli did not run";
        break;
      }
      test::TestRequest request(server);
      if (request.SetArrayVariable(CText("t"), CText("local"), array) != Status::Ok) {
        error = "the table could not be stored";
        break;
      }
      CText text(kPage);
      const auto start = std::chrono::steady_clock::now();
      request.SubstituteMetaTags(text, -1, false, false, 0, false);
      const double ours =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      page.assign(text.GetString(), text.GetCharCount());
      engineSeconds.push_back(ours);
      phpSeconds.push_back(theirs);
      ratios.push_back(ours / theirs);
    }
    if (!error.empty()) break;
  }
  const std::string phpPage = php.Page();
  std::filesystem::remove_all(folder);
  if (error.empty() && page != phpPage) error = "the engine and PHP wrote different pages";
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  state.counters["engine_ms"] = Median(engineSeconds) * 1e3;
  state.counters["php_ms"] = Median(phpSeconds) * 1e3;
  state.counters["ratio"] = Median(ratios);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPairs * page.size()));
}
BENCHMARK(BM_RowsTable)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace velmo
