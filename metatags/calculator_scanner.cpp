/*
 * Cuts text_ into tokens on demand: Next skips spaces, settles operators itself and passes marked
 * segments to ScanMarkedSegment and the rest to ScanWord. The methods share state_, which holds
 * the position, the last token and its number, text, register, function or array. A token's value
 * stays there until a later scan overwrites it, so a caller must take it before reading on. While
 * sealed_ is set, a mark in text_ is a one-character placeholder for an entry of literals_, found
 * through slots_; otherwise the content stands in text_ between two marks.
 */
#include "metatags/calculator.h"

#include <algorithm>

#include "metatags/calculator_internal.h"
#include "metatags/expression_marker.h"

// The calculator's scanner: tokens, marked segments, substituted literals and the len and num
// forms.

namespace velmo {

namespace {

using Kind = CCalculator::Function::Kind;
using calculator_detail::FindFunction;
using calculator_detail::IsAlnum;
using calculator_detail::IsAlpha;
using calculator_detail::IsSpace;
using calculator_detail::ToUpper;

// ParseNumber also consumes the spaces behind a number; this keeps them out of the token's text.
std::string_view TrimTrailingSpace(std::string_view s) {
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

// NUL past the end lets the scanner look ahead without testing bounds. A NUL inside the text
// therefore reads as its end too.
char CCalculator::At(size_t position) const {
  return position < text_.size() ? text_[position] : '\0';
}

// Remembers the token so that Next can hand it out again after a push back.
CCalculator::Token CCalculator::Deliver(Token token) {
  state_.last = token;
  return token;
}

// The binary search needs slots_ sorted by position. Null means that no substituted literal stands
// exactly here.
const TCalcLiteral* CCalculator::SlotAt(size_t position) const {
  if (!sealed_) return nullptr;
  const auto it = std::lower_bound(slots_.begin(), slots_.end(), position,
                                   [](const auto& slot, size_t p) { return slot.first < p; });
  if (it == slots_.end() || it->first != position || it->second >= literals_.size()) {
    return nullptr;
  }
  return &literals_[it->second];
}

CCalculator::Token CCalculator::Next() {
  // Only the token is replayed; its number or text is still in state_ from the first reading.
  if (state_.pushBack) {
    state_.pushBack = false;
    return state_.last;
  }
  size_t& p = state_.position;
  while (IsSpace(At(p))) ++p;
  const char c = At(p);
  const bool twin = At(p + 1) == c;
  const bool equalsNext = At(p + 1) == '=';
  auto take = [&](size_t n, Token token) {
    p += n;
    return Deliver(token);
  };
  switch (c) {
    case '\0':
      // The position does not move, so further calls keep returning End.
      return Deliver(Token::End);
    case kMark:
      return ScanMarkedSegment();
    case '&':
    case '|':
      if (twin) return take(2, c == '&' ? Token::And : Token::Or);
      SetError(CalcError::MalformedOperator);
      return Deliver(Token::Error);
    case '!':
      return equalsNext ? take(2, Token::NotEqual) : take(1, Token::Not);
    case ':':
      return equalsNext ? take(2, Token::Assign) : take(1, Token::Colon);
    case '<':
      return equalsNext ? take(2, Token::LessEqual) : take(1, Token::Less);
    case '>':
      return equalsNext ? take(2, Token::GreaterEqual) : take(1, Token::Greater);
    case '=':
      return take(1, Token::Equal);
    case '%':
      return take(1, Token::Modulo);
    case '*':
      return take(1, Token::Times);
    case '+':
      return take(1, Token::Plus);
    case '-':
      return take(1, Token::Minus);
    case '/':
      return take(1, Token::Divide);
    case '^':
      return take(1, Token::Power);
    case '(':
      return take(1, Token::OpenParen);
    case ')':
      return take(1, Token::CloseParen);
    case '{':
      return take(1, Token::OpenBrace);
    case '}':
      return take(1, Token::CloseBrace);
    case '?':
      return take(1, Token::Question);
    case ';':
      return take(1, Token::Semicolon);
    default:
      return ScanWord();
  }
}

// The order of attempts decides the meaning: number, single-letter register, table name, then
// plain word. Next has already dealt with the end of the text, so rest holds at least one
// character.
CCalculator::Token CCalculator::ScanWord() {
  size_t& p = state_.position;
  const size_t start = p;
  const std::string_view rest = std::string_view(text_).substr(p);

  size_t read = 0;
  const double number = ParseNumber(rest, &read);
  if (read > 0) {
    state_.number = number;
    state_.text = TrimTrailingSpace(rest.substr(0, read));
    p += read;
    return Deliver(Token::Number);
  }
  // Only a following letter prevents a register: "a1" is register 0 followed by the number 1,
  // while "ab" goes on to the function table.
  if (IsAlpha(rest[0]) && !IsAlpha(At(p + 1))) {
    state_.registerIndex = ToUpper(rest[0]) - 'A';
    ++p;
    return Deliver(Token::Register);
  }
  if (const Function* f = FindFunction(rest)) {
    p += f->name.size();
    switch (f->kind) {
      case Kind::OneArgument:
      case Kind::List:
      case Kind::Financial:
        state_.function = f;
        return Deliver(Token::Function);
      case Kind::Keyword:
        return Deliver(f->keyword);
      case Kind::Constant:
        state_.number = f->constant;
        state_.text = rest.substr(0, f->name.size());
        return Deliver(Token::Number);
      case Kind::Special:
        // The name is a special form only with "(" directly behind it; a space between them is
        // enough to rule it out.
        if (At(p) == '(') {
          ++p;
          return ScanSpecialForm(start, f->name == "len");
        }
        break;  // what follows the name is read as below
    }
  }
  const char c = At(p);
  if (!IsAlnum(c) && static_cast<unsigned char>(c) < 0x80 && c != '_') {
    SetError(CalcError::IllegalSymbol);
    // Stepping over the symbol lets a later call get past it.
    if (p < text_.size()) ++p;
    return Deliver(Token::Error);
  }
  const size_t wordStart = p;
  while (IsAlnum(At(p)) || At(p) == '_' || static_cast<unsigned char>(At(p)) >= 0x80) ++p;
  // A star touching the word belongs to it, as the wildcard that CompareText understands. So
  // "abc*2" is the text "abc*" and the number 2, not a product.
  if (At(p) == '*') ++p;
  state_.text = std::string_view(text_).substr(wordStart, p - wordStart);
  return Deliver(Token::Text);
}

// len(...) and num(...), the position just after "(".
CCalculator::Token CCalculator::ScanSpecialForm(size_t start, bool isLen) {
  size_t& p = state_.position;
  auto fail = [&](CalcError error) {
    SetError(error);
    return Deliver(Token::Error);
  };
  auto finish = [&](double value) {
    state_.number = value;
    state_.text = std::string_view(text_).substr(start, p - start);
    return Deliver(Token::Number);
  };
  const TCalcLiteral* literal = SlotAt(p);
  const bool inlineMark = !sealed_ && At(p) == kMark;

  if (isLen) {
    size_t count = 0;
    if (literal != nullptr) {
      if (!literal->closed) return fail(CalcError::ClosingBracketMissing);
      // The length comes from the literal itself, so a ")" inside it does not end the form.
      count = literal->text.size();
      ++p;
    } else {
      // Between marks the content runs to the next mark and may hold ")"; without marks the first
      // ")" ends it. The count is in bytes.
      const size_t from = inlineMark ? p + 1 : p;
      const size_t close = text_.find(inlineMark ? kMark : ')', from);
      if (close == std::string::npos) return fail(CalcError::ClosingBracketMissing);
      count = close - from;
      p = inlineMark ? close + 1 : close;
    }
    if (At(p) != ')') return fail(CalcError::ClosingBracketMissing);
    ++p;
    return finish(static_cast<double>(count));
  }

  size_t read = 0;
  int32_t value = 0;
  if (literal != nullptr) {
    value = ParseRadix(literal->text, &read);
    // The whole literal must be digits of its base. In "0x1G" reading stops at G, which gives
    // InvalidRadixDigit; a stop at a character that is no letter or digit counts as a missing
    // bracket.
    if (read < literal->text.size()) {
      return fail(IsAlnum(literal->text[read]) ? CalcError::InvalidRadixDigit
                                               : CalcError::ClosingBracketMissing);
    }
    if (!literal->closed) return fail(CalcError::ClosingBracketMissing);
    ++p;
  } else {
    if (inlineMark) ++p;
    value = ParseRadix(std::string_view(text_).substr(p), &read);
    p += read;
    // A letter or digit left over is foreign to the base, such as the 2 in num(12), which is read
    // as binary.
    if (IsAlnum(At(p))) return fail(CalcError::InvalidRadixDigit);
    if (!sealed_ && At(p) == kMark && At(p + 1) == ')') ++p;
  }
  if (At(p) != ')') return fail(CalcError::ClosingBracketMissing);
  ++p;
  return finish(value);
}

// A segment becomes an array reference, a number or a text. Each error path also moves the
// position forward, past the mark, the segment or the whole text.
CCalculator::Token CCalculator::ScanMarkedSegment() {
  size_t& p = state_.position;
  if (sealed_) {
    const TCalcLiteral* literal = SlotAt(p);
    if (literal == nullptr) {
      // A mark that substitution did not make.
      SetError(CalcError::IllegalSymbol);
      ++p;
      return Deliver(Token::Error);
    }
    return ScanSlot(*literal);
  }

  const size_t content = p + 1;
  const size_t close = text_.find(kMark, content);
  if (std::string_view(text_).substr(content).starts_with("<@_")) {
    // A reference cannot be the last thing in an expression; something has to follow its closing
    // mark.
    if (close == std::string::npos || At(close + 1) == '\0') {
      SetError(CalcError::UnexpectedEnd);
      p = text_.size();
      return Deliver(Token::Error);
    }
    const std::string_view reference = std::string_view(text_).substr(content);
    // Moved before the array is resolved, so that scanning continues behind the segment even when
    // that fails.
    p = close + 1;
    std::shared_ptr<const TArrayView> array;
    if (resolveReferences_ && host_ != nullptr) array = host_->ResolveArrayReference(reference);
    if (array == nullptr) {
      SetError(CalcError::ArrayExpected);
      return Deliver(Token::Error);
    }
    state_.array = std::move(array);
    return Deliver(Token::ArrayRef);
  }
  if (close == std::string::npos) {
    SetError(CalcError::QuoteMissing);
    p = text_.size();
    return Deliver(Token::Error);
  }
  const std::string_view segment = std::string_view(text_).substr(content, close - content);
  p = close + 1;
  size_t read = 0;
  const double number = ParseNumber(segment, &read);
  // Quoted numbers count as numbers, but only if nothing is left over: '12' is a Number, '12a' a
  // Text. An empty segment reads 0 of 0 bytes and so is the Number 0 with empty text.
  if (read == segment.size()) {
    state_.number = number;
    state_.text = segment;
    return Deliver(Token::Number);
  }
  // Each replacement is one byte for one byte in text_ itself, so positions stay valid and
  // segment, a view of the same bytes, shows the result.
  for (size_t i = content; i < close; ++i) {
    char& c = text_[i];
    if (c == kEscapedQuote) c = '\'';
    if (c == kEscapedDoubleQuote) c = '"';
    if (c == kEscapedBackslash) c = '\\';
  }
  state_.text = segment;
  return Deliver(Token::Text);
}

// Applies the rules of an inline segment to a substituted literal, which takes up one character of
// text_ whatever its length.
CCalculator::Token CCalculator::ScanSlot(const TCalcLiteral& literal) {
  size_t& p = state_.position;
  if (literal.array != nullptr) {
    if (!literal.closed || At(p + 1) == '\0') {
      SetError(CalcError::UnexpectedEnd);
      p = text_.size();
      return Deliver(Token::Error);
    }
    ++p;
    state_.array = literal.array;
    return Deliver(Token::ArrayRef);
  }
  if (!literal.closed) {
    SetError(CalcError::QuoteMissing);
    p = text_.size();
    return Deliver(Token::Error);
  }
  ++p;
  size_t read = 0;
  const double number = ParseNumber(literal.text, &read);
  // Set before the test, so a Number also carries its original text.
  state_.text = literal.text;
  if (read == literal.text.size()) {
    state_.number = number;
    return Deliver(Token::Number);
  }
  return Deliver(Token::Text);
}

// ":=" or "foreach" right behind a statement's first token, read without the token buffer.
CCalculator::Token CCalculator::PeekKeyword() {
  size_t p = state_.position;
  while (IsSpace(At(p))) ++p;
  if (At(p) == ':') {
    if (At(p + 1) == '=') {
      state_.position = p + 2;
      return Token::Assign;
    }
    // Directly behind a first token a lone ':' is an error, although Next would deliver it as
    // Colon.
    SetError(CalcError::MalformedOperator);
    state_.position = p + 1;
    return Token::Error;
  }
  const std::string_view next = std::string_view(text_).substr(std::min(p, text_.size()), 7);
  if (CompareText(next, "foreach") == 0) {
    state_.position = p + next.size();
    return Token::Foreach;
  }
  return Token::None;
}

// Steps over one marked segment during a skipped foreach body; false when it does not end.
bool CCalculator::SkipSegment(size_t& position) const {
  // The placeholder is a single character, so there is no closing mark to look for.
  if (sealed_) {
    ++position;
    return true;
  }
  const size_t close = text_.find(kMark, position + 1);
  if (close == std::string::npos) return false;
  position = close + 1;
  return true;
}

}  // namespace velmo
