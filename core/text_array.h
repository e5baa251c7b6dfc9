#pragma once

#include <cstdint>
#include <memory>

#include "core/object_array.h"
#include "core/text.h"

namespace velmo {

// An array of texts that it owns. A copy copies the texts (as plain texts); fixed texts put into
// it are deleted as what they are.
class CTextArray : public CObjectArray<CText> {
 public:
  CTextArray() = default;
  CTextArray(const CTextArray& other);
  CTextArray& operator=(const CTextArray& other);
  CTextArray(CTextArray&&) noexcept = default;
  CTextArray& operator=(CTextArray&&) noexcept = default;
  ~CTextArray() override;

  // Appends a new text holding a copy of text; the new index.
  int32_t AppendText(const CData& text);
  // The text at index, or null.
  CText* GetTextAt(uint32_t index) const { return GetObjectAt(index); }
};

}  // namespace velmo
