/*
 * Runs expressions through the calculator and checks both the text it leaves behind and the error
 * code it returns. Most tests go through the local Evaluate helper, which builds a calculator,
 * hands it one value and reads the answer back from that same value. A test host, where one is
 * given, supplies named arrays and collects the statuses and messages that a failure reports. The
 * later tests call the number, text, radix and comparison routines directly, since the rules seen
 * in whole expressions rest on them. The locale test changes state of the whole process and puts
 * it back at its end.
 */
#include "metatags/calculator.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "tests/metatags/calc_test_host.h"

namespace velmo {
namespace {

// Test tables write the segment mark as '`'.
std::string Marked(std::string_view s) {
  // The mark is the byte 0x01. Written straight into a literal before letters such as "abc", it
  // would merge with them into one longer hex escape, so the tables use '`' and the bytes are
  // swapped here.
  std::string out(s);
  for (char& c : out) {
    if (c == '`') c = '\x01';
  }
  return out;
}

// On failure the result is expected to be "0", so only the error tells a failed expression from
// one that is truly zero.
struct Outcome {
  std::string result;
  CalcError error;
};

// Builds a new calculator for each call, so nothing held in a calculator object reaches the next
// expression. The defaults mean no host and empty settings, which gives the shortest form of a
// number.
Outcome Evaluate(std::string_view expression, TTestCalcHost* host = nullptr,
                 const char* precision = "", const char* decimal = "", const char* currency = "",
                 const char* thousands = "") {
  CCalculator calculator(host, precision, decimal, currency, thousands);
  const std::string text = Marked(expression);
  CText value;
  value.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
  // The value is both input and output: it holds the expression before this call and the answer
  // after it.
  const CalcError error = calculator.Evaluate(value);
  // The text is copied by its count, before the local value goes away.
  return {std::string(value.GetString(), value.GetCharCount()), error};
}

// Used for plain expressions and again for the ones with marked segments. The result is compared
// as text, so the exact digits and the form of the exponent matter.
struct ValueCase {
  const char* expression;
  const char* result;
};

// Values in the shortest form, which every locale must give alike.
constexpr ValueCase kValues[] = {
    {"", "0"},
    {"   ", "0"},
    {"1; 2;", "2"},
    {"1 + 2 * 3", "7"},
    {"2*3^2", "36"},
    {"2^3^2", "64"},
    {"-2^2", "4"},
    {"(-8)^3", "-512"},
    {"3 > 2 > 1", "0"},
    {"7 % 3", "1"},
    {"-7 % 3", "-1"},
    {"7.9 % 2.5", "1"},
    // '%' works on the low 32 bits of the truncated operands.
    {"1e20 % 7", "5"},
    {"2147483648 % 10", "-8"},
    {"-2147483648 % -1", "0"},
    {"log(0)", "-inf"},
    {"abs(-3) + floor(-1.5) + ceil(1.2) + sqrt(16)", "7"},
    {"exp(0) + log10(1000)", "4"},
    {"fac(5)", "120"},
    {"fac(1e10)", "inf"},
    {"max(1 5 3)", "5"},
    {"min(4 2 8)", "2"},
    {"sum(1 2 3) + prod(2 3 4)", "30"},
    {"mean(1 2 3 4)", "2.5"},
    {"var(1 2 3 4)", "1.66666666666667"},
    {"fv(1000 0 0.05 2)", "1102.5"},
    {"PYMT(0 1000 0.05 2)", "-537.80487804878"},
    {"pv(0 100 0.1 1)", "90.9090909090909"},
    {"a := 3; a * 2", "6"},
    {"a := b := 2; a + b", "4"},
    {"e", "2.71828182845905"},
    {"p * 2", "6.28318530717959"},
    {"5 > 3 ? 10 : 20", "10"},
    {"0 ? 10 : 20", "20"},
    {"sin 1", "0"},
    {"not 0 + !5", "1"},
    {"1 and 0 or 1 && 1 || 0", "1"},
    {"true + true", "2"},
    {"num(0x1F) + num(017) + num(101)", "51"},
    {"num(0xFFFFFFFF)", "-1"},
    {"len(abc)", "3"},
    {"1e3 + 1.5e-3", "1000.0015"},
    {"1e30", "1e+30"},
    // Zero with any exponent is zero, never not-a-number.
    {"0e400", "0"},
    {"0e400 = 0", "1"},
    {"-0.0e+999 + 1", "1"},
    {"5.", "5"},
    {".5", "0.5"},
    // Text comparisons ignore case, and a trailing '*' matches any rest.
    {"abc = ABC", "1"},
    {"abc* = abcdef", "1"},
    {"abc < abd", "1"},
    {"abc = 5", "0"},
    {"xyz contains YZ", "1"},
    {"007 = 7", "1"},
    {"12 = 12.0", "1"},
    // A number's text ends before the blanks that follow it.
    {"abc1x contains 1", "1"},
    {"abc1x contains 1 && 1", "1"},
    // Zero has no sign.
    {"0*-5", "0"},
    {"-(1-1)", "0"},
    {"ceil(-0.5)", "0"},
};

// The rows fix the order of evaluation. Powers group from the left, so 2^3^2 is 8^2 = 64, and a
// sign binds tighter than a power, so -2^2 is 4. Comparisons also run from the left: 3 > 2 > 1
// becomes 1 > 1, which is 0. Assignment runs from the right, so a := b := 2 sets both. For '%',
// 1e20 has the low 32 bits 1661992960, which leaves 5 when divided by 7, while 2147483648 wraps to
// -2147483648 and leaves -8 with 10.
TEST(CalculatorTest, EvaluatesTheSameInEveryLocale) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    // setlocale returns null and changes nothing when the platform lacks the locale. The test then
    // stops here instead of checking "C" twice under another name.
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
    for (const ValueCase& c : kValues) {
      const Outcome outcome = Evaluate(c.expression);
      EXPECT_EQ(outcome.error, CalcError::None) << c.expression << " in " << locale;
      EXPECT_EQ(outcome.result, c.result) << c.expression << " in " << locale;
    }
  }
  // The locale belongs to the process, so without this the tests that run later would start in
  // C.UTF-8.
  std::setlocale(LC_ALL, "C");
}

// The array test reuses this type but reads only the expression and the error.
struct ErrorCase {
  const char* expression;
  CalcError error;
  const char* message;  // null: not checked
};

// The quoted statement starts right after the last ';', blank included, which is why "1; 2 +" is
// quoted as [ 2 +]. A segment mark appears in the message as a double quote. Some rows settle
// which error is reported: "1 / )" counts as a division by zero, not as a missing operand.
constexpr ErrorCase kErrors[] = {
    {"1 2", CalcError::StatementEndMissing, "Statement end missing inside [1 2]"},
    {"1; 2 +", CalcError::RightOperandMissing, "Right operand missing in statement [ 2 +]"},
    {"(1 +", CalcError::ClosingBracketMissing, "Closing bracket missing in statement [(1 +]"},
    {"1 / )", CalcError::DivisionByZero, "Division by zero"},
    {"1/0", CalcError::DivisionByZero, "Division by zero"},
    {"5 % 0.5", CalcError::DivisionByZero, nullptr},
    {"(-8)^(1/3)", CalcError::NegativeFractionalPower, "Negative number in fractional power"},
    {"sqrt(-1)", CalcError::ArgumentOutOfRange, "Function argument is out of range"},
    {"acos(2)", CalcError::ArgumentOutOfRange, nullptr},
    {"fac(-1)", CalcError::ArgumentOutOfRange, nullptr},
    {"max(1, 5)", CalcError::IllegalSymbol, "Illegal symbol in statement [max(1, 5)]"},
    {"#", CalcError::IllegalSymbol, nullptr},
    {"len (x)", CalcError::IllegalSymbol, nullptr},
    {"mean()", CalcError::ArgumentsExpected, nullptr},
    {"max(1 2", CalcError::ClosingBracketMissing, nullptr},
    {"abc", CalcError::ComparisonExpected, "Comparison operator expected in statement [abc]"},
    {"foo(1)", CalcError::NoSuchFunction, nullptr},
    {"xyz contains Y", CalcError::StringExpected, nullptr},
    {"num(19)", CalcError::InvalidRadixDigit, nullptr},
    {"len(abc", CalcError::ClosingBracketMissing, nullptr},
    {"1 & 2", CalcError::MalformedOperator, nullptr},
    {"a : 2", CalcError::MalformedOperator, nullptr},
    {"1 ? 2", CalcError::MalformedOperator, nullptr},
    {"2 +", CalcError::RightOperandMissing, nullptr},
    {"*3", CalcError::RightOperandMissing, nullptr},
    {")", CalcError::BracketsMismatch, nullptr},
    {"1 + abc", CalcError::StringNotAllowed, "String not allowed in statement [1 + abc]"},
    {"fv(1 2 3)", CalcError::ArgumentCount, nullptr},
    {"fv(1 2 3 4 5)", CalcError::ArgumentCount, nullptr},
    {"sqrt(4 5)", CalcError::ArgumentCount, nullptr},
    {"sqrt(4 a)", CalcError::ClosingBracketMissing, nullptr},
    // An exponent needs a digit before it: this is the register e followed by 2.
    {"e2", CalcError::StatementEndMissing, nullptr},
    {"`abc", CalcError::QuoteMissing, "Missing quote in statement [\"abc]"},
};

TEST(CalculatorTest, ReportsErrorsWithTheFailingStatement) {
  for (const ErrorCase& c : kErrors) {
    // A new host for each row, so the count below covers one evaluation only.
    TTestCalcHost host;
    const Outcome outcome = Evaluate(c.expression, &host);
    EXPECT_EQ(outcome.error, c.error) << c.expression;
    EXPECT_EQ(outcome.result, "0") << c.expression;
    // A failed evaluation reports once, however much of the text is left. The check is an ASSERT
    // because indexing an empty list below would be undefined.
    ASSERT_EQ(host.statuses.size(), 1u) << c.expression;
    EXPECT_EQ(host.statuses[0], Status::ExpressionError);
    if (c.message != nullptr) EXPECT_EQ(host.details[0], c.message) << c.expression;
  }
}

TEST(CalculatorTest, ErrorWithoutHostStillAnswersZero) {
  // With no host there is nobody to report to, so the error code and the "0" have to carry the
  // failure alone.
  const Outcome outcome = Evaluate("1/0");
  EXPECT_EQ(outcome.error, CalcError::DivisionByZero);
  EXPECT_EQ(outcome.result, "0");
}

TEST(CalculatorTest, RefusesDeepNestingWithAnOrdinaryError) {
  // Each text asks for at least 50000 levels through a different construct: brackets, signs, '!',
  // signs inside an assignment, and chained assignments. The first has neither an operand nor a
  // closing bracket, yet the depth error is expected, so the limit must be met before the end of
  // the text is.
  for (const std::string& hostile :
       {std::string(100000, '('), std::string(100000, '-') + "1", std::string(50000, '!') + "1",
        "a := " + std::string(100000, '+') + "1", [] {
          // The lambda returns a std::string like the other entries, as the loop can deduce its
          // list only from entries of one type.
          std::string s;
          for (int i = 0; i < 50000; ++i) s += "a := ";
          return s + "1";
        }()}) {
    TTestCalcHost host;
    const Outcome outcome = Evaluate(hostile, &host);
    // The texts run to about 250000 characters, so a failure prints only their start.
    EXPECT_EQ(outcome.error, CalcError::NestedTooDeeply) << hostile.substr(0, 20);
    EXPECT_EQ(outcome.result, "0");
    ASSERT_EQ(host.details.size(), 1u);
    EXPECT_TRUE(host.details[0].starts_with("Expression nested too deeply in statement ["))
        << host.details[0].substr(0, 60);
  }
  // Ordinary nesting is far from the limit.
  EXPECT_EQ(Evaluate(std::string(60, '(') + "1" + std::string(60, ')')).result, "1");
}

// The message has to hold all 10002 characters of the statement, so it may not pass through a
// buffer of fixed size. The number is also far too large for a double, but the missing operand is
// still the error reported.
TEST(CalculatorTest, QuotesALongStatementWhole) {
  const std::string statement = std::string(10000, '1') + " +";
  TTestCalcHost host;
  EXPECT_EQ(Evaluate(statement, &host).error, CalcError::RightOperandMissing);
  ASSERT_EQ(host.details.size(), 1u);
  EXPECT_EQ(host.details[0], "Right operand missing in statement [" + statement + "]");
}

// The settings are passed as text, just as the calculator takes them, so malformed ones can be
// tested too.
struct FormatCase {
  const char* expression;
  const char* precision;
  const char* decimal;
  const char* result;
};

// Halves round away from zero: 0.125 is exact in binary and gives 0.13, and -1.5 with no decimals
// gives -2. A value that rounds to zero loses its sign, so -0.001 becomes 0.00. The precision is
// read from its leading digits after blanks, so " 1x" means 1. The decimal character applies to
// reading as well as writing: 0,125 becomes 0,13.
TEST(CalculatorTest, FormatsWithPrecisionAndDecimalCharacter) {
  constexpr FormatCase kCases[] = {
      {"0.125", "2", "", "0.13"},
      {"-0.125", "2", "", "-0.13"},
      {"2", "2", "", "2.00"},
      {"0", "2", "", "0.00"},
      {"", "2", "", "0.00"},
      {"0,125", "2", ",", "0,13"},
      {"-0.001", "2", "", "0.00"},
      {"-0.4", "0", "", "0"},
      {"1.5", "0", "", "2"},
      {"-1.5", "0", "", "-2"},
      {"0.05", "3", "", "0.050"},
      {"1e20", "2", "", "100000000000000000000.00"},
      {"1/3", "", ",", "0,333333333333333"},
      {"5", "16", "", "5"},  // out of range: shortest form
      {"5", "-1", "", "5"},
      {"5", "abc", "", "5"},  // reads as 0
      {"1.5", " 1x", "", "1.5"},
  };
  for (const FormatCase& c : kCases) {
    EXPECT_EQ(Evaluate(c.expression, nullptr, c.precision, c.decimal).result, c.result)
        << c.expression << " with " << c.precision;
  }
  // Too large for the fixed form's digits: still every digit, no overflow.
  const std::string huge = Evaluate("1e300", nullptr, "15").result;
  // 1e300 has 301 digits before the decimal point; the point and 15 decimals add 16 more.
  EXPECT_EQ(huge.size(), 301u + 16u);
  EXPECT_TRUE(huge.ends_with(".000000000000000"));
}

TEST(CalculatorTest, ReadsNumbersWithCurrencyAndThousands) {
  // The thousands character is skipped inside numbers; a trailing ',' is given back.
  EXPECT_EQ(Evaluate("max(1,5)", nullptr, "", "", "", ",").result, "15");
  // The currency sign may stand before a number or, as in the next line, after it with a blank
  // between.
  EXPECT_EQ(Evaluate("1,000 + $2", nullptr, "", "", "$", ",").result, "1002");
  EXPECT_EQ(Evaluate("2 $ * 3", nullptr, "", "", "$").result, "6");
  EXPECT_EQ(Evaluate("1,5 * 2", nullptr, "", ",").result, "3");
  // With '.' as the thousands character "1.5" is read as 15, so the product is 30.
  EXPECT_EQ(Evaluate("1.5 * 2", nullptr, "", ",", "", ".").result, "30");
}

// The consumed count covers blanks on both sides, so " 12 " takes 4. An 'e' after a digit is taken
// even when no exponent follows: "1e" is 1 with 2 characters used. A sign must touch its digits,
// so "- 1" consumes nothing. A count of 0 means that no number was found, which the value 0 alone
// cannot tell, since "0e400" is also 0 but consumes 5.
TEST(CalculatorTest, ParsesNumbersByTheLanguageRules) {
  struct Case {
    const char* text;
    double value;
    size_t consumed;
  };
  constexpr Case kCases[] = {
      {" 12 ", 12, 4}, {"-12", -12, 3},  {"+1.25", 1.25, 5}, {"5.", 5, 2},
      {".5", 0.5, 2},  {"1e3", 1000, 3}, {"1e", 1, 2},       {"2e-2x", 0.02, 4},
      {"e2", 0, 0},    {"abc", 0, 0},    {"- 1", 0, 0},      {"1,000,", 1000, 5},
      {"$ 5 ", 5, 4},  {"5$", 5, 2},     {"$", 0, 0},        {"0e400", 0, 5},
  };
  // In this form with four arguments '$' is the currency sign and ',' the thousands character, as
  // the rows show.
  CCalculator calculator(nullptr, "", "$", ",");
  for (const Case& c : kCases) {
    // No row expects 99, so a call that left the count unwritten would fail.
    size_t consumed = 99;
    EXPECT_DOUBLE_EQ(calculator.ParseNumber(c.text, &consumed), c.value) << c.text;
    EXPECT_EQ(consumed, c.consumed) << c.text;
  }
  // Digits are summed one by one, so '007' is 7 and a long run stays finite until it is not.
  size_t consumed = 0;
  EXPECT_EQ(calculator.ParseNumber("007", &consumed), 7);
  // 400 nines exceed the range of a double and give infinity, but the scan still takes every
  // digit.
  EXPECT_TRUE(std::isinf(calculator.ParseNumber(std::string(400, '9'), &consumed)));
  EXPECT_EQ(consumed, 400u);
}

// The order is exactly -1, 0 or 1. A star counts only at the end: in "ab*c" it is an ordinary
// character, and it sorts before 'x'. The byte 0xE9 sorts below 'a', as it does when taken as a
// signed value.
TEST(CalculatorTest, ComparesTextsWithTheStarRule) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  constexpr Case kCases[] = {
      {"abc*", "abcdef", 0}, {"abc*", "abc", 0}, {"*", "anything", 0}, {"abc", "ABC", 0},
      {"ab", "abc", -1},     {"abc", "ABD", -1}, {"b", "a", 1},        {"\xe9", "a", -1},
      {"", "", 0},           {"", "a", -1},      {"ab*c", "abxc", -1},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(CCalculator::CompareText(c.a, c.b), c.order) << c.a << " / " << c.b;
  }
  // The answer is the position of the match, or the length of the searched text when there is
  // none. An empty search text gives -1, which differs from the length and so counts as found;
  // this agrees with `abc` contains `` being 1. Callers must compare with the length, not with -1.
  EXPECT_EQ(CCalculator::FindText("xyz", "YZ"), 1);
  EXPECT_EQ(CCalculator::FindText("xyz", "q"), 3);
  EXPECT_EQ(CCalculator::FindText("ab", "abc"), 2);
  EXPECT_EQ(CCalculator::FindText("xyz", ""), -1);
}

// The prefix picks the base: 0x is hexadecimal, a leading 0 octal, anything else binary, so "101"
// is 5. Reading stops at the first digit that does not fit: "19" yields 1 with one character used,
// and num(19) turns that remainder into an error. Bits above the low 32 drop out, so 0x1FFFFFFFF
// becomes -1.
TEST(CalculatorTest, ReadsRadixDigits) {
  struct Case {
    const char* text;
    int32_t value;
    size_t consumed;
  };
  constexpr Case kCases[] = {
      {"0x1F", 31, 4}, {"0Xff)", 255, 4}, {"017", 15, 3},          {"0", 0, 1},
      {"101", 5, 3},   {"19", 1, 1},      {"0x1FFFFFFFF", -1, 11}, {"", 0, 0},
  };
  for (const Case& c : kCases) {
    size_t consumed = 99;
    EXPECT_EQ(CCalculator::ParseRadix(c.text, &consumed), c.value) << c.text;
    EXPECT_EQ(consumed, c.consumed) << c.text;
  }
}

// As numbers 10 is above 9, but "9a" is no number, so "10" and "9a" compare as text and '1' sorts
// before '9'. For the same reason " 7 " equals "007".
TEST(CalculatorTest, ComparesNumericallyOnlyWhenBothAreNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  constexpr Case kCases[] = {
      {"", "", 0},      {"", "a", -1},     {"a", "", 1},      {"10", "9", 1},
      {"10", "9a", -1}, {"10", "10.0", 0}, {" 7 ", "007", 0}, {"abc", "ABC", 0},
  };
  CCalculator calculator(nullptr, "", "", "");
  for (const Case& c : kCases) {
    EXPECT_EQ(calculator.Compare(c.a, c.b), c.order) << c.a << " / " << c.b;
  }
}

// The test is wider than ParseNumber: "- 12", "true" and a call such as len(ab) count as one
// number, while a second sign or a second operand does not.
TEST(CalculatorTest, TellsWhetherATextIsOneNumber) {
  struct Case {
    const char* text;
    bool number;
  };
  constexpr Case kCases[] = {
      {"12", true},     {" -12 ", true}, {"- 12", true},  {"1e3", true},
      {"true", true},   {"$5", true},    {"1,000", true}, {"len(ab)", true},
      {"12abc", false}, {"", false},     {"1 2", false},  {"--1", false},
      {"e2", false},    {"abc", false},  {"`5`", true},   {"`<@__REF name=a>` x", false},
  };
  TTestCalcHost host;
  host.arrays["a"] = std::make_shared<TTestArray>(std::vector<std::vector<std::string>>{{"1"}});
  CCalculator calculator(&host, "", "$", ",");
  for (const Case& c : kCases) {
    EXPECT_EQ(calculator.IsNumber(CText(Marked(c.text).c_str())), c.number) << c.text;
  }
  // The last row names an array that the host does have. Asking the question must neither fetch it
  // nor report an error.
  EXPECT_TRUE(host.resolved.empty());
  EXPECT_TRUE(host.statuses.empty());
}

// Expressions marked by the caller, with array references resolved through the host.
TEST(CalculatorTest, EvaluatesMarkedSegmentsAndArrays) {
  // One host serves all the expressions below, so its lists grow from case to case.
  TTestCalcHost host;
  host.arrays["a"] =
      std::make_shared<TTestArray>(std::vector<std::vector<std::string>>{{"1", "2"}, {"3", ""}});
  host.arrays["empty"] = std::make_shared<TTestArray>(std::vector<std::vector<std::string>>{});
  // The text cell must not count as 0 in max(), because 0 would beat the tiny negative number
  // beside it.
  host.arrays["small"] = std::make_shared<TTestArray>(
      std::vector<std::vector<std::string>>{{"abc", "-1.23456789012345e-05"}});
  host.arrays["long"] = std::make_shared<TTestArray>(
      std::vector<std::vector<std::string>>{{"12345678901234567890123"}});
  // In the array "a" the empty cell adds nothing to the sum: 1 + 2 + 3 + 10 is 16. A walk skips it
  // too, so it ends on "3", the first entry of the second list, where i * 10 + j is 21 with both
  // counted from 1. The walk gives x back its earlier value, hence 7. For an empty array the body
  // is passed over without being evaluated, so 1/0 does no harm, and a brace inside a marked
  // segment does not close it.
  constexpr ValueCase kCases[] = {
      {"`5` = `5.0`", "1"},
      {"`5` = `abc`", "0"},
      {"`` = ``", "1"},
      {"`` + 1", "1"},
      {"`abc` contains ``", "1"},
      {"`` contains `a`", "0"},
      {"len(`hello`)", "5"},
      {"num(`0x1F`)", "31"},
      {"`it\x02s` = `IT\x02S`", "1"},
      {"`<@__REF name=a>` contains 3", "1"},
      {"`<@__REF name=a>` contains 4", "0"},
      {"`<@__REF name=a>` contains `3.0`", "1"},
      {"sum(`<@__REF name=a>` 10)", "16"},
      {"s := 0; `<@__REF name=a>` foreach { s := s + x }; s", "6"},
      {"`<@__REF name=a>` foreach { i * 10 + j }", "21"},
      {"x := 7; `<@__REF name=a>` foreach { 1 }; x", "7"},
      {"`<@__REF name=empty>` foreach { 1/0 `}` { } }; 5", "5"},
      // A reference read inside the body leaves the walk on its own array.
      {"`<@__REF name=a>` foreach { `<@__REF name=small>` contains 1; x }", "3"},
      // A cell is read whole, not only its first bytes.
      {"max(`<@__REF name=small>`)", "-1.23456789012345e-05"},
      {"`<@__REF name=small>` foreach { x }", "-1.23456789012345e-05"},
      {"sum(`<@__REF name=long>`)", "1.23456789012346e+22"},
  };
  for (const ValueCase& c : kCases) {
    const Outcome outcome = Evaluate(c.expression, &host);
    EXPECT_EQ(outcome.error, CalcError::None) << c.expression;
    EXPECT_EQ(outcome.result, c.result) << c.expression;
  }
  // This has to come before the failing expressions, which report to the same host.
  EXPECT_TRUE(host.details.empty()) << host.details.front();

  // An unclosed body is an error even for an empty array, since the closing brace must be found to
  // know where to go on.
  constexpr ErrorCase kFailures[] = {
      {"`<@__REF name=a>`", CalcError::UnexpectedEnd, nullptr},
      {"`<@__REF name=a>` + 1", CalcError::ArrayNotAllowed, nullptr},
      {"`<@__REF name=nope>` contains 1", CalcError::ArrayExpected, nullptr},
      {"`<@__REF name=a>` contains", CalcError::ContainsArgumentMissing, nullptr},
      {"`<@__REF name=a>` foreach 1", CalcError::OpeningBraceExpected, nullptr},
      {"`<@__REF name=a>` foreach { 1", CalcError::ClosingBraceExpected, nullptr},
      {"`<@__REF name=empty>` foreach { 1", CalcError::ClosingBraceExpected, nullptr},
      {"fv(`<@__REF name=a>` 1 2 3)", CalcError::ArrayNotAllowed, nullptr},
      // The look-ahead reads a second reference and puts the first one back.
      {"sum(`<@__REF name=a>`) + (1 = `<@__REF name=small>` + 1)", CalcError::ClosingBracketMissing,
       nullptr},
  };
  for (const ErrorCase& c : kFailures) {
    EXPECT_EQ(Evaluate(c.expression, &host).error, c.error) << c.expression;
  }
}

}  // namespace
}  // namespace velmo
