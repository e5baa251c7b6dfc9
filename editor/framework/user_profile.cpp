/*
 * Finds the user's folder, the user's name and the program's folder, each from the environment or
 * the system, with a fallback when the first source gives nothing.
 */
#include "editor/framework/user_profile.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace velmo {

std::filesystem::path UserProfileDirectory() {
  std::filesystem::path folder;
  if (const char* profile = std::getenv("USERPROFILE"); profile != nullptr && *profile != '\0') {
    folder = profile;
  } else {
    std::filesystem::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
      data = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr) {
      data = std::filesystem::path(home) / ".local" / "share";
    }
    folder = data / "Nordwick" / "Profile";
  }
  std::error_code error;
  if (!std::filesystem::exists(folder, error)) {
    std::filesystem::create_directories(folder, error);
    // Narrows just the last folder, and just when it was created here; a folder that already
    // existed keeps its permissions.
    if (!error) ::chmod(folder.c_str(), 0700);
  }
  return folder;
}

std::optional<std::string> UserName() {
  // The entry lies in storage that the C library may reuse, hence the copy below.
  if (const passwd* entry = ::getpwuid(::geteuid());
      entry != nullptr && entry->pw_name != nullptr && *entry->pw_name != '\0') {
    return std::string(entry->pw_name);
  }
  if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') return user;
  return std::nullopt;
}

std::filesystem::path ProgramDirectory() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path(error) : self.parent_path();
}

}  // namespace velmo
