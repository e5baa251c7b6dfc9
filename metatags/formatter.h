#pragma once

// The FORMAT engine: one input text to one output text, by a format with a category prefix.
//
//   "case:"      upper, lower or word (each word capitalised)
//   "datetime:"  a strftime pattern; the input is read with an input format "datetime:" + a
//                ParseWithFormat pattern
//   "num:"       eight comma-separated fields: groups, separator, precision, decimal mark,
//                positive prefix, positive suffix, negative prefix, negative suffix
//   "tel:"       "us-" or "ca-" and short, long, intl or hyphen
//
// A format, and an input format, may instead be one of the named formats (LookupNamedFormat).
// Output does not depend on the process locale.

#include <memory>
#include <string>

namespace velmo {

struct NumberFormatSpec;

enum class FormatCategory : int {
  None = -1,
  Case = 0,
  DateTime = 1,
  Misc = 2,  // never valid
  Number = 3,
  Telephone = 4,
  Text = 5,  // never valid
};

// What Apply answers; the request engine words them for the user.
enum class FormatStatus : int {
  Done = 0,
  NotApplicable = 1,  // no category, or the input does not match the input format
  OutputTooLong = 2,  // nothing was written
  InvalidInput = 3,   // nothing was written
  UnknownCaseStyle = 5,
};

class CFormatter {
 public:
  // Either may be null. The category is set only when the format's prefix is known and the rest
  // of the format is valid for it.
  CFormatter(const char* format, const char* inputFormat);
  ~CFormatter();
  CFormatter(const CFormatter&) = delete;
  CFormatter& operator=(const CFormatter&) = delete;

  FormatCategory GetCategory() const { return category_; }

  // Writes the formatted input, NUL-terminated and at most size bytes, into output. NotApplicable
  // when output or input is null, size is 1 or less, or there is no category.
  [[nodiscard]] FormatStatus Apply(char* output, int size, const char* input) const;

  // The format a name stands for (compared ignoring case), or null.
  static const char* LookupNamedFormat(const char* name);

 private:
  FormatStatus ApplyCase(char* output, int size, const char* input) const;
  FormatStatus ApplyDateTime(char* output, int size, const char* input) const;
  FormatStatus ApplyTelephone(char* output, int size, const char* input) const;

  FormatCategory category_ = FormatCategory::None;
  std::string format_;
  std::string inputFormat_;
  int phoneStyle_ = 0;
  std::unique_ptr<NumberFormatSpec> numberFormat_;
};

}  // namespace velmo
