#include "core/text_fixed.h"

namespace velmo {

CTextFixed::CTextFixed(const CTextFixed& other) : CText(Fixed{}, other.GetCapacity()) {
  AssignData(other);
}

CTextFixed& CTextFixed::operator=(const CTextFixed& other) {
  AssignData(other);
  return *this;
}

CTextFixed::~CTextFixed() = default;

}  // namespace velmo
