/*
 * Reads and writes dumps over a C stream that it never closes. Get and Unget pass single bytes and
 * keep the running byte count right; lines, numbers and the blank-line skip are built on them,
 * while values are fetched in bulk and counted apart. The write functions produce the layout that
 * the readers expect.
 */
#include "data/variables/dump_reader.h"

#include <algorithm>
#include <string_view>

namespace velmo {

int DumpReader::Get() {
  const int c = std::fgetc(file_);
  if (c != EOF) ++consumed_;
  return c;
}

void DumpReader::Unget(int c) {
  // C promises one byte of push-back, so a caller reads again before it puts back another. EOF is
  // never passed here, because Get did not count it.
  std::ungetc(c, file_);
  --consumed_;
}

std::optional<std::string> DumpReader::ReadLine() {
  std::string line;
  int c = Get();
  if (c == EOF) return std::nullopt;
  while (c != EOF && c != '\n') {
    line.push_back(static_cast<char>(c));
    c = Get();
  }
  return line;
}

std::optional<int64_t> DumpReader::ReadNumber() {
  malformed_ = false;
  std::optional<std::string> line = ReadLine();
  if (!line) return std::nullopt;
  std::string_view digits = *line;
  bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 10 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    malformed_ = true;
    return std::nullopt;
  }
  // Ten digits reach 9999999999 at most, which 64 bits hold, so the sum cannot overflow. Callers
  // check narrower ranges themselves.
  int64_t number = 0;
  for (char c : digits) number = number * 10 + (c - '0');
  return negative ? -number : number;
}

bool DumpReader::ReadValue(int32_t length, std::string& out) {
  out.clear();
  if (length < 0) return false;
  // Read in pieces, so that a count that the file cannot back costs no more than the file holds.
  constexpr size_t kPiece = 64 * 1024;
  size_t left = static_cast<size_t>(length);
  while (left > 0) {
    // A length of 100000 is read as 65536 and then 34464 bytes. After a short read out keeps its
    // grown size, so its content means nothing once false is returned.
    size_t piece = std::min(left, kPiece);
    size_t old = out.size();
    out.resize(old + piece);
    size_t got = std::fread(out.data() + old, 1, piece, file_);
    consumed_ += got;
    if (got != piece) return false;
    left -= piece;
  }
  int c = Get();
  if (c != '\n' && c != EOF) Unget(c);
  return true;
}

bool DumpReader::SkipBlankLinesToEnd() {
  for (;;) {
    int c = Get();
    if (c == EOF) return true;
    if (c != '\n') {
      Unget(c);
      return false;
    }
  }
}

bool WriteDumpLine(std::FILE* file, std::string_view line) {
  if (!line.empty() && std::fwrite(line.data(), 1, line.size(), file) != line.size()) return false;
  return std::fputc('\n', file) != EOF;
}

bool WriteDumpNumber(std::FILE* file, int64_t number) {
  return std::fprintf(file, "%lld\n", static_cast<long long>(number)) > 0;
}

bool WriteDumpValue(std::FILE* file, const char* data, int32_t length) {
  if (!WriteDumpNumber(file, length)) return false;
  if (length > 0 &&
      std::fwrite(data, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
    return false;
  }
  return std::fputc('\n', file) != EOF;
}

}  // namespace velmo
