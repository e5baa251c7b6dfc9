#include "data/drivers/date_text.h"

#include <locale.h>

#include <string>

#include "core/encodings.h"
#include "metatags/date_time.h"
#include "metatags/format_reader.h"

namespace velmo {
namespace {

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

uint32_t PrintTime(char* buffer, uint32_t size, const char* format, std::tm when) {
  if (size == 0) return 0;
  DateTimeRecord record;
  if (TmToDateTime(record, when)) (void)DateTimeToTm(when, record);
  const size_t n = strftime_l(buffer, size, format, &when, CLocale());
  buffer[n] = 0;
  return static_cast<uint32_t>(n) + 1;
}

void FormatDateLiteral(CText& value, const CText& format, const char* pattern) {
  if (value.IsEmpty()) return;
  std::tm when{};
  const char* end =
      format.IsEmpty() ? nullptr : ParseWithFormat(value.GetString(), format.GetString(), when);
  bool whole = end != nullptr && end != value.GetString();
  for (const char* rest = end; whole && *rest != 0; ++rest) {
    whole = *rest == ' ' || *rest == '\t';
  }
  if (!whole) {
    const std::string quoted = "'" + encoding::DoubleSingleQuotes(value.GetString()) + "'";
    value = quoted.c_str();
    return;
  }
  char printed[256];
  const size_t n = strftime_l(printed, sizeof printed, pattern, &when, CLocale());
  printed[n] = 0;
  value = printed;
}

}  // namespace velmo
