/*
 * Runs SQL statements against one data source within a transaction, and turns failures into
 * printable lines. SetDefinition makes the data source, Connect opens it, Execute runs a statement
 * and reads a SELECT's rows back, and Commit or Rollback ends the transaction and begins the next.
 * When a call on the source fails, CollectErrors usually gathers the source's pending errors into
 * the caller's list. Fetched rows go through one array variable in a process-wide store, attached
 * to the source only until Execute returns.
 */
#include "editor/datasources/sql_query_connection.h"

#include <array>

#include "core/error_table.h"
#include "core/mutex.h"
#include "data/action_runtime.h"
#include "data/drivers/catalog.h"
#include "data/drivers/data_source.h"
#include "data/variables/variable_heap_store.h"
#include "editor/datasources/datasource_strings.h"
#include "editor/datasources/engine_data_source.h"
#include "editor/datasources/type_managers.h"
#include "model/actions/transaction_actions.h"
#include "model/query_specification.h"

namespace velmo {
namespace {

// The editor's own codes and their messages.
struct CodeText {
  int16_t code;
  const char* message;
};
// Codes without an entry, such as -6 or -108, get the unknown error text in FormatErrorCode.
constexpr std::array kCodeTexts{
    CodeText{-1, "There was not enough memory to complete the requested operation."},
    CodeText{-2, "The specified object was not found."},
    CodeText{-3, "The application file was either missing or invalid."},
    CodeText{-4, "Unable to connect to the specified data source."},
    CodeText{-5, "Bad query specification version."},
    CodeText{-8, "Invalid value specified. Previous value has been used."},
    CodeText{-9, "Invalid or empty global key."},
    CodeText{-10, "Invalid or empty global name."},
    CodeText{-101, "Error during data source operation."},
    CodeText{-102, "Data source not connected to server."},
    CodeText{-103, "Data source already connected to server."},
    CodeText{-104, "No data found."},
    CodeText{-105, "Invalid column number specified."},
    CodeText{-106, "Too many sessions for this host."},
    CodeText{-107, "Could not open specified database."},
    CodeText{-110, "The specified data source or host cannot be found."},
    CodeText{-111, "Invalid meta tag for this action."},
    CodeText{-112, "Data source timed out."},
    CodeText{-113, "Unable to connect to the specified data source."},
};

// The array variable that one statement's rows are fetched into, made and deleted under the
// store's mutex.
class FetchTarget {
 public:
  // Both names are fixed, so only one target may be alive at a time: a second would delete the
  // first one's variable. The deletion here clears a leftover of that name before the array is
  // declared.
  explicit FetchTarget(TDataSource& source) : source_(source) {
    VariableHeapStore& store = SqlQueryVariableStore();
    {
      TWin32MutexLock lock(&store.GetMutex());
      (void)store.DeleteVariable("name2", "user2");
    }
    TWin32MutexLock lock(&store.GetMutex());
    (void)store.DeclareArray(&handle_, "name2", "user2", 0, 0);
    source_.SetResultVariable(handle_ != nullptr ? handle_->AsArray() : nullptr);
  }
  ~FetchTarget() {
    // The source lets go of the array first, then the handle goes and the stored variable last, so
    // the source is not left pointing at a deleted array.
    source_.SetResultVariable(nullptr);
    handle_.reset();
    VariableHeapStore& store = SqlQueryVariableStore();
    TWin32MutexLock lock(&store.GetMutex());
    (void)store.DeleteVariable("name2", "user2");
  }
  FetchTarget(const FetchTarget&) = delete;
  FetchTarget& operator=(const FetchTarget&) = delete;

 private:
  TDataSource& source_;
  std::unique_ptr<Variable> handle_;
};

// Spelled out rather than left to isspace, whose answer depends on the locale and which is
// undefined for a negative char.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

VariableHeapStore& SqlQueryVariableStore() {
  static VariableHeapStore store(-1);
  return store;
}

CSQLQueryConnection::CSQLQueryConnection() { AddDataSourceStrings(); }

// The error lines are dropped, as no caller is left to take them. source_ is still alive here,
// since members are destroyed after this body.
CSQLQueryConnection::~CSQLQueryConnection() {
  std::vector<std::string> ignored;
  (void)Disconnect(ignored);
}

// Each part brings its own trailing space, and zero or empty parts leave no gap: code 208, subCode
// 0, message "Bad name" and no state give the prefix followed by "208 Bad name ".
std::string CSQLQueryConnection::FormatError(int32_t code, int32_t subCode,
                                             const std::string& message, const std::string& state) {
  std::string line = LoadString(kStrErrorPrefix).toStdString();
  if (code != 0) line += std::to_string(code) + " ";
  if (subCode != 0) line += std::to_string(subCode) + " ";
  if (!message.empty()) line += message + " ";
  if (!state.empty()) line += state + " ";
  return line;
}

std::string CSQLQueryConnection::FormatErrorCode(Status code, const std::string& state) {
  const auto value = static_cast<int16_t>(code);
  std::string message = LoadString(kStrUnknownError).toStdString();
  std::string tableState = LoadString(kStrErrorTextMissing).toStdString();
  for (const CodeText& entry : kCodeTexts) {
    if (entry.code == value) {
      message = entry.message;
      // A listed code explains itself, so a blank replaces the remark that unknown codes keep. A
      // state passed by the caller outranks both.
      tableState = LoadString(kStrBlank).toStdString();
      break;
    }
  }
  return FormatError(value, 0, message, state.empty() ? tableState : state);
}

void CSQLQueryConnection::CollectErrors(Status status, std::vector<std::string>& errors) {
  // The caller's list may already hold lines from earlier steps, so the size on entry is what
  // tells whether this failure added any of its own.
  const size_t before = errors.size();
  if (source_ != nullptr) {
    TErrorRecord record;
    while (source_->GetNextError(record) == Status::Ok) {
      errors.push_back(FormatError(record.number, record.subCode, record.message.GetString(),
                                   record.detail.GetString()));
      record = TErrorRecord();
    }
  }
  // A failure must never read as a success, even when the driver left no message for it.
  if (status != Status::Ok && errors.size() == before) errors.push_back(FormatErrorCode(status));
}

void CSQLQueryConnection::SetDefinition(const CDSPref& definition,
                                        std::vector<std::string>& errors) {
  // What was not committed is rolled back before the old data source goes, so no pooled
  // connection keeps a transaction that a later commit would commit.
  (void)Disconnect(errors);
  source_.reset();
  // A failed Disconnect leaves the flag true, but the source is gone by now either way, so it has
  // to be cleared here.
  connected_ = false;
  // Copied before the early returns, so Definition() answers the new definition even when no data
  // source can be made for it.
  definition_.Assign(definition);
  if (definition.IsEmpty()) return;
  TDSrcTypeManagerList managers;
  TDSrcTypeManager* manager = managers.FindByType(definition.TypeCode());
  if (manager == nullptr) return;
  source_ = manager->CreateDataSource(nullptr, definition.GetHost(), definition.GetDatabase());
  if (source_ != nullptr) ApplyDefinitionLogins(*source_, definition);
}

Status CSQLQueryConnection::Connect(std::vector<std::string>& errors) {
  // Ok is also the answer when there is no data source, so Ok alone does not prove a connection;
  // IsConnected does.
  if (connected_ || source_ == nullptr) return Status::Ok;
  (void)source_->BeginTransaction(true, TTransOpenSpecification::kReadUncommitted);
  Status status = source_->Connect(0, 0);
  if (status != Status::Ok) {
    CollectErrors(status, errors);
    // The transaction belongs to a connection; without one there is none to keep.
    (void)source_->EndTransaction(false);
    return status;
  }
  connected_ = true;
  return Status::Ok;
}

Status CSQLQueryConnection::Disconnect(std::vector<std::string>& errors) {
  if (!connected_ || source_ == nullptr) return Status::Ok;
  // Closing rolls back what was not committed.
  if (source_->InTransaction()) (void)source_->EndTransaction(false);
  Status status = source_->Disconnect(true);
  if (status != Status::Ok) {
    CollectErrors(status, errors);
    // connected_ stays true here, so a later call tries to disconnect again.
    return status;
  }
  connected_ = false;
  return Status::Ok;
}

// The next transaction begins even when ending the last one failed, and the status returned tells
// only how the ending went.
Status CSQLQueryConnection::EndTransaction(bool commit, std::vector<std::string>& errors) {
  if (!connected_ || source_ == nullptr) return Status::Ok;
  Status status = source_->EndTransaction(commit);
  // Having nothing open to commit or roll back is no failure for the caller.
  if (status == Status::NoOpenTransaction) status = Status::Ok;
  if (status != Status::Ok) CollectErrors(status, errors);
  (void)source_->BeginTransaction(true, TTransOpenSpecification::kReadUncommitted);
  source_->ApplyTransactionMode();
  return status;
}

Status CSQLQueryConnection::Commit(std::vector<std::string>& errors) {
  return EndTransaction(true, errors);
}

Status CSQLQueryConnection::Rollback(std::vector<std::string>& errors) {
  return EndTransaction(false, errors);
}

bool CSQLQueryConnection::IsSelectStatement(const std::string& sql) {
  size_t start = 0;
  while (start < sql.size() && IsBlank(sql[start])) ++start;
  const std::string word = LoadString(kStrSelect).toStdString();
  if (sql.size() - start < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = sql[start + i];
    // Only ASCII letters are raised, 's' (115) becoming 'S' (83), so the loaded word has to be in
    // capitals to match.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != word[i]) return false;
  }
  return true;
}

Status CSQLQueryConnection::Execute(const std::string& sql, uint32_t maxRows, CSQLResultSet& rows,
                                    std::vector<std::string>& columns,
                                    std::vector<std::string>& errors) {
  // Cleared before anything can return, so a failure or a statement without rows does not leave
  // the previous result showing.
  rows.RemoveAll();
  columns.clear();
  if (source_ == nullptr || sql.empty()) return Status::Ok;
  source_->SetRowLimits(CText("0"), CText(std::to_string(maxRows).c_str()));
  Status status = source_->Execute(CText(sql.c_str()));
  if (status != Status::Ok) {
    CollectErrors(status, errors);
    return status;
  }
  // Made before FetchAllRows, so that the array is attached when the rows arrive, and kept to the
  // end of the function, so each later return detaches it.
  FetchTarget target(*source_);
  if (!IsSelectStatement(sql)) return Status::Ok;
  status = source_->FetchAllRows();
  if (status != Status::Ok) {
    CollectErrors(status, errors);
    return status;
  }
  CColumnCatalogArray described;
  int32_t count = source_->DescribeResultColumns(described);
  for (int32_t i = 0; i < count; ++i) {
    CColumnCatalogEntry entry;
    if (described.GetAt(static_cast<uint32_t>(i), entry) >= 0) columns.emplace_back(entry.name);
  }
  if (count <= 0) return Status::Ok;
  // Rows and columns count from 1. With maxRows 2 the loop tries rows 1 and 2 and stops, whatever
  // the driver fetched; with 0 it runs until SetCurrentRow fails.
  for (uint32_t row = 1; maxRows == 0 || row <= maxRows; ++row) {
    if (source_->SetCurrentRow(row) != Status::Ok) break;
    CSQLResultRow cells;
    for (int32_t column = 1; column <= count; ++column) {
      CText value;
      if (Status read = source_->GetColumnValue(static_cast<uint32_t>(column), value);
          read != Status::Ok) {
        errors.push_back(
            FormatErrorCode(Status::Ok, LoadString(kStrColumnError).arg(column).toStdString()));
        // A half-read result is not handed out: the rows appended so far are dropped, while the
        // column names stay.
        rows.RemoveAll();
        return read;
      }
      cells.emplace_back(value.GetString(), value.GetCharCount());
    }
    rows.Append(std::move(cells));
  }
  return Status::Ok;
}

// Needs a data source but no open connection, since connected_ is not consulted.
std::string CSQLQueryConnection::GenerateSQL(TQuerySpecification& action) {
  if (source_ == nullptr) return {};
  std::unique_ptr<TQueryGenerator> generator = CreateGenerator(action, nullptr, source_.get());
  if (generator == nullptr) return {};
  generator->BuildQuery();
  CText text;
  generator->Describe(text);
  return {text.GetString(), text.GetCharCount()};
}

}  // namespace velmo
