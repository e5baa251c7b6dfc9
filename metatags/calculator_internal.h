#pragma once

// What the calculator's own files share: its tokens, the rows of its function table and the
// character classes it reads by.

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "metatags/calculator.h"

namespace velmo {

// The scanner's tokens. "and", "or", "not", "contains" and "foreach" are keywords of the function
// table; "true" and "false" are numbers.
enum class CCalculator::Token : uint8_t {
  None,
  And,
  Or,
  Not,
  Assign,
  OpenBrace,
  CloseBrace,
  Colon,
  End,
  Equal,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Plus,
  Minus,
  Times,
  Divide,
  Modulo,
  Power,
  OpenParen,
  CloseParen,
  Question,
  Semicolon,
  Contains,
  Foreach,
  Number,
  Register,
  Function,
  Text,
  ArrayRef,
  Error,
};

struct CCalculator::Function {
  enum class Kind { OneArgument, List, Financial, Special, Keyword, Constant };

  std::string_view name;
  Kind kind;
  double (*one)(double) = nullptr;
  double (*list)(std::span<const double>) = nullptr;
  double (*financial)(const std::array<double, 4>&) = nullptr;
  Token keyword = Token::None;
  double constant = 0;
  double lowest = -std::numeric_limits<double>::max();
  double highest = std::numeric_limits<double>::max();
};

namespace calculator_detail {

constexpr double kLargest = std::numeric_limits<double>::max();

// Character classes of the "C" locale, whatever the process locale is.
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsAlnum(char c) { return IsDigit(c) || IsAlpha(c); }
inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The low 32 bits of a double truncated toward zero, as a signed integer; 0 for infinities and
// not-a-number.
int32_t LowBits(double v);

// The row whose name the text starts with, the name not running on into a letter or digit.
const CCalculator::Function* FindFunction(std::string_view s);

}  // namespace calculator_detail

}  // namespace velmo
