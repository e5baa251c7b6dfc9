/*
 * Hands out queued messages oldest first, moving each out before removing it.
 */
#include "model/convert/message_queue.h"

namespace velmo {

bool MessageQueue::TakeFirst(MessageObject& out) {
  if (messages_.empty()) return false;
  out = std::move(messages_.front());
  messages_.pop_front();
  return true;
}

}  // namespace velmo
