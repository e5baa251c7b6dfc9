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
inline constexpr Str kStrLoadingTables{61309};
inline constexpr Str kStrOracleClientNotLoaded{61342};
inline constexpr Str kStrToolNotAllowed{61355};
inline constexpr Str kStrOnlySourceActions{61356};
inline constexpr Str kStrNone{63519};
inline constexpr Str kStrRemoveDataSource{63680};
inline constexpr Str kStrMaxMatchesTip{63950};
inline constexpr Str kStrMaxMatches{63952};
inline constexpr Str kStrTotalRows{63963};
inline constexpr Str kStrCurrentRow{63964};
inline constexpr Str kStrColumnProperties{64033};
inline constexpr Str kStrTableProperties{64040};
inline constexpr Str kStrDataSourceProperties{64041};
// Our own (65500 on).
inline constexpr Str kStrDriverSaid{65507};
inline constexpr Str kStrDataSourceSelection{65508};
inline constexpr Str kStrSettingsNotWritten{65500};
inline constexpr Str kStrOdbcDataSourceTitle{65501};
inline constexpr Str kStrOdbcNameTaken{65502};
inline constexpr Str kStrOperationFailed{65503};
inline constexpr Str kStrNoErrorRecord{65504};
inline constexpr Str kStrCommitFailed{65505};
inline constexpr Str kStrRollbackFailed{65506};

// Adds the texts above to the string table; safe to call more than once.
void AddDataSourceStrings();

}  // namespace velmo
