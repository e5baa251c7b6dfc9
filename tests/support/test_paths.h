#pragma once

#include <filesystem>
#include <string_view>

namespace velmo::test {

// A file of the repository, such as "tests/data/sample.vaf".
std::filesystem::path SourcePath(std::string_view relative);

// A file of the build that the running test belongs to, such as "bin/velmo-testhost".
std::filesystem::path BuildPath(std::string_view relative);

}  // namespace velmo::test
