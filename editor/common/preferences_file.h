#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/four_cc.h"

namespace velmo {

// One record of the preferences file: a key, a type (1 when written) and the payload bytes.
struct PreferenceRecord {
  FourCC key;
  int16_t type = 1;
  std::string payload;
};

// The per-user preferences file: records back to back from offset 0, each a 32-bit key (the
// four-character code as a little-endian integer, so 'SrvA' reads "AvrS" on disk), a 16-bit type,
// a 32-bit payload length and the payload; little-endian, no header.
//
// Every user builds an object for one open-find-append-close cycle. Finds scan forward from the
// current position, so repeated finds of one key enumerate its records; readers of a setting
// Rewind first. A damaged or cut record ends every scan, and the next append cuts it and whatever
// follows it off, so that new records are found again. Deleting records replaces the whole file
// at once: it is either the old file or the new one, never lost.
class CPreferencesFile {
 public:
  CPreferencesFile() = default;
  // An object aimed at another file (tests, the old version's file).
  explicit CPreferencesFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~CPreferencesFile();
  CPreferencesFile(const CPreferencesFile&) = delete;
  CPreferencesFile& operator=(const CPreferencesFile&) = delete;

  // The profile folder, and the file in it: "<user name>.prf", or "VelmoEditor.prf" when the
  // user name cannot be read.
  static std::filesystem::path Directory();
  static std::filesystem::path DefaultPath();
  const std::filesystem::path& Path();

  // Opens the file for reading and writing, creating it when missing; true when open.
  bool Open();
  bool IsOpen() const { return file_ != nullptr; }
  void CloseFile();
  void Rewind();

  // The record at the current position; none at the end or at a damaged record.
  std::optional<PreferenceRecord> ReadRecord();
  bool AppendRecord(const PreferenceRecord& record);

  // The 32-bit number at the start of the next record with the key; none when no record follows
  // or its payload is shorter than four bytes. type is 0 when nothing was found.
  std::optional<int32_t> FindDword(FourCC key, int16_t* type = nullptr);
  bool AppendDword(FourCC key, int32_t value, int16_t type = 1);
  // The payload of the next record with the key.
  std::optional<std::string> FindBlob(FourCC key, int16_t* type = nullptr);
  bool AppendBlob(FourCC key, std::string_view payload, int16_t type = 1);
  // From the start: the payload of the last record with the key whose payload begins with the
  // name and its NUL (compared exactly).
  std::optional<std::string> FindNamedBlob(FourCC key, std::string_view name,
                                           int16_t* type = nullptr);

  // Rewrite the file without the records of the key (and, for the named form, only those whose
  // payload begins with the name and its NUL). False when the file could not be read or replaced;
  // it is then unchanged.
  bool DeleteKey(FourCC key);
  bool DeleteNamedBlob(FourCC key, std::string_view name);
  // Rewrites the file without any record of the keys and with the records appended, in one
  // replacement, so that a setting is never lost between its deletion and its new version.
  bool ReplaceKeys(std::span<const FourCC> keys, std::span<const PreferenceRecord> records);

  // The one-time conversion of the previous version's file ("Velmo_Editor_Prefs" in the profile
  // folder): the user chooses to convert it (it becomes this user's file) or to delete it.
  void ConvertOldFile();

 private:
  bool Rewrite(FourCC key, std::optional<std::string_view> name);
  bool Rewrite(const std::function<bool(const PreferenceRecord&)>& deleted,
               const std::string& added);
  // The offset just past the last intact record.
  long IntactEnd();

  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
};

// A payload that is a text followed by its NUL, as the named records start.
std::string NamedPayloadPrefix(std::string_view name);

}  // namespace velmo
