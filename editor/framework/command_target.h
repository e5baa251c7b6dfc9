#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "editor/framework/command_ids.h"

namespace velmo {

// What a handler says about its command before menus and toolbars show it.
struct CommandState {
  bool enabled = true;
  std::optional<bool> checked;  // a check mark (or a pressed tool) when set
  std::optional<QString> text;  // replaces the menu text, for lists such as recent files
  bool visible = true;          // a list entry without content is hidden
};

// The handlers of one window or object, looked up by command id. A handler covers one command or
// a range of them and may give an update function; without one the command is simply enabled.
class CCommandMap {
 public:
  using Run = std::function<void(Command)>;
  using Update = std::function<void(Command, CommandState&)>;

  void Add(Command id, std::function<void()> run, std::function<void(CommandState&)> update = {});
  void AddRange(Command first, Command last, Run run, Update update = {});
  void Remove(Command id);

  bool Handles(Command id) const { return Find(id) != nullptr; }
  // True when a handler exists; it may grey or check the command in state.
  bool UpdateCommand(Command id, CommandState& state) const;
  // True when a handler exists and the command was enabled, so it ran.
  bool RunCommand(Command id) const;

 private:
  struct Entry {
    Command first;
    Command last;
    Run run;
    Update update;
  };
  const Entry* Find(Command id) const;
  std::vector<Entry> entries_;
};

// A window or object that commands are routed to. Commands travel from the focused control
// outwards through its parents to the main window and the application; the first target with a
// handler takes the command, and a command that no target handles is greyed.
class CCommandTarget {
 public:
  virtual ~CCommandTarget() = default;

  // True when this target (or one it forwards to) has a handler for the command.
  virtual bool UpdateCommand(Command id, CommandState& state) {
    return commands_.UpdateCommand(id, state);
  }
  // True when the command was handled here.
  virtual bool RunCommand(Command id) { return commands_.RunCommand(id); }

 protected:
  CCommandMap& Commands() { return commands_; }
  const CCommandMap& Commands() const { return commands_; }

 private:
  CCommandMap commands_;
};

}  // namespace velmo
