#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "editor/framework/strings.h"

namespace velmo {

// The snippets that come with the editor, without windows: the library's (ids 6000 to 6181), the
// New Record builder's (6300 to 6302) and the Search builder's (6400 to 6409). Each is a resource
// text "group~title~text": the group is the string id of the library folder it belongs in (0 for
// the builders'), and the text's lines end in LF. The byte 0xA5 marks where the selection goes.
inline constexpr int kFirstLibrarySnippet = 6000;
inline constexpr int kLastLibrarySnippet = 6181;
inline constexpr int kFirstRecordBuilderSnippet = 6300;
inline constexpr int kLastRecordBuilderSnippet = 6302;
inline constexpr int kFirstSearchBuilderSnippet = 6400;
inline constexpr int kLastSearchBuilderSnippet = 6409;

// The resource text of a snippet; none for an id without one.
std::optional<std::string_view> SnippetResource(int id);

// A folder of Standard Snippets: its string id, the string id of its parent (0 for the top) and
// the number of built-in snippets placed directly in it.
struct StandardFolder {
  int id;
  int parent;
  int snippets;
};
// Parents come before their children.
std::span<const StandardFolder> StandardFolders();

// The configuration variables' folders: the categories under By Category and the scopes under
// By Scope, each with the string that lists its variables (names each followed by a tab).
struct ConfigurationFolder {
  Str label;
  Str names;
};
std::span<const ConfigurationFolder> ConfigurationCategories();
std::span<const ConfigurationFolder> ConfigurationScopes();

// The snippet library's strings (folder names, messages, snippet texts), in the string table.
void AddSnippetStrings();

}  // namespace velmo
