/*
 * Moves assignments between an action's records and the rows an editor works on, and turns dropped
 * text and cookie lifetimes into row fields. LoadAssignItems and StoreAssignItems are the two
 * directions: loading widens line ends to CR LF, storing narrows them to a single CR again.
 * ParseAssignText finds the keywords and leaves each value to ParseAssignValue. SplitExpiryMinutes
 * and ApplyExpiry convert between plain minutes and a number with a unit, using the same minute
 * constants.
 */
#include "editor/actions/assign_items.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "editor/common/editor_helpers.h"

namespace velmo {
namespace {

std::string View(const CText& text) { return std::string(text.GetString(), text.GetCharCount()); }

// CR LF and LF become CR, then every CR becomes CR LF: what the editor shows.
std::string ShownValue(const CText& text) {
  // Shrinking to bare CR first keeps an existing CR LF from growing a second LF: "a\r\nb\nc"
  // becomes "a\rb\rc", then "a\r\nb\r\nc".
  std::string in = View(text), bare;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
      bare += '\r';
      ++i;
    } else {
      bare += in[i] == '\n' ? '\r' : in[i];
    }
  }
  ConvertCRToCRLF(bare);
  return bare;
}

TAssignItem RecordOf(const CAssignItem& row) {
  TAssignItem record;
  record.name.Assign(row.name);
  std::string value = row.value;
  ConvertCRLFToCR(value);
  record.value.AssignBytes(value.data(), static_cast<uint32_t>(value.size()));
  record.scope.Assign(row.scope);
  record.expires.Assign(row.expires);
  record.path.Assign(row.path);
  record.domain.Assign(row.domain);
  record.secure = row.secure ? 1 : 0;
  return record;
}

// The keyword's value: the text after the keyword and one separator.
bool FindKeyword(const std::string& text, std::initializer_list<const char*> spellings,
                 std::string& out) {
  // Spellings are tried in list order, so an earlier spelling wins even where a later one stands
  // nearer the start of the text.
  for (const char* spelling : spellings) {
    size_t at = text.find(spelling);
    if (at == std::string::npos) continue;
    size_t skip = std::string_view(spelling).size() + 1;
    // With "NAME=x" the keyword is at 0 and skip is 5, which leaves "x". When nothing follows the
    // separator, out keeps what it had and the keyword still counts as found.
    if (text.size() - at > skip) (void)ParseAssignValue(text.substr(at + skip), out);
    return true;
  }
  return false;
}

void Trim(std::string& text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  size_t first = 0;
  while (first < text.size() && blank(text[first])) ++first;
  text.erase(0, first);
}

constexpr long kMinutesPerHour = 60;
constexpr long kMinutesPerDay = 1440;
constexpr long kMinutesPerYear = 525600;
constexpr long kLongestExpiry = 9986400;  // 19 years
constexpr long kMostHours = 166440;
// 6935 days are 9986400 minutes, the same as 166440 hours or 19 years, so the three units share
// one ceiling.
constexpr long kMostDays = 6936;  // exclusive
constexpr long kMostYears = 19;

}  // namespace

void LoadAssignItems(const TAssignSpecification& spec, CObList& rows) {
  for (const TAssignItem& record : spec.AssignItems()) {
    auto row = std::make_unique<CAssignItem>();
    row->name = std::string(record.name.View());
    row->value = ShownValue(record.value);
    row->scope = std::string(record.scope.View());
    row->expires = std::string(record.expires.View());
    row->path = std::string(record.path.View());
    row->domain = std::string(record.domain.View());
    // A stored flag other than 1 reads as not secure.
    row->secure = record.secure == 1;
    rows.AppendObject(std::move(row));
  }
}

TAssignItemArray MakeAssignRecords(const CObList& rows) {
  TAssignItemArray records;
  for (uint32_t i = 0; i < rows.GetCount(); ++i) {
    const auto* row = dynamic_cast<const CAssignItem*>(rows.GetObjectAt(i));
    if (row == nullptr || row->name.empty()) continue;
    records.push_back(RecordOf(*row));
  }
  return records;
}

void StoreAssignItems(const CObList& rows, TAssignSpecification& spec) {
  *spec.GetAssignItems() = MakeAssignRecords(rows);
  spec.RebuildResultsHTML();
}

bool ParseAssignValue(const std::string& text, std::string& out) {
  std::string trimmed = text;
  Trim(trimmed);
  if (!trimmed.empty() && trimmed.front() == '"') {
    size_t close = trimmed.find('"', 1);
    // An opening quote without a closing one fails and leaves out untouched.
    if (close == std::string::npos) return false;
    out = trimmed.substr(1, close - 1);
  } else {
    out = trimmed.substr(0, trimmed.find_first_of(" \t\n\r"));
  }
  Trim(out);
  return true;
}

bool ParseAssignText(const std::string& text, std::string& name, std::string& value,
                     std::string& scope) {
  name.clear();
  value.clear();
  scope.clear();
  if (!FindKeyword(text, {"NAME", "Name", "name"}, name)) return false;
  (void)FindKeyword(text, {"VALUE", "Value", "value"}, value);
  (void)FindKeyword(text, {"SCOPE", "Scope", "scope"}, scope);
  return true;
}

Expiry SplitExpiryMinutes(const std::string& minutes) {
  char* end = nullptr;
  long m = std::strtol(minutes.c_str(), &end, 10);
  // For an empty text strtol also ends on the terminating zero, so that case needs its own test.
  // "12x" comes back unchanged as minutes.
  if (minutes.empty() || end == nullptr || *end != '\0') return {minutes, kMinutes};
  // Largest unit first: 525600 gives 1 year, 2880 gives 2 days, 120 gives 2 hours and 90 stays 90
  // minutes.
  if (m % kMinutesPerYear == 0) return {std::to_string(m / kMinutesPerYear), kYears};
  if (m % kMinutesPerDay == 0) return {std::to_string(m / kMinutesPerDay), kDays};
  if (m % kMinutesPerHour == 0) return {std::to_string(m / kMinutesPerHour), kHours};
  return {minutes, kMinutes};
}

std::string ApplyExpiry(const std::string& number, int unit) {
  long n = std::atol(number.c_str());
  long minutes = n;
  switch (unit) {
    case kHours:
      // Capping before the multiplication keeps a huge number from overflowing.
      minutes = std::min(n, kMostHours) * kMinutesPerHour;
      break;
    case kDays:
      minutes = n < kMostDays ? n * kMinutesPerDay : kLongestExpiry;
      break;
    case kYears:
      minutes = std::min(n, kMostYears) * kMinutesPerYear;
      break;
    default:
      break;
  }
  return std::to_string(minutes);
}

}  // namespace velmo
