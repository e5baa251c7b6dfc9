#include "editor/actions/grids/grid_support.h"

#include "editor/actions/action_strings.h"
#include "editor/framework/text_codec.h"

namespace velmo::grid {

const std::vector<Str>& Conjunctions() {
  static const std::vector<Str> ids{act::kAnd, act::kOr};
  return ids;
}

const std::vector<Str>& CriteriaOperators() {
  static const std::vector<Str> ids{Str{63521}, Str{63522}, Str{63523}, Str{63524},
                                    Str{63525}, Str{63526}, Str{63527}, Str{63528},
                                    Str{63529}, Str{63535}, Str{63531}, Str{63532}};
  return ids;
}

const std::vector<Str>& ExpressionOperators() {
  static const std::vector<Str> ids{Str{63521}, Str{63522}, Str{63533} /* Is empty */,
                                    Str{63534}, Str{63523}, Str{63524},
                                    Str{63525}, Str{63526}};
  return ids;
}

const std::vector<Str>& Flags() {
  static const std::vector<Str> ids{act::kFalse, act::kTrue};
  return ids;
}

std::vector<Str> Functions(bool with_none) {
  std::vector<Str> ids{act::kFunctionMax, act::kFunctionMin, act::kFunctionAvg, act::kFunctionSum,
                       act::kFunctionCount};
  if (with_none) ids.push_back(act::kFunctionNone);
  (void)ActionString(act::kFunctionMax);  // the combo shows the ids' texts
  return ids;
}

void TakeText(std::string& bytes, const QString& text) {
  TextEncoding found = TextEncoding::kUtf8;
  if (DecodeText(bytes, &found) == text) return;
  bytes = EncodeText(text, found);
}

QString Shown(const std::string& bytes) { return DecodeText(bytes); }

}  // namespace velmo::grid
