// A result table of 100,000 rows of five cells that need HTML encoding, written by <@ROWS> and,
// as a yardstick, by the same loop in php-cli over the same cells. Both must write the same bytes;
// the engine should take at most three times what PHP takes. PHP reads the table from a file
// first and times only its loop (the best of five), so its start-up and reading do not count.
#include <unistd.h>

#include <chrono>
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

// The same table: the cells one a line, a row's cells apart by tabs (no cell holds either).
constexpr const char* kPhp = R"(<?php
gc_disable();
$rows = [];
foreach (file($argv[1], FILE_IGNORE_NEW_LINES) as $line) $rows[] = explode("\t", $line);
$best = INF;
for ($run = 0; $run < 5; ++$run) {
  $start = hrtime(true);
  $out = "<table>\n";
  foreach ($rows as $r) {
    $out .= "<tr>";
    foreach ($r as $cell) $out .= "<td>" . htmlspecialchars($cell, ENT_COMPAT) . "</td>";
    $out .= "</tr>\n";
  }
  $out .= "</table>\n";
  $best = min($best, hrtime(true) - $start);
}
file_put_contents($argv[2], $out);
echo $best / 1e9, "\n";
)";

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PHP's best time for the table in seconds, and the page it wrote; a negative time when php-cli
// could not run.
double RunPhp(const std::filesystem::path& folder, std::string& page) {
  const std::filesystem::path script = folder / "rows.php";
  const std::filesystem::path table = folder / "rows.tsv";
  const std::filesystem::path result = folder / "rows.html";
  std::ofstream(script, std::ios::binary) << kPhp;
  {
    std::ofstream out(table, std::ios::binary);
    for (uint32_t r = 1; r <= kRows; ++r) {
      for (uint32_t c = 1; c <= kColumns; ++c) out << (c > 1 ? "\t" : "") << Cell(r, c);
      out << '\n';
    }
  }
  const std::string command =
      "php -n -d memory_limit=1G " + script.string() + " " + table.string() + " " + result.string();
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  double seconds = -1;
  if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
  if (pclose(pipe) != 0) return -1;
  page = Slurp(result);
  return seconds;
}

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
  std::string phpPage;
  const double phpSeconds = RunPhp(folder, phpPage);
  std::filesystem::remove_all(folder);
  if (phpSeconds <= 0) {
    state.SkipWithError("php-cli did not run");
    return;
  }

  double engineSeconds = 0;
  std::string page;
  for (auto _ : state) {
    state.PauseTiming();
    test::TestRequest request(server);
    if (request.SetArrayVariable(CText("t"), CText("local"), array) != Status::Ok) {
      state.SkipWithError("the table could not be stored");
      return;
    }
    CText text(kPage);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    request.SubstituteMetaTags(text, -1, false, false, 0, false);
    engineSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    page.assign(text.GetString(), text.GetCharCount());
    state.ResumeTiming();
  }
  if (page != phpPage) {
    state.SkipWithError("the engine and PHP wrote different pages");
    return;
  }
  const double perPage = engineSeconds / static_cast<double>(state.iterations());
  state.counters["engine_ms"] = perPage * 1e3;
  state.counters["php_ms"] = phpSeconds * 1e3;
  state.counters["ratio"] = perPage / phpSeconds;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_RowsTable)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace velmo
