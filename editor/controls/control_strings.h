#pragma once

#include <QString>

#include "editor/framework/strings.h"

namespace velmo {

// The string-table texts of the controls.
namespace ctl {
inline constexpr Str kJoinTwoDataSources{61336};
inline constexpr Str kOneTableAtATime{61304};
inline constexpr Str kInsertExpressionAsAbove{64055};
inline constexpr Str kInsertCustomColumn{64056};
inline constexpr Str kInsertCriteriaSeparator{64057};
inline constexpr Str kInsertMetaTag{64058};
inline constexpr Str kCustomColumnEntry{65100};
inline constexpr Str kCustomColumnText{65101};
inline constexpr Str kMenuEdit{65102};
inline constexpr Str kMenuInsert{65103};
inline constexpr Str kMenuDelete{65104};
inline constexpr Str kMenuUndo{65105};
inline constexpr Str kMenuCut{65106};
inline constexpr Str kMenuCopy{65107};
inline constexpr Str kMenuPaste{65108};
inline constexpr Str kMenuSelectAll{65109};
inline constexpr Str kMenuInsertMetaTag{65110};
// The comparison operators as the grids show them.
inline constexpr Str kOperatorEquals{63521};
inline constexpr Str kOperatorNotEquals{63522};
inline constexpr Str kOperatorLess{63523};
inline constexpr Str kOperatorGreater{63524};
inline constexpr Str kOperatorLessOrEqual{63525};
inline constexpr Str kOperatorGreaterOrEqual{63526};
inline constexpr Str kOperatorContains{63527};
inline constexpr Str kOperatorBeginsWith{63528};
inline constexpr Str kOperatorEndsWith{63529};
inline constexpr Str kOperatorIsNull{63531};
inline constexpr Str kOperatorIsNotNull{63532};
inline constexpr Str kOperatorIsIn{63535};
}  // namespace ctl

// The text of an id, with the controls' table added on first use.
QString ControlString(Str id);

// The text that a comparison code stands for in a grid ("swth" shows "Begins with"); any other
// text is shown as it is.
QString OperatorDisplayText(const QString& text);

}  // namespace velmo
