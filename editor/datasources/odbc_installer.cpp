/*
 * Reads and changes the data-source files through the ODBC installer library. Operations on data
 * sources choose the user's or the system's file with a ConfigMode object, look for the name among
 * the file's sections, and then read, write or remove that one section. ProfileString fetches raw
 * answers and SplitList cuts the lists among them into strings. Results are reported through one
 * shared text: Fail and the argument checks fill it, Succeed clears it, and LastError returns it.
 */
#include "editor/datasources/odbc_installer.h"

#include <odbcinst.h>

#include <algorithm>

namespace velmo {
namespace {

// Names no directory: the configuration mode decides which file the profile calls use.
constexpr const char* kIniFile = "odbc.ini";

std::string& ErrorText() {
  static std::string text;
  return text;
}

// Keeps the configuration mode for one operation and puts "both" back afterwards.
class ConfigMode {
 public:
  explicit ConfigMode(UWORD mode) { SQLSetConfigMode(mode); }
  // Runs on every return path. It sets "both" instead of the mode found at the start, so two of
  // these objects must not be nested.
  ~ConfigMode() { SQLSetConfigMode(ODBC_BOTH_DSN); }
  ConfigMode(const ConfigMode&) = delete;
  ConfigMode& operator=(const ConfigMode&) = delete;
};

// Prefers the installer's first error record and uses the fallback when there is none or its text
// is empty. Callers write "return Fail(...)", which fetches the message before the ConfigMode
// destructor makes another installer call.
bool Fail(std::string fallback) {
  DWORD code = 0;
  char message[1024] = {};
  WORD length = 0;
  std::string text;
  if (SQLInstallerError(1, &code, message, sizeof message, &length) == SQL_SUCCESS) {
    text = message;
  }
  ErrorText() = text.empty() ? std::move(fallback) : std::move(text);
  return false;
}

bool Succeed() {
  ErrorText().clear();
  return true;
}

// A list of NUL-terminated texts ending with an empty one, as the profile calls give it.
std::vector<std::string> SplitList(const std::vector<char>& buffer, size_t length) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t i = 0; i < length && i < buffer.size(); ++i) {
    // For "A", NUL, "BC", NUL with length 5, the NUL at 1 yields "A" and moves start to 2, and the
    // NUL at 4 yields "BC". A NUL right at start is the empty text that ends the list.
    if (buffer[i] != '\0') continue;
    if (i == start) break;
    items.emplace_back(buffer.data() + start, i - start);
    start = i + 1;
  }
  // Takes a last item that has no NUL within the length: "A", NUL, "BC" with length 4 leaves start
  // at 2 and adds "BC".
  if (start < length && length <= buffer.size() && buffer[start] != '\0') {
    items.emplace_back(buffer.data() + start, length - start);
  }
  return items;
}

// One profile string (a null section lists sections, a null key the section's keys), in a buffer
// grown until the answer fits.
std::vector<char> ProfileString(const char* section, const char* key, int* length) {
  std::vector<char> buffer(4096);
  for (;;) {
    *length = SQLGetPrivateProfileString(section, key, "", buffer.data(),
                                         static_cast<int>(buffer.size()), kIniFile);
    if (*length < 0) *length = 0;
    // A cut answer fills the buffer up to its last one or two bytes, so a length that close to the
    // size counts as cut: 4094 in 4096 bytes asks again with 16384. Growth stops at 16 MiB, where
    // the answer is returned as it is.
    if (static_cast<size_t>(*length) + 2 < buffer.size() || buffer.size() >= (1u << 24)) {
      return buffer;
    }
    buffer.assign(buffer.size() * 4, '\0');
  }
}

std::vector<std::string> Sections() {
  int length = 0;
  std::vector<char> buffer = ProfileString(nullptr, nullptr, &length);
  return SplitList(buffer, static_cast<size_t>(length));
}

// Searches the file of the mode in force, so callers create their ConfigMode first.
bool Defines(std::string_view name) {
  std::vector<std::string> sections = Sections();
  return std::find(sections.begin(), sections.end(), name) != sections.end();
}

bool ReadFrom(UWORD mode, std::string_view name, OdbcDataSourceEntry& out) {
  ConfigMode scope(mode);
  // Leaves out untouched for an unknown name, so Read can go on to the system's file.
  if (!Defines(name)) return false;
  const std::string section(name);
  int length = 0;
  std::vector<char> keys = ProfileString(section.c_str(), nullptr, &length);
  out = OdbcDataSourceEntry();
  out.name = section;
  out.system = mode == ODBC_SYSTEM_DSN;
  for (const std::string& key : SplitList(keys, static_cast<size_t>(length))) {
    int valueLength = 0;
    std::vector<char> value = ProfileString(section.c_str(), key.c_str(), &valueLength);
    std::string text(value.data(), static_cast<size_t>(valueLength));
    // The driver gets its own field; the other keys go to attributes in the order listed.
    if (key == "Driver" && out.driver.empty()) {
      out.driver = std::move(text);
    } else {
      out.attributes.emplace_back(key, std::move(text));
    }
  }
  return true;
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::vector<std::string> COdbcInstaller::InstalledDrivers() {
  std::vector<char> buffer(4096);
  for (;;) {
    WORD length = 0;
    if (!SQLGetInstalledDrivers(buffer.data(), static_cast<WORD>(buffer.size()), &length)) {
      Fail("The installed ODBC drivers could not be read.");
      return {};
    }
    if (length + 2u < buffer.size() || buffer.size() >= 60000) {
      Succeed();
      return SplitList(buffer, length);
    }
    // The size is passed as a 16-bit WORD, which cannot exceed 65535, so the buffer grows once, to
    // 60000, and that second answer is final.
    buffer.assign(60000, '\0');
  }
}

bool COdbcInstaller::IsSystemDataSource(std::string_view name) {
  ConfigMode scope(ODBC_SYSTEM_DSN);
  return Defines(name);
}

bool COdbcInstaller::Read(std::string_view name, OdbcDataSourceEntry& out) {
  if (ReadFrom(ODBC_USER_DSN, name, out) || ReadFrom(ODBC_SYSTEM_DSN, name, out)) {
    return Succeed();
  }
  ErrorText() = "The ODBC data source \"" + std::string(name) + "\" is not defined.";
  return false;
}

bool COdbcInstaller::Write(const OdbcDataSourceEntry& entry) {
  if (entry.name.empty() || !SQLValidDSN(entry.name.c_str()) || HasLineBreak(entry.name)) {
    ErrorText() = "\"" + entry.name + "\" is not a valid data source name.";
    return false;
  }
  if (entry.driver.empty() || HasLineBreak(entry.driver)) {
    ErrorText() = "Choose the driver of the data source.";
    return false;
  }
  for (const auto& [key, value] : entry.attributes) {
    // "Driver" is refused as a keyword because SQLWriteDSNToIni writes that key from entry.driver.
    if (key.empty() || key.find_first_of("=[]\r\n") != std::string::npos || HasLineBreak(value) ||
        key == "Driver") {
      ErrorText() = "\"" + key + "\" is not a valid keyword, or its value holds a line break.";
      return false;
    }
  }
  ConfigMode scope(entry.system ? ODBC_SYSTEM_DSN : ODBC_USER_DSN);
  // Removing the whole section first drops keywords the new entry lacks: if the old one had Server
  // and Port and the new one only Server, Port is gone.
  if (Defines(entry.name) && !SQLRemoveDSNFromIni(entry.name.c_str())) {
    return Fail("The old entry of the data source could not be removed.");
  }
  // Creates the section with its driver, to which the loop below adds the keywords.
  if (!SQLWriteDSNToIni(entry.name.c_str(), entry.driver.c_str())) {
    return Fail("The data source could not be written.");
  }
  for (const auto& [key, value] : entry.attributes) {
    if (!SQLWritePrivateProfileString(entry.name.c_str(), key.c_str(), value.c_str(), kIniFile)) {
      return Fail("The data source's keyword \"" + key + "\" could not be written.");
    }
  }
  return Succeed();
}

bool COdbcInstaller::Remove(std::string_view name, bool system) {
  // A string_view need not end in a NUL, which the installer call requires.
  const std::string section(name);
  ConfigMode scope(system ? ODBC_SYSTEM_DSN : ODBC_USER_DSN);
  // Only the chosen file is searched, so a source of the same name in the other file neither
  // counts nor is touched.
  if (!Defines(name)) {
    ErrorText() = "The ODBC data source \"" + section + "\" is not defined.";
    return false;
  }
  if (!SQLRemoveDSNFromIni(section.c_str())) return Fail("The data source could not be removed.");
  return Succeed();
}

const std::string& COdbcInstaller::LastError() { return ErrorText(); }

}  // namespace velmo
