/*
 * Evaluates an expression by splitting it into pieces, having the host replace each tag, variable
 * or quoted string by its value, and passing the calculator the remaining text with a list of
 * those values. Since the values travel beside the text, operators or quotes inside them cannot
 * change how it is parsed. The truth test for conditions runs through the same path.
 */
#include "metatags/expression.h"

#include <string>
#include <utility>
#include <vector>

#include "metatags/expression_marker.h"

namespace velmo {
namespace {

std::string DecodeEscapes(std::string text) {
  for (char& c : text) {
    // Each escape byte becomes exactly one character, so the text can be changed in place. The
    // tests need no else, as no replacement is itself an escape byte.
    if (c == kEscapedQuote) c = '\'';
    if (c == kEscapedDoubleQuote) c = '"';
    if (c == kEscapedBackslash) c = '\\';
  }
  return text;
}

TCalcLiteral Substitute(TExpressionHost& host, const TExpressionPiece& piece) {
  TCalcLiteral literal{
      .text = piece.kind == TExpressionPiece::Kind::Quoted ? DecodeEscapes(piece.text) : piece.text,
      .closed = piece.closed};
  // A segment that the expression ends inside is refused whole; it is not substituted.
  if (!piece.closed) return literal;
  CText value;
  value.AssignBytes(literal.text.data(), static_cast<uint32_t>(literal.text.size()));
  host.SubstitutePiece(value, literal.array);
  literal.text.assign(value.GetString(), value.GetCharCount());
  return literal;
}

}  // namespace

CalcError EvaluateExpression(TExpressionHost& host, const CText& expression,
                             const TCalcSettings& settings, CText& result) {
  CCalculator calculator(&host, settings.precision, settings.decimal, settings.currency,
                         settings.thousands);
  const TMarkedExpression marked =
      SplitExpression(std::string_view(expression.GetString(), expression.GetCharCount()));

  // Each substituted value is a literal of its own; the text holds one mark in its place.
  std::string text;
  std::vector<TCalcLiteral> literals;
  // Pairs the offset of each mark in text with the index of its literal: for a + 'b' the text is
  // "a + " and a mark, and the slot is (4, 0). A mark byte that was already in the plain text gets
  // no slot.
  std::vector<std::pair<size_t, size_t>> slots;
  auto addLiteral = [&](TCalcLiteral literal) {
    // The offset has to be taken before the mark is appended.
    slots.emplace_back(text.size(), literals.size());
    literals.push_back(std::move(literal));
    text += kMark;
  };
  if (marked.lone) {
    TCalcLiteral value = Substitute(host, marked.pieces.front());
    if (value.array != nullptr) {
      addLiteral(std::move(value));
    } else {
      // No slot is recorded here, so the calculator sees the value as ordinary expression text.
      text = std::move(value.text);
    }
  } else {
    for (const TExpressionPiece& piece : marked.pieces) {
      if (piece.kind == TExpressionPiece::Kind::Plain) {
        text += piece.text;
      } else {
        addLiteral(Substitute(host, piece));
      }
    }
  }

  std::string out;
  const CalcError error =
      calculator.EvaluateSealed(std::move(text), std::move(literals), std::move(slots), out);
  result.AssignBytes(out.data(), static_cast<uint32_t>(out.size()));
  return error;
}

bool ExpressionHolds(TExpressionHost& host, const CText& expression,
                     const TCalcSettings& settings) {
  TCalcSettings shortest = settings;
  shortest.precision = "";
  CText result;
  // The evaluation must stay on the left of &&, since it fills the result that the right side
  // compares.
  return EvaluateExpression(host, expression, shortest, result) == CalcError::None &&
         !(result == "0");
}

}  // namespace velmo
