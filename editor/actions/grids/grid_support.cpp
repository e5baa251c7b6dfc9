/*
 * Supplies the choice lists of the combo cells and converts between a record's stored bytes and
 * widget text. The fixed lists are built once and returned by reference, so callers share one
 * copy; Functions returns a fresh vector because its content depends on the argument.
 */
#include "editor/actions/grids/grid_support.h"

#include "editor/actions/action_strings.h"
#include "editor/controls/control_strings.h"
#include "editor/framework/text_codec.h"

namespace velmo::grid {

const std::vector<Str>& Conjunctions() {
  static const std::vector<Str> ids{act::kAnd, act::kOr};
  return ids;
}

const std::vector<Str>& CriteriaOperators() {
  static const std::vector<Str> ids{
      ctl::kOperatorEquals,   ctl::kOperatorNotEquals,   ctl::kOperatorLess,
      ctl::kOperatorGreater,  ctl::kOperatorLessOrEqual, ctl::kOperatorGreaterOrEqual,
      ctl::kOperatorContains, ctl::kOperatorBeginsWith,  ctl::kOperatorEndsWith,
      ctl::kOperatorIsIn,     ctl::kOperatorIsNull,      ctl::kOperatorIsNotNull};
  return ids;
}

const std::vector<Str>& ExpressionOperators() {
  static const std::vector<Str> ids{
      ctl::kOperatorEquals,      ctl::kOperatorNotEquals,     act::kIsEmpty,
      act::kIsNotEmpty,          ctl::kOperatorLess,          ctl::kOperatorGreater,
      ctl::kOperatorLessOrEqual, ctl::kOperatorGreaterOrEqual};
  return ids;
}

const std::vector<Str>& Flags() {
  static const std::vector<Str> ids{act::kFalse, act::kTrue};
  return ids;
}

std::vector<Str> Functions(bool with_none) {
  std::vector<Str> ids{act::kFunctionMax, act::kFunctionMin, act::kFunctionAvg, act::kFunctionSum,
                       act::kFunctionCount};
  // NONE goes last, so the five functions keep positions 0 to 4 in both forms.
  if (with_none) ids.push_back(act::kFunctionNone);
  (void)ActionString(act::kFunctionMax);  // the combo shows the ids' texts
  return ids;
}

// Decoding first also finds the encoding of the old bytes. Bytes that already read as this text
// stay exactly as they are; a changed text is encoded the way the old one was.
void TakeText(std::string& bytes, const QString& text) {
  TextEncoding found = TextEncoding::kUtf8;
  if (DecodeText(bytes, &found) == text) return;
  bytes = EncodeText(text, found);
}

QString Shown(const std::string& bytes) { return DecodeText(bytes); }

}  // namespace velmo::grid
