/*
 * Evaluates an expression by recursive descent, computing values while reading instead of building
 * a tree. Control runs from StatementList through Statement, Logical, Comparison, Additive and
 * Multiplicative to Unary, which goes back up to Statement for brackets and to Additive for
 * function arguments. Each level takes tokens with Next and returns one it cannot use with
 * PushBack, so that its caller sees it. An error stays in error_ and ends the loops of the levels
 * above. Since reading is evaluating, operands that cannot affect the result are computed too and
 * can still fail.
 */
#include "metatags/calculator.h"

#include <cmath>
#include <vector>

#include "metatags/calculator_internal.h"
#include "metatags/expression_marker.h"

// The calculator's grammar, from the statement list down to a unary operand and a function call.

namespace velmo {

namespace {

using Token = CCalculator::Token;
using Function = CCalculator::Function;
using Kind = Function::Kind;
using calculator_detail::LowBits;

// Nesting deeper than this (brackets, unary operators, assignments, foreach bodies together) is
// refused: a request value can be read as expression text, and each level costs stack.
constexpr int kMaxDepth = 200;

// Contains is left out because it works on texts and arrays only; callers test for it separately.
bool IsRelation(Token t) {
  return t == Token::Equal || t == Token::NotEqual || t == Token::Less || t == Token::LessEqual ||
         t == Token::Greater || t == Token::GreaterEqual;
}

// Whether order (negative, 0 or positive) satisfies the relation.
bool Holds(Token relation, double order) {
  switch (relation) {
    case Token::Equal:
      return order == 0;
    case Token::NotEqual:
      return order != 0;
    case Token::Less:
      return order < 0;
    case Token::LessEqual:
      return order <= 0;
    case Token::Greater:
      return order > 0;
    case Token::GreaterEqual:
      return order >= 0;
    default:
      return false;
  }
}

// Compares directly instead of passing a - b to Holds: the difference of two equal infinities is
// not-a-number, which would make them unequal.
bool HoldsNumerically(Token relation, double a, double b) {
  switch (relation) {
    case Token::Equal:
      return a == b;
    case Token::NotEqual:
      return a != b;
    case Token::Less:
      return a < b;
    case Token::LessEqual:
      return a <= b;
    case Token::Greater:
      return a > b;
    case Token::GreaterEqual:
      return a >= b;
    default:
      return false;
  }
}

double TextRelation(Token op, std::string_view a, std::string_view b) {
  if (op == Token::Contains) {
    // FindText answers the length of the text when nothing is found: looking for "cd" in "abcdef"
    // gives 2 and holds, looking for "xy" gives 6 and does not.
    return CCalculator::FindText(a, b) != static_cast<int64_t>(a.size()) ? 1 : 0;
  }
  return Holds(op, CCalculator::CompareText(a, b)) ? 1 : 0;
}

}  // namespace

// Apart from that the latest error wins, which lets an outer level replace a general error by a
// more exact one.
void CCalculator::SetError(CalcError error) {
  // Refusing deep nesting is final: the checks made while the levels unwind do not replace it.
  if (error_ != CalcError::NestedTooDeeply) error_ = error;
}

// Counts the level even when it refuses it, so callers must call Leave in both cases. Level 200 is
// still accepted, level 201 is not.
bool CCalculator::Enter() {
  if (++depth_ <= kMaxDepth) return true;
  SetError(CalcError::NestedTooDeeply);
  return false;
}

// An operator followed by something that cannot start an operand first fails as UnexpectedSymbol
// in UnaryOperand; the levels above turn that into the missing right operand it means to the user.
double CCalculator::EndLevel(double value) {
  if (error_ == CalcError::UnexpectedSymbol) SetError(CalcError::RightOperandMissing);
  return value;
}

// The value of the list is that of its last statement, and a trailing ";" is accepted: "1;2" and
// "1;2;" both give 2. An empty list gives 0.
double CCalculator::StatementList() {
  if (Next() == Token::End) return 0;
  PushBack();
  double value = Statement();
  while (!Failed()) {
    const Token t = Next();
    if (t == Token::End) break;
    if (t != Token::Semicolon) {
      SetError(CalcError::StatementEndMissing);
      break;
    }
    const size_t afterSemicolon = state_.position;
    if (Next() == Token::End) break;
    PushBack();
    value = Statement();
    // Moves the start of the quoted statement, so that "1;2+" is reported with "2+" and not with
    // the statement before it.
    if (Failed()) state_.statementStart = afterSemicolon;
  }
  return value;
}

double CCalculator::Statement() {
  double value = 0;
  if (Enter()) value = StatementBody();
  Leave();
  return value;
}

double CCalculator::StatementBody() {
  const Token first = Next();
  if (first == Token::Register || first == Token::ArrayRef) {
    // Copied now because reading the right side overwrites registerIndex with the registers found
    // there.
    const int target = state_.registerIndex;
    const Token keyword = PeekKeyword();
    if (Failed()) return 0;
    if (first == Token::ArrayRef && keyword == Token::Foreach) return ForEach();
    if (first == Token::Register && keyword == Token::Assign) {
      // Recursing into Statement makes assignments chain from the right, each yielding the value
      // it stored, so one 3 can be given to several registers.
      const double value = Statement();
      registers_[target] = value;
      return value;
    }
  }
  // Neither an assignment nor a foreach: the first token goes back so that Logical reads it as the
  // start of its operand.
  PushBack();
  return Logical();
}

// And and or have the same rank and apply from left to right: "1 or 0 and 0" is (1 or 0) and 0,
// which gives 0. The right side is evaluated even when the left one already decides, so "1 or 1/0"
// fails.
double CCalculator::Logical() {
  double value = Comparison();
  while (!Failed()) {
    const Token t = Next();
    if (t != Token::And && t != Token::Or) {
      PushBack();
      break;
    }
    const double right = Comparison();
    if (Failed()) break;
    value = t == Token::And ? (value != 0 && right != 0) : (value != 0 || right != 0);
  }
  return EndLevel(value);
}

double CCalculator::Comparison() {
  double value = 0;
  // Failed is tested as well because putting the scanner state back does not clear an error raised
  // while looking ahead.
  if (TryTextComparison(value) || Failed()) return EndLevel(value);
  value = Additive();
  while (!Failed()) {
    const Token t = Next();
    if (IsRelation(t)) {
      const double right = Additive();
      if (Failed()) break;
      // The result becomes the left side of the next relation, so "3 > 2 > 1" compares 1 with 1
      // and gives 0.
      value = HoldsNumerically(t, value, right) ? 1 : 0;
    } else if (t == Token::Question) {
      // The condition is the value reached so far: "2 > 1 ? 10 : 20" first becomes 1 and then
      // picks 10. Both branches are evaluated, so an error in the one not chosen still counts.
      const double yes = Additive();
      if (Next() != Token::Colon) {
        SetError(CalcError::MalformedOperator);
        value = 0;
        break;
      }
      if (Failed()) break;
      const double no = Additive();
      if (Failed()) break;
      value = value != 0 ? yes : no;
    } else {
      PushBack();
      break;
    }
  }
  return EndLevel(value);
}

// Decides a comparison whose first operand is a text, an array or a number compared with a text;
// otherwise puts the scanner back as it was and answers false.
bool CCalculator::TryTextComparison(double& value) {
  // The look-ahead may consume several tokens before it turns out that the operand belongs to
  // arithmetic; this copy lets Additive read them again from the start.
  const ScanState saved = state_;
  value = 0;
  const Token a = Next();
  if (a == Token::ArrayRef) {
    // Keeps the array alive and at hand, as the following tokens may replace the one in state_.
    const std::shared_ptr<const TArrayView> array = state_.array;
    if (Next() == Token::Contains) {
      value = ArrayContains(array);
    } else {
      SetError(CalcError::ArrayNotAllowed);
    }
    return true;
  }
  if (a != Token::Text && a != Token::Number) {
    state_ = saved;
    return false;
  }
  // Taken out of state_ before the operator and the right operand overwrite it.
  const std::string_view left = state_.text;
  const double leftNumber = state_.number;
  const Token op = Next();
  const bool relation = IsRelation(op);

  // A number token that carries no text is compared like a text here. If neither a relation nor
  // contains follows, it drops to the end and is read again as arithmetic.
  if (a == Token::Text || left.empty()) {
    if (relation || op == Token::Contains) {
      const Token b = Next();
      if (b == Token::Text || b == Token::Number) {
        value = TextRelation(op, left, state_.text);
      } else {
        SetError(CalcError::StringExpected);
      }
      return true;
    }
    if (a == Token::Text) {
      SetError(op == Token::OpenParen ? CalcError::NoSuchFunction : CalcError::ComparisonExpected);
      return true;
    }
  } else if (relation) {
    const Token b = Next();
    if (b == Token::Text || (b == Token::Number && state_.text.empty())) {
      value = TextRelation(op, left, state_.text);
      return true;
    }
    if (b == Token::Number) {
      const double rightNumber = state_.number;
      // Two numbers are decided here only if nothing follows. In "5 < 2 + 4" stopping after the 2
      // would give 0; going back lets Additive read 6 on the right, which gives 1.
      if (Next() == Token::End) {
        value = HoldsNumerically(op, leftNumber, rightNumber) ? 1 : 0;
        return true;
      }
    }
  } else if (op == Token::Contains) {
    const Token b = Next();
    if (b == Token::Text || b == Token::Number) {
      value = TextRelation(op, left, state_.text);
      return true;
    }
  }
  state_ = saved;
  return false;
}

// Rows and columns count from 1, and empty cells never match. A number is looked for by value in
// cells that are numeric as a whole, so 5 finds "5.0" but not "5x". A text goes through
// CompareText, so "ab*" finds "abc".
double CCalculator::ArrayContains(const std::shared_ptr<const TArrayView>& array) {
  const Token b = Next();
  if (b != Token::Text && b != Token::Number) {
    SetError(CalcError::ContainsArgumentMissing);
    return 0;
  }
  const std::string_view wanted = state_.text;
  const double wantedNumber = state_.number;
  const int32_t rows = array->Rows();
  const int32_t columns = array->Columns();
  for (int32_t r = 1; r <= rows; ++r) {
    for (int32_t c = 1; c <= columns; ++c) {
      const std::string_view cell = array->Cell(r, c);
      if (cell.empty()) continue;
      if (b == Token::Number) {
        size_t read = 0;
        const double number = ParseNumber(cell, &read);
        if (read == cell.size() && number == wantedNumber) return 1;
      } else if (CompareText(cell, wanted) == 0) {
        return 1;
      }
    }
  }
  return 0;
}

double CCalculator::ForEach() {
  // The walk keeps to this array even when the body reads another reference.
  const std::shared_ptr<const TArrayView> array = state_.array;
  if (Next() != Token::OpenBrace) {
    SetError(CalcError::OpeningBraceExpected);
    return 0;
  }
  const size_t body = state_.position;
  constexpr int kX = 'X' - 'A';
  constexpr int kI = 'I' - 'A';
  constexpr int kJ = 'J' - 'A';
  // Put back after the walk, also when it failed, so an enclosing foreach finds its own cell, row
  // and column again.
  const double saved[] = {registers_[kX], registers_[kI], registers_[kJ]};
  const int32_t rows = array->Rows();
  const int32_t columns = array->Columns();
  double value = 0;
  // Tells where the scanner stands after the walk: behind the closing brace if the last cell ran
  // the body, else still before the body. An array without cells counts as the second case.
  bool ranLast = false;
  for (int32_t r = 1; r <= rows && !Failed(); ++r) {
    for (int32_t c = 1; c <= columns && !Failed(); ++c) {
      state_.position = body;
      state_.pushBack = false;
      const std::string_view cell = array->Cell(r, c);
      ranLast = !cell.empty();
      if (!ranLast) continue;
      // No count of bytes is asked for, so a cell such as "5x" supplies 5 here although
      // ArrayContains would not take it as a number.
      registers_[kX] = ParseNumber(cell, nullptr);
      registers_[kI] = r;
      registers_[kJ] = c;
      while (!Failed()) {
        const Token t = Next();
        if (t == Token::CloseBrace) break;
        if (t == Token::Semicolon) continue;
        if (t == Token::End) {
          SetError(CalcError::ClosingBraceExpected);
          break;
        }
        PushBack();
        value = Statement();
      }
    }
  }
  registers_[kX] = saved[0];
  registers_[kI] = saved[1];
  registers_[kJ] = saved[2];
  if (Failed() || ranLast) return value;

  // The body did not run for the last cell: step over it to its matching brace.
  size_t p = body;
  // Starts at 1 for the brace already read. In "a{b}c}" the count goes to 2, back to 1 and to 0 at
  // the last brace, leaving p just behind it.
  for (int braces = 1;;) {
    const char c = At(p);
    if (c == '\0') {
      SetError(CalcError::ClosingBraceExpected);
      return value;
    }
    // A marked segment is stepped over as a whole, so braces inside a text are not counted.
    // SkipSegment moves p itself.
    if (c == kMark) {
      if (!SkipSegment(p)) {
        SetError(CalcError::ClosingBraceExpected);
        return value;
      }
      continue;
    }
    ++p;
    if (c == '{') ++braces;
    if (c == '}' && --braces == 0) break;
  }
  state_.position = p;
  state_.pushBack = false;
  return value;
}

// Works from left to right, so "10 - 4 - 3" gives 3.
double CCalculator::Additive() {
  double value = Multiplicative();
  while (!Failed()) {
    const Token t = Next();
    if (t != Token::Plus && t != Token::Minus) {
      PushBack();
      break;
    }
    const double right = Multiplicative();
    if (Failed()) break;
    value = t == Token::Plus ? value + right : value - right;
  }
  return EndLevel(value);
}

// Power has the same rank as the other operators here and applies from left to right: 2 times 3 to
// the power 2 is 6 to the power 2, 36. A sign belongs to the operand, so -2 to the power 2 gives
// 4.
double CCalculator::Multiplicative() {
  double value = Unary();
  while (!Failed()) {
    const Token t = Next();
    if (t == Token::Times) {
      const double right = Unary();
      if (Failed()) break;
      value *= right;
    } else if (t == Token::Divide) {
      const double right = Unary();
      // Tested before Failed, so a divisor that failed and came back as 0 is reported as a
      // division by zero, unless the nesting limit was hit.
      if (right == 0) SetError(CalcError::DivisionByZero);
      if (Failed()) break;
      value /= right;
    } else if (t == Token::Modulo) {
      // Both sides are cut to 32-bit integers first: 7.9 modulo 3 gives 1, and a divisor of 0.5
      // becomes 0 and is refused. The sign follows the left side, so -7 modulo 3 gives -1.
      const int32_t divisor = LowBits(Unary());
      if (divisor == 0) SetError(CalcError::DivisionByZero);
      if (Failed()) break;
      // -2147483648 % -1 would trap; its remainder is 0 like every other one by -1.
      value = divisor == -1 ? 0 : LowBits(value) % divisor;
    } else if (t == Token::Power) {
      const double exponent = Unary();
      if (Failed()) break;
      // std::pow has no real result for these, so -8 to the power 0.5 is refused, while -2 to the
      // power 3 gives -8.
      if (value < 0 && exponent != LowBits(exponent)) {
        SetError(CalcError::NegativeFractionalPower);
        break;
      }
      value = std::pow(value, exponent);
    } else {
      PushBack();
      break;
    }
  }
  return EndLevel(value);
}

double CCalculator::Unary() {
  double value = 0;
  if (Enter()) value = UnaryOperand();
  Leave();
  // An operand that failed counts as 0, which the divisor checks then see.
  return Failed() ? 0 : value;
}

double CCalculator::UnaryOperand() {
  switch (Next()) {
    case Token::Number:
      return state_.number;
    case Token::Register:
      return registers_[state_.registerIndex];
    case Token::Minus:
      return -Unary();
    case Token::Plus:
      return Unary();
    case Token::Not:
      // Not takes only the next operand, ahead of any comparison: "not 0 > 2" is (not 0) > 2,
      // which gives 0.
      return Unary() == 0 ? 1 : 0;
    case Token::OpenParen: {
      // Brackets hold a whole statement, so assignments and and/or work inside them.
      const double value = Statement();
      if (Next() != Token::CloseParen) SetError(CalcError::ClosingBracketMissing);
      return value;
    }
    case Token::Function: {
      // Bound before Next, which may put another function into state_.
      const Function& function = *state_.function;
      // A function name without "(" reads as 0, the token after it consumed.
      if (Next() != Token::OpenParen) return 0;
      return CallFunction(function);
    }
    case Token::CloseParen:
      SetError(CalcError::BracketsMismatch);
      return 0;
    case Token::Text:
      SetError(CalcError::StringNotAllowed);
      return 0;
    case Token::End:
      SetError(CalcError::RightOperandMissing);
      return 0;
    // Sets no error of its own, so that one already recorded is kept.
    case Token::Error:
      return 0;
    default:
      SetError(CalcError::UnexpectedSymbol);
      return 0;
  }
}

// Runs with the opening bracket already consumed and reads up to the closing one. Arguments are
// read by Additive, so a comparison as an argument needs brackets of its own.
double CCalculator::CallFunction(const Function& function) {
  switch (function.kind) {
    case Kind::OneArgument: {
      const double argument = Additive();
      if (argument < function.lowest || argument > function.highest) {
        SetError(CalcError::ArgumentOutOfRange);
      }
      const Token t = Next();
      if (t != Token::CloseParen) {
        SetError(t == Token::Register ? CalcError::ClosingBracketMissing
                                      : CalcError::ArgumentCount);
      }
      // The function is called only after the range and the closing bracket were checked, so it
      // does not see a refused argument.
      return Failed() ? 0 : function.one(argument);
    }
    case Kind::List: {
      std::vector<double> values;
      for (;;) {
        const Token t = Next();
        if (t == Token::CloseParen) break;
        if (t == Token::ArrayRef) {
          const TArrayView& array = *state_.array;
          for (int32_t r = 1; r <= array.Rows(); ++r) {
            for (int32_t c = 1; c <= array.Columns(); ++c) {
              const std::string_view cell = array.Cell(r, c);
              size_t read = 0;
              const double number = ParseNumber(cell, &read);
              // Only cells that are numbers as a whole count: "1", "x" and "3" have the mean 2. An
              // empty cell needs its own test, since 0 bytes read equals its size and it would
              // count as a value.
              if (!cell.empty() && read == cell.size()) values.push_back(number);
            }
          }
          continue;
        }
        PushBack();
        const double value = Additive();
        if (Failed()) {
          // With the bracket left open, as in "sum(1", the loop looks for one more value and meets
          // the end; the error is renamed to what is really missing.
          if (error_ == CalcError::RightOperandMissing) SetError(CalcError::ClosingBracketMissing);
          return 0;
        }
        values.push_back(value);
      }
      // Also reached by an array without numeric cells. Mean relies on this, as it divides by the
      // count.
      if (values.empty()) {
        SetError(CalcError::ArgumentsExpected);
        return 0;
      }
      return function.list(values);
    }
    case Kind::Financial: {
      std::array<double, 4> arguments{};
      // Exactly four values are taken, in the order the formulas index them. An early closing
      // bracket is an ArgumentCount error here, a fifth value is one below.
      for (double& argument : arguments) {
        const Token t = Next();
        if (t == Token::CloseParen || t == Token::ArrayRef) {
          SetError(t == Token::ArrayRef ? CalcError::ArrayNotAllowed : CalcError::ArgumentCount);
          return 0;
        }
        PushBack();
        argument = Additive();
        if (Failed()) return 0;
      }
      if (Next() != Token::CloseParen) {
        SetError(CalcError::ArgumentCount);
        return 0;
      }
      return function.financial(arguments);
    }
    default:
      return 0;
  }
}

}  // namespace velmo
