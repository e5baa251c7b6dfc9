/*
 * Finds an object by comparing addresses, so an equal but separate object does not match.
 */
#include "editor/common/row_object.h"

namespace velmo {

int FindObjectIndex(const CObList& list, const CObject* object) {
  if (object == nullptr) return -1;
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    if (list.GetObjectAt(i) == object) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace velmo
