/*
 * Formats a date and time from a strftime-style format in two passes over picture strings.
 * StrftimeToDatePicture turns date directives into picture letters and quotes time directives and
 * literal text, so the date pass copies those through. FormatLocaleDateTime takes that picture,
 * writes the date pass into out, turns this text into a time picture and formats it again. Callers
 * therefore build the date picture first, and it is overwritten on the way.
 */
#include "data/drivers/date_pictures.h"

#include <array>
#include <string>
#include <utility>

namespace velmo {
namespace {

constexpr std::array<const char*, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

// Quotes the literal runs: a character that is neither '%' nor a blank, and does not follow a
// '%', opens a run; the next blank or '%' closes it. A run at the end stays open.
std::string QuoteLiteralRuns(const char* text) {
  std::string out;
  bool inRun = false;
  char previous = 0;
  for (const char* p = text; p != nullptr && *p != 0; previous = *p, ++p) {
    // "%d day %B" becomes "%d 'day' %B"; without the quotes the d and y of "day" would be read as
    // picture letters. Blanks stay outside the quotes, where FormatPicture copies them.
    if (!inRun && *p != '%' && *p != ' ' && previous != '%') {
      out += '\'';
      inRun = true;
    } else if (inRun && (*p == ' ' || *p == '%')) {
      out += '\'';
      inRun = false;
    }
    out += *p;
  }
  return out;
}

// The quoting has to come before the replacements, which bring in picture letters and quote marks
// of their own that must not be quoted again.
void MakePicture(const char* text, CText& picture,
                 std::initializer_list<std::pair<const char*, const char*>> replacements) {
  picture = QuoteLiteralRuns(text).c_str();
  for (const auto& [find, with] : replacements) picture.ReplaceAll(find, with, true);
}

std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

// Formats a picture: runs of the picture letters that format handles are replaced, quoted text is
// copied without its quotes (quoted runs that touch join), everything else as it stands.
template <typename Format>
std::string FormatPicture(const std::string& picture, const char* letters, Format format) {
  std::string out;
  for (size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'') {
      for (++i; i < picture.size(); ++i) {
        if (picture[i] == '\'') {
          // Two quoted runs side by side ("'%H'':'") read as one.
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            // Both quote marks are skipped and the copy goes on, so a doubled quote puts no quote
            // mark into the output.
            ++i;
            continue;
          }
          break;
        }
        out += picture[i];
      }
      // Steps over the closing quote. A run that was never closed has taken the rest of the
      // picture as text, and the outer loop ends.
      ++i;
      continue;
    }
    if (std::string_view(letters).find(c) == std::string_view::npos) {
      out += c;
      ++i;
      continue;
    }
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    out += format(c, run);
    i += run;
  }
  return out;
}

// An index into a table of n names for a field that a caller's record may hold out of range.
size_t Wrapped(int value, int n) { return static_cast<size_t>(((value % n) + n) % n); }

std::string FormatDatePicture(const std::string& picture, const std::tm& when) {
  return FormatPicture(picture, "dMyg", [&](char c, size_t run) -> std::string {
    const int year = when.tm_year;
    switch (c) {
      case 'd':
        if (run == 1) return std::to_string(when.tm_mday);
        if (run == 2) return TwoDigits(when.tm_mday);
        // The index is wrapped into the table, so a tm_wday of 7 reads as Sunday and -1 as
        // Saturday.
        return run == 3 ? std::string(kWeekdays[Wrapped(when.tm_wday, 7)], 3)
                        : kWeekdays[Wrapped(when.tm_wday, 7)];
      case 'M':
        // tm_mon counts from 0, so March is held as 2 and printed as 3. The numeric forms print
        // the field without wrapping it.
        if (run == 1) return std::to_string(when.tm_mon + 1);
        if (run == 2) return TwoDigits(when.tm_mon + 1);
        return run == 3 ? std::string(kMonths[Wrapped(when.tm_mon, 12)], 3)
                        : kMonths[Wrapped(when.tm_mon, 12)];
      case 'y':
        if (run == 1) return std::to_string(year % 100);
        if (run == 2) return TwoDigits(year % 100);
        return std::to_string(year);
      default:
        return "A.D.";
    }
  });
}

std::string FormatTimePicture(const std::string& picture, const std::tm& when) {
  return FormatPicture(picture, "hHmst", [&](char c, size_t run) -> std::string {
    int value = 0;
    switch (c) {
      case 'h':
        // Hours 0 and 12 both give 12, and 15 gives 3.
        value = when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12;
        break;
      case 'H':
        value = when.tm_hour;
        break;
      case 'm':
        value = when.tm_min;
        break;
      case 's':
        value = when.tm_sec;
        break;
      // Only 't' is left here: one letter gives A or P, a longer run AM or PM.
      default: {
        const std::string marker = when.tm_hour < 12 ? "AM" : "PM";
        return run == 1 ? marker.substr(0, 1) : marker;
      }
    }
    return run == 1 ? std::to_string(value) : TwoDigits(value);
  });
}

bool CopyOut(const std::string& text, char* out, int32_t outSize) {
  if (out == nullptr || outSize <= 0) return false;
  // The terminator needs a place too: ten characters do not fit an outSize of 10, so nine are
  // copied and the answer is false.
  const bool fits = text.size() < static_cast<size_t>(outSize);
  const size_t n = fits ? text.size() : static_cast<size_t>(outSize) - 1;
  text.copy(out, n);
  out[n] = 0;
  return fits;
}

}  // namespace

// Time directives become quoted copies of themselves and so survive the date pass. %x and %X turn
// into the markers %v and %V, and %c into both, which FormatLocaleDateTime replaces with the short
// date and the time.
void StrftimeToDatePicture(const char* format, CText& picture) {
  MakePicture(format, picture,
              {{"%a", "ddd"},  {"%A", "dddd"}, {"%b", "MMM"},  {"%B", "MMMM"},    {"%d", "dd"},
               {"%m", "MM"},   {"%y", "yy"},   {"%Y", "yyyy"}, {"%c", "'%v %V'"}, {"%j", "'%j'"},
               {"%U", "'%U'"}, {"%w", "'%w'"}, {"%x", "'%v'"}, {"%X", "'%V'"},    {"%%", "'%%'"},
               {"%H", "'%H'"}, {"%I", "'%I'"}, {"%M", "'%M'"}, {"%p", "'%p'"},    {"%S", "'%S'"}});
}

// Runs on text whose dates are already written out. Quoting that text again keeps letters such as
// the h in "March" from being read as hours.
void StrftimeToTimePicture(const char* text, CText& picture) {
  MakePicture(text, picture,
              {{"%H", "HH"},      {"%I", "h"},    {"%M", "mm"},   {"%p", "tt"},   {"%S", "ss"},
               {"%c", "'%v %V'"}, {"%j", "'%j'"}, {"%U", "'%U'"}, {"%w", "'%w'"}, {"%v", "'%v'"},
               {"%V", "'%V'"},    {"%%", "'%%'"}, {"%a", "'%a'"}, {"%A", "'%A'"}, {"%b", "'%b'"},
               {"%B", "'%B'"},    {"%d", "'%d'"}, {"%m", "'%m'"}, {"%y", "'%y'"}, {"%Y", "'%Y'"}});
}

bool FormatLocaleDateTime(const std::tm& when, CText& picture, char* out, int32_t outSize) {
  // The short date and the time of the "C" locale.
  const std::string shortDate = TwoDigits(when.tm_mon + 1) + "/" + TwoDigits(when.tm_mday) + "/" +
                                TwoDigits(when.tm_year % 100);
  const std::string time =
      TwoDigits(when.tm_hour) + ":" + TwoDigits(when.tm_min) + ":" + TwoDigits(when.tm_sec);

  // With tm_mon 2, tm_mday 9 and tm_year 124 the marker becomes 03/09/24. The marker %V stays for
  // the time pass.
  picture.ReplaceAll("%v", shortDate.c_str(), true);
  const bool ok = CopyOut(FormatDatePicture(picture.GetString(), when), out, outSize);
  if (out == nullptr || outSize <= 0) return false;
  // Reads the date pass back from out, so text cut off there is missing from the time pass too.
  // "%H:%M" arrives here unchanged and becomes "HH':'mm".
  StrftimeToTimePicture(out, picture);
  picture.ReplaceAll("%V", time.c_str(), true);
  (void)CopyOut(FormatTimePicture(picture.GetString(), when), out, outSize);
  // The answer tells whether the text of the date pass fitted into out.
  return ok;
}

}  // namespace velmo
