#pragma once

#include <memory>

#include "core/text.h"
#include "metatags/calculator.h"
#include "metatags/calculator_host.h"

namespace velmo {

// What evaluating an expression of a page or an action needs of the request.
class TExpressionHost : public TCalculatorHost {
 public:
  // Replaces the meta tags and "@@" variables of one piece of an expression by their value, in
  // place. A piece is a tag or variable as written, several of them when they adjoin, or the
  // content of a quoted string. When the piece's value is an array variable, set array; value may
  // then hold what error messages should show for it. Only the request knows which arrays it
  // produced: a value that merely looks like a variable reference is a value like any other.
  virtual void SubstitutePiece(CText& value, std::shared_ptr<const TArrayView>& array) = 0;

 protected:
  ~TExpressionHost() = default;
};

// How results are read and written; each text as the calculator's setters take it.
struct TCalcSettings {
  CText precision;  // empty: the shortest form
  CText decimal;
  CText currency;
  CText thousands;
};

// Evaluates an expression of a page or an action: its meta tags, "@@" variables and quoted
// strings are substituted through host one by one, and each value enters the evaluation as one
// literal, whatever bytes it holds. An array value takes part as that array.
//
// An expression that is a single tag, variable or quoted string and nothing else is the exception:
// its value is read as expression text (so <@VAR formula> can hold "a + 1"), though never as marks
// or array references.
//
// result receives the formatted value, or "0" after an error, which the calculator has reported
// to host.
CalcError EvaluateExpression(TExpressionHost& host, const CText& expression,
                             const TCalcSettings& settings, CText& result);

// A condition holds when it evaluates without error to anything but "0". The value is read in the
// shortest form whatever settings.precision says, so that "0.00" cannot pass for true.
bool ExpressionHolds(TExpressionHost& host, const CText& expression, const TCalcSettings& settings);

}  // namespace velmo
