#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <string_view>

namespace velmo {

// The editor's pictures, drawn as SVG in one style and compiled into the program.
enum class Icon : int {
  kNone,
  // Application, splash and About
  kApplication,
  kSplash,
  // Toolbar and menus
  kFileNew,
  kFileOpen,
  kFileSave,
  kEditUndo,
  kEditCut,
  kEditCopy,
  kEditPaste,
  kEditDelete,
  kEditInsert,
  kEditFind,
  kEditReplace,
  kEditMetaTag,
  kProperties,
  kWordWrap,
  kPreferences,
  kHelp,
  kWindowCascade,
  kWindowTile,
  // Attributes
  kResultsHtml,
  kNoResultsHtml,
  kErrorHtml,
  kPush,
  kJoins,
  // SQL
  kSqlQuery,
  kSqlConnect,
  kSqlDisconnect,
  kSqlCommit,
  kSqlRollback,
  kSqlExecute,
  // Action tools: Select, then one per action kind in kind order (kKindSearch + kind - 1)
  kSelect,
  kKindSearch,
  kKindInsert,
  kKindUpdate,
  kKindDelete,
  kKindDirectDbms,
  kKindBeginTransaction,
  kKindEndTransaction,
  kKindResults,
  kKindMail,
  kKindFile,
  kKindScript,
  kKindExternal,
  kKindAssign,
  kKindGroup,
  kKindIf,
  kKindElseIf,
  kKindElse,
  kKindWhile,
  kKindFor,
  kKindBreak,
  kKindBranch,
  kKindReturn,
  kKindSearchBuilder,
  kKindRecordBuilder,
  // Tree marks
  kTreeApplicationFile,
  kTreeCommit,
  kTreeRollback,
  kTreeFileRead,
  kTreeFileWrite,
  kTreeFileDelete,
  kTreeProject,
  kTreeFolder,
  kTreeSnippet,
  kTreeMySnippets,
  kTreeStandardSnippets,
  kTreeBuilderSnippets,
  kTreeConfigurationVariables,
  kTreeDataSources,
  kTreeDataSource,
  kTreeOracleDataSource,
  kTreeDalDataSource,
  kTreeTable,
  kTreeColumn,
  kTreePrimaryKey,
  // Attribute marks of the action tree
  kMarkJoins,
  kMarkPush,
  kMarkModified,
  // The builders' toolbars and the Order By directions
  kHeaderHtml,
  kFooterHtml,
  kPageFormat,
  kButtonTitles,
  kDeleteResponseHtml,
  kUpdateResponseHtml,
  kFieldProperties,
  kNewRecordResponseHtml,
  kSortAscending,
  kSortDescending,
  kCount
};

// The resource name of a picture ("file-new"), empty for kNone.
std::string_view IconName(Icon icon);

// The picture as an icon, rendered sharply at every size and scale factor; null for kNone.
QIcon LoadIcon(Icon icon);

// The picture rendered at a size in device-independent pixels for the given device pixel ratio.
QPixmap LoadPicture(Icon icon, QSize size, qreal devicePixelRatio = 1.0);

}  // namespace velmo
