/*
 * Gives commands one integer-backed type, plus the small arithmetic that treats runs of
 * neighbouring numbers as ranges. A value travels as a Command between tables, actions and command
 * targets, and becomes a plain int where Qt has to store it. Lookups go by number, so two names
 * with one number would be the same command to them, and a range cannot grow over a number that is
 * already in use.
 */
#pragma once

namespace velmo {

// Every command of the editor by the number that menus, toolbars, accelerators and handlers share.
// The numbers are those of the product's resources; ranges (the action tools, recent files, web
// links) are reached by arithmetic on their first member.
enum class Command : int {
  // Not a command: menu and toolbar lists use it for separators, and menu lists also for titles,
  // so it has no entry in the command table.
  kNone = 0,

  // File
  kFileNew = 57600,
  kFileOpen = 57601,
  kFileClose = 57602,
  kFileSave = 57603,
  kFileSaveAs = 57604,
  kFileSaveAsRunOnly = 32808,
  kFileConvertTextFile = 33106,
  kFileNewProject = 32910,
  kFileOpenProject = 32911,
  kFileAddFilesToProject = 32912,
  kFileSaveProject = 32913,
  kFileCloseProject = 32914,
  kFileRemoveFilesFromProject = 32804,
  kProjectOpenSelected = 32803,
  // The middle two have no names of their own. The command table writes them as kFileRecentFirst +
  // 1 and + 2, so 57617 and 57618 must stay free.
  kFileRecentFirst = 57616,  // four entries
  kFileRecentLast = 57619,
  kAppExit = 57665,

  // Edit
  kEditUndo = 57643,
  kEditCut = 57635,
  kEditCopy = 57634,
  kEditPaste = 57637,
  kEditDelete = 57632,
  kEditSelectAll = 32793,
  kEditInsert = 33064,
  kEditCell = 33088,
  kEditInsertMetaTag = 32937,
  kEditInsertCustomColumn = 33089,
  kEditInsertCriteriaSeparator = 33090,
  kEditInsertPlaceholder = 33092,
  kEditInsertExpressionAsAbove = 32935,
  kEditRename = 32929,
  kEditRenameItem = 32810,
  kEditGroup = 32930,
  kEditUngroup = 32931,
  kEditFind = 57636,
  kEditReplace = 57641,
  kEditNewSnippet = 32940,
  kEditNewSnippetFolder = 32941,
  kEditPreferences = 32783,
  kSnippetEdit = 154,
  kSnippetDelete = 32785,
  kSnippetProperties = 32942,

  // View
  kViewToolbar = 59392,
  kViewActionsBar = 32805,
  kViewAttributesBar = 32802,
  kViewStatusBar = 59393,
  kViewWorkspace = 32909,
  kViewProperties = 32888,
  kViewWordWrap = 32936,

  // Attributes and the application file
  kAttrResultsHtml = 32772,
  kAttrErrorHtml = 32773,
  kAttrNoResultsHtml = 32774,
  kAttrPush = 32775,
  kAttrJoins = 32776,
  kActionOpen = 32882,
  kActionSqlQuery = 32883,

  // Builders
  kBuilderHeaderHtml = 600,
  kBuilderFooterHtml = 601,
  kBuilderPageFormat = 602,
  kBuilderNoResultsHtml = 603,
  kBuilderButtonTitles = 604,
  kBuilderDeleteResponseHtml = 605,
  kBuilderUpdateResponseHtml = 606,
  kBuilderFieldProperties = 607,
  kBuilderMoveUp = 609,
  kBuilderMoveDown = 610,
  kRecordButtonTitles = 32796,
  kRecordFooterHtml = 32797,
  kRecordPageFormat = 32798,
  kRecordHeaderHtml = 32799,
  kRecordResponseHtml = 32800,
  kRecordFieldProperties = 32807,
  kBuilderSetUpDataSource = 40038,
  kBuilderReloadDataSource = 40040,
  kBuilderBuildActions = 64060,

  // File action operations
  kFileActionRead = 420,
  kFileActionWrite = 33074,
  kFileActionDelete = 33076,

  // Action tools: Select, then one per action kind 1 to 24 (kActionSelect + kind).
  kActionSelect = 32820,
  kActionToolFirst = 32821,
  kActionToolLast = 32844,

  // DataSource
  kDataSourceNewDal = 33041,
  kDataSourceNewOdbc = 33042,
  kDataSourceNewOracle = 33043,
  kDataSourceModify = 33044,
  kDataSourceDelete = 33045,
  kDataSourceSet = 33046,
  kDataSourceSelectTables = 33047,
  kDataSourceReload = 33048,
  kDataSourcePrimaryKey = 33050,

  // SQL
  kSqlConnect = 32865,
  kSqlDisconnect = 32866,
  kSqlCommit = 32867,
  kSqlRollback = 32868,
  kSqlExecute = 32869,

  // Window
  kWindowSqlQuery = 32863,
  kWindowCascade = 57650,
  kWindowTile = 57651,
  kWindowArrangeIcons = 57649,

  // Help
  kHelpHome = 57670,
  kHelpIndex = 57666,
  kHelpContents = 33101,
  kHelpBasics = 33102,
  kHelpActions = 33103,
  kHelpBuilders = 33104,
  kHelpSettings = 33105,
  kHelpMetaTags = 33108,
  kHelpConfigurationVariables = 33110,
  kHelpJavascript = 33114,
  kHelpAbout = 57664,
  kHelpLinkFirst = 5000,  // 26 entries
  kHelpLinkLast = 5025,
};

// The result need not have a name: kActionSelect + 3 is 32823, a valid Command because the enum is
// based on int. Nothing checks that the sum stays inside its range.
constexpr Command operator+(Command command, int offset) {
  return static_cast<Command>(static_cast<int>(command) + offset);
}

// Gives a distance, not a count: kHelpLinkLast - kHelpLinkFirst is 25, so the number of entries is
// one more.
constexpr int operator-(Command a, Command b) { return static_cast<int>(a) - static_cast<int>(b); }

// Both ends belong to the range, so 5025 is still a web link and 5026 is not.
constexpr bool InRange(Command command, Command first, Command last) {
  return command >= first && command <= last;
}

}  // namespace velmo
