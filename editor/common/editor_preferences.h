#pragma once

#include <optional>
#include <string>

namespace velmo {

class CPreferencesFile;

// The settings of the Preferences dialog as the preferences file keeps them: 'SrvA' (the web
// server's address), 'Call' (whether builders show the URL, and the CGI path; an empty path is
// the plug-in method), 'FntP' (the editors' font), 'TabS', 'Inde' and 'IncS'.
struct EditorPreferences {
  std::string server_address;
  bool call_found = false;  // a 'Call' record was read, so an empty CGI path was chosen
  bool display_url = false;
  std::string cgi_path;
  std::string font_face;  // empty: none stored, the system font
  int font_size = 0;      // points; only 8 to 15 apply
  int tab_size = 4;       // as stored; readers take 0 or less as 4
  bool auto_indent = false;
  bool include_system_tables = false;
};

// The editors' font as its 'FntP' record holds it: a NUL-terminated face in a 62-byte field and
// a 16-bit size in points.
struct EditorFont {
  std::string face;
  int size = 0;
};

// The first 'FntP' record of an open file, searched from its start; none when it is missing, of
// another type than 1 or too short for both fields.
std::optional<EditorFont> ReadEditorFont(CPreferencesFile& file);

// Reads the six records, each the first of its key and of type 1; a record that is missing, of
// another type or too short for its fields leaves the default. False when the file could not be
// opened.
bool ReadEditorPreferences(EditorPreferences& preferences);

// Replaces the six records in one rewrite of the file: the path is cut to 254 characters, the
// face to 60. False when the file could not be written; it is then unchanged.
bool WriteEditorPreferences(const EditorPreferences& preferences);

// Replaces the 'Call' record alone, as the builders' URL window does.
bool WriteBuilderURLChoice(bool display_url, const std::string& cgi_path);

}  // namespace velmo
