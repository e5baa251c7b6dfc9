#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace velmo {

// Bytes of a marked expression. kMark opens and closes a segment; inside a quoted segment the
// other three stand for a backslash-escaped quote, double quote and backslash.
inline constexpr char kMark = '\x01';
inline constexpr char kEscapedQuote = '\x02';
inline constexpr char kEscapedDoubleQuote = '\x03';
inline constexpr char kEscapedBackslash = '\x04';

// One piece of an expression as the marker splits it.
struct TExpressionPiece {
  enum class Kind {
    Plain,      // expression text, copied as it stands
    Reference,  // one or more adjoining meta tags and "@@" variables
    Quoted,     // the content of a quoted string, its quotes left out, escapes as escape bytes
  };
  Kind kind = Kind::Plain;
  std::string text;
  // False for a segment that the expression ends inside (an unterminated quote or tag).
  bool closed = true;
};

struct TMarkedExpression {
  std::vector<TExpressionPiece> pieces;
  // The expression is a single tag, variable or quoted string and nothing else. Its value is then
  // read as expression text rather than as one literal.
  bool lone = false;
};

// Splits an expression into plain text and the segments that substitution replaces: meta tags,
// "@@" variables (with their subscript) and quoted strings.
TMarkedExpression SplitExpression(std::string_view expression);

// Rewrites the expression with kMark around every segment of SplitExpression, leaving a lone
// segment unmarked. Callers that substitute values themselves should use EvaluateExpression
// (expression.h) instead, which keeps every substituted value one literal.
void MarkExpressionTokens(CText& text);

}  // namespace velmo
