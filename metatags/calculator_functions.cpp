/*
 * Maps the names of the expression language to table rows and holds the arithmetic behind them.
 * FindFunction picks the row for the word at the start of a text, and the row's kind tells which
 * of its other members is filled in. CallFunction in the grammar reads the arguments, checks their
 * number and range, and only then calls the row's function, so the functions here do not check
 * again.
 */
#include <cmath>
#include <span>

#include "metatags/calculator_internal.h"

// The calculator's function table: the functions, keywords and constants of the language.

namespace velmo::calculator_detail {

namespace {

using Token = CCalculator::Token;
using Function = CCalculator::Function;
using Kind = Function::Kind;

}  // namespace

// The low 32 bits of a double truncated toward zero, as a signed integer; 0 for infinities and
// not-a-number.
int32_t LowBits(double v) {
  if (!std::isfinite(v)) return 0;
  // Converting a double outside the target's range is undefined in C++, so the value is first
  // brought into 0 to 4294967295. For example 4294967297 gives 1, and -1 becomes 4294967295 and
  // comes back as -1.
  double m = std::fmod(std::trunc(v), 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(m));
}

namespace {

double Factorial(double x) {
  const int32_t n = LowBits(x);
  double product = 1;
  // The product passes the range of a double at 171, so the infinity test ends the loop early for
  // huge arguments. A fraction is dropped: 5.9 gives 120.
  for (int32_t k = 2; k <= n && !std::isinf(product); ++k) product *= k;
  return product;
}

double Maximum(std::span<const double> values) {
  // The comparison is false for not-a-number, so such a value is passed over. CallFunction refuses
  // an empty list, so this start value is not answered for one.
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
  // Divides by one less than the count: 2, 4 and 6 have the mean 4 and squares adding up to 8,
  // which gives 4.
  return squares / (static_cast<double>(values.size()) - 1);
}

// (pv, pmt, rate, n)
double FutureValue(const std::array<double, 4>& a) {
  // x is the growth over all periods. With pv 100, pmt 10, rate 0.1 and n 2 it is 1.21, and the
  // result is 121 + 21 = 142.
  const double x = std::pow(1 + a[2], a[3]);
  return x * a[0] + (x - 1) * a[1] / a[2];
}

// (fv, pmt, rate, n)
double PresentValue(const std::array<double, 4>& a) {
  // y discounts over all periods, and the future value enters with a minus: fv 121, pmt 0, rate
  // 0.1 and n 2 give -100.
  const double y = std::pow(1 + a[2], -a[3]);
  return a[1] / a[2] * (1 - y) - y * a[0];
}

// (fv, pv, rate, n)
double Payment(const std::array<double, 4>& a) {
  const double x = std::pow(1 + a[2], a[3]);
  return a[2] / (1 - x) * (x * a[1] + a[0]);
}

// CallFunction treats both limits as allowed values, so acos takes -1 and 1, and sqrt takes 0.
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

}  // namespace

// A name matches only as a whole word: for "log10(5)" the row "log" is rejected because a "1"
// follows, and "log10" is found. The order of the rows therefore does not matter. The answer
// points into the constant table and stays valid; null means no name matched.
const Function* FindFunction(std::string_view s) {
  for (const Function& f : kFunctions) {
    if (s.size() < f.name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < f.name.size() && same; ++k) same = ToUpper(s[k]) == ToUpper(f.name[k]);
    if (same && (s.size() == f.name.size() || !IsAlnum(s[f.name.size()]))) return &f;
  }
  return nullptr;
}

}  // namespace velmo::calculator_detail
