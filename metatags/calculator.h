#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "metatags/calculator_host.h"

namespace velmo {

// Why an evaluation stopped; the number indexes the evaluator's message table and is what
// Evaluate answers.
enum class [[nodiscard]] CalcError : int32_t{
    None = 0,
    IllegalSymbol = 1,
    UnexpectedSymbol = 2,
    ArgumentsExpected = 3,
    NoSuchFunction = 4,
    ComparisonExpected = 5,
    StringExpected = 6,
    StatementEndMissing = 7,
    ClosingBracketMissing = 8,
    StringNotAllowed = 9,
    MalformedOperator = 10,
    UnexpectedEnd = 11,
    InvalidRadixDigit = 12,
    ArrayExpected = 13,
    ArrayNotAllowed = 14,
    BracketsMismatch = 15,
    ContainsArgumentMissing = 16,
    OpeningBraceExpected = 17,
    ClosingBraceExpected = 18,
    ArgumentCount = 19,
    QuoteMissing = 20,
    RightOperandMissing = 21,
    DivisionByZero = 22,
    ArgumentOutOfRange = 23,
    NegativeFractionalPower = 24,
    NestedTooDeeply = 25,
};

// The message of an error, "%-.*s" standing where the failing statement is quoted.
std::string_view CalcErrorFormat(CalcError error);

// One value that substitution put into an expression, held apart from the expression text so that
// no byte of it can be read as expression (see EvaluateExpression).
struct TCalcLiteral {
  std::string text;
  // Set when the value is an array variable; text is then what error messages show for it.
  std::shared_ptr<const TArrayView> array;
  // False for a segment that the expression ends inside; reading it is an error.
  bool closed = true;
};

// The evaluator of the meta tags' expression language: statements separated by ";" over doubles,
// the registers a to z, texts, array variables and a fixed table of functions. A calculator serves
// one evaluation.
//
// Texts compare without regard to case, and a trailing "*" on either side matches any rest, so
// "*" equals every text.
class CCalculator {
 public:
  // host may be null: errors then go unreported and array references name nothing.
  CCalculator(TCalculatorHost* host, const CText& decimal, const CText& currency,
              const CText& thousands);
  CCalculator(TCalculatorHost* host, const CText& precision, const CText& decimal,
              const CText& currency, const CText& thousands);

  // An empty text changes nothing; a number outside 0 to 15 gives the shortest form.
  void SetPrecision(const CText& precision);
  // The first character; an empty text changes nothing.
  void SetDecimalChar(const CText& decimal);
  void SetThousandsChar(const CText& thousands);
  void SetCurrencyText(const CText& currency);

  // Evaluates text and replaces it by the formatted value. After an error the error is reported
  // to the host (Status::ExpressionError with the message), text becomes "0" and the error is
  // answered. Marked segments in text are read as written, a segment starting "<@_" as an array
  // reference; expressions with substituted values go through EvaluateExpression instead.
  CalcError Evaluate(CText& text);

  // Evaluates an expression whose substituted values are the literals: each kMark of the
  // expression at an offset listed in slots stands for that literal, and any other mark or escape
  // byte is an illegal symbol. slots pairs offsets (ascending) with indexes into literals.
  CalcError EvaluateSealed(std::string expression, std::vector<TCalcLiteral> literals,
                           std::vector<std::pair<size_t, size_t>> slots, std::string& result);

  // -1, 0 or 1: numerically when each text is one number as a whole, else as texts. An empty
  // text sorts first.
  int Compare(const CText& left, const CText& right);

  // True when the text is one number, optionally signed.
  bool IsNumber(const CText& text);

  // Reads one number with the currency text, thousands and decimal characters: optional blanks
  // and currency before, a sign, digits, a fraction, an exponent after a digit, blanks and the
  // currency after. consumed receives how many bytes were read, 0 when there was no number.
  double ParseNumber(std::string_view s, size_t* consumed) const;

  // Case-insensitive order of two texts (bytes from 0x80 up sort first). A text whose last
  // character is a "*" standing where the two part, or just past the shorter one, equals the
  // other: "abc*" equals "abcdef" and "abc".
  static int CompareText(std::string_view a, std::string_view b);
  // Position of the first case-insensitive occurrence of pattern inside text; text's length when
  // there is none; -1 for an empty pattern.
  static int64_t FindText(std::string_view text, std::string_view pattern);
  // "0x" and hexadecimal digits, else "0" and octal digits, else binary digits; 32 bits that
  // wrap. consumed receives where reading stopped.
  static int32_t ParseRadix(std::string_view s, size_t* consumed);

  // The scanner's tokens and a row of the function table, defined with the scanner.
  enum class Token : uint8_t;
  struct Function;

 private:
  // Everything that the look-ahead of a text comparison restores.
  struct ScanState {
    size_t position = 0;
    size_t statementStart = 0;
    bool pushBack = false;
    Token last{};
    double number = 0;
    std::string_view text;
    int registerIndex = 0;
    const Function* function = nullptr;
    std::shared_ptr<const TArrayView> array;
  };

  void Reset(std::string expression);
  CalcError Run(std::string& result);
  void SetError(CalcError error);
  bool Failed() const { return error_ != CalcError::None; }

  // Scanner.
  char At(size_t position) const;
  Token Next();
  void PushBack() { state_.pushBack = true; }
  Token Deliver(Token token);
  Token ScanWord();
  Token ScanMarkedSegment();
  Token ScanSlot(const TCalcLiteral& literal);
  Token ScanSpecialForm(size_t start, bool isLen);
  Token PeekKeyword();
  const TCalcLiteral* SlotAt(size_t position) const;
  bool SkipSegment(size_t& position) const;

  // Grammar, loosest first.
  double StatementList();
  double Statement();
  double StatementBody();
  double Logical();
  double Comparison();
  bool TryTextComparison(double& value);
  double ArrayContains(const std::shared_ptr<const TArrayView>& array);
  double ForEach();
  double Additive();
  double Multiplicative();
  double Unary();
  double UnaryOperand();
  double CallFunction(const Function& function);
  double EndLevel(double value);
  bool Enter();
  void Leave() { --depth_; }

  std::string FormatResult(double value) const;
  std::string QuotedStatement() const;

  TCalculatorHost* host_;
  std::array<double, 26> registers_{};
  CalcError error_ = CalcError::None;
  ScanState state_;
  std::string text_;
  std::vector<TCalcLiteral> literals_;
  std::vector<std::pair<size_t, size_t>> slots_;
  bool sealed_ = false;
  bool resolveReferences_ = true;
  int depth_ = 0;
  int precision_ = -1;
  char thousands_ = 0;
  char decimal_ = '.';
  std::string currency_;
};

}  // namespace velmo
