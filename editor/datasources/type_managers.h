#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/four_cc.h"
#include "core/status.h"
#include "editor/common/ds_registry.h"
#include "editor/datasources/engine_data_source.h"

class QWidget;

namespace velmo {

class CDSPref;
class TDataContext;
class TDataSource;

// What one data-source type knows: how to list its data sources, let the user create, configure
// and remove one, read and store the editor's definition of one (in its TDSrcRegistry), and make
// the engine's data source for it. Managers keep no state beyond that; users build a
// TDSrcTypeManagerList for one operation.
class TDSrcTypeManager {
 public:
  TDSrcTypeManager(FourCC typeCode, std::string displayName);
  virtual ~TDSrcTypeManager() = default;
  TDSrcTypeManager(const TDSrcTypeManager&) = delete;
  TDSrcTypeManager& operator=(const TDSrcTypeManager&) = delete;

  FourCC TypeCode() const { return typeCode_; }
  const std::string& DisplayName() const { return displayName_; }
  const TDSrcRegistry& Registry() const { return registry_; }

  // A new, unconnected engine data source; null when this program cannot make one.
  virtual std::unique_ptr<TDataSource> CreateDataSource(TDataContext* context,
                                                        const std::string& name,
                                                        const std::string& database);
  // Lets the user define a new data source; Ok when one was stored, kNothingToDo when the user
  // cancelled, another failure (with LastError) when it could not be stored.
  virtual Status NewDataSource(QWidget* parent);
  // Lets the user change the named data source; as NewDataSource.
  virtual Status ConfigureDataSource(QWidget* parent, const std::string& name);
  // Removes the stored definition (the base) or the data source itself (ODBC).
  virtual Status RemoveDataSource(const std::string& name);
  // Appends the data sources of the type; their number.
  virtual int ListDataSources(CDSBasicInfoArray& out);
  // Store the whole definition under the name, replacing one of the same name. A store that
  // cannot be written reports ConfigWriteFailed.
  virtual Status SaveDefinition(const std::string& name, const CDSPref& definition);
  virtual Status AddDefinition(const std::string& name, const CDSPref& definition);
  virtual Status ListRegisteredNames(CDSBasicInfoArray& out);
  // Reads the stored definition and names it; Ok when one is stored, else NotFound (the
  // definition then holds what could be read).
  virtual Status ReadDefinition(const std::string& name, CDSPref* out);
  // The driver's name (ODBC: the driver's description); empty when unknown.
  virtual std::string GetDriverName(const std::string& name);

  // Why the last operation failed, for the message that the caller shows.
  const std::string& LastError() const { return lastError_; }

 protected:
  Status StoreFailed(RegStatus status);
  // Stores a changed definition under its new name and removes the old name's.
  Status ReplaceDefinition(const std::string& oldName, const std::string& newName,
                           const CDSPref& definition);
  void SetLastError(std::string text) { lastError_ = std::move(text); }

 private:
  FourCC typeCode_;
  std::string displayName_;
  TDSrcRegistry registry_;
  std::string lastError_;
};

// ODBC: data sources are the driver manager's, edited with our own dialog on the installer
// library; the registry keeps the editor's credentials and flags for them.
class TODBCDSrcManager : public TDSrcTypeManager {
 public:
  TODBCDSrcManager();

  std::unique_ptr<TDataSource> CreateDataSource(TDataContext* context, const std::string& name,
                                                const std::string& database) override;
  Status NewDataSource(QWidget* parent) override;
  Status ConfigureDataSource(QWidget* parent, const std::string& name) override;
  // Removes the data source from its data-source file; its stored definition stays.
  Status RemoveDataSource(const std::string& name) override;
  // The data sources that the driver manager lists, with their drivers' descriptions.
  int ListDataSources(CDSBasicInfoArray& out) override;
  // Ok only for a listed data source: the stored definition (both flags set when none is stored),
  // type 'odbc' and the name as host. kNothingToDo for a name that is not listed.
  Status ReadDefinition(const std::string& name, CDSPref* out) override;
  std::string GetDriverName(const std::string& name) override;

  // The driver description of the listed data source of that name (compared exactly); empty
  // when none.
  static std::string FindDriver(const std::string& name);
  static bool IsSystemDataSource(const std::string& name);
};

// Oracle: definitions only in the registry, edited in the Oracle Data Source dialog.
class TOCIDSrcManager : public TDSrcTypeManager {
 public:
  TOCIDSrcManager();

  std::unique_ptr<TDataSource> CreateDataSource(TDataContext* context, const std::string& name,
                                                const std::string& database) override;
  Status NewDataSource(QWidget* parent) override;
  Status ConfigureDataSource(QWidget* parent, const std::string& name) override;
  std::string GetDriverName(const std::string& name) override;
};

// DAL: definitions only in the registry, edited in the DAL Data Source dialog.
class TDALDSrcManager : public TDSrcTypeManager {
 public:
  TDALDSrcManager();

  std::unique_ptr<TDataSource> CreateDataSource(TDataContext* context, const std::string& name,
                                                const std::string& database) override;
  Status NewDataSource(QWidget* parent) override;
  Status ConfigureDataSource(QWidget* parent, const std::string& name) override;
  std::string GetDriverName(const std::string& name) override;
};

// The three managers, in the order ODBC, Oracle, DAL.
class TDSrcTypeManagerList {
 public:
  TDSrcTypeManagerList();

  TDSrcTypeManager* FindByType(FourCC code) const;
  // Display names compared without regard to ASCII case.
  TDSrcTypeManager* FindByName(std::string_view name) const;
  const std::vector<std::unique_ptr<TDSrcTypeManager>>& Managers() const { return managers_; }
  void DeleteAll() { managers_.clear(); }

 private:
  std::vector<std::unique_ptr<TDSrcTypeManager>> managers_;
};

// What the editor's data-source part sets up at start-up and takes down at exit: the DAL client
// library, the DAL browser of the DAL dialog and the store of the credential pages.
void StartDataSources();
void StopDataSources();

}  // namespace velmo
