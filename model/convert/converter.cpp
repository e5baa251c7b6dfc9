/*
 * Turns reports into conversion messages on the caller's queue, or drops them without one.
 */
#include "model/convert/converter.h"

namespace velmo {

void CConverter::ReportMessage(MessageCode code, const CText& text, const CText& context) {
  if (queue_ == nullptr) return;
  queue_->Append(MessageObject(MessageObject::kConversion, code, text, context));
}

}  // namespace velmo
