/*
 * Turns texts such as "list[2,*]" into a name and a row and column. SplitName only cuts at the
 * brackets; ParseSubscript then reads the two parts around the comma and asks the array, if there
 * is one, for parts that are labels.
 */
#include "data/variables/subscript.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "data/variables/array.h"

namespace velmo {
namespace {

struct Part {
  int32_t number = -1;
  std::string label;  // empty when the part was "*" or a whole number
};

// A whole number, optionally signed; numbers beyond 32 bits stand at its bounds, which lie outside
// every array.
bool ReadWholeNumber(std::string_view text, int32_t& number) {
  bool negative = false;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    // Holding the value at 2147483648 keeps the next multiplication far from overflow however many
    // digits follow, and still lets -2147483648 come out exactly.
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
  }
  if (negative) value = -value;
  number = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  return true;
}

// The digits that begin a label, as far as they go.
int32_t LeadingNumber(std::string_view text) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  int32_t number = 0;
  // "12ab" gives 12. "ab" leaves no digits, which ReadWholeNumber refuses, so it gives 0.
  return ReadWholeNumber(text.substr(0, digits), number) ? number : 0;
}

Part ReadPart(std::string_view text) {
  std::string part;
  for (char c : text) {
    if (c != ' ' && c != '\t') part.push_back(c);
  }
  Part result;
  // The number keeps its initial -1 here, so "*" and a written "-1" mean the same.
  if (part == "*") return result;
  if (part.empty()) {
    result.number = 0;
  } else if (!ReadWholeNumber(part, result.number)) {
    // The leading number stands in for the label when no array is given to look it up.
    result.number = LeadingNumber(part);
    result.label = std::move(part);
  }
  return result;
}

}  // namespace

SplitVariableName SplitName(const char* text) {
  SplitVariableName split;
  if (text == nullptr) return split;
  std::string_view whole(text);
  size_t open = whole.find('[');
  size_t close = whole.find(']');
  if (open == std::string_view::npos || close == std::string_view::npos) {
    split.name = whole.substr(0, kMaxNameLength);
    return split;
  }
  split.name = whole.substr(0, std::min(open, kMaxNameLength));
  std::string_view rest = whole.substr(open + 1);
  // In "list[2,3]" the brackets are at 4 and 8, so 3 characters remain.
  if (close > open) rest = rest.substr(0, close - open - 1);
  split.subscript = rest.substr(0, kMaxNameLength);
  return split;
}

bool ParseSubscript(const std::string& text, const Array* array, Subscript& out) {
  out = Subscript{};
  size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  Part row = ReadPart(std::string_view(text).substr(0, comma));
  Part column = ReadPart(std::string_view(text).substr(comma + 1));
  // Numbers are stored before labels are looked up, so an unknown row label still leaves the
  // column's number in out.
  out.row = row.number;
  out.column = column.number;
  if (array == nullptr) return true;
  if (!row.label.empty()) {
    out.row = array->FindRowByLabel(row.label.c_str());
    if (out.row == -1) return false;
  }
  if (!column.label.empty()) {
    out.column = array->FindColumnByLabel(column.label.c_str());
    if (out.column == -1) return false;
  }
  return true;
}

}  // namespace velmo
