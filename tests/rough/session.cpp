/*
 * Holds the random source of a run and reports how it ended. Note and BeginStep write the report
 * text ahead into g_report and restart the clock that the Watch thread reads; Fail, Watch and the
 * signal handler print that text. KeepFaultHandlers must run before ReportFaults, since OnFault
 * puts back what it stored.
 */
#include "tests/rough/session.h"

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

// The sanitizers' runtime calls this back before it ends a process with a report; absent from a
// build without them.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace velmo::rough {
namespace {

// What a fault report prints, written ahead so that a signal handler only copies bytes.
std::array<char, 768> g_report{};
// Indexed by signal number, so each number in kFaults must be below 32.
std::array<struct sigaction, 32> g_previous{};
constexpr std::array kFaults{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Uses write, not stdio, because it also runs inside a signal handler.
void PrintReport() {
  ssize_t written = ::write(STDERR_FILENO, g_report.data(), ::strlen(g_report.data()));
  (void)written;
}

void OnFault(int signal_number) {
  PrintReport();
  // The previous handler takes the fault over: it is raised again once this one returns.
  ::sigaction(signal_number, &g_previous[static_cast<size_t>(signal_number)], nullptr);
  // An abort does not recur by itself as a bad memory access does. The signal is blocked while its
  // handler runs, so this one arrives after the return.
  if (signal_number == SIGABRT) ::raise(signal_number);
}

}  // namespace

Session::Session(uint64_t seed, std::filesystem::path folder)
    : seed_(seed), folder_(std::move(folder)), random_(seed) {
  WriteReport("starting");
  watchdog_ = std::thread([this] { Watch(); });
}

// The join may wait up to one 200 ms sleep of the watchdog.
Session::~Session() {
  stopping_ = true;
  watchdog_.join();
}

int Session::Pick(int count) { return static_cast<int>(random_() % static_cast<uint64_t>(count)); }

void Session::BeginStep(long step, const std::string& what) {
  step_ = step;
  Note(what);
}

void Session::Note(const std::string& what) {
  WriteReport(what);
  part_started_ms_ = NowMs();
}

void Session::WriteReport(const std::string& what) {
  std::snprintf(g_report.data(), g_report.size(),
                "rough: seed %llu, step %ld (%s)\nrough: replay with --seed %llu --steps %ld\n",
                static_cast<unsigned long long>(seed_), step_, what.c_str(),
                static_cast<unsigned long long>(seed_), step_);
}

void Session::Fail(const std::string& message) const {
  std::fprintf(stderr, "rough: FAILED: %s\n", message.c_str());
  PrintReport();
  std::fflush(stderr);
  // Skips destructors, so the watchdog is not joined and the scratch folder stays on disk.
  std::_Exit(1);
}

void Session::Watch() {
  while (!stopping_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Zero until the first Note: before it there is no limit.
    int64_t started = part_started_ms_;
    if (started != 0 && NowMs() - started > std::chrono::milliseconds(kStepLimit).count()) {
      std::fprintf(stderr, "rough: FAILED: a step has run for over %lld s\n",
                   static_cast<long long>(kStepLimit.count()));
      PrintReport();
      std::fflush(stderr);
      std::_Exit(3);
    }
  }
}

void KeepFaultHandlers() {
  for (int signal_number : kFaults) {
    ::sigaction(signal_number, nullptr, &g_previous[static_cast<size_t>(signal_number)]);
  }
}

void ReportFaults() {
  // The weak symbol is null in a build without sanitizers.
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(PrintReport);
  struct sigaction action {};
  action.sa_handler = OnFault;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kFaults) ::sigaction(signal_number, &action, nullptr);
}

}  // namespace velmo::rough
