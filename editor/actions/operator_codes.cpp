/*
 * Translates between four-letter operator codes and the texts shown for them, and sorts column
 * types and operators into groups. One table serves both directions. Input that it does not list
 * comes back unchanged, so neither lookup reports a failure.
 */
#include "editor/actions/operator_codes.h"

#include <array>

#include "core/four_cc.h"
#include "editor/actions/action_strings.h"
#include "editor/common/column_rows.h"
#include "editor/controls/control_strings.h"

namespace velmo {
namespace {

struct Operator {
  const char* code;
  Str text;
};

// In the order in which a text is looked up.
constexpr std::array kOperators{
    Operator{"iseq", ctl::kOperatorEquals},
    Operator{"isnt", ctl::kOperatorNotEquals},
    Operator{"lthn", ctl::kOperatorLess},
    Operator{"gthn", ctl::kOperatorGreater},
    Operator{"lteq", ctl::kOperatorLessOrEqual},
    Operator{"gteq", ctl::kOperatorGreaterOrEqual},
    Operator{"cont", ctl::kOperatorContains},
    Operator{"swth", ctl::kOperatorBeginsWith},
    Operator{"ewth", ctl::kOperatorEndsWith},
    Operator{"isin", ctl::kOperatorIsIn},
    Operator{"inul", ctl::kOperatorIsNull},
    Operator{"nnul", ctl::kOperatorIsNotNull},
    Operator{"iemp", act::kIsEmpty},
    Operator{"nemp", act::kIsNotEmpty},
};

// Column types are plain numbers, so each code goes through TypeCode before the comparison.
bool OneOf(int32_t type, std::initializer_list<FourCC> codes) {
  for (FourCC code : codes) {
    if (TypeCode(code) == type) return true;
  }
  return false;
}

}  // namespace

// The match is exact, including case, against the current display texts.
QString GetOperatorCode(const QString& text) {
  for (const Operator& entry : kOperators) {
    if (text == ActionString(entry.text)) return QLatin1String(entry.code);
  }
  return text;
}

QString GetOperatorText(const QString& code) {
  // Only the first four characters are looked up: "cont" with anything after it gives the text for
  // contains, while a three-character input is returned as it is.
  if (code.size() < 4) return code;
  QString head = code.left(4);
  for (const Operator& entry : kOperators) {
    if (head == QLatin1String(entry.code)) return ActionString(entry.text);
  }
  return code;
}

bool IsTextLikeType(int32_t type) {
  return OneOf(type, {kCustomColumn, kMetaTagColumn, "lcha"_cc, "text"_cc, "vcha"_cc});
}

bool IsNumberLikeType(int32_t type) {
  return OneOf(type, {"bool"_cc, "deci"_cc, "dobl"_cc, "floa"_cc, "long"_cc, "mone"_cc, "rowi"_cc,
                      "shor"_cc});
}

// Here the whole code must match; unlike in GetOperatorText, extra characters after "cont" make
// the result false.
bool IsLikeOperator(const QString& code) {
  return code == QLatin1String("cont") || code == QLatin1String("swth") ||
         code == QLatin1String("ewth");
}

}  // namespace velmo
