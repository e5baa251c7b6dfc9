/*
 * Holds a C string as an optional std::string, so null stays distinct from the empty string, and
 * compares by bytes up to the first NUL.
 */
#include "core/plain_string.h"

#include <cstring>
#include <utility>

namespace velmo {

CPlainString::CPlainString(const char* s) {
  if (s != nullptr) text_.emplace(s);
}

CPlainString& CPlainString::operator=(const char* s) {
  // Assigning the held pointer itself, or null to a null text, changes nothing.
  if (s == Get()) return *this;
  if (s == nullptr) {
    text_.reset();
  } else {
    std::string copy(s);  // s may point into the held text
    text_ = std::move(copy);
  }
  return *this;
}

bool CPlainString::operator==(const char* s) const {
  const char* held = Get();
  if (held == nullptr || s == nullptr) return held == s;
  return std::strcmp(held, s) == 0;
}

bool CPlainString::operator>=(const char* s) const {
  const char* held = Get();
  if (held == nullptr) return s == nullptr;
  if (s == nullptr) return true;
  return std::strcmp(held, s) >= 0;
}

}  // namespace velmo
