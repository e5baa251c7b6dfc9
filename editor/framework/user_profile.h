#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmo {

// The user's profile folder, where the preferences file and the snippet folders live: the
// USERPROFILE variable when it is set and not empty, else "Profile" under $XDG_DATA_HOME/Nordwick/
// (or ~/.local/share/Nordwick/). The folder is created, readable by the user alone, when missing.
std::filesystem::path UserProfileDirectory();

// The login name of the user running the editor; none when it cannot be read.
std::optional<std::string> UserName();

// The folder of the running program (help/ and links/ are found beside it).
std::filesystem::path ProgramDirectory();

}  // namespace velmo
