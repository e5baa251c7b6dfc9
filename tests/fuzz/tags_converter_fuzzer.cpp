// Converts arbitrary text from the previous version's tag syntax, with and without a select list,
// checking that the old-tag tokenizer stays inside the text and that a text without old tags or
// document references comes back as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/convert/v2_tag_iterator.h"
#include "model/convert/v3_tags_converter.h"

namespace {

using velmo::CText;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A text holds any byte but NUL.
  std::string input;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != 0) input += static_cast<char>(data[i]);
  }
  for (size_t at = input.find('<'); at != std::string::npos; at = input.find('<', at + 1)) {
    Check(velmo::TokenizeOldTag(std::string_view(input).substr(at)).consumed <= input.size() - at);
  }

  velmo::MessageQueue queue;
  velmo::CV3TagsConverter converter(&queue);
  CText text(input.c_str());
  (void)converter.ConvertText(text);
  bool untouchable = input.find("<@") == std::string::npos &&
                     input.find("</@") == std::string::npos && input.find('.') == std::string::npos;
  if (untouchable) Check(std::string(text.GetString()) == input);

  converter.SetColumnList(std::vector<velmo::SelectColumn>{{"a", "t", ""}, {"'b'", "", "x'y"}});
  CText again(input.c_str());
  (void)converter.ConvertText(again);
  (void)converter.ConvertText(again);
  velmo::MessageObject message;
  while (queue.TakeFirst(message)) Check(message.kind == velmo::MessageObject::kConversion);
  return 0;
}
