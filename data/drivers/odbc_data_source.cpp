/*
 * Runs SQL through the ODBC driver manager and shares open connections through a pool that serves
 * the whole process. OpenConnection finds a connection or logs in, then allocates the statement
 * that ExecuteStatement, PollExecution, FetchRow and GetNextColumn use in that order; a row count
 * has a handle of its own or borrows that one. Failed calls queue the driver's messages in
 * diagnostics_, from which GetNextError hands out one at a time, disconnecting when a message
 * means the connection is lost. Pool entries count their holders: the last one to leave
 * disconnects, and a transaction keeps its connection to itself.
 */
#include "data/drivers/odbc_data_source.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "data/drivers/date_text.h"
#include "model/actions/transaction_actions.h"

namespace velmo {
namespace {

// One open pooled connection. Logins compare exactly and whole; data-source names ignoring case,
// as the driver manager finds them.
struct TODBCPoolEntry {
  CText name;
  std::string user;
  std::string password;
  // The key of the entry: each holder has the same handle in its connection_, and FindEntry
  // compares by it.
  SQLHDBC connection = SQL_NULL_HDBC;
  int32_t maxUsers = 0;      // 0 = unlimited
  int32_t users = 0;         // holders attached to a request
  int32_t opens = 0;         // holders that have it open
  bool transaction = false;  // a holder runs a transaction on it: never shared then
};

// One environment for the whole process, allocated by the first constructor that finds it missing.
// SQLAllocEnv makes this an ODBC 2 application, so date and time columns are described as
// SQL_DATE, SQL_TIME and SQL_TIMESTAMP, the names used in the tables below.
SQLHENV g_environment = SQL_NULL_HENV;

// The columns that the catalog calls answer, numbered from 1 as the ODBC standard fixes them.
constexpr uint32_t kTablesOwner = 2;       // SQLTables: TABLE_SCHEM
constexpr uint32_t kTablesName = 3;        // TABLE_NAME
constexpr uint32_t kTablesType = 4;        // TABLE_TYPE
constexpr uint32_t kColumnsName = 4;       // SQLColumns: COLUMN_NAME
constexpr uint32_t kColumnsType = 5;       // DATA_TYPE
constexpr uint32_t kColumnsPrecision = 7;  // COLUMN_SIZE
constexpr uint32_t kColumnsLength = 8;     // BUFFER_LENGTH
constexpr uint32_t kColumnsNullable = 11;  // NULLABLE

// The entries lie directly in a vector, so adding or erasing one makes pointers obtained from
// FindEntry stale.
std::vector<TODBCPoolEntry>& Pool() {
  static std::vector<TODBCPoolEntry> pool;
  return pool;
}

// Null means that the connection is not pooled or that the pool was cleared; callers tell the two
// apart with Pooling(). Use the pointer only until the pool changes.
TODBCPoolEntry* FindEntry(SQLHDBC connection) {
  if (connection == SQL_NULL_HDBC) return nullptr;
  for (TODBCPoolEntry& entry : Pool()) {
    if (entry.connection == connection) return &entry;
  }
  return nullptr;
}

// ODBC declares its input texts without const but does not write to them.
SQLCHAR* Chars(const CText& text) {
  return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.GetString()));
}

// A value of a connection string: as it stands when nothing in it can be read as syntax, else in
// braces with each '}' doubled, so that no value can end early and add attributes of its own.
std::string ConnectionValue(std::string_view value) {
  const bool plain = value.find_first_of(";{}") == std::string_view::npos &&
                     (value.empty() || (value.front() != ' ' && value.back() != ' '));
  if (plain) return std::string(value);
  // For example, a;b}c becomes {a;b}}c}.
  std::string braced = "{";
  for (char c : value) {
    braced += c;
    if (c == '}') braced += '}';
  }
  braced += '}';
  return braced;
}

constexpr SQLINTEGER kMessageBufferSize = 1024;
constexpr SQLSMALLINT kColumnNameBufferSize = 64;
constexpr SQLSMALLINT kCatalogNameBufferSize = 256;
constexpr SQLSMALLINT kDataSourceNameBufferSize = 256;
constexpr SQLUINTEGER kLoginTimeoutSeconds = 10;
constexpr SQLUINTEGER kQueryTimeoutSeconds = 600;

// The ODBC SQL types and their type codes.
struct SqlTypeCode {
  int sqlType;
  FourCC code;
};
// Searched by SQL type only, so several types may share one code, as SQL_INTEGER and SQL_BIGINT
// do.
constexpr SqlTypeCode kSqlTypeCodes[] = {
    {SQL_CHAR, "text"_cc},          {SQL_NUMERIC, "deci"_cc},   {SQL_DECIMAL, "deci"_cc},
    {SQL_INTEGER, "long"_cc},       {SQL_BIGINT, "long"_cc},    {SQL_SMALLINT, "shor"_cc},
    {SQL_TINYINT, "shor"_cc},       {SQL_FLOAT, "dobl"_cc},     {SQL_DOUBLE, "dobl"_cc},
    {SQL_REAL, "floa"_cc},          {SQL_DATE, "date"_cc},      {SQL_TIME, "time"_cc},
    {SQL_TIMESTAMP, "tims"_cc},     {SQL_VARCHAR, "vcha"_cc},   {SQL_BIT, "bool"_cc},
    {SQL_LONGVARBINARY, "lbin"_cc}, {SQL_VARBINARY, "vbin"_cc}, {SQL_BINARY, "biny"_cc},
    {SQL_LONGVARCHAR, "lcha"_cc},
};

// How a bound parameter of a type code goes to the driver.
struct ParameterBinding {
  FourCC code;
  SQLSMALLINT cType;
  SQLSMALLINT sqlType;
};
constexpr ParameterBinding kParameterBindings[] = {
    {"biny"_cc, SQL_C_BINARY, SQL_BINARY},    {"lbin"_cc, SQL_C_BINARY, SQL_LONGVARBINARY},
    {"vbin"_cc, SQL_C_BINARY, SQL_VARBINARY}, {"text"_cc, SQL_C_CHAR, SQL_CHAR},
    {"lcha"_cc, SQL_C_CHAR, SQL_LONGVARCHAR},
};
// Every type code missing from the table goes as character data, numbers and dates among them, and
// the database converts it.
constexpr ParameterBinding kDefaultBinding{"vcha"_cc, SQL_C_CHAR, SQL_VARCHAR};

// The C type that a column of an SQL type is fetched as.
SQLSMALLINT FetchType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return SQL_C_BINARY;
    case SQL_DATE:
      return SQL_C_DATE;
    case SQL_TIME:
      return SQL_C_TIME;
    case SQL_TIMESTAMP:
      return SQL_C_TIMESTAMP;
    // Numbers are fetched as text too. The driver does the conversion, and GetNextColumn has only
    // the decimal character to adapt.
    default:
      return SQL_C_CHAR;
  }
}

// The types whose text can hold a decimal character. Integer types are left out because they have
// nothing to replace.
bool IsNumericType(SQLSMALLINT sqlType) {
  return sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL || sqlType == SQL_FLOAT ||
         sqlType == SQL_REAL || sqlType == SQL_DOUBLE;
}

}  // namespace

// Forgets the entries without disconnecting anything. A holder notices when FindEntry finds
// nothing although pooling is on; ReleaseConnection and IsAlive then drop their handles without
// another driver call on them.
void ClearODBCConnectionPool() { Pool().clear(); }

TODBCDataSource::TODBCDataSource(TDataContext* context, const char* name, const char* database)
    : TDataSource(context, name, database) {
  if (g_environment == SQL_NULL_HENV) (void)SQLAllocEnv(&g_environment);
}

// Destroying the object rolls back a transaction still open and gives up its hold on the
// connection.
TODBCDataSource::~TODBCDataSource() { (void)TODBCDataSource::CloseConnection(true); }

// ODBC polls an asynchronous function by calling it again with the same arguments until the answer
// is no longer SQL_STILL_EXECUTING. Whatever the call points to must therefore stay in place until
// Repeat returns. With yield false the loop does not give way to the request between calls.
template <typename Call>
SQLRETURN TODBCDataSource::Repeat(Call call, bool yield) {
  SQLRETURN rc = call();
  while (rc == SQL_STILL_EXECUTING) {
    if (yield) YieldToRequest();
    rc = call();
  }
  return rc;
}

// SQLError takes away each message it returns, so the loop empties the handle and ends at the
// first call that finds nothing. It has to run before the handle is freed or used again, since the
// next call on a handle discards its messages. A null statement asks the connection, and with a
// null connection as well the environment is asked.
void TODBCDataSource::QueueDiagnostics(SQLHDBC connection, SQLHSTMT statement) {
  for (;;) {
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLCHAR message[kMessageBufferSize] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // A message longer than the buffer comes cut, with SQL_SUCCESS_WITH_INFO; it is kept all the
    // same.
    const SQLRETURN rc = SQLError(g_environment, connection, statement, state, &native, message,
                                  kMessageBufferSize, &length);
    if (!SQL_SUCCEEDED(rc)) return;
    TErrorRecord record;
    record.errorClass = ErrorClass::Dbms;
    record.number = native;
    record.SetMessage(reinterpret_cast<char*>(message));
    record.SetDetail(reinterpret_cast<char*>(state));
    diagnostics_.push_back(record);
  }
}

// On Ok the connection and both statement handles are set, although the two may be the same
// handle. A failed login or statement allocation has already been reported, and the connection is
// given up again.
Status TODBCDataSource::OpenConnection(bool inTransaction) {
  if (g_environment == SQL_NULL_HENV) return Status::NoMemory;
  if (connection_ != SQL_NULL_HDBC) return Status::AlreadyConnected;
  diagnostics_.clear();
  CText user;
  CText password;
  GetLogin(user, password);
  CText name;
  GetDataSourceName(name);

  // A transaction needs a connection that no one else uses.
  if (Pooling() && !inTransaction) {
    for (TODBCPoolEntry& entry : Pool()) {
      // The limit is compared with the holders attached to a request, not with all who have the
      // connection open, so idle holders take up no place. With maxUsers 3 and users 3 the entry
      // is passed over; with maxUsers 0 there is no limit.
      if (entry.name == name && user.GetString() == entry.user &&
          password.GetString() == entry.password && !entry.transaction &&
          (entry.maxUsers == 0 || entry.users < entry.maxUsers)) {
        connection_ = entry.connection;
        break;
      }
    }
  }

  bool isNew = false;
  if (connection_ == SQL_NULL_HDBC) {
    SQLHDBC connection = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocConnect(g_environment, &connection))) return Status::NoMemory;
    // The DBMS name comes from an earlier connection of this object. Before the first one it is
    // empty, so a first login gets the timeout whatever the server is.
    if (!IsSQLServer()) {
      (void)SQLSetConnectOption(connection, SQL_LOGIN_TIMEOUT, kLoginTimeoutSeconds);
    }
    const SQLRETURN rc = Login(connection, name, user, password);
    if (!SQL_SUCCEEDED(rc)) {
      // The messages belong to the connection handle, so they are fetched before it is freed.
      QueueDiagnostics(connection, SQL_NULL_HSTMT);
      ReportErrors();
      (void)SQLFreeConnect(connection);
      return Status::ConnectFailed;
    }
    connection_ = connection;
    isNew = true;
  }

  // Runs for a shared connection too, because name, version and default isolation are kept in each
  // data source and not in the pool entry.
  ProbeDriverInfo();
  // Without a pool no one else can use the connection. A limit other than 0 also means that the
  // count borrows the main statement, as decided below.
  if (!Pooling()) maxUsers_ = 1;
  if (isNew && Pooling()) {
    TODBCPoolEntry entry;
    entry.name = name;
    entry.user = user.GetString();
    entry.password = password.GetString();
    entry.connection = connection_;
    entry.maxUsers = maxUsers_;
    Pool().push_back(std::move(entry));
  }
  // Comes after the new entry was added: a new connection starts with one holder, a shared one
  // gains one. Without pooling there is no entry and nothing to count.
  if (TODBCPoolEntry* entry = FindEntry(connection_); entry != nullptr) ++entry->opens;
  if (IsAttached()) CountAsUser(true);

  statement_ = AllocStatement();
  if (statement_ == SQL_NULL_HSTMT) {
    ReportErrors();
    ReleaseConnection();
    return Status::DataSourceError;
  }
  statementOpen_ = false;
  countStatement_ = SQL_NULL_HSTMT;
  if (maxUsers_ == 0) countStatement_ = AllocStatement();
  // Reached when the limit rules out a second handle or the driver refused one. The count then
  // runs on the main statement, so its result has to be read before the search is executed on it.
  if (countStatement_ == SQL_NULL_HSTMT) {
    countStatement_ = statement_;
    countMode_ = CountMode::Shared;
  } else {
    countMode_ = CountMode::OwnFree;
  }
  // A transaction begun while there was no connection takes effect here. The call may exchange
  // connection_ and both statements for new ones, so no copy of a handle may be kept across it.
  if (InTransaction()) ApplyTransactionMode();
  return Status::Ok;
}

SQLRETURN TODBCDataSource::Login(SQLHDBC connection, const CText& name, const CText& user,
                                 const CText& password) {
  // The driver manager takes the login apart from the name where it can, so that nothing in a
  // user or password is ever parsed.
  if (name.GetCharCount() <= SQL_MAX_DSN_LENGTH) {
    return SQLConnect(connection, Chars(name), SQL_NTS, Chars(user), SQL_NTS, Chars(password),
                      SQL_NTS);
  }
  // It refuses a longer name, in SQLConnect and in a connection string's DSN alike; the data
  // source's own driver is named instead and finds the data source by the name.
  // Not every driver reads braced values: one that splits at every ';' would take the rest of a
  // user or password as keywords of its own (another database, say), so such a login is refused.
  if (std::strchr(user.GetString(), ';') != nullptr ||
      std::strchr(password.GetString(), ';') != nullptr) {
    return SQL_ERROR;
  }
  std::string driver;
  // A name that the driver manager does not list ends the login here, before any call on the
  // connection, so there are no driver messages to report.
  if (!FindDataSource(name, &driver)) return SQL_ERROR;
  const std::string text = "DRIVER=" + ConnectionValue(driver) +
                           ";DSN=" + ConnectionValue(name.GetString()) +
                           ";UID=" + ConnectionValue(user.GetString()) +
                           ";PWD=" + ConnectionValue(password.GetString()) + ";";
  // With SQL_DRIVER_NOPROMPT an incomplete login fails; the driver may not open a dialog for the
  // rest.
  return SQLDriverConnect(connection, nullptr,
                          reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS,
                          nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
}

// The questions stop at the first one that fails, and later values keep what they had.
// nestedOuterJoins_ is cleared beforehand so that an early return does not leave another driver's
// answer in it.
void TODBCDataSource::ProbeDriverInfo() {
  if (connection_ == SQL_NULL_HDBC) return;
  nestedOuterJoins_ = false;
  auto info = [&](SQLUSMALLINT type, void* value, SQLSMALLINT size) {
    SQLSMALLINT length = 0;
    return Repeat([&] { return SQLGetInfo(connection_, type, value, size, &length); }, false);
  };
  (void)info(SQL_DEFAULT_TXN_ISOLATION, &defaultIsolation_, sizeof defaultIsolation_);
  char text[255] = {};
  if (info(SQL_DBMS_NAME, text, sizeof text) != SQL_SUCCESS) return;
  dbmsName_ = text;
  if (info(SQL_DBMS_VER, text, sizeof text) != SQL_SUCCESS) return;
  dbmsVersion_ = text;
  SQLUSMALLINT connections = 0;
  if (info(SQL_ACTIVE_CONNECTIONS, &connections, sizeof connections) != SQL_SUCCESS) return;
  maxUsers_ = 1;
  if (info(SQL_OUTER_JOINS, text, sizeof text) == SQL_SUCCESS) {
    // "P" stands for partial and "F" for full support of outer joins; any other answer leaves the
    // flag false.
    nestedOuterJoins_ = std::strcmp(text, "P") == 0 || std::strcmp(text, "F") == 0;
  }
}

SQLHSTMT TODBCDataSource::AllocStatement() {
  SQLHSTMT statement = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocStmt(connection_, &statement))) {
    QueueDiagnostics(connection_, SQL_NULL_HSTMT);
    return SQL_NULL_HSTMT;
  }
  // Drivers that cannot run statements asynchronously refuse; they then simply block. What they
  // say about the options is dropped, so that it is not taken for a problem of the connection.
  (void)SQLSetStmtOption(statement, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON);
  if (!IsSQLServer()) (void)SQLSetStmtOption(statement, SQL_QUERY_TIMEOUT, kQueryTimeoutSeconds);
  // Marks the end of the queue, so that only the messages fetched next are cut off and earlier
  // ones stay. Fetching them also empties the new statement, which matters because IsAlive takes
  // any waiting message for a dead connection.
  const size_t queued = diagnostics_.size();
  QueueDiagnostics(connection_, statement);
  diagnostics_.resize(queued);
  return statement;
}

// Adds or takes away this holder once, however often it is called, because countedAsUser_
// remembers the last change. The flag moves only together with the entry's counter, so the two
// cannot drift apart.
void TODBCDataSource::CountAsUser(bool user) {
  if (user == countedAsUser_) return;
  TODBCPoolEntry* entry = FindEntry(connection_);
  if (entry == nullptr) return;
  entry->users += user ? 1 : -1;
  countedAsUser_ = user;
}

void TODBCDataSource::DropStatements() {
  // In shared mode both members name one handle, which may be dropped only once.
  if (countStatement_ != SQL_NULL_HSTMT && countStatement_ != statement_) {
    (void)SQLFreeStmt(countStatement_, SQL_DROP);
  }
  if (statement_ != SQL_NULL_HSTMT) (void)SQLFreeStmt(statement_, SQL_DROP);
  statement_ = countStatement_ = SQL_NULL_HSTMT;
  statementOpen_ = false;
  countMode_ = CountMode::OwnFree;
  stillExecuting_ = countStillExecuting_ = false;
}

void TODBCDataSource::ReleaseConnection() {
  if (connection_ == SQL_NULL_HDBC) return;
  TODBCPoolEntry* entry = FindEntry(connection_);
  if (Pooling() && entry == nullptr) {
    // The pool was cleared at the end of the process: the connection is not ours to touch.
    connection_ = SQL_NULL_HDBC;
    statement_ = countStatement_ = SQL_NULL_HSTMT;
    countedAsUser_ = false;
    return;
  }
  // The statements go before their connection is disconnected. CountAsUser looks the entry up by
  // connection_, so it has to run before the entry is erased and the handle cleared.
  DropStatements();
  CountAsUser(false);
  bool disconnect = true;
  if (entry != nullptr) {
    // With two holders opens falls to 1, and the connection stays open for the other; the last
    // holder brings it to 0, erases the entry and disconnects. A connection without an entry is
    // always disconnected.
    disconnect = --entry->opens <= 0;
    if (disconnect) {
      // The distance from the vector's first element gives the entry's position. The pointer must
      // not be used after the erase.
      Pool().erase(Pool().begin() + (entry - Pool().data()));
    }
  }
  if (disconnect) {
    // A driver refuses to disconnect while work is pending; that work is given up.
    if (!SQL_SUCCEEDED(SQLDisconnect(connection_))) {
      (void)SQLTransact(g_environment, connection_, SQL_ROLLBACK);
      (void)SQLDisconnect(connection_);
    }
    (void)SQLFreeConnect(connection_);
  }
  connection_ = SQL_NULL_HDBC;
}

// Ends an open transaction by rolling back. The rollback comes before RestoreTransactionMode
// because switching autocommit on commits whatever is still pending. The parameter has no effect
// here.
Status TODBCDataSource::CloseConnection(bool) {
  if (connection_ == SQL_NULL_HDBC) return Status::Ok;
  if (InTransaction()) {
    // The record closes first: a rollback that finds the connection gone closes it, which comes
    // back here and must not roll back again.
    (void)Transaction().End();
    (void)Rollback();
    if (connection_ == SQL_NULL_HDBC) return Status::Ok;
    (void)RestoreTransactionMode();
  }
  ReleaseConnection();
  return Status::Ok;
}

// SQL_CLOSE drops rows not yet fetched. SQL_RESET_PARAMS makes the driver forget the addresses it
// was given inside parameterValues_ and parameterLengths_, which would be invalid once those
// vectors change.
void TODBCDataSource::CloseCursor() {
  if (!statementOpen_) return;
  (void)SQLFreeStmt(statement_, SQL_CLOSE);
  (void)SQLFreeStmt(statement_, SQL_RESET_PARAMS);
  statementOpen_ = false;
}

// When the source is handed back, its cursor closes and its place in the pool entry becomes free,
// but the connection stays open. When it is taken, the base class goes first, because the counting
// asks IsAttached() about the new request.
void TODBCDataSource::SetInUse(bool inUse, TDataContext* request) {
  if (!inUse) {
    CloseCursor();
    CountAsUser(false);
  }
  TDataSource::SetInUse(inUse, request);
  if (inUse) CountAsUser(IsAttached() && connection_ != SQL_NULL_HDBC);
}

bool TODBCDataSource::IsConnectionFree() {
  if (connection_ == SQL_NULL_HDBC) return true;
  const TODBCPoolEntry* entry = FindEntry(connection_);
  if (entry == nullptr) return !Pooling();
  // One holder is this object itself; a second one means that the connection is shared.
  return entry->opens <= 1;
}

// Sends nothing to the server. It asks for a waiting message on the statement, and finding none is
// the good answer. A message that is found is used up by the question.
bool TODBCDataSource::IsAlive() {
  if (!GetAliveFlag() || connection_ == SQL_NULL_HDBC || statement_ == SQL_NULL_HSTMT) {
    return false;
  }
  // The pool was cleared, so the handles are forgotten here and a later release does not touch
  // them.
  if (Pooling() && FindEntry(connection_) == nullptr) {
    connection_ = SQL_NULL_HDBC;
    statement_ = countStatement_ = SQL_NULL_HSTMT;
    return false;
  }
  SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
  SQLCHAR message[kMessageBufferSize] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  return SQLError(g_environment, connection_, statement_, state, &native, message,
                  kMessageBufferSize, &length) == SQL_NO_DATA_FOUND;
}

// Binding hands over addresses, not values: the driver reads them during SQLExecDirect and again
// while that call is repeated. parameterValues_ and parameterLengths_ must keep their size and
// place until the statement has finished. Parameter numbers start at 1, so the element at index 0
// belongs to the first "?".
Status TODBCDataSource::BindParameters(SQLHSTMT statement) {
  parameterLengths_.clear();
  const size_t n = parameterValues_.size();
  if (n == 0) return Status::Ok;
  // Takes its full size before the first bind, as growing inside the loop could move lengths whose
  // addresses the driver already has.
  parameterLengths_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    CText& value = parameterValues_[i];
    parameterLengths_[i] = static_cast<SQLLEN>(value.GetCharCount());
    ParameterBinding binding = kDefaultBinding;
    for (const ParameterBinding& row : kParameterBindings) {
      if (row.code == parameterTypes_[i]) binding = row;
    }
    const SQLRETURN rc =
        SQLBindParameter(statement, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                         binding.cType, binding.sqlType, static_cast<SQLULEN>(parameterLengths_[i]),
                         0, value.GetData(), parameterLengths_[i], &parameterLengths_[i]);
    if (rc != SQL_SUCCESS) {
      QueueDiagnostics(connection_, statement);
      return Status::DataSourceError;
    }
  }
  return Status::Ok;
}

// Ok can also mean that the statement is still running; PollExecution then has to be called until
// it stops answering kStillExecuting. Values for "?" must have been collected with BindParameter
// beforehand.
Status TODBCDataSource::ExecuteStatement(const CText& sql) {
  if (connection_ == SQL_NULL_HDBC || statement_ == SQL_NULL_HSTMT) return Status::NoConnection;
  diagnostics_.clear();
  CloseCursor();
  if (BindParameters(statement_) != Status::Ok) return Status::DataSourceError;
  // Set before the call, so that the next CloseCursor cleans the handle even if the statement
  // fails.
  statementOpen_ = true;
  stillExecuting_ = false;
  // Kept in a member because PollExecution has to repeat the call with the same text after sql may
  // be gone.
  statementText_ = sql;
  SetLastStatement(sql);
  BeginBlocking();
  const SQLRETURN rc = SQLExecDirect(statement_, Chars(statementText_), SQL_NTS);
  EndBlocking();
  if (rc == SQL_SUCCESS) return Status::Ok;
  if (rc == SQL_STILL_EXECUTING) {
    stillExecuting_ = true;
    return Status::Ok;
  }
  // SQL_SUCCESS_WITH_INFO too: a statement that ran with a warning reports it as a failure.
  QueueDiagnostics(connection_, statement_);
  return Status::DataSourceError;
}

// Calling SQLExecDirect on a handle that is still executing asks how far it is; it does not start
// the statement a second time.
Status TODBCDataSource::PollExecution() {
  if (!stillExecuting_) return Status::Ok;
  BeginBlocking();
  const SQLRETURN rc = SQLExecDirect(statement_, Chars(statementText_), SQL_NTS);
  EndBlocking();
  if (rc == SQL_STILL_EXECUTING) return kStillExecuting;
  stillExecuting_ = false;
  if (rc == SQL_SUCCESS) return Status::Ok;
  QueueDiagnostics(connection_, statement_);
  return Status::DataSourceError;
}

// Runs the count and reads its result at once. On a handle of its own it closes only the cursor of
// an earlier count; on the shared handle it closes whatever the main statement has open, so a
// search in progress would lose its rows.
Status TODBCDataSource::ExecuteCountStatement(const CText& sql) {
  if (connection_ == SQL_NULL_HDBC || countStatement_ == SQL_NULL_HSTMT) {
    return Status::NoConnection;
  }
  diagnostics_.clear();
  if (countMode_ == CountMode::OwnInUse) {
    (void)SQLFreeStmt(countStatement_, SQL_CLOSE);
    (void)SQLFreeStmt(countStatement_, SQL_RESET_PARAMS);
    countMode_ = CountMode::OwnFree;
  } else if (countMode_ == CountMode::Shared) {
    CloseCursor();
  }
  // The count carries the same "?" values as the statement it counts.
  if (BindParameters(countStatement_) != Status::Ok) {
    countRequested_ = false;
    return Status::DataSourceError;
  }
  // Marked before executing, so that the next count first closes this handle, even after a
  // failure.
  if (countMode_ == CountMode::OwnFree) countMode_ = CountMode::OwnInUse;
  // The borrowed handle now belongs to the count. The flag makes the next ExecuteStatement close
  // it before the search runs there.
  if (countMode_ == CountMode::Shared) statementOpen_ = true;
  countStillExecuting_ = false;
  countText_ = sql;
  BeginBlocking();
  const SQLRETURN rc = SQLExecDirect(countStatement_, Chars(countText_), SQL_NTS);
  EndBlocking();
  if (rc == SQL_STILL_EXECUTING) {
    countStillExecuting_ = true;
  } else if (rc != SQL_SUCCESS) {
    // Nothing is left to count: a later fetch must not take the count from the search's own
    // rows, which may share the statement handle.
    QueueDiagnostics(connection_, countStatement_);
    totalRowCount_ = -1;
    countRequested_ = false;
    return Status::DataSourceError;
  }
  return ReadRowCount();
}

// Waits for a count still running, fetches one row and takes its first column. A total already
// known is answered without touching the handle; -1 means that there is none. A NULL in the column
// is a failure, not a count of zero.
Status TODBCDataSource::ReadRowCount() {
  if (totalRowCount_ >= 0) return Status::Ok;
  if (countStatement_ == SQL_NULL_HSTMT) return Status::DataSourceError;
  if (countStillExecuting_) {
    SQLRETURN rc = Repeat([&] {
      BeginBlocking();
      const SQLRETURN r = SQLExecDirect(countStatement_, Chars(countText_), SQL_NTS);
      EndBlocking();
      return r;
    });
    if (countMode_ == CountMode::OwnFree) countMode_ = CountMode::OwnInUse;
    if (countMode_ == CountMode::Shared) statementOpen_ = true;
    if (rc != SQL_SUCCESS) {
      QueueDiagnostics(connection_, countStatement_);
      return Status::DataSourceError;
    }
    countStillExecuting_ = false;
  }
  SQLINTEGER count = 0;
  SQLLEN indicator = 0;
  SQLRETURN rc = Repeat([&] { return SQLFetch(countStatement_); });
  if (rc == SQL_SUCCESS) {
    rc = Repeat([&] {
      return SQLGetData(countStatement_, 1, SQL_C_LONG, &count, sizeof count, &indicator);
    });
  }
  const bool ok = rc == SQL_SUCCESS && indicator != SQL_NULL_DATA;
  totalRowCount_ = ok ? count : -1;
  countRequested_ = totalRowCount_ >= 0;
  if (!ok) QueueDiagnostics(connection_, countStatement_);
  return ok ? Status::Ok : Status::DataSourceError;
}

Status TODBCDataSource::CommitWork() {
  if (connection_ == SQL_NULL_HDBC) return Status::NoConnection;
  diagnostics_.clear();
  if (SQL_SUCCEEDED(SQLTransact(g_environment, connection_, SQL_COMMIT))) return Status::Ok;
  QueueDiagnostics(connection_, SQL_NULL_HSTMT);
  return Status::DataSourceError;
}

// Unlike CommitWork, it does not clear the queue, so messages queued before the rollback stay
// ahead of its own.
Status TODBCDataSource::RollbackWork() {
  if (connection_ == SQL_NULL_HDBC) return Status::NoConnection;
  if (SQL_SUCCEEDED(SQLTransact(g_environment, connection_, SQL_ROLLBACK))) return Status::Ok;
  QueueDiagnostics(connection_, SQL_NULL_HSTMT);
  return Status::DataSourceError;
}

// Here -1 is both the mark for a count not yet known and the answer after a failure. The value is
// not stored; FetchRow does that once it has accepted it.
int TODBCDataSource::CountResultColumns() {
  if (columnCount_ != -1) return columnCount_;
  SQLSMALLINT n = 0;
  if (Repeat([&] { return SQLNumResultCols(statement_, &n); }) != SQL_SUCCESS) return -1;
  return n;
}

void TODBCDataSource::DescribeFetchColumns() {
  columnTypes_.clear();
  SetHasResultColumnList();
  for (int c = 1; c <= columnCount_; ++c) {
    SQLCHAR name[kColumnNameBufferSize] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT sqlType = SQL_CHAR;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    const SQLRETURN rc = Repeat([&] {
      return SQLDescribeCol(statement_, static_cast<SQLUSMALLINT>(c), name, sizeof name,
                            &nameLength, &sqlType, &size, &digits, &nullable);
    });
    if (!SQL_SUCCEEDED(rc)) sqlType = SQL_CHAR;
    // The type is stored before the check for a result variable, because GetNextColumn needs it
    // even when no one takes the names. A column that cannot be described counts as text.
    columnTypes_.push_back(sqlType);
    if (GetResultVariable() == nullptr) continue;
    const char* text = reinterpret_cast<char*>(name);
    if (!StoreCell(0, static_cast<uint32_t>(c), text, static_cast<uint32_t>(std::strlen(text)))) {
      break;
    }
  }
}

// Fetches and discards the rows before start: for 5 it fetches four, and the caller's next fetch
// gives row 5. For 0 and 1 it does nothing.
SQLRETURN TODBCDataSource::SkipRows(uint32_t start) {
  for (uint32_t k = 1; k < start; ++k) {
    const SQLRETURN rc = Repeat([&] { return SQLFetch(statement_); });
    if (rc != SQL_SUCCESS) return rc;
  }
  return SQL_SUCCESS;
}

Status TODBCDataSource::FetchRow() {
  if (statement_ == SQL_NULL_HSTMT) return Status::NoConnection;
  // The mark -1 is set by ResetResults, so the columns are described once for each result, at its
  // first fetch.
  if (columnCount_ == -1) {
    // The names go into row 0 before any row, so that an empty result has them too.
    const int count = CountResultColumns();
    if (count < 0) {
      QueueDiagnostics(connection_, statement_);
      ReportErrors();
      return Status::DataSourceError;
    }
    // A statement without a result set has no rows to fetch.
    if (count == 0 && !IsDorvikSQL()) return Status::NoData;
    columnCount_ = count;
    DescribeFetchColumns();
  }
  SQLRETURN rc = SQL_SUCCESS;
  // The skip happens once for a result, because startRow_ is cleared after it. If the rows end
  // during the skip, the result code carries through to the NoData answer below.
  if (startRow_ > 1) {
    rc = SkipRows(startRow_);
    startRow_ = 0;
  }
  if (rc == SQL_SUCCESS) rc = Repeat([&] { return SQLFetch(statement_); });
  // Reset before the base class is called, so that the row's columns are read from the first one.
  columnIndex_ = 0;
  if (rc == SQL_SUCCESS) return TDataSource::FetchRow();
  if (rc == SQL_NO_DATA_FOUND) return Status::NoData;
  QueueDiagnostics(connection_, statement_);
  ReportErrors();
  return Status::DataSourceError;
}

// Columns come strictly from left to right, one at each call. The reported length counts the NUL
// after a text or binary value, which keeps NULL and empty apart: NULL leaves 0, an empty value
// gives 1.
Status TODBCDataSource::GetNextColumn(char* buffer, uint32_t size, uint32_t* length) {
  *length = 0;
  // Needs a described result, so FetchRow has to come first, and room for at least one byte and
  // its NUL.
  if (columnCount_ == -1 || size < 2) return Status::DataSourceError;
  if (columnIndex_ >= columnCount_) return Status::NoData;
  ++columnIndex_;
  // The type list can be shorter than the row, as DescribeFetchColumns stops when a name cannot be
  // stored. Columns after that point are read as text.
  const SQLSMALLINT sqlType = static_cast<size_t>(columnIndex_) <= columnTypes_.size()
                                  ? columnTypes_[columnIndex_ - 1]
                                  : static_cast<SQLSMALLINT>(SQL_CHAR);
  const SQLSMALLINT cType = FetchType(sqlType);
  const auto column = static_cast<SQLUSMALLINT>(columnIndex_);
  SQLLEN indicator = 0;
  auto get = [&](void* target, SQLLEN targetSize) {
    const SQLRETURN rc = Repeat(
        [&] { return SQLGetData(statement_, column, cType, target, targetSize, &indicator); });
    if (rc == SQL_NO_DATA_FOUND) return Status::NoData;
    if (rc != SQL_SUCCESS) {
      // SQL_SUCCESS_WITH_INFO too: the value was cut.
      QueueDiagnostics(connection_, statement_);
      return Status::DataSourceError;
    }
    return Status::Ok;
  };

  if (cType == SQL_C_CHAR || cType == SQL_C_BINARY) {
    // A binary value leaves room for the NUL behind it.
    const SQLLEN room = static_cast<SQLLEN>(cType == SQL_C_BINARY ? size - 1 : size);
    if (Status status = get(buffer, room); status != Status::Ok) return status;
    if (indicator == SQL_NULL_DATA || indicator == SQL_NO_TOTAL) return Status::Ok;
    // A character value leaves room for the NUL that the driver puts behind it.
    uint32_t n =
        static_cast<uint32_t>(std::min<SQLLEN>(indicator, cType == SQL_C_BINARY ? room : room - 1));
    buffer[n] = 0;
    if (cType == SQL_C_CHAR && IsAttached()) {
      // Measured again because the text may hold a NUL earlier than the driver's length says.
      n = static_cast<uint32_t>(std::strlen(buffer));
      if (IsNumericType(sqlType)) {
        CText from;
        CText to;
        GetRequestContext()->GetDBDecimalChar(from);
        GetRequestContext()->GetDecimalChar(to);
        // Either character unset means no change: dropping the database's character would turn
        // 12,5 into 125.
        if (!from.IsEmpty() && !to.IsEmpty()) {
          CText value;
          value.AssignBytes(buffer, n);
          value.ReplaceAll(from, to, true);
          // The request's decimal character may be longer than the database's, so the changed text
          // is held to the buffer once more.
          n = std::min(value.GetCharCount(), size - 1);
          std::memcpy(buffer, value.GetString(), n);
          buffer[n] = 0;
        }
      }
    }
    *length = n + 1;
    return Status::Ok;
  }

  CText format;
  const char* fallback = nullptr;
  std::tm when{};
  if (cType == SQL_C_DATE) {
    DATE_STRUCT date{};
    if (Status status = get(&date, sizeof date); status != Status::Ok) return status;
    if (indicator == SQL_NULL_DATA) return Status::Ok;
    // The tm structure counts years from 1900 and months from 0, while the driver gives both as
    // written.
    when.tm_year = date.year - 1900;
    when.tm_mon = date.month - 1;
    when.tm_mday = date.day;
    if (IsAttached()) GetRequestContext()->GetDateFormat(format);
    fallback = "%Y-%m-%d";
  } else if (cType == SQL_C_TIMESTAMP) {
    TIMESTAMP_STRUCT stamp{};
    if (Status status = get(&stamp, sizeof stamp); status != Status::Ok) return status;
    if (indicator == SQL_NULL_DATA) return Status::Ok;
    when.tm_year = stamp.year - 1900;
    when.tm_mon = stamp.month - 1;
    when.tm_mday = stamp.day;
    when.tm_hour = stamp.hour;
    when.tm_min = stamp.minute;
    when.tm_sec = stamp.second;
    if (IsAttached()) GetRequestContext()->GetTimestampFormat(format);
    fallback = "%Y-%m-%d %H:%M:%S";
  } else {
    TIME_STRUCT time{};
    if (Status status = get(&time, sizeof time); status != Status::Ok) return status;
    if (indicator == SQL_NULL_DATA) return Status::Ok;
    // A time column has no date, so today's fills the other fields for a format that prints them.
    when = LocalTime(WallClockNow());
    when.tm_hour = time.hour;
    when.tm_min = time.minute;
    when.tm_sec = time.second;
    if (IsAttached()) GetRequestContext()->GetTimeFormat(format);
    fallback = "%H:%M:%S";
  }
  // LocalTime may have set the daylight saving flag; setting it to 0 treats times like dates and
  // timestamps.
  when.tm_isdst = 0;
  *length = PrintTime(buffer, size, format.IsEmpty() ? fallback : format.GetString(), when);
  return Status::Ok;
}

// Before a result is described there is no column to read, so the row counts as finished.
bool TODBCDataSource::AtEndOfRow() { return columnCount_ == -1 || columnIndex_ >= columnCount_; }

bool TODBCDataSource::IsKnownDataSource(const CText& name) { return FindDataSource(name, nullptr); }

// Walks the driver manager's list from its start each time. The driver text is optional and is
// left alone when no name matches.
bool TODBCDataSource::FindDataSource(const CText& name, std::string* driver) {
  if (g_environment == SQL_NULL_HENV) return false;
  SQLCHAR dsn[kDataSourceNameBufferSize];
  // The driver manager describes a data source by its driver.
  SQLCHAR description[512];
  SQLSMALLINT dsnLength = 0;
  SQLSMALLINT descriptionLength = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  // A name longer than the buffer comes cut, with SQL_SUCCESS_WITH_INFO; the list goes on.
  while (SQL_SUCCEEDED(SQLDataSources(g_environment, direction, dsn, sizeof dsn, &dsnLength,
                                      description, sizeof description, &descriptionLength))) {
    direction = SQL_FETCH_NEXT;
    if (name == reinterpret_cast<char*>(dsn)) {
      if (driver != nullptr) *driver = reinterpret_cast<char*>(description);
      return true;
    }
  }
  return false;
}

// Forgets the collected values whatever the status. It must not run while a statement is still
// executing, because the driver may still read them at the addresses bound earlier.
void TODBCDataSource::ClearParameters(Status) {
  parameterTypes_.clear();
  parameterValues_.clear();
}

// These tests compare the start of the name that ProbeDriverInfo read from the connected driver,
// so they say nothing useful before the first connection; IsDBMSKnown tells whether there is a
// name.
bool TODBCDataSource::IsDorvikSQL() { return DbmsNameStarts(dbmsName_, "Dorvik SQL"); }
bool TODBCDataSource::IsAccess() { return DbmsNameStarts(dbmsName_, "ACCESS"); }
bool TODBCDataSource::IsMicrosoftSQLServer() {
  return DbmsNameStarts(dbmsName_, "Microsoft SQL Server");
}
// Not a wider form of the test before it: "Microsoft SQL Server" does not begin with "SQL Server",
// so at most one of the two is true.
bool TODBCDataSource::IsSQLServer() { return DbmsNameStarts(dbmsName_, "SQL Server"); }
bool TODBCDataSource::IsOracle() { return DbmsNameStarts(dbmsName_, "Oracle"); }
bool TODBCDataSource::IsDBMSKnown() { return !dbmsName_.IsEmpty(); }
bool TODBCDataSource::IsInformix() { return DbmsNameStarts(dbmsName_, "Informix"); }

// The driver's limit counts from the first row of the result, including the rows that SkipRows
// discards. For start 11 and max 10 the limit is 20: ten rows are skipped and ten delivered. A max
// of 0 means no limit and is left at 0.
void TODBCDataSource::SetRowLimits(const CText& startRow, const CText& maxRows) {
  const uint32_t start = startRow.ToUnsigned();
  uint32_t max = maxRows.ToUnsigned();
  if (start > 1 && max > 0) max += start - 1;
  startRow_ = start;
  if (connection_ != SQL_NULL_HDBC && statement_ != SQL_NULL_HSTMT) {
    (void)SQLSetStmtOption(statement_, SQL_MAX_ROWS, max);
  }
}

void TODBCDataSource::AppendNullLiteral(CText& sql) { sql.AppendString("NULL"); }

// Setting the column count to -1 makes the next FetchRow ask the driver again, so a new result is
// not read with the column types of the old one.
void TODBCDataSource::ResetResults() {
  columnCount_ = -1;
  columnIndex_ = 0;
  TDataSource::ResetResults();
}

bool TODBCDataSource::BeginTransaction(bool rollbackOnError, int32_t isolationLevel) {
  return Transaction().Begin(rollbackOnError, isolationLevel);
}

void TODBCDataSource::ApplyTransactionMode() {
  if (connection_ == SQL_NULL_HDBC) return;
  // OpenConnection(true) does not look in the pool and calls this method again at its end. By then
  // the connection has one holder, so that second run passes this test and sets the mode.
  if (const TODBCPoolEntry* entry = FindEntry(connection_); entry != nullptr && entry->opens > 1) {
    // Others use this connection: the transaction gets one of its own, which OpenConnection puts
    // into transaction mode.
    ReleaseConnection();
    (void)OpenConnection(true);
    return;
  }
  (void)SQLSetConnectOption(connection_, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF);
  // A bit mask of the isolation levels the driver offers. It stays 0 if the question fails, and
  // then no level is chosen.
  SQLUINTEGER options = 0;
  SQLSMALLINT length = 0;
  (void)Repeat(
      [&] {
        return SQLGetInfo(connection_, SQL_TXN_ISOLATION_OPTION, &options, sizeof options, &length);
      },
      false);
  SQLUINTEGER level = 0;
  const int32_t isolation = Transaction().GetIsolationLevel();
  if (isolation == TTransOpenSpecification::kReadWriteExclusive) {
    if (options & SQL_TXN_SERIALIZABLE) {
      level = SQL_TXN_SERIALIZABLE;
    } else if (options & SQL_TXN_READ_UNCOMMITTED) {
      level = SQL_TXN_READ_UNCOMMITTED;
    }
  } else if (isolation == TTransOpenSpecification::kReadUncommitted &&
             (options & SQL_TXN_READ_COMMITTED)) {
    level = SQL_TXN_READ_COMMITTED;
  }
  // A level of 0 means that none was chosen, and the connection keeps the isolation it has.
  if (level != 0) (void)SQLSetConnectOption(connection_, SQL_TXN_ISOLATION, level);
  // From here on OpenConnection passes this entry over, until RestoreTransactionMode clears the
  // flag.
  if (TODBCPoolEntry* entry = FindEntry(connection_); entry != nullptr) entry->transaction = true;
}

// Puts a connection back into the state in which it can be shared. Call it only after a commit or
// rollback, since switching autocommit on commits pending work. A default isolation of 0 was never
// reported by the driver and is not set.
bool TODBCDataSource::RestoreTransactionMode() {
  if (connection_ == SQL_NULL_HDBC) return true;
  if (defaultIsolation_ != 0) {
    (void)SQLSetConnectOption(connection_, SQL_TXN_ISOLATION, defaultIsolation_);
  }
  (void)SQLSetConnectOption(connection_, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON);
  if (TODBCPoolEntry* entry = FindEntry(connection_); entry != nullptr) entry->transaction = false;
  return true;
}

// On true the value has moved into the parameter list, and the caller's text is now "?". The order
// of the calls becomes the parameter numbers, so it must match the order of the "?" marks in the
// statement. On false, as for an empty value, nothing has changed and the caller has to write the
// value into the SQL itself.
bool TODBCDataSource::BindParameter(CText& value, FourCC typeCode) {
  if (!g_bindParameters || value.IsEmpty()) return false;
  parameterTypes_.push_back(typeCode);
  parameterValues_.push_back(value);
  value = "?";
  return true;
}

// The braces are ODBC's escape for a date, which each driver translates into its database's own
// syntax; the next two methods do the same for times and timestamps. The name is qualified because
// the member would otherwise hide the free function.
void TODBCDataSource::FormatDateLiteral(CText& value, const CText& format) {
  velmo::FormatDateLiteral(value, format, "{ d '%Y-%m-%d' }");
}

void TODBCDataSource::FormatTimeLiteral(CText& value, const CText& format) {
  velmo::FormatDateLiteral(value, format, "{ t '%H:%M:%S' }");
}

void TODBCDataSource::FormatTimestampLiteral(CText& value, const CText& format) {
  velmo::FormatDateLiteral(value, format, "{ ts '%Y-%m-%d %H:%M:%S' }");
}

// The counterpart to the replacement in GetNextColumn, for values on their way to the database.
// Every "." is replaced, so the value has to be a plain number.
void TODBCDataSource::ApplyDecimalChar(CText& value, const CText& dbDecimalChar) {
  if (dbDecimalChar.IsEmpty() || IsDorvikSQL()) return;
  value.ReplaceAll(".", dbDecimalChar, true);
}

void TODBCDataSource::GetTypeName(CText& out) { out = "ODBC"; }

FourCC TODBCDataSource::GetTypeCode() { return "odbc"_cc; }

void TODBCDataSource::GetDBMSDescription(CText& out) {
  out = dbmsName_;
  out.AppendString("/").Append(dbmsVersion_);
}

// True means that the connection is lost and the caller should disconnect. The SQLSTATE is in the
// record's detail, where QueueDiagnostics put it. Some states are ambiguous and count only
// together with a certain native number or DBMS. For a broken link the record itself may be
// rewritten as ConnectionLost.
bool TODBCDataSource::CheckConnectionState(TErrorRecord& record) {
  const CText& state = record.detail;
  auto is = [&](const char* s) { return std::strcmp(state.GetString(), s) == 0; };
  const int32_t native = record.number;
  if (is("08S01")) {
    if (IsAttached()) FillErrorRecord(Status::ConnectionLost, record);
    return true;
  }
  if (is("S1010")) return true;
  if (is("S1000")) return IsOracle() || (native == -1803 && IsInformix());
  if (is("08001")) return native == 7 && IsSQLServer();
  // Oracle's end of file on the channel, not connected, and packet writer failure.
  if (is("NA000")) return (native == 3113 || native == 3114 || native == 12571) && IsOracle();
  if (is("ZZZZZ")) return native == 50 && IsSQLServer();
  // An invalid cursor state does not end the connection at once; it only clears the alive flag,
  // which IsAlive looks at.
  if (is("24000")) ClearAlive();
  return false;
}

// Hands out one record for each call, oldest first, and DataSourceError once nothing is left. With
// an empty queue it asks the narrowest handle that exists: the statement, else the connection,
// else the environment.
Status TODBCDataSource::GetNextError(TErrorRecord& out) {
  if (diagnostics_.empty()) {
    // Diagnostics that no failure queued, such as the warnings of a call that succeeded.
    if (statement_ != SQL_NULL_HSTMT) {
      QueueDiagnostics(connection_, statement_);
    } else if (connection_ != SQL_NULL_HDBC) {
      QueueDiagnostics(connection_, SQL_NULL_HSTMT);
    } else if (g_environment != SQL_NULL_HENV) {
      QueueDiagnostics(SQL_NULL_HDBC, SQL_NULL_HSTMT);
    }
  }
  if (diagnostics_.empty()) return Status::DataSourceError;
  out = diagnostics_.front();
  diagnostics_.pop_front();
  // The record has been copied out and removed by now, so disconnecting cannot affect what the
  // caller receives.
  if (CheckConnectionState(out)) (void)Disconnect(false);
  return Status::Ok;
}

// A type missing from the table gives kNoColumnType.
FourCC TODBCDataSource::ColumnTypeCode(int sqlType) {
  for (const SqlTypeCode& row : kSqlTypeCodes) {
    if (row.sqlType == sqlType) return row.code;
  }
  return kNoColumnType;
}

// Catalog results deliver the type as text. Null and text that is not a number become 0, which is
// not in the table and so gives kNoColumnType.
FourCC TODBCDataSource::ColumnTypeCode(const char* sqlTypeNumber) {
  return ColumnTypeCode(sqlTypeNumber == nullptr ? 0 : std::atoi(sqlTypeNumber));
}

// Returns 0 when there is no statement or a step fails, with any driver messages left in the
// queue. Only the filter "USERTABLES" narrows the list; with any other value, null included, every
// table type is listed.
int32_t TODBCDataSource::ListTables(CTableCatalogArray& out, const char* typeFilter) {
  if (statement_ == SQL_NULL_HSTMT) return 0;
  // A catalog call starts afresh: no open cursor, no row limit of an earlier search.
  diagnostics_.clear();
  CloseCursor();
  (void)SQLSetStmtOption(statement_, SQL_MAX_ROWS, 0);
  startRow_ = 0;
  statementOpen_ = true;
  const bool userTables = typeFilter != nullptr && std::strcmp(typeFilter, "USERTABLES") == 0;
  // A writable array, because SQLTables takes its texts without const.
  static char kUserTypes[] = "'TABLE','SYNONYM','VIEW'";
  const SQLRETURN rc = Repeat(
      [&] {
        return SQLTables(statement_, nullptr, 0, nullptr, 0, nullptr, 0,
                         userTables ? reinterpret_cast<SQLCHAR*>(kUserTypes) : nullptr,
                         userTables ? SQL_NTS : 0);
      },
      false);
  if (!SQL_SUCCEEDED(rc)) {
    QueueDiagnostics(connection_, statement_);
    return 0;
  }
  // Drops the previous result's column description, so that FetchAllRows describes the catalog's
  // own columns. All rows are collected first and only then turned into entries.
  ResetResults();
  if (FetchAllRows() != Status::Ok) return 0;
  return AppendCatalogRows(out, [&](CTableCatalogEntry& entry) {
    CText name, owner, type;
    if (GetColumnValue(kTablesName, name) != Status::Ok ||
        GetColumnValue(kTablesOwner, owner) != Status::Ok ||
        GetColumnValue(kTablesType, type) != Status::Ok) {
      return CatalogRow::Failed;
    }
    entry.SetCatalogName(name.GetString());
    entry.SetCatalogQualifier(owner.GetString());
    entry.SetType(type.GetString());
    return CatalogRow::Entry;
  });
}

int32_t TODBCDataSource::ListColumns(CTableCatalogEntry& table, CColumnCatalogArray& out) {
  if (statement_ == SQL_NULL_HSTMT || table.name[0] == 0) return 0;
  // Table and owner are patterns: their own "_" and "%" must match only themselves.
  char escape[8] = {};
  SQLSMALLINT escapeLength = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(connection_, SQL_SEARCH_PATTERN_ESCAPE, escape, sizeof escape,
                                &escapeLength)) ||
      escape[0] == 0) {
    std::strcpy(escape, "\\");
  }
  auto escaped = [&](const char* text) {
    std::string out;
    for (const char* p = text; *p != 0; ++p) {
      // With "\" as the escape, my_table becomes my\_table; unescaped, the "_" would match any
      // character, and columns of myxtable would be listed too. The escape itself is escaped as
      // well.
      if (*p == '_' || *p == '%' || std::strncmp(p, escape, std::strlen(escape)) == 0) {
        out += escape;
      }
      out += *p;
    }
    return out;
  };
  // Locals of the method, not temporaries, as Repeat may pass the same pointers to the driver
  // several times.
  std::string name = escaped(table.name);
  std::string owner = escaped(table.owner);

  diagnostics_.clear();
  CloseCursor();
  (void)SQLSetStmtOption(statement_, SQL_MAX_ROWS, 0);
  startRow_ = 0;
  statementOpen_ = true;
  auto chars = [](std::string& s) { return reinterpret_cast<SQLCHAR*>(s.data()); };
  const SQLRETURN rc = Repeat(
      [&] {
        // An empty owner is passed as null, which does not restrict the search; an empty text
        // would ask for tables without an owner.
        return SQLColumns(statement_, nullptr, 0, owner.empty() ? nullptr : chars(owner),
                          owner.empty() ? 0 : SQL_NTS, chars(name), SQL_NTS, nullptr, 0);
      },
      false);
  if (!SQL_SUCCEEDED(rc)) {
    QueueDiagnostics(connection_, statement_);
    return 0;
  }
  ResetResults();
  if (FetchAllRows() != Status::Ok) return 0;
  return AppendCatalogRows(out, [&](CColumnCatalogEntry& entry) {
    CText column, type, precision, length, nullable;
    if (GetColumnValue(kColumnsName, column) != Status::Ok ||
        GetColumnValue(kColumnsType, type) != Status::Ok ||
        GetColumnValue(kColumnsPrecision, precision) != Status::Ok ||
        GetColumnValue(kColumnsLength, length) != Status::Ok ||
        GetColumnValue(kColumnsNullable, nullable) != Status::Ok) {
      return CatalogRow::Failed;
    }
    entry.SetCatalogQualifier(table.name);
    entry.SetCatalogName(column.GetString());
    entry.type = ColumnTypeCode(type.GetString());
    entry.precision = std::atoi(precision.GetString());
    entry.length = static_cast<int32_t>(std::atol(length.GetString()));
    // The driver answers 0 for no NULLs, 1 for NULLs allowed and 2 for unknown, so an unknown
    // column counts as nullable.
    entry.nullable = std::strcmp(nullable.GetString(), "0") != 0 ? 1 : 0;
    return CatalogRow::Entry;
  });
}

// Describes the columns of the statement as it stands and fetches no rows, so a search can still
// be read afterwards. A column that cannot be described is passed over with its messages queued,
// and the others still reach out.
int32_t TODBCDataSource::DescribeResultColumns(CColumnCatalogArray& out) {
  if (statement_ == SQL_NULL_HSTMT) return 0;
  SQLSMALLINT n = 0;
  if (!SQL_SUCCEEDED(Repeat([&] { return SQLNumResultCols(statement_, &n); }))) {
    QueueDiagnostics(connection_, statement_);
    return 0;
  }
  for (SQLSMALLINT i = 1; i <= n; ++i) {
    SQLCHAR name[kCatalogNameBufferSize] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    const SQLRETURN rc = Repeat(
        [&] {
          return SQLDescribeCol(statement_, static_cast<SQLUSMALLINT>(i), name, sizeof name,
                                &nameLength, &sqlType, &size, &digits, &nullable);
        },
        false);
    if (!SQL_SUCCEEDED(rc)) {
      QueueDiagnostics(connection_, statement_);
      continue;
    }
    CColumnCatalogEntry entry;
    entry.SetCatalogName(reinterpret_cast<char*>(name));
    entry.type = ColumnTypeCode(sqlType);
    entry.length = static_cast<int32_t>(size);
    entry.resultNullable = nullable == SQL_NO_NULLS ? 0 : 1;
    (void)out.Append(entry);
  }
  return n;
}

}  // namespace velmo
