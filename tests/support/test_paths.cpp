#include "tests/support/test_paths.h"

namespace velmo::test {

std::filesystem::path SourcePath(std::string_view relative) {
  return std::filesystem::path(VELMO_SOURCE_DIR) / relative;
}

std::filesystem::path BuildPath(std::string_view relative) {
  return std::filesystem::path(VELMO_BINARY_DIR) / relative;
}

}  // namespace velmo::test
