#include "metatags/calculator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "metatags/expression_marker.h"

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

namespace {

using Token = CCalculator::Token;
using Function = CCalculator::Function;
using Kind = Function::Kind;

constexpr double kLargest = std::numeric_limits<double>::max();

// Nesting deeper than this (brackets, unary operators, assignments, foreach bodies together) is
// refused: a request value can be read as expression text, and each level costs stack.
constexpr int kMaxDepth = 200;

// Character classes of the "C" locale, whatever the process locale is.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAlnum(char c) { return IsDigit(c) || IsAlpha(c); }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view TrimTrailingSpace(std::string_view s) {
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The low 32 bits of a double truncated toward zero, as a signed integer; 0 for infinities and
// not-a-number.
int32_t LowBits(double v) {
  if (!std::isfinite(v)) return 0;
  double m = std::fmod(std::trunc(v), 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(m));
}

double Factorial(double x) {
  const int32_t n = LowBits(x);
  double product = 1;
  for (int32_t k = 2; k <= n && !std::isinf(product); ++k) product *= k;
  return product;
}

double Maximum(std::span<const double> values) {
  double result = -kLargest;
  for (double v : values) {
    if (v > result) result = v;
  }
  return result;
}

double Minimum(std::span<const double> values) {
  double result = kLargest;
  for (double v : values) {
    if (v < result) result = v;
  }
  return result;
}

double Sum(std::span<const double> values) {
  double sum = 0;
  for (double v : values) sum += v;
  return sum;
}

double Product(std::span<const double> values) {
  double product = 1;
  for (double v : values) product *= v;
  return product;
}

double Mean(std::span<const double> values) {
  return Sum(values) / static_cast<double>(values.size());
}

double Variance(std::span<const double> values) {
  const double mean = Mean(values);
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return squares / (static_cast<double>(values.size()) - 1);
}

// (pv, pmt, rate, n)
double FutureValue(const std::array<double, 4>& a) {
  const double x = std::pow(1 + a[2], a[3]);
  return x * a[0] + (x - 1) * a[1] / a[2];
}

// (fv, pmt, rate, n)
double PresentValue(const std::array<double, 4>& a) {
  const double y = std::pow(1 + a[2], -a[3]);
  return a[1] / a[2] * (1 - y) - y * a[0];
}

// (fv, pv, rate, n)
double Payment(const std::array<double, 4>& a) {
  const double x = std::pow(1 + a[2], a[3]);
  return a[2] / (1 - x) * (x * a[1] + a[0]);
}

Function One(std::string_view name, double (*f)(double), double lowest = -kLargest,
             double highest = kLargest) {
  return {.name = name, .kind = Kind::OneArgument, .one = f, .lowest = lowest, .highest = highest};
}
Function List(std::string_view name, double (*f)(std::span<const double>)) {
  return {.name = name, .kind = Kind::List, .list = f};
}
Function Financial(std::string_view name, double (*f)(const std::array<double, 4>&)) {
  return {.name = name, .kind = Kind::Financial, .financial = f};
}
Function Keyword(std::string_view name, Token token) {
  return {.name = name, .kind = Kind::Keyword, .keyword = token};
}
Function Constant(std::string_view name, double value) {
  return {.name = name, .kind = Kind::Constant, .constant = value};
}
Function Special(std::string_view name) { return {.name = name, .kind = Kind::Special}; }

// The names of the language, matched without regard to case.
const std::array kFunctions{
    One("abs", [](double x) { return std::fabs(x); }),
    One(
        "acos", [](double x) { return std::acos(x); }, -1, 1),
    Keyword("and", Token::And),
    One(
        "asin", [](double x) { return std::asin(x); }, -1, 1),
    One("atan", [](double x) { return std::atan(x); }),
    One("ceil", [](double x) { return std::ceil(x); }),
    Keyword("contains", Token::Contains),
    One("cos", [](double x) { return std::cos(x); }),
    One("exp", [](double x) { return std::exp(x); }),
    One("fac", Factorial, 0),
    Constant("false", 0),
    One("floor", [](double x) { return std::floor(x); }),
    Keyword("foreach", Token::Foreach),
    Financial("fv", FutureValue),
    Special("len"),
    One(
        "log", [](double x) { return std::log(x); }, 0),
    One(
        "log10", [](double x) { return std::log10(x); }, 0),
    List("max", Maximum),
    List("mean", Mean),
    List("min", Minimum),
    Keyword("not", Token::Not),
    Special("num"),
    Keyword("or", Token::Or),
    List("prod", Product),
    Financial("pv", PresentValue),
    Financial("pymt", Payment),
    One("sin", [](double x) { return std::sin(x); }),
    One(
        "sqrt", [](double x) { return std::sqrt(x); }, 0),
    List("sum", Sum),
    One("tan", [](double x) { return std::tan(x); }),
    Constant("true", 1),
    List("var", Variance),
};

// The row whose name the text starts with, the name not running on into a letter or digit.
const Function* FindFunction(std::string_view s) {
  for (const Function& f : kFunctions) {
    if (s.size() < f.name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < f.name.size() && same; ++k) same = ToUpper(s[k]) == ToUpper(f.name[k]);
    if (same && (s.size() == f.name.size() || !IsAlnum(s[f.name.size()]))) return &f;
  }
  return nullptr;
}

constexpr std::array<std::string_view, 26> kMessages{
    "No error",
    "Illegal symbol in statement [%-.*s]",
    "Unexpected symbol in statement [%-.*s]",
    "Function argument(s) expected in statement [%-.*s]",
    "Nonexistent function in statement [%-.*s]",
    "Comparison operator expected in statement [%-.*s]",
    "String expected in statement [%-.*s]",
    "Statement end missing inside [%-.*s]",
    "Closing bracket missing in statement [%-.*s]",
    "String not allowed in statement [%-.*s]",
    "Malformed operator near [%-.*s]",
    "Unexpected end of EXPR attribute near [%-.*s]",
    "Invalid digit in bin/oct/hex string in statement [%-.*s]",
    "Array reference expected in statement [%-.*s]",
    "Array reference not allowed in statement [%-.*s]",
    "Brackets don't match in statement [%-.*s]",
    "Missing argument in 'contains' clause near [%-.*s]",
    "Opening brace expected in 'foreach' clause near [%-.*s]",
    "Closing brace expected in 'foreach' clause near [%-.*s]",
    "Invalid number of arguments in statement [%-.*s]",
    "Missing quote in statement [%-.*s]",
    "Right operand missing in statement [%-.*s]",
    "Division by zero",
    "Function argument is out of range",
    "Negative number in fractional power",
    "Expression nested too deeply in statement [%-.*s]",
};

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
    return CCalculator::FindText(a, b) != static_cast<int64_t>(a.size()) ? 1 : 0;
  }
  return Holds(op, CCalculator::CompareText(a, b)) ? 1 : 0;
}

std::string View(const CText& text) { return std::string(text.GetString(), text.GetCharCount()); }

}  // namespace

std::string_view CalcErrorFormat(CalcError error) {
  const auto index = static_cast<size_t>(error);
  return index < kMessages.size() ? kMessages[index] : std::string_view();
}

CCalculator::CCalculator(TCalculatorHost* host, const CText& decimal, const CText& currency,
                         const CText& thousands)
    : host_(host) {
  SetDecimalChar(decimal);
  SetCurrencyText(currency);
  SetThousandsChar(thousands);
}

CCalculator::CCalculator(TCalculatorHost* host, const CText& precision, const CText& decimal,
                         const CText& currency, const CText& thousands)
    : host_(host) {
  SetPrecision(precision);
  SetDecimalChar(decimal);
  SetCurrencyText(currency);
  SetThousandsChar(thousands);
}

void CCalculator::SetPrecision(const CText& precision) {
  if (precision.IsEmpty()) return;
  // As atoi reads it: blanks, a sign, digits; saturated instead of overflowing.
  std::string_view s(precision.GetString(), precision.GetCharCount());
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t value = 0;
  while (i < s.size() && IsDigit(s[i])) value = std::min<int64_t>(value * 10 + (s[i++] - '0'), 100);
  if (negative) value = -value;
  precision_ = value < 0 || value > 15 ? -1 : static_cast<int>(value);
}

void CCalculator::SetDecimalChar(const CText& decimal) {
  if (!decimal.IsEmpty()) decimal_ = decimal.GetString()[0];
}

void CCalculator::SetThousandsChar(const CText& thousands) {
  if (!thousands.IsEmpty()) thousands_ = thousands.GetString()[0];
}

void CCalculator::SetCurrencyText(const CText& currency) { currency_ = View(currency); }

// ---- Entry points ----

void CCalculator::Reset(std::string expression) {
  error_ = CalcError::None;
  state_ = ScanState();
  depth_ = 0;
  text_ = std::move(expression);
  sealed_ = false;
  resolveReferences_ = true;
  literals_.clear();
  slots_.clear();
}

CalcError CCalculator::Evaluate(CText& text) {
  Reset(View(text));
  std::string result;
  const CalcError error = Run(result);
  text.AssignBytes(result.data(), static_cast<uint32_t>(result.size()));
  return error;
}

CalcError CCalculator::EvaluateSealed(std::string expression, std::vector<TCalcLiteral> literals,
                                      std::vector<std::pair<size_t, size_t>> slots,
                                      std::string& result) {
  Reset(std::move(expression));
  sealed_ = true;
  literals_ = std::move(literals);
  slots_ = std::move(slots);
  return Run(result);
}

CalcError CCalculator::Run(std::string& result) {
  if (text_.empty()) {
    result = FormatResult(0);
    return CalcError::None;
  }
  registers_.fill(0);
  registers_['E' - 'A'] = 2.718281828459045;
  registers_['G' - 'A'] = 0.381966011250105;
  registers_['L' - 'A'] = 0.434294481903252;
  registers_['P' - 'A'] = 3.141592653589793;
  registers_['Q' - 'A'] = 1.414213562373095;

  const double value = StatementList();
  if (!Failed()) {
    result = FormatResult(value);
    return CalcError::None;
  }

  std::string message(CalcErrorFormat(error_));
  if (const size_t at = message.find("%-.*s"); at != std::string::npos) {
    message.replace(at, 5, QuotedStatement());
  }
  std::replace(message.begin(), message.end(), kMark, '"');
  if (host_ != nullptr) host_->ReportError(Status::ExpressionError, message);
  result = "0";
  return error_;
}

std::string CCalculator::QuotedStatement() const {
  const size_t start = std::min(state_.statementStart, text_.size());
  const size_t end = std::min(text_.find(';', start), text_.size());
  std::string quoted;
  for (size_t i = start; i < end; ++i) {
    if (const TCalcLiteral* literal = SlotAt(i)) {
      quoted += kMark;
      quoted += literal->text;
      if (literal->closed) quoted += kMark;
    } else {
      quoted += text_[i];
    }
  }
  return quoted;
}

int CCalculator::Compare(const CText& left, const CText& right) {
  error_ = CalcError::None;
  const std::string_view a(left.GetString(), left.GetCharCount());
  const std::string_view b(right.GetString(), right.GetCharCount());
  if (a.empty() && b.empty()) return 0;
  if (a.empty()) return -1;
  if (b.empty()) return 1;
  size_t readA = 0;
  size_t readB = 0;
  const double x = ParseNumber(a, &readA);
  const double y = ParseNumber(b, &readB);
  if (readA == a.size() && readB == b.size()) return x < y ? -1 : x > y ? 1 : 0;
  return CompareText(a, b);
}

bool CCalculator::IsNumber(const CText& text) {
  if (text.IsEmpty()) return false;
  Reset(View(text));
  // A reference can never be a number, so none is looked up.
  resolveReferences_ = false;
  Token t = Next();
  if (t == Token::Minus || t == Token::Plus) t = Next();
  return t == Token::Number && Next() == Token::End;
}

// ---- Numbers and texts ----

double CCalculator::ParseNumber(std::string_view s, size_t* consumed) const {
  auto at = [&](size_t i) { return i < s.size() ? s[i] : '\0'; };
  auto startsWith = [&](size_t i, std::string_view what) {
    return !what.empty() && s.substr(std::min(i, s.size())).starts_with(what);
  };
  size_t i = 0;
  while (IsSpace(at(i))) ++i;
  bool prefix = false;
  if (startsWith(i, currency_)) {
    i += currency_.size();
    prefix = true;
  }
  while (IsSpace(at(i))) ++i;
  bool negative = false;
  if (at(i) == '-' || at(i) == '+') negative = s[i++] == '-';

  double value = 0;
  bool digits = false;
  bool endsInThousands = false;
  for (;; ++i) {
    const char c = at(i);
    if (IsDigit(c)) {
      value = value * 10 + (c - '0');
      digits = true;
      endsInThousands = false;
    } else if (thousands_ != 0 && c == thousands_) {
      endsInThousands = true;
    } else {
      break;
    }
  }
  if (at(i) == decimal_ && decimal_ != 0) {
    ++i;
    endsInThousands = false;
    for (int place = 1; IsDigit(at(i)); ++i, ++place) {
      value += (at(i) - '0') / std::pow(10.0, place);
      digits = true;
    }
  }
  if (negative) value = -value;
  if (digits && (at(i) == 'e' || at(i) == 'E')) {
    ++i;
    endsInThousands = false;
    bool negativeExponent = false;
    if (at(i) == '-' || at(i) == '+') negativeExponent = s[i++] == '-';
    int64_t exponent = 0;
    for (; IsDigit(at(i)); ++i) exponent = std::min<int64_t>(exponent * 10 + (at(i) - '0'), 100000);
    value *= std::pow(10.0, static_cast<double>(negativeExponent ? -exponent : exponent));
  }
  if (thousands_ == ',' && endsInThousands) --i;
  while (IsSpace(at(i))) ++i;
  if (!prefix && digits && startsWith(i, currency_)) i += currency_.size();
  if (consumed != nullptr) *consumed = digits ? i : 0;
  return value;
}

int CCalculator::CompareText(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t k = 0; k < common; ++k) {
    const auto x = static_cast<signed char>(ToUpper(a[k]));
    const auto y = static_cast<signed char>(ToUpper(b[k]));
    if (x == y) continue;
    if ((k == a.size() - 1 && a[k] == '*') || (k == b.size() - 1 && b[k] == '*')) return 0;
    return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  const std::string_view& longer = a.size() > b.size() ? a : b;
  if (longer[common] == '*') return 0;
  return a.size() > b.size() ? 1 : -1;
}

int64_t CCalculator::FindText(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return -1;
  if (pattern.size() <= text.size()) {
    for (size_t at = 0; at + pattern.size() <= text.size(); ++at) {
      size_t k = 0;
      while (k < pattern.size() && ToUpper(text[at + k]) == ToUpper(pattern[k])) ++k;
      if (k == pattern.size()) return static_cast<int64_t>(at);
    }
  }
  return static_cast<int64_t>(text.size());
}

int32_t CCalculator::ParseRadix(std::string_view s, size_t* consumed) {
  auto at = [&](size_t i) { return i < s.size() ? s[i] : '\0'; };
  uint32_t value = 0;
  size_t i = 0;
  if (at(0) == '0' && (at(1) == 'x' || at(1) == 'X')) {
    for (i = 2;; ++i) {
      const char c = at(i);
      uint32_t digit = 0;
      if (IsDigit(c)) {
        digit = c - '0';
      } else if (ToUpper(c) >= 'A' && ToUpper(c) <= 'F') {
        digit = ToUpper(c) - 'A' + 10;
      } else {
        break;
      }
      value = value * 16 + digit;
    }
  } else if (at(0) == '0') {
    for (i = 1; at(i) >= '0' && at(i) <= '7'; ++i) value = value * 8 + (at(i) - '0');
  } else {
    for (; at(i) == '0' || at(i) == '1'; ++i) value = value * 2 + (at(i) - '0');
  }
  if (consumed != nullptr) *consumed = i;
  return static_cast<int32_t>(value);
}

std::string CCalculator::FormatResult(double value) const {
  std::string s;
  if (precision_ < 0) {
    // Zero has no sign: conditions test for the text "0".
    s = value == 0 ? "0" : fmt::sprintf("%.*g", 15, value);
  } else {
    const double scale = std::pow(10.0, precision_);
    double scaled = value * scale;
    // Half away from zero; beyond 2^52 every double is whole already.
    if (value == 0) {
      scaled = 0;
    } else if (std::fabs(scaled) < 4503599627370496.0) {
      scaled = scaled > 0 ? std::trunc(scaled + 0.5) : std::trunc(scaled - 0.5);
    }
    if (!std::isfinite(scaled)) {
      s = std::isfinite(value) ? fmt::format("{:.{}f}", value, precision_)
                               : fmt::format("{}", value);
    } else {
      std::string digits = fmt::format("{:.0f}", std::fabs(scaled));
      if (digits.size() < static_cast<size_t>(precision_) + 1) {
        digits.insert(0, precision_ + 1 - digits.size(), '0');
      }
      if (precision_ > 0) digits.insert(digits.size() - precision_, 1, '.');
      s = scaled < 0 ? "-" + digits : digits;
    }
  }
  if (decimal_ != '.') std::replace(s.begin(), s.end(), '.', decimal_);
  return s;
}

// ---- Scanner ----

char CCalculator::At(size_t position) const {
  return position < text_.size() ? text_[position] : '\0';
}

CCalculator::Token CCalculator::Deliver(Token token) {
  state_.last = token;
  return token;
}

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
    if (p < text_.size()) ++p;
    return Deliver(Token::Error);
  }
  const size_t wordStart = p;
  while (IsAlnum(At(p)) || At(p) == '_' || static_cast<unsigned char>(At(p)) >= 0x80) ++p;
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
      count = literal->text.size();
      ++p;
    } else {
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
    if (IsAlnum(At(p))) return fail(CalcError::InvalidRadixDigit);
    if (!sealed_ && At(p) == kMark && At(p + 1) == ')') ++p;
  }
  if (At(p) != ')') return fail(CalcError::ClosingBracketMissing);
  ++p;
  return finish(value);
}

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
    if (close == std::string::npos || At(close + 1) == '\0') {
      SetError(CalcError::UnexpectedEnd);
      p = text_.size();
      return Deliver(Token::Error);
    }
    const std::string_view reference = std::string_view(text_).substr(content);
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
  if (read == segment.size()) {
    state_.number = number;
    state_.text = segment;
    return Deliver(Token::Number);
  }
  for (size_t i = content; i < close; ++i) {
    char& c = text_[i];
    if (c == kEscapedQuote) c = '\'';
    if (c == kEscapedDoubleQuote) c = '"';
    if (c == kEscapedBackslash) c = '\\';
  }
  state_.text = segment;
  return Deliver(Token::Text);
}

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
  if (sealed_) {
    ++position;
    return true;
  }
  const size_t close = text_.find(kMark, position + 1);
  if (close == std::string::npos) return false;
  position = close + 1;
  return true;
}

// ---- Grammar ----

void CCalculator::SetError(CalcError error) {
  // Refusing deep nesting is final: the checks made while the levels unwind do not replace it.
  if (error_ != CalcError::NestedTooDeeply) error_ = error;
}

bool CCalculator::Enter() {
  if (++depth_ <= kMaxDepth) return true;
  SetError(CalcError::NestedTooDeeply);
  return false;
}

double CCalculator::EndLevel(double value) {
  if (error_ == CalcError::UnexpectedSymbol) SetError(CalcError::RightOperandMissing);
  return value;
}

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
    const int target = state_.registerIndex;
    const Token keyword = PeekKeyword();
    if (Failed()) return 0;
    if (first == Token::ArrayRef && keyword == Token::Foreach) return ForEach();
    if (first == Token::Register && keyword == Token::Assign) {
      const double value = Statement();
      registers_[target] = value;
      return value;
    }
  }
  PushBack();
  return Logical();
}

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
  if (TryTextComparison(value) || Failed()) return EndLevel(value);
  value = Additive();
  while (!Failed()) {
    const Token t = Next();
    if (IsRelation(t)) {
      const double right = Additive();
      if (Failed()) break;
      value = HoldsNumerically(t, value, right) ? 1 : 0;
    } else if (t == Token::Question) {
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
  const ScanState saved = state_;
  value = 0;
  const Token a = Next();
  if (a == Token::ArrayRef) {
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
  const std::string_view left = state_.text;
  const double leftNumber = state_.number;
  const Token op = Next();
  const bool relation = IsRelation(op);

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
  const double saved[] = {registers_[kX], registers_[kI], registers_[kJ]};
  const int32_t rows = array->Rows();
  const int32_t columns = array->Columns();
  double value = 0;
  bool ranLast = false;
  for (int32_t r = 1; r <= rows && !Failed(); ++r) {
    for (int32_t c = 1; c <= columns && !Failed(); ++c) {
      state_.position = body;
      state_.pushBack = false;
      const std::string_view cell = array->Cell(r, c);
      ranLast = !cell.empty();
      if (!ranLast) continue;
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
  for (int braces = 1;;) {
    const char c = At(p);
    if (c == '\0') {
      SetError(CalcError::ClosingBraceExpected);
      return value;
    }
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
      if (right == 0) SetError(CalcError::DivisionByZero);
      if (Failed()) break;
      value /= right;
    } else if (t == Token::Modulo) {
      const int32_t divisor = LowBits(Unary());
      if (divisor == 0) SetError(CalcError::DivisionByZero);
      if (Failed()) break;
      // -2147483648 % -1 would trap; its remainder is 0 like every other one by -1.
      value = divisor == -1 ? 0 : LowBits(value) % divisor;
    } else if (t == Token::Power) {
      const double exponent = Unary();
      if (Failed()) break;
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
      return Unary() == 0 ? 1 : 0;
    case Token::OpenParen: {
      const double value = Statement();
      if (Next() != Token::CloseParen) SetError(CalcError::ClosingBracketMissing);
      return value;
    }
    case Token::Function: {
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
    case Token::Error:
      return 0;
    default:
      SetError(CalcError::UnexpectedSymbol);
      return 0;
  }
}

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
              if (!cell.empty() && read == cell.size()) values.push_back(number);
            }
          }
          continue;
        }
        PushBack();
        const double value = Additive();
        if (Failed()) {
          if (error_ == CalcError::RightOperandMissing) SetError(CalcError::ClosingBracketMissing);
          return 0;
        }
        values.push_back(value);
      }
      if (values.empty()) {
        SetError(CalcError::ArgumentsExpected);
        return 0;
      }
      return function.list(values);
    }
    case Kind::Financial: {
      std::array<double, 4> arguments{};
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
