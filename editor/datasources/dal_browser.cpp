/*
 * Keeps one logged-in driver session per DAL host and answers the lists of DBMSs and databases
 * from it. OpenSession puts a data source into the map only after its login succeeded; the later
 * calls look it up by host and answer empty or false when there is none. Listing the hosts needs
 * no session and uses a data source that lives for that call.
 */
#include "editor/datasources/dal_browser.h"

#include "data/drivers/dal/dal_data_source.h"

namespace velmo {
namespace {

std::vector<std::string> Texts(const CDynamicArray<CText255>& list) {
  std::vector<std::string> texts;
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    CText255 text;
    // An entry the list does not hand out is skipped, so the result can be shorter than GetCount.
    if (list.GetAt(i, text) >= 0) texts.emplace_back(text.GetString());
  }
  return texts;
}

}  // namespace

// Defined here, where TDALDataSource is complete, because the map's unique_ptr must be able to
// delete it.
CDalServerBrowser::CDalServerBrowser() = default;
CDalServerBrowser::~CDalServerBrowser() = default;

void CDalServerBrowser::CloseSessions() { sessions_.clear(); }

TDALDataSource* CDalServerBrowser::Session(const std::string& host) const {
  auto found = sessions_.find(host);
  return found == sessions_.end() ? nullptr : found->second.get();
}

std::vector<std::string> CDalServerBrowser::Hosts() {
  TDALDataSource lister(nullptr, "", "");
  return Texts(lister.GetHostList());
}

bool CDalServerBrowser::OpenSession(const std::string& host, const std::string& user,
                                    const std::string& password) {
  auto source = std::make_unique<TDALDataSource>(nullptr, host.c_str(), "");
  source->SetLogin(CText(user.c_str()), CText(password.c_str()));
  if (source->OpenSession() != Status::Ok) return false;
  // A new login replaces and destroys the host's earlier session; a failed one returned above and
  // left it in place.
  sessions_[host] = std::move(source);
  return true;
}

std::vector<std::string> CDalServerBrowser::ListDBMSs(const std::string& host) {
  TDALDataSource* source = Session(host);
  if (source == nullptr) return {};
  CDBMSListArray list;
  (void)source->ListDBMSs(list);
  return Texts(list);
}

bool CDalServerBrowser::OpenDBMS(const std::string& host, const std::string& dbms,
                                 const std::string& user, const std::string& password) {
  TDALDataSource* source = Session(host);
  return source != nullptr && source->OpenDBMS(CText(dbms.c_str()), CText(user.c_str()),
                                               CText(password.c_str())) == Status::Ok;
}

std::vector<std::string> CDalServerBrowser::ListDatabases(const std::string& host) {
  TDALDataSource* source = Session(host);
  if (source == nullptr) return {};
  CDBListArray list;
  (void)source->ListDatabases(list);
  return Texts(list);
}

}  // namespace velmo
