#pragma once

#include <QString>
#include <span>

namespace velmo {

// Texts of the string table by their ids. Other folders name their own ids the same way
// (constexpr Str kMine{61311};) and add their table with AddStrings at start-up.
enum class Str : int {
  kAppName = 100,
  kReady = 57345,
  kHelpFolder = 2128,
  kLinksFolder = 2129,
  kHelpDialogText = 2102,
  kConvertOldPreferences = 61348,
  kAddFileToProject = 61358,
  kDeleteSelectedRows = 63541,
  kAttributes = 63650,
  kActions = 63651,
  kToolbar = 63672,
  kAllEditorFiles = 63716,
  kAllEditorFilesPattern = 63720,
  kCgiPath = 63786,
  kServerAddress = 63788,
  kWordWrapValue = 63818,
  kEditorKey = 63820,
  kProjectExtension = 63847,
  kShowHelpDialogValue = 63869,
  kDataSource = 63940,
  kSqlQuery = 63953,
  kConnecting = 63955,
  kUnableToDisplayHelp = 64017,
  kUnableToDisplayLink = 64018,
  kProperties = 64031,
  kProjectTab = 64036,
  kDataSourcesTab = 64037,
  kSnippetsTab = 64038,
  kAllowDocking = 45097,
  kHide = 45098,
  // Texts of our own, numbered above the product's range.
  kWorkspace = 65000,
  kUnhandledException = 65001,
  kExitEditor = 65002,
  kCrashExplanation = 65003,
  kSupportAddress = 65004,
  kSaveChanges = 65005,
  kPropertiesPlaceholder = 65006,
  kAllFiles = 65007,  // the file choosers' last filter
};

struct StringEntry {
  Str id;
  const char* text;  // UTF-8
};

// The text of an id; empty for an id that no table holds.
QString LoadString(Str id);

// Adds a folder's table. Folders may repeat a text under the same id, never give one id two
// texts (debug builds stop there); an id already known keeps its text.
void AddStrings(std::span<const StringEntry> entries);

}  // namespace velmo
