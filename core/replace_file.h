#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>

#include "core/status.h"

namespace velmo {

// Replaces a user file with new contents so that it is either wholly the new file or wholly the
// old one: the contents go to a new file beside it, are flushed to the disk and checked, and the
// new file is then renamed over the old. The file keeps its permissions; a symbolic link is
// followed and the file it names is replaced. A new file gets the usual permissions under the
// process's umask. On any failure the old file stays as it was and nothing is left beside it.
//
// FileNotFound when the folder does not exist, FilePermission when it may not be written,
// FileOpenFailed for any other failure to write.
Status ReplaceFile(const std::filesystem::path& path, std::string_view contents);

// The same with the contents written by a function into the open new file. A status other than Ok
// from it abandons the replacement and is answered.
Status ReplaceFile(const std::filesystem::path& path,
                   const std::function<Status(std::FILE* file)>& write);

}  // namespace velmo
