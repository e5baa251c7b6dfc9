#pragma once

#include <filesystem>

#include "core/status.h"

namespace velmo::test {

// Loads an application file (run-only allowed) and saves it again, normal or run-only.
Status Resave(const std::filesystem::path& in, const std::filesystem::path& out, bool runOnly);

}  // namespace velmo::test
