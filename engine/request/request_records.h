#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/lists.h"
#include "core/text.h"

namespace velmo {

class TQueryDocument;
class TQuerySpecification;
class Variable;

// Orders texts by their ASCII-folded bytes, as the request's named lists are kept.
struct NoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

// One argument of a request: its name and its values, the first of which is the argument's value.
// The host keeps each argument list sorted by name (ignoring case), one element a name, and gives
// every element at least one value.
struct RequestArgument {
  CText name;
  Lists<CText> values;
};
using ArgumentList = Lists<RequestArgument>;

// One application file being run: the document, its name as requested, the directory part of that
// name, and the action being executed.
struct TAppFileFrame {
  TQueryDocument* document = nullptr;
  CText appFile;
  CText appFilePath;
  TQuerySpecification* action = nullptr;
};

// The request's application files, pushed and popped by the host; the engine reads the current one.
class TAppFileStack {
 public:
  void Push(TAppFileFrame frame) { frames_.push_back(std::move(frame)); }
  void Pop() {
    if (!frames_.empty()) frames_.pop_back();
  }
  // The innermost frame; null when the stack is empty.
  TAppFileFrame* Current() { return frames_.empty() ? nullptr : &frames_.back(); }
  const TAppFileFrame* Current() const { return frames_.empty() ? nullptr : &frames_.back(); }

  TQueryDocument* GetCurrentDocument() const;
  TQuerySpecification* GetCurrentAction() const;
  void GetAppFile(CText& out) const;
  void GetAppFilePath(CText& out) const;
  // "NULL" when no action is being executed.
  void GetCurrentActionName(CText& out) const;

 private:
  std::vector<TAppFileFrame> frames_;
};

// One active <@ROWS> or <@FOR> loop. Frames form a stack through previous: the innermost frame
// owns the frames around it.
struct LoopFrame {
  std::unique_ptr<LoopFrame> previous;
  // The array walked by <@ROWS>; null for <@FOR>.
  std::unique_ptr<Variable> array;
  int32_t row = 0;     // the current row of <@ROWS>, the counter of <@FOR>
  int32_t column = 0;  // set by <@COLS>; 0 until then
};

// The request's timers by name (<@TIMER>): the engine tick at which each started. The one named
// "ELAPSED" is shown in the request's log lines.
using TimerList = std::map<std::string, uint32_t, NoCaseLess>;

// The variables assigned during the request, kept while the log level is above 2: the key is the
// scope name, '$' and the variable name (the bare name without a scope name), the value the last
// one assigned ("[Array]" for an array). The host may read it; nothing in the engine does.
using AssignmentLog = std::map<std::string, std::string, NoCaseLess>;

}  // namespace velmo

namespace velmo {

// A text's characters as a view, without the terminator.
inline std::string_view TextView(const CText& text) {
  return {text.GetString(), text.GetCharCount()};
}
// A text holding bytes.
inline CText MakeText(std::string_view bytes) {
  CText text;
  text.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return text;
}

}  // namespace velmo
