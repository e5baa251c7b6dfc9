/*
 * Prepares an evaluation, runs it and turns the outcome into text. Both evaluating entry points
 * clear the previous run with Reset and hand over to Run, which lets StatementList compute the
 * value, then either formats it or reports the error to the host and answers "0". The number
 * format settings survive a Reset, while the registers are refilled by Run. IsNumber borrows only
 * the scanner, and Compare needs no expression at all.
 */
#include "metatags/calculator.h"

#include <algorithm>

#include "metatags/calculator_internal.h"
#include "metatags/expression_marker.h"

namespace velmo {

namespace {

using calculator_detail::IsDigit;
using calculator_detail::IsSpace;

// Indexed by the number of the CalcError, so the order must follow the enum and a new error needs
// its message at the same place.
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
  // Stopping at 100 keeps value * 10 from overflowing and still lands above 15, so "99999999999"
  // ends as -1, while "2x" gives 2 and "x" gives 0.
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

// Unlike in the other setters, an empty text takes effect here: it removes the currency.
void CCalculator::SetCurrencyText(const CText& currency) { currency_ = View(currency); }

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
  // Has to follow Reset, which clears the flag, the literals and the slots.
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
  // Each run starts from the same registers, so neither an assignment nor an overwritten constant
  // carries over into the next one.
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
  // The quote is spliced in rather than formatted, so percent signs in the expression stay plain
  // characters. Messages without the placeholder, such as "Division by zero", go out unchanged.
  if (const size_t at = message.find("%-.*s"); at != std::string::npos) {
    message.replace(at, 5, QuotedStatement());
  }
  // Runs after the splice, so that marks inside the quoted statement become quotes as well.
  std::replace(message.begin(), message.end(), kMark, '"');
  if (host_ != nullptr) host_->ReportError(Status::ExpressionError, message);
  result = "0";
  return error_;
}

// Rebuilds the failing statement from statementStart to the next ";" or the end of the text. The
// search sees only text_, so a ";" inside a slot's literal does not cut the quote short.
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
  // Empty texts must be settled before parsing: ParseNumber reads 0 bytes of one, which equals its
  // size and would pass as a whole number.
  if (a.empty() && b.empty()) return 0;
  if (a.empty()) return -1;
  if (b.empty()) return 1;
  size_t readA = 0;
  size_t readB = 0;
  const double x = ParseNumber(a, &readA);
  const double y = ParseNumber(b, &readB);
  // "10" and "9" are both read to the end and give 1; "10" and "9a" go to CompareText because a
  // byte is left over.
  if (readA == a.size() && readB == b.size()) return x < y ? -1 : x > y ? 1 : 0;
  return CompareText(a, b);
}

// Asks the scanner for at most one sign, a number and then the end, so "-5" passes while "1+2"
// does not.
bool CCalculator::IsNumber(const CText& text) {
  if (text.IsEmpty()) return false;
  Reset(View(text));
  // A reference can never be a number, so none is looked up.
  resolveReferences_ = false;
  Token t = Next();
  if (t == Token::Minus || t == Token::Plus) t = Next();
  return t == Token::Number && Next() == Token::End;
}

}  // namespace velmo
