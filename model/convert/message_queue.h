#pragma once

#include <cstdint>
#include <deque>
#include <utility>

#include "core/text.h"

namespace velmo {

// What a conversion of an older document could not carry over faithfully, or what the user has to
// check. The numbers are the messages' own.
enum class MessageCode : int32_t {
  None = 0,
  // A branch's condition uses variables that its own assignments, now done before it, change.
  BranchUsesMovedAssignments = -101,
  // A result assignment moved into an Assign action sets a system variable.
  SystemVariableAssignment = -102,
  // An old @ASSIGN tag sets a system variable.
  SystemVariableAssignTag = -500,
  // An old @COL tag names a column that the action's select list does not have.
  UnresolvedColumn = -501,
};

// One conversion message. Its text has no length limit. The context names the action that the
// message concerns (empty for none); it is a name rather than the action itself, since the
// conversion may delete that action afterwards.
struct MessageObject {
  // The kind of every message that a converter reports; a default-made message has kind 0.
  static constexpr int32_t kConversion = 1;

  MessageObject() = default;
  MessageObject(int32_t kind, MessageCode code, CText text, CText context)
      : kind(kind), code(code), text(std::move(text)), context(std::move(context)) {}

  int32_t kind = 0;
  MessageCode code = MessageCode::None;
  CText text;
  CText context;
};

// The messages of one conversion run, oldest first.
class MessageQueue {
 public:
  void Append(MessageObject message) { messages_.push_back(std::move(message)); }
  int32_t GetCount() const { return static_cast<int32_t>(messages_.size()); }
  // Moves the oldest message into out and answers true; false, leaving out alone, when the queue
  // is empty.
  bool TakeFirst(MessageObject& out);

 private:
  std::deque<MessageObject> messages_;
};

}  // namespace velmo
