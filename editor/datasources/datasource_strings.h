#pragma once

#include "editor/framework/strings.h"

namespace velmo {

// Texts of the data-source windows and dialogs. "%1" stands where the product's texts had "%s".
inline constexpr Str kStrConnectFailed{61311};
inline constexpr Str kStrOracleClientMissing{61344};
inline constexpr Str kStrDalConnectFailed{61350};
inline constexpr Str kStrDalOpenDbmsFailed{61351};
inline constexpr Str kStrUntitled{63458};
inline constexpr Str kStrBlank{63740};
inline constexpr Str kStrAll{63750};
inline constexpr Str kStrUntitledDataSource{63779};
inline constexpr Str kStrCommitting{63954};
inline constexpr Str kStrFailed{63956};
inline constexpr Str kStrConnected{63957};
inline constexpr Str kStrDisconnecting{63958};
inline constexpr Str kStrDisconnected{63959};
inline constexpr Str kStrExecuting{63960};
inline constexpr Str kStrRollingBack{63961};
inline constexpr Str kStrSuccess{63962};
inline constexpr Str kStrCommitLog{64008};
inline constexpr Str kStrRollbackLog{64009};
inline constexpr Str kStrGeneratedBy{64010};
inline constexpr Str kStrQueryLog{64011};
inline constexpr Str kStrColumnError{64012};
inline constexpr Str kStrUnknownError{64013};
inline constexpr Str kStrErrorTextMissing{64014};
inline constexpr Str kStrErrorPrefix{64015};
inline constexpr Str kStrSelect{64016};
// Our own.
inline constexpr Str kStrSettingsNotWritten{65200};
inline constexpr Str kStrOdbcDataSourceTitle{65201};
inline constexpr Str kStrOdbcNameTaken{65202};
inline constexpr Str kStrOperationFailed{65203};
inline constexpr Str kStrNoErrorRecord{65204};
inline constexpr Str kStrCommitFailed{65205};
inline constexpr Str kStrRollbackFailed{65206};

// Adds the texts above to the string table; safe to call more than once.
void AddDataSourceStrings();

}  // namespace velmo
