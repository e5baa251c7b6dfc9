#pragma once

#include "core/object_array.h"

namespace velmo {

// The base of every object that a list, grid or tree row stands for. Owners keep their rows in a
// CObList, one row per object in the same order; the controls move and delete them there.
class CObject {
 public:
  virtual ~CObject() = default;
};

using CObList = CObjectArray<CObject>;

// The index of an object in a list; -1 when it is not there.
int FindObjectIndex(const CObList& list, const CObject* object);

}  // namespace velmo
