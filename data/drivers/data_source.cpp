/*
 * Runs statements for a data source and moves their rows into an array variable, on top of virtual
 * driver calls that do next to nothing at this level. After Connect, Execute starts a statement
 * and polls it to its end; FetchAllRows then has FetchRow gather one row's cells at a time for
 * StoreRow to store. currentRow_ links the steps: Execute resets it, the fetch counts it up and
 * GetColumnValue reads at it. An attached request receives the errors and yields, and TTransaction
 * merely records whether a transaction is open.
 */
#include "data/drivers/data_source.h"

#include <cstring>
#include <new>

#include "core/clock.h"
#include "core/mutex.h"
#include "data/variables/array.h"
#include "data/variables/variable_store.h"

namespace velmo {

bool g_bindParameters = true;

namespace {

// One fetch buffer per data source; no value is larger.
constexpr uint32_t kFetchBufferSize = 0x7fff;

bool IsTrimmedType(FourCC type) {
  return type == "lcha"_cc || type == "text"_cc || type == "vcha"_cc;
}

}  // namespace

// The shift divides the milliseconds by 16, so 1000 ms reads as 62. The cast keeps the low 32
// bits, which wrap after roughly 795 days, so compare two readings by unsigned subtraction and not
// by order.
uint32_t EngineTicksNow() { return static_cast<uint32_t>(UptimeNow().count() >> 4); }

// Copies at most length bytes, or up to the NUL when length is negative, and cuts the text to
// kCatalogTextSize - 1 so that the terminator fits. A null text gives an empty field, and a NUL
// within length ends the copy early.
void CopyCatalogText(char (&field)[kCatalogTextSize], const char* text, int32_t length) {
  size_t n = 0;
  if (text != nullptr) {
    const size_t limit =
        length < 0 ? kCatalogTextSize - 1 : std::min<size_t>(length, kCatalogTextSize - 1);
    while (n < limit && text[n] != 0) ++n;
    std::memcpy(field, text, n);
  }
  field[n] = 0;
}

// Records the settings only; nothing here reaches the database, so a driver has to start its own
// transaction beside this call.
bool TTransaction::Begin(bool rollbackOnError, int32_t isolationLevel) {
  if (open_) return false;
  rollbackOnError_ = rollbackOnError;
  isolationLevel_ = isolationLevel;
  open_ = true;
  return true;
}

bool TTransaction::End() {
  if (!open_) return false;
  open_ = false;
  rollbackOnError_ = true;
  isolationLevel_ = 0;
  return true;
}

TDataSource::TDataSource(TDataContext* context, const char* name, const char* database)
    : context_(context), name_(name), database_(database), lastUse_(EngineTicksNow()) {
  // The context is stored but does not attach the data source: inUse_ is still false, so
  // IsAttached stays false until SetInUse. A dataSourceLife of 2 gives 7200 seconds.
  if (context_ != nullptr && context_->GetServer() != nullptr) {
    connectionLife_ = static_cast<int32_t>(context_->GetServer()->GetDataSourceLife() * 3600);
  }
}

TDataSource::~TDataSource() = default;

// The driver level: a base that has no database does nothing, successfully.
Status TDataSource::OpenConnection(bool) { return Status::Ok; }
Status TDataSource::CloseConnection(bool) { return Status::Ok; }
Status TDataSource::ExecuteStatement(const CText&) { return Status::Ok; }
Status TDataSource::ExecuteCountStatement(const CText&) { return Status::Ok; }
Status TDataSource::CommitWork() { return Status::Ok; }
Status TDataSource::RollbackWork() { return Status::Ok; }
Status TDataSource::PollExecution() { return Status::Ok; }
Status TDataSource::GetNextColumn(char*, uint32_t, uint32_t* length) {
  if (length != nullptr) *length = 0;
  return Status::DataSourceError;
}
// A row has no columns at this level, so FetchRow's cell loop ends before it calls GetNextColumn.
bool TDataSource::AtEndOfRow() { return true; }
bool TDataSource::IsKnownDataSource(const CText&) { return true; }
Status TDataSource::ReadRowCount() {
  // -1 stands for an unknown count, as in CountRows and in a FetchRow without a requested count.
  totalRowCount_ = -1;
  return Status::Ok;
}
void TDataSource::ClearParameters(Status) {}
bool TDataSource::IsDorvikSQL() { return false; }
bool TDataSource::IsAccess() { return false; }
bool TDataSource::IsMicrosoftSQLServer() { return false; }
bool TDataSource::IsSQLServer() { return false; }
bool TDataSource::IsOracle() { return false; }
bool TDataSource::IsDBMSKnown() { return true; }
bool TDataSource::IsConnectionFree() { return true; }
bool TDataSource::IsAlive() { return alive_; }
Status TDataSource::UseDatabase(const CText&) { return Status::Ok; }
void TDataSource::SetRowLimits(const CText&, const CText&) {}
void TDataSource::AppendNullLiteral(CText&) {}
bool TDataSource::BeginTransaction(bool, int32_t) { return false; }
bool TDataSource::RestoreTransactionMode() { return true; }
void TDataSource::ApplyTransactionMode() {}
bool TDataSource::BindParameter(CText&, FourCC) { return false; }
void TDataSource::FormatDateLiteral(CText&, const CText&) {}
void TDataSource::FormatTimeLiteral(CText&, const CText&) {}
void TDataSource::FormatTimestampLiteral(CText&, const CText&) {}
void TDataSource::ApplyDecimalChar(CText&, const CText&) {}
void TDataSource::GetTypeName(CText& out) { out.Empty(); }
FourCC TDataSource::GetTypeCode() { return "none"_cc; }
void TDataSource::GetDBMSDescription(CText& out) { out.Empty(); }
// Any answer but Ok ends the loop in ReportErrors. An override has to use up one error with each
// Ok, or that loop would not end.
Status TDataSource::GetNextError(TErrorRecord&) { return Status::DataSourceError; }
int32_t TDataSource::ListTables(CTableCatalogArray&, const char*) { return 0; }
int32_t TDataSource::ListColumns(CTableCatalogEntry&, CColumnCatalogArray&) { return 0; }
int32_t TDataSource::DescribeResultColumns(CColumnCatalogArray&) { return 0; }

void TDataSource::SetInUse(bool inUse, TDataContext* request) {
  if (inUse) {
    inUse_ = true;
    // A null request is accepted, but IsAttached then stays false and the data source behaves as
    // detached.
    context_ = request;
  } else {
    lastUse_ = EngineTicksNow();
    inUse_ = false;
    // Dropped so that no pointer is kept to a request that this data source no longer serves.
    context_ = nullptr;
  }
}

bool TDataSource::DbmsNameStarts(const CText& name, const char* prefix) {
  if (name.IsEmpty()) return true;
  const uint32_t n = static_cast<uint32_t>(std::strlen(prefix));
  return name.GetCharCount() >= n && name.StartsWithNoCase(prefix, n);
}

void TDataSource::YieldToRequest() {
  if (IsAttached()) context_->Yield(0);
}

// BeginBlocking and EndBlocking each test the attachment for themselves, so it must not change
// between the two, or the request would get one call without its partner.
void TDataSource::BeginBlocking() {
  if (IsAttached() && blockingNotice_) context_->BeginBlockingCall();
}

void TDataSource::EndBlocking() {
  if (IsAttached() && blockingNotice_) context_->EndBlockingCall();
}

// The driver is asked first, so a statement that has already finished costs no yield. While
// detached the yield does nothing, and the loop asks again at once and holds the thread until the
// driver is done.
Status TDataSource::Poll() {
  Status status = PollExecution();
  while (status == kStillExecuting) {
    YieldToRequest();
    status = PollExecution();
  }
  return status;
}

Status TDataSource::SetBufferSize(uint32_t size) {
  if (size == fetchBuffer_.size()) return Status::Ok;
  try {
    fetchBuffer_.resize(size);
  } catch (const std::bad_alloc&) {
    return Status::NoMemory;
  }
  return Status::Ok;
}

Status TDataSource::Connect(int32_t retries, int32_t wait) {
  CText name;
  GetDataSourceName(name);
  if (!IsKnownDataSource(name)) return Status::DataSourceNotFound;
  // A buffer that already has a size is kept, so a SetBufferSize before Connect wins over the
  // default. Allocating first means that a NoMemory answer leaves no connection opened by this
  // call.
  if (fetchBuffer_.empty() && SetBufferSize(kFetchBufferSize) != Status::Ok) {
    return Status::NoMemory;
  }
  Status status = OpenConnection(InTransaction());
  // With retries at 2 and a driver that keeps failing, OpenConnection runs three times; zero or a
  // negative count leaves the single attempt above. Clearing the request's errors keeps those of a
  // failed attempt from outliving a later success. While detached, the retries follow each other
  // without a wait.
  for (; status != Status::Ok && retries > 0; --retries) {
    if (IsAttached()) {
      context_->Wait(wait);
      context_->ClearErrors();
    }
    status = OpenConnection(InTransaction());
  }
  return status;
}

Status TDataSource::Disconnect(bool force) { return CloseConnection(force); }

Status TDataSource::Execute(const CText& sql) {
  ResetResults();
  Status status = ExecuteStatement(sql);
  // Only a statement that started is polled; a failure to start goes straight to the reports
  // below.
  if (status == Status::Ok) status = Poll();
  if (status == Status::DataSourceError) {
    // The driver's own messages go in before the general DataSourceError. Statuses other than the
    // two tested here are returned without a report.
    ReportErrors();
    if (IsAttached()) context_->ReportError(Status::DataSourceError, CText());
  } else if (status == Status::DataSourceTimeout) {
    if (IsAttached()) context_->ReportError(Status::DataSourceTimeout, CText());
  } else if (status == Status::NoData) {
    status = Status::Ok;
  }
  // Reached on every path and after polling, so bound values last while the statement runs and do
  // not carry over into the next one.
  ClearParameters(status);
  return status;
}

Status TDataSource::CountRows(const CText& countSql) {
  // Reset first, so that a failed count cannot leave the total of an earlier statement. The count
  // statement is not polled here.
  totalRowCount_ = -1;
  return ExecuteCountStatement(countSql);
}

bool TDataSource::StoreCell(uint32_t row, uint32_t column, const char* bytes, uint32_t length) {
  VariableStore* store = result_->GetStore();
  StoreResult stored = StoreResult::OutsideArray;
  {
    // The lock ends with this block, so ReportError below runs without the store's mutex.
    TWin32MutexLock lock(store != nullptr ? &store->GetMutex() : nullptr);
    if (store != nullptr) {
      // One call adds a row and a column at most once each, so callers fill the array in order and
      // do not jump ahead.
      if (row > result_->GetRows()) (void)store->AddRow(result_);
      if (column > result_->GetColumns()) (void)store->AddColumn(result_);
      stored = store->SetElement(result_, row, column, bytes, static_cast<int32_t>(length));
    }
  }
  if (stored == StoreResult::OutsideArray) {
    if (IsAttached()) {
      CText detail("row = ");
      detail.AppendULong(row).AppendString(" col = ").AppendULong(column);
      context_->ReportError(Status::SubscriptOutOfRange, detail);
    }
    return false;
  }
  return true;
}

// Waits for the driver, gathers the cells of one row and stores them at currentRow_, which the
// caller advances. A NoData from Poll is returned as it is and tells FetchAllRows that the rows
// have ended.
Status TDataSource::FetchRow() {
  if (result_ == nullptr) return Status::NoMemory;
  if (fetchBuffer_.empty() && SetBufferSize(kFetchBufferSize) != Status::Ok) {
    return Status::NoMemory;
  }
  Status status = Poll();
  if (countRequested_) {
    // The second Poll waits for whatever a driver's ReadRowCount may have left running, and its
    // answer decides whether the row is read.
    if (status == Status::Ok) (void)ReadRowCount();
    status = Poll();
  } else {
    totalRowCount_ = -1;
  }
  if (status != Status::Ok) {
    if (status == Status::DataSourceError) ReportErrors();
    return status;
  }

  // Trailing blanks go from text columns unless stripChars is "false"; the columns' types are
  // described once per result.
  bool trim = false;
  if (IsAttached()) {
    trim = true;
    if (TDataServer* server = context_->GetServer(); server != nullptr) {
      CText strip;
      if (server->GetVariableText("stripChars", CText(), strip) == Status::Ok && strip == "false") {
        trim = false;
      }
    }
    // trimKnown_ is set even when the describe gives no columns; trimColumns_ is then empty and
    // nothing is trimmed. The driver is not asked again until ResetResults clears the flag.
    if (trim && !trimKnown_) {
      CColumnCatalogArray columns;
      trimColumns_.clear();
      if (DescribeResultColumns(columns) > 0) {
        for (const CColumnCatalogEntry& column : columns) {
          trimColumns_.push_back(IsTrimmedType(column.type));
        }
      }
      trimKnown_ = true;
    }
  }

  // The row's cells are gathered first and stored under one lock of the store: locking and
  // finding the variable once for each cell would cost more than the driver's own fetch.
  char* buffer = fetchBuffer_.data();
  const uint32_t size = static_cast<uint32_t>(fetchBuffer_.size());
  rowBytes_.clear();
  rowEnds_.clear();
  for (uint32_t column = 1; !AtEndOfRow(); ++column) {
    uint32_t length = 0;
    status = GetNextColumn(buffer, size, &length);
    if (status != Status::Ok) break;
    // The length counts the NUL. A text cell "ab" padded with three blanks has length 6, so n
    // starts at 5 and trimming brings it to 2. Length 0 (NULL) and length 1 (empty text) both give
    // an empty cell.
    uint32_t n = length > 0 ? length - 1 : 0;
    if (trim && column <= trimColumns_.size() && trimColumns_[column - 1]) {
      while (n > 0 && buffer[n - 1] == ' ') --n;
    }
    rowBytes_.append(buffer, n);
    // An empty cell adds no bytes but still adds an end, so the cells after it keep their column
    // numbers.
    rowEnds_.push_back(rowBytes_.size());
  }
  // Cells read before a failing column are stored too. A refused row has been reported by StoreRow
  // and is answered as Ok, so FetchAllRows goes on to the next one.
  if (!StoreRow(currentRow_)) return Status::Ok;
  if (status == Status::DataSourceError) ReportErrors();
  return status;
}

bool TDataSource::StoreRow(uint32_t row) {
  if (rowEnds_.empty()) return true;
  // The views are built only now because rowBytes_ may move while FetchRow appends to it. Cells
  // "ab", "" and "c" give the bytes "abc" and the ends 2, 2 and 3, which cut into [0,2), [2,2) and
  // [2,3).
  rowCells_.clear();
  size_t begin = 0;
  for (size_t end : rowEnds_) {
    rowCells_.emplace_back(rowBytes_.data() + begin, end - begin);
    begin = end;
  }
  const auto count = static_cast<uint32_t>(rowCells_.size());
  VariableStore* store = result_->GetStore();
  uint32_t stored = 0;
  if (store != nullptr) {
    TWin32MutexLock lock(&store->GetMutex());
    stored = store->SetRowElements(result_, row, rowCells_.data(), count);
  }
  // The count stored points at the first refused cell: 3 out of 5 is reported as col = 4. Without
  // a store nothing is stored, and col = 1 is reported.
  if (stored == count) return true;
  if (IsAttached()) {
    CText detail("row = ");
    detail.AppendULong(row).AppendString(" col = ").AppendULong(stored + 1);
    context_->ReportError(Status::SubscriptOutOfRange, detail);
  }
  return false;
}

Status TDataSource::FetchAllRows() {
  if (result_ == nullptr || result_->GetRows() > 0) return Status::NoMemory;
  // FetchRow stores at currentRow_, so it starts at 1 and is raised before each further fetch.
  currentRow_ = 1;
  Status status = FetchRow();
  while (status == Status::Ok) {
    if (IsAttached()) {
      TDataServer* server = context_->GetServer();
      if (server != nullptr && server->IsMemoryLow()) {
        context_->ReportError(Status::NoMemory, CText());
        status = Status::NoMemory;
        break;
      }
      context_->Yield(0);
    }
    ++currentRow_;
    status = FetchRow();
  }
  // NoData is the normal end of the rows. Any other failure returns with currentRow_ where the
  // fetch stopped, while success goes back to the first row for GetColumnValue.
  if (status != Status::Ok && status != Status::NoData) return status;
  if (result_->GetRows() > 0) (void)SetCurrentRow(1);
  return Status::Ok;
}

Status TDataSource::GetColumnValue(uint32_t column, CText& out) {
  out.Empty();
  // Tested before the result variable, so asking ahead of any fetch is Ok even when no variable is
  // set.
  if (currentRow_ == 0) return Status::Ok;
  if (result_ == nullptr || column == 0 || column > result_->GetColumns()) {
    return Status::InvalidColumnNumber;
  }
  out.AssignBytes(result_->GetElementData(currentRow_, column),
                  static_cast<uint32_t>(result_->GetElementLength(currentRow_, column)));
  return Status::Ok;
}

Status TDataSource::Commit(bool evenInTransaction) {
  // Inside a transaction the work waits for EndTransaction, which passes true because transaction_
  // is still open when it commits.
  if (InTransaction() && !evenInTransaction) return Status::Ok;
  Status status = CommitWork();
  if (status == Status::Ok) status = Poll();
  if (status == Status::DataSourceError) ReportErrors();
  return status;
}

Status TDataSource::Rollback() {
  Status status = RollbackWork();
  if (status == Status::Ok) status = Poll();
  if (status == Status::DataSourceError) ReportErrors();
  return status;
}

// Execute calls this before each statement. An override has to call this version as well, or the
// next result would be trimmed by the column types of the previous one.
void TDataSource::ResetResults() {
  resultsReset_ = true;
  currentRow_ = 0;
  trimKnown_ = false;
}

// The answer is that of the first commit or rollback; the later steps do not change it. The record
// is closed last, so InTransaction still answers true while the driver finishes its work and
// restores its mode.
Status TDataSource::EndTransaction(bool commit) {
  if (!InTransaction()) return Status::NoOpenTransaction;
  Status status = commit ? Commit(true) : Rollback();
  // A commit that failed leaves some databases in the transaction; it is over all the same.
  if (commit && status != Status::Ok) (void)Rollback();
  (void)RestoreTransactionMode();
  (void)transaction_.End();
  return status;
}

Status TDataSource::SetCurrentRow(uint32_t row) {
  if (result_ == nullptr || row > result_->GetRows()) return Status::NoData;
  currentRow_ = row;
  return Status::Ok;
}

uint32_t TDataSource::GetColumnCount() const {
  return result_ != nullptr ? result_->GetColumns() : 0;
}

int32_t TDataSource::GetResultRowCount() const {
  return result_ != nullptr ? static_cast<int32_t>(result_->GetRows()) : -1;
}

void TDataSource::SetLogin(const CText& user, const CText& password) {
  user_ = user;
  password_ = password;
}

void TDataSource::GetLogin(CText& user, CText& password) const {
  user = user_;
  password = password_;
}

void TDataSource::GetDataSourceName(CText& out) {
  // The tags are replaced in the copy, so name_ keeps them and each request gets its own
  // substitution.
  out = name_;
  if (IsAttached()) context_->SubstituteMetaTags(out, -1, false, false, 1, false);
}

void TDataSource::GetDatabaseName(CText& out) {
  out = database_;
  if (IsAttached()) context_->SubstituteMetaTags(out, -1, false, false, 1, false);
}

void TDataSource::ReportErrors() {
  if (!IsAttached()) return;
  TErrorRecord record;
  while (GetNextError(record) == Status::Ok) {
    context_->AddError(record);
    // A fresh record for each error, so a field that the driver leaves unset does not show the
    // previous error's value.
    record = TErrorRecord();
  }
}

// Finds the name by plain text search between the first "select" and the next "from", without
// parsing the SQL. An entry matches only when nothing but blanks stands between the name and the
// commas around it.
uint32_t TDataSource::FindResultColumn(const char* owner, const char* table,
                                       const char* column) const {
  if (!hasResultColumnList_ || column == nullptr || lastStatement_.IsEmpty()) return 0;
  CText lowered = lastStatement_;
  lowered.MakeLower();
  const std::string statement = lowered.GetString();
  const size_t select = statement.find("select");
  if (select == std::string::npos) return 0;
  const size_t from = statement.find("from", select);
  if (from == std::string::npos) return 0;
  const std::string list = statement.substr(select + 6, from - select - 6);

  // The names are compared as given with the lowered statement, so callers pass them in lower
  // case.
  std::string target;
  if (owner != nullptr) target.append(owner).append(".");
  if (table != nullptr) target.append(table).append(".");
  target.append(column);

  auto blankUntil = [&](size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      if (list[k] != ' ') return false;
    }
    return true;
  };
  // For "select a.id, a.name from a" the list is " a.id, a.name ". The target "a.name" is found at
  // 7 with one comma before it, which gives 2. A hit inside a longer name is rejected, and the
  // search goes on one character further.
  for (size_t at = list.find(target); at != std::string::npos; at = list.find(target, at + 1)) {
    const size_t before = list.rfind(',', at == 0 ? 0 : at - 1);
    const size_t start = (before == std::string::npos || at == 0) ? 0 : before + 1;
    const size_t after = list.find(',', at + target.size());
    const size_t end = after == std::string::npos ? list.size() : after;
    if ((at == 0 || blankUntil(start, at)) && blankUntil(at + target.size(), end)) {
      uint32_t commas = 0;
      for (size_t k = 0; k < at; ++k) commas += list[k] == ',' ? 1 : 0;
      return commas + 1;
    }
  }
  return 0;
}

}  // namespace velmo
