/*
 * Turns a C string into a checked DateTimeRecord by trying four recognisers in a fixed order; the
 * first that accepts wins. Each matches the text against extended regular expressions, copies the
 * captured digits into the record and leaves the range checks to ValidateDate, ValidateTime or the
 * week and ordinal conversions. The compiled patterns are shared through GetPatterns, and the
 * group numbers used to read a match must agree with the parentheses in them. The free-text
 * recogniser also looks up names, and the numeric one reads the clock for the century of two-digit
 * years.
 */
#include "metatags/date_parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/regex.h"
#include "metatags/date_names.h"

namespace velmo {
namespace {

// A pattern and the numbers of the groups that matter, counted while the pattern is put together.
class PatternBuilder {
 public:
  PatternBuilder& Add(std::string_view text) {
    text_ += text;
    return *this;
  }
  // Adds (inner) and answers its group number.
  int Capture(std::string_view inner) {
    // Groups are numbered by their opening parentheses, so the new number is one above the count
    // so far. This holds only while no added piece has an escaped or bracketed '(', which opens no
    // group.
    const int group = 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '('));
    text_ += '(';
    text_ += inner;
    text_ += ')';
    return group;
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// The free-text date: three forms, each with the groups of its names and numbers (0 for none).
struct FreeTextForm {
  int weekday = 0;
  int month = 0;
  int day = 0;
  int year = 0;
};

struct FreeTextDate {
  std::string pattern;
  std::array<FreeTextForm, 3> forms;
};

// Numbers run on across the three alternatives: the first form has its weekday at 3, month at 5,
// day at 7 and year at 8, the second starts its weekday at 10. Only the matched alternative's
// groups are set, which lets ParseFreeTextDateTime tell the forms apart.
FreeTextDate BuildFreeTextDate() {
  // A letter is an ASCII letter or any byte from 0x80 on, so Latin-1 and UTF-8 names both read as
  // words; a word may hold hyphens between letters.
  constexpr std::string_view kLetter = "[A-Za-z\x80-\xFF]";
  const std::string word =
      std::string(kLetter) + "+([-A-Za-z\x80-\xFF]*" + std::string(kLetter) + ")?";
  // The second blank matters when a time is cut from the middle: 'January 3 10:30:00 2005' leaves
  // two blanks between 3 and 2005.
  constexpr std::string_view kGap = "[,.]?  ?";
  constexpr std::string_view kDay = "[[:digit:]]{1,2}";
  constexpr std::string_view kYear = "[[:digit:]]{3,4}";

  FreeTextDate date;
  PatternBuilder p;
  p.Add("^[[:space:]]*(");
  // A: 'Monday, January 3, 2005'
  FreeTextForm& a = date.forms[0];
  p.Add("(");
  a.weekday = p.Capture(word);
  p.Add(kGap).Add(")?");
  a.month = p.Capture(word);
  p.Add(kGap);
  a.day = p.Capture(kDay);
  p.Add(kGap);
  a.year = p.Capture(kYear);
  // B: 'Montag, 3. Januar 2005'
  FreeTextForm& b = date.forms[1];
  p.Add("|(");
  b.weekday = p.Capture(word);
  p.Add(kGap).Add(")?");
  b.day = p.Capture(kDay);
  p.Add(kGap);
  b.month = p.Capture(word);
  p.Add(kGap);
  b.year = p.Capture(kYear);
  // C: '2005-Jan-03'
  FreeTextForm& c = date.forms[2];
  p.Add("|");
  c.year = p.Capture(kYear);
  p.Add("(").Add(kGap).Add("|-)");
  c.month = p.Capture(word);
  p.Add("(").Add(kGap).Add("|-)");
  c.day = p.Capture(kDay);
  p.Add(")[[:space:]]*$");
  date.pattern = p.Text();
  return date;
}

// Groups of the numeric pattern: a date's whole match, then its three fields and two separators.
constexpr std::string_view kNumericDate =
    "(([[:digit:]]{1,4})(//|/|-|\\.)([[:digit:]]{1,4})(//|/|-|\\.)([[:digit:]]{1,4}))";
// A time's whole match, hour, separator, minute, separator, second, and the AM/PM word (8 on).
constexpr std::string_view kNumericTime =
    "(([[:digit:]]{1,2})(:|\\.)([[:digit:]]{2})(:|\\.)([[:digit:]]{2})(( ?)(AM|PM|am|pm))?)";
// The outer parenthesis is group 1, so a lone date fills 2 to 7 and a lone time 8 to 16; 17
// encloses the combined form, whose date starts at 18 and time at 24. A parenthesis added to
// either piece shifts the numbers after it.
constexpr int kNumericDateAlone = 2;
constexpr int kNumericTimeAlone = 8;
constexpr int kNumericDateWithTime = 18;
constexpr int kNumericTimeWithDate = 24;

// The nine patterns, compiled on first use and only read afterwards.
struct Patterns {
  CRegex isoCalendar{"^([[:digit:]]{4})-?([[:digit:]]{2})-?([[:digit:]]{2})$", CRegex::kExtended};
  CRegex isoWeek{"^([[:digit:]]{4})-?W([[:digit:]]{2})-?([[:digit:]])$", CRegex::kExtended};
  CRegex isoOrdinal{"^([[:digit:]]{4})-?([[:digit:]]{3})$", CRegex::kExtended};
  CRegex isoTime{"^([[:digit:]]{2}):?([[:digit:]]{2}):?([[:digit:]]{2})([.,][[:digit:]]{1,9})?$",
                 CRegex::kExtended};
  CRegex extendedDate{"^([[:digit:]]{4})-([[:digit:]]{2})-([[:digit:]]{2})$", CRegex::kExtended};
  CRegex extendedTime{"^([[:digit:]]{2}):([[:digit:]]{2}):([[:digit:]]{2})(\\.[[:digit:]]{1,9})?$",
                      CRegex::kExtended};
  CRegex numeric{"^(" + std::string(kNumericDate) + "|" + std::string(kNumericTime) + "|(" +
                     std::string(kNumericDate) + "[[:space:]]" + std::string(kNumericTime) + "))$",
                 CRegex::kExtended};
  // Not anchored: the time may stand anywhere between blanks or the text's ends. Group 2 is the
  // time without those borders, and group 10 takes two or more letters, since LookupDateNames
  // decides whether they are an AM/PM word.
  CRegex freeTextTime{
      "(^|[[:space:]])(([[:digit:]]{1,2})(:|\\.)([[:digit:]]{2})(:|\\.)([[:digit:]]{2})(( "
      "?)([[:alpha:]]{2,}))?)($|[[:space:]])",
      CRegex::kExtended};
  // Must stay before freeTextDate, whose initialiser reads the pattern: members are initialised in
  // order of declaration.
  FreeTextDate freeTextDateForms = BuildFreeTextDate();
  CRegex freeTextDate{freeTextDateForms.pattern, CRegex::kExtended};
};

const Patterns& GetPatterns() {
  static const Patterns patterns;
  return patterns;
}

// The groups of one match, read against the text they came from.
class Match {
 public:
  bool Search(const CRegex& regex, std::string_view text) {
    // Only a view is kept, so the searched text must outlive the Match and stay unchanged.
    text_ = text;
    return regex.Search(text, &groups_);
  }
  bool Has(int group) const { return group > 0 && groups_[group].start >= 0; }
  long Start(int group) const { return groups_[group].start; }
  long End(int group) const { return groups_[group].end; }
  std::string_view Text(int group) const {
    if (!Has(group)) return {};
    return text_.substr(Start(group), End(group) - Start(group));
  }
  // Groups hold at most nine digits, so the value fits.
  int32_t Number(int group) const {
    int32_t value = 0;
    for (char c : Text(group)) value = value * 10 + (c - '0');
    return value;
  }
  // The digit count is kept since it marks the year: '0099' and '99' have one value but are
  // treated differently.
  DateField Field(int group) const {
    return {Number(group), static_cast<int32_t>(Text(group).size())};
  }

 private:
  std::string_view text_;
  std::vector<RegexSpan> groups_;
};

// Nanoseconds of one to nine fraction digits.
int32_t Nanoseconds(std::string_view digits) {
  int32_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  // Pads to nine digits: '5' becomes 500,000,000.
  for (size_t i = digits.size(); i < 9; ++i) value *= 10;
  return value;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Month and day from two numeric fields in text order: the one above 12 is the day.
void OrderByValue(DateTimeRecord& record, int32_t first, int32_t second) {
  const bool firstIsDay = first > 12;
  const bool secondIsDay = second > 12;
  if (firstIsDay == secondIsDay) return;  // month and day stay 0, and the date fails
  record.day = firstIsDay ? first : second;
  record.month = firstIsDay ? second : first;
}

int32_t CurrentCentury() {
  const int32_t year = LocalTime(WallClockNow()).tm_year + 1900;
  return year - year % 100;
}

bool ReadNumericDate(const Match& match, int base, DateTimeRecord& record) {
  // The pattern lets the separators differ, as in '13/04-2005', so their equality is checked here.
  if (match.Text(base + 2) != match.Text(base + 4)) return false;
  return ResolveDateFieldOrder(record, match.Field(base + 1), match.Field(base + 3),
                               match.Field(base + 5));
}

bool ReadNumericTime(const Match& match, int base, DateTimeRecord& record) {
  if (match.Text(base + 2) != match.Text(base + 4)) return false;
  record.hour = match.Number(base + 1);
  record.minute = match.Number(base + 3);
  record.second = match.Number(base + 5);
  if (match.Has(base + 8)) {
    // The pattern admits only AM, PM, am and pm, so the first letter decides. 12 AM is hour 0, 12
    // PM stays 12 and 3 PM becomes 15.
    const bool am = match.Text(base + 8)[0] == 'A' || match.Text(base + 8)[0] == 'a';
    if (record.hour > 12) return false;
    if (am && record.hour == 12) {
      record.hour = 0;
    } else if (!am && record.hour != 12) {
      record.hour += 12;
    }
  }
  record.fraction = 0;
  return ValidateTime(record);
}

}  // namespace

DateRecogniser ParseDateTime(const char* text, DateTimeRecord& record) {
  using Parser = bool (*)(const char*, DateTimeRecord&);
  // The order must match the values of DateRecogniser, as the index is cast to it. It also settles
  // overlaps: '2005-01-03' fits the first two and is answered as Iso8601.
  constexpr std::array<Parser, 4> kParsers{ParseIsoDateTime, ParseIsoExtendedDateTime,
                                           ParseNumericDateTime, ParseFreeTextDateTime};
  for (size_t i = 0; i < kParsers.size(); ++i) {
    if (kParsers[i](text, record)) return static_cast<DateRecogniser>(i);
  }
  return DateRecogniser::None;
}

bool ParseIsoDateTime(const char* text, DateTimeRecord& record) {
  if (text == nullptr) return false;
  record = {};
  const std::string_view all(text);
  if (all.size() >= 30) return false;
  const size_t t = all.find('T');
  // The two cannot be confused: a date written in digits only has seven or eight of them, a time
  // six before any fraction.
  if (t == std::string_view::npos) return ParseIsoDate(text, record) || ParseIsoTime(text, record);
  if (all.find('T', t + 1) != std::string_view::npos) return false;
  // 'T10:30:00' has no date part and is a time alone. The part before 'T' is copied because
  // ParseIsoDate needs a terminated string.
  if (t > 0 && !ParseIsoDate(std::string(all.substr(0, t)).c_str(), record)) return false;
  return ParseIsoTime(text + t + 1, record);
}

bool ParseIsoDate(const char* text, DateTimeRecord& record) {
  if (text == nullptr) return false;
  const Patterns& patterns = GetPatterns();
  const size_t length = std::strlen(text);
  Match match;
  // Nine characters have a hyphen in one place only ('2005-0101'), which neither form allows.
  if (match.Search(patterns.isoCalendar, text)) {
    if (length == 9) return false;
    record.year = match.Number(1);
    record.month = match.Number(2);
    record.day = match.Number(3);
    return ValidateDate(record);
  }
  if (match.Search(patterns.isoWeek, text)) {
    if (length == 9) return false;
    // The year can change: 2009-W01-1 is 29 December 2008.
    return WeekDateToDate(record, match.Number(1), match.Number(2), match.Number(3));
  }
  if (match.Search(patterns.isoOrdinal, text)) {
    record.year = match.Number(1);
    record.dayOfYear = match.Number(2);
    return OrdinalDateToDate(record);
  }
  return false;
}

bool ParseIsoTime(const char* text, DateTimeRecord& record) {
  if (text == nullptr) return false;
  Match match;
  if (!match.Search(GetPatterns().isoTime, text)) return false;
  // Without the fraction, '103000' spans six characters, '10:30:00' eight and '1030:00' seven.
  if (match.End(3) - match.Start(1) == 7) return false;  // a colon in one place only
  record.hour = match.Number(1);
  record.minute = match.Number(2);
  record.second = match.Number(3);
  record.fraction = match.Has(4) ? Nanoseconds(match.Text(4).substr(1)) : 0;
  return ValidateTime(record);
}

bool ParseIsoExtendedDateTime(const char* text, DateTimeRecord& record) {
  if (text == nullptr) return false;
  record = {};
  const std::string_view all(text);
  if (all.size() >= 30) return false;
  const size_t blank = all.find(' ');
  if (blank == std::string_view::npos) {
    return ParseIsoExtendedDate(text, record) || ParseIsoExtendedTime(text, record);
  }
  if (all.find(' ', blank + 1) != std::string_view::npos) return false;
  // Both halves are needed: a leading blank leaves an empty date, which fails, unlike a leading
  // 'T' in ParseIsoDateTime.
  return ParseIsoExtendedDate(std::string(all.substr(0, blank)).c_str(), record) &&
         ParseIsoExtendedTime(text + blank + 1, record);
}

bool ParseIsoExtendedDate(const char* text, DateTimeRecord& record) {
  if (text == nullptr) return false;
  Match match;
  if (!match.Search(GetPatterns().extendedDate, text)) return false;
  record.year = match.Number(1);
  record.month = match.Number(2);
  record.day = match.Number(3);
  return ValidateDate(record);
}

bool ParseIsoExtendedTime(const char* text, DateTimeRecord& record) {
  if (text == nullptr) return false;
  Match match;
  if (!match.Search(GetPatterns().extendedTime, text)) return false;
  record.hour = match.Number(1);
  record.minute = match.Number(2);
  record.second = match.Number(3);
  record.fraction = match.Has(4) ? Nanoseconds(match.Text(4).substr(1)) : 0;
  return ValidateTime(record);
}

bool ParseNumericDateTime(const char* text, DateTimeRecord& record) {
  if (text == nullptr) return false;
  record = {};
  Match match;
  if (!match.Search(GetPatterns().numeric, text)) return false;
  if (match.Has(kNumericDateAlone)) return ReadNumericDate(match, kNumericDateAlone, record);
  if (match.Has(kNumericTimeAlone)) return ReadNumericTime(match, kNumericTimeAlone, record);
  return ReadNumericDate(match, kNumericDateWithTime, record) &&
         ReadNumericTime(match, kNumericTimeWithDate, record);
}

bool ResolveDateFieldOrder(DateTimeRecord& record, DateField a, DateField b, DateField c) {
  // Cleared so that an order OrderByValue cannot settle reaches ValidateDate as month 0 and is
  // refused.
  record.month = 0;
  record.day = 0;
  // A year in front fixes the order as year, month, day; '2005.13.04' is not swapped and fails as
  // month 13.
  if (a.digits >= 3) {
    if (b.digits > 2 || c.digits > 2) return false;
    record.year = a.value;
    record.month = b.value;
    record.day = c.value;
  } else if (c.digits >= 3) {
    if (b.digits > 2) return false;
    record.year = c.value;
    OrderByValue(record, a.value, b.value);
  } else {
    if (b.digits > 2) return false;
    const int32_t century = CurrentCentury();
    // Outer fields that are equal read the same from both ends, so either may be the year. In the
    // century 2000 '05/04/05' is 5 April 2005 and '05/13/05' is 13 May 2005. '5/04/05' differs in
    // digits, falls through and is refused.
    if (a.value == c.value && a.digits == c.digits && a.value <= 31) {
      record.year = century + a.value;
      record.month = b.value > 12 ? c.value : b.value;
      record.day = b.value > 12 ? b.value : c.value;
    } else {
      // A value above 31 cannot be a day or a month, so it marks the year; with one at both ends
      // or at neither, nothing is decided.
      const bool yearFirst = a.value > 31 && a.digits == 2;
      const bool yearLast = c.value > 31 && c.digits == 2;
      if (yearFirst == yearLast) return false;
      if (yearFirst) {
        record.year = century + a.value;
        record.month = b.value;
        record.day = c.value;
      } else {
        record.year = century + c.value;
        if (a.value == b.value) {
          record.month = a.value;
          record.day = b.value;
        } else {
          OrderByValue(record, a.value, b.value);
        }
      }
    }
  }
  return ValidateDate(record);
}

bool ParseFreeTextDateTime(const char* text, DateTimeRecord& record) {
  if (text == nullptr) return false;
  record = {};
  const std::string all(text);
  if (all.size() >= 100) return false;
  const Patterns& patterns = GetPatterns();

  // The time is cut out of the text, leaving the blanks on either side of it; the rest is the date.
  Match time;
  // Searched in all rather than dateText, because the groups and amPmWord are views that must
  // survive the change to dateText below.
  const bool hasTime = time.Search(patterns.freeTextTime, all);
  std::string dateText = all;
  std::string_view amPmWord;
  if (hasTime) {
    record.hour = time.Number(3);
    record.minute = time.Number(5);
    record.second = time.Number(7);
    amPmWord = time.Text(10);
    dateText = all.substr(0, time.Start(2)) + all.substr(time.End(2));
  }

  const bool hasDate =
      std::any_of(dateText.begin(), dateText.end(), [](char c) { return !IsBlank(c); });
  Match date;
  const FreeTextForm* form = nullptr;
  if (hasDate) {
    if (!date.Search(patterns.freeTextDate, dateText)) return false;
    // Each form requires a month, so the month group that is set names the form that matched.
    for (const FreeTextForm& candidate : patterns.freeTextDateForms.forms) {
      if (date.Has(candidate.month)) form = &candidate;
    }
    if (form == nullptr) return false;
  }
  if (!hasTime && !hasDate) return false;

  std::optional<std::string_view> month;
  std::optional<std::string_view> weekday;
  std::optional<std::string_view> amPm;
  if (hasDate) month = date.Text(form->month);
  if (hasDate && date.Has(form->weekday)) weekday = date.Text(form->weekday);
  if (hasTime && !amPmWord.empty()) amPm = amPmWord;
  int monthIndex = -1;
  int weekdayIndex = -1;
  int amPmIndex = -1;
  // All names go into one call, so they must fit the same language.
  if (LookupDateNames(month, weekday, amPm, monthIndex, weekdayIndex, amPmIndex) ==
      kDateLanguages) {
    return false;
  }

  if (hasDate) {
    record.year = date.Number(form->year);
    record.month = monthIndex + 1;
    record.day = date.Number(form->day);
    if (!ValidateDate(record)) return false;
    // Both count from Monday, the index from 0 and the record from 1. 'Monday, January 3, 2005'
    // gives 0 + 1 = 1 and passes; with January 4 the computed weekday is 2, and the flag that
    // ValidateDate set is taken back.
    if (weekday && weekdayIndex + 1 != record.weekday) {
      record.dateValid = 0;
      return false;
    }
  }
  if (!hasTime) return true;
  if (amPm) {
    // The rule of ReadNumericTime, driven by the table index so that it serves words of other
    // languages.
    if (record.hour > 12) return false;
    if (amPmIndex == 0 && record.hour == 12) record.hour = 0;
    if (amPmIndex == 1 && record.hour < 12) record.hour += 12;
  }
  record.fraction = 0;
  return ValidateTime(record);
}

}  // namespace velmo
