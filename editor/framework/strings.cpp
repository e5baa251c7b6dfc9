/*
 * Looks up the program's texts by number in one table shared by the whole process. The table fills
 * itself with the built-in texts when it is first used, and AddStrings extends it with those of
 * other folders. It holds the callers' pointers, not copies, so a text handed to AddStrings must
 * live as long as lookups can happen; string literals do.
 */
#include "editor/framework/strings.h"

#include <cassert>
#include <cstring>
#include <unordered_map>

namespace velmo {
namespace {

// clang-format off
constexpr StringEntry kFrameworkStrings[] = {
    {Str::kAppName, "Velmo Editor"},
    {Str::kReady, "Ready"},
    {Str::kHelpFolder, "help"},
    {Str::kLinksFolder, "links"},
    {Str::kHelpDialogText,
     "If .htm and .html files are associated with a web browser such as Netscape Navigator or "
     "Microsoft Internet Explorer, click OK to launch the help file in your browser.\n\nIf .htm "
     "and .html files are NOT associated with a web browser, you must launch your web browser and "
     "open the file:\n\"%s\"\n\nYou may want to bookmark the help page for future reference."},
    {Str::kConvertOldPreferences,
     "A 2.02 version of the Velmo Editor preferences file has been found. Do you want Velmo "
     "Editor to convert this file to the new format? Click Yes to convert the file; click No to "
     "delete the old preferences file, including all of your HTML snippets."},
    {Str::kAddFileToProject, "Do you want to add this file to the current project?"},
    {Str::kDeleteSelectedRows, "Do you want to delete all of the selected rows?"},
    {Str::kAttributes, "Attributes"},
    {Str::kActions, "Actions"},
    {Str::kToolbar, "Toolbar"},
    {Str::kAllEditorFiles, "All Velmo Editor Files (*.vaf, *.qry)"},
    {Str::kAllEditorFilesPattern, "*.vaf;*.qry"},
    {Str::kCgiPath, "/cgi-bin/vmcgi.exe"},
    {Str::kServerAddress, "http://localhost"},
    {Str::kWordWrapValue, "WordWrap"},
    {Str::kEditorKey, "SOFTWARE\\Nordwick\\Velmo3\\3.0\\Editor"},
    {Str::kProjectExtension, "vep"},
    {Str::kShowHelpDialogValue, "ShowHelpDialog"},
    {Str::kDataSource, "Data Source"},
    {Str::kSqlQuery, "SQL Query"},
    {Str::kConnecting, "Connecting..."},
    {Str::kUnableToDisplayHelp, "Unable to display help. "},
    {Str::kUnableToDisplayLink, "Unable to display web link."},
    {Str::kProperties, "Properties"},
    {Str::kProjectTab, "Project"},
    {Str::kDataSourcesTab, "Data Sources"},
    {Str::kSnippetsTab, "Snippets"},
    {Str::kAllowDocking, "Allow Docking"},
    {Str::kHide, "Hide"},
    {Str::kWorkspace, "Workspace"},
    {Str::kUnhandledException, "Unhandled Exception"},
    {Str::kExitEditor, "Exit Velmo Editor"},
    {Str::kCrashExplanation,
     "Velmo Editor has met an unexpected error from which it cannot recover. Please copy the "
     "information below and send it to %1."},
    {Str::kSupportAddress, "support@nordwick.example"},
    {Str::kSaveChanges, "Save changes to %1?"},
    {Str::kPropertiesPlaceholder, "Nothing selected"},
    {Str::kAllFiles, "All Files (*)"},
};
// clang-format on

std::unordered_map<int, const char*>& Table() {
  // Built at the first call, so an AddStrings that runs during static initialisation of another
  // source file still finds the built-in texts already in place, and an added text cannot take one
  // of their ids.
  static std::unordered_map<int, const char*> table = [] {
    std::unordered_map<int, const char*> initial;
    for (const StringEntry& entry : kFrameworkStrings) {
      initial.emplace(static_cast<int>(entry.id), entry.text);
    }
    return initial;
  }();
  return table;
}

}  // namespace

// Converts the UTF-8 text to a new QString at each call. Placeholders come back unfilled:
// kSaveChanges returns "Save changes to %1?", and the caller puts in the name.
QString LoadString(Str id) {
  auto found = Table().find(static_cast<int>(id));
  return found == Table().end() ? QString() : QString::fromUtf8(found->second);
}

void AddStrings(std::span<const StringEntry> entries) {
  for (const StringEntry& entry : entries) {
    // When the id is taken, emplace changes nothing and found points to the earlier entry. Adding
    // "Ready" again under kReady therefore passes the check, while a different text there stops a
    // debug build; with NDEBUG the check is gone and the earlier text stays. The comparison is by
    // content because equal literals may have different addresses.
    auto [found, added] = Table().emplace(static_cast<int>(entry.id), entry.text);
    // Two folders may add the same text under one id; two texts under one id would show one of
    // them where the other is meant.
    assert(added || std::strcmp(found->second, entry.text) == 0);
    (void)added;
    (void)found;
  }
}

}  // namespace velmo
