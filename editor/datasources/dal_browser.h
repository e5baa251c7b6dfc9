#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/datasources/datasource_dialogs.h"

namespace velmo {

class TDALDataSource;

// The DAL Data Source dialog's view of DAL servers, through the DAL driver: the host list the
// driver reads, and one driver session per host while the browser lives.
class CDalServerBrowser : public IDalBrowser {
 public:
  CDalServerBrowser();
  ~CDalServerBrowser() override;

  std::vector<std::string> Hosts() override;
  bool OpenSession(const std::string& host, const std::string& user,
                   const std::string& password) override;
  std::vector<std::string> ListDBMSs(const std::string& host) override;
  bool OpenDBMS(const std::string& host, const std::string& dbms, const std::string& user,
                const std::string& password) override;
  std::vector<std::string> ListDatabases(const std::string& host) override;

  // Logs out of every host.
  void CloseSessions();

 private:
  TDALDataSource* Session(const std::string& host) const;

  std::map<std::string, std::unique_ptr<TDALDataSource>> sessions_;
};

}  // namespace velmo
