/*
 * Fills snippets from a file, a built-in text or an old preference record, and writes them back to
 * files. path_ decides how a snippet behaves: while it is empty, SetName changes only the name and
 * Save fails; once LoadFromFile or SaveAs has set it, SetName renames the file as well.
 */
#include "editor/common/snippet.h"

#include <QObject>
#include <cstdio>
#include <filesystem>

#include "core/rename_file.h"
#include "core/replace_file.h"
#include "core/status.h"
#include "editor/common/editor_helpers.h"

namespace velmo {
namespace {

std::string UpToNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

}  // namespace

CSnippet::CSnippet(const std::string& name, const std::string& text) {
  if (name.empty()) return;
  SetName(name);
  text_ = text;
}

CSnippet::~CSnippet() {
  // The pointer is null if the window has already gone. deleteLater leaves the deletion to the
  // event loop, so a handler of the window that is still running can finish.
  if (editor_window_ != nullptr) editor_window_->deleteLater();
}

bool CSnippet::SetName(const std::string& name) {
  if (name == name_) return false;
  if (path_.empty()) {
    name_ = name;
    return false;
  }
  std::filesystem::path old_path(path_);
  std::filesystem::path new_path = old_path.parent_path() / (name + old_path.extension().string());
  // Another snippet's file is never replaced.
  if (RenameNoReplace(old_path, new_path) != RenameResult::kOk) return false;
  // Changed only after the rename succeeded, so path and name keep matching the file.
  path_ = new_path.string();
  name_ = name;
  return true;
}

bool CSnippet::LoadFromFile(const std::string& path) {
  path_ = path;
  name_ = std::filesystem::path(path).stem().string();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  // The whole file: a text cut here would be saved cut at the next edit.
  std::string bytes;
  char buffer[8192];
  for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    bytes.append(buffer, read);
  }
  // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
  // before fclose.
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return false;
  text_ = UpToNul(bytes);
  return true;
}

// In "3~Bold~<b>" the marks are at 1 and 6, giving group 3, title "Bold" and text "<b>"; later
// marks belong to the text. Group and title need at least one character each, and a group that
// does not parse becomes 0. The members change only after the form has been checked.
bool CSnippet::LoadFromResourceText(std::string_view resource) {
  std::string all = UpToNul(resource);
  size_t first = all.find('~');
  if (first == std::string::npos || first < 1) return false;
  size_t second = all.find('~', first + 1);
  if (second == std::string::npos || second < first + 2) return false;
  int group = 0;
  if (ParseInt(std::string_view(all).substr(0, first), &group) != 1) group = 0;
  std::string title = all.substr(first + 1, second - first - 1);
  std::string text = all.substr(second + 1);
  ConvertLFToCRLF(text);
  for (char& c : title) {
    if (std::string_view(":/\\~*<>").find(c) != std::string_view::npos) c = '_';
  }
  group_ = group;
  name_ = title;
  text_ = text;
  return true;
}

bool CSnippet::LoadFromPreferenceRecord(std::string_view payload) {
  if (payload.size() < 36) return false;
  uint32_t length = 0;
  // The uint8_t cast stops a byte above 0x7F from being sign-extended. Bytes 05 01 00 00 give 261.
  for (int i = 0; i < 4; ++i) length |= uint32_t(uint8_t(payload[32 + i])) << (8 * i);
  if (length > payload.size() - 36) return false;
  SetName(UpToNul(payload.substr(0, 32)));
  text_block_ = std::string(payload.substr(36, length));
  // The block keeps all the bytes that the length covers, while the text ends at the first NUL.
  text_ = UpToNul(*text_block_);
  return true;
}

bool CSnippet::Save() const { return !path_.empty() && ReplaceFile(path_, text_) == Status::Ok; }

bool CSnippet::SaveAs(const std::string& path) {
  if (path != path_) path_ = path;
  return Save();
}

}  // namespace velmo
