/*
 * Names the texts of the application-file windows by number, so that code refers to a constant
 * while the words themselves stay in AddAppFileStrings.
 */
#pragma once

#include "editor/framework/strings.h"

namespace velmo {

// Texts of the application-file windows.
inline constexpr Str kStrDeleteActions{61310};
// %1 is the action to delete, %2 the branch action that leads to it.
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
// One title for four kinds of text: the search, list, detail and form headers.
inline constexpr Str kStrHeaderHtml{63640};
inline constexpr Str kStrFooterHtml{63641};
inline constexpr Str kStrNewRecordResponse{63642};
inline constexpr Str kStrNoResultsHtml{63643};
inline constexpr Str kStrDeleteResponseHtml{63644};
inline constexpr Str kStrUpdateResponseHtml{63645};
inline constexpr Str kStrResultsHtml{63646};
inline constexpr Str kStrErrorHtml{63647};
// %1 is the snippet's name, filled in by CHTMLWindow::Title.
inline constexpr Str kStrSnippetTitle{63706};
inline constexpr Str kStrColumnAction{64068};
inline constexpr Str kStrColumnAttributes{64069};
inline constexpr Str kStrColumnDataSource{64070};
inline constexpr Str kStrColumnComments{64071};
inline constexpr Str kStrUntitled{63458};
// Our own.
inline constexpr Str kStrDamagedFile{65100};
// %1 is the file, %2 the reason for the failure.
inline constexpr Str kStrSaveFailed{65101};
inline constexpr Str kStrNoEditor{65102};

// Adds the texts above to the string table; safe to call more than once.
void AddAppFileStrings();

}  // namespace velmo
