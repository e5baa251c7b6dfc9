#include "editor/shell/shell_strings.h"

namespace velmo {
namespace {

// clang-format off
constexpr StringEntry kShellStrings[] = {
    {shell::kAboutTitle, "About Velmo Editor"},
    {shell::kConvertQuestion,
     "This is a Velmo 2.x query document. Do you want Velmo Editor to create a new 3.0 "
     "application file with the same functionality?"},
    {shell::kApplyToAll, "Apply to all"},
    {shell::kHelpInfoTitle, "Velmo Editor Help"},
    {shell::kDontShowAgain, "Don't show me this dialog again."},
    {shell::kOpenTitle, "Open"},
    {shell::kAllFiles, "All Files (*)"},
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
};
// clang-format on

}  // namespace

QString ShellString(Str id) {
  static const bool added = [] {
    AddStrings(kShellStrings);
    return true;
  }();
  (void)added;
  return LoadString(id);
}

}  // namespace velmo
