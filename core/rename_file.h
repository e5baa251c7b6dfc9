#pragma once

#include <filesystem>

namespace velmo {

// How a rename that must not overwrite ended.
enum class RenameResult { kOk, kExists, kMissing, kDenied, kFailed };

// Renames a file or folder to a name that must not exist yet. Unlike a plain POSIX rename, an
// existing target (file, folder or symbolic link) is never replaced: the answer is kExists and
// nothing changes. The check and the rename are one step of the file system, so no other program
// can slip a file in between.
RenameResult RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace velmo
