#include "metatags/format_reader.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace velmo {
namespace {

// The reader follows the C library's scanning rules for the conversions that each directive stood
// for ("%2u", "%4u", "%[a-zA-Z]", "%[APM]", "%*s", "%%"), but bounds every field and word, so no
// value or format can reach past its buffers.

enum class Reads : uint8_t {
  Digits,   // an unsigned number of at most `width` characters, sign included
  Letters,  // a word of ASCII letters
  AmPm,     // a word of 'A', 'P' and 'M'
  Percent,  // a literal '%'
  Word,     // skips a word of non-blank characters
};

enum class Field : uint8_t {
  None,
  Weekday,
  MonthName,
  Day,
  Hour,
  Minute,
  Month,
  AmPm,
  Second,
  Year
};

struct Directive {
  char letter;
  Reads reads;
  int width;
  Field field;
  bool isDate;
};

constexpr std::array kDirectives{
    Directive{'%', Reads::Percent, 0, Field::None, false},
    Directive{'A', Reads::Letters, 0, Field::Weekday, true},
    Directive{'a', Reads::Letters, 0, Field::Weekday, true},
    Directive{'B', Reads::Letters, 0, Field::MonthName, true},
    Directive{'b', Reads::Letters, 0, Field::MonthName, true},
    Directive{'d', Reads::Digits, 2, Field::Day, true},
    Directive{'H', Reads::Digits, 2, Field::Hour, false},
    Directive{'I', Reads::Digits, 2, Field::Hour, false},
    Directive{'M', Reads::Digits, 2, Field::Minute, false},
    Directive{'m', Reads::Digits, 2, Field::Month, true},
    Directive{'p', Reads::AmPm, 0, Field::AmPm, false},
    Directive{'S', Reads::Digits, 2, Field::Second, false},
    Directive{'Y', Reads::Digits, 4, Field::Year, true},
    Directive{'y', Reads::Digits, 2, Field::Year, true},
};
constexpr Directive kSkipWord{'\0', Reads::Word, 0, Field::None, false};

constexpr std::array<std::string_view, 12> kMonthNames{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdayNames{
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// No name is longer, so a longer word never matches.
constexpr size_t kMaxWord = 31;

const Directive& FindDirective(char letter) {
  for (const Directive& directive : kDirectives) {
    if (directive.letter == letter) return directive;
  }
  return kSkipWord;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAmPmLetter(char c) { return c == 'A' || c == 'P' || c == 'M'; }

// What the format asks for, learnt before any of the text is read.
struct FormatSummary {
  bool complete = true;  // no lone '%' at the end
  int fields = 0;        // directives that set a field
  bool hasDate = false;
  bool fullYear = false;  // %Y
  bool monthName = false, monthAbbreviation = false;
  bool weekdayName = false, weekdayAbbreviation = false;
  bool twelveHour = false, amPm = false;
};

FormatSummary Summarise(const char* format) {
  FormatSummary summary;
  for (const char* f = format; *f != '\0'; ++f) {
    if (*f != '%') continue;
    const char letter = *++f;
    if (letter == '\0') {
      summary.complete = false;
      break;
    }
    const Directive& directive = FindDirective(letter);
    if (directive.field != Field::None) ++summary.fields;
    summary.hasDate |= directive.isDate;
    summary.fullYear |= letter == 'Y';
    summary.monthName |= letter == 'B';
    summary.monthAbbreviation |= letter == 'b';
    summary.weekdayName |= letter == 'A';
    summary.weekdayAbbreviation |= letter == 'a';
    summary.twelveHour |= letter == 'I';
    summary.amPm |= letter == 'p';
  }
  return summary;
}

// The state of one scan: the text read so far and the values and words it gave.
class Scanner {
 public:
  enum class Stop { Done, Mismatch, EndOfText };

  explicit Scanner(const char* text) : text_(text) {}

  Stop Run(const char* format, std::tm& time) {
    for (const char* f = format; *f != '\0'; ++f) {
      if (IsBlank(*f)) {
        SkipBlanks();
        continue;
      }
      if (*f != '%') {
        if (Stop stop = Literal(*f); stop != Stop::Done) return stop;
        continue;
      }
      const Directive& directive = FindDirective(*++f);  // a lone final '%' was refused before
      if (Stop stop = Read(directive, time); stop != Stop::Done) return stop;
    }
    return Stop::Done;
  }

  int Stored() const { return stored_; }
  size_t Position() const { return position_; }
  std::string_view MonthWord() const { return monthWord_; }
  std::string_view WeekdayWord() const { return weekdayWord_; }
  std::string_view AmPmWord() const { return amPmWord_; }

 private:
  char Peek() const { return text_[position_]; }
  bool AtEnd() const { return Peek() == '\0'; }

  void SkipBlanks() {
    while (IsBlank(Peek())) ++position_;
  }

  Stop Literal(char c) {
    if (AtEnd()) return Stop::EndOfText;
    if (Peek() != c) return Stop::Mismatch;
    ++position_;
    return Stop::Done;
  }

  Stop Read(const Directive& directive, std::tm& time) {
    if (directive.reads != Reads::Letters && directive.reads != Reads::AmPm) SkipBlanks();
    if (AtEnd()) return Stop::EndOfText;
    switch (directive.reads) {
      case Reads::Percent:
        return Literal('%');
      case Reads::Word:
        while (!AtEnd() && !IsBlank(Peek())) ++position_;
        return Stop::Done;
      case Reads::Digits:
        return Number(directive, time);
      case Reads::Letters:
        return Word(IsLetter, directive.field == Field::MonthName ? monthWord_ : weekdayWord_);
      case Reads::AmPm:
        return Word(IsAmPmLetter, amPmWord_);
    }
    return Stop::Mismatch;
  }

  Stop Number(const Directive& directive, std::tm& time) {
    int width = directive.width;
    bool negative = false;
    if (Peek() == '-' || Peek() == '+') {
      negative = Peek() == '-';
      ++position_;
      --width;
    }
    int32_t value = 0;
    int digits = 0;
    for (; width > 0 && IsDigit(Peek()); --width, ++digits, ++position_) {
      value = value * 10 + (Peek() - '0');
    }
    if (digits == 0) return Stop::Mismatch;
    *Target(directive.field, time) = negative ? -value : value;
    ++stored_;
    return Stop::Done;
  }

  Stop Word(bool (*belongs)(char), std::string_view& word) {
    const size_t start = position_;
    while (belongs(Peek())) ++position_;
    const size_t length = position_ - start;
    if (length == 0 || length > kMaxWord) return Stop::Mismatch;
    word = std::string_view(text_ + start, length);
    ++stored_;
    return Stop::Done;
  }

  static int* Target(Field field, std::tm& time) {
    switch (field) {
      case Field::Day:
        return &time.tm_mday;
      case Field::Hour:
        return &time.tm_hour;
      case Field::Minute:
        return &time.tm_min;
      case Field::Month:
        return &time.tm_mon;
      case Field::Second:
        return &time.tm_sec;
      default:
        return &time.tm_year;
    }
  }

  const char* text_;
  size_t position_ = 0;
  int stored_ = 0;
  std::string_view monthWord_;
  std::string_view weekdayWord_;
  std::string_view amPmWord_;
};

// The index of word among names, compared whole (full) or as the first three letters; -1 when it
// is none of them.
template <size_t N>
int FindName(const std::array<std::string_view, N>& names, std::string_view word, bool full) {
  for (size_t i = 0; i < N; ++i) {
    if (full ? word == names[i] : word.size() == 3 && names[i].substr(0, 3) == word) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

const char* ParseWithFormat(const char* text, const char* format, std::tm& time,
                            bool* formatHasDate) {
  time = std::tm{};
  time.tm_mday = 1;
  time.tm_wday = 1;
  time.tm_isdst = -1;
  if (formatHasDate != nullptr) *formatHasDate = false;
  if (text == nullptr || format == nullptr) return nullptr;

  const FormatSummary summary = Summarise(format);
  if (formatHasDate != nullptr) *formatHasDate = summary.hasDate;
  if (!summary.complete) return nullptr;

  Scanner scanner(text);
  const Scanner::Stop stop = scanner.Run(format, time);
  // As the C library counts: running out of text before anything was stored is an error of its
  // own, and the count of characters read is known only when the whole format was used.
  const int stored =
      stop == Scanner::Stop::EndOfText && scanner.Stored() == 0 ? -1 : scanner.Stored();
  const char* answer = nullptr;
  if (stored == summary.fields) {
    answer = text + (stop == Scanner::Stop::Done ? scanner.Position() : 0);
  }

  if (summary.fullYear) time.tm_year -= 1900;
  if (time.tm_mon > 0) --time.tm_mon;
  if (summary.monthName || summary.monthAbbreviation) {
    const int month = FindName(kMonthNames, scanner.MonthWord(), summary.monthName);
    if (month < 0) {
      answer = nullptr;
    } else {
      time.tm_mon = month;
    }
  }
  if (summary.weekdayName || summary.weekdayAbbreviation) {
    if (FindName(kWeekdayNames, scanner.WeekdayWord(), summary.weekdayName) < 0) answer = nullptr;
  }
  if (summary.twelveHour) {
    if (summary.amPm && scanner.AmPmWord() == "PM") {
      if (time.tm_hour < 12) time.tm_hour += 12;
    } else if (time.tm_hour == 12) {
      time.tm_hour = 0;
    }
  }
  return answer;
}

}  // namespace velmo
