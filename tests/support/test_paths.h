#pragma once

#include <filesystem>
#include <string_view>

namespace velmo::test {

// A file of the repository, such as "tests/data/sample.vaf".
std::filesystem::path SourcePath(std::string_view relative);

// A file of the build that the running test belongs to, such as "bin/velmo-testhost".
std::filesystem::path BuildPath(std::string_view relative);

// A folder of its own under the system's temporary folder, named so that no other test or
// process shares it, and removed with everything in it (made writable first) when it goes.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "velmo");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace velmo::test
