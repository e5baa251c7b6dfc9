/*
 * Recognizes month, weekday and AM/PM names in thirteen language rows and reports which row they
 * belong to. LookupDateNames walks kDateNames from row 0 and takes the first row in which the
 * given names fit together, so the order of the rows decides between languages that share a name.
 * Names are compared whole and without regard to case by CompareNoCaseLatin1, which works on
 * single Latin-1 bytes.
 */
#include "metatags/date_names.h"

#include <array>

namespace velmo {
namespace {

// One language. Names are Latin-1 bytes, not UTF-8, so an accented letter is one char. A hex
// escape takes in every hex digit that follows, which is why a name such as "s\xE1" "b" is written
// in two pieces: in one piece the b would become part of the escape.
struct DateNames {
  // A name's place in its list is the index that a lookup returns, so the lists must keep the same
  // order in each row: 0 is January here and Monday in the weekday lists.
  std::array<std::string_view, 12> shortMonths;  // January first
  std::array<std::string_view, 12> longMonths;
  std::array<std::string_view, 7> shortWeekdays;  // Monday first
  std::array<std::string_view, 7> longWeekdays;
  std::string_view am;
  std::string_view pm;
};

// The misspelt names are those that users' pages were written against; they stay.
constexpr std::array<DateNames, kDateLanguages> kDateNames{
    // 0 English
    DateNames{{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
              {"January", "February", "March", "April", "May", "June", "July", "August",
               "September", "October", "November", "December"},
              {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
              {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
              "AM",
              "PM"},
    // 1 Danish
    DateNames{{"Jan", "Feb", "Mar", "Apr", "Maj", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
              {"Januar", "Februar", "Marts", "April", "Maj", "Juni", "Juli", "August", "September",
               "Oktober", "November", "Dezember"},
              {"Man", "Tir", "Ons", "Tor", "Fre", "L\xF8r", "S\xF8n"},
              {"Mandag", "Tirsdag", "Onsdag", "Torsdag", "Fredag", "L\xF8rdag", "S\xF8ndag"},
              "AM",
              "PM"},
    // 2 German
    DateNames{
        {"Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
        {"Januar", "Februar", "M\xE4rz", "April", "Mai", "Juni", "Juli", "August", "September",
         "Oktober", "November", "Dezember"},
        {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"},
        {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
        "AM",
        "PM"},
    // 3 English
    DateNames{{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
              {"January", "February", "March", "April", "May", "June", "July", "August",
               "September", "October", "November", "December"},
              {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
              {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
              "AM",
              "PM"},
    // 4 Spanish
    DateNames{
        {"Eno", "Fbro", "Mzo", "Ab", "May", "Jun", "Jul", "Agto", "Sbre", "Obre", "Nbre", "Dbre"},
        {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre",
         "Octubre", "Noviembre", "Diciembre"},
        {"lun", "mar", "mi\xE9", "jue", "vie",
         "s\xE1"
         "b",
         "dom"},
        {"lunes", "martes", "mi\xE9rcoles", "jueves", "viernes",
         "s\xE1"
         "bado",
         "domingo"},
        "AM",
        "PM"},
    // 5 Finnish
    DateNames{
        {"tammi", "helmi", "maalis", "huhti", "touko", "kes\xE4", "hein\xE4", "elo", "syys", "loka",
         "marras", "joulu"},
        {"tammikuu", "helmikuu", "maaliskuu", "huhtikuu", "toukokuu", "kes\xE4kuu", "hein\xE4kuu",
         "elokuu", "syyskuu", "lokakuu", "marraskuu", "joulukuu"},
        {"ma", "ti", "ke", "to", "pe", "la", "su"},
        {"maanantai", "tiistai", "keskiviikko", "torstai", "perjantai", "lauantai", "sunnuntai"},
        "AM",
        "PM"},
    // 6 French
    DateNames{
        {"jan", "f\xE9v", "mars", "avr", "mai", "juin", "juil", "ao\xFBt", "sep", "oct", "nov",
         "d\xE9"
         "c"},
        {"janvier", "f\xE9vrier", "mars", "avril", "mai", "juin", "juillet", "ao\xFBt", "septembre",
         "octobre", "novembre",
         "d\xE9"
         "cembre"},
        {"lun", "mar", "mer", "jeu", "ven", "sam", "dim"},
        {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"},
        "AM",
        "PM"},
    // 7 Icelandic
    DateNames{{"Jan", "Feb", "Mar", "Apr", "Ma\xED", "J\xFAn", "J\xFAl", "\xC1g\xFA", "Sep", "Okt",
               "N\xF3v", "Des"},
              {"Jan\xFA"
               "ar",
               "Febr\xFA"
               "ar",
               "Mars", "Apr\xEDl", "Ma\xED", "J\xFAn\xED", "J\xFAl\xED", "\xC1g\xFAst", "September",
               "Okt\xF3"
               "ber",
               "N\xF3vember", "Desember"},
              {"M\xE1n", "\xDEri", "Mi\xF0", "Fim", "F\xF6s", "Lau", "Sun"},
              {"M\xE1nudagur", "\xDEri\xF0judagur", "Mi\xF0vikudagur", "Fimmtudagur",
               "F\xF6studagur", "Laugardagur", "Sunnudagur"},
              "AM",
              "PM"},
    // 8 Italian
    DateNames{{"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"},
              {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto",
               "settembre", "ottobre", "novembre", "dicembre"},
              {"lun", "mar", "mer", "gio", "ven", "sab", "dom"},
              {"luned\xEC", "marted\xEC", "mercoled\xEC", "gioved\xEC", "venerd\xEC", "sabato",
               "domenica"},
              "AM",
              "PM"},
    // 9 Dutch
    DateNames{{"Jan", "Feb", "Mrt", "Apr", "Mei", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dec"},
              {"Januari", "Februari", "Maart", "April", "Mei", "Juni", "Juli", "Augustus",
               "September", "Oktober", "November", "December"},
              {"Ma", "Di", "Wo", "Do", "Vr", "Za", "Zo"},
              {"Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag", "Zaterdag", "Zondag"},
              "AM",
              "PM"},
    // 10 Norwegian
    DateNames{{"jan", "feb", "mar", "apr", "mai", "jun", "jul", "aug", "sept", "okt", "nov", "des"},
              {"januar", "februar", "mars", "april", "mai", "juni", "juli", "august", "september",
               "oktober", "november", "desember"},
              {"ma", "ti", "on", "to", "fr", "l\xF8", "s\xF8"},
              {"mandag", "tirsdag", "onsdag", "torsdag", "fredag", "l\xF8rdag", "s\xF8ndag"},
              "AM",
              "PM"},
    // 11 Portuguese
    DateNames{{"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"},
              {"janeiro", "fevereiro", "mar\xE7o", "abril", "maio", "junho", "julho", "agosto",
               "setembro", "outubro", "novembro", "dezembro"},
              {"seg", "ter", "qua", "qui", "sex",
               "s\xE1"
               "b",
               "dom"},
              {"segunda-feira",
               "ter\xE7"
               "ai-feira",
               "quarta-feira", "quinta-feira", "sexta-feira",
               "s\xE1"
               "bado",
               "domingo"},
              "AM",
              "PM"},
    // 12 Swedish
    DateNames{{"jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"},
              {"januari", "februari", "mars", "april", "maj", "juni", "juli", "augusti",
               "september", "oktober", "november", "december"},
              {"m\xE5n", "tis", "ons", "tor", "fre", "l\xF6r", "s\xF6n"},
              {"m\xE5ndag", "tisdag", "onsdag", "torsdag", "fredag", "l\xF6rdag", "s\xF6ndag"},
              "FM",
              "EM"},
};

// Lowers one Latin-1 byte. Capitals lie 32 below their small letters both in ASCII and in 0xC0 to
// 0xDE, so 0xC1 becomes 0xE1. 0xD7 is the multiplication sign; without the exception it would fold
// to 0xF7, the division sign.
unsigned char FoldLatin1(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  return c;
}

// Whole names only: "Janu" equals neither "Jan" nor "January".
bool Equal(std::string_view a, std::string_view b) { return CompareNoCaseLatin1(a, b) == 0; }

// The index of the first name of either list that equals text; -1 when none does.
template <size_t N>
int FindName(const std::array<std::string_view, N>& shortNames,
             const std::array<std::string_view, N>& longNames, std::string_view text) {
  for (size_t i = 0; i < N; ++i) {
    // Short and long names share an index, so "Tue" and "Tuesday" both give 1.
    if (Equal(shortNames[i], text) || Equal(longNames[i], text)) return static_cast<int>(i);
  }
  return -1;
}

// 0 stands for the first half of the day and 1 for the second. The Swedish row has "FM" and "EM",
// so "EM" gives 1 there and -1 in the other rows.
int FindAmPm(const DateNames& row, std::string_view text) {
  if (Equal(row.am, text)) return 0;
  if (Equal(row.pm, text)) return 1;
  return -1;
}

}  // namespace

// Negative, zero or positive as a sorts before, with or after b. The size of the result is just
// the distance of the first differing bytes: "Mar" against "mars" gives 0 - 115 = -115.
int CompareNoCaseLatin1(std::string_view a, std::string_view b) {
  for (size_t i = 0;; ++i) {
    // The shorter text is continued with 0, which sorts it before a longer one that starts the
    // same way. Bytes count as unsigned, so accented letters come after the ASCII ones.
    const unsigned char x = i < a.size() ? FoldLatin1(static_cast<unsigned char>(a[i])) : 0;
    const unsigned char y = i < b.size() ? FoldLatin1(static_cast<unsigned char>(b[i])) : 0;
    // The test for 0 ends the loop when both texts are used up. A NUL inside a text acts as its
    // end, so what lies behind it is not compared.
    if (x != y || x == 0) return x - y;
  }
}

// Returns the row, or kDateLanguages when no row fits; in that case the three outputs keep their
// old values. On success an index is -1 for a name that was not given. For example, month "mar"
// with weekday "lun" passes over the English, Danish and Icelandic rows, which know the month but
// not the day, and ends at Italian: row 8, month 2, weekday 0.
int LookupDateNames(std::optional<std::string_view> month, std::optional<std::string_view> weekday,
                    std::optional<std::string_view> amPm, int& monthIndex, int& weekdayIndex,
                    int& amPmIndex) {
  // The lowest fitting row wins: "Jan" alone gives row 0. Row 3 repeats the names of row 0, so it
  // is never the result. A new row placed before others changes both the numbers and the outcome
  // for shared names.
  for (int row = 0; row < kDateLanguages; ++row) {
    const DateNames& names = kDateNames[row];
    if (!month) {
      // Without a month only the AM/PM text can choose a row. A weekday is not looked at in this
      // case, so a weekday alone finds nothing.
      if (!amPm) return kDateLanguages;
      const int found = FindAmPm(names, *amPm);
      if (found < 0) continue;
      // Reports the weekday as not given even if the caller passed one, since it was not checked.
      monthIndex = -1;
      weekdayIndex = -1;
      amPmIndex = found;
      return row;
    }
    for (int i = 0; i < 12; ++i) {
      if (!Equal(names.shortMonths[i], *month) && !Equal(names.longMonths[i], *month)) continue;
      // Here -1 may mean either not given or not found; the next test tells them apart by asking
      // whether the name was given.
      const int day = weekday ? FindName(names.shortWeekdays, names.longWeekdays, *weekday) : -1;
      const int half = amPm ? FindAmPm(names, *amPm) : -1;
      // A month match alone is not enough: each further name given must belong to the same
      // language. Otherwise the search goes on with the remaining months and then the next row.
      if ((weekday && day < 0) || (amPm && half < 0)) continue;
      // The outputs are written only now, when the whole combination has matched, so a
      // half-fitting row leaves no trace in them.
      monthIndex = i;
      weekdayIndex = day;
      amPmIndex = half;
      return row;
    }
  }
  // One past the last valid row, so a caller must check for it before using the result as an
  // index.
  return kDateLanguages;
}

}  // namespace velmo
