#pragma once

#include "editor/framework/strings.h"

namespace velmo {

// Texts of the application-file windows.
inline constexpr Str kStrDeleteActions{61310};
inline constexpr Str kStrBranchDestination{61312};
inline constexpr Str kStrUnknownFormat{61319};
inline constexpr Str kStrRunOnlyFile{61323};
inline constexpr Str kStrNoAccess{61335};
inline constexpr Str kStrReloadChanged{61341};
inline constexpr Str kStrBuilderModified{61361};
inline constexpr Str kStrConvertFailed{63721};
inline constexpr Str kStrContainerPrefix{63569};
inline constexpr Str kStrRunOnlyFilterPrefix{63841};
inline constexpr Str kStrAppFileFilter{63840};
inline constexpr Str kStrConvertOld{63722};
// Our own.
inline constexpr Str kStrDamagedFile{65100};
inline constexpr Str kStrSaveFailed{65101};

// Adds the texts above to the string table; safe to call more than once.
void AddAppFileStrings();

}  // namespace velmo
