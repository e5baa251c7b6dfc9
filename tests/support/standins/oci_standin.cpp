// A stand-in for the Oracle client library: the entry points that the Oracle driver calls, over a
// server in memory that tests script through oci_standin.h. Nothing here knows SQL: statements are
// answered by their exact text.

#include "tests/support/standins/oci_standin.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "data/drivers/oracle/oci_interface.h"

// Keeps the entry points visible to a lookup by name even when the library is built with hidden
// symbols.
#define STANDIN_EXPORT __attribute__((visibility("default")))

namespace velmo::test::oci_standin {
namespace {

using oci::CursorArea;
using oci::LogonArea;

// The Oracle errors that the stand-in answers with.
constexpr uint16_t kNoSuchTable = 942;    // a SELECT whose result the test did not set
constexpr uint16_t kNotLoggedOn = 1012;   // a cursor opened on a failed logon
constexpr uint16_t kEndOfChannel = 3113;  // the connection is lost

// Where the driver wants one column. The pointers are the caller's and are written at each fetch,
// so the memory must outlive the fetches.
struct Define {
  void* buffer = nullptr;
  int length = 0;
  int type = 0;
  int16_t* indicator = nullptr;
  uint16_t* returnedLength = nullptr;
};

// A statement opened on a cursor area. The result points into Server::results, whose map entries
// do not move when others are added; null means that no result was set for this text.
struct Cursor {
  std::string sql;
  bool select = false;
  const Result* result = nullptr;
  std::map<int, Define> defines;
  size_t row = 0;
};

// Cursors are found by the address of the caller's area, so an area must stay in place between its
// calls.
struct Server {
  std::string acceptOnly;
  std::map<std::string, Result> results;
  // At most one failure waits for each entry point; setting another replaces it.
  std::map<std::string, int> failNext;
  std::map<std::string, std::string> bound;
  std::map<const void*, Cursor> cursors;
  std::vector<std::string> calls;
  int blockCalls = 0;
  int wouldBlockAnswers = 0;
  bool nonBlocking = false;
  bool lost = false;
};

Server& State() {
  static Server server;
  return server;
}

void Log(const std::string& call) { State().calls.push_back(call); }

// The common prologue of a call on area: would block, lost connection or a scripted failure.
// Answers true when the call is to return rc at once.
bool Intercept(const char* entry, oci::DataArea* area, int& rc) {
  Server& s = State();
  // Clears the code of the previous call, so a call that succeeds leaves 0 here.
  area->returnCode = 0;
  // Blocking comes first so that a call answered with "would block" does not use up a scripted
  // failure. After BlockCalls(2), two calls answer kWouldBlock and the third does its work.
  if (s.nonBlocking && s.blockCalls > 0) {
    --s.blockCalls;
    ++s.wouldBlockAnswers;
    rc = oci::kWouldBlock;
    return true;
  }
  if (s.lost) {
    area->returnCode = kEndOfChannel;
    rc = -1;
    return true;
  }
  // A scripted failure strikes once: the same call made again goes through.
  if (auto it = s.failNext.find(entry); it != s.failNext.end()) {
    area->returnCode = static_cast<uint16_t>(it->second);
    s.failNext.erase(it);
    rc = -1;
    return true;
  }
  return false;
}

// Only blanks, tabs and line ends may stand before the word, whose case does not matter. A
// statement that opens with a comment does not count as a select.
bool StartsWithSelect(const std::string& sql) {
  size_t k = sql.find_first_not_of(" \t\r\n");
  return k != std::string::npos && strncasecmp(sql.c_str() + k, "select", 6) == 0;
}

const char* MessageOf(int code) {
  switch (code) {
    case 942:
      return "table or view does not exist";
    case 1012:
      return "not logged on";
    case 1017:
      return "invalid username/password; logon denied";
    case 1400:
      return "cannot insert NULL";
    case 2091:
      return "transaction rolled back";
    case 3113:
      return "end-of-file on communication channel";
    default:
      return "stand-in failure";
  }
}

}  // namespace

// Leaves one result in place, that of the version banner query, which is matched by its exact text
// like any other.
void Reset() {
  State() = Server();
  Result banner;
  banner.columns = {{"BANNER", 1, 64}};
  banner.rows = {{{"Oracle7 Server Release 7.3.4.0.0 - Production"}}};
  State().results["select banner from v$version"] = banner;
}

void AcceptOnly(const std::string& connect) { State().acceptOnly = connect; }
void SetResult(const std::string& sql, Result result) { State().results[sql] = std::move(result); }
void FailNext(const std::string& entry, int code) { State().failNext[entry] = code; }
// Takes effect only in non-blocking mode, which onbset switches on and a successful olog switches
// off.
void BlockCalls(int count) { State().blockCalls = count; }
int WouldBlockAnswers() { return State().wouldBlockAnswers; }
void LoseConnection() { State().lost = true; }
std::vector<std::string> Calls() { return State().calls; }

// The fallback text tells a marker that was not bound from one bound to an empty value.
std::string Bound(const std::string& marker) {
  auto it = State().bound.find(marker);
  return it == State().bound.end() ? std::string("(not bound)") : it->second;
}

// Oracle's seven-byte date: century and year are offset by 100, and the time fields by 1.
// 1999-12-31 23:59:58 becomes 119, 199, 12, 31, 24, 60, 59.
std::string Date(int year, int month, int day, int hour, int minute, int second) {
  const unsigned char bytes[7] = {static_cast<unsigned char>(year / 100 + 100),
                                  static_cast<unsigned char>(year % 100 + 100),
                                  static_cast<unsigned char>(month),
                                  static_cast<unsigned char>(day),
                                  static_cast<unsigned char>(hour + 1),
                                  static_cast<unsigned char>(minute + 1),
                                  static_cast<unsigned char>(second + 1)};
  return std::string(reinterpret_cast<const char*>(bytes), 7);
}

}  // namespace velmo::test::oci_standin

using namespace velmo::test::oci_standin;
using velmo::oci::CursorArea;
using velmo::oci::HostArea;
using velmo::oci::LogonArea;

namespace {

// Writes the next row into the defined buffers. A cursor without a result ends at once with
// kNoMoreRows, just as one whose rows are used up.
int Fetch(CursorArea* cursor) {
  Cursor& c = State().cursors[cursor];
  if (c.result == nullptr || c.row >= c.result->rows.size()) {
    cursor->returnCode = velmo::oci::kNoMoreRows;
    return -1;
  }
  const std::vector<Cell>& row = c.result->rows[c.row++];
  // Only defined columns are delivered. A position beyond the end of a short row reads as null.
  for (auto& [position, define] : c.defines) {
    const Cell cell =
        static_cast<size_t>(position) <= row.size() ? row[position - 1] : Cell{"", true};
    *define.indicator = cell.null ? -1 : 0;
    // A null sets only the indicator: the buffer and the returned length keep what the previous
    // row left there.
    if (cell.null) continue;
    const size_t n = cell.bytes.size();
    // The buffer length includes the terminator, so "HELLO" in 4 bytes gives "HEL" and a returned
    // length of 3. The same five bytes fetched as raw fill all 4 bytes and return 5, which shows
    // the cut.
    if (define.type == velmo::oci::kString) {
      const size_t copied = std::min(n, static_cast<size_t>(define.length - 1));
      std::memcpy(define.buffer, cell.bytes.data(), copied);
      static_cast<char*>(define.buffer)[copied] = 0;
      *define.returnedLength = static_cast<uint16_t>(copied);
    } else {
      // Raw and dates: as many bytes as fit; the returned length tells the whole value.
      std::memcpy(define.buffer, cell.bytes.data(),
                  std::min(n, static_cast<size_t>(define.length)));
      *define.returnedLength = static_cast<uint16_t>(std::min<size_t>(n, 65535));
    }
  }
  // Counts the rows fetched since the last execution, which sets it to 0.
  ++cursor->rowCount;
  return 0;
}

// Starts the result again from its first row and keeps the defines, so a parsed statement can be
// executed repeatedly.
int Execute(CursorArea* cursor) {
  Cursor& c = State().cursors[cursor];
  Log("oexec");
  cursor->rowCount = 0;
  c.row = 0;
  // Only a select needs a result set by the test; other statements succeed without one.
  if (c.select && c.result == nullptr) {
    cursor->returnCode = kNoSuchTable;
    return -1;
  }
  return 0;
}

}  // namespace

extern "C" {

// Compares only the connect text; the separate user and password arguments are ignored. It does
// not pass through Intercept, so BlockCalls and FailNext have no effect on it. The code stays in
// the logon area, where oopen looks for it.
STANDIN_EXPORT int olog(LogonArea* logon, HostArea*, const char* connect, int, const char*, int,
                        const char*, int, uint32_t) {
  Log(std::string("olog ") + connect);
  logon->returnCode = 0;
  const std::string& only = State().acceptOnly;
  if (State().lost || (!only.empty() && only != connect)) {
    logon->returnCode = State().lost ? 3113 : 1017;
    return -1;
  }
  State().nonBlocking = false;
  return 0;
}

STANDIN_EXPORT int onbset(LogonArea*) {
  State().nonBlocking = true;
  return 0;
}

STANDIN_EXPORT int ologof(LogonArea*) {
  Log("ologof");
  return 0;
}

// Errors go to the cursor's area, also when the cause is a failed logon. An area opened again
// starts with a fresh cursor.
STANDIN_EXPORT int oopen(CursorArea* cursor, LogonArea* logon, const char*, int, int, const char*,
                         int) {
  int rc = 0;
  if (Intercept("oopen", cursor, rc)) return rc;
  if (logon->returnCode != 0) {
    cursor->returnCode = kNotLoggedOn;
    return -1;
  }
  State().cursors[cursor] = Cursor();
  return 0;
}

// Works on a lost connection too, since it does not go through Intercept.
STANDIN_EXPORT int oclose(CursorArea* cursor) {
  Log("oclose");
  State().cursors.erase(cursor);
  return 0;
}

// Replaces the whole cursor, defines included, so columns must be defined after the parse. The
// text is recorded only once the call gets past Intercept: blocked or failed attempts do not show
// in Calls().
STANDIN_EXPORT int oparse(CursorArea* cursor, const char* sql, int32_t length, int, uint32_t) {
  int rc = 0;
  if (Intercept("oparse", cursor, rc)) return rc;
  Cursor& c = State().cursors[cursor];
  c = Cursor();
  c.sql = length < 0 ? std::string(sql) : std::string(sql, static_cast<size_t>(length));
  c.select = StartsWithSelect(c.sql);
  auto found = State().results.find(c.sql);
  c.result = found == State().results.end() ? nullptr : &found->second;
  cursor->functionType = c.select ? velmo::oci::kSelectFunction : 0;
  // Bound values are shared by all cursors, so Bound() tells only of binds made since the latest
  // parse on any of them.
  State().bound.clear();
  Log("oparse " + c.sql);
  return 0;
}

// The value is copied now, so later changes to the caller's buffer are not seen at execution. A
// string's length counts its terminator: "abc" bound with length 4 is kept as 3 bytes, while the
// record shows 4.
STANDIN_EXPORT int obndrv(CursorArea* cursor, const char* marker, int markerLength,
                          const void* value, int valueLength, int type, int, int16_t*, const char*,
                          int, int) {
  int rc = 0;
  if (Intercept("obndrv", cursor, rc)) return rc;
  const std::string name(marker, static_cast<size_t>(markerLength));
  const size_t n = static_cast<size_t>(valueLength) - (type == velmo::oci::kString ? 1 : 0);
  State().bound[name] = std::string(static_cast<const char*>(value), n);
  Log("obndrv " + name + " " + std::to_string(type) + " " + std::to_string(valueLength));
  return 0;
}

// Positions start at 1, and the first one past the end answers kPastSelectList, so a caller can
// describe columns until it meets that code.
STANDIN_EXPORT int odescr(CursorArea* cursor, int position, int32_t* size, int16_t* type,
                          char* name, int32_t* nameLength, int32_t* displaySize, int16_t* precision,
                          int16_t* scale, int16_t* nullable) {
  int rc = 0;
  if (Intercept("odescr", cursor, rc)) return rc;
  const Cursor& c = State().cursors[cursor];
  if (c.result == nullptr) {
    cursor->returnCode = kNoSuchTable;
    return -1;
  }
  if (position < 1 || static_cast<size_t>(position) > c.result->columns.size()) {
    cursor->returnCode = velmo::oci::kPastSelectList;
    return -1;
  }
  const Column& column = c.result->columns[position - 1];
  *size = column.size;
  *type = column.type;
  // On entry the length is the room in the name buffer, on return the number of characters
  // written.
  const size_t n = std::min(column.name.size(), static_cast<size_t>(*nameLength));
  std::copy_n(column.name.data(), n, name);  // a length, no terminator
  *nameLength = static_cast<int32_t>(n);
  *displaySize = column.size;
  *precision = 0;
  *scale = column.scale;
  *nullable = column.nullable;
  return 0;
}

STANDIN_EXPORT int odefin(CursorArea* cursor, int position, void* buffer, int bufferLength,
                          int type, int, int16_t* indicator, const char*, int, int,
                          uint16_t* returnedLength, uint16_t*) {
  int rc = 0;
  if (Intercept("odefin", cursor, rc)) return rc;
  State().cursors[cursor].defines[position] =
      Define{buffer, bufferLength, type, indicator, returnedLength};
  return 0;
}

STANDIN_EXPORT int oexec(CursorArea* cursor) {
  int rc = 0;
  if (Intercept("oexec", cursor, rc)) return rc;
  return Execute(cursor);
}

// Executes and fetches one row in a single call. A select with an empty result has therefore
// executed, yet answers -1 with kNoMoreRows.
STANDIN_EXPORT int oexfet(CursorArea* cursor, uint32_t, int, int) {
  int rc = 0;
  if (Intercept("oexfet", cursor, rc)) return rc;
  if (Execute(cursor) != 0) return -1;
  return Fetch(cursor);
}

#ifndef OCI_STANDIN_WITHOUT_OFETCH
STANDIN_EXPORT int ofetch(CursorArea* cursor) {
  int rc = 0;
  if (Intercept("ofetch", cursor, rc)) return rc;
  Log("ofetch");
  return Fetch(cursor);
}
#endif

// Recorded before Intercept, unlike a parse: a commit that blocks twice and then succeeds shows
// three times in Calls(). orol does the same.
STANDIN_EXPORT int ocom(LogonArea* logon) {
  int rc = 0;
  Log("ocom");
  if (Intercept("ocom", logon, rc)) return rc;
  return 0;
}

STANDIN_EXPORT int orol(LogonArea* logon) {
  int rc = 0;
  Log("orol");
  if (Intercept("orol", logon, rc)) return rc;
  return 0;
}

// Code 942 gives "ORA-00942: table or view does not exist". snprintf answers the length of the
// uncut text, so the result is limited to what the buffer really holds.
STANDIN_EXPORT int oerhms(LogonArea*, int16_t code, char* buffer, int size) {
  const int n =
      std::snprintf(buffer, static_cast<size_t>(size), "ORA-%05d: %s", code, MessageOf(code));
  return std::min(n, size - 1);
}

// These do no work; they are here so that a lookup of their names succeeds.
STANDIN_EXPORT void orlon() {}
STANDIN_EXPORT void onbtst() {}
STANDIN_EXPORT void onbclr() {}

}  // extern "C"
