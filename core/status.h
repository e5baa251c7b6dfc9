#pragma once

#include <cstdint>

namespace velmo {

// The outcome of an operation: 0 for success, a negative number for a failure. The numbers of the
// built-in error table (error_table.h) are the system's own errors; files and peers store them, so
// a name's value never changes. Callers use the names, never the numbers.
enum class [[nodiscard]] Status : int16_t{
    Ok = 0,

    // General.
    NoMemory = -1,
    NotFound = -2,
    BadAppFile = -3,
    ConnectFailed = -4,
    BadFileVersion = -5,
    NoSectionFile = -6,  // a section reader was given no file; not in the error table
    InvalidValue = -8,
    InvalidVariableKey = -9,
    InvalidVariableName = -10,
    InvalidArrayName = -11,
    InvalidRowsLoop = -12,
    ScriptRuntimeFailed = -13,
    InvalidScriptScope = -14,
    ScriptTimeout = -15,
    TransactionAlreadyOpen = -16,
    NoOpenTransaction = -17,
    ExpressionError = -18,
    TooManyRequests = -19,
    TagNestingTooDeep = -20,

    // Data sources.
    DataSourceError = -101,
    NoConnection = -102,
    AlreadyConnected = -103,
    NoData = -104,
    InvalidColumnNumber = -105,
    TooManySessions = -106,
    DatabaseOpenFailed = -107,
    DataSourceNotFound = -110,
    NeedsDataSourceTag = -111,
    DataSourceTimeout = -112,
    ConnectionLost = -113,
    ConfigWriteFailed = -116,
    NeedsDataSource = -117,

    // Gateways.
    GatewayConnectFailed = -201,
    NoGateways = -202,
    GatewayExists = -203,
    GatewayRemoveFailed = -204,
    DataSourceExists = -205,
    NoDataSources = -206,

    // Files and mail.
    FileNotFound = -301,
    FilePermission = -302,
    FileOpenFailed = -303,
    FileLockFailed = -304,
    FileExists = -305,
    NoFileName = -306,
    SmtpConnectFailed = -321,
    MailNoFrom = -322,
    MailNotAscii = -323,
    SmtpCommunication = -324,
    MailNoDestination = -325,
    FeatureDisabled = -401,

    // Branches and structure.
    BranchNotTopLevel = -501,
    BranchTooDeep = -502,
    CorruptFileStructure = -503,
    BranchFileNotFound = -504,
    BranchActionNotFound = -505,
    TooManyActions = -506,
    CorruptStructure = -510,
    NoChildAllowed = -511,
    MalformedAction = -512,
    BadBranchTarget = -513,
    BreakOutsideLoop = -514,
    ElseWithoutIf = -515,
    NullNode = -520,
    EmptyNode = -521,
    ContainerExpected = -522,

    // Variables and arrays.
    SystemScopeConfigOnly = -601,
    NoDomainScope = -602,
    SubscriptOutOfRange = -603,
    BadArrayString = -604,
    SubscriptOnScalar = -605,
    WrongConfigPassword = -606,
    ConfigPasswordHidden = -607,
    PurgeSystemScope = -608,
    ConfigInCookieScope = -609,
    ArraySectionMismatch = -610,
    ArrayDimensionsNeeded = -611,
    ArrayInitMismatch = -612,
    ArrayDelimitersNotUnique = -613,
    ArrayExpected = -614,
    ArrayColumnsDiffer = -615,
    PushScalarIntoColumns = -616,
    PushOneRow = -617,
};

// The error-table number of a status, as error records and logs carry it.
constexpr int ErrorNumber(Status status) { return static_cast<int>(status); }

}  // namespace velmo
