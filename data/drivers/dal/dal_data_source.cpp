/*
 * Drives a DAL host through one login, held as session_, on which scripts are sent and their
 * results read back value by value. OpenConnection logs in, runs the set-up script and then opens
 * the DBMS and the database, while OpenSession stops after the set-up. ExecuteStatement sends and
 * starts a script, PollExecution translates its state, and GetNextColumn collects a value's pieces
 * and has ConvertValue turn them into text in the same buffer. flags_ carries what the last fetch
 * said about the value and its row, so AtEndOfRow depends on the fetch before it. The catalog and
 * list methods run scripts of their own and read the rows through the base class.
 */
#include "data/drivers/dal/dal_data_source.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/clock.h"
#include "core/string_table.h"
#include "data/drivers/date_pictures.h"
#include "data/drivers/date_text.h"
#include "data/variables/array.h"
#include "data/variables/variable_heap_store.h"

namespace velmo {
namespace {

// Built-in texts of table kDalTexts.
enum DalText : int {
  // The numbers select entries of the table, so a change here must go together with the table's
  // entries.
  kDescriptionText = 1,
  kSetupScript = 3,
  kOpenDatabaseScript = 4,
  kUseDatabaseScript = 5,
  kOpenDBMSScript = 6,
  kListDBMSsScript = 7,
  kListDatabasesScript = 8,
  kCloseDBMSScript = 10,
  kHostListFile = 11,
  kOpenDatabaseWithLoginScript = 12,
};

// DALFetchValue takes the room in an int16_t, and this is the largest value it can hold. Longer
// values arrive in several pieces.
constexpr int16_t kPieceLimit = 32767;
constexpr uint32_t kSessionBufferSize = 32767;
// IsAlive waits this long at most for a script that is still running.
constexpr std::chrono::milliseconds kAliveWait{1000};

// Indexed by the DAL type number less one, so the order matters: type 1 gives "bool" and type 15
// "lbin". Both packed decimal types, 10 and 11, share "deci". DALTypeCode checks the range before
// it reads here.
constexpr FourCC kValueTypeCodes[] = {
    "bool"_cc, "shor"_cc, "long"_cc, "floa"_cc, "dobl"_cc, "date"_cc, "time"_cc, "tims"_cc,
    "text"_cc, "deci"_cc, "deci"_cc, "vcha"_cc, "vbin"_cc, "lcha"_cc, "lbin"_cc,
};

CText DalString(int index) {
  CText text;
  LoadStringResource(kDalTexts, index, text);
  return text;
}

// What may stand between the double quotes of a script.
bool Quotable(const CText& text) {
  // The count bounds the search, so an empty text passes. RunScript needs that, as its callers
  // leave the values they don't use empty.
  return std::memchr(text.GetString(), '"', text.GetCharCount()) == nullptr;
}

// What may stand bare in a script.
bool IsWord(const CText& text) {
  const char* s = text.GetString();
  for (uint32_t k = 0; k < text.GetCharCount(); ++k) {
    // std::isalnum is undefined for negative values other than EOF, which a plain char above 127
    // may give, hence the unsigned char.
    const unsigned char c = static_cast<unsigned char>(s[k]);
    if (!std::isalnum(c) && c != '_') return false;
  }
  return true;
}

// The host list's file: beside the program, in the working folder, then along PATH.
std::filesystem::path FindHostListFile(const std::string& name) {
  // The order of this list is the order of precedence, since the first regular file found wins.
  // The error_code overloads keep an unreadable folder from throwing; it is passed over and the
  // search goes on. An empty path means that no folder has the file.
  std::vector<std::filesystem::path> folders;
  std::error_code error;
  if (auto self = std::filesystem::read_symlink("/proc/self/exe", error); !error) {
    folders.push_back(self.parent_path());
  }
  if (auto here = std::filesystem::current_path(error); !error) folders.push_back(here);
  if (const char* path = std::getenv("PATH"); path != nullptr) {
    std::stringstream list(path);
    for (std::string folder; std::getline(list, folder, ':');) {
      if (!folder.empty()) folders.emplace_back(folder);
    }
  }
  for (const auto& folder : folders) {
    std::filesystem::path candidate = folder / name;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return {};
}

// Copies the bytes instead of casting the pointer, because a value in the fetch buffer need not be
// aligned for T. The caller checks that enough bytes were delivered.
template <typename T>
T Read(const char* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

// Works in place: the digits are gathered in text first and then written over the packed bytes.
// The buffer needs room for 2 * length + 2 characters: 2 * length - 1 digits, a sign, a point and
// the NUL. Bytes 12 34 5D (hex) with scale 2 hold five digits, so k is 3 and the result is
// "-123.45". A length of 0 gives an empty text.
uint32_t UnpackDecimal(char* buffer, uint32_t length, int16_t scale, char point) {
  std::string text;
  if (length > 0) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
    // The low half of the last byte is the sign and no digit, which is why the digit count is odd.
    // 11 and 13 mean negative; other values leave the number without a sign.
    const int sign = bytes[length - 1] & 0x0f;
    if (sign == 11 || sign == 13) text += '-';
    const int digits = static_cast<int>(2 * length - 1);
    const int k = digits - scale;
    bool written = false;
    for (int d = 1; d <= digits; ++d) {
      const unsigned char byte = bytes[(d - 1) / 2];
      const int digit = d % 2 == 1 ? byte >> 4 : byte & 0x0f;
      // Leading zeros are dropped until a digit or the point has been written. The last digit is
      // written even when it is 0, so that a zero value gives "0" and not an empty text.
      if (digit != 0 || written || d == digits) {
        text += static_cast<char>('0' + digit);
        written = true;
      }
      // Writing the point ends the dropping of zeros, since those behind it count: bytes 00 5C
      // (hex) with scale 2 give ".05".
      if (d == k && point != 0 && k >= 1 && k <= digits - 1) {
        text += point;
        written = true;
      }
    }
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<uint32_t>(text.size());
}

TDALDataSource::TDALDataSource(TDataContext* context, const char* host, const char* database,
                               const char* libraryName)
    : TDataSource(context, host, database) {
  // A failed load doesn't stop the construction: the object exists with loaded_ false, and the
  // host list is still read.
  loaded_ = LoadDALLibrary(libraryName);
  if (!loaded_ && context != nullptr) {
    context->ReportError(Status::NoConnection, DALLoadError().c_str());
  }
  ReadHostList();
}

// The order matters: logging out calls into the client library, so unloading comes last. Naming
// the class on CloseSession makes plain that no override of a derived class runs here.
TDALDataSource::~TDALDataSource() {
  (void)Disconnect(true);
  (void)TDALDataSource::CloseSession();
  if (loaded_) UnloadDALLibrary();
}

// The part of a line before its first colon is the host name; lines without a colon are ignored.
// Unprintable characters are dropped from the name, while spaces stay. A missing file leaves the
// list empty.
void TDALDataSource::ReadHostList() {
  hosts_.RemoveAll();
  const std::filesystem::path file = FindHostListFile(DalString(kHostListFile).GetString());
  if (file.empty()) return;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  CText255 last;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name;
    for (size_t k = 0; k < colon; ++k) {
      if (std::isprint(static_cast<unsigned char>(line[k]))) name += line[k];
    }
    CText255 host;
    host.AssignTruncated(name.c_str());
    // A name "rem" in any case marks a remark line. A name equal to the one kept before it is
    // skipped, so a host with several lines in a row is listed once. The comparison reaches back
    // one name only: A, A, B, A gives A, B, A.
    if (host.EqualsEx(CText("rem"), false) ||
        (hosts_.GetCount() > 0 && host.EqualsEx(last, false))) {
      continue;
    }
    (void)hosts_.Append(host);
    last = host;
  }
}

bool TDALDataSource::IsKnownDataSource(const CText& name) {
  for (uint32_t k = hosts_.GetCount(); k > 0; --k) {
    if (hosts_.GetElementPtr(k - 1)->EqualsEx(name, false)) return true;
  }
  return false;
}

// Stores the handle in session_ only when the login succeeds, so a session_ other than 0 stands
// for a login that CloseSession has to end.
Status TDALDataSource::Login() {
  CText user, password;
  GetLogin(user, password);
  int32_t handle = 0;
  unsigned char output[2] = {};
  if (DALLogin(&handle, GetStoredDataSourceName().GetString(), user.GetString(),
               password.GetString(), output) != 0) {
    ReportErrors();
    return Status::ConnectFailed;
  }
  session_ = handle;
  return Status::Ok;
}

// Each step runs only if those before it gave Ok, and an empty brand or database name skips its
// step. Any failure after the login is returned as DatabaseOpenFailed, whatever the script's own
// status was.
Status TDALDataSource::OpenConnection(bool) {
  if (session_ != 0) return Status::AlreadyConnected;
  if (const Status status = Login(); status != Status::Ok) return status;
  Status status = Execute(DalString(kSetupScript));
  if (status == Status::Ok && !brand_.IsEmpty()) {
    status = OpenDBMS(brand_, dbmsUser_, dbmsPassword_);
  }
  CText database;
  GetDatabaseName(database);
  if (status == Status::Ok && !database.IsEmpty()) {
    status = OpenDatabase(database, databaseUser_, databasePassword_);
  }
  if (status != Status::Ok) {
    // A login that cannot be used is given up, so that the next attempt logs in afresh.
    (void)CloseSession();
    return Status::DatabaseOpenFailed;
  }
  return Status::Ok;
}

Status TDALDataSource::OpenSession() {
  if (session_ != 0) return Status::AlreadyConnected;
  // The buffer is set up before the login, so running out of memory leaves no session behind. A
  // size that has already been chosen is kept.
  if (GetBufferSize() == 0 && SetBufferSize(kSessionBufferSize) != Status::Ok) {
    return Status::NoMemory;
  }
  if (const Status status = Login(); status != Status::Ok) return status;
  // Unlike OpenConnection, this passes on the script's own status; a failed set-up still gives up
  // the login.
  const Status status = Execute(DalString(kSetupScript));
  if (status != Status::Ok) (void)CloseSession();
  return status;
}

// Reports success without touching session_, so a later OpenConnection returns AlreadyConnected
// until CloseSession has run.
Status TDALDataSource::CloseConnection(bool) { return Status::Ok; }

Status TDALDataSource::CloseSession() {
  // session_ is cleared before the logout, so a second call finds 0 and returns Ok, and a failed
  // logout is not tried again with the same handle.
  const int32_t session = session_;
  session_ = 0;
  if (session == 0) return Status::Ok;
  return DALLogout(session) != 0 ? Status::DataSourceError : Status::Ok;
}

Status TDALDataSource::RunScript(int index, const CText& database, const CText& brand,
                                 const CText& user, const CText& password) {
  // The values are checked before they are put into the script, as a double quote would end the
  // quoted text early and let the rest be read as script. A refused value returns
  // DatabaseOpenFailed with nothing sent.
  if (!Quotable(database) || !Quotable(user) || !Quotable(password) || !IsWord(brand)) {
    return Status::DatabaseOpenFailed;
  }
  CText script = DalString(index);
  script.ReplaceAll("<***>", database, true);
  script.ReplaceAll("<brand>", brand, true);
  script.ReplaceAll("<user>", user, true);
  script.ReplaceAll("<password>", password, true);
  return Execute(script);
}

Status TDALDataSource::OpenDBMS(const CText& brand, const CText& user, const CText& password) {
  return RunScript(kOpenDBMSScript, CText(), brand, user, password);
}

Status TDALDataSource::CloseDBMS(const CText& brand) {
  return RunScript(kCloseDBMSScript, CText(), brand, CText(), CText());
}

Status TDALDataSource::OpenDatabase(const CText& database, const CText& user,
                                    const CText& password) {
  // The login script is used only when both user and password are given. With just one of them,
  // the plain script runs and neither is passed on.
  const bool login = !user.IsEmpty() && !password.IsEmpty();
  return RunScript(login ? kOpenDatabaseWithLoginScript : kOpenDatabaseScript, database, CText(),
                   login ? user : CText(), login ? password : CText());
}

Status TDALDataSource::UseDatabase(const CText& database) {
  CText current;
  GetDatabaseName(current);
  // A name that differs only in case counts as the current database, and no script is sent.
  // Otherwise the new name is recorded only after the script has succeeded, so a failure keeps the
  // old one.
  if (database.EqualsEx(current, false)) return Status::Ok;
  if (RunScript(kUseDatabaseScript, database, CText(), CText(), CText()) != Status::Ok) {
    return Status::DatabaseOpenFailed;
  }
  SetDatabaseName(database);
  return Status::Ok;
}

Status TDALDataSource::ExecuteStatement(const CText& script) {
  // Lets GetNextError deliver an error again for this new statement.
  errorDelivered_ = false;
  CText text = script;
  // Ends the script with a semicolon unless it has one: "COMMIT" becomes "COMMIT;". The test for
  // an empty text comes first because there would be no last character to look at.
  if (text.IsEmpty() || text.GetString()[text.GetCharCount() - 1] != ';') text.AppendString(";");
  SetLastStatement(text);
  // Sending and starting are two calls. kDALNotCalled is told apart from the host's own refusals
  // and becomes NoConnection. Ok means that the script was started; PollExecution tells how it
  // goes on.
  if (const int result = DALSendScript(session_, text.GetString(), -1); result != 0) {
    return result == kDALNotCalled ? Status::NoConnection : Status::DataSourceError;
  }
  return DALExecute(session_) != 0 ? Status::DataSourceError : Status::Ok;
}

Status TDALDataSource::ExecuteCountStatement(const CText& script) {
  CText text = script;
  if (text.IsEmpty() || text.GetString()[text.GetCharCount() - 1] != ';') text.AppendString(";");
  (void)DALSendScript(session_, text.GetString(), -1);
  return Status::Ok;
}

Status TDALDataSource::CommitWork() { return ExecuteStatement("COMMIT;"); }
Status TDALDataSource::RollbackWork() { return Status::Ok; }

Status TDALDataSource::PollExecution() {
  // 0 and 1 both count as finished. kDALNoData is kept apart from errors, so that a script without
  // results is not taken for a failed one.
  switch (DALStatus(session_)) {
    case kDALStillRunning:
      return kStillExecuting;
    case 0:
    case 1:
      return Status::Ok;
    case kDALNoData:
      return Status::NoData;
    default:
      return Status::DataSourceError;
  }
}

// Turns the raw bytes at the start of buffer into text in the same place and returns the length
// with its closing NUL, so 0 stands for a value that is too short or has no room. The raw fields
// are therefore read before anything is written. The size must be at least 2, which GetNextColumn
// ensures.
uint32_t TDALDataSource::ConvertValue(int16_t type, int16_t scale, char* buffer, uint32_t size,
                                      uint32_t bytes) {
  TDataContext* request = IsAttached() ? GetRequestContext() : nullptr;
  auto number = [&](double value) {
    // Fixed notation of the largest double takes 309 digits, and with sign, point and six decimals
    // that makes 317 characters, so 400 are enough.
    char text[400];
    const auto printed =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    CText result;
    result.AssignBytes(text, static_cast<uint32_t>(printed.ptr - text));
    // The decimal character is exchanged only when the request gives both: with "." and "," the
    // value 1.5 becomes "1,500000".
    if (request != nullptr) {
      CText from, to;
      request->GetDBDecimalChar(from);
      request->GetDecimalChar(to);
      if (!from.IsEmpty() && !to.IsEmpty()) result.ReplaceAll(from, to, true);
    }
    // A text too long for the buffer is cut, with the last byte kept for the NUL.
    const uint32_t n = std::min(result.GetCharCount(), size - 1);
    std::memcpy(buffer, result.GetString(), n);
    buffer[n] = 0;
    return n + 1;
  };
  // Without a request (the editor) or a format of its own, dates and times are written in ISO form.
  auto format = [&](void (TDataContext::*get)(CText&), const char* iso) {
    CText text;
    if (request != nullptr) (request->*get)(text);
    return text.IsEmpty() ? std::string(iso) : std::string(text.GetString());
  };
  switch (type) {
    case 4:
      return bytes >= 4 ? number(Read<float>(buffer)) : 0;
    case 5:
      return bytes >= 8 ? number(Read<double>(buffer)) : 0;
    case 6:
    case 8: {
      // A date takes 4 bytes: the year in two, then month and day. A timestamp takes 8, from the
      // small units to the large: seconds at byte 1, then minutes, hours, day and month, and the
      // year at bytes 6 and 7. Byte 0 is not read.
      if (bytes < (type == 6 ? 4u : 8u)) return 0;
      std::tm when{};
      if (type == 6) {
        when.tm_year = Read<int16_t>(buffer);
        // DAL months count from 1 but tm_mon from 0, so March arrives as 3 and is stored as 2.
        when.tm_mon = static_cast<unsigned char>(buffer[2]) - 1;
        when.tm_mday = static_cast<unsigned char>(buffer[3]);
      } else {
        when.tm_sec = static_cast<unsigned char>(buffer[1]);
        when.tm_min = static_cast<unsigned char>(buffer[2]);
        when.tm_hour = static_cast<unsigned char>(buffer[3]);
        when.tm_mday = static_cast<unsigned char>(buffer[4]);
        when.tm_mon = static_cast<unsigned char>(buffer[5]) - 1;
        when.tm_year = Read<int16_t>(buffer + 6);
      }
      const std::string pattern =
          type == 6 ? format(&TDataContext::GetDateFormat, "%Y-%m-%d")
                    : format(&TDataContext::GetTimestampFormat, "%Y-%m-%d %H:%M:%S");
      // Up to here tm_year holds the full year. PrintTime needs it counted from 1900, so 2024
      // becomes 124; outside the range, 1850 stays 1850 for FormatLocaleDateTime.
      if (when.tm_year >= 1970 && when.tm_year <= 2035) {
        when.tm_year -= 1900;
        return PrintTime(buffer, size, pattern.c_str(), when);
      }
      // Years the C run time's time functions cannot hold are printed through pictures.
      CText picture;
      StrftimeToDatePicture(pattern.c_str(), picture);
      if (!FormatLocaleDateTime(when, picture, buffer, static_cast<int32_t>(size))) {
        (void)PrintTime(buffer, size, "%H:%M:%S", when);
      }
      return static_cast<uint32_t>(std::strlen(buffer)) + 1;
    }
    case 7: {
      if (bytes < 3) return 0;
      // The value has hours, minutes and seconds only. Starting from the current local time fills
      // the date fields, so a time format that prints a date shows today's.
      std::tm when = LocalTime(WallClockNow());
      when.tm_hour = static_cast<unsigned char>(buffer[0]);
      when.tm_min = static_cast<unsigned char>(buffer[1]);
      when.tm_sec = static_cast<unsigned char>(buffer[2]);
      return PrintTime(buffer, size, format(&TDataContext::GetTimeFormat, "%H:%M:%S").c_str(),
                       when);
    }
    case 10:
    case 11: {
      CText point;
      if (request != nullptr) request->GetDecimalChar(point);
      // Without a decimal character the point stays a point: leaving it out would change the value.
      const char c = point.IsEmpty() ? '.' : point.GetString()[0];
      // The text is at most one character longer than twice the bytes.
      if (2 * bytes + 2 > size) return 0;
      return UnpackDecimal(buffer, bytes, scale, c) + 1;
    }
    case 12:
      // A text may come with its NUL or without it. "abc" as 3 bytes gets one and returns 4; as 4
      // bytes with the NUL it also returns 4. Writing at buffer[bytes] stays inside the buffer
      // because GetNextColumn fetches at most size - 1 bytes.
      if (bytes == 0 || buffer[bytes - 1] != 0) {
        buffer[bytes] = 0;
        return bytes + 1;
      }
      return bytes;
    case 13:
    case 14:
    case 15:
      return bytes + 1;
    default:
      return bytes;
  }
}

Status TDALDataSource::GetNextColumn(char* buffer, uint32_t size, uint32_t* length) {
  *length = 0;
  if (size < 2) return Status::DataSourceError;
  // One byte stays free for the NUL that a text may need behind it.
  const uint32_t limit = size - 1;
  // The value is put together from pieces, each fetched behind the one before. With a size of
  // 70000 the limit is 69999, and if the pieces come full, the rooms offered are 32767, 32767 and
  // 4465.
  uint32_t total = 0;
  int16_t type = kDALAnyType;
  int16_t scale = 0;
  int result = 0;
  do {
    // room goes in as the space offered and comes back as the bytes delivered, so it is set anew
    // for each piece.
    int16_t room = static_cast<int16_t>(std::min<uint32_t>(limit - total, kPieceLimit));
    type = kDALAnyType;
    result = DALFetchValue(session_, -1, &type, &room, &scale, &flags_, buffer + total);
    if (result != 0) break;
    // A negative count would become a huge number in the unsigned total, and a count above the
    // room would move it past the limit; both are cut off here.
    total += static_cast<uint32_t>(std::clamp<int16_t>(room, 0, kPieceLimit));
    total = std::min(total, limit);
  } while ((flags_ & kDALContinues) != 0 && total < limit);

  // An empty value is a success with length 0, unlike NoData, which says that there was no value
  // to fetch.
  if (result == kDALEmptyValue) return Status::Ok;
  if (result == kDALNoData) return Status::NoData;
  if (result != 0) return Status::DataSourceError;
  if ((flags_ & kDALContinues) != 0) {
    // The value does not fit: it is cut to the buffer, and the rest of it is read past, so that
    // the next value is the next column's.
    char rest[1024];
    // The remaining pieces use variables of their own, because ConvertValue still needs the type
    // and scale of the part that was kept. Only the flags are taken over, so that AtEndOfRow goes
    // by the value's last piece.
    uint16_t flags = flags_;
    while ((flags & kDALContinues) != 0) {
      int16_t room = sizeof rest;
      int16_t restType = kDALAnyType;
      int16_t restScale = 0;
      if (DALFetchValue(session_, -1, &restType, &room, &restScale, &flags, rest) != 0) {
        return Status::DataSourceError;
      }
    }
    flags_ = flags;
  }
  *length = ConvertValue(type, scale, buffer, size, total);
  return Status::Ok;
}

bool TDALDataSource::AtEndOfRow() { return (flags_ & kDALLastInRow) != 0; }

// Reads the count as an ordinary first value. A totalRowCount_ of 0 or more means that it has been
// read already, and the call returns at once; a failed read leaves -1 and clears countRequested_.
Status TDALDataSource::ReadRowCount() {
  if (totalRowCount_ >= 0) return Status::Ok;
  char text[255] = {};
  uint32_t length = 0;
  const Status status = GetNextColumn(text, sizeof text, &length);
  CText count;
  // The length includes the closing NUL, which is left out of the number's text. A length of 0 has
  // none to take away.
  count.AssignBytes(text, length > 0 ? length - 1 : 0);
  totalRowCount_ = status == Status::Ok ? static_cast<int32_t>(count.ToUnsigned()) : -1;
  // The count may be marked as the last value of its row. Left in flags_, that mark would make
  // AtEndOfRow true before the statement's own first value is fetched.
  flags_ = 0;
  countRequested_ = totalRowCount_ >= 0;
  return PollExecution();
}

Status TDALDataSource::FetchRow() {
  const Status status = TDataSource::FetchRow();
  // Drops the end mark of the row just read, so that the next row doesn't seem finished before its
  // first value arrives.
  flags_ = 0;
  return status;
}

void TDALDataSource::ClearParameters(Status) {}
bool TDALDataSource::IsDorvikSQL() { return false; }
bool TDALDataSource::IsAccess() { return false; }
bool TDALDataSource::IsMicrosoftSQLServer() { return false; }
bool TDALDataSource::IsSQLServer() { return false; }
bool TDALDataSource::IsOracle() { return false; }
bool TDALDataSource::IsConnectionFree() { return true; }

bool TDALDataSource::IsAlive() {
  int status = DALStatus(session_);
  if (status != 0) {
    (void)DALReset(session_, 0);
    // After the reset the status is asked for about every millisecond until the script has stopped
    // or the time is up. Only kDALNoData counts as alive, so a script still running at the
    // deadline gives false. The steady clock keeps changes of the system time from altering the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + kAliveWait;
    status = DALStatus(session_);
    while (status == kDALStillRunning && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      status = DALStatus(session_);
    }
  }
  return status == kDALNoData;
}

// The limit counts from the result's first row, so the rows before the start row are added to it:
// start 21 with 10 rows sends "$maxrows=30;". A start of 0 or 1 adds nothing, a maximum of 0 stays
// 0, and an empty maximum sends "$NULL".
void TDALDataSource::SetRowLimits(const CText& startRow, const CText& maxRows) {
  (void)DALReset(session_, 0);
  const uint32_t start = startRow.ToUnsigned();
  uint32_t max = maxRows.ToUnsigned();
  CText script("$maxrows=");
  if (maxRows.IsEmpty()) {
    script.AppendString("$NULL");
  } else {
    // The number as read, so that nothing of the request's text reaches the script.
    if (start > 1 && max > 0) max += start - 1;
    script.AppendULong(max);
  }
  script.AppendString(";");
  (void)DALSendScript(session_, script.GetString(), -1);
}

void TDALDataSource::AppendNullLiteral(CText& script) { script.AppendString("$NULL"); }
bool TDALDataSource::BeginTransaction(bool, int32_t) { return false; }
bool TDALDataSource::RestoreTransactionMode() { return true; }
void TDALDataSource::ApplyTransactionMode() {}
bool TDALDataSource::BindParameter(CText&, FourCC) { return false; }

void TDALDataSource::FormatDateLiteral(CText& value, const CText& format) {
  // The namespace must be named: inside the class, the plain name finds this two-argument method
  // and not the free function. The same holds for the two methods below. The quotes in the pattern
  // are part of the literal.
  velmo::FormatDateLiteral(value, format, "'%m/%d/%Y'");
}

void TDALDataSource::FormatTimeLiteral(CText& value, const CText& format) {
  velmo::FormatDateLiteral(value, format, "'%H:%M:%S'");
}

void TDALDataSource::FormatTimestampLiteral(CText& value, const CText& format) {
  velmo::FormatDateLiteral(value, format, "'%m/%d/%Y %H:%M:%S'");
}

void TDALDataSource::ApplyDecimalChar(CText&, const CText&) {}
void TDALDataSource::GetTypeName(CText& out) { out = "DAL"; }
FourCC TDALDataSource::GetTypeCode() { return "dal "_cc; }
void TDALDataSource::GetDBMSDescription(CText& out) { out = DalString(kDescriptionText); }

Status TDALDataSource::GetNextError(TErrorRecord& out) {
  int32_t number = 0;
  int32_t subCode = 0;
  char text[256] = {};
  char detail[256] = {};
  char message[256] = {};
  if (DALGetError(session_, &number, &subCode, text, detail, message) != 0) {
    return Status::DataSourceError;
  }
  // Ends both texts at their last byte, so that a message filling the whole array still has an
  // end.
  detail[255] = message[255] = 0;
  out = TErrorRecord();
  out.errorClass = ErrorClass::Dbms;
  out.number = number;
  out.subCode = subCode;
  out.SetMessage(message);
  out.SetDetail(detail);
  // A list of errors is ended by a status other than Ok. errorDelivered_ gives the statement's one
  // error Ok on the first call and ends the list on the second, even though DALGetError answers
  // both times. The flag is then clear again.
  if (errorDelivered_) {
    errorDelivered_ = false;
    return Status::DataSourceError;
  }
  errorDelivered_ = true;
  return Status::Ok;
}

int32_t TDALDataSource::ListTables(CTableCatalogArray& out, const char*) {
  // The order of the printed fields fixes the column numbers 1 to 3 read below.
  if (ExecuteStatement("describe tables; for each print ->name, ->type, ->owner;") != Status::Ok) {
    return EmptyCatalogArray(out);
  }
  ResetResults();
  if (FetchAllRows() != Status::Ok) return EmptyCatalogArray(out);
  return AppendCatalogRows(out, [&](CTableCatalogEntry& entry) {
    CText name, type, owner;
    if (GetColumnValue(1, name) != Status::Ok || GetColumnValue(2, type) != Status::Ok ||
        GetColumnValue(3, owner) != Status::Ok) {
      return CatalogRow::Failed;
    }
    // Only types "T" and "V" are listed, in either case; rows of other types are skipped without
    // failing the list.
    if (!type.EqualsEx(CText("T"), false) && !type.EqualsEx(CText("V"), false)) {
      return CatalogRow::Skipped;
    }
    // Takes the owner off a qualified name: owner "sa" and name "sa.orders" give a prefix of 3 and
    // leave "orders". The name must be longer than the prefix, so "sa." is left as it is and
    // doesn't become empty.
    const uint32_t prefix = owner.GetCharCount() + 1;
    if (!owner.IsEmpty() && name.GetCharCount() > prefix &&
        name.StartsWithNoCase(owner.GetString(), owner.GetCharCount()) &&
        name.GetString()[owner.GetCharCount()] == '.') {
      name.Mid(prefix, name.GetCharCount() - prefix);
    }
    entry.SetCatalogName(name.GetString());
    entry.SetType(type.GetString());
    entry.SetCatalogQualifier(owner.GetString());
    return CatalogRow::Entry;
  });
}

int32_t TDALDataSource::ListColumns(CTableCatalogEntry& table, CColumnCatalogArray& out) {
  CText script("describe columns of ");
  // The owner is put before the name only when there is one; otherwise the script would begin the
  // name with a lone point.
  if (table.owner[0] != 0) script.AppendString(table.owner).AppendString(".");
  script.AppendString(table.name).AppendString("; printall;");
  if (ExecuteStatement(script) != Status::Ok) return 0;
  ResetResults();
  if (FetchAllRows() != Status::Ok) return 0;
  return AppendCatalogRows(out, [&](CColumnCatalogEntry& entry) {
    CText name, type, length, precision, nullable;
    // Columns are read by position, so these numbers depend on the field order that the host
    // prints for "describe columns".
    if (GetColumnValue(3, name) != Status::Ok || GetColumnValue(4, type) != Status::Ok ||
        GetColumnValue(5, length) != Status::Ok || GetColumnValue(6, precision) != Status::Ok ||
        GetColumnValue(7, nullable) != Status::Ok) {
      return CatalogRow::Failed;
    }
    entry.Init();
    entry.SetCatalogQualifier(table.name);
    entry.SetCatalogName(name.GetString());
    entry.type = DALTypeCode(type);
    // std::atoi gives 0 for a text that doesn't start with a number, so an empty length or
    // precision becomes 0.
    entry.length = std::atoi(length.GetString());
    entry.precision = std::atoi(precision.GetString());
    entry.nullable = nullable.EqualsEx(CText("Y"), false) ? 1 : 0;
    return CatalogRow::Entry;
  });
}

int32_t TDALDataSource::DescribeResultColumns(CColumnCatalogArray&) { return 0; }

int32_t TDALDataSource::ListFirstValues(int script, CDynamicArray<CText255>& out) {
  if (session_ == 0) return 0;
  out.RemoveAll();
  if (Execute(DalString(script)) != Status::Ok) return 0;
  ResetResults();
  // The rows go into a variable of their own: the caller's result variable is not touched.
  VariableHeapStore store(-1);
  std::unique_ptr<Variable> handle;
  if (store.DeclareArray(&handle, "list", "dal", 0, 0) != StoreResult::Done || handle == nullptr) {
    return 0;
  }
  // The caller's variable is put back before the status is looked at, so a failed fetch restores
  // it as well. rows belongs to the local store, so it may be used only while store and handle
  // exist.
  Array* callers = GetResultVariable();
  SetResultVariable(handle->AsArray());
  const Status status = FetchAllRows();
  Array* rows = GetResultVariable();
  SetResultVariable(callers);
  if (status != Status::Ok) return EmptyCatalogArray(out);
  for (uint32_t r = 1; r <= rows->GetRows(); ++r) {
    const char* data = rows->GetElementData(r, 1);
    // The element's stated length bounds the copy, and a missing element becomes an empty text.
    // The list entry then ends at the first NUL and is cut to what a CText255 holds.
    const std::string value(
        data != nullptr ? data : "",
        data != nullptr ? static_cast<size_t>(rows->GetElementLength(r, 1)) : 0);
    CText255 entry;
    entry.AssignTruncated(value.c_str());
    (void)out.Append(entry);
  }
  return static_cast<int32_t>(out.GetCount());
}

int32_t TDALDataSource::ListDBMSs(CDBMSListArray& out) {
  return ListFirstValues(kListDBMSsScript, out);
}

int32_t TDALDataSource::ListDatabases(CDBListArray& out) {
  return ListFirstValues(kListDatabasesScript, out);
}

// Only stores the values; OpenConnection uses them when it next logs in. An empty brand makes it
// skip opening a DBMS.
void TDALDataSource::SetDBMSLogin(const CText& brand, const CText& user, const CText& password) {
  brand_ = brand;
  dbmsUser_ = user;
  dbmsPassword_ = password;
}

void TDALDataSource::GetDBMSLogin(CText& brand, CText& user, CText& password) const {
  brand = brand_;
  user = dbmsUser_;
  password = dbmsPassword_;
}

void TDALDataSource::SetDatabaseLogin(const CText& user, const CText& password,
                                      const CText& database) {
  databaseUser_ = user;
  databasePassword_ = password;
  // An empty name leaves the data source's current database as it is.
  if (!database.IsEmpty()) SetDatabaseName(database);
}

void TDALDataSource::GetDatabaseLogin(CText& user, CText& password) const {
  user = databaseUser_;
  password = databasePassword_;
}

FourCC TDALDataSource::DALTypeCode(const CText& typeNumber) {
  // The number arrives as text: "5" gives entry 4 of the table, "dobl". A text that is no number
  // becomes 0, which is out of range and gives kNoColumnType.
  const int n = std::atoi(typeNumber.GetString());
  return n >= 1 && n <= 15 ? kValueTypeCodes[n - 1] : kNoColumnType;
}

}  // namespace velmo
