#pragma once

#include <clocale>
#include <string>
#include <vector>

namespace velmo::test {

// Sets the process locale for as long as it lives, as the editor's toolkit does at start-up.
class ProcessLocale {
 public:
  explicit ProcessLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
    valid_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ProcessLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  ProcessLocale(const ProcessLocale&) = delete;
  ProcessLocale& operator=(const ProcessLocale&) = delete;

  bool IsValid() const { return valid_; }

 private:
  std::string previous_;
  bool valid_ = false;
};

// The locales in which the language's results must be the same.
inline std::vector<const char*> TestLocales() { return {"C", "C.UTF-8"}; }

}  // namespace velmo::test
