#include "editor/actions/operator_codes.h"

#include <array>

#include "core/four_cc.h"
#include "editor/actions/action_strings.h"
#include "editor/common/column_rows.h"

namespace velmo {
namespace {

struct Operator {
  const char* code;
  Str text;
};

// In the order in which a text is looked up.
constexpr std::array kOperators{
    Operator{"iseq", Str{63521}},    Operator{"isnt", Str{63522}},
    Operator{"lthn", Str{63523}},    Operator{"gthn", Str{63524}},
    Operator{"lteq", Str{63525}},    Operator{"gteq", Str{63526}},
    Operator{"cont", Str{63527}},    Operator{"swth", Str{63528}},
    Operator{"ewth", Str{63529}},    Operator{"isin", Str{63535}},
    Operator{"inul", Str{63531}},    Operator{"nnul", Str{63532}},
    Operator{"iemp", act::kIsEmpty}, Operator{"nemp", act::kIsNotEmpty},
};

bool OneOf(int32_t type, std::initializer_list<FourCC> codes) {
  for (FourCC code : codes) {
    if (TypeCode(code) == type) return true;
  }
  return false;
}

}  // namespace

QString GetOperatorCode(const QString& text) {
  for (const Operator& entry : kOperators) {
    if (text == ActionString(entry.text)) return QLatin1String(entry.code);
  }
  return text;
}

QString GetOperatorText(const QString& code) {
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

bool IsLikeOperator(const QString& code) {
  return code == QLatin1String("cont") || code == QLatin1String("swth") ||
         code == QLatin1String("ewth");
}

}  // namespace velmo
