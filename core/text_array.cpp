#include "core/text_array.h"

namespace velmo {

CTextArray::CTextArray(const CTextArray& other) : CObjectArray<CText>() { *this = other; }

CTextArray& CTextArray::operator=(const CTextArray& other) {
  if (this == &other) return *this;
  std::vector<std::unique_ptr<CText>> copies;
  copies.reserve(other.items_.size());
  for (const auto& text : other.items_) {
    copies.push_back(text ? std::make_unique<CText>(*text) : nullptr);
  }
  items_ = std::move(copies);
  return *this;
}

CTextArray::~CTextArray() = default;

int32_t CTextArray::AppendText(const CData& text) {
  return AppendObject(std::make_unique<CText>(text));
}

}  // namespace velmo
