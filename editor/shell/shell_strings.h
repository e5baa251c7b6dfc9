#pragma once

#include "editor/framework/strings.h"

namespace velmo {
namespace shell {

// The shell's texts in the string table (its own numbers above the product's range start at
// 65200).
inline constexpr Str kAboutTitle{65200};
inline constexpr Str kConvertQuestion{65201};
inline constexpr Str kApplyToAll{65202};
inline constexpr Str kHelpInfoTitle{65203};
inline constexpr Str kDontShowAgain{65204};
inline constexpr Str kOpenTitle{65205};
inline constexpr Str kAllFiles{65206};
inline constexpr Str kPageMissing{65207};
inline constexpr Str kNoProgramForPage{65208};
inline constexpr Str kLinkWithoutUrl{65209};
inline constexpr Str kLinkNotWeb{65210};
inline constexpr Str kPreferencesTitle{65211};
inline constexpr Str kInsertMetaTagTitle{65212};
inline constexpr Str kNoProperties{65213};
inline constexpr Str kVersion{65214};
inline constexpr Str kPreferencesNotSaved{65215};

}  // namespace shell

// A text of the string table, the shell's own ones included.
QString ShellString(Str id);

}  // namespace velmo
