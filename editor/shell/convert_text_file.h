#pragma once

#include <QString>
#include <filesystem>
#include <vector>

class QWidget;

namespace velmo {

class CUserInterface;

// File > Convert Text File: HTML and text files written for the previous version get the current
// meta-tag syntax. Each file first moves to its backup name ("page.htm" -> "page.old"), which
// must not exist yet; the converted text then goes under the file's own name. A file that cannot
// be converted gets its own name back, so nothing but a message is left of the attempt.

// The backup name: the file name without its extension (a name whose only dot starts it keeps
// it), followed by ".old", in the same folder.
std::filesystem::path BackupPath(const std::filesystem::path& path);

// How converting one file ended; the message tells the user, empty for success.
struct ConvertResult {
  bool converted = false;
  QString message;
};
ConvertResult ConvertTextFile(const std::filesystem::path& path);

// Converts the files in order and stops at the first failure; the number converted.
int ConvertTextFiles(const std::vector<std::filesystem::path>& paths, QWidget* owner);
// Asks for the files, converts them and reports the count.
void ConvertTextFiles(CUserInterface& ui, QWidget* owner);

}  // namespace velmo
