/*
 * Supplies the texts of the controls and translates four-letter comparison codes into the operator
 * texts among them. The table joins the shared string table at the first ControlString() call, and
 * each text is then read back through LoadString(). OperatorDisplayText() goes the same way, so it
 * needs no set-up of its own.
 */
#include "editor/controls/control_strings.h"

#include <array>

namespace velmo {
namespace {

// Pairs a comparison code with the id of its text. Codes must have exactly four characters,
// because OperatorDisplayText() turns away other lengths before it searches.
struct OperatorText {
  const char* code;
  Str id;
};

constexpr std::array kOperatorTexts{
    OperatorText{"iseq", ctl::kOperatorEquals},
    OperatorText{"isnt", ctl::kOperatorNotEquals},
    OperatorText{"lthn", ctl::kOperatorLess},
    OperatorText{"gthn", ctl::kOperatorGreater},
    OperatorText{"lteq", ctl::kOperatorLessOrEqual},
    OperatorText{"gteq", ctl::kOperatorGreaterOrEqual},
    OperatorText{"cont", ctl::kOperatorContains},
    OperatorText{"swth", ctl::kOperatorBeginsWith},
    OperatorText{"ewth", ctl::kOperatorEndsWith},
    OperatorText{"inul", ctl::kOperatorIsNull},
    OperatorText{"nnul", ctl::kOperatorIsNotNull},
    OperatorText{"isin", ctl::kOperatorIsIn},
};

// An "&" marks the mnemonic of a menu entry or label, so "Cu&t" answers to T; "%1" and "%2" are
// places for arguments. An id without an entry here gets no text from this table.
constexpr StringEntry kControlStrings[] = {
    {ctl::kJoinTwoDataSources,
     "Cannot make a join from the two different data sources \"%1\" and \"%2\"."},
    {ctl::kOneTableAtATime, "This action may be performed on only one table at a time."},
    {ctl::kInsertExpressionAsAbove, "Insert Expression As Above"},
    {ctl::kInsertCustomColumn, "Insert Custom Column..."},
    {ctl::kInsertCriteriaSeparator, "Insert Criteria Separator"},
    {ctl::kInsertMetaTag, "Insert Meta Tag..."},
    {ctl::kCustomColumnEntry, "Custom Column Entry"},
    {ctl::kCustomColumnText, "Custom Column &Text:"},
    {ctl::kMenuEdit, "&Edit"},
    {ctl::kMenuInsert, "&Insert"},
    {ctl::kMenuDelete, "&Delete"},
    {ctl::kMenuUndo, "&Undo"},
    {ctl::kMenuCut, "Cu&t"},
    {ctl::kMenuCopy, "&Copy"},
    {ctl::kMenuPaste, "&Paste"},
    {ctl::kMenuSelectAll, "Select &All"},
    {ctl::kMenuInsertMetaTag, "Insert &Meta Tag..."},
    {ctl::kOperatorEquals, "="},
    {ctl::kOperatorNotEquals, "!="},
    {ctl::kOperatorLess, "<"},
    {ctl::kOperatorGreater, ">"},
    {ctl::kOperatorLessOrEqual, "<="},
    {ctl::kOperatorGreaterOrEqual, ">="},
    {ctl::kOperatorContains, "Contains"},
    {ctl::kOperatorBeginsWith, "Begins with"},
    {ctl::kOperatorEndsWith, "Ends with"},
    {ctl::kOperatorIsNull, "Is Null"},
    {ctl::kOperatorIsNotNull, "Is Not Null"},
    {ctl::kOperatorIsIn, "Is In"},
    {Str::kDeleteSelectedRows, "Do you want to delete all of the selected rows?"},
};

}  // namespace

QString ControlString(Str id) {
  // A static local is initialized once, so the table is added a single time however often this is
  // called. Reading one of these ids with LoadString() directly would depend on an earlier call
  // having come through here.
  static const bool added = [] {
    AddStrings(kControlStrings);
    return true;
  }();
  (void)added;
  return LoadString(id);
}

// The match is exact and case-sensitive: "iseq" gives "=", while "ISEQ" or a four-letter word such
// as "name" comes back unchanged.
QString OperatorDisplayText(const QString& text) {
  if (text.size() != 4) return text;
  for (const OperatorText& entry : kOperatorTexts) {
    if (text == QLatin1String(entry.code)) return ControlString(entry.id);
  }
  return text;
}

}  // namespace velmo
