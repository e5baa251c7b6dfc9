#pragma once

#include <cstdint>

#include "core/text.h"
#include "data/variables/array.h"
#include "engine/tags/tag_support.h"
#include "metatags/tag_iterator.h"

namespace velmo {

class TRequestContext;

// What the variable, argument and array tags share.

// An attribute read by name and position with its meta tags substituted, not unquoted again;
// empty when the tag has none.
inline CText SubstitutedAttribute(TRequestContext* ctx, const CTagIterator& tag, AttributeId name,
                                  int position) {
  CText value;
  (void)ReadTagAttribute(ctx, tag, name, position, value, /*unquote=*/false);
  return value;
}

// Copies row sourceRow of source into row targetRow of target, column by column.
inline void CopyRow(TTagArray& target, uint32_t targetRow, const Array& source,
                    uint32_t sourceRow) {
  for (uint32_t column = 1; column <= source.GetColumns(); ++column) {
    (void)target.SetCell(targetRow, column, source.GetElementData(sourceRow, column),
                         source.GetElementLength(sourceRow, column));
  }
}

}  // namespace velmo
