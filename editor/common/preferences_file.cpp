/*
 * Keeps keyed records in a file through one stdio stream, which the reading and writing calls open
 * on demand. Finds go through ReadRecord and move the shared file position, so a caller that wants
 * the whole file must rewind first; FindNamedBlob does so itself. An append scans from the start
 * to learn where to write and leaves the position after the new record. Deletions and ReplaceKeys
 * gather the records to keep in memory, replace the file in one step and open it again.
 */
#include "editor/common/preferences_file.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "core/replace_file.h"
#include "editor/framework/strings.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/user_profile.h"

namespace velmo {
namespace {

constexpr size_t kHeaderSize = 10;  // key 4, type 2, length 4
constexpr char kOldFileName[] = "Velmo_Editor_Prefs";

uint32_t ReadLittle32(const unsigned char* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

// Lowest byte first: 0x1234 with two bytes appends 34, then 12.
void AppendLittle(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::string Encode(const PreferenceRecord& record) {
  std::string bytes;
  bytes.reserve(kHeaderSize + record.payload.size());
  AppendLittle(bytes, record.key.Value(), 4);
  // The cast keeps the bits of a negative type: -2 is written as FE FF, and ReadRecord turns that
  // back into -2.
  AppendLittle(bytes, static_cast<uint16_t>(record.type), 2);
  AppendLittle(bytes, static_cast<uint32_t>(record.payload.size()), 4);
  bytes += record.payload;
  return bytes;
}

// The NUL must match too, so the name "ab" does not pick a payload that starts with "abc". The
// size test comes first so that the byte after the name exists.
bool StartsWithName(const std::string& payload, std::string_view name) {
  return payload.size() > name.size() && payload.compare(0, name.size(), name) == 0 &&
         payload[name.size()] == '\0';
}

}  // namespace

std::string NamedPayloadPrefix(std::string_view name) {
  std::string prefix(name);
  prefix.push_back('\0');
  return prefix;
}

CPreferencesFile::~CPreferencesFile() { CloseFile(); }

std::filesystem::path CPreferencesFile::Directory() { return UserProfileDirectory(); }

std::filesystem::path CPreferencesFile::DefaultPath() {
  std::optional<std::string> user = UserName();
  return Directory() / (user ? *user + ".prf" : std::string("VelmoEditor.prf"));
}

const std::filesystem::path& CPreferencesFile::Path() {
  // Worked out at the first use and then kept; a path given to the constructor is never replaced.
  if (path_.empty()) path_ = DefaultPath();
  return path_;
}

bool CPreferencesFile::Open() {
  if (file_ != nullptr) return true;
  const std::filesystem::path& path = Path();
  // Tried first because "w+b" empties a file that already exists.
  file_ = std::fopen(path.c_str(), "r+b");
  if (file_ == nullptr) file_ = std::fopen(path.c_str(), "w+b");
  return file_ != nullptr;
}

void CPreferencesFile::CloseFile() {
  if (file_ == nullptr) return;
  std::fflush(file_);
  std::fclose(file_);
  file_ = nullptr;
}

void CPreferencesFile::Rewind() {
  if (Open()) std::fseek(file_, 0, SEEK_SET);
}

std::optional<PreferenceRecord> CPreferencesFile::ReadRecord() {
  if (!Open()) return std::nullopt;
  long start = std::ftell(file_);
  std::array<unsigned char, kHeaderSize> header{};
  if (std::fread(header.data(), 1, header.size(), file_) != header.size()) return std::nullopt;
  uint32_t length = ReadLittle32(header.data() + 6);
  // A length beyond the end of the file is damage, not a reason to allocate.
  std::fseek(file_, 0, SEEK_END);
  long end = std::ftell(file_);
  long payload_start = start + static_cast<long>(kHeaderSize);
  // The second test keeps a negative difference out of the unsigned cast. For a record at offset
  // 20 with length 5, the payload starts at 30 and the file must end at 35 or later.
  if (start < 0 || end < payload_start ||
      static_cast<unsigned long>(end - payload_start) < length) {
    // Back to the start of the record, so that IntactEnd reports this offset as the place to cut.
    std::fseek(file_, start, SEEK_SET);
    return std::nullopt;
  }
  std::fseek(file_, payload_start, SEEK_SET);
  PreferenceRecord record;
  record.key = FourCC(ReadLittle32(header.data()));
  record.type = static_cast<int16_t>(header[4] | header[5] << 8);
  record.payload.resize(length);
  // A zero length is valid and gives an empty payload.
  if (length > 0 && std::fread(record.payload.data(), 1, length, file_) != length) {
    std::fseek(file_, start, SEEK_SET);
    return std::nullopt;
  }
  return record;
}

// Needs an open file: the seek uses file_ before ReadRecord would open it.
long CPreferencesFile::IntactEnd() {
  std::fseek(file_, 0, SEEK_SET);
  while (ReadRecord()) {
  }
  return std::ftell(file_);
}

bool CPreferencesFile::AppendRecord(const PreferenceRecord& record) {
  if (!Open()) return false;
  long intact = IntactEnd();
  std::fseek(file_, 0, SEEK_END);
  if (std::ftell(file_) > intact) {
    // ftruncate works on the descriptor, beneath the stream's buffer, so the stream is flushed
    // first.
    std::fflush(file_);
    if (::ftruncate(::fileno(file_), intact) != 0) return false;
  }
  // An update stream needs a seek between reading and writing; this one also places the new record
  // right after the intact ones.
  std::fseek(file_, intact, SEEK_SET);
  std::string bytes = Encode(record);
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
  // fwrite may only fill the buffer, so a full disk can first show in fflush. The flush stands on
  // the left so that it runs even after a short write.
  return std::fflush(file_) == 0 && written;
}

std::optional<int32_t> CPreferencesFile::FindDword(FourCC key, int16_t* type) {
  if (type != nullptr) *type = 0;
  while (auto record = ReadRecord()) {
    if (record->key != key) continue;
    // A short payload ends the search instead of moving on to the next match. The position is
    // already past this record, so another call continues behind it.
    if (record->payload.size() < 4) return std::nullopt;
    if (type != nullptr) *type = record->type;
    return static_cast<int32_t>(
        ReadLittle32(reinterpret_cast<const unsigned char*>(record->payload.data())));
  }
  return std::nullopt;
}

bool CPreferencesFile::AppendDword(FourCC key, int32_t value, int16_t type) {
  std::string payload;
  AppendLittle(payload, static_cast<uint32_t>(value), 4);
  return AppendRecord(PreferenceRecord{key, type, std::move(payload)});
}

std::optional<std::string> CPreferencesFile::FindBlob(FourCC key, int16_t* type) {
  if (type != nullptr) *type = 0;
  while (auto record = ReadRecord()) {
    if (record->key != key) continue;
    if (type != nullptr) *type = record->type;
    return std::move(record->payload);
  }
  return std::nullopt;
}

bool CPreferencesFile::AppendBlob(FourCC key, std::string_view payload, int16_t type) {
  if (payload.empty()) return false;
  return AppendRecord(PreferenceRecord{key, type, std::string(payload)});
}

std::optional<std::string> CPreferencesFile::FindNamedBlob(FourCC key, std::string_view name,
                                                           int16_t* type) {
  Rewind();
  std::optional<std::string> found;
  int16_t found_type = 0;
  int16_t record_type = 0;
  // Runs to the end instead of stopping at the first match, so a record appended later wins over
  // older ones of the same name.
  while (auto payload = FindBlob(key, &record_type)) {
    if (StartsWithName(*payload, name)) {
      found = std::move(payload);
      found_type = record_type;
    }
  }
  if (type != nullptr) *type = found ? found_type : 0;
  return found;
}

bool CPreferencesFile::DeleteKey(FourCC key) { return Rewrite(key, std::nullopt); }

bool CPreferencesFile::DeleteNamedBlob(FourCC key, std::string_view name) {
  return Rewrite(key, name);
}

bool CPreferencesFile::Rewrite(FourCC key, std::optional<std::string_view> name) {
  // Passing a predicate selects the other overload, and the empty braces add no records. Without a
  // name, every record of the key matches.
  return Rewrite(
      [&](const PreferenceRecord& record) {
        return record.key == key && (!name || StartsWithName(record.payload, *name));
      },
      {});
}

bool CPreferencesFile::ReplaceKeys(std::span<const FourCC> keys,
                                   std::span<const PreferenceRecord> records) {
  std::string added;
  for (const PreferenceRecord& record : records) added += Encode(record);
  return Rewrite(
      [keys](const PreferenceRecord& record) {
        return std::find(keys.begin(), keys.end(), record.key) != keys.end();
      },
      added);
}

// Copies the records that the predicate does not pick, in their order, and puts the added ones
// last. The scan stops at a damaged record, so nothing behind it reaches the new file.
bool CPreferencesFile::Rewrite(const std::function<bool(const PreferenceRecord&)>& deleted,
                               const std::string& added) {
  if (!Open()) return false;
  std::string kept;
  std::fseek(file_, 0, SEEK_SET);
  while (auto record = ReadRecord()) {
    if (!deleted(*record)) kept += Encode(*record);
  }
  kept += added;
  CloseFile();
  bool replaced = ReplaceFile(Path(), kept) == Status::Ok;
  // Open comes first so that the object has a stream again even when the replacement failed; its
  // position is the start of the file.
  return Open() && replaced;
}

void CPreferencesFile::ConvertOldFile() {
  std::filesystem::path old_file = Directory() / kOldFileName;
  if (std::FILE* old = std::fopen(old_file.c_str(), "rb")) {
    std::fclose(old);
  } else {
    return;
  }
  // An open stream would stay with the file that was at Path() before the rename; once closed, the
  // next use opens the converted one.
  CloseFile();
  Answer answer = ShowMessage(LoadString(Str::kConvertOldPreferences), MessageButtons::kYesNo,
                              MessageIcon::kInformation);
  std::error_code error;
  if (answer == Answer::kYes) {
    std::filesystem::rename(old_file, Path(), error);
  } else {
    std::filesystem::remove(old_file, error);
  }
}

}  // namespace velmo
