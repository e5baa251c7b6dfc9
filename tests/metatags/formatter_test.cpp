/*
 * Tests CFormatter, which takes its category from the prefix of a format, such as num: or tel:,
 * and writes the formatted input into the caller's buffer. Apply reports the outcome as a
 * FormatStatus, and the buffer must stay untouched unless that is Done. A table of cases runs
 * under each test locale with buffers of a chosen size. The remaining tests cover the category,
 * the refusal of unusable buffers and the lookup of named formats.
 */
#include "metatags/formatter.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "process_locale.h"

namespace velmo {
namespace {

constexpr auto kDone = FormatStatus::Done;
// Covers a format that is not recognised, and also a date text that does not match its input
// format, such as 31/12/1999 read by %Y-%m-%d.
constexpr auto kNotApplicable = FormatStatus::NotApplicable;
// Besides a buffer that is too small, this is the answer to a datetime: format with nothing after
// the prefix.
constexpr auto kTooLong = FormatStatus::OutputTooLong;
// The format is fine but the input is no valid value for it: 1999-02-30 matches %Y-%m-%d, yet
// there is no such day.
constexpr auto kInvalid = FormatStatus::InvalidInput;

struct Case {
  const char* format;
  const char* inputFormat;
  const char* input;
  FormatStatus result;
  const char* output = "";
  // Counts the terminator: 1234 needs a size of 5 and is too long for 4.
  int size = 256;
};

// Group sizes count from the right. With 3-2 the number 12345678 is cut into 678, then 45, and the
// rest stays whole: 123,45,678. A final * repeats the last size, so 3-2-* gives 1,23,45,678. A
// size may be 1 to 126, and 15 sizes are accepted where 16 are not. Surplus decimals are cut and
// missing ones filled with zeros. Letter case changes ASCII letters only, so the byte \xE9 passes
// through in each locale.
const Case kCases[] = {
    // Numbers
    {"num:US-accounting", nullptr, "1234567.891", kDone, "$ 1,234,567.89"},
    {"num:us-accounting", nullptr, "-1234.5", kDone, "($ 1,234.50)"},
    {"num:CA-accounting", nullptr, "", kDone, "$ .00"},
    {"num:comma-integer", nullptr, "1234567.9", kDone, "1,234,567"},
    {"num:comma-integer", nullptr, "123", kDone, "123"},
    {"num:simple-float", nullptr, "1234.5", kDone, "1234.5"},
    {"num:simple-float", nullptr, "-.5", kDone, "-.5"},
    {"num:simple-integer", nullptr, "-1234.5", kDone, "-1234"},
    {"num:comma-float", nullptr, "1.5e3", kDone, "1,500.000000"},
    {"num:comma-float", nullptr, " -15E-1 ", kDone, "-1.500000"},
    {"num:simple-float", nullptr, "2.5e-3", kDone, "0.00250000000000000"},
    {"num:comma-float", nullptr, "0e0", kDone, "0.000000"},
    {"num:comma-float", nullptr, "1e81", kInvalid},   // too large to write out
    {"num:comma-float", nullptr, "1e-70", kInvalid},  // too many decimals
    {"num:comma-float", nullptr, "+1e3", kDone, "1,000.000000"},
    {"num:comma-float", nullptr, "+-1e3", kInvalid},
    {"num:comma-float", nullptr, "1e", kInvalid},
    {"num:comma-float", nullptr, "0x1e3", kInvalid},  // decimal numbers only
    {"num:comma-float", nullptr, "12a", kInvalid},
    {"num:comma-float", nullptr, "+12", kInvalid},
    {"num:comma-float", nullptr, " 12", kInvalid},
    {"num:comma-float", nullptr, "1.2.3", kInvalid},
    {"num:3-2,\\,,,,,,,", nullptr, "12345678", kDone, "123,45,678"},
    {"num:3-2-*,\\,,,,,,,", nullptr, "12345678", kDone, "1,23,45,678"},
    {"num:3-,.,,,,,,", nullptr, "12345678", kDone, "12345.678"},
    {"num:1-*,' ',,,,,,", nullptr, "1234", kDone, "1 2 3 4"},
    {"num:3-*,'.',2,',',,,-,", nullptr, "1234.5", kDone, "1.234,50"},
    {"num:,,2,.,,,,", nullptr, "12.349", kDone, "12.34"},  // cut, never rounded
    {"num:,,0,.,,,,", nullptr, "12.9", kDone, "12."},
    {"num:,,3,,+,,,", nullptr, "12.5", kDone, "+12500"},
    {"num:simple-integer", nullptr, "1234", kDone, "1234", 5},
    {"num:simple-integer", nullptr, "1234", kTooLong, "", 4},
    {"num:,,2147483647,.,,,,", nullptr, "1", kTooLong},
    // Letter case
    {"case:word", nullptr, "hello  wORLD", kDone, "Hello  World"},
    {"case:word", nullptr, " a\tb", kDone, " A\tB"},
    {"CASE:UPPER", nullptr, "caf\xE9 au lait", kDone, "CAF\xE9 AU LAIT"},
    {"case:lower", nullptr, "MiXeD 12", kDone, "mixed 12"},
    {"case:lower", nullptr, "abc", kDone, "abc", 4},
    {"case:lower", nullptr, "abc", kTooLong, "", 3},
    // Telephone numbers
    {"tel:us-long", nullptr, "555 123 4567", kDone, "(555) 123-4567"},
    {"tel:us-long", nullptr, "1 (555) 123-4567", kDone, "(555) 123-4567"},
    {"tel:us-short", nullptr, "5551234567", kDone, "123-4567"},
    {"tel:us-short", nullptr, "1234567", kDone, "123-4567", 9},
    {"tel:us-short", nullptr, "1234567", kTooLong, "", 8},
    {"tel:ca-intl", nullptr, "555-123-4567", kDone, "+1 555 123-4567"},
    {"TEL:US-HYPHEN", nullptr, "4 555 123 4567", kDone, "4-555-123-4567"},
    {"tel:us-long", nullptr, "555-12", kInvalid},
    {"tel:us-long", nullptr, "555x1234567", kInvalid},
    {"tel:us-long", nullptr, "1234567", kInvalid},
    {"tel:us-long", nullptr, "555123456789", kInvalid},
    {"tel:us-long", nullptr,
     "555\xC2\xA0"
     "1234567",
     kInvalid},
    // Dates and times
    {"datetime:http", "datetime:%Y-%m-%d", "1999-12-31", kDone, "Friday, 31-Dec-1999 00:00:00 GMT"},
    {"datetime:%Y-%m-%d %H:%M:%S", "datetime:http", "Friday, 31-Dec-1999 23:59:58 GMT", kDone,
     "1999-12-31 23:59:58"},
    {"DateTime:%A %d %B %Y, day %j", "DATETIME:%d.%m.%Y", "29.02.2004", kDone,
     "Sunday 29 February 2004, day 060"},
    {"datetime:%I:%M %p", "datetime:%H:%M", "19:30", kDone, "07:30 PM"},
    {"datetime:%H:%M", "datetime:%I:%M:%S %p", "12:30:00 PM", kDone, "12:30"},
    {"datetime:%H:%M", "datetime:%I:%M:%S %p", "12:30:00 AM", kDone, "00:30"},
    {"datetime:%Y", "datetime:%Y-%m-%d", "1999-12-31x", kNotApplicable},
    {"datetime:%Y", "datetime:%Y-%m-%d", "31/12/1999", kNotApplicable},
    {"datetime:%Y", "datetime:%Y-%m-%d", "1999-13-31", kInvalid},
    {"datetime:%Y", "datetime:%Y-%m-%d", "1999-02-30", kInvalid},
    {"datetime:%Y", "datetime:%H:%M", "25:00", kInvalid},
    {"datetime:%Y-%m-%d", "datetime:%Y-%m-%d", "1999-12-31", kTooLong, "", 10},
    {"datetime:", "datetime:%Y", "1999", kTooLong},
    // Formats that are not recognised
    {"datetime:http", nullptr, "1999-12-31", kNotApplicable},
    {"datetime:%Y", "%Y", "1999", kNotApplicable},
    {"case:title", nullptr, "abc", kNotApplicable},
    {"misc:anything", nullptr, "abc", kNotApplicable},
    {"text:anything", nullptr, "abc", kNotApplicable},
    {"tel:uk-long", nullptr, "5551234567", kNotApplicable},
    {"tel:us-longer", nullptr, "5551234567", kNotApplicable},
    {"nothing", nullptr, "abc", kNotApplicable},
    {"num:", nullptr, "1", kNotApplicable},
    {"num:,,,,,,", nullptr, "1", kNotApplicable},    // seven fields
    {"num:,,,,,,,,", nullptr, "1", kNotApplicable},  // nine
    {"num:*,,,,,,,", nullptr, "1", kNotApplicable},
    {"num:3-*-2,,,,,,,", nullptr, "1", kNotApplicable},
    {"num:0,,,,,,,", nullptr, "1", kNotApplicable},
    {"num:127,,,,,,,", nullptr, "1", kNotApplicable},
    {"num:x,,,,,,,", nullptr, "1", kNotApplicable},
    {"num:1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1,,,,,,,", nullptr, "1", kNotApplicable},
    {"num:1-1-1-1-1-1-1-1-1-1-1-1-1-1-1,x,,,,,,", nullptr, "12345678901234567", kDone,
     "12x3x4x5x6x7x8x9x0x1x2x3x4x5x6x7"},
    {"num:126,,,,,,,", nullptr, "1", kDone, "1"},
    {"num:,,,,123456789012345,,,", nullptr, "1", kDone, "1234567890123451"},
    {"num:,,,,1234567890123456,,,", nullptr, "1", kNotApplicable},
    {"num:,,-1,,,,,", nullptr, "1", kNotApplicable},
    {"num:,,2147483648,,,,,", nullptr, "1", kNotApplicable},
    {"num:,,99999999999999999999,,,,,", nullptr, "1", kNotApplicable},
    {"num:,,,,'$,,,,", nullptr, "1", kNotApplicable},  // open quote
    {"num:,,,,,,,\\", nullptr, "1", kNotApplicable},   // final backslash
};

TEST(FormatterTest, FormatsByCategory) {
  // Decimal points, letter case and day names could all follow the process locale, so the same
  // output is demanded under each one.
  for (const char* locale : test::TestLocales()) {
    test::ProcessLocale scope(locale);
    ASSERT_TRUE(scope.IsValid()) << locale;
    for (const Case& c : kCases) {
      // The input format may be null, and streaming a null char pointer is not allowed in general,
      // so a placeholder is shown.
      SCOPED_TRACE(testing::Message() << locale << " '" << c.format << "' '"
                                      << (c.inputFormat ? c.inputFormat : "(none)") << "' '"
                                      << c.input << "' " << c.size);
      const CFormatter formatter(c.format, c.inputFormat);
      // Exactly as large as the size passed to Apply and filled with #, so that a write during a
      // failed call can be seen.
      std::string output(static_cast<size_t>(c.size), '#');
      // Stops the test on a wrong status, because the status decides which of the two buffer
      // checks below makes sense.
      ASSERT_EQ(formatter.Apply(output.data(), c.size, c.input), c.result);
      if (c.result == kDone) {
        // Compares up to the terminator that Apply wrote; the characters after it are still the #
        // filling.
        EXPECT_STREQ(output.c_str(), c.output);
      } else {
        EXPECT_EQ(output, std::string(static_cast<size_t>(c.size), '#'));  // nothing written
      }
    }
  }
}

TEST(FormatterTest, Categories) {
  EXPECT_EQ(CFormatter("case:upper", nullptr).GetCategory(), FormatCategory::Case);
  EXPECT_EQ(CFormatter("datetime:http", "datetime:%Y").GetCategory(), FormatCategory::DateTime);
  EXPECT_EQ(CFormatter("num:simple-float", nullptr).GetCategory(), FormatCategory::Number);
  // The prefix is recognised in any mix of upper and lower case.
  EXPECT_EQ(CFormatter("Tel:CA-Short", nullptr).GetCategory(), FormatCategory::Telephone);
  // A prefix outside the four categories gives None, and so does a null format, which the
  // constructor must accept.
  EXPECT_EQ(CFormatter("misc:x", nullptr).GetCategory(), FormatCategory::None);
  EXPECT_EQ(CFormatter(nullptr, nullptr).GetCategory(), FormatCategory::None);
}

TEST(FormatterTest, ApplyRefusesMissingBuffers) {
  const CFormatter formatter("case:upper", nullptr);
  char output[8] = "#";
  // A size of 1 has room for the terminator alone. That counts as no usable buffer and gives
  // NotApplicable, not OutputTooLong.
  EXPECT_EQ(formatter.Apply(output, 1, "a"), kNotApplicable);
  EXPECT_EQ(formatter.Apply(output, 0, "a"), kNotApplicable);
  EXPECT_EQ(formatter.Apply(output, -5, "a"), kNotApplicable);
  EXPECT_EQ(formatter.Apply(nullptr, 8, "a"), kNotApplicable);
  EXPECT_EQ(formatter.Apply(output, 8, nullptr), kNotApplicable);
  // None of the refused calls may have written, not even a terminator.
  EXPECT_STREQ(output, "#");
  // The smallest size that works: one character and the terminator.
  EXPECT_EQ(formatter.Apply(output, 2, "a"), kDone);
  EXPECT_STREQ(output, "A");
}

TEST(FormatterTest, NamedFormats) {
  // A number format has eight fields split by commas; a comma meant literally is escaped by a
  // backslash or put in quotes. Here they are the group sizes 3-*, the separator, 2 decimals, the
  // decimal point, the text before a positive number, an empty sixth field, and the texts before
  // and after a negative one. So -1234.5 becomes ($ 1,234.50).
  EXPECT_STREQ(CFormatter::LookupNamedFormat("NUM:us-ACCOUNTING"), "num:3-*,\\,,2,.,$ ,,($ ,)");
  EXPECT_STREQ(CFormatter::LookupNamedFormat("datetime:HTTP"),
               "datetime:%A, %d-%b-%Y %H:%M:%S GMT");
  // No grouping, no decimals and an empty decimal point, with - before negative numbers, so
  // -1234.5 gives -1234. Were the point given as a dot, it would be written even with 0 decimals,
  // as in the row that turns 12.9 into 12 and a dot.
  EXPECT_STREQ(CFormatter::LookupNamedFormat("num:simple-integer"), "num:,,0,,,,-,");
  // Case is ignored but the whole name has to match: neither the start of a name nor a name with a
  // trailing blank is found.
  EXPECT_EQ(CFormatter::LookupNamedFormat("num:us"), nullptr);
  EXPECT_EQ(CFormatter::LookupNamedFormat("num:US-accounting "), nullptr);
  EXPECT_EQ(CFormatter::LookupNamedFormat("zzz"), nullptr);
  EXPECT_EQ(CFormatter::LookupNamedFormat(""), nullptr);
  // Null is answered with null, like an unknown name.
  EXPECT_EQ(CFormatter::LookupNamedFormat(nullptr), nullptr);
}

}  // namespace
}  // namespace velmo
