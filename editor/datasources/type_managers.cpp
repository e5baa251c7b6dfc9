/*
 * Lists, creates, edits, removes and stores the definitions of ODBC, Oracle and DAL data sources.
 * A base manager works on the registry, and each subclass overrides what differs. For Oracle and
 * DAL a dialog's result becomes a CDSPref that goes through AddDefinition or ReplaceDefinition
 * into SaveDefinition; ODBC instead asks the driver manager for its list and the installer for
 * changes. Failures come back as a Status, with any text kept in the manager for LastError.
 * StartDataSources hands out pointers to a shared store and browser, which StopDataSources must
 * withdraw before it destroys them.
 */
#include "editor/datasources/type_managers.h"

#include <sql.h>
#include <sqlext.h>

#include "data/drivers/dal/dal_client.h"
#include "data/drivers/dal/dal_data_source.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/datasources/dal_browser.h"
#include "editor/datasources/datasource_dialogs.h"
#include "editor/datasources/datasource_strings.h"
#include "editor/datasources/odbc_data_source_dialog.h"
#include "editor/datasources/odbc_installer.h"
#include "editor/datasources/pages/data_source_pages.h"
#include "editor/framework/user_interface.h"

namespace velmo {
namespace {

// Every data source that the driver manager lists: name and driver description.
std::vector<std::pair<std::string, std::string>> ListOdbcDataSources() {
  std::vector<std::pair<std::string, std::string>> sources;
  SQLHENV environment = SQL_NULL_HENV;
  // Without an environment the list is empty, which callers cannot tell from a machine that has no
  // data sources.
  if (SQLAllocEnv(&environment) == SQL_ERROR) return sources;
  // Buffers large enough for every name the files can hold, so no name comes cut.
  std::vector<SQLCHAR> name(4096);
  std::vector<SQLCHAR> description(4096);
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT descriptionLength = 0;
  // On a fresh environment the first SQL_FETCH_NEXT starts at the first data source. The loop ends
  // at the end of the list or on an error alike, and what was gathered by then is returned.
  while (SQL_SUCCEEDED(SQLDataSources(
      environment, SQL_FETCH_NEXT, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLength,
      description.data(), static_cast<SQLSMALLINT>(description.size()), &descriptionLength))) {
    // Both texts are copied up to their terminating zero, because the next call overwrites the
    // buffers.
    sources.emplace_back(reinterpret_cast<const char*>(name.data()),
                         reinterpret_cast<const char*>(description.data()));
  }
  SQLFreeEnv(environment);
  return sources;
}

}  // namespace

namespace {

// The credential pages' store: the stored definitions of the type managers.
class CTypeManagerStore : public IDSDefinitionStore {
 public:
  // The manager belongs to the local list, so the pointer is good only until the return. An
  // unknown type and a failed read both give false. For ODBC the override runs, so a listed data
  // source with nothing stored still gives true.
  bool ReadDefinition(FourCC type, const std::string& name, CDSPref& out) override {
    TDSrcTypeManagerList managers;
    TDSrcTypeManager* manager = managers.FindByType(type);
    return manager != nullptr && manager->ReadDefinition(name, &out) == Status::Ok;
  }
  bool SaveDefinition(FourCC type, const std::string& name, const CDSPref& definition) override {
    TDSrcTypeManagerList managers;
    TDSrcTypeManager* manager = managers.FindByType(type);
    return manager != nullptr && manager->SaveDefinition(name, definition) == Status::Ok;
  }
};

// Keeps the store and the browser in one allocation, so the addresses handed out at start stay
// valid until StopDataSources resets it.
struct DataSourceServices {
  CTypeManagerStore store;
  CDalServerBrowser browser;
  // Set only when the load succeeded, so that an unload is never made without a matching load.
  bool dal_loaded = false;
};

// A null pointer here means "not started"; both StartDataSources and StopDataSources test it,
// which makes repeated calls harmless.
std::unique_ptr<DataSourceServices>& Services() {
  static std::unique_ptr<DataSourceServices> services;
  return services;
}

}  // namespace

void StartDataSources() {
  if (Services() != nullptr) return;
  Services() = std::make_unique<DataSourceServices>();
  // Where the DAL client is not installed the DAL dialog simply finds no hosts.
  Services()->dal_loaded = LoadDALLibrary();
  SetDSDefinitionStore(&Services()->store);
  SetDalBrowser(&Services()->browser);
}

void StopDataSources() {
  if (Services() == nullptr) return;
  // The order matters: first the two outside pointers into the services are cleared, then the
  // sessions are closed while the DAL library is still loaded, then the library goes, and the
  // objects last.
  SetDalBrowser(nullptr);
  SetDSDefinitionStore(nullptr);
  Services()->browser.CloseSessions();
  if (Services()->dal_loaded) UnloadDALLibrary();
  Services().reset();
}

// The base.

TDSrcTypeManager::TDSrcTypeManager(FourCC typeCode, std::string displayName)
    : typeCode_(typeCode), displayName_(displayName), registry_(std::move(displayName)) {}

std::unique_ptr<TDataSource> TDSrcTypeManager::CreateDataSource(TDataContext*, const std::string&,
                                                                const std::string&) {
  return nullptr;
}

Status TDSrcTypeManager::NewDataSource(QWidget*) { return Status::Ok; }

Status TDSrcTypeManager::ConfigureDataSource(QWidget*, const std::string&) { return Status::Ok; }

// Also takes success, which passes through and leaves LastError alone. Every other registry status
// becomes ConfigWriteFailed with the same message, so a caller that wants to treat one of them
// more mildly must filter it out first, as RemoveDataSource does.
Status TDSrcTypeManager::StoreFailed(RegStatus status) {
  if (status == RegStatus::kOk) return Status::Ok;
  SetLastError(LoadString(kStrSettingsNotWritten).toStdString());
  return Status::ConfigWriteFailed;
}

Status TDSrcTypeManager::RemoveDataSource(const std::string& name) {
  RegStatus status = registry_.Delete(name);
  // A name that was not stored is gone already.
  if (status == RegStatus::kNotFound || status == RegStatus::kOk) return Status::Ok;
  // No message is set here: a name that the registry rejects counts as nothing to do, not as a
  // failed write.
  if (status == RegStatus::kInvalidName) return kNothingToDo;
  return StoreFailed(status);
}

int TDSrcTypeManager::ListDataSources(CDSBasicInfoArray& out) {
  (void)ListRegisteredNames(out);
  return 0;
}

Status TDSrcTypeManager::SaveDefinition(const std::string& name, const CDSPref& definition) {
  if (name.empty()) return kNothingToDo;
  return StoreFailed(registry_.Write(name, definition));
}

// Goes through the virtual SaveDefinition, so an existing definition of the same name is replaced
// without a question and an empty name gives kNothingToDo.
Status TDSrcTypeManager::AddDefinition(const std::string& name, const CDSPref& definition) {
  return SaveDefinition(name, definition);
}

Status TDSrcTypeManager::ListRegisteredNames(CDSBasicInfoArray& out) {
  registry_.List(out);
  return Status::Ok;
}

Status TDSrcTypeManager::ReadDefinition(const std::string& name, CDSPref* out) {
  if (out == nullptr) return kNothingToDo;
  RegStatus status = registry_.Read(name, out);
  // Set after the read and whatever its result, so the definition carries the requested name even
  // when nothing was stored. The DAL configure dialog is filled from such a definition. Any
  // registry status but kOk is reported as NotFound.
  out->SetText(DSText::kName, name);
  return status == RegStatus::kOk ? Status::Ok : Status::NotFound;
}

std::string TDSrcTypeManager::GetDriverName(const std::string&) { return {}; }

// Three cases: "Sales" to "SALES" removes the old entry and then writes the new one; "Sales" to
// "Orders" writes Orders and then removes Sales; "Sales" to "Sales" just overwrites. Renaming to
// another name that is already stored replaces that definition.
Status TDSrcTypeManager::ReplaceDefinition(const std::string& oldName, const std::string& newName,
                                           const CDSPref& definition) {
  // Names are keys without regard to case: a new spelling of the old name replaces it in place.
  if (EqualsNoCase(oldName, newName) && oldName != newName) {
    // The qualified call deletes just the registry entry, even in a class whose own
    // RemoveDataSource removes the data source itself, as the ODBC one does.
    if (Status status = TDSrcTypeManager::RemoveDataSource(oldName); status != Status::Ok) {
      return status;
    }
  }
  // Otherwise the new name is stored before the old one goes, so a failure loses nothing.
  if (Status status = SaveDefinition(newName, definition); status != Status::Ok) return status;
  // Both spellings are one key, so a removal here would delete the definition that was just saved.
  if (EqualsNoCase(oldName, newName)) return Status::Ok;
  return TDSrcTypeManager::RemoveDataSource(oldName);
}

// ODBC.

TODBCDSrcManager::TODBCDSrcManager() : TDSrcTypeManager(kOdbcSource, "ODBC") {}

std::unique_ptr<TDataSource> TODBCDSrcManager::CreateDataSource(TDataContext*,
                                                                const std::string& name,
                                                                const std::string& database) {
  return MakeActionDataSource(kOdbcSource, name, database);
}

Status TODBCDSrcManager::NewDataSource(QWidget* parent) {
  COdbcDataSourceDlg dialog(parent);
  // Nothing is written to the registry here; an accepted dialog counts as a created data source.
  if (RunModal(dialog) != QDialog::Accepted) return kNothingToDo;
  return Status::Ok;
}

Status TODBCDSrcManager::ConfigureDataSource(QWidget* parent, const std::string& name) {
  OdbcDataSourceEntry entry;
  // The entry is read before the dialog exists, so a data source that cannot be read gives the
  // installer's error and no dialog opens.
  if (!COdbcInstaller::Read(name, entry)) {
    SetLastError(COdbcInstaller::LastError());
    return kInstallerFailed;
  }
  COdbcDataSourceDlg dialog(parent);
  dialog.SetEntry(entry);
  if (RunModal(dialog) != QDialog::Accepted) return kNothingToDo;
  return Status::Ok;
}

Status TODBCDSrcManager::RemoveDataSource(const std::string& name) {
  if (name.empty()) return kNothingToDo;
  // The base version is not called, so credentials kept under this name are found again by
  // ReadDefinition if a data source of the same name is listed later.
  if (!COdbcInstaller::Remove(name, IsSystemDataSource(name))) {
    SetLastError(COdbcInstaller::LastError());
    return kInstallerFailed;
  }
  return Status::Ok;
}

int TODBCDSrcManager::ListDataSources(CDSBasicInfoArray& out) {
  int count = 0;
  // The temporary vector lives as long as the loop, and the non-const binding lets both strings be
  // moved out of it.
  for (auto& [name, description] : ListOdbcDataSources()) {
    out.AppendObject(std::make_unique<CDSBasicInfo>(std::move(name), std::move(description)));
    ++count;
  }
  return count;
}

// Asks the driver manager anew on each call, so the answer follows data sources added or removed
// in between, at the cost of a full listing. The first match wins.
std::string TODBCDSrcManager::FindDriver(const std::string& name) {
  for (auto& [listed, description] : ListOdbcDataSources()) {
    if (listed == name) return description;
  }
  return {};
}

bool TODBCDSrcManager::IsSystemDataSource(const std::string& name) {
  return COdbcInstaller::IsSystemDataSource(name);
}

// The driver manager's list decides, not the registry: a definition left behind by a removed data
// source is not returned, and the output is then untouched. A name "Sales" that is listed but not
// stored gives Ok, with name and host "Sales" and both flags set.
Status TODBCDSrcManager::ReadDefinition(const std::string& name, CDSPref* out) {
  if (out == nullptr) return kNothingToDo;
  for (const auto& listed : ListOdbcDataSources()) {
    if (listed.first != name) continue;
    Status stored = TDSrcTypeManager::ReadDefinition(name, out);
    out->SetTypeCode(kOdbcSource);
    // Written after the read, so the data source's name replaces any host that was stored.
    out->SetText(DSText::kHost, name);
    if (stored != Status::Ok) {
      out->SetLoginPrompt(true);
      out->SetSameDeployCredentials(true);
    }
    return Status::Ok;
  }
  return kNothingToDo;
}

std::string TODBCDSrcManager::GetDriverName(const std::string& name) { return FindDriver(name); }

// Oracle.

TOCIDSrcManager::TOCIDSrcManager() : TDSrcTypeManager(kOracleSource, "Oracle") {}

std::unique_ptr<TDataSource> TOCIDSrcManager::CreateDataSource(TDataContext*,
                                                               const std::string& name,
                                                               const std::string& database) {
  // Null while the Oracle client library cannot be loaded.
  return MakeActionDataSource(kOracleSource, name, database);
}

Status TOCIDSrcManager::NewDataSource(QWidget* parent) {
  // A probe: only whether an object comes back matters, and it is destroyed at once. The warning
  // does not stop the user, who can still define the data source before the client is installed.
  if (CreateDataSource(nullptr, "dumy", "dumy") == nullptr) {
    ShowMessage(LoadString(kStrOracleClientMissing), MessageButtons::kOk, MessageIcon::kWarning,
                parent);
  }
  COCIDataSourceDlg dialog(parent);
  if (RunModal(dialog) != QDialog::Accepted) return kNothingToDo;
  CDSPref definition;
  definition.SetTypeCode(kOracleSource);
  definition.SetText(DSText::kHost, dialog.GetConnectString());
  // An accepted dialog with an empty name ends as kNothingToDo in SaveDefinition.
  return AddDefinition(dialog.GetName(), definition);
}

Status TOCIDSrcManager::ConfigureDataSource(QWidget* parent, const std::string& name) {
  // Starting from the stored definition keeps the fields that this dialog does not edit. If
  // nothing is stored, the dialog opens with the name and the definition's default host.
  CDSPref definition;
  (void)ReadDefinition(name, &definition);
  COCIDataSourceDlg dialog(parent);
  dialog.SetName(name);
  dialog.SetConnectString(definition.GetHost());
  if (RunModal(dialog) != QDialog::Accepted) return kNothingToDo;
  // Set again because the read may have found nothing and left the type unset.
  definition.SetTypeCode(kOracleSource);
  definition.SetText(DSText::kHost, dialog.GetConnectString());
  return ReplaceDefinition(name, dialog.GetName(), definition);
}

std::string TOCIDSrcManager::GetDriverName(const std::string&) { return "OCI"; }

// DAL.

TDALDSrcManager::TDALDSrcManager() : TDSrcTypeManager(kDalSource, "DAL") {}

std::unique_ptr<TDataSource> TDALDSrcManager::CreateDataSource(TDataContext*,
                                                               const std::string& name,
                                                               const std::string& database) {
  return MakeActionDataSource(kDalSource, name, database);
}

namespace {
// A DAL definition needs a name, a host and a database. If one is empty, the accepted dialog is
// treated like a cancelled one: nothing is stored and no message is set.
bool IsComplete(const CDSPref& definition) {
  return !definition.GetName().empty() && !definition.GetHost().empty() &&
         !definition.GetDatabase().empty();
}
}  // namespace

Status TDALDSrcManager::NewDataSource(QWidget* parent) {
  CDalDataSourceDlg dialog(parent);
  if (RunModal(dialog) != QDialog::Accepted) return kNothingToDo;
  CDSPref definition;
  definition.SetTypeCode(kDalSource);
  dialog.GetDefinition(&definition);
  if (!IsComplete(definition)) return kNothingToDo;
  return AddDefinition(definition.GetName(), definition);
}

Status TDALDSrcManager::ConfigureDataSource(QWidget* parent, const std::string& name) {
  // Declared before the dialog, and therefore destroyed after it, because the dialog is given its
  // address.
  CDSPref definition;
  (void)ReadDefinition(name, &definition);
  CDalDataSourceDlg dialog(parent);
  dialog.SetDefinition(&definition);
  if (RunModal(dialog) != QDialog::Accepted) return kNothingToDo;
  dialog.GetDefinition(&definition);
  if (!IsComplete(definition)) return kNothingToDo;
  definition.SetTypeCode(kDalSource);
  // The old name comes from the caller and the new one from the dialog, so a changed name becomes
  // a rename.
  return ReplaceDefinition(name, definition.GetName(), definition);
}

std::string TDALDSrcManager::GetDriverName(const std::string&) { return "DAL"; }

// The list.

TDSrcTypeManagerList::TDSrcTypeManagerList() {
  managers_.push_back(std::make_unique<TODBCDSrcManager>());
  managers_.push_back(std::make_unique<TOCIDSrcManager>());
  managers_.push_back(std::make_unique<TDALDSrcManager>());
}

// The result is owned by this list: it dies with the list or on DeleteAll, so the list must
// outlive its use. An unknown code gives null.
TDSrcTypeManager* TDSrcTypeManagerList::FindByType(FourCC code) const {
  for (const auto& manager : managers_) {
    if (manager->TypeCode() == code) return manager.get();
  }
  return nullptr;
}

TDSrcTypeManager* TDSrcTypeManagerList::FindByName(std::string_view name) const {
  for (const auto& manager : managers_) {
    if (EqualsNoCase(manager->DisplayName(), name)) return manager.get();
  }
  return nullptr;
}

}  // namespace velmo
