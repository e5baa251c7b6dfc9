#pragma once

#include "core/text.h"
#include "model/convert/message_queue.h"

namespace velmo {

// The base of the converters of older documents: it carries the message queue of one conversion
// run. The queue is the caller's and outlives the converter.
class CConverter {
 public:
  explicit CConverter(MessageQueue* queue) : queue_(queue) {}
  CConverter(const CConverter&) = delete;
  CConverter& operator=(const CConverter&) = delete;
  virtual ~CConverter() = default;

  // Appends a message of the conversion kind to the queue. Reporting never fails, and the
  // conversion goes on after every message. Without a queue the message is dropped.
  void ReportMessage(MessageCode code, const CText& text, const CText& context = CText());

 protected:
  MessageQueue* GetQueue() const { return queue_; }

 private:
  MessageQueue* queue_;
};

}  // namespace velmo
