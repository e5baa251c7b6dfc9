#pragma once

// The URL that calls a builder's actions, and the window that shows it.

#include <string>

namespace velmo {

// The application file's name for the URL, made from the builder document's title each time (so
// that a file saved under another name shows its new name): a trailing " *" and the extension go,
// an "Untitled_nbd" name becomes "Untitled", and ".vaf" follows.
std::string MakeBuilderFileName(const std::string& title);

// The URL that calls the built actions of a file; `server` and `cgi_path` as the preferences
// keep them (blanks become "%20").
std::string MakeBuilderURL(const std::string& file_name, const std::string& server,
                           const std::string& cgi_path);

// Shows the URL of the built actions unless the user asked not to be shown it again, and
// remembers that choice in the preferences ('Call'). The function text is not used.
void ShowBuilderURL(const std::string& file_name, const std::string& function_text);

}  // namespace velmo
