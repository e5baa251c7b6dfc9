#include "editor/shell/project_file.h"

#include <algorithm>

namespace velmo {
namespace {

constexpr std::string_view kSource = "SOURCE=";
constexpr std::string_view kHere = ".\\";

std::string ToBackslashes(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

// The text before the first ':' when that ':' stands at position 1 or later and the text names a
// drive (no separator in it); empty otherwise.
std::string DrivePart(std::string_view path) {
  size_t colon = path.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string_view drive = path.substr(0, colon);
  if (drive.find_first_of("\\/") != std::string_view::npos) return {};
  return std::string(drive);
}

// The folder of a path in '\' form, up to and including its last '\' (the whole path without one).
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

}  // namespace

std::string ToStoredPath(std::string_view project_path, std::string_view file_path) {
  if (project_path.empty() || file_path.empty()) return std::string(file_path);
  std::string file = ToBackslashes(file_path);
  std::string folder = FolderOf(ToBackslashes(project_path));
  std::string drive = DrivePart(file);
  if (drive != DrivePart(folder)) {
    if (drive.empty()) return file;
    std::string rest = file.substr(drive.size() + 1);
    std::replace(rest.begin(), rest.end(), '\\', ':');
    return drive + rest;
  }
  std::string prefix = ":";
  while (file.compare(0, folder.size(), folder) != 0) {
    // One folder up: drop the folder's final '\', then cut after its new last one.
    prefix += ':';
    folder.pop_back();
    size_t slash = folder.rfind('\\');
    if (slash == std::string::npos) {
      folder.clear();
      break;
    }
    folder.resize(slash + 1);
  }
  std::string rest = file.substr(folder.size());
  // A ':' in a name is read back as a folder unless the path holds a '\'. A file straight in its
  // folder whose name holds one gets a ".\" of its own, so that it never names another file.
  if (rest.find(':') != std::string::npos && rest.find('\\') == std::string::npos) {
    rest.insert(0, kHere);
  }
  return prefix + rest;
}

std::string FromStoredPath(std::string_view project_path, std::string_view stored) {
  if (project_path.empty() || stored.empty()) return std::string(stored);
  std::string result;
  if (stored.front() == ':') {
    std::string start = ToBackslashes(project_path);
    size_t at = 0;
    while (at < stored.size() && stored[at] == ':') {
      if (size_t slash = start.rfind('\\'); slash != std::string::npos) start.resize(slash);
      ++at;
    }
    std::string rest(stored.substr(at));
    // Stored with '\' between folders, a ':' is part of a name; without one it parts folders, as
    // older project files wrote them.
    if (rest.compare(0, kHere.size(), kHere) == 0) {
      rest.erase(0, kHere.size());
    } else if (rest.find('\\') == std::string::npos) {
      std::replace(rest.begin(), rest.end(), ':', '\\');
    }
    result = start + "\\" + rest;
  } else if (std::string drive = DrivePart(stored); !drive.empty()) {
    std::string rest(stored.substr(drive.size() + 1));
    std::replace(rest.begin(), rest.end(), ':', '\\');
    // A drive path cannot be reached on this system: it stays in its own form.
    return drive + ":\\" + rest;
  } else {
    result = std::string(stored.substr(0, 1));
    std::string rest(stored.substr(1));
    std::replace(rest.begin(), rest.end(), ':', '\\');
    result += rest;
  }
  // A path of this system; one with a drive part keeps its own form.
  if (DrivePart(result).empty()) std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

std::string ProjectEntryName(std::string_view path) {
  size_t cut = path.find_last_of("/\\");
  if (cut == std::string_view::npos) cut = path.rfind(':');
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string BuildProjectText(std::string_view project_name,
                             const std::vector<std::string>& stored_paths) {
  std::string text = "#Nordwick Velmo Editor Project File - Name=\"";
  text.append(project_name);
  text += "\"\r\n#Nordwik Velmo Editor Generated File\r\n\r\n";
  for (const std::string& path : stored_paths) {
    text += "#Begin Source File\r\nSOURCE=";
    text += path;
    text += "\r\n#End Source File\r\n";
  }
  text.push_back('\0');
  return text;
}

std::vector<std::string> ParseProjectText(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> paths;
  size_t at = 0;
  while (true) {
    size_t found = text.find(kSource, at);
    if (found == std::string_view::npos || found == 0) break;
    size_t begin = found + kSource.size();
    size_t end = text.find('\n', begin);
    std::string_view line =
        end == std::string_view::npos ? text.substr(begin) : text.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (ProjectEntryName(line).empty()) break;
    paths.emplace_back(line);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return paths;
}

bool IsApplicationFilePath(std::string_view path) {
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string_view extension = path.substr(dot + 1);
  return extension.size() == 3 && std::equal(extension.begin(), extension.end(), "vaf",
                                             [](char a, char b) { return (a | 0x20) == b; });
}

}  // namespace velmo
