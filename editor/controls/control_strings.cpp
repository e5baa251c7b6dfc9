#include "editor/controls/control_strings.h"

#include <array>

namespace velmo {
namespace {

struct OperatorText {
  const char* code;
  Str id;
};

constexpr std::array kOperatorTexts{
    OperatorText{"iseq", Str{63521}}, OperatorText{"isnt", Str{63522}},
    OperatorText{"lthn", Str{63523}}, OperatorText{"gthn", Str{63524}},
    OperatorText{"lteq", Str{63525}}, OperatorText{"gteq", Str{63526}},
    OperatorText{"cont", Str{63527}}, OperatorText{"swth", Str{63528}},
    OperatorText{"ewth", Str{63529}}, OperatorText{"inul", Str{63531}},
    OperatorText{"nnul", Str{63532}}, OperatorText{"isin", Str{63535}},
};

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
    {Str{63521}, "="},
    {Str{63522}, "!="},
    {Str{63523}, "<"},
    {Str{63524}, ">"},
    {Str{63525}, "<="},
    {Str{63526}, ">="},
    {Str{63527}, "Contains"},
    {Str{63528}, "Begins with"},
    {Str{63529}, "Ends with"},
    {Str{63531}, "Is Null"},
    {Str{63532}, "Is Not Null"},
    {Str{63535}, "Is In"},
    {Str::kDeleteSelectedRows, "Do you want to delete all of the selected rows?"},
};

}  // namespace

QString ControlString(Str id) {
  static const bool added = [] {
    AddStrings(kControlStrings);
    return true;
  }();
  (void)added;
  return LoadString(id);
}

QString OperatorDisplayText(const QString& text) {
  if (text.size() != 4) return text;
  for (const OperatorText& entry : kOperatorTexts) {
    if (text == QLatin1String(entry.code)) return ControlString(entry.id);
  }
  return text;
}

}  // namespace velmo
