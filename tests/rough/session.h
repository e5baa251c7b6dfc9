#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace velmo::rough {

// One seeded run of random use: its random source, its scratch folder, and the step under way,
// which every report names so that the run can be replayed with the same seed.
class Session {
 public:
  Session(uint64_t seed, std::filesystem::path folder);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  uint64_t Seed() const { return seed_; }
  const std::filesystem::path& Folder() const { return folder_; }

  // A number below `count` (which is above 0).
  int Pick(int count);
  bool Chance(int percent) { return Pick(100) < percent; }
  template <typename T>
  T& PickFrom(std::vector<T>& items) {
    return items[static_cast<size_t>(Pick(static_cast<int>(items.size())))];
  }

  // Starts a step of the run, and a part of one (a dialog's input, a menu's choice). Each part
  // restarts the watchdog's clock: only one part that takes too long is a hang.
  void BeginStep(long step, const std::string& what);
  void Note(const std::string& what);
  long Step() const { return step_; }

  // Reports a fault with the seed and the step, and ends the process.
  [[noreturn]] void Fail(const std::string& message) const;

  // Ends the process with a report when one part of a step takes longer than this.
  static constexpr std::chrono::seconds kStepLimit{10};

 private:
  void Watch();
  void WriteReport(const std::string& what);

  uint64_t seed_;
  std::filesystem::path folder_;
  std::mt19937_64 random_;
  long step_ = 0;
  std::atomic<int64_t> part_started_ms_{0};
  std::atomic<bool> stopping_{false};
  std::thread watchdog_;
};

// Fault reports: KeepFaultHandlers notes the handlers in place before the editor starts (the
// sanitizers'), and ReportFaults, once the editor has installed its own crash handler, replaces
// that with one which prints the session's seed and step and hands the fault to the kept one.
void KeepFaultHandlers();
void ReportFaults();

}  // namespace velmo::rough
