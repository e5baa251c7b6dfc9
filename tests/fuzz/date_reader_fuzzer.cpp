// Reads hostile texts as dates: with a hostile format (the fuzz data's parts before and after its
// first NUL byte), with the four recognisers, and through the calendar conversions.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "metatags/date_parser.h"
#include "metatags/date_time.h"
#include "metatags/format_reader.h"

namespace {

// Aborts in every build, where assert would vanish under NDEBUG.
void Require(bool condition) {
  if (!condition) std::abort();
}

// Checks the date and the time only where their own flags are set. A valid date must survive the
// trip to a day number and back with all its fields.
void CheckRecord(const velmo::DateTimeRecord& record) {
  if (record.dateValid) {
    Require(record.year != 0 && record.month >= 1 && record.month <= 12 && record.day >= 1 &&
            record.day <= 31 && record.weekday >= 1 && record.weekday <= 7 &&
            record.dayOfYear >= 1 && record.dayOfYear <= 366);
    const int32_t number = velmo::DateToDayNumber(record);
    velmo::DateTimeRecord back;
    // Dates whose day number is zero or negative skip the round trip.
    if (number > 0) {
      Require(velmo::DayNumberToDate(number, back));
      Require(back.year == record.year && back.month == record.month && back.day == record.day &&
              back.weekday == record.weekday && back.dayOfYear == record.dayOfYear);
    }
  }
  if (record.timeValid) {
    Require(record.hour >= 0 && record.hour <= 23 && record.minute >= 0 && record.minute <= 59 &&
            record.second >= 0 && record.second <= 59 && record.fraction >= 0 &&
            record.fraction < 1'000'000'000);
  }
  std::tm time{};
  // Only the success of the way back is required; the fields are not compared.
  if (velmo::DateTimeToTm(time, record)) {
    velmo::DateTimeRecord again;
    Require(velmo::TmToDateTime(again, time));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  // Without a NUL byte the whole input is the text and the format is empty; "ab", NUL, "%Y" gives
  // text "ab" and format "%Y".
  const size_t split = all.find('\0');
  const std::string text = all.substr(0, split);
  const std::string format = split == std::string::npos ? std::string() : all.substr(split + 1);

  std::tm time{};
  bool hasDate = false;
  const char* end = velmo::ParseWithFormat(text.c_str(), format.c_str(), time, &hasDate);
  // Null is an allowed result; any other must point into the text or just at its terminator.
  Require(end == nullptr || (end >= text.c_str() && end <= text.c_str() + text.size()));
  velmo::DateTimeRecord record;
  if (velmo::TmToDateTime(record, time)) CheckRecord(record);

  if (velmo::ParseDateTime(text.c_str(), record) != velmo::DateRecogniser::None) {
    CheckRecord(record);
  }

  // Four bytes are needed for the number, and memcpy reads them whatever the alignment of data.
  // The first two bytes also choose a week from 0 to 59 and a weekday from 0 to 8, so values out
  // of range are tried too.
  if (size >= 4) {
    int32_t number = 0;
    std::memcpy(&number, data, sizeof number);
    if (velmo::DayNumberToDate(number, record)) CheckRecord(record);
    (void)velmo::WeekDateToDate(record, number, data[0] % 60, data[1] % 9);
  }
  return 0;
}
