/*
 * Reads the table and column catalog of one data source into CTableInfo and CColumnInfo objects.
 * The constructor makes an engine data source from a definition; without one the catalog calls
 * answer kNothingToDo. After Connect, GetTables or ChooseTables lists the tables and narrows them
 * by a remembered choice or the dialog, and GetTables can load the columns too. Around each
 * catalog call a CatalogResult gives the driver a fresh result variable in the shared store and
 * takes it away again.
 */
#include "editor/datasources/data_source_info.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <set>

#include "core/error_table.h"
#include "core/mutex.h"
#include "data/drivers/data_source.h"
#include "data/variables/variable_heap_store.h"
#include "editor/common/catalog.h"
#include "editor/common/preferences_file.h"
#include "editor/datasources/datasource_strings.h"
#include "editor/datasources/engine_data_source.h"
#include "editor/datasources/remembered_tables.h"
#include "editor/datasources/select_tables_dialog.h"
#include "editor/framework/text_codec.h"

namespace velmo {
namespace {

constexpr FourCC kIncludeSystemTables = "IncS"_cc;
constexpr const char* kUserTables = "USERTABLES";

// The types a guessed primary key may have.
constexpr std::array kKeyTypes{"date"_cc, "deci"_cc, "dobl"_cc, "floa"_cc, "lcha"_cc, "long"_cc,
                               "mone"_cc, "shor"_cc, "text"_cc, "time"_cc, "tims"_cc, "vcha"_cc};

// Whether the Preferences ask for system tables too.
bool IncludeSystemTables() {
  // A file that does not open, a missing entry or one of another type than 1 counts as no.
  CPreferencesFile file;
  if (!file.Open()) return false;
  file.Rewind();
  int16_t type = 0;
  std::optional<int32_t> value = file.FindDword(kIncludeSystemTables, &type);
  file.CloseFile();
  return value && type == 1 && *value != 0;
}

// Declares the empty array variable that one catalog call fills, and deletes it again afterwards;
// every call into the store holds the store's mutex.
class CatalogResult {
 public:
  CatalogResult(TDataSource& source, const char* name, const char* scope)
      : source_(source), name_(name), scope_(scope) {
    VariableHeapStore& store = CatalogVariableStore();
    {
      // Whatever an earlier call left under this name and scope goes first, so that the array
      // declared next is a new one. Both locks end within the constructor; none is held while the
      // catalog call runs.
      TWin32MutexLock lock(&store.GetMutex());
      (void)store.DeleteVariable(name_, scope_);
    }
    {
      TWin32MutexLock lock(&store.GetMutex());
      (void)store.DeclareArray(&handle_, name_, scope_, 0, 0);
    }
    source_.SetResultVariable(handle_ != nullptr ? handle_->AsArray() : nullptr);
  }
  ~CatalogResult() {
    // Undone in reverse: the source lets go of the variable and the handle is released before the
    // store deletes it.
    source_.SetResultVariable(nullptr);
    handle_.reset();
    VariableHeapStore& store = CatalogVariableStore();
    TWin32MutexLock lock(&store.GetMutex());
    (void)store.DeleteVariable(name_, scope_);
  }
  CatalogResult(const CatalogResult&) = delete;
  CatalogResult& operator=(const CatalogResult&) = delete;

 private:
  TDataSource& source_;
  // Kept as pointers, not copied, so the strings must outlive the object; the callers pass
  // literals.
  const char* name_;
  const char* scope_;
  std::unique_ptr<Variable> handle_;
};

CTableInfo* TableAt(const CObList& tables, uint32_t index) {
  return dynamic_cast<CTableInfo*>(tables.GetObjectAt(index));
}

}  // namespace

VariableHeapStore& CatalogVariableStore() {
  static VariableHeapStore store(-1);
  return store;
}

CDataSourceInfo::CDataSourceInfo(const CDSPref& definition) {
  // Kept even when no engine data source can be made, since LoginUser then answers from it.
  definition_.Assign(definition);
  source_ =
      MakeActionDataSource(definition.TypeCode(), definition.GetHost(), definition.GetDatabase());
  if (source_ == nullptr) return;
  ApplyDefinitionLogins(*source_, definition);
}

CDataSourceInfo::~CDataSourceInfo() = default;

void CDataSourceInfo::SetLogin(const std::string& user, const std::string& password) {
  if (source_ != nullptr) source_->SetLogin(CText(user.c_str()), CText(password.c_str()));
}

std::string CDataSourceInfo::LoginUser() const {
  if (source_ == nullptr) return definition_.GetUser();
  // The source knows the login in use, which SetLogin may have changed since the definition was
  // copied.
  CText user, password;
  source_->GetLogin(user, password);
  return user.GetString();
}

Status CDataSourceInfo::Connect() {
  if (source_ == nullptr || definition_.TypeCode() == kDalSource) return kNothingToDo;
  return source_->Connect(0, 0);
}

Status CDataSourceInfo::Disconnect() {
  if (source_ == nullptr) return kNothingToDo;
  (void)source_->Disconnect(true);
  return Status::Ok;
}

Status CDataSourceInfo::ListTables(std::unique_ptr<CObList>& out) {
  out = std::make_unique<CObList>();
  if (source_ == nullptr) return kNothingToDo;
  const char* qualifier = IncludeSystemTables() ? nullptr : kUserTables;
  CTableCatalogArray entries;
  int32_t count = 0;
  {
    CatalogResult result(*source_, "name", "user");
    count = source_->ListTables(entries, qualifier);
  }
  // The result variable is gone by now; the rows are read from entries. A count of zero or below
  // gives an empty list and still Ok.
  for (int32_t i = 0; i < count; ++i) {
    CTableCatalogEntry entry;
    if (entries.GetAt(static_cast<uint32_t>(i), entry) < 0) break;
    auto table = std::make_unique<CTableInfo>();
    table->SetOwner(entry.owner);
    table->SetName(entry.name);
    table->SetType(entry.type);
    out->AppendObject(std::move(table));
  }
  return Status::Ok;
}

std::unique_ptr<CObList> CDataSourceInfo::SelectTables(CObList& tables, QWidget* parent) {
  const std::string source = definition_.GetShownName();
  // The login's user, as the remembered choice is looked up by, also after a login prompt.
  return RunSelectTablesDialog(source, LoginUser(), tables, parent);
}

void CDataSourceInfo::ApplyRememberedTables(const std::string& name, CObList& tables) {
  if (tables.IsEmpty()) return;
  std::optional<std::vector<std::string>> remembered = ReadRememberedTables(name, LoginUser());
  if (!remembered || remembered->empty()) return;
  QStringList names;
  for (const std::string& table : *remembered) names.append(DecodeText(table));
  QStringList listed;
  for (uint32_t i = 0; i < tables.GetCount(); ++i) {
    CTableInfo* table = TableAt(tables, i);
    // An object that is not a table leaves an empty name in its place, so that listed, keep and
    // tables share their indexes.
    listed.append(table != nullptr ? DecodeText(table->GetQualifiedName()) : QString());
  }
  std::vector<bool> keep(tables.GetCount());
  bool any = false;
  for (const QString& name : names) {
    // The table of that very spelling; without regard to case only when there is none, so that
    // of "Orders" and "orders" the one remembered is kept.
    const Qt::CaseSensitivity cs =
        listed.contains(name, Qt::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Every match is kept: a remembered "ORDERS" that is listed only as "Orders" and "orders"
    // keeps both.
    for (qsizetype i = 0; i < listed.size(); ++i) {
      if (!listed[i].isEmpty() && listed[i].compare(name, cs) == 0) {
        keep[static_cast<size_t>(i)] = true;
        any = true;
      }
    }
  }
  // A choice that names none of the tables (all renamed or dropped) would leave nothing to
  // browse and nothing to choose from again, so it is ignored.
  if (!any) return;
  // From the end, so a deletion does not move the entries still to be looked at. With three tables
  // i runs 2, 1, 0; testing before the decrement ends the loop at zero although the index is
  // unsigned.
  for (uint32_t i = tables.GetCount(); i-- > 0;) {
    if (!keep[i]) (void)tables.DeleteAt(i);
  }
}

Status CDataSourceInfo::GetTables(const std::string& name, std::unique_ptr<CObList>& out,
                                  bool loadColumns, QWidget* parent) {
  if (Status status = ListTables(out); status != Status::Ok) return status;
  // 25 tables are filtered without asking, 26 bring up the dialog.
  if (out->GetCount() < kSelectTablesThreshold) {
    ApplyRememberedTables(name, *out);
  } else {
    out = SelectTables(*out, parent);
  }
  if (loadColumns && out != nullptr) {
    for (uint32_t i = 0; i < out->GetCount(); ++i) {
      if (CTableInfo* table = TableAt(*out, i)) (void)LoadColumns(table);
    }
    // After the loading, because LoadColumns replaces the columns that receive the owner.
    ResolveDuplicateTableNames(out.get());
  }
  return Status::Ok;
}

Status CDataSourceInfo::ChooseTables(std::unique_ptr<CObList>& out, bool force, QWidget* parent) {
  if (Status status = ListTables(out); status != Status::Ok) return status;
  // The full list stays alive until the dialog has returned and is then replaced by the choice.
  // Without force an empty list is handed back as it is.
  if (force || !out->IsEmpty()) out = SelectTables(*out, parent);
  return Status::Ok;
}

Status CDataSourceInfo::LoadAllColumns(CObList* tables) {
  if (tables == nullptr) return kNothingToDo;
  Status status = Status::Ok;
  for (uint32_t i = 0; i < tables->GetCount(); ++i) {
    status = LoadColumns(TableAt(*tables, i));
  }
  return status;
}

Status CDataSourceInfo::LoadColumns(CTableInfo* table) {
  if (source_ == nullptr || table == nullptr) return kNothingToDo;
  CTableCatalogEntry entry;
  entry.SetCatalogName(table->GetName().c_str());
  entry.SetCatalogQualifier(table->GetOwner().c_str());
  entry.SetType(table->GetType().c_str());
  CColumnCatalogArray columns;
  int32_t count = 0;
  {
    CatalogResult result(*source_, "name1", "user1");
    count = source_->ListColumns(entry, columns);
  }
  table->SetOwner(entry.owner);
  // The old columns go even when the catalog returns none, so a table can end up without columns.
  table->DeleteColumns();
  for (int32_t i = 0; i < count; ++i) {
    CColumnCatalogEntry found;
    if (columns.GetAt(static_cast<uint32_t>(i), found) < 0) break;
    auto column = std::make_unique<CColumnInfo>();
    column->SetTable(found.table);
    column->SetName(found.name);
    column->SetDataType(static_cast<int32_t>(found.type.Value()));
    column->SetLength(found.length);
    column->SetNullsAllowed(found.nullable);
    table->Columns().AppendObject(std::move(column));
  }
  if (!table->Columns().IsEmpty()) MarkPrimaryKey(*table, true);
  return Status::Ok;
}

bool CDataSourceInfo::IsKeyType(int32_t typeCode) {
  return std::find(kKeyTypes.begin(), kKeyTypes.end(), FourCC(static_cast<uint32_t>(typeCode))) !=
         kKeyTypes.end();
}

// Only the data type decides. If the first column's type is not a key type and the second is
// "long", the second is marked. Without a key type nothing is marked, and earlier marks are not
// removed.
void CDataSourceInfo::MarkPrimaryKey(CTableInfo& table, bool fromFirst) {
  for (uint32_t i = fromFirst ? 0 : 1; i < table.Columns().GetCount(); ++i) {
    CColumnInfo* column = table.Columns().GetObjectAt(i);
    if (column != nullptr && IsKeyType(column->GetDataType())) {
      column->SetPrimaryKey(1);
      return;
    }
  }
}

// Names are compared exactly, so "Orders" and "orders" do not repeat. With A.Orders, B.Orders and
// A.Items the second Orders ends the search, and then Items passes on its owner as well.
void CDataSourceInfo::ResolveDuplicateTableNames(CObList* tables) {
  if (tables == nullptr) return;
  std::set<std::string> names;
  bool repeated = false;
  for (uint32_t i = 0; i < tables->GetCount() && !repeated; ++i) {
    if (CTableInfo* table = TableAt(*tables, i)) repeated = !names.insert(table->GetName()).second;
  }
  if (!repeated) return;
  for (uint32_t i = 0; i < tables->GetCount(); ++i) {
    if (CTableInfo* table = TableAt(*tables, i)) table->PropagateOwner();
  }
}

}  // namespace velmo
