#pragma once

#include <QString>
#include <cstdint>

namespace velmo {

// Comparison operators: the four-character code that files store and the text the grids show.
// A text that names no operator is returned unchanged by both.
QString GetOperatorCode(const QString& text);
// The code is the text's first four characters.
QString GetOperatorText(const QString& code);

// Column types whose values are texts ('!CST', '!VAR', 'lcha', 'text', 'vcha'), and those whose
// values are numbers ('bool', 'deci', 'dobl', 'floa', 'long', 'mone', 'rowi', 'shor').
bool IsTextLikeType(int32_t type);
bool IsNumberLikeType(int32_t type);
// The LIKE operators, which only text-like columns take.
bool IsLikeOperator(const QString& code);

}  // namespace velmo
