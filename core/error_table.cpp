#include "core/error_table.h"

#include <array>

#include "core/engine_log.h"

namespace velmo {
namespace {

constexpr ErrorClass kInternal = ErrorClass::Internal;
constexpr ErrorClass kScript = ErrorClass::JavaScript;
constexpr const char* kNoDetail = " ";

struct Row {
  Status status;
  ErrorClass errorClass;
  const char* message;
  const char* detail = kNoDetail;
};

// clang-format off
constexpr std::array kRows{
  Row{Status::NoMemory, kInternal, "There was not enough memory to complete the requested operation."},
  Row{Status::NotFound, kInternal, "The specified object was not found."},
  Row{Status::BadAppFile, kInternal, "The application file was either missing or invalid."},
  Row{Status::ConnectFailed, kInternal, "Unable to connect to the specified data source.",
      "Verify that data source is properly configured and that database server is online."},
  Row{Status::BadFileVersion, kInternal, "Bad application file format version"},
  Row{Status::InvalidValue, kInternal, "Invalid value specified. Previous value has been used."},
  Row{Status::InvalidVariableKey, kInternal, "Invalid or empty variable key."},
  Row{Status::InvalidVariableName, kInternal, "Invalid or empty variable name."},
  Row{Status::InvalidArrayName, kInternal, "Invalid or empty array name."},
  Row{Status::InvalidRowsLoop, kInternal, "Missing or invalid rows loop."},
  Row{Status::ScriptRuntimeFailed, kScript, "Cannot initialize the JavaScript runtime."},
  Row{Status::InvalidScriptScope, kScript, "Invalid scope for this script."},
  Row{Status::ScriptTimeout, kScript, "Script execution timeout."},
  Row{Status::TransactionAlreadyOpen, kInternal,
      "Begin Transaction encountered while existing transaction still open."},
  Row{Status::NoOpenTransaction, kInternal, "End Transaction encountered with no open transaction."},
  Row{Status::ExpressionError, kInternal, "Error during expression evaluation."},
  Row{Status::TooManyRequests, kInternal,
      "The maximum number of concurrent requests has been exceeded."},
  Row{Status::TagNestingTooDeep, kInternal, "The application file tag nesting exceeded limit."},
  Row{Status::DataSourceError, kInternal, "General error during data source operation."},
  Row{Status::NoConnection, kInternal, "No data source connection exists."},
  Row{Status::AlreadyConnected, kInternal, "Connection to data source already exists."},
  Row{Status::NoData, kInternal, "No data found."},
  Row{Status::InvalidColumnNumber, kInternal, "Invalid column number specified.",
      "Column number not in range of selected columns."},
  Row{Status::TooManySessions, kInternal, "Too many sessions for this server.",
      "Please try again later."},
  Row{Status::DatabaseOpenFailed, kInternal, "Could not open specified database.",
      "Verify database name and ensure proper access privileges."},
  Row{Status::DataSourceNotFound, kInternal, "The specified data source cannot be found."},
  Row{Status::NeedsDataSourceTag, kInternal, "Invalid meta tag for this action.",
      "A data source is needed here."},
  Row{Status::DataSourceTimeout, kInternal, "Data source timed out.",
      "The data source operation took too long to execute. Try adjusting the server timeout "
      "parameter."},
  Row{Status::ConnectionLost, kInternal, "Unable to communicate with the specified data source.",
      "The existing connection was lost.  Please try again."},
  Row{Status::ConfigWriteFailed, kInternal, "Could not write to configuration file.",
      "Check the file permissions."},
  Row{Status::NeedsDataSource, kInternal, "This action requires a data source."},
  Row{Status::GatewayConnectFailed, kInternal, "Failed to connect to gateway."},
  Row{Status::NoGateways, kInternal, "There are no gateways currently defined."},
  Row{Status::GatewayExists, kInternal, "A gateway with that name already exists."},
  Row{Status::GatewayRemoveFailed, kInternal, "Failed to remove gateway."},
  Row{Status::DataSourceExists, kInternal, "A data source with that name already exists."},
  Row{Status::NoDataSources, kInternal, "There are no data sources currently defined."},
  Row{Status::FileNotFound, kInternal, "The specified file or directory does not exist."},
  Row{Status::FilePermission, kInternal,
      "A permissions error occurred while trying to access the specified file."},
  Row{Status::FileOpenFailed, kInternal, "Can not open the specified file."},
  Row{Status::FileLockFailed, kInternal, "Unable to obtain a write lock on the file"},
  Row{Status::FileExists, kInternal, "The specified file already exists."},
  Row{Status::NoFileName, kInternal, "No file name is specified."},
  Row{Status::SmtpConnectFailed, kInternal, "Unable to connect to the specified SMTP sever."},
  Row{Status::MailNoFrom, kInternal, "Mail messages must have a From address."},
  Row{Status::MailNotAscii, kInternal,
      "Velmo supports only US-ASCII (7-bit) characters in message content."},
  Row{Status::SmtpCommunication, kInternal,
      "Connected to SMTP server, but a communication error occurred."},
  Row{Status::MailNoDestination, kInternal, "Mail messages must have a destination address."},
  Row{Status::FeatureDisabled, kInternal, "This feature has been disabled by the administrator."},
  Row{Status::BranchNotTopLevel, kInternal,
      "Only a branch to a top-level action is allowed when branching to different file."},
  Row{Status::BranchTooDeep, kInternal,
      "The number of nested returning Branch actions exceeds the limit.",
      "Check for an endless loop, or increase the returnDepth configuration variable value."},
  Row{Status::CorruptFileStructure, kInternal,
      "The file was not loaded because it has a corrupt structure."},
  Row{Status::BranchFileNotFound, kInternal,
      "The application file specified in this Branch action cannot be found."},
  Row{Status::BranchActionNotFound, kInternal,
      "The Branch destination action cannot be found in the specified application file."},
  Row{Status::TooManyActions, kInternal, "The number of actions executed so far exceeds the limit.",
      "Check for an endless loop, or increase the maxActions configuration variable value."},
  Row{Status::CorruptStructure, kInternal, "The structure of the application file is corrupt."},
  Row{Status::NoChildAllowed, kInternal, "This action may not have a child."},
  Row{Status::MalformedAction, kInternal, "This action has a malformed structure."},
  Row{Status::BadBranchTarget, kInternal,
      "The branch destination cannot be found or is at an invalid level."},
  Row{Status::BreakOutsideLoop, kInternal,
      "The Break action is valid only within For and While Loop actions and in groups."},
  Row{Status::ElseWithoutIf, kInternal,
      "The Elseif/Else action is valid only when preceeded by If action."},
  Row{Status::NullNode, kInternal, "A NULL node was encountered"},
  Row{Status::EmptyNode, kInternal, "An empty node was encountered."},
  Row{Status::ContainerExpected, kInternal, "A container-type node expected, but not found."},
  Row{Status::SystemScopeConfigOnly, kInternal, "System scope is for configuration variables only.",
      "Try using Domain scope instead."},
  Row{Status::NoDomainScope, kInternal, "The Domain scope is not defined.",
      "Set the value of domainScopeKey."},
  Row{Status::SubscriptOutOfRange, kInternal,
      "The array subscript is not within the range for the defined array."},
  Row{Status::BadArrayString, kInternal, "The string used to construct the array is invalid.",
      "Check the delimiters, and make sure the dimensions match."},
  Row{Status::SubscriptOnScalar, kInternal,
      "You cannot apply array subscript operations on scalar variables."},
  Row{Status::WrongConfigPassword, kInternal,
      "You do not have the correct password to set system variables."},
  Row{Status::ConfigPasswordHidden, kInternal,
      "You cannot get the value of the configuration password."},
  Row{Status::PurgeSystemScope, kInternal, "You cannot purge the contents of the system scope."},
  Row{Status::ConfigInCookieScope, kInternal,
      "You may not set configuration variables in the cookie scope.",
      "Try using the user or local scope instead."},
  Row{Status::ArraySectionMismatch, kInternal,
      "Destination's dimensions do not match source's for array section assignment."},
  Row{Status::ArrayDimensionsNeeded, kInternal,
      "Row and column dimensions within the @ARRAY tag must be greater than 0 if there is no "
      "initialization string."},
  Row{Status::ArrayInitMismatch, kInternal,
      "The initialization string does not match the specified row and column dimensions, or the "
      "row and column dimensions are inconsistent within the initialization string."},
  Row{Status::ArrayDelimitersNotUnique, kInternal,
      "The row and column delimiters must be fully unique if the array dimensions are not "
      "specified."},
  Row{Status::ArrayExpected, kInternal, "An array was expected as a parameter."},
  Row{Status::ArrayColumnsDiffer, kInternal,
      "Parameter arrays must have the same number of columns."},
  Row{Status::PushScalarIntoColumns, kInternal,
      "A scalar cannot be pushed into an array with multiple columns"},
  Row{Status::PushOneRow, kInternal, "You may only push one row at a time."},
};
// clang-format on
static_assert(kRows.size() == 81);

constexpr auto kTable = [] {
  std::array<ErrorTableEntry, kRows.size()> table{};
  for (size_t i = 0; i < kRows.size(); ++i) {
    const Row& row = kRows[i];
    table[i] = {ErrorNumber(row.status), 0, row.errorClass, 0, row.message, row.detail};
  }
  return table;
}();

}  // namespace

const ErrorTableEntry* FindErrorTableEntry(int number) {
  for (const ErrorTableEntry& entry : kTable) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}

bool GetErrorTableEntry(int number, int* reserved1, int* errorClass, int* reserved2,
                        const char** message, const char** detail) {
  const ErrorTableEntry* entry = FindErrorTableEntry(number);
  if (entry == nullptr) {
    LogLine("RESOURCE", "Failed to get string resource errNum = %d", number);
    return false;
  }
  if (reserved1 != nullptr) *reserved1 = entry->reserved1;
  if (errorClass != nullptr) *errorClass = static_cast<int>(entry->errorClass);
  if (reserved2 != nullptr) *reserved2 = entry->reserved2;
  if (message != nullptr) *message = entry->message;
  if (detail != nullptr) *detail = entry->detail;
  return true;
}

void FillErrorRecord(int errorNumber, TErrorRecord& out) {
  out.number = errorNumber;
  out.subCode = 0;
  if (const ErrorTableEntry* entry = FindErrorTableEntry(errorNumber)) {
    out.errorClass = entry->errorClass;
    out.SetMessage(entry->message);
    out.SetDetail(entry->detail);
  } else {
    out.errorClass = ErrorClass::Internal;
    out.SetMessage("Unknown error");
    out.SetDetail("Error text missing");
  }
}

}  // namespace velmo
