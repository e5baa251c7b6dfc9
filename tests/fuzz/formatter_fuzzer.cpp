// Formats hostile inputs with hostile formats: format, input format and input are the fuzz data's
// parts between NUL bytes, and its first byte chooses the output size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "metatags/formatter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int outputSize = data[0] + 1;
  std::vector<std::string> parts(1);
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0 && parts.size() < 3) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(data[i]);
    }
  }
  parts.resize(3);
  const char* inputFormat = parts[1].empty() ? nullptr : parts[1].c_str();

  const velmo::CFormatter formatter(parts[0].c_str(), inputFormat);
  std::vector<char> output(static_cast<size_t>(outputSize), '#');
  const velmo::FormatStatus result = formatter.Apply(output.data(), outputSize, parts[2].c_str());
  if (result == velmo::FormatStatus::Done &&
      std::memchr(output.data(), '\0', output.size()) == nullptr) {
    std::abort();  // the output must end within its buffer
  }
  return 0;
}
