/*
 * Creates the engine data source for a definition's type, hands it the stored logins, and words
 * the message shown when connecting fails.
 */
#include "editor/datasources/engine_data_source.h"

#include "core/error_table.h"
#include "core/text.h"
#include "data/drivers/dal/dal_data_source.h"
#include "data/drivers/data_source.h"
#include "data/drivers/odbc_data_source.h"
#include "data/drivers/oracle/oci_data_source.h"
#include "editor/common/ds_pref.h"
#include "editor/datasources/datasource_strings.h"
#include "editor/framework/text_codec.h"

namespace velmo {

// Returns null for an unknown type and for Oracle without its client library, so callers must test
// the result. The library check is a method of the source, which is why an Oracle source is built
// first and destroyed if the check fails.
std::unique_ptr<TDataSource> MakeActionDataSource(FourCC type, const std::string& host,
                                                  const std::string& database) {
  if (type == kOdbcSource) {
    return std::make_unique<TODBCDataSource>(nullptr, host.c_str(), database.c_str());
  }
  if (type == kOracleSource) {
    auto oracle = std::make_unique<TOCIDataSource>(nullptr, host.c_str(), database.c_str());
    if (!oracle->IsOCILibraryLoaded()) return nullptr;
    return oracle;
  }
  if (type == kDalSource) {
    return std::make_unique<TDALDataSource>(nullptr, host.c_str(), database.c_str());
  }
  return nullptr;
}

// A DAL source takes two further logins. Mind the argument order: the DBMS name comes first, the
// database name last.
void ApplyDefinitionLogins(TDataSource& source, const CDSPref& definition) {
  source.SetLogin(CText(definition.GetUser().c_str()), CText(definition.GetPassword().c_str()));
  if (auto* dal = dynamic_cast<TDALDataSource*>(&source)) {
    dal->SetDBMSLogin(CText(definition.GetDBMSName().c_str()),
                      CText(definition.GetDBMSUser().c_str()),
                      CText(definition.GetDBMSPassword().c_str()));
    dal->SetDatabaseLogin(CText(definition.GetDatabaseUser().c_str()),
                          CText(definition.GetDatabasePassword().c_str()),
                          CText(definition.GetDatabase().c_str()));
  }
}

// Asks for one error record at most. A null source, a status other than Ok or an empty message
// leaves just the sentence with the name.
QString ConnectFailedMessage(const std::string& name, TDataSource* source) {
  QString text = LoadString(kStrConnectFailed).arg(DecodeText(name));
  if (source == nullptr) return text;
  TErrorRecord record;
  if (source->GetNextError(record) == Status::Ok && record.message.GetCharCount() > 0) {
    text += QStringLiteral("\n\n") + LoadString(kStrDriverSaid) + QLatin1Char('\n') +
            DecodeText(std::string(record.message.GetString()));
  }
  return text;
}

}  // namespace velmo
