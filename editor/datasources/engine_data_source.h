#pragma once

#include <QString>
#include <memory>
#include <string>

#include "core/four_cc.h"
#include "core/status.h"

namespace velmo {

class CDSPref;
class TDataSource;

// What every part of the data-source management that connects shares: the engine's data source
// of a definition, its logins and the message of a failed connection. The type managers, the
// catalog's connection, the dialogs and the SQL Query window all stand on it, and it on none of
// them.

// Answers beyond the error table's: nothing to work on (or cancelled), and an installer or store
// that refused the change.
inline constexpr Status kNothingToDo = static_cast<Status>(-1);
inline constexpr Status kInstallerFailed = static_cast<Status>(-3);

// The engine's data source of a type, without a request: null for a type without a driver, and
// for Oracle while its client library cannot be loaded.
std::unique_ptr<TDataSource> MakeActionDataSource(FourCC type, const std::string& host,
                                                  const std::string& database);
// Hands the definition's logins to its data source: the user and password, and for a DAL source
// its DBMS and database logins too.
void ApplyDefinitionLogins(TDataSource& source, const CDSPref& definition);

// "Couldn't connect to the data source ..." for the name, followed by the reason the data source
// gave (its first error), so that a wrong password, a stopped server and a missing driver can be
// told apart.
QString ConnectFailedMessage(const std::string& name, TDataSource* source);

}  // namespace velmo
