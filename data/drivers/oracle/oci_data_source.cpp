/*
 * Runs SQL on an Oracle server through client library functions that are looked up at run time, so
 * each entry point is tested for null before use. One logon and one cursor area serve setup
 * statements, queries, counts and catalog listings alike; a new parse therefore replaces whatever
 * the cursor held. ExecuteSQL parses, binds, describes, defines buffers and executes, then fetches
 * fill those buffers and GetNextColumn turns them into text one column at a time. ResetResults
 * belongs between executing and fetching, because the column count is taken anew with the first
 * row. A failed call leaves its number and text in a single pending error, which GetNextError
 * hands over once.
 */
#include "data/drivers/oracle/oci_data_source.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "core/string_table.h"
#include "data/drivers/date_text.h"
#include "model/actions/transaction_actions.h"

namespace velmo {
namespace {

// Counts user, password, data source name and both separators together; a string of exactly 100
// characters still passes.
constexpr size_t kConnectStringLimit = 100;
// Statements longer than this have their literals of this length or more bound instead.
constexpr uint32_t kLongLiteral = 2000;
// Ends the describe loops if the library never reports the end of the select list. The value also
// fits the 16 bits that columnCount_ is cast to.
constexpr int kMaxColumns = 10000;
constexpr int kMessageSize = 512;
constexpr int kBannerSize = 500;
// Fetch buffer sizes for the two raw types, used in place of the size the server describes.
constexpr int32_t kRawSize = 255;
constexpr int32_t kLongRawSize = 131068;
// Handed to the caller as the column's text when a value does not fit; the read itself still
// succeeds.
constexpr const char* kTooLongText = "ERROR Text > 64K";
constexpr const char* kIsoTimestamp = "%Y-%m-%d %H:%M:%S";

// The Oracle errors after which the connection is gone.
constexpr int32_t kConnectionLost[] = {28, 600, 1012, 1092, 3113, 3114, 12571};

// Ties a data type name, as the catalog spells it, to the column code used outside this driver.
struct TypeName {
  const char* name;
  FourCC code;
};
// Searched from the top by ColumnTypeCode; a name that is absent gives kNoColumnType.
// DescribeResultColumns looks up "CHAR", "DATE" and "VAR RAW", so those three rows must stay.
constexpr TypeName kTypeNames[] = {
    {"VARCHAR2", "vcha"_cc}, {"NUMBER", "deci"_cc},   {"INTEGER", "long"_cc},
    {"FLOAT", "dobl"_cc},    {"STRING", "vcha"_cc},   {"LONG", "lcha"_cc},
    {"ROWID", "vcha"_cc},    {"DATE", "tims"_cc},     {"VAR RAW", "vbin"_cc},
    {"RAW", "biny"_cc},      {"LONG RAW", "lbin"_cc}, {"VARCHAR", "vcha"_cc},
    {"CHAR", "text"_cc},     {"MSLABEL", "vbin"_cc},
};

// A value as an SQL string literal, inner quotes doubled.
std::string Quoted(const char* text) {
  // O'Neil becomes 'O''Neil', and an empty text becomes ''.
  std::string out = "'";
  for (const char* p = text; *p != 0; ++p)
    out += *p == '\'' ? std::string("''") : std::string(1, *p);
  return out + "'";
}

// Whether marker (":v3") stands in statement as a whole marker, not as the start of ":v31".
bool HasMarker(const std::string& statement, const std::string& marker) {
  // The search goes on behind a false hit: in "a = :v31 and b = :v3" the first find lands in
  // ":v31", the second on the real marker.
  for (size_t at = statement.find(marker); at != std::string::npos;
       at = statement.find(marker, at + 1)) {
    // A marker counts as whole at the end of the statement or before anything but a digit.
    const size_t end = at + marker.size();
    if (end >= statement.size() || statement[end] < '0' || statement[end] > '9') return true;
  }
  return false;
}

// Copies by count and not up to a zero byte, so the length stays that of the CText.
std::string TextOf(const CText& text) { return std::string(text.GetString(), text.GetCharCount()); }

// Carriage returns become line feeds outside literals; what a literal holds is data.
void NormaliseLineEnds(CText& statement) {
  std::string text = TextOf(statement);
  // A doubled quote flips the flag twice and so stays inside the literal. The text keeps its
  // length: a carriage return with a line feed becomes two line feeds.
  bool literal = false;
  for (char& c : text) {
    if (c == '\'') literal = !literal;
    if (c == '\r' && !literal) c = '\n';
  }
  statement.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace

// A failed logon shows only in IsLoggedOn; the logon area keeps the return code for the data
// source to turn into a message.
TOCIConnection::TOCIConnection(const TOCIEntryPoints& entries, const std::string& connect)
    : entries_(entries) {
  if (entries_.olog == nullptr) return;
  // Starting from kWouldBlock makes the loop call olog at least once. The user, password and data
  // source all travel in the one connect string, hence the null arguments.
  int rc = oci::kWouldBlock;
  while (rc == oci::kWouldBlock) {
    rc = entries_.olog(&logon_, &host_, connect.c_str(), -1, nullptr, -1, nullptr, -1, 0);
  }
  if (rc != 0) return;
  // Switches the connection to non-blocking calls. From here on a call may answer kWouldBlock,
  // which is why the data source wraps its calls in Repeat.
  if (entries_.onbset != nullptr) (void)entries_.onbset(&logon_);
  connect_ = connect;
  loggedOn_ = true;
}

// Logs off only what was logged on. The cursor must be closed before this runs; CloseLogon keeps
// that order.
TOCIConnection::~TOCIConnection() {
  if (loggedOn_ && entries_.ologof != nullptr) (void)entries_.ologof(&logon_);
}

// The result of loading is not looked at here; OpenConnection checks IsLoaded and reports
// LoadError.
TOCIDataSource::TOCIDataSource(TDataContext* context, const char* name, const char* database,
                               TOCILibrary& library)
    : TDataSource(context, name, database), library_(library) {
  (void)library_.Load();
}

// The qualified call names this class's own version: in a destructor no override of a derived
// class can run any more.
TOCIDataSource::~TOCIDataSource() { (void)TOCIDataSource::CloseLogon(); }

// Makes the same call again until it answers something other than kWouldBlock, letting the request
// yield between tries. The arguments must stay the same and alive throughout, so the callers'
// lambdas refer to members and to locals that outlast the call. Returns the final code, 0 for
// success.
template <typename Call>
int TOCIDataSource::Repeat(Call call) {
  int rc = call();
  while (rc == oci::kWouldBlock) {
    YieldToRequest();
    rc = call();
  }
  return rc;
}

// There is one slot: a later error replaces an earlier one that was not read. Number 0 marks
// errors the driver words itself.
void TOCIDataSource::SetPendingError(int32_t number, const std::string& message) {
  errorPending_ = true;
  pendingNumber_ = number;
  pendingMessage_ = message;
}

// Must be given the code of the area that failed: cursor_ for statements, the logon area for
// logon, commit and rollback.
void TOCIDataSource::FetchErrorText(uint16_t returnCode) {
  std::string message;
  if (const auto oerhms = library_.Entries().oerhms; oerhms != nullptr) {
    char text[kMessageSize] = {};
    // A blank area stands in when there is no logon to ask with.
    oci::LogonArea none{};
    const int n = oerhms(logon_ != nullptr ? logon_->Area() : &none,
                         static_cast<int16_t>(returnCode), text, kMessageSize);
    // The count the library returns is held to 0 to 511 and the text is cut at its first zero, so
    // the read stays inside the buffer.
    message.assign(text, strnlen(text, static_cast<size_t>(std::clamp(n, 0, kMessageSize - 1))));
  }
  // Without a text the number still gets through, as in "Oracle error 942".
  if (message.empty()) message = "Oracle error " + std::to_string(returnCode);
  SetPendingError(returnCode, message);
}

// Logs on, opens the cursor, then prepares the session. Failures up to the open cursor end in
// ReportErrors and ConnectFailed; what follows cannot fail the connection.
Status TOCIDataSource::OpenConnection(bool) {
  if (cursorOpen_) return Status::AlreadyConnected;
  errorPending_ = false;
  CText user, password;
  GetLogin(user, password);
  std::string name = TextOf(user);
  // A login without a user name falls back to the standard user from the string resources.
  if (name.empty()) {
    CText standard;
    LoadStringResource(kDefaultOracleUser, 1, standard);
    name = TextOf(standard);
  }
  const std::string secret = TextOf(password);
  loggedOn_ = cursorOpen_ = false;
  // "/" and "@" end the user and the password in the connect string.
  if (name.find_first_of("/@") != std::string::npos || secret.find('@') != std::string::npos) {
    SetPendingError(0,
                    "A user name holding \"/\" or \"@\", or a password holding \"@\", cannot "
                    "log on to Oracle.");
    ReportErrors();
    return Status::ConnectFailed;
  }
  const std::string connect = name + "/" + secret + "@" + TextOf(GetStoredDataSourceName());
  if (connect.size() > kConnectStringLimit) {
    SetPendingError(0, "The Oracle connect string is longer than 100 characters.");
    ReportErrors();
    return Status::ConnectFailed;
  }

  const TOCIEntryPoints& entries = library_.Entries();
  // Frees the old logon first. Assigning alone would build the new connection before the old one
  // logs off.
  logon_.reset();
  logon_ = std::make_unique<TOCIConnection>(entries, connect);
  // Says that logon_ exists, not that the server accepted it; IsLoggedOn tells that. CloseLogon
  // goes by this flag, so it can also release a logon that failed.
  loggedOn_ = true;
  if (!library_.IsLoaded()) {
    SetPendingError(0, "The Oracle client library cannot be loaded: " + library_.LoadError());
  } else if (!logon_->IsLoggedOn() && entries.olog != nullptr) {
    FetchErrorText(logon_->Area()->returnCode);
  }
  cursor_ = oci::CursorArea{};
  // Tried even after a failed logon, so that both cases share the failure path below.
  const int rc = entries.oopen == nullptr ? static_cast<int>(kMissingEntryPoint) : Repeat([&] {
    return entries.oopen(&cursor_, logon_->Area(), nullptr, -1, -1, nullptr, -1);
  });
  if (rc != 0) {
    // An error already pending names the real cause and is kept. A missing entry point has set no
    // return code that could be looked up.
    if (!errorPending_ && rc != static_cast<int>(kMissingEntryPoint)) {
      FetchErrorText(cursor_.returnCode);
    }
    ReportErrors();
    return Status::ConnectFailed;
  }
  cursorOpen_ = true;
  // Numbers are fetched as text, so the session is pinned to a point as decimal character,
  // whatever the client's locale says.
  RunSetupStatement("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'");
  // Without the banner the DBMS stays "Oracle", version "07"; that is no reason to fail.
  (void)ReadServerVersion();
  // Drops an error the banner query may have left, since the connection itself is open.
  errorPending_ = false;
  // A transaction recorded before the connection existed gets its isolation level now.
  if (InTransaction()) ApplyTransactionMode();
  return Status::Ok;
}

Status TOCIDataSource::CloseConnection(bool) { return CloseLogon(); }

Status TOCIDataSource::CloseLogon() {
  // A repeated call, such as the destructor's after CloseConnection, ends here.
  if (!loggedOn_ && !cursorOpen_) return Status::Ok;
  if (InTransaction()) {
    // The record closes first: a rollback that finds the connection gone disconnects, which
    // comes back here and must not roll back again.
    (void)Transaction().End();
    (void)Rollback();
    if (!loggedOn_ && !cursorOpen_) return Status::Ok;
  }
  const auto oclose = library_.Entries().oclose;
  if (oclose == nullptr) return kMissingEntryPoint;
  // The cursor belongs to the logon, so it closes first; logon_.reset() then logs off through the
  // destructor.
  if (cursorOpen_) (void)oclose(&cursor_);
  logon_.reset();
  loggedOn_ = cursorOpen_ = false;
  return Status::Ok;
}

// Runs a statement whose outcome does not matter: return codes are dropped and no error becomes
// pending. It takes over the shared cursor, so rows of an earlier statement can no longer be
// fetched afterwards.
void TOCIDataSource::RunSetupStatement(const char* sql) {
  const TOCIEntryPoints& entries = library_.Entries();
  if (entries.oparse == nullptr || entries.oexec == nullptr) return;
  (void)Repeat([&] { return entries.oparse(&cursor_, sql, -1, 0, 2); });
  (void)Repeat([&] { return entries.oexec(&cursor_); });
}

Status TOCIDataSource::ReadServerVersion() {
  if (logon_ == nullptr || !logon_->IsLoggedOn()) return Status::DataSourceError;
  const TOCIEntryPoints& entries = library_.Entries();
  if (entries.oparse == nullptr || entries.odefin == nullptr || entries.oexfet == nullptr) {
    return kMissingEntryPoint;
  }
  // The extra byte is not offered to the library, so the text ends in a zero even when the banner
  // fills all 500.
  char banner[kBannerSize + 1] = {};
  int16_t indicator = 0;
  uint16_t returned = 0;
  uint16_t columnCode = 0;
  // The chain stops at the first call that fails, so cursor_.returnCode below is that call's code.
  const bool ok = Repeat([&] {
                    return entries.oparse(&cursor_, "select banner from v$version", -1, 1, 2);
                  }) == 0 &&
                  Repeat([&] {
                    return entries.odefin(&cursor_, 1, banner, kBannerSize, oci::kString, -1,
                                          &indicator, nullptr, -1, -1, &returned, &columnCode);
                  }) == 0 &&
                  Repeat([&] { return entries.oexfet(&cursor_, 1, 0, 0); }) == 0;
  if (!ok) {
    FetchErrorText(cursor_.returnCode);
    return Status::DataSourceError;
  }
  const std::string row(banner, strnlen(banner, kBannerSize));
  // The first word is the name, and the digits and points after it form the version: "Oracle8i
  // Enterprise Edition Release 8.1.7.0.0" gives "Oracle8i" and "8.1.7.0.0". A banner without a
  // blank changes neither.
  const size_t blank = row.find(' ');
  if (returned > 0 && blank != std::string::npos) {
    dbmsName_ = row.substr(0, blank).c_str();
    std::string version;
    for (size_t k = blank; k < row.size(); ++k) {
      if ((row[k] >= '0' && row[k] <= '9') || row[k] == '.') version += row[k];
    }
    dbmsVersion_ = version.c_str();
  }
  return Status::Ok;
}

Status TOCIDataSource::ExecuteStatement(const CText& sql) { return ExecuteSQL(sql, false); }

// The order matters: binding needs a parsed statement, and buffers must be defined before rows
// arrive. With describeOnly the statement is still executed, but no buffers are set up, so
// ReadColumn refuses its columns.
Status TOCIDataSource::ExecuteSQL(const CText& sql, bool describeOnly) {
  if (!loggedOn_ || !cursorOpen_) return Status::NoConnection;
  errorPending_ = false;
  statement_ = sql;
  if (statement_.IsEmpty()) return Status::DataSourceError;
  // Parameters bound earlier by the caller keep their numbers; literals taken out here are
  // numbered after them.
  if (statement_.GetCharCount() > kLongLiteral) BindLongLiterals(statement_);
  NormaliseLineEnds(statement_);
  // What is remembered is the statement as sent, with markers where long literals stood.
  SetLastStatement(statement_);

  const TOCIEntryPoints& entries = library_.Entries();
  if (entries.oparse == nullptr) return kMissingEntryPoint;
  // The 1 asks for a deferred parse, so a mistake in the SQL may only show up in a later call;
  // those calls check their codes as well.
  if (Repeat([&] {
        return entries.oparse(&cursor_, statement_.GetString(),
                              static_cast<int32_t>(statement_.GetCharCount()), 1, 2);
      }) != 0) {
    FetchErrorText(cursor_.returnCode);
    return Status::DataSourceError;
  }
  if (BindParameters() != 0) return Status::DataSourceError;

  // Cleared only after the new parse, because until then the library may still hold addresses
  // inside defines_.
  columns_.clear();
  defines_.clear();
  namesStored_ = false;
  // Only a select has a select list to describe; other statements go straight to execution and
  // leave columns_ empty.
  if (cursor_.functionType == oci::kSelectFunction &&
      DescribePositions(!describeOnly) != Status::Ok) {
    return Status::DataSourceError;
  }
  if (entries.oexec == nullptr) return kMissingEntryPoint;
  if (Repeat([&] { return entries.oexec(&cursor_); }) != 0) {
    FetchErrorText(cursor_.returnCode);
    return Status::DataSourceError;
  }
  return Status::Ok;
}

// Moves long literals into the parameter list and puts markers in their place. In a statement of
// 2500 characters, a literal of 2100 becomes ":v1" and the text shrinks to 401 characters, which
// ends the loop.
void TOCIDataSource::BindLongLiterals(CText& statement) {
  std::string text = TextOf(statement);
  size_t scan = 0;
  // A text of 2000 characters or fewer cannot hold a literal of 2000 plus its two quotes, so the
  // search can stop.
  while (text.size() > kLongLiteral) {
    const size_t open = text.find('\'', scan);
    if (open == std::string::npos) break;
    // The literal ends at the first quote that is not doubled.
    size_t close = open + 1;
    std::string value;
    bool closed = false;
    while (close < text.size()) {
      if (text[close] == '\'') {
        if (close + 1 < text.size() && text[close + 1] == '\'') {
          value += '\'';
          close += 2;
          continue;
        }
        closed = true;
        break;
      }
      value += text[close++];
    }
    // A literal without an end is left as it stands, for the server to judge.
    if (!closed) break;
    // Measures the literal as written, where a doubled quote counts as two: 1999 stays in the
    // text, 2000 is bound.
    if (close - open - 1 < kLongLiteral) {
      scan = close + 1;
      continue;
    }
    CText bound;
    bound.AssignBytes(value.data(), static_cast<uint32_t>(value.size()));
    // Refused when binding is switched off; the literal then stays in the statement and the search
    // moves past it.
    if (!BindParameter(bound, "text"_cc)) {
      scan = close + 1;
      continue;
    }
    // BindParameter has overwritten bound with its marker. The replaced span takes in both quotes,
    // since a quoted marker would be plain text.
    text.replace(open, close - open + 1, bound.GetString());
    // Positions have shifted, so the scan starts over; markers hold no quotes and are not found
    // again.
    scan = 0;
  }
  statement.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
}

// Hands the library the addresses of the stored values, so parameterValues_ must not change
// between this call and the execution.
int TOCIDataSource::BindParameters() {
  const std::string statement = TextOf(statement_);
  for (size_t i = 0; i < parameterValues_.size(); ++i) {
    // A count statement leaves out what it does not need, such as the HAVING values.
    const std::string marker = ":v" + std::to_string(i + 1);
    if (!HasMarker(statement, marker)) continue;
    const auto obndrv = library_.Entries().obndrv;
    if (obndrv == nullptr) return static_cast<int>(kMissingEntryPoint);
    const CText& value = parameterValues_[i];
    const uint32_t n = value.GetCharCount();
    // Up to 2000 characters go as a zero-terminated string, terminator counted: "abc" is bound
    // with length 4. Longer values go as LONG with their bare length.
    const bool isLong = n > kLongLiteral;
    const int rc = Repeat([&] {
      return obndrv(&cursor_, marker.c_str(), static_cast<int>(marker.size()), value.GetString(),
                    static_cast<int>(isLong ? n : n + 1), isLong ? oci::kLong : oci::kString, -1,
                    nullptr, nullptr, -1, -1);
    });
    if (rc != 0) {
      FetchErrorText(cursor_.returnCode);
      // The caller tests for 0 only, so a failure without a return code becomes -1.
      return cursor_.returnCode != 0 ? cursor_.returnCode : -1;
    }
  }
  return 0;
}

// Describes positions 1, 2, 3 and so on until the library reports the end of the list. With define
// it then gives each column a fetch buffer; without, it adjusts sizes and types for reporting
// only.
Status TOCIDataSource::DescribePositions(bool define) {
  const TOCIEntryPoints& entries = library_.Entries();
  std::vector<ColumnDescription> described;
  for (int position = 1; position <= kMaxColumns; ++position) {
    if (entries.odescr == nullptr) return kMissingEntryPoint;
    ColumnDescription d;
    if (Repeat([&] {
          return entries.odescr(&cursor_, position, &d.size, &d.type, d.name, &d.nameLength,
                                &d.displaySize, &d.precision, &d.scale, &d.nullable);
        }) != 0) {
      // This code is the normal way out of the loop, not an error.
      if (cursor_.returnCode == oci::kPastSelectList) break;
      FetchErrorText(cursor_.returnCode);
      return Status::DataSourceError;
    }
    // Holds the length to 0 to 200 before it is used as the index of the terminating zero.
    d.nameLength = std::clamp(d.nameLength, 0, 200);
    d.name[d.nameLength] = 0;
    if (!define) {
      // Confined to describing: with define, the buffer choice below and ReadColumn depend on the
      // types the server gave.
      switch (d.type) {
        case oci::kNumber:
          d.size = 38;
          d.type = d.scale != 0 ? 4 : 3;
          break;
        case oci::kLong:
          d.size = 2147483647;
          break;
        case oci::kDate:
          d.size = 30;
          break;
        case oci::kRowid:
          d.size = 18;
          break;
        default:
          break;
      }
    }
    described.push_back(d);
  }
  // Stored only once the whole list has been described, so a failure midway leaves no partial
  // list.
  columns_ = std::move(described);
  if (!define) return Status::Ok;

  // The library keeps the addresses given here until the next parse: the list does not grow again.
  defines_.resize(columns_.size());
  for (size_t i = 0; i < columns_.size(); ++i) {
    ColumnDescription& column = columns_[i];
    OCIDefine& out = defines_[i];
    void* buffer = nullptr;
    int32_t length = 0;
    int type = oci::kString;
    switch (column.type) {
      // Dates are fetched in Oracle's binary form and taken apart in ReadColumn, independent of
      // the session's date format.
      case oci::kDate:
        column.size = 10;
        buffer = out.date;
        length = 10;
        type = oci::kDate;
        break;
      case oci::kRaw:
      case oci::kLongRaw:
        column.size = column.type == oci::kRaw ? kRawSize : kLongRawSize;
        out.raw.assign(static_cast<size_t>(column.size), 0);
        buffer = out.raw.data();
        length = column.size;
        type = column.type;
        break;
      // Numbers, row ids and other types are fetched as text, converted by the library.
      default:
        if (column.type == oci::kRowid) column.size = 18;
        // A described size of 0 would leave room for the terminator alone, so a default takes its
        // place.
        if (column.type == oci::kVarchar2 && column.size == 0) column.size = 2000;
        if (column.type == oci::kLong && column.size == 0) column.size = 32767;
        column.size = std::max(column.size, 0);
        // A column of size 30 gets 32 bytes, of which the library may fill 31 including its zero;
        // the last byte stays 0.
        out.characters.assign(static_cast<size_t>(column.size) + 2, 0);
        buffer = out.characters.data();
        length = column.size + 1;
        break;
    }
    if (entries.odefin == nullptr) return kMissingEntryPoint;
    if (Repeat([&] {
          // Each fetch rewrites the indicator, returned length and return code in defines_[i]
          // along with the value; ReadColumn reads them from there.
          return entries.odefin(&cursor_, static_cast<int>(i + 1), buffer, length, type, -1,
                                &out.indicator, nullptr, -1, -1, &out.returnedLength,
                                &out.returnCode);
        }) != 0) {
      FetchErrorText(cursor_.returnCode);
      return Status::DataSourceError;
    }
  }
  return Status::Ok;
}

// Counts by describing rather than from columns_: with three columns, positions 1 to 3 succeed and
// position 4 ends the loop.
int32_t TOCIDataSource::CountSelectColumns() {
  const auto odescr = library_.Entries().odescr;
  if (odescr == nullptr) return static_cast<int32_t>(kMissingEntryPoint);
  int32_t count = 0;
  for (int position = 1; position <= kMaxColumns; ++position) {
    ColumnDescription d;
    if (Repeat([&] {
          return odescr(&cursor_, position, &d.size, &d.type, d.name, &d.nameLength, &d.displaySize,
                        &d.precision, &d.scale, &d.nullable);
        }) != 0) {
      if (cursor_.returnCode == oci::kPastSelectList) break;
      FetchErrorText(cursor_.returnCode);
      return -1;
    }
    ++count;
  }
  return count;
}

// Returns the count kept since the first row, if there is one. It does not store a new count;
// FetchNextRow does that.
int32_t TOCIDataSource::GetSelectColumnCount() {
  if (columnCount_ >= 0) return columnCount_;
  const int32_t count = CountSelectColumns();
  return count < 0 ? -1 : count;
}

Status TOCIDataSource::FetchNextRow() {
  // The cursor's rowCount counts the rows fetched so far. With endRow_ 30 the 31st call ends here
  // without asking the server; endRow_ 0 means no limit.
  if (endRow_ != 0 && cursor_.rowCount >= endRow_) return Status::NoData;
  const auto ofetch = library_.Entries().ofetch;
  if (ofetch == nullptr) return kMissingEntryPoint;
  if (Repeat([&] { return ofetch(&cursor_); }) != 0) {
    if (cursor_.returnCode == oci::kNoMoreRows) return Status::NoData;
    FetchErrorText(cursor_.returnCode);
    return Status::DataSourceError;
  }
  // True for the first row after ResetResults. GetNextColumn and AtEndOfRow treat -1 as no row, so
  // the count has to be known before columns are read.
  if (columnCount_ == -1) {
    const int32_t count = GetSelectColumnCount();
    if (count == -1) return Status::DataSourceError;
    columnCount_ = static_cast<int16_t>(std::min(count, kMaxColumns));
  }
  return Status::Ok;
}

// Fetches n - 1 rows and drops them: for n = 5 four rows go, and the next fetch delivers row 5.
Status TOCIDataSource::SkipRows(uint32_t n) {
  for (uint32_t k = 1; k < n; ++k) {
    if (const Status status = FetchNextRow(); status != Status::Ok) return status;
  }
  return Status::Ok;
}

void TOCIDataSource::StoreColumnNames() {
  if (namesStored_ || GetResultVariable() == nullptr) return;
  // Set before the cells are stored, so a failing StoreCell is not tried again with the next row.
  // ExecuteSQL clears it for a new statement.
  namesStored_ = true;
  for (size_t c = 0; c < columns_.size(); ++c) {
    const ColumnDescription& column = columns_[c];
    if (!StoreCell(0, static_cast<uint32_t>(c + 1), column.name,
                   static_cast<uint32_t>(std::strlen(column.name)))) {
      return;
    }
  }
}

Status TOCIDataSource::FetchRow() {
  Status status = Status::Ok;
  if (startRow_ >= 2) {
    status = SkipRows(startRow_);
    // Cleared so that the rows are skipped once, not before each row.
    startRow_ = 0;
  }
  if (status == Status::Ok) status = FetchNextRow();
  if (status == Status::Ok) {
    StoreColumnNames();
    status = TDataSource::FetchRow();
    currentColumn_ = 0;
    return status;
  }
  currentColumn_ = 0;
  if (status == Status::NoData) {
    // The names go into row 0 also when no row follows.
    StoreColumnNames();
    return Status::NoData;
  }
  // Reached by real failures only; running out of rows has returned above.
  ReportErrors();
  return Status::DataSourceError;
}

// Copies one column, numbered from 1, out of its fetch buffer. Text gets a terminating zero that
// the length leaves out, a date becomes seven bytes, raw data is copied as it is, and a NULL gives
// length -1.
Status TOCIDataSource::ReadColumn(int column, char* buffer, uint32_t size, int32_t* length) {
  if (column < 1 || static_cast<size_t>(column) > columns_.size() ||
      static_cast<size_t>(column) > defines_.size()) {
    return Status::DataSourceError;
  }
  OCIDefine& define = defines_[column - 1];
  const ColumnDescription& description = columns_[column - 1];
  *length = define.returnedLength;
  // Oracle marks a NULL with a negative indicator; the buffer then holds no value of this row.
  if (define.indicator < 0) {
    buffer[0] = 0;
    *length = -1;
    return Status::Ok;
  }
  switch (description.type) {
    case oci::kDate: {
      if (size < 7) return Status::DataSourceError;
      const unsigned char* d = define.date;
      // Oracle stores century and year plus 100 and the time parts plus 1; the month is lowered to
      // count from 0 as in std::tm. 2024-03-15 13:45:30 arrives as 120, 124, 3, 15, 14, 46, 31 and
      // leaves as 20, 24, 2, 15, 13, 45, 30.
      const int numbers[7] = {d[0] - 100, d[1] - 100, d[2] - 1, d[3], d[4] - 1, d[5] - 1, d[6] - 1};
      for (int k = 0; k < 7; ++k) buffer[k] = static_cast<char>(numbers[k]);
      *length = 7;
      return Status::Ok;
    }
    case oci::kRaw:
    case oci::kLongRaw: {
      const size_t n = define.returnedLength;
      // A raw value is refused rather than cut, and the error names both sizes.
      if (n > size || n > define.raw.size()) {
        SetPendingError(0, "Column " + std::to_string(column) + " holds " + std::to_string(n) +
                               " bytes, more than the " +
                               std::to_string(std::min<size_t>(size, define.raw.size())) +
                               " bytes it can be fetched into.");
        return Status::DataSourceError;
      }
      std::memcpy(buffer, define.raw.data(), n);
      // Zeroes the bytes just read, so a shorter value in the next row is not followed by remains
      // of this one.
      std::fill_n(define.raw.begin(), n, 0);
      return Status::Ok;
    }
    default: {
      const size_t room = std::min<size_t>(size, define.characters.size());
      const size_t n = strnlen(define.characters.data(), room);
      // A value needs one byte more for its zero: with size 256, 255 characters fit and 256 do
      // not.
      if (n >= size) {
        // The message takes the value's place, cut to the caller's buffer as well.
        const size_t shown = std::min<size_t>(std::strlen(kTooLongText), size - 1);
        std::memcpy(buffer, kTooLongText, shown);
        buffer[shown] = 0;
        *length = static_cast<int32_t>(shown);
        return Status::Ok;
      }
      std::memcpy(buffer, define.characters.data(), n);
      buffer[n] = 0;
      *length = static_cast<int32_t>(n);
      return Status::Ok;
    }
  }
}

uint32_t TOCIDataSource::FormatDateValue(char* buffer, uint32_t size) {
  // ReadColumn left the seven numbers as bytes; century and year may be below zero.
  const auto* d = reinterpret_cast<const unsigned char*>(buffer);
  // Undoes the cast to char: the byte 212 reads as -44.
  auto signedByte = [](unsigned char b) { return b > 127 ? b - 256 : static_cast<int>(b); };
  // The numbers are all copied into when before PrintTime writes its text over the same buffer.
  std::tm when{};
  // std::tm counts years from 1900: century 20 and year 24 give (20 - 19) * 100 + 24 = 124, which
  // is 2024.
  when.tm_year = (signedByte(d[0]) - 19) * 100 + signedByte(d[1]);
  when.tm_mon = d[2];
  when.tm_mday = d[3];
  when.tm_hour = d[4];
  when.tm_min = d[5];
  when.tm_sec = d[6];
  // A negative value leaves open whether daylight saving time applies.
  when.tm_isdst = -1;
  CText format;
  if (IsAttached()) GetRequestContext()->GetTimestampFormat(format);
  // Without a request (the editor) or a format, dates read as ISO timestamps.
  return PrintTime(buffer, size, format.IsEmpty() ? kIsoTimestamp : format.GetString(), when);
}

// Delivers the next column of the current row as text. The length counts the terminating zero, so
// "abc" gives 4 and an empty text 1, while 0 stands for NULL.
Status TOCIDataSource::GetNextColumn(char* buffer, uint32_t size, uint32_t* length) {
  *length = 0;
  // Without a fetched row columnCount_ is still -1 and there is nothing to read.
  if (currentColumn_ < 0 || static_cast<size_t>(currentColumn_) >= columns_.size() ||
      columnCount_ == -1 || size < 2) {
    return Status::DataSourceError;
  }
  // Moves on even if the read then fails. From here currentColumn_ is the number, from 1, of the
  // column being read.
  ++currentColumn_;
  int32_t n = 0;
  if (ReadColumn(currentColumn_, buffer, size, &n) != Status::Ok) return Status::DataSourceError;
  if (n != -1) {
    const int16_t type = columns_[currentColumn_ - 1].type;
    if (type == oci::kDate) {
      n = static_cast<int32_t>(FormatDateValue(buffer, size));
    } else {
      ++n;
      // Turns the database's decimal character into the request's, so 12.5 can read as 12,5; other
      // types keep their points.
      if ((type == oci::kNumber || type == oci::kFloat) && IsAttached()) {
        CText from, to;
        GetRequestContext()->GetDBDecimalChar(from);
        GetRequestContext()->GetDecimalChar(to);
        // Either character unset means no change.
        if (!from.IsEmpty() && !to.IsEmpty()) {
          CText value;
          value.AssignBytes(buffer, static_cast<uint32_t>(n - 1));
          value.ReplaceAll(from, to, true);
          // The replacement may be longer than what it replaces, so the text is cut to leave room
          // for the zero.
          const uint32_t count = std::min(value.GetCharCount(), size - 1);
          std::memcpy(buffer, value.GetString(), count);
          buffer[count] = 0;
          n = static_cast<int32_t>(count) + 1;
        }
      }
    }
  }
  *length = n < 0 ? 0 : static_cast<uint32_t>(n);
  return Status::Ok;
}

// Also true before the first row, so a loop over the columns ends at once.
bool TOCIDataSource::AtEndOfRow() { return columnCount_ == -1 || currentColumn_ >= columnCount_; }

// Takes the count from the first column of the next row and keeps it; a count of 0 or more is not
// read again.
Status TOCIDataSource::ReadRowCount() {
  if (totalRowCount_ >= 0) return Status::Ok;
  Status status = FetchNextRow();
  if (status == Status::Ok) {
    char text[256] = {};
    uint32_t length = 0;
    status = GetNextColumn(text, 255, &length);
    CText count;
    // The length includes the zero, which is not part of the number.
    count.AssignBytes(text, length > 0 ? length - 1 : 0);
    totalRowCount_ = status == Status::Ok ? static_cast<int32_t>(count.ToUnsigned()) : -1;
    currentColumn_ = 0;
  }
  // Without a count the fetch must not take one from the statement's own rows.
  countRequested_ = totalRowCount_ >= 0;
  return status;
}

Status TOCIDataSource::ExecuteCountStatement(const CText& sql) {
  ResetResults();
  const uint32_t start = startRow_;
  const uint32_t end = endRow_;
  // Start 1 skips nothing and end 1 stops after the single row of the count.
  startRow_ = endRow_ = 1;
  Status status = ExecuteSQL(sql, false);
  if (status == Status::Ok) status = ReadRowCount();
  // Also covers a statement that failed before ReadRowCount could set the flag.
  if (status != Status::Ok) countRequested_ = false;
  // The count reads one row; the statement it counts keeps its own limits.
  startRow_ = start;
  endRow_ = end;
  return status;
}

Status TOCIDataSource::CommitWork() {
  if (logon_ == nullptr) return Status::NoConnection;
  const auto ocom = library_.Entries().ocom;
  if (ocom == nullptr) return kMissingEntryPoint;
  errorPending_ = false;
  if (Repeat([&] { return ocom(logon_->Area()); }) == 0) return Status::Ok;
  // Commit works on the logon, so the return code is in its area and not in cursor_.
  FetchErrorText(logon_->Area()->returnCode);
  return Status::DataSourceError;
}

Status TOCIDataSource::RollbackWork() {
  if (logon_ == nullptr) return Status::NoConnection;
  const auto orol = library_.Entries().orol;
  if (orol == nullptr) return kMissingEntryPoint;
  // The errors of a commit that failed stay to be read, unless the rollback fails too.
  if (Repeat([&] { return orol(logon_->Area()); }) == 0) return Status::Ok;
  FetchErrorText(logon_->Area()->returnCode);
  return Status::DataSourceError;
}

// Repeat has waited out each call by the time ExecuteSQL returns, so nothing is left to poll for.
Status TOCIDataSource::PollExecution() { return Status::Ok; }

// Both lists go together, as they share one index; the next marker is ":v1" again.
void TOCIDataSource::ClearParameters(Status) {
  parameterTypes_.clear();
  parameterValues_.clear();
}

bool TOCIDataSource::IsDorvikSQL() { return false; }
bool TOCIDataSource::IsAccess() { return false; }
bool TOCIDataSource::IsMicrosoftSQLServer() { return false; }
bool TOCIDataSource::IsSQLServer() { return false; }
bool TOCIDataSource::IsOracle() { return false; }
bool TOCIDataSource::IsConnectionFree() { return loggedOn_; }
bool TOCIDataSource::IsAlive() { return TDataSource::IsAlive() && logon_ != nullptr; }
Status TOCIDataSource::UseDatabase(const CText&) { return Status::Ok; }

void TOCIDataSource::SetRowLimits(const CText& startRow, const CText& maxRows) {
  const uint32_t start = startRow.ToUnsigned();
  const uint32_t max = maxRows.ToUnsigned();
  startRow_ = start;
  // Turns a number of rows into the last row's number: start 11 and max 20 give 30, so rows 11 to
  // 30 are delivered. A max of 0 stays 0, meaning no limit.
  endRow_ = start > 1 && max > 0 ? max + start - 1 : max;
}

void TOCIDataSource::AppendNullLiteral(CText& sql) { sql.AppendString("NULL"); }

void TOCIDataSource::ResetResults() {
  // Makes the next fetch count the columns of the statement now in the cursor.
  columnCount_ = -1;
  currentColumn_ = 0;
  TDataSource::ResetResults();
}

// Oracle opens a transaction by itself with the first statement that needs one, so no SQL is sent
// here.
bool TOCIDataSource::BeginTransaction(bool rollbackOnError, int32_t isolationLevel) {
  return Transaction().Begin(rollbackOnError, isolationLevel);
}

// Oracle reads the isolation level only in this form ("SET" and "="); it holds from the next
// transaction on.
bool TOCIDataSource::RestoreTransactionMode() {
  RunSetupStatement("ALTER SESSION SET ISOLATION_LEVEL = READ COMMITTED");
  return true;
}

void TOCIDataSource::ApplyTransactionMode() {
  // Other isolation levels leave the session's mode as it is.
  if (Transaction().GetIsolationLevel() == TTransOpenSpecification::kReadWriteExclusive) {
    RunSetupStatement("ALTER SESSION SET ISOLATION_LEVEL = SERIALIZABLE");
  }
}

// Stores the value as a parameter and overwrites it with its marker, the third one being ":v3". On
// false the value is untouched and the caller must write it into the SQL itself.
bool TOCIDataSource::BindParameter(CText& value, FourCC typeCode) {
  if (!g_bindParameters || value.IsEmpty()) return false;
  parameterTypes_.push_back(typeCode);
  parameterValues_.push_back(value);
  // Numbered after the push, so markers count from 1, as BindParameters expects.
  value = (":v" + std::to_string(parameterValues_.size())).c_str();
  return true;
}

void TOCIDataSource::FormatDateLiteral(CText& value, const CText& format) {
  // The namespace is needed because the member of the same name hides the free function. The %
  // fields and the Oracle mask describe the same layout and must be changed together.
  velmo::FormatDateLiteral(value, format, "TO_DATE('%Y-%m-%d','YYYY-MM-DD')");
}

void TOCIDataSource::FormatTimeLiteral(CText& value, const CText& format) {
  // The text has no date part, so Oracle puts in the first day of the current month.
  velmo::FormatDateLiteral(value, format, "TO_DATE('%H:%M:%S','HH24:MI:SS')");
}

void TOCIDataSource::FormatTimestampLiteral(CText& value, const CText& format) {
  velmo::FormatDateLiteral(value, format, "TO_DATE('%Y-%m-%d %H:%M:%S','YYYY-MM-DD HH24:MI:SS')");
}

void TOCIDataSource::ApplyDecimalChar(CText&, const CText&) {}

void TOCIDataSource::GetTypeName(CText& out) { out = "Oracle"; }

FourCC TOCIDataSource::GetTypeCode() { return "oci "_cc; }

void TOCIDataSource::GetDBMSDescription(CText& out) {
  out = dbmsName_;
  out.AppendString("/").Append(dbmsVersion_);
}

Status TOCIDataSource::GetNextError(TErrorRecord& out) {
  if (!errorPending_) return Status::DataSourceError;
  // Cleared before the disconnect below, so the same error is not handed out twice; a second call
  // reports that nothing is pending.
  errorPending_ = false;
  const int32_t number = pendingNumber_;
  out = TErrorRecord();
  out.errorClass = ErrorClass::Dbms;
  out.number = number;
  out.SetMessage(pendingMessage_.c_str());
  const bool lost = std::find(std::begin(kConnectionLost), std::end(kConnectionLost), number) !=
                    std::end(kConnectionLost);
  // The logon is of no further use after these errors, so it is given up here and a later
  // statement needs a new connection.
  if (lost) {
    if (IsAttached()) FillErrorRecord(Status::ConnectionLost, out);
    (void)Disconnect(true);
  }
  return Status::Ok;
}

// Only the filter "USERTABLES" leaves out the system owners; null or any other filter lists the
// whole catalog.
int32_t TOCIDataSource::ListTables(CTableCatalogArray& out, const char* typeFilter) {
  const bool user = typeFilter != nullptr && std::strcmp(typeFilter, "USERTABLES") == 0;
  const char* sql = user ? "select table_name, owner, table_type from all_catalog where owner not "
                           "in ('PUBLIC','SYS','SYSTEM','SYSMAN')"
                         : "select table_name, owner, table_type from all_catalog";
  // A catalog listing is never cut by the row limits of an earlier search.
  startRow_ = endRow_ = 0;
  if (ExecuteSQL(sql, false) != Status::Ok) return EmptyCatalogArray(out);
  // Follows the execution, so the column count of an earlier statement is not used for these rows.
  ResetResults();
  if (FetchAllRows() != Status::Ok) return EmptyCatalogArray(out);
  return AppendCatalogRows(out, [&](CTableCatalogEntry& entry) {
    CText name, owner, type;
    // The column numbers follow the order of the select list above and must change with it.
    if (GetColumnValue(1, name) != Status::Ok || GetColumnValue(2, owner) != Status::Ok ||
        GetColumnValue(3, type) != Status::Ok) {
      return CatalogRow::Failed;
    }
    entry.SetCatalogName(name.GetString());
    entry.SetCatalogQualifier(owner.GetString());
    entry.SetType(type.GetString());
    return CatalogRow::Entry;
  });
}

// Resolves a synonym to the table it stands for, then lists that table's columns. Both queries use
// the one cursor, so the synonym's row is read completely before the second is executed.
int32_t TOCIDataSource::ListColumns(CTableCatalogEntry& table, CColumnCatalogArray& out) {
  std::string owner = table.owner;
  std::string name = table.name;
  startRow_ = endRow_ = 0;
  if (strcasecmp(table.type, "SYNONYM") == 0) {
    const std::string sql =
        "select table_owner, table_name from all_synonyms where synonym_name = " +
        Quoted(table.name);
    if (ExecuteSQL(sql.c_str(), false) != Status::Ok) return 0;
    ResetResults();
    // The synonym's row is read straight from the cursor: the result variable is for the columns.
    if (FetchNextRow() != Status::Ok) return 0;
    char value[256];
    uint32_t length = 0;
    if (GetNextColumn(value, sizeof value, &length) != Status::Ok) return 0;
    // The length counts the terminating zero, which is left out; a NULL gives length 0 and an
    // empty owner.
    owner.assign(value, length > 0 ? length - 1 : 0);
    if (GetNextColumn(value, sizeof value, &length) != Status::Ok) return 0;
    name.assign(value, length > 0 ? length - 1 : 0);
    // The synonym is named without an owner: "PUBLIC.name" would name nothing.
    table.SetCatalogQualifier("");
  }
  const std::string sql =
      "select column_name, data_type, data_precision, data_length, nullable from "
      "all_tab_columns where table_name = " +
      Quoted(name.c_str()) + " and owner = " + Quoted(owner.c_str());
  if (ExecuteSQL(sql.c_str(), false) != Status::Ok) return 0;
  ResetResults();
  if (FetchAllRows() != Status::Ok) return 0;
  return AppendCatalogRows(out, [&](CColumnCatalogEntry& entry) {
    CText column, type, precision, length, nullable;
    if (GetColumnValue(1, column) != Status::Ok || GetColumnValue(2, type) != Status::Ok ||
        GetColumnValue(3, precision) != Status::Ok || GetColumnValue(4, length) != Status::Ok ||
        GetColumnValue(5, nullable) != Status::Ok) {
      return CatalogRow::Failed;
    }
    entry.Init();
    entry.SetCatalogQualifier(name.c_str());
    entry.SetCatalogName(column.GetString());
    entry.type = ColumnTypeCode(type);
    // Columns without a precision give an empty text, which counts as 0.
    entry.precision = precision.IsEmpty() ? 0 : std::atoi(precision.GetString());
    entry.length = std::atoi(length.GetString());
    entry.nullable = nullable.EqualsEx(CText("Y"), false) ? 1 : 0;
    return CatalogRow::Entry;
  });
}

// Needs a fetched row, since columnCount_ is -1 before that and the result is then 0.
int32_t TOCIDataSource::DescribeResultColumns(CColumnCatalogArray& out) {
  if (columnCount_ <= 0) return 0;
  for (int c = 0; c < columnCount_ && static_cast<size_t>(c) < columns_.size(); ++c) {
    const ColumnDescription& column = columns_[c];
    // Columns other than dates and raw types, numbers included, are reported as CHAR, in line with
    // their being fetched as text.
    const char* typeName = "CHAR";
    if (column.type == oci::kDate) typeName = "DATE";
    if (column.type == oci::kVarRaw || column.type == oci::kRaw || column.type == oci::kLongRaw ||
        column.type == oci::kMsLabel) {
      typeName = "VAR RAW";
    }
    CColumnCatalogEntry entry;
    entry.Init();
    entry.SetCatalogName(column.name);
    entry.type = ColumnTypeCode(CText(typeName));
    entry.nullable = column.nullable != 0 ? 1 : 0;
    entry.resultNullable = entry.nullable;
    (void)out.Append(entry);
  }
  return columnCount_;
}

// The first row with an equal name wins, so a repeated name further down the table would have no
// effect.
FourCC TOCIDataSource::ColumnTypeCode(const CText& typeName) {
  for (const TypeName& row : kTypeNames) {
    if (typeName.EqualsEx(CText(row.name), false)) return row.code;
  }
  return kNoColumnType;
}

}  // namespace velmo
