#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The project file without windows: how a file's path is stored relative to the project, and the
// text of the file. Stored paths keep the form that project files have always had, with '\'
// between folders and ':' for each folder up, so that files written elsewhere read the same:
//
//   project /web/shop/shop.vep:  /web/shop/cart.vaf          ->  :cart.vaf
//                                /web/shop/admin/users.vaf   ->  :admin\users.vaf
//                                /web/common/lib.vaf         ->  ::common\lib.vaf
//   a path on another drive:     D:\Data\a.vaf               ->  D:Data:a.vaf
//   a ':' in a name:             /web/shop/a:b.vaf           ->  :.\a:b.vaf
//
// Where a relative path holds a '\', its ':' belong to the names; without one they part folders,
// as in project files that wrote ':' between folders. A name with a ':' straight in the
// project's folder is therefore stored after ".\".
//
// Full paths of this system use '/'. A path with a drive part (text before a ':' that holds no
// separator) cannot be reached here; it is kept in its drive form, so a save writes it back as it
// was read.

// The stored form of a full path; an empty project path or file path gives the path unchanged.
std::string ToStoredPath(std::string_view project_path, std::string_view file_path);
// The full path of a stored path.
std::string FromStoredPath(std::string_view project_path, std::string_view stored);

// The name of a project file entry: the part after the last separator ('/', '\' or ':').
std::string ProjectEntryName(std::string_view path);

// The text of a project file, with its CR LF line ends and its final NUL.
std::string BuildProjectText(std::string_view project_name,
                             const std::vector<std::string>& stored_paths);

// The stored paths of a project file's text, up to its first NUL, in order. Lines may end in CR LF
// or LF; the last entry counts also without a line end. Reading stops at an entry without a name.
std::vector<std::string> ParseProjectText(std::string_view text);

// True when the path ends in ".vaf", ignoring case: the only files a project takes.
bool IsApplicationFilePath(std::string_view path);

}  // namespace velmo
