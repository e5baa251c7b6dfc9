/*
 * Turns relative names into paths under the source and build folders that the macros name, and
 * owns a temporary folder from construction to destruction.
 */
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace velmo::test {

std::filesystem::path SourcePath(std::string_view relative) {
  return std::filesystem::path(VELMO_SOURCE_DIR) / relative;
}

std::filesystem::path BuildPath(std::string_view relative) {
  return std::filesystem::path(VELMO_BINARY_DIR) / relative;
}

TempFolder::TempFolder(std::string_view prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "no temporary folder " << pattern;
    return;
  }
  // mkdtemp has replaced the X's in pattern in place. After a failure path_ stays empty, which
  // tells the destructor to remove nothing.
  path_ = pattern;
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code error;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
  std::filesystem::remove_all(path_, error);
}

}  // namespace velmo::test
