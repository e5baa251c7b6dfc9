#include "core/rename_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace velmo {

RenameResult RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return RenameResult::kOk;
  }
  switch (errno) {
    case EEXIST:
    case ENOTEMPTY:
      return RenameResult::kExists;
    case ENOENT:
      return RenameResult::kMissing;
    case EACCES:
    case EPERM:
    case EROFS:
      return RenameResult::kDenied;
    case EINVAL:
      // File systems without RENAME_NOREPLACE: link and unlink refuse an existing target too, and
      // a folder is renamed only after checking (a small window, but never an overwrite of a file).
      if (std::error_code error; !std::filesystem::is_directory(from, error)) {
        if (::link(from.c_str(), to.c_str()) != 0) {
          return errno == EEXIST ? RenameResult::kExists : RenameResult::kFailed;
        }
        ::unlink(from.c_str());
        return RenameResult::kOk;
      }
      if (std::error_code error; std::filesystem::symlink_status(to, error).type() !=
                                 std::filesystem::file_type::not_found) {
        return RenameResult::kExists;
      }
      return ::rename(from.c_str(), to.c_str()) == 0 ? RenameResult::kOk : RenameResult::kFailed;
    default:
      return RenameResult::kFailed;
  }
}

}  // namespace velmo
