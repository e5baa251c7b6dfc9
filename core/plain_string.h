#pragma once

#include <memory>
#include <optional>
#include <string>

namespace velmo {

// An owned copy of a C string, or none (null). Used as a key or attribute text.
class CPlainString {
 public:
  CPlainString() = default;
  // A copy of s; null stays null.
  CPlainString(const char* s);  // NOLINT(google-explicit-constructor)
  CPlainString& operator=(const char* s);

  // The held text, or null.
  const char* Get() const { return text_ ? text_->c_str() : nullptr; }
  bool IsNull() const { return !text_.has_value(); }

  // Equal when both are null or strcmp finds them equal; unequal when exactly one is null.
  bool operator==(const char* s) const;
  // A null text is smaller than any other.
  bool operator>=(const char* s) const;

 private:
  std::optional<std::string> text_;
};

}  // namespace velmo
