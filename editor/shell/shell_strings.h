/*
 * Names the numbers under which the shell's texts stand in the string table, and declares the
 * function that fetches them. Each constant has its English row in kShellStrings, and both sides
 * must change together. Fetching through ShellString makes sure those rows have been added before
 * the lookup.
 */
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
inline constexpr Str kPageMissing{65207};
inline constexpr Str kNoProgramForPage{65208};
inline constexpr Str kLinkWithoutUrl{65209};
inline constexpr Str kLinkNotWeb{65210};
inline constexpr Str kPreferencesTitle{65211};
inline constexpr Str kInsertMetaTagTitle{65212};
inline constexpr Str kNoProperties{65213};
inline constexpr Str kVersion{65214};
inline constexpr Str kPreferencesNotSaved{65215};
inline constexpr Str kProjectOpenFailed{65216};
// The text takes the project file's path as %1, while kProjectOpenFailed also takes a reason as
// %2.
inline constexpr Str kProjectWriteFailed{65217};
inline constexpr Str kPropertiesWriteFailed{65218};
inline constexpr Str kSnippetNameRefused{65219};
inline constexpr Str kSnippetSaveFailed{65220};
inline constexpr Str kSnippetRenameFailed{65221};
inline constexpr Str kFolderIntoItself{65222};
inline constexpr Str kStartFileMissing{65223};
// The numbers need not be contiguous, only distinct: 65206 and 65224 to 65239 have no name here.
inline constexpr Str kProjectCreateFailed{65240};

// The product's own texts of projects, snippets and text conversion.
inline constexpr Str kFileExistsInProject{61353};
inline constexpr Str kCloseOpenedFiles{61357};
inline constexpr Str kSaveModifiedProject{61359};
inline constexpr Str kRemoveSelectedFiles{61360};
inline constexpr Str kFinishedSearching{61362};
inline constexpr Str kReplacedAll{61363};
inline constexpr Str kReplaceAllQuestion{61364};
// Filter texts follow the form Qt's file dialogs parse: a description, then the patterns in
// parentheses, separated by spaces when there are several, as in kConvertTextFilter.
inline constexpr Str kApplicationFilesFilter{63840};
inline constexpr Str kProjectFilter{63846};
inline constexpr Str kFilePropertiesTitle{64034};
inline constexpr Str kRemoveMissingFile{64049};
inline constexpr Str kOpenProjectTitle{64065};
inline constexpr Str kCreateProjectTitle{64066};
inline constexpr Str kAddFilesTitle{64067};
// In the menu texts an ampersand marks the shortcut letter, so "A&dd Files to Project..." answers
// to D.
inline constexpr Str kMenuOpen{64072};
inline constexpr Str kMenuAddFiles{64073};
inline constexpr Str kMenuRemoveFile{64074};
inline constexpr Str kMenuProperties{2050};
inline constexpr Str kConvertTextTitle{64100};
inline constexpr Str kConvertTextFilter{64101};
inline constexpr Str kConvertBackupExists{64103};
inline constexpr Str kConvertUnknownError{64104};
// Here %1 is a count of converted files, not a file name as in the neighbouring failure texts.
inline constexpr Str kConvertDone{64105};
inline constexpr Str kConvertNoMemory{64106};
inline constexpr Str kConvertOpenSource{64107};
inline constexpr Str kConvertFailed{64108};
inline constexpr Str kConvertOpenDestination{64109};

}  // namespace shell

// A text of the string table, the shell's own ones included.
QString ShellString(Str id);

}  // namespace velmo
