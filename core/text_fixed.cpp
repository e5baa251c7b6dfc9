#include "core/text_fixed.h"

namespace velmo {

CTextFixed::CTextFixed(const CTextFixed& other) : CText(Fixed{}, other.GetCapacity()) {
  CopyFixed(other);
}

CTextFixed& CTextFixed::operator=(const CTextFixed& other) {
  CopyFixed(other);
  return *this;
}

void CTextFixed::CopyFixed(const CTextFixed& other) {
  if (&other == this) return;
  if (other.GetCapacity() == GetCapacity()) {
    Store(other.GetData(), other.GetLength());
  } else {
    AssignData(other);
  }
}

CTextFixed::~CTextFixed() = default;

}  // namespace velmo
