/*
 * Turns fixed tables of command descriptions and menu lines into Qt actions, menus and toolbars,
 * and routes commands to the objects that handle them. The constructor creates the actions, and
 * the fill methods place those same objects in menus and toolbars, so a change of state shows
 * wherever an action appears. Triggering an action calls Run, which offers the command to a chain
 * of targets, from the focused widget outward, until one accepts. Updates ask the same chain what
 * is enabled, checked, named or visible. Focus changes, a timer, opening menus and finished
 * commands start an update.
 */
#include "editor/framework/command_table.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>
#include <array>
#include <unordered_set>

namespace velmo {
namespace {

using C = Command;
using I = Icon;

// clang-format off
constexpr CommandInfo kCommands[] = {
    // File
    {C::kFileNew, "&New", "Ctrl+N", I::kFileNew, "Create a new application file\nNew"},
    {C::kFileOpen, "&Open...", "Ctrl+O", I::kFileOpen, "Open an existing application file or project\nOpen"},
    {C::kFileClose, "&Close", "Ctrl+W", I::kNone, "Close the active window\nClose"},
    {C::kFileSave, "&Save", "Ctrl+S", I::kFileSave, "Save the active application file\nSave"},
    {C::kFileSaveAs, "Save &As...", "Ctrl+Shift+S", I::kNone, "Save the active application file under a new name\nSave As"},
    {C::kFileSaveAsRunOnly, "Sa&ve As Run-Only...", "", I::kNone, "Save a copy that the server runs but the editor cannot open\nSave As Run-Only"},
    {C::kFileConvertTextFile, "Conv&ert Text File...", "", I::kNone, "Convert the meta tags of HTML and text files to the current syntax\nConvert Text File"},
    {C::kFileNewProject, "Ne&w Project...", "", I::kTreeProject, "Create a new editor project\nNew Project"},
    {C::kFileOpenProject, "Open &Project...", "", I::kNone, "Open an editor project\nOpen Project"},
    {C::kFileSaveProject, "Save P&roject", "", I::kNone, "Save the open project\nSave Project"},
    {C::kFileCloseProject, "C&lose Project", "", I::kNone, "Close the open project\nClose Project"},
    {C::kFileAddFilesToProject, "A&dd Files to Project...", "", I::kNone, "Add files to the open project\nAdd Files to Project"},
    {C::kFileRemoveFilesFromProject, "Re&move Files From Project", "", I::kNone, "Remove the selected files from the project\nRemove Files From Project"},
    {C::kProjectOpenSelected, "&Open", "", I::kNone, "Open the selected project files\nOpen"},
    {C::kFileRecentFirst, "&1", "", I::kNone, "Open this file\nRecent File"},
    {C::kFileRecentFirst + 1, "&2", "", I::kNone, "Open this file\nRecent File"},
    {C::kFileRecentFirst + 2, "&3", "", I::kNone, "Open this file\nRecent File"},
    {C::kFileRecentLast, "&4", "", I::kNone, "Open this file\nRecent File"},
    {C::kAppExit, "E&xit", "", I::kNone, "Quit the editor; it asks to save changed files\nExit"},

    // Edit
    {C::kEditUndo, "&Undo", "Ctrl+Z", I::kEditUndo, "Undo the last change\nUndo"},
    {C::kEditCut, "Cu&t", "Ctrl+X", I::kEditCut, "Cut the selection and put it on the clipboard\nCut"},
    {C::kEditCopy, "&Copy", "Ctrl+C", I::kEditCopy, "Copy the selection to the clipboard\nCopy"},
    {C::kEditPaste, "&Paste", "Ctrl+V", I::kEditPaste, "Insert the clipboard's contents\nPaste"},
    {C::kEditDelete, "&Delete", "Del", I::kEditDelete, "Delete the selection\nDelete"},
    {C::kEditSelectAll, "Select &All", "Ctrl+A", I::kNone, "Select everything in the active control\nSelect All"},
    {C::kEditInsert, "&Insert", "Ins", I::kEditInsert, "Insert a new item\nInsert"},
    {C::kEditCell, "&Edit", "", I::kNone, "Edit the current cell\nEdit"},
    {C::kEditInsertMetaTag, "Insert &Meta Tag...", "Ctrl+M", I::kEditMetaTag, "Build a meta tag and insert it\nInsert Meta Tag"},
    {C::kEditInsertCustomColumn, "Insert Custom Co&lumn...", "", I::kNone, "Insert a column of your own text\nInsert Custom Column"},
    {C::kEditInsertCriteriaSeparator, "Insert Criteria &Separator", "", I::kNone, "Insert a separator between groups of criteria\nInsert Criteria Separator"},
    {C::kEditInsertPlaceholder, "Insert Place&holder", "", I::kNone, "Insert the snippet placeholder\nInsert Placeholder"},
    {C::kEditInsertExpressionAsAbove, "Insert Expression As Above", "", I::kNone, "Insert the expression of the condition above\nInsert Expression As Above"},
    {C::kEditRename, "Rena&me", "F2", I::kNone, "Rename the selected item\nRename"},
    {C::kEditRenameItem, "Rename", "Ctrl+Return", I::kNone, "Rename the selected item\nRename"},
    {C::kEditGroup, "&Group", "Ctrl+G", I::kKindGroup, "Put the selected actions into a new group\nGroup"},
    {C::kEditUngroup, "U&ngroup", "Ctrl+Shift+G", I::kNone, "Move the actions of the selected group out of it\nUngroup"},
    {C::kEditFind, "&Find...", "Ctrl+F", I::kEditFind, "Find text in the window, the application file or the project\nFind"},
    {C::kEditReplace, "R&eplace...", "Ctrl+H", I::kEditReplace, "Find text and replace it\nReplace"},
    {C::kEditNewSnippet, "&New...", "", I::kTreeSnippet, "Create a snippet in My Snippets\nNew Snippet"},
    {C::kEditNewSnippetFolder, "New &Folder", "", I::kTreeFolder, "Create a folder in My Snippets\nNew Snippet Folder"},
    {C::kEditPreferences, "P&references...", "", I::kPreferences, "Change the editor's preferences\nPreferences"},
    {C::kSnippetEdit, "&Edit", "", I::kNone, "Edit the selected snippet\nEdit Snippet"},
    {C::kSnippetDelete, "&Delete", "", I::kNone, "Delete the selected snippets\nDelete Snippet"},
    {C::kSnippetProperties, "P&roperties", "", I::kNone, "Show the snippet's properties\nProperties"},

    // View
    {C::kViewToolbar, "&Toolbar", "", I::kNone, "Show or hide the toolbar\nToolbar"},
    {C::kViewActionsBar, "&Actions Bar", "", I::kNone, "Show or hide the actions palette\nActions Bar"},
    {C::kViewAttributesBar, "Attri&butes Bar", "", I::kNone, "Show or hide the attributes toolbar\nAttributes Bar"},
    {C::kViewStatusBar, "&Status Bar", "", I::kNone, "Show or hide the status bar\nStatus Bar"},
    {C::kViewWorkspace, "&Workspace", "", I::kNone, "Show or hide the workspace with projects, data sources and snippets\nWorkspace"},
    {C::kViewProperties, "P&roperties", "Alt+Return", I::kProperties, "Show or hide the properties of the selection\nProperties"},
    {C::kViewWordWrap, "Word Wra&p", "", I::kWordWrap, "Wrap long lines in the text windows\nWord Wrap"},

    // Attributes
    {C::kAttrResultsHtml, "Re&sults HTML", "", I::kResultsHtml, "Edit the HTML returned when the action has results\nResults HTML"},
    {C::kAttrNoResultsHtml, "&No Results HTML", "", I::kNoResultsHtml, "Edit the HTML returned when the action has no results\nNo Results HTML"},
    {C::kAttrErrorHtml, "&Error HTML", "", I::kErrorHtml, "Edit the HTML returned when the action fails\nError HTML"},
    {C::kAttrPush, "&Push", "", I::kPush, "Send the action's HTML to the browser at once\nPush"},
    {C::kAttrJoins, "&Joins...", "Ctrl+J", I::kJoins, "Define how the action's tables are joined\nJoins"},
    {C::kActionOpen, "&Open Action", "", I::kNone, "Open the selected action's editor\nOpen Action"},
    {C::kActionSqlQuery, "SQL &Query", "", I::kSqlQuery, "Show the selected action's SQL in the SQL Query window\nSQL Query"},

    // Builders
    {C::kBuilderHeaderHtml, "&Header HTML...", "", I::kHeaderHtml, "Edit the page's header HTML\nHeader HTML"},
    {C::kBuilderFooterHtml, "&Footer HTML...", "", I::kFooterHtml, "Edit the page's footer HTML\nFooter HTML"},
    {C::kBuilderPageFormat, "Page For&mat...", "", I::kPageFormat, "Change the page's format\nPage Format"},
    {C::kBuilderNoResultsHtml, "&No Results HTML", "", I::kNoResultsHtml, "Edit the HTML shown when nothing matches\nNo Results HTML"},
    {C::kBuilderButtonTitles, "Button &Titles...", "", I::kButtonTitles, "Change the titles of the page's buttons\nButton Titles"},
    {C::kBuilderDeleteResponseHtml, "&Delete Response HTML", "", I::kDeleteResponseHtml, "Edit the HTML shown after a record was deleted\nDelete Response HTML"},
    {C::kBuilderUpdateResponseHtml, "&Update Response HTML", "", I::kUpdateResponseHtml, "Edit the HTML shown after a record was updated\nUpdate Response HTML"},
    {C::kBuilderFieldProperties, "Field &Properties...", "", I::kFieldProperties, "Change the selected field's properties\nField Properties"},
    {C::kBuilderMoveUp, "M&ove Up", "", I::kNone, "Move up an item\nMove Up"},
    {C::kBuilderMoveDown, "Move Do&wn", "", I::kNone, "Move down an item\nMove Down"},
    {C::kRecordButtonTitles, "&Button Titles...", "", I::kButtonTitles, "Change the titles of the form's buttons\nButton Titles"},
    {C::kRecordFooterHtml, "&Footer HTML...", "", I::kFooterHtml, "Edit the form's footer HTML\nFooter HTML"},
    {C::kRecordPageFormat, "Page For&mat...", "", I::kPageFormat, "Change the form's page format\nPage Format"},
    {C::kRecordHeaderHtml, "&Header HTML...", "", I::kHeaderHtml, "Edit the form's header HTML\nHeader HTML"},
    {C::kRecordResponseHtml, "&New Record Response HTML...", "", I::kNewRecordResponseHtml, "Edit the HTML shown after a record was added\nNew Record Response HTML"},
    {C::kRecordFieldProperties, "Field &Properties...", "", I::kFieldProperties, "Change the selected field's properties\nField Properties"},
    {C::kBuilderSetUpDataSource, "Set Up Data &Source...", "", I::kTreeDataSource, "Set Up Data Source\nData Source"},
    {C::kBuilderReloadDataSource, "&Reload Data Source", "", I::kNone, "Reload Data Source\nReload Data Source"},
    {C::kBuilderBuildActions, "&Build Actions", "", I::kNone, "Generate the builder's actions and HTML\nBuild Actions"},

    // File action operations
    {C::kFileActionRead, "&Read", "", I::kTreeFileRead, "Read a file\nRead"},
    {C::kFileActionWrite, "&Write", "", I::kTreeFileWrite, "Write or append to a file\nWrite"},
    {C::kFileActionDelete, "&Delete", "", I::kTreeFileDelete, "Delete a file\nDelete"},

    // Action tools
    {C::kActionSelect, "Select", "", I::kSelect, "Select and move actions\nSelect"},
    {C::kActionSelect + 1, "Search", "", I::kKindSearch, "Insert a Search action\nSearch"},
    {C::kActionSelect + 2, "Insert", "", I::kKindInsert, "Insert an Insert action\nInsert"},
    {C::kActionSelect + 3, "Update", "", I::kKindUpdate, "Insert an Update action\nUpdate"},
    {C::kActionSelect + 4, "Delete", "", I::kKindDelete, "Insert a Delete action\nDelete"},
    {C::kActionSelect + 5, "Direct DBMS", "", I::kKindDirectDbms, "Insert a Direct DBMS action\nDirect DBMS"},
    {C::kActionSelect + 6, "Begin Transaction", "", I::kKindBeginTransaction, "Insert a Begin Transaction action\nBegin Transaction"},
    {C::kActionSelect + 7, "End Transaction", "", I::kKindEndTransaction, "Insert an End Transaction action\nEnd Transaction"},
    {C::kActionSelect + 8, "Results", "", I::kKindResults, "Insert a Results action\nResults"},
    {C::kActionSelect + 9, "Mail", "", I::kKindMail, "Insert a Mail action\nMail"},
    {C::kActionSelect + 10, "File", "", I::kKindFile, "Insert a File action\nFile"},
    {C::kActionSelect + 11, "Script", "", I::kKindScript, "Insert a Script action\nScript"},
    {C::kActionSelect + 12, "External", "", I::kKindExternal, "Insert an External action\nExternal"},
    {C::kActionSelect + 13, "Assign", "", I::kKindAssign, "Insert an Assign action\nAssign"},
    {C::kActionSelect + 14, "Group", "", I::kKindGroup, "Insert a Group action\nGroup"},
    {C::kActionSelect + 15, "If", "", I::kKindIf, "Insert an If action\nIf"},
    {C::kActionSelect + 16, "Elseif", "", I::kKindElseIf, "Insert an Elseif action\nElseif"},
    {C::kActionSelect + 17, "Else", "", I::kKindElse, "Insert an Else action\nElse"},
    {C::kActionSelect + 18, "While Loop", "", I::kKindWhile, "Insert a While Loop action\nWhile Loop"},
    {C::kActionSelect + 19, "For Loop", "", I::kKindFor, "Insert a For Loop action\nFor Loop"},
    {C::kActionSelect + 20, "Break", "", I::kKindBreak, "Insert a Break action\nBreak"},
    {C::kActionSelect + 21, "Branch", "", I::kKindBranch, "Insert a Branch action\nBranch"},
    {C::kActionSelect + 22, "Return", "", I::kKindReturn, "Insert a Return action\nReturn"},
    {C::kActionSelect + 23, "Search Builder", "", I::kKindSearchBuilder, "Insert a Search Builder\nSearch Builder"},
    {C::kActionSelect + 24, "New Record Builder", "", I::kKindRecordBuilder, "Insert a New Record Builder\nNew Record Builder"},

    // DataSource
    {C::kDataSourceNewDal, "&DAL...", "", I::kNone, "Define a new DAL data source\nNew DAL Data Source"},
    {C::kDataSourceNewOdbc, "&ODBC...", "", I::kNone, "Define a new ODBC data source\nNew ODBC Data Source"},
    {C::kDataSourceNewOracle, "O&racle...", "", I::kNone, "Define a new Oracle data source\nNew Oracle Data Source"},
    {C::kDataSourceModify, "&Modify...", "", I::kNone, "Change the selected data source's definition\nModify Data Source"},
    {C::kDataSourceDelete, "&Delete", "", I::kNone, "Delete the selected data source's definition\nDelete Data Source"},
    {C::kDataSourceSet, "&Set Data Source...", "", I::kTreeDataSource, "Choose the data source of the selected actions\nSet Data Source"},
    {C::kDataSourceSelectTables, "Select &Tables...", "", I::kTreeTable, "Choose the tables shown for the data source\nSelect Tables"},
    {C::kDataSourceReload, "Re&load", "F5", I::kNone, "Read the data source's tables and columns again\nReload"},
    {C::kDataSourcePrimaryKey, "&Primary Key Column", "", I::kTreePrimaryKey, "Mark the selected column as a primary key\nPrimary Key Column"},

    // SQL
    {C::kSqlConnect, "&Connect", "", I::kSqlConnect, "Connect to the data source\nConnect"},
    {C::kSqlDisconnect, "&Disconnect", "", I::kSqlDisconnect, "Disconnect from the data source\nDisconnect"},
    {C::kSqlCommit, "Co&mmit", "", I::kSqlCommit, "Commit the open transaction\nCommit"},
    {C::kSqlRollback, "&Rollback", "", I::kSqlRollback, "Roll the open transaction back\nRollback"},
    {C::kSqlExecute, "&Execute", "Ctrl+E", I::kSqlExecute, "Execute the SQL text\nExecute"},

    // Window
    {C::kWindowSqlQuery, "S&QL Query", "Ctrl+Q", I::kSqlQuery, "Open or close the SQL Query window\nSQL Query"},
    {C::kWindowCascade, "&Cascade", "", I::kWindowCascade, "Arrange the windows so that they overlap\nCascade"},
    {C::kWindowTile, "&Tile", "", I::kWindowTile, "Arrange the windows side by side\nTile"},
    {C::kWindowArrangeIcons, "&Arrange Icons", "", I::kNone, "Arrange the minimised windows\nArrange Icons"},

    // Help
    {C::kHelpHome, "&Help Home Page", "F1", I::kHelp, "Open the help home page\nHelp"},
    {C::kHelpIndex, "&Index", "", I::kNone, "Open the help index\nIndex"},
    {C::kHelpContents, "&Table of Contents", "", I::kNone, "Open the help contents\nTable of Contents"},
    {C::kHelpBasics, "&Basics", "", I::kNone, "Open the help on the basics\nBasics"},
    {C::kHelpActions, "&Actions", "", I::kNone, "Open the help on actions\nActions"},
    {C::kHelpBuilders, "B&uilders", "", I::kNone, "Open the help on the builders\nBuilders"},
    {C::kHelpSettings, "&Settings", "", I::kNone, "Open the help on settings\nSettings"},
    {C::kHelpMetaTags, "&Meta Tags", "", I::kNone, "Open the meta tag reference\nMeta Tags"},
    {C::kHelpConfigurationVariables, "&Configuration Variables", "", I::kNone, "Open the configuration variable reference\nConfiguration Variables"},
    {C::kHelpJavascript, "&Javascript", "", I::kNone, "Open the JavaScript guide\nJavascript"},
    {C::kHelpAbout, "Ab&out Velmo Editor...", "", I::kApplication, "Show the program's version\nAbout"},
};
// clang-format on

constexpr int kHelpLinkCount = C::kHelpLinkLast - C::kHelpLinkFirst + 1;

// A lambda called on the spot fills the array as a constant. Entry i carries the number
// kHelpLinkFirst + i, and FindCommandInfo depends on that order when it indexes the array. The
// text is empty until a target's UpdateCommand supplies one. The keys have to be an empty string
// rather than null, because MakeAction reads their first character.
constexpr auto kHelpLinks = [] {
  std::array<CommandInfo, kHelpLinkCount> links{};
  for (int i = 0; i < kHelpLinkCount; ++i) {
    links[i] = CommandInfo{C::kHelpLinkFirst + i, "", "", I::kNone, "Open this web link\nWeb Link"};
  }
  return links;
}();

// clang-format off
constexpr MenuLine kMainMenu[] = {
    {0, C::kNone, "&File"},
    {1, C::kFileNew}, {1, C::kFileOpen}, {1, C::kFileClose}, {1, C::kNone},
    {1, C::kFileSave}, {1, C::kFileSaveAs}, {1, C::kFileSaveAsRunOnly}, {1, C::kNone},
    {1, C::kFileConvertTextFile}, {1, C::kNone},
    {1, C::kFileNewProject}, {1, C::kFileOpenProject}, {1, C::kFileSaveProject},
    {1, C::kFileCloseProject}, {1, C::kFileAddFilesToProject}, {1, C::kFileRemoveFilesFromProject},
    {1, C::kNone},
    {1, C::kFileRecentFirst}, {1, C::kFileRecentFirst + 1}, {1, C::kFileRecentFirst + 2},
    {1, C::kFileRecentLast}, {1, C::kNone},
    {1, C::kAppExit},

    {0, C::kNone, "&Edit"},
    {1, C::kEditUndo}, {1, C::kNone},
    {1, C::kEditCut}, {1, C::kEditCopy}, {1, C::kEditPaste}, {1, C::kEditDelete},
    {1, C::kEditSelectAll}, {1, C::kNone},
    {1, C::kEditInsert}, {1, C::kNone, "Insert Specia&l"}, {2, C::kEditInsertMetaTag},
    {2, C::kEditInsertCustomColumn}, {2, C::kEditInsertCriteriaSeparator},
    {2, C::kEditInsertPlaceholder}, {1, C::kNone},
    {1, C::kEditRename}, {1, C::kEditGroup}, {1, C::kEditUngroup}, {1, C::kNone},
    {1, C::kEditFind}, {1, C::kEditReplace}, {1, C::kNone},
    {1, C::kNone, "&Snippet"}, {2, C::kEditNewSnippet}, {2, C::kEditNewSnippetFolder},
    {1, C::kNone},
    {1, C::kEditPreferences},

    {0, C::kNone, "&View"},
    {1, C::kViewToolbar}, {1, C::kViewActionsBar}, {1, C::kViewAttributesBar},
    {1, C::kViewStatusBar}, {1, C::kViewWorkspace}, {1, C::kNone},
    {1, C::kViewProperties}, {1, C::kViewWordWrap},

    {0, C::kNone, "&Attributes"},
    {1, C::kAttrResultsHtml}, {1, C::kAttrNoResultsHtml}, {1, C::kAttrErrorHtml},
    {1, C::kAttrPush}, {1, C::kAttrJoins}, {1, C::kNone},
    {1, C::kActionOpen}, {1, C::kActionSqlQuery}, {1, C::kNone},
    {1, C::kNone, "Search &Builder"},
    {2, C::kBuilderHeaderHtml}, {2, C::kBuilderFooterHtml}, {2, C::kBuilderPageFormat},
    {2, C::kBuilderNoResultsHtml}, {2, C::kBuilderButtonTitles},
    {2, C::kBuilderDeleteResponseHtml}, {2, C::kBuilderUpdateResponseHtml},
    {2, C::kBuilderFieldProperties}, {2, C::kNone}, {2, C::kBuilderMoveUp},
    {2, C::kBuilderMoveDown}, {2, C::kNone}, {2, C::kBuilderSetUpDataSource},
    {2, C::kBuilderReloadDataSource}, {2, C::kBuilderBuildActions},
    {1, C::kNone, "New &Record Builder"},
    {2, C::kRecordHeaderHtml}, {2, C::kRecordFooterHtml}, {2, C::kRecordResponseHtml},
    {2, C::kRecordPageFormat}, {2, C::kRecordButtonTitles}, {2, C::kRecordFieldProperties},

    {0, C::kNone, "&DataSource"},
    {1, C::kNone, "&New"}, {2, C::kDataSourceNewDal}, {2, C::kDataSourceNewOdbc},
    {2, C::kDataSourceNewOracle},
    {1, C::kDataSourceModify}, {1, C::kDataSourceDelete}, {1, C::kNone},
    {1, C::kDataSourceSet}, {1, C::kNone},
    {1, C::kDataSourceSelectTables}, {1, C::kDataSourceReload}, {1, C::kNone},
    {1, C::kDataSourcePrimaryKey},

    {0, C::kNone, "&SQL"},
    {1, C::kSqlConnect}, {1, C::kSqlDisconnect}, {1, C::kNone},
    {1, C::kSqlCommit}, {1, C::kSqlRollback}, {1, C::kNone},
    {1, C::kSqlExecute},

    {0, C::kNone, "&Window"},
    {1, C::kWindowSqlQuery}, {1, C::kNone},
    {1, C::kWindowCascade}, {1, C::kWindowTile}, {1, C::kWindowArrangeIcons},

    {0, C::kNone, "&Help"},
    {1, C::kHelpHome}, {1, C::kHelpIndex}, {1, C::kHelpContents}, {1, C::kNone},
    {1, C::kHelpBasics}, {1, C::kHelpActions}, {1, C::kHelpBuilders}, {1, C::kHelpSettings},
    {1, C::kHelpMetaTags}, {1, C::kHelpConfigurationVariables}, {1, C::kHelpJavascript},
    {1, C::kNone},
    {1, C::kHelpAbout}, {1, C::kNone},
    {1, C::kNone, "&Web Links"},
};
// clang-format on

}  // namespace

// Covers the named commands alone; the web links are not in this span, although FindCommandInfo
// does find them.
std::span<const CommandInfo> CommandInfos() { return kCommands; }

// Searches the named commands from the top, then falls back to the web links, whose place follows
// from the number: 5003 - 5000 gives kHelpLinks[3]. The result points into constant static data,
// so a caller may keep it. A number in neither table, kNone included, gives null.
const CommandInfo* FindCommandInfo(Command id) {
  for (const CommandInfo& info : kCommands) {
    if (info.id == id) return &info;
  }
  if (InRange(id, C::kHelpLinkFirst, C::kHelpLinkLast)) return &kHelpLinks[id - C::kHelpLinkFirst];
  return nullptr;
}

// The flat list holds a tree: the children of a line are the deeper lines that directly follow it.
// A line with kNone and a text opens a menu or submenu, and one with kNone and no text is a
// separator.
std::span<const MenuLine> MainMenu() { return kMainMenu; }

// The window becomes the parent, so Qt deletes the table together with it. A QApplication has to
// exist by now, because qApp is used to follow the focus. The actions are made before anything is
// connected, since the connected slots run UpdateAll over them.
CCommandTable::CCommandTable(QWidget* window) : QObject(window), window_(window) {
  for (const CommandInfo& info : kCommands) MakeAction(info);
  // Web links start hidden. UpdateAll shows one as soon as a target answers for its number and
  // reports it visible.
  for (const CommandInfo& info : kHelpLinks) MakeAction(info)->setVisible(false);

  // Opening a menu can move the focus to the menu bar or to the menu itself. Those widgets, and
  // the loss of focus altogether, are not remembered, so last_focus_ still names the widget the
  // user was working in when a menu command looks for its target.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now != nullptr && qobject_cast<QMenuBar*>(now) == nullptr &&
        qobject_cast<QMenu*>(now) == nullptr) {
      last_focus_ = now;
    }
    // Runs for the ignored cases too, because the chain can change with them: without a focus
    // widget it shrinks to the extra targets.
    UpdateAll();
  });
  // Catches changes that come without a move of the focus, such as a new selection, within about a
  // quarter of a second. UpdateCommand therefore runs often in every target on the chain and has
  // to be quick and free of side effects.
  refresh_.setInterval(250);
  connect(&refresh_, &QTimer::timeout, this, [this] { UpdateAll(); });
  refresh_.start();
}

CCommandTable::~CCommandTable() = default;

// Creates the QAction of one command, connects it to Run and files it under its number. The table
// is the action's parent and owns it. Numbers have to be unique across both tables: a second
// action with the same number would take over the entry in actions_, and the first would no longer
// be updated.
QAction* CCommandTable::MakeAction(const CommandInfo& info) {
  auto* action = new QAction(QString::fromUtf8(info.text), this);
  // The prompt is the status text, then after a line break the tool tip.
  QString prompt = QString::fromUtf8(info.prompt);
  // For "Undo the last change\nUndo" the status text is "Undo the last change" and the tool tip
  // starts as "Undo". Without a line break indexOf gives -1, for which left() returns the whole
  // prompt, and the tip stays empty.
  qsizetype line_break = prompt.indexOf(QLatin1Char('\n'));
  QString status = prompt.left(line_break);
  QString tip = line_break < 0 ? QString() : prompt.mid(line_break + 1);
  // An empty string means that the command has no shortcut; the pointer itself must not be null.
  if (*info.keys != '\0') {
    QKeySequence keys(QString::fromLatin1(info.keys), QKeySequence::PortableText);
    action->setShortcut(keys);
    // The table spells keys in Qt's portable form, while the tip shows them as the platform writes
    // them. Undo's tip becomes "Undo (Ctrl+Z)" on Windows.
    tip += QStringLiteral(" (%1)").arg(keys.toString(QKeySequence::NativeText));
  }
  action->setStatusTip(status);
  action->setToolTip(tip);
  action->setIcon(LoadIcon(info.icon));
  // The icon is still set on the action, so toolbars show it while the menus stay plain text.
  action->setIconVisibleInMenu(false);
  // Lets code that holds just the QAction read back which command it stands for.
  action->setData(static_cast<int>(info.id));
  // No target has been asked yet. The action stays disabled until an update finds one that enables
  // it.
  action->setEnabled(false);
  // Qt honours a shortcut only if its action has been added to a widget. Adding it to the window
  // covers commands that the main menu does not list, such as kEditRenameItem with Ctrl+Return.
  if (window_ != nullptr) window_->addAction(action);
  // The lambda captures this copy of the number, so it does not depend on the reference info after
  // the call has returned.
  Command id = info.id;
  connect(action, &QAction::triggered, this, [this, id] { Run(id); });
  actions_[id] = action;
  return action;
}

// Gives null for a number without an action, kNone included. The fill methods and Update rely on
// that to pass over such commands.
QAction* CCommandTable::Action(Command id) const {
  auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

void CCommandTable::FillMenuBar(QMenuBar* bar, std::span<const MenuLine> lines) {
  size_t i = 0;
  while (i < lines.size()) {
    size_t end = i + 1;
    while (end < lines.size() && lines[end].depth > 0) ++end;
    QMenu* menu = bar->addMenu(QString::fromUtf8(lines[i].text));
    FillMenu(menu, lines.subspan(i + 1, end - i - 1));
    i = end;
  }
}

// Adds one level of the list to the menu and calls itself for each submenu. The first line's depth
// sets the level, so a slice should not begin deeper than the lines that follow it. The recursion
// ends because each slice is shorter than the one it was cut from.
void CCommandTable::FillMenu(QMenu* menu, std::span<const MenuLine> lines) {
  // "&Web Links" has no lines below it, so its slice is empty. It has to leave before
  // lines.front(), which needs at least one line, but opening the menu still has to trigger an
  // update.
  if (lines.empty()) {
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateAll(); });
    return;
  }
  int depth = lines.front().depth;
  size_t i = 0;
  while (i < lines.size()) {
    const MenuLine& line = lines[i];
    // Finds the end of the deeper lines that follow this one. For "Insert Specia&l" at depth 1
    // these are the four lines of depth 2. They are used when the line opens a submenu; below a
    // command or separator they would be skipped.
    size_t end = i + 1;
    while (end < lines.size() && lines[end].depth > depth) ++end;
    if (line.id != Command::kNone) {
      // The menu gets the shared action itself and not a copy, so updates reach it with no further
      // work. A command without an action adds no entry.
      if (QAction* action = Action(line.id)) menu->addAction(action);
    } else if (line.text == nullptr) {
      menu->addSeparator();
    } else {
      QMenu* sub = menu->addMenu(QString::fromUtf8(line.text));
      // Listed before the recursive call, so a submenu stands ahead of the ones inside it.
      // UpdateAll walks the list backwards and depends on this order. Top-level menus are not
      // listed and so are not greyed when empty.
      submenus_.emplace_back(sub);
      FillMenu(sub, lines.subspan(i + 1, end - i - 1));
    }
    i = end;
  }
  // Brings the states up to date just before the menu appears; otherwise they could be as old as
  // the timer's interval.
  connect(menu, &QMenu::aboutToShow, this, [this] { UpdateAll(); });
}

// Appends to what the toolbar already holds. As in the menus, kNone makes a separator and a
// command without an action is left out. The button shares its QAction with the menu entry, so
// both are enabled and checked together.
void CCommandTable::FillToolbar(QToolBar* toolbar, std::span<const ToolbarLine> buttons) {
  for (const ToolbarLine& button : buttons) {
    if (button.id == Command::kNone) {
      toolbar->addSeparator();
    } else if (QAction* action = Action(button.id)) {
      toolbar->addAction(action);
    }
  }
}

// Gives the widget where routing starts. While the menu bar or a menu has the focus, that is the
// last widget remembered by the constructor's focus handler; otherwise it is the current focus.
// The result is null when nothing has the focus, or when a menu has it and no earlier widget was
// recorded.
QWidget* CCommandTable::RoutedFocus() const {
  QWidget* focus = QApplication::focusWidget();
  if (qobject_cast<QMenuBar*>(focus) != nullptr || qobject_cast<QMenu*>(focus) != nullptr) {
    return last_focus_;
  }
  return focus;
}

// Lists the targets in the order in which they are asked: the focused widget, its parents from the
// inside out, then the extra targets. The list is built anew on each call because it depends on
// the focus of the moment. It holds plain pointers and owns nothing, so it is meant for immediate
// use.
std::vector<CCommandTarget*> CCommandTable::Chain() const {
  std::vector<CCommandTarget*> chain;
  std::unordered_set<CCommandTarget*> seen;
  // Drops nulls and repeats. A target that is both on the focus path and among the extra ones
  // keeps its earlier, inner place and is asked once.
  auto add = [&](CCommandTarget* target) {
    if (target != nullptr && seen.insert(target).second) chain.push_back(target);
  };
  QWidget* focus = RoutedFocus();
  // A focus outside this window (another top-level window that it does not own) is not routed.
  bool inside = false;
  // The first walk just looks for the window among the focus widget and its parents.
  // parentWidget() also leads from a dialog to its owner, so a focus in a dialog owned by the
  // window counts as inside. With a null window_ the test cannot succeed, and the extra targets
  // alone remain.
  for (QWidget* w = focus; w != nullptr; w = w->parentWidget()) {
    if (w == window_) inside = true;
  }
  if (inside) {
    // The second walk goes to the topmost parent and does not stop at the window, so the window
    // itself, and whatever owns it, can be targets.
    for (QWidget* w = focus; w != nullptr; w = w->parentWidget()) {
      // A cast across the hierarchy: QWidget and CCommandTarget are separate bases of a class such
      // as CMDIChildWnd. A plain control gives null here, which add ignores, and the walk moves on
      // to its parent.
      add(dynamic_cast<CCommandTarget*>(w));
    }
  }
  // These come last, so a target on the focus path gets the command first when both could handle
  // it.
  if (extra_targets_) {
    for (CCommandTarget* target : extra_targets_()) add(target);
  }
  return chain;
}

// Refreshes a single command at once and returns its state, also for a number that has no action.
// The first target that returns true decides, and those further out are not asked.
CommandState CCommandTable::Update(Command id) {
  CommandState state;
  bool handled = false;
  for (CCommandTarget* target : Chain()) {
    // The same state object goes from target to target, so one that returns false should leave it
    // as it found it.
    if (target->UpdateCommand(id, state)) {
      handled = true;
      break;
    }
  }
  // With no target to take it, the command is greyed whatever the state said before.
  if (!handled) state.enabled = false;
  if (QAction* action = Action(id)) {
    action->setEnabled(state.enabled);
    // An empty checked value means a plain command, and a set one means a toggle. Checkable comes
    // first because Qt lets only checkable actions be checked.
    action->setCheckable(state.checked.has_value());
    if (state.checked) action->setChecked(*state.checked);
    // Without a text from the target the action keeps the one it has, which is at first the one
    // from the table.
    if (state.text) action->setText(*state.text);
    if (action->isVisible() != state.visible) action->setVisible(state.visible);
  }
  return state;
}

// Applies the rules of Update to all actions, then settles the submenus. The chain is built once
// for the whole pass, so all commands are judged against the same focus and the parents are not
// walked again for each of them.
void CCommandTable::UpdateAll() {
  std::vector<CCommandTarget*> chain = Chain();
  for (auto& [id, action] : actions_) {
    // A fresh state for each command, so that nothing one command's target has set leaks into the
    // next.
    CommandState state;
    bool handled = false;
    for (CCommandTarget* target : chain) {
      if (target->UpdateCommand(id, state)) {
        handled = true;
        break;
      }
    }
    if (!handled) {
      state.enabled = false;
      // Lists without a handler (web links) keep their entries out of sight.
      if (InRange(id, C::kHelpLinkFirst, C::kHelpLinkLast)) state.visible = false;
    }
    // Each setter runs only on a difference. This pass repeats several times a second, and while
    // nothing changes it leaves the actions untouched.
    if (action->isEnabled() != state.enabled) action->setEnabled(state.enabled);
    if (action->isCheckable() != state.checked.has_value()) {
      action->setCheckable(state.checked.has_value());
    }
    if (state.checked && action->isChecked() != *state.checked) action->setChecked(*state.checked);
    if (state.text && action->text() != *state.text) action->setText(*state.text);
    if (action->isVisible() != state.visible) action->setVisible(state.visible);
  }
  // A submenu with nothing in it (the web links before any are found) is greyed; the innermost
  // come last in the list, so they are settled before the menus that hold them.
  for (auto it = submenus_.rbegin(); it != submenus_.rend(); ++it) {
    // An entry can be null by the time of an update and is then passed over.
    if (*it == nullptr) continue;
    // One visible entry is enough, even a greyed command. Separators do not count, and a nested
    // submenu counts only if it is enabled itself, which the backward walk has already decided.
    // With all 26 web links hidden the result is false and their menu is greyed.
    bool has_items = false;
    for (QAction* item : (*it)->actions()) {
      has_items = has_items || (item->isVisible() && !item->isSeparator() &&
                                (item->menu() == nullptr || item->isEnabled()));
    }
    (*it)->menuAction()->setEnabled(has_items);
  }
}

// Offers the command to the chain and stops at the first target that accepts it; false means that
// none did. It does not ask UpdateCommand first, so a direct call can reach a target whose action
// is greyed, and RunCommand has to check its own conditions.
bool CCommandTable::Run(Command id) {
  bool handled = false;
  for (CCommandTarget* target : Chain()) {
    // A command may close windows and so destroy targets that are still on the list. A target that
    // does this has to return true, which ends the walk before the list is used again.
    if (target->RunCommand(id)) {
      handled = true;
      break;
    }
  }
  // A command often changes what is possible next, and Qt flips the check mark of a checkable
  // action by itself when it is triggered. Updating here sets both from the targets without
  // waiting for the timer.
  if (window_ != nullptr) UpdateAll();
  return handled;
}

}  // namespace velmo
