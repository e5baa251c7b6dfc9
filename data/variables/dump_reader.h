#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// Reads a variable-store dump: lines ending in a line feed, decimal numbers on lines of their own,
// and values as counted raw bytes. Nothing trusts a count: lines and values of any length are read
// whole, and a value that the file cannot back fails without reserving its count first.
class DumpReader {
 public:
  explicit DumpReader(std::FILE* file) : file_(file) {}

  // The next line without its line feed; none at the end of the file. A last line without a line
  // feed counts as a line.
  std::optional<std::string> ReadLine();
  // The next line as a whole decimal number of at most 10 digits, with an optional '-'; none at the
  // end of the file or when the line is anything else (malformed() then tells the two apart).
  std::optional<int64_t> ReadNumber();
  // Exactly length bytes, then the line feed behind them when there is one.
  bool ReadValue(int32_t length, std::string& out);
  // Skips blank lines; true when the file ends there.
  bool SkipBlankLinesToEnd();

  // The last ReadNumber found a line that was not a number.
  bool malformed() const { return malformed_; }
  // The bytes read so far.
  uint64_t consumed() const { return consumed_; }

 private:
  int Get();
  void Unget(int c);

  std::FILE* file_;
  bool malformed_ = false;
  uint64_t consumed_ = 0;
};

// Writes the lines of a dump; each answers false once the stream has failed.
bool WriteDumpLine(std::FILE* file, std::string_view line);
bool WriteDumpNumber(std::FILE* file, int64_t number);
bool WriteDumpValue(std::FILE* file, const char* data, int32_t length);

}  // namespace velmo
