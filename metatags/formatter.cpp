/*
 * Turns a format text into a category and its parsed details once, in the constructor, and then
 * applies them to inputs as often as asked. Apply only dispatches on category_, and each category
 * leans on what the constructor checked: case and date formats are read again from format_ just
 * past the prefix, numbers use the stored NumberFormatSpec, telephones the style number. The case,
 * date and telephone paths build the whole result as a string and hand it to Emit, so a result
 * that does not fit leaves output untouched.
 */
#include "metatags/formatter.h"

#include <locale.h>
#include <array>
#include <clocale>
#include <cstring>
#include <ctime>
#include <string_view>

#include <fmt/format.h>

#include "metatags/date_time.h"
#include "metatags/format_reader.h"
#include "metatags/number_format.h"

namespace velmo {
namespace {

// format is a complete format with its own category prefix, because the constructor puts it in
// place of the name and then matches the prefix as usual. It is not looked up a second time.
struct NamedFormat {
  std::string_view name;
  const char* format;
};

// Sorted ignoring case, so that a search can stop at the first name that sorts after the one
// asked for.
constexpr std::array kNamedFormats{
    NamedFormat{"datetime:http", "datetime:%A, %d-%b-%Y %H:%M:%S GMT"},
    NamedFormat{"num:CA-accounting", "num:3-*,\\,,2,.,$ ,,($ ,)"},
    NamedFormat{"num:comma-float", "num:3-*,\\,,,.,,,-,"},
    NamedFormat{"num:comma-integer", "num:3-*,\\,,0,,,,-,"},
    NamedFormat{"num:simple-float", "num:,,,.,,,-,"},
    NamedFormat{"num:simple-integer", "num:,,0,,,,-,"},
    NamedFormat{"num:US-accounting", "num:3-*,\\,,2,.,$ ,,($ ,)"},
};

struct Category {
  std::string_view prefix;
  FormatCategory category;
};

// The "misc:" and "text:" prefixes match here but fall to the default case of the constructor, so
// category_ stays None for them.
constexpr std::array kCategories{
    Category{"case:", FormatCategory::Case},     Category{"datetime:", FormatCategory::DateTime},
    Category{"misc:", FormatCategory::Misc},     Category{"num:", FormatCategory::Number},
    Category{"tel:", FormatCategory::Telephone}, Category{"text:", FormatCategory::Text},
};
constexpr std::string_view kDateTimePrefix = "datetime:";

enum class CaseStyle { Unknown, Upper, Lower, Word };

struct PhoneStyle {
  std::string_view name;
  // For "long", (408) 555-1234 is 14 characters, and the NUL makes 15. A change of pattern needs a
  // change of size.
  int size;  // output bytes needed, NUL included
  size_t minDigits;
  size_t maxDigits;
  std::string_view pattern;  // of country digit, area code, exchange and line
};

// Indexed by the phone style number less one.
constexpr std::array kPhoneStyles{
    PhoneStyle{"short", 9, 7, 11, "{2}-{3}"},
    PhoneStyle{"long", 15, 10, 11, "({1}) {2}-{3}"},
    PhoneStyle{"intl", 16, 10, 11, "+{0} {1} {2}-{3}"},
    PhoneStyle{"hyphen", 15, 10, 11, "{0}-{1}-{2}-{3}"},
};

// Only ASCII letters change, whatever the locale; bytes of 0x80 and above pass through, so UTF-8
// sequences stay whole.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Letters are the characters whose lower and upper forms differ, so the last test leaves printable
// ASCII that is neither letter nor digit.
bool IsPunctuation(char c) { return c > ' ' && c < 0x7F && !IsDigit(c) && Lower(c) == Upper(c); }

// Letters compare in lower case, and a text that is a prefix of the other sorts first. The order
// of kNamedFormats has to agree with this one.
int CompareNoCase(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) {
      return static_cast<unsigned char>(Lower(a[i])) - static_cast<unsigned char>(Lower(b[i]));
    }
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

CaseStyle ReadCaseStyle(std::string_view style) {
  if (CompareNoCase(style, "upper") == 0) return CaseStyle::Upper;
  if (CompareNoCase(style, "lower") == 0) return CaseStyle::Lower;
  if (CompareNoCase(style, "word") == 0) return CaseStyle::Word;
  return CaseStyle::Unknown;
}

// The phone style number (1 short, 2 long, 3 intl, 4 hyphen), 0 when the text names none. Both
// countries are written alike.
int CheckPhoneFormat(std::string_view text) {
  // Both country prefixes are three characters long, which the substr(3) below relies on.
  // "us-long" leaves "long", at index 1, and so gives style 2.
  if (!StartsWithNoCase(text, "us-") && !StartsWithNoCase(text, "ca-")) return 0;
  for (size_t i = 0; i < kPhoneStyles.size(); ++i) {
    if (CompareNoCase(text.substr(3), kPhoneStyles[i].name) == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Dates are written in the C locale whatever the process locale is.
locale_t CLocale() {
  // Created at the first call and kept for the life of the process, so callers do not free it.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return locale;
}

// The text and its NUL must both fit: 9 characters need a size of 10. Apply has already turned
// away sizes of 1 or less, so the cast cannot meet a negative number.
FormatStatus Emit(char* output, int size, const std::string& text) {
  if (text.size() + 1 > static_cast<size_t>(size)) return FormatStatus::OutputTooLong;
  std::memcpy(output, text.c_str(), text.size() + 1);
  return FormatStatus::Done;
}

}  // namespace

CFormatter::CFormatter(const char* format, const char* inputFormat) {
  // Without a format the input format is ignored too, and category_ stays None.
  if (format == nullptr) return;
  const char* named = LookupNamedFormat(format);
  format_ = named != nullptr ? named : format;
  const bool hasInputFormat = inputFormat != nullptr;
  if (hasInputFormat) {
    named = LookupNamedFormat(inputFormat);
    inputFormat_ = named != nullptr ? named : inputFormat;
  }

  // The first matching prefix decides: an invalid rest ends the search with category_ still None,
  // and no other category is tried.
  for (const Category& candidate : kCategories) {
    if (!StartsWithNoCase(format_, candidate.prefix)) continue;
    const std::string_view rest = std::string_view(format_).substr(candidate.prefix.size());
    bool valid = false;
    switch (candidate.category) {
      case FormatCategory::Case:
        valid = ReadCaseStyle(rest) != CaseStyle::Unknown;
        break;
      case FormatCategory::DateTime:
        // ApplyDateTime skips the length of this prefix in inputFormat_ without looking, so the
        // prefix has to be proved here. The patterns themselves are not checked.
        valid = hasInputFormat && StartsWithNoCase(inputFormat_, kDateTimePrefix);
        break;
      case FormatCategory::Number: {
        auto spec = std::make_unique<NumberFormatSpec>();
        valid = ParseNumberFormat(rest, *spec);
        // Kept only when parsing succeeded, so category_ Number implies that numberFormat_ is set,
        // and Apply can dereference it.
        if (valid) numberFormat_ = std::move(spec);
        break;
      }
      case FormatCategory::Telephone:
        phoneStyle_ = CheckPhoneFormat(rest);
        valid = phoneStyle_ != 0;
        break;
      default:
        break;
    }
    if (valid) category_ = candidate.category;
    return;
  }
}

// Defined here, where number_format.h has completed NumberFormatSpec; the header only declares it,
// and unique_ptr needs the whole type to delete it.
CFormatter::~CFormatter() = default;

const char* CFormatter::LookupNamedFormat(const char* name) {
  if (name == nullptr) return nullptr;
  for (const NamedFormat& entry : kNamedFormats) {
    const int order = CompareNoCase(name, entry.name);
    if (order == 0) return entry.format;
    // The table is sorted, so no later name can match. "case:upper" sorts before "datetime:http"
    // and stops at the first entry.
    if (order < 0) break;
  }
  return nullptr;
}

FormatStatus CFormatter::Apply(char* output, int size, const char* input) const {
  if (output == nullptr || input == nullptr || size <= 1) return FormatStatus::NotApplicable;
  switch (category_) {
    case FormatCategory::Case:
      return ApplyCase(output, size, input);
    case FormatCategory::DateTime:
      return ApplyDateTime(output, size, input);
    case FormatCategory::Number:
      return ApplyNumberFormat(*numberFormat_, output, size, input);
    case FormatCategory::Telephone:
      return ApplyTelephone(output, size, input);
    default:
      return FormatStatus::NotApplicable;
  }
}

FormatStatus CFormatter::ApplyCase(char* output, int size, const char* input) const {
  // 5 is the length of "case:", which the constructor has matched.
  const CaseStyle style = ReadCaseStyle(std::string_view(format_).substr(5));
  if (style == CaseStyle::Unknown) return FormatStatus::UnknownCaseStyle;
  std::string text(input);
  bool wordStart = true;
  for (char& c : text) {
    switch (style) {
      case CaseStyle::Upper:
        c = Upper(c);
        break;
      case CaseStyle::Lower:
        c = Lower(c);
        break;
      default:
        c = wordStart ? Upper(c) : Lower(c);
        // Only blanks start a new word, so "new-york CITY" becomes "New-york City".
        wordStart = IsBlank(c);
        break;
    }
  }
  return Emit(output, size, text);
}

FormatStatus CFormatter::ApplyDateTime(char* output, int size, const char* input) const {
  std::tm read{};
  const char* end = ParseWithFormat(input, inputFormat_.c_str() + kDateTimePrefix.size(), read);
  // The input must be used up: text left over after the pattern means that it does not match the
  // input format.
  if (end == nullptr || *end != '\0') return FormatStatus::NotApplicable;
  DateTimeRecord record;
  std::tm time{};
  // The output is written from the fields that come back from the record, not from those just
  // read, and either conversion may refuse the date.
  if (!TmToDateTime(record, read) || !DateTimeToTm(time, record)) {
    return FormatStatus::InvalidInput;
  }
  std::string text(static_cast<size_t>(size), '\0');
  // strftime_l counts the NUL against the buffer size and returns 0 when the result does not fit.
  const size_t length = strftime_l(text.data(), text.size(),
                                   format_.c_str() + kDateTimePrefix.size(), &time, CLocale());
  if (length == 0) return FormatStatus::OutputTooLong;
  text.resize(length);
  return Emit(output, size, text);
}

FormatStatus CFormatter::ApplyTelephone(char* output, int size, const char* input) const {
  // The constructor stores a style of 1 to 4 before it sets the Telephone category, so the index
  // stays inside the table.
  const PhoneStyle& style = kPhoneStyles[phoneStyle_ - 1];
  if (size < style.size) return FormatStatus::OutputTooLong;
  std::string digits;
  // Blanks and ASCII punctuation are dropped, so "(408) 555-1234" gives 4085551234; a letter or a
  // non-ASCII byte refuses the whole input.
  for (const char* p = input; *p != '\0'; ++p) {
    if (IsDigit(*p)) {
      digits += *p;
    } else if (!IsBlank(*p) && !IsPunctuation(*p)) {
      return FormatStatus::InvalidInput;
    }
  }
  if (digits.size() < style.minDigits || digits.size() > style.maxDigits) {
    return FormatStatus::InvalidInput;
  }
  // Right-aligned in the eleven digits of a North American number; the country digit is 1 when
  // it is not given.
  const std::string number = std::string(11 - digits.size(), '1') + digits;
  const std::string_view all(number);
  // The pattern is chosen at run time, hence fmt::runtime; a pattern may leave out some of the
  // four arguments.
  const std::string text = fmt::format(fmt::runtime(style.pattern), all.substr(0, 1),
                                       all.substr(1, 3), all.substr(4, 3), all.substr(7, 4));
  return Emit(output, size, text);
}

}  // namespace velmo
