#include "editor/shell/convert_text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <fstream>
#include <iterator>
#include <new>

#include "core/rename_file.h"
#include "core/replace_file.h"
#include "core/text.h"
#include "editor/framework/user_interface.h"
#include "editor/shell/shell_strings.h"
#include "model/convert/message_queue.h"
#include "model/convert/v3_tags_converter.h"

namespace velmo {
namespace fs = std::filesystem;
namespace {

QString Display(const fs::path& path) { return QString::fromStdString(path.string()); }

// An empty file under the chosen name with the original's permissions: the converted text is
// written over it and keeps them, so a file that only its owner could read never becomes readable
// by others. False when the name is taken or the file cannot be made.
bool MakePlaceholder(const fs::path& path, const fs::path& original) {
  struct stat info {};
  if (::stat(original.c_str(), &info) != 0) return false;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  (void)::fchmod(fd, info.st_mode & 07777);
  ::close(fd);
  return true;
}

}  // namespace

fs::path BackupPath(const fs::path& path) {
  std::string name = path.filename().string();
  // The dot belongs to the file name, never to a folder of its path.
  if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return path.parent_path() / (name + ".old");
}

ConvertResult ConvertTextFile(const fs::path& path) {
  fs::path backup = BackupPath(path);
  switch (RenameNoReplace(path, backup)) {
    case RenameResult::kOk:
      break;
    case RenameResult::kExists:
      return {false, ShellString(shell::kConvertBackupExists).arg(Display(backup.filename()))};
    case RenameResult::kMissing:
      return {false, ShellString(shell::kConvertOpenSource).arg(Display(path))};
    default:
      return {false, ShellString(shell::kConvertUnknownError)};
  }
  bool placeholder = false;
  auto fail = [&](const QString& message) {
    // The file goes back to its own name; only a failure to do so leaves the backup.
    std::error_code error;
    if (placeholder) fs::remove(path, error);
    (void)RenameNoReplace(backup, path);
    return ConvertResult{false, message};
  };
  std::string bytes;
  try {
    std::ifstream source(backup, std::ios::binary);
    if (!source) return fail(ShellString(shell::kConvertOpenSource).arg(Display(backup)));
    bytes.assign(std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>());
    if (source.bad() || bytes.empty()) {
      return fail(ShellString(shell::kConvertOpenSource).arg(Display(backup)));
    }
  } catch (const std::bad_alloc&) {
    return fail(ShellString(shell::kConvertNoMemory).arg(Display(backup)));
  }
  CText text;
  text.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  MessageQueue queue;
  CV3TagsConverter converter(&queue);
  if (converter.ConvertText(text) != Status::Ok) {
    return fail(ShellString(shell::kConvertFailed).arg(Display(backup)));
  }
  std::string_view converted(text.GetString(), text.GetLength() > 0 ? text.GetLength() - 1 : 0);
  placeholder = MakePlaceholder(path, backup);
  if (ReplaceFile(path, converted) != Status::Ok) {
    return fail(ShellString(shell::kConvertOpenDestination).arg(Display(path)));
  }
  return {true, {}};
}

int ConvertTextFiles(const std::vector<fs::path>& paths, QWidget* owner) {
  int converted = 0;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (const fs::path& path : paths) {
    ConvertResult result = ConvertTextFile(path);
    if (!result.converted) {
      QApplication::restoreOverrideCursor();
      ShowMessage(result.message, MessageButtons::kOk, MessageIcon::kWarning, owner);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      break;
    }
    ++converted;
  }
  QApplication::restoreOverrideCursor();
  if (converted > 0) {
    ShowMessage(ShellString(shell::kConvertDone).arg(converted), MessageButtons::kOk,
                MessageIcon::kInformation, owner);
  }
  return converted;
}

void ConvertTextFiles(CUserInterface& ui, QWidget* owner) {
  FileDialogOptions options;
  options.title = ShellString(shell::kConvertTextTitle);
  options.filters << ShellString(shell::kConvertTextFilter) << LoadString(Str::kAllFiles);
  std::vector<fs::path> paths;
  for (const QString& path : ui.GetOpenFileNames(owner, options))
    paths.emplace_back(path.toStdString());
  if (!paths.empty()) (void)ConvertTextFiles(paths, owner);
}

}  // namespace velmo
