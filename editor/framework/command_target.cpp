/*
 * Keeps handlers as id ranges and answers both questions put to a target, what state a command has
 * and whether it was taken here, with one search through them.
 */
#include "editor/framework/command_target.h"

#include <algorithm>

namespace velmo {

void CCommandMap::Add(Command id, std::function<void()> run,
                      std::function<void(CommandState&)> update) {
  Update wrapped;
  if (update)
    wrapped = [update = std::move(update)](Command, CommandState& state) { update(state); };
  AddRange(
      id, id, [run = std::move(run)](Command) { run(); }, std::move(wrapped));
}

// Replaces only an entry that starts at the same id; other overlapping ranges stay, and Find picks
// the one added earliest.
void CCommandMap::AddRange(Command first, Command last, Run run, Update update) {
  Remove(first);
  entries_.push_back(Entry{first, last, std::move(run), std::move(update)});
}

void CCommandMap::Remove(Command id) {
  std::erase_if(entries_, [id](const Entry& e) { return e.first == id; });
}

const CCommandMap::Entry* CCommandMap::Find(Command id) const {
  for (const Entry& entry : entries_) {
    if (InRange(id, entry.first, entry.last)) return &entry;
  }
  return nullptr;
}

bool CCommandMap::UpdateCommand(Command id, CommandState& state) const {
  const Entry* entry = Find(id);
  if (entry == nullptr) return false;
  if (entry->update) entry->update(id, state);
  return true;
}

// Asks the update function afresh: a greyed command does not run, yet the result is true because a
// handler was found.
bool CCommandMap::RunCommand(Command id) const {
  const Entry* entry = Find(id);
  if (entry == nullptr) return false;
  CommandState state;
  if (entry->update) entry->update(id, state);
  if (state.enabled && entry->run) entry->run(id);
  return true;
}

}  // namespace velmo
