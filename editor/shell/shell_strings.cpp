/*
 * Holds the English texts of the editor's shell as rows of number and text, and hands them out by
 * number. The rows join the shared string table on the first ShellString call, so callers of that
 * function need no set-up step, while a direct LoadString can count on these rows only after such
 * a call. Markers such as %1 come back unfilled, for the caller to replace. A new text needs both
 * a constant in the header and a row here.
 */
#include "editor/shell/shell_strings.h"

namespace velmo {
namespace {

// clang-format off
constexpr StringEntry kShellStrings[] = {
    {shell::kAboutTitle, "About Velmo Editor"},
    {shell::kFinishedSearching, "Finished searching for \"%1\"."},
    {shell::kReplacedAll, "Replaced all occurrences."},
    {shell::kReplaceAllQuestion,
     "Are you sure you want to replace all occurrences of '%1' with '%2'?"},
    {shell::kConvertQuestion,
     "This is a Velmo 2.x query document. Do you want Velmo Editor to create a new 3.0 "
     "application file with the same functionality?"},
    {shell::kApplyToAll, "Apply to all"},
    {shell::kHelpInfoTitle, "Velmo Editor Help"},
    {shell::kDontShowAgain, "Don't show me this dialog again."},
    {shell::kOpenTitle, "Open"},
    {shell::kPageMissing, "The help page \"%1\" is not installed."},
    {shell::kNoProgramForPage, "No program is set up to show \"%1\"."},
    {shell::kLinkWithoutUrl, "The shortcut \"%1\" names no web address."},
    {shell::kLinkNotWeb, "Only web addresses (http and https) are opened: \"%1\"."},
    {shell::kPreferencesTitle, "Preferences"},
    {shell::kInsertMetaTagTitle, "Insert Meta Tag"},
    {shell::kNoProperties, "No properties available."},
    {shell::kVersion, "Version %1"},
    {shell::kPreferencesNotSaved,
     "The preferences could not be saved. Check that the profile folder can be written."},
    {shell::kProjectOpenFailed, "The project file %1 could not be opened: %2"},
    {shell::kProjectWriteFailed, "The project file %1 could not be written. The project stays open."},
    {shell::kProjectCreateFailed, "The project file %1 could not be created."},
    {shell::kPropertiesWriteFailed, "The properties of %1 could not be written to the file."},
    {shell::kSnippetNameRefused,
     "A name may not hold \"/\" or \"\\\" and may not be \".\" or \"..\"."},
    {shell::kSnippetSaveFailed, "The snippet could not be written to %1."},
    {shell::kSnippetRenameFailed, "The snippet could not be renamed to %1."},
    {shell::kFolderIntoItself, "A folder cannot be moved or copied into itself."},
    {shell::kStartFileMissing, "The file %1, named on the command line, does not exist."},
    {shell::kFileExistsInProject, "A file with this name already exists in the project."},
    {shell::kCloseOpenedFiles,
     "Do you want to close all opened files when the current project is closed?"},
    {shell::kSaveModifiedProject, "Do you want to save the modified project?"},
    {shell::kRemoveSelectedFiles,
     "Are you sure you want to remove the selected file(s) from the project?"},
    {shell::kApplicationFilesFilter, "Velmo Application Files (*.vaf)"},
    {shell::kProjectFilter, "Velmo Editor Projects (*.vep)"},
    {shell::kFilePropertiesTitle, "Application File Properties"},
    {shell::kRemoveMissingFile,
     "The file, %1, does not exist or is \"Run-Only\". Do you want to remove it from the "
     "project?"},
    {shell::kOpenProjectTitle, "Open a Project File"},
    {shell::kCreateProjectTitle, "Create a Project File"},
    {shell::kAddFilesTitle, "Add Files into Project"},
    {shell::kMenuOpen, "&Open"},
    {shell::kMenuAddFiles, "A&dd Files to Project..."},
    {shell::kMenuRemoveFile, "&Remove File From Project"},
    {shell::kMenuProperties, "P&roperties"},
    {shell::kConvertTextTitle, "Convert Text File"},
    {shell::kConvertTextFilter, "HTML and Text Files (*.html *.htm *.htx *.txt)"},
    {shell::kConvertBackupExists,
     "A file called %1 already exists. The conversion cannot continue."},
    {shell::kConvertUnknownError, "An unknown error occurred during conversion."},
    {shell::kConvertDone,
     "%1 text file(s) converted to Velmo 3 meta tag syntax. The original files have been renamed "
     "to *.old."},
    {shell::kConvertNoMemory, "Not enough memory to read in source text file %1."},
    {shell::kConvertOpenSource, "Unable to open source text file %1."},
    {shell::kConvertFailed, "Error converting source text file %1."},
    {shell::kConvertOpenDestination, "Unable to open destination text file %1."},
};
// clang-format on

}  // namespace

// The lookup goes to the shared table, so numbers from outside the rows above are passed on just
// the same. CPropertyDlgPage, for example, asks for shell::kNoProperties, number 65213, to label
// the empty Properties bar.
QString ShellString(Str id) {
  // A local static is initialised once, on the first pass, and C++ makes other threads wait until
  // that is done. Later calls skip the lambda, so the rows are added a single time however often
  // texts are fetched.
  static const bool added = [] {
    AddStrings(kShellStrings);
    // The value itself means nothing; the static needs an initialiser, and that is what ties
    // AddStrings to the first call.
    return true;
  }();
  (void)added;
  // This has to follow the static above, since on the first call the rows are not in the table
  // until the lambda has run.
  return LoadString(id);
}

}  // namespace velmo
